// SPDX-License-Identifier: Apache-2.0
#include "ToolSizeDlg.h"
#include "DialogSupport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Edits one number, the width given to the constructor. CreateQtDialog shows it in a field, and
// onOk has ReadUInt parse it, hold it to kMinWidth to kMaxWidth and store it in m_nWidth.
CToolSizeDlg::CToolSizeDlg(CWnd* pParent, UINT nWidth) : CDialog(IDD, pParent), m_nWidth(nWidth)
{
}

QDialog* CToolSizeDlg::CreateQtDialog(QWidget* parent)
{
    auto* face = new dlgs::CDialogFace(*this, parent, 141, 85);
    auto* layout = new QVBoxLayout(face);
    auto* label = new QLabel(face);
    dlgs::SetControlId(label, 1003);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    auto* field = dlgs::NewNumberField(face, 1004, m_nWidth);
    row->addWidget(field, 1);
    layout->addLayout(row);
    layout->addStretch(1);
    dlgs::AddOkCancelRow(face, layout);
    // The answer of ReadUInt is passed on: 21 is above kMaxWidth, gives false and keeps the dialog
    // open.
    face->onOk = [this, field] { return dlgs::ReadUInt(*this, field, kMinWidth, kMaxWidth, m_nWidth); };
    return face;
}
