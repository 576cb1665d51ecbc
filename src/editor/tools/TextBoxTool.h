#pragma once
// An open text box: a press outside its frame commits the text into the logo as black dots and
// closes the box; a press inside belongs to the box.

#include "editor/EditTool.h"
#include "editor/ToolId.h"

class CTextBoxTool : public CEditTool {
public:
    int Id() const override { return toolTextBox; }
    void OnPress(CToolEnv& env, const ToolPoint& p) override;
};
