// SPDX-License-Identifier: Apache-2.0
#include "FillTool.h"
#include "ToolEnvironment.h"
#include "framework/Gdi.h"
#include "resources/FillPatterns.h"

// Fills the area of one colour around the pressed dot with a solid or patterned brush. OnPress
// reads the dot's colour, which bounds the flood and, for pattern 0, also picks the brush. For
// other patterns LoadPattern builds the bitmap from eight row bytes, each put at an even index
// because a bitmap row takes two bytes.
bool CFillTool::LoadPattern(int pattern, CBitmap& bitmap)
{
    if (pattern < 1 || pattern > int(res::FillPatterns().size()))
        return false;
    const auto& rows = res::FillPatterns()[size_t(pattern - 1)].rows;
    BYTE bits[16] = {};
    for (int y = 0; y < 8; ++y)
        bits[y * 2] = rows[size_t(y)]; // rows padded to 16 bits
    return bitmap.CreateBitmap(8, 8, 1, 1, bits) != FALSE;
}

void CFillTool::OnPress(CToolEnv& env, const ToolPoint& p)
{
    CDC& logo = env.Logo();
    const COLORREF c = logo.GetPixel(p.pt);
    // A press off the surface ends here, before the logo is marked as edited.
    if (c == CLR_INVALID)
        return;
    env.LogoEdited();
    const int pattern = env.FillPattern();
    CBrush brush;
    CBitmap patternBitmap;
    bool useBrush = true;
    if (pattern == 0)
    {
        if (c == RGB(255, 255, 255))
            brush.CreateSolidBrush(RGB(0, 0, 0));
        else if (c == RGB(0, 0, 0))
            brush.CreateSolidBrush(RGB(255, 255, 255));
        else
            useBrush = false; // a coloured area takes the surface's own brush, white
    }
    else if (!LoadPattern(pattern, patternBitmap) || !brush.CreatePatternBrush(&patternBitmap))
        return;
    CBrush* old = logo.SelectObject(useBrush ? &brush : static_cast<CBrush*>(nullptr));
    logo.ExtFloodFill(p.pt.x, p.pt.y, c, FLOODFILLSURFACE);
    // The brush is a local, so the old one goes back before it is destroyed.
    logo.SelectObject(old);
    env.RepaintAll();
}
