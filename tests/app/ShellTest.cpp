// SPDX-License-Identifier: Apache-2.0
#include "AppFixture.h"
#include "app/ChildFrame.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/SelectPrinterDlg.h"
#include "document/EmblazerDoc.h"
#include "libs/upgrade/PswFormat.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace testing_support;

namespace {

// Drives the application's main window by menu commands, key presses and direct calls, then checks
// the panes, menus, titles, dialogs and open documents that result. SetUp starts the application,
// and NewLogo or WriteLogoFile supplies something to work on. Dialogs, message boxes and file
// choices are answered from queues in m_ui, which also records them, so an answer has to be queued
// before the command that needs it. Two tests drop m_app and start again, to check a start with a
// file and what is remembered between runs.
class ShellTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        // Drops whatever the start recorded, because the tests compare exact numbers of dialogs
        // and boxes.
        m_ui->ClearRecords();
    }

    // Creates a logo through File New with the first printer of the list chosen. The result is the
    // last document of the template's list, so it is the new one only if the command succeeded;
    // with no document at all it is null.
    CEmblazerDoc* NewLogo()
    {
        m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) { static_cast<CSelectPrinterDlg&>(d).m_nSelected = 0; });
        Frame()->RunCommand(cmd::ID_FILE_NEW);
        const auto& docs = m_app->GetFirstDocTemplate()->GetDocuments();
        return docs.empty() ? nullptr : static_cast<CEmblazerDoc*>(docs.back());
    }

    // A one-bit 64 x 32 bitmap file made from the bundled header template.
    QString WriteLogoFile(const QString& name)
    {
        QByteArray bytes = ReadFile(m_install + "NewLogo.hdr");
        // Writes v as four bytes with the lowest first, as bitmap headers store numbers: 318 is
        // 0x013E and becomes 3E 01 00 00. The four bytes from at onwards must already exist in the
        // template.
        auto put = [&](int at, quint32 v) {
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = char((v >> (8 * i)) & 0xFF);
        };
        // File size, width, height and picture size have to agree. One row of 64 one-bit pixels
        // takes 8 bytes, 32 rows take 256, and 62 bytes of headers and palette bring the file to
        // 318.
        put(2, 318);
        put(18, 64);
        put(22, 32);
        put(34, 256);
        // Every bit is set, so each pixel uses the second palette entry. The length must match the
        // 256 written into the header above.
        bytes += QByteArray(256, char(0xFF));
        const QString path = m_dir.filePath(name);
        WriteFile(path, bytes);
        return path;
    }

    int SubWindows() const { return int(Frame()->GetMdiArea()->subWindowList().size()); }
};

} // namespace

TEST_F(ShellTest, StatusPanesShowTheirTexts)
{
    // Until something is reported, the panes hold these placeholder texts.
    EXPECT_EQ(Frame()->GetPaneText(61462), "Printer Selected");
    EXPECT_EQ(Frame()->GetPaneText(61463), "Com Port Selected");
    EXPECT_EQ(Frame()->GetPaneText(6565), "Position");
    EXPECT_EQ(Frame()->GetPaneText(6566), "Dimension");
    EXPECT_EQ(Frame()->GetPaneText(6567), "Tool selected: None.");

    // Positions are counted from 0 but shown from 1 with three digits, so 9 and 119 read 010 and
    // 120. That makes -1 come out as 000, which no real point can produce.
    Frame()->ShowPosition(-1, -1);
    EXPECT_EQ(Frame()->GetPaneText(6565), "Position: X:000, Y:000");
    Frame()->ShowPosition(9, 119);
    EXPECT_EQ(Frame()->GetPaneText(6565), "Position: X:010, Y:120");
    // Sizes are shown as they are, without the added one, and the height is padded to two digits:
    // 8 reads 08.
    Frame()->ShowSize(576, 8);
    EXPECT_EQ(Frame()->GetPaneText(6566), "Size: X:576, Y:08");
    Frame()->ShowTool(CString("Pen"));
    EXPECT_EQ(Frame()->GetPaneText(6567), "Tool selected: Pen");
    Frame()->ShowPrinter(CString("RV7364Z"));
    Frame()->ShowComPort(CString("COM9 38400"));
    EXPECT_EQ(Frame()->GetPaneText(61462), "RV7364Z");
    EXPECT_EQ(Frame()->GetPaneText(61463), "COM9 38400");
    // Taken while the short text is showing, since the next call changes the width.
    const int shortWidth = Frame()->GetPaneWidth(61463);
    Frame()->ShowComPort(CString("COM9 38400 N 8 1 and a much longer description"));
    EXPECT_GT(Frame()->GetPaneWidth(61463), shortWidth) << "the pane follows its text";
}

TEST_F(ShellTest, MenusFollowTheActiveDocumentAndItsUpdateHandlers)
{
    EXPECT_EQ(Frame()->MenuTitles(), (QStringList{"File", "View", "?"}));
    // The actions keep their old enabled and checked states until this call asks the handlers
    // again, so it has to come before the checks and once more after a command that changes a
    // state.
    Frame()->UpdateMenuStates();
    ASSERT_NE(Frame()->FindMenuAction(cmd::ID_FILE_NEW), nullptr);
    EXPECT_TRUE(Frame()->FindMenuAction(cmd::ID_FILE_NEW)->isEnabled());
    EXPECT_TRUE(Frame()->FindMenuAction(cmd::ID_APP_ABOUT)->isEnabled());
    EXPECT_TRUE(Frame()->FindMenuAction(cmd::ID_VIEW_TOOLBAR)->isChecked());
    EXPECT_FALSE(Frame()->QueryCommandState(cmd::ID_UNUSED_ALT_W).m_bEnabled) << "no handler: disabled";
    EXPECT_TRUE(Frame()->FindMenuAction(cmd::ID_VIEW_STATUS_BAR)->isChecked());
    // With no logo open, Save is missing from the menus altogether, not just disabled.
    EXPECT_EQ(Frame()->FindMenuAction(cmd::ID_FILE_SAVE), nullptr);
    CString shownName, shownVersion;
    // The texts are copied out while the dialog is being answered, because the dialog object is
    // only handed to this callback. The captured strings must outlive the command below.
    m_ui->QueueDialogAnswer(IDOK, [&](CDialog& d) {
        shownName = static_cast<CAboutDlg&>(d).m_strAppName;
        shownVersion = static_cast<CAboutDlg&>(d).m_strVersion;
    });
    EXPECT_TRUE(Frame()->RunCommand(cmd::ID_APP_ABOUT));
    ASSERT_EQ(m_ui->Records(UiRecord::Kind::Modal).size(), 1u);
    EXPECT_EQ(m_ui->Records(UiRecord::Kind::Modal)[0].caption, "About...");
    EXPECT_EQ(shownName, "Emblazer");
    EXPECT_EQ(shownVersion, "2.5") << "the registry's values";

    CEmblazerDoc* doc = NewLogo();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Frame()->MenuTitles(),
              (QStringList{"File", "Edit", "Send to Printer", "Image Options", "Tools", "Zoom", "View", "Window",
                           "?"}));
    Frame()->UpdateMenuStates();
    EXPECT_TRUE(Frame()->FindMenuAction(cmd::ID_FILE_SAVE)->isEnabled());
    EXPECT_TRUE(Frame()->FindMenuAction(cmd::ID_WINDOW_CASCADE)->isEnabled());
    EXPECT_FALSE(Frame()->FindMenuAction(cmd::ID_UNUSED_ALT_W) != nullptr);

    // The document's own handler decides Save from its bitmap.
    doc->m_bitmap.DeleteObject();
    // QueryCommandState asks the handler directly, so no UpdateMenuStates is needed before it.
    EXPECT_FALSE(Frame()->QueryCommandState(cmd::ID_FILE_SAVE).m_bEnabled);

    Frame()->RunCommand(cmd::ID_VIEW_STATUS_BAR);
    Frame()->UpdateMenuStates();
    EXPECT_FALSE(Frame()->FindMenuAction(cmd::ID_VIEW_STATUS_BAR)->isChecked());
}

TEST_F(ShellTest, TitleCarriesTheModifiedMarkAndClosingAsksToSave)
{
    CEmblazerDoc* doc = NewLogo();
    ASSERT_NE(doc, nullptr);
    CChildFrame* frame = Frame()->FindChildFrame(doc);
    ASSERT_NE(frame, nullptr);
    QMdiSubWindow* sub = frame->GetSubWindow();
    // Qt keeps the [*] placeholder in the title and shows a mark in its place only while the
    // window is flagged as modified. The raw title therefore stays the same, and the flag is
    // checked separately.
    EXPECT_EQ(sub->windowTitle(), "Emblaz1[*]");
    EXPECT_FALSE(sub->isWindowModified());
    doc->SetModifiedFlag();
    EXPECT_TRUE(sub->isWindowModified());

    m_ui->QueueBoxAnswer(IDCANCEL);
    Frame()->RunCommand(cmd::ID_FILE_CLOSE);
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    EXPECT_EQ(m_ui->Boxes()[0].text, "Save changes to Emblaz1?");
    EXPECT_EQ(m_app->GetFirstDocTemplate()->GetDocuments().size(), 1u) << "cancel keeps the logo";

    // No closes the logo without saving, where Cancel above stopped the close.
    m_ui->QueueBoxAnswer(IDNO);
    Frame()->RunCommand(cmd::ID_FILE_CLOSE);
    EXPECT_TRUE(m_app->GetFirstDocTemplate()->GetDocuments().empty());
    // The document list is checked at once, but the subwindow is given time to go while events are
    // processed.
    EXPECT_TRUE(PumpUntil([&] { return SubWindows() == 0; }));
}

TEST_F(ShellTest, FileOpenOffersBitmapsAndAFileAlreadyOpenIsActivated)
{
    const QString path = WriteLogoFile("logo.bmp");
    m_ui->QueueFilePath(CString(path));
    Frame()->RunCommand(cmd::ID_FILE_OPEN);
    const auto dialogs = m_ui->Records(UiRecord::Kind::FileDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    // Every picture Open takes, all of them first, then kind by kind, then every file.
    const QStringList parts = dialogs[0].text.ToQString().split('|');
    // Splitting at the bars gives label and patterns in turn: parts[0] and parts[1] belong to all
    // pictures, parts[2] starts the bitmap entry. The size is asserted first because the fixed
    // indexes below rely on it.
    ASSERT_GE(parts.size(), 8);
    EXPECT_TRUE(parts[0].startsWith("All pictures (*.bmp *.png *.jpg *.jpeg *.gif *.pbm *.pgm *.ppm")) << parts[0].toStdString();
    for (const char* pattern : {"*.bmp", "*.png", "*.jpg", "*.jpeg", "*.gif", "*.pbm"})
        EXPECT_TRUE(parts[1].split(';').contains(pattern)) << pattern;
    // The formats Qt can read depend on the plugins installed, so they are asked for here instead
    // of being listed.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        EXPECT_TRUE(parts[1].split(';').contains("*." + QString::fromLatin1(format))) << format.constData();
    EXPECT_EQ(parts[2], "BMP files (*.bmp)");
    EXPECT_TRUE(parts.contains("PNG pictures (*.png)"));
    EXPECT_TRUE(parts.contains("JPEG pictures (*.jpg *.jpeg)"));
    EXPECT_TRUE(parts.contains("GIF pictures (*.gif)"));
    EXPECT_TRUE(dialogs[0].text.ToQString().endsWith("|All Files (*.*)|*.*||"));
    ASSERT_EQ(m_app->GetFirstDocTemplate()->GetDocuments().size(), 1u);

    NewLogo();
    ASSERT_EQ(m_app->GetFirstDocTemplate()->GetDocuments().size(), 2u);
    // The opened file is at the front because the new logo was added after it.
    CDocument* opened = m_app->GetFirstDocTemplate()->GetDocuments().front();
    EXPECT_NE(Frame()->GetActiveDocument(), opened);
    // Dropping the same path must bring the open document forward, so the count stays at 2 while
    // the active document changes.
    Frame()->OnDropFiles({path});
    EXPECT_EQ(m_app->GetFirstDocTemplate()->GetDocuments().size(), 2u);
    EXPECT_EQ(Frame()->GetActiveDocument(), opened);

    // The file went into the recent-file list that the File menu shows when it opens.
    QMenu* fileMenu = Frame()->GetMainWindow()->menuBar()->actions().value(0)->menu();
    ASSERT_NE(fileMenu, nullptr);
    // The recent files are put into the menu in answer to this signal. Sending it by hand stands
    // in for the user opening the menu.
    emit fileMenu->aboutToShow();
    QAction* recent = Frame()->FindMenuAction(cmd::ID_FILE_MRU_FILE1);
    ASSERT_NE(recent, nullptr);
    // The entry shows a numbered mnemonic and the file name without its folder.
    EXPECT_EQ(recent->text(), "&1 logo.bmp");
    EXPECT_TRUE(recent->isEnabled());
    EXPECT_EQ(Frame()->FindMenuAction(cmd::ID_FILE_MRU_FILE1 + 1), nullptr);
}

TEST_F(ShellTest, AStartWithAFileOpensItAndTheFirstFileNewStillAsks)
{
    const QString path = WriteLogoFile("start.bmp");
    // The application started by SetUp is dropped first, so that the next Start is a fresh one
    // with the file as its argument.
    m_app.reset();
    ASSERT_TRUE(Start({path}));
    ASSERT_EQ(m_app->GetFirstDocTemplate()->GetDocuments().size(), 1u);
    CDocument* opened = m_app->GetFirstDocTemplate()->GetDocuments()[0];
    EXPECT_EQ(opened->GetPathName().ToQString(), path);
    // Sized once the main window has its own size, not squeezed into the hidden window's area.
    const QSize shown = Frame()->FindChildFrame(opened)->GetSubWindow()->size();
    // The bitmap is 64 x 32, so the subwindow has to be larger than the picture it holds.
    EXPECT_GT(shown.width(), 64);
    EXPECT_GT(shown.height(), 32);
    m_ui->ClearRecords();
    EXPECT_NE(NewLogo(), nullptr);
    // The logo opened at the start does not replace the printer question: File New still shows one
    // dialog.
    EXPECT_EQ(m_ui->Records(UiRecord::Kind::Modal).size(), 1u);

    // A file that cannot be opened ends the start before any setting is read.
    m_app.reset();
    Reset();
    EXPECT_FALSE(Start({m_dir.filePath("missing.bmp")}));
    // The last trace line shows how far the start came. On an empty trace value() returns an empty
    // string, so the check fails instead of reading out of range.
    EXPECT_EQ(TraceLines().value(TraceLines().size() - 1), "RegisterShellFileTypes(TRUE);");
    // The application object still exists after the failed start, but it has no settings file.
    EXPECT_FALSE(m_app->m_pCfgFileApp);
}

TEST_F(ShellTest, ExitAsksForEveryModifiedLogo)
{
    CEmblazerDoc* doc = NewLogo();
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag();
    m_ui->QueueBoxAnswer(IDCANCEL);
    // Cancel makes OnClose report false and leaves the logo open, so the same close can be tried
    // again below with No.
    EXPECT_FALSE(Frame()->OnClose());
    EXPECT_EQ(m_app->GetFirstDocTemplate()->GetDocuments().size(), 1u);
    m_ui->QueueBoxAnswer(IDNO);
    EXPECT_TRUE(Frame()->OnClose());
    EXPECT_TRUE(m_app->GetFirstDocTemplate()->GetDocuments().empty());
}

TEST_F(ShellTest, AcceleratorsRunTheirCommandsBeforeMenuMnemonics)
{
    QMainWindow* window = Frame()->GetMainWindow();
    // The window has to be exposed before the key clicks are sent. Nothing else in the fixture's
    // setup waits for that.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Cancelling means that Ctrl+N leaves no logo behind; only the recorded dialog shows that the
    // command ran.
    m_ui->QueueDialogAnswer(IDCANCEL);
    QTest::keyClick(Frame()->GetMdiArea(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(m_ui->Records(UiRecord::Kind::Modal).size(), 1u) << "Ctrl+N asks for the printer";

    ASSERT_NE(NewLogo(), nullptr);
    QTest::keyClick(Frame()->GetMdiArea(), Qt::Key_S, Qt::AltModifier); // Alt+S: the ellipse, not "&Send"
    QTest::keyClick(Frame()->GetMdiArea(), Qt::Key_S, Qt::ControlModifier);
    // A count of exactly one also shows that Alt+S opened no file dialog.
    EXPECT_EQ(m_ui->Records(UiRecord::Kind::FileDialog).size(), 1u) << "Ctrl+S saves a logo without a name through Save As";
}

namespace {

// The file dialog of a logo save, as the scripted double saw it.
void ExpectBitmapSaveDialog(const UiRecord& dialog, const QString& folder, const QString& fileName)
{
    EXPECT_EQ(dialog.DefaultExtension(), ".bmp");
    EXPECT_EQ(dialog.text, "BMP files (*.bmp)|*.bmp|All Files (*.*)|*.*||");
    EXPECT_EQ(dialog.folder.ToQString(), folder);
    // An empty expected name means that the dialog opened without suggesting one.
    EXPECT_EQ(dialog.fileName.ToQString(), fileName);
    EXPECT_TRUE(dialog.AsksBeforeOverwrite());
    EXPECT_TRUE(dialog.style & OFN_HIDEREADONLY);
}

} // namespace

TEST_F(ShellTest, APictureOpensAsANewLogoThatSaveNeverWritesOver)
{
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(3, 4, qRgb(0, 0, 0));
    ASSERT_TRUE(picture.save(m_dir.filePath("photo.png")));
    ASSERT_TRUE(picture.save(m_dir.filePath("scan.jpeg")));
    ASSERT_TRUE(picture.save(m_dir.filePath("plain.pbm")));
    // Qt writes no GIF: a 4 x 2 one.
    WriteFile(m_dir.filePath("anim.gif"),
              QByteArray::fromHex("47494638376104000200810000ffffff0000000000000000002c000000000400020000080800010814"
                                  "18406040003b"));
    for (const char* name : {"photo.png", "scan.jpeg", "plain.pbm", "anim.gif"})
    {
        SCOPED_TRACE(name);
        const QString source = m_dir.filePath(name);
        // Only the last extension is removed: photo.png gives photo, which then serves as title
        // and as suggested name.
        const QString stem = QFileInfo(source).completeBaseName();
        // Read before the picture is opened, so that the comparison after the save would reveal
        // any write to the source.
        const QByteArray before = ReadFile(source);
        // Each round starts from an empty record, which is why the dialog counts below are the
        // same for all four pictures.
        m_ui->ClearRecords();
        m_ui->QueueFilePath(CString(source));
        Frame()->RunCommand(cmd::ID_FILE_OPEN);
        auto* doc = static_cast<CEmblazerDoc*>(Frame()->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        // Without a path, Save has no file to write to and must ask. The picture's name survives
        // only as the title.
        EXPECT_TRUE(doc->GetPathName().IsEmpty());
        EXPECT_EQ(doc->GetTitle().ToQString(), stem);
        EXPECT_EQ(Frame()->FindChildFrame(doc)->GetSubWindow()->windowTitle(), stem + "[*]");
        EXPECT_EQ(Frame()->GetMainWindow()->windowTitle(), "Emblazer - " + stem);
        EXPECT_FALSE(doc->IsModified());

        // A picture of another format is a colour logo: it is saved once made black and white.
        EXPECT_FALSE(Frame()->QueryCommandState(cmd::ID_FILE_SAVE).m_bEnabled);
        EXPECT_FALSE(Frame()->QueryCommandState(cmd::ID_FILE_SAVE_AS).m_bEnabled);
        // Save stays disabled while the logo is in colour, so the conversion has to come before
        // the command.
        doc->ConvertToBlackWhite(doc->m_nWidth, doc->m_nHeight, 128);
        m_ui->QueueFilePath(CString(m_dir.filePath(stem + ".bmp")));
        Frame()->RunCommand(cmd::ID_FILE_SAVE);
        const auto dialogs = m_ui->Records(UiRecord::Kind::FileDialog);
        // Index 0 is the Open dialog and index 1 the Save dialog, which the next check relies on.
        ASSERT_EQ(dialogs.size(), 2u) << "Open, then Save asks for a name";
        ExpectBitmapSaveDialog(dialogs[1], m_dir.path(), stem + ".bmp");
        EXPECT_EQ(ReadFile(source), before) << "the picture is untouched";
        EXPECT_TRUE(ReadFile(m_dir.filePath(stem + ".bmp")).startsWith("BM"));
        EXPECT_EQ(doc->GetPathName().ToQString(), m_dir.filePath(stem + ".bmp"));
        EXPECT_EQ(Frame()->GetMainWindow()->windowTitle(), "Emblazer - " + stem + ".bmp");

        // Saved once, the logo is a bitmap file: Save writes there without asking.
        doc->SetModifiedFlag();
        // The count staying at 2 shows that no dialog came up, and the flag set just before shows
        // by its clearing that the save took place.
        Frame()->RunCommand(cmd::ID_FILE_SAVE);
        EXPECT_EQ(m_ui->Records(UiRecord::Kind::FileDialog).size(), 2u);
        EXPECT_FALSE(doc->IsModified());
        // Closing the logo keeps the rounds apart. Left open, it could still be the active
        // document in the next round and hide a picture that failed to open.
        Frame()->RunCommand(cmd::ID_FILE_CLOSE);
    }
    EXPECT_TRUE(m_ui->Boxes().empty());
}

TEST_F(ShellTest, FileDialogsStartInTheLastFolderUsedAndAPicturesSaveInItsFolder)
{
    QDir(m_dir.path()).mkpath("a");
    QDir(m_dir.path()).mkpath("b");
    QDir(m_dir.path()).mkpath("photos");
    const QString a = m_dir.filePath("a"), b = m_dir.filePath("b"), photos = m_dir.filePath("photos");
    const QString logo = WriteLogoFile("a/first.bmp");
    // Returns a copy of the newest file dialog record. There must be at least one, since back() on
    // an empty list is undefined.
    auto lastDialog = [&] { return m_ui->Records(UiRecord::Kind::FileDialog).back(); };

    m_ui->QueueFilePath(CString(logo));
    Frame()->RunCommand(cmd::ID_FILE_OPEN);
    EXPECT_TRUE(lastDialog().folder.IsEmpty()) << "nothing chosen yet: the dialog's own start";
    // An empty path cancels the dialog, which is recorded all the same, so its starting folder can
    // be read without opening anything.
    m_ui->QueueFilePath(CString());
    Frame()->RunCommand(cmd::ID_FILE_OPEN);
    EXPECT_EQ(lastDialog().folder.ToQString(), a);

    // A new logo's Save As starts there too; the folder it saves into is the next start.
    CEmblazerDoc* fresh = NewLogo();
    ASSERT_NE(fresh, nullptr);
    // The new logo has no path, so the Save below asks for one. Its dialog must still start in a,
    // and only the finished save moves the remembered folder to b.
    m_ui->QueueFilePath(CString(b + "/second.bmp"));
    Frame()->RunCommand(cmd::ID_FILE_SAVE);
    EXPECT_EQ(lastDialog().folder.ToQString(), a);
    m_ui->QueueFilePath(CString());
    Frame()->RunCommand(cmd::ID_LOAD_LOGO_PSW);
    EXPECT_EQ(lastDialog().folder.ToQString(), b) << "the upgrade-file dialog as well";

    // A picture's Save starts in the picture's folder, whatever was used since.
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(photos + "/shot.png"));
    // Opening the picture makes photos the remembered folder too. The logo from a is opened again
    // further down, since otherwise both rules would give the same folder and the check could not
    // tell them apart.
    m_ui->QueueFilePath(CString(photos + "/shot.png"));
    Frame()->RunCommand(cmd::ID_FILE_OPEN);
    auto* shot = static_cast<CEmblazerDoc*>(Frame()->GetActiveDocument());
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(shot->GetPathName().IsEmpty());
    m_ui->QueueFilePath(CString());
    Frame()->RunCommand(cmd::ID_FILE_OPEN);
    m_ui->QueueFilePath(CString(logo));
    Frame()->RunCommand(cmd::ID_FILE_OPEN); // back in a/
    Frame()->RunCommand(cmd::ID_WINDOW_CASCADE);
    shot->ConvertToBlackWhite(shot->m_nWidth, shot->m_nHeight, 128);
    m_ui->QueueFilePath(CString());
    // With no name given, DoSave opens the dialog, and the cancelled choice makes it return false.
    EXPECT_FALSE(shot->DoSave(CString()));
    EXPECT_EQ(lastDialog().folder.ToQString(), photos);
    EXPECT_EQ(lastDialog().fileName.ToQString(), "shot.bmp");

    // The next run starts where this one ended; a folder removed since is not offered.
    m_app.reset();
    ASSERT_TRUE(Start());
    m_ui->ClearRecords();
    m_ui->QueueFilePath(CString());
    Frame()->RunCommand(cmd::ID_FILE_OPEN);
    // The cancelled save in photos did not count as a use, so the remembered folder is still a,
    // where the logo was last opened.
    EXPECT_EQ(lastDialog().folder.ToQString(), a);
    ASSERT_TRUE(QDir(a).removeRecursively());
    m_ui->QueueFilePath(CString());
    Frame()->RunCommand(cmd::ID_FILE_OPEN);
    // The remembered folder no longer exists, so the dialog gets none, just as on the very first
    // use.
    EXPECT_TRUE(lastDialog().folder.IsEmpty());
}

TEST_F(ShellTest, ASuccessfulSaveClearsTheModifiedMarkAndTheTitlesFollowTheName)
{
    CEmblazerDoc* doc = NewLogo();
    ASSERT_NE(doc, nullptr);
    QMdiSubWindow* sub = Frame()->FindChildFrame(doc)->GetSubWindow();
    QMainWindow* window = Frame()->GetMainWindow();
    EXPECT_EQ(window->windowTitle(), "Emblazer - Emblaz1");
    doc->SetModifiedFlag();

    // Cancel in the dialog: nothing changes.
    m_ui->QueueFilePath(CString());
    Frame()->RunCommand(cmd::ID_FILE_SAVE);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(sub->isWindowModified());
    EXPECT_EQ(window->windowTitle(), "Emblazer - Emblaz1");

    // A folder that does not exist: the write fails, the logo stays modified.
    m_ui->QueueFilePath(CString(m_dir.filePath("no-such-folder/first.bmp")));
    Frame()->RunCommand(cmd::ID_FILE_SAVE);
    EXPECT_TRUE(doc->IsModified());
    // The failed write is reported in one message box.
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    // Drops the dialogs of the cancelled and the failed attempt, so that the counts below start at
    // one.
    m_ui->ClearRecords();

    m_ui->QueueFilePath(CString(m_dir.filePath("first.bmp")));
    Frame()->RunCommand(cmd::ID_FILE_SAVE);
    auto dialogs = m_ui->Records(UiRecord::Kind::FileDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    // The folder chosen last is gone: the dialog's own start, the installation.
    ExpectBitmapSaveDialog(dialogs[0], m_install, QString());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(sub->isWindowModified());
    // Once saved, the title is the file name with its extension, in place of the name given to a
    // new logo.
    EXPECT_EQ(sub->windowTitle(), "first.bmp[*]");
    EXPECT_EQ(window->windowTitle(), "Emblazer - first.bmp");

    doc->SetModifiedFlag();
    m_ui->QueueFilePath(CString(m_dir.filePath("second.bmp")));
    Frame()->RunCommand(cmd::ID_FILE_SAVE_AS);
    dialogs = m_ui->Records(UiRecord::Kind::FileDialog);
    ASSERT_EQ(dialogs.size(), 2u);
    ExpectBitmapSaveDialog(dialogs[1], m_dir.path(), QString()); // Save As starts in the logo's own folder
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(window->windowTitle(), "Emblazer - second.bmp");
    // Save As wrote a second file and left the first one in place.
    EXPECT_TRUE(QFile::exists(m_dir.filePath("first.bmp")));

    m_ui->ClearRecords();
    Frame()->RunCommand(cmd::ID_FILE_CLOSE);
    EXPECT_TRUE(m_ui->Boxes().empty()) << "a saved logo closes without asking";
    EXPECT_TRUE(m_app->GetFirstDocTemplate()->GetDocuments().empty());
    EXPECT_EQ(window->windowTitle(), "Emblazer");
}

TEST_F(ShellTest, PrinterPaneFollowsTheModelTextThatALoadFromAnUpgradeFileResets)
{
    CEmblazerDoc* doc = NewLogo();
    ASSERT_NE(doc, nullptr);
    const CString model = doc->m_strModel;
    Frame()->ShowPrinter(model); // as the view's focus shows it
    psw::NewFile plan;
    // The upgrade file carries the logo's own model name and, in its single entry, the logo's own
    // dot sizes, so that it fits the open document.
    plan.printerName = QByteArray(model.GetString());
    plan.logos = {{doc->m_dwDotX, doc->m_dwDotY, QByteArray()}};
    const QString path = m_dir.filePath("fw.psw");
    // Stops here if the file cannot be written; the load below would otherwise fail for an
    // unrelated reason.
    ASSERT_TRUE(WriteFile(path, psw::BuildFile(plan)));

    m_ui->QueueFilePath(CString(path));
    Frame()->RunCommand(cmd::ID_LOAD_LOGO_PSW);
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    EXPECT_EQ(m_ui->Boxes()[0].text, "Logo correctly loaded from psw file!");
    EXPECT_EQ(doc->m_strModel, CString("Printer not selected"));
    // Nothing here calls ShowPrinter after the load, so the pane can only have changed through the
    // load itself.
    EXPECT_EQ(Frame()->GetPaneText(61462), "Printer not selected");
}

TEST_F(ShellTest, ActivatingALogoShowsItsPrinterAndPortEvenWithoutTheKeyboardFocus)
{
    // Offscreen the main window never becomes active, so no view ever receives the focus.
    CEmblazerDoc* made = NewLogo();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Frame()->GetPaneText(61462), made->m_strModel);
    EXPECT_EQ(Frame()->GetPaneText(61463), "Comunication port not init");
    // Set straight on the document, which updates no pane. The text is to appear only when the
    // logo is activated again below.
    made->m_strPortStatus = "COM9";

    m_ui->QueueFilePath(CString(WriteLogoFile("opened.bmp")));
    Frame()->RunCommand(cmd::ID_FILE_OPEN);
    ASSERT_EQ(SubWindows(), 2);
    // A logo opened from a bitmap file has no printer chosen, so the pane must not keep the model
    // of the logo active before.
    EXPECT_EQ(Frame()->GetPaneText(61462), "Printer not selected");
    EXPECT_EQ(Frame()->GetPaneText(61463), "Comunication port not init");

    Frame()->GetMdiArea()->setActiveSubWindow(Frame()->FindChildFrame(made)->GetSubWindow());
    EXPECT_EQ(Frame()->GetPaneText(61462), made->m_strModel);
    EXPECT_EQ(Frame()->GetPaneText(61463), "COM9");
    // The height is written here without padding, which matches the pane only for heights of 10 or
    // more; 8 would read 08.
    EXPECT_EQ(Frame()->GetPaneText(6566).ToQString(), QStringLiteral("Size: X:%1, Y:%2").arg(made->m_nWidth).arg(made->m_nHeight));
}

TEST_F(ShellTest, ToolAndLogoPanesFollowTheActiveLogoAndClearWhenNoneIsLeft)
{
    CEmblazerDoc* first = NewLogo();
    ASSERT_NE(first, nullptr);
    Frame()->RunCommand(32773); // Select Pen
    const CString penPane = Frame()->GetPaneText(6567);
    ASSERT_EQ(penPane, "Tool selected: Pen");

    CEmblazerDoc* second = NewLogo();
    ASSERT_NE(second, nullptr);
    // Each logo has a tool of its own, so a new one starts with none although the pen is still
    // chosen in the first. This text has no full stop, unlike the one shown when no logo is open.
    EXPECT_EQ(Frame()->GetPaneText(6567), "Tool selected: None");
    Frame()->GetMdiArea()->setActiveSubWindow(Frame()->FindChildFrame(first)->GetSubWindow());
    EXPECT_EQ(Frame()->GetPaneText(6567), penPane);

    // Each run closes the active logo, so two are needed to close both.
    Frame()->RunCommand(57602);
    Frame()->RunCommand(57602);
    ASSERT_EQ(SubWindows(), 0);
    // The same placeholder texts as right after the start: nothing of the last logo may remain.
    const std::pair<UINT, const char*> emptyPanes[] = {{61462, "Printer Selected"}, {61463, "Com Port Selected"},
                                                       {6565, "Position"}, {6566, "Dimension"},
                                                       {6567, "Tool selected: None."}};
    for (const auto& [id, text] : emptyPanes)
        EXPECT_EQ(Frame()->GetPaneText(id), text) << id;
}
