// SPDX-License-Identifier: Apache-2.0
#include "MainFrame.h"
#include "framework/WinApp.h"
#include "resources/ButtonPictures.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "resources/Toolbars.h"

#include <QDockWidget>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

using namespace cmd;

namespace {

// Builds the main window's bars and keeps them working: the toolbar and banner go into two bands
// along the top, the palettes into dock widgets. Most methods walk the table from Palettes(),
// which ties a palette's id to its bar object and its settings. CreatePalettes fills m_docks, and
// docking, floating, showing and saving find a palette's dock there through GetDockOf, so
// DockPalettes has to come after it. The main toolbar never enters that map, and the code that
// shows it or tests its visibility falls back to its band. Command handlers toggle the bars,
// UpdateBarStates refreshes their buttons, and SaveBarState writes their state to the profile.
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_DIALOGBAR = 0xE805;

// The slim handle a docked palette shows in place of a title bar: its title in a small font and
// grip lines after it. Floating, the palette shows its own title bar. Mouse events pass through
// to the dock, where a drag or a double click floats it.
class DockGrip : public QWidget {
public:
    DockGrip(const QString& title, QWidget* parent) : QWidget(parent), m_label(new QLabel(title, this))
    {
        QFont small = font();
        // Four fifths of the inherited size but at least 6 points: 9 gives 7.2, 7 gives 6 instead
        // of 5.6. A font sized in pixels reports -1 here and also ends up at 6.
        small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
        m_label->setFont(small);
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_label->adjustSize();
        m_label->move(3, 0);
        setFixedHeight(std::max(7, m_label->height()));
    }
    // The dock takes its title area from this hint.
    QSize sizeHint() const override { return QSize(m_label->width() + 20, height()); }

protected:
    // Draws two grip lines, each a light row over a dark one, centred in the height and running
    // from just after the title to 3 pixels before the right edge. At a height of 15, top is 5, so
    // the light rows fall on 6 and 9 and the dark ones on 7 and 10. At the hinted width the lines
    // are 11 pixels long.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QPalette& pal = palette();
        const int left = m_label->geometry().right() + 4;
        const int top = (height() - 5) / 2;
        for (int y = top + 1; y <= top + 4; y += 3)
        {
            p.fillRect(QRect(left, y, width() - left - 3, 1), pal.color(QPalette::Light));
            p.fillRect(QRect(left, y + 1, width() - left - 3, 1), pal.color(QPalette::Dark));
        }
    }

private:
    QLabel* m_label;
};

// Separators get no icon, so the result can be shorter than ids: a button, a separator and a
// button give two icons. Icons keep the order of the buttons.
std::vector<QIcon> Pictures(const std::vector<UINT>& ids, res::PictureStyle style, QSize grid)
{
    std::vector<QIcon> icons;
    for (UINT id : ids)
        if (id != res::kToolbarSeparator)
            icons.push_back(res::ButtonIcon(id, style, grid));
    return icons;
}

QToolBar* NewBand(QMainWindow* window, const QString& name)
{
    // A band of the rebar along the top: always a gripper, never floating, never elsewhere.
    auto* band = new QToolBar(name, window);
    band->setObjectName(name);
    band->setMovable(true);
    band->setFloatable(false);
    band->setAllowedAreas(Qt::TopToolBarArea);
    // Qt offers the toggle actions of bars in the main window's context menu; hiding this one
    // keeps the band out of it. The toolbar is switched through ID_VIEW_TOOLBAR instead.
    band->toggleViewAction()->setVisible(false);
    window->addToolBar(Qt::TopToolBarArea, band);
    return band;
}

} // namespace

// Built anew on each call, but the entries point at the frame's own members, so a caller reads and
// changes the real bars and flags. The order here is also the order in which the palettes are
// created and saved.
std::vector<CMainFrame::PaletteSlot> CMainFrame::Palettes()
{
    return {{ID_PALETTE_DRAW, &m_wndDrawBar, &m_bDrawToolColor, &m_bDrawToolTips},
            {ID_PALETTE_ACTIONS, &m_wndGenericBar, &m_bGenericToolColor, &m_bGenericToolTips},
            {ID_PALETTE_IMAGE_OPTIONS, &m_wndImageOptionsBar, &m_bImageOptionsColor, &m_bImageOptionsToolTips},
            {ID_PALETTE_FRAMES, &m_wndFramesBar, &m_bOptionFramesColor, &m_bOptionFramesToolTips},
            {ID_PALETTE_PATTERN, &m_wndPatternBar, &m_bPatternColor, &m_bPatternToolTips}};
}

BOOL CMainFrame::CreateToolBarAndBanner()
{
    m_wndReBarToolBand = NewBand(GetMainWindow(), QStringLiteral("Toolbar"));
    if (!m_wndToolBar.Create(m_wndReBarToolBand, CBRS_ALIGN_TOP, AFX_IDW_TOOLBAR))
        return FALSE;
    if (!m_wndToolBar.SetButtons(res::MainToolbarButtons()) ||
        !m_wndToolBar.SetPictures(Pictures(res::MainToolbarButtons(), res::PictureStyle::Colour,
                                           res::kToolbarButtonSize),
                                  res::kToolbarButtonSize))
        return FALSE;
    m_wndToolBar.SetOwnerFrame(this);
    // An empty prompt means nothing is hovered any more, so the idle message returns to the pane.
    m_wndToolBar.SetPromptSink([this](const CString& prompt) {
        SetMessageText(prompt.IsEmpty() ? LoadStringResource(ids::IDS_IDLE_MESSAGE) : prompt);
    });
    m_wndReBarToolBand->addWidget(m_wndToolBar.GetWidget());

    m_wndReBarBannerBand = NewBand(GetMainWindow(), QStringLiteral("Banner"));
    auto* banner = new QLabel(m_wndReBarBannerBand);
    banner->setObjectName(QStringLiteral("bar%1").arg(AFX_IDW_DIALOGBAR));
    banner->setContentsMargins(8, 0, 8, 0);
    // The banner gives way first when the window is narrow.
    banner->setMinimumWidth(1);
    banner->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_wndDlgBar = banner;
    m_wndReBarBannerBand->addWidget(banner);
    // Hands the stored address over again now that m_wndDlgBar points at a label.
    ShowWebAddress(m_strWebAddress);

    // Added to the current style with OR, so the alignment given to Create stays.
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    return TRUE;
}

// The colour and tool tip flags are consulted here, so ReadPaletteSettings has to run first for
// the stored values to count. Returns FALSE at the first palette that fails; those made before it
// stay in m_docks.
BOOL CMainFrame::CreatePalettes()
{
    for (const PaletteSlot& slot : Palettes())
    {
        const res::PaletteResource* resource = res::FindPalette(slot.id);
        if (!resource)
            return FALSE;
        CPaletteBar& bar = *slot.bar;
        const DWORD style = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_SIZE_FIXED |
                            (*slot.toolTips ? CBRS_TOOLTIPS | CBRS_FLYBY : 0);
        auto* dock = new QDockWidget(QString::fromUtf8(resource->title), GetMainWindow());
        dock->setObjectName(QStringLiteral("palette%1").arg(slot.id));
        if (!bar.Create(dock, style, slot.id))
            return FALSE;
        const bool colour = *slot.color != FALSE;
        const UINT bitmap = colour ? resource->colourBitmap : resource->plainBitmap;
        if (!bar.SetButtons(resource->buttons) ||
            !bar.SetPictures(Pictures(resource->buttons,
                                      colour ? res::PictureStyle::Colour : res::PictureStyle::Plain,
                                      res::kPaletteButtonSize),
                             res::kPaletteButtonSize))
            return FALSE;
        // Only a record for GetPaletteBitmap; the pictures themselves come from the button ids and
        // the picture style.
        m_paletteBitmaps[slot.id] = bitmap;
        bar.SetOwnerFrame(this);
        bar.SetTextSource([this](UINT id) { return CommandText(id); });
        bar.SetPromptSink([this](const CString& prompt) {
            SetMessageText(prompt.IsEmpty() ? LoadStringResource(ids::IDS_IDLE_MESSAGE) : prompt);
        });

        dock->setWidget(bar.GetWidget());
        dock->setAllowedAreas(Qt::AllDockWidgetAreas);
        dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                          QDockWidget::DockWidgetClosable);
        auto* grip = new DockGrip(dock->windowTitle(), dock);
        dock->setTitleBarWidget(grip);
        // A null title bar widget gives the dock its normal title bar back while it floats. The
        // grip remains a child of the dock, so it is still there to be put back on docking.
        QObject::connect(dock, &QDockWidget::topLevelChanged, dock, [dock, grip](bool floating) {
            grip->setVisible(!floating);
            dock->setTitleBarWidget(floating ? nullptr : grip);
        });
        // The key is the bar's address as a CToolBar, which is what GetDockOf looks up, so the
        // bars must stay where they are in memory.
        m_docks[&bar] = dock;
    }
    return TRUE;
}

// Puts the palettes on the right side, then sets their column counts from the profile, with 3 as
// the default.
void CMainFrame::DockPalettes()
{
    QDockWidget* pattern = GetDockOf(m_wndPatternBar);
    GetMainWindow()->addDockWidget(Qt::RightDockWidgetArea, pattern, Qt::Vertical);
    // Each palette is inserted directly after Pattern and pushes the earlier ones along, so the
    // list runs backwards. From top to bottom the result is Pattern, Draw, Actions, Frames, Image
    // Options.
    for (CPaletteBar* bar : {&m_wndImageOptionsBar, &m_wndFramesBar, &m_wndGenericBar, &m_wndDrawBar})
        DockControlBarLeftOf(*bar, m_wndPatternBar);

    // All five counts are read, though WritePaletteSettings stores only those of Draw and Actions.
    const std::pair<CPaletteBar*, const char*> columns[] = {{&m_wndDrawBar, "DrawToolColumns"},
                                                            {&m_wndGenericBar, "GenericToolColumns"},
                                                            {&m_wndImageOptionsBar, "ImageOptionsColumns"},
                                                            {&m_wndFramesBar, "FramesColumns"},
                                                            {&m_wndPatternBar, "PatternColumns"}};
    CWinApp* app = AfxGetApp();
    for (const auto& [bar, key] : columns)
        bar->SetColumns(app ? int(app->GetProfileInt(CString("General"), CString(key), 3)) : 3);
}

QDockWidget* CMainFrame::GetDockOf(const CToolBar& bar) const
{
    const auto it = m_docks.find(&bar);
    return it == m_docks.end() ? nullptr : it->second;
}

// Does nothing unless both bars have docks, so the main toolbar cannot be placed this way.
void CMainFrame::DockControlBarLeftOf(CToolBar& bar, CToolBar& leftOf)
{
    QDockWidget* dock = GetDockOf(bar);
    QDockWidget* anchor = GetDockOf(leftOf);
    if (!dock || !anchor || !GetMainWindow())
        return;
    const Qt::DockWidgetArea area = GetMainWindow()->dockWidgetArea(anchor);
    // With no docked anchor there is no place to split, so the bar goes to the right side on its
    // own.
    if (area == Qt::NoDockWidgetArea || anchor->isFloating())
    {
        GetMainWindow()->addDockWidget(Qt::RightDockWidgetArea, dock);
        return;
    }
    dock->setFloating(false);
    // Along the side's line: a column on the left and right, a row along the top and bottom.
    const Qt::Orientation line =
        area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea ? Qt::Vertical : Qt::Horizontal;
    // A dock the window does not hold yet joins the anchor's side first; the split below then
    // moves it next to the anchor.
    if (GetMainWindow()->dockWidgetArea(dock) == Qt::NoDockWidgetArea)
        GetMainWindow()->addDockWidget(area, dock, line);
    GetMainWindow()->splitDockWidget(anchor, dock, line);
}

void CMainFrame::FloatControlBar(CToolBar& bar, QPoint position)
{
    if (QDockWidget* dock = GetDockOf(bar))
    {
        // Floating comes first because only then does move() take a screen position; a docked
        // widget is placed by the main window's layout.
        dock->setFloating(true);
        dock->move(position);
        dock->adjustSize();
    }
}

void CMainFrame::ShowControlBar(CToolBar& bar, bool show)
{
    if (QDockWidget* dock = GetDockOf(bar))
        dock->setVisible(show);
    else if (&bar == &m_wndToolBar && m_wndReBarToolBand)
        m_wndReBarToolBand->setVisible(show);
}

bool CMainFrame::IsControlBarVisible(const CToolBar& bar) const
{
    if (!GetMainWindow())
        return false;
    // Asks isHidden() rather than isVisible(), so a bar that was not hidden itself still counts as
    // shown while the main window is hidden.
    if (QDockWidget* dock = GetDockOf(bar))
        return !dock->isHidden();
    if (&bar == &m_wndToolBar && m_wndReBarToolBand)
        return !m_wndReBarToolBand->isHidden();
    return false;
}

CPaletteBar* CMainFrame::GetPalette(UINT id)
{
    for (const PaletteSlot& slot : Palettes())
        if (slot.id == id)
            return slot.bar;
    return nullptr;
}

// Gives 0 for an unknown id and for a palette that has not been created.
UINT CMainFrame::GetPaletteBitmap(UINT id) const
{
    const auto it = m_paletteBitmaps.find(id);
    return it == m_paletteBitmaps.end() ? 0 : it->second;
}

void CMainFrame::RegisterBarToggles()
{
    OnCommand(ID_VIEW_TOOLBAR, [this] { ShowControlBar(m_wndToolBar, !IsControlBarVisible(m_wndToolBar)); });
    OnUpdateCommand(ID_VIEW_TOOLBAR, [this](CCmdUI* ui) { ui->SetCheck(IsControlBarVisible(m_wndToolBar) ? 1 : 0); });
    // A palette's id doubles as its View command. The handlers capture it by value and look the
    // palette up when they run.
    for (UINT id : {ID_PALETTE_DRAW, ID_PALETTE_ACTIONS, ID_PALETTE_IMAGE_OPTIONS, ID_PALETTE_FRAMES,
                    ID_PALETTE_PATTERN})
    {
        OnCommand(id, [this, id] {
            if (CPaletteBar* bar = GetPalette(id))
                ShowControlBar(*bar, !IsControlBarVisible(*bar));
        });
        OnUpdateCommand(id, [this, id](CCmdUI* ui) {
            CPaletteBar* bar = GetPalette(id);
            ui->SetCheck(bar && IsControlBarVisible(*bar) ? 1 : 0);
        });
    }
}

void CMainFrame::UpdateBarStates()
{
    // A call that arrives while the buttons are being updated returns at once instead of starting
    // a second round inside the first.
    if (m_bUpdatingBars || !GetMainWindow())
        return;
    m_bUpdatingBars = true;
    m_wndToolBar.UpdateButtons();
    for (const PaletteSlot& slot : Palettes())
        slot.bar->UpdateButtons();
    m_bUpdatingBars = false;
}

void CMainFrame::SaveBarState(const CString& profileName)
{
    // One section per bar, "<name>-Bar<n>", and a summary: what the bars were and where.
    CWinApp* app = AfxGetApp();
    if (!app || !GetMainWindow())
        return;
    struct Entry {
        UINT id;
        bool visible;
        bool floating;
        // Holds a toolbar area or a dock area; Qt gives left, right, top and bottom the same
        // values in both enumerations.
        int side;
        // Relative to the main window for a docked bar, in screen coordinates with the window
        // frame for a floating palette.
        QRect rect;
    };
    std::vector<Entry> bars;
    if (m_wndReBarToolBand)
        bars.push_back({m_wndToolBar.GetDlgCtrlID(), IsControlBarVisible(m_wndToolBar), false, Qt::TopToolBarArea,
                        m_wndReBarToolBand->geometry()});
    if (m_wndStatusBar)
        bars.push_back({0xE801, !m_wndStatusBar->isHidden(), false, Qt::BottomToolBarArea,
                        m_wndStatusBar->geometry()});
    for (const PaletteSlot& slot : Palettes())
        if (QDockWidget* dock = GetDockOf(*slot.bar))
            bars.push_back({slot.id, !dock->isHidden(), dock->isFloating(), int(GetMainWindow()->dockWidgetArea(dock)),
                            dock->isFloating() ? dock->frameGeometry() : dock->geometry()});
    const QString prefix = profileName.ToQString();
    // Sections are numbered by position in the list, so BarID tells which bar one describes. With
    // everything present the toolbar is Bar0, the status bar Bar1 and the palettes Bar2 to Bar6; a
    // missing bar moves the later ones down.
    for (size_t i = 0; i < bars.size(); ++i)
    {
        const CString section(prefix + QStringLiteral("-Bar%1").arg(i));
        const Entry& e = bars[i];
        app->WriteProfileInt(section, CString("BarID"), int(e.id));
        app->WriteProfileInt(section, CString("Visible"), e.visible ? 1 : 0);
        app->WriteProfileInt(section, CString("Floating"), e.floating ? 1 : 0);
        app->WriteProfileInt(section, CString("Docking"), e.side);
        app->WriteProfileInt(section, CString("XPos"), e.rect.x());
        app->WriteProfileInt(section, CString("YPos"), e.rect.y());
        app->WriteProfileInt(section, CString("Width"), e.rect.width());
        app->WriteProfileInt(section, CString("Height"), e.rect.height());
    }
    const CString summary(prefix + QStringLiteral("-Summary"));
    // Sections left from an earlier save with more bars are not removed, so this count marks where
    // the current ones end.
    app->WriteProfileInt(summary, CString("Bars"), int(bars.size()));
    // ScreenCX and ScreenCY receive the size of the main window, not of the screen.
    app->WriteProfileInt(summary, CString("ScreenCX"), GetMainWindow()->width());
    app->WriteProfileInt(summary, CString("ScreenCY"), GetMainWindow()->height());
}
