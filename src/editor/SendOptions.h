// SPDX-License-Identifier: Apache-2.0
#pragma once
// The view's options that change what a send prints but not what the view shows (the reversals and
// the frames), told in words for the status bar.

#include "framework/CString.h"

struct SendOptions {
    bool reverseImage = false;
    bool reverseRow = false;
    bool reverseColor = false;
    bool thinFrame = false;
    bool boldFrame = false;
    bool doubleFrame = false;

    bool Any() const { return reverseImage || reverseRow || reverseColor || thinFrame || boldFrame || doubleFrame; }
};

// "Printed with: Reverse Row, Thin Frame": the options set, by their menu names in menu order;
// empty when none is set.
CString DescribeSendOptions(const SendOptions& options);
