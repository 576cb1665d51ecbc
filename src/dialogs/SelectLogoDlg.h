// SPDX-License-Identifier: Apache-2.0
#pragma once
// "Select Logo..." (resource 198): a logo slot of an upgrade file, by its index in the caller's list.

#include "framework/Dialog.h"

class CSelectLogoDlg : public CDialog {
public:
    static constexpr UINT IDD = 198;
    // The list shows at most this many of the caller's texts.
    static constexpr int kMaxLines = 255;

    CSelectLogoDlg(CWnd* pParent, const CStringArray& texts);

    CString GetTitle() const override { return CString("Select Logo..."); }
    QDialog* CreateQtDialog(QWidget* parent) override;

    const CStringArray& GetTexts() const { return m_texts; }

    int m_nResult = 0; // the chosen line, set on OK

private:
    CStringArray m_texts;
};
