// SPDX-License-Identifier: Apache-2.0
#pragma once
// Classic port names (COM1, LPT1, installed USB printer names) to devices. Explicit entries of the
// registry file's [Ports] section win; else COMn is the n-th serial device found, LPTn is
// /dev/lp(n-1), and USB printers are the usblp devices /dev/usb/lp*.

#include "framework/CString.h"
#include <vector>

namespace ports {

struct PortInfo {
    CString name;        // COM1, LPT1, ...
    CString device;      // /dev/ttyUSB0
    CString description; // the adapter's name when the system knows it
    CString byId;        // the stable /dev/serial/by-id path, when there is one
};

// The device for a port name; empty when the name maps to nothing.
CString DeviceForPort(const CString& portName);

// Serial ports: the numbered devices (COM1...) followed by explicit COM entries of the [Ports] section.
std::vector<PortInfo> ListSerialPorts();
// Parallel ports: /dev/lp* that exist, plus explicit LPT entries.
std::vector<PortInfo> ListParallelPorts();

} // namespace ports
