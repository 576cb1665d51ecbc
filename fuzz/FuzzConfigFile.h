// SPDX-License-Identifier: Apache-2.0
#pragma once
// A configuration file made of fuzzed bytes, read as the program reads one: from a file in a folder.

#include "libs/config/LoadCfgPrnFile.h"
#include <QFile>
#include <QTemporaryDir>

// Writes the bytes as `name` in a folder of the run's own and loads that file into `cfg`; false
// when the file cannot be written or the loader refuses it.
inline bool LoadConfigBytes(CLoadCfgPrnFile& cfg, const QByteArray& bytes, const char* name)
{
    static QTemporaryDir dir;
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(bytes);
    }
    cfg.InitCCfgFl(nullptr, CString(dir.path() + "/"), CString(name));
    return cfg.LoadPublicCfgFile();
}
