// SPDX-License-Identifier: Apache-2.0
#include "AppFixture.h"
#include "dialogs/SelectPrinterDlg.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "resources/Accelerators.h"
#include "resources/Menus.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <set>

using namespace testing_support;

namespace {

// Names a key in failure messages, such as "Ctrl+W". PortableText keeps the name the same on every
// platform and in every language.
QString KeyName(QKeyCombination keys)
{
    return QKeySequence(keys).toString(QKeySequence::PortableText);
}

// The Alt+letter of every menu title of both frames, as the desktop set lets them open.
std::map<int, QString> TitleMnemonics()
{
    std::map<int, QString> keys;
    for (UINT frame : {cmd::IDR_MAINFRAME, cmd::IDR_EMBLAZTYPE})
        for (const res::MenuPopup& popup : res::FrameMenu(frame))
        {
            // The mnemonic of "&File" is Alt+F, and a title without an ampersand gives an empty
            // sequence. The combined value has the same form as an accelerator's, so the two can
            // be compared as integers.
            const QKeySequence mnemonic = QKeySequence::mnemonic(QString::fromUtf8(popup.title));
            EXPECT_FALSE(mnemonic.isEmpty()) << popup.title;
            if (!mnemonic.isEmpty())
                keys[mnemonic[0].toCombined()] = QString::fromUtf8(popup.title);
        }
    return keys;
}

TEST(KeySets, NeitherSetHasAKeyTwiceAndTheDesktopSetLeavesTheDesktopItsKeys)
{
    for (res::KeySet set : {res::KeySet::Program, res::KeySet::Desktop})
    {
        // emplace reports false when the key is already in the map, so a second command on the
        // same key fails here.
        std::map<int, UINT> seen;
        for (const res::Accelerator& a : res::AcceleratorTable(set))
            EXPECT_TRUE(seen.emplace(a.keys.toCombined(), a.id).second)
                << KeyName(a.keys).toStdString() << " twice in set " << int(set);
    }

    const std::map<int, QString> mnemonics = TitleMnemonics();
    // File, View and ? stand in both frames and fall together in the map. Two titles sharing a
    // letter would fall together too, so a count of nine also proves that the letters differ.
    ASSERT_EQ(mnemonics.size(), 9u) << "File, Edit, Send to Printer, Image Options, Tools, Zoom, View, Window, ?";
    for (const res::Accelerator& a : res::AcceleratorTable(res::KeySet::Desktop))
    {
        const std::string name = KeyName(a.keys).toStdString();
        EXPECT_EQ(mnemonics.count(a.keys.toCombined()), 0u) << name << " opens a menu in the desktop set";
        // A key the desktop takes may stay in the set only if it runs the command the desktop
        // means by it. A meaning left at 0 matches no real command.
        UINT meaning = 0;
        if (res::IsTakenByDesktop(a.keys, &meaning))
            EXPECT_EQ(meaning, a.id) << name << " is the desktop's, not command " << a.id;
    }
    // The rule catches the keys the desktop takes as a family, not only the listed ones.
    for (QKeyCombination taken : {Qt::CTRL | Qt::ALT | Qt::Key_V, Qt::META | Qt::Key_P, Qt::ALT | Qt::Key_F4,
                                  Qt::ALT | Qt::Key_Tab, QKeyCombination(Qt::Key_F11)})
        EXPECT_TRUE(res::IsTakenByDesktop(taken)) << KeyName(taken).toStdString();
    // These keys guard the other side: a rule that claimed too much would fail here.
    for (QKeyCombination free : {Qt::CTRL | Qt::Key_T, Qt::ALT | Qt::Key_G, QKeyCombination(Qt::Key_P)})
        EXPECT_FALSE(res::IsTakenByDesktop(free)) << KeyName(free).toStdString();
}

TEST(KeySets, TheDesktopSetKeepsAKeyForEveryCommandAndGivesTheDesktopMeanings)
{
    // Ids are collected, not keys, so a command that has two keys in the program's set needs only
    // one in the desktop set. The command on Alt+W is exempt, because that key opens the Window
    // menu there.
    std::set<UINT> desktopCommands;
    for (const res::Accelerator& a : res::AcceleratorTable(res::KeySet::Desktop))
        desktopCommands.insert(a.id);
    for (const res::Accelerator& a : res::AcceleratorTable(res::KeySet::Program))
        if (a.id != cmd::ID_UNUSED_ALT_W)
            EXPECT_EQ(desktopCommands.count(a.id), 1u) << "command " << a.id << " lost its key";

    // A 0 means that the key runs no command in that set. Alt+F, for example, goes from Select
    // Font to nothing, which leaves it free to open the File menu.
    const struct {
        QKeyCombination keys;
        UINT program;
        UINT desktop;
    } moved[] = {
        {Qt::CTRL | Qt::Key_W, cmd::ID_REVERSE_ROW, cmd::ID_FILE_CLOSE},
        {Qt::CTRL | Qt::Key_Q, cmd::ID_PRINT_LOGO, cmd::ID_APP_EXIT},
        {Qt::ALT | Qt::Key_F, cmd::ID_SELECT_FONT, 0},
        {Qt::ALT | Qt::Key_E, cmd::ID_TOOL_ERASER, 0},
        {Qt::ALT | Qt::Key_W, cmd::ID_UNUSED_ALT_W, 0},
        {QKeyCombination(Qt::Key_E), 0, cmd::ID_TOOL_ERASER},
    };
    for (const auto& row : moved)
    {
        SCOPED_TRACE(KeyName(row.keys).toStdString());
        EXPECT_EQ(res::FindAccelerator(row.keys, res::KeySet::Program), row.program);
        EXPECT_EQ(res::FindAccelerator(row.keys, res::KeySet::Desktop), row.desktop);
    }
    // Ctrl+W now closes the file, so Reverse Row needs this other key.
    EXPECT_EQ(res::KeyTextOf(cmd::ID_REVERSE_ROW, res::KeySet::Desktop), "Ctrl+Shift+R");
    EXPECT_EQ(res::KeyTextOf(cmd::ID_TOOL_POINTER, res::KeySet::Program), "") << "no key selects the pointer";
}

class KeySetsTest : public AppFixture {
protected:
    // Writes through a profile object of its own, so it can be called before there is an
    // application.
    void SetDesktopKeysInProfile(int value)
    {
        CProfile(CString("Emblazer")).WriteProfileInt(CString("General"), CString("DesktopKeys"), value);
    }
    int DesktopKeysInProfile() const
    {
        // The default of -1 tells a value that was never written from a stored 0 or 1.
        return int(CProfile(CString("Emblazer")).GetProfileInt(CString("General"), CString("DesktopKeys"), -1));
    }

    // The answer is queued first because File New asks for the printer while the command runs. It
    // picks the first printer; the result is the last document of the template, or null when there
    // is none.
    CEmblazerDoc* NewLogo()
    {
        m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) { static_cast<CSelectPrinterDlg&>(d).m_nSelected = 0; });
        Frame()->RunCommand(cmd::ID_FILE_NEW);
        const auto& docs = m_app->GetFirstDocTemplate()->GetDocuments();
        return docs.empty() ? nullptr : static_cast<CEmblazerDoc*>(docs.back());
    }

    // The text includes the ampersand and, after a tab, the shortcut. The id must be in the
    // current menu, since the action is used unchecked.
    QString MenuText(UINT id) const { return Frame()->FindMenuAction(id)->text(); }
};

TEST_F(KeySetsTest, EveryKeyOfTheDesktopSetReachesItsCommandAndATextBoxKeepsItsLetters)
{
    // The start reads the key set from the profile, so the value has to be there before
    // InitInstance.
    SetDesktopKeysInProfile(1);
    WriteRegistry();
    auto app = std::make_unique<RecordingApp>();
    // m_app takes over ownership; this pointer stays good only as long as m_app holds the
    // application.
    RecordingApp* recording = app.get();
    m_app = std::move(app);
    ASSERT_TRUE(m_app->InitInstance());
    ASSERT_EQ(Frame()->GetKeySet(), res::KeySet::Desktop);
    QMainWindow* window = Frame()->GetMainWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    for (const res::Accelerator& a : res::AcceleratorTable(res::KeySet::Desktop))
    {
        SCOPED_TRACE(KeyName(a.keys).toStdString());
        // With the log emptied before each key, the comparison fails both when nothing arrives and
        // when a second command runs as well.
        recording->m_log.clear();
        QTest::keyClick(Frame()->GetMdiArea(), a.keys.key(), a.keys.keyboardModifiers());
        EXPECT_EQ(recording->m_log, std::vector<UINT>{a.id});
    }

    // A focused text box takes a plain letter as text; with Ctrl it is still a command.
    auto* box = new QLineEdit(Frame()->GetMdiArea());
    // A child made after its parent was shown stays hidden until it is shown itself, and a hidden
    // box would not get the focus.
    box->show();
    box->setFocus();
    recording->m_log.clear();
    // P alone selects the pen in this set, so an empty log proves that the box came first.
    QTest::keyClick(box, Qt::Key_P);
    EXPECT_EQ(box->text(), "p");
    EXPECT_TRUE(recording->m_log.empty());
    QTest::keyClick(box, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(recording->m_log, std::vector<UINT>{cmd::ID_TEST_LOGO});
}

TEST_F(KeySetsTest, SwitchingTheSetRebindsTheKeysAndTheMenusAtOnceAndIsKeptInTheProfile)
{
    WriteRegistry();
    m_app = std::make_unique<CEmblazerApp>();
    ASSERT_TRUE(m_app->InitInstance());
    QMainWindow* window = Frame()->GetMainWindow();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << "a menu's Alt key works in the active window";
    CEmblazerDoc* doc = NewLogo();
    ASSERT_NE(doc, nullptr);
    auto* view = static_cast<CEmblazerView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    QCoreApplication::processEvents(); // the posted activation of the new logo's window first

    // The program's set: Ctrl+W is Reverse Row, and Alt+F, Select Font, opens no menu.
    EXPECT_EQ(Frame()->GetKeySet(), res::KeySet::Program);
    EXPECT_EQ(Frame()->MenuTitles().first(), "File");
    EXPECT_EQ(MenuText(cmd::ID_REVERSE_ROW), "Reverse &Row\tCtrl+W");
    QTest::keyClick(Frame()->GetMdiArea(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(view->m_bReverseRow);
    QTest::keyClick(Frame()->GetMdiArea(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // The check marks are brought up to date by this call, so it comes before each look at them.
    Frame()->UpdateMenuStates();
    EXPECT_FALSE(Frame()->FindMenuAction(cmd::ID_DESKTOP_KEYS)->isChecked());
    Frame()->FindMenuAction(cmd::ID_DESKTOP_KEYS)->trigger();
    Frame()->UpdateMenuStates();
    EXPECT_EQ(Frame()->GetKeySet(), res::KeySet::Desktop);
    EXPECT_TRUE(Frame()->FindMenuAction(cmd::ID_DESKTOP_KEYS)->isChecked());
    // The titles carry their ampersands only in this set; in the program's set the first one was
    // plain "File".
    EXPECT_EQ(Frame()->MenuTitles(), (QStringList{"&File", "&Edit", "&Send to Printer", "&Image Options", "&Tools",
                                                  "&Zoom", "&View", "&Window", "&?"}));
    EXPECT_EQ(MenuText(cmd::ID_REVERSE_ROW), "Reverse &Row\tCtrl+Shift+R");
    EXPECT_EQ(MenuText(cmd::ID_FILE_CLOSE), "&Close\tCtrl+W");
    EXPECT_EQ(MenuText(cmd::ID_TOOL_ERASER), "Select &Eraser\tE");
    EXPECT_EQ(MenuText(cmd::ID_FILE_SAVE_AS), "Save &As...\tCtrl+Shift+S");

    // Alt+F opens the File menu.
    QTest::keyClick(Frame()->GetMdiArea(), Qt::Key_F, Qt::AltModifier);
    auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open, window->menuBar()->actions().first()->menu());
    // An open popup would take the keys sent next.
    open->close();

    QTest::keyClick(Frame()->GetMdiArea(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl+W had switched the reversal on above, so the new key shows its effect by switching it
    // off.
    EXPECT_FALSE(view->m_bReverseRow) << "Reverse Row moved to Ctrl+Shift+R";
    QTest::keyClick(Frame()->GetMdiArea(), Qt::Key_P);
    EXPECT_EQ(doc->m_nTool, 10) << "P selects the pen";
    QTest::keyClick(Frame()->GetMdiArea(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(m_app->GetFirstDocTemplate()->GetDocuments().empty()) << "Ctrl+W closed the logo";

    // Ctrl+Q quits; the set is written with the other settings at close and read at the next start.
    QTest::keyClick(Frame()->GetMdiArea(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(DesktopKeysInProfile(), 1);
    // The old application is destroyed before the next is made; a plain assignment would build the
    // new one while the old still lived.
    m_app.reset();
    m_app = std::make_unique<CEmblazerApp>();
    ASSERT_TRUE(m_app->InitInstance());
    EXPECT_EQ(Frame()->GetKeySet(), res::KeySet::Desktop);
    EXPECT_EQ(Frame()->MenuTitles(), (QStringList{"&File", "&View", "&?"}));
}

} // namespace
