// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the file commands read: pictures, small files named by options (a header template, a
// firmware body), and the rule that no output names an input. Every input must be a regular
// file and is read to a bound in bytes, never waited on.

#include "InputChecks.h"
#include "Streams.h"
#include "document/BmpFile.h"
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace cli {

// A picture; 1 with the cause named when it cannot be used, 2 for standard input on a terminal.
int LoadInput(const Streams& s, const QString& path, bmpfile::Picture& picture, bool keepGrey = false,
              bool keepOneBit = false);

// The picture on standard input kept in folder as the file "standard input", for the send
// commands, whose jobs open their logo by name: 0 with its path; otherwise the exit status (2 for
// a terminal, 3 for what is no picture that can be used, 1 when it cannot be kept) and why.
int SpoolStandardInput(const QString& folder, QString& path, QString& why);

// What info tells of a picture: for a BMP file only its header is read (see
// bmpfile::LoadPictureHeader); standard input is read whole.
int LoadInputHeader(const Streams& s, const QString& path, bmpfile::Picture& picture);

// The whole of a small input file; 1 when it is no regular file, cannot be read or holds more
// than limit bytes (named with what, "a firmware body").
int ReadInputFile(const Streams& s, const QString& path, qint64 limit, const QString& what, QByteArray& bytes);

// The 62-byte bitmap header template a file names; 1 when it is anything else.
int ReadHeaderTemplate(const Streams& s, const QString& path, QByteArray& header);

// Every dot pure black or pure white.
bool OnlyBlackAndWhite(const QImage& image);

} // namespace cli
