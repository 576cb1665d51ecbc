// SPDX-License-Identifier: Apache-2.0
// The port libraries' reading of reply bytes, apart from any port.

#include "libs/config/LoadCfgPrnFile.h"
#include "libs/ports/PortReplies.h"
#include "support/TestSupport.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Feeds made-up bytes to the reply-reading functions, so no printer or port is involved. The first
// test writes a printer list to a file, loads it as configuration and follows its codes into the
// byte-counted table that the speed detection searches. The second checks where a release text
// ends.
TEST(PortReplies, AnAutodetectionListLongerThanAByteCountsIsTriedUpToItsFirst255Printers)
{
    // The speed detection takes its count as a byte: 300 printers must not become 44.
    QTemporaryDir dir;
    QByteArray list = "Csubmodel = 1D 49 04\n";
    for (int i = 0; i < 300; ++i)
        list += QByteArray("PrinterToTest = ") + QByteArray::number(i % 256) + ", S, M" + QByteArray::number(i)
            + "|CfgFile/M.cfg\n";
    testing_support::WriteFile(dir.filePath("Autodetect.cfg"), list);
    CLoadCfgPrnFile cfg;
    ASSERT_TRUE(cfg.LoadPublicCfgFile(CString(dir.filePath("Autodetect.cfg"))));
    ASSERT_EQ(cfg.m_nNumPrintersToTest, 300);
    const std::vector<BYTE> codes = replies::DetectionCodes(cfg);
    // A cast of the count to BYTE would give 300 - 256 = 44. The cap keeps entries 0 to 254, whose
    // codes equal their index, so code 254 is found at position 254.
    ASSERT_EQ(codes.size(), replies::kMaxDetectionCodes);
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(codes[i], BYTE(i));
    EXPECT_EQ(replies::FindModelCode(codes.data(), BYTE(codes.size()), 254), 254);
}

TEST(PortReplies, AReleaseTextEndsAtItsNulOrWithTheReply)
{
    // The explicit lengths keep the embedded NULs in the arrays: 4 + 1 + 4 = 9 bytes. A lone NUL
    // is an empty text, no bytes at all is no text.
    const struct {
        QByteArray reply;
        std::optional<QString> text;
    } cases[] = {{QByteArray("1.80\0junk", 9), QString("1.80")},
                 {"0.40", QString("0.40")},
                 {QByteArray("\0", 1), QString()},
                 {QByteArray(), std::nullopt}};
    for (const auto& c : cases)
    {
        const std::optional<CString> got =
            replies::ReleaseText(reinterpret_cast<const BYTE*>(c.reply.constData()), size_t(c.reply.size()));
        ASSERT_EQ(got.has_value(), c.text.has_value()) << c.reply.toHex().toStdString();
        if (got)
            EXPECT_EQ(got->ToQString(), *c.text);
    }
}
