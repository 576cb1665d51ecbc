/*
 * Gathers the ports on offer, shows one list row for each and turns the chosen row back into a
 * port name. Rows are added in the order of m_ports, so a row number is also an index into that
 * vector. m_strComPort is both the port to preselect and, after OK, the result.
 */
#include "DiaologSelectComPort.h"
#include "ListChoice.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CDiaologSelectComPort::CDiaologSelectComPort(CWnd* pParent, const CString& currentPort, BOOL bParallelAllowed)
    : CDialog(IDD, pParent), m_bParallelAllowed(bParallelAllowed), m_strComPort(currentPort)
{
    // m_bUsbAllowed is still FALSE here; a caller that sets it later gets the USB entry at the
    // next refresh, at the latest when the window is built.
    RefreshPorts();
}

void CDiaologSelectComPort::RefreshPorts()
{
    m_ports = ports::ListSerialPorts();
    if (m_bParallelAllowed)
        for (const ports::PortInfo& p : ports::ListParallelPorts())
            m_ports.push_back(p);
    if (m_bUsbAllowed)
        m_ports.push_back({CString("USB"), CString(), CString("the USB printers, chosen when connecting"), CString()});
    // The row is found again by name, so a row set by hand before the refresh is lost. With COM1
    // and COM2 listed, a current COM2 gives row 1 and an unlisted COM7 falls back to row 0. An
    // empty list gives -1.
    m_nSelected = -1;
    for (size_t i = 0; i < m_ports.size(); ++i)
        if (m_ports[i].name == m_strComPort)
            m_nSelected = int(i);
    if (m_nSelected < 0 && !m_ports.empty())
        m_nSelected = 0;
}

bool CDiaologSelectComPort::IsDeviceMissing(const ports::PortInfo& port)
{
    // A port without a device path has nothing to check and does not count as missing.
    return !port.device.IsEmpty() && !QFileInfo::exists(port.device.ToQString());
}

CString CDiaologSelectComPort::LineText(const ports::PortInfo& port)
{
    // A port whose device is absent reads, for example, "COM3  —  /dev/ttyUSB0  [device missing]".
    QString text = port.name.ToQString();
    if (!port.device.IsEmpty())
        text += QStringLiteral("  —  ") + port.device.ToQString();
    if (IsDeviceMissing(port))
        text += QStringLiteral("  [device missing]");
    if (!port.description.IsEmpty())
        text += QStringLiteral("  (") + port.description.ToQString() + QLatin1Char(')');
    // The line break stays inside one list item, so row numbers still match m_ports.
    if (!port.byId.IsEmpty())
        text += QStringLiteral("\n      ") + port.byId.ToQString();
    return CString(text);
}

QDialog* CDiaologSelectComPort::CreateQtDialog(QWidget* parent)
{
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
    AddListChoiceButtons(dialog, layout, list, &m_nSelected);
    dialog->resize(520, 300);
    return dialog;
}

void CDiaologSelectComPort::OnModalEnded(int result)
{
    // Without a valid row the current port name is kept, even after OK.
    if (result == IDOK && m_nSelected >= 0 && m_nSelected < int(m_ports.size()))
        m_strComPort = m_ports[size_t(m_nSelected)].name;
}
