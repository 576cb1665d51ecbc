// SPDX-License-Identifier: Apache-2.0
#pragma once
// emblazer-cli check-config FILE...: the problems of printer files, each with its line.

#include <QStringList>
#include <cstdio>

int RunCheckConfig(const QStringList& args, std::FILE* out, std::FILE* err);
