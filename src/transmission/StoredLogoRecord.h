// SPDX-License-Identifier: Apache-2.0
#pragma once
// The logos Emblazer stored in a printer of the legacy form, by printer (model and port) and slot,
// as they went out. Defining one of that form's images replaces them all, so a new store can send
// the others again. Kept in $XDG_STATE_HOME/Emblazer/legacy-logos.json (~/.local/state without it).

#include <QByteArray>
#include <QString>
#include <map>

namespace storedlogos {

// Slot -> the image's data as sent.
std::map<int, QByteArray> Known(const QString& printer);
// Replaces what is known of the printer; false when the record could not be written.
bool Remember(const QString& printer, const std::map<int, QByteArray>& logos);
QString RecordPath();

} // namespace storedlogos
