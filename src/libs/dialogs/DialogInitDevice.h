// SPDX-License-Identifier: Apache-2.0
#pragma once
// The maker's initialisation notice for a JUV92 device.

#include "DialogInit.h"

class CDialogInitDevice : public CDialogInitBase {
public:
    static constexpr UINT IDD = 2011;
    CDialogInitDevice(CWnd* pParent, BOOL* pShowAgain) : CDialogInitBase(IDD, pParent, pShowAgain) {}
    CString GetTitle() const override { return CString("Device initialisation"); }
    CString GetText() const override;
};
