// SPDX-License-Identifier: Apache-2.0
#pragma once
// The line: from the first click to the second; its rubber band inverts what it crosses.

#include "ShapeTool.h"
#include "editor/ToolId.h"
#include "framework/Gdi.h"

class CLineTool : public CShapeTool {
public:
    int Id() const override { return toolLine; }

protected:
    void DrawShape(CDC* pDC, CPoint a, CPoint b) const override
    {
        pDC->MoveTo(a);
        pDC->LineTo(b);
    }
    int FinalMode() const override { return R2_COPYPEN; }
    int BandMode() const override { return R2_NOT; }
};
