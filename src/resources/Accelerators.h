#pragma once
// Accelerator table 128, used by both frames: key combination -> command identifier.

#include "framework/Types.h"
#include <QKeyCombination>
#include <vector>

namespace res {

struct Accelerator {
    QKeyCombination keys;
    UINT id;
};

const std::vector<Accelerator>& AcceleratorTable();
// The command of a key combination (modifiers other than Shift, Ctrl, Alt and Meta ignored); 0 when none.
UINT FindAccelerator(QKeyCombination pressed);

} // namespace res
