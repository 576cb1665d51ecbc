// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two key sets, each a table of key combination -> command identifier, used by both frames.
// The program's own set (table 128) is the default; the desktop set gives Ctrl+W, Ctrl+Q and the
// Alt+letter of each menu title their usual desktop meaning and moves the keys they displace.

#include "framework/Types.h"
#include <QKeyCombination>
#include <QString>
#include <vector>

namespace res {

enum class KeySet { Program, Desktop };

struct Accelerator {
    QKeyCombination keys;
    UINT id;
};

const std::vector<Accelerator>& AcceleratorTable(KeySet set = KeySet::Program);
// The command of a key combination in a set (modifiers other than Shift, Ctrl, Alt and Meta
// ignored); 0 when none.
UINT FindAccelerator(QKeyCombination pressed, KeySet set = KeySet::Program);
// The first key of a command in a set as a menu item shows it ("Ctrl+Shift+S"); empty when none.
QString KeyTextOf(UINT id, KeySet set);

// Keys that the desktop, its window manager or the common conventions of its programs take. A key
// with a meaning that a command here shares (Ctrl+S saves) names that command; the others name 0.
struct DesktopKey {
    QKeyCombination keys;
    UINT id;
};
const std::vector<DesktopKey>& StandardDesktopKeys();
// Whether the desktop takes a key: a listed one, any key with the Meta (Super) key, Ctrl+Alt
// with any key, and Alt with a function key, Tab, Space or Esc. meaning gets the listed command.
bool IsTakenByDesktop(QKeyCombination keys, UINT* meaning = nullptr);

} // namespace res
