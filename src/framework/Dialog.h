// SPDX-License-Identifier: Apache-2.0
#pragma once
// Dialog windows. A dialog object holds the values it exchanges; its Qt face is built on demand by
// CreateQtDialog, so that the user-interface service can show it for real, or a scripted double
// can answer it in a test without any widget.

#include "Wnd.h"
#include <QDialog>
#include <QPointer>

class CDialog : public CWnd {
public:
    CDialog(UINT nIDTemplate, CWnd* pParent = nullptr);
    ~CDialog() override;

    UINT GetTemplateId() const { return m_nIDTemplate; }
    // The caption the dialog shows; also what tests use to tell dialogs apart.
    virtual CString GetTitle() const = 0;
    // The main text of a message-like window (progress, wait); empty for the others.
    virtual CString GetText() const { return CString(); }

    // Shown modally through the user-interface service: IDOK, IDCANCEL or the value of EndDialog.
    virtual int DoModal();
    // Shown modeless through the user-interface service (progress and wait windows).
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL DestroyWindow();
    bool IsModelessOpen() const { return m_bModelessOpen; }

    // The real widget, bound to this object: it reads the values when built and writes them back
    // when accepted. The caller owns it.
    virtual QDialog* CreateQtDialog(QWidget* parent) = 0;
    // Called by the service after a modal run ends, with the result, on the user-interface thread.
    virtual void OnModalEnded(int /*result*/) {}

    // The live widget while one is shown.
    QDialog* GetQtDialog() const { return m_qtDialog.data(); }
    void SetQtDialog(QDialog* dialog) { m_qtDialog = dialog; SetWidget(dialog); }

protected:
    UINT m_nIDTemplate;

private:
    friend class CQtUserInterface;
    friend class CScriptedUserInterface;
    QPointer<QDialog> m_qtDialog;
    bool m_bModelessOpen = false;
};

// A standard open or save dialog.
constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

class CFileDialog {
public:
    // The filter is written as the original platform writes it: "Name (*.x)|*.x|All Files (*.*)|*.*||".
    CFileDialog(BOOL bOpenFileDialog, const CString& defExt = CString(), const CString& fileName = CString(),
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const CString& filter = CString(),
                CWnd* pParentWnd = nullptr);

    int DoModal();

    CString GetPathName() const { return m_strPathName; }
    // The chosen name without its folder.
    CString GetFileName() const;
    // The filter as Qt writes it: "Name (*.x);;All Files (*)".
    QString QtFilter() const;

    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFileName;
    DWORD m_dwFlags;
    CString m_strFilter;
    // Where the dialog starts: m_strInitialDir when set; else the folder of the last file chosen
    // in any file dialog of the run (or of an earlier run), while it exists; else m_strDefaultDir.
    CString m_strInitialDir;
    CString m_strDefaultDir;
    CWnd* m_pParentWnd;
    CString m_strPathName; // the answer
};
