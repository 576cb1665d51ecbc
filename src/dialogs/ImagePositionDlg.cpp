// SPDX-License-Identifier: Apache-2.0
#include "ImagePositionDlg.h"
#include "DialogSupport.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

// Offers five placements as radio buttons and hands the index of the chosen one to the caller
// through m_pResult. CreateQtDialog numbers the buttons, onOk keeps the checked number in
// m_nIndex, and OnModalEnded writes the final answer, so the pointer must stay valid until the
// dialog has ended.
CImagePositionDlg::CImagePositionDlg(CWnd* pParent, int* pResult) : CDialog(IDD, pParent), m_pResult(pResult)
{
}

QDialog* CImagePositionDlg::CreateQtDialog(QWidget* parent)
{
    auto* face = new dlgs::CDialogFace(*this, parent, 155, 146);
    auto* layout = new QVBoxLayout(face);
    auto* box = new QGroupBox(QStringLiteral("Select Image Position on Logo:"), face);
    auto* boxLayout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(face);
    const struct {
        UINT id;
        const char* text;
    } choices[] = {{1025, "Center"}, {1026, "Left"}, {1027, "Stretch"}, {1028, "Tile"}, {1030, "Resize"}};
    // The index is the value exchanged, not the control id: the ids skip 1029, so Resize has id
    // 1030 but index 4.
    int index = 0;
    for (const auto& c : choices)
        boxLayout->addWidget(dlgs::AddRadio(group, box, c.id, QString::fromLatin1(c.text), index++));
    if (QAbstractButton* start = group->button(m_nIndex))
        start->setChecked(true);
    layout->addWidget(box, 1);

    dlgs::AddOkCancelRow(face, layout, QStringLiteral("OK"), false);

    face->onOk = [this, group] {
        // checkedId() is -1 while no button is checked.
        m_nIndex = group->checkedId() < 0 ? kStartIndex : group->checkedId();
        return true;
    };
    return face;
}

void CImagePositionDlg::OnModalEnded(int result)
{
    if (!m_pResult)
        return;
    *m_pResult = (result == IDOK && m_nIndex >= 0 && m_nIndex <= 4) ? m_nIndex : kStartIndex;
}
