// SPDX-License-Identifier: Apache-2.0
#pragma once
// The object that carries out a ToolId; null for the tools the view handles itself (none, zoom).

#include "editor/EditTool.h"
#include <memory>

std::unique_ptr<CEditTool> MakeEditTool(int tool);
