// SPDX-License-Identifier: Apache-2.0
#pragma once
// The first start of an installed program: with no registry file anywhere (and none named by
// EMBLAZER_REGISTRY), the user's registry file is written with the installation settings of the
// installed data, so that the editor and emblazer-cli start without a registry prepared by hand.
//
// The installed data are read where they are, by every user: the logs go to the user's state
// folder, so the installation may be read-only. A registry that an earlier version pointed at a
// per-user copy of the installation is pointed back at the installation, and one that names the
// installation takes the installed version, so that an upgrade reaches every user.

#include <QString>

struct FirstRunResult {
    QString registry; // the file written or brought up to date; empty when nothing was written
    QString path;     // the installation folder it names, with a trailing '/'
    QString error;    // why nothing could be written, when something was needed
};

// installedData: the installed data folder (holding the application configuration file); an
// empty or missing folder means the program does not run from an installation and nothing is done.
FirstRunResult PrepareFirstRunRegistry(const QString& installedData, const QString& version);

// The installed data folder of the running program (<prefix>/share/emblazer/install for
// <prefix>/bin/emblazer or <prefix>/libexec/emblazer/emblazer-cli-full); empty when there is none.
QString InstalledDataFolder();
