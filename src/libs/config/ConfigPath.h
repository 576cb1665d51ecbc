// SPDX-License-Identifier: Apache-2.0
#pragma once
// File names in configuration files may be written with '\'; on this system they use '/'.

#include "framework/CString.h"

namespace config {

inline CString NativePath(const CString& path)
{
    QString p = path.ToQString();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return CString(p);
}

} // namespace config
