// SPDX-License-Identifier: Apache-2.0
#pragma once
// The printer emulator's engine: one model, played from its configuration file. It is fed the bytes
// the program sends and answers as the printer would; its parser keeps its state between feeds, so a
// command split over several writes is still understood. Pure logic: the line (pseudo-terminal or
// FIFO) is SimRunner's.

#include "GenericForms.h"
#include "SimModels.h"
#include "framework/Types.h"
#include "libs/config/LoadCfgPrnFile.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QFile>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace sim {

// What the status query reports besides "on line": DLE EOT n answers with the bits of this state.
enum class StatusFault { None, Offline, PaperOut };

// A file the engine has to write (state, ticket). Kept for the runner when writes are deferred.
struct PendingFile {
    QString path;
    QByteArray bytes;
    bool ticket = false; // a printed ticket: listed in Tickets() once it is on disk
    bool append = false; // added to the end of the file (the byte log) instead of replacing it
};

struct SimOptions {
    QString configPath;          // the model's configuration file
    QString model;               // empty: the file's base name
    QString outputDir;           // tickets go here as ticket-NNNN.png; empty: none written
    QString stateFile;           // flash slots and write counters; empty: kept in memory only
    QString byteLog;             // every byte received, in hex, one command a line; empty: none
    int resetMs = 3000;          // busy time after a flash write
    DWORD baud = 9600;           // the printer's line speed at power-on
    bool lineSpeed = true;       // false on the USB and parallel roads: no speed to match
    bool parallel = false;       // one-way: nothing is answered
    QString release = "1.00";    // firmware release text (GS I 3)
    QString juvRelease = "1.80"; // JUV92 release text (GS I 6)
    int secondCode = -1;         // GS I 5; -1: the model code
    int subModel = 1;            // GS I 4 ("Csubmodel")
    // Faults.
    bool noAnswer = false;       // answers nothing at all
    int wrongModelCode = -1;     // GS I 1 answers this code instead of the configured one
    bool silentRelease = false;  // GS I 3 (the firmware release) is not answered
    int silentModelQueries = 0;  // the first N model-code queries (GS I 1) are not answered
    int checksumErrors = 0;      // the first N memory blocks are answered 0x99
    bool seriousError = false;   // the first memory block is answered 0x88
    bool refuseStore = false;    // every store is refused: the acknowledged one is answered 0x55
    int writeReplyNext = -1;     // the memory write command is answered 0xAA with this next address
    bool neverEnds = false;      // after the last memory block the first one is asked for again
    bool noLogosTag = false;     // the information block names no logo area
    bool silentInfo = false;     // the information request is not answered
    int logoAreaEnd = -1;        // the information block gives this end address instead
    int writeReplyStatus = -1;   // the memory write command is answered with this status (-1: 0xAA)
    int faultReplyNext = -1;     // the 0x99 and 0x88 fault replies give this next address (-1: the block's)
    int lastBlockStatus = -1;    // the last memory block is answered with this status and next 0 (-1: 0xAA)
    bool refuseByteLoadStart = false; // the byte-load start is answered 0x55
    int refuseByteAt = -1;       // the byte-load's byte at this position (from 0) is answered 0x55
    int slowByteAt = -1;         // the byte-load's byte at this position is answered after 2 s (a flash write)
    // The power goes, once, when this many raster bytes are still to come: the rest of the raster
    // is lost, and the line is cut as the next bytes after it arrive (the program's write has
    // returned by then).
    int powerLossRasterLeft = -1;
    StatusFault statusFault = StatusFault::None; // the status reports it; nothing is printed
    // The non-volatile memory of a printer of the keyed or legacy form, in bytes; -1: 262144 for the
    // keyed form, 65536 for the legacy one.
    qint64 nvCapacity = -1;
};

class SimEngine {
public:
    explicit SimEngine(SimOptions options);

    // Reads the configuration and the state file; false with a reason when the model cannot be played.
    bool Load(QString* error = nullptr);

    // Bytes that arrived while the program's line ran at programBaud (0: not a serial line). Replies
    // are appended to out.
    void Feed(const BYTE* data, size_t length, qint64 nowMs, DWORD programBaud, QByteArray& out);
    // The line has been quiet for a while: a command that could still have grown is taken as it is.
    void Idle(qint64 nowMs, QByteArray& out);
    // Replies that are due by now (the acknowledgement of a store once its flash write is over).
    void Tick(qint64 nowMs, QByteArray& out);
    // Writes the ticket being printed, if any, and the state.
    void Finish();

    // Deferred: state and ticket files are kept for TakeFiles() instead of written at once, so that
    // a runner writes them outside its lock and reports the ones written with FilesWritten().
    void DeferFiles(bool on) { m_deferFiles = on; }
    std::vector<PendingFile> TakeFiles();
    void FilesWritten(const std::vector<PendingFile>& files);
    static bool WriteFileAtomically(const QString& path, const QByteArray& bytes);
    static bool WritePendingFile(const PendingFile& file);
    // The network road's client went: a command or raster cut off with it is dropped (never taken
    // as the start of the next client's bytes); RAM and flash stay.
    void ConnectionClosed();
    // The power went: RAM, the half-read command and the line speed are gone; flash stays.
    void PowerCycle();
    // The power-loss fault fired during the last feed: the runner is to cut the line now (once).
    bool TakePowerLossDue() { return std::exchange(m_powerLossDue, false); }
    // Every byte that reached the printer, taken or ignored.
    qint64 ReceivedBytes() const { return m_received; }

    bool IsBusy(qint64 nowMs) const { return nowMs < m_busyUntil; }
    DWORD Speed() const { return m_speed; }
    QString Model() const { return m_model; }
    BYTE ModelCode() const { return m_modelCode; }
    DWORD DotX() const { return m_dotX; }
    DWORD DotY() const { return m_dotY; }
    int LogoCount() const { return m_nLogos; }

    // What the printer holds (printer polarity: bit 1 = printed dot, rows top first).
    QByteArray Ram() const { return m_ram; }
    // Memory written by the memory-write protocol, from address on.
    QByteArray Memory(DWORD address, int length) const { return m_memory.mid(qsizetype(address), length); }
    QByteArray Flash(int slot) const;
    int WriteCount(int slot) const;
    QStringList Tickets() const { return m_tickets; }
    // The stored-graphics memory of a printer of the keyed or legacy form; null for the maker's.
    const GenericForms* Generic() const { return m_generic.get(); }
    // The byte log's lines so far (also written to SimOptions::byteLog).
    QStringList LogLines() const { return m_logLines; }

    // The rows of a raster (printer polarity) as a picture, printed dots black.
    static bool WritePng(const QString& path, const std::vector<QByteArray>& rows, int width);
    static QByteArray EncodePng(const std::vector<QByteArray>& rows, int width);

    enum class Kind { Status, Ident, Speed, LineFeed, Memory, ByteLoadStart, TxLogo, RamFlash, FlashRam, PrtRam, PrtLogo, Cut };

private:
    struct Pattern {
        Kind kind;
        QByteArray bytes;
        int fixed = 0;             // leading bytes that must match; the rest are parameters
        int slot = 0;
        int sub = 0;               // 1..4 for a sub-logo, 0 for the whole logo
        QString name;
    };
    enum class Mode { Command, Raster, BmpHeader, MemoryBlocks, ByteLoad };

    void BuildPatterns();
    bool IsMemoryFamily() const;
    size_t RasterSize() const { return size_t(m_dotX) * m_dotY / 8; }

    void Parse(qint64 nowMs, QByteArray& out, bool force);
    void Execute(const Pattern& p, const QByteArray& bytes, qint64 nowMs, QByteArray& out);
    void RasterDone(qint64 nowMs);
    void HandleMemoryCommand(const QByteArray& cmd, qint64 nowMs, QByteArray& out);
    void HandleBlock(const QByteArray& block, qint64 nowMs, QByteArray& out);
    void Reply(QByteArray& out, const QByteArray& bytes);
    void ReplyStatus(QByteArray& out, BYTE status, DWORD next);
    void StoreFlash(int slot, const QByteArray& raster, qint64 nowMs);
    // A logo that a family's memory write or byte load delivered: kept in RAM and slot 1, and
    // printed once as the printer's proof of it.
    void LogoDelivered(const QByteArray& raster, qint64 nowMs);
    BYTE AnsweredModelCode() const;
    void PrintRaster(const QByteArray& raster, int sub);
    // Rows of widthBytes bytes printed as they are, cut or padded to the printer's width.
    void PrintRows(const QByteArray& rows, int widthBytes);
    void PaperFeed(int lines);
    void Cut();
    void Log(const QString& what, const QByteArray& bytes);
    void LoadState();
    void SaveState();
    void WriteFile(PendingFile file);
    BYTE StatusByte(BYTE n) const;
    QByteArray InfoBlock() const;
    QByteArray BitmapToRaster(const QByteArray& header, const QByteArray& rows) const;

    SimOptions m_opt;
    CLoadCfgPrnFile m_cfg;
    QString m_model;
    ModelTraits m_traits;
    BYTE m_modelCode = 0;
    DWORD m_dotX = 0, m_dotY = 0;
    int m_nLogos = 1;
    DWORD m_speed = 9600;
    qint64 m_busyUntil = 0;
    qint64 m_received = 0;
    QByteArray m_replyWhenReady; // sent once the busy time is over
    bool m_deferFiles = false;
    std::vector<PendingFile> m_files;
    QByteArray m_logPending; // byte-log text not yet written (deferred files)

    std::unique_ptr<GenericForms> m_generic;
    std::vector<Pattern> m_patterns;
    QByteArray m_pending;
    Mode m_mode = Mode::Command;

    // Raster being received.
    QByteArray m_rasterHeader;
    QByteArray m_raster;
    size_t m_rasterWanted = 0;
    int m_rasterSlot = 0;
    int m_powerLossRasterLeft = -1;
    bool m_powerFailed = false;     // dead since the fault: nothing is taken any more
    size_t m_deadRasterLeft = 0;    // raster bytes still to come that the dead printer drops
    bool m_powerLossDue = false;
    void TakeDead(size_t count);

    // Memory-write protocol.
    DWORD m_memStart = 0, m_memEnd = 0, m_memNext = 0;
    QByteArray m_memData;
    QByteArray m_memory = QByteArray(0x10000, '\0');
    int m_checksumFaultsLeft = 0;
    int m_silentModelQueriesLeft = 0;
    bool m_seriousLeft = false;
    size_t m_byteLoadLeft = 0;
    QByteArray m_byteLoad;

    QByteArray m_ram;
    std::map<int, QByteArray> m_flash;
    std::map<int, int> m_writes;

    std::vector<QByteArray> m_ticket;
    bool m_ticketPrinted = false;
    QStringList m_tickets;
    QStringList m_logLines;
    std::unique_ptr<QFile> m_logFile;
    QByteArray m_unknown;
    void FlushUnknown();
    int m_ticketNumber = 0;
};

// The memory-area layout the memory-write families report in their information block.
constexpr DWORD kGlantoInfoAddress = 0x8000;
constexpr DWORD kRv996InfoAddress = 0x0480;
constexpr DWORD kLogoAreaStart = 0x9000;
constexpr DWORD kParallelLogoStart = 0xC000;
constexpr DWORD kParallelLogoEnd = 0xCFFF;

} // namespace sim
