// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fill: the area of the clicked dot's colour around it is painted, solid in the opposite
// colour (pattern 0) or with one of the twelve 8 x 8 patterns anchored at the logo's corner.

#include "editor/EditTool.h"
#include "editor/ToolId.h"

class CBitmap;

class CFillTool : public CEditTool {
public:
    int Id() const override { return toolFill; }
    void OnPress(CToolEnv& env, const ToolPoint& p) override;

    // The 8 x 8 monochrome bitmap of pattern 1 to 12.
    static bool LoadPattern(int pattern, CBitmap& bitmap);
};
