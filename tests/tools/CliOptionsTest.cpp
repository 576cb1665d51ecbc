// SPDX-License-Identifier: Apache-2.0
// How emblazer-cli reads its arguments: both forms of an option's value, "-" for standard input,
// and the messages for options it cannot take.

#include "CliProgram.h"
#include "SendArguments.h"
#include "document/BmpFile.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// Checks argument handling mostly by running the real program as a child process in a fresh
// temporary folder, where the fixture has put plain.cfg and logo.bmp. Invoke feeds the child,
// waits for it and hands back a CliResult, which the tests compare with a second run's result or
// with a table of expected messages. Bare file names in the arguments resolve in that folder, as
// Path does on the test's side. The worker test differs: it calls ParseSendArguments inside the
// test process, so it has to change that process's own current folder.
struct CliResult {
    int status = -1;
    QByteArray out;
    QString err;
};

class CliOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        WritePlainPrinterAndLogo(dir);
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // The program run in the temporary folder, input on its standard input (closed when null).
    CliResult Invoke(const QStringList& args, const QByteArray* input = nullptr)
    {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(CliProgram(), args);
        if (input)
            process.write(*input);
        // Closing the channel lets the queued bytes go out first and then gives the child end of
        // file; without it a child reading "-" would wait for more input until the timeout.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        // A crash becomes -1, which no expected status matches. Output stays as raw bytes because
        // a raster or a picture would not survive decoding to text; the messages are decoded.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), QString::fromLocal8Bit(process.readAllStandardError())};
    }

    QTemporaryDir dir;
};

TEST_F(CliOptions, AValueJoinedByAnEqualsSignIsTheSameAsTheNextArgument)
{
    const QString logo = Path("logo.bmp"), cfg = Path("plain.cfg");
    // Each pair is one command spelled two ways. Where a run writes a file, the two spellings name
    // different files, so both survive for the comparison below; the first pair names none and is
    // compared through its standard output.
    const std::vector<std::pair<QStringList, QStringList>> cases = {
        {{"raster", "--model", "PLAINPRN", "--logo", "2", logo, cfg}, {"raster", "--model=PLAINPRN", "--logo=2", logo, cfg}},
        {{"raster", "-o", "a.bin", logo, cfg}, {"raster", "--output=b.bin", logo, cfg}},
        {{"raster", "-o", "c.bin", logo, cfg}, {"raster", "-od.bin", logo, cfg}},
        {{"tobw", "--threshold", "10", logo, "e.bmp"}, {"tobw", "--threshold=10", logo, "f.bmp"}},
        {{"psw", "create", "g.psw", "--printer", "TOLVAN6", "--slot", "16x2", "--slot", "8x1"},
         {"psw", "create", "--printer=TOLVAN6", "--slot=16x2", "--slot=8x1", "h.psw"}},
    };
    for (const auto& [spaced, joined] : cases)
    {
        SCOPED_TRACE(joined.join(' ').toStdString());
        const CliResult a = Invoke(spaced), b = Invoke(joined);
        EXPECT_EQ(a.status, 0) << a.err.toStdString();
        EXPECT_EQ(b.status, 0) << b.err.toStdString();
        // The output may mention the file, so g.psw is turned into h.psw before comparing; outputs
        // without that name pass unchanged.
        EXPECT_EQ(QByteArray(a.out).replace("g.psw", "h.psw"), b.out);
    }
    for (const auto& [one, other] : {std::pair{"a.bin", "b.bin"}, {"c.bin", "d.bin"}, {"e.bmp", "f.bmp"}, {"g.psw", "h.psw"}})
    {
        SCOPED_TRACE(one);
        // Two empty reads would compare equal, so the first file must hold something before the
        // comparison means anything.
        EXPECT_FALSE(ReadFile(Path(one)).isEmpty());
        EXPECT_EQ(ReadFile(Path(one)), ReadFile(Path(other)));
    }
}

TEST_F(CliOptions, ADashReadsThePictureFromStandardInput)
{
    const QByteArray logo = ReadFile(Path("logo.bmp"));
    ASSERT_EQ(Invoke({"psw", "create", "fw.psw", "--printer", "TOLVAN6", "--slot", "16x2"}).status, 0);
    // The copy is taken before anything is inserted. Both files start from the same bytes, so
    // after one insert from standard input and one from the file, a difference can come only from
    // the way the logo was read.
    ASSERT_TRUE(QFile::copy(Path("fw.psw"), Path("fw2.psw")));
    // A grey picture named "-" in the working folder is not what "-" reads.
    WriteFile(Path("-"), "P5\n16 2\n255\n" + QByteArray(32, '\x80'));
    const std::vector<std::pair<QStringList, QStringList>> cases = {
        {{"info", "logo.bmp"}, {"info", "-"}},
        {{"tobw", "logo.bmp", "-"}, {"tobw", "-", "-"}},
        {{"raster", "logo.bmp", "plain.cfg"}, {"raster", "-", "plain.cfg"}},
        {{"raster", "--", "logo.bmp", "plain.cfg"}, {"raster", "--", "-", "plain.cfg"}},
    };
    for (const auto& [named, piped] : cases)
    {
        SCOPED_TRACE(piped.join(' ').toStdString());
        const CliResult fromFile = Invoke(named), fromInput = Invoke(piped, &logo);
        EXPECT_EQ(fromInput.status, 0) << fromInput.err.toStdString();
        EXPECT_FALSE(fromInput.out.isEmpty());
        EXPECT_EQ(fromInput.out, fromFile.out);
    }
    const CliResult insert = Invoke({"psw", "insert", "fw.psw", "1", "-"}, &logo);
    ASSERT_EQ(insert.status, 0) << insert.err.toStdString();
    ASSERT_EQ(Invoke({"psw", "insert", "fw2.psw", "1", "logo.bmp"}).status, 0);
    EXPECT_EQ(ReadFile(Path("fw.psw")), ReadFile(Path("fw2.psw")));
    // mid(62) skips the first 62 bytes of both pictures, so a difference there is accepted while
    // everything after it must match.
    EXPECT_EQ(Invoke({"psw", "extract", "fw.psw", "1", "-"}).out.mid(62), logo.mid(62));

    // The send commands take their logo from standard input too: this one goes on to its port.
    const CliResult program = Invoke({"program", "-", "--port", "NOSUCH9", "--slot", "1"}, &logo);
    EXPECT_EQ(program.status, 4) << program.err.toStdString();
    EXPECT_EQ(program.err, "emblazer-cli: NOSUCH9 is no port of this machine (see 'emblazer-cli ports')\n");

    // What cannot be used is named as standard input.
    const QByteArray empty, text("a logo for the till\n");
    EXPECT_EQ(Invoke({"info", "-"}, &empty).err, "emblazer-cli: standard input is empty\n");
    const CliResult notAPicture = Invoke({"tobw", "-", "out.bmp"}, &text);
    EXPECT_EQ(notAPicture.status, 1);
    EXPECT_TRUE(notAPicture.err.startsWith("emblazer-cli: standard input is not a picture this program reads"))
        << notAPicture.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("out.bmp")));
    // The port does not exist either, yet the status is 3 and not the 4 seen for NOSUCH9 above:
    // the picture is judged before the port.
    const CliResult test = Invoke({"test", "-", "--port", "NOSUCH9"}, &text);
    EXPECT_EQ(test.status, 3);
    EXPECT_TRUE(test.err.startsWith("emblazer-cli: standard input is not a picture this program reads")) << test.err.toStdString();
}

TEST_F(CliOptions, OptionsThatCannotBeTakenAreNamedAsTyped)
{
    const QString logo = Path("logo.bmp"), cfg = Path("plain.cfg");
    // Messages are matched whole, with the program's name and the final newline added below. An
    // unknown option is quoted with the value joined to it (--sideways=2), but a known one is
    // named alone (--yes, --port). An empty value, as in --model=, counts as none.
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"raster", "--sideways=2", logo, cfg}, "raster: unknown option --sideways=2 (see 'emblazer-cli raster --help')"},
        {{"raster", "-x", logo, cfg}, "raster: unknown option -x (see 'emblazer-cli raster --help')"},
        {{"raster", "--yes=no", logo, cfg}, "--yes takes no value"},
        {{"raster", logo, cfg, "-o"}, "-o needs a file name"},
        {{"raster", logo, cfg, "--output"}, "--output needs a file name"},
        {{"raster", "--model=", logo, cfg}, "--model needs a name"},
        {{"tobw", logo, "x.bmp", "--threshold"}, "--threshold needs a number from 0 to 255"},
        {{"info", "--all", logo}, "info: unknown option --all (see 'emblazer-cli info --help')"},
        {{"psw", "insert", "fw.psw", "1", logo, "--header"}, "psw insert: unknown or incomplete option --header"},
        {{"psw", "create", "x.psw", "--printer"}, "psw create: unknown or incomplete option --printer"},
        {{"test", logo, "--port="}, "--port needs a port name or device"},
        {{"print", "--port", "COM1", "--slot=x"}, "--slot needs a number from 1 to 99"},
        {{"ports", "--json=1"}, "--json takes no value"},
        {{"ports", "all"}, "ports: unknown argument all (see 'emblazer-cli ports --help')"},
    };
    for (const auto& [args, message] : cases)
    {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliResult run = Invoke(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "emblazer-cli: " + message + "\n");
        EXPECT_TRUE(run.out.isEmpty());
    }
}

// A script that reads the JSON results gets one even when the run ends before any port: the
// arguments, the port or the installation refused.
TEST_F(CliOptions, AJsonRunRefusedBeforeAnyPortGivesOneResultNamingWhy)
{
    // A port of this machine, and no installation settings.
    WriteFile(Path("registry.ini"), "[Ports]\nCOM41=/dev/null\n");
    // Invoke sets no environment of its own, so the child inherits this variable, which stays set
    // in the test process until the qunsetenv at the end.
    qputenv("EMBLAZER_REGISTRY", QFile::encodeName(Path("registry.ini")));
    // A default QJsonValue is null: when the arguments themselves are refused the result names no
    // port, even with COM41 on the command line as in the second case. In the later cases the port
    // appears as given.
    const std::vector<std::tuple<QStringList, int, QString, QJsonValue>> cases = {
        {{"test", "logo.bmp", "--json"}, 2, "test needs --port", QJsonValue()},
        {{"program", "--json", "--port", "COM41", "--slot=200", "logo.bmp"}, 2, "--slot needs a number from 1 to 99", QJsonValue()},
        {{"print", "--json", "--port", "NOSUCH9", "--slot", "1"}, 4, "NOSUCH9 is no port of this machine (see 'emblazer-cli ports')", "NOSUCH9"},
        {{"detect", "--json", "--port", "COM41"}, 3,
         "the registry file " + Path("registry.ini") + " has no value \"Application Name\"; give --installation DIR", "COM41"},
    };
    for (const auto& [args, status, message, port] : cases)
    {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliResult run = Invoke(args);
        EXPECT_EQ(run.status, status);
        EXPECT_EQ(run.err, "emblazer-cli: " + message + "\n");
        ASSERT_TRUE(run.out.endsWith('\n'));
        EXPECT_EQ(run.out.count('\n'), 1) << "one result";
        const QJsonObject result = QJsonDocument::fromJson(run.out).object();
        EXPECT_EQ(result["exit"].toInt(), status);
        EXPECT_EQ(result["message"].toString(), message);
        // A missing key reads as undefined, which differs from null, so the null cases also
        // require the key to be present.
        EXPECT_EQ(result["port"], port);
        EXPECT_FALSE(result["outcome"].toString().isEmpty());
    }
    qunsetenv("EMBLAZER_REGISTRY");
}

// Each worker of several ports reads its request from the arguments it is handed: the same
// request as the one the user gave, whatever form the options had.
TEST_F(CliOptions, AWorkerReadsTheRequestTheUserGave)
{
    ASSERT_TRUE(QFile::copy(Path("logo.bmp"), Path("-logo.bmp")));
    const QString before = QDir::currentPath();
    // The parser runs in this process, so the relative name -logo.bmp needs this process's current
    // folder, not a child's; the old one is put back at the end.
    QDir::setCurrent(dir.path());
    SendArguments given, worker;
    QString why;
    // The request mixes joined and separate values. The "--" is needed because the file name
    // starts with a dash and would otherwise be read as an option.
    ASSERT_EQ(ParseSendArguments("program",
                                 {"--model=ZT544", "--slot", "3", "--port=COM1", "--json", "--threshold=90",
                                  "--placement", "tile", "--reverse-row", "--thin-frame", "--yes", "--port", "COM2",
                                  "--installation=/opt/x", "--", "-logo.bmp"},
                                 given, why),
              0)
        << why.toStdString();
    EXPECT_EQ(given.ports, QStringList({"COM1", "COM2"}));
    EXPECT_TRUE(given.json);
    // The stored arguments are extended with COM2 and --json and parsed again. An option lost or
    // misspelt in workerArgs shows up as a refusal here or as a differing field below.
    ASSERT_EQ(ParseSendArguments("program", QStringList(given.workerArgs) << "--port" << "COM2" << "--json", worker, why), 0)
        << why.toStdString();
    const SendRequest &a = given.request, &b = worker.request;
    EXPECT_EQ(b.model, "ZT544");
    EXPECT_EQ(b.logo, a.logo);
    EXPECT_EQ(QFileInfo(a.logo).canonicalFilePath(), QFileInfo(Path("-logo.bmp")).canonicalFilePath());
    EXPECT_EQ(std::tie(a.slot, a.threshold, a.placement, a.reverseRow, a.thinFrame),
              std::tie(b.slot, b.threshold, b.placement, b.reverseRow, b.thinFrame));
    // The fields were found equal above; this pins their values, so that two requests left at
    // their defaults cannot pass. Placement tile is 3.
    EXPECT_EQ(std::tie(b.slot, b.threshold, b.placement), std::make_tuple(3, 90, 3));
    EXPECT_TRUE(worker.yes);
    EXPECT_EQ(worker.installation, "/opt/x");
    QDir::setCurrent(before);
}

} // namespace
