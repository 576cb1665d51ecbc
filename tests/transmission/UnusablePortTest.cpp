// SPDX-License-Identifier: Apache-2.0
// A port that cannot be used, on every road and by the job and Print Logo alike: the user is told
// which port (the one chosen, not the text that replaces it when its open fails), why, and what to
// do; nothing reaches the device, and a regular file behind a port is never written.

#include "PortJobFixture.h"

#include "resources/StringTable.h"

namespace {

using testing_support::kNoWriteFile;
using testing_support::NoWriteFileRefuses;

enum class Device { RegularFile, NoPermission, Missing };

class UnusablePort : public PortJobFixture {
protected:
    // Maps the road's port to the device instead of the printer.
    QString MapPortTo(Device device)
    {
        const QString path = device == Device::RegularFile ? m_dir.filePath("logo.bmp")
            : device == Device::NoPermission                ? QString(kNoWriteFile)
                                                            : m_dir.filePath("lp9");
        const char* port = m_road == Road::Serial ? "COM9" : m_road == Road::Usb ? "USB1" : "LPT1";
        testing_support::WriteFile(m_dir.filePath("registry.ini"),
                                   QByteArray("[Ports]\n") + port + "=" + path.toLocal8Bit() + "\n");
        return path;
    }
};

TEST_F(UnusablePort, TheChosenPortIsNamedWithTheCauseAndTheRemedy)
{
    const QString sent = "The logo was not sent to the printer.\n";
    const QString printed = "The logo was not printed.\n";
    const QString dialout = ". Add your user to the group \"dialout\" (sudo usermod -aG dialout $USER), then log out and in again.";
    const QString lp = ". Add your user to the group \"lp\" (sudo usermod -aG lp $USER), then log out and in again.";
    struct Row {
        Road road;
        bool print; // Print Logo, else a Test job
        Device device;
        QString text; // %1: the device
    };
    const std::vector<Row> rows{
        {Road::Serial, false, Device::RegularFile, sent + "The serial port COM9 could not be opened: %1 is not a serial device"},
        {Road::Parallel, false, Device::RegularFile,
         sent + "The parallel port LPT1 could not be opened: %1 is not a parallel port (a character device or a FIFO)"},
        {Road::Parallel, true, Device::Missing, printed + "The parallel port LPT1 could not be opened: its device %1 is not there"},
        {Road::Serial, true, Device::NoPermission, printed + "The serial port COM9 could not be opened: you may not open %1" + dialout},
        {Road::Parallel, false, Device::NoPermission, sent + "The parallel port LPT1 could not be opened: you may not open %1" + lp},
        {Road::Usb, false, Device::NoPermission, "The USB printer USB1 could not be opened: you may not open %1" + lp},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << RoadName(r.road) << (r.print ? " print, " : " test, ") << int(r.device));
        if (r.device == Device::NoPermission && !NoWriteFileRefuses())
            continue; // no such file on this system
        TearDown();
        Start("MUX64", r.road);
        const QByteArray bmp = testing_support::ReadFile(m_dir.filePath("logo.bmp"));
        const QString device = MapPortTo(r.device);
        if (r.road == Road::Usb)
            AnswerUsbPrinter();
        if (r.print)
        {
            AnswerChooseLogo(1);
            Mark();
            m_view->Sender().OnPrintLogo();
            testing_support::Pump(20);
        }
        else
        {
            Run(false);
        }
        ASSERT_FALSE(m_ui->Boxes().empty());
        // The parallel printer's select and fault lines are named first; the failure comes last.
        ExpectBox(m_ui->Boxes().back(), CString(r.text.arg(device)), "Error", MB_ICONSTOP);
        if (r.road != Road::Usb)
        {
            EXPECT_EQ(m_doc->m_strPortStatus, LoadStringResource(ids::IDS_PORT_NOT_INIT));
        }
        EXPECT_EQ(m_view->Link().m_pSerialPrn, nullptr);
        EXPECT_EQ(m_view->Link().m_pParallelPrn, nullptr);
        EXPECT_EQ(testing_support::ReadFile(m_dir.filePath("logo.bmp")), bmp);
        qint64 received = 0;
        m_runner->WithEngine([&](sim::SimEngine& e) { received = e.ReceivedBytes(); });
        EXPECT_EQ(received, 0);
    }
}

} // namespace
