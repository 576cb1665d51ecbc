// SPDX-License-Identifier: Apache-2.0
#pragma once
// The checks a printer file must pass before a logo is made for it or sent with it: every key known,
// numbers in their range, commands that are valid byte lists or templates and fit where the program
// copies them, sizes written into the commands that agree with DotX x DotY, and the commands its form
// needs. `emblazer-cli check-config` prints every problem; File New and Connect refuse a file with
// its first.

#include <QString>
#include <vector>

class CLoadCfgPrnFile;

struct PrinterFileProblem {
    int line = 0; // 0: the file as a whole
    QString text;
};

namespace printerfilecheck {

std::vector<PrinterFileProblem> Check(const CLoadCfgPrnFile& cfg);
// Loads path and checks it; a file that cannot be read is one problem.
std::vector<PrinterFileProblem> CheckFile(const QString& path);
// "PATH:LINE: text", or "PATH: text" for the file as a whole.
QString Describe(const QString& path, const PrinterFileProblem& problem);

} // namespace printerfilecheck
