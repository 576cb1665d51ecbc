// SPDX-License-Identifier: Apache-2.0
#pragma once
// The progress window of a send job: a title, a text, a bar and a Cancel button. It is modeless
// (Create with template 2002, DestroyWindow); Cancel posts the cancel message to the owner and
// leaves closing to the owner.

#include "framework/Dialog.h"
#include <QPointer>

class QProgressBar;

class CDialogThreadStatus : public CDialog {
public:
    static constexpr UINT IDD = 2002;

    CDialogThreadStatus(CWnd* pOwner, const CString& title, const CString& text, UINT nCancelMessage);

    // Range min..max, advanced by step, starting at pos.
    void InitPcThread(int nMin, int nMax, int nStep, int nPos);
    void StepIt();
    // What the Cancel button does.
    void Cancel();

    CString GetTitle() const override { return m_strTitle; }
    CString GetText() const override { return m_strText; }
    QDialog* CreateQtDialog(QWidget* parent) override;

    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }
    int GetStep() const { return m_nStep; }
    int GetPos() const { return m_nPos; }
    UINT GetCancelMessage() const { return m_nCancelMessage; }

private:
    void ShowPosition();

    CWnd* m_pOwner;
    CString m_strTitle;
    CString m_strText;
    UINT m_nCancelMessage;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nStep = 1;
    int m_nPos = 0;
    QPointer<QProgressBar> m_bar;
};
