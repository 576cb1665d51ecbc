// SPDX-License-Identifier: Apache-2.0
#pragma once
// emblazer-cli psw: lists, extracts and inserts the logo slots of printer upgrade files and makes
// such files, on the program's own upgrade-file and document code.

#include <QByteArray>
#include <QStringList>
#include <cstdio>

// args after "psw". Exit status as RunCli's.
int RunPsw(const QStringList& args, std::FILE* out, std::FILE* err);

namespace psw {
struct NewFile;
}

// The arguments of "psw create" (after "create"), read without writing anything: the plan of the
// file and its path. 0 when the file can be made; otherwise the exit status, with the sentence that
// says why in error. "--" ends the options. The --firmware and --header files are read here
// (regular files, the firmware of at most what an upgrade file may hold, the header template of
// exactly 62 bytes, into *headerTemplate when given); neither may be the output.
int ParsePswCreate(const QStringList& args, psw::NewFile& plan, QString& output, QString& error,
                   QByteArray* headerTemplate = nullptr);
