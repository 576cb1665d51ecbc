// SPDX-License-Identifier: Apache-2.0
#pragma once
// How each printer model behaves, as the printer knows it: the emulator's own table, kept apart
// from the program's model sets so that a name the program gets wrong shows up as a printer that
// does not do what the program expected. Whole names compare with case; the firmware families are
// told by the first five characters of the name (the whole name when shorter), without case.

#include <QString>

namespace sim {

enum class FirmwareFamily {
    None,
    MemoryWrite,     // memory writes; information block at 0x8000 (FIVA, GLANT)
    MemoryWriteLow,  // memory writes; information block at 0x0480 (RV996)
    ByteLoad         // the logo one byte at a time, each acknowledged (RV29-, RV47)
};

struct ModelTraits {
    // The logo arrives as a bitmap file (header, rows bottom first), and its numbered transfer
    // stores it in flash.
    bool bitmapForm = false;
    // The numbered transfer writes the slot itself ("FS g n" straight into flash); the other models
    // keep it in RAM until the flash store is commanded.
    bool storesOnTransfer = false;
    // A RAM logo is never printed ("CmdPrtRAM" prints nothing).
    bool printsNoRamLogo = false;
    FirmwareFamily family = FirmwareFamily::None;
};

ModelTraits TraitsOf(const QString& model);

} // namespace sim
