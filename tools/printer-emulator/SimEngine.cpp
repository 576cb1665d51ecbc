// SPDX-License-Identifier: Apache-2.0
#include "SimEngine.h"
#include "document/LogoLimits.h"
#include "libs/ports/PortProtocol.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <limits>
#include <cstring>

namespace sim {
namespace {

// Paper feed is modelled in dot rows: PaperFeed adds this many blank rows to the ticket for each
// line.
constexpr int kRowsPerLineFeed = 24;
// Data bytes in one block of a memory write. On the wire a checksum byte follows, so Parse waits
// for 129 bytes before it hands a block to HandleBlock.
constexpr int kBlockSize = 128;
constexpr qint64 kSlowByteMs = 2000;

QString Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace

// The fault settings that run out are copied into members, because they are counted down or
// cleared as they strike. PowerCycle does not refill them, so a fault that has been used up stays
// used up after the printer is switched on again.
SimEngine::SimEngine(SimOptions options) : m_opt(std::move(options))
{
    m_speed = m_opt.baud;
    m_checksumFaultsLeft = m_opt.checksumErrors;
    m_seriousLeft = m_opt.seriousError;
    m_powerLossRasterLeft = m_opt.powerLossRasterLeft;
    m_silentModelQueriesLeft = m_opt.silentModelQueries;
}

// Stops at the first step that fails and puts the reason in error, which may be null. The order
// matters: the traits need the model name, and LoadState comes last because it compares the model,
// sizes each slot by the logo dimensions and fills m_generic.
bool SimEngine::Load(QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_cfg.LoadPublicCfgFile(CString(m_opt.configPath)))
        return fail(QStringLiteral("cannot read the configuration file %1").arg(m_opt.configPath));
    CString configured;
    // The option wins over the configuration's Model entry, and the file name is the last resort:
    // a file "abc.cfg" gives the model "abc".
    if (!m_opt.model.isEmpty())
        m_model = m_opt.model;
    else if (m_cfg.GetValueText(CString("Model"), configured) && !configured.IsEmpty())
        m_model = configured.ToQString();
    else
        m_model = QFileInfo(m_opt.configPath).completeBaseName();
    m_traits = TraitsOf(m_model);
    DWORD value = 0;
    QString problem;
    if (logolimits::ReadLogoSize(m_cfg, m_dotX, m_dotY, problem) != logolimits::Read::Ok)
        return fail(problem);
    // The count sets how many numbered commands BuildPatterns looks up, so it is held within 1 to
    // 60: a configured 0 becomes 1 and 200 becomes 60.
    if (m_cfg.GetOptionPrintersToTest(CString("NLoghi"), value, FALSE))
        m_nLogos = int(std::clamp<DWORD>(value, 1, 60));
    if (m_cfg.GetOptionPrintersToTest(CString("GSImodel"), value, FALSE))
        m_modelCode = BYTE(value);
    if (!m_opt.byteLog.isEmpty())
    {
        m_logFile = std::make_unique<QFile>(m_opt.byteLog);
        if (!m_logFile->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            return fail(QStringLiteral("cannot write the byte log %1").arg(m_opt.byteLog));
    }
    if (!m_opt.outputDir.isEmpty())
    {
        QDir().mkpath(m_opt.outputDir);
        // Ticket numbers go on from the highest one already in the folder, so earlier tickets are
        // not overwritten: with ticket-0007.png present, the next Cut writes ticket-0008.png. The
        // expression drops names the wildcard lets through but that hold no number.
        static const QRegularExpression re(QStringLiteral("^ticket-(\\d+)\\.png$"));
        for (const QString& f : QDir(m_opt.outputDir).entryList({QStringLiteral("ticket-*.png")}, QDir::Files))
            if (auto m = re.match(f); m.hasMatch())
                m_ticketNumber = std::max(m_ticketNumber, m.captured(1).toInt());
    }
    // A printer that keeps its logos by the stored-graphics commands plays them with their own parser.
    CString form;
    // With any other value m_generic stays null, and Parse then works from the pattern table
    // alone.
    if (m_cfg.GetValueText(CString("LogoForm"), form) && (form == "keyed" || form == "legacy"))
    {
        const bool keyed = form == "keyed";
        GenericForms::Hooks hooks;
        // Both hooks capture this, so the engine has to stay at the same address for as long as
        // m_generic lives.
        hooks.print = [this](const QByteArray& rows, int widthBytes) { PrintRows(rows, widthBytes); };
        hooks.log = [this](const QString& what, const QByteArray& bytes) { Log(what, bytes); };
        // A negative nvCapacity selects the default of the form, 262144 bytes for keyed and 65536
        // for legacy. Zero is a real setting: a memory with no room at all.
        m_generic = std::make_unique<GenericForms>(keyed ? GenericForms::Form::Keyed : GenericForms::Form::Legacy,
                                                   m_opt.nvCapacity >= 0 ? m_opt.nvCapacity : keyed ? 262144 : 65536,
                                                   std::move(hooks));
    }
    BuildPatterns();
    LoadState();
    return true;
}


// The memory-write replies: a status byte and the next address, high byte first.
void SimEngine::ReplyStatus(QByteArray& out, BYTE status, DWORD next)
{
    // Only the low 16 bits of next are sent: status 0x99 with next 0x1280 gives 99 12 80.
    QByteArray r;
    r += char(status);
    r += char(BYTE(next >> 8));
    r += char(BYTE(next));
    Reply(out, r);
}

bool SimEngine::IsMemoryFamily() const
{
    return m_traits.family == FirmwareFamily::MemoryWrite || m_traits.family == FirmwareFamily::MemoryWriteLow;
}

// Fills the table that Parse matches input against. Each pattern has its full length in bytes and
// a count, fixed, of leading bytes that must match literally; the bytes after those are parameters
// that Execute reads. Between matches of equal length the earlier entry wins, so the order of the
// add calls is significant.
void SimEngine::BuildPatterns()
{
    using namespace protocol;
    m_patterns.clear();
    auto add = [this](Kind kind, QByteArray bytes, int fixed, QString name, int slot = 0, int sub = 0) {
        // A command that is not configured must not enter the table: an empty pattern would match
        // any input and consume nothing.
        if (bytes.isEmpty())
            return;
        // If CmdTxLogo and CmdTxLogo1 hold the same bytes, for example, the slot 0 entry stays,
        // and such a transfer fills the RAM without storing to a flash slot.
        for (const Pattern& p : m_patterns)
            if (p.bytes == bytes && p.fixed == fixed)
                return; // the first key with these bytes names them
        m_patterns.push_back({kind, std::move(bytes), fixed, slot, sub, std::move(name)});
    };
    auto cmd = [this](const QString& key) { return m_cfg.GetCommand(CString(key)); };

    // Two of the three bytes are literal. The zero only holds the place of the query number, which
    // Execute takes from the last byte received.
    add(Kind::Status, QByteArray("\x10\x04\x00", 3), 2, "status");
    add(Kind::Ident, QByteArray("\x1D\x49\x00", 3), 2, "ident");
    if (m_opt.lineSpeed)
        add(Kind::Speed, QByteArray("\x1B\xFE\x53\x00", 4), 3, "speed");
    add(Kind::LineFeed, QByteArray(1, char(kLineFeed)), 1, "LF");
    // Only the two leading bytes are literal; the other six carry the addresses, the command kind
    // and the checksum that HandleMemoryCommand decodes. The byte-load start below also begins
    // with 1B FF, but a model has one family, so the two never share a table.
    if (IsMemoryFamily())
        add(Kind::Memory, QByteArray("\x1B\xFF\x00\x00\x00\x00\x00\x00", 8), 2, "memory");
    if (m_traits.family == FirmwareFamily::ByteLoad)
        add(Kind::ByteLoadStart, QByteArray("\x1B\xFF\x08", 3), 3, "byte-load start");

    add(Kind::TxLogo, cmd("CmdTxLogo"), int(cmd("CmdTxLogo").size()), "CmdTxLogo");
    for (int n = 1; n <= m_nLogos; ++n)
    {
        const QString key = QStringLiteral("CmdTxLogo") + QChar(48 + n);
        add(Kind::TxLogo, cmd(key), int(cmd(key).size()), key, n);
    }
    // The last byte is the slot number, so it is left out of the literal part. For an empty
    // command the count would be -1, but add drops the entry before it is used.
    const QByteArray ramFlash = cmd("CmdRAMFlash");
    add(Kind::RamFlash, ramFlash, int(ramFlash.size()) - 1, "CmdRAMFlash");
    const QByteArray flashRam = cmd("CmdFlashRAM");
    add(Kind::FlashRam, flashRam, int(flashRam.size()) - 1, "CmdFlashRAM");
    add(Kind::PrtRam, cmd("CmdPrtRAM"), int(cmd("CmdPrtRAM").size()), "CmdPrtRAM");
    add(Kind::Cut, cmd("Ctotcut"), int(cmd("Ctotcut").size()), "Ctotcut");
    for (int n = 1; n <= m_nLogos; ++n)
    {
        const QString digit = QStringLiteral("CmdPrtLogo") + QChar(48 + n);
        add(Kind::PrtLogo, cmd(digit), int(cmd(digit).size()), digit, n);
        const QString whole = QString::asprintf("CmdPrtLogo%02d", n);
        add(Kind::PrtLogo, cmd(whole), int(cmd(whole).size()), whole, n);
        for (int k = 1; k <= 4; ++k)
        {
            // The second number picks a quarter of the logo: CmdPrtLogo0203 prints slot 2, third
            // quarter.
            const QString part = QString::asprintf("CmdPrtLogo%02d%02d", n, k);
            add(Kind::PrtLogo, cmd(part), int(cmd(part).size()), part, n, k);
        }
    }
}

// Each line is kept in m_logLines whether or not there is a log file. With deferred files the text
// collects in m_logPending until TakeFiles hands it out; otherwise it is written and flushed at
// once.
void SimEngine::Log(const QString& what, const QByteArray& bytes)
{
    const QString line = bytes.isEmpty() ? what : what + QStringLiteral(": ") + Hex(bytes);
    m_logLines << line;
    if (m_logFile)
    {
        const QByteArray text = (QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz ")) + line + '\n').toUtf8();
        if (m_deferFiles)
            m_logPending += text;
        else
        {
            m_logFile->write(text);
            m_logFile->flush();
        }
    }
}

// Bytes that match no command are gathered so that a run of them makes one log line. Callers flush
// before they log what comes next, which keeps the log in the order of arrival.
void SimEngine::FlushUnknown()
{
    if (m_unknown.isEmpty())
        return;
    Log(QStringLiteral("unknown"), m_unknown);
    m_unknown.clear();
}

// Every answer to the host passes through here, so noAnswer and parallel silence the printer in
// one place. The commands still take effect; only their replies vanish.
void SimEngine::Reply(QByteArray& out, const QByteArray& bytes)
{
    if (m_opt.noAnswer || m_opt.parallel)
        return;
    out += bytes;
}

// Takes one chunk from the line. The checks run from the most to the least severe: no power, busy
// with the flash, wrong line speed. Each of them discards the whole chunk, and only what passes
// all three joins m_pending and is parsed. The received count includes discarded bytes.
void SimEngine::Feed(const BYTE* data, size_t length, qint64 nowMs, DWORD programBaud, QByteArray& out)
{
    if (!length)
        return;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(length));
    m_received += qint64(length);
    if (m_powerFailed)
    {
        TakeDead(length);
        return;
    }
    // Must come before the busy test and the parsing, so that an answer held back during a flash
    // write goes out ahead of any answer to the new bytes.
    Tick(nowMs, out);
    if (IsBusy(nowMs))
    {
        FlushUnknown();
        Log(QStringLiteral("ignored (busy writing flash)"), bytes);
        return;
    }
    // A programBaud of 0 skips the comparison.
    if (m_opt.lineSpeed && programBaud && programBaud != m_speed)
    {
        // The bytes reach the printer at another speed: framing garbage. Whatever was half received is lost.
        FlushUnknown();
        Log(QStringLiteral("garbled (line %1, printer %2)").arg(programBaud).arg(m_speed), bytes);
        m_pending.clear();
        m_mode = Mode::Command;
        return;
    }
    m_pending += bytes;
    Parse(nowMs, out, false);
}

// Counts the bytes that arrive after the power has gone. The first ones use up the rest of the
// raster, and the first byte beyond it marks the line as cut. With 10 left, a chunk of 4 leaves 6;
// a following chunk of 8 uses those 6 and sets m_powerLossDue. The flag also keeps the log line
// from repeating.
void SimEngine::TakeDead(size_t count)
{
    const size_t dropped = std::min(count, m_deadRasterLeft);
    m_deadRasterLeft -= dropped;
    if (count > dropped && !m_powerLossDue)
    {
        Log(QStringLiteral("line cut as the next bytes arrive"), QByteArray());
        m_powerLossDue = true;
    }
}

// Releases an answer held back by a flash write once the busy time is over. The exchange empties
// the member first, so the answer is sent once.
void SimEngine::Tick(qint64 nowMs, QByteArray& out)
{
    if (!m_replyWhenReady.isEmpty() && !IsBusy(nowMs))
        Reply(out, std::exchange(m_replyWhenReady, {}));
}

// Builds the answer to status query n, which Execute has already limited to 1 to 4. A fault shows
// only in the queries concerned: paper out sets bits in queries 1, 2 and 4, while query 3 returns
// the fixed bits alone.
BYTE SimEngine::StatusByte(BYTE n) const
{
    using namespace protocol;
    BYTE status = kStatusFixed;
    switch (m_opt.statusFault)
    {
    case StatusFault::None:
        break;
    case StatusFault::Offline:
        status |= n == 1 ? kStatusOffline : n == 2 ? kStatusCoverOpen : 0;
        break;
    case StatusFault::PaperOut:
        status |= n == 1 ? kStatusOffline : n == 2 ? kStatusPaperStop : n == 4 ? kStatusPaperEnd : 0;
        break;
    }
    return status;
}

// To be called when the line has gone quiet. Silence settles what Parse left open: a short command
// that could have been the start of a longer one is now carried out, and an incomplete one becomes
// unknown bytes. A raster, bitmap header, block or byte load in progress keeps waiting instead.
void SimEngine::Idle(qint64 nowMs, QByteArray& out)
{
    Tick(nowMs, out);
    if (m_mode == Mode::Command && !m_pending.isEmpty())
        Parse(nowMs, out, true);
    FlushUnknown();
}

// Consumes m_pending piece by piece according to m_mode. Every pass either removes bytes and
// loops, or returns to wait for more, leaving the partial data in the members for the next Feed.
// Only Command mode looks at force.
void SimEngine::Parse(qint64 nowMs, QByteArray& out, bool force)
{
    while (!m_pending.isEmpty())
    {
        // Tested on each pass, because a command just carried out may have started a flash write.
        // Whatever followed it in the same chunk is then lost, as it would be if it had arrived
        // later.
        if (IsBusy(nowMs))
        {
            Log(QStringLiteral("ignored (busy writing flash)"), m_pending);
            m_pending.clear();
            return;
        }
        switch (m_mode)
        {
        case Mode::Raster:
        {
            const size_t wanted = m_rasterWanted - size_t(m_raster.size());
            // Strikes only when a byte beyond the permitted ones is present. With 100 bytes
            // wanted, a setting of 30 and 80 pending, 70 are taken, 30 become dead raster and the
            // 10 already here are charged to it through TakeDead. With exactly 70 pending nothing
            // happens yet; the next byte triggers it.
            if (m_powerLossRasterLeft > 0 && size_t(m_pending.size()) + size_t(m_powerLossRasterLeft) > wanted)
            {
                // The bytes before the fault's are taken; the power goes as the next one arrives.
                const size_t before = wanted > size_t(m_powerLossRasterLeft) ? wanted - size_t(m_powerLossRasterLeft) : 0;
                Log(QStringLiteral("power lost with %1 raster bytes to come").arg(wanted - before), QByteArray());
                m_pending.remove(0, qsizetype(before));
                // Disarms the fault, so a transfer after PowerCycle runs to its end.
                m_powerLossRasterLeft = -1;
                m_powerFailed = true;
                m_deadRasterLeft = wanted - before;
                m_raster.clear();
                m_mode = Mode::Command;
                TakeDead(size_t(m_pending.size()));
                m_pending.clear();
                return;
            }
            // Takes no more than the raster still needs; what follows in the same chunk is left
            // for Command mode.
            const qsizetype take = qsizetype(std::min<size_t>(wanted, size_t(m_pending.size())));
            m_raster += m_pending.left(take);
            m_pending.remove(0, take);
            if (size_t(m_raster.size()) >= m_rasterWanted)
                RasterDone(nowMs);
            continue;
        }
        case Mode::BmpHeader:
        {
            // 62 bytes are the start of a two-colour BMP file: 14 of file header, 40 of info
            // header and two colour entries of 4 each.
            const qsizetype take = std::min<qsizetype>(62 - m_rasterHeader.size(), m_pending.size());
            m_rasterHeader += m_pending.left(take);
            m_pending.remove(0, take);
            if (m_rasterHeader.size() < 62)
                return;
            const auto u16 = [this](int at) {
                return int(BYTE(m_rasterHeader[at])) | (int(BYTE(m_rasterHeader[at + 1])) << 8);
            };
            // A bitmap 576 dots wide and 240 high needs 72 * 240 = 17280 bytes. The height is read
            // as signed, since a negative one marks rows stored from the top. A product of zero or
            // above 4194304 is not believed, and the configured raster size is used instead.
            const qint64 wanted = qint64(u16(18) / 8) * qint64(std::abs(qint16(u16(22))));
            m_rasterWanted = wanted > 0 && wanted <= (1 << 22) ? size_t(wanted) : RasterSize();
            Log(QStringLiteral("bitmap header"), m_rasterHeader);
            m_mode = Mode::Raster;
            continue;
        }
        case Mode::MemoryBlocks:
        {
            // A block is handled only when whole, checksum included, so HandleBlock never sees a
            // partial one.
            if (m_pending.size() < kBlockSize + 1)
                return;
            const QByteArray block = m_pending.left(kBlockSize + 1);
            m_pending.remove(0, kBlockSize + 1);
            HandleBlock(block, nowMs, out);
            continue;
        }
        case Mode::ByteLoad:
        {
            const BYTE b = BYTE(m_pending[0]);
            m_pending.remove(0, 1);
            // The size before the append is the zero-based position of this byte. The slow-byte
            // test further down runs after the append and therefore adds 1, so both settings count
            // positions in the same way.
            if (m_opt.refuseByteAt >= 0 && m_byteLoad.size() == m_opt.refuseByteAt)
            {
                // The printer drops the load: what follows is taken as commands again.
                Log(QStringLiteral("byte %1 of the load refused").arg(m_byteLoad.size()), QByteArray(1, char(b)));
                Reply(out, QByteArray(1, char(protocol::kNak)));
                m_mode = Mode::Command;
                m_byteLoad.clear();
                continue;
            }
            m_byteLoad += char(b);
            if (m_opt.slowByteAt >= 0 && m_byteLoad.size() == m_opt.slowByteAt + 1)
            {
                // A flash write in the middle of the load: the answer comes once it is over.
                Log(QStringLiteral("byte %1 answered after a flash write").arg(m_opt.slowByteAt), QByteArray());
                // From here the busy test at the top of the loop discards further input, and Tick
                // sends the held acknowledgement once the time has passed.
                m_busyUntil = nowMs + kSlowByteMs;
                m_replyWhenReady = QByteArray(1, char(protocol::kAck));
            }
            else
                Reply(out, QByteArray(1, char(protocol::kAck)));
            if (--m_byteLoadLeft == 0)
            {
                Log(QStringLiteral("byte-by-byte load"), m_byteLoad);
                // Anything beyond the raster is the trailer that Execute added to the expected
                // count for certain model codes. It is only logged, never printed or stored.
                const QByteArray trailer = m_byteLoad.mid(qsizetype(RasterSize()));
                if (!trailer.isEmpty())
                    Log(trailer.count('\0') == trailer.size() ? QStringLiteral("trailer of %1 zero bytes").arg(trailer.size())
                                                              : QStringLiteral("trailer not blank"),
                        QByteArray());
                // The raster is copied out before m_byteLoad is cleared, and the mode is back to
                // Command before delivery, so the next bytes are read as commands.
                const QByteArray raster = m_byteLoad.left(qsizetype(RasterSize()));
                m_mode = Mode::Command;
                m_byteLoad.clear();
                LogoDelivered(raster, nowMs);
            }
            continue;
        }
        case Mode::Command:
            break;
        }

        // The stored-graphics parser gets the first look at each command; only what it reports as
        // NotMine reaches the pattern table.
        if (m_generic)
        {
            qsizetype consumed = 0;
            QByteArray reply;
            const GenericForms::Result r = m_generic->Take(m_pending, consumed, reply);
            if (r == GenericForms::Result::Taken)
            {
                m_pending.remove(0, consumed);
                if (!reply.isEmpty())
                    Reply(out, reply);
                // A definition or deletion changed what the memory holds.
                SaveState();
                continue;
            }
            // A definition's data may come slower than the line's idle time: it is waited for, as a
            // raster is.
            if (r == GenericForms::Result::NeedMore)
                return;
        }

        // The longest complete pattern wins, but not while a still longer one agrees with
        // everything received so far. After 1D 49 alone the ident pattern is only possible, so the
        // parser waits; the third byte completes it.
        const Pattern* best = nullptr;
        bool longerPossible = false;
        for (const Pattern& p : m_patterns)
        {
            const qsizetype n = p.bytes.size();
            // Compares just the literal bytes that have arrived, so a pattern longer than the
            // input can still count as possible.
            const qsizetype literal = std::min<qsizetype>({qsizetype(p.fixed), n, m_pending.size()});
            if (std::memcmp(p.bytes.constData(), m_pending.constData(), size_t(literal)) != 0)
                continue;
            if (m_pending.size() >= n)
            {
                if (!best || n > best->bytes.size())
                    best = &p;
            }
            else
                longerPossible = true;
        }
        if (best && (!longerPossible || force))
        {
            FlushUnknown();
            // The bytes are copied before they leave the buffer, because Execute reads its
            // parameters from them. The pointer best stays valid through the call, as Execute
            // never rebuilds the table.
            const QByteArray bytes = m_pending.left(best->bytes.size());
            m_pending.remove(0, bytes.size());
            Log(best->name, bytes);
            Execute(*best, bytes, nowMs, out);
            continue;
        }
        if (longerPossible && !force)
            return;
        // Gives up a single byte and tries again from the next one, so a command that follows
        // stray bytes is still found.
        m_unknown += m_pending[0];
        m_pending.remove(0, 1);
    }
}

// Carries out one complete command. The bytes hold at least one element, and for commands with a
// single parameter the last byte is that parameter.
void SimEngine::Execute(const Pattern& p, const QByteArray& bytes, qint64 nowMs, QByteArray& out)
{
    using namespace protocol;
    const BYTE last = BYTE(bytes.back());
    switch (p.kind)
    {
    case Kind::Status:
        if (last >= 1 && last <= 4)
            Reply(out, QByteArray(1, char(StatusByte(last))));
        break;
    case Kind::Ident:
        switch (last)
        {
        case kIdModel:
        case kIdModelAscii:
            // The silent count applies to kIdModel alone; kIdModelAscii is answered from the first
            // query on.
            if (last == kIdModel && m_silentModelQueriesLeft > 0)
            {
                --m_silentModelQueriesLeft;
                Log(QStringLiteral("model query not answered"), QByteArray());
                break;
            }
            Reply(out, QByteArray(1, char(AnsweredModelCode())));
            break;
        case kIdRelease:
            // Release texts end with a zero byte. The silentRelease option holds back this answer
            // only, not the kIdJuvRelease one below.
            if (!m_opt.silentRelease)
                Reply(out, m_opt.release.toLatin1() + QByteArray(1, '\0'));
            break;
        case kIdJuvRelease:
            Reply(out, m_opt.juvRelease.toLatin1() + QByteArray(1, '\0'));
            break;
        case kIdSecondCode:
            // Without a setting of its own this falls back to the configured code, not to
            // AnsweredModelCode, so wrongModelCode does not alter it.
            Reply(out, QByteArray(1, char(m_opt.secondCode >= 0 ? BYTE(m_opt.secondCode) : m_modelCode)));
            break;
        case kIdSubModel:
            Reply(out, QByteArray(1, char(BYTE(m_opt.subModel))));
            break;
        default:
            break;
        }
        break;
    case Kind::Speed:
        // An index outside the speed table is ignored without an answer, and the speed stays as it
        // was.
        if (last < kSpeeds.size())
        {
            Reply(out, QByteArray(1, char(kAck)));
            m_speed = kSpeeds[last];
            Log(QStringLiteral("line speed now %1").arg(m_speed), QByteArray());
        }
        break;
    case Kind::LineFeed:
        PaperFeed(1);
        break;
    case Kind::Memory:
        HandleMemoryCommand(bytes, nowMs, out);
        break;
    case Kind::ByteLoadStart:
        // Two model codes are sent 16 bytes after the raster: 17280 becomes 17296. The test uses
        // the code the printer answers, so wrongModelCode changes the expected length too.
        m_byteLoadLeft = RasterSize() + ((AnsweredModelCode() == 0x16 || AnsweredModelCode() == 0x86) ? 16 : 0);
        m_byteLoad.clear();
        if (m_opt.refuseByteLoadStart)
        {
            Log(QStringLiteral("byte-load start refused"), QByteArray());
            Reply(out, QByteArray(1, char(kNak)));
            break;
        }
        m_mode = Mode::ByteLoad;
        Reply(out, QByteArray(1, char(kAck)));
        break;
    case Kind::TxLogo:
        // Slot 0 means the transfer goes to RAM only. For bitmap models the length is not known
        // yet; the header that Parse reads next sets m_rasterWanted.
        m_rasterSlot = p.slot;
        m_raster.clear();
        m_rasterHeader.clear();
        if (m_traits.bitmapForm)
            m_mode = Mode::BmpHeader;
        else
        {
            m_rasterWanted = RasterSize();
            m_mode = Mode::Raster;
        }
        break;
    case Kind::RamFlash:
    {
        // A three-byte store is the acknowledged form: refused at once, accepted once the flash is written.
        const bool acknowledged = bytes.size() == 3;
        if (m_ram.isEmpty() || m_opt.refuseStore)
        {
            Log(m_ram.isEmpty() ? QStringLiteral("RAM holds no logo: store refused") : QStringLiteral("store refused"),
                QByteArray());
            if (acknowledged)
                Reply(out, QByteArray(1, char(kNak)));
            break;
        }
        // StoreFlash starts the busy time, and the acknowledgement queued after it waits for Tick.
        // Refusals above are answered at once because nothing is written.
        StoreFlash(last, m_ram, nowMs);
        if (acknowledged)
            m_replyWhenReady = QByteArray(1, char(kAck));
        break;
    }
    case Kind::FlashRam:
        // Loading an empty slot also empties the RAM, so a later store is refused until a new logo
        // arrives.
        m_ram = Flash(last);
        if (m_ram.isEmpty())
            Log(QStringLiteral("slot %1 is empty").arg(last), QByteArray());
        break;
    case Kind::PrtRam:
        if (m_traits.printsNoRamLogo)
        {
            Log(QStringLiteral("this model prints no RAM logo"), QByteArray());
            break;
        }
        PrintRaster(m_ram, 0);
        break;
    case Kind::PrtLogo:
        PrintRaster(Flash(p.slot), p.sub);
        break;
    case Kind::Cut:
        Cut();
        break;
    }
}

// Turns bitmap rows into the printer's raster: top row first, bit 1 printed, the configured size.
// Larger bitmaps are cropped at the right and bottom, and smaller ones leave blank dots.
QByteArray SimEngine::BitmapToRaster(const QByteArray& header, const QByteArray& rows) const
{
    const auto u16 = [&header](int at) { return int(BYTE(header[at])) | (int(BYTE(header[at + 1])) << 8); };
    const int width = u16(18);
    const int rawHeight = qint16(u16(22));
    const int height = std::abs(rawHeight);
    const int rowBytes = width / 8;
    // Adds the three colour bytes of a table entry, 0 to 765. Entry 54 belongs to bit 0 and entry
    // 58 to bit 1. With black first and white second, 0 <= 765 makes the zeros printed, so each
    // byte is inverted: F0 becomes 0F.
    const auto luminance = [&header](int at) { return int(BYTE(header[at])) + BYTE(header[at + 1]) + BYTE(header[at + 2]); };
    // The colour table says which bit value is dark: that one is a printed dot.
    const bool zeroPrinted = luminance(54) <= luminance(58);
    const int outRowBytes = int(m_dotX / 8);
    QByteArray raster(qsizetype(RasterSize()), '\0');
    for (int y = 0; y < std::min<int>(height, int(m_dotY)); ++y)
    {
        // A positive height means the rows are stored bottom first: with height 240, output row 0
        // comes from source row 239.
        const int src = rawHeight > 0 ? height - 1 - y : y;
        for (int x = 0; x < std::min(rowBytes, outRowBytes); ++x)
        {
            const qsizetype at = qsizetype(src) * rowBytes + x;
            // Rows missing from short data stay blank.
            if (at >= rows.size())
                continue;
            const BYTE b = BYTE(rows[at]);
            raster[qsizetype(y) * outRowBytes + x] = char(zeroPrinted ? BYTE(~b) : b);
        }
    }
    return raster;
}

// Completes a transfer started by a CmdTxLogo command. The raster always lands in RAM; it is
// written to flash as well only when the command named a slot and the model stores on transfer.
// Nothing is printed here, unlike in LogoDelivered.
void SimEngine::RasterDone(qint64 nowMs)
{
    m_mode = Mode::Command;
    Log(QStringLiteral("raster"), m_raster);
    QByteArray raster = m_traits.bitmapForm ? BitmapToRaster(m_rasterHeader, m_raster) : m_raster;
    raster.resize(qsizetype(RasterSize()), '\0');
    m_ram = raster;
    if (m_rasterSlot > 0 && m_traits.storesOnTransfer)
        StoreFlash(m_rasterSlot, raster, nowMs);
    m_raster.clear();
}

void SimEngine::StoreFlash(int slot, const QByteArray& raster, qint64 nowMs)
{
    m_flash[slot] = raster;
    int& writes = m_writes[slot];
    // The count stops at the largest int, as going past it would be signed overflow.
    if (writes < std::numeric_limits<int>::max())
        ++writes;
    SaveState();
    // The busy time is counted from the moment of the command. Until it ends, Feed and Parse
    // discard input.
    m_busyUntil = nowMs + m_opt.resetMs;
    Log(QStringLiteral("flash slot %1 written (%2 writes), busy for %3 ms").arg(slot).arg(m_writes[slot]).arg(m_opt.resetMs),
        QByteArray());
}

// Builds the block a host reads to find the logo area: six-character tags, each followed by its
// value. Addresses are high byte first, and the end address is inclusive.
QByteArray SimEngine::InfoBlock() const
{
    const DWORD start = kLogoAreaStart;
    // The area is rounded up to whole blocks: 1000 bytes become 1024, while 17280 is already 135
    // blocks.
    const DWORD size = DWORD((RasterSize() + kBlockSize - 1) / kBlockSize * kBlockSize);
    const DWORD end = start + size - 1;
    QByteArray block;
    block += "PARAM:";
    block += QByteArray(4, '\0');
    block += "FONTS:";
    block += QByteArray(4, '\0');
    const DWORD reported = m_opt.logoAreaEnd >= 0 ? DWORD(m_opt.logoAreaEnd) : end;
    block += m_opt.noLogosTag ? "LOGXS:" : "LOGOS:";
    block += char(start >> 8);
    block += char(start & 0xFF);
    block += char(reported >> 8);
    block += char(reported & 0xFF);
    block += "PROGR:";
    block += QByteArray(4, '\0');
    block += "PRMOD:";
    block += m_model.toLatin1().left(16);
    block += "PRREL:";
    block += m_opt.release.toLatin1().left(8);
    // The tags and values come to 76 bytes at most, since the model is cut to 16 and the release
    // to 8, so the space padding below always has a length above zero.
    block = block.left(kBlockSize);
    block += QByteArray(kBlockSize - block.size(), ' ');
    return block;
}

void SimEngine::HandleMemoryCommand(const QByteArray& cmd, qint64, QByteArray& out)
{
    // The eighth byte must equal the sum of the first seven modulo 256. For 1B FF 10 00 10 7F 00
    // that is B9, and the command then covers 0x1000 to 0x107F, one block.
    BYTE sum = 0;
    for (int i = 0; i < 7; ++i)
        sum = BYTE(sum + BYTE(cmd[i]));
    const DWORD start = (DWORD(BYTE(cmd[2])) << 8) | BYTE(cmd[3]);
    const DWORD end = (DWORD(BYTE(cmd[4])) << 8) | BYTE(cmd[5]);
    // Rejecting end < start here is also what keeps the unsigned length end - start + 1 below from
    // wrapping.
    if (sum != BYTE(cmd[7]) || end < start)
    {
        ReplyStatus(out, 0x99, 0);
        return;
    }
    // The value FF asks for a read. The answer is an acknowledgement and 128 bytes: the
    // information block at the address the family keeps it, zeros anywhere else.
    if (BYTE(cmd[6]) == 0xFF)
    {
        if (m_opt.silentInfo)
            return;
        const DWORD info = m_traits.family == FirmwareFamily::MemoryWriteLow ? kRv996InfoAddress : kGlantoInfoAddress;
        QByteArray reply(1, char(protocol::kAck));
        reply += start == info ? InfoBlock() : QByteArray(kBlockSize, '\0');
        Reply(out, reply);
        return;
    }
    m_memStart = start;
    m_memEnd = end;
    m_memNext = m_opt.writeReplyNext >= 0 ? DWORD(m_opt.writeReplyNext) : start;
    // Starts as zeros, so any part the host never sends stays blank in the logo.
    m_memData = QByteArray(qsizetype(end - start + 1), '\0');
    const BYTE status = m_opt.writeReplyStatus >= 0 ? BYTE(m_opt.writeReplyStatus) : protocol::kAck;
    // Blocks are taken only after an accepted write command.
    m_mode = m_memNext != 0 && status == protocol::kAck ? Mode::MemoryBlocks : Mode::Command;
    ReplyStatus(out, status, m_memNext);
}

// Takes one block at m_memNext. An error reply leaves that address where it was, so the next block
// received is stored in its place. On a parallel connection neither the simulated faults nor the
// checksum are looked at, since no reply could ask for a repeat.
void SimEngine::HandleBlock(const QByteArray& block, qint64 nowMs, QByteArray& out)
{
    BYTE sum = 0;
    for (int i = 0; i < kBlockSize; ++i)
        sum = BYTE(sum + BYTE(block[i]));
    Log(QStringLiteral("block %1").arg(m_memNext, 4, 16, QLatin1Char('0')), block);
    if (!m_opt.parallel)
    {
        const DWORD faultNext = m_opt.faultReplyNext >= 0 ? DWORD(m_opt.faultReplyNext) : m_memNext;
        if (m_seriousLeft)
        {
            m_seriousLeft = false;
            m_mode = Mode::Command;
            ReplyStatus(out, 0x88, faultNext);
            return;
        }
        if (m_checksumFaultsLeft > 0 || sum != BYTE(block[kBlockSize]))
        {
            if (m_checksumFaultsLeft > 0)
                --m_checksumFaultsLeft;
            // A next address of 0 ends the write, so later bytes are commands again.
            if (faultNext == 0)
                m_mode = Mode::Command;
            ReplyStatus(out, 0x99, faultNext);
            return;
        }
    }
    // The offset can be negative when writeReplyNext lies below the start address, and the last
    // block may reach past the end. Bytes outside the range are dropped by the test in the loop.
    const qsizetype offset = qsizetype(m_memNext) - qsizetype(m_memStart);
    for (int i = 0; i < kBlockSize; ++i)
    {
        if (offset + i >= 0 && offset + i < m_memData.size())
            m_memData[offset + i] = block[i];
        if (m_memNext + DWORD(i) < DWORD(m_memory.size()))
            m_memory[qsizetype(m_memNext) + i] = block[i];
    }
    m_memNext += kBlockSize;
    // The end is inclusive: for 0x1000 to 0x107F the first block moves the address to 0x1080, and
    // the write is complete.
    if (m_memNext > m_memEnd)
    {
        if (m_opt.neverEnds && !m_opt.parallel)
        {
            // Sends the host back to the start address, so the write goes round again without ever
            // delivering the logo.
            m_memNext = m_memStart;
            ReplyStatus(out, protocol::kAck, m_memNext);
            return;
        }
        m_mode = Mode::Command;
        ReplyStatus(out, m_opt.lastBlockStatus >= 0 ? BYTE(m_opt.lastBlockStatus) : protocol::kAck, 0);
        QByteArray raster = m_memData.left(qsizetype(RasterSize()));
        raster.resize(qsizetype(RasterSize()), '\0');
        LogoDelivered(raster, nowMs);
        return;
    }
    ReplyStatus(out, protocol::kAck, m_memNext);
}

// Shared end of the byte-by-byte and block loads: the logo goes to RAM, is printed on a ticket
// that is cut at once, and is stored in slot 1. A paper or off-line fault suppresses the print but
// not the store.
void SimEngine::LogoDelivered(const QByteArray& raster, qint64 nowMs)
{
    m_ram = raster;
    PrintRaster(raster, 0);
    Cut();
    StoreFlash(1, raster, nowMs);
}

BYTE SimEngine::AnsweredModelCode() const
{
    return m_opt.wrongModelCode >= 0 ? BYTE(m_opt.wrongModelCode) : m_modelCode;
}

// An empty array stands for a slot that was never written; PrintRaster and the store command both
// test for it.
QByteArray SimEngine::Flash(int slot) const
{
    auto it = m_flash.find(slot);
    return it == m_flash.end() ? QByteArray() : it->second;
}

int SimEngine::WriteCount(int slot) const
{
    auto it = m_writes.find(slot);
    return it == m_writes.end() ? 0 : it->second;
}

// Fits rows of any width to the print head. With 576 dots the head has 72 bytes: an 80-byte row
// loses its last 8, a 40-byte row gains 32 blank ones. An incomplete last row is left out.
void SimEngine::PrintRows(const QByteArray& rows, int widthBytes)
{
    if (m_opt.statusFault != StatusFault::None)
    {
        Log(m_opt.statusFault == StatusFault::Offline ? QStringLiteral("off line: nothing printed")
                                                      : QStringLiteral("paper out: nothing printed"),
            QByteArray());
        return;
    }
    const int rowBytes = int(m_dotX / 8);
    for (qsizetype at = 0; widthBytes > 0 && at + widthBytes <= rows.size(); at += widthBytes)
    {
        QByteArray row = rows.mid(at, std::min(widthBytes, rowBytes));
        row.resize(rowBytes, '\0');
        m_ticket.push_back(row);
    }
    m_ticketPrinted = true;
}

void SimEngine::PrintRaster(const QByteArray& raster, int sub)
{
    if (m_opt.statusFault != StatusFault::None)
    {
        Log(m_opt.statusFault == StatusFault::Offline ? QStringLiteral("off line: nothing printed")
                                                      : QStringLiteral("paper out: nothing printed"),
            QByteArray());
        return;
    }
    if (raster.isEmpty())
    {
        Log(QStringLiteral("nothing to print"), QByteArray());
        return;
    }
    const int rowBytes = int(m_dotX / 8);
    int first = 0, last = int(m_dotY);
    // The quarters meet without gap or overlap even when the height does not divide by four: 250
    // rows split at 62, 125 and 187. Any other sub prints the whole logo.
    if (sub >= 1 && sub <= 4)
    {
        first = int(m_dotY) * (sub - 1) / 4;
        last = int(m_dotY) * sub / 4;
    }
    for (int y = first; y < last; ++y)
        m_ticket.push_back(raster.mid(qsizetype(y) * rowBytes, rowBytes));
    m_ticketPrinted = true;
}

void SimEngine::PaperFeed(int lines)
{
    if (m_ticket.empty())
        return; // paper before the first printed dot is not part of the ticket
    for (int i = 0; i < lines * kRowsPerLineFeed; ++i)
        m_ticket.push_back(QByteArray(qsizetype(m_dotX / 8), '\0'));
}

// Ends the ticket. A file is made only if something was printed and an output folder is set, but
// the rows are dropped in every case, so the next ticket starts empty.
void SimEngine::Cut()
{
    if (m_ticketPrinted && !m_opt.outputDir.isEmpty())
    {
        const QString path = QDir(m_opt.outputDir).filePath(QString::asprintf("ticket-%04d.png", ++m_ticketNumber));
        const QByteArray png = EncodePng(m_ticket, int(m_dotX));
        if (!png.isEmpty())
            WriteFile({path, png, true});
    }
    m_ticket.clear();
    m_ticketPrinted = false;
}

// Clears what a printer loses without power, including a ticket not yet cut. The flash slots,
// their write counts and the stored graphics remain. This is also the only place here that ends
// the dead state set by a power loss.
void SimEngine::PowerCycle()
{
    m_pending.clear();
    m_mode = Mode::Command;
    m_raster.clear();
    m_rasterHeader.clear();
    m_ram.clear();
    m_byteLoad.clear();
    m_speed = m_opt.baud;
    m_busyUntil = 0;
    m_replyWhenReady.clear();
    m_ticket.clear();
    m_ticketPrinted = false;
    m_powerFailed = false;
    m_deadRasterLeft = 0;
    Log(QStringLiteral("power off"), QByteArray());
}

void SimEngine::ConnectionClosed()
{
    // Has to be worked out before the lines below wipe the evidence. Unlike PowerCycle, closing
    // the connection keeps the RAM logo, the line speed, the busy time and the open ticket.
    const bool cut = !m_pending.isEmpty() || m_mode != Mode::Command;
    m_pending.clear();
    m_mode = Mode::Command;
    m_raster.clear();
    m_rasterHeader.clear();
    m_byteLoad.clear();
    m_deadRasterLeft = 0;
    Log(cut ? QStringLiteral("connection closed (the command in progress dropped)") : QStringLiteral("connection closed"),
        QByteArray());
    SaveState();
}

// Closes the run: leftover unknown bytes are logged, an uncut ticket is written out, and the state
// is saved.
void SimEngine::Finish()
{
    FlushUnknown();
    Cut();
    SaveState();
}

bool SimEngine::WritePng(const QString& path, const std::vector<QByteArray>& rows, int width)
{
    const QByteArray png = EncodePng(rows, width);
    return !png.isEmpty() && WriteFileAtomically(path, png);
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
// part-way leaves the previous file whole.
bool SimEngine::WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// Hands over the files collected in deferred mode and empties the queue, so each is given out
// once. Tickets among them are listed only when the caller reports them through FilesWritten.
std::vector<PendingFile> SimEngine::TakeFiles()
{
    std::vector<PendingFile> files = std::exchange(m_files, {});
    if (!m_logPending.isEmpty())
        files.push_back({m_opt.byteLog, std::exchange(m_logPending, {}), false, true});
    return files;
}

// Log text has to be appended, since replacing the file would lose the earlier lines; everything
// else replaces its file as a whole.
bool SimEngine::WritePendingFile(const PendingFile& file)
{
    if (!file.append)
        return WriteFileAtomically(file.path, file.bytes);
    QFile log(file.path);
    return log.open(QIODevice::WriteOnly | QIODevice::Append) && log.write(file.bytes) == file.bytes.size();
}

// In deferred mode the file is only queued. Otherwise it is written now, and a ticket whose write
// fails is neither listed nor logged.
void SimEngine::WriteFile(PendingFile file)
{
    if (m_deferFiles)
    {
        m_files.push_back(std::move(file));
        return;
    }
    if (WriteFileAtomically(file.path, file.bytes))
        FilesWritten({file});
}

void SimEngine::FilesWritten(const std::vector<PendingFile>& files)
{
    for (const PendingFile& f : files)
        if (f.ticket)
        {
            m_tickets << f.path;
            Log(QStringLiteral("ticket %1").arg(f.path), QByteArray());
        }
}

// Row bytes go into the image unchanged: in Format_Mono the highest bit is the leftmost dot, and
// the colour table makes bit 1 black. No rows, or a width that is not positive, gives an empty
// result.
QByteArray SimEngine::EncodePng(const std::vector<QByteArray>& rows, int width)
{
    if (rows.empty() || width <= 0)
        return {};
    QImage image(width, int(rows.size()), QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const int bytes = (width + 7) / 8;
    for (int y = 0; y < int(rows.size()); ++y)
    {
        uchar* line = image.scanLine(y);
        // A new QImage has undefined contents, so each line is cleared first; rows shorter than
        // the line then end in white.
        std::memset(line, 0, size_t(bytes));
        std::memcpy(line, rows[size_t(y)].constData(), size_t(std::min<qsizetype>(bytes, rows[size_t(y)].size())));
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return png;
}

// A missing, unreadable or oversized file simply leaves the memory empty; it is not an error. The
// limit is 64 MiB.
void SimEngine::LoadState()
{
    if (m_opt.stateFile.isEmpty())
        return;
    QFile file(m_opt.stateFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() > (64 << 20))
        return;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root.value(QStringLiteral("model")).toString() != m_model)
        return; // another model's flash means nothing to this one
    if (m_generic)
        m_generic->Load(root.value(QStringLiteral("graphics")).toObject());
    const QJsonObject slotMap = root.value(QStringLiteral("slots")).toObject();
    for (auto it = slotMap.begin(); it != slotMap.end(); ++it)
    {
        bool ok = false;
        // Keys must be decimal numbers from 0 to 255, the range of the one-byte slot parameter;
        // other entries are skipped.
        const int slot = it.key().toInt(&ok);
        if (!ok || slot < 0 || slot > 255)
            continue;
        const QJsonObject s = it.value().toObject();
        QByteArray data = QByteArray::fromBase64(s.value(QStringLiteral("data")).toString().toLatin1());
        // Cuts or pads to the size configured now, as PrintRaster and the store commands expect
        // whole rasters.
        data.resize(qsizetype(RasterSize()), '\0');
        m_flash[slot] = data;
        // A count, whatever the file says: never below 0.
        m_writes[slot] = std::max(0, s.value(QStringLiteral("writes")).toInt());
    }
}

// Rewrites the complete state each time, with the slot numbers as decimal keys and the rasters in
// Base64. The model name goes in because LoadState ignores a file that names another one.
void SimEngine::SaveState()
{
    if (m_opt.stateFile.isEmpty())
        return;
    QJsonObject slotMap;
    for (const auto& [slot, data] : m_flash)
    {
        QJsonObject s;
        s.insert(QStringLiteral("data"), QString::fromLatin1(data.toBase64()));
        s.insert(QStringLiteral("writes"), WriteCount(slot));
        slotMap.insert(QString::number(slot), s);
    }
    QJsonObject root;
    root.insert(QStringLiteral("model"), m_model);
    root.insert(QStringLiteral("slots"), slotMap);
    if (m_generic)
        root.insert(QStringLiteral("graphics"), m_generic->Save());
    WriteFile({m_opt.stateFile, QJsonDocument(root).toJson(), false});
}

} // namespace sim
