// SPDX-License-Identifier: Apache-2.0
#include "transmission/FamilyProtocol.h"

#include <cctype>
#include <cstring>

namespace family {

// Only the low 16 bits of each address go out. Writing 0x0000 to 0x007F gives 1B FF 00 00 00 7F 00
// and the sum 0x99.
std::array<BYTE, 8> MemoryCommand(DWORD start, DWORD end, bool read)
{
    std::array<BYTE, 8> c = {0x1B, 0xFF, BYTE(start >> 8), BYTE(start), BYTE(end >> 8), BYTE(end), BYTE(read ? 0xFF : 0x00), 0};
    // The sum covers the seven bytes before it, so they must be final here.
    c[7] = Checksum(c.data(), 7);
    return c;
}

BYTE Checksum(const BYTE* bytes, size_t count)
{
    BYTE sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum = BYTE(sum + bytes[i]);
    return sum;
}

std::array<BYTE, kBlockSize + 1> Block(const BYTE* data)
{
    std::array<BYTE, kBlockSize + 1> block{};
    // Copies a full block without a length check: the caller must have kBlockSize readable bytes
    // at data.
    std::memcpy(block.data(), data, kBlockSize);
    block[kBlockSize] = Checksum(data, kBlockSize);
    return block;
}

LogoArea ParseInfoBlock(const BYTE* block, size_t size)
{
    static const char tag[] = "LOGOS:";
    constexpr size_t tagLength = sizeof tag - 1;
    constexpr int maxSteps = 128;
    LogoArea area;
    if (!block)
        return area;
    size_t i = 0;
    size_t matched = 0;
    // A failed partial match costs a step without advancing i, so "LLOGOS:" takes eight steps for
    // its seven characters.
    for (int steps = 0; steps < maxSteps && i < size; ++steps)
    {
        if (std::toupper(block[i]) == tag[matched])
        {
            ++i;
            if (++matched == tagLength)
            {
                // Here i is just past the colon; the check keeps the four address reads inside the
                // block.
                if (size - i < 4)
                    return area;
                area.found = true;
                area.start = (DWORD(block[i]) << 8) | block[i + 1];
                area.end = (DWORD(block[i + 2]) << 8) | block[i + 3];
                return area;
            }
        }
        else if (matched > 0)
            matched = 0; // the failing character may begin the tag
        else
            ++i;
    }
    return area;
}

AreaFault CheckArea(const LogoArea& area, size_t logoBytes)
{
    if (!area.found)
        return AreaFault::NoTag;
    if (area.start > area.end)
        return AreaFault::Reversed;
    // The end address is inclusive, so 0x0000 to 0x007F holds 128 bytes. The Reversed test above
    // keeps the subtraction from wrapping.
    if (size_t(area.end - area.start) + 1 < logoBytes)
        return AreaFault::TooSmall;
    return AreaFault::None;
}

// All three reply bytes must be present when the status is one that carries an address.
Reply ReadReply(const BYTE* reply)
{
    Reply r;
    r.status = reply[0];
    if (r.status == kAccepted || r.status == kChecksumError || r.status == kSeriousError)
        r.next = (DWORD(reply[1]) << 8) | reply[2];
    return r;
}

BlockResult RunBlockTransfer(const std::vector<BYTE>& data, DWORD start, DWORD end, const BlockPort& port)
{
    BlockResult result;
    const std::array<BYTE, 8> command = MemoryCommand(start, end, false);
    BYTE raw[3] = {};
    if (!port.sendWrite(command.data(), DWORD(command.size()), raw))
        return result;
    Reply reply = ReadReply(raw);
    // Reads reply by reference, so the result reports the latest reply held when the transfer
    // ends.
    auto end_with = [&](Outcome outcome) {
        result.outcome = outcome;
        result.status = reply.status;
        result.next = reply.next;
        return result;
    };
    // Nothing was written yet: a printer that does not accept the range has taken no logo.
    switch (reply.status)
    {
    case kAccepted:
        break;
    case kSeriousError:
        return end_with(Outcome::SeriousError);
    case kChecksumError:
        return end_with(Outcome::ChecksumErrors);
    default:
        return end_with(Outcome::Refused);
    }
    // Rounds up to whole blocks: a length of 128 gives 1 and 129 gives 2. A reversed range gives
    // 0.
    const size_t rangeBlocks = end >= start ? (size_t(end - start) + kBlockSize) / kBlockSize : 0;
    const size_t budget = rangeBlocks * (kChecksumRetries + 1);
    int errors = 0; // 0x99 replies in a row
    for (;;)
    {
        switch (reply.status)
        {
        case kAccepted:
            // The reply to the write command passes through here too, so address 0 in it ends the
            // transfer before any block is sent.
            if (reply.next == 0)
                return end_with(Outcome::Done);
            // Only an unbroken run of checksum errors counts; an accepted block starts the count
            // afresh.
            errors = 0;
            if (port.step)
                port.step();
            break;
        case kChecksumError:
            // Errors one to three send the block again, the fourth in a row gives up.
            if (++errors > kChecksumRetries)
                return end_with(Outcome::ChecksumErrors);
            break; // the block at next again
        case kSeriousError:
            return end_with(Outcome::SeriousError);
        case kFinished:
            return end_with(Outcome::Done);
        default:
            return end_with(Outcome::Refused);
        }
        // The test against start comes first, so the subtraction cannot wrap. With 256 data bytes
        // from 0x1000, address 0x1080 still fits a whole block and 0x1081 does not.
        if (reply.next < start || reply.next > end || size_t(reply.next - start) + kBlockSize > data.size())
            return end_with(Outcome::BadAddress);
        // Stops a printer that keeps accepting blocks but never reports the end, which would
        // otherwise loop forever.
        if (result.blocks >= budget)
            return end_with(Outcome::NoEnd);
        const std::array<BYTE, kBlockSize + 1> block = Block(data.data() + (reply.next - start));
        ++result.blocks;
        // When the send fails, reply still holds the previous answer, and that is what the result
        // reports.
        if (!port.sendBlock(block.data(), DWORD(block.size()), raw))
            return end_with(Outcome::SendFailed);
        reply = ReadReply(raw);
    }
}

DWORD ProgressSteps(DWORD start, DWORD end)
{
    // Rounds down, unlike the block budget: a range of 200 bytes gives one step.
    return end >= start ? (end - start + 1) / kBlockSize : 0;
}

std::vector<BYTE> PadToBlocks(const BYTE* logo, size_t size)
{
    // A size of 130 becomes 256 bytes. Size 0 gives an empty vector, and the copy is skipped, so
    // logo may then be null.
    std::vector<BYTE> data((size + kBlockSize - 1) / kBlockSize * kBlockSize, 0);
    if (size)
        std::memcpy(data.data(), logo, size);
    return data;
}

DWORD ByteLoadTrailer(BYTE modelByte)
{
    return modelByte == 0x16 || modelByte == 0x86 ? 16 : 0;
}

bool IsPackModel(BYTE modelByte)
{
    return modelByte == 0x60 || modelByte == 0x61;
}

} // namespace family
