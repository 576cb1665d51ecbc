// SPDX-License-Identifier: Apache-2.0
#pragma once
// emblazer-cli models: the printers of the installation, as the Select Printer window lists them.

#include <QStringList>
#include <cstdio>

// args after "models". Exit status as RunCli's; 3 when the installation cannot be used.
int RunModels(const QStringList& args, std::FILE* out, std::FILE* err);
