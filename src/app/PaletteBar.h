// SPDX-License-Identifier: Apache-2.0
#pragma once
// A tool palette: a toolbar whose buttons wrap into a fixed number of columns.

#include "framework/ToolBar.h"

class CPaletteBar : public CToolBar {
public:
    CPaletteBar();

    // Wraps the buttons into rows of n: button i ends its row when (i + 1) is a multiple of n.
    // A count below 1 is taken as 1 (one button per row).
    void SetColumns(int n);
    int GetColumns() const { return m_nColumns; }

private:
    int m_nColumns = 2;
};
