// SPDX-License-Identifier: Apache-2.0
#include "DocumentFolderFixture.h"
#include "RasterFixture.h"

#include "app/EmblazerApp.h"
#include "document/BmpFile.h"
#include "framework/ScriptedUserInterface.h"
#include "support/TestSupport.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// Checks how a document opens, saves and refuses picture files, down to single bytes where the
// layout matters. Files are written to the fixture's folder by the project's own BMP encoder or
// Qt's writers, some are damaged by patching little-endian fields, and saved ones are read back at
// fixed BMP offsets. Open puts a new document into doc, which the tests then inspect, so it has to
// come before SameDots. Message boxes are recorded in ui and counted, which is why loops over bad
// files clear the records before each case.
quint32 Le(const QByteArray& b, int at, int width)
{
    quint32 v = 0;
    // Going from the highest byte down leaves the lowest at the bottom: the bytes 3E 01 give
    // 0x013E = 318. The cast to quint8 keeps a byte such as 0x80 from turning negative.
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}
// Writes the low byte first and drops what does not fit the width: 5000 is 0x1388 and becomes 88
// 13 00 00. Negative fields are passed as quint32, so -16 becomes F0 FF FF FF.
void PutLe(QByteArray& b, int at, quint32 v, int width)
{
    for (int i = 0; i < width; ++i)
        b[at + i] = char(quint8(v >> (8 * i)));
}

// Encodes in memory with Qt's writer, so the format must be one Qt can write. A failed write is
// recorded as a test failure, but the bytes written so far are still returned.
QByteArray Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

// A picture with a known pattern: dot (x, y) black when (x + 2y) % 5 == 0.
QImage Pattern(int width, int height)
{
    // Black falls on x = 0 and 5 in row 0 but on x = 3 and 8 in row 1. Any five rows in sequence
    // differ from each other, so a picture read upside down or shifted by a row is noticed.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (x + 2 * y) % 5 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

// Adds the document opened last to the folder fixture. Tests that save a logo they drew themselves
// use the document inside a RasterLogo instead.
class DocumentFiles : public DocumentFolderFixture {
protected:
    QString Path(const char* name) const { return dir.filePath(name); }

    // Opens a file in a fresh document; the document is kept for inspection.
    BOOL Open(const QString& path)
    {
        // The previous document is destroyed even if this file cannot be opened, so doc then shows
        // what a failed opening leaves behind.
        doc = std::make_unique<CEmblazerDoc>();
        return doc->OnOpenDocument(CString(path));
    }
    // Compares dark against light only, split at grey 127, so a colour file and a one-bit file of
    // the same pattern count as equal. A missing picture or another size is a mismatch, and the
    // size test also keeps pixel() inside both pictures.
    bool SameDots(const QImage& expected) const
    {
        const QImage* image = doc->m_bitmap.GetImage();
        if (!image || image->size() != expected.size())
            return false;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if ((qGray(image->pixel(x, y)) > 127) != (qGray(expected.pixel(x, y)) > 127))
                    return false;
        return true;
    }

    // Null until the first call of Open.
    std::unique_ptr<CEmblazerDoc> doc;
};

TEST_F(DocumentFiles, NewLogoSavedAndReadBack)
{
    RasterLogo logo(64, 32, 64, 32);
    ASSERT_TRUE(logo.doc.LoadHeaderTemplate(app.m_strPath + app.m_strHeaderNewFile));
    const QImage pattern = Pattern(64, 32);
    *logo.doc.m_bitmap.GetImage() = pattern;
    ASSERT_TRUE(logo.doc.DoSave(CString(Path("logo.bmp"))));
    // With a path given, DoSave must not ask for one.
    EXPECT_TRUE(ui->Records(UiRecord::Kind::FileDialog).empty());
    EXPECT_EQ(logo.doc.GetPathName(), CString(Path("logo.bmp")));

    const QByteArray file = ReadFile(Path("logo.bmp"));
    // 14 bytes of file header, 40 of information header and 8 for two colours make 62; 32 rows of
    // 8 bytes add 256, together 318.
    ASSERT_EQ(file.size(), 318);
    // In a BMP file, offset 2 holds the file size, 34 the size of the pixel data, 18 the width and
    // 22 the height.
    EXPECT_EQ(Le(file, 2, 4), 318u);
    EXPECT_EQ(Le(file, 34, 4), 256u);
    EXPECT_EQ(Le(file, 18, 4), 64u);
    EXPECT_EQ(Le(file, 22, 4), 32u);
    // Bottom row first, 8 bytes a row: the last row of the pattern (y = 31) starts the data.
    EXPECT_EQ(quint8(file[62]), 0b11101111); // dots 0..7 of y = 31: black at x = 3
    // The top row comes last, 31 rows of 8 bytes after the start of the data.
    EXPECT_EQ(quint8(file[62 + 31 * 8]), 0b01111011); // y = 0: black at x = 0 and 5

    ASSERT_TRUE(Open(Path("logo.bmp")));
    EXPECT_TRUE(doc->m_bMonochrome);
    EXPECT_EQ(doc->m_nWidth, 64);
    EXPECT_EQ(doc->m_nHeight, 32);
    EXPECT_EQ(doc->m_strModel, CString("Printer not selected"));
    EXPECT_TRUE(doc->m_bMaybeJuv92);
    EXPECT_TRUE(SameDots(pattern));
    EXPECT_TRUE(ui->Boxes().empty());
}

TEST_F(DocumentFiles, RowsArePaddedToFourBytes)
{
    // 100 dots need 12.5 bytes, so 13 are used and three more fill the row up to 16, a multiple of
    // four.
    RasterLogo logo(100, 10, 100, 10);
    ASSERT_TRUE(logo.doc.LoadHeaderTemplate(app.m_strPath + app.m_strHeaderNewFile));
    logo.Fill(RGB(0, 0, 0));
    // Dots 96 and 98 stay black, 97 and 99 turn white; they are the upper half of byte 12.
    for (int y = 0; y < 10; ++y)
        for (int x = 96; x < 100; ++x)
            logo.dc.SetPixel(x, y, x % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0));
    ASSERT_TRUE(logo.doc.SaveLogoFile(CString(Path("wide.bmp")), CString("wide.bmp")));
    const QByteArray file = ReadFile(Path("wide.bmp"));
    ASSERT_EQ(file.size(), 62 + 160);
    EXPECT_EQ(Le(file, 34, 4), 160u);
    for (int row = 0; row < 10; ++row)
    {
        // The ten rows are alike, so their order in the file does not matter here.
        const QByteArray bytes = file.mid(62 + 16 * row, 16);
        EXPECT_EQ(quint8(bytes[11]), 0x00) << row;
        EXPECT_EQ(quint8(bytes[12]), 0x50) << row; // 0101 then zero padding
        EXPECT_EQ(bytes.mid(13), QByteArray(3, '\0')) << row;
    }
}

TEST_F(DocumentFiles, OpensMonochromeAndColourFiles)
{
    const QImage pattern = Pattern(40, 9);
    WriteFile(Path("mono.bmp"), bmpfile::EncodeMonochromeBmp(pattern));
    WriteFile(Path("colour.bmp"), Encode(pattern, "bmp")); // 24 or 32 bits
    QImage withAlpha(20, 5, QImage::Format_ARGB32);
    // Transparent black throughout, with one opaque dot below: a reader that ignored the alpha
    // channel would show the whole picture black.
    withAlpha.fill(qRgba(0, 0, 0, 0));
    withAlpha.setPixel(3, 2, qRgba(0, 0, 0, 255));
    WriteFile(Path("alpha.png"), Encode(withAlpha, "png"));
    // Qt writes no GIF: a 4 x 2 one, white with a black dot at (1, 1).
    WriteFile(Path("picture.gif"),
              QByteArray::fromHex("47494638376104000200810000ffffff0000000000000000002c000000000400020000080800010814"
                                  "18406040003b"));
    WriteFile(Path("picture.jpg"), Encode(pattern, "jpg"));
    WriteFile(Path("picture.pbm"), Encode(pattern, "pbm"));

    ASSERT_TRUE(Open(Path("mono.bmp")));
    EXPECT_TRUE(doc->m_bMonochrome);
    EXPECT_TRUE(doc->m_bitmap.IsMonochrome());
    EXPECT_TRUE(SameDots(pattern));

    ASSERT_TRUE(Open(Path("colour.bmp")));
    // The pattern holds only black and white, but the file stores colours, and it is the file that
    // decides.
    EXPECT_FALSE(doc->m_bMonochrome);
    EXPECT_EQ(doc->m_nWidth, 40);
    EXPECT_EQ(doc->m_nHeight, 9);
    EXPECT_TRUE(SameDots(pattern));

    ASSERT_TRUE(Open(Path("alpha.png")));
    EXPECT_FALSE(doc->m_bMonochrome);
    EXPECT_EQ(doc->m_bitmap.GetImage()->pixel(0, 0), qRgb(255, 255, 255)); // transparent counts as white
    EXPECT_EQ(doc->m_bitmap.GetImage()->pixel(3, 2), qRgb(0, 0, 0));

    // A PBM stores one bit a dot and still opens as a colour logo, unlike the one-bit BMP above.
    // Only the width is compared for these three; JPEG is lossy, so its dots need not match
    // exactly.
    for (const char* name : {"picture.gif", "picture.jpg", "picture.pbm"})
    {
        ASSERT_TRUE(Open(Path(name))) << name;
        EXPECT_FALSE(doc->m_bMonochrome) << name;
        EXPECT_EQ(doc->m_nWidth, QByteArray(name).endsWith("gif") ? 4 : 40) << name;
    }
    EXPECT_TRUE(ui->Boxes().empty());
}

TEST_F(DocumentFiles, ColourLogoSavedWithoutConversionIsAOneBitFile)
{
    QImage grey(16, 2, QImage::Format_RGB32);
    grey.fill(qRgb(200, 10, 10)); // 0x0A0AC8: not above 0x7F7F7F, so black
    // The channels are compared as one number with blue on top: this dot is 0xC80A0A, above
    // 0x7F7F7F, so it becomes white although it is no lighter than the others.
    grey.setPixel(0, 0, qRgb(10, 10, 200));
    WriteFile(Path("colour.bmp"), Encode(grey, "bmp"));
    ASSERT_TRUE(Open(Path("colour.bmp")));
    CDC dc;
    dc.SelectObject(&doc->m_bitmap);
    // The document keeps only the address of dc, so dc must live as long as the document uses it.
    // The second Open below replaces that document while dc still exists.
    doc->m_pMemDC = &dc;
    ASSERT_TRUE(doc->DoSave(CString(Path("colour.bmp"))));
    const QByteArray file = ReadFile(Path("colour.bmp"));
    // 16 dots are two bytes, padded to four, and there are two rows: 8 bytes after the header.
    ASSERT_EQ(file.size(), 62 + 8);
    // Offset 10 tells where the pixels start and offset 28 the bits per dot.
    EXPECT_EQ(Le(file, 10, 4), 62u);
    EXPECT_EQ(Le(file, 28, 2), 1u);
    // The bottom row comes first and is all black, hence four zero bytes. In the top row 80 sets
    // the first bit, the white dot at (0, 0).
    EXPECT_EQ(file.mid(62), QByteArray::fromHex("0000000080000000"));
    ASSERT_TRUE(Open(Path("colour.bmp")));
    EXPECT_TRUE(doc->m_bMonochrome);
}

TEST_F(DocumentFiles, FolderNamedEmblazerprnOpensNothing)
{
    // The second spelling shows that upper and lower case do not matter.
    for (const char* folder : {"emblazerprn", "EmBlazerPRN"})
    {
        QDir(dir.path()).mkdir(folder);
        const QString path = dir.path() + "/" + folder + "/logo.bmp";
        // The picture itself is sound, so the folder's name is the only reason to refuse it. This
        // refusal shows no box, unlike that of a damaged file.
        WriteFile(path, bmpfile::EncodeMonochromeBmp(Pattern(8, 8)));
        EXPECT_FALSE(Open(path)) << folder;
    }
    EXPECT_TRUE(ui->Boxes().empty());
}

TEST_F(DocumentFiles, MalformedFilesOpenNothing)
{
    const QByteArray good = bmpfile::EncodeMonochromeBmp(Pattern(16, 4)); // 62 + 4 x 4 bytes
    struct Case {
        const char* name;
        // Changes a copy of the good file in one respect, so that each case has a single reason to
        // fail.
        std::function<void(QByteArray&)> damage;
    };
    // The patched offsets are 10 for the start of the pixels, 14 for the information header's
    // size, 18 and 22 for width and height, 28 for the depth, 30 for the compression and 46 for
    // the number of colours. Width 40 fails because its rows need 8 bytes each, 32 for four rows,
    // where the file has 16. Offset 54 fails because the two colours take the bytes 54 to 61.
    const std::vector<Case> cases = {
        {"empty", [](QByteArray& b) { b.clear(); }},
        {"header only", [](QByteArray& b) { b.truncate(30); }},
        {"pixels cut short", [](QByteArray& b) { b.chop(5); }},
        {"offset past the end", [](QByteArray& b) { PutLe(b, 10, 5000, 4); }},
        {"offset inside the header", [](QByteArray& b) { PutLe(b, 10, 20, 4); }},
        {"zero width", [](QByteArray& b) { PutLe(b, 18, 0, 4); }},
        {"zero height", [](QByteArray& b) { PutLe(b, 22, 0, 4); }},
        {"negative width", [](QByteArray& b) { PutLe(b, 18, quint32(-16), 4); }},
        {"unknown compression", [](QByteArray& b) { PutLe(b, 30, 9, 4); }},
        {"jpeg compression", [](QByteArray& b) { PutLe(b, 30, 4, 4); }},
        {"unknown depth", [](QByteArray& b) { PutLe(b, 28, 7, 2); }},
        {"width beyond the row data", [](QByteArray& b) { PutLe(b, 18, 40, 4); }},
        {"height larger than the data", [](QByteArray& b) { PutLe(b, 22, 40, 4); }},
        {"tiny information header", [](QByteArray& b) { PutLe(b, 14, 12, 4); }},
        {"offset inside the colour table", [](QByteArray& b) { PutLe(b, 10, 54, 4); }},
        {"more colours than one bit has", [](QByteArray& b) { PutLe(b, 46, 3, 4); }},
        {"not a picture", [](QByteArray& b) { b = "This is no picture at all, only some text."; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so that the damage does not add up.
        QByteArray bytes = good;
        c.damage(bytes);
        const QString path = Path("bad.bmp");
        WriteFile(path, bytes);
        ui->ClearRecords();
        EXPECT_FALSE(Open(path));
        // A refused file must leave no bitmap in the document.
        EXPECT_FALSE(doc->GetBitmap());
        const auto boxes = ui->Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, CString(path + " isn't a regular BMP file"));
        EXPECT_EQ(boxes[0].Icon(), UINT(MB_ICONEXCLAMATION));
        EXPECT_EQ(boxes[0].Buttons(), UINT(MB_OK));
    }
}

TEST_F(DocumentFiles, APictureBeyondALogosDotsIsRefusedForItsSize)
{
    QByteArray huge = bmpfile::EncodeMonochromeBmp(Pattern(16, 4));
    // Only the size fields change and the file keeps its 78 bytes. The answer has to name the size
    // and not an irregular file, so the size must be judged before the missing pixels are.
    PutLe(huge, 18, 1000000, 4);
    PutLe(huge, 22, 1000000, 4);
    WriteFile(Path("huge.bmp"), huge);
    // 2049 × 2048 is 4196352, just one column of 2048 dots over the limit of 4194304.
    QImage wide(2049, 2048, QImage::Format_Mono);
    wide.fill(1);
    WriteFile(Path("wide.png"), Encode(wide, "png"));
    // 40000 dots are far below the total allowed, so only the limit for one side can refuse this
    // one.
    WriteFile(Path("long.png"), Encode(QImage(40000, 1, QImage::Format_Mono), "png"));
    struct Case {
        const char* file;
        const char* size;
    };
    const std::vector<Case> cases = {
        {"huge.bmp", "1000000 × 1000000 dots, the limit is 4194304 dots"},
        {"wide.png", "2049 × 2048 dots, the limit is 4194304 dots"},
        {"long.png", "40000 × 1 dots, the limit is 32768 dots on a side"},
        {"huge.pgm", "100000 × 100000 dots, the limit is 4194304 dots"},
        // Reports a size of 0 and holds far more than a picture may.
        {"/proc/self/pagemap", "more than 67108864 bytes"},
    };
    // The header promises 100000 × 100000 dots and only 64 bytes follow, so here too the size has
    // to be refused from the header.
    WriteFile(Path("huge.pgm"), "P5\n100000 100000\n255\n" + QByteArray(64, '\x80'));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // A name that starts with a slash is used as it stands; the others lie in the fixture's
        // folder.
        const QString file = c.file[0] == '/' ? QString(c.file) : Path(c.file);
        ui->ClearRecords();
        EXPECT_FALSE(Open(file));
        EXPECT_FALSE(doc->GetBitmap());
        const auto boxes = ui->Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        // The multiplication sign is not ASCII, so the expected text has to be decoded as UTF-8.
        EXPECT_EQ(boxes[0].text, CString(file + " is too large: " + QString::fromUtf8(c.size)));
        EXPECT_EQ(boxes[0].Icon(), UINT(MB_ICONEXCLAMATION));
    }
    // The most dots a logo can have.
    QImage edge(2048, 2048, QImage::Format_Mono);
    edge.fill(0);
    WriteFile(Path("edge.png"), Encode(edge, "png"));
    // 2048 × 2048 is exactly 4194304: the limit itself is still allowed.
    EXPECT_TRUE(Open(Path("edge.png")));
    EXPECT_EQ(doc->m_nWidth * doc->m_nHeight, 2048 * 2048);
}

TEST_F(DocumentFiles, AFifoOrAFolderIsNeitherWaitedOnNorReplaced)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("logo.fifo")).constData(), 0600), 0);
    // No program reads the FIFO: the write is refused at once, and the FIFO stays.
    QString error;
    // A plain blocking open of a FIFO for writing waits until a reader comes, so without an
    // immediate refusal this test would hang.
    EXPECT_FALSE(bmpfile::WriteFileAtomically(Path("logo.fifo"), "BM", &error));
    EXPECT_EQ(error, "no program is reading the FIFO " + Path("logo.fifo"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Path("logo.fifo")).constData(), &st), 0);
    // Writing a new file and renaming it over the path would have left a regular file here.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // Opening a FIFO for reading can wait for a writer in the same way, so the call has to come
    // back by itself. A folder gets the same message.
    for (const QString& path : {Path("logo.fifo"), dir.path()})
    {
        SCOPED_TRACE(path.toStdString());
        ui->ClearRecords();
        EXPECT_FALSE(Open(path));
        const auto boxes = ui->Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, CString("Cannot open file " + path + "."));
    }
}

TEST_F(DocumentFiles, TopDownFileOpensUpright)
{
    QByteArray bytes = bmpfile::EncodeMonochromeBmp(Pattern(16, 4));
    // Turn the bottom-up rows into top-down ones.
    QByteArray rows = bytes.mid(62);
    QByteArray flipped;
    // 16 dots take two bytes padded to four, so the rows start at 0, 4, 8 and 12 and are appended
    // from the last to the first.
    for (int r = 3; r >= 0; --r)
        flipped += rows.mid(4 * r, 4);
    bytes = bytes.left(62) + flipped;
    // A negative height marks a BMP whose rows run from top to bottom; -4 is stored as FC FF FF
    // FF.
    PutLe(bytes, 22, quint32(-4), 4);
    WriteFile(Path("topdown.bmp"), bytes);
    ASSERT_TRUE(Open(Path("topdown.bmp")));
    // The sign only gives the row order, so the document must hold the plain height.
    EXPECT_EQ(doc->m_nHeight, 4);
    EXPECT_TRUE(SameDots(Pattern(16, 4)));
}

TEST_F(DocumentFiles, FailedSaveKeepsTheOldFileAndTheLogoAndSaysSo)
{
    RasterLogo logo(64, 32, 64, 32, false);
    const QString path = Path("kept.bmp");
    WriteFile(path, "old contents");
    // A file-size limit below the new file makes the write fail, whatever the rights of the user.
    BOOL saved_ok = TRUE;
    // The logo would need 62 + 32 × 8 = 318 bytes, so the limit of 100 stops the write part of the
    // way.
    ASSERT_TRUE(testing_support::WithFileSizeLimit(100, [&] { saved_ok = logo.doc.DoSave(CString(path)); }));

    EXPECT_FALSE(saved_ok);
    EXPECT_FALSE(logo.doc.m_bMonochrome); // still a colour logo, To Black White still offered
    EXPECT_EQ(ReadFile(path), QByteArray("old contents"));
    // The folder holds nothing but these two files, so the failed save left no partial or
    // temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"header.bmp", "kept.bmp"}));
    const auto boxes = ui->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The last line of the message is the system's own text for the error EFBIG.
    EXPECT_EQ(boxes[0].text, CString("No file: " + path
                                     + " open. Verify if the path is correct, if the file is open by another process or "
                                       "his integrity is right.\nFile too large"))
        << "the cause follows the message";
    EXPECT_EQ(boxes[0].caption, CString("Emblazer"));
}

TEST_F(DocumentFiles, SaveAsAsksWithTheFilterAndCutsTheName)
{
    RasterLogo logo(16, 2, 16, 2);
    // The name is cut at the semicolon and the extension put back, so first;second.bmp is saved as
    // first.bmp.
    ui->QueueFilePath(CString(Path("first;second.bmp")));
    ASSERT_TRUE(logo.doc.DoSave(CString()));
    const auto dialogs = ui->Records(UiRecord::Kind::FileDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, CString("BMP files (*.bmp)|*.bmp|All Files (*.*)|*.*||"));
    EXPECT_TRUE(QFile::exists(Path("first.bmp")));
    EXPECT_FALSE(QFile::exists(Path("first;second.bmp")));
    // The document remembers the name really written, not the one picked in the file dialog.
    EXPECT_EQ(logo.doc.GetPathName(), CString(Path("first.bmp")));

    // When the file dialog gives back no path, DoSave answers false.
    ui->QueueFilePath(CString());
    EXPECT_FALSE(logo.doc.DoSave(CString()));
}

TEST_F(DocumentFiles, ACutNameThatHitsAnExistingFileAsksBeforeReplacingIt)
{
    RasterLogo logo(16, 2, 16, 2);
    ASSERT_TRUE(testing_support::WriteFile(Path("first.bmp"), "keep me"));
    ui->ClearRecords();
    // The name picked does not exist, only the cut one does. A question asked for the picked name
    // would miss first.bmp, so DoSave has to ask after cutting.
    ui->QueueFilePath(CString(Path("first;second.bmp")));
    ui->QueueBoxAnswer(IDNO);
    EXPECT_FALSE(logo.doc.DoSave(CString()));
    auto boxes = ui->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(Path("first.bmp") + " already exists.\nDo you want to replace it?"));
    EXPECT_EQ(boxes[0].Buttons(), MB_YESNO);
    EXPECT_EQ(boxes[0].Icon(), MB_ICONEXCLAMATION);
    // The answer No must leave the old contents untouched.
    EXPECT_EQ(testing_support::ReadFile(Path("first.bmp")), QByteArray("keep me"));

    ui->QueueFilePath(CString(Path("first;second.bmp")));
    ui->QueueBoxAnswer(IDYES);
    ASSERT_TRUE(logo.doc.DoSave(CString()));
    // BM are the first two bytes of a BMP file, so after Yes the old text has been replaced.
    EXPECT_EQ(testing_support::ReadFile(Path("first.bmp")).left(2), QByteArray("BM"));
}

} // namespace
