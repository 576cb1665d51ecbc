// SPDX-License-Identifier: Apache-2.0
#pragma once
// The user's folders as the XDG base directory rules name them: a variable that is unset, empty or
// not an absolute path is taken as unset, and its default is used.

#include <QString>
#include <QStringList>

namespace xdg {

// $XDG_CONFIG_HOME, default ~/.config.
QString ConfigHome();
// $XDG_CONFIG_DIRS, the system's configuration folders in the order they are searched, default
// /etc/xdg.
QStringList ConfigDirs();
// $XDG_STATE_HOME, default ~/.local/state: what a program keeps between runs that is no setting
// (logs).
QString StateHome();

// The program's state folder, StateHome()/appName/, with a trailing '/'; made (owner only) when
// missing. Empty, with the reason in why, when it cannot be made.
QString MakeStateFolder(const QString& appName, QString* why = nullptr);

} // namespace xdg
