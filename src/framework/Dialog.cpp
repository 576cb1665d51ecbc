// SPDX-License-Identifier: Apache-2.0
#include "Dialog.h"
#include "UserInterface.h"
#include "WinApp.h"

#include <QFileInfo>

// Hands dialogs to the user-interface service and keeps what outlasts a call: the flag for an open
// modeless window, and the folder last used by a file dialog. Create sets the flag and
// DestroyWindow clears it, so a second close does nothing and returns FALSE. A file dialog settles
// its starting folder before it runs and reads the chosen path afterwards.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParent) : m_nIDTemplate(nIDTemplate)
{
    m_pParentWnd = pParent;
}

CDialog::~CDialog()
{
    if (m_bModelessOpen)
        DestroyWindow();
}

int CDialog::DoModal()
{
    return Ui().RunModal(*this);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    m_bModelessOpen = Ui().OpenModeless(*this);
    return m_bModelessOpen ? TRUE : FALSE;
}

BOOL CDialog::DestroyWindow()
{
    if (!m_bModelessOpen)
        return FALSE;
    Ui().CloseModeless(*this);
    m_bModelessOpen = false;
    return TRUE;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const CString& defExt, const CString& fileName, DWORD flags,
                         const CString& filter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(defExt), m_strFileName(fileName), m_dwFlags(flags),
      m_strFilter(filter), m_pParentWnd(pParentWnd)
{
}

int CFileDialog::DoModal()
{
    CWinApp* app = AfxGetApp();
    if (m_strInitialDir.IsEmpty())
    {
        const CString last = app ? app->GetLastFolder() : CString();
        // The remembered folder may have been removed since, so it is used only while it is a
        // directory.
        m_strInitialDir = !last.IsEmpty() && QFileInfo(last.ToQString()).isDir() ? last : m_strDefaultDir;
    }
    const int result = Ui().RunFileDialog(*this);
    // A cancelled dialog leaves the remembered folder alone.
    if (result == IDOK && app && !m_strPathName.IsEmpty())
        app->RememberFolder(CString(QFileInfo(m_strPathName.ToQString()).absolutePath()));
    return result;
}

CString CFileDialog::GetFileName() const
{
    return CString(QFileInfo(m_strPathName.ToQString()).fileName());
}

QString CFileDialog::QtFilter() const
{
    QStringList parts = m_strFilter.ToQString().split(u'|', Qt::SkipEmptyParts);
    QStringList filters;
    // Parts come in pairs, name then pattern, and only the names are kept: "Text (*.txt)|*.txt|All
    // (*.*)|*.*||" splits into four parts and gives "Text (*.txt);;All (*)". A last name without a
    // pattern is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2)
    {
        QString name = parts[i];
        // Qt reads the patterns from the brackets; "*.*" means every file.
        name.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        filters << name;
    }
    return filters.join(QStringLiteral(";;"));
}
