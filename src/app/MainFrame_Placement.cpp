// SPDX-License-Identifier: Apache-2.0
#include "MainFrame.h"
#include "framework/WinApp.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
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

// The available area of the screen that shows most of rect; null when no screen shows any of it.
QRect AreaShowing(const QRect& rect)
{
    QRect best;
    qint64 bestShown = 0;
    for (QScreen* screen : QGuiApplication::screens())
    {
        const QRect shown = screen->availableGeometry().intersected(rect);
        const qint64 size = qint64(shown.width()) * shown.height();
        if (!shown.isEmpty() && size > bestShown)
        {
            best = screen->availableGeometry();
            bestShown = size;
        }
    }
    return best;
}

// rect made no larger than area and moved inside it: a stored placement from a larger screen
// (or a damaged one) never makes a window the screen cannot show.
QRect FitInto(const QRect& rect, const QRect& area)
{
    const int width = std::min(rect.width(), area.width());
    const int height = std::min(rect.height(), area.height());
    const int left = std::clamp(rect.left(), area.left(), area.left() + area.width() - width);
    const int top = std::clamp(rect.top(), area.top(), area.top() + area.height() - height);
    return QRect(left, top, width, height);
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
    // In 64 bits, then bounded far beyond any screen: stored numbers near the int limits must
    // neither overflow nor wrap into a plausible size.
    const qint64 width = qint64(wp.right) - wp.left;
    const qint64 height = qint64(wp.bottom) - wp.top;
    if (width > 0 && height > 0)
    {
        const auto bounded = [](qint64 v) { return int(std::clamp<qint64>(v, -(qint64(1) << 24), qint64(1) << 24)); };
        const QRect normal(bounded(wp.left), bounded(wp.top), bounded(width), bounded(height));
        // As the platform does with a placement from another screen set-up: a rectangle that no
        // screen shows keeps the default one; one larger than its screen is fitted to it.
        const QRect area = AreaShowing(normal);
        if (!area.isNull())
            GetMainWindow()->setGeometry(FitInto(normal, area));
    }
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
