// SPDX-License-Identifier: Apache-2.0
#include "MainFrame.h"
#include "ChildFrame.h"
#include "WindowLayout.h"
#include "EmblazerApp.h"
#include "resources/Accelerators.h"
#include "resources/CommandIds.h"
#include "resources/MakerIdentity.h"
#include "resources/Menus.h"
#include "resources/StringTable.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>

using namespace cmd;

// The Qt window of the main frame. Accelerators are looked at before Qt's own shortcuts and menu
// mnemonics, as the original platform translates them before the menu sees a key.
class MainWindow : public QMainWindow {
public:
    // Installed on the application, the filter sees the events of every widget, dialogs included,
    // which is why eventFilter has to sort out the ones that belong to this window.
    explicit MainWindow(CMainFrame* frame) : m_frame(frame) { qApp->installEventFilter(this); }
    ~MainWindow() override { qApp->removeEventFilter(this); }
    // Called by the frame's destructor before it deletes the window. Qt can still deliver events
    // while the window is being destroyed, so the handlers test m_frame before using it.
    void Detach() { m_frame = nullptr; }

protected:
    // OnClose saves the settings and asks about unsaved logos; its FALSE keeps the window open. A
    // detached window just closes.
    void closeEvent(QCloseEvent* event) override
    {
        if (m_frame && !m_frame->OnClose())
            event->ignore();
        else
            QMainWindow::closeEvent(event);
    }

    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (acceptDrops() && event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }

    void dropEvent(QDropEvent* event) override
    {
        // Web links in the drop are skipped here, since dragEnterEvent accepts any kind of URL. A
        // drop with no local file passes on an empty list, which opens nothing.
        QStringList paths;
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        event->acceptProposedAction();
        if (m_frame)
            m_frame->OnDropFiles(paths);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The logo windows are adjusted on the viewport's resize, and the event then goes on to
        // the viewport as usual because the filter returns false.
        if (m_frame && event->type() == QEvent::Resize && m_frame->m_mdiArea && watched == m_frame->m_mdiArea->viewport())
            m_frame->KeepLogoWindowsInside();
        if (!m_frame || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
            return false;
        // Keys in dialogs and other top-level windows are left alone, so an accelerator does not
        // act on a logo behind an open dialog.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !BelongsHere(widget->window()))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!res::FindAccelerator(key->keyCombination(), m_frame->GetKeySet()))
            return false;
        // A key with no Ctrl, Alt or Meta is text while a text box has the focus.
        const Qt::KeyboardModifiers commandMods = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        // Shift is not in the mask: Shift with a letter is still typing, while a Ctrl combination
        // from the key set runs its command even inside a text box. The input method attribute is
        // what marks a widget as a text box.
        if (!(key->modifiers() & commandMods) && widget->testAttribute(Qt::WA_InputMethodEnabled))
            return false;
        if (event->type() == QEvent::ShortcutOverride)
        {
            // An accepted override makes Qt send the key as an ordinary KeyPress, which comes back
            // through this filter and runs the command below. Running it here as well would do it
            // twice.
            event->accept(); // keep Qt's shortcuts and mnemonics off this key
            return true;
        }
        // The result is ignored on purpose of the key's owner: a key of the current key set is
        // used up even when its command is disabled, and does not reach the focused widget.
        m_frame->TranslateAccelerator(key->keyCombination());
        return true;
    }

    void changeEvent(QEvent* event) override
    {
        // A lock key may have been switched while another program had the keyboard, with no key
        // release seen here, so the indicators are read again on each change of activation.
        QMainWindow::changeEvent(event);
        if (m_frame && event->type() == QEvent::ActivationChange)
            m_frame->UpdateLockIndicators();
    }

    void keyReleaseEvent(QKeyEvent* event) override
    {
        QMainWindow::keyReleaseEvent(event);
        if (m_frame && (event->key() == Qt::Key_CapsLock || event->key() == Qt::Key_NumLock ||
                        event->key() == Qt::Key_ScrollLock))
            m_frame->UpdateLockIndicators();
    }

private:
    // This window or one of its floating palettes.
    bool BelongsHere(QWidget* window) const
    {
        // A docked palette reports this window as its window(); a floating one is a top-level
        // window of its own and is recognised by its parent.
        if (window == this)
            return true;
        auto* dock = qobject_cast<QDockWidget*>(window);
        return dock && dock->parentWidget() == this;
    }

    CMainFrame* m_frame;
};

CMainFrame::CMainFrame() : m_strWebAddress(CLoadCfgFileAppEx::kDefaultWebAddress)
{
    RegisterCommands();
    RegisterBarToggles();
}

CMainFrame::~CMainFrame()
{
    if (m_window)
    {
        m_window->Detach();
        delete m_window.data();
    }
}

QMainWindow* CMainFrame::GetMainWindow() const
{
    return m_window.data();
}

BOOL CMainFrame::LoadFrame(UINT)
{
    auto* window = new MainWindow(this);
    // m_window and m_mdiArea are set before the menu and OnCreate, because the code they run uses
    // both. BuildMenuBar is called directly as ChooseMenu builds a bar only when the kind of menu
    // changes.
    m_window = window;
    window->setWindowTitle(LoadStringResource(ids::IDS_APP_TITLE).ToQString());
    window->setDockOptions(QMainWindow::AnimatedDocks);
    // The main frame is created maximised; without a window manager to do it, it covers the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    else
        window->resize(1024, 768);
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    m_mdiArea = new QMdiArea(window);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    window->setCentralWidget(m_mdiArea);
    QObject::connect(m_mdiArea, &QMdiArea::subWindowActivated, window,
                     [this](QMdiSubWindow* sub) { OnSubWindowActivated(sub); });
    SetWidget(window);
    BuildMenuBar(false);
    if (OnCreate() == -1)
        return FALSE;
    // The toolbar and palette buttons follow their update handlers whenever the loop falls idle.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, window, [this] { UpdateBarStates(); });
    return TRUE;
}

int CMainFrame::OnCreate()
{
    ReadWindowPlacement();
    ReadPaletteSettings();
    ReadKeySet();
    // The first part that fails stops the chain, and the -1 makes LoadFrame return FALSE. The
    // palettes have to exist before DockPalettes places them.
    if (!CreateToolBarAndBanner() || !CreateStatusBar() || !CreatePalettes())
        return -1;
    DockPalettes();
    return 0;
}

void CMainFrame::AttachTemplate(CDocTemplate* docTemplate)
{
    m_pTemplate = docTemplate;
    // The template calls back into this frame from here on, so the frame must outlive the
    // template's use of these functions. A new child is recorded here but does not become active
    // until it is shown or activated.
    docTemplate->SetFrameFactory([this](CDocument* doc, CView* view) -> CFrameWnd* {
        auto* frame = new CChildFrame(this, doc, view);
        m_children.push_back(frame);
        return frame;
    });
    docTemplate->m_onDocumentStateChanged = [this](CDocument* doc) {
        if (CChildFrame* frame = FindChildFrame(doc))
        {
            frame->UpdateTitle();
            if (frame == m_pActiveChild)
                UpdateWindowTitle(); // a Save As renames the active logo
        }
    };
    docTemplate->m_onShowDocument = [this](CDocument* doc) {
        CChildFrame* frame = FindChildFrame(doc);
        if (!frame || !frame->GetSubWindow())
            return;
        frame->UpdateTitle();
        // Shown before it is activated, because OnSubWindowActivated ignores hidden windows. The
        // SetActiveChild call at the end also covers the case where Qt sends no signal since the
        // window was active already.
        frame->GetSubWindow()->show();
        frame->FitToView();
        m_mdiArea->setActiveSubWindow(frame->GetSubWindow());
        SetActiveChild(frame);
    };
    docTemplate->m_onActivateDocument = [this](CDocument* doc) {
        if (CChildFrame* frame = FindChildFrame(doc))
        {
            if (frame->GetSubWindow())
                m_mdiArea->setActiveSubWindow(frame->GetSubWindow());
            SetActiveChild(frame);
        }
    };
    docTemplate->m_onDestroyFrame = [this](CDocument* doc) {
        CChildFrame* frame = FindChildFrame(doc);
        // Removed from the list first, so the successor cannot be the frame that is going away.
        // With A, B and C open, destroying the active C makes B active, and destroying the active
        // A makes C active: the newest one left, not the last one used.
        std::erase(m_children, frame);
        if (m_pActiveChild == frame)
            SetActiveChild(m_children.empty() ? nullptr : m_children.back());
    };
}

void CMainFrame::DragAcceptFiles(BOOL bAccept)
{
    if (m_window)
        m_window->setAcceptDrops(bAccept != FALSE);
}

CChildFrame* CMainFrame::FindChildFrame(CDocument* doc) const
{
    for (CChildFrame* frame : m_children)
        if (frame->GetDocument() == doc)
            return frame;
    return nullptr;
}

void CMainFrame::SetActiveChild(CMDIChildWnd* child)
{
    // Kept before the base class changes the active child: the comparison below lets the view hear
    // of a real change and not of a repeated call. The document panes are cleared when the last
    // active logo goes. ChooseMenu and UpdateWindowTitle read m_pActiveChild, so they follow the
    // base call.
    CMDIChildWnd* previous = m_pActiveChild;
    CMDIFrameWnd::SetActiveChild(child);
    ChooseMenu();
    UpdateWindowTitle();
    if (!child && previous)
        ResetDocumentPanes();
    if (child && child != previous)
        if (CView* view = child->GetActiveView())
            view->OnActivateView(TRUE);
}

void CMainFrame::UpdateWindowTitle()
{
    if (!m_window)
        return;
    const CString appTitle = LoadStringResource(ids::IDS_APP_TITLE);
    // The cast holds because the factory in AttachTemplate makes each child as a CChildFrame.
    auto* frame = static_cast<CChildFrame*>(m_pActiveChild);
    if (frame && frame->GetDocument())
        m_window->setWindowTitle((appTitle + " - " + frame->GetDocument()->GetTitle()).ToQString());
    else
        m_window->setWindowTitle(appTitle.ToQString());
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* sub)
{
    // Null also comes when the main window loses the focus: the active child stays then. The area
    // also activates a logo's window that is not shown yet (File New still asking for the printer)
    // when the program becomes the active one; that logo counts once it is shown.
    if (!sub || sub->isHidden())
        return;
    // A frame that is already active is not set again, which stops the round trip when our own
    // setActiveSubWindow call raised the signal.
    for (CChildFrame* frame : m_children)
        if (frame->GetSubWindow() == sub)
        {
            if (m_pActiveChild != frame)
                SetActiveChild(frame);
            return;
        }
}

void CMainFrame::ChooseMenu()
{
    // Going from one logo to another keeps the bar; it is rebuilt when the first logo becomes
    // active or none is left.
    const bool documentMenu = m_pActiveChild != nullptr;
    if (documentMenu != m_bDocumentMenu && m_window)
        BuildMenuBar(documentMenu);
}

void CMainFrame::BuildMenuBar(bool documentMenu)
{
    m_bDocumentMenu = documentMenu;
    // Emptied before the old bar is deleted, since its keys are that bar's actions and
    // UpdateMenuStates would otherwise use them after their end.
    m_actionIds.clear();
    QMenuBar* bar = new QMenuBar(m_window);
    for (const res::MenuPopup& popup : res::FrameMenu(documentMenu ? IDR_EMBLAZTYPE : IDR_MAINFRAME))
    {
        QMenu* menu = bar->addMenu(MenuTitleText(popup.title));
        bool hasRecent = false;
        bool hasWindows = false;
        for (const res::MenuItem& item : popup.items)
        {
            if (item.id == res::kMenuSeparator)
            {
                menu->addSeparator();
                continue;
            }
            if (item.id == res::kMenuRecentFiles)
            {
                // A hidden separator holds the place of the list. UpdateRecentFiles finds it by
                // its property, inserts the files in front of it and shows it when there are some.
                QAction* anchor = menu->addSeparator();
                anchor->setProperty("recentAnchor", true);
                anchor->setVisible(false);
                hasRecent = true;
                continue;
            }
            if (item.id == res::kMenuWindowList)
            {
                QAction* anchor = menu->addSeparator();
                anchor->setProperty("windowAnchor", true);
                anchor->setVisible(false);
                hasWindows = true;
                continue;
            }
            // An item without a text of its own shows the web address.
            QAction* action = menu->addAction(item.text ? MenuItemText(item.text, item.id) : m_strWebAddress.ToQString());
            m_actionIds[action] = item.id;
            const UINT id = item.id;
            QObject::connect(action, &QAction::triggered, m_window, [this, id] { RunCommand(id); });
            QObject::connect(action, &QAction::hovered, m_window, [this, id] { ShowPrompt(id); });
        }
        QObject::connect(menu, &QMenu::aboutToHide, m_window, [this] { ShowPrompt(0); });
        // The lists are filled each time the menu opens, and the states come last so that the new
        // recent-file entries get theirs too.
        QObject::connect(menu, &QMenu::aboutToShow, m_window, [this, menu, hasRecent, hasWindows] {
            if (hasRecent)
                UpdateRecentFiles(menu);
            if (hasWindows)
                UpdateWindowList(menu);
            UpdateMenuStates();
        });
    }
    m_window->setMenuBar(bar); // deletes the previous bar
    // A bar put into a shown window is shown later, and only then takes its titles' Alt keys: show
    // it now, so that a switched key set holds from the next key on.
    if (m_window->isVisible())
        bar->show();
    UpdateMenuStates();
}

void CMainFrame::UpdateRecentFiles(QMenu* menu)
{
    QAction* anchor = nullptr;
    for (QAction* action : menu->actions())
    {
        if (action->property("recentFile").toBool())
        {
            // The map entry goes before the action does, or UpdateMenuStates would reach a deleted
            // action. deleteLater lets an action that is still delivering its click finish first.
            m_actionIds.erase(action);
            menu->removeAction(action);
            action->deleteLater();
        }
        else if (action->property("recentAnchor").toBool())
            anchor = action;
    }
    CWinApp* app = AfxGetApp();
    if (!anchor || !app)
        return;
    const CStringArray files = app->GetProfile().GetRecentFiles();
    // At most four entries, as there are four command ids: the first file becomes "&1 name" with
    // ID_FILE_MRU_FILE1, the fourth "&4 name" with ID_FILE_MRU_FILE4.
    for (int i = 0; i < files.GetSize() && i < 4; ++i)
    {
        const QString name = QFileInfo(files[i].ToQString()).fileName();
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name), menu);
        action->setProperty("recentFile", true);
        action->setToolTip(files[i].ToQString());
        menu->insertAction(anchor, action);
        const UINT id = ID_FILE_MRU_FILE1 + UINT(i);
        m_actionIds[action] = id;
        QObject::connect(action, &QAction::triggered, m_window, [this, id] { RunCommand(id); });
    }
    anchor->setVisible(files.GetSize() > 0);
}

void CMainFrame::UpdateWindowList(QMenu* menu)
{
    // These entries are not in m_actionIds: they set their own check mark and handler, so removing
    // them needs no change to the map.
    for (QAction* action : menu->actions())
        if (action->property("windowEntry").toBool())
        {
            menu->removeAction(action);
            action->deleteLater();
        }
    int number = 0;
    for (CChildFrame* frame : m_children)
    {
        QMdiSubWindow* sub = frame->GetSubWindow();
        if (!sub || sub->isHidden() || !frame->GetDocument())
            continue; // a File New still asking for its printer has no window to switch to yet
        // Counts shown windows, so a hidden one leaves no gap: with A shown, B hidden and C shown
        // the menu has "&1 A" and "&2 C".
        ++number;
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(number).arg(frame->GetDocument()->GetTitle().ToQString()),
                                   menu);
        action->setProperty("windowEntry", true);
        action->setCheckable(true);
        action->setChecked(frame == m_pActiveChild);
        menu->addAction(action);
        // A guarded pointer, which turns null if the window is deleted before the entry is chosen.
        QPointer<QMdiSubWindow> target(sub);
        QObject::connect(action, &QAction::triggered, m_window, [this, target] {
            if (target)
                ActivateSubWindow(target);
        });
    }
    for (QAction* action : menu->actions())
        if (action->property("windowAnchor").toBool())
            action->setVisible(number > 0);
}

void CMainFrame::ActivateSubWindow(QMdiSubWindow* sub)
{
    for (CChildFrame* frame : m_children)
        if (frame->GetSubWindow() == sub)
        {
            // Both are needed: the area activates the window, and SetActiveChild updates the menu
            // and title even if the area sends no signal.
            m_mdiArea->setActiveSubWindow(sub);
            SetActiveChild(frame);
            return;
        }
}

void CMainFrame::UpdateMenuStates()
{
    for (auto& [action, id] : m_actionIds)
    {
        const CCmdUI state = QueryCommandState(id);
        action->setEnabled(state.m_bEnabled);
        // Checkable has to be set first, as Qt ignores setChecked on an action that is not. This
        // also undoes the toggle Qt itself makes when a checkable item is clicked, so the mark
        // follows the command's state.
        action->setCheckable(state.m_nCheck != 0);
        action->setChecked(state.m_nCheck != 0);
        if (state.m_bTextChanged)
            action->setText(state.m_strText.ToQString());
    }
}

QAction* CMainFrame::FindMenuAction(UINT id) const
{
    for (const auto& [action, actionId] : m_actionIds)
        if (actionId == id)
            return action;
    return nullptr;
}

QStringList CMainFrame::MenuTitles() const
{
    QStringList titles;
    if (m_window && m_window->menuBar())
        for (QAction* action : m_window->menuBar()->actions())
            titles << action->text();
    return titles;
}

void CMainFrame::ShowWebAddress(const CString& address)
{
    m_strWebAddress = address;
    // The item is missing when the current bar does not have it; a bar built later takes the
    // address from m_strWebAddress.
    if (QAction* item = FindMenuAction(ID_WEB_LINK))
        item->setText(address.ToQString());
    if (auto* banner = qobject_cast<QLabel*>(m_wndDlgBar.data()))
        banner->setText(QStringLiteral("%1, %2 - %3")
                            .arg(QString::fromUtf8(res::kMakerName), QString::fromUtf8(res::kMakerTown),
                                 address.ToQString()));
    m_wndToolBar.SetTextSource([this](UINT id) { return CommandText(id); });
}

CString CMainFrame::CommandText(UINT id) const
{
    // Built in the "prompt, line break, short text" form, from which ShowPrompt takes the first
    // part.
    if (id == ID_WEB_LINK)
        return CString("Link to ") + m_strWebAddress + "\n" + m_strWebAddress;
    return LoadStringResource(id);
}

void CMainFrame::ShowPrompt(UINT id)
{
    // Id 0 and a command without a text both end in the idle message.
    const CString prompt = id ? CString(CommandText(id).ToQString().section(QLatin1Char('\n'), 0, 0)) : CString();
    SetMessageText(prompt.IsEmpty() ? LoadStringResource(ids::IDS_IDLE_MESSAGE) : prompt);
}

BOOL CMainFrame::TranslateAccelerator(QKeyCombination keys)
{
    const UINT id = res::FindAccelerator(keys, m_keySet);
    // FALSE means either that the key set has no such key or that the command is disabled or not
    // handled.
    return id ? RunCommand(id) : FALSE;
}

BOOL CMainFrame::RunCommand(UINT id)
{
    // The state is asked at this moment, not read from the menu, so a key cannot start a command
    // that has become disabled since the menu was last opened.
    if (!QueryCommandState(id).m_bEnabled)
        return FALSE;
    return OnCmdMsg(id);
}

void CMainFrame::RegisterCommands()
{
    RegisterKeySetCommand();
    // Goes through the window's closeEvent and so through OnClose, with its question about unsaved
    // logos.
    OnCommand(ID_APP_EXIT, [this] {
        if (m_window)
            m_window->close();
    });
    OnCommand(ID_FILE_CLOSE, [this] {
        if (auto* frame = static_cast<CChildFrame*>(m_pActiveChild))
            if (QMdiSubWindow* sub = frame->GetSubWindow())
                sub->close();
    });
    OnCommand(ID_VIEW_STATUS_BAR, [this] {
        // isVisibleTo tells whether the bar would show with its window, so the answer is right
        // even while the main window itself is hidden.
        if (m_wndStatusBar)
            m_wndStatusBar->setVisible(!m_wndStatusBar->isVisibleTo(m_window));
    });
    OnUpdateCommand(ID_VIEW_STATUS_BAR, [this](CCmdUI* ui) {
        ui->SetCheck(m_wndStatusBar && m_window && m_wndStatusBar->isVisibleTo(m_window) ? 1 : 0);
    });
    OnCommand(ID_WINDOW_CASCADE, [this] { CascadeLogoWindows(); });
    OnCommand(ID_WINDOW_TILE_HORZ, [this] { TileLogoWindows(); });
    auto anyChild = [this](CCmdUI* ui) { ui->Enable(!m_children.empty()); };
    OnUpdateCommand(ID_WINDOW_CASCADE, anyChild);
    OnUpdateCommand(ID_WINDOW_TILE_HORZ, anyChild);
    OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [](UINT id) {
        CWinApp* app = AfxGetApp();
        if (!app)
            return;
        const CStringArray files = app->GetProfile().GetRecentFiles();
        // ID_FILE_MRU_FILE3 gives index 2. The list is read anew, and the bound check covers one
        // with fewer files than ids.
        const int index = int(id - ID_FILE_MRU_FILE1);
        if (index < files.GetSize())
            app->OpenDocumentFile(files[index]);
    });
    OnUpdateCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [](CCmdUI* ui) {
        CWinApp* app = AfxGetApp();
        ui->Enable(app && int(ui->m_nID - ID_FILE_MRU_FILE1) < app->GetProfile().GetRecentFiles().GetSize());
    });
}

std::vector<CChildFrame*> CMainFrame::ShownChildFrames() const
{
    std::vector<CChildFrame*> shown;
    if (!m_mdiArea)
        return shown;
    // In the order the windows were opened, as the Window menu numbers them.
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        for (CChildFrame* frame : m_children)
            if (frame->GetSubWindow() == sub && !sub->isHidden())
                shown.push_back(frame);
    return shown;
}

void CMainFrame::KeepLogoWindowsInside()
{
    // A window that sticks out on any side is refitted, and one wholly inside keeps its place. An
    // area without size, as before the first layout, is skipped.
    const QRect area(QPoint(0, 0), m_mdiArea->viewport()->size());
    if (area.isEmpty())
        return;
    for (CChildFrame* frame : ShownChildFrames())
        if (!area.contains(frame->GetSubWindow()->geometry()))
            frame->FitToView();
}

void CMainFrame::CascadeLogoWindows()
{
    // Not const, because the active logo is moved to the end below: A, B, C, D with B active
    // becomes A, C, D, B.
    std::vector<CChildFrame*> frames = ShownChildFrames();
    if (frames.empty())
        return;
    // The active logo goes last, on top, and stays the active one.
    if (auto active = std::find(frames.begin(), frames.end(), m_pActiveChild); active != frames.end())
        std::rotate(active, active + 1, frames.end());
    const QSize area = m_mdiArea->viewport()->size();
    const int step = frames.front()->TitleHeight();
    // A window keeps at least its title bar and a little of its logo in sight before the cascade
    // starts again at the top.
    const QSize minimum(8 * step, 3 * step);
    const std::vector<QRect> places = winlayout::Cascade(int(frames.size()), area, QPoint(step, step), minimum);
    for (size_t i = 0; i < frames.size(); ++i)
    {
        // The cascade gives the corner, and FittedSize chooses the window's size from the size of
        // that place. Raising in list order puts the last window on top.
        frames[i]->PlaceAt(QRect(places[i].topLeft(), frames[i]->FittedSize(places[i].size())));
        frames[i]->GetSubWindow()->raise();
    }
    ActivateSubWindow(frames.back()->GetSubWindow());
}

void CMainFrame::TileLogoWindows()
{
    const std::vector<CChildFrame*> frames = ShownChildFrames();
    if (frames.empty())
        return;
    const std::vector<QRect> places = winlayout::Tile(int(frames.size()), m_mdiArea->viewport()->size());
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i]->PlaceAt(places[i]);
}

void CMainFrame::OnDropFiles(const QStringList& paths)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // Each path is opened on its own; one that does not open does not keep the next ones from
    // being tried.
    for (const QString& path : paths)
        app->OpenDocumentFile(CString(path));
}

BOOL CMainFrame::OnClose()
{
    // A close that was already agreed to is not asked about or saved a second time.
    if (m_bClosing)
        return TRUE;
    CWinApp* app = AfxGetApp();
    // Every setting reaches the profile in one replacement of the file, not one per value.
    if (app)
        app->GetProfile().BeginBatch();
    // Saved while the bars and palettes still exist, and before the question about unsaved logos,
    // so the settings are kept even when the user then cancels the close.
    SaveBarState(CString("General"));
    WritePaletteSettings();
    WriteKeySet();
    WriteWindowPlacement();
    if (app)
        app->GetProfile().EndBatch();
    // On FALSE m_bClosing stays unset, so the next attempt to close goes through all the steps
    // again.
    if (app && !app->SaveAllModified())
        return FALSE;
    // Set before the documents close, so that a close request arriving meanwhile returns at once.
    m_bClosing = true;
    if (app)
        app->CloseAllDocuments();
    return TRUE;
}
