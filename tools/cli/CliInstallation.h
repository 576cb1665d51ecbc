// SPDX-License-Identifier: Apache-2.0
#pragma once
// The installation the command line uses, as the editor finds it: the registry file (the user's,
// the system's, or the one EMBLAZER_REGISTRY names) or an installation folder given on the command
// line, with its application configuration and autodetection list loaded.

#include "app/EmblazerApp.h"
#include <QString>
#include <memory>

// Null with the reason in problem when the installation cannot be used.
std::unique_ptr<CEmblazerApp> OpenInstallation(const QString& folder, QString& problem);
