// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the port libraries make of a printer's reply bytes, apart from the port that brought them:
// the release text, the status byte, the speed acknowledgement, the model codes and the search of
// an autodetection list. Pure byte code, so that any reply can be put to it.

#include "framework/CString.h"
#include <cstddef>
#include <optional>
#include <vector>

class CLoadCfgPrnFile;

namespace replies {

// A release text as the printer answers it: the bytes up to its NUL, or all of them when the reply
// ended first. Nothing when no byte came.
std::optional<CString> ReleaseText(const BYTE* reply, size_t length);

// The status query's reply: exactly one byte of the status form.
bool IsStatusReply(const BYTE* reply, size_t length);

// The speed change's reply: exactly one acknowledgement byte.
bool IsSpeedAcknowledged(const BYTE* reply, size_t length);

// A USB printer's model code: a first code of 0x5F is one of two printers, the second code (when
// the printer answered one) tells which.
BYTE UsbModelCode(BYTE first, bool secondAnswered, BYTE second);

// The sub-model query's reply: its byte when it is exactly one, else 1 (no sub-model).
BYTE SubModel(const BYTE* reply, size_t length);

// The model codes of an autodetection list, one per printer to try, in its order, at most
// kMaxDetectionCodes of them (the count the speed detection takes is a byte).
constexpr size_t kMaxDetectionCodes = 255;
std::vector<BYTE> DetectionCodes(const CLoadCfgPrnFile& list);

// The first entry of codes[0..count) that is code, or -1.
int FindModelCode(const BYTE* codes, size_t count, BYTE code);

// An autodetection entry "MODEL|CfgFile/MODEL.cfg": the model and its printer file (empty when the
// entry names none).
struct DetectedEntry {
    CString model;
    CString file;
};
DetectedEntry SplitDetectedEntry(const CString& entry);

} // namespace replies
