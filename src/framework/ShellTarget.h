// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the shell's "open" answers, as the original platform numbers its results: above 32 is
// success, 32 or less names the failure. The checks before the desktop's opener is asked are pure
// file-system code, so that each failure cause can be tested.

#include <QString>
#include <QUrl>

namespace shell {

constexpr int kOutOfResources = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kOutOfMemory = 8;
constexpr int kNoAssociation = 31;
constexpr int kUnlisted = 1; // a failure the platform's list has no number for
constexpr int kSuccess = 42;

// The result for an errno value from reaching a file.
int ResultForErrno(int error);

// Where "open" goes: an address with a scheme of its own (http:, mailto:, ...) stays as it is; any
// other text is a file, relative to the working folder. `checked` gets kSuccess when the file is
// there and readable, else the failure (missing file, missing folder, no permission, ...).
QUrl ResolveTarget(const QString& target, const QString& directory, int& checked);

} // namespace shell
