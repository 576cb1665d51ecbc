#include "SimRunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace sim {
namespace {

qint64 NowMs()
{
    static QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
    return clock.elapsed();
}

DWORD FromSpeed(speed_t s)
{
    switch (s)
    {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

void WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    int spins = 0;
    while (done < bytes.size() && spins < 1000)
    {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
        {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 10);
        ++spins;
    }
}

} // namespace

SimRunner::SimRunner(SimEngine& engine, RunnerOptions options) : m_engine(engine), m_opt(std::move(options)) {}

SimRunner::~SimRunner()
{
    Join();
    ClosePty();
    CloseWatch();
    if (m_fifo >= 0)
        ::close(m_fifo);
    if (m_fifoKeep >= 0)
        ::close(m_fifoKeep);
}

bool SimRunner::Open(QString* error)
{
    if (!m_opt.fifo)
        return OpenPty(error);
    const QByteArray path = m_opt.fifoPath.toLocal8Bit();
    struct stat st{};
    if (::stat(path.constData(), &st) == 0 && !S_ISFIFO(st.st_mode))
    {
        if (error)
            *error = QStringLiteral("%1 exists and is not a FIFO").arg(m_opt.fifoPath);
        return false;
    }
    if (::stat(path.constData(), &st) != 0 && ::mkfifo(path.constData(), 0600) != 0)
    {
        if (error)
            *error = QStringLiteral("cannot create the FIFO %1: %2").arg(m_opt.fifoPath, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    m_fifo = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A writer of our own keeps the FIFO from reading as end of file between two of the program's opens.
    m_fifoKeep = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fifo < 0 || m_fifoKeep < 0)
    {
        if (error)
            *error = QStringLiteral("cannot open the FIFO %1").arg(m_opt.fifoPath);
        return false;
    }
    m_device = m_opt.fifoPath;
    WatchLine(path);
    return true;
}

void SimRunner::WatchLine(const QByteArray& path)
{
    CloseWatch();
    m_watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_watch >= 0 && ::inotify_add_watch(m_watch, path.constData(), IN_OPEN | IN_CLOSE) < 0)
        CloseWatch();
}

void SimRunner::CloseWatch()
{
    if (m_watch >= 0)
        ::close(m_watch);
    m_watch = -1;
    m_programOpens = 0;
}

bool SimRunner::IsLineOpenByProgram()
{
    std::lock_guard lock(m_mutex);
    alignas(inotify_event) char buffer[4096];
    for (;;)
    {
        const ssize_t n = m_watch >= 0 ? ::read(m_watch, buffer, sizeof buffer) : -1;
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & IN_OPEN)
                ++m_programOpens;
            if (event->mask & IN_CLOSE)
                --m_programOpens;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return m_programOpens > 0;
}

bool SimRunner::OpenPty(QString* error)
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
    {
        if (error)
            *error = QStringLiteral("cannot create a pseudo-terminal: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        ClosePty();
        return false;
    }
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0)
    {
        ClosePty();
        return false;
    }
    m_device = QString::fromLocal8Bit(name);
    // Held open so that the program's closing the port is no hang-up for us.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slave >= 0)
    {
        termios tio{};
        if (::tcgetattr(m_slave, &tio) == 0)
        {
            ::cfmakeraw(&tio);
            ::tcsetattr(m_slave, TCSANOW, &tio);
        }
    }
    WatchLine(QByteArray(name));
    if (!m_opt.linkPath.isEmpty())
    {
        const QByteArray link = m_opt.linkPath.toLocal8Bit();
        const QByteArray temp = link + ".new";
        ::unlink(temp.constData());
        if (::symlink(name, temp.constData()) != 0 || ::rename(temp.constData(), link.constData()) != 0)
        {
            if (error)
                *error = QStringLiteral("cannot link %1 to %2").arg(m_opt.linkPath, m_device);
            ClosePty();
            return false;
        }
    }
    return true;
}

void SimRunner::ClosePty()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
}

QString SimRunner::DevicePath() const
{
    return m_device;
}

DWORD SimRunner::ProgramSpeed() const
{
    if (m_master < 0)
        return 0;
    termios tio{};
    if (::tcgetattr(m_master, &tio) != 0)
        return 0;
    return FromSpeed(::cfgetospeed(&tio));
}

void SimRunner::PowerLoss()
{
    std::lock_guard lock(m_mutex);
    if (m_master < 0)
        return;
    m_engine.Finish();
    m_engine.PowerCycle();
    ClosePty();
    if (!m_opt.linkPath.isEmpty())
        ::unlink(m_opt.linkPath.toLocal8Bit().constData());
    ++m_powerLosses;
    m_powerOffAt = NowMs();
}

void SimRunner::Pump(int waitMs)
{
    int fd = -1;
    {
        std::lock_guard lock(m_mutex);
        fd = m_opt.fifo ? m_fifo : m_master;
    }
    if (fd < 0)
    {
        QThread::msleep(uint(waitMs));
        std::lock_guard lock(m_mutex);
        if (!m_opt.fifo && m_powerOffAt >= 0 && m_opt.powerBackMs >= 0 && NowMs() - m_powerOffAt >= m_opt.powerBackMs)
        {
            m_powerOffAt = -1;
            m_received = 0;
            m_opt.powerLossAfter = -1;
            OpenPty(nullptr);
        }
        return;
    }
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, waitMs);
    BYTE buffer[4096];
    if (r > 0 && (p.revents & POLLIN))
    {
        DWORD speed = 0;
        ssize_t n = 0;
        {
            // PowerLoss() may close the line from another thread while poll() waits: the descriptor
            // is read only while it is still the line's, never after its number was handed out again.
            std::lock_guard lock(m_mutex);
            if (fd != (m_opt.fifo ? m_fifo : m_master))
                return;
            speed = m_opt.fifo ? 0 : ProgramSpeed();
            size_t want = sizeof buffer;
            if (m_opt.throttle && speed)
                want = std::max<size_t>(1, std::min<size_t>(sizeof buffer, speed / 10 / 50)); // 20 ms of line time
            if (m_opt.powerLossAfter >= 0)
                want = size_t(std::max<qint64>(1, std::min<qint64>(qint64(want), m_opt.powerLossAfter - m_received)));
            n = ::read(fd, buffer, want);
        }
        if (n > 0)
        {
            QByteArray out;
            {
                std::lock_guard lock(m_mutex);
                const qint64 now = NowMs();
                m_engine.Feed(buffer, size_t(n), now, speed, out);
                m_received += n;
                m_lastInput = now;
                m_idleDone = false;
                if (!out.isEmpty() && m_master >= 0)
                    WriteAll(m_master, out);
            }
            if (m_opt.throttle && speed)
                QThread::msleep(ulong(std::max<qint64>(1, qint64(n) * 10 * 1000 / speed)));
            if (m_opt.powerLossAfter >= 0 && m_received >= m_opt.powerLossAfter)
                PowerLoss();
        }
        return;
    }
    if (r > 0 && (p.revents & POLLHUP) && m_opt.fifo)
        QThread::msleep(uint(waitMs));
    std::lock_guard lock(m_mutex);
    if (!m_idleDone && NowMs() - m_lastInput >= m_opt.idleMs)
    {
        QByteArray out;
        m_engine.Idle(NowMs(), out);
        if (!out.isEmpty() && m_master >= 0)
            WriteAll(m_master, out);
        m_idleDone = true;
    }
}

void SimRunner::Run()
{
    while (!m_stop)
        Pump(10);
    std::lock_guard lock(m_mutex);
    m_engine.Finish();
}

void SimRunner::StartThread()
{
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
}

void SimRunner::Join()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void SimRunner::WithEngine(const std::function<void(SimEngine&)>& fn)
{
    std::lock_guard lock(m_mutex);
    fn(m_engine);
}

} // namespace sim
