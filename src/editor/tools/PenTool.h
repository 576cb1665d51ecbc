#pragma once
// The pen: a stroke of the current width; while magnified a press toggles the whole cell
// under it between black and white in the magnified picture.

#include "StrokeTool.h"
#include "editor/ToolId.h"

class CPenTool : public CStrokeTool {
public:
    int Id() const override { return toolPen; }
    void OnPress(CToolEnv& env, const ToolPoint& p) override;
};
