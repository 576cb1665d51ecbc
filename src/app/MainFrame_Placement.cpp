#include "MainFrame.h"
#include "framework/WinApp.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

namespace {

constexpr UINT WPF_RESTORETOMAXIMIZED = 2;
constexpr UINT SW_SHOWMINIMIZED = 2;

const CString kSettings("Settings");
const CString kWindowPos("WindowPos");
const CString kGeneral("General");

// The window placement as stored: flags, show command, minimised and maximised positions and
// the normal rectangle (left, top, right, bottom).
struct WindowPlacement {
    UINT flags = 0;
    UINT showCmd = SW_SHOWNORMAL;
    int minX = -1, minY = -1, maxX = -1, maxY = -1;
    int left = 0, top = 0, right = 0, bottom = 0;
};

bool ParseWindowPlacement(const CString& text, WindowPlacement& wp)
{
    if (text.IsEmpty())
        return false;
    const QByteArray bytes = text.ToQString().toLatin1();
    return std::sscanf(bytes.constData(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &wp.flags, &wp.showCmd, &wp.minX, &wp.minY,
                       &wp.maxX, &wp.maxY, &wp.left, &wp.top, &wp.right, &wp.bottom) == 10;
}

bool OnSomeScreen(const QRect& rect)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(rect))
            return true;
    return false;
}

// The Color and ToolTips values: read as nonzero or zero, written as 1 or 0.
struct FlagKey {
    BOOL CMainFrame::*member;
    const char* key;
};

const FlagKey kFlagKeys[] = {
    {&CMainFrame::m_bDrawToolColor, "DrawToolColor"},
    {&CMainFrame::m_bDrawToolTips, "DrawTool_ToolTips"},
    {&CMainFrame::m_bGenericToolColor, "GenericToolColor"},
    {&CMainFrame::m_bGenericToolTips, "GenericTool_ToolTips"},
    {&CMainFrame::m_bImageOptionsColor, "ImageOptionsColor"},
    {&CMainFrame::m_bImageOptionsToolTips, "ImageOptions_ToolTips"},
    {&CMainFrame::m_bOptionFramesColor, "OptionFramesColor"},
    {&CMainFrame::m_bOptionFramesToolTips, "OptionFrames_ToolTips"},
    {&CMainFrame::m_bPatternColor, "PatternColor"},
    {&CMainFrame::m_bPatternToolTips, "Pattern_ToolTips"},
};

} // namespace

void CMainFrame::ReadWindowPlacement()
{
    CWinApp* app = AfxGetApp();
    WindowPlacement wp;
    if (!app || !GetMainWindow() || !ParseWindowPlacement(app->GetProfileString(kSettings, kWindowPos), wp))
        return;
    const QRect normal(QPoint(wp.left, wp.top), QPoint(wp.right - 1, wp.bottom - 1));
    // As the platform does with a placement from another screen set-up: a rectangle that no
    // screen shows keeps the default one.
    if (normal.isValid() && OnSomeScreen(normal))
        GetMainWindow()->setGeometry(normal);
    const bool maximised = wp.showCmd == SW_SHOWMAXIMIZED ||
                           (wp.showCmd == SW_SHOWMINIMIZED && (wp.flags & WPF_RESTORETOMAXIMIZED));
    GetMainWindow()->setWindowState(maximised ? Qt::WindowMaximized : Qt::WindowNoState);
}

void CMainFrame::WriteWindowPlacement()
{
    CWinApp* app = AfxGetApp();
    if (!app || !GetMainWindow())
        return;
    WindowPlacement wp;
    const bool minimised = GetMainWindow()->isMinimized();
    const bool maximised = GetMainWindow()->isMaximized();
    wp.showCmd = minimised ? SW_SHOWMINIMIZED : maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    wp.flags = maximised ? WPF_RESTORETOMAXIMIZED : 0;
    const QRect normal = GetMainWindow()->normalGeometry().isValid() ? GetMainWindow()->normalGeometry() : GetMainWindow()->geometry();
    wp.left = normal.left();
    wp.top = normal.top();
    wp.right = normal.left() + normal.width();
    wp.bottom = normal.top() + normal.height();
    app->WriteProfileString(kSettings, kWindowPos,
                            CString::Formatted("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", wp.flags, wp.showCmd, wp.minX, wp.minY,
                                               wp.maxX, wp.maxY, wp.left, wp.top, wp.right, wp.bottom));
}

void CMainFrame::ReadPaletteSettings()
{
    CWinApp* app = AfxGetApp();
    for (const FlagKey& f : kFlagKeys)
        this->*f.member = !app || app->GetProfileInt(kGeneral, CString(f.key), 1) != 0 ? TRUE : FALSE;
}

void CMainFrame::WritePaletteSettings()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // Only the Draw and Actions palettes' values are written back.
    app->WriteProfileInt(kGeneral, CString("DrawToolColumns"), m_wndDrawBar.GetColumns());
    app->WriteProfileInt(kGeneral, CString("DrawToolColor"), m_bDrawToolColor ? 1 : 0);
    app->WriteProfileInt(kGeneral, CString("DrawTool_ToolTips"), m_bDrawToolTips ? 1 : 0);
    app->WriteProfileInt(kGeneral, CString("GenericToolColumns"), m_wndGenericBar.GetColumns());
    app->WriteProfileInt(kGeneral, CString("GenericToolColor"), m_bGenericToolColor ? 1 : 0);
    app->WriteProfileInt(kGeneral, CString("GenericTool_ToolTips"), m_bGenericToolTips ? 1 : 0);
}
