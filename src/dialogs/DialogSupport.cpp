// SPDX-License-Identifier: Apache-2.0
#include "DialogSupport.h"

#include "framework/UserInterface.h"
#include "resources/StringTable.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <limits>

namespace dlgs {

// Holds what the dialogs share: a window that sizes and centres itself, the button row, numbered
// controls and checked number input. A dialog builds its controls on a CDialogFace and may set
// onOk; the OK button leads through accept to that callback, which can keep the dialog open by
// returning false. The number readers fit this scheme, since they tell the user what is wrong and
// return false themselves.
int DluX(int cx)
{
    // One and a half pixels per unit, halves rounded up: 125 gives 376 / 2 = 188.
    return (cx * 3 + 1) / 2;
}

int DluY(int cy)
{
    // 1.6 pixels per unit, rounded to the nearest: 151 gives 1210 / 5 = 242.
    return (cy * 8 + 2) / 5;
}

// Registers itself with the owner and keeps a reference to it for showEvent, so the owner must
// outlive the window. The title is read once, here.
CDialogFace::CDialogFace(CDialog& owner, QWidget* parent, int cxDlu, int cyDlu) : QDialog(parent), m_owner(owner)
{
    setWindowTitle(owner.GetTitle().ToQString());
    setObjectName(QString::number(owner.GetTemplateId()));
    setMinimumSize(DluX(cxDlu), DluY(cyDlu));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    owner.SetQtDialog(this);
}

void CDialogFace::accept()
{
    if (!onOk || onOk())
        QDialog::accept();
}

void CDialogFace::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_bCentred)
        return;
    // The window is centred on its Qt parent's window, failing that on the window of the owner's
    // parent, and with neither on the free area of the screen.
    QWidget* anchor = parentWidget() ? parentWidget()->window() : nullptr;
    if (!anchor && m_owner.GetParent())
        if (QWidget* w = m_owner.GetParent()->GetParentWidget())
            anchor = w->window();
    QRect area;
    if (anchor && anchor != this)
        area = anchor->frameGeometry();
    else if (QScreen* s = screen())
        area = s->availableGeometry();
    if (!area.isValid())
        return;
    // The frame's geometry includes the title bar and borders, so the window is centred as the
    // user sees it.
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

OkCancelRow AddOkCancelRow(CDialogFace* face, QBoxLayout* layout, const QString& okText, bool withCancel)
{
    OkCancelRow row;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    row.ok = new QPushButton(okText, face);
    SetControlId(row.ok, IDOK);
    row.ok->setDefault(true);
    row.ok->setAutoDefault(true);
    // accept is virtual, so this connection runs CDialogFace::accept and with it onOk.
    QObject::connect(row.ok, &QPushButton::clicked, face, &QDialog::accept);
    buttons->addWidget(row.ok);
    // A second stretch centres a lone OK button; with Cancel, both buttons stand at the right.
    if (!withCancel)
    {
        buttons->addStretch(1);
        layout->addLayout(buttons);
        return row;
    }
    row.cancel = new QPushButton(QStringLiteral("Cancel"), face);
    SetControlId(row.cancel, IDCANCEL);
    row.cancel->setAutoDefault(false);
    QObject::connect(row.cancel, &QPushButton::clicked, face, &QDialog::reject);
    buttons->addWidget(row.cancel);
    layout->addLayout(buttons);
    return row;
}

// The id is kept as the object name in decimal, so control 1033 is found under "1033".
void SetControlId(QObject* control, UINT id)
{
    control->setObjectName(QString::number(id));
}

QLineEdit* NewNumberField(QWidget* parent, UINT id, qlonglong value)
{
    auto* field = new QLineEdit(QString::number(value), parent);
    SetControlId(field, id);
    // As on entering a field with Tab: typing replaces the shown value.
    field->selectAll();
    return field;
}

CString ParseIntText()
{
    return CString("Please enter an integer.");
}

CString RangeText(qlonglong min, qlonglong max)
{
    return CString(QStringLiteral("Please enter an integer between %1 and %2.").arg(min).arg(max));
}

namespace {

void Refuse(CDialog& dialog, QLineEdit* field, const CString& text)
{
    Ui().MessageBox(dialog.GetSafeHwnd(), text, LoadStringResource(ids::IDS_FRAMEWORK_APP_NAME), MB_OK | MB_ICONEXCLAMATION);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

} // namespace

// Reads a whole number from min to max, both included. On failure value is left as it was, the
// user has seen the message and the field has the focus with its text selected. Empty text, "12a"
// and numbers too large for 64 bits all get the first message; spaces at either end are ignored.
bool ReadNumber(CDialog& dialog, QLineEdit* field, qlonglong min, qlonglong max, qlonglong& value)
{
    bool ok = false;
    const qlonglong number = field->text().trimmed().toLongLong(&ok);
    if (!ok)
    {
        Refuse(dialog, field, ParseIntText());
        return false;
    }
    if (number < min || number > max)
    {
        Refuse(dialog, field, RangeText(min, max));
        return false;
    }
    value = number;
    return true;
}

namespace {

// The range check keeps the number inside T, so the narrowing cannot change it.
template <class T>
bool ReadAs(CDialog& dialog, QLineEdit* field, T min, T max, T& value)
{
    qlonglong number = 0;
    if (!ReadNumber(dialog, field, min, max, number))
        return false;
    value = T(number);
    return true;
}

} // namespace

bool ReadUInt(CDialog& dialog, QLineEdit* field, UINT min, UINT max, UINT& value)
{
    return ReadAs(dialog, field, min, max, value);
}

bool ReadInt(CDialog& dialog, QLineEdit* field, int min, int max, int& value)
{
    return ReadAs(dialog, field, min, max, value);
}

// The index becomes the button's id in the group, the value checkedId later returns. It must not
// be -1, for which QButtonGroup picks an id of its own.
QRadioButton* AddRadio(QButtonGroup* group, QWidget* parent, UINT controlId, const QString& text, int index)
{
    auto* radio = new QRadioButton(text, parent);
    SetControlId(radio, controlId);
    group->addButton(radio, index);
    return radio;
}

} // namespace dlgs
