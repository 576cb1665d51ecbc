// SPDX-License-Identifier: Apache-2.0
// What the port libraries make of a printer's replies: the release text (and the release rules the
// jobs apply to it), the status and speed replies, the USB model code, and autodetection: an
// autodetection list, the code a printer answers, its sub-model reply, the entry it leads to.
//
// Input: answered code, second code, the lengths of the sub-model and release replies (one byte
// each), those replies, then the autodetection list file.

#include "FuzzConfigFile.h"
#include "FuzzSeeds.h"
#include "libs/config/Conversioni.h"
#include "libs/ports/PortProtocol.h"
#include "libs/ports/PortReplies.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

std::vector<QByteArray> Seeds()
{
    const QByteArray list = "Csubmodel = 1D 49 04\n"
                            "PrinterToTest = 0x22, S, BRIX744|CfgFile/BRIX744.cfg\n"
                            "PrinterToTest = 0x20, U, AL2|CfgFile/AL2.cfg\n"
                            "PrinterToTest = 0x5F, U, OTHER\n"
                            "PrinterToTest = 0xA3, S, TOLVAN6|CfgFile/TOLVAN6.cfg\n";
    return {QByteArray("\x22\x00\x01\x05", 4) + "\x02" + QByteArray("1.80\0", 5) + list,
            QByteArray("\x5F\xA3\x00\x03", 4) + "0.4" + list,
            QByteArray("\xA3\x00\x02\x20", 4) + "\x01\x02" + QByteArray(32, '7') + list,
            QByteArray("\x20\x00\x00\x04", 4) + QByteArray("\x00\x31\x2E\x30", 4) + list};
}

} // namespace

EMBLAZER_FUZZ_SEEDS(Seeds())

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const BYTE answered = data[0], second = data[1];
    // At most a few bytes more than the buffers that take them: the port reads no more.
    const size_t subLength = std::min<size_t>(data[2] & 3, size - 4);
    const size_t releaseLength = std::min<size_t>(std::min<size_t>(data[3], protocol::kMaxReleaseText), size - 4 - subLength);
    const BYTE* sub = data + 4;
    const BYTE* release = sub + subLength;
    const BYTE* rest = release + releaseLength;
    const QByteArray listFile(reinterpret_cast<const char*>(rest), qsizetype(data + size - rest));

    // Release text: the reply up to its NUL, Latin-1; nothing only when no byte came.
    const std::optional<CString> text = replies::ReleaseText(release, releaseLength);
    Check(text.has_value() == (releaseLength > 0));
    if (text)
    {
        const QByteArray bytes = text->ToLatin1();
        Check(!bytes.contains('\0') && bytes.size() <= qsizetype(releaseLength)
              && std::equal(bytes.begin(), bytes.end(), reinterpret_cast<const char*>(release))
              && (bytes.size() == qsizetype(releaseLength) || release[bytes.size()] == 0));
        // The JUV92 rule: a release text, its dots removed, as a number.
        if (CConversioni::IsRelease(*text))
        {
            CString digits = *text;
            CConversioni::CleanCharInCString(digits, '.');
            Check(!digits.IsEmpty() && CConversioni::CtringToInt(digits) >= 0);
        }
    }

    Check(replies::IsStatusReply(release, releaseLength) == (releaseLength == 1 && protocol::IsStatusByte(release[0])));
    Check(!replies::IsSpeedAcknowledged(release, releaseLength) || (releaseLength == 1 && release[0] == protocol::kAck));
    const BYTE usb = replies::UsbModelCode(answered, second & 1, second);
    Check(usb == answered || (answered == 0x5F && usb == 0xA3));
    const BYTE subModel = replies::SubModel(sub, subLength);
    Check(subLength == 1 ? subModel == sub[0] : subModel == 1);

    CLoadCfgPrnFile list;
    if (!LoadConfigBytes(list, listFile, "Autodetect.cfg"))
        return 0;
    const std::vector<BYTE> codes = replies::DetectionCodes(list);
    Check(codes.size() == size_t(std::clamp(list.m_nNumPrintersToTest, 0, int(replies::kMaxDetectionCodes))));
    // The serial detection takes the count as a byte.
    const BYTE count = BYTE(codes.size());
    Check(count == codes.size());
    for (const BYTE code : {answered, usb})
    {
        const int index = replies::FindModelCode(codes.data(), count, code);
        Check(index >= -1 && index < int(count));
        if (index < 0)
        {
            Check(std::find(codes.begin(), codes.end(), code) == codes.end());
            continue;
        }
        Check(codes[size_t(index)] == code && std::find(codes.begin(), codes.end(), code) - codes.begin() == index);
        CString model, entry;
        char kind = 0;
        DWORD listed = 0;
        Check(list.GetOptionPrintersToTest(index, model, kind, listed, entry));
        Check(BYTE(listed & 0xFF) == code);
        const replies::DetectedEntry detected = replies::SplitDetectedEntry(entry);
        Check(detected.model.Find(CString("|")) < 0);
        Check(detected.file.IsEmpty() ? entry == detected.model || entry == detected.model + "|"
                                      : entry == detected.model + "|" + detected.file);
    }
    return 0;
}
