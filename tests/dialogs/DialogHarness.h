// SPDX-License-Identifier: Apache-2.0
#pragma once
// Drives a dialog's real widget offscreen: built with CreateQtDialog(nullptr), shown, clicked, and
// ended as the user-interface service ends it (OnModalEnded with IDOK or IDCANCEL). Boxes the
// dialog shows go to a scripted double. With EMBLAZER_SHOTS=<folder> each shown dialog is also
// saved there as a PNG, and under a real X server (QT_QPA_PLATFORM=xcb) the screen as well.

#include "framework/Dialog.h"
#include "framework/ScriptedUserInterface.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

class DialogHarness {
public:
    DialogHarness(CDialog& dialog, const char* shotName = nullptr);
    ~DialogHarness();

    template <class T>
    T* Control(UINT id) const
    {
        T* control = m_widget->findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }
    QAbstractButton* Button(UINT id) const { return Control<QAbstractButton>(id); }
    QLineEdit* Field(UINT id) const { return Control<QLineEdit>(id); }
    QListWidget* List(UINT id) const { return Control<QListWidget>(id); }

    void Click(UINT id) const;
    // Replaces a field's text by typing, as a user does.
    void Type(UINT id, const QString& text) const;
    void ClickLine(UINT listId, int row, bool twice = false) const;
    // Presses OK (or Cancel, Esc) and, when the dialog closed, reports the end to the dialog.
    // Answers IDOK, IDCANCEL, or 0 while the dialog stays open.
    int PressOk() { return Press(IDOK); }
    int PressCancel() { return Press(IDCANCEL); }
    int PressEscape();

    QDialog* Widget() const { return m_widget.get(); }
    bool IsOpen() const { return m_widget->isVisible(); }
    ScopedScriptedUi& Ui() { return m_ui; }

private:
    int Press(UINT buttonId);
    int Ended();

    ScopedScriptedUi m_ui;
    CDialog& m_dialog;
    std::unique_ptr<QDialog> m_widget;
};
