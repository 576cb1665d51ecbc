#include "MainFrame.h"
#include "ChildFrame.h"
#include "EmblazerApp.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>

using namespace cmd;

namespace {

constexpr UINT kSeparator = 0;
constexpr UINT kRecentFiles = 1;

struct MenuItem {
    const char* text;
    UINT id;
};

struct Popup {
    const char* title;
    std::vector<MenuItem> items;
};

// Resource 128: shown while no document is open.
const std::vector<Popup>& MainMenu()
{
    static const std::vector<Popup> menu = {
        {"&File", {{"&New\tCtrl+N", ID_FILE_NEW}, {"&Open...\tCtrl+O", ID_FILE_OPEN}, {nullptr, kRecentFiles},
                   {"E&xit", ID_APP_EXIT}}},
        {"&View", {{"&Toolbar", ID_VIEW_TOOLBAR}, {"&Status Bar", ID_VIEW_STATUS_BAR}}},
        {"&?", {{"&Html Help", ID_HTML_HELP}, {nullptr, kSeparator}, {"&About Emblazer...", ID_APP_ABOUT}}},
    };
    return menu;
}

// Resource 129: the document frames' menu.
const std::vector<Popup>& DocumentMenu()
{
    static const std::vector<Popup> menu = {
        {"&File",
         {{"&New\tCtrl+N", ID_FILE_NEW},
          {"&Open...\tCtrl+O", ID_FILE_OPEN},
          {"&Close", ID_FILE_CLOSE},
          {"&Save\tCtrl+S", ID_FILE_SAVE},
          {"Save &As...", ID_FILE_SAVE_AS},
          {nullptr, kSeparator},
          {"Load Logo from *.psw", ID_LOAD_LOGO_PSW},
          {"Save Logo on *.psw", ID_SAVE_LOGO_PSW},
          {nullptr, kSeparator},
          {nullptr, kRecentFiles},
          {"E&xit", ID_APP_EXIT}}},
        {"&Edit",
         {{"&Undo\tCtrl+Z", ID_EDIT_UNDO},
          {nullptr, kSeparator},
          {"Cu&t\tCtrl+X", ID_EDIT_CUT},
          {"&Copy\tCtrl+C", ID_EDIT_COPY},
          {"&Paste\tCtrl+V", ID_EDIT_PASTE},
          {"Paste Special\tCtrl+Alt+V", ID_EDIT_PASTE_SPECIAL}}},
        {"&Send to Printer",
         {{"Conn&ect to the Printer\tCtrl+E", ID_CONNECT_PRINTER},
          {nullptr, kSeparator},
          {"&Test Logo\tCtrl+T", ID_TEST_LOGO},
          {"Program &Logo\tCtrl+L", ID_PROGRAM_LOGO},
          {"&Print Logo\tCtrl+Q", ID_PRINT_LOGO},
          {nullptr, kSeparator},
          {"Change Co&m Port\tCtrl+M", ID_CHANGE_COM_PORT}}},
        {"&Image Options",
         {{"Reverse &Image\tCtrl+I", ID_REVERSE_IMAGE},
          {"Reverse &Row\tCtrl+W", ID_REVERSE_ROW},
          {"Reverse &Color\tCtrl+R", ID_REVERSE_COLOR},
          {nullptr, kSeparator},
          {"Thin &Frame\tCtrl+F", ID_THIN_FRAME},
          {"&Bold Frame\tCtrl+B", ID_BOLD_FRAME},
          {"&Double Frame\tCtrl+D", ID_DOUBLE_FRAME}}},
        {"&Tools",
         {{"Select All Pi&xels\tAlt+X", ID_SELECT_ALL_PIXELS},
          {"Refresh &View\tAlt+V", ID_REFRESH_VIEW},
          {"&Clear All Pixels\tAlt+C", ID_CLEAR_ALL_PIXELS},
          {nullptr, kSeparator},
          {"To Black White\tAlt+Q", ID_TO_BLACK_WHITE},
          {"Invert All Pixels\tAlt+D", ID_INVERT_PIXELS},
          {"Flip Pixel Horizontal \tAlt+M", ID_FLIP_HORIZONTAL},
          {"Flip Pixel Vertical\tAlt+O", ID_FLIP_VERTICAL},
          {nullptr, kSeparator},
          {"Select Pointer &Mode\tAlt+M", ID_TOOL_POINTER},
          {"Select &Pen\tAlt+P", ID_TOOL_PEN},
          {"Select &Brush\tAlt+B", ID_TOOL_BRUSH},
          {"Select &Eraser\tAlt+E", ID_TOOL_ERASER},
          {"Select F&ill\tAlt+I", ID_TOOL_FILL},
          {"Select &Area\tAlt+A", ID_TOOL_SELECT_AREA},
          {"Select &Text\tAlt+T", ID_TOOL_TEXT},
          {"Select &Line\tAlt+L", ID_TOOL_LINE},
          {"Select &Rectangle\tAlt+R", ID_TOOL_RECTANGLE},
          {"Select Ellip&se\tAlt+S", ID_TOOL_ELLIPSE},
          {nullptr, kSeparator},
          {"Select &Font\tAlt+F", ID_SELECT_FONT}}},
        {"&Zoom",
         {{"&Large Size\tAlt+Z", ID_ZOOM_LARGE},
          {"&Normal Size\tAlt+N", ID_ZOOM_NORMAL},
          {"&Custom Size\tAlt+U", ID_ZOOM_CUSTOM},
          {nullptr, kSeparator},
          {"Show &Grid\tAlt+G", ID_SHOW_GRID}}},
        {"&View",
         {{"&Toolbar", ID_VIEW_TOOLBAR},
          {"&Status Bar", ID_VIEW_STATUS_BAR},
          {"&Image Tools ", ID_PALETTE_IMAGE_OPTIONS},
          {"&Frame Tools", ID_PALETTE_FRAMES},
          {"&Generic Tools", ID_PALETTE_ACTIONS},
          {"&Draw Tools", ID_PALETTE_DRAW},
          {"&Pattern Tools", ID_PALETTE_PATTERN}}},
        {"&Window", {{"&Cascade", ID_WINDOW_CASCADE}, {"&Tile", ID_WINDOW_TILE_HORZ}}},
        {"&?", {{"&Html Help", ID_HTML_HELP}, {nullptr, kSeparator}, {"&About Emblazer...", ID_APP_ABOUT}}},
    };
    return menu;
}

// Accelerator table 128, used by both frames. Alt+M is Flip Pixel Horizontal; the pointer has no key.
struct Accelerator {
    QKeyCombination keys;
    UINT id;
};

const std::vector<Accelerator>& Accelerators()
{
    static const std::vector<Accelerator> table = {
        {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
        {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
        {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
        {Qt::CTRL | Qt::Key_P, ID_FILE_PRINT},
        {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},
        {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
        {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},
        {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},
        {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},
        {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE},
        {Qt::CTRL | Qt::ALT | Qt::Key_V, ID_EDIT_PASTE_SPECIAL},
        {Qt::CTRL | Qt::Key_E, ID_CONNECT_PRINTER},
        {Qt::CTRL | Qt::Key_T, ID_TEST_LOGO},
        {Qt::CTRL | Qt::Key_L, ID_PROGRAM_LOGO},
        {Qt::CTRL | Qt::Key_Q, ID_PRINT_LOGO},
        {Qt::CTRL | Qt::Key_M, ID_CHANGE_COM_PORT},
        {Qt::CTRL | Qt::Key_I, ID_REVERSE_IMAGE},
        {Qt::CTRL | Qt::Key_W, ID_REVERSE_ROW},
        {Qt::CTRL | Qt::Key_R, ID_REVERSE_COLOR},
        {Qt::CTRL | Qt::Key_F, ID_THIN_FRAME},
        {Qt::CTRL | Qt::Key_B, ID_BOLD_FRAME},
        {Qt::CTRL | Qt::Key_D, ID_DOUBLE_FRAME},
        {Qt::ALT | Qt::Key_X, ID_SELECT_ALL_PIXELS},
        {Qt::ALT | Qt::Key_V, ID_REFRESH_VIEW},
        {Qt::ALT | Qt::Key_C, ID_CLEAR_ALL_PIXELS},
        {Qt::ALT | Qt::Key_Q, ID_TO_BLACK_WHITE},
        {Qt::ALT | Qt::Key_D, ID_INVERT_PIXELS},
        {Qt::ALT | Qt::Key_M, ID_FLIP_HORIZONTAL},
        {Qt::ALT | Qt::Key_O, ID_FLIP_VERTICAL},
        {Qt::ALT | Qt::Key_P, ID_TOOL_PEN},
        {Qt::ALT | Qt::Key_B, ID_TOOL_BRUSH},
        {Qt::ALT | Qt::Key_E, ID_TOOL_ERASER},
        {Qt::ALT | Qt::Key_I, ID_TOOL_FILL},
        {Qt::ALT | Qt::Key_A, ID_TOOL_SELECT_AREA},
        {Qt::ALT | Qt::Key_T, ID_TOOL_TEXT},
        {Qt::ALT | Qt::Key_L, ID_TOOL_LINE},
        {Qt::ALT | Qt::Key_R, ID_TOOL_RECTANGLE},
        {Qt::ALT | Qt::Key_S, ID_TOOL_ELLIPSE},
        {Qt::ALT | Qt::Key_F, ID_SELECT_FONT},
        {Qt::ALT | Qt::Key_Z, ID_ZOOM_LARGE},
        {Qt::ALT | Qt::Key_N, ID_ZOOM_NORMAL},
        {Qt::ALT | Qt::Key_U, ID_ZOOM_CUSTOM},
        {Qt::ALT | Qt::Key_G, ID_SHOW_GRID},
        {QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
        {Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE},
        {Qt::ALT | Qt::Key_W, ID_UNUSED_ALT_W},
    };
    return table;
}

const Accelerator* FindAccelerator(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QKeyCombination pressed(mods, Qt::Key(event->key()));
    for (const Accelerator& a : Accelerators())
        if (a.keys == pressed)
            return &a;
    return nullptr;
}

} // namespace

// The Qt window of the main frame. Accelerators are looked at before Qt's own shortcuts and menu
// mnemonics, as the original platform translates them before the menu sees a key.
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(CMainFrame* frame) : m_frame(frame) { qApp->installEventFilter(this); }
    ~MainWindow() override { qApp->removeEventFilter(this); }
    void Detach() { m_frame = nullptr; }

protected:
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
        if (!m_frame || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != this)
            return false;
        const Accelerator* accel = FindAccelerator(static_cast<QKeyEvent*>(event));
        if (!accel)
            return false;
        if (event->type() == QEvent::ShortcutOverride)
        {
            event->accept(); // keep Qt's shortcuts and mnemonics off this key
            return true;
        }
        m_frame->RunCommand(accel->id);
        return true;
    }

private:
    CMainFrame* m_frame;
};

CMainFrame::CMainFrame()
{
    RegisterCommands();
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
    m_window = window;
    window->setWindowTitle(LoadStringResource(ids::IDS_APP_TITLE).ToQString());
    // The main frame starts maximised; without a window manager to do it, it covers the screen.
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
    BuildStatusBar();
    return TRUE;
}

void CMainFrame::AttachTemplate(CDocTemplate* docTemplate)
{
    m_pTemplate = docTemplate;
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
    CMDIFrameWnd::SetActiveChild(child);
    ChooseMenu();
    UpdateWindowTitle();
}

void CMainFrame::UpdateWindowTitle()
{
    if (!m_window)
        return;
    const CString appTitle = LoadStringResource(ids::IDS_APP_TITLE);
    auto* frame = static_cast<CChildFrame*>(m_pActiveChild);
    if (frame && frame->GetDocument())
        m_window->setWindowTitle((appTitle + " - " + frame->GetDocument()->GetTitle()).ToQString());
    else
        m_window->setWindowTitle(appTitle.ToQString());
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* sub)
{
    // Null also comes when the main window loses the focus: the active child stays then.
    if (!sub)
        return;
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
    const bool documentMenu = m_pActiveChild != nullptr;
    if (documentMenu != m_bDocumentMenu && m_window)
        BuildMenuBar(documentMenu);
}

void CMainFrame::BuildMenuBar(bool documentMenu)
{
    m_bDocumentMenu = documentMenu;
    m_actionIds.clear();
    QMenuBar* bar = new QMenuBar(m_window);
    for (const Popup& popup : documentMenu ? DocumentMenu() : MainMenu())
    {
        QMenu* menu = bar->addMenu(QString::fromUtf8(popup.title));
        bool hasRecent = false;
        for (const MenuItem& item : popup.items)
        {
            if (item.id == kSeparator)
            {
                menu->addSeparator();
                continue;
            }
            if (item.id == kRecentFiles)
            {
                QAction* anchor = menu->addSeparator();
                anchor->setProperty("recentAnchor", true);
                anchor->setVisible(false);
                hasRecent = true;
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.text));
            m_actionIds[action] = item.id;
            const UINT id = item.id;
            QObject::connect(action, &QAction::triggered, m_window, [this, id] { RunCommand(id); });
        }
        QObject::connect(menu, &QMenu::aboutToShow, m_window, [this, menu, hasRecent] {
            if (hasRecent)
                UpdateRecentFiles(menu);
            UpdateMenuStates();
        });
    }
    m_window->setMenuBar(bar); // deletes the previous bar
    UpdateMenuStates();
}

void CMainFrame::UpdateRecentFiles(QMenu* menu)
{
    QAction* anchor = nullptr;
    for (QAction* action : menu->actions())
    {
        if (action->property("recentFile").toBool())
        {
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

void CMainFrame::UpdateMenuStates()
{
    for (auto& [action, id] : m_actionIds)
    {
        const CCmdUI state = QueryCommandState(id);
        action->setEnabled(state.m_bEnabled);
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

BOOL CMainFrame::RunCommand(UINT id)
{
    if (!QueryCommandState(id).m_bEnabled)
        return FALSE;
    return OnCmdMsg(id);
}

void CMainFrame::RegisterCommands()
{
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
        if (m_statusBar)
            m_statusBar->setVisible(!m_statusBar->isVisibleTo(m_window));
    });
    OnUpdateCommand(ID_VIEW_STATUS_BAR, [this](CCmdUI* ui) {
        ui->SetCheck(m_statusBar && m_window && m_statusBar->isVisibleTo(m_window) ? 1 : 0);
    });
    OnCommand(ID_WINDOW_CASCADE, [this] { m_mdiArea->cascadeSubWindows(); });
    OnCommand(ID_WINDOW_TILE_HORZ, [this] { m_mdiArea->tileSubWindows(); });
    auto anyChild = [this](CCmdUI* ui) { ui->Enable(!m_children.empty()); };
    OnUpdateCommand(ID_WINDOW_CASCADE, anyChild);
    OnUpdateCommand(ID_WINDOW_TILE_HORZ, anyChild);
    OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [](UINT id) {
        CWinApp* app = AfxGetApp();
        if (!app)
            return;
        const CStringArray files = app->GetProfile().GetRecentFiles();
        const int index = int(id - ID_FILE_MRU_FILE1);
        if (index < files.GetSize())
            app->OpenDocumentFile(files[index]);
    });
    OnUpdateCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [](CCmdUI* ui) {
        CWinApp* app = AfxGetApp();
        ui->Enable(app && int(ui->m_nID - ID_FILE_MRU_FILE1) < app->GetProfile().GetRecentFiles().GetSize());
    });
}

void CMainFrame::BuildStatusBar()
{
    m_statusBar = new QStatusBar(m_window);
    m_messagePane = new QLabel(m_statusBar);
    m_statusBar->addWidget(m_messagePane, 1);
    const std::pair<UINT, UINT> panes[] = {
        {ID_INDICATOR_PRINTER, ids::IDS_PRINTER_SELECTED}, {ID_INDICATOR_PORT, ids::IDS_COM_PORT_SELECTED},
        {ID_INDICATOR_POSITION, 6565}, {ID_INDICATOR_SIZE, 6566}, {ID_INDICATOR_TOOL, 6567}};
    for (const auto& [id, textId] : panes)
    {
        auto* label = new QLabel(LoadStringResource(textId).ToQString(), m_statusBar);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        m_statusBar->addPermanentWidget(label);
        m_panes.push_back({id, label});
    }
    m_window->setStatusBar(m_statusBar);
}

void CMainFrame::ShowPane(UINT id, const CString& text, int numerator, int denominator)
{
    for (const Pane& pane : m_panes)
        if (pane.id == id)
        {
            // Measured in the frame's drawing font, which is a third larger than the status bar's
            // own, then scaled: the pane ends up about as wide as its text.
            QFont font = m_window ? m_window->font() : QApplication::font();
            if (font.pointSizeF() > 0)
                font.setPointSizeF(font.pointSizeF() * 4 / 3);
            else
                font.setPixelSize(font.pixelSize() * 4 / 3);
            const int textWidth = QFontMetrics(font).horizontalAdvance(text.ToQString());
            const int frame = 2 * pane.label->frameWidth() + 2 * pane.label->margin();
            pane.label->setText(text.ToQString());
            // Never narrower than the text itself in the pane's font: a cut text says nothing.
            const int needed = QFontMetrics(pane.label->font()).horizontalAdvance(text.ToQString()) + frame + 4;
            pane.label->setFixedWidth(std::max(textWidth * numerator / denominator + frame, needed));
            return;
        }
}

void CMainFrame::ShowPosition(int x, int y)
{
    ShowPane(ID_INDICATOR_POSITION, LoadStringResource(ids::IDS_POSITION) + CString::Formatted("X:%.3d, Y:%.3d", x + 1, y + 1), 3, 4);
}

void CMainFrame::ShowSize(int width, int height)
{
    ShowPane(ID_INDICATOR_SIZE, LoadStringResource(ids::IDS_SIZE) + CString::Formatted("X:%.2d, Y:%.2d", width, height), 3, 4);
}

void CMainFrame::ShowTool(const CString& name)
{
    ShowPane(ID_INDICATOR_TOOL, LoadStringResource(ids::IDS_TOOL_SELECTED) + name, 3, 4);
}

void CMainFrame::ShowPrinter(const CString& text)
{
    ShowPane(ID_INDICATOR_PRINTER, text, 4, 5);
}

void CMainFrame::ShowComPort(const CString& text)
{
    ShowPane(ID_INDICATOR_PORT, text, 4, 5);
}

void CMainFrame::SetMessageText(const CString& text)
{
    if (m_messagePane)
        m_messagePane->setText(text.ToQString());
}

CString CMainFrame::GetMessageText() const
{
    return m_messagePane ? CString(m_messagePane->text()) : CString();
}

CString CMainFrame::GetPaneText(UINT id) const
{
    for (const Pane& pane : m_panes)
        if (pane.id == id)
            return CString(pane.label->text());
    return CString();
}

int CMainFrame::GetPaneWidth(UINT id) const
{
    for (const Pane& pane : m_panes)
        if (pane.id == id)
            return pane.label->width();
    return 0;
}

void CMainFrame::OnDropFiles(const QStringList& paths)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (const QString& path : paths)
        app->OpenDocumentFile(CString(path));
}

BOOL CMainFrame::OnClose()
{
    if (m_bClosing)
        return TRUE;
    CWinApp* app = AfxGetApp();
    if (app && !app->SaveAllModified())
        return FALSE;
    m_bClosing = true;
    if (app)
        app->CloseAllDocuments();
    return TRUE;
}
