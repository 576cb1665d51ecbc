// emblazer-cli as a user runs it: a separate process, its output, its messages and exit status.

#include "document/BmpFile.h"
#include "support/TestSupport.h"
#include <QBuffer>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

struct CliRun {
    int status = -1;
    QByteArray out;
    QString err;
};

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = QString::fromLocal8Bit(qgetenv("EMBLAZER_BINARY_DIR"));
        if (program.isEmpty())
            program = EMBLAZER_BINARY_DIR;
        program += "/tools/cli/emblazer-cli";
        ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString() << " is not built";
        ASSERT_TRUE(dir.isValid());
        // 16 x 2 dots, a plain-form model with an unnumbered transfer command.
        WriteFile(Path("plain.cfg"), "Model = PLAINPRN\nDotX = 16\nDotY = 2\nCmdTxLogo = 1D 2A 02 02\n");
        // Black except the top-left dot.
        QImage logo(16, 2, QImage::Format_RGB32);
        logo.fill(qRgb(0, 0, 0));
        logo.setPixel(0, 0, qRgb(255, 255, 255));
        WriteFile(Path("logo.bmp"), bmpfile::EncodeMonochromeBmp(logo));
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    CliRun Invoke(const QStringList& args)
    {
        QProcess process;
        process.start(program, args);
        process.waitForFinished(60000);
        CliRun run;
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
        const CliRun run = Invoke(QStringList{"raster"} << c.flags << Path("logo.bmp") << Path("plain.cfg"));
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, c.bytes);
    }
    // The same bytes into a file.
    const CliRun run = Invoke({"raster", "-o", Path("out.bin"), Path("logo.bmp"), Path("plain.cfg")});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(ReadFile(Path("out.bin")), QByteArray::fromHex("1d2a02027fffffff"));
}

TEST_F(Cli, RasterBitmapFormForABitmapFileModel)
{
    const QString cfg = testing_support::InstallDir() + "CfgFile/RV7364Z.cfg";
    QImage logo(384, 192, QImage::Format_RGB32);
    logo.fill(qRgb(255, 255, 255));
    logo.setPixel(0, 191, qRgb(0, 0, 0)); // bottom-left dot
    WriteFile(Path("wide.bmp"), bmpfile::EncodeMonochromeBmp(logo));
    const CliRun run = Invoke({"raster", "--logo", "3", Path("wide.bmp"), cfg});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The numbered transfer command, the installation's header with the sizes, rows bottom-up,
    // not complemented for this model.
    ASSERT_EQ(run.out.size(), 5 + 62 + 48 * 192);
    EXPECT_EQ(run.out.left(5), QByteArray::fromHex("1c67033018"));
    const QByteArray header = run.out.mid(5, 62);
    const QByteArray templ = ReadFile(testing_support::InstallDir() + "NewLogo.hdr");
    ASSERT_EQ(templ.size(), 62);
    EXPECT_EQ(header.left(2), templ.left(2));
    EXPECT_EQ(header.mid(6, 12), templ.mid(6, 12));
    EXPECT_EQ(header.mid(38), templ.mid(38)); // resolution and colour table as installed
    EXPECT_EQ(header.mid(2, 4), QByteArray::fromHex("3e240000")); // 62 + 9216
    EXPECT_EQ(header.mid(34, 4), QByteArray::fromHex("00240000"));
    EXPECT_EQ(header.mid(18, 2), QByteArray::fromHex("8001"));
    EXPECT_EQ(header.mid(22, 2), QByteArray::fromHex("c000"));
    EXPECT_EQ(quint8(run.out[5 + 62]), 0x7F);
    EXPECT_EQ(run.out.mid(5 + 62 + 1, 47), QByteArray(47, char(0xFF)));
}

TEST_F(Cli, FrameWarningIsAnsweredByTheYesFlag)
{
    const QStringList args{"raster", "--no-command", "--thin-frame", Path("logo.bmp"), Path("plain.cfg")};
    const CliRun refused = Invoke(args);
    EXPECT_EQ(refused.status, 0);
    EXPECT_TRUE(refused.err.contains("Image frame: Possible loss of image data. Do you want to continue ?"))
        << refused.err.toStdString();
    EXPECT_EQ(refused.out, QByteArray::fromHex("7fffffff"));

    const CliRun accepted = Invoke(QStringList(args) << "--yes");
    EXPECT_EQ(accepted.status, 0);
    EXPECT_EQ(accepted.out, QByteArray::fromHex("ffffffff"));
}

TEST_F(Cli, ToBlackWhiteAndInfo)
{
    QImage grey(6, 3, QImage::Format_RGB32);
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
    EXPECT_EQ(dots, "BWBWBW" "WBWBWB" "BWBWBW");
    EXPECT_EQ(Invoke({"tobw", Path("grey.png"), "-"}).out, ReadFile(Path("grey.bmp")));

    const CliRun info = Invoke({"info", Path("grey.bmp")});
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(QString::fromLatin1(info.out),
              "width: 6\nheight: 3\nbits per pixel: 1\nmonochrome: yes\nformat: BMP\n");
    EXPECT_TRUE(QString::fromLatin1(Invoke({"info", Path("grey.png")}).out).contains("monochrome: no"));
}

TEST_F(Cli, ErrorsAndHelp)
{
    WriteFile(Path("broken.bmp"), QByteArray("BM") + QByteArray(40, '\x7f'));
    WriteFile(Path("nosize.cfg"), "Model = X\nCmdTxLogo = 00\n");
    QImage colour(16, 2, QImage::Format_RGB32);
    colour.fill(qRgb(200, 30, 30));
    WriteFile(Path("colour.bmp"), [&] {
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        QImageWriter(&b, "bmp").write(colour);
        return bytes;
    }());

    struct Case {
        QStringList args;
        int status;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{}, 2, "Usage: emblazer-cli COMMAND"},
        {{"print"}, 2, "unknown command print"},
        {{"raster", Path("logo.bmp")}, 2, "raster needs a logo file and a printer configuration file"},
        {{"raster", "--sideways", Path("logo.bmp"), Path("plain.cfg")}, 2, "unknown option --sideways"},
        {{"raster", "--thin-frame", "--bold-frame", Path("logo.bmp"), Path("plain.cfg")}, 2, "choose one frame at most"},
        {{"raster", "--logo", "12", Path("logo.bmp"), Path("plain.cfg")}, 2, "--logo needs a number from 1 to 9"},
        {{"raster", Path("missing.bmp"), Path("plain.cfg")}, 1, "missing.bmp: no such file"},
        {{"raster", Path("broken.bmp"), Path("plain.cfg")}, 1, "broken.bmp isn't a regular BMP file"},
        {{"raster", Path("colour.bmp"), Path("plain.cfg")}, 1, "is a colour picture; convert it first"},
        {{"raster", Path("logo.bmp"), Path("nosize.cfg")}, 1, "gives no DotX or DotY"},
        {{"tobw", Path("broken.bmp"), Path("x.bmp")}, 1, "isn't a regular BMP file"},
        {{"tobw", "--threshold", "300", Path("logo.bmp"), Path("x.bmp")}, 2, "--threshold needs a number"},
        {{"info"}, 2, "info needs one picture file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = Invoke(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(Path("x.bmp")));

    for (const char* command : {"raster", "tobw", "info"})
    {
        const CliRun run = Invoke({command, "--help"});
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_TRUE(run.out.startsWith(QByteArray("Usage: emblazer-cli ") + command)) << command;
    }
    EXPECT_EQ(Invoke({"--help"}).status, 0);
}

} // namespace
