// SPDX-License-Identifier: Apache-2.0
#include "document/PrinterFlags.h"
#include "libs/config/LoadCfgPrnFile.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(PrinterFlagsTest, NetInterfaceFallsBackToTheUsbInterface)
{
    struct Case {
        const char* lines;
        logolimits::Read read;
        DWORD value;
    };
    const Case cases[] = {
        {"NetInterface = 1\nUSBInterface = 0\n", logolimits::Read::Ok, 1},
        {"NetInterface = 0\nUSBInterface = 1\n", logolimits::Read::Ok, 0},
        {"USBInterface = 1\n", logolimits::Read::Ok, 1},
        {"USBInterface = 0\n", logolimits::Read::Ok, 0},
        {"ParallelInterface = 1\n", logolimits::Read::Missing, 0},
        {"NetInterface = yes\nUSBInterface = 1\n", logolimits::Read::Unusable, 0},
    };
    QTemporaryDir dir;
    for (const Case& c : cases)
    {
        const QString path = dir.filePath("P.cfg");
        testing_support::WriteFile(path, QByteArray("DotX = 64\nDotY = 8\n") + c.lines);
        CLoadCfgPrnFile cfg;
        ASSERT_TRUE(cfg.LoadPublicCfgFile(CString(path)));
        DWORD value = 0;
        QString problem;
        EXPECT_EQ(printerflags::ReadNetInterface(cfg, value, problem), c.read) << c.lines;
        if (c.read == logolimits::Read::Ok)
        {
            EXPECT_EQ(value, c.value) << c.lines;
        }
        if (c.read == logolimits::Read::Unusable)
        {
            EXPECT_TRUE(problem.contains("NetInterface = yes")) << problem.toStdString();
        }
    }
}

} // namespace
