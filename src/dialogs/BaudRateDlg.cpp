// SPDX-License-Identifier: Apache-2.0
#include "BaudRateDlg.h"
#include "DialogSupport.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

// Offers three line speeds as radio buttons and turns the choice into a baud rate in two steps.
// Accepting the dialog stores the checked button's id in m_nIndex; once the modal run has ended,
// that index is mapped to a speed. A result of 0 therefore means either Cancel or an index outside
// 0 to 2.
CBaudRateDlg::CBaudRateDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
}

DWORD CBaudRateDlg::BaudOfIndex(int index)
{
    switch (index)
    {
    case 0: return 9600;
    case 1: return 19200;
    case 2: return 38400;
    default: return 0;
    }
}

QDialog* CBaudRateDlg::CreateQtDialog(QWidget* parent)
{
    auto* face = new dlgs::CDialogFace(*this, parent, 125, 105);
    auto* layout = new QVBoxLayout(face);
    auto* box = new QGroupBox(QStringLiteral("Select Printer BaudRate:"), face);
    auto* boxLayout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(face);
    boxLayout->addWidget(dlgs::AddRadio(group, box, 1033, QStringLiteral("9600\n(recommended)"), 0));
    boxLayout->addWidget(dlgs::AddRadio(group, box, 1034, QStringLiteral("19200"), 1));
    boxLayout->addWidget(dlgs::AddRadio(group, box, 1035, QStringLiteral("38400"), 2));
    // An m_nIndex outside 0 to 2 has no button, so nothing starts checked; OK would then store
    // checkedId's -1, which maps to 0.
    if (QAbstractButton* start = group->button(m_nIndex))
        start->setChecked(true);
    layout->addWidget(box, 1);
    dlgs::AddOkCancelRow(face, layout);
    face->onOk = [this, group] {
        m_nIndex = group->checkedId();
        return true;
    };
    return face;
}

void CBaudRateDlg::OnModalEnded(int result)
{
    m_dwBaud = result == IDOK ? BaudOfIndex(m_nIndex) : 0;
}
