// SPDX-License-Identifier: Apache-2.0
#pragma once
// The main window: an MDI area for the document frames, the menus of the two frame resources, the
// accelerators, the main toolbar and banner, the five tool palettes and the status bar with the
// printer, port, position, size and tool panes and the lock indicators.
//
// Menu items, accelerators and buttons carry command identifiers; a command runs through the
// frame's routing (active view, its document, the child frame, this frame, the application) and
// only when its update handlers leave it enabled. Menus are brought up to date before they open,
// the toolbar and palette buttons whenever the event loop falls idle.
//
// The window placement and the palettes' settings are read from the profile at creation and
// written back at close.

#include "PaletteBar.h"
#include "resources/Accelerators.h"
#include "framework/DocTemplate.h"
#include "framework/Frame.h"
#include "framework/ToolBar.h"
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>

class CChildFrame;
class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QToolBar;
class MainWindow;

class CMainFrame : public CMDIFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Builds the window, its menus, accelerators, bars and status bar. FALSE when that fails.
    virtual BOOL LoadFrame(UINT nIDResource);
    // Makes the template's document frames children of this window.
    void AttachTemplate(CDocTemplate* docTemplate);
    void DragAcceptFiles(BOOL bAccept = TRUE);

    QMainWindow* GetMainWindow() const;
    QMdiArea* GetMdiArea() const { return m_mdiArea; }
    CChildFrame* FindChildFrame(CDocument* doc) const;
    std::vector<CChildFrame*> GetChildFrames() const { return m_children; }
    // The logo windows on show, in the order they were opened.
    std::vector<CChildFrame*> ShownChildFrames() const;
    // Window > Cascade: each window a title bar's height right of and below the one before, none
    // covering another's title bar, each cut to the work area (scrolling then) and the last one on
    // top. Window > Tile: the windows share the whole work area, each logo at its window's top
    // left with the rest grey.
    void CascadeLogoWindows();
    // A window that no longer lies inside the work area (the main window became smaller) is
    // fitted to it again.
    void KeepLogoWindowsInside();
    void TileLogoWindows();

    // Status panes. Each Show* composes its pane's text ("Position: X:001, Y:001" for (0, 0), dot
    // coordinates from 0) and fits the pane's width to it; callable before any document exists.
    void ShowPosition(int x, int y);
    void ShowSize(int width, int height);
    void ShowTool(const CString& name);
    void ShowPrinter(const CString& text);
    void ShowComPort(const CString& text);
    // The active logo's send options that the view does not show ("Printed with: Reverse Row");
    // the pane is hidden while the text is empty.
    void ShowSendOptions(const CString& text);
    // The printer, port, position, size and tool panes back to their texts for no open logo.
    void ResetDocumentPanes();
    // The message pane at the left: command prompts while a menu item or button is hovered.
    void SetMessageText(const CString& text);
    CString GetMessageText() const;
    // Pane text and width by pane id (ID_INDICATOR_*); empty and 0 for an unknown id.
    CString GetPaneText(UINT id) const;
    int GetPaneWidth(UINT id) const;
    // Whether the pane is shown (the options pane hides while empty).
    bool IsPaneShown(UINT id) const;
    // Reads the caps, num and scroll lock states again into their indicators.
    void UpdateLockIndicators();

    // The key set in force ("General"/"DesktopKeys" in the profile, View > Desktop Keys). Setting
    // it rebinds the keys at once and shows the set's keys and menu-title letters in the menus.
    res::KeySet GetKeySet() const { return m_keySet; }
    void SetKeySet(res::KeySet set);

    // Runs a command if its update handlers leave it enabled; FALSE when it did not run.
    BOOL RunCommand(UINT id);
    // Runs the command of a key combination of the accelerator table; FALSE when none ran.
    BOOL TranslateAccelerator(QKeyCombination keys);
    // Brings every item of the current menus up to date with the update handlers.
    void UpdateMenuStates();
    // Brings the toolbar and palette buttons up to date (done at idle time).
    void UpdateBarStates();
    // The item of the current menus for a command (the first one), or null.
    QAction* FindMenuAction(UINT id) const;
    // Titles of the current menu bar's popups, in order.
    QStringList MenuTitles() const;
    // True while the document frame menu (129) is shown rather than the main frame menu (128).
    bool IsDocumentMenuShown() const { return m_bDocumentMenu; }

    // The bars.
    CToolBar& GetToolBar() { return m_wndToolBar; }
    CPaletteBar* GetPalette(UINT id);
    // The bitmap strip a palette was loaded from (its coloured or its plain one).
    UINT GetPaletteBitmap(UINT id) const;
    QDockWidget* GetDockOf(const CToolBar& bar) const;
    QWidget* GetBanner() const { return m_wndDlgBar.data(); }
    // Shows or hides a bar, as the View menu's toggles do.
    void ShowControlBar(CToolBar& bar, bool show);
    bool IsControlBarVisible(const CToolBar& bar) const;
    // Docks bar beside leftOf on leftOf's side, directly after it.
    void DockControlBarLeftOf(CToolBar& bar, CToolBar& leftOf);
    // Takes a bar out of its dock into a floating window at a screen position.
    void FloatControlBar(CToolBar& bar, QPoint position);

    // The maker's web address, shown by the banner and as the web link's menu text and prompt.
    void ShowWebAddress(const CString& address);
    // A command's string-table text ("prompt\ntip"); the web link's is made from the address.
    CString CommandText(UINT id) const;

    // Opens the files dropped on the window as logos.
    void OnDropFiles(const QStringList& paths);
    // The user closes the main window: stores the placement and palette settings, asks to save
    // each modified logo, then closes them all. FALSE when the user cancelled.
    BOOL OnClose();

    void SetActiveChild(CMDIChildWnd* child) override;

    BOOL m_bDrawToolColor = TRUE;
    BOOL m_bDrawToolTips = TRUE;
    BOOL m_bGenericToolColor = TRUE;
    BOOL m_bGenericToolTips = TRUE;
    BOOL m_bImageOptionsColor = TRUE;
    BOOL m_bImageOptionsToolTips = TRUE;
    BOOL m_bOptionFramesColor = TRUE;
    BOOL m_bOptionFramesToolTips = TRUE;
    BOOL m_bPatternColor = TRUE;
    BOOL m_bPatternToolTips = TRUE;

protected:
    // The frame's creation after the window exists; -1 when a bar cannot be made.
    int OnCreate();

private:
    struct Pane {
        UINT id;
        QLabel* label;
    };
    struct PaletteSlot {
        UINT id;
        CPaletteBar* bar;
        BOOL* color;
        BOOL* toolTips;
    };
    void BuildMenuBar(bool documentMenu);
    // "Emblazer - <active logo's title>", or "Emblazer" with no logo.
    void UpdateWindowTitle();
    BOOL CreateStatusBar();
    BOOL CreateToolBarAndBanner();
    BOOL CreatePalettes();
    void DockPalettes();
    void ShowPane(UINT id, const CString& text, int numerator, int denominator);
    void OnSubWindowActivated(QMdiSubWindow* sub);
    void ChooseMenu();
    void RegisterCommands();
    void RegisterBarToggles();
    void UpdateRecentFiles(QMenu* menu);
    // The Window menu's numbered entries, one per shown logo window, the active one checked.
    void UpdateWindowList(QMenu* menu);
    void ActivateSubWindow(QMdiSubWindow* sub);
    void ShowPrompt(UINT id);
    std::vector<PaletteSlot> Palettes();

    void ReadWindowPlacement();
    void WriteWindowPlacement();
    void ReadPaletteSettings();
    void WritePaletteSettings();
    void ReadKeySet();
    void WriteKeySet();
    void RegisterKeySetCommand();
    // A menu title with its underlined letter only where the key set lets Alt open menus.
    QString MenuTitleText(const char* title) const;
    // A menu item's text with the key its command has in the key set in force.
    QString MenuItemText(const char* text, UINT id) const;
    void SaveBarState(const CString& profileName);

    friend class MainWindow;
    QPointer<MainWindow> m_window;
    QMdiArea* m_mdiArea = nullptr;
    QStatusBar* m_wndStatusBar = nullptr;
    CToolBar m_wndToolBar;
    QPointer<QToolBar> m_wndReBarToolBand;
    QPointer<QToolBar> m_wndReBarBannerBand;
    QPointer<QWidget> m_wndDlgBar;
    CPaletteBar m_wndDrawBar;
    CPaletteBar m_wndGenericBar;
    CPaletteBar m_wndImageOptionsBar;
    CPaletteBar m_wndFramesBar;
    CPaletteBar m_wndPatternBar;
    std::map<UINT, UINT> m_paletteBitmaps;
    std::map<const CToolBar*, QDockWidget*> m_docks;
    QPointer<QLabel> m_messagePane;
    std::vector<Pane> m_panes;
    std::vector<CChildFrame*> m_children;
    std::map<QAction*, UINT> m_actionIds;
    CDocTemplate* m_pTemplate = nullptr;
    CString m_strWebAddress;
    res::KeySet m_keySet = res::KeySet::Program;
    bool m_bDocumentMenu = false;
    bool m_bClosing = false;
    bool m_bUpdatingBars = false;
};
