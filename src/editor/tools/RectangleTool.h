// SPDX-License-Identifier: Apache-2.0
#pragma once
// The rectangle bounded by the two clicks: only its outline is added (pen AND destination keeps
// every dot inside as it was).

#include "ShapeTool.h"
#include "editor/ToolId.h"
#include "framework/Gdi.h"

class CRectangleTool : public CShapeTool {
public:
    int Id() const override { return toolRectangle; }

protected:
    void DrawShape(CDC* pDC, CPoint a, CPoint b) const override { pDC->Rectangle(a.x, a.y, b.x, b.y); }
    int FinalMode() const override { return R2_MASKPEN; }
    int BandMode() const override { return R2_NOTXORPEN; }
};
