// SPDX-License-Identifier: Apache-2.0
#pragma once
// The brush: a black stroke, five dots wide unless a size command says otherwise.

#include "StrokeTool.h"
#include "editor/ToolId.h"

class CBrushTool : public CStrokeTool {
public:
    int Id() const override { return toolBrush; }
};
