// SPDX-License-Identifier: Apache-2.0
#pragma once
// The memory-write protocol of the firmware families, on plain buffers: the memory command, the
// information block, the block checksum and the rules that follow the printer's replies. The view's
// transfers drive the port; everything here runs without one.

#include "framework/Types.h"

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

namespace family {

constexpr DWORD kBlockSize = 128;
constexpr DWORD kInfoBlockSize = 128;
constexpr BYTE kAccepted = 0xAA;
constexpr BYTE kChecksumError = 0x99;
constexpr BYTE kSeriousError = 0x88;
// The printer's end of a transfer after a block (the next address is not read with it).
constexpr BYTE kFinished = 0xBB;
// Replies to the same block in a row that are still answered by sending it again.
constexpr int kChecksumRetries = 3;

// ESC 0xFF, start and end (high byte first), 0xFF to read or 0x00 to write, and the sum.
std::array<BYTE, 8> MemoryCommand(DWORD start, DWORD end, bool read);
// The low 8 bits of the sum of the bytes.
BYTE Checksum(const BYTE* bytes, size_t count);
// 128 data bytes followed by their sum.
std::array<BYTE, kBlockSize + 1> Block(const BYTE* data);

// The logo area named by the "LOGOS:" tag of an information block.
struct LogoArea {
    bool found = false;
    DWORD start = 0;
    DWORD end = 0;
};
// Looks for "LOGOS:" without case, giving up after 128 comparison steps; a partial match that fails
// starts the tag again at the failing character. A tag without its four bytes counts as missing.
LogoArea ParseInfoBlock(const BYTE* block, size_t size);

// Why an area cannot take a logo of that many bytes (None when it can).
enum class AreaFault { None, NoTag, Reversed, TooSmall };
AreaFault CheckArea(const LogoArea& area, size_t logoBytes);

// A reply to the write command or to a block: the next address counts only with 0xAA, 0x99 and
// 0x88, and is 0 otherwise. The status decides what the reply means; the address follows it.
struct Reply {
    BYTE status = 0;
    DWORD next = 0;
};
Reply ReadReply(const BYTE* reply);

// How a block transfer ended.
enum class Outcome {
    Done,           // 0xAA with next address 0, or 0xBB after a block
    SeriousError,   // 0x88, to the write command or to a block
    ChecksumErrors, // 0x99 more than three times in a row, or 0x99 to the write command
    SendFailed,     // the write command or a block did not go out, or its reply did not come
    BadAddress,     // the printer asked for a block outside the prepared data
    NoEnd,          // the printer asked for more blocks than its range can need
    Refused         // a status that is no answer of the protocol, or 0xBB before any block
};

// The port side of a block transfer: each send returns false when the bytes did not go out or the
// three reply bytes did not come back.
struct BlockPort {
    std::function<bool(const BYTE* command, DWORD length, BYTE* reply)> sendWrite;
    std::function<bool(const BYTE* block, DWORD length, BYTE* reply)> sendBlock;
    std::function<void()> step; // an accepted reply: one progress step
};

struct BlockResult {
    Outcome outcome = Outcome::SendFailed;
    BYTE status = 0;   // the last status the printer gave
    DWORD next = 0;    // the last next address the printer gave
    size_t blocks = 0; // blocks sent, repeats included
};

// Sends data (byte k for address start + k, a whole number of blocks) into start..end by the
// printer's replies. The status of each reply decides first: only an accepted write command opens
// the transfer, and only 0xAA with next address 0 (or 0xBB after a block) ends it well; 0x99 sends
// the block at next again. A next address is taken only when a whole block from it lies in the
// data and starts in the range; every block counts against a budget of four sends per block of
// the range.
BlockResult RunBlockTransfer(const std::vector<BYTE>& data, DWORD start, DWORD end, const BlockPort& port);

// The progress count of a transfer into start..end: its length divided by 128.
DWORD ProgressSteps(DWORD start, DWORD end);

// The logo padded with zero bytes to whole blocks.
std::vector<BYTE> PadToBlocks(const BYTE* logo, size_t size);

// The byte-by-byte load: the zero bytes after the data for that model byte.
DWORD ByteLoadTrailer(BYTE modelByte);
// The model bytes whose block transfer goes out in packs.
bool IsPackModel(BYTE modelByte);

} // namespace family
