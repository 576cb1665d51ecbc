// SPDX-License-Identifier: Apache-2.0
// Printer Memory... of a printer of the keyed form: what it keeps and its free memory, and deleting
// the logo chosen, told by the printer's own key list, every box through the user-interface service.

#include "PortJobFixture.h"

#include "resources/CommandIds.h"

namespace {

class PrinterMemory : public PortJobFixture {
protected:
    // A logo defined under key code kc by the printer's own command (GS ( L function 67).
    void Keep(const char kc[2])
    {
        QByteArray define = QByteArray::fromHex("1d284c8b4330433000000140 02f00031");
        define[8] = kc[0];
        define[9] = kc[1];
        define += QByteArray(17280, '\0');
        m_runner->WithEngine([&](sim::SimEngine& e) {
            QByteArray out;
            e.Feed(reinterpret_cast<const BYTE*>(define.constData()), size_t(define.size()), 0, 0, out);
        });
    }
    std::vector<QByteArray> Keys()
    {
        std::vector<QByteArray> keys;
        m_runner->WithEngine([&](sim::SimEngine& e) {
            for (const auto& [key, image] : e.Generic()->Images())
                keys.push_back(key);
        });
        return keys;
    }
};

} // namespace

TEST_F(PrinterMemory, ListsWhatTheKeyedPrinterKeepsAndDeletesTheLogoChosen)
{
    for (const Road road : {Road::Serial, Road::Usb})
    {
        SCOPED_TRACE(RoadName(road));
        TearDown();
        Start("GENERIC-KEYED", road);
        Keep("01");
        Keep("03");
        CCmdUI state(cmd::ID_PRINTER_MEMORY);
        m_view->OnUpdateCmdMsg(&state);
        ASSERT_TRUE(state.m_bEnabled);

        if (road == Road::Usb)
            AnswerUsbPrinter();
        m_ui->QueueBoxAnswer(IDYES);
        AnswerChooseLogo(3);
        m_ui->QueueBoxAnswer(IDOK);
        Mark();
        m_view->Sender().OnPrinterMemory();
        const auto boxes = m_ui->Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        ExpectBox(boxes[0], "Logos kept: 1, 3 (key codes 01 03)\nFree memory: 227584 bytes\n\nDelete one of the logos "
                            "from the printer?", "Printer Memory", MB_ICONQUESTION);
        EXPECT_EQ(boxes[0].style & MB_TYPEMASK, UINT(MB_YESNO));
        ExpectBox(boxes[1], "Logo 3 was deleted from the printer.\nLogos kept: 1 (key codes 01)\nFree memory: 244864 bytes",
                  "Printer Memory", MB_ICONINFORMATION);
        EXPECT_EQ(Keys(), std::vector<QByteArray>{"01"});

        // No answered No deletes nothing.
        m_ui->QueueBoxAnswer(IDNO);
        m_view->Sender().OnPrinterMemory();
        EXPECT_EQ(Keys(), std::vector<QByteArray>{"01"});
    }
}

// A printer of the maker's forms cannot be asked: the command is not offered.
TEST_F(PrinterMemory, IsNotOfferedForAMakersPrinter)
{
    Start("ZT544", Road::Serial);
    CCmdUI state(cmd::ID_PRINTER_MEMORY);
    m_view->OnUpdateCmdMsg(&state);
    EXPECT_FALSE(state.m_bEnabled);
}
