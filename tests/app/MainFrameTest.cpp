// SPDX-License-Identifier: Apache-2.0
#include "AppFixture.h"
#include "app/ChildFrame.h"
#include "dialogs/SelectPrinterDlg.h"
#include "document/EmblazerDoc.h"
#include "resources/ButtonPictures.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <set>

using namespace testing_support;

namespace {

// Starts the application on a prepared profile and looks at its main frame through menus,
// palettes, bars and title. The helpers write settings before the start, create a logo without a
// user at the dialog, and turn the menu bar into lists that can be compared.
class MainFrameTest : public AppFixture {
protected:
    // Profile values written before the start, as a previous run would have left them.
    void Profile(const char* section, const char* key, const QString& value)
    {
        // Goes through a profile object of its own, so it works while no application exists.
        // Settings read at the start must be written before Start().
        CProfile(CString("Emblazer")).WriteProfileString(CString(section), CString(key), CString(value));
    }

    CEmblazerDoc* NewLogo()
    {
        // File New opens the printer dialog inside the command, so its answer must already be
        // waiting. The first printer is chosen.
        m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) { static_cast<CSelectPrinterDlg&>(d).m_nSelected = 0; });
        Frame()->RunCommand(cmd::ID_FILE_NEW);
        const auto& docs = m_app->GetFirstDocTemplate()->GetDocuments();
        return docs.empty() ? nullptr : static_cast<CEmblazerDoc*>(docs.back());
    }

    // Every item of the current menu bar: popup title, item text and command id.
    std::vector<std::tuple<QString, QString, UINT>> MenuItems() const
    {
        // The id of an item is found by search: each id from 1 to 65535 is tried until the frame
        // returns this very action for it. Separators, and items that no id leads to, are left
        // out.
        std::vector<std::tuple<QString, QString, UINT>> items;
        for (QAction* popup : Frame()->GetMainWindow()->menuBar()->actions())
            for (QAction* item : popup->menu()->actions())
                if (!item->isSeparator())
                    for (UINT id = 1; id < 65536; ++id)
                        if (Frame()->FindMenuAction(id) == item)
                        {
                            items.emplace_back(popup->text(), item->text(), id);
                            // One id is enough; without the break an action found under two ids
                            // would be listed twice.
                            break;
                        }
        return items;
    }

    // Tells a grey picture from a coloured one: a pixel is grey when red, green and blue are
    // equal. Fully transparent pixels are passed over because their colour is not seen.
    static bool IsPlain(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
            {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() && (c.red() != c.green() || c.green() != c.blue()))
                    return false;
            }
        return true;
    }

    // Gives the items of one popup in menu order as "text=id", such as "E&xit=57665", so that one
    // comparison covers wording, order and command.
    static QList<QString> ItemsOf(const std::vector<std::tuple<QString, QString, UINT>>& items, const QString& popup)
    {
        QList<QString> out;
        for (const auto& [title, text, id] : items)
            if (title == popup)
                out << QStringLiteral("%1=%2").arg(text).arg(id);
        return out;
    }
};

} // namespace

TEST_F(MainFrameTest, MenuOfTheMainFrameWithoutADocumentAndOfTheDocumentFrameWithOne)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame()->MenuTitles(), (QStringList{"File", "View", "?"}));
    // This is a copy of the menu as it stands now, and it has to be taken again after the logo has
    // changed the menu bar.
    auto items = MenuItems();
    EXPECT_EQ(ItemsOf(items, "File"), (QList<QString>{"&New\tCtrl+N=57600", "&Open...\tCtrl+O=57601", "E&xit=57665"}));
    EXPECT_EQ(ItemsOf(items, "View"), (QList<QString>{"&Toolbar=59392", "&Status Bar=59393", "Desktop &Keys=32840"}));
    EXPECT_EQ(ItemsOf(items, "?"), (QList<QString>{"&Html Help=32784", "&About Emblazer...=57664",
                                                   "https://www.parvex.example/=32819"}));

    CEmblazerDoc* doc = NewLogo();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Frame()->MenuTitles(), (QStringList{"File", "Edit", "Send to Printer", "Image Options", "Tools",
                                                  "Zoom", "View", "Window", "?"}));
    items = MenuItems();
    EXPECT_EQ(ItemsOf(items, "File"),
              (QList<QString>{"&New\tCtrl+N=57600", "&Open...\tCtrl+O=57601", "&Close=57602", "&Save\tCtrl+S=57603",
                              "Save &As...=57604", "Load Logo from *.psw=32821", "Save Logo on *.psw=32822",
                              "E&xit=57665"}));
    EXPECT_EQ(ItemsOf(items, "Edit"), (QList<QString>{"&Undo\tCtrl+Z=57643", "Cu&t\tCtrl+X=57635", "&Copy\tCtrl+C=57634",
                                                      "&Paste\tCtrl+V=57637", "Paste Special\tCtrl+Alt+V=57639"}));
    EXPECT_EQ(ItemsOf(items, "Send to Printer"),
              (QList<QString>{"Conn&ect to the Printer\tCtrl+E=32791", "&Test Logo\tCtrl+T=32790",
                              "Program &Logo\tCtrl+L=32789", "&Print Logo\tCtrl+Q=32799",
                              "Printer Memor&y...=32841", "Change Co&m Port\tCtrl+M=32792"}));
    EXPECT_EQ(ItemsOf(items, "Image Options"),
              (QList<QString>{"Reverse &Image\tCtrl+I=32793", "Reverse &Row\tCtrl+W=32795",
                              "Reverse &Color\tCtrl+R=32797", "Thin &Frame\tCtrl+F=32812", "&Bold Frame\tCtrl+B=32813",
                              "&Double Frame\tCtrl+D=32814"}));
    // Texts are compared to the letter, including the space before the tab in the horizontal flip.
    // Alt+M is shown by two items, but the key itself runs only the flip, 32824, as the
    // accelerator test checks.
    EXPECT_EQ(ItemsOf(items, "Tools"),
              (QList<QString>{"Select All Pi&xels\tAlt+X=32782", "Refresh &View\tAlt+V=32783",
                              "&Clear All Pixels\tAlt+C=32781", "To Black White\tAlt+Q=32826",
                              "Invert All Pixels\tAlt+D=32823", "Flip Pixel Horizontal \tAlt+M=32824",
                              "Flip Pixel Vertical\tAlt+O=32825", "Select Pointer &Mode\tAlt+M=32779",
                              "Select &Pen\tAlt+P=32773", "Select &Brush\tAlt+B=32775", "Select &Eraser\tAlt+E=32772",
                              "Select F&ill\tAlt+I=32776", "Select &Area\tAlt+A=32774", "Select &Text\tAlt+T=61470",
                              "Select &Line\tAlt+L=32777", "Select &Rectangle\tAlt+R=32778",
                              "Select Ellip&se\tAlt+S=61491", "Select &Font\tAlt+F=61473"}));
    EXPECT_EQ(ItemsOf(items, "Zoom"), (QList<QString>{"&Large Size\tAlt+Z=61485", "&Normal Size\tAlt+N=61486",
                                                      "&Custom Size\tAlt+U=61487", "Show &Grid\tAlt+G=61480"}));
    // The palettes' command ids, 101 to 104 and 61493, are also the ids by which the frame finds
    // the palettes.
    EXPECT_EQ(ItemsOf(items, "View"),
              (QList<QString>{"&Toolbar=59392", "&Status Bar=59393", "&Image Options=103", "&Frames=104",
                              "&Actions=102", "&Draw=101", "&Pattern=61493", "Desktop &Keys=32840"}));
    EXPECT_EQ(ItemsOf(items, "Window"), (QList<QString>{"&Cascade=57650", "&Tile=57651"}));

    // A new logo offers what can be done with it; what needs a selection, a picture on the
    // clipboard, a connected printer, a coloured logo or magnified mode is greyed.
    const std::set<UINT> greyed = {cmd::ID_EDIT_UNDO,   cmd::ID_EDIT_CUT,       cmd::ID_EDIT_COPY,
                                   cmd::ID_EDIT_PASTE,  cmd::ID_EDIT_PASTE_SPECIAL, cmd::ID_TEST_LOGO,
                                   cmd::ID_PROGRAM_LOGO, cmd::ID_PRINT_LOGO,    cmd::ID_PRINTER_MEMORY, cmd::ID_CHANGE_COM_PORT,
                                   cmd::ID_TO_BLACK_WHITE, cmd::ID_ZOOM_NORMAL, cmd::ID_SHOW_GRID};
    Frame()->UpdateMenuStates();
    // The items are those of the document frame, so each of its commands is checked, and one
    // missing from the greyed set must be enabled.
    for (const auto& [popup, text, id] : items)
        EXPECT_EQ(Frame()->FindMenuAction(id)->isEnabled(), greyed.count(id) == 0) << id;

    // An item chosen from the menu runs its command, and the items then follow what it did.
    auto choose = [this](UINT id) {
        // The states are refreshed before the item is used, because a disabled action ignores
        // trigger(), and again afterwards so that the checks below see the result. A failed
        // assertion leaves only this lambda, not the test.
        Frame()->UpdateMenuStates();
        ASSERT_TRUE(Frame()->FindMenuAction(id)->isEnabled()) << id;
        Frame()->FindMenuAction(id)->trigger();
        Frame()->UpdateMenuStates();
    };
    auto offered = [this](UINT id) { return Frame()->FindMenuAction(id)->isEnabled(); };
    choose(cmd::ID_TOOL_PEN);
    EXPECT_EQ(doc->m_nTool, 10);
    EXPECT_TRUE(Frame()->FindMenuAction(cmd::ID_TOOL_PEN)->isChecked());
    // The steps from here build on each other: select, copy, paste and zoom each start from the
    // tool number the step before has left.
    choose(cmd::ID_SELECT_ALL_PIXELS);
    EXPECT_EQ(doc->m_nTool, 70) << "a selection is held";
    EXPECT_FALSE(Frame()->FindMenuAction(cmd::ID_TOOL_PEN)->isChecked());
    EXPECT_TRUE(offered(cmd::ID_EDIT_CUT) && offered(cmd::ID_EDIT_COPY) && offered(cmd::ID_EDIT_UNDO));
    choose(cmd::ID_EDIT_COPY);
    // All pixels were selected, so the copied picture has the size of the whole logo.
    EXPECT_EQ(m_ui->GetClipboardBitmap().size(), QSize(int(doc->m_nWidth), int(doc->m_nHeight)));
    // Copying ends the selection, and with nothing held Copy is greyed again.
    EXPECT_EQ(doc->m_nTool, 0);
    EXPECT_FALSE(offered(cmd::ID_EDIT_COPY));
    choose(cmd::ID_EDIT_PASTE);
    EXPECT_EQ(doc->m_nTool, 70) << "the pasted picture is held";
    EXPECT_FALSE(offered(cmd::ID_EDIT_PASTE)) << "while a picture is held";
    choose(cmd::ID_ZOOM_LARGE);
    // Choosing the large size gives the document another tool number, so the pasted picture is no
    // longer the held one.
    EXPECT_EQ(doc->m_nTool, 50);
    choose(cmd::ID_THIN_FRAME);
    EXPECT_TRUE(Frame()->FindMenuAction(cmd::ID_THIN_FRAME)->isChecked());
    EXPECT_TRUE(Frame()->FindMenuAction(cmd::ID_PALETTE_DRAW)->isChecked());

    // Hovering an item shows its prompt in the message pane; leaving the menu shows "Ready".
    emit Frame()->FindMenuAction(cmd::ID_TEST_LOGO)->hovered();
    EXPECT_EQ(Frame()->GetMessageText(), "Send the logo to the printer's memory and print it once");
    // Index 2 is "Send to Printer", the popup that holds Test Logo. The signal is emitted by hand
    // because no menu is really open.
    emit Frame()->GetMainWindow()->menuBar()->actions().value(2)->menu()->aboutToHide();
    EXPECT_EQ(Frame()->GetMessageText(), "Ready");
    emit Frame()->FindMenuAction(cmd::ID_WEB_LINK)->hovered();
    EXPECT_EQ(Frame()->GetMessageText(), "Link to https://www.parvex.example/");
}

TEST_F(MainFrameTest, EveryAcceleratorReachesItsCommand)
{
    WriteRegistry();
    auto app = std::make_unique<RecordingApp>();
    // Ownership goes to m_app on the next line, so the pointer is taken first and is good only
    // while m_app holds the application.
    RecordingApp* recording = app.get();
    m_app = std::move(app);
    ASSERT_TRUE(m_app->InitInstance());
    QMainWindow* window = Frame()->GetMainWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, alt = Qt::AltModifier, shift = Qt::ShiftModifier;
    // The ids are written as numbers, so a changed constant in the program does not change what is
    // expected here. A command may have several keys: Ctrl+Z and Alt+Backspace both give 57643. No
    // logo is open, yet each command must arrive.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        UINT id;
    } table[] = {
        {Qt::Key_N, ctrl, 57600},      {Qt::Key_O, ctrl, 57601},         {Qt::Key_S, ctrl, 57603},
        {Qt::Key_P, ctrl, 57607},      {Qt::Key_Z, ctrl, 57643},         {Qt::Key_Backspace, alt, 57643},
        {Qt::Key_X, ctrl, 57635},      {Qt::Key_Delete, shift, 57635},   {Qt::Key_C, ctrl, 57634},
        {Qt::Key_Insert, ctrl, 57634}, {Qt::Key_V, ctrl, 57637},         {Qt::Key_Insert, shift, 57637},
        {Qt::Key_V, ctrl | alt, 57639}, {Qt::Key_E, ctrl, 32791},        {Qt::Key_T, ctrl, 32790},
        {Qt::Key_L, ctrl, 32789},      {Qt::Key_Q, ctrl, 32799},         {Qt::Key_M, ctrl, 32792},
        {Qt::Key_I, ctrl, 32793},      {Qt::Key_W, ctrl, 32795},         {Qt::Key_R, ctrl, 32797},
        {Qt::Key_F, ctrl, 32812},      {Qt::Key_B, ctrl, 32813},         {Qt::Key_D, ctrl, 32814},
        {Qt::Key_X, alt, 32782},       {Qt::Key_V, alt, 32783},          {Qt::Key_C, alt, 32781},
        {Qt::Key_Q, alt, 32826},       {Qt::Key_D, alt, 32823},          {Qt::Key_M, alt, 32824},
        {Qt::Key_O, alt, 32825},       {Qt::Key_P, alt, 32773},          {Qt::Key_B, alt, 32775},
        {Qt::Key_E, alt, 32772},       {Qt::Key_I, alt, 32776},          {Qt::Key_A, alt, 32774},
        {Qt::Key_T, alt, 61470},       {Qt::Key_L, alt, 32777},          {Qt::Key_R, alt, 32778},
        {Qt::Key_S, alt, 61491},       {Qt::Key_F, alt, 61473},          {Qt::Key_Z, alt, 61485},
        {Qt::Key_N, alt, 61486},       {Qt::Key_U, alt, 61487},          {Qt::Key_G, alt, 61480},
        {Qt::Key_F6, Qt::NoModifier, 57680}, {Qt::Key_F6, shift, 57681}, {Qt::Key_W, alt, 32830},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(QKeySequence(QKeyCombination(row.mods, row.key)).toString().toStdString());
        // Each key starts with an empty log, so exactly one command, and the right one, must be
        // recorded for it.
        recording->m_log.clear();
        QTest::keyClick(Frame()->GetMdiArea(), row.key, row.mods);
        EXPECT_EQ(recording->m_log, std::vector<UINT>{row.id});
    }
    // No key selects the pointer, and a key outside the table runs nothing.
    recording->m_log.clear();
    QTest::keyClick(Frame()->GetMdiArea(), Qt::Key_K, alt);
    // Alt+M alone is in the table; the added Shift must keep it from matching.
    QTest::keyClick(Frame()->GetMdiArea(), Qt::Key_M, alt | shift);
    EXPECT_TRUE(recording->m_log.empty());
}

TEST_F(MainFrameTest, ColumnsWrapThePaletteButtonsIntoRows)
{
    // The columns are read at the start, so both settings are written before it. The Draw
    // palette's twelve buttons in four columns give three rows.
    Profile("General", "DrawToolColumns", "4");
    Profile("General", "PatternColumns", "0");
    ASSERT_TRUE(Start());
    CPaletteBar* draw = Frame()->GetPalette(cmd::ID_PALETTE_DRAW);
    ASSERT_NE(draw, nullptr);
    ASSERT_EQ(draw->GetCount(), 12);
    EXPECT_EQ(draw->GetRowCount(), 3);
    for (int i = 0; i < 12; ++i)
    {
        // The wrap mark sits on the last button of each row, here 3, 7 and 11. Buttons in the same
        // column share their left edge: button 6 stands below button 2.
        EXPECT_EQ((draw->GetButtonStyle(i) & TBBS_WRAPPED) != 0, i % 4 == 3) << i;
        EXPECT_EQ(draw->GetButton(i)->x(), draw->GetButton(i % 4)->x()) << "column " << i % 4;
    }
    EXPECT_EQ(Frame()->GetPalette(cmd::ID_PALETTE_ACTIONS)->GetRowCount(), 1) << "three buttons, three columns";
    EXPECT_EQ(Frame()->GetPalette(cmd::ID_PALETTE_PATTERN)->GetRowCount(), 12) << "no columns: one button a row";

    // Twelve buttons in six columns leave two rows, and the change takes effect without a restart.
    draw->SetColumns(6);
    EXPECT_EQ(draw->GetRowCount(), 2);
    EXPECT_GT(draw->GetWidget()->width(), draw->GetWidget()->height()) << "the palette's size follows its rows";
    EXPECT_TRUE(Frame()->OnClose());
    // Closing stores the six columns set while running, not the four read at the start.
    EXPECT_EQ(m_app->GetProfileInt(CString("General"), CString("DrawToolColumns"), 0), 6u);
    // The stored value is still the 0 from before the start; had the key been missing, the default
    // 9 would come back.
    EXPECT_EQ(m_app->GetProfileInt(CString("General"), CString("PatternColumns"), 9), 0u) << "never written";
}

TEST_F(MainFrameTest, ColorSettingsChooseTheStripOfEachPaletteOnItsOwn)
{
    // A pattern colour of 0 selects strip 180 and any other value tried selects 179, so 7 counts
    // like 1. The frames setting works in the same way with 154 and 153. The first two cases set
    // the two opposite ways, which shows that neither setting affects the other palette.
    const struct {
        const char* pattern;
        const char* frames;
        UINT patternBitmap;
        UINT framesBitmap;
    } cases[] = {{"0", "1", 180, 153}, {"1", "0", 179, 154}, {"7", "0", 179, 154}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("PatternColor=") + c.pattern + " OptionFramesColor=" + c.frames);
        // The order matters in each round: the old application is gone, then comes Reset, then the
        // settings, and last the start that reads them.
        Reset();
        Profile("General", "PatternColor", c.pattern);
        Profile("General", "OptionFramesColor", c.frames);
        ASSERT_TRUE(Start());
        EXPECT_EQ(Frame()->GetPaletteBitmap(cmd::ID_PALETTE_PATTERN), c.patternBitmap);
        EXPECT_EQ(Frame()->GetPaletteBitmap(cmd::ID_PALETTE_FRAMES), c.framesBitmap);
        // Neither of the two settings belongs to the Draw palette, so its strip stays the same in
        // each case.
        EXPECT_EQ(Frame()->GetPaletteBitmap(cmd::ID_PALETTE_DRAW), 148u);
        const QImage picture = Frame()->GetPalette(cmd::ID_PALETTE_FRAMES)->GetButton(0)->icon().pixmap(16, 15).toImage();
        // 154 is the grey strip of the Frames palette, so the button's picture is grey just when
        // that strip was chosen. This checks the icon itself, not only the reported number.
        EXPECT_EQ(IsPlain(picture), c.framesBitmap == 154);
        m_app.reset();
    }
}

TEST_F(MainFrameTest, EveryStripHasAPictureForEachButtonInBothStyles)
{
    // Each button takes a cell 16 dots wide. Strip 128 is 16 dots high, the others 15, and plain
    // marks the grey ones.
    const struct {
        UINT bitmap;
        int buttons;
        int height;
        bool plain;
    } strips[] = {{128, 17, 16, false}, {148, 12, 15, false}, {149, 12, 15, true}, {155, 3, 15, false},
                  {157, 3, 15, true},   {144, 3, 15, false},  {145, 3, 15, true},  {153, 3, 15, false},
                  {154, 3, 15, true},   {179, 12, 15, false}, {180, 12, 15, true}};
    for (const auto& s : strips)
    {
        SCOPED_TRACE(s.bitmap);
        for (int scale : {1, 2})
        {
            const QImage strip = res::ButtonStrip(s.bitmap, scale);
            // Both sides grow with the scale: strip 148 with twelve buttons measures 192 x 15 at
            // scale 1 and 384 x 30 at scale 2.
            ASSERT_EQ(strip.size(), QSize(16 * s.buttons * scale, s.height * scale));
            EXPECT_EQ(IsPlain(strip), s.plain);
            for (int b = 0; b < s.buttons; ++b)
            {
                const QImage cell = strip.copy(16 * b * scale, 0, 16 * scale, s.height * scale);
                int opaque = 0;
                for (int y = 0; y < cell.height(); ++y)
                    for (int x = 0; x < cell.width(); ++x)
                        opaque += cell.pixelColor(x, y).alpha() > 128;
                // The limit grows with the area of the cell: more than 8 visible dots at scale 1,
                // more than 32 at scale 2. A dot counts when it is more than half opaque, so faint
                // edges do not pass for a picture.
                EXPECT_GT(opaque, 8 * scale * scale) << "button " << b << " has a picture";
            }
        }
    }
    // A number that has no strip gives a null image.
    EXPECT_TRUE(res::ButtonStrip(150).isNull());

    // A pattern button shows its pattern dot for dot: the fine pattern alternates black and white.
    const QImage fine = res::ButtonStrip(180, 1);
    // 0x55 has bits 0, 2, 4 and 6 set. Bit 0 is black at x 2, and the clear bit 1 leaves x 3
    // white. The next row is shifted by one dot, so the dot below the black one is white.
    EXPECT_EQ(fine.pixelColor(2, 2), QColor(Qt::black)) << "bit 0 of 0x55 at the left: black";
    EXPECT_EQ(fine.pixelColor(3, 2), QColor(Qt::white));
    EXPECT_EQ(fine.pixelColor(2, 3), QColor(Qt::white));
}

TEST_F(MainFrameTest, ToolTipsSettingGivesOrWithholdsTipsAndPrompts)
{
    // Only the Draw palette is switched off; the Actions palette and the toolbar must keep their
    // tips.
    Profile("General", "DrawTool_ToolTips", "0");
    ASSERT_TRUE(Start());
    CPaletteBar* draw = Frame()->GetPalette(cmd::ID_PALETTE_DRAW);
    CPaletteBar* actions = Frame()->GetPalette(cmd::ID_PALETTE_ACTIONS);
    EXPECT_EQ(draw->GetButton(1)->toolTip(), "");
    EXPECT_EQ(actions->GetButton(1)->toolTip(), "Refresh View");
    EXPECT_EQ(Frame()->GetToolBar().GetButton(0)->toolTip(), "New");

    // The events are sent straight to the button, so the test does not depend on where the mouse
    // pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(actions->GetButton(1), &enter);
    EXPECT_EQ(Frame()->GetMessageText(), "Draw the logo again");
    // The pane must be back at "Ready" before the Draw button is tried, or an unchanged message
    // would prove nothing.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(actions->GetButton(1), &leave);
    EXPECT_EQ(Frame()->GetMessageText(), "Ready");
    QApplication::sendEvent(draw->GetButton(1), &enter);
    EXPECT_EQ(Frame()->GetMessageText(), "Ready") << "no fly-by prompts without tooltips";

    EXPECT_TRUE(Frame()->OnClose());
    // The default 7 is neither 0 nor 1. Getting it back means that the key is missing, while 0 or
    // 1 must have been stored.
    EXPECT_EQ(m_app->GetProfileInt(CString("General"), CString("DrawTool_ToolTips"), 7), 0u);
    EXPECT_EQ(m_app->GetProfileInt(CString("General"), CString("GenericTool_ToolTips"), 7), 1u);
    EXPECT_EQ(m_app->GetProfileInt(CString("General"), CString("Pattern_ToolTips"), 7), 7u) << "never written";
}

TEST_F(MainFrameTest, WindowPlacementIsReadAtCreationAndWrittenAtClose)
{
    // No placement stored: the frame starts maximised.
    ASSERT_TRUE(Start());
    // With no stored placement this is what the program does by itself, and closing it at once
    // shows what it stores for a maximised window.
    EXPECT_TRUE(Frame()->GetMainWindow()->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(Frame()->OnClose());
    const QString stored = m_app->GetProfileString(CString("Settings"), CString("WindowPos")).ToQString();
    // The text holds ten numbers: the flags, the show command, four that are -1 here, and the
    // left, top, right and bottom of the normal rectangle. Show command 3 stands for maximised and
    // 1 for normal.
    EXPECT_TRUE(stored.startsWith("2,3,-1,-1,-1,-1,")) << stored.toStdString();
    EXPECT_EQ(stored.split(',').size(), 10);

    // The offscreen platform's one screen; a stored rectangle is fitted into its available area.
    // The main window is at least 709 x 425 there, and one at 0,0 is placed at 2,2.
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
    const QRect byDefault; // the window's own, as with an empty rectangle stored
    const QSize whole(800, 800);
    // Right and bottom are edges, so 40,30,780,530 is 740 x 500. A rectangle partly outside is
    // moved in: 300,500,1100,1100 is 800 x 600 and goes to 0,200. One too large is cut to the
    // screen. One wholly outside or turned inside out gives the default. A text with fewer than
    // ten numbers is dropped whole, so the window starts maximised although its show command says
    // normal.
    const struct {
        const char* text;
        bool maximised;
        QRect geometry; // or only its size, when the rectangle is empty
    } cases[] = {
        {"0,1,-1,-1,-1,-1,40,30,780,530", false, QRect(40, 30, 740, 500)},
        {"2,3,-1,-1,-1,-1,40,30,780,530", true, QRect(40, 30, 740, 500)},
        {"2,2,-1,-1,-1,-1,40,30,780,530", true, QRect(40, 30, 740, 500)},
        {"0,1,-1,-1,-1,-1,300,500,1100,1100", false, QRect(0, 200, 800, 600)},
        {"0,1,-1,-1,-1,-1,-300,100,500,600", false, QRect(0, 100, 800, 500)},
        {"0,1,-1,-1,-1,-1,0,0,100000,100000", false, QRect(QPoint(), whole)},
        {"0,1,-1,-1,-1,-1,-2147483648,-2147483648,2147483647,2147483647", false, QRect(QPoint(), whole)},
        {"0,1,-1,-1,-1,-1,-900,-700,-100,-200", false, byDefault},
        {"0,1,-1,-1,-1,-1,2147483000,0,2147483647,600", false, byDefault},
        {"0,1,-1,-1,-1,-1,300,200,100,100", false, byDefault},
        {"0,1,-1,-1,-1,-1,40,30,840", true, byDefault},
        {"0,1,-1,-1,-1,-1,40,30,840,", true, byDefault},
        {"nonsense", true, byDefault},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        QRect expected = c.geometry;
        // A null rectangle means the program's own default, which is not written down here but
        // measured: a separate start with an empty rectangle and the same show state gives the
        // value to expect.
        if (expected.isNull())
        {
            m_app.reset();
            Reset();
            Profile("Settings", "WindowPos", c.maximised ? "2,3,-1,-1,-1,-1,0,0,0,0" : "0,1,-1,-1,-1,-1,0,0,0,0");
            ASSERT_TRUE(Start());
            // normalGeometry gives the rectangle of the restored window even while the window is
            // maximised, so both kinds of case can be compared in the same way.
            expected = Frame()->GetMainWindow()->normalGeometry();
        }
        // This ends the measuring run or the run of the previous case, so that each case starts
        // from the text under test and not from what an earlier run stored.
        m_app.reset();
        Reset();
        Profile("Settings", "WindowPos", c.text);
        ASSERT_TRUE(Start());
        QMainWindow* window = Frame()->GetMainWindow();
        EXPECT_EQ(bool(window->windowState() & Qt::WindowMaximized), c.maximised);
        // A window that fills the screen is compared by size alone, because its corner does not
        // stay at 0,0.
        if (expected.topLeft() == QPoint() && expected.size() == whole)
            EXPECT_EQ(window->normalGeometry().size(), whole);
        else
            EXPECT_EQ(window->normalGeometry(), expected);
    }

    // Closing a normal window stores flags 0, the show command and its rectangle.
    m_app.reset();
    Reset();
    Profile("Settings", "WindowPos", "0,1,-1,-1,-1,-1,40,30,780,530");
    ASSERT_TRUE(Start());
    Frame()->GetMainWindow()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()->GetMainWindow()));
    // The stored edges are 50 + 1100 = 1150 and 60 + 800 = 860. QRect::right() and bottom() would
    // each be one less. The size is larger than the screen and is stored as it is, since the
    // fitting belongs to the start.
    Frame()->GetMainWindow()->setGeometry(50, 60, 1100, 800);
    EXPECT_TRUE(Frame()->OnClose());
    EXPECT_EQ(m_app->GetProfileString(CString("Settings"), CString("WindowPos")).ToQString(),
              "0,1,-1,-1,-1,-1,50,60,1150,860");
}

TEST_F(MainFrameTest, PalettesDockInOneColumnOnTheRightAndFloatWithTheirTitle)
{
    ASSERT_TRUE(Start());
    QMainWindow* window = Frame()->GetMainWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Pairs the height of each dock with its title, so that sorting by the first value lists the
    // titles from top to bottom whatever the order of the ids.
    std::vector<std::pair<int, QString>> column;
    for (UINT id : {101u, 102u, 103u, 104u, 61493u})
    {
        QDockWidget* dock = Frame()->GetDockOf(*Frame()->GetPalette(id));
        ASSERT_NE(dock, nullptr);
        // Docks in the same area could still be stacked as tabs or stand side by side; the order
        // of their heights is checked further down.
        EXPECT_EQ(window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
        EXPECT_FALSE(dock->isFloating());
        column.emplace_back(dock->y(), dock->windowTitle());
        // Docked, the grip shows the title.
        ASSERT_NE(dock->titleBarWidget(), nullptr);
        auto* label = dock->titleBarWidget()->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), dock->windowTitle());
        EXPECT_TRUE(label->isVisible());
        EXPECT_GE(dock->titleBarWidget()->width(), label->width());
    }
    std::sort(column.begin(), column.end());
    QStringList order;
    for (const auto& [y, title] : column)
        order << title;
    // Each palette goes in directly after the Pattern palette.
    EXPECT_EQ(order, (QStringList{"Pattern", "Draw", "Actions", "Frames", "Image Options"}));

    // The reference is to a bar of the running frame and must not be used once m_app is reset.
    CPaletteBar& draw = *Frame()->GetPalette(cmd::ID_PALETTE_DRAW);
    Frame()->FloatControlBar(draw, window->geometry().topLeft() + QPoint(200, 200));
    EXPECT_TRUE(Frame()->GetDockOf(draw)->isFloating());
    EXPECT_EQ(Frame()->GetDockOf(draw)->windowTitle(), "Draw");
    // A null title bar widget makes Qt give the dock its ordinary title, so the grip has to go
    // when the palette floats and come back when it docks.
    EXPECT_EQ(Frame()->GetDockOf(draw)->titleBarWidget(), nullptr) << "floating, the palette shows its title";

    // A docked palette's grip is its title area: a double click there floats it.
    QDockWidget* actions = Frame()->GetDockOf(*Frame()->GetPalette(cmd::ID_PALETTE_ACTIONS));
    ASSERT_NE(actions->titleBarWidget(), nullptr);
    // The point lies near the left end of the grip. The double click goes to the grip widget
    // itself, not to the dock around it.
    QTest::mouseDClick(actions->titleBarWidget(), Qt::LeftButton, {}, QPoint(10, 3));
    EXPECT_TRUE(actions->isFloating());
    actions->setFloating(false);
    EXPECT_NE(actions->titleBarWidget(), nullptr) << "docked again: the grip is back";

    // The View menu hides a palette and takes its check mark away; the next start shows it again.
    Frame()->RunCommand(cmd::ID_PALETTE_FRAMES);
    EXPECT_FALSE(Frame()->IsControlBarVisible(*Frame()->GetPalette(cmd::ID_PALETTE_FRAMES)));
    EXPECT_EQ(Frame()->QueryCommandState(cmd::ID_PALETTE_FRAMES).m_nCheck, 0);
    // Draw keeps its check mark, so hiding one palette leaves the state of another alone.
    EXPECT_EQ(Frame()->QueryCommandState(cmd::ID_PALETTE_DRAW).m_nCheck, 1);
    // The toolbar is hidden as well, so that a hidden bar that is not a palette is among the
    // states written at close.
    Frame()->RunCommand(cmd::ID_VIEW_TOOLBAR);
    EXPECT_EQ(Frame()->QueryCommandState(cmd::ID_VIEW_TOOLBAR).m_nCheck, 0);
    EXPECT_TRUE(Frame()->OnClose());

    // The bars' state went under "General", one section a bar.
    EXPECT_EQ(m_app->GetProfileInt(CString("General-Summary"), CString("Bars"), 0), 7u);
    // The states are gathered by id because the number of a bar's section says nothing about which
    // bar it holds. The default 9 would show a value that is missing.
    std::map<UINT, std::pair<UINT, UINT>> state; // id -> visible, floating
    for (int i = 0; i < 7; ++i)
    {
        const CString section(QStringLiteral("General-Bar%1").arg(i));
        state[m_app->GetProfileInt(section, CString("BarID"), 0)] = {
            m_app->GetProfileInt(section, CString("Visible"), 9), m_app->GetProfileInt(section, CString("Floating"), 9)};
    }
    // Draw was left floating, Frames hidden and Pattern untouched. 0xE800 is 59392, the toolbar's
    // command id, and it was hidden too.
    EXPECT_EQ(state[101], std::make_pair(1u, 1u));
    EXPECT_EQ(state[104], std::make_pair(0u, 0u));
    EXPECT_EQ(state[61493], std::make_pair(1u, 0u));
    EXPECT_EQ(state[0xE800], std::make_pair(0u, 0u));

    m_app.reset();
    ASSERT_TRUE(Start());
    // The stored state is not applied at the next start: the hidden palette is shown and the
    // floating one is docked again.
    EXPECT_TRUE(Frame()->IsControlBarVisible(*Frame()->GetPalette(cmd::ID_PALETTE_FRAMES)));
    EXPECT_FALSE(Frame()->GetDockOf(*Frame()->GetPalette(cmd::ID_PALETTE_DRAW))->isFloating());
}

TEST_F(MainFrameTest, ButtonsFollowTheUpdateHandlersAndRunTheirCommands)
{
    ASSERT_TRUE(Start());
    CToolBar& toolbar = Frame()->GetToolBar();
    CPaletteBar* draw = Frame()->GetPalette(cmd::ID_PALETTE_DRAW);
    // Buttons change only when the states are refreshed, so this call comes before each group of
    // checks on them.
    Frame()->UpdateBarStates();
    // Finds a button by command id, for the toolbar as well as for a palette, and gives null when
    // the bar has none.
    auto button = [](CToolBar& bar, UINT id) -> QToolButton* {
        for (int i = 0; i < bar.GetCount(); ++i)
            if (bar.GetItemID(i) == id)
                return bar.GetButton(i);
        return nullptr;
    };
    ASSERT_NE(button(toolbar, cmd::ID_FILE_NEW), nullptr);
    EXPECT_TRUE(button(toolbar, cmd::ID_FILE_NEW)->isEnabled());
    EXPECT_FALSE(button(toolbar, cmd::ID_FILE_SAVE)->isEnabled()) << "no logo";
    EXPECT_FALSE(Frame()->QueryCommandState(cmd::ID_UNUSED_ALT_W).m_bEnabled) << "no handler: disabled";

    m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) { static_cast<CSelectPrinterDlg&>(d).m_nSelected = 0; });
    // The click goes through the button to the command, and the printer dialog it opens takes the
    // answer queued just before.
    button(toolbar, cmd::ID_FILE_NEW)->click();
    ASSERT_EQ(m_app->GetFirstDocTemplate()->GetDocuments().size(), 1u) << "the button ran File New";
    Frame()->UpdateBarStates();
    EXPECT_TRUE(button(toolbar, cmd::ID_FILE_SAVE)->isEnabled());
    // Every Draw button but Normal Size is offered for a logo shown dot for dot; a click on one
    // chooses its tool and checks it.
    CDocument* doc = m_app->GetFirstDocTemplate()->GetDocuments()[0];
    for (int i = 0; i < draw->GetCount(); ++i)
        EXPECT_EQ(draw->GetButton(i)->isEnabled(), draw->GetItemID(i) != cmd::ID_ZOOM_NORMAL) << draw->GetItemID(i);
    button(*draw, cmd::ID_TOOL_ELLIPSE)->click();
    EXPECT_EQ(static_cast<CEmblazerDoc*>(doc)->m_nTool, 120);
    // The click has already changed the document's tool; the check marks follow only with this
    // refresh.
    Frame()->UpdateBarStates();
    EXPECT_TRUE(button(*draw, cmd::ID_TOOL_ELLIPSE)->isChecked());
    EXPECT_FALSE(button(*draw, cmd::ID_TOOL_PEN)->isChecked());

    // The document frame takes its size from the view and offers no minimise or maximise box; its
    // border resizes it (WindowArrangementTest drags it).
    CChildFrame* child = Frame()->FindChildFrame(doc);
    ASSERT_NE(child, nullptr);
    QMdiSubWindow* sub = child->GetSubWindow();
    // A window of fixed size would have equal limits, so a gap between them in both directions
    // means that the border can move.
    EXPECT_LT(sub->minimumSize().width(), sub->maximumSize().width());
    EXPECT_LT(sub->minimumSize().height(), sub->maximumSize().height());
    EXPECT_FALSE(sub->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
}

TEST_F(MainFrameTest, StatusBarHasTheLockIndicatorsAfterTheToolPane)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame()->GetMessageText(), "Ready");
    // The panes keep their width while their lock is off, so their text may be empty but the width
    // may not be zero.
    for (UINT id : {59137u, 59138u, 59139u})
        EXPECT_GT(Frame()->GetPaneWidth(id), 0) << id;
    // Offscreen there is no keyboard to ask: every lock reads as off.
    EXPECT_EQ(Frame()->GetPaneText(59137), "");
}

TEST_F(MainFrameTest, TitleAndMenuNameOnlyALogoWhoseWindowIsShown)
{
    ASSERT_TRUE(Start());
    QMainWindow* window = Frame()->GetMainWindow();

    // While File New asks for the printer the new logo has no window yet.
    QString titleDuringQuestion;
    QStringList menusDuringQuestion;
    // The program becomes the active one while the question is up, as at a first start.
    m_ui->QueueDialogAnswer(IDCANCEL, [&](CDialog&) {
        // This runs inside File New, while the dialog waits for its answer. Title and menus are
        // copied here because they can change as soon as the command goes on.
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        titleDuringQuestion = window->windowTitle();
        menusDuringQuestion = Frame()->MenuTitles();
    });
    Frame()->RunCommand(cmd::ID_FILE_NEW);
    EXPECT_EQ(titleDuringQuestion, "Emblazer");
    EXPECT_EQ(menusDuringQuestion, (QStringList{"File", "View", "?"}));
    // Cancelling the question leaves no logo behind, so the title is still the bare program name.
    EXPECT_EQ(window->windowTitle(), "Emblazer");

    CEmblazerDoc* first = NewLogo();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(window->windowTitle(), "Emblazer - " + first->GetTitle().ToQString());
    m_ui->QueueDialogAnswer(IDOK, [&](CDialog& d) {
        titleDuringQuestion = window->windowTitle();
        // The second printer is chosen here, and the title is read before the answer lets the new
        // logo get its window.
        static_cast<CSelectPrinterDlg&>(d).m_nSelected = 1;
    });
    Frame()->RunCommand(cmd::ID_FILE_NEW);
    // During the question the title still names the first logo, the only one with a window, and
    // takes the new name afterwards.
    EXPECT_EQ(titleDuringQuestion, "Emblazer - " + first->GetTitle().ToQString());
    CDocument* second = m_app->GetFirstDocTemplate()->GetDocuments().back();
    EXPECT_EQ(window->windowTitle(), "Emblazer - " + second->GetTitle().ToQString());

    // Closing the logos one by one names the one left, then none.
    Frame()->RunCommand(57602);
    // 57602 is the File menu's Close. It closes the active logo, the second one, and the first
    // becomes active.
    EXPECT_EQ(window->windowTitle(), "Emblazer - " + first->GetTitle().ToQString());
    Frame()->RunCommand(57602);
    EXPECT_EQ(window->windowTitle(), "Emblazer");
    EXPECT_EQ(Frame()->MenuTitles(), (QStringList{"File", "View", "?"}));
}

TEST_F(MainFrameTest, WindowMenuListsTheOpenLogosAndSwitchesBetweenThem)
{
    ASSERT_TRUE(Start());
    CEmblazerDoc* first = NewLogo();
    CEmblazerDoc* second = NewLogo();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    QMainWindow* window = Frame()->GetMainWindow();
    // The menu is looked up anew on each call rather than kept, so a rebuilt menu bar leaves no
    // stale pointer. The title has no ampersand in the program's key set; null means that there is
    // no such popup.
    auto windowMenu = [window]() -> QMenu* {
        for (QAction* popup : window->menuBar()->actions())
            if (popup->text() == "Window")
                return popup->menu();
        return nullptr;
    };
    // The numbered entries after the separator, as "text" or "text*" for the checked one.
    auto entries = [&] {
        QMenu* menu = windowMenu();
        // The signal that Qt sends before a menu opens is emitted by hand, so the entries are read
        // as a user opening the menu would find them.
        emit menu->aboutToShow();
        QStringList out;
        bool afterSeparator = false;
        for (QAction* action : menu->actions())
        {
            // A hidden separator turns the collecting off, so entries count only after a visible
            // one, and Cascade and Tile before it are left out.
            if (action->isSeparator())
                afterSeparator = action->isVisible();
            else if (afterSeparator)
                out << action->text() + (action->isChecked() ? "*" : "");
        }
        return out;
    };
    const QString one = first->GetTitle().ToQString();
    const QString two = second->GetTitle().ToQString();
    // The newest logo is the active one and has the mark. The ampersand before the number makes
    // the digit its key in the open menu.
    EXPECT_EQ(entries(), (QStringList{"&1 " + one, "&2 " + two + "*"}));

    for (QAction* action : windowMenu()->actions())
        if (action->text() == "&1 " + one)
            action->trigger();
    EXPECT_EQ(window->windowTitle(), "Emblazer - " + one);
    EXPECT_EQ(entries(), (QStringList{"&1 " + one + "*", "&2 " + two}));

    // A File New still asking for its printer is not listed; a closed logo leaves the list.
    m_ui->QueueDialogAnswer(IDCANCEL, [&](CDialog&) { EXPECT_EQ(entries().size(), 2); });
    Frame()->RunCommand(cmd::ID_FILE_NEW);
    // The first logo is active after the switch, so it is the one closed. The second then moves up
    // from number 2 to number 1 and gets the mark.
    Frame()->RunCommand(57602);
    EXPECT_EQ(entries(), (QStringList{"&1 " + two + "*"}));
}
