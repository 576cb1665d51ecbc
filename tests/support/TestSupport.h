#pragma once
// Helpers shared by the tests.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace testing_support {

// The repository's folder, and the bundled installation in it.
QString SourceDir();
QString InstallDir(); // with a trailing '/'

// Runs the user-interface thread's events until pred() holds or the time is up; true when it held.
bool PumpUntil(const std::function<bool()>& pred, int milliseconds = 5000);
// Runs the events for the given time.
void Pump(int milliseconds);

QByteArray ReadFile(const QString& path);
bool WriteFile(const QString& path, const QByteArray& bytes);

} // namespace testing_support
