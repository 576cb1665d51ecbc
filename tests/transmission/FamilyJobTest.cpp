// SPDX-License-Identifier: Apache-2.0
// The firmware families through the editor's job: memory writes at the printer's next address and
// the byte-by-byte load on a pseudo-terminal, the memory write on the parallel FIFO, with the
// emulator's memory, RAM and ticket checked against the logo.

#include "PortJobFixture.h"

#include "resources/StringTable.h"
#include "transmission/FamilyProtocol.h"

namespace {

using testing_support::PumpUntil;

// 128 x 64 dots: 1024 bytes, eight blocks; the emulator's logo area is 0x9000 to 0x93FF.
const std::map<QByteArray, QByteArray> kSmallLogo = {{"DotX", "128"}, {"DotY", "64"}};
// Both ends belong to the area: 0x93FF - 0x9000 + 1 = 1024 bytes, the exact size of the small
// logo. The fault cases are built by moving an address a few bytes from these two.
constexpr DWORD kAreaStart = 0x9000;
constexpr DWORD kAreaEnd = 0x93FF;

// Gives the bytes the form the emulator's record uses, two upper-case digits and single spaces as
// in "1B FF 80", so that a computed command can be compared with a received one as text.
QString Hex(const std::array<BYTE, 8>& bytes)
{
    QStringList parts;
    for (BYTE b : bytes)
        parts << QString::asprintf("%02X", b);
    return parts.join(' ');
}

// Adds to the port fixture what the family tests ask of the emulator: the blocks and memory
// commands picked out of its received lines, and its memory and RAM read directly.
class FamilyJob : public PortJobFixture {
protected:
    // One case of a table: the previous case's job, printer and log are gone.
    void Restart(const char* model, Road road, const Printer& printer)
    {
        // The old job goes before its log is deleted and the new one starts. Without the deletion,
        // a message logged by an earlier case could satisfy a later case's check. On the first
        // case this runs before any Start, so TearDown has to bear that.
        TearDown();
        QFile::remove(m_dir.filePath("Emblazer.log"));
        Start(model, road, printer);
    }
    // Cuts each line at its first colon, which leaves "block" and the address, such as "block
    // 9000". A block sent again appears again, so the list shows repeats and their order.
    QStringList Blocks()
    {
        QStringList blocks;
        for (const QString& line : Received())
            if (line.startsWith("block "))
                blocks << line.section(':', 0, 0);
        return blocks;
    }
    // The prefix "memory: " is eight characters long, so mid(8) leaves the bare hex bytes.
    // Information requests and write commands are both in this list, in the order received.
    QStringList MemoryCommands()
    {
        QStringList commands;
        for (const QString& line : Received())
            if (line.startsWith("memory: "))
                commands << line.mid(8);
        return commands;
    }
    QByteArray Memory(DWORD address, int length)
    {
        QByteArray bytes;
        // The lambda writes to a local by reference, so this relies on WithEngine having run it
        // before it returns.
        m_runner->WithEngine([&](sim::SimEngine& e) { bytes = e.Memory(address, length); });
        return bytes;
    }
    QByteArray Ram()
    {
        QByteArray bytes;
        m_runner->WithEngine([&](sim::SimEngine& e) { bytes = e.Ram(); });
        return bytes;
    }
    void ExpectOnlyBox(UINT text, UINT caption, UINT icon)
    {
        // An ASSERT inside a helper leaves the helper and not the test: it protects the access to
        // Boxes()[0], while the caller goes on with its other checks.
        ASSERT_EQ(m_ui->Boxes().size(), 1u);
        ExpectBox(m_ui->Boxes()[0], LoadStringResource(text), LoadStringResource(caption), icon);
    }
};

struct EndToEnd {
    const char* model;
    const char* bundledAs;
    // Chooses between the two commands of the editor, Program when true and Test when false. Both
    // are expected to leave the same bytes in the printer.
    bool program;
    // An empty string marks the byte-by-byte load. It must not be null, because the test reads its
    // first character to choose the checks.
    const char* infoRequest; // empty: the byte-by-byte load
};

TEST_F(FamilyJob, TestAndProgramPutTheLogoIntoTheLogoAreaAndTheTicketShowsIt)
{
    // In both requests the last byte is the low byte of the sum of the seven before it: 1B FF 80
    // 00 80 7F FF adds up to 0x398, which gives 98. A changed byte therefore needs a new last byte
    // too.
    const EndToEnd cases[] = {
        {"GLANT73E", nullptr, false, "1B FF 80 00 80 7F FF 98"},
        {"GLANT73E", nullptr, true, "1B FF 80 00 80 7F FF 98"},
        {"RV996-96", nullptr, false, "1B FF 04 80 04 FF FF A0"},
        {"RV996-96", nullptr, true, "1B FF 04 80 04 FF FF A0"},
        {"RV29-80", "GLANT73E", false, ""},
        {"RV29-80", "GLANT73E", true, ""},
    };
    for (const EndToEnd& c : cases)
    {
        SCOPED_TRACE(std::string(c.model) + (c.program ? " Program" : " Test"));
        Printer printer;
        printer.overrides = kSmallLogo;
        printer.bundledAs = c.bundledAs;
        // With code 0x34 the byte load has no trailer, which the check for the word "trailer"
        // below depends on. The codes 0x86 and 0x16 would bring one.
        if (c.bundledAs)
            printer.listedCode = 0x34;
        Restart(c.model, Road::Serial, printer);
        Run(c.program, 2);

        ExpectOnlyBox(ids::IDS_LOGO_PROGRAMMED, ids::IDS_SEND_LOGO_CAPTION, MB_ICONINFORMATION);
        EXPECT_FALSE(m_runner->IsLineOpenByProgram());
        // The ticket can come after the job has ended and shown its box, so it is waited for
        // before its rows are read.
        ASSERT_TRUE(PumpUntil([this] { return TicketCount() == 1; }, 60000));
        EXPECT_EQ(TicketRows(0), LogoRaster());
        EXPECT_EQ(Ram(), LogoRaster());
        if (*c.infoRequest)
        {
            // The lists are compared whole: one information request, then one write command for
            // the area the printer reported. A repeated request or a changed order fails.
            EXPECT_EQ(MemoryCommands(), QStringList({c.infoRequest, Hex(family::MemoryCommand(kAreaStart, kAreaEnd, false))}));
            EXPECT_EQ(Memory(kAreaStart, 1024), LogoRaster());
            // 1024 bytes in blocks of 128 make eight, which is also the range the progress opens
            // with and the number of its steps.
            EXPECT_EQ(Blocks().size(), 8);
            EXPECT_EQ(m_view->m_progressOpens, std::vector<int>({8}));
            EXPECT_EQ(m_view->m_progressSteps, 8);
            EXPECT_TRUE(MainLog().contains("[CEmblazerView::SendDataToGlanto()] Begin send logo to printer"));
        }
        else
        {
            EXPECT_TRUE(Received().contains("byte-load start: 1B FF 08"));
            // The lines are joined because contains on a QStringList compares whole entries and
            // would miss the word inside a longer line.
            EXPECT_FALSE(Received().join('\n').contains("trailer"));
            EXPECT_EQ(m_view->m_progressOpens, std::vector<int>({4}));
            // A step comes at position 1024, 2048 and so on. The positions of this logo run from 0
            // to 1023, so none is reached.
            EXPECT_EQ(m_view->m_progressSteps, 0);
        }
    }
}

// The printer reports code 0x60 here, and the editor must still send eight blocks that fill the
// area just as in the plain case.
TEST_F(FamilyJob, PackModelSendsTheSameBlocks)
{
    Printer printer;
    printer.overrides = kSmallLogo;
    printer.code = 0x60;
    Start("GLANT73E", Road::Serial, printer);
    Run(true, 1);
    ExpectOnlyBox(ids::IDS_LOGO_PROGRAMMED, ids::IDS_SEND_LOGO_CAPTION, MB_ICONINFORMATION);
    EXPECT_EQ(Blocks().size(), 8);
    EXPECT_EQ(Memory(kAreaStart, 1024), LogoRaster());
}

// One way for the transfer to end and all it may leave behind: the box, the blocks sent, whether
// the write command went out, and the reason logged.
struct Fault {
    const char* what;
    Printer printer;
    UINT text;    // 0: the job's failure box with reason
    UINT caption;
    UINT icon;
    // Compared in order and with repeats, so four sends of the same block are four equal entries.
    QStringList blocks;
    bool writeCommand;
    // May be null when text names a box of its own, and the log is then not checked. With text 0
    // it is needed, as it forms the second line of the box.
    const char* reason;
};

// The small logo is set first and the fault last, so a fault may replace any setting, the logo's
// size included.
Printer WithFault(std::function<void(Printer&)> set)
{
    Printer p;
    p.overrides = kSmallLogo;
    set(p);
    return p;
}

TEST_F(FamilyJob, PrinterRepliesAndBadLogoAreasEndTheTransferWithTheirMessages)
{
    const QStringList none;
    // A next address of 0 with a good status ends the transfer as a success, even before the first
    // block. Other addresses must leave room for a full block of 128 bytes inside the area: 0x93C0
    // lies inside it but has 64 bytes left, so it is refused like 0x8F80 and 0x9400. The smallest
    // area tried, 0x9000 to 0x937F, holds 896 bytes, too few for 1024.
    const Fault faults[] = {
        {"next 0 to the write command", WithFault([](Printer& p) { p.writeReplyNext = 0; }), ids::IDS_LOGO_PROGRAMMED,
         ids::IDS_SEND_LOGO_CAPTION, MB_ICONINFORMATION, none, true, nullptr},
        {"0x99 four times", WithFault([](Printer& p) { p.checksumErrors = 4; }), ids::IDS_FAMILY_REPEAT,
         ids::IDS_FAMILY_CHECKSUM_CAPTION, MB_ICONWARNING, QStringList(4, "block 9000"), true, nullptr},
        {"0x88", WithFault([](Printer& p) { p.seriousError = true; }), ids::IDS_FAMILY_SERIOUS,
         ids::IDS_FAMILY_SERIOUS_CAPTION, MB_ICONWARNING, QStringList({"block 9000"}), true, nullptr},
        {"0x88 with next 0", WithFault([](Printer& p) {
             // The status must be judged before the address: next 0 alone would read as the end of
             // the transfer and show the success box.
             p.seriousError = true;
             p.emulator = [](sim::SimOptions& o) { o.faultReplyNext = 0; };
         }),
         ids::IDS_FAMILY_SERIOUS, ids::IDS_FAMILY_SERIOUS_CAPTION, MB_ICONWARNING, QStringList({"block 9000"}), true,
         nullptr},
        {"0x99 with next 0", WithFault([](Printer& p) {
             // A checksum error asks for a block again, so next 0 is here an address to send from
             // and not the end. It lies outside the logo and stops the transfer after one block.
             p.checksumErrors = 1;
             p.emulator = [](sim::SimOptions& o) { o.faultReplyNext = 0; };
         }),
         ids::IDS_FAMILY_COMM_ERROR, ids::IDS_ERROR, MB_ICONWARNING, QStringList({"block 9000"}), true,
         "The printer asked for address 0x0000, outside the logo data"},
        {"0x88 to the write command", WithFault([](Printer& p) {
             // The reply to the write command follows the same order as a reply to a block: next 0
             // does not turn 0x88 into a success.
             p.writeReplyNext = 0;
             p.emulator = [](sim::SimOptions& o) { o.writeReplyStatus = 0x88; };
         }),
         ids::IDS_FAMILY_SERIOUS, ids::IDS_FAMILY_SERIOUS_CAPTION, MB_ICONWARNING, none, true, nullptr},
        {"0x99 to the write command", WithFault([](Printer& p) {
             // Unlike a block, which is sent four times before the job gives up, the write command
             // is not repeated: one such reply ends the job, and the count of memory commands
             // stays at two.
             p.emulator = [](sim::SimOptions& o) { o.writeReplyStatus = 0x99; };
         }),
         ids::IDS_FAMILY_REPEAT, ids::IDS_FAMILY_CHECKSUM_CAPTION, MB_ICONWARNING, none, true, nullptr},
        {"garbage to the write command", WithFault([](Printer& p) {
             // A status the protocol does not know fails although next 0 comes with it, so silence
             // or noise is not taken for a finished transfer.
             p.writeReplyNext = 0;
             p.emulator = [](sim::SimOptions& o) { o.writeReplyStatus = 0x00; };
         }),
         ids::IDS_FAMILY_COMM_ERROR, ids::IDS_ERROR, MB_ICONWARNING, none, true,
         "The printer answered 0x00 to the write command"},
        {"next below the start", WithFault([](Printer& p) { p.writeReplyNext = kAreaStart - 128; }),
         ids::IDS_FAMILY_COMM_ERROR, ids::IDS_ERROR, MB_ICONWARNING, none, true,
         "The printer asked for address 0x8F80, outside the logo data at 0x9000 to 0x93FF"},
        {"next with 64 bytes left", WithFault([](Printer& p) { p.writeReplyNext = kAreaEnd - 63; }),
         ids::IDS_FAMILY_COMM_ERROR, ids::IDS_ERROR, MB_ICONWARNING, none, true,
         "The printer asked for address 0x93C0, outside the logo data"},
        {"next past the end", WithFault([](Printer& p) { p.writeReplyNext = kAreaEnd + 1; }),
         ids::IDS_FAMILY_COMM_ERROR, ids::IDS_ERROR, MB_ICONWARNING, none, true,
         "The printer asked for address 0x9400"},
        {"information request unanswered", WithFault([](Printer& p) { p.silentInfo = true; }), ids::IDS_FAMILY_NO_INFO,
         ids::IDS_ERROR, MB_ICONSTOP, none, false, nullptr},
        {"no information tag", WithFault([](Printer& p) { p.noLogosTag = true; }), 0, ids::IDS_ERROR, MB_ICONSTOP,
         none, false, "The printer's information block names no logo area (\"LOGOS:\")"},
        {"area ending before it starts", WithFault([](Printer& p) { p.logoAreaEnd = kAreaStart - 1; }), 0,
         ids::IDS_ERROR, MB_ICONSTOP, none, false, "The printer's logo area ends before it starts: 0x9000 to 0x8FFF"},
        {"area too small", WithFault([](Printer& p) { p.logoAreaEnd = kAreaEnd - 128; }), 0, ids::IDS_ERROR,
         MB_ICONSTOP, none, false, "The printer's logo area 0x9000 to 0x937F cannot hold the logo of 1024 bytes"},
    };
    for (const Fault& f : faults)
    {
        SCOPED_TRACE(f.what);
        Restart("GLANT73E", Road::Serial, f.printer);
        Run(true, 1);
        ASSERT_EQ(m_ui->Boxes().size(), 1u);
        if (f.text)
            ExpectBox(m_ui->Boxes()[0], LoadStringResource(f.text), LoadStringResource(f.caption), f.icon);
        else
            ExpectBox(m_ui->Boxes()[0], CString("The logo was not sent to the printer.\n") + f.reason,
                      LoadStringResource(f.caption), f.icon);
        if (f.reason)
        {
            EXPECT_TRUE(MainLog().contains(f.reason)) << MainLog().toStdString();
        }
        EXPECT_EQ(Blocks(), f.blocks);
        // Two are the information request and the write command. With no write command there is
        // one when the printer answered but its area was refused, and three when it gave no answer
        // and the request was repeated.
        EXPECT_EQ(MemoryCommands().size(), f.writeCommand ? 2 : f.text == ids::IDS_FAMILY_NO_INFO ? 3 : 1);
        // Holds for all the cases, even those with blocks sent: a block answered with 0x99 or 0x88
        // leaves nothing in the emulator's memory.
        EXPECT_EQ(Memory(kAreaStart, 1024), QByteArray(1024, '\0'));
        EXPECT_FALSE(m_runner->IsLineOpenByProgram());
    }
}

// The bound keeps a printer that goes on asking for valid addresses from holding the job for ever:
// eight blocks in the logo times four sends give 32, and then the job fails.
TEST_F(FamilyJob, APrinterThatNeverEndsGetsFourSendsPerBlockOfItsRange)
{
    Printer printer;
    printer.overrides = kSmallLogo;
    printer.neverEnds = true;
    Start("GLANT73E", Road::Serial, printer);
    Run(true, 1);
    ExpectOnlyBox(ids::IDS_FAMILY_COMM_ERROR, ids::IDS_ERROR, MB_ICONWARNING);
    EXPECT_EQ(Blocks().size(), 32);
    EXPECT_TRUE(MainLog().contains("The printer did not end the transfer after 32 blocks"));
}

TEST_F(FamilyJob, ByteLoadAddsTheTrailerForItsModelBytesAndStepsEvery1024Bytes)
{
    struct Case {
        // The trace prints this as a decimal number: a failure under 134 is the case 0x86, 22 is
        // 0x16 and 52 is 0x34.
        int code;
        // With 128 dots a row takes 16 bytes, so 64 rows make 1024 bytes and 256 rows make 4096.
        const char* dotY; // 128 dots wide
        int trailer;
        int steps;
    };
    const Case cases[] = {{0x86, "64", 16, 1}, {0x16, "64", 16, 1}, {0x34, "256", 0, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        Printer printer;
        // The model code goes into the overrides as text, such as "0x86", and into listedCode as a
        // number. Both come from the same case, so they cannot differ.
        printer.overrides = {{"DotX", "128"}, {"DotY", c.dotY}, {"GSImodel", "0x" + QByteArray::number(c.code, 16)}};
        printer.bundledAs = "GLANT73E";
        printer.listedCode = c.code;
        Restart("RV29-80", Road::Serial, printer);
        Run(true, 1);
        ExpectOnlyBox(ids::IDS_LOGO_PROGRAMMED, ids::IDS_SEND_LOGO_CAPTION, MB_ICONINFORMATION);
        // The RAM must equal the raster alone, so the trailer's zero bytes do not become part of
        // the stored logo.
        EXPECT_EQ(Ram(), LogoRaster());
        // 1024 + 16 bytes: position 1024 is the first trailer byte; 4096 bytes: 1024, 2048, 3072.
        EXPECT_EQ(m_view->m_progressSteps, c.steps);
        EXPECT_EQ(Received().join('\n').contains(QString("trailer of %1 zero bytes").arg(c.trailer)), c.trailer > 0);
    }
}

// A load is all or nothing: with byte 700 refused, the 700 bytes taken before it must not stay in
// the RAM or come out on a ticket. The three cases share one box, whichever step was refused.
TEST_F(FamilyJob, ByteLoadRefusedAtItsStartOrAtAByteShowsTheChecksumBoxAndStoresNothing)
{
    struct Case {
        const char* what;
        std::function<void(sim::SimOptions&)> fault;
    };
    const Case cases[] = {
        {"start refused", [](sim::SimOptions& o) { o.refuseByteLoadStart = true; }},
        {"first byte refused", [](sim::SimOptions& o) { o.refuseByteAt = 0; }},
        {"byte 700 refused", [](sim::SimOptions& o) { o.refuseByteAt = 700; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Printer printer;
        printer.overrides = kSmallLogo;
        printer.bundledAs = "GLANT73E";
        printer.listedCode = 0x34;
        printer.emulator = c.fault;
        Restart("RV29-80", Road::Serial, printer);
        Run(true, 1);
        ExpectOnlyBox(ids::IDS_FAMILY_REPEAT, ids::IDS_FAMILY_CHECKSUM_CAPTION, MB_ICONWARNING);
        EXPECT_TRUE(Ram().isEmpty());
        EXPECT_EQ(TicketCount(), 0);
        EXPECT_FALSE(m_runner->IsLineOpenByProgram());
        // Nothing follows a refused byte: the program stops at the printer's first no.
        QStringList unknown;
        for (const QString& line : Received())
            if (line.startsWith("unknown"))
                unknown << line;
        EXPECT_TRUE(unknown.isEmpty()) << unknown.join('\n').toStdString();
    }
}

// The editor's wait for a byte's answer must be longer than the emulator's delay. A shorter one
// would fail the load in the middle of a logo that the printer is still storing.
TEST_F(FamilyJob, ByteLoadWaitsForAnAnswerThatAFlashWriteHoldsBack)
{
    Printer printer;
    printer.overrides = kSmallLogo;
    printer.bundledAs = "GLANT73E";
    printer.listedCode = 0x34;
    printer.emulator = [](sim::SimOptions& o) { o.slowByteAt = 100; }; // answered after 2 s
    Start("RV29-80", Road::Serial, printer);
    Run(true, 1);
    ExpectOnlyBox(ids::IDS_LOGO_PROGRAMMED, ids::IDS_SEND_LOGO_CAPTION, MB_ICONINFORMATION);
    // Proves that the delay took place; without it the test would also pass on a printer that
    // answered at once.
    EXPECT_TRUE(Received().contains("byte 100 answered after a flash write"));
    EXPECT_EQ(Ram(), LogoRaster());
}

// The family is refused before anything is exchanged: not even an information request goes out,
// and the port is closed again.
TEST_F(FamilyJob, RvVq9PrinterIsToldNoTransferAndGetsNoLogo)
{
    Printer printer;
    printer.overrides = kSmallLogo;
    printer.bundledAs = "GLANT73E";
    printer.listedCode = 0x34;
    Start("RVVQ9-A", Road::Serial, printer);
    Run(true, 1);
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    ExpectBox(m_ui->Boxes()[0], "The logo was not sent to the printer.\nNo logo transfer for this printer family: RVVQ9-A",
              "Error", MB_ICONSTOP);
    EXPECT_TRUE(MemoryCommands().isEmpty());
    EXPECT_TRUE(Ram().isEmpty());
    EXPECT_FALSE(m_runner->IsLineOpenByProgram());
}

// This road uses a fixed area and asks for no information, so the write command is the one memory
// command. The area 0xC000 to 0xCFFF is sent whole, 4096 bytes in 32 blocks, however small the
// logo is.
TEST_F(FamilyJob, ParallelMemoryWriteSendsThirtyTwoBlocksOfTheFixedArea)
{
    Printer printer;
    printer.overrides = {{"DotX", "256"}, {"DotY", "96"}}; // 3072 bytes: the area's last 1024 go blank
    Start("FIVA", Road::Parallel, printer);
    Run(true, 1);
    ExpectOnlyBox(ids::IDS_LOGO_PROGRAMMED, ids::IDS_SEND_LOGO_CAPTION, MB_ICONINFORMATION);
    // The FIFO can still hold blocks when the job has ended, so the emulator is given time to read
    // them before its memory is compared.
    ASSERT_TRUE(PumpUntil([this] { return Blocks().size() == 32; }, 60000));
    EXPECT_EQ(MemoryCommands(), QStringList({Hex(family::MemoryCommand(0xC000, 0xCFFF, false))}));
    EXPECT_EQ(Blocks().size(), 32);
    EXPECT_EQ(Memory(0xC000, 3072), LogoRaster());
    // The logo ends at 0xCBFF. The blocks after it must carry zeros, or the rest of the area would
    // not be blank.
    EXPECT_EQ(Memory(0xC000 + 3072, 1024), QByteArray(1024, '\0'));
    EXPECT_EQ(m_view->m_progressOpens, std::vector<int>({32}));
    EXPECT_EQ(m_view->m_progressSteps, 32);
    EXPECT_FALSE(m_runner->IsLineOpenByProgram());
}

// The size is checked against the fixed area before the write command, so a refused logo leaves
// what the printer has stored untouched.
TEST_F(FamilyJob, ParallelLogoLargerThanTheAreaIsRefusedBeforeAnyByte)
{
    Start("FIVA", Road::Parallel); // 640 x 208: 16 640 bytes
    Run(true, 1);
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    ExpectBox(m_ui->Boxes()[0],
              "The logo was not sent to the printer.\nThe logo of 16640 bytes does not fit the printer's logo area of 4096 bytes",
              "Error", MB_ICONSTOP);
    EXPECT_TRUE(MemoryCommands().isEmpty());
    EXPECT_FALSE(m_runner->IsLineOpenByProgram());
}

} // namespace

namespace {

TEST_F(FamilyJob, ACutFlagFeedsSixLinesBeforeTheTransferAndIsConsumed)
{
    struct Case {
        const char* model;
        const char* bundledAs;
        // For the memory write this is the information request, so the feed comes before the job
        // asks the printer anything, not just before the data.
        const char* first; // the transfer's first command after the feed
    };
    const Case cases[] = {{"GLANT73E", nullptr, "memory: 1B FF 80 00 80 7F FF 98"}, {"RV29-80", "GLANT73E", "byte-load start: 1B FF 08"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        Printer printer;
        printer.overrides = kSmallLogo;
        printer.bundledAs = c.bundledAs;
        if (c.bundledAs)
            printer.listedCode = 0x34;
        Restart(c.model, Road::Serial, printer);
        // Set after Restart, so that the flag is on the view that Run is about to use.
        m_view->Link().m_bCutBeforeSend = TRUE;
        Run(true, 1);
        ExpectOnlyBox(ids::IDS_LOGO_PROGRAMMED, ids::IDS_SEND_LOGO_CAPTION, MB_ICONINFORMATION);
        // The job must clear the flag itself, or the next job on this link would feed six lines
        // again.
        EXPECT_FALSE(m_view->Link().m_bCutBeforeSend);
        const QStringList received = Received();
        // Six feeds and the first command make seven lines. Stopping here with fewer keeps
        // received[6] within the list.
        ASSERT_GE(received.size(), 7);
        EXPECT_EQ(received.mid(0, 6), Feeds(6));
        EXPECT_EQ(received[6], c.first);
    }
}

} // namespace
