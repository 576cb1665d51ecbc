#include "PenTool.h"
#include "ToolEnvironment.h"
#include "editor/EmblazerView.h"

void CPenTool::OnPress(CToolEnv& env, const ToolPoint& p)
{
    CEmblazerView& view = env.View();
    if (!view.m_bZoomed)
    {
        CStrokeTool::OnPress(env, p);
        return;
    }
    env.LogoEdited();
    const CRect cell = view.CellRect(p.pt);
    const COLORREF c = view.m_dcZoom.GetPixel(p.pt);
    if (c == RGB(255, 255, 255))
        view.m_dcZoom.FillSolidRect(cell, RGB(0, 0, 0));
    else if (c == RGB(0, 0, 0))
        view.m_dcZoom.FillSolidRect(cell, RGB(255, 255, 255));
    else
        return;
    env.RepaintOverlay(cell);
}
