// SPDX-License-Identifier: Apache-2.0
#pragma once
// The port window's "Add network printer…": a name (NET1, NET2, …), the printer's address (an IPv4
// or IPv6 address or a host name) and its raw print port (9100).

#include "framework/Dialog.h"

class CDialogAddNetPrn : public CDialog {
public:
    static constexpr UINT IDD = 2011;

    CDialogAddNetPrn(CWnd* pParent, const CString& name);

    CString GetTitle() const override { return CString("Add network printer"); }
    QDialog* CreateQtDialog(QWidget* parent) override;

    CString m_strName;
    QString m_strAddress;
    int m_nPort;
};
