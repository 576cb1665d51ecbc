// SPDX-License-Identifier: Apache-2.0
#include "ports/PortTestRig.h"
#include "SimEngine.h"
#include "libs/ports/SerialLine.h"
#include "libs/ports/TcpLine.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using sim::SimEngine;
using sim::SimOptions;

namespace {

// Takes ints so that bytes above 0x7F and computed values such as start >> 8 fit in one list
// without a cast at each call. The cast keeps the low eight bits. Zero bytes survive, which a C
// string literal passed to QByteArray would lose.
QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out += char(b);
    return out;
}

// A repeatable pattern, not random data. 29 is odd, so the values repeat only after 256 bytes, and
// a shifted, swapped or doubled row shows up in a comparison. Seed 1 starts 7, 36, 65; another
// small seed changes every byte, so tests can tell an old logo from a new one.
QByteArray Raster(int size, int seed = 1)
{
    QByteArray r(size, '\0');
    for (int i = 0; i < size; ++i)
        r[i] = char((i * 29 + seed * 7) & 0xFF);
    return r;
}

// The engine alone, fed as the runner feeds it; the clock is the test's.
class Printer {
public:
    // The model reaches the engine here only as the name of the config file, so the string a test
    // passes selects the behaviour it gets. A state file given by the test is kept; otherwise it
    // lies in this printer's own directory. The result of Load() is stored in loaded, not checked
    // here.
    Printer(const QString& model, const QByteArray& config, SimOptions o = {})
    {
        const QString cfg = m_dir.filePath(model + ".cfg");
        testing_support::WriteFile(cfg, config);
        o.configPath = cfg;
        if (o.stateFile.isEmpty())
            o.stateFile = m_dir.filePath("state.json");
        o.outputDir = m_dir.filePath("out");
        // Saved after the paths are filled in, because Restart() builds the next engine from this
        // copy and must find the same state file.
        options = o;
        engine = std::make_unique<SimEngine>(o);
        loaded = engine->Load();
    }
    // Returns the replies given while the bytes were taken, followed by anything already due at
    // the same instant. The clock does not move, so an answer that waits for the reset time is
    // absent here and has to be fetched with Later(). baud is the speed the host sends at, which
    // need not be the printer's.
    QByteArray Send(const QByteArray& bytes, DWORD baud = 9600)
    {
        QByteArray out;
        engine->Feed(reinterpret_cast<const BYTE*>(bytes.constData()), size_t(bytes.size()), now, baud, out);
        QByteArray idle;
        engine->Idle(now, idle);
        return out + idle;
    }
    // The clock moves on by ms with the line quiet; what the printer sends meanwhile.
    QByteArray Later(qint64 ms)
    {
        // The clock moves first, so Idle() sees the new time: with a reset time of 400, Later(399)
        // is still inside the busy period and Later(1) after it lands exactly on its end.
        now += ms;
        QByteArray out;
        engine->Idle(now, out);
        return out;
    }
    // Restarts the printer on the same state file (a power cycle of the process).
    void Restart()
    {
        // Finish() comes before the replacement. The assignment then destroys the old engine
        // before Load() reads the state file, so two engines never work on it at once. The clock
        // keeps its value, while tickets are counted from zero again.
        engine->Finish();
        engine = std::make_unique<SimEngine>(options);
        loaded = engine->Load();
    }
    // value() gives a default entry for an index out of range, so a missing ticket becomes a null
    // image. RasterOf() turns that into an empty array, and the comparison fails without a crash.
    QImage Ticket(int i) const { return QImage(engine->Tickets().value(i)); }

    // Declared before the engine, so it is destroyed after it: the directory still exists while
    // the engine shuts down.
    QTemporaryDir m_dir;
    SimOptions options;
    std::unique_ptr<SimEngine> engine;
    bool loaded = false;
    // In milliseconds. It changes only when a test adds to it or calls Later(), so busy periods
    // can be checked to the millisecond without sleeping.
    qint64 now = 1000;
};

// The printer polarity raster as a picture reads it back: bit 1 = black.
QByteArray RasterOf(const QImage& image, int rows)
{
    // rows must not exceed the image height, since pixel() has no defined result outside the
    // picture. The width is divided by 8 rounding down, so columns beyond the last full byte are
    // left out.
    QByteArray out;
    const int width = image.width();
    for (int y = 0; y < rows; ++y)
        for (int xb = 0; xb < width / 8; ++xb)
        {
            // The leftmost dot goes to the highest bit: in a group of eight, black dots at
            // positions 0 and 7 give 0x81. Grey values below 128 count as black.
            BYTE b = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (qGray(image.pixel(xb * 8 + bit, y)) < 128)
                    b |= BYTE(0x80 >> bit);
            out += char(b);
        }
    return out;
}

// Also true when there is nothing to look at, as with a null image or a fromRow at or past the
// bottom. Check the height as well, or a ticket cut short would pass.
bool AllWhite(const QImage& image, int fromRow)
{
    for (int y = fromRow; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return false;
    return true;
}

TEST(EmulatorTest, PrintedLogoComesBackAsAPngWithExactlyTheDotsSent)
{
    Printer p("BRIX744", rig::Brix744Config());
    ASSERT_TRUE(p.loaded);
    // 64 dots by 16 rows at 8 dots a byte makes 128 bytes, the logo size most tests here use.
    const QByteArray logo = Raster(64 * 16 / 8);
    p.Send(B({0x1B, 0x2A, 0x52}) + logo);
    p.Send(B({0x1C, 0x70, 0x00}) + QByteArray(6, '\x0A') + B({0x1B, 0x69}));
    ASSERT_EQ(p.engine->Tickets().size(), 1);
    const QImage ticket = p.Ticket(0);
    ASSERT_EQ(ticket.width(), 64);
    // Each of the six line feeds adds 24 rows below the 16 of the logo, so the ticket is 160 rows
    // high.
    EXPECT_EQ(ticket.height(), 16 + 6 * 24);
    EXPECT_EQ(RasterOf(ticket, 16), logo);
    EXPECT_TRUE(AllWhite(ticket, 16));
}

TEST(EmulatorTest, CommandSplitOverWritesIsStillUnderstood)
{
    Printer p("BRIX744", rig::Brix744Config());
    const QByteArray stream = B({0x1B, 0x2A, 0x32}) + Raster(128, 3) + B({0x1C, 0x71, 0x00, 0x02}) ;
    QByteArray replies;
    // One byte per Feed() call, so the parser has to keep its place between calls. The raster
    // itself holds 0x1B at index 62 and 0x1C at index 115; they must be counted as logo data and
    // not taken as the start of a command.
    for (char c : stream)
    {
        QByteArray out;
        p.engine->Feed(reinterpret_cast<const BYTE*>(&c), 1, p.now, 9600, out);
        replies += out;
    }
    EXPECT_EQ(p.engine->Flash(2), Raster(128, 3));
    // The count is 1 although both the transfer and the store name logo 2: on this model the
    // numbered transfer only fills RAM, and the store command does the one flash write.
    EXPECT_EQ(p.engine->WriteCount(2), 1);
    // A status query split in two still gets its answer, once the printer is no longer busy.
    p.now += p.options.resetMs;
    QByteArray out;
    p.engine->Feed(reinterpret_cast<const BYTE*>("\x10"), 1, p.now, 9600, out);
    EXPECT_TRUE(out.isEmpty());
    p.engine->Feed(reinterpret_cast<const BYTE*>("\x04\x01"), 2, p.now, 9600, out);
    EXPECT_EQ(out, B({0x12}));
}

TEST(EmulatorTest, UnknownBytesAreLoggedAndSkippedAndTheNextCommandIsAnswered)
{
    Printer p("BRIX744", rig::Brix744Config());
    // 1C and 1D also begin real commands, so the parser must give them up once the byte behind
    // them fits none. All six bytes are expected in one log entry, and the status query right
    // behind them must stay whole.
    const QByteArray noise = B({0xFF, 0x00, 0x1C, 0x99, 0x1D, 0x48});
    EXPECT_EQ(p.Send(noise + B({0x10, 0x04, 0x02})), B({0x12}));
    EXPECT_TRUE(p.engine->LogLines().contains("unknown: FF 00 1C 99 1D 48"));
    EXPECT_TRUE(p.engine->Ram().isEmpty());
}

TEST(EmulatorTest, AStateFileCannotMakeAWriteCountNegativeOrWrapIt)
{
    // A hand-edited or damaged state file: the counts read are counts, and a store on the largest
    // one keeps it there.
    QTemporaryDir dir;
    SimOptions o;
    o.resetMs = 50;
    o.stateFile = dir.filePath("state.json");
    const QString slot = QString::fromLatin1(Raster(128, 2).toBase64());
    // One arg() call fills both %1 places, so the two slots hold the same raster and differ only
    // in their counts. 2147483647 is the largest 32-bit signed value, where one more write would
    // overflow.
    testing_support::WriteFile(o.stateFile, QString(R"({"model":"BRIX744","slots":{)"
                                                    R"("1":{"data":"%1","writes":-5},)"
                                                    R"("2":{"data":"%1","writes":2147483647}}})")
                                                .arg(slot)
                                                .toLatin1());
    Printer p("BRIX744", rig::Brix744Config(), o);
    ASSERT_TRUE(p.loaded);
    EXPECT_EQ(p.engine->WriteCount(1), 0);
    EXPECT_EQ(p.engine->WriteCount(2), 2147483647);
    // A different raster from the one in the state file, so the change of Flash(2) proves that the
    // store took place even though its count stays where it was.
    p.Send(B({0x1B, 0x2A, 0x52}) + Raster(128, 5));
    p.Send(B({0x1C, 0x71, 0x00, 0x02}));
    EXPECT_EQ(p.engine->Flash(2), Raster(128, 5));
    EXPECT_EQ(p.engine->WriteCount(2), 2147483647);
}

TEST(EmulatorTest, FlashSurvivesARestartAndCountsWrites)
{
    SimOptions o;
    o.resetMs = 50;
    Printer p("BRIX744", rig::Brix744Config(), o);
    p.Send(B({0x1B, 0x2A, 0x52}) + Raster(128, 5));
    p.Send(B({0x1C, 0x71, 0x00, 0x03}));
    // Steps past the 50 ms reset time, so that the second store does not reach a printer still
    // busy with the first. Both have to count for the total of 2.
    p.now += 100;
    p.Send(B({0x1C, 0x71, 0x00, 0x03}));
    p.Restart();
    ASSERT_TRUE(p.loaded);
    EXPECT_EQ(p.engine->Flash(3), Raster(128, 5));
    EXPECT_EQ(p.engine->WriteCount(3), 2);
    // Only the flash is carried over the restart. That is why the recall, 1C 72 03, must bring
    // logo 3 back into RAM before 1C 70 00 can print it.
    EXPECT_TRUE(p.engine->Ram().isEmpty());
    // Recall and print the stored logo, whole.
    p.Send(B({0x1C, 0x72, 0x03, 0x1C, 0x70, 0x00, 0x1B, 0x69}));
    ASSERT_EQ(p.engine->Tickets().size(), 1);
    EXPECT_EQ(RasterOf(p.Ticket(0), 16), Raster(128, 5));
    // Stored logos print by their own command too.
    p.Send(B({0x1C, 0x70, 0x03, 0x1B, 0x69}));
    EXPECT_EQ(RasterOf(p.Ticket(1), 16), Raster(128, 5));
}

TEST(EmulatorTest, BusyWhileWritingFlash)
{
    SimOptions o;
    o.resetMs = 500;
    Printer p("BRIX744", rig::Brix744Config(), o);
    p.Send(B({0x1B, 0x2A, 0x52}) + Raster(128));
    p.Send(B({0x1C, 0x71, 0x00, 0x01}));
    EXPECT_TRUE(p.engine->IsBusy(p.now));
    EXPECT_TRUE(p.Send(B({0x10, 0x04, 0x01})).isEmpty());
    // Checks both sides of the limit: 499 ms after the store the printer is still silent, at 500
    // ms it answers. The last reply is a single byte, so the two queries sent during the busy time
    // were dropped and not queued.
    p.now += 499;
    EXPECT_TRUE(p.Send(B({0x10, 0x04, 0x01})).isEmpty());
    p.now += 1;
    EXPECT_EQ(p.Send(B({0x10, 0x04, 0x01})), B({0x12}));
}

TEST(EmulatorTest, LineSpeedMustMatchAndChangesByTheSpeedCommand)
{
    Printer p("BRIX744", rig::Brix744Config());
    EXPECT_TRUE(p.Send(B({0x1D, 0x49, 0x01}), 19200).isEmpty());
    EXPECT_EQ(p.Send(B({0x1D, 0x49, 0x01}), 9600), B({0x4A}));
    // The acknowledgement still comes in the exchange at 9600, and the new speed holds from the
    // next one. The host therefore has to read the reply before it changes its own speed.
    EXPECT_EQ(p.Send(B({0x1B, 0xFE, 0x53, 0x04}), 9600), B({0xAA}));
    EXPECT_EQ(p.engine->Speed(), 115200u);
    EXPECT_TRUE(p.Send(B({0x1D, 0x49, 0x01}), 9600).isEmpty());
    EXPECT_EQ(p.Send(B({0x1D, 0x49, 0x01}), 115200), B({0x4A}));
    // A speed code the printer does not take gets no answer and leaves the speed as it was, so
    // host and printer stay in step.
    EXPECT_TRUE(p.Send(B({0x1B, 0xFE, 0x53, 0x09}), 115200).isEmpty());
    EXPECT_EQ(p.engine->Speed(), 115200u);
}

TEST(EmulatorTest, BitmapFileModelTakesHeaderAndRowsAndItsNumberedTransferStores)
{
    const int w = 64, h = 16;
    const QByteArray logo = Raster(w * h / 8, 9); // printer polarity, top row first
    // A monochrome BMP header built by hand: 14 bytes of file header, 40 of info header and two
    // palette entries of 4 bytes make 62, which is also the pixel offset at byte 10. The fields
    // are little-endian; 64 and 16 fit in the low byte, so the other bytes stay zero.
    QByteArray header(62, '\0');
    header[0] = 'B';
    header[1] = 'M';
    header[10] = 62;
    header[14] = 40;
    header[18] = char(w);
    header[22] = char(h);
    header[26] = 1;
    header[28] = 1;
    // Colour 0 black, colour 1 white: bit 1 = white, as the editor's uncomplemented rows are.
    header[58] = header[59] = header[60] = char(0xFF);
    QByteArray rows;
    // BMP rows run from the bottom up, and with this palette a 1 bit is white, so the rows are
    // sent last first and complemented. The logo's first byte, 0x3F, goes out as 0xC0 at the start
    // of the last row. Rows of 8 bytes need no padding, as BMP aligns them to 4.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w / 8; ++x)
            rows += char(~BYTE(logo[y * w / 8 + x]));
    Printer p("RV7364Z", rig::Brix744Config(w, h));
    p.Send(B({0x1B, 0x2A, 0x32}) + header + rows);
    // No store command was sent: on this model the numbered transfer alone fills both flash and
    // RAM, turned back to printer polarity.
    EXPECT_EQ(p.engine->Flash(2), logo);
    EXPECT_EQ(p.engine->Ram(), logo);
    // The transfer wrote flash, so the reset time has to pass before the print command.
    p.now += p.options.resetMs;
    p.Send(B({0x1C, 0x70, 0x02, 0x1B, 0x69}));
    ASSERT_EQ(p.engine->Tickets().size(), 1);
    EXPECT_EQ(RasterOf(p.Ticket(0), h), logo);
}

// Both printers get the same config and the same bytes. Only the model name differs, and it alone
// decides whether 1B 2A 31 writes flash slot 1 or just RAM.
TEST(EmulatorTest, FlashDirectModelStoresOnTheNumberedTransferOthersDoNot)
{
    Printer direct("OWS64", rig::Brix744Config());
    direct.Send(B({0x1B, 0x2A, 0x31}) + Raster(128));
    EXPECT_EQ(direct.engine->Flash(1), Raster(128));
    Printer ramFlash("BRIX744", rig::Brix744Config());
    ramFlash.Send(B({0x1B, 0x2A, 0x31}) + Raster(128));
    EXPECT_TRUE(ramFlash.engine->Flash(1).isEmpty());
    EXPECT_EQ(ramFlash.engine->Ram(), Raster(128));
}

TEST(EmulatorTest, StoreIsAcknowledgedAfterItsFlashWriteAndRefusedWithoutALogoOrByTheFault)
{
    QByteArray threeByte = rig::Brix744Config();
    // Shortens the configured store command to three bytes, so the slot number becomes the third:
    // 1C 71 04 instead of 1C 71 00 04. The cases show that the short form is answered with AA or
    // 55, while the four-byte form stays silent whatever happens.
    threeByte.replace("CmdRAMFlash = 1C 71 00 00", "CmdRAMFlash = 1C 71 00");
    const struct {
        const char* name;
        QByteArray config;
        QByteArray store;
        bool logoInRam;
        bool refuseFault;
        QByteArray atOnce;    // the reply while the command is taken
        QByteArray afterBusy; // what comes once the reset time is over
        bool stored;
    } cases[] = {
        {"accepted", threeByte, B({0x1C, 0x71, 0x04}), true, false, {}, B({0xAA}), true},
        {"RAM empty", threeByte, B({0x1C, 0x71, 0x04}), false, false, B({0x55}), {}, false},
        {"refusal fault", threeByte, B({0x1C, 0x71, 0x04}), true, true, B({0x55}), {}, false},
        {"plain store", rig::Brix744Config(), B({0x1C, 0x71, 0x00, 0x04}), true, false, {}, {}, true},
        {"plain store, RAM empty", rig::Brix744Config(), B({0x1C, 0x71, 0x00, 0x04}), false, false, {}, {}, false},
        {"plain store, refusal fault", rig::Brix744Config(), B({0x1C, 0x71, 0x00, 0x04}), true, true, {}, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SimOptions o;
        o.resetMs = 400;
        o.refuseStore = c.refuseFault;
        Printer p("PELTOGUX", c.config, o);
        if (c.logoInRam)
            p.Send(B({0x1B, 0x2A, 0x52}) + Raster(128));
        // A refusal comes at once, since no flash is written. An acceptance says nothing yet; its
        // AA is held back until the write is over.
        EXPECT_EQ(p.Send(c.store), c.atOnce);
        // A store that writes flash is busy meanwhile: no status, no acknowledgement yet.
        EXPECT_EQ(p.engine->IsBusy(p.now), c.stored);
        // A store that was taken leaves the line silent for these 399 ms, status query included. A
        // refused one never made the printer busy, so the query is answered straight away.
        EXPECT_EQ(p.Later(399) + p.Send(B({0x10, 0x04, 0x01})), c.stored ? QByteArray() : B({0x12}));
        // The 400th millisecond ends the busy time and releases the held acknowledgement, without
        // another byte from the host.
        EXPECT_EQ(p.Later(1), c.afterBusy);
        EXPECT_EQ(p.Send(B({0x10, 0x04, 0x01})), B({0x12}));
        EXPECT_EQ(p.engine->Flash(4), c.stored ? Raster(128) : QByteArray());
    }
}

TEST(EmulatorTest, StatusFaultsSetTheirBitsAndNothingPrints)
{
    using sim::StatusFault;
    // The faults add bits to the idle value 0x12. Offline adds 0x08 to the first reply (0x1A) and
    // 0x04 to the second (0x16); paper out adds 0x20 to the second (0x32) and 0x60 to the fourth
    // (0x72). The third reply stays the same in all cases.
    const struct {
        StatusFault fault;
        QByteArray replies; // DLE EOT 1, 2, 3, 4
    } cases[] = {
        {StatusFault::None, B({0x12, 0x12, 0x12, 0x12})},
        {StatusFault::Offline, B({0x1A, 0x16, 0x12, 0x12})},
        {StatusFault::PaperOut, B({0x1A, 0x32, 0x12, 0x72})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.fault));
        SimOptions o;
        o.statusFault = c.fault;
        Printer p("BRIX744", rig::Brix744Config(), o);
        EXPECT_EQ(p.Send(B({0x10, 0x04, 0x01, 0x10, 0x04, 0x02, 0x10, 0x04, 0x03, 0x10, 0x04, 0x04})), c.replies);
        // The same load and print commands are sent in each case, so a missing ticket can only
        // come from the fault.
        p.Send(B({0x1B, 0x2A, 0x52}) + Raster(128));
        p.Send(B({0x1C, 0x70, 0x00, 0x0A, 0x1B, 0x69}));
        EXPECT_EQ(p.engine->Tickets().size(), c.fault == StatusFault::None ? 1 : 0);
    }
}

TEST(EmulatorTest, PrinterWithoutARamLogoPrintsOnlyItsStoredLogos)
{
    Printer p("HLD64", rig::Brix744Config());
    p.Send(B({0x1B, 0x2A, 0x52}) + Raster(128));
    p.Send(B({0x1C, 0x70, 0x00, 0x1B, 0x69}));
    // The printer did take the logo into RAM, as the store below proves; it just does not print
    // from there. A cut with nothing printed before it leaves no ticket, which is why the later
    // count is 1.
    EXPECT_TRUE(p.engine->Tickets().isEmpty());
    p.Send(B({0x1C, 0x71, 0x00, 0x01}));
    p.Later(p.options.resetMs);
    p.Send(B({0x1C, 0x70, 0x01, 0x1B, 0x69}));
    ASSERT_EQ(p.engine->Tickets().size(), 1);
    EXPECT_EQ(RasterOf(p.Ticket(0), 16), Raster(128));
}

TEST(EmulatorTest, SubLogosPrintTheirQuarterOfTheLogo)
{
    QByteArray config = rig::Brix744Config();
    config += "CmdPrtLogo01 = 1C 50 01\nCmdPrtLogo0101 = 1C 51 01 01\nCmdPrtLogo0103 = 1C 51 01 03\n";
    Printer p("TOLVAN6", config);
    p.Send(B({0x1B, 0x2A, 0x31}) + Raster(128, 4) + B({0x1C, 0x71, 0x00, 0x01}));
    p.now += p.options.resetMs;
    p.Send(B({0x1C, 0x51, 0x01, 0x01, 0x1C, 0x51, 0x01, 0x03, 0x1B, 0x69}));
    ASSERT_EQ(p.engine->Tickets().size(), 1);
    const QImage ticket = p.Ticket(0);
    ASSERT_EQ(ticket.height(), 8);
    // The logo's 128 bytes split into four bands of 32, each 4 rows of 8 bytes. Sub-logo 01 is
    // bytes 0 to 31 and 03 is bytes 64 to 95, so the ticket is 8 rows high, with the second band
    // left out.
    EXPECT_EQ(RasterOf(ticket, 8), Raster(128, 4).mid(0, 32) + Raster(128, 4).mid(64, 32));
}

// Both addresses go high byte first, and end is the last address included. The closing byte is the
// sum of all bytes before it, lead bytes too, modulo 256: reading 0x8000 to 0x807F adds up to 920,
// which leaves 0x98.
QByteArray MemoryCommand(int start, int end, bool read)
{
    QByteArray c = B({0x1B, 0xFF, start >> 8, start & 0xFF, end >> 8, end & 0xFF, read ? 0xFF : 0x00});
    BYTE sum = 0;
    for (char ch : c)
        sum = BYTE(sum + BYTE(ch));
    return c + char(sum);
}

// The sum covers this block's data alone and starts from zero. The block carries no address: the
// printer keeps the position after the write command and names it in each reply.
QByteArray Block(const QByteArray& data)
{
    BYTE sum = 0;
    for (char ch : data)
        sum = BYTE(sum + BYTE(ch));
    return data + char(sum);
}

TEST(EmulatorTest, MemoryWriteFamilyReportsItsLogoAreaAndTakesBlocks)
{
    Printer p("GLANT73E", rig::Brix744Config(64, 32)); // 256 bytes: two blocks
    const QByteArray info = p.Send(MemoryCommand(0x8000, 0x807F, true));
    // One 0xAA followed by the 128 bytes of the range asked for, both ends included.
    ASSERT_EQ(info.size(), 129);
    EXPECT_EQ(BYTE(info[0]), 0xAA);
    const qsizetype at = info.indexOf("LOGOS:");
    ASSERT_GT(at, 0);
    // The logo area is read from the printer's own answer: the four bytes behind the six
    // characters of "LOGOS:" are its first and last address, high byte first. Both are included,
    // hence the + 1 in the size check.
    const int start = (BYTE(info[at + 6]) << 8) | BYTE(info[at + 7]);
    const int end = (BYTE(info[at + 8]) << 8) | BYTE(info[at + 9]);
    EXPECT_EQ(end - start + 1, 256);
    EXPECT_EQ(p.Send(B({0x1D, 0x49, 0x31})), B({0x4A}));
    EXPECT_EQ(p.Send(MemoryCommand(start, end, false)), B({0xAA, start >> 8, start & 0xFF}));
    const QByteArray logo = Raster(256, 6);
    // The address in a reply is the one the printer wants next. After a good first block that is
    // start + 128.
    EXPECT_EQ(p.Send(Block(logo.left(128))), B({0xAA, (start + 128) >> 8, (start + 128) & 0xFF}));
    QByteArray bad = Block(logo.mid(128));
    // Index 128 is the checksum behind the 128 data bytes, so the data stays right and only the
    // sum is off by one.
    bad[128] = char(bad[128] + 1);
    // After a refusal the address does not advance: the host must send the same block again. The
    // zero address in the next reply marks the end of the area.
    EXPECT_EQ(p.Send(bad), B({0x99, (start + 128) >> 8, (start + 128) & 0xFF}));
    EXPECT_EQ(p.Send(Block(logo.mid(128))), B({0xAA, 0, 0}));
    EXPECT_EQ(p.engine->Flash(1), logo);
}

TEST(EmulatorTest, FaultOptionsDoWhatTheySay)
{
    {
        SimOptions o;
        o.noAnswer = true;
        Printer p("BRIX744", rig::Brix744Config(), o);
        EXPECT_TRUE(p.Send(B({0x10, 0x04, 0x01, 0x1D, 0x49, 0x01, 0x1D, 0x49, 0x03})).isEmpty());
    }
    {
        SimOptions o;
        o.wrongModelCode = 0x33;
        Printer p("BRIX744", rig::Brix744Config(), o);
        EXPECT_EQ(p.Send(B({0x1D, 0x49, 0x01})), B({0x33}));
    }
    {
        SimOptions o;
        o.checksumErrors = 4;
        Printer q("RV996-96", rig::Brix744Config(64, 16), o); // one block
        const QByteArray info = q.Send(MemoryCommand(0x0480, 0x04FF, true));
        ASSERT_EQ(info.size(), 129);
        const int start = 0x9000;
        q.Send(MemoryCommand(start, start + 127, false));
        // The block is correct each time, yet the fault has it refused four times with its own
        // address, 0x9000. The fifth try is accepted, and as 64 by 16 dots fill a single block, it
        // also ends the transfer.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(q.Send(Block(Raster(128))), B({0x99, 0x90, 0x00})) << i;
        EXPECT_EQ(q.Send(Block(Raster(128))), B({0xAA, 0, 0}));
    }
    {
        SimOptions o;
        o.seriousError = true;
        Printer p("GLANT73E", rig::Brix744Config(64, 16), o);
        p.Send(MemoryCommand(0x9000, 0x907F, false));
        // The checksum is right, so the 0x88 comes from the fault alone, and the flash must stay
        // empty.
        EXPECT_EQ(BYTE(p.Send(Block(Raster(128)))[0]), 0x88);
        EXPECT_TRUE(p.engine->Flash(1).isEmpty());
    }
}

TEST(EmulatorTest, ByteByByteLoadAcknowledgesEachByteAndAddsTheTrailer)
{
    // 64 by 2 dots make 16 bytes, small enough to send and check one at a time.
    QByteArray config = rig::Brix744Config(64, 2); // 16 bytes
    config.replace("GSImodel = 0x4A", "GSImodel = 0x86");
    Printer p("RV29-80", config);
    EXPECT_EQ(p.Send(B({0x1D, 0x49, 0x31})), B({0x86}));
    EXPECT_EQ(p.Send(B({0x1B, 0xFF, 0x08})), B({0xAA}));
    const QByteArray logo = Raster(16, 2);
    for (char c : logo)
        EXPECT_EQ(p.Send(QByteArray(1, c)), B({0xAA}));
    // The load ends only after 32 bytes, 16 of logo and 16 of trailer. Until then nothing is in
    // flash, so a transfer broken off in the trailer would store no logo.
    EXPECT_TRUE(p.engine->Flash(1).isEmpty()); // the 16 trailer bytes are still to come
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p.Send(QByteArray(1, '\0')), B({0xAA}));
    EXPECT_EQ(p.engine->Flash(1), logo);
}

TEST(EmulatorTest, PowerLossAfterNBytesClosesTheLine)
{
    rig::SimRig r;
    sim::RunnerOptions ro;
    ro.powerLossAfter = 10;
    ASSERT_TRUE(r.Start("BRIX744", rig::Brix744Config(), {}, ro));
    SerialLine line;
    ASSERT_EQ(line.Open(r.link, false, 9600), SerialLine::OpenResult::Ok);
    const QByteArray bytes(20, '\x0A');
    line.Write(reinterpret_cast<const BYTE*>(bytes.constData()), 10, 1000);
    // The runner works on its own time, so the test waits for the power to go before writing
    // again. Without the wait, the second write could still land in the line's buffer and succeed.
    ASSERT_TRUE(testing_support::PumpUntil([&] { return !r.runner->IsPoweredOn(); }, 2000));
    EXPECT_FALSE(line.Write(reinterpret_cast<const BYTE*>(bytes.constData()), 10, 1000));
    EXPECT_TRUE(line.IsLost());
    // Exactly the first ten bytes were counted; none of the second write reached the printer.
    EXPECT_EQ(r.Read<qint64>([](sim::SimEngine& e) { return e.ReceivedBytes(); }), 10);
}

// A write returns once its bytes are in the line's buffer; a look at the printer right after it must
// still find them taken, on the pseudo-terminal and on the FIFO alike.
TEST(EmulatorTest, ALookAtThePrinterFindsEveryByteWrittenBeforeIt)
{
    for (const bool fifo : {false, true})
    {
        SCOPED_TRACE(fifo ? "FIFO" : "pseudo-terminal");
        rig::SimRig r;
        sim::RunnerOptions ro;
        ro.fifo = fifo;
        ASSERT_TRUE(r.Start("BRIX744", rig::Brix744Config(), {}, ro));
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
        // process.
        const int fd = ::open(QFile::encodeName(fifo ? r.fifo : r.link).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const QByteArray chunk(7, '\x0A');
        qint64 written = 0;
        for (int i = 0; i < 300; ++i)
        {
            ASSERT_EQ(::write(fd, chunk.constData(), size_t(chunk.size())), chunk.size());
            written += chunk.size();
            // There is no wait before the look, so Read() itself must see to it that the bytes
            // already in the buffer are taken first. 300 rounds of 7 bytes, 2100 in all, give a
            // race many chances to show.
            ASSERT_EQ(r.Read<qint64>([](sim::SimEngine& e) { return e.ReceivedBytes(); }), written) << "look " << i;
        }
        ::close(fd);
    }
}

// A throttled line is the benchmarks' yardstick: at no moment may the printer have taken more bytes
// than the line's speed lets through since they were written, however the runner's wake-ups fall.
TEST(EmulatorTest, ThrottledLineNeverTakesBytesFasterThanItsSpeed)
{
    // Each pair holds the termios constant and the plain number, as only the number can be used
    // for arithmetic.
    for (const auto& [speed, baud] : {std::pair{B115200, 115200}, std::pair{B19200, 19200}})
    {
        SCOPED_TRACE(baud);
        rig::SimRig r;
        sim::RunnerOptions ro;
        ro.throttle = true;
        ASSERT_TRUE(r.Start("BRIX744", rig::Brix744Config(), {}, ro));
        const int fd = ::open(QFile::encodeName(r.link).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        termios tio{};
        // Raw mode matters for the count: with output processing on, a terminal may turn each 0x0A
        // into a carriage return and a line feed, and the printer would receive more bytes than
        // were written.
        ASSERT_EQ(::tcgetattr(fd, &tio), 0);
        ::cfmakeraw(&tio);
        ::cfsetospeed(&tio, speed);
        ::cfsetispeed(&tio, speed);
        ASSERT_EQ(::tcsetattr(fd, TCSANOW, &tio), 0);
        // A byte takes ten bits on the line, so baud / 10 is bytes per second: 4608 bytes at
        // 115200 and 768 at 19200.
        const QByteArray bytes(baud / 10 * 2 / 5, '\x0A'); // 0.4 s of line
        QElapsedTimer clock;
        // Started before the write, so the time measured is never shorter than the time the bytes
        // have been on the line, and a correct printer cannot fail by that gap.
        clock.start();
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        qint64 taken = 0;
        while (taken < bytes.size() && clock.elapsed() < 20000)
        {
            taken = r.Read<qint64>([](sim::SimEngine& e) { return e.ReceivedBytes(); });
            // Worked out after the count was read, so the limit covers the moment of the count. At
            // 115200, 100 ms allow 1152 bytes, plus 1 for the rounding down.
            const qint64 allowed = clock.nsecsElapsed() * (baud / 10) / 1000000000 + 1;
            ASSERT_LE(taken, allowed) << "at " << clock.elapsed() << " ms";
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the sampling period
        }
        EXPECT_EQ(taken, bytes.size());
        ::close(fd);
    }
}

// The keyed stored-graphics commands, in the bytes the command references give: define under a key
// code (GS ( L function 67), free memory (51), key list (64), print (69), delete one (66) and all (65),
// and a memory that runs out.
namespace {

// The length 0F 00 is fixed at 15: eleven parameter bytes and four of raster. rows16x2 must
// therefore be exactly 4 bytes, or the printer would lose its place in the stream. Exactly two
// characters of key are read.
QByteArray Define(const char key[2], const QByteArray& rows16x2)
{
    return B({0x1D, 0x28, 0x4C, 0x0F, 0x00, 0x30, 0x43, 0x30, key[0], key[1], 0x01, 0x10, 0x00, 0x02, 0x00, 0x31}) + rows16x2;
}

const QByteArray kFree = B({0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x33});
const QByteArray kKeys = B({0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x40, 0x4B, 0x43});

} // namespace

TEST(EmulatorTest, KeyedFormStoresPrintsListsAndDeletesByKeyAndRefusesWhatDoesNotFit)
{
    SimOptions o;
    o.nvCapacity = 8; // two 16 x 2 logos
    Printer p("KEYED", "LogoForm = keyed\nNLoghi = 3\nDotX = 16\nDotY = 2\nGSImodel = 0xF0\nCtotcut = 1D 56 00\n", o);
    ASSERT_TRUE(p.loaded);
    // The reply is "71", the free bytes as decimal text and a closing zero. The zero is added
    // separately because a QByteArray made from a C string stops before it.
    EXPECT_EQ(p.Send(kFree), QByteArray("71" "8") + '\0');
    EXPECT_EQ(p.Send(kKeys), QByteArray("7r@") + '\0') << "no key stored";
    EXPECT_TRUE(p.Send(Define("01", B({0x80, 0x01, 0xFF, 0x00}))).isEmpty()) << "a definition is not answered";
    p.Send(Define("02", B({0x0F, 0xF0, 0x00, 0xFF})));
    EXPECT_EQ(p.Send(kFree), QByteArray("71" "0") + '\0');
    p.Send(Define("03", B({1, 2, 3, 4})));
    EXPECT_EQ(p.Send(kKeys), QByteArray("7r@0102") + '\0') << "the memory was full: 03 is not stored";
    // The memory is full at this point, but the new image takes the place of the old one of the
    // same key, so no free bytes are needed.
    p.Send(Define("01", B({0x11, 0x22, 0x33, 0x44})));
    EXPECT_EQ(p.engine->Generic()->Images().at("01").rows, B({0x11, 0x22, 0x33, 0x44})) << "a key is replaced in place";
    EXPECT_EQ(p.engine->Generic()->Images().at("01").writes, 2);

    p.Send(B({0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, '0', '2', 0x01, 0x01}) + B({0x1D, 0x56, 0x00}));
    ASSERT_EQ(p.engine->Tickets().size(), 1);
    EXPECT_EQ(RasterOf(p.Ticket(0), 2), B({0x0F, 0xF0, 0x00, 0xFF}));

    p.Restart();
    EXPECT_EQ(p.Send(kKeys), QByteArray("7r@0102") + '\0') << "the memory survives the power";
    p.Send(B({0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x42, '0', '1'}));
    EXPECT_EQ(p.Send(kKeys), QByteArray("7r@02") + '\0');
    p.Send(B({0x1D, 0x28, 0x4C, 0x05, 0x00, 0x30, 0x41, 'C', 'L', 'R'}));
    EXPECT_EQ(p.Send(kKeys), QByteArray("7r@") + '\0');

    // GS v 0 prints a raster once and stores nothing.
    p.Send(B({0x1D, 0x76, 0x30, 0x00, 0x02, 0x00, 0x02, 0x00, 0xAA, 0x55, 0x0F, 0xF0}) + B({0x1D, 0x56, 0x00}));
    ASSERT_EQ(p.engine->Tickets().size(), 1) << "the first ticket of the printer since its restart";
    EXPECT_EQ(RasterOf(p.Ticket(0), 2), B({0xAA, 0x55, 0x0F, 0xF0}));
    // All 8 bytes are free again: the two deletions gave their space back and the raster print
    // took none.
    EXPECT_EQ(p.Send(kFree), QByteArray("71" "8") + '\0');
}

// More than 40 keys go in blocks: 41h says more follow and waits for the host's ACK.
TEST(EmulatorTest, KeyedFormListsManyKeysInBlocksOfForty)
{
    Printer p("KEYED", "LogoForm = keyed\nNLoghi = 99\nDotX = 16\nDotY = 2\nGSImodel = 0xF0\n");
    ASSERT_TRUE(p.loaded);
    QByteArray all;
    for (int n = 1; n <= 41; ++n)
    {
        // Keys are two characters long, so 1 becomes "01". Sent in rising order, they are also
        // expected back in that order.
        const QByteArray key = QByteArray::number(n).rightJustified(2, '0');
        p.Send(Define(key.constData(), B({0, 0, 0, 0})));
        all += key;
    }
    // 40 keys of two characters fill the first 80 places. The 41st goes alone in the second block,
    // whose @ instead of A says that nothing follows.
    EXPECT_EQ(p.Send(kKeys), "7rA" + all.left(80) + '\0');
    EXPECT_EQ(p.Send(B({0x06})), "7r@" + all.mid(80) + '\0');
    EXPECT_TRUE(p.Send(B({0x06})).isEmpty()) << "the last block's ACK ends the list";
}

// FS q defines every bit image at once, in column format, and cancels those defined before; a
// definition beyond the area stores nothing and keeps the old images. FS p n prints image n.
TEST(EmulatorTest, LegacyFormDefinesAllImagesAtOnceInColumns)
{
    SimOptions o;
    o.nvCapacity = 40; // two images of 16 x 8 dots: 16 bytes and their 4 header bytes each
    Printer p("LEGACY", "LogoForm = legacy\nLogoLayout = columns\nNLoghi = 3\nDotX = 16\nDotY = 8\nGSImodel = 0xF1\n"
                        "Ctotcut = 1D 56 00\n", o);
    ASSERT_TRUE(p.loaded);
    // Image 1: only the top dot of column 0; image 2: column 15 all printed.
    QByteArray one(16, '\0'), two(16, '\0');
    // In column format each byte is one column of 8 dots with the top dot in the highest bit, so
    // byte 0 is the leftmost column and byte 15 the rightmost.
    one[0] = char(0x80);
    two[15] = char(0xFF);
    // Width and height count groups of 8 dots, low byte first: 2 is 16 dots wide and 1 is 8 dots
    // high, which gives 16 data bytes.
    const QByteArray head = B({0x02, 0x00, 0x01, 0x00});
    p.Send(B({0x1C, 0x71, 0x02}) + head + one + head + two);
    ASSERT_EQ(p.engine->Generic()->Images().size(), 2u);
    p.Send(B({0x1C, 0x70, 0x02, 0x00}) + B({0x1D, 0x56, 0x00}));
    ASSERT_EQ(p.engine->Tickets().size(), 1);
    // The full column 15 turns into the lowest bit of each row's second byte, so all eight rows
    // read 0, 1.
    EXPECT_EQ(RasterOf(p.Ticket(0), 8), B({0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}));

    p.Send(B({0x1C, 0x71, 0x03}) + head + two + head + two + head + two);
    EXPECT_EQ(p.engine->Generic()->Images().size(), 2u) << "60 bytes do not fit in 40: the old images stay";
    p.Send(B({0x1C, 0x71, 0x01}) + head + two);
    ASSERT_EQ(p.engine->Generic()->Images().size(), 1u) << "defining cancels every image before";
    // Images are numbered by their place in the definition. Number 1 held the single dot before
    // and now holds the full column, so it was really replaced.
    EXPECT_EQ(p.engine->Generic()->Images().at("1").rows, QByteArray(B({0, 1})).repeated(8));
}

TEST(EmulatorToolTest, RunsAsAProgramOnAPseudoTerminalAndStopsOnSigterm)
{
    const QString tool = QStringLiteral(EMBLAZER_BINARY_DIR) + "/tools/printer-emulator/emblazer-printer-sim";
    QProcess help;
    help.start(tool, {"--help"});
    ASSERT_TRUE(help.waitForFinished(5000));
    EXPECT_TRUE(help.readAllStandardOutput().contains("--fault-power-loss"));

    QTemporaryDir dir;
    testing_support::WriteFile(dir.filePath("BRIX744.cfg"), rig::Brix744Config());
    QProcess sim;
    sim.start(tool, {"--config", dir.filePath("BRIX744.cfg"), "--link", dir.filePath("tty"), "--byte-log",
                     dir.filePath("bytes.log"), "--reset-ms", "10"});
    // The tool prints its device as the first line. Waiting for that line keeps the test from
    // opening the link before the tool has set up its line.
    ASSERT_TRUE(sim.waitForReadyRead(5000));
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
    EXPECT_TRUE(device.startsWith("/dev/pts/"));
    SerialLine line;
    ASSERT_EQ(line.Open(dir.filePath("tty"), false, 9600), SerialLine::OpenResult::Ok);
    const BYTE status[] = {0x10, 0x04, 0x01};
    ASSERT_TRUE(line.Write(status, 3, 1000));
    BYTE reply = 0;
    EXPECT_EQ(line.Read(&reply, 1, 2000, -1, 2000), 1u);
    EXPECT_EQ(reply, 0x12);
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
    // terminate() sends SIGTERM; exit code 0 shows that the tool ends by its own shutdown and is
    // not simply killed by the signal.
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_TRUE(testing_support::ReadFile(dir.filePath("bytes.log")).contains("status: 10 04 01"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("tty")));
}

TEST(EmulatorToolTest, NetworkRoadListensOnAFreePortAndServesOneClientAtATime)
{
    const QString tool = QStringLiteral(EMBLAZER_BINARY_DIR) + "/tools/printer-emulator/emblazer-printer-sim";
    QTemporaryDir dir;
    testing_support::WriteFile(dir.filePath("BRIX744.cfg"), rig::Brix744Config());
    for (const bool closeSecond : {false, true})
    {
        QProcess sim;
        // Port 0 lets the system choose a free port, so parallel test runs do not collide. The
        // real port is known only from the URL the tool prints.
        QStringList args = {"--config", dir.filePath("BRIX744.cfg"), "--road", "tcp", "--listen", "127.0.0.1:0"};
        if (closeSecond)
            args << "--fault-close-second";
        sim.start(tool, args);
        ASSERT_TRUE(sim.waitForReadyRead(5000));
        const QString url = QString::fromLocal8Bit(sim.readLine()).trimmed();
        ASSERT_TRUE(url.startsWith("tcp://127.0.0.1:")) << url.toStdString();
        EXPECT_NE(url, QString("tcp://127.0.0.1:0"));
        const auto address = ports::ParseNetAddress(url);
        ASSERT_TRUE(address);
        const BYTE query[] = {0x1D, 0x49, 0x01};
        TcpLine first, second;
        ASSERT_TRUE(first.Resolve(*address, 1000) && first.Connect(1000));
        ASSERT_TRUE(first.Write(query, 3, 1000));
        BYTE code = 0;
        // Generous bounds: a read returns with its byte, and a loaded machine may hold either process for a while.
        EXPECT_EQ(first.Read(&code, 1, 10000, -1, 10000), 1u);
        EXPECT_EQ(code, 0x4A);
        // The second client is refused service: closed at once, or left waiting.
        ASSERT_TRUE(second.Resolve(*address, 1000) && second.Connect(1000));
        // The result is not checked, because with --fault-close-second the connection may already
        // be closed by now.
        second.Write(query, 3, 1000);
        EXPECT_EQ(second.Read(&code, 1, 300, -1, 300), 0u);
        // Reading nothing is not enough to tell the two modes apart: a closed connection is
        // reported as Busy, one left waiting as NoReply.
        EXPECT_EQ(second.LastFailure(), closeSecond ? TcpLine::Failure::Busy : TcpLine::Failure::NoReply);
        // A client left waiting is served once the first has gone.
        first.Close();
        if (!closeSecond)
        {
            // The query is not sent again. The one written while the client was waiting must be
            // kept and answered after the first client has left.
            EXPECT_EQ(second.Read(&code, 1, 10000, -1, 10000), 1u);
            EXPECT_EQ(code, 0x4A);
        }
        sim.terminate();
        ASSERT_TRUE(sim.waitForFinished(5000));
        EXPECT_EQ(sim.exitCode(), 0);
    }
}

TEST(EmulatorToolTest, FilesThatAreNoRegularFilesAreRefusedUnopened)
{
    const QString tool = QStringLiteral(EMBLAZER_BINARY_DIR) + "/tools/printer-emulator/emblazer-printer-sim";
    QTemporaryDir dir;
    const QString cfg = dir.filePath("BRIX744.cfg"), fifo = dir.filePath("fifo");
    testing_support::WriteFile(cfg, rig::Brix744Config());
    // A FIFO without a writer blocks whoever opens it for reading, so a tool that opened the path
    // before checking it would hang and miss the time limit below.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QStringList args;
        QString message;
    };
    const std::vector<Case> cases = {
        {{"--config", fifo}, "--config: " + fifo + " is not a regular file (a FIFO)"},
        {{"--config", dir.path()}, "--config: " + dir.path() + " is a directory"},
        {{"--config", dir.filePath("none.cfg")}, "--config: " + dir.filePath("none.cfg") + ": no such file"},
        {{"--config", cfg, "--state", fifo}, "--state: " + fifo + " is not a regular file (a FIFO)"},
        {{"--config", cfg, "--state", dir.path()}, "--state: " + dir.path() + " is a directory"},
        {{"--config", cfg, "--byte-log", fifo}, "--byte-log: " + fifo + " is not a regular file (a FIFO)"},
        {{"--config", cfg, "--road", "ethernet"}, "--road is serial, usb or tcp"},
        {{"--config", cfg, "--road", "tcp", "--listen", "127.0.0.1"}, "--listen wants HOST:PORT or [IPv6]:PORT (port 0: any free one)"},
        {{"--config", cfg, "--road", "tcp", "--listen", "[::1]:70000"}, "--listen wants HOST:PORT or [IPv6]:PORT (port 0: any free one)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess sim;
        sim.start(tool, c.args);
        ASSERT_TRUE(sim.waitForFinished(10000));
        EXPECT_EQ(sim.exitCode(), 2);
        // The whole error output must be this one message, so a second complaint or a stray
        // warning fails the test too. The empty standard output shows that no device or URL was
        // announced before the refusal.
        EXPECT_EQ(QString::fromLocal8Bit(sim.readAllStandardError()).trimmed(), "emblazer-printer-sim: " + c.message);
        EXPECT_TRUE(sim.readAllStandardOutput().isEmpty());
    }
}

} // namespace
