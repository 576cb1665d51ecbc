#pragma once
// The first start of an installed program: with no registry file anywhere (and none named by
// EMBLAZER_REGISTRY), the user's registry file is written with the installation settings of the
// installed data, so that the program starts without a registry prepared by hand.
//
// The installation folder also takes the main log, so it must be writable: a read-only installed
// folder (a system prefix) is first copied into the user's data folder, and the settings point
// at the copy.

#include <QString>

struct FirstRunResult {
    QString registry; // the file written; empty when nothing was written
    QString path;     // the installation folder it names, with a trailing '/'
    QString error;    // why nothing could be written, when something was needed
};

// installedData: the installed data folder (holding the application configuration file); an
// empty or missing folder means the program does not run from an installation and nothing is done.
FirstRunResult PrepareFirstRunRegistry(const QString& installedData, const QString& version);

// The installed data folder beside the running executable (<prefix>/share/emblazer/install for
// <prefix>/bin/emblazer); empty when there is none.
QString InstalledDataFolder();
