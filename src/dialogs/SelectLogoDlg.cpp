// SPDX-License-Identifier: Apache-2.0
#include "SelectLogoDlg.h"
#include "DialogSupport.h"

#include <QListWidget>
#include <QVBoxLayout>

// Lets the user pick one line of a list and leaves its index in m_nResult. The constructor copies
// the texts from the start and CreateQtDialog lists them in the same order, so a row number is
// also the index in the caller's array.
CSelectLogoDlg::CSelectLogoDlg(CWnd* pParent, const CStringArray& texts) : CDialog(IDD, pParent)
{
    for (int i = 0; i < texts.GetSize() && i < kMaxLines; ++i)
        m_texts.Add(texts[i]);
}

QDialog* CSelectLogoDlg::CreateQtDialog(QWidget* parent)
{
    auto* face = new dlgs::CDialogFace(*this, parent, 125, 125);
    auto* layout = new QVBoxLayout(face);
    auto* list = new QListWidget(face);
    dlgs::SetControlId(list, 1015);
    for (const CString& text : m_texts)
        list->addItem(text.ToQString());
    // With 3 texts, a start value of 7 selects row 2. An empty list is left out because clamp
    // needs an upper bound that is not below the lower.
    if (list->count() > 0)
        list->setCurrentRow(std::clamp(m_nResult, 0, list->count() - 1));
    layout->addWidget(list, 1);
    dlgs::AddOkCancelRow(face, layout);
    face->onOk = [this, list] {
        if (list->currentRow() >= 0)
            m_nResult = list->currentRow();
        return true;
    };
    return face;
}
