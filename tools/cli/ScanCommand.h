// SPDX-License-Identifier: Apache-2.0
#pragma once
// emblazer-cli ports --scan CIDR: the printers that answer on a range the user gives.

#include "Streams.h"
#include <QString>

// Scans range on the raw print port tcpPort and prints each printer found (address, model code, the
// model the installation's autodetection list gives that code), or one JSON array.
int RunScan(const cli::Streams& s, const QString& range, int tcpPort, bool json, const QString& installation);
