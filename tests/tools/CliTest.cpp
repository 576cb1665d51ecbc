// SPDX-License-Identifier: Apache-2.0
// emblazer-cli as a user runs it: a separate process, its output, its messages and exit status.

#include "CliProgram.h"
#include "document/BmpFile.h"
#include "libs/upgrade/PswFormat.h"
#include "support/TestSupport.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// Runs emblazer-cli as a child process and compares its exit status, standard output, standard
// error and written files with expected values. The Cli fixture puts a small logo and printer file
// into a temporary folder; a test adds its own files there, starts the program through Invoke,
// InvokeProgram or its own QProcess, and judges the result. Two tests also run emblazer-cli-full
// and a lone copy of the front, to see that both programs agree and which calls the front handles
// without help. In the expected values 0 means success, 1 goes with a file that cannot be used,
// and 2 with a call refused for its arguments.
struct CliRun {
    // Stays -1 for a process that ended by a crash. The tests expect 0, 1 or 2, so a crash cannot
    // pass for an expected failure.
    int status = -1;
    // Kept as raw bytes, because raster, tobw and psw extract send binary data here and a text
    // conversion would alter it.
    QByteArray out;
    // Decoded with the local 8-bit encoding, since messages hold characters such as × that are
    // compared as text.
    QString err;
};

// GoogleTest makes a new fixture object for each test, so each one gets its own folder and cannot
// see files left by another. The folder goes away with the fixture.
class Cli : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so a program that was not built is
    // reported once by its path and not as a row of odd mismatches. The last step supplies
    // logo.bmp and plain.cfg, which many expected bytes below depend on.
    void SetUp() override
    {
        program = CliProgram();
        ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString() << " is not built";
        ASSERT_TRUE(dir.isValid());
        WritePlainPrinterAndLogo(dir);
    }
    // The name must be relative, as QTemporaryDir::filePath does not allow absolute paths. Cases
    // with names such as /dev/zero therefore pass them to the program directly.
    QString Path(const QString& name) const { return dir.filePath(name); }
    // A copy of emblazer-cli without emblazer-cli-full beside it: it carries out only the calls the
    // front takes itself. Empty when it cannot be made.
    QString LoneFront()
    {
        // The copy lies in a subfolder of its own so that no emblazer-cli-full is next to it.
        // QFile::copy does not overwrite, so a second call within the same test returns an empty
        // string.
        const QString lone = Path("lone/emblazer-cli");
        const bool made = QDir().mkpath(Path("lone")) && QFile::copy(program, lone)
            && QFile::setPermissions(lone, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return made ? lone : QString();
    }

    CliRun Invoke(const QStringList& args) { return InvokeProgram(program, args); }
    // Starts the given program, waits up to a minute and collects both output streams separately.
    // The front, the full program and the lone copy can thus be called with the same arguments and
    // their results compared field by field.
    CliRun InvokeProgram(const QString& path, const QStringList& args)
    {
        QProcess process;
        process.start(path, args);
        process.waitForFinished(60000);
        CliRun run;
        // The exit code has a meaning only after a normal exit; after a crash it is replaced by
        // -1.
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput();
        run.err = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

    QString program;
    QTemporaryDir dir;
};

TEST_F(Cli, RasterPlainFormWithOptions)
{
    struct Case {
        QStringList flags;
        QByteArray bytes;
    };
    // The logo is 16 x 2 dots with its top-left dot black, and black is sent as 0, so the rows are
    // 7fff and ffff after the command 1d2a0202. Reversing the row moves the dot from column 0 to
    // column 15 (fffe), reversing the image swaps the two rows, and reversing the colour
    // complements each data byte (7f becomes 80). The command bytes stay the same in each of
    // these.
    const std::vector<Case> cases = {
        {{}, QByteArray::fromHex("1d2a02027fffffff")},
        {{"--reverse-row"}, QByteArray::fromHex("1d2a0202fffeffff")},
        {{"--reverse-image"}, QByteArray::fromHex("1d2a0202ffff7fff")},
        {{"--reverse-color"}, QByteArray::fromHex("1d2a020280000000")},
        {{"--no-command"}, QByteArray::fromHex("7fffffff")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags.join(' ').toStdString());
        // The options go before the two file names, and the case without flags simply adds nothing
        // there.
        const CliRun run = Invoke(QStringList{"raster"} << c.flags << Path("logo.bmp") << Path("plain.cfg"));
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, c.bytes);
    }
    // The same bytes into a file.
    const CliRun run = Invoke({"raster", "-o", Path("out.bin"), Path("logo.bmp"), Path("plain.cfg")});
    EXPECT_EQ(run.status, 0);
    // With -o the bytes go to the file alone; standard output must stay empty.
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(ReadFile(Path("out.bin")), QByteArray::fromHex("1d2a02027fffffff"));
}

TEST_F(Cli, RasterBitmapFormForABitmapFileModel)
{
    // This printer file takes the logo as a whole bitmap file, header included, whereas plain.cfg
    // takes bare rows after its command.
    const QString cfg = testing_support::InstallDir() + "CfgFile/RV7364Z.cfg";
    QImage logo(384, 192, QImage::Format_RGB32);
    logo.fill(qRgb(255, 255, 255));
    // One black dot in the last row shows the row order: rows stored bottom-up put it into the
    // very first data byte.
    logo.setPixel(0, 191, qRgb(0, 0, 0)); // bottom-left dot
    WriteFile(Path("wide.bmp"), bmpfile::EncodeMonochromeBmp(logo));
    const CliRun run = Invoke({"raster", "--logo", "3", Path("wide.bmp"), cfg});
    // Fatal, because the checks below index into the output and would reach beyond its end after a
    // failed run.
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The numbered transfer command, the installation's header with the sizes, rows bottom-up,
    // not complemented for this model.
    ASSERT_EQ(run.out.size(), 5 + 62 + 48 * 192);
    // The third byte equals the number given with --logo. The last two, 0x30 = 48 and 0x18 = 24,
    // match 384 / 8 and 192 / 8.
    EXPECT_EQ(run.out.left(5), QByteArray::fromHex("1c67033018"));
    const QByteArray header = run.out.mid(5, 62);
    const QByteArray templ = ReadFile(testing_support::InstallDir() + "NewLogo.hdr");
    ASSERT_EQ(templ.size(), 62);
    EXPECT_EQ(header.left(2), templ.left(2));
    // Bytes 6 to 17 of a BMP are the reserved fields, the offset of the dots and the size of the
    // information header. They do not depend on the logo's size and so must match the template.
    EXPECT_EQ(header.mid(6, 12), templ.mid(6, 12));
    EXPECT_EQ(header.mid(38), templ.mid(38)); // resolution and colour table as installed
    // BMP numbers are little-endian: 62 + 9216 = 9278 = 0x243e is stored as 3e 24 00 00. Offset 2
    // holds the size of the file and offset 34 the size of the dots alone, 0x2400.
    EXPECT_EQ(header.mid(2, 4), QByteArray::fromHex("3e240000")); // 62 + 9216
    EXPECT_EQ(header.mid(34, 4), QByteArray::fromHex("00240000"));
    // Width and height at offsets 18 and 22: 384 = 0x0180 is stored as 80 01, and 192 = 0x00c0 as
    // c0 00.
    EXPECT_EQ(header.mid(18, 2), QByteArray::fromHex("8001"));
    EXPECT_EQ(header.mid(22, 2), QByteArray::fromHex("c000"));
    // The bottom row comes first. Its leftmost dot is black, a 0 bit, which gives 0x7F; the other
    // 47 bytes of that row are white.
    EXPECT_EQ(quint8(run.out[5 + 62]), 0x7F);
    EXPECT_EQ(run.out.mid(5 + 62 + 1, 47), QByteArray(47, char(0xFF)));
}

TEST_F(Cli, FrameWarningIsAnsweredByTheYesFlag)
{
    // plain.cfg gives a 16 x 2 area that the logo fills to the edge, so even a thin frame runs
    // over its black dot and brings up the warning.
    const QStringList args{"raster", "--no-command", "--thin-frame", Path("logo.bmp"), Path("plain.cfg")};
    const CliRun refused = Invoke(args);
    EXPECT_EQ(refused.status, 0);
    EXPECT_TRUE(refused.err.contains("Image frame: Possible loss of image data. Do you want to continue ?"))
        << refused.err.toStdString();
    // Without --yes the run still succeeds and sends the logo unframed, black dot included. The
    // question appears on standard error, so the data on standard output stays usable.
    EXPECT_EQ(refused.out, QByteArray::fromHex("7fffffff"));

    const CliRun accepted = Invoke(QStringList(args) << "--yes");
    EXPECT_EQ(accepted.status, 0);
    // With --yes the frame is applied and the corner dot is lost: 7f becomes ff.
    EXPECT_EQ(accepted.out, QByteArray::fromHex("ffffffff"));
}

TEST_F(Cli, ToBlackWhiteAndInfo)
{
    QImage grey(6, 3, QImage::Format_RGB32);
    // An even mid grey has no edges of its own, so the pattern in the result comes from the
    // dithering alone.
    grey.fill(qRgb(128, 128, 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(grey);
    WriteFile(Path("grey.png"), png);

    const CliRun run = Invoke({"tobw", Path("grey.png"), Path("grey.bmp")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    bmpfile::Picture picture;
    ASSERT_EQ(bmpfile::LoadPicture(Path("grey.bmp"), picture), bmpfile::Status::Ok);
    EXPECT_TRUE(picture.monochrome);
    QString dots;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            dots += picture.image.pixel(x, y) == qRgb(0, 0, 0) ? 'B' : 'W';
    // The three literals join into one string of 18 dots, row by row from the top. Grey 128 turns
    // into a chequerboard in which the second row starts with the other colour.
    EXPECT_EQ(dots, "BWBWBW" "WBWBWB" "BWBWBW");
    // A "-" as the output name sends the same bytes to standard output that the file receives.
    EXPECT_EQ(Invoke({"tobw", Path("grey.png"), "-"}).out, ReadFile(Path("grey.bmp")));

    const CliRun info = Invoke({"info", Path("grey.bmp")});
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(QString::fromLatin1(info.out),
              "width: 6\nheight: 3\nbits per pixel: 1\nmonochrome: yes\nformat: BMP\n");
    EXPECT_TRUE(QString::fromLatin1(Invoke({"info", Path("grey.png")}).out).contains("monochrome: no"));

    // A top-down BMP of 24 bits: its header's height is negative, its dots' is not.
    QByteArray bmp("BM", 2);
    // Appends a number in little-endian order, lowest byte first: le(54, 4) adds 36 00 00 00. The
    // byte count must fit the BMP field, as the fields follow one another without gaps.
    const auto le = [&](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp += char((v >> (8 * i)) & 0xFF);
    };
    // File size, reserved, offset of the dots, header size, width, height, planes and bits per
    // dot. Three dots of 3 bytes take 9 bytes, padded to 12 because BMP rows end on a multiple of
    // 4, so two rows take 24. The height -2 marks rows stored from the top down.
    le(54 + 24, 4), le(0, 4), le(54, 4), le(40, 4), le(3, 4), le(quint32(-2), 4), le(1, 2), le(24, 2);
    le(0, 4), le(24, 4), le(0, 4), le(0, 4), le(0, 4), le(0, 4);
    bmp += QByteArray(24, '\x40');
    WriteFile(Path("topdown.bmp"), bmp);
    EXPECT_EQ(QString::fromLatin1(Invoke({"info", Path("topdown.bmp")}).out),
              "width: 3\nheight: 2\nbits per pixel: 24\nmonochrome: no\nformat: BMP\n");
    // Keeps 20 of the 24 bytes of dots, so the header is sound but the last row ends 4 bytes
    // early.
    WriteFile(Path("cut.bmp"), bmp.left(54 + 20));
    EXPECT_TRUE(Invoke({"info", Path("cut.bmp")}).err.contains("isn't a regular BMP file")) << "rows beyond the end";
}

// A grey PGM: a ramp with noise, the same for the same size.
QByteArray GreyDots(int width, int height)
{
    // One byte for each dot, filled as a horizontal ramp plus noise. Each part stays at 127 or
    // below, so a sum is at most 254 and fits a byte without wrapping.
    QByteArray dots(qsizetype(width) * height, '\0');
    // The seed depends on the size alone, so repeated calls give the same dots and a failure can
    // be reproduced.
    quint32 seed = quint32(width * 7919 + height);
    for (qsizetype i = 0; i < dots.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // The ramp runs from 0 to 255 / 2 = 127 across a row, and seed >> 25 leaves the top 7
        // bits, 0 to 127. std::max keeps a picture of width 1 from dividing by zero.
        dots[i] = char((i % width) * 255 / std::max(width - 1, 1) / 2 + int(seed >> 25));
    }
    return dots;
}

// emblazer-cli converts a binary grey PGM itself, without the libraries of the whole command line,
// and hands every other picture to emblazer-cli-full: the two give the same file, status and message
// for every call, and a copy of emblazer-cli alone converts exactly the pictures it takes itself.
TEST_F(Cli, GreyPgmPicturesAreConvertedByTheFrontAsByTheWholeCommandLine)
{
    const QString full = program + "-full";
    const QString lone = LoneFront();
    ASSERT_FALSE(lone.isEmpty());

    // The width and height here set only how many dot bytes follow; the header is written
    // separately. Cases can therefore pair a header with too few or differently sized dots.
    const auto pgm = [](const QByteArray& header, int width, int height, const QByteArray& tail = QByteArray()) {
        return header + GreyDots(width, height) + tail;
    };
    const auto plain = [](int width, int height, int levels = 255) {
        return QByteArray("P5\n") + QByteArray::number(width) + ' ' + QByteArray::number(height) + '\n'
            + QByteArray::number(levels) + '\n';
    };
    struct Case {
        const char* name;
        QByteArray file;
        // Whether the lone copy must succeed. The front and the full program have to agree
        // whatever this says.
        bool takenByTheFront;
    };
    // The widths 1, 7, 16, 17 and 33 lie on and around byte and word boundaries, where packing
    // eight dots to a byte leaves a partial last byte or none. The refused cases each depart from
    // a plain 255-level binary PGM in one way. The 16-bit case needs two bytes a dot, so its 5 x 4
    // dots take the 40 bytes that GreyDots(10, 4) makes; 2049 x 2048 is 4196352 dots, over the
    // limit of 4194304.
    const Case cases[] = {
        {"one dot", pgm(plain(1, 1), 1, 1), true},
        {"rows of 7", pgm(plain(7, 3), 7, 3), true},
        {"rows of 16", pgm(plain(16, 5), 16, 5), true},
        {"rows of 17", pgm(plain(17, 9), 17, 9), true},
        {"rows of 33", pgm(plain(33, 40), 33, 40), true},
        {"several bands", pgm(plain(1000, 300), 1000, 300), true},
        {"one blank apart", pgm("P5 21 4 255 ", 21, 4), true},
        {"comments and CRLF", pgm("P5\r\n# by hand\r\n12\t6\r\n# levels\n255\r\n", 12, 6, "x"), true},
        {"bytes after the dots", pgm(plain(9, 9), 9, 9, "P5\n1 1\n255\n\x01"), true},
        {"100 levels", pgm(plain(10, 4, 100), 10, 4), false},
        {"16-bit levels", pgm(plain(5, 4, 65535), 10, 4), false},
        {"text PGM", "P2\n2 2\n255\n0 255\n255 0\n", false},
        {"dots cut short", plain(10, 10) + GreyDots(10, 10).left(99), false},
        {"comment right after the levels", pgm("P5\n8 2\n255#x\n", 8, 2), false},
        {"no width", pgm("P5\n0 2\n255\n", 1, 2), false},
        {"beyond a logo's dots", pgm(plain(2049, 2048), 1, 1), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(Path("in.pgm"), c.file);
        // Each picture is converted with the default and with a given threshold, so the front must
        // treat the option as the full program does.
        for (const QStringList& options : {QStringList(), QStringList{"--threshold", "60"}})
        {
            // Results of the previous round must go first. Otherwise a run that writes nothing
            // would be judged by the file an earlier one left.
            QFile::remove(Path("front.bmp"));
            QFile::remove(Path("full.bmp"));
            QFile::remove(Path("lone.bmp"));
            const CliRun front = Invoke(QStringList{"tobw"} << options << Path("in.pgm") << Path("front.bmp"));
            const CliRun whole = InvokeProgram(full, QStringList{"tobw"} << options << Path("in.pgm") << Path("full.bmp"));
            EXPECT_EQ(front.status, whole.status);
            // The two calls name different output files, front.bmp and full.bmp, so a message that
            // mentioned the output would fail this comparison.
            EXPECT_EQ(front.err, whole.err);
            EXPECT_EQ(ReadFile(Path("front.bmp")), ReadFile(Path("full.bmp")));

            const CliRun alone = InvokeProgram(lone, QStringList{"tobw"} << options << Path("in.pgm") << Path("lone.bmp"));
            if (c.takenByTheFront)
            {
                EXPECT_EQ(whole.status, 0) << whole.err.toStdString();
                EXPECT_EQ(alone.status, 0) << alone.err.toStdString();
                EXPECT_EQ(ReadFile(Path("lone.bmp")), ReadFile(Path("full.bmp")));
            }
            else
            {
                // The lone copy cannot hand the picture over and has to say so. This shows that
                // the front passed the call on and did not convert the picture itself, which the
                // comparison above cannot tell.
                EXPECT_EQ(alone.status, 1);
                EXPECT_TRUE(alone.err.startsWith("emblazer-cli: cannot run emblazer-cli-full (")) << alone.err.toStdString();
            }
        }
    }
    // The front's own result goes to standard output too.
    WriteFile(Path("in.pgm"), pgm(plain(40, 20), 40, 20));
    ASSERT_EQ(Invoke({"tobw", Path("in.pgm"), Path("full.bmp")}).status, 0);
    EXPECT_EQ(InvokeProgram(lone, {"tobw", Path("in.pgm"), "-"}).out, ReadFile(Path("full.bmp")));
}

// The picture in a format of Qt's writers.
QByteArray Encoded(const QImage& image, const char* format)
{
    // QImageWriter writes to a device, so the buffer turns the byte array into one; no temporary
    // file is needed.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// A one-bit BMP with a pattern of dots, its header's fields changed as set: bytes of the file
// header and information header by offset (little-endian, 4 bytes), the colour table as given.
QByteArray OneBitBmp(int width, int height, const std::vector<std::pair<int, qint64>>& fields = {},
                     const QByteArray& colours = QByteArray::fromHex("0000000000ffffff"))
{
    QImage dots(width, height, QImage::Format_RGB32);
    // The pattern repeats after 7 dots and shifts from row to row: row 0 starts B W W B W B W and
    // row 1 starts W B W B W W B. Mirrored, shifted or swapped rows therefore give other bytes.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dots.setPixel(x, y, (x * 3 + y * 5) % 7 < 3 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    QByteArray bmp = bmpfile::EncodeMonochromeBmp(dots);
    // The colour table of a one-bit BMP is two entries of 4 bytes at offset 54, after 14 bytes of
    // file header and 40 of information header. The replacement must be 8 bytes long, or the dots
    // would move away from offset 62.
    bmp.replace(54, 8, colours);
    // Fields are set after the dots are encoded, so a header can contradict its data on purpose.
    // The 64-bit value allows negative numbers: {22, -5} writes fb ff ff ff, a height of -5.
    for (const auto& [at, value] : fields)
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char(quint8(quint64(value) >> (8 * i)));
    return bmp;
}

// emblazer-cli rasters a one-bit BMP itself, on Qt Core alone, and hands every other logo (and
// standard input) to emblazer-cli-full: the two give the same bytes, status and messages for every
// form, option and error, and a copy of emblazer-cli alone carries out exactly the calls it takes.
TEST_F(Cli, OneBitLogosAreRasteredByTheFrontAsByTheWholeCommandLine)
{
    const QString full = program + "-full";
    const QString lone = LoneFront();
    ASSERT_FALSE(lone.isEmpty());
    // An installation's printer files with its header template one folder up.
    ASSERT_TRUE(testing_support::CopyInstallation(Path("inst")));
    // The path ends in a slash so that file names can be appended to it directly.
    const QString inst = Path("inst/CfgFile/");
    // 64 dots are 8 bytes and 40 is 0x28, which the last two command bytes repeat. The command is
    // a fixed text here, so a change of DotX or DotY needs a change there too.
    WriteFile(Path("wide.cfg"), "Model = WIDEPRN\nDotX = 64\nDotY = 40\nCmdTxLogo = 1D 2A 08 28\n");
    WriteFile(Path("nocommand.cfg"), "DotX = 24\nDotY = 9\n");
    WriteFile(Path("huge.cfg"), "DotX = 4096\nDotY = 2048\nCmdTxLogo = 1D\n");
    // The 32 bytes are fewer than the 62 of a header with its colour table, which makes this
    // template too short; long.hdr has extra bytes after a full one.
    WriteFile(Path("short.hdr"), QByteArray("BM") + QByteArray(30, '\0'));
    WriteFile(Path("long.hdr"), ReadFile(Path("inst/NewLogo.hdr")) + "and more");
    QImage colour(16, 2, QImage::Format_RGB32);
    colour.fill(qRgb(200, 30, 30));
    WriteFile(Path("colour.png"), Encoded(colour, "png"));

    struct Case {
        const char* name;
        QByteArray logo;
        // Options alone; the loop adds the command in front and the logo and printer file behind.
        QStringList args; // before the logo and the printer file
        QString cfg;
        // True also for calls that end in an error: the front must then give the message itself,
        // without the full program.
        bool takenByTheFront;
        bool standardInput = false;
        const char* message = nullptr; // a part of the message on standard error
    };
    const QByteArray odd = OneBitBmp(21, 5);
    // Offsets in the field lists are those of the BMP header: 10 is where the dots start, 14 the
    // size of the information header, 18 the width, 22 the height and 46 the number of colours. A
    // case that inserts bytes must move the start too: 8 bytes after the colour table give 62 + 8
    // = 70, and 4 more bytes of information header give 40 + 4 = 44 and 62 + 4 = 66. "damaged
    // header" points the dots at 54, into the colour table.
    const std::vector<Case> cases = {
        {"plain form", OneBitBmp(16, 2), {}, Path("plain.cfg"), true},
        {"centred", odd, {}, Path("wide.cfg"), true},
        {"cut to the printer", OneBitBmp(100, 61), {}, Path("wide.cfg"), true},
        {"reversed", odd, {"--reverse-row", "--reverse-image", "--reverse-color"}, Path("wide.cfg"), true},
        {"no command", odd, {"--no-command"}, Path("nocommand.cfg"), true},
        {"frame refused", OneBitBmp(64, 40), {"--thin-frame"}, Path("wide.cfg"), true},
        {"frame answered", OneBitBmp(64, 40), {"--double-frame", "--yes"}, Path("wide.cfg"), true},
        {"frame clear of the logo", odd, {"--bold-frame"}, Path("wide.cfg"), true},
        {"bitmap form, numbered", OneBitBmp(300, 100), {"--logo", "3"}, inst + "RV7364Z.cfg", true},
        {"bitmap form, a longer template", odd, {"--header", Path("long.hdr")}, inst + "DYN7364.cfg", true},
        {"bitmap form by --model", odd, {"--model", "RV7364Z"}, Path("wide.cfg"), true},
        {"keyed store", odd, {"--logo", "4"}, inst + "GENERIC-KEYED.cfg", true},
        {"legacy define-all in columns", odd, {}, inst + "GENERIC-LEGACY.cfg", true},
        {"rows top-down", OneBitBmp(21, 5, {{22, -5}}), {}, Path("wide.cfg"), true},
        {"white first, and no colour count", OneBitBmp(21, 5, {{46, 0}}, QByteArray::fromHex("ffffff0000000000")),
         {}, Path("wide.cfg"), true},
        {"grey colours", OneBitBmp(21, 5, {}, QByteArray::fromHex("80808000ff7f7f33")), {}, Path("wide.cfg"), true},
        {"rows after a gap", OneBitBmp(21, 5, {{10, 70}}).insert(62, QByteArray(8, '\x55')), {}, Path("wide.cfg"), true},
        {"short template", odd, {"--header", Path("short.hdr")}, inst + "RV7364Z.cfg", true},
        {"no transfer command", odd, {}, Path("nocommand.cfg"), true},
        {"printer too large", odd, {}, Path("huge.cfg"), true},
        {"bad logo number", odd, {"--logo", "0"}, Path("plain.cfg"), true},
        {"unknown option", odd, {"--sideways"}, Path("plain.cfg"), true},
        {"damaged header", OneBitBmp(21, 5, {{10, 54}}), {}, Path("plain.cfg"), false},
        {"one colour entry", OneBitBmp(21, 5, {{46, 1}}), {}, Path("plain.cfg"), false},
        {"larger information header", OneBitBmp(21, 5, {{14, 44}, {10, 66}}).insert(54, QByteArray(4, '\0')), {},
         Path("plain.cfg"), false},
        {"beyond a logo's dots", OneBitBmp(21, 5, {{18, 2049}, {22, 2048}}), {}, Path("plain.cfg"), false},
        {"a colour picture", ReadFile(Path("colour.png")), {}, Path("plain.cfg"), false, false,
         "in.bmp is a colour picture; convert it first with 'emblazer-cli tobw'"},
        {"standard input", odd, {}, Path("plain.cfg"), false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The logo is always written as in.bmp, even when it is a PNG, so the kind of picture has
        // to be found from its content.
        WriteFile(Path("in.bmp"), c.logo);
        const QStringList args = QStringList{"raster"} << c.args << (c.standardInput ? "-" : Path("in.bmp")) << c.cfg;
        // The three programs get identical arguments, so their messages can be compared word for
        // word. Each run opens the input file anew, so standard input starts at the first byte for
        // each of them.
        const auto run = [&](const QString& path) {
            QProcess process;
            if (c.standardInput)
                process.setStandardInputFile(Path("in.bmp"));
            process.start(path, args);
            process.waitForFinished(60000);
            return CliRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                          process.readAllStandardOutput(), QString::fromLocal8Bit(process.readAllStandardError())};
        };
        const CliRun front = run(program), whole = run(full), alone = run(lone);
        // These checks ask for agreement and not for particular bytes; a mistake shared by both
        // programs would pass here. The fixed results are in the tests RasterPlainFormWithOptions
        // and RasterBitmapFormForABitmapFileModel.
        EXPECT_EQ(front.status, whole.status);
        EXPECT_EQ(front.out, whole.out);
        EXPECT_EQ(front.err, whole.err);
        // A case without a message is satisfied by the first half, so the null pointer never
        // reaches contains.
        EXPECT_TRUE(!c.message || front.err.contains(c.message)) << front.err.toStdString();
        if (c.takenByTheFront)
        {
            EXPECT_EQ(alone.status, whole.status);
            EXPECT_EQ(alone.out, whole.out);
            EXPECT_EQ(alone.err, whole.err);
        }
        else
        {
            EXPECT_EQ(alone.status, 1);
            EXPECT_TRUE(alone.err.startsWith("emblazer-cli: cannot run emblazer-cli-full (")) << alone.err.toStdString();
        }
    }
}

TEST_F(Cli, ErrorsAndHelp)
{
    // The right first two letters followed by 40 bytes of filler: recognised as a BMP, but shorter
    // than the 54 bytes of its two headers.
    WriteFile(Path("broken.bmp"), QByteArray("BM") + QByteArray(40, '\x7f'));
    WriteFile(Path("nosize.cfg"), "Model = X\nCmdTxLogo = 00\n");
    WriteFile(Path("empty.bmp"), "");
    // The PNG signature followed by filler, so the kind is recognised while decoding fails. The
    // message must differ from the one for notes.txt, which has no known signature. The length 8
    // is given so that the array takes exactly the signature.
    WriteFile(Path("damaged.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, '\x7f'));
    WriteFile(Path("notes.txt"), "a logo for the till\n");
    QImage colour(16, 2, QImage::Format_RGB32);
    colour.fill(qRgb(200, 30, 30));
    WriteFile(Path("colour.bmp"), Encoded(colour, "bmp"));

    struct Case {
        QStringList args;
        int status;
        const char* message;
    };
    // Status 2 marks a call that is wrong as written, such as a missing or unknown argument, and
    // status 1 a file that is missing or cannot be used. A script can tell the two apart, so a
    // case must not change group unnoticed.
    const std::vector<Case> cases = {
        {{}, 2, "Usage: emblazer-cli COMMAND"},
        {{"frobnicate"}, 2, "unknown command frobnicate"},
        {{"print"}, 2, "print needs --port"},
        {{"raster", Path("logo.bmp")}, 2, "raster needs a logo file and a printer configuration file"},
        {{"raster", "--sideways", Path("logo.bmp"), Path("plain.cfg")}, 2, "unknown option --sideways"},
        {{"raster", "--thin-frame", "--bold-frame", Path("logo.bmp"), Path("plain.cfg")}, 2, "choose one frame at most"},
        {{"raster", "--logo", "12", Path("logo.bmp"), Path("plain.cfg")}, 2, "--logo needs a number from 1 to 9"},
        {{"raster", Path("missing.bmp"), Path("plain.cfg")}, 1, "missing.bmp: no such file"},
        {{"raster", Path("broken.bmp"), Path("plain.cfg")}, 1, "broken.bmp isn't a regular BMP file"},
        {{"raster", Path("colour.bmp"), Path("plain.cfg")}, 1, "is a colour picture; convert it first"},
        {{"raster", Path("logo.bmp"), Path("nosize.cfg")}, 1, "nosize.cfg gives no DotX"},
        {{"tobw", Path("broken.bmp"), Path("x.bmp")}, 1, "isn't a regular BMP file"},
        {{"info", Path("empty.bmp")}, 1, "empty.bmp is empty"},
        {{"tobw", Path("damaged.png"), Path("x.bmp")}, 1, "damaged.png is a PNG picture that cannot be decoded"},
        {{"info", Path("notes.txt")}, 1, "notes.txt is not a picture this program reads"},
        {{"tobw", "--threshold", "300", Path("logo.bmp"), Path("x.bmp")}, 2, "--threshold needs a number"},
        {{"info"}, 2, "info needs one picture file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = Invoke(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        // An error leaves standard output empty, so nothing wrong travels down a pipe. The usage
        // text for a call without arguments goes to standard error as well.
        EXPECT_TRUE(run.out.isEmpty());
    }
    // The failing tobw cases named this output; none of them may have created it.
    EXPECT_FALSE(QFileInfo::exists(Path("x.bmp")));

    for (const char* command : {"raster", "tobw", "info"})
    {
        const CliRun run = Invoke({command, "--help"});
        EXPECT_EQ(run.status, 0) << command;
        // Help that was asked for goes to standard output with status 0, unlike the usage text
        // shown for a mistaken call.
        EXPECT_TRUE(run.out.startsWith(QByteArray("Usage: emblazer-cli ") + command)) << command;
    }
    EXPECT_EQ(Invoke({"--help"}).status, 0);
}

TEST_F(Cli, PrinterFileValuesThatCannotBeUsedAreNamed)
{
    struct Case {
        QByteArray file;
        QString message; // %1: the file's path
    };
    // The size cases have no CmdTxLogo, yet the expected message names DotX or DotY: the size is
    // checked before the command. 3000000000 does not fit a signed 32-bit number and must still be
    // quoted as written. 4096 x 4096 has two valid sides, but its 16777216 dots exceed the limit
    // of 4194304.
    const std::vector<Case> cases = {
        {"DotX = -8\nDotY = 2\n", "DotX = -8 in %1 is not a logo width (8 … 4096)"},
        {"DotX = 4\nDotY = 2\n", "DotX = 4 in %1 is not a logo width (8 … 4096)"},
        {"DotX = 3000000000\nDotY = 2\n", "DotX = 3000000000 in %1 is not a logo width (8 … 4096)"},
        {"DotX = 16\nDotY = two\n", "DotY = two in %1 is not a logo height (1 … 4096)"},
        {"DotX = 16\nDotY = 32768\n", "DotY = 32768 in %1 is not a logo height (1 … 4096)"},
        {"DotX = 4096\nDotY = 4096\n", "DotX × DotY = 4096 × 4096 in %1 is too large: the limit is 4194304 dots"},
        {"DotX = 16\nDotY = 2\nCmdTxLogo = ZZ QQ\n", "CmdTxLogo = ZZ QQ in %1 is not a list of hexadecimal bytes"},
        {"DotX = 16\nDotY = 2\nCmdTxLogo = 1D \"2A\n", "CmdTxLogo = 1D \"2A in %1 is not a list of hexadecimal bytes"},
        {"DotX = 16\nDotY = 2\n", "%1 has no CmdTxLogo command"},
    };
    for (const Case& c : cases)
    {
        const QString cfg = Path("bad.cfg");
        WriteFile(cfg, "Model = PLAINPRN\n" + c.file);
        SCOPED_TRACE(c.file.toStdString());
        const CliRun run = Invoke({"raster", Path("logo.bmp"), cfg});
        EXPECT_EQ(run.status, 1);
        // The whole message is compared, so it must name the value as it stands in the file, the
        // full path and the allowed range.
        EXPECT_EQ(run.err.trimmed(), "emblazer-cli: " + c.message.arg(cfg));
        EXPECT_TRUE(run.out.isEmpty());
    }
    // The largest logo the limits allow still converts.
    WriteFile(Path("large.cfg"), "Model = PLAINPRN\nDotX = 2048\nDotY = 2048\n");
    // --no-command is needed because large.cfg has no CmdTxLogo, which would end the run with the
    // message of the last case above.
    const CliRun run = Invoke({"raster", "--no-command", "-o", Path("large.bin"), Path("logo.bmp"), Path("large.cfg")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // 2048 x 2048 is exactly 4194304 dots, so the limit itself is allowed; at 8 dots a byte the
    // file has 524288 bytes.
    EXPECT_EQ(ReadFile(Path("large.bin")).size(), 2048 * 2048 / 8);
}

TEST_F(Cli, PicturesBeyondALogosDotsAreRefusedForTheirSize)
{
    const auto png = [](int width, int height) {
        // One bit for each dot keeps the large test pictures small in memory.
        QImage image(width, height, QImage::Format_Mono);
        image.fill(1);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(image);
        return bytes;
    };
    QByteArray bmp = bmpfile::EncodeMonochromeBmp(QImage(16, 2, QImage::Format_RGB32));
    // Little-endian again: 00 10 is 0x1000 = 4096 and 01 08 is 0x0801 = 2049. The file still holds
    // the dots of a 16 x 2 picture, so the refusal must come from the header before the dots are
    // looked for.
    bmp[18] = 0x00, bmp[19] = 0x10, bmp[22] = 0x01, bmp[23] = 0x08; // 4096 x 2049 in the header only
    WriteFile(Path("tall.bmp"), bmp);
    WriteFile(Path("big.png"), png(2049, 2048));
    WriteFile(Path("long.png"), png(40000, 1));
    WriteFile(Path("edge.png"), png(2048, 2048));
    struct Case {
        const char* file;
        const char* message;
    };
    // Two limits apply. 40000 x 1 is far below 4194304 dots but over 32768 on one side, while 2049
    // x 2048 is short on both sides and 2048 dots over the total.
    const std::vector<Case> cases = {
        {"tall.bmp", "tall.bmp is too large: 4096 × 2049 dots, the limit is 4194304 dots"},
        {"big.png", "big.png is too large: 2049 × 2048 dots, the limit is 4194304 dots"},
        {"long.png", "long.png is too large: 40000 × 1 dots, the limit is 32768 dots on a side"},
        {"huge.pgm", "huge.pgm is too large: 100000 × 100000 dots, the limit is 4194304 dots"},
        // Reports a size of 0 and holds far more than a picture may.
        {"/proc/self/pagemap", "/proc/self/pagemap is too large: more than 67108864 bytes"},
    };
    // 100000 x 100000 is 10000000000 dots, more than 32 bits can hold, so the product must not
    // wrap to a small number. With 64 bytes of dots the file is also cut short, but the size is
    // what the message must name.
    WriteFile(Path("huge.pgm"), "P5\n100000 100000\n255\n" + QByteArray(64, '\x80'));
    for (const Case& c : cases)
        for (const char* command : {"info", "tobw"})
        {
            SCOPED_TRACE(std::string(command) + " " + c.file);
            const bool absolute = c.file[0] == '/';
            QStringList args{command, absolute ? QString(c.file) : Path(c.file)};
            if (QString(command) == "tobw")
                args << Path("out.bmp");
            const CliRun run = Invoke(args);
            EXPECT_EQ(run.status, 1);
            // Each message starts with the bare file name, so Path puts the folder in front of it
            // and gives the full name the program prints. The absolute case is left as it is.
            EXPECT_EQ(run.err.trimmed(), "emblazer-cli: " + (absolute ? QString(c.message) : Path(c.message)));
        }
    // Must stand before the next call, which creates out.bmp with a picture that is exactly at the
    // limit.
    EXPECT_FALSE(QFileInfo::exists(Path("out.bmp")));
    EXPECT_EQ(Invoke({"tobw", Path("edge.png"), Path("out.bmp")}).status, 0) << "a picture of the most dots a logo has";
}

TEST_F(Cli, InputsThatAreNoRegularFilesAreNamedNeverWaitedOn)
{
    // Nothing opens this FIFO for writing, so a program that simply opened it for reading would
    // block. The kind of file has to be found out before it is opened that way.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    QDir(dir.path()).mkdir("folder");
    struct Case {
        QStringList args;
        QString message;
    };
    const QString fifo = Path("fifo"), folder = Path("folder");
    // Each place that takes an input file is tried: the header template, the logo, the printer
    // file, the picture and the firmware. /dev/zero would never come to an end, and a name of 300
    // characters is over the 255 that common file systems allow.
    const std::vector<Case> cases = {
        {{"raster", "--header", fifo, Path("logo.bmp"), Path("plain.cfg")}, fifo + " is not a regular file (a FIFO)"},
        {{"raster", fifo, Path("plain.cfg")}, fifo + " is not a regular file (a FIFO)"},
        {{"raster", Path("logo.bmp"), fifo}, fifo + " is not a regular file (a FIFO)"},
        {{"raster", Path("logo.bmp"), folder}, folder + " is a directory"},
        {{"tobw", folder, Path("x.bmp")}, folder + " is a directory"},
        {{"tobw", "/dev/zero", Path("x.bmp")}, "/dev/zero is not a regular file (a device)"},
        {{"info", fifo}, fifo + " is not a regular file (a FIFO)"},
        {{"psw", "create", Path("x.bmp"), "--printer", "EJ64", "--slot", "8x8", "--firmware", fifo},
         fifo + " is not a regular file (a FIFO)"},
        {{"psw", "create", Path("x.bmp"), "--printer", "EJ64", "--slot", "8x8", "--firmware", "/dev/zero"},
         "/dev/zero is not a regular file (a device)"},
        {{"info", Path("missing.png")}, Path("missing.png") + ": no such file"},
        // Not "no such file": the name cannot be looked up at all.
        {{"info", Path(QString(300, 'a'))}, Path(QString(300, 'a')) + ": File name too long"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = Invoke(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.trimmed(), "emblazer-cli: " + c.message);
    }
    EXPECT_FALSE(QFileInfo::exists(Path("x.bmp")));
}

TEST_F(Cli, AFifoOrDeviceOutputIsWrittenInPlaceNeverReplaced)
{
    const QString fifo = Path("out.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The reader is there before the command runs; the FIFO's buffer holds the few bytes.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const CliRun tobw = Invoke({"tobw", Path("logo.bmp"), fifo});
    EXPECT_EQ(tobw.status, 0) << tobw.err.toStdString();
    const CliRun raster = Invoke({"raster", "-o", fifo, Path("logo.bmp"), Path("plain.cfg")});
    EXPECT_EQ(raster.status, 0) << raster.err.toStdString();
    QByteArray received(4096, '\0');
    // One read takes what both commands left in the pipe, in the order they ran.
    const ssize_t n = ::read(reader, received.data(), size_t(received.size()));
    ::close(reader);
    ASSERT_GT(n, 0);
    received.truncate(n);
    // logo.bmp is already one-bit, and tobw gives it back byte for byte; the 8 bytes of the raster
    // run follow directly.
    EXPECT_EQ(received, ReadFile(Path("logo.bmp")) + QByteArray::fromHex("1d2a02027fffffff"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    // A program that wrote a temporary file and renamed it over the output would leave a regular
    // file here.
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "still the FIFO";
    // The three are logo.bmp, plain.cfg and the FIFO itself; QDir::System is needed for the FIFO
    // to be listed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 3) << "no temporary file left";

    const CliRun null = Invoke({"raster", "-o", "/dev/null", Path("logo.bmp"), Path("plain.cfg")});
    EXPECT_EQ(null.status, 0) << null.err.toStdString();
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    // The same rule for a device: a rename by a user with the rights for it would replace
    // /dev/null for the whole system.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(Cli, AnOutputNamingAnInputIsRefusedBeforeAnythingIsWritten)
{
    // Read before any command runs, to be compared with the files at the end.
    const QByteArray logo = ReadFile(Path("logo.bmp")), cfg = ReadFile(Path("plain.cfg"));
    // The first 62 bytes of a one-bit BMP are its two headers and the colour table, 14 + 40 + 8,
    // which makes a usable header template.
    WriteFile(Path("header.hdr"), bmpfile::EncodeMonochromeBmp(QImage(8, 1, QImage::Format_RGB32)).left(62));
    ASSERT_TRUE(QFile::link(Path("logo.bmp"), Path("link.bmp")));
    struct Case {
        QStringList args;
        QString output;
    };
    // The output is tried against the logo, the printer file and the header template. The symbolic
    // link and the "/./" path show that comparing names is not enough: the check has to find that
    // two names lead to the same file.
    const std::vector<Case> cases = {
        {{"raster", "-o", Path("logo.bmp"), Path("logo.bmp"), Path("plain.cfg")}, Path("logo.bmp")},
        {{"raster", "-o", Path("plain.cfg"), Path("logo.bmp"), Path("plain.cfg")}, Path("plain.cfg")},
        {{"raster", "--header", Path("header.hdr"), "-o", Path("header.hdr"), Path("logo.bmp"), Path("plain.cfg")},
         Path("header.hdr")},
        {{"raster", "-o", Path("link.bmp"), Path("logo.bmp"), Path("plain.cfg")}, Path("link.bmp")},
        {{"tobw", Path("logo.bmp"), dir.path() + "/./logo.bmp"}, dir.path() + "/./logo.bmp"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = Invoke(c.args);
        EXPECT_EQ(run.status, 2);
        // The message repeats the output as the user typed it, not the file it leads to.
        EXPECT_TRUE(run.err.startsWith("emblazer-cli: refusing to write " + c.output + " over the input "))
            << run.err.toStdString();
    }
    EXPECT_EQ(ReadFile(Path("logo.bmp")), logo);
    EXPECT_EQ(ReadFile(Path("plain.cfg")), cfg);
    EXPECT_EQ(ReadFile(Path("header.hdr")).size(), 62);
    // The link itself must survive too, not be replaced by a regular file.
    EXPECT_TRUE(QFileInfo(Path("link.bmp")).isSymLink());
}

} // namespace

TEST_F(Cli, PswFilesMadeListedAndTheirSlotsMovedBothWays)
{
    ASSERT_EQ(Invoke({"psw", "create", Path("fw.psw"), "--printer", "TOLVAN6", "--slot", "16x2", "--slot", "8x8",
                      "--key", "0x21"})
                  .status,
              0);
    CliRun list = Invoke({"psw", "list", Path("fw.psw")});
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    EXPECT_TRUE(list.out.contains("printer: \"TOLVAN6         \"")) << list.out.toStdString();
    // The key is given in hexadecimal and listed in decimal: 0x21 = 33.
    EXPECT_TRUE(list.out.contains("key byte: 33"));
    // A slot takes width x height / 8 bytes, so 16 x 2 needs 4, and the 8 bytes of the second slot
    // start at offset 4 of the logo area.
    EXPECT_TRUE(list.out.contains("1) 16 x 2, offset 0, 4 bytes, ok"));
    EXPECT_TRUE(list.out.contains("2) 8 x 8, offset 4, 8 bytes, ok"));

    const QByteArray before = ReadFile(Path("fw.psw"));
    CliRun insert = Invoke({"psw", "insert", Path("fw.psw"), "1", Path("logo.bmp")});
    ASSERT_EQ(insert.status, 0) << insert.err.toStdString();
    const QByteArray after = ReadFile(Path("fw.psw"));
    ASSERT_EQ(after.size(), before.size());
    // The file starts with 64 bytes of header and a record of 10 bytes for each of the two slots.
    // No firmware was given, so the first slot's data begins right there, at 84.
    const int slotStart = 64 + 2 * 10;
    EXPECT_EQ(after.left(slotStart), before.left(slotStart));
    EXPECT_EQ(after.mid(slotStart + 4), before.mid(slotStart + 4)) << "only the slot's four bytes change";
    EXPECT_NE(after.mid(slotStart, 4), before.mid(slotStart, 4));

    ASSERT_EQ(Invoke({"psw", "extract", Path("fw.psw"), "1", Path("back.bmp")}).status, 0);
    // The first 62 bytes are the BMP header, which need not match; the dots after it must.
    EXPECT_EQ(ReadFile(Path("back.bmp")).mid(62), ReadFile(Path("logo.bmp")).mid(62)) << "the same dots";

    // A picture of another size than the slot, and a slot that is not there.
    CliRun wrong = Invoke({"psw", "insert", Path("fw.psw"), "2", Path("logo.bmp")});
    // A picture of the wrong size gives status 1 and leaves the file as it was, while a slot
    // number beyond the last one counts as a wrong argument and gives 2.
    EXPECT_EQ(wrong.status, 1);
    EXPECT_TRUE(wrong.err.contains("isn't compatible with this Printer!")) << wrong.err.toStdString();
    EXPECT_EQ(ReadFile(Path("fw.psw")), after);
    EXPECT_EQ(Invoke({"psw", "extract", Path("fw.psw"), "3", Path("x.bmp")}).status, 2);
    EXPECT_FALSE(QFileInfo::exists(Path("x.bmp")));
}

TEST_F(Cli, PswBitmapFormSlotShorterThanItsRowsKeepsEveryDot)
{
    // 12 x 3 dots in the bitmap form: 62 + 36 / 8 = 66 bytes, of which the header and the rows of
    // whole bytes fill 65. The byte pairs are exchanged over the slot's whole length, so the last
    // row byte must not trade places with the slot's padding.
    ASSERT_EQ(Invoke({"psw", "create", Path("fw.psw"), "--printer", "RV7364Z", "--slot", "12x3"}).status, 0);
    QImage logo(12, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 12; ++x)
            logo.setPixel(x, y, (x + 2 * y) % 3 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    WriteFile(Path("odd.bmp"), bmpfile::EncodeMonochromeBmp(logo));
    const CliRun insert = Invoke({"psw", "insert", Path("fw.psw"), "1", Path("odd.bmp")});
    ASSERT_EQ(insert.status, 0) << insert.err.toStdString();
    ASSERT_EQ(Invoke({"psw", "extract", Path("fw.psw"), "1", Path("back.bmp")}).status, 0);
    bmpfile::Picture back;
    ASSERT_EQ(bmpfile::LoadPicture(Path("back.bmp"), back), bmpfile::Status::Ok);
    // The slot keeps the dots of its whole bytes: the first 8 of each row.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(back.image.pixel(x, y), logo.pixel(x, y)) << x << "," << y;
}

namespace {

// An upgrade file for TOLVAN6 with one 16 x 2 slot after a firmware body of 381 bytes.
QByteArray SmallUpgradeFile()
{
    // BuildFile works in memory, so the tests get a valid file without running the program and can
    // damage a copy of it.
    psw::NewFile plan;
    plan.printerName = "TOLVAN6";
    plan.firmware = QByteArray(381, '\x5A');
    plan.logos = {{16, 2, {}}};
    return psw::BuildFile(plan);
}

// Overwrites width bytes at the offset, highest byte first, as the numbers of an upgrade file are
// stored: 74 in 4 bytes becomes 00 00 00 4a. The array is not extended, so the whole field must
// lie inside it.
void PutBe(QByteArray& b, int at, quint32 value, int width)
{
    for (int i = 0; i < width; ++i)
        b[at + i] = char(quint8(value >> (8 * (width - 1 - i))));
}

} // namespace

TEST_F(Cli, PswCommandsNeverWriteOverTheirInputs)
{
    WriteFile(Path("fw.psw"), SmallUpgradeFile());
    const QByteArray firmware = ReadFile(Path("fw.psw"));
    ASSERT_TRUE(QFile::link(Path("fw.psw"), Path("link.psw")));
    WriteFile(Path("header.hdr"), bmpfile::EncodeMonochromeBmp(QImage(8, 1, QImage::Format_RGB32)).left(62));
    struct Case {
        QStringList args;
        QString output, input;
    };
    // The same file may be reached as upgrade file, firmware body, header template or logo,
    // directly or through the link. The message gives the output and the input it clashes with,
    // both as typed.
    const std::vector<Case> cases = {
        {{"psw", "extract", Path("fw.psw"), "1", Path("fw.psw")}, Path("fw.psw"), Path("fw.psw")},
        {{"psw", "extract", Path("fw.psw"), "1", Path("link.psw")}, Path("link.psw"), Path("fw.psw")},
        {{"psw", "create", Path("fw.psw"), "--printer", "X", "--slot", "8x1", "--firmware", Path("link.psw")},
         Path("fw.psw"), Path("link.psw")},
        {{"psw", "create", Path("header.hdr"), "--printer", "X", "--slot", "8x1", "--header", Path("header.hdr")},
         Path("header.hdr"), Path("header.hdr")},
        {{"psw", "insert", Path("fw.psw"), "1", Path("link.psw")}, Path("fw.psw"), Path("link.psw")},
        {{"psw", "insert", "--header", Path("fw.psw"), Path("fw.psw"), "1", Path("logo.bmp")}, Path("fw.psw"),
         Path("fw.psw")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = Invoke(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.trimmed(), "emblazer-cli: refusing to write " + c.output + " over the input " + c.input);
    }
    // The link leads to fw.psw, so this also shows that nothing was written through it.
    EXPECT_EQ(ReadFile(Path("fw.psw")), firmware);
    EXPECT_EQ(ReadFile(Path("header.hdr")).size(), 62);
    EXPECT_TRUE(QFileInfo(Path("link.psw")).isSymLink());
}

// Slots whose records do not fit the file, the firmware body or a logo's dots: refused before a
// dot is allocated, by list, extract and insert alike.
TEST_F(Cli, PswSlotsThatDoNotFitAreRefusedBeforeAnythingIsAllocatedOrWritten)
{
    const QByteArray good = SmallUpgradeFile();
    // The slot records follow the 64-byte header; width and height are two bytes each at offsets 3
    // and 5 of a record.
    const int record = 64;
    QByteArray huge = good; // 65535 x 65535 dots in a file of a few hundred bytes
    PutBe(huge, record + 3, 0xFFFF, 2);
    PutBe(huge, record + 5, 0xFFFF, 2);
    QByteArray overFirmware = good; // the logo area moved to 74, where the firmware body starts
    // With one 10-byte record after the 64-byte header, 64 + 10 = 74 is the first byte behind the
    // records.
    PutBe(overFirmware, psw::at::LogoArea, 74, 4);
    const QString outside = "\nThe Logo 1 of the file %1 lies outside the file or over its header.\nThe file is damaged: "
                            "nothing was read from it or written to it.";
    struct Case {
        const char* file;
        QByteArray bytes;
        const char* listed;
    };
    // 65535 x 65535 / 8 gives 536854528 whole bytes, a number that the listing must show without
    // having tried to read or allocate that much.
    const std::vector<Case> cases = {
        {"huge.psw", huge, "1) 65535 x 65535, offset 0, 536854528 bytes, the slot's data would reach past the end of the file"},
        {"over.psw", overFirmware, "1) 16 x 2, offset 0, 4 bytes, the slot's data would overlap the firmware body"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const QString path = Path(c.file);
        WriteFile(path, c.bytes);
        const CliRun list = Invoke({"psw", "list", path});
        // Listing a damaged file still succeeds: it names the fault next to the slot, so the user
        // can see which one is affected.
        EXPECT_EQ(list.status, 0);
        EXPECT_TRUE(list.out.contains(c.listed)) << list.out.toStdString();
        // (A 16 x 2 picture is refused for another size before a 65535 x 65535 slot is looked at.)
        std::vector<QStringList> commands{{"psw", "extract", path, "1", Path("x.bmp")}};
        if (c.bytes != huge)
            commands.push_back({"psw", "insert", path, "1", Path("logo.bmp")});
        for (const QStringList& args : commands)
        {
            const CliRun run = Invoke(args);
            EXPECT_EQ(run.status, 1) << args[1].toStdString();
            EXPECT_EQ(run.err.toStdString(), ("Error: " + outside.arg(path) + "\n").toStdString()) << args[1].toStdString();
        }
        EXPECT_EQ(ReadFile(path), c.bytes) << "the firmware is not overwritten";
    }
    EXPECT_FALSE(QFileInfo::exists(Path("x.bmp")));

    // Inside the file but beyond a logo's dots, or no dots at all.
    ASSERT_EQ(Invoke({"psw", "create", Path("big.psw"), "--printer", "TOLVAN6", "--slot", "4096x2048", "--slot", "0x8"})
                  .status,
              0);
    const CliRun big = Invoke({"psw", "extract", Path("big.psw"), "1", Path("x.bmp")});
    EXPECT_EQ(big.status, 1);
    EXPECT_EQ(big.err.trimmed(), "emblazer-cli: slot 1 of " + Path("big.psw")
                                     + " is too large: 4096 × 2048 dots, the limit is 4194304 dots");
    const CliRun none = Invoke({"psw", "extract", Path("big.psw"), "2", Path("x.bmp")});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err.trimmed(), "emblazer-cli: slot 2 of " + Path("big.psw") + " is 0 x 8 dots: no logo fits it");
    EXPECT_FALSE(QFileInfo::exists(Path("x.bmp")));
}

TEST_F(Cli, PswInputsAreRegularFilesReadToABoundAndMessagesNameTheCause)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    QDir(dir.path()).mkdir("folder");
    WriteFile(Path("fw.psw"), SmallUpgradeFile());
    // A file without any slot, so that even slot 1 is out of range and the message can say why.
    psw::NewFile empty;
    empty.printerName = "TOLVAN6";
    WriteFile(Path("none.psw"), psw::BuildFile(empty));
    struct Case {
        QStringList args;
        int status;
        QString message;
    };
    // A complete, valid call; the cases add one bad option to it, so a failure can come from that
    // option alone.
    const QStringList create{"psw", "create", Path("new.psw"), "--printer", "TOLVAN6", "--slot", "16x2"};
    const std::vector<Case> cases = {
        {create + QStringList{"--firmware", "/dev/zero"}, 1, "/dev/zero is not a regular file (a device)"},
        {create + QStringList{"--firmware", Path("fifo")}, 1, Path("fifo") + " is not a regular file (a FIFO)"},
        {create + QStringList{"--firmware", "/proc/self/pagemap"}, 1,
         "/proc/self/pagemap is too large for a firmware body: more than"},
        {create + QStringList{"--header", "/dev/zero"}, 1, "/dev/zero is not a regular file (a device)"},
        {{"psw", "insert", "--header", Path("fifo"), Path("fw.psw"), "1", Path("logo.bmp")}, 1,
         Path("fifo") + " is not a regular file (a FIFO)"},
        {{"psw", "list", Path("folder")}, 1, Path("folder") + " is a directory"},
        {{"psw", "extract", Path("fifo"), "1", Path("x.bmp")}, 1, Path("fifo") + " is not a regular file (a FIFO)"},
        {{"psw", "extract", Path("none.psw"), "1", Path("x.bmp")}, 2, "slot 1: the file has no slots"},
        {{"psw", "insert", Path("fw.psw"), "1", Path("plain.cfg")}, 1,
         Path("plain.cfg") + " is not a picture this program reads"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = Invoke(c.args);
        EXPECT_EQ(run.status, c.status);
        // Only the start is compared, because some of these messages go on, for example with the
        // number of bytes allowed.
        EXPECT_TRUE(run.err.startsWith("emblazer-cli: " + c.message)) << run.err.toStdString();
    }
    // The bad input is found before the output is created, so a failed create leaves no file
    // behind.
    EXPECT_FALSE(QFileInfo::exists(Path("new.psw")));
    EXPECT_FALSE(QFileInfo::exists(Path("x.bmp")));
}

TEST_F(Cli, PswExtractWritesToStandardOutputAndAddsNoRecentFile)
{
    ASSERT_EQ(Invoke({"psw", "create", Path("fw.psw"), "--printer", "TOLVAN6", "--slot", "16x2"}).status, 0);
    ASSERT_EQ(Invoke({"psw", "insert", Path("fw.psw"), "1", Path("logo.bmp")}).status, 0);
    const QString profile = Path("profile.ini");
    // Child processes take over this environment, which points the program at a profile inside the
    // temporary folder.
    qputenv("EMBLAZER_PROFILE", QFile::encodeName(profile));
    const CliRun toFile = Invoke({"psw", "extract", "--", Path("fw.psw"), "1", Path("-back.bmp")});
    const CliRun toOut = Invoke({"psw", "extract", Path("fw.psw"), "1", "-"});
    // Cleared before the fatal checks below: one of them may leave the function early, and the
    // variable would then stay set for later tests.
    qunsetenv("EMBLAZER_PROFILE");
    ASSERT_EQ(toFile.status, 0) << toFile.err.toStdString();
    ASSERT_EQ(toOut.status, 0) << toOut.err.toStdString();
    // A note or progress line on standard output would end up inside the picture and break this
    // equality.
    EXPECT_EQ(toOut.out, ReadFile(Path("-back.bmp"))) << "only the picture on standard output";
    EXPECT_EQ(toOut.out.mid(62), ReadFile(Path("logo.bmp")).mid(62));
    EXPECT_FALSE(ReadFile(profile).contains("back.bmp")) << "the editor's recent files stay as they were";
}

// A writable upgrade file in a folder that is not: the replacement needs the folder.
TEST_F(Cli, PswInsertIntoAFolderThatCannotBeWrittenSaysSo)
{
    const QString folder = Path("locked");
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    const QString file = folder + "/fw.psw";
    WriteFile(file, SmallUpgradeFile());
    const QByteArray before = ReadFile(file);
    // Anyone may read and write the two files, so the folder is the one thing left that can stop
    // the command.
    for (const QString& p : {file, Path("logo.bmp")})
        ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0666), 0);
    // Mode 0555 lets the program enter and list the folder but not create or rename anything in
    // it. The mode goes back to 0755 after the run, as the fixture could not otherwise delete the
    // file inside.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // QTemporaryDir makes its folder for the owner alone; without this, the user nobody could not
    // even reach the file.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    QProcess process;
    // Root writes into any folder: the command runs as nobody then.
    if (::geteuid() == 0)
        process.setChildProcessModifier([] {
            // The group has to change first, because a process that has given up root may no
            // longer change it. If either call fails, the child ends with 99, which the check for
            // status 1 reports. ::_exit leaves without running the exit handlers copied from the
            // test process.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    process.start(program, {"psw", "insert", file, "1", Path("logo.bmp")});
    ASSERT_TRUE(process.waitForFinished(60000));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardError().toStdString(),
              ("Error: \nError open file: " + file + "\nthe folder " + folder + " cannot be written (Permission denied)\n")
                  .toStdString());
    EXPECT_EQ(ReadFile(file), before);
}

TEST_F(Cli, DoubleDashEndsTheOptionsOfTheFileCommands)
{
    // Path puts the folder in front, so this name starts with a dash only when it is used relative
    // to the folder.
    ASSERT_TRUE(QFile::copy(Path("logo.bmp"), Path("-logo.bmp")));
    ASSERT_EQ(Invoke({"psw", "create", Path("-fw.psw"), "--printer", "TOLVAN6", "--slot", "16x2"}).status, 0);
    // Relative names, run in the folder, so that they start with '-'.
    const auto run = [&](const QStringList& args) {
        QProcess process;
        // The program has to see names that really begin with a dash; full paths would begin with
        // a slash and prove nothing.
        process.setWorkingDirectory(dir.path());
        process.start(program, args);
        process.waitForFinished(60000);
        return process.exitCode();
    };
    EXPECT_EQ(run({"info", "--", "-logo.bmp"}), 0);
    EXPECT_EQ(run({"tobw", "--", "-logo.bmp", "-bw.bmp"}), 0);
    // Options still stand before the double dash, including -o with its value; what follows it is
    // taken as file names.
    EXPECT_EQ(run({"raster", "-o", "out.bin", "--", "-logo.bmp", "plain.cfg"}), 0);
    EXPECT_EQ(run({"psw", "list", "--", "-fw.psw"}), 0);
    EXPECT_EQ(run({"psw", "insert", "--", "-fw.psw", "1", "-logo.bmp"}), 0);
    // Without the double dash the name is read as an unknown option, which gives status 2.
    EXPECT_EQ(run({"info", "-logo.bmp"}), 2) << "without '--' it is an option";
    EXPECT_TRUE(QFileInfo::exists(Path("-bw.bmp")));
}

TEST_F(Cli, DecoderWarningsStayOffStandardError)
{
    // A picture whose text chunk fails its check: libpng warns and the picture still decodes.
    QImage image(8, 2, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    // The writer stores this as a text chunk, which the picture's dots do not depend on, so damage
    // to it leaves the picture decodable.
    image.setText("Comment", "a logo");
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "png").write(image));
    // A PNG chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum. The position
    // found is that of the type, so the length stands in the 4 bytes before it.
    const qsizetype text = png.indexOf("tEXt");
    ASSERT_GT(text, 4);
    const quint32 length = quint8(png[text - 4]) << 24 | quint8(png[text - 3]) << 16 | quint8(png[text - 2]) << 8
                         | quint8(png[text - 1]);
    // Steps over the type and the data to the first byte of the checksum. "Comment", a zero byte
    // and "a logo" make 14 bytes, so that is text + 18. XOR with 0xFF changes the byte whatever
    // its value was.
    png[text + 4 + qsizetype(length)] = char(png[text + 4 + qsizetype(length)] ^ 0xFF);
    WriteFile(Path("warns.png"), png);
    const CliRun info = Invoke({"info", Path("warns.png")});
    EXPECT_EQ(info.status, 0);
    EXPECT_TRUE(info.out.startsWith("width: 8\n"));
    // The library's warning must not reach the user, as the picture was read and nothing went
    // wrong from their side.
    EXPECT_EQ(info.err, "");
}
