#pragma once
// A "please wait" window: a title and a text, no buttons. Modeless (Create with template 2003,
// DestroyWindow); the owner closes it.

#include "framework/Dialog.h"

class CDialogMessage : public CDialog {
public:
    static constexpr UINT IDD = 2003;

    CDialogMessage(CWnd* pOwner, const CString& title, const CString& text);

    CString GetTitle() const override { return m_strTitle; }
    CString GetText() const override { return m_strText; }
    QDialog* CreateQtDialog(QWidget* parent) override;

private:
    CString m_strTitle;
    CString m_strText;
};
