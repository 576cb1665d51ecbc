// SPDX-License-Identifier: Apache-2.0
#include "TerminalCapture.h"

#include <QProcess>
#include <cerrno>
#include <fcntl.h>
#include <cstdlib>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace testing_support {

// Opens a pseudo-terminal pair and collects on a thread what is written to its slave end; Replay
// separately turns such bytes into the lines a screen would show. The calls go in order: Attach,
// start the process, Started, Wait. The reader ends only when no slave descriptor is left open,
// which is why this side must give up its own. The collected bytes have no lock: the thread alone
// appends to them, and Wait reads them after joining it.
TerminalCapture::TerminalCapture(unsigned short columns)
{
    termios raw = {};
    cfmakeraw(&raw);
    winsize size = {};
    size.ws_col = columns;
    // Zero rows and zero columns together mean that the size is unknown.
    size.ws_row = columns ? 24 : 0;
    // Both ends close-on-exec from their opening: only the child's standard error is to hold the
    // terminal, and a process started meanwhile from another thread must not keep a copy of it.
    char name[64] = {};
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The order matters: the slave can be opened only after grantpt and unlockpt, and the chain
    // stops at the first step that fails.
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 || ptsname_r(m_master, name, sizeof name) != 0
        || (m_slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0 || tcsetattr(m_slave, TCSANOW, &raw) != 0
        || ioctl(m_slave, TIOCSWINSZ, &size) != 0)
    {
        if (m_slave >= 0)
            close(m_slave);
        if (m_master >= 0)
            close(m_master);
        m_master = m_slave = -1;
        return;
    }
    m_reader = std::thread([this] {
        char buffer[4096];
        for (;;)
        {
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n > 0)
                m_bytes.append(buffer, n);
            else if (n == 0 || errno != EINTR)
                break; // EIO: the last writer has closed the terminal
        }
    });
}

// The slave is closed before the join, since the reader would otherwise wait forever on a terminal
// this object itself holds open. The master is closed after it, because the thread reads from it
// until then.
TerminalCapture::~TerminalCapture()
{
    if (m_slave >= 0)
        close(m_slave);
    if (m_reader.joinable())
        m_reader.join();
    if (m_master >= 0)
        close(m_master);
}

void TerminalCapture::Attach(QProcess& process)
{
    const int slave = m_slave;
    // Runs in the child before the program is loaded. The copy made by dup2 does not inherit
    // close-on-exec, so standard error survives while the original descriptor is closed.
    process.setChildProcessModifier([slave] { dup2(slave, STDERR_FILENO); });
}

void TerminalCapture::Started()
{
    if (m_slave >= 0)
        close(m_slave);
    m_slave = -1;
}

QByteArray TerminalCapture::Wait()
{
    Started();
    if (m_reader.joinable())
        m_reader.join();
    return m_bytes;
}

// The column never passes the end of the current line, so a character either overwrites one or is
// appended exactly at the column. A carriage return moves the column alone: "abc\rX" leaves "Xbc".
TerminalScreen Replay(const QByteArray& bytes)
{
    TerminalScreen screen;
    qsizetype column = 0;
    const QString text = QString::fromLocal8Bit(bytes);
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        const QChar c = text[i];
        if (c == '\r')
        {
            column = 0;
        }
        else if (c == '\n')
        {
            screen.lines << screen.current;
            screen.current.clear();
            column = 0;
        }
        else if (text.mid(i, 3) == QLatin1String("\033[K"))
        {
            if (column < screen.current.size())
                screen.erased << screen.current;
            screen.current.truncate(column);
            // With the loop's own step this passes the three characters of the sequence.
            i += 2;
        }
        else
        {
            // Any other character, escapes included, stands as written.
            if (column < screen.current.size())
                screen.current[column] = c;
            else
                screen.current += c;
            ++column;
        }
    }
    return screen;
}

} // namespace testing_support
