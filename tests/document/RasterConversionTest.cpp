// SPDX-License-Identifier: Apache-2.0
#include "RasterFixture.h"

#include "app/EmblazerApp.h"
#include "document/BmpFile.h"
#include "document/PrinterData.h"
#include "document/RasterCanvas.h"
#include "framework/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "support/TestSupport.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// 16 x 2, black except the top-left dot.
struct WorkedExample : RasterLogo {
    // Logo and printer canvas have the same size, so fitting moves nothing and every output byte
    // can be traced straight back to a dot.
    WorkedExample() : RasterLogo(16, 2, 16, 2)
    {
        Fill(RGB(0, 0, 0));
        // The one white dot captures as 80 00 00 00. Being off centre both ways, it shows by its
        // new place whether dots, rows or both were turned round.
        dc.SetPixel(0, 0, RGB(255, 255, 255));
    }
};

struct PayloadCase {
    const char* name;
    PrinterDataOptions options;
    // Stays in the captured polarity even where the payload is complemented, so the two lists
    // differ in the plain case.
    std::vector<int> logoData; // m_logoData after the row options
    std::vector<int> payload;
};

// Takes a plain function pointer, so the lambdas in the case table must not capture anything.
PrinterDataOptions With(void (*set)(PrinterDataOptions&))
{
    PrinterDataOptions o;
    set(o);
    return o;
}

TEST(PrinterData, WorkedExampleAndOptions)
{
    // The white dot starts as bit 7 of byte 0. Reversing the row moves it to bit 0 of byte 1 (00
    // 01), reversing the image moves it to byte 2 (the second row), and both together put it in
    // bit 0 of byte 3. The last two cases leave m_logoData as captured and only skip the
    // complement, so 80 goes out instead of 7F.
    const std::vector<PayloadCase> cases = {
        {"plain", {}, {0x80, 0x00, 0x00, 0x00}, {0x7F, 0xFF, 0xFF, 0xFF}},
        {"reverse row", With([](PrinterDataOptions& o) { o.bReverseRow = TRUE; }), {0x00, 0x01, 0x00, 0x00},
         {0xFF, 0xFE, 0xFF, 0xFF}},
        {"reverse image", With([](PrinterDataOptions& o) { o.bReverseImage = TRUE; }), {0x00, 0x00, 0x80, 0x00},
         {0xFF, 0xFF, 0x7F, 0xFF}},
        {"reverse image and row", With([](PrinterDataOptions& o) { o.bReverseImage = o.bReverseRow = TRUE; }),
         {0x00, 0x00, 0x00, 0x01}, {0xFF, 0xFF, 0xFF, 0xFE}},
        {"reverse color", With([](PrinterDataOptions& o) { o.bReverseColor = TRUE; }), {0x80, 0x00, 0x00, 0x00},
         {0x80, 0x00, 0x00, 0x00}},
        {"exempt model", With([](PrinterDataOptions& o) { o.bExemptFromComplement = true; }),
         {0x80, 0x00, 0x00, 0x00}, {0x80, 0x00, 0x00, 0x00}},
    };
    for (const PayloadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new logo for each case, because the build writes to the document's m_logoData.
        WorkedExample logo;
        EXPECT_EQ(Bytes(logo.doc.CaptureBits(&logo.dc)), (std::vector<int>{0x80, 0x00, 0x00, 0x00}));
        const CBufferUC payload = BuildPrinterData(logo.doc, &logo.dc, c.options);
        EXPECT_EQ(Bytes(logo.doc.m_logoData), c.logoData);
        EXPECT_EQ(Bytes(payload), c.payload);
    }
}

TEST(PrinterData, BitmapFormIsHeaderThenBottomUpRows)
{
    WorkedExample logo;
    // The header starts as 1 x 1, so the 16 and 2 found below can only have been filled in during
    // the build.
    logo.doc.m_bmpHeader = bmpfile::StandardHeader(1, 1);
    PrinterDataOptions options;
    options.bBitmapForm = true;
    const CBufferUC payload = BuildPrinterData(logo.doc, &logo.dc, options);
    // Two rows of 16 dots take 2 x 2 = 4 bytes after the header, which gives the file size of 66
    // and the image size of 4.
    ASSERT_EQ(payload.GetSize(), 62u + 4u);
    const std::vector<int> bytes = Bytes(payload);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[2], 66); // file size
    EXPECT_EQ(bytes[18], 16);
    EXPECT_EQ(bytes[22], 2);
    EXPECT_EQ(bytes[34], 4); // image size
    // The complemented rows are 7F FF and FF FF from the top; the bottom row goes first, so 7F
    // comes third.
    EXPECT_EQ(std::vector<int>(bytes.begin() + 62, bytes.end()), (std::vector<int>{0xFF, 0xFF, 0x7F, 0xFF}));
}

// The column layout of the legacy stored images: each column top to bottom in bands of 8 dots, the
// top dot of a band in the high bit, the rows below the logo in the last band not printed. A
// diagonal over an all-black last row tells a transposed or mirrored layout from the right one.
TEST(PrinterData, ColumnLayoutGoesColumnByColumnInBandsOfEightDots)
{
    RasterLogo logo(8, 10, 8, 10);
    logo.Draw({"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#",
               "#.......", "########"});
    PrinterDataOptions options;
    options.bColumns = true;
    EXPECT_EQ(Bytes(BuildPrinterData(logo.doc, &logo.dc, options)),
              (std::vector<int>{0x80, 0xC0, 0x40, 0x40, 0x20, 0x40, 0x10, 0x40, 0x08, 0x40, 0x04, 0x40, 0x02, 0x40,
                                0x01, 0x40}));
    // A logo smaller than the printer is centred first: 8 x 8 on 24 x 8 sits in the second byte.
    RasterLogo small(8, 8, 24, 8);
    small.Draw({"#"});
    std::vector<int> expected(24, 0);
    expected[8] = 0x80;
    EXPECT_EQ(Bytes(BuildPrinterData(small.doc, &small.dc, options)), expected);
}

TEST(PrinterData, BitmapFormRereadsTheTemplateAndKeepsTheLastHeaderWhenItIsGone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CEmblazerApp app;
    app.m_strPath = CString(dir.path() + "/");
    app.m_strHeaderNewFile = "header.bmp";
    ScopedScriptedUi ui;
    WorkedExample logo;
    PrinterDataOptions options;
    options.bBitmapForm = true;

    // The installation's template is read again at every send: its resolution field goes out.
    CBufferUC onDisk = bmpfile::StandardHeader(1, 1);
    // SetByte takes the value first and the offset second: this puts 0x33 at offset 38.
    onDisk.SetByte(0x33, 38);
    ASSERT_TRUE(testing_support::WriteFile(dir.filePath("header.bmp"),
                                           QByteArray(reinterpret_cast<const char*>(onDisk.GetpBuf()), 62)));
    EXPECT_EQ(Bytes(BuildPrinterData(logo.doc, &logo.dc, options))[38], 0x33);
    EXPECT_TRUE(ui->Boxes().empty());

    // Gone: one message, and the header the document held before.
    ASSERT_TRUE(QFile::remove(dir.filePath("header.bmp")));
    const std::vector<int> bytes = Bytes(BuildPrinterData(logo.doc, &logo.dc, options));
    ASSERT_EQ(bytes.size(), 62u + 4u);
    EXPECT_EQ(bytes[38], 0x33);
    // The retained header still gets the current logo's width, so falling back does not send old
    // dimensions.
    EXPECT_EQ(bytes[18], 16);
    const auto boxes = ui->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString("No file: " + dir.filePath("header.bmp")
                                     + " open. Verify if the path is correct, if the file is open by another process or "
                                       "his integrity is right.\n" + dir.filePath("header.bmp") + ": no such file"));
    EXPECT_EQ(boxes[0].caption, CString("Emblazer"));
}

TEST(PrinterData, BitmapFormOfASmallerLogoDescribesThePrinterCanvas)
{
    // An 8 x 2 logo on a 16 x 4 canvas: the header must give the canvas size, and its 4 rows of 2
    // bytes make 8 bytes of image.
    RasterLogo logo(8, 2, 16, 4);
    logo.Draw({"#.......", "........"});
    logo.doc.m_bmpHeader = bmpfile::StandardHeader(1, 1);
    PrinterDataOptions options;
    options.bBitmapForm = true;
    // Skips the complement, so white padding reads as FF and the black dot as 7F in the expected
    // bytes.
    options.bReverseColor = TRUE;
    const std::vector<int> bytes = Bytes(BuildPrinterData(logo.doc, &logo.dc, options));
    ASSERT_EQ(bytes.size(), 62u + 8u);
    EXPECT_EQ(bytes[18], 16);
    EXPECT_EQ(bytes[22], 4);
    EXPECT_EQ(bytes[34], 8);
    // Centred one row down and half a byte in (truncated to 0): rows 1 and 2 hold the logo.
    EXPECT_EQ(std::vector<int>(bytes.begin() + 62, bytes.end()),
              (std::vector<int>{0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF}));
}

TEST(RasterCanvas, CaptureUsesTheColourValueRule)
{
    // Above 0x7F7F7F as 0x00BBGGRR: blue decides first, red last.
    RasterLogo logo(8, 1, 8, 1, false);
    // Traced as 0x00BBGGRR: the second colour is 0x7F7F80, just above the limit, so its bit is 1.
    // The third is 0x7EFFFF, so full red and green cannot make up for a blue of 7E and its bit is
    // 0. The first equals the limit exactly and counts as black.
    const COLORREF colours[8] = {RGB(0x7F, 0x7F, 0x7F), RGB(0x80, 0x7F, 0x7F), RGB(0xFF, 0xFF, 0x7E), RGB(0, 0, 0x80),
                                 RGB(0xFF, 0x7E, 0x7F), RGB(0xFF, 0xFF, 0xFF), RGB(0, 0, 0),       RGB(0, 0x80, 0x7F)};
    for (int x = 0; x < 8; ++x)
        logo.dc.SetPixel(x, 0, colours[x]);
    EXPECT_EQ(Bytes(logo.doc.CaptureBits(&logo.dc)), std::vector<int>{0b01010101});
}

// A one-bit picture is packed by rows as its colour surface is dot by dot, whatever its two
// colours, its width's last byte and a capture larger than the picture.
TEST(RasterCanvas, CaptureOfAOneBitPictureMatchesItsColourSurface)
{
    // The tables cover black first, white first, two different colours that both count as white,
    // and two equal blacks; a packer that takes the index bit for the colour fails on all but the
    // first.
    const std::pair<QRgb, QRgb> tables[] = {
        {qRgb(0, 0, 0), qRgb(255, 255, 255)}, {qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {qRgb(0x80, 0x7F, 0x7F), qRgb(0, 0, 0x80)}, {qRgb(0, 0, 0), qRgb(0, 0, 0)},
    };
    const QSize sizes[] = {{1, 1}, {7, 3}, {8, 2}, {13, 4}, {64, 3}, {83, 5}};
    for (const auto& [c0, c1] : tables)
        for (const QSize size : sizes)
        {
            QImage mono(size, QImage::Format_Mono);
            mono.setColorTable({c0, c1});
            // A fixed generator seeded from the size, so a failing picture comes out the same on
            // every run. The unsigned product wraps by definition.
            quint32 seed = quint32(size.width() * 31 + size.height());
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    mono.setPixel(x, y, ((seed = seed * 1103515245u + 12345u) >> 16) & 1);
            // Garbage in the padding past the last dot of each row must not show.
            for (int y = 0; y < size.height(); ++y)
                if (size.width() % 8)
                    mono.scanLine(y)[size.width() / 8] |= uchar(0xFF >> (size.width() % 8));
            // The colour copy is made after the padding is spoiled. It holds real dots only, so
            // padding bits that leak into the mono capture show up as a difference.
            const QImage colour = mono.convertToFormat(QImage::Format_RGB32);
            SCOPED_TRACE(QStringLiteral("%1x%2 %3 %4").arg(size.width()).arg(size.height()).arg(c0, 0, 16).arg(c1, 0, 16)
                             .toStdString());
            // Captures the exact size, then 9 columns and 2 rows beyond the picture, then a single
            // row up to 3 columns narrower, which ends inside a byte for most widths.
            for (const QSize capture : {size, size + QSize(9, 2), QSize(std::max(1, size.width() - 3), 1)})
                EXPECT_EQ(Bytes(raster::Capture(mono, capture.width(), capture.height())),
                          Bytes(raster::Capture(colour, capture.width(), capture.height())));
        }
}

TEST(RasterCanvas, FitCentresByRowsAndBytes)
{
    RasterLogo same(16, 2, 16, 2);
    const CBufferUC canvas(4, 0x12);
    EXPECT_EQ(same.doc.FitToPrinter(canvas), canvas);

    // Rows are 70 bytes in and 72 out. The logo starts (120 - 100) / 2 = 10 rows down and (72 -
    // 70) / 2 = 1 byte in, so its first byte lands at 10 * 72 + 1 = 721 and the last of that row
    // 69 further on. Byte 720 is margin and stays white.
    RasterLogo logo(560, 100, 576, 120);
    CBufferUC input(560 / 8 * 100, 0xFF);
    input.SetByte(0x00, 0);
    input.SetByte(0x01, 560 / 8 - 1);
    const CBufferUC out = logo.doc.FitToPrinter(input);
    ASSERT_EQ(out.GetSize(), 576u / 8 * 120);
    BYTE b = 0xFF;
    out.GetByte(721, b);
    EXPECT_EQ(b, 0x00);
    out.GetByte(721 + 69, b);
    EXPECT_EQ(b, 0x01);
    out.GetByte(720, b);
    EXPECT_EQ(b, 0xFF);
}

TEST(RasterCanvas, FitOfALargerLogoCropsEachRowAroundTheCentre)
{
    // 32 x 4 into 16 x 2: rows 1 and 2, bytes 1 and 2 survive, and no row spills into the next.
    CBufferUC input(16);
    // Each byte holds its own index, so the result names the source bytes that survived: row 1
    // starts at 4 and gives 5 and 6, row 2 starts at 8 and gives 9 and 10.
    for (DWORD i = 0; i < 16; ++i)
        input.SetByte(BYTE(i), i);
    EXPECT_EQ(Bytes(raster::Fit(input, 32, 4, 16, 2)), (std::vector<int>{5, 6, 9, 10}));
}

TEST(RasterCanvas, Frames)
{
    ScopedScriptedUi ui;
    // The margins are 8 dots at each side and 2 rows above and below, just enough for the thin
    // frame, so no question is asked and a null owner will do.
    RasterLogo logo(16, 4, 32, 8);
    const CBufferUC framed = logo.doc.ThinFrame(CBufferUC(32, 0xFF), nullptr);
    EXPECT_TRUE(ui->Boxes().empty());
    for (int y = 0; y < 8; ++y)
    {
        SCOPED_TRACE(y);
        const std::vector<int> all = Bytes(framed);
        const std::vector<int> row(all.begin() + 4 * y, all.begin() + 4 * y + 4);
        // The thin frame is 2 dots thick: rows 0, 1, 6 and 7 are black throughout, and 3F and FC
        // clear the two outer dots of the rows between.
        if (y < 2 || y > 5)
            EXPECT_EQ(row, (std::vector<int>{0, 0, 0, 0}));
        else
            EXPECT_EQ(row, (std::vector<int>{0x3F, 0xFF, 0xFF, 0xFC}));
    }

    // The bold frame is 4 dots thick, so of 12 rows only 4 to 7 keep their white middle, between
    // 0F and F0.
    CBufferUC bold(CBufferUC(4 * 12, 0xFF));
    raster::DrawFrame(bold, 32, 12, raster::Frame::Bold);
    CBufferUC dbl(CBufferUC(4 * 20, 0xFF));
    raster::DrawFrame(dbl, 32, 20, raster::Frame::Double);
    const auto row = [](const CBufferUC& c, int y) {
        const std::vector<int> all = Bytes(c);
        return std::vector<int>(all.begin() + 4 * y, all.begin() + 4 * y + 4);
    };
    EXPECT_EQ(row(bold, 3), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(row(bold, 4), (std::vector<int>{0x0F, 0xFF, 0xFF, 0xF0}));
    EXPECT_EQ(row(bold, 8), (std::vector<int>{0, 0, 0, 0}));
    for (int y : {0, 1, 6, 7, 12, 13, 18, 19})
        EXPECT_EQ(row(dbl, y), (std::vector<int>{0, 0, 0, 0})) << y;
    // 3C is two black dots, four white, two black. It already appears in row 2, between the two
    // top lines, so the inner side lines run the full height instead of starting at the inner top
    // line.
    for (int y : {2, 5, 8, 11, 14, 17})
        EXPECT_EQ(row(dbl, y), (std::vector<int>{0x3C, 0xFF, 0xFF, 0x3C})) << y;
}

TEST(RasterCanvas, FrameWarningNoKeepsTheLogoYesDrawsTheFrame)
{
    ScopedScriptedUi ui;
    CWnd owner;
    RasterLogo logo(32, 8, 32, 8); // no room for any frame
    const CBufferUC canvas(32, 0xFF);
    // The answer has to be queued before the call, because the question is asked and answered
    // inside it.
    ui->QueueBoxAnswer(IDNO);
    EXPECT_EQ(logo.doc.BoldFrame(canvas, &owner), canvas);
    ui->QueueBoxAnswer(IDYES);
    EXPECT_NE(logo.doc.DoubleFrame(canvas, &owner), canvas);
    const auto boxes = ui->Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, LoadStringResource(61466));
    EXPECT_EQ(boxes[0].text, CString("Possible loss of image data. Do you want to continue ?"));
    EXPECT_EQ(boxes[0].caption, CString("Image frame"));
    EXPECT_EQ(boxes[0].Icon(), UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(boxes[0].Buttons(), UINT(MB_YESNO));
    EXPECT_EQ(boxes[0].owner, &owner);

    // Through the whole conversion: No sends the logo without a frame.
    logo.Fill(RGB(255, 255, 255));
    ui->QueueBoxAnswer(IDNO);
    PrinterDataOptions options;
    options.bThinFrame = TRUE;
    options.pOwner = &owner;
    // An all-white logo captures as FF and complements to 00. A frame drawn in spite of the No
    // would leave set bits.
    EXPECT_EQ(BuildPrinterData(logo.doc, &logo.dc, options), CBufferUC(32, 0x00));
}

TEST(RasterCanvas, MirrorRows)
{
    // Both the byte order and the bits within each byte turn round: F0 becomes 0F at the front and
    // 01 becomes 80 at the end.
    CBufferUC row3(3);
    row3.SetByte(0x01, 0), row3.SetByte(0x80, 1), row3.SetByte(0xF0, 2);
    raster::MirrorRows(row3, 24, 1);
    EXPECT_EQ(Bytes(row3), (std::vector<int>{0x0F, 0x01, 0x80}));

    // With an odd number of bytes the middle one has no partner to swap with but must still be
    // reversed: 12 becomes 48.
    CBufferUC middle(3);
    middle.SetByte(0xFF, 0), middle.SetByte(0x12, 1), middle.SetByte(0x00, 2);
    raster::MirrorRows(middle, 24, 1);
    EXPECT_EQ(Bytes(middle), (std::vector<int>{0x00, 0x48, 0xFF}));

    CBufferUC one(1, 0x01);
    raster::MirrorRows(one, 8, 1);
    EXPECT_EQ(Bytes(one), std::vector<int>{0x80});

    // 12 dots wide: the white padding stays at the end of the row.
    CBufferUC odd(2);
    // Turning whole bytes round would give FF FE, a black dot at 15, in the padding. Dot 0 of 12
    // belongs at dot 11, which is bit 4 of the second byte: EF.
    odd.SetByte(0x7F, 0), odd.SetByte(0xFF, 1); // dot 0 black
    raster::MirrorRows(odd, 12, 1);
    EXPECT_EQ(Bytes(odd), (std::vector<int>{0xFF, 0xEF})); // dot 11 black
}

TEST(RasterCanvas, ReverseAndBottomUpRows)
{
    CBufferUC rows(6);
    for (DWORD i = 0; i < 6; ++i)
        rows.SetByte(BYTE(i), i);
    CBufferUC reversed(rows);
    // Works in place, hence the copy above; BottomUp below hands back the same order as its
    // result.
    raster::ReverseRows(reversed, 16, 3);
    EXPECT_EQ(Bytes(reversed), (std::vector<int>{4, 5, 2, 3, 0, 1}));
    EXPECT_EQ(raster::BottomUp(rows, 16, 3), reversed);
}

TEST(RasterCanvas, WidthNotAMultipleOfEightKeepsEveryDot)
{
    // 12 x 2: rows of 2 bytes, the last 4 bits white; nothing of row 0 slides into row 1.
    RasterLogo logo(12, 2, 12, 2);
    // Black dots at the end of row 0 and the start of row 1 are neighbours across the row
    // boundary, where a wrong row length would show first.
    logo.Draw({"...........#", "#..........."});
    EXPECT_EQ(Bytes(logo.doc.CaptureBits(&logo.dc)), (std::vector<int>{0xFF, 0xEF, 0x7F, 0xFF}));
    // Complemented, the padding prints nothing.
    EXPECT_EQ(Bytes(BuildPrinterData(logo.doc, &logo.dc, {})), (std::vector<int>{0x00, 0x10, 0x80, 0x00}));
}

} // namespace
