// SPDX-License-Identifier: Apache-2.0
#pragma once
// The pen: a stroke of the current width; while magnified a press toggles the dot of the cell
// under it between black and white.

#include "StrokeTool.h"
#include "editor/ToolId.h"

class CPenTool : public CStrokeTool {
public:
    int Id() const override { return toolPen; }
    void OnPress(CToolEnv& env, const ToolPoint& p) override;
};
