// SPDX-License-Identifier: Apache-2.0
#pragma once
// Paths given by the user that may name something else than a regular file: a directory, a FIFO,
// a terminal or another device. Inputs are opened without ever waiting on a FIFO or a device;
// outputs that are FIFOs or devices are written in place instead of being replaced by a file.

#include <QFile>
#include <QString>
#include <sys/types.h>

namespace localfile {

enum class Kind { Missing, Regular, Directory, Fifo, Device, Other };

// What the path names, symbolic links followed; Missing also when it cannot be looked at.
Kind KindOf(const QString& path);

// Why the path cannot be read as a file, as a sentence naming it ("PATH is a directory",
// "PATH is not a regular file (a FIFO)", "PATH: no such file"); empty for a regular file.
QString WhyNotARegularFile(const QString& path);

// Opens a regular file for reading; a FIFO or device is refused unopened (no open() that could
// wait for a writer or a carrier). why, when given, receives WhyNotARegularFile's text or the
// system's error.
bool OpenForReading(QFile& file, const QString& path, QString* why = nullptr);

enum class Read { Ok, TooLarge, Failed };

// Reads an open file to its end, but never more than limit bytes: the bound is the bytes actually
// read, not the size the file reports (a file in /proc reports 0 and may hold gigabytes). TooLarge
// as soon as more than limit bytes arrived (at most one 64 KiB chunk more is held); why, when given, receives the system's error on Failed.
Read ReadAtMost(QFile& file, qint64 limit, QByteArray& bytes, QString* why = nullptr);

// True when both paths exist and name the same file (the same inode, through links too).
bool SameFile(const QString& a, const QString& b);

// Writes the bytes into an existing FIFO or device as they are, without creating or replacing
// anything. A FIFO that no program reads is refused at once unless waitForReader is set.
// A reader that goes away shows as a failed write (the broken-pipe signal is held back).
bool WriteInPlace(const QString& path, const QByteArray& bytes, bool waitForReader, QString* why = nullptr);

// write(2) that survives a FIFO or pipe whose reader has gone: SIGPIPE, which would end the program,
// is held back on this thread for the call and one it raised is discarded; EPIPE reports the loss.
ssize_t WriteNoSigPipe(int fd, const void* bytes, size_t length);

} // namespace localfile
