// SPDX-License-Identifier: Apache-2.0
#include "PaletteBar.h"

CPaletteBar::CPaletteBar()
{
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 5;
}

void CPaletteBar::SetColumns(int n)
{
    // A stored 0 or a negative count would make every button's test divide by zero.
    m_nColumns = n < 1 ? 1 : n;
    for (int i = 0; i < GetCount(); ++i)
    {
        UINT style = GetButtonStyle(i);
        if ((i + 1) % m_nColumns == 0)
            style |= TBBS_WRAPPED;
        else
            style &= ~TBBS_WRAPPED;
        SetButtonStyle(i, style);
    }
    Invalidate();
    RecalcLayout();
}
