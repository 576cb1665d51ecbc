// SPDX-License-Identifier: Apache-2.0
#include "TemporaryFile.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace tempfile {

namespace {

constexpr int kSlots = 16;
const int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ};

struct Slot {
    std::atomic<bool> claimed{false}; // taken by a guard
    std::atomic<bool> used{false};    // path written: the handler may remove it
    char path[PATH_MAX] = {};
};

Slot g_slots[kSlots];
struct sigaction g_previous[NSIG];
std::mutex g_installLock;

void RemoveAll()
{
    for (Slot& slot : g_slots)
        if (slot.used.load(std::memory_order_acquire))
            ::unlink(slot.path);
}

void OnEndSignal(int signal, siginfo_t* info, void* context)
{
    const struct sigaction& previous = g_previous[signal];
    if (previous.sa_flags & SA_SIGINFO)
    {
        if (previous.sa_sigaction)
        {
            previous.sa_sigaction(signal, info, context);
            return;
        }
    }
    else if (previous.sa_handler == SIG_IGN)
        return;
    else if (previous.sa_handler != SIG_DFL)
    {
        previous.sa_handler(signal);
        return;
    }
    // The signal ends the program: the files go first, then the signal takes its usual course
    // (it is delivered again once this handler returns).
    RemoveAll();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Installed before the first file is covered, and again wherever the program has since put its
// own handler in its place (which then becomes the one passed on to).
void InstallHandlers()
{
    const std::lock_guard<std::mutex> lock(g_installLock);
    for (const int signal : kEndSignals)
    {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0)
            continue;
        // An ignored signal ends nothing, and stays ignored for the programs this one starts.
        if ((current.sa_flags & SA_SIGINFO) ? current.sa_sigaction == OnEndSignal : current.sa_handler == SIG_IGN)
            continue;
        struct sigaction ours {};
        ours.sa_sigaction = OnEndSignal;
        ours.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&ours.sa_mask);
        for (const int other : kEndSignals)
            sigaddset(&ours.sa_mask, other);
        g_previous[signal] = current;
        ::sigaction(signal, &ours, nullptr);
    }
}

} // namespace

QString NameTemplate(const QString& target)
{
    const QFileInfo info(target);
    return info.dir().filePath(QStringLiteral(".%1.emblazer-XXXXXX.tmp").arg(info.fileName()));
}

bool IsTemporaryName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.emblazer-[A-Za-z0-9]{6}\\.tmp$"));
    return pattern.match(fileName).hasMatch();
}

SignalGuard::SignalGuard(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.size() >= PATH_MAX)
        return;
    InstallHandlers();
    for (int i = 0; i < kSlots; ++i)
    {
        bool expected = false;
        // Claimed before the path is written, so that a handler never reads a half-written name.
        if (g_slots[i].claimed.compare_exchange_strong(expected, true))
        {
            std::memcpy(g_slots[i].path, encoded.constData(), size_t(encoded.size()) + 1);
            g_slots[i].used.store(true, std::memory_order_release);
            m_slot = i;
            return;
        }
    }
}

SignalGuard::~SignalGuard()
{
    if (m_slot < 0)
        return;
    g_slots[m_slot].used.store(false, std::memory_order_release);
    g_slots[m_slot].claimed.store(false, std::memory_order_release);
}

} // namespace tempfile
