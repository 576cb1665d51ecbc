// SPDX-License-Identifier: Apache-2.0
#include "PastePositionDlg.h"
#include "DialogSupport.h"

#include "framework/UserInterface.h"
#include "resources/StringTable.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <limits>
#include <memory>

namespace {

// Asks for the x and y of a paste position and accepts only a point inside the limits. SetLimits
// must run before OK can succeed: it takes the limits from the caller's variables and keeps their
// addresses. CreateQtDialog builds two digit-only fields, its onOk parses and checks them, and
// OnModalEnded writes an accepted position to those addresses, so the variables must outlive the
// dialog.
bool IsDigitsOnly(const QString& text)
{
    // An empty text passes, so a field can be cleared while typing. The plain range test also
    // keeps out digits of other scripts, which QChar::isDigit would accept.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Keeps a field to the digits 0-9: a change that brings in anything else puts back the text the
// field had before it.
void KeepDigitsOnly(QLineEdit* field)
{
    auto previous = std::make_shared<QString>();
    QObject::connect(field, &QLineEdit::textChanged, field, [field, previous](const QString& text) {
        // setText emits textChanged again, but with a digits-only text, so the nested call ends at
        // once: "12" changed to "12a" goes back to "12".
        if (IsDigitsOnly(text))
            *previous = text;
        else
            field->setText(*previous);
    });
}

} // namespace

CPastePositionDlg::CPastePositionDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
}

void CPastePositionDlg::SetLimits(UINT* pX, UINT* pY)
{
    m_pX = pX;
    m_pY = pY;
    // A null pointer gives the limit 0, and then no position is inside the limits.
    m_nLimitX = pX ? *pX : 0;
    m_nLimitY = pY ? *pY : 0;
    // Zeroed here because OnModalEnded writes nothing unless the dialog ends with OK: the caller
    // then finds 0.
    if (pX)
        *pX = 0;
    if (pY)
        *pY = 0;
    m_nX = 0;
    m_nY = 0;
}

QDialog* CPastePositionDlg::CreateQtDialog(QWidget* parent)
{
    auto* face = new dlgs::CDialogFace(*this, parent, 186, 81);
    auto* layout = new QVBoxLayout(face);
    auto* box = new QGroupBox(QStringLiteral("Select Past Position..."), face);
    auto* grid = new QGridLayout(box);
    auto* fieldX = new QLineEdit(box);
    auto* fieldY = new QLineEdit(box);
    dlgs::SetControlId(fieldX, 1030);
    dlgs::SetControlId(fieldY, 1031);
    // The filter is in place before the start values, so they become the texts to fall back to.
    KeepDigitsOnly(fieldX);
    KeepDigitsOnly(fieldY);
    fieldX->setText(QString::number(m_nX));
    fieldY->setText(QString::number(m_nY));
    fieldX->selectAll();
    fieldY->selectAll();
    grid->addWidget(new QLabel(QStringLiteral("X POS."), box), 0, 0);
    grid->addWidget(fieldX, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Y POS."), box), 0, 2);
    grid->addWidget(fieldY, 0, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addWidget(box, 1);
    dlgs::AddOkCancelRow(face, layout);

    face->onOk = [this, fieldX, fieldY] {
        constexpr UINT kMax = std::numeric_limits<UINT>::max();
        UINT x = 0;
        UINT y = 0;
        if (!dlgs::ReadUInt(*this, fieldX, 0, kMax, x) || !dlgs::ReadUInt(*this, fieldY, 0, kMax, y))
            return false;
        m_nX = x;
        m_nY = y;
        // The limits are exclusive: with a width of 100, x = 99 is accepted and x = 100 refused.
        // The members already hold the refused numbers here, so OnModalEnded checks again before
        // it writes to the caller.
        if (!IsInsideLimits(x, y))
        {
            Ui().MessageBox(GetSafeHwnd(),
                            CString::Formatted(LoadStringResource(ids::IDS_PASTE_POSITION).GetString(), int(m_nLimitX),
                                               int(m_nLimitY)),
                            LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONERROR);
            return false;
        }
        return true;
    };
    return face;
}

void CPastePositionDlg::OnModalEnded(int result)
{
    if (result != IDOK || !IsInsideLimits(m_nX, m_nY))
        return;
    if (m_pX)
        *m_pX = m_nX;
    if (m_pY)
        *m_pY = m_nY;
}
