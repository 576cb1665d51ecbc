// SPDX-License-Identifier: Apache-2.0
#include "PortReplies.h"
#include "PortProtocol.h"
#include "libs/config/LoadCfgPrnFile.h"

#include <algorithm>

namespace replies {

std::optional<CString> ReleaseText(const BYTE* reply, size_t length)
{
    if (!reply || length == 0)
        return std::nullopt;
    // Without a NUL, end equals length and the whole reply is the text. A reply that starts with
    // NUL gives an empty text, which differs from the nullopt for no reply.
    const size_t end = size_t(std::find(reply, reply + length, BYTE(0)) - reply);
    return CString::FromLatin1(QByteArray(reinterpret_cast<const char*>(reply), qsizetype(end)));
}

bool IsStatusReply(const BYTE* reply, size_t length)
{
    // For example 0x16 passes, as 0x16 & 0x93 is 0x12, while the speed acknowledgement 0xAA gives
    // 0x82 and is refused.
    return reply && length == 1 && protocol::IsStatusByte(reply[0]);
}

bool IsSpeedAcknowledged(const BYTE* reply, size_t length)
{
    return reply && length == 1 && reply[0] == protocol::kAck;
}

BYTE UsbModelCode(BYTE first, bool secondAnswered, BYTE second)
{
    // Only the pair 0x5F and 0xA3 yields the second code. An unanswered or different second code
    // leaves the first one standing.
    return first == 0x5F && secondAnswered && second == 0xA3 ? second : first;
}

BYTE SubModel(const BYTE* reply, size_t length)
{
    return reply && length == 1 ? reply[0] : BYTE(1);
}

std::vector<BYTE> DetectionCodes(const CLoadCfgPrnFile& list)
{
    std::vector<BYTE> codes;
    // A negative count becomes 0 and gives an empty list.
    const int count = std::clamp(list.m_nNumPrintersToTest, 0, int(kMaxDetectionCodes));
    for (int i = 0; i < count; ++i)
    {
        CString name;
        CString entry;
        char kind = 0;
        DWORD code = 0;
        list.GetOptionPrintersToTest(i, name, kind, code, entry);
        // One code is added per index, so a position found by FindModelCode is also the index of
        // the printer in the list. Skipping an entry here would break that match.
        codes.push_back(BYTE(code & 0xFF));
    }
    return codes;
}

int FindModelCode(const BYTE* codes, size_t count, BYTE code)
{
    if (!codes)
        return -1;
    const BYTE* found = std::find(codes, codes + count, code);
    // With duplicate codes the earliest entry wins, so the order of the list decides.
    return found == codes + count ? -1 : int(found - codes);
}

DetectedEntry SplitDetectedEntry(const CString& entry)
{
    // Splits at the first bar; later bars stay in the file part.
    const int bar = entry.Find(CString("|"));
    return bar >= 0 ? DetectedEntry{entry.Left(bar), entry.Mid(bar + 1)} : DetectedEntry{entry, CString()};
}

} // namespace replies
