// SPDX-License-Identifier: Apache-2.0
#include "DiaologSelectComPort.h"
#include "DialogAddNetPrn.h"
#include "ListChoice.h"
#include "framework/UserInterface.h"
#include "libs/ports/NetAddress.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Gathers serial, parallel, USB and network ports into one list and lets the user pick one or add
// a network printer. m_ports is the model: the widget's rows follow its order, and m_nSelected
// indexes both. The chosen name reaches m_strComPort only in OnModalEnded after OK, so refreshing
// or adding a printer leaves the current port alone.
CDiaologSelectComPort::CDiaologSelectComPort(CWnd* pParent, const CString& currentPort, BOOL bParallelAllowed)
    : CDialog(IDD, pParent), m_bParallelAllowed(bParallelAllowed), m_strComPort(currentPort)
{
    RefreshPorts();
}

void CDiaologSelectComPort::RefreshPorts()
{
    m_ports = ports::ListSerialPorts();
    if (m_bParallelAllowed)
        for (const ports::PortInfo& p : ports::ListParallelPorts())
            m_ports.push_back(p);
    // The USB line has no device, which also keeps it from being marked as missing.
    if (m_bUsbAllowed)
        m_ports.push_back({CString("USB"), CString(), CString("the USB printers, chosen when connecting"), CString()});
    for (const ports::NetPrinter& p : ports::ListNetPrinters())
        m_ports.push_back({p.name, CString(p.address), CString("network printer"), CString()});
    // The selection is found again by name because indexes shift when ports come or go. An unknown
    // name selects the first line, and -1 remains only for an empty list.
    m_nSelected = -1;
    for (size_t i = 0; i < m_ports.size(); ++i)
        if (m_ports[i].name == m_strComPort)
            m_nSelected = int(i);
    if (m_nSelected < 0 && !m_ports.empty())
        m_nSelected = 0;
}

bool CDiaologSelectComPort::IsDeviceMissing(const ports::PortInfo& port)
{
    // A network port keeps its address in the device field, where a file check would wrongly
    // report it missing.
    return !port.device.IsEmpty() && !ports::IsNetPortName(port.name) && !QFileInfo::exists(port.device.ToQString());
}

CString CDiaologSelectComPort::LineText(const ports::PortInfo& port)
{
    // A full line reads like "COM3  —  /dev/ttyUSB0  [device missing]  (adapter)", with the by-id
    // path indented on a second line; empty parts are left out.
    QString text = port.name.ToQString();
    if (!port.device.IsEmpty())
        text += QStringLiteral("  —  ") + port.device.ToQString();
    if (IsDeviceMissing(port))
        text += QStringLiteral("  [device missing]");
    if (!port.description.IsEmpty())
        text += QStringLiteral("  (") + port.description.ToQString() + QLatin1Char(')');
    if (!port.byId.IsEmpty())
        text += QStringLiteral("\n      ") + port.byId.ToQString();
    return CString(text);
}

QDialog* CDiaologSelectComPort::CreateQtDialog(QWidget* parent)
{
    // Needed although the constructor did it: m_bUsbAllowed can only be set after construction,
    // and devices may have changed since.
    RefreshPorts();
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(GetTitle().ToQString());
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Choose the port the printer is connected to:"), dialog));
    auto* list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("portList"));
    for (const ports::PortInfo& p : m_ports)
    {
        auto* item = new QListWidgetItem(LineText(p).ToQString(), list);
        if (!p.byId.IsEmpty())
            item->setToolTip(p.byId.ToQString());
    }
    if (m_nSelected >= 0)
        list->setCurrentRow(m_nSelected);
    layout->addWidget(list, 1);
    if (m_ports.empty())
        layout->addWidget(new QLabel(QStringLiteral("No serial port was found. A port can be named in the "
                                                    "[Ports] section of the registry file (COM9=/dev/...)."),
                                     dialog));
    auto* add = new QPushButton(QStringLiteral("Add network printer…"), dialog);
    add->setObjectName(QStringLiteral("addNetPrinter"));
    layout->addWidget(add, 0, Qt::AlignLeft);
    // AddNetworkPrinter has already rebuilt m_ports, so the rows must be rebuilt too, or the row
    // chosen would index another port. After a Cancel there, neither has changed.
    QObject::connect(add, &QPushButton::clicked, dialog, [this, list] {
        if (!AddNetworkPrinter())
            return;
        list->clear();
        for (const ports::PortInfo& p : m_ports)
            new QListWidgetItem(LineText(p).ToQString(), list);
        list->setCurrentRow(m_nSelected);
    });
    // The helper writes the row through this pointer on accept; until then, moving in the list
    // does not touch m_nSelected.
    AddListChoiceButtons(dialog, layout, list, &m_nSelected);
    dialog->resize(520, 300);
    return dialog;
}

BOOL CDiaologSelectComPort::AddNetworkPrinter()
{
    // Created outside the loop, so a refused entry comes back with the user's values; the loop
    // ends with a saved printer or a Cancel.
    CDialogAddNetPrn add(this, ports::NextNetPortName());
    for (;;)
    {
        if (add.DoModal() != IDOK)
            return FALSE;
        QString why;
        if (ports::SaveNetPrinter(add.m_strName, add.m_strAddress, add.m_nPort, &why))
            break;
        AfxMessageBox(CString(QStringLiteral("The network printer could not be added: %1").arg(why)),
                      MB_OK | MB_ICONEXCLAMATION, GetSafeHwnd(), add.GetTitle());
    }
    // The new printer is the line selected; the port chosen changes only with OK.
    RefreshPorts();
    // Overrides the selection RefreshPorts made from the current port. The dialog stored the name
    // in upper case, so it must be listed that way to match; otherwise that selection stays.
    for (size_t i = 0; i < m_ports.size(); ++i)
        if (m_ports[i].name == add.m_strName)
            m_nSelected = int(i);
    return TRUE;
}

void CDiaologSelectComPort::OnModalEnded(int result)
{
    // The range check covers an empty list, where the index is -1.
    if (result == IDOK && m_nSelected >= 0 && m_nSelected < int(m_ports.size()))
        m_strComPort = m_ports[size_t(m_nSelected)].name;
}
