// SPDX-License-Identifier: Apache-2.0
#pragma once
// The exit codes a script acts on. With several ports, the run's code is the highest of theirs.

namespace cli {

enum Exit : int {
    kDone = 0,
    kFailed = 1,          // a file command failed (an input unreadable, an output unwritable)
    kBadArguments = 2,
    kRefused = 3,         // the logo, the printer file or the installation refused, or a question left unanswered
    kNoPrinter = 4,       // no printer at the port, or it does not answer
    kTransferFailed = 5,  // the transfer failed or was cut
    kStoreRefused = 6,    // the printer refused the store (or the print) command
    kCancelled = 7,       // SIGINT or SIGTERM
};

inline const char* OutcomeName(int code)
{
    switch (code)
    {
    case kDone: return "done";
    case kFailed: return "failed";
    case kBadArguments: return "bad arguments";
    case kRefused: return "refused";
    case kNoPrinter: return "printer not found";
    case kTransferFailed: return "transfer failed";
    case kStoreRefused: return "store refused";
    case kCancelled: return "cancelled";
    }
    return "failed";
}

} // namespace cli
