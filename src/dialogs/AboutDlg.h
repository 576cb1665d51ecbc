// SPDX-License-Identifier: Apache-2.0
#pragma once
// "About..." (resource 100): the application's name and version, a text line and, in a frame, the
// identity of the printer maker the program serves; below, the program's licence and Qt's own box.

#include "framework/Dialog.h"

class CAboutDlg : public CDialog {
public:
    static constexpr UINT IDD = 100;
    static constexpr UINT IDC_ABOUT_QT = 1100; // the "About Qt" button

    CAboutDlg(const CString& appName, const CString& version, CWnd* pParent = nullptr);

    CString GetTitle() const override { return CString("About..."); }
    QDialog* CreateQtDialog(QWidget* parent) override;

    CString m_strAppName; // field 1028
    CString m_strVersion; // field 1043
    CString m_strTextLine;
    CString m_strLicenceLine;
    CStringArray m_strMakerLines;
};
