// SPDX-License-Identifier: Apache-2.0
#pragma once
// The installed USB printers: the usblp devices /dev/usb/lp*, named by their IEEE 1284 identity
// (manufacturer and model) where the kernel gives it, else by the device name; plus the explicit
// USB entries of the registry file's [Ports] section (USB1=/path), named by their key.

#include "framework/CString.h"
#include <vector>

namespace ports {

struct UsbPrinter {
    CString name;
    CString device;
};

std::vector<UsbPrinter> ListUsbPrinters();
// The device of a listed printer; empty when there is none of that name.
CString UsbDeviceForPrinter(const CString& name);
// TRUE when the printer is listed and its device can be opened now (a printer that is gone or
// cannot be opened counts as offline).
BOOL IsUsbPrinterReady(const CString& name);

// "MFG:Maker;MDL:Model;..." → "Maker Model"; empty when neither field is there.
CString NameFromDeviceId(const QByteArray& deviceId);

} // namespace ports
