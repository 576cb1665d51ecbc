// SPDX-License-Identifier: Apache-2.0
#include "ChooseLogoDlg.h"
#include "DialogSupport.h"

#include <QListWidget>
#include <QVBoxLayout>

// Lists the logos as "Logo 1" to "Logo n" and reports the chosen one. Selection counts lines from
// 0 while the result counts from 1, which leaves 0 free for no choice. A negative count is taken
// as an empty list.
CChooseLogoDlg::CChooseLogoDlg(CWnd* pParent, int nCount) : CDialog(IDD, pParent), m_nCount(std::max(nCount, 0))
{
}

QDialog* CChooseLogoDlg::CreateQtDialog(QWidget* parent)
{
    auto* face = new dlgs::CDialogFace(*this, parent, 125, 125);
    auto* layout = new QVBoxLayout(face);
    auto* list = new QListWidget(face);
    dlgs::SetControlId(list, 1004);
    for (int n = 1; n <= m_nCount; ++n)
        list->addItem(CString::Formatted("Logo %d", n).ToQString());
    // With an empty list the upper bound would be -1, below the lower one, which std::clamp does
    // not allow.
    if (m_nCount > 0)
        list->setCurrentRow(std::clamp(m_nSelected, 0, m_nCount - 1));
    layout->addWidget(list, 1);
    dlgs::AddOkCancelRow(face, layout);
    // currentRow is -1 when no line is selected; OnModalEnded turns that into 0.
    face->onOk = [this, list] {
        m_nSelected = list->currentRow();
        return true;
    };
    return face;
}

void CChooseLogoDlg::OnModalEnded(int result)
{
    m_nResult = (result == IDOK && m_nSelected >= 0 && m_nSelected < m_nCount) ? m_nSelected + 1 : 0;
}
