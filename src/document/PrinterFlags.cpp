// SPDX-License-Identifier: Apache-2.0
#include "PrinterFlags.h"

#include "libs/config/LoadCfgPrnFile.h"

namespace printerflags {

// Reads printer-file flags so that an absent key and a bad value stay apart: ReadFlag makes the
// distinction and the other two act on it.
logolimits::Read ReadFlag(const CLoadCfgPrnFile& cfg, const char* key, DWORD& value, QString& problem)
{
    CString text;
    if (!cfg.GetValueText(CString(key), text))
    {
        problem = QStringLiteral("%1 gives no %2").arg(cfg.GetFilePath().ToQString(), QString::fromLatin1(key));
        return logolimits::Read::Missing;
    }
    return cfg.GetBoundedOption(CString(key), 0, kMaxValue, "a flag", value, problem) ? logolimits::Read::Ok
                                                                                      : logolimits::Read::Unusable;
}

logolimits::Read ReadNetInterface(const CLoadCfgPrnFile& cfg, DWORD& value, QString& problem)
{
    const logolimits::Read net = ReadFlag(cfg, "NetInterface", value, problem);
    // Only Missing falls through to USBInterface; an unusable NetInterface is returned as it is,
    // with its own sentence.
    return net == logolimits::Read::Missing ? ReadFlag(cfg, "USBInterface", value, problem) : net;
}

bool FindUnusableFlag(const CLoadCfgPrnFile& cfg, QString& problem)
{
    for (const char* key : kKeys)
    {
        DWORD value = 0;
        // A missing flag also writes problem, so the text counts only when this returns true.
        if (ReadFlag(cfg, key, value, problem) == logolimits::Read::Unusable)
            return true;
    }
    return false;
}

} // namespace printerflags
