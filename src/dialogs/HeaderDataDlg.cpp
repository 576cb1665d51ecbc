// SPDX-License-Identifier: Apache-2.0
#include "HeaderDataDlg.h"
#include "DialogSupport.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Edits two numbers, release and version, each held to 0 to kMaxNumber. CreateQtDialog fills the
// fields from m_nRelease and m_nVersion, so a caller sets these beforehand, and the face's onOk
// writes them back once both fields have parsed.
CHeaderDataDlg::CHeaderDataDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
}

QDialog* CHeaderDataDlg::CreateQtDialog(QWidget* parent)
{
    auto* face = new dlgs::CDialogFace(*this, parent, 145, 82);
    face->SetCentred(true);
    auto* layout = new QVBoxLayout(face);
    auto* box = new QGroupBox(QStringLiteral("Heder file data"), face);
    auto* grid = new QGridLayout(box);
    auto* release = dlgs::NewNumberField(box, 1014, m_nRelease);
    auto* version = dlgs::NewNumberField(box, 1015, m_nVersion);
    grid->addWidget(new QLabel(QStringLiteral("Release:"), box), 0, 0);
    grid->addWidget(release, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Version:"), box), 1, 0);
    grid->addWidget(version, 1, 1);
    layout->addWidget(box, 1);
    const dlgs::OkCancelRow buttons = dlgs::AddOkCancelRow(face, layout);
    buttons.cancel->setEnabled(false);
    buttons.cancel->hide();
    face->onOk = [this, release, version] {
        UINT r = 0;
        UINT v = 0;
        // Both fields are read into locals before a member changes, so a bad version leaves the
        // old release in place too. The || stops at the first bad field, so one message appears,
        // not two.
        if (!dlgs::ReadUInt(*this, release, 0, kMaxNumber, r) || !dlgs::ReadUInt(*this, version, 0, kMaxNumber, v))
            return false;
        m_nRelease = r;
        m_nVersion = v;
        return true;
    };
    return face;
}
