// SPDX-License-Identifier: Apache-2.0
#pragma once
// The eraser: a white stroke, ten dots wide unless a size command says otherwise (the document's
// pen is white while the eraser is the tool).

#include "StrokeTool.h"
#include "editor/ToolId.h"

class CEraserTool : public CStrokeTool {
public:
    int Id() const override { return toolEraser; }
};
