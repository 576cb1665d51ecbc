// SPDX-License-Identifier: Apache-2.0
#pragma once
// Helpers shared by the tests.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <map>

class QImage;

namespace testing_support {

// The repository's folder, and the bundled installation in it.
QString SourceDir();
QString InstallDir(); // with a trailing '/'

// The files an installation folder holds by design, relative to it: its configuration files, the
// bitmap header template and the help page. Logs that a run left there are not among them.
QStringList InstallationFiles(const QString& folder);
// Copies those files of an installation (InstallDir() by default) into folder to, made as needed.
bool CopyInstallation(const QString& to, const QString& from = InstallDir());

// Runs the user-interface thread's events until pred() holds or the time is up; true when it held.
bool PumpUntil(const std::function<bool()>& pred, int milliseconds = 5000);
// Runs the events for the given time.
void Pump(int milliseconds);

QByteArray ReadFile(const QString& path);
bool WriteFile(const QString& path, const QByteArray& bytes);

// Runs write with the process's file-size limit at `bytes` and the signal of a write past it
// ignored, so that such a write fails part way whatever the rights of the user; both are put back
// afterwards. False, with nothing run, when the limit cannot be set.
bool WithFileSizeLimit(long bytes, const std::function<void()>& write);

// A picture's rows as text, a letter a dot: 'B' for black, 'W' for white, '?' for any other colour.
QStringList DotRows(const QImage& image);

// A file that the kernel refuses to open for writing to every user, root included (an attribute
// without a write operation): the stand-in for a device the user may not open.
constexpr const char* kNoWriteFile = "/sys/devices/system/cpu/online";
// Whether kNoWriteFile is refused here for lack of permission; a test that needs it skips if not.
bool NoWriteFileRefuses();

// The bundled printer file of a model (or of bundledAs) with some "Key = value" lines replaced (or
// added), written into dir as MODEL.cfg; its path.
QString WritePrinterFile(const QString& dir, const char* model, const std::map<QByteArray, QByteArray>& overrides,
                         const char* bundledAs = nullptr);

} // namespace testing_support
