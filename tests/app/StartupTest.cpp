// SPDX-License-Identifier: Apache-2.0
#include "AppFixture.h"
#include "resources/StringTable.h"

#include <QDirIterator>
#include <QMdiArea>
#include <sys/stat.h>

using namespace testing_support;

namespace {

// These tests start the application on a temporary installation and compare what the start leaves
// behind: the trace lines, the message boxes the fake user interface recorded, the log files and
// the loaded configuration. Most follow one path: change the registry values or the files, call
// Start, then read the results through m_app, TraceLines and m_ui. Where a test starts more than
// once, it destroys the previous m_app first. The list below is the trace of a start that runs to
// its end, in order, so a failed start can be placed by its last line.
const QStringList kFullTrace = {"AfxEnableControlContainer()", "Enable3dControls()", "LoadStdProfileSettings();",
                                "AddDocTemplate(pDocTemplate);", "m_pMainWnd = pMainFrame;",
                                "RegisterShellFileTypes(TRUE);", "pMainFrame->UpdateWindow();"};

class StartupTest : public AppFixture {
protected:
    // A failed ASSERT here leaves this helper but not the calling test, which goes on with its
    // next line. The size check comes first because boxes[0] does not exist when nothing was
    // recorded.
    void ExpectOneStartBox(const QString& cause)
    {
        const auto boxes = m_ui->Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.ToQString().toStdString(), ("Emblazer cannot start.\n\n" + cause).toStdString());
        EXPECT_EQ(boxes[0].caption, "Emblazer");
        EXPECT_EQ(boxes[0].Icon(), UINT(MB_ICONSTOP));
        EXPECT_EQ(boxes[0].Buttons(), UINT(MB_OK));
    }
};

} // namespace

TEST_F(StartupTest, StartsOnTheBundledInstallationWithNoLogoOpen)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(TraceLines(), kFullTrace);
    EXPECT_EQ(m_app->m_strAppName, "Emblazer");
    EXPECT_EQ(m_app->m_strVersion, "2.5");
    EXPECT_EQ(m_app->m_strPath.ToQString(), m_install);
    EXPECT_EQ(m_app->m_strLogPath.ToQString(), m_logs + "Emblazer.log") << "in the user's state folder";
    EXPECT_TRUE(QFile::exists(m_logs + "Emblazer.log"));
    EXPECT_EQ(m_app->GetLogFolder().ToQString(), m_logs) << "where the port logs go";
    EXPECT_FALSE(QFile::exists(m_install + "Emblazer.log")) << "nothing is written into the installation";
    EXPECT_EQ(m_app->m_dwSettings, 1u);

    // The pointer checks are ASSERTs because the lines after them dereference the pointers.
    ASSERT_TRUE(m_app->m_pCfgFileApp);
    EXPECT_EQ(m_app->m_pCfgFileApp->m_strHelpFile, "Emblazer.html");
    EXPECT_EQ(m_app->m_pCfgFileApp->m_strDirLog, "Log\\");
    EXPECT_GT(m_app->m_pCfgFileApp->GetPrinterList().size(), 9u);
    ASSERT_TRUE(m_app->m_pAutodetectCfg);
    EXPECT_GT(m_app->m_pAutodetectCfg->m_nNumPrintersToTest, 0);

    // The shell's "new" request at start-up was refused: no window, no box, no dialog.
    ASSERT_TRUE(Frame());
    EXPECT_EQ(m_app->m_pMainWnd, Frame());
    EXPECT_TRUE(Frame()->GetMdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(m_app->GetFirstDocTemplate()->GetDocuments().empty());
    EXPECT_FALSE(m_app->m_bFirstNewDocument);
    EXPECT_TRUE(m_ui->Records().empty());
    EXPECT_EQ(m_app->GetFirstDocTemplate()->GetDocString(CDocTemplate::filterExt), ".ezl");
}

// Six names times two ways of spoiling them give twelve starts. The required texts are read after
// the window is up, so the trace is complete although Start fails.
TEST_F(StartupTest, AMissingRequiredTextStopsTheStartAfterTheWindowIsShown)
{
    for (const char* name : {"Application Name", "Version", "Path", "HtmlHelpFile", "Autodetect", "HeaderNewFile"})
    {
        for (const char* how : {"missing", "marker"})
        {
            SCOPED_TRACE(std::string(name) + " " + how);
            Reset();
            if (QString(how) == "missing")
                m_values.erase(name);
            else
                m_values[name] = "error"; // the marker compares without regard to case
            EXPECT_FALSE(Start());
            // value() yields an empty string for an index out of range, so an empty trace (index
            // -1) fails the comparison instead of crashing.
            EXPECT_EQ(TraceLines().value(TraceLines().size() - 1), "pMainFrame->UpdateWindow();");
            EXPECT_FALSE(m_app->m_pCfgFileApp) << "no configuration is loaded after a failed read";
            EXPECT_FALSE(QFile::exists(m_logs + "Emblazer.log"));
            // The two-argument form of arg() replaces both markers in one pass, so a percent sign
            // in the registry path cannot be taken for the second marker.
            ExpectOneStartBox(QString("The registry file %1 has no value \"%2\" in its section [Emblazer].")
                                  .arg(m_registry, name));
            // ExpectOneStartBox demands exactly one record, so this round's box is dropped before
            // the next start.
            m_ui->ClearRecords();
            m_app.reset();
        }
    }
}

// Both numbers are optional: an absent key and a text that is no number each give 0, and the start
// still succeeds. The prefix decides the base, so "0x10" reads as 16. The Customer value ends up
// in m_dwKxOptions.
TEST_F(StartupTest, SettingsAndCustomerFallBackToZero)
{
    struct Case {
        const char* settings;
        const char* customer;
        DWORD wantSettings;
        DWORD wantCustomer;
    } cases[] = {{nullptr, nullptr, 0, 0}, {"abc", "x", 0, 0}, {"3", "5", 3, 5}, {"0x10", "1", 16, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings ? c.settings : "(none)");
        Reset();
        // Both keys go first, so that a null pointer in the table really means an absent key.
        m_values.erase("Settings");
        m_values.erase("Customer");
        if (c.settings)
            m_values["Settings"] = c.settings;
        if (c.customer)
            m_values["Customer"] = c.customer;
        ASSERT_TRUE(Start());
        EXPECT_EQ(m_app->m_dwSettings, c.wantSettings);
        EXPECT_EQ(m_app->m_dwKxOptions, c.wantCustomer);
        m_app.reset();
    }
}

// The path is joined to the file name with nothing between them: "install" plus "Emblazer.cfg"
// becomes "installEmblazer.cfg", a name beside the installation folder. The start survives this
// with an empty printer list, and the log is unaffected because its folder does not come from
// Path.
TEST_F(StartupTest, APathWithoutTrailingSeparatorIsGluedAsItStands)
{
    m_values["Path"] = m_dir.filePath("install");
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->m_strLogPath.ToQString(), m_logs + "Emblazer.log") << "the log is in the state folder";
    EXPECT_EQ(m_app->m_pCfgFileApp->GetFilePath().ToQString(), m_dir.filePath("installEmblazer.cfg"));
    EXPECT_TRUE(m_app->m_pCfgFileApp->GetPrinterList().empty()) << "that file does not exist";
}

TEST_F(StartupTest, ApplicationConfigurationStopsAtTheFirstMissingKey)
{
    // DirLog is left out between the first and third keys. Reading stops there, so HelpFile and
    // AutoBaudRateFlow keep their empty and zero values although the file holds both.
    ASSERT_TRUE(WriteFile(m_install + "Emblazer.cfg", "Nameavifile = a.avi\nHelpFile = h.html\nAutoBaudRateFlow = 2\n"));
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->m_pCfgFileApp->m_strNameAviFile, "a.avi");
    EXPECT_TRUE(m_app->m_pCfgFileApp->m_strDirLog.IsEmpty());
    EXPECT_TRUE(m_app->m_pCfgFileApp->m_strHelpFile.IsEmpty());
    EXPECT_EQ(m_app->m_pCfgFileApp->m_bAutoBaudRateFlow, 0);
    m_app.reset();

    Reset();
    ASSERT_TRUE(WriteFile(m_install + "Emblazer.cfg",
                          "Nameavifile = a\nDirLog = d\nHelpFile = h.html\nAutoBaudRateFlow = 258\n"));
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->m_pCfgFileApp->m_strHelpFile, "h.html");
    // 258 is 0x102, and the field keeps the low byte, which is 2.
    EXPECT_EQ(m_app->m_pCfgFileApp->m_bAutoBaudRateFlow, 2) << "low byte of 258";
}

// An absent file or unreadable content is tolerated and gives empty lists. This differs from a
// path that exists but is no regular file, which ends the start with a box.
TEST_F(StartupTest, MissingOrBrokenConfigurationFilesDoNotStopTheStart)
{
    QFile::remove(m_install + "Emblazer.cfg");
    QByteArray junk(5000, '\0');
    // 37 is odd, so the low byte of i * 37 runs through all 256 values before it repeats; i = 7
    // gives 259, stored as 3. The junk therefore holds zero bytes, line ends and bytes above 127.
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char(i * 37);
    ASSERT_TRUE(WriteFile(m_install + "Autodetect.cfg", junk));
    ASSERT_TRUE(Start());
    EXPECT_TRUE(m_app->m_pCfgFileApp->GetPrinterList().empty());
    EXPECT_EQ(m_app->m_pAutodetectCfg->m_nNumPrintersToTest, 0);
}

namespace {

// Reports failure without creating a window, which lets the test reach the LoadFrame error branch
// of InitInstance.
class FailingFrame : public CMainFrame {
public:
    BOOL LoadFrame(UINT) override { return FALSE; }
};

// Replaces just the frame that InitInstance asks for; the rest of the start runs as in the real
// application.
class AppWithFailingFrame : public CEmblazerApp {
protected:
    CMainFrame* CreateMainFrame() override { return new FailingFrame; }
};

} // namespace

TEST_F(StartupTest, AFrameThatCannotBeLoadedEndsTheStart)
{
    // The app is built here and not through Start, because it must be of the derived class. The
    // registry therefore has to be written by hand before InitInstance runs.
    WriteRegistry();
    m_app = std::make_unique<AppWithFailingFrame>();
    EXPECT_FALSE(m_app->InitInstance());
    ExpectOneStartBox("The main window cannot be created.");
    // The first four entries end with AddDocTemplate. The fifth, the assignment of m_pMainWnd,
    // must not appear, which the null check at the end confirms from the other side.
    QStringList expected = kFullTrace.mid(0, 4);
    expected << "!pMainFrame->LoadFrame(IDR_MAINFRAME) -> return FALSE";
    EXPECT_EQ(TraceLines(), expected);
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
}

TEST_F(StartupTest, EveryFailedStartShowsOneBoxNamingTheCauseAndThePath)
{
    // Neither the working folder nor the state folder takes the trace: a folder where it should be.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("EZDbgRel.log"));
    ASSERT_TRUE(QDir().mkpath(m_logs + "EZDbgRel.log"));
    EXPECT_FALSE(Start());
    // A trace that cannot be written ends the start before there is a main window, unlike the
    // cases in the table below, which all get as far as showing it.
    EXPECT_EQ(Frame(), nullptr);
    ExpectOneStartBox(QString("The start-up trace %1EZDbgRel.log cannot be written: It is a folder.").arg(m_logs));

    // Both steps are functions so that they run late: spoil after Reset has prepared the round,
    // cause after the start has failed.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::function<QString()> cause;
    };
    const std::vector<Case> cases = {
        {"no registry file", [this] { qputenv("EMBLAZER_REGISTRY", m_dir.filePath("none.ini").toLocal8Bit()); },
         [this] {
             return QString("The registry file %1 cannot be read: No such file or directory.").arg(m_dir.filePath("none.ini"));
         }},
        {"registry is a folder",
         [this] {
             QDir().mkdir(m_dir.filePath("folder.ini"));
             qputenv("EMBLAZER_REGISTRY", m_dir.filePath("folder.ini").toLocal8Bit());
         },
         [this] { return QString("The registry file %1 cannot be read: It is a folder.").arg(m_dir.filePath("folder.ini")); }},
        {"log folder", [this] { QDir().mkpath(m_logs + "Emblazer.log"); },
         [this] { return QString("The main log %1Emblazer.log cannot be written: It is a folder.").arg(m_logs); }},
        {"state folder",
         [this] { WriteFile(m_dir.filePath("state"), "a file where the folder should be\n"); },
         [this] { return QString("The main log cannot be written: %1 cannot be made: Not a directory.").arg(m_dir.filePath("state/Emblazer")); }},
        {"application configuration",
         [this] {
             // The regular file must go first, since a folder cannot be made under a name already
             // in use.
             QFile::remove(m_install + "Emblazer.cfg");
             QDir().mkdir(m_install + "Emblazer.cfg");
         },
         [this] { return QString("The configuration file %1Emblazer.cfg cannot be read: It is a folder.").arg(m_install); }},
        {"autodetection list",
         [this] {
             QFile::remove(m_install + "Autodetect.cfg");
             // Opening a named pipe for reading normally blocks until a writer appears, so a start
             // that simply opened it could hang. The expected message shows that the file type is
             // refused instead.
             mkfifo((m_install + "Autodetect.cfg").toLocal8Bit().constData(), 0600);
         },
         [this] {
             return QString("The configuration file %1Autodetect.cfg cannot be read: It is not a regular file.").arg(m_install);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_app.reset();
        Reset();
        m_ui->ClearRecords();
        c.spoil();
        EXPECT_FALSE(Start());
        EXPECT_EQ(TraceLines().value(TraceLines().size() - 1), "pMainFrame->UpdateWindow();");
        ExpectOneStartBox(c.cause());
    }
}

// A working folder the user cannot write (a system folder, a read-only mount) no longer stops the
// start: the trace goes to the state folder.
TEST_F(StartupTest, ATraceTheWorkingFolderCannotTakeGoesToTheStateFolder)
{
    // Here the state folder stays usable, so the same obstacle that ended the start above, where
    // both places were blocked, now merely moves the trace.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("EZDbgRel.log"));
    ASSERT_TRUE(Start());
    EXPECT_TRUE(m_ui->Records().empty());
    const QString trace = QString::fromUtf8(ReadFile(m_logs + "EZDbgRel.log"));
    for (const QString& line : kFullTrace)
        EXPECT_TRUE(trace.contains(line)) << line.toStdString();
}

TEST_F(StartupTest, TheLogsKeepThePreviousRuns)
{
    // Two runs more than are kept makes the oldest one fall off. With three kept runs there would
    // be five: the current log holds run 5, the suffixes 1 to 3 hold runs 4 to 2, and run 1 is
    // gone. Reset is not called between the starts, so the files can pile up.
    for (int run = 1; run <= CLogFile::kKeptRuns + 2; ++run)
    {
        m_app.reset();
        ASSERT_TRUE(Start());
        m_app->GetLogFile().LogToFile(CString("run"), run);
    }
    m_app.reset();
    const int last = CLogFile::kKeptRuns + 2;
    EXPECT_TRUE(QString::fromUtf8(ReadFile(m_logs + "Emblazer.log")).contains(QString("run %1").arg(last)));
    for (int back = 1; back <= CLogFile::kKeptRuns; ++back)
    {
        SCOPED_TRACE(back);
        const QString main = QString::fromUtf8(ReadFile(m_logs + "Emblazer.log." + QString::number(back)));
        // The line end in the pattern keeps "run 1" from matching "run 10".
        EXPECT_TRUE(main.contains(QString("run %1\n").arg(last - back))) << main.toStdString();
        // The trace rotates with the same number suffixes as the main log, but in the working
        // folder.
        EXPECT_TRUE(ReadFile(m_dir.filePath("EZDbgRel.log." + QString::number(back))).contains("pMainFrame->UpdateWindow();"));
    }
    EXPECT_FALSE(QFile::exists(m_logs + "Emblazer.log." + QString::number(CLogFile::kKeptRuns + 1)));
    EXPECT_EQ(TraceLines(), kFullTrace) << "the trace itself holds this run only";
}

// Boxes are recorded in call order, so the indexes below follow the four calls. "No file: " takes
// 9 characters, which leaves room for 190 of the 300 letters before the cut at 199.
TEST_F(StartupTest, ErrorBoxesFormatSafelyAndCutAt199Characters)
{
    ASSERT_TRUE(Start());
    const CString longPath(QString(300, QLatin1Char('p')));
    m_app->ShowErrorBoxId(nullptr, ids::IDS_NO_FILE_OPEN, ids::IDS_APP_TITLE, longPath);
    m_app->ShowErrorBoxId(nullptr, ids::IDS_NO_FILE_OPEN, ids::IDS_APP_TITLE, CString("/x/NewLogo.hdr"));
    // The number must come out as the text "7" and must not be read as a string pointer.
    m_app->ShowErrorBoxId(nullptr, ids::IDS_NO_LPT, ids::IDS_APP_TITLE, DWORD(7)); // a number where %s stands
    m_app->ShowErrorBox(Frame(), CString("text"), CString("cap"));
    const auto boxes = m_ui->Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text.GetLength(), 199);
    EXPECT_TRUE(boxes[0].text.ToQString().startsWith("No file: ppp"));
    EXPECT_EQ(boxes[1].text, "No file: /x/NewLogo.hdr open. Verify if the path is correct, if the file is open by another "
                             "process or his integrity is right.");
    EXPECT_EQ(boxes[1].caption, "Emblazer");
    EXPECT_EQ(boxes[2].text, "The printer 7 doesn't support LPT Com Port");
    for (const UiRecord& box : boxes)
    {
        EXPECT_EQ(box.Icon(), UINT(MB_ICONSTOP));
        EXPECT_EQ(box.Buttons(), UINT(MB_OK));
    }
    EXPECT_EQ(boxes[3].owner, Frame());
}

TEST_F(StartupTest, WriteSettingsStoresTheValueInTheRegistry)
{
    ASSERT_TRUE(Start());
    m_app->WriteSettings(0);
    CRegHnd reg;
    reg.InitObject(nullptr, CString("Emblazer"));
    // The fallback 9 differs from the expected 0, so a value that was never stored cannot pass for
    // one that was. A fresh CRegHnd reads it back, not the app's own copy.
    EXPECT_EQ(reg.ReadDWORDRegValue(CString("Settings"), 9), 0u);
    EXPECT_EQ(reg.ReadStringRegValue(CString("Path")).ToQString(), m_install) << "the other values stay";
}

// What a run of the editor on the source tree's installation leaves there is no part of it: the
// fixtures' copies start without old logs.
TEST(InstallationCopy, TakesOnlyWhatAnInstallationHoldsByDesign)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source");
    ASSERT_TRUE(CopyInstallation(source));
    QStringList bundled = InstallationFiles(InstallDir());
    // Directory walks promise no order, so both lists are sorted before the final comparison.
    bundled.sort();
    EXPECT_EQ(InstallationFiles(source), InstallationFiles(InstallDir()));
    for (const char* name : {"Emblazer.cfg", "Autodetect.cfg", "NewLogo.hdr", "Emblazer.html", "CfgFile/ZT544.cfg"})
        EXPECT_TRUE(bundled.contains(name)) << name;

    // The stray names cover a plain log, a rotated one with a number suffix, and logs in
    // subfolders.
    for (const char* stray : {"Emblazer.log", "Emblazer.log.1", "EZDbgRel.log", "CfgFile/logo.log", "logs/port.log"})
    {
        QDir().mkpath(QFileInfo(source + "/" + stray).absolutePath());
        ASSERT_TRUE(WriteFile(source + "/" + stray, "left by a run\n"));
    }
    const QString copy = dir.filePath("copy");
    ASSERT_TRUE(CopyInstallation(copy, source));
    QStringList copied;
    // The copy is listed by a plain walk, not through InstallationFiles, so that a stray file
    // which that function might leave out would still show up here.
    QDirIterator it(copy, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        copied << QDir(copy).relativeFilePath(it.next());
    copied.sort();
    EXPECT_EQ(copied.join(' ').toStdString(), bundled.join(' ').toStdString());
}
