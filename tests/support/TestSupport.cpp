// SPDX-License-Identifier: Apache-2.0
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>

namespace testing_support {

// Gives the tests their shared tools: finding and copying the bundled installation, running the
// event loop while waiting, reading and writing whole files, provoking write failures, and
// deriving printer files from the bundled ones. The functions keep no state between calls, but the
// file-size limit and its signal belong to the whole process while they are changed. Most failures
// come back as false or as empty data, so the caller has to check.
QString SourceDir()
{
    return QStringLiteral(EMBLAZER_SOURCE_DIR);
}

QString InstallDir()
{
    return SourceDir() + QStringLiteral("/data/install/");
}

QStringList InstallationFiles(const QString& folder)
{
    const QDir root(folder);
    QStringList files;
    for (const QString& name : root.entryList({"*.cfg", "*.hdr", "*.html"}, QDir::Files, QDir::Name))
        files << name;
    for (const QString& name : QDir(root.filePath("CfgFile")).entryList({"*.cfg"}, QDir::Files, QDir::Name))
        files << "CfgFile/" + name;
    return files;
}

bool CopyInstallation(const QString& to, const QString& from)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QString& file : InstallationFiles(from))
    {
        const QString target = QDir(to).filePath(file);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return false;
        // QFile::copy does not overwrite, so a copy from an earlier call has to go first.
        QFile::remove(target);
        if (!QFile::copy(QDir(from).filePath(file), target))
            return false;
    }
    return true;
}

bool PumpUntil(const std::function<bool()>& pred, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred())
    {
        // Asks once more, in case the condition came true during the last round.
        if (timer.elapsed() > milliseconds)
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns at once when nothing is pending; the sleep keeps the loop from
        // taking a whole processor.
        QThread::msleep(1);
    }
    return true;
}

void Pump(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool WithFileSizeLimit(long bytes, const std::function<void()>& write)
{
    struct rlimit saved {};
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return false;
    // Only the soft limit is lowered. An ordinary user could not raise a lowered hard limit again.
    struct rlimit small = saved;
    small.rlim_cur = rlim_t(bytes);
    // The default action of SIGXFSZ ends the process; ignored, the write fails with an error
    // instead.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &small) != 0)
    {
        signal(SIGXFSZ, oldHandler);
        return false;
    }
    write();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    return true;
}

QStringList DotRows(const QImage& image)
{
    QStringList rows;
    for (int y = 0; y < image.height(); ++y)
    {
        QString row;
        for (int x = 0; x < image.width(); ++x)
        {
            // The mask drops the alpha byte, so only the colour decides the letter.
            const QRgb c = image.pixel(x, y) & 0xFFFFFF;
            row += c == 0xFFFFFF ? 'W' : c == 0 ? 'B' : '?';
        }
        rows << row;
    }
    return rows;
}

bool NoWriteFileRefuses()
{
    const int fd = ::open(kNoWriteFile, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // Saved at once, because close may change errno.
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    // Another error, such as a missing file, does not count as a refusal.
    return fd < 0 && error == EACCES;
}

QString WritePrinterFile(const QString& dir, const char* model, const std::map<QByteArray, QByteArray>& overrides,
                         const char* bundledAs)
{
    const QByteArray bundled = ReadFile(InstallDir() + "CfgFile/" + QString(bundledAs ? bundledAs : model) + ".cfg");
    QByteArray out;
    // Starts as all overrides and loses each one whose key turns up in the file; what is left is
    // appended at the end, in key order.
    std::map<QByteArray, QByteArray> missing = overrides;
    for (const QByteArray& line : bundled.split('\n'))
    {
        const QByteArray key = line.split('=').value(0).trimmed();
        auto it = overrides.find(key);
        // Every line with the key is replaced, so a key given twice appears twice with the new
        // value.
        out += (it == overrides.end() ? line : key + " = " + it->second) + "\n";
        missing.erase(key);
    }
    for (const auto& [key, value] : missing)
        out += key + " = " + value + "\n";
    const QString path = dir + "/" + QString(model) + ".cfg";
    WriteFile(path, out);
    return path;
}

} // namespace testing_support
