// SPDX-License-Identifier: Apache-2.0
#include "DialogAddNetPrn.h"
#include "libs/ports/NetAddress.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Asks for a network printer's name, address and port, and keeps the answers in public members
// that the caller reads after OK. The members fill the fields whenever the widget is built and are
// written back only on accept. A caller can therefore show the same object again after a refused
// entry with the typed values still there, and Cancel changes nothing.
CDialogAddNetPrn::CDialogAddNetPrn(CWnd* pParent, const CString& name)
    : CDialog(IDD, pParent), m_strName(name), m_nPort(ports::kRawPrintPort)
{
}

QDialog* CDialogAddNetPrn::CreateQtDialog(QWidget* parent)
{
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(GetTitle().ToQString());
    auto* layout = new QVBoxLayout(dialog);
    auto* form = new QFormLayout;
    auto* name = new QLineEdit(m_strName.ToQString(), dialog);
    name->setObjectName(QStringLiteral("name"));
    auto* address = new QLineEdit(m_strAddress, dialog);
    address->setObjectName(QStringLiteral("address"));
    address->setPlaceholderText(QStringLiteral("192.168.1.50, fd00::50 or printer.example"));
    auto* port = new QSpinBox(dialog);
    port->setObjectName(QStringLiteral("port"));
    // The range must come before the value: a new spin box ends at 99 and would clamp 9100 to
    // that.
    port->setRange(1, 65535);
    port->setValue(m_nPort);
    form->addRow(QStringLiteral("&Name:"), name);
    form->addRow(QStringLiteral("&Address:"), address);
    form->addRow(QStringLiteral("&Port:"), port);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("The printer's self-test ticket shows its address; raw print ports "
                                                "listen on 9100."),
                                 dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // Only blank fields are held back here; whether the address makes sense is left to the caller.
    // The pointers are captured by value because the connections outlive this function.
    const auto update = [ok, name, address] {
        ok->setEnabled(!name->text().trimmed().isEmpty() && !address->text().trimmed().isEmpty());
    };
    // Run once by hand, since the text given to the constructors came before the connections and
    // sends no textChanged.
    update();
    QObject::connect(name, &QLineEdit::textChanged, dialog, update);
    QObject::connect(address, &QLineEdit::textChanged, dialog, update);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The name is stored trimmed and in upper case, so " net3 " becomes "NET3"; callers that look
    // the printer up by name must compare with that spelling.
    QObject::connect(dialog, &QDialog::accepted, dialog, [this, name, address, port] {
        m_strName = CString(name->text().trimmed().toUpper());
        m_strAddress = address->text().trimmed();
        m_nPort = port->value();
    });
    layout->addWidget(buttons);
    return dialog;
}
