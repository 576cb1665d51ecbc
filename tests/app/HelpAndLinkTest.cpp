// SPDX-License-Identifier: Apache-2.0
#include "AppFixture.h"
#include "dialogs/SelectPrinterDlg.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "framework/QtUserInterface.h"
#include "libs/upgrade/PswFormat.h"

#include <QScopeGuard>
#include <unistd.h>

using namespace testing_support;

namespace {

// Boxes are scripted; the shell's "open" is the program's own, which runs the desktop's opener.
class RealOpenerUi : public CScriptedUserInterface {
public:
    // Passes the call to the real Qt interface and wraps the callback. The program's own handler
    // runs before m_ended is set, so once WaitForOpener returns true, a box which that handler
    // showed is already in the records.
    void ShellOpen(const CString& target, const CString& directory, std::function<void(int)> done) override
    {
        m_qt.ShellOpen(target, directory, [this, done](int result) {
            done(result);
            m_ended = true;
        });
    }

    // Runs the event loop until the opener's result has been handled (bounded against a hang).
    bool WaitForOpener()
    {
        const bool ended = PumpUntil([this] { return m_ended; }, 60000);
        // Cleared for the next command; otherwise its wait would return at once on the end of this
        // one.
        m_ended = false;
        return ended;
    }

private:
    CQtUserInterface m_qt;
    bool m_ended = false;
};

class HelpAndLink : public AppFixture {
protected:
    // Starts the application for each test and then drops what the start recorded, so the tests
    // can count exactly the boxes and shell calls of their own commands.
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        m_ui->ClearRecords();
    }
};

} // namespace

// Feeds the help command one scripted shell result after another and checks both sides: the file
// and folder handed to the shell, and the box, if one is due, that the result leads to.
TEST_F(HelpAndLink, HelpOpensTheConfiguredFileAndShellFailuresBecomeMessages)
{
    struct Case {
        int result;
        const char* text; // null: no box
    };
    // As with the Windows ShellExecute call, results above 32 mean success: 33 and 42 show no box,
    // while 32 still does. 26 stands for a code without a message of its own and gets the general
    // text.
    const Case cases[] = {
        {42, nullptr},
        {33, nullptr},
        {0, "The operating system is out of memory or resources. "},
        {2, "The specified file was not found."},
        {3, "The specified path was not found. "},
        {5, "The operating system denied access to the specified file. "},
        {8, "There was not enough memory to complete the operation."},
        {26, "No error listed."},
        {31, "There is no application associated with the given file name extension. "},
        {32, "The specified dynamic-link library was not found."},
    };
    for (const Case& c : cases)
    {
        // Records add up over the cases; without this the size checks below would fail from the
        // second case on.
        m_ui->ClearRecords();
        m_ui->SetShellResult(c.result);
        EXPECT_TRUE(Frame()->RunCommand(cmd::ID_HTML_HELP));
        const auto shell = m_ui->Records(UiRecord::Kind::ShellOpen);
        ASSERT_EQ(shell.size(), 1u);
        EXPECT_EQ(shell[0].text, "Emblazer.html") << "the configuration's HelpFile";
        EXPECT_EQ(shell[0].caption, CString(m_install)) << "opened in the installation folder";
        const auto boxes = m_ui->Boxes();
        if (!c.text)
        {
            EXPECT_TRUE(boxes.empty()) << c.result;
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << c.result;
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_EQ(boxes[0].Icon(), UINT(MB_ICONSTOP));
        EXPECT_EQ(boxes[0].owner, nullptr);
    }
}

TEST_F(HelpAndLink, WebLinkOpensTheConfiguredAddressOrTheDefault)
{
    // A failing result, so that this one command shows both the address it opens and that the link
    // reports errors with the same text as the help command.
    m_ui->SetShellResult(31);
    EXPECT_TRUE(Frame()->RunCommand(cmd::ID_WEB_LINK));
    auto shell = m_ui->Records(UiRecord::Kind::ShellOpen);
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_EQ(shell[0].text, "https://www.parvex.example/");
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    EXPECT_EQ(m_ui->Boxes()[0].text, "There is no application associated with the given file name extension. ");

    // Another address in the configuration; then none at all.
    const QString cfg = m_install + "Emblazer.cfg";
    QByteArray text = ReadFile(cfg);
    // Replaces the exact text of the bundled configuration. If that line ever changes there,
    // nothing is replaced and the check after the reload fails, which points here.
    text.replace("WebAddress = https://www.parvex.example/", "WebAddress = https://logos.example.org/emblazer");
    ASSERT_TRUE(WriteFile(cfg, text));
    // Reads the changed file into the running application; no restart is needed for the new
    // address to count.
    m_app->LoadAppConfiguration();
    EXPECT_EQ(m_app->GetWebAddress(), "https://logos.example.org/emblazer");
    // The entry goes altogether rather than being left with an empty value, so the check below
    // covers the built-in default.
    text.replace("WebAddress = https://logos.example.org/emblazer", "");
    ASSERT_TRUE(WriteFile(cfg, text));
    m_app->LoadAppConfiguration();
    EXPECT_EQ(m_app->GetWebAddress(), "https://www.parvex.example/");
}

// A stand-in xdg-open first on PATH: it notes its folder and arguments, may remove the help file,
// and ends with the status the case gives.
TEST_F(HelpAndLink, TheOpenersExitStatusDecidesTheMessage)
{
    const QString bin = m_dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString noted = m_dir.filePath("opener.txt");
    const QByteArray oldPath = qgetenv("PATH");
    RealOpenerUi ui;
    SetUi(&ui);
    // Runs on every way out, a failed ASSERT included. Being declared after ui, it is destroyed
    // first, so the global interface no longer points to ui when ui goes.
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", oldPath);
        SetUi(&m_ui.ui);
    });

    struct Case {
        const char* script; // null: no opener on PATH
        UINT command;
        const char* text;   // null: no box
    };
    // Exit status 4 alone does not decide the text: with the help file removed it means not found,
    // with the file unreadable it means access denied, and for a web address, where no file can be
    // looked at, it gives the general text. The kill case ends by a signal, without an exit
    // status.
    const Case cases[] = {
        {"exit 0", cmd::ID_HTML_HELP, nullptr},
        {"exit 3", cmd::ID_HTML_HELP, "There is no application associated with the given file name extension. "},
        {"exit 3", cmd::ID_WEB_LINK, "There is no application associated with the given file name extension. "},
        {"exit 2", cmd::ID_HTML_HELP, "The specified file was not found."},
        {"rm -f \"$1\"; exit 4", cmd::ID_HTML_HELP, "The specified file was not found."},
        {"chmod 0 \"$1\"; exit 4", cmd::ID_HTML_HELP, "The operating system denied access to the specified file. "},
        {"exit 4", cmd::ID_WEB_LINK, "No error listed."},
        {"kill -9 $$", cmd::ID_HTML_HELP, "No error listed."},
        {nullptr, cmd::ID_HTML_HELP, "There is no application associated with the given file name extension. "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script ? c.script : "no opener");
        if (c.script && QByteArray(c.script).startsWith("chmod") && ::geteuid() == 0)
            continue; // root reads every file
        // An earlier case may have deleted the help file or taken its permissions away. Removing
        // it first matters, since a file of mode 0 could not be opened for writing, while deleting
        // needs rights on the folder only.
        QFile::remove(m_install + "Emblazer.html");
        ASSERT_TRUE(WriteFile(m_install + "Emblazer.html", "<html></html>"));
        // Without this a case whose opener never ran could pass on the note of the case before.
        QFile::remove(noted);
        // The last script was left without write permission, so it is deleted rather than
        // overwritten; the case with no script needs it gone as well.
        QFile::remove(bin + "/xdg-open");
        if (c.script)
        {
            // The script notes its folder on one line and its arguments, joined by spaces, on the
            // next. The case's own line comes last, so its status becomes that of the script.
            ASSERT_TRUE(WriteFile(bin + "/xdg-open", QByteArray("#!/bin/sh\nprintf '%s\\n%s\\n' \"$PWD\" \"$*\" >'") +
                                                         noted.toUtf8() + "'\n" + c.script + "\n"));
            ASSERT_TRUE(QFile::setPermissions(bin + "/xdg-open", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        // Without an opener the folder alone is the search path: the system's xdg-open is not found.
        qputenv("PATH", c.script ? bin.toUtf8() + ":" + oldPath : bin.toUtf8());
        ui.ClearRecords();
        EXPECT_TRUE(Frame()->RunCommand(c.command));
        ASSERT_TRUE(ui.WaitForOpener());
        // The changed path has to last until the opener has ended: the script finds rm and chmod
        // through the old path behind the folder. It is put back before the checks, as some of
        // them leave the loop body early.
        qputenv("PATH", oldPath);

        if (c.script)
        {
            const QString target = c.command == cmd::ID_HTML_HELP ? m_install + "Emblazer.html" : QString("https://www.parvex.example/");
            EXPECT_EQ(QString::fromUtf8(ReadFile(noted)), QDir(m_install).canonicalPath() + "\n" + target + "\n")
                << "run in the installation folder on the file's full name or the address";
        }
        const auto boxes = ui.Boxes();
        if (!c.text)
        {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_EQ(boxes[0].Icon(), UINT(MB_ICONSTOP));
    }
}

// Marks one pixel of a new logo, loads an all-white upgrade file over it, and then looks for the
// mark: gone from the document, still there in the view's undo copy.
TEST_F(HelpAndLink, LoadFromUpgradeFileKeepsTheLogoForUndo)
{
    // Queued before the command, because the new logo asks for its printer while the command runs;
    // the answer picks the first entry.
    m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) { static_cast<CSelectPrinterDlg&>(d).m_nSelected = 0; });
    Frame()->RunCommand(cmd::ID_FILE_NEW);
    ASSERT_EQ(m_app->GetFirstDocTemplate()->GetDocuments().size(), 1u);
    auto* doc = static_cast<CEmblazerDoc*>(m_app->GetFirstDocTemplate()->GetDocuments().front());
    auto* view = static_cast<CEmblazerView*>(doc->GetFirstView());
    ASSERT_NE(doc->m_pMemDC, nullptr);
    // The mark is black since the file to load is all white: the pixel must differ before and
    // after the load for the checks to prove anything.
    doc->m_pMemDC->SetPixel(9, 2, RGB(0, 0, 0));

    // One all-white slot of the printer's size (the plain or bitmap form, as the printer's name says).
    psw::NewFile plan;
    plan.printerName = doc->m_strModel.ToQString().toLatin1();
    const bool bitmap = psw::IsBitmapStoredName(plan.printerName);
    const DWORD length = psw::SlotLength(doc->m_dwDotX, doc->m_dwDotY, bitmap);
    // White is a set bit in the bitmap form, where it selects colour entry 1, and a clear bit in
    // the plain form; hence 0xFF against 0.
    QByteArray data(qsizetype(length), bitmap ? '\xFF' : '\0');
    if (bitmap)
    {
        // Colour table black, white; the pairs are exchanged, so entry 1 lies at 59, 58, 61, 60.
        data.replace(0, 62, QByteArray(62, '\0'));
        // Entry 0, at 54 to 57, stays zero and so black. All four bytes of entry 1 get the same
        // value, so the exchange of pairs does not change the result.
        data[58] = data[59] = data[60] = data[61] = '\xFF';
    }
    plan.logos = {{doc->m_dwDotX, doc->m_dwDotY, data}};
    const QString path = m_dir.filePath("white.psw");
    ASSERT_TRUE(WriteFile(path, psw::BuildFile(plan)));

    // Drops the records of the new-logo command, so that the single file dialog and the single box
    // counted below belong to the load.
    m_ui->ClearRecords();
    m_ui->QueueFilePath(CString(path));
    EXPECT_TRUE(Frame()->RunCommand(cmd::ID_LOAD_LOGO_PSW));
    const auto dialogs = m_ui->Records(UiRecord::Kind::FileDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, "Parvex Printers Upgrade Files (*.psw)|*.psw|All Files (*.*)|*.*||");
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    EXPECT_EQ(m_ui->Boxes()[0].text, "Logo correctly loaded from psw file!");
    EXPECT_EQ(doc->m_pMemDC->GetPixel(9, 2), RGB(255, 255, 255));
    // Exactly one undo step, holding a picture of the full printer size: the load counts as one
    // edit that can be taken back.
    EXPECT_EQ(view->m_nUndoCount, 1);
    EXPECT_EQ(view->m_bmpUndo.GetSize(), CSize(int(doc->m_dwDotX), int(doc->m_dwDotY)));
    EXPECT_EQ(view->m_dcUndo.GetPixel(9, 2), RGB(0, 0, 0)) << "the logo before the load";
}
