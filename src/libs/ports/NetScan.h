// SPDX-License-Identifier: Apache-2.0
#pragma once
// Looks for printers on an IPv4 range the user gives (at most a /22): many non-blocking connects at
// once to the raw print port, each with a short time-out; what accepts is sent the model-code query
// (1D 49 01) and nothing else, and a printer is what answers it with one byte.

#include "framework/Types.h"
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class CEvent;

namespace ports {

// The widest range a scan takes: a /22, 1024 addresses.
constexpr int kWidestScanPrefix = 22;

// The addresses of A.B.C.D/N to try, in order: every address of the range but its network and
// broadcast addresses (all of a /31 or /32). Nothing, with the reason, for anything else.
std::optional<std::vector<quint32>> ParseScanRange(const QString& cidr, QString* why = nullptr);

struct ScanOptions {
    quint16 port = 9100;
    int connectTimeoutMs = 500;
    int replyTimeoutMs = 1000;
    int atOnce = 128; // connections open at the same time
    std::shared_ptr<CEvent> cancel;
};

struct ScanHit {
    quint32 address;
    BYTE modelCode;
    QString AddressText() const; // dotted
};

// The printers found, in address order. Stops early once the cancel is set.
std::vector<ScanHit> ScanForPrinters(const std::vector<quint32>& addresses, const ScanOptions& options);

} // namespace ports
