// SPDX-License-Identifier: Apache-2.0
#pragma once
// Text helpers of the configuration library.

#include "framework/CString.h"

class CConversioni {
public:
    // A firmware release text: digits with at most one dot between digits ("1.80", "180", "0.40").
    static BOOL IsRelease(const CString& text);
    // Removes every occurrence of ch.
    static void CleanCharInCString(CString& text, char ch);
    // The leading decimal number of the text (blanks skipped, sign allowed); 0 when there is none
    // and clamped to the int range.
    static int CtringToInt(const CString& text);
};
