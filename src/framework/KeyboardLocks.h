// SPDX-License-Identifier: Apache-2.0
#pragma once
// The keyboard's lock states for the status bar's indicators. On an X display the server's
// indicators are asked; elsewhere the states are unknown and read as off.

struct KeyboardLocks {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

KeyboardLocks QueryKeyboardLocks();
