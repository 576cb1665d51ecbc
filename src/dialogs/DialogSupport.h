// SPDX-License-Identifier: Apache-2.0
#pragma once
// Pieces shared by the program's dialogs: the widget face of a CDialog, the OK/Cancel row and
// number fields with the framework's parse and range checks.

#include "framework/Dialog.h"

#include <QDialog>
#include <functional>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QButtonGroup;

namespace dlgs {

// Dialog units to pixels at 8-point text.
int DluX(int cx);
int DluY(int cy);

// The real window of a CDialog: titled, at least the resource's size, owned by the CDialog for
// message boxes. OK runs onOk, which writes the values back; false keeps the dialog open.
class CDialogFace : public QDialog {
public:
    CDialogFace(CDialog& owner, QWidget* parent, int cxDlu, int cyDlu);

    std::function<bool()> onOk;
    void accept() override;

    // When set, the dialog is centred on its owner widget, or on its CDialog parent's window when
    // it has none, or on the screen.
    void SetCentred(bool centred) { m_bCentred = centred; }

    CDialog& Owner() const { return m_owner; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    CDialog& m_owner;
    bool m_bCentred = false;
};

struct OkCancelRow {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// OK (id 1, default button) and, unless withCancel is false, Cancel (id 2) at the right of a row
// appended to layout.
OkCancelRow AddOkCancelRow(CDialogFace* face, QBoxLayout* layout, const QString& okText = QStringLiteral("OK"),
                           bool withCancel = true);

// A control's numeric resource id as its object name, so that tests can find it.
void SetControlId(QObject* control, UINT id);

// A one-line number field showing value.
QLineEdit* NewNumberField(QWidget* parent, UINT id, qlonglong value);

// The framework's texts for fields that hold no number or a number out of range.
CString ParseIntText();
CString RangeText(qlonglong min, qlonglong max);

// Reads an integer in [min, max] from field. On failure shows the framework's message owned by
// the dialog, puts the focus on the field with its text selected and answers false.
bool ReadNumber(CDialog& dialog, QLineEdit* field, qlonglong min, qlonglong max, qlonglong& value);
bool ReadUInt(CDialog& dialog, QLineEdit* field, UINT min, UINT max, UINT& value);
bool ReadInt(CDialog& dialog, QLineEdit* field, int min, int max, int& value);

// A radio button in group with the given id (its index in the exchanged value).
QRadioButton* AddRadio(QButtonGroup* group, QWidget* parent, UINT controlId, const QString& text, int index);

} // namespace dlgs
