// SPDX-License-Identifier: Apache-2.0
#include "DialogInitDevice.h"
#include "DialogInitGenericPrn.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

// Builds the notice shown by both initialisation dialogs and supplies their texts. The tick
// travels in two steps: from the check box to m_bDoNotShowAgain on accept, then to the caller's
// flag in OnModalEnded. The flag is kept as a pointer, so it must stay valid until the dialog has
// ended; null means there is no flag to clear.
CDialogInitBase::CDialogInitBase(UINT nIDTemplate, CWnd* pParent, BOOL* pShowAgain)
    : CDialog(nIDTemplate, pParent), m_pShowAgain(pShowAgain)
{
}

QDialog* CDialogInitBase::CreateQtDialog(QWidget* parent)
{
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(GetTitle().ToQString());
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QLabel(GetText().ToQString(), dialog);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* box = new QCheckBox(QStringLiteral("Do not show this message again"), dialog);
    box->setObjectName(QStringLiteral("doNotShowAgain"));
    box->setChecked(m_bDoNotShowAgain != FALSE);
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    // Copied only on accept, so a tick followed by Cancel is dropped with the widget.
    QObject::connect(dialog, &QDialog::accepted, dialog, [this, box] { m_bDoNotShowAgain = box->isChecked() ? TRUE : FALSE; });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return dialog;
}

void CDialogInitBase::OnModalEnded(int result)
{
    // The flag is only cleared here, never set: OK without a tick leaves the caller's value as it
    // was. Testing the result keeps a tick left from an earlier OK from acting on a Cancel.
    if (result == IDOK && m_bDoNotShowAgain && m_pShowAgain)
        *m_pShowAgain = FALSE;
}

CString CDialogInitDevice::GetText() const
{
    return CString("Switch the device on and check that its cable is connected to the port, then press OK.");
}

CString CDialogInitGenericPrn::GetText() const
{
    return CString("Switch the printer on and check that its cable is connected to the port, then press OK.");
}
