// SPDX-License-Identifier: Apache-2.0
#pragma once
// The buttons of a window that chooses one line of a list: OK only while a line is selected, a
// double click means OK, and OK writes the chosen row to selected.

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

inline void AddListChoiceButtons(QDialog* dialog, QVBoxLayout* layout, QListWidget* list, int* selected)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(list->currentRow() >= 0);
    layout->addWidget(buttons);
    QObject::connect(list, &QListWidget::currentRowChanged, ok, [ok](int row) { ok->setEnabled(row >= 0); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, dialog, [ok] { ok->click(); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [list, dialog] {
        if (list->currentRow() >= 0)
            dialog->accept();
    });
    QObject::connect(dialog, &QDialog::accepted, dialog, [selected, list] { *selected = list->currentRow(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}
