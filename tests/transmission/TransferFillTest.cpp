// SPDX-License-Identifier: Apache-2.0
// The zero fill of a partial last packet, on every road: the padded models' printers get their count
// of zero bytes after the raster on the serial and USB roads, none when the data fills its last
// packet, and none on the parallel road or for the other models.

#include "PortJobFixture.h"

#include <QRegularExpression>

namespace {

class TransferFill : public PortJobFixture {
protected:
    // The zero bytes that reached the printer after the raster, where it takes them as no command.
    int StrayZeros()
    {
        int zeros = 0;
        for (const QString& line : Received())
            if (line.startsWith("unknown: "))
                for (const QString& byte : line.mid(9).split(' '))
                    zeros += byte == "00" ? 1 : 1000; // anything else is no fill
        return zeros;
    }
};

TEST_F(TransferFill, PaddedModelsGetTheirZerosAfterAPartialLastPacketOnly)
{
    struct Case {
        const char* model;
        Road road;
        std::map<QByteArray, QByteArray> overrides;
        int zeros;
    };
    // Eight rows keep the transfers short: 4 + DotX bytes, one partial packet.
    const std::map<QByteArray, QByteArray> eightRows = {{"DotY", "8"}};
    const Case cases[] = {
        {"NSK14", Road::Serial, eightRows, 32},
        {"GK769", Road::Serial, eightRows, 16},
        {"NSK14", Road::Serial, {{"DotX", "224"}, {"DotY", "73"}}, 0}, // 4 + 2 044 bytes: one whole packet
        {"NSK14", Road::Serial, {{"DotX", "224"}, {"DotY", "74"}}, 32}, // 4 + 2 072 bytes: a whole packet, a rest of 28
        {"OWS557", Road::Usb, eightRows, 56},
        {"OWS557", Road::Parallel, eightRows, 0}, // one-byte packets are never partial
        {"ZT544", Road::Serial, eightRows, 0},    // no padded model
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.model) + " on the " + RoadName(c.road) + " road");
        TearDown();
        Printer printer;
        printer.overrides = c.overrides;
        Start(c.model, c.road, printer);
        if (c.road == Road::Usb)
            AnswerUsbPrinter();
        Run(false);
        ASSERT_TRUE(testing_support::PumpUntil(
            [this] { return !Received().filter(QRegularExpression("^Ctotcut: ")).isEmpty(); }, 60000));
        for (const UiRecord& box : m_ui->Boxes()) // the parallel road's select-line warning only
            EXPECT_NE(box.Icon(), UINT(MB_ICONSTOP)) << box.text.ToStdString();
        EXPECT_TRUE(Received().contains(QString("raster %1 bytes").arg(m_doc->m_dwDotX * m_doc->m_dwDotY / 8)));
        EXPECT_EQ(StrayZeros(), c.zeros);
    }
}

} // namespace
