// SPDX-License-Identifier: Apache-2.0
#include "DialogSelPrn.h"
#include "ListChoice.h"
#include "libs/ports/UsbPort.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

// Offers the USB printers in a list and, on OK, binds the caller's port object to the chosen one.
// The selection is an index into m_printers, so list rows and vector must keep the same order from
// CreateQtDialog until OnModalEnded.
CDialogSelPrn::CDialogSelPrn(CWnd* pParent, UINT nIDTemplate) : CDialog(nIDTemplate, pParent)
{
    m_printers = ports::ListUsbPrinters();
    if (!m_printers.empty())
        m_nSelected = 0;
}

QDialog* CDialogSelPrn::CreateQtDialog(QWidget* parent)
{
    // Read again because printers may have come or gone since construction. An index past the new
    // end falls back to the first line: with 2 selected and two printers left, it becomes 0.
    m_printers = ports::ListUsbPrinters();
    if (m_nSelected >= int(m_printers.size()))
        m_nSelected = m_printers.empty() ? -1 : 0;
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(GetTitle().ToQString());
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Installed printers:"), dialog));
    auto* list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("printerList"));
    for (const ports::UsbPrinter& p : m_printers)
        new QListWidgetItem(QStringLiteral("%1  —  %2").arg(p.name.ToQString(), p.device.ToQString()), list);
    if (m_nSelected >= 0)
        list->setCurrentRow(m_nSelected);
    layout->addWidget(list, 1);
    if (m_printers.empty())
        layout->addWidget(new QLabel(QStringLiteral("No USB printer was found (/dev/usb/lp*)."), dialog));
    AddListChoiceButtons(dialog, layout, list, &m_nSelected);
    dialog->resize(420, 260);
    return dialog;
}

void CDialogSelPrn::OnModalEnded(int result)
{
    // Reset first, so a TRUE from an earlier showing does not survive a Cancel.
    m_bBound = FALSE;
    if (result != IDOK || m_nSelected < 0 || m_nSelected >= int(m_printers.size()))
        return;
    m_strPrnSelected = m_printers[size_t(m_nSelected)].name;
    // The name is already stored when binding fails, so success shows in m_bBound and not in the
    // name.
    if (m_pPrinter)
        m_bBound = m_pPrinter->BindPrinter(m_strPrnSelected);
}
