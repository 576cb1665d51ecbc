// SPDX-License-Identifier: Apache-2.0
#include "SubLogosDlg.h"
#include "DialogSupport.h"

#include "framework/UserInterface.h"
#include "resources/StringTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

// Asks whether to print a logo whole or only some of its four parts, and leaves the answer as one
// number in m_nResult. CreateQtDialog shows m_nChoice and m_bSub as two radio buttons and four
// check boxes, and onOk writes them back. OnModalEnded then has ResultOfChoice fold them into the
// number; after an end other than OK, m_nResult keeps its earlier value.
CSubLogosDlg::CSubLogosDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
}

int CSubLogosDlg::ResultOfChoice() const
{
    // The ticks do not count for a whole print. A partial print with all four ticked is a
    // different answer: 15, not -1.
    if (m_nChoice == 0)
        return -1;
    // Box i sets bit i, so the first and third boxes give 1 + 4 = 5.
    int bits = 0;
    for (int i = 0; i < 4; ++i)
        if (m_bSub[i])
            bits |= 1 << i;
    return bits;
}

QDialog* CSubLogosDlg::CreateQtDialog(QWidget* parent)
{
    auto* face = new dlgs::CDialogFace(*this, parent, 131, 175);
    auto* layout = new QVBoxLayout(face);
    auto* box = new QGroupBox(QStringLiteral("Select Logo to Print"), face);
    auto* boxLayout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(face);
    boxLayout->addWidget(dlgs::AddRadio(group, box, 1021, QStringLiteral("Print All Logo"), 0));
    boxLayout->addWidget(dlgs::AddRadio(group, box, 1022, QStringLiteral("Print Part of Logo:"), 1));
    std::array<QCheckBox*, 4> boxes{};
    for (int i = 0; i < 4; ++i)
    {
        // The number is padded to two digits, so the boxes read SubLogo 01 to SubLogo 04.
        boxes[size_t(i)] = new QCheckBox(QStringLiteral("SubLogo %1").arg(i + 1, 2, 10, QLatin1Char('0')), box);
        dlgs::SetControlId(boxes[size_t(i)], UINT(1017 + i));
        boxes[size_t(i)]->setChecked(m_bSub[i] != FALSE);
        auto* indented = new QHBoxLayout;
        indented->addSpacing(dlgs::DluX(10));
        indented->addWidget(boxes[size_t(i)]);
        boxLayout->addLayout(indented);
    }
    layout->addWidget(box, 1);
    dlgs::AddOkCancelRow(face, layout, QStringLiteral("PRINT"));

    auto enableBoxes = [group, boxes] {
        const bool part = group->checkedId() == 1;
        for (QCheckBox* b : boxes)
            b->setEnabled(part);
    };
    QObject::connect(group, &QButtonGroup::idClicked, face, enableBoxes);
    if (QAbstractButton* start = group->button(m_nChoice))
        start->setChecked(true);
    // idClicked follows a user's click and not setChecked, so the boxes are matched to the start
    // choice by hand.
    enableBoxes();

    face->onOk = [this, group, boxes] {
        const int choice = group->checkedId();
        bool anyTicked = false;
        for (QCheckBox* b : boxes)
            anyTicked = anyTicked || b->isChecked();
        // The boxes only matter for a partial print.
        if (choice == 1 && !anyTicked)
        {
            Ui().MessageBox(GetSafeHwnd(), LoadStringResource(ids::IDS_SELECT_ONE_LOGO),
                            LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONWARNING);
            return false;
        }
        m_nChoice = choice < 0 ? 0 : choice;
        // The ticks are stored for a whole print as well, so a dialog created again from this
        // object shows them as they were left.
        for (int i = 0; i < 4; ++i)
            m_bSub[i] = boxes[size_t(i)]->isChecked() ? TRUE : FALSE;
        return true;
    };
    return face;
}

void CSubLogosDlg::OnModalEnded(int result)
{
    if (result == IDOK)
        m_nResult = ResultOfChoice();
}
