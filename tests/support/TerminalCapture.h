// SPDX-License-Identifier: Apache-2.0
#pragma once
// A pseudo-terminal as a child process's standard error: what the child (and every process it
// starts with that stream) writes there, read on a thread of its own so that no writer ever waits,
// and what a terminal shows of it.

#include <QByteArray>
#include <QStringList>
#include <thread>

class QProcess;

namespace testing_support {

class TerminalCapture {
public:
    // A raw terminal (bytes arrive as written) of the given width; 0 leaves the width unknown.
    explicit TerminalCapture(unsigned short columns = 0);
    ~TerminalCapture();
    TerminalCapture(const TerminalCapture&) = delete;
    TerminalCapture& operator=(const TerminalCapture&) = delete;

    bool IsOpen() const { return m_master >= 0; }
    // Before the process starts: its standard error becomes the terminal.
    void Attach(QProcess& process);
    // Once the process has started (or failed to): this side's copy of the terminal is closed.
    void Started();
    // Every byte written, once every writer has closed the terminal.
    QByteArray Wait();

private:
    int m_master = -1;
    int m_slave = -1;
    QByteArray m_bytes;
    std::thread m_reader;
};

// What a terminal shows of a stream of carriage returns, erases to the end of the line ("\033[K")
// and newlines.
struct TerminalScreen {
    QStringList lines;   // the lines ended by a newline, as they stood then
    QStringList erased;  // the unfinished line each time before it was erased, in order
    QString current;     // the unfinished line at the end
};
TerminalScreen Replay(const QByteArray& bytes);

} // namespace testing_support
