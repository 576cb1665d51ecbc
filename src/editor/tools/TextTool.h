// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text tool: a frame dragged over the logo opens a text box there (tool toolTextBox), in
// which the user types with the platform's editing. A band cut short opens no box.

#include "BandTool.h"
#include "editor/ToolId.h"

class CTextTool : public CBandTool {
public:
    int Id() const override { return toolText; }

protected:
    void OnBand(CToolEnv& env, const CRect& rect) override;
};
