// SPDX-License-Identifier: Apache-2.0
#pragma once
// The maker's initialisation notice for every printer but the JUV92.

#include "DialogInit.h"

class CDialogInitGenericPrn : public CDialogInitBase {
public:
    static constexpr UINT IDD = 2012;
    CDialogInitGenericPrn(CWnd* pParent, BOOL* pShowAgain) : CDialogInitBase(IDD, pParent, pShowAgain) {}
    CString GetTitle() const override { return CString("Printer initialisation"); }
    CString GetText() const override;
};
