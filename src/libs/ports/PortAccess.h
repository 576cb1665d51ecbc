// SPDX-License-Identifier: Apache-2.0
#pragma once
// Why a port's device could not be opened, and what the user is told about it: the cause in the
// system's words and, where the user can mend it, what to do.

#include "framework/CString.h"

namespace ports {

struct OpenFailure {
    enum class Kind {
        None,
        NoMapping,    // the port name maps to no device
        NoDevice,     // the device is not there
        NoPermission, // the user may not open it
        Busy,         // another program holds it
        NotAPort,     // the path is no device of the port's kind (a regular file, a folder)
        Failed,       // any other error of the system (error)
    };
    Kind kind = Kind::None;
    CString device;
    int error = 0;
    // Busy: the program holding the device, where the system tells ("minicom (process 1234)").
    CString holder;
};

// The group whose members may open the devices of a port kind.
constexpr const char* kSerialGroup = "dialout";
constexpr const char* kPrinterGroup = "lp"; // parallel ports and USB printers

// The cause and the remedy, to follow "The serial port COM1 could not be opened: ". portKind names
// what the device must be ("a serial device", "a parallel port"), group the group to join.
CString DescribeOpenFailure(const OpenFailure& failure, const char* portKind, const char* group);

// The failure of opening device; a busy one names the program holding it, where the system tells.
OpenFailure OpenFailureOf(OpenFailure::Kind kind, const CString& device, int error);

// The program that holds device open, where the system tells: a process whose descriptors this user
// may read (/proc/PID/fd), or the pid of a lock file (/run/lock/LCK..name). Empty when none is seen.
CString FindDeviceHolder(const CString& device);

// Kind of an open's errno.
OpenFailure::Kind KindOfOpenError(int error);

} // namespace ports
