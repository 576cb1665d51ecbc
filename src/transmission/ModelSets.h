// SPDX-License-Identifier: Apache-2.0
#pragma once
// The model-name sets that choose a transfer's behaviour. Whole names compare with case; the
// prefix tests compare the first five characters (the whole name when shorter) without case.

#include "framework/CString.h"

namespace models {

// The first five characters of the name, or the whole name when shorter.
CString Prefix5(const CString& model);

BOOL IsFiscalModel(const CString& model);
// Sent in the bitmap form; their numbered transfer command stores the logo itself.
BOOL IsBitmapFileModel(const CString& model);
// Use "CmdTxLogo" followed by the logo digit.
BOOL IsNumberedCommandModel(const CString& model);
// The flash store must be commanded after the transfer.
BOOL IsRamFlashModel(const CString& model);
// The numbered transfer stores the logo in flash; no "CmdRAMFlash" follows.
BOOL IsFlashDirectModel(const CString& model);
// The printer keeps no printable logo in RAM after a transfer.
BOOL IsNoRamLogoModel(const CString& model);
// Zero bytes appended to a last, partial packet (0 for models without padding).
DWORD PaddingBytes(const CString& model);

// Warned about the paper width before a serial or parallel transfer.
BOOL IsPeltoWarningModel(const CString& model);
// Warned about the select and fault lines before a parallel transfer.
BOOL IsSelectLineWarningModel(const CString& model);
// Test Logo is not offered for these printers' prefixes ("FIVA" stands for FIVAUSB).
BOOL IsTestBlockedModel(const CString& model);

// The firmware families that leave the generic serial transfer.
enum class Family { None, Fiva, Glant, Rv29Rv47, Rv996, Rvvq9 };
Family SerialFamily(const CString& model);

// Line-speed rows of the generic serial transfer, first match wins.
enum class SpeedRow {
    Fast115200 = 1,  // PELTO family
    FastChecked = 2, // 115 200 and identity check
    Unchanged = 3,   // keeps the detected speed
    Fiscal = 4,      // the user chooses
    Fixed = 5,       // cannot change speed
    Juv92 = 6,
    PeltoGux = 7,
    Default = 8      // 38 400
};
SpeedRow SerialSpeedRow(const CString& model);

// Reset wait after "CmdRAMFlash", in milliseconds.
DWORD SerialResetWait(const CString& model); // serial and USB
DWORD LptResetWait(const CString& model);

// Models whose feed and cut before a transfer is skipped, and those that take no cut.
BOOL IsNoFeedBeforeSendModel(const CString& model);
BOOL IsNoCutModel(const CString& model);

// The USB road sends, and prints stored logos, only to these.
BOOL IsUsbModel(const CString& model);
// The USB road's own numbered-command and RAM-flash sets.
BOOL IsUsbNumberedCommandModel(const CString& model);
BOOL IsUsbRamFlashModel(const CString& model);
// Parallel transfers: these take the numbered command in 22-byte packets, every other model
// "CmdTxLogo" one byte at a time.
BOOL IsLpt22ByteModel(const CString& model);
// Printing a stored logo: twelve more line feeds after the six.
BOOL IsLongFeedModel(const CString& model);

} // namespace models

namespace models {

// How a transfer of total bytes is cut: whole packets, the rest, and the progress steps.
struct PacketPlan {
    DWORD size = 0;
    DWORD full = 0;
    DWORD rest = 0;
    DWORD Steps() const { return rest > 0 ? full + 1 : full; }
};
PacketPlan PlanPackets(DWORD total, BOOL bitmapFileModel);
PacketPlan PlanPacketsOfSize(DWORD total, DWORD size);

} // namespace models
