// SPDX-License-Identifier: Apache-2.0
#pragma once
// The kinds of file that File Open takes as a logo: one-bit BMP files, and every picture format
// the installed Qt image readers decode (PNG, JPEG, GIF, PBM, ...), which open as new logos.

#include "framework/CString.h"
#include <QStringList>

namespace pictureformats {

// The file name patterns of every picture Open takes ("*.bmp", "*.png", ...), BMP first.
QStringList Patterns();
// File Open's filter, in the dialog's "Name (patterns)|patterns|...||" form: "All pictures" with
// every pattern first, then one entry per kind, then "All Files (*.*)".
CString OpenFilter();

} // namespace pictureformats
