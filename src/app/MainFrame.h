#pragma once
// The main window: an MDI area for the document frames, the menus of the two frame resources, the
// accelerators and the status bar with the printer, port, position, size and tool panes.
//
// Menu items and accelerators carry command identifiers; a command runs through the frame's
// routing (active view, its document, the child frame, this frame, the application) and only
// when its update handlers leave it enabled. Menus are brought up to date before they open.

#include "framework/DocTemplate.h"
#include "framework/Frame.h"
#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>

class CChildFrame;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class MainWindow;

class CMainFrame : public CMDIFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Builds the window, its menus, accelerators and status bar. FALSE when that fails.
    virtual BOOL LoadFrame(UINT nIDResource);
    // Makes the template's document frames children of this window.
    void AttachTemplate(CDocTemplate* docTemplate);
    void DragAcceptFiles(BOOL bAccept = TRUE);

    QMainWindow* GetMainWindow() const;
    QMdiArea* GetMdiArea() const { return m_mdiArea; }
    CChildFrame* FindChildFrame(CDocument* doc) const;
    std::vector<CChildFrame*> GetChildFrames() const { return m_children; }

    // Status panes. Each Show* composes its pane's text ("Position: X:001, Y:001" for (0, 0), dot
    // coordinates from 0) and fits the pane's width to it; callable before any document exists.
    void ShowPosition(int x, int y);
    void ShowSize(int width, int height);
    void ShowTool(const CString& name);
    void ShowPrinter(const CString& text);
    void ShowComPort(const CString& text);
    // The message pane at the left: command prompts while a menu item or button is hovered.
    void SetMessageText(const CString& text);
    CString GetMessageText() const;
    // Pane text and width by pane id (ID_INDICATOR_*); empty and 0 for an unknown id.
    CString GetPaneText(UINT id) const;
    int GetPaneWidth(UINT id) const;

    // Runs a command if its update handlers leave it enabled; FALSE when it did not run.
    BOOL RunCommand(UINT id);
    // Brings every item of the current menus up to date with the update handlers.
    void UpdateMenuStates();
    // The item of the current menus for a command (the first one), or null.
    QAction* FindMenuAction(UINT id) const;
    // Titles of the current menu bar's popups, in order.
    QStringList MenuTitles() const;
    // True while the document frame menu (129) is shown rather than the main frame menu (128).
    bool IsDocumentMenuShown() const { return m_bDocumentMenu; }

    // Opens the files dropped on the window as logos.
    void OnDropFiles(const QStringList& paths);
    // The user closes the main window: asks to save each modified logo, then closes them all.
    // FALSE when the user cancelled.
    BOOL OnClose();

    void SetActiveChild(CMDIChildWnd* child) override;

private:
    struct Pane {
        UINT id;
        QLabel* label;
    };
    void BuildMenuBar(bool documentMenu);
    // "Emblazer - <active logo's title>", or "Emblazer" with no logo.
    void UpdateWindowTitle();
    void BuildStatusBar();
    void InstallAccelerators();
    void ShowPane(UINT id, const CString& text, int numerator, int denominator);
    void OnSubWindowActivated(QMdiSubWindow* sub);
    void ChooseMenu();
    void RegisterCommands();
    void UpdateRecentFiles(QMenu* menu);

    friend class MainWindow;
    QPointer<MainWindow> m_window;
    QMdiArea* m_mdiArea = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_messagePane = nullptr;
    std::vector<Pane> m_panes;
    std::vector<CChildFrame*> m_children;
    std::map<QAction*, UINT> m_actionIds;
    CDocTemplate* m_pTemplate = nullptr;
    bool m_bDocumentMenu = false;
    bool m_bClosing = false;
};
