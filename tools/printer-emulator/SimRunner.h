// SPDX-License-Identifier: Apache-2.0
#pragma once
// The emulator's line: a pseudo-terminal (serial and USB roads), a FIFO (parallel road) or a TCP
// connection on a listening socket (network road, one client at a time), read with poll() and fed to
// a SimEngine. It can run on its own thread (tests) or in the caller's (the tool).
// The runner alone opens, reads, writes and closes the line while it runs; other threads reach it
// by requests that it carries out between two polls. Its lock guards the engine and is never held
// across a blocking write to the line or a file write.

#include "SimEngine.h"
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sys/types.h>
#include <thread>

namespace sim {

struct RunnerOptions {
    bool fifo = false;          // the parallel road: a FIFO at fifoPath
    QString fifoPath;
    QString linkPath;           // a symbolic link to the pseudo-terminal's slave, replaced when there
    bool throttle = false;      // take bytes no faster than the program's line speed
    qint64 powerLossAfter = -1; // bytes received before the power goes (the pseudo-terminal closes)
    int powerBackMs = -1;       // after a power loss, come back on a new pseudo-terminal after this time
    int idleMs = 30;            // quiet time after which a pending command is taken as it is
    // The network road: a raw print port on listenHost:listenPort (port 0: any free one). One client
    // is served at a time; a second one waits in the backlog unless closeSecond is set.
    bool tcp = false;
    QString listenHost = QStringLiteral("127.0.0.1");
    quint16 listenPort = 0;
    qint64 tcpRate = 0;             // bytes a second the printer takes (0: as fast as they come)
    bool refuseConnections = false; // the port is bound but nothing listens: connects are refused
    bool closeSecond = false;       // a second client is accepted and closed at once
    qint64 resetAfter = -1;         // bytes received on a connection before the printer resets it
    qint64 stopReadingAfter = -1;   // bytes received on a connection after which it reads no more (0: never reads)
};

class SimRunner {
public:
    SimRunner(SimEngine& engine, RunnerOptions options);
    ~SimRunner();
    SimRunner(const SimRunner&) = delete;
    SimRunner& operator=(const SimRunner&) = delete;

    // Creates the line; false with a reason when it cannot.
    bool Open(QString* error = nullptr);
    // The device the program opens: the slave's path (or the FIFO's); on the network road the
    // address it connects to, HOST:PORT ([HOST]:PORT for IPv6) with the port actually bound.
    QString DevicePath() const;
    // The network road's bound port.
    quint16 ListenPort() const;
    // Network road: connections accepted so far (second clients closed at once included).
    int Connections() const;
    // Runs until Stop(); returns at once when the line is closed for good.
    void Run();
    // Any thread, also a signal handler: Run() returns after its current step.
    void Stop();
    // Run() on a thread of its own; Join() stops and waits.
    void StartThread();
    void Join();
    // The engine under the runner's lock, for tests that look at the printer while it runs. It first
    // has the runner read and feed every byte already waiting on the line (a write() returns once its
    // bytes are in the line's buffer, not once the printer has taken them), then waits for the files
    // of the steps taken so far (a ticket, the state) to be on disk: what the program wrote before the
    // call has been handled, and what the printer has logged it has also written. A throttled line
    // keeps its pace: its waiting bytes are ones the printer has not taken yet.
    void WithEngine(const std::function<void(SimEngine&)>& fn);
    // Pulls the plug now (as the power-loss option does after N bytes). From any thread: it returns
    // once the line is closed and the runner no longer waits on it, so the program's next write fails.
    void PowerLoss();
    // Taken under the runner's lock, so that a line being cut or brought back reads as one step.
    bool IsPoweredOn() const
    {
        std::lock_guard lock(m_mutex);
        return m_master >= 0 || m_fifo >= 0 || m_listener >= 0;
    }
    int PowerLossCount() const { return m_powerLosses; }
    // Whether the program holds the line open now, as the printer's side sees it: the opens and
    // closes of the device by anyone but the runner, counted as they happen (inotify). Exact at
    // the moment of the call: a close() that has returned is counted.
    bool IsLineOpenByProgram();

private:
    bool OpenPty(QString* error);
    bool OpenListener(QString* error);
    void CloseClient(bool reset);
    void AcceptClient();
    // The most bytes the line may be read for now (the network road's faults stop or cut reading).
    size_t ReadAllowance(size_t want) const;
    void ClosePty();
    void WatchLine(const QByteArray& path);
    void CloseWatch();
    void Pump(int waitMs);
    // Waits up to ms for the line (fd >= 0) and the wake-up; the line's revents.
    short WaitLine(int fd, short events, int ms);
    void ClearWake();
    void Wake();
    // The runner's own steps.
    void CutPower();
    void ServeRequests();
    // Reads and feeds the line until nothing is waiting on it; the runner's thread (or no runner).
    void CatchUp();
    bool LineIdle(int fd) const;
    // One read of the line fed to the engine; read()'s result.
    ssize_t FeedRead(int fd, size_t want, DWORD speed);
    // A throttled line: takes the bytes that the line's speed lets through by now, counted from
    // when the line last started, or waits until the next few are due.
    void PacedRead(int fd, DWORD speed);
    qint64 PaceLineDoneNs() const;
    // Sleeps up to ns, or until woken.
    void WaitNs(qint64 ns);
    void PowerBackIfDue();
    void WriteToLine(const QByteArray& bytes);
    // Under the lock: the engine's files to write, counted in flight until WriteFiles has written them.
    std::vector<PendingFile> TakeFilesLocked();
    void WriteFiles(std::vector<PendingFile> files);
    // One engine step under the lock; its replies and files go out after the lock is left.
    void Answer(const std::function<void(QByteArray&)>& step);
    DWORD ProgramSpeed() const;

    SimEngine& m_engine;
    RunnerOptions m_opt;
    mutable std::mutex m_mutex;
    std::condition_variable m_served;
    std::condition_variable m_filesDone;
    int m_filesInFlight = 0;         // steps whose files are being written outside the lock
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    bool m_running = false;          // Run() is looping: requests go to it
    std::thread::id m_runnerId;
    bool m_cutRequested = false;
    quint64 m_catchUpAsked = 0;      // catch-up requests made, and served by the runner
    quint64 m_catchUpDone = 0;
    int m_wake = -1;                 // eventfd in every poll of the runner
    int m_master = -1;
    int m_slave = -1;
    int m_fifo = -1;
    int m_fifoKeep = -1;
    int m_watch = -1;
    int m_programOpens = 0;
    QString m_device;
    qint64 m_received = 0;
    qint64 m_lastInput = 0;
    qint64 m_powerOffAt = -1;
    bool m_idleDone = true;
    // The throttled line's clock: bytes taken since it started at this speed.
    DWORD m_paceSpeed = 0;
    qint64 m_paceStartNs = 0;
    qint64 m_paceBytes = 0;
    bool m_paceDrained = true; // the last read emptied the line
    std::atomic<int> m_powerLosses{0};
    int m_listener = -1;
    quint16 m_boundPort = 0;
    qint64 m_connReceived = 0;      // bytes received on the current connection
    std::atomic<int> m_connections{0};
};

} // namespace sim
