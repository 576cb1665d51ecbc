#pragma once
// Writes a whole file through a temporary file renamed over the target (QSaveFile): a failed
// write leaves the old file as it was and no temporary file behind.

#include <QByteArray>
#include <QString>

// False, with the reason in *error, when any byte could not be written.
bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
