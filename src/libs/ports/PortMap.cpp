// SPDX-License-Identifier: Apache-2.0
#include "PortMap.h"
#include "libs/registry/RegHnd.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>

namespace ports {
namespace {

bool IsNumberedSerialDevice(const QString& path)
{
    // Anchored at both ends: /dev/ttyUSB0 passes, while a name of another family such as
    // /dev/ttyAMA0 gets no COM number from its position.
    static const QRegularExpression re(QStringLiteral("^/dev/tty(S|USB|ACM)\\d+$"));
    return re.match(path).hasMatch();
}

// Sorted by family (ttyS, ttyUSB, ttyACM) and then by number, so that COMn stays put.
bool DeviceLess(const QString& a, const QString& b)
{
    // Comparing the captured number as an int puts ttyUSB2 before ttyUSB10, which a text
    // comparison would reverse. Both paths must have passed IsNumberedSerialDevice, or the
    // captures are empty and the order means nothing.
    static const QRegularExpression re(QStringLiteral("^/dev/tty(S|USB|ACM)(\\d+)$"));
    const auto ma = re.match(a), mb = re.match(b);
    auto rank = [](const QString& f) { return f == QLatin1String("S") ? 0 : f == QLatin1String("USB") ? 1 : 2; };
    if (rank(ma.captured(1)) != rank(mb.captured(1)))
        return rank(ma.captured(1)) < rank(mb.captured(1));
    return ma.captured(2).toInt() < mb.captured(2).toInt();
}

// Finds the link whose target is the device. The result is empty when the folder is missing or no
// link points there.
QString ByIdPath(const QString& device)
{
    const QDir dir(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo& link : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (link.isSymLink() && QFileInfo(link.symLinkTarget()).absoluteFilePath() == device)
            return link.absoluteFilePath();
    return QString();
}

struct Found {
    QString device;
    QString description;
};

std::vector<Found> SerialDevices()
{
    std::vector<Found> found;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    {
        const QString path = info.systemLocation();
        if (!IsNumberedSerialDevice(path))
            continue;
        QString description = info.description();
        // The manufacturer is put in front only when the description does not already contain it,
        // to keep the name from appearing twice.
        if (!info.manufacturer().isEmpty() && !description.contains(info.manufacturer()))
            description = info.manufacturer() + QLatin1Char(' ') + description;
        found.push_back({path, description.trimmed()});
    }
    // The position in this order is the COM number. DeviceForPort and ListSerialPorts both count
    // from it, so a change here renames ports in both.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return DeviceLess(a.device, b.device); });
    return found;
}

// The number after the prefix, or 0 when the name is not such a port. With "COM", the name COM3
// gives 3, while LPT1, COM, COM0 and COMX give 0, so callers can use the result as a condition.
int PortNumber(const CString& name, const char* prefix)
{
    const QString n = name.ToQString();
    if (!n.startsWith(QLatin1String(prefix)))
        return 0;
    bool ok = false;
    const int number = n.mid(int(strlen(prefix))).toInt(&ok);
    return ok && number > 0 ? number : 0;
}

} // namespace

CString DeviceForPort(const CString& portName)
{
    const auto explicitMap = CRegHnd().ReadPortMap();
    // An explicit entry is returned without checking that its device exists; a wrong one shows up
    // when the port is opened.
    if (auto it = explicitMap.find(portName); it != explicitMap.end())
        return it->second;
    if (const int n = PortNumber(portName, "COM"))
    {
        const auto devices = SerialDevices();
        // With ttyS0 and ttyUSB0 found, COM2 is index 1, ttyUSB0, and COM3 maps to nothing.
        return size_t(n) <= devices.size() ? CString(devices[size_t(n - 1)].device) : CString();
    }
    // LPT1 becomes /dev/lp0. Existence is not tested here, so the open reports a missing device.
    if (const int n = PortNumber(portName, "LPT"))
        return CString(QStringLiteral("/dev/lp%1").arg(n - 1));
    return CString();
}

std::vector<PortInfo> ListSerialPorts()
{
    std::vector<PortInfo> list;
    const auto explicitMap = CRegHnd().ReadPortMap();
    const auto devices = SerialDevices();
    for (size_t i = 0; i < devices.size(); ++i)
    {
        // The number comes from the device's index, not from the length of the list, so a name
        // taken by an explicit entry leaves a gap and does not shift the rest. With COM1 mapped
        // explicitly, the second device is still COM2, as in DeviceForPort.
        const CString name = CString(QStringLiteral("COM%1").arg(i + 1));
        if (explicitMap.count(name))
            continue;
        list.push_back({name, CString(devices[i].device), CString(devices[i].description),
                        CString(ByIdPath(devices[i].device))});
    }
    // Explicit entries are listed whether or not their device is present. Names that are not COM
    // plus a positive number are left out.
    for (const auto& [name, device] : explicitMap)
        if (PortNumber(name, "COM"))
            list.push_back({name, device, CString(), CString()});
    // Sorted by number, so that COM10 follows COM9 and not COM1.
    std::sort(list.begin(), list.end(),
              [](const PortInfo& a, const PortInfo& b) { return PortNumber(a.name, "COM") < PortNumber(b.name, "COM"); });
    return list;
}

std::vector<PortInfo> ListParallelPorts()
{
    std::vector<PortInfo> list;
    const auto explicitMap = CRegHnd().ReadPortMap();
    // Looks at /dev/lp0 to /dev/lp7, that is LPT1 to LPT8. A higher number is listed only through
    // an explicit entry, although DeviceForPort maps any LPTn.
    for (int i = 0; i < 8; ++i)
    {
        const CString name = CString(QStringLiteral("LPT%1").arg(i + 1));
        const QString device = QStringLiteral("/dev/lp%1").arg(i);
        if (!explicitMap.count(name) && QFileInfo::exists(device))
            list.push_back({name, CString(device), CString(), CString()});
    }
    for (const auto& [name, device] : explicitMap)
        if (PortNumber(name, "LPT"))
            list.push_back({name, device, CString(), CString()});
    std::sort(list.begin(), list.end(),
              [](const PortInfo& a, const PortInfo& b) { return PortNumber(a.name, "LPT") < PortNumber(b.name, "LPT"); });
    return list;
}

} // namespace ports
