// SPDX-License-Identifier: Apache-2.0
#include "PortTestRig.h"
#include "libs/ports/SerialPort.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Checks how a serial port decides whether its printer is on, from the modem lines, from a failed
// send and from a device held by another owner. ScriptedLines replaces the reading of the lines,
// while the open itself still runs on the emulator's pseudo-terminal. The first script entry is
// used up by InitThisObject and sets the starting point; the later ones feed the checks.
constexpr int kUp = TIOCM_CTS | TIOCM_DSR;
constexpr int kFailed = -1;       // the lines cannot be read
constexpr int kNotAvailable = -2; // the device has none (a pseudo-terminal)

// A serial object whose modem lines read as scripted, one entry per read (the open reads once);
// the last entry repeats.
class ScriptedLines : public CCsGenericPrn {
public:
    // The script must hold at least one entry, because each read takes the front without testing
    // for an empty queue.
    explicit ScriptedLines(std::deque<int> script) : m_script(std::move(script)) {}

protected:
    int ReadModemLines(int& lines) override
    {
        // The last entry is never removed. With {kUp, kFailed} the open reads kUp and each later
        // read fails.
        const int next = m_script.front();
        if (m_script.size() > 1)
            m_script.pop_front();
        lines = next >= 0 ? next : 0;
        // The result has three values: 1 for lines that were read, 0 for a device without any, -1
        // for an error. In the last two cases the lines are reported as 0.
        return next == kFailed ? -1 : next == kNotAvailable ? 0 : 1;
    }

private:
    std::deque<int> m_script;
};

TEST(SerialPrinterOnTest, ModemLinesTellOffOnlyWhenTheyWereUpAndDropped)
{
    rig::SimRig rig;
    ASSERT_TRUE(rig.Start("BRIX744", rig::Brix744Config()));
    const struct {
        const char* name;
        std::deque<int> lines; // at the open, then one per IsPrinterOn
        std::vector<bool> on;
    } cases[] = {
        {"three-wire cable: never up", {0, 0, 0}, {true, true}},
        {"no modem lines on the device", {kNotAvailable}, {true, true}},
        {"full cable, printer on", {kUp, kUp, TIOCM_CTS}, {true, true}},
        {"printer switched off after the open", {kUp, kUp, 0}, {true, false}},
        {"printer switched on after the open, then off", {0, TIOCM_DSR, 0}, {true, false}},
        {"lines that cannot be read", {kUp, kFailed}, {false, false}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new object per case, since the port remembers whether its lines were ever up. With {0,
        // TIOCM_DSR, 0} the open sees nothing, the first check sees DSR and says on, and the drop
        // after it says off.
        ScriptedLines port(c.lines);
        ASSERT_TRUE(port.InitThisObject(nullptr, CString("COM9"), 1, CString(), &rig.cfg));
        for (size_t i = 0; i < c.on.size(); ++i)
            EXPECT_EQ(port.IsPrinterOn(0) != 0, c.on[i]) << i;
    }
}

TEST(SerialPrinterOnTest, CtsCheckRefusesLinesThatAreDownOnlyWhereTheyAreWired)
{
    rig::SimRig rig;
    ASSERT_TRUE(rig.Start("BRIX744", rig::Brix744Config()));
    const struct {
        const char* name;
        std::deque<int> lines; // at the open, then at the check
        int flag;
        bool refused;
        DWORD status;
    } cases[] = {
        {"three-wire cable", {0, 0}, 0, false, 0},
        {"three-wire cable, CTS and DSR asked", {0, 0}, 1, false, 0},
        {"CTS up", {kUp, TIOCM_CTS}, 0, false, TIOCM_CTS},
        {"CTS up, DSR asked too", {kUp, TIOCM_CTS}, 1, true, TIOCM_CTS},
        {"only DSR up", {kUp, TIOCM_DSR}, 0, true, TIOCM_DSR},
        {"both dropped", {kUp, 0}, 0, true, 0},
        {"lines that cannot be read", {kUp, kFailed}, 0, true, 0xFFFFFFFF},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedLines port(c.lines);
        ASSERT_TRUE(port.InitThisObject(nullptr, CString("COM9"), 1, CString(), &rig.cfg));
        // A value that no case expects, so the call must write the status even when it refuses
        // nothing. Flag 1 asks for DSR besides CTS, which turns the same CTS-only reading from
        // accepted to refused.
        DWORD status = 0x1234;
        EXPECT_EQ(port.GetCtsStatusPrinter(status, c.flag) != 0, c.refused);
        EXPECT_EQ(status, c.status);
    }
}

TEST(SerialPrinterOnTest, AFailedSendMeansOffThoughTheLineIsStillThere)
{
    rig::SimRig rig;
    ASSERT_TRUE(rig.Start("BRIX744", rig::Brix744Config()));
    CCsGenericPrn port;
    ASSERT_TRUE(port.InitThisObject(nullptr, CString("COM9"), 1, CString(), &rig.cfg));
    ASSERT_TRUE(port.IsPrinterOn(0));
    _CalcTimeout t;
    ASSERT_TRUE(port.GetCurrentTimeoutSystem(t));
    t.dwWriteConstant = 1;
    ASSERT_TRUE(port.SetNewTimeoutSystem(t));
    // At 115200 the 32768 bytes count for about 2.8 s of line time; at 9600 the time-out would
    // take over half a minute.
    ASSERT_TRUE(port.PubSetBaudRate(115200)); // the time-out counts the bytes' line time
    rig.runner->Join(); // nothing reads the line any more: the send times out
    // More than a pseudo-terminal holds (some 11 to 18 KB).
    const QByteArray stream(32 * 1024, '\x55');
    EXPECT_FALSE(port.SendCommandToComm(reinterpret_cast<const BYTE*>(stream.constData()), DWORD(stream.size())));
    // The device is still open, so the off state comes from the failed send and not from a lost
    // line.
    EXPECT_TRUE(port.IsOpen());
    EXPECT_FALSE(port.IsPrinterOn(0));
    // A new open starts afresh.
    ASSERT_TRUE(port.InitThisObject(nullptr, CString("COM9"), 1, CString(), &rig.cfg));
    EXPECT_TRUE(port.IsPrinterOn(0));
}

TEST(SerialPrinterOnTest, APortHeldElsewhereIsReportedInUseUntilItIsLetGo)
{
    rig::SimRig rig;
    ASSERT_TRUE(rig.Start("BRIX744", rig::Brix744Config()));
    CCsGenericPrn first;
    ASSERT_TRUE(first.InitThisObject(nullptr, CString("COM9"), 1, CString(), &rig.cfg));
    EXPECT_FALSE(first.IsPortInUse());

    const QString log = rig.Path("second.log");
    CCsGenericPrn second;
    EXPECT_FALSE(second.InitThisObject(nullptr, CString("COM9"), 1, CString(log), &rig.cfg));
    EXPECT_TRUE(second.IsPortInUse());
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(testing_support::ReadFile(log).contains("is in use by another program"));
    if (::geteuid() != 0) // the exclusive mode holds off every other program but root's
    {
        // Opens the device directly, past the port class, to prove that the hold is the system's
        // and not a note kept between the port objects.
        const int fd = ::open(rig.link.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        EXPECT_LT(fd, 0);
        EXPECT_EQ(errno, EBUSY);
        if (fd >= 0)
            ::close(fd);
    }

    ASSERT_TRUE(first.DeInitializePort());
    // The same object that was refused is used again: a successful open must also clear its in-use
    // mark.
    ASSERT_TRUE(second.InitThisObject(nullptr, CString("COM9"), 1, CString(log), &rig.cfg));
    EXPECT_FALSE(second.IsPortInUse());
    EXPECT_TRUE(second.GetStatusPrinter(0));
}

} // namespace
