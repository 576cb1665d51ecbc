// SPDX-License-Identifier: Apache-2.0
// The memory-write protocol against a printer that says anything: the information block parsed and
// checked, then the reply loop driven by the replies that follow, over data sized exactly, so that a
// block read outside it is caught.

#include "FuzzSeeds.h"
#include "transmission/FamilyProtocol.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<QByteArray> Seeds()
{
    QByteArray info(128, ' ');
    info.replace(20, 10, QByteArray("LOGOS:\x90\x00\x90\xFF", 10));
    const QByteArray accept = QByteArray("\xAA\x90\x00\xAA\x90\x80\xAA\x00\x00", 9);
    const QByteArray retry = QByteArray("\xAA\x90\x00\x99\x90\x00\x99\x90\x00\x99\x90\x00\x99\x90\x00", 15);
    const QByteArray outside = QByteArray("\xAA\x8F\x80\xAA\x90\xC0\x88\x90\x80\xBB\x12\x34", 12);
    return {QByteArray(1, '\x02') + info + accept, QByteArray(1, '\x02') + info + retry,
            QByteArray(1, '\x01') + info + outside, QByteArray(1, '\x03') + QByteArray(128, 'L') + accept};
}

} // namespace

EMBLAZER_FUZZ_SEEDS(Seeds())

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1)
        return 0;
    // First byte: the logo's size in blocks (1 to 8) and whether the area comes from the block.
    const size_t blocks = size_t(bytes[0] & 7) + 1;
    const bool fromBlock = (bytes[0] & 8) == 0;
    ++bytes;
    --size;
    const size_t infoSize = std::min<size_t>(size, family::kInfoBlockSize);
    std::vector<BYTE> info(bytes, bytes + infoSize);
    const family::LogoArea area = family::ParseInfoBlock(info.data(), info.size());
    bytes += infoSize;
    size -= infoSize;

    std::vector<BYTE> logo(blocks * family::kBlockSize - (bytes[-1] & 0x3F), 0x5A);
    const std::vector<BYTE> data = family::PadToBlocks(logo.data(), logo.size());
    DWORD start = area.start;
    DWORD end = area.end;
    if (fromBlock)
    {
        if (family::CheckArea(area, logo.size()) != family::AreaFault::None)
            return 0;
    }
    else if (!area.found)
    {
        start = 0x9000;
        end = 0x9000 + DWORD(data.size()) - 1;
    }

    size_t next = 0;
    size_t sent = 0;
    auto answer = [&](BYTE* reply) {
        if (size - next < 3)
            return false;
        std::copy(bytes + next, bytes + next + 3, reply);
        next += 3;
        return true;
    };
    family::BlockPort port;
    port.sendWrite = [&](const BYTE*, DWORD, BYTE* reply) { return answer(reply); };
    port.sendBlock = [&](const BYTE* block, DWORD length, BYTE* reply) {
        if (length != family::kBlockSize + 1 || block[family::kBlockSize] != family::Checksum(block, family::kBlockSize))
            std::abort();
        ++sent;
        return answer(reply);
    };
    const family::BlockResult result = family::RunBlockTransfer(data, start, end, port);
    const size_t rangeBlocks = end >= start ? (size_t(end - start) + family::kBlockSize) / family::kBlockSize : 0;
    if (sent != result.blocks || sent > rangeBlocks * (family::kChecksumRetries + 1))
        std::abort();
    return 0;
}
