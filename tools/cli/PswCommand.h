#pragma once
// emblazer-cli psw: lists, extracts and inserts the logo slots of printer upgrade files and makes
// such files, on the program's own upgrade-file and document code.

#include <QStringList>
#include <cstdio>

// args after "psw". Exit status as RunCli's.
int RunPsw(const QStringList& args, std::FILE* out, std::FILE* err);
