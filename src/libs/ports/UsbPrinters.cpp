// SPDX-License-Identifier: Apache-2.0
#include "UsbPrinters.h"
#include "libs/registry/RegHnd.h"

#include <QDir>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

// The usblp driver's identity request (not in the exported kernel headers).
#ifndef LPIOC_GET_DEVICE_ID
#define LPIOC_GET_DEVICE_ID(len) _IOC(_IOC_READ, 'P', 1, len)
#endif

namespace ports {
namespace {

// Finds USB printers and gives each a name that can be turned back into a device path.
// ListUsbPrinters asks each device node for its identity text, derives a name from it and then
// adds the USB entries of the port map. UsbDeviceForPrinter searches a fresh list on every call,
// and IsUsbPrinterReady builds on it by trying to open the path found.
QByteArray ReadDeviceId(const QString& device)
{
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    char buffer[1024] = {};
    QByteArray id;
    if (::ioctl(fd, LPIOC_GET_DEVICE_ID(sizeof buffer), buffer) == 0)
    {
        // Two bytes of length (big-endian, counting themselves), then the text.
        const int length = (static_cast<unsigned char>(buffer[0]) << 8) | static_cast<unsigned char>(buffer[1]);
        // Bytes 0 and 42 give a length of 42, so 40 characters of text follow. A length of 2 or
        // less holds no text, and one above 1024 would run past the buffer.
        if (length > 2 && length <= int(sizeof buffer))
            id = QByteArray(buffer + 2, length - 2);
    }
    ::close(fd);
    return id;
}

} // namespace

// Builds "maker model" from the semicolon-separated fields: "MFG:Maker;MDL:T80;" gives "Maker
// T80". If one part is missing the other stands alone, and with neither the name is empty.
CString NameFromDeviceId(const QByteArray& deviceId)
{
    QString maker, model;
    for (const QByteArray& field : deviceId.split(';'))
    {
        const qsizetype colon = field.indexOf(':');
        // Skips pieces without a key, such as the empty one after a final semicolon.
        if (colon <= 0)
            continue;
        const QByteArray key = field.left(colon).trimmed().toUpper();
        const QString value = QString::fromLatin1(field.mid(colon + 1)).trimmed();
        if (key == "MFG" || key == "MANUFACTURER")
            maker = value;
        else if (key == "MDL" || key == "MODEL")
            model = value;
    }
    return CString((maker + QLatin1Char(' ') + model).trimmed());
}

std::vector<UsbPrinter> ListUsbPrinters()
{
    std::vector<UsbPrinter> list;
    const QDir dir(QStringLiteral("/dev/usb"));
    // Device nodes are listed only with QDir::System. Sorting by name fixes which of two equal
    // printers comes first.
    for (const QString& entry : dir.entryList({QStringLiteral("lp*")}, QDir::System | QDir::NoDotAndDotDot, QDir::Name))
    {
        const QString device = dir.absoluteFilePath(entry);
        CString name = NameFromDeviceId(ReadDeviceId(device));
        if (name.IsEmpty())
            name = CString(entry);
        // With two equal printers on lp0 and lp1, the first stays "Maker T80" and the second
        // becomes "Maker T80 (lp1)". The suffix is needed because lookups go by name.
        for (const UsbPrinter& p : list)
            if (p.name == name)
                name = name + " (" + CString(entry) + ")";
        list.push_back({name, CString(device)});
    }
    // Added after the detected devices, so a detected printer wins when a map key has the same
    // name.
    for (const auto& [key, device] : CRegHnd().ReadPortMap())
        if (key.ToQString().startsWith(QLatin1String("USB")))
            list.push_back({key, device});
    return list;
}

CString UsbDeviceForPrinter(const CString& name)
{
    for (const UsbPrinter& p : ListUsbPrinters())
        if (p.name == name)
            return p.device;
    // An empty path means not found; BindPrinter and IsUsbPrinterReady both test for it.
    return CString();
}

BOOL IsUsbPrinterReady(const CString& name)
{
    const CString device = UsbDeviceForPrinter(name);
    if (device.IsEmpty())
        return FALSE;
    // Opening for reading and writing is the whole test; no byte is sent, and the answer holds
    // only for this moment.
    const int fd = ::open(device.ToLatin1().constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return FALSE;
    ::close(fd);
    return TRUE;
}

} // namespace ports
