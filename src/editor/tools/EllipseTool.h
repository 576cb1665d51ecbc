// SPDX-License-Identifier: Apache-2.0
#pragma once
// The ellipse bounded by the two clicks: only its outline is added, as for the rectangle.

#include "ShapeTool.h"
#include "editor/ToolId.h"
#include "framework/Gdi.h"

class CEllipseTool : public CShapeTool {
public:
    int Id() const override { return toolEllipse; }

protected:
    void DrawShape(CDC* pDC, CPoint a, CPoint b) const override { pDC->Ellipse(a.x, a.y, b.x, b.y); }
    int FinalMode() const override { return R2_MASKPEN; }
    int BandMode() const override { return R2_NOTXORPEN; }
};
