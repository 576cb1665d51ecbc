// SPDX-License-Identifier: Apache-2.0
// The memory-write rules on buffers: the information block's tag search and the reply loop against
// a scripted printer.

#include "transmission/FamilyProtocol.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

using namespace family;

namespace {

// Checks the memory-write protocol without a device: the eight-byte range command, the search for
// the logo area in an information block, the check that this area holds the logo, and the reply
// loop that sends the blocks. The first three are plain calls on buffers. For the loop,
// ScriptedPrinter gives RunBlockTransfer a port whose sends take three-byte replies from a queue
// and note which block went out, so a case can compare the outcome, the order of blocks and the
// number of steps.
std::vector<BYTE> Bytes(const std::string& text)
{
    return std::vector<BYTE>(text.begin(), text.end());
}

// The command is 1B FF, the start and end with the high byte first, a direction byte (FF read, 00
// write) and the low byte of the sum of the seven bytes before it. For reading 0x8000 to 0x807F,
// 1B+FF+80+00+80+7F+FF = 0x398, so the last byte is 98.
TEST(FamilyProtocol, MemoryCommandCarriesRangeDirectionAndSum)
{
    struct Case {
        DWORD start, end;
        bool read;
        std::array<BYTE, 8> bytes;
    };
    const Case cases[] = {
        {0x8000, 0x807F, true, {0x1B, 0xFF, 0x80, 0x00, 0x80, 0x7F, 0xFF, 0x98}},
        {0x0480, 0x04FF, true, {0x1B, 0xFF, 0x04, 0x80, 0x04, 0xFF, 0xFF, 0xA0}},
        {0xC000, 0xCFFF, false, {0x1B, 0xFF, 0xC0, 0x00, 0xCF, 0xFF, 0x00, 0xA8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MemoryCommand(c.start, c.end, c.read), c.bytes) << std::hex << c.start;
}

TEST(FamilyProtocol, InfoBlockTagSearch)
{
    // The length is passed because the area contains a zero byte, at which a plain C string would
    // end.
    const std::string area("\x90\x00\x93\xFF", 4);
    struct Case {
        const char* what;
        std::string block;
        bool found;
    };
    // LOGLOGOS: and LLOGOS: break off a match on an L that itself opens the real tag, so the
    // search must try that byte again as a first letter. After 123 spaces the six characters of
    // the tag would end at step 129, one too many.
    const Case cases[] = {
        {"among the other tags", std::string("PARAM:\1\2\3\4FONTS:\0\0\0\0LOGOS:", 26) + area + "PROGR:", true},
        {"without case", std::string("logos:") + area, true},
        {"after a partial match that fails on the tag's start", std::string("LOGLOGOS:") + area, true},
        {"after a doubled first letter", std::string("LLOGOS:") + area, true},
        {"missing", "PARAM:FONTS:PROGR:PRMOD:GLANT73E", false},
        {"without its four bytes", std::string("LOGOS:\x90\x00\x93", 9), false},
        {"past the 128 comparison steps", std::string(123, ' ') + "LOGOS:" + area, false},
    };
    for (const Case& c : cases)
    {
        const std::vector<BYTE> block = Bytes(c.block);
        const LogoArea found = ParseInfoBlock(block.data(), block.size());
        EXPECT_EQ(found.found, c.found) << c.what;
        if (c.found)
        {
            EXPECT_EQ(found.start, 0x9000u) << c.what;
            EXPECT_EQ(found.end, 0x93FFu) << c.what;
        }
    }
    // 122 spaces and the six tag characters make exactly 128 steps. The four address bytes behind
    // them do not count towards the limit.
    const std::vector<BYTE> last = Bytes(std::string(122, ' ') + "LOGOS:" + area);
    EXPECT_TRUE(ParseInfoBlock(last.data(), last.size()).found) << "the last tag the steps reach";
}

// Both ends belong to the area, so 0x9000 to 0x93FF holds 0x400 = 1024 bytes and 0x93FE is one
// short. The reversed case asks for 0 bytes: 0x8FFF - 0x9000 + 1 is 0, so a check of the size
// alone would let it pass.
TEST(FamilyProtocol, AreaMustHoldTheLogo)
{
    EXPECT_EQ(CheckArea({false, 0, 0}, 1024), AreaFault::NoTag);
    EXPECT_EQ(CheckArea({true, 0x9000, 0x8FFF}, 0), AreaFault::Reversed);
    EXPECT_EQ(CheckArea({true, 0x9000, 0x93FE}, 1024), AreaFault::TooSmall);
    EXPECT_EQ(CheckArea({true, 0x9000, 0x93FF}, 1024), AreaFault::None);
}

// A printer that answers from a script; a send past the script fails as a silent line would.
struct ScriptedPrinter {
    std::deque<std::array<BYTE, 3>> replies;
    std::vector<DWORD> blocksAt; // offsets of the blocks sent, from their bytes' position in data
    int steps = 0;
    // Must be set before the first block is sent, because sendBlock looks the block up in it.
    const std::vector<BYTE>* data = nullptr;

    // The callbacks hold a pointer to this object, so it must outlive the port and must not move.
    BlockPort Port()
    {
        BlockPort port;
        // A command of another length fails without using up a reply.
        port.sendWrite = [this](const BYTE*, DWORD length, BYTE* reply) { return length == 8 && Answer(reply); };
        port.sendBlock = [this](const BYTE* block, DWORD length, BYTE* reply) {
            EXPECT_EQ(length, kBlockSize + 1);
            EXPECT_EQ(block[kBlockSize], Checksum(block, kBlockSize));
            // The offset is found by content and the first equal block wins, so a test that checks
            // blocksAt needs blocks that differ from one another.
            for (DWORD at = 0; at + kBlockSize <= data->size(); at += kBlockSize)
                if (std::equal(block, block + kBlockSize, data->begin() + at))
                {
                    blocksAt.push_back(at);
                    break;
                }
            return Answer(reply);
        };
        port.step = [this] { ++steps; };
        return port;
    }
    bool Answer(BYTE* reply)
    {
        if (replies.empty())
            return false;
        std::copy(replies.front().begin(), replies.front().end(), reply);
        replies.pop_front();
        return true;
    }
};

TEST(FamilyProtocol, ReplyLoop)
{
    // Three blocks at 0x9000, each with its own bytes.
    std::vector<BYTE> data(3 * kBlockSize);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = BYTE(i / kBlockSize + 1);
    using R = std::array<BYTE, 3>;
    struct Case {
        const char* what;
        std::vector<R> replies;
        Outcome outcome;
        std::vector<DWORD> blocks;
        int steps;
    };
    // A reply is a status and the next address, high byte first: AA 90 80 asks for offset 0x9080 -
    // 0x9000 = 128. Steps count the addresses asked for with 0xAA, not the sends: a block repeated
    // after three 0x99 goes out four times in one step, and an address outside the range still
    // counts one step with no block.
    const Case cases[] = {
        {"accepted in order", {{0xAA, 0x90, 0x00}, {0xAA, 0x90, 0x80}, {0xAA, 0x91, 0x00}, {0xAA, 0, 0}},
         Outcome::Done, {0, 128, 256}, 3},
        {"next 0 to the write command", {{0xAA, 0, 0}}, Outcome::Done, {}, 0},
        {"0xBB with an address counts as next 0", {{0xAA, 0x90, 0x00}, {0xBB, 0x90, 0x80}}, Outcome::Done, {0}, 1},
        {"the printer asks out of order", {{0xAA, 0x91, 0x00}, {0xAA, 0x90, 0x00}, {0xAA, 0, 0}}, Outcome::Done,
         {256, 0}, 2},
        {"0x99 three times is repeated", {{0xAA, 0x90, 0x00}, {0x99, 0x90, 0x00}, {0x99, 0x90, 0x00}, {0x99, 0x90, 0x00}, {0xAA, 0, 0}},
         Outcome::Done, {0, 0, 0, 0}, 1},
        {"0x99 four times stops", {{0xAA, 0x90, 0x00}, {0x99, 0x90, 0x00}, {0x99, 0x90, 0x00}, {0x99, 0x90, 0x00}, {0x99, 0x90, 0x00}},
         Outcome::ChecksumErrors, {0, 0, 0, 0}, 1},
        {"0x88", {{0xAA, 0x90, 0x00}, {0x88, 0x90, 0x80}}, Outcome::SeriousError, {0}, 1},
        // The status decides before the address: none of these is a finished transfer.
        {"0x88 with next 0", {{0xAA, 0x90, 0x00}, {0x88, 0, 0}}, Outcome::SeriousError, {0}, 1},
        {"0x99 with next 0", {{0xAA, 0x90, 0x00}, {0x99, 0, 0}}, Outcome::BadAddress, {0}, 1},
        {"garbage after a block", {{0xAA, 0x90, 0x00}, {0x00, 0, 0}}, Outcome::Refused, {0}, 1},
        {"0x88 to the write command", {{0x88, 0, 0}}, Outcome::SeriousError, {}, 0},
        {"0x99 to the write command", {{0x99, 0x90, 0x00}}, Outcome::ChecksumErrors, {}, 0},
        {"garbage to the write command", {{0x00, 0, 0}}, Outcome::Refused, {}, 0},
        {"0xBB to the write command", {{0xBB, 0, 0}}, Outcome::Refused, {}, 0},
        {"silent write command", {}, Outcome::SendFailed, {}, 0},
        {"silent after a block", {{0xAA, 0x90, 0x00}}, Outcome::SendFailed, {0}, 1},
        {"below the start", {{0xAA, 0x8F, 0x80}}, Outcome::BadAddress, {}, 1},
        {"fewer than 128 bytes left", {{0xAA, 0x91, 0x01}}, Outcome::BadAddress, {}, 1},
        {"past the end of the range", {{0xAA, 0x94, 0x00}}, Outcome::BadAddress, {}, 1},
    };
    for (const Case& c : cases)
    {
        ScriptedPrinter printer;
        printer.replies.assign(c.replies.begin(), c.replies.end());
        printer.data = &data;
        // The end is inclusive: 0x917F - 0x9000 + 1 = 384 bytes, three blocks. Address 0x9101 is
        // offset 257 and leaves only 127.
        const BlockResult result = RunBlockTransfer(data, 0x9000, 0x917F, printer.Port());
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(printer.blocksAt, c.blocks) << c.what;
        EXPECT_EQ(printer.steps, c.steps) << c.what;
    }
}

TEST(FamilyProtocol, ReplyLoopEndsWhenThePrinterNeverDoes)
{
    std::vector<BYTE> data(2 * kBlockSize, 0x5A);
    ScriptedPrinter printer;
    printer.data = &data;
    // The script is far longer than the loop may run, so the loop has to stop by its own limit; an
    // exhausted script would give SendFailed instead. The replies ask for the two blocks in turn,
    // and sending ends after eight, four of each.
    for (int i = 0; i < 100; ++i)
        printer.replies.push_back({0xAA, 0x90, BYTE(i % 2 ? 0x80 : 0x00)});
    const BlockResult result = RunBlockTransfer(data, 0x9000, 0x90FF, printer.Port());
    EXPECT_EQ(result.outcome, Outcome::NoEnd);
    EXPECT_EQ(result.blocks, 8u);
}

} // namespace
