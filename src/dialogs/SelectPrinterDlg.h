// SPDX-License-Identifier: Apache-2.0
#pragma once
// "Select Printer" (resource 142): the printer model for a new logo or a connection. The list
// offers the entries of the printer table from index 9 on; entries 0 to 8 are not offered.

#include "framework/Dialog.h"
#include "libs/config/LoadCfgFileApp.h"

#include <vector>

class CSelectPrinterDlg : public CDialog {
public:
    static constexpr UINT IDD = 142;
    static constexpr int kFirstOffered = 9;

    // model and cfgFile receive the chosen entry on OK and are emptied on Cancel.
    CSelectPrinterDlg(CWnd* pParent, const std::vector<CPrinterEntry>& table, CString& model, CString& cfgFile);

    CString GetTitle() const override { return CString("Select Printer"); }
    QDialog* CreateQtDialog(QWidget* parent) override;
    void OnModalEnded(int result) override;

    // The lines the list shows, in table order.
    CStringArray OfferedModels() const;

    int m_nSelected = 0; // list line

private:
    std::vector<CPrinterEntry> m_table;
    CString& m_strModel;
    CString& m_strCfgFile;
};
