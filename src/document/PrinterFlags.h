// SPDX-License-Identifier: Apache-2.0
#pragma once
// The yes-or-no options of a printer file: "PrnLogoFlash" (stored logos print straight from
// flash), "ParallelInterface", "USBInterface" and "NetInterface" (the printer has that port). 0 is no, any other
// whole number yes. A value that is there but no such number is a damaged file: it is refused with
// a sentence naming the file and the key, never read as if the key were missing.

#include "LogoLimits.h"

namespace printerflags {

constexpr const char* kKeys[] = {"PrnLogoFlash", "ParallelInterface", "USBInterface", "NetInterface"};
constexpr DWORD kMaxValue = 0xFFFFFFFF;

// One flag: Ok with its value, Missing (value untouched), or Unusable with "KEY = VALUE in FILE is
// not a flag (0 … 4294967295)".
logolimits::Read ReadFlag(const CLoadCfgPrnFile& cfg, const char* key, DWORD& value, QString& problem);

// Whether the model has a network interface: "NetInterface", or, where the file does not say,
// "USBInterface" (a model with a USB interface has a network one too). Missing when neither is there.
logolimits::Read ReadNetInterface(const CLoadCfgPrnFile& cfg, DWORD& value, QString& problem);

// True, with the sentence, when any of the flags is there but unusable; missing ones are no problem.
bool FindUnusableFlag(const CLoadCfgPrnFile& cfg, QString& problem);

} // namespace printerflags
