// SPDX-License-Identifier: Apache-2.0
#pragma once
// Writes a whole file through a temporary file renamed over the target: a failed write leaves the
// old file as it was and no temporary file behind (see TemporaryFile.h for the ends covered). The
// new file keeps the replaced one's mode, and its owner and group where the user may give them;
// a symbolic link stays and the file it leads to is replaced.

#include <QByteArray>
#include <QString>

// False, with the reason in *error, when any byte could not be written; a folder that refuses the
// temporary file is named ("the folder DIR cannot be written (Permission denied)").
bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// An output named by the user: a new or regular file is replaced atomically, so the old file stays
// as it was when anything fails; an existing FIFO or device (a serial port, /dev/null) is written in
// place, never replaced, and a FIFO without a reader is refused unless waitForReader is set.
bool SaveFileOrWriteInPlace(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                            bool waitForReader = false);
