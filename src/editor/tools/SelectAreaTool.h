// SPDX-License-Identifier: Apache-2.0
#pragma once
// The area selection: a frame dragged over the logo puts that part of the logo on the clipboard
// and holds it as the selection (tool toolSelection). A band cut short selects nothing.

#include "BandTool.h"
#include "editor/ToolId.h"

class CSelectAreaTool : public CBandTool {
public:
    int Id() const override { return toolSelectArea; }

protected:
    void OnBand(CToolEnv& env, const CRect& rect) override;
};
