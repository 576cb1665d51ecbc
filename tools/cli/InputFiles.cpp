// SPDX-License-Identifier: Apache-2.0
#include "InputFiles.h"

#include "ExitCodes.h"
#include "base/LocalFile.h"
#include "document/raw/PictureLimits.h"
#include <QDir>
#include <QFile>
#include <unistd.h>

namespace cli {

namespace {

// Turns a path from the command line, or standard input, into a decoded picture or a bounded block
// of bytes. Standard input goes through ReadStandardInput; LoadInput then decodes the bytes, while
// SpoolStandardInput decodes them only as a test and writes them to a file. Named pictures pass
// CheckInput and are then loaded by path. Functions that take Streams report a failure themselves
// through Fail; the two that fill why leave the report to their caller.
const char* const kStandardInputName = "standard input";

// The bytes of standard input, to the bound of a picture file; the exit status and why otherwise.
int ReadStandardInput(bmpfile::Picture& picture, QByteArray& bytes, QString& why)
{
    // Tested before the open, since a read from a terminal would wait for someone to type.
    if (isatty(STDIN_FILENO))
        return why = "refusing to read a picture from a terminal; give a file or redirect the input", kBadArguments;
    QFile in;
    // Opened by descriptor, QFile does not own it: standard input stays open when in is destroyed.
    if (!in.open(STDIN_FILENO, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return why = QString("cannot read standard input: %1").arg(in.errorString()), kFailed;
    switch (localfile::ReadAtMost(in, picturelimits::kMaxFileBytes, bytes, &why))
    {
    case localfile::Read::Ok: return kDone;
    case localfile::Read::TooLarge:
        // Reading stopped at the bound, so the true size is unknown; one byte over it is the
        // smallest size that fits the message.
        picture.fileBytes = picturelimits::kMaxFileBytes + 1;
        return why = bmpfile::TooLargeText(kStandardInputName, picture), kFailed;
    case localfile::Read::Failed: break;
    }
    return why = QString("cannot read standard input: %1").arg(why), kFailed;
}

} // namespace

int LoadInput(const Streams& s, const QString& path, bmpfile::Picture& picture, bool keepGrey, bool keepOneBit)
{
    if (IsStandardInput(path))
    {
        // Cleared first because ReadStandardInput sets only fileBytes, and the too-large text is
        // built from this picture.
        picture = bmpfile::Picture();
        QByteArray bytes;
        QString why;
        if (const int status = ReadStandardInput(picture, bytes, why))
            return s.Fail(status, why);
        const bmpfile::Status status = bmpfile::DecodePicture(bytes, picture, keepGrey, keepOneBit);
        if (status != bmpfile::Status::Ok)
            return s.Fail(kFailed, bmpfile::UnreadableText(kStandardInputName, status, picture));
        return kDone;
    }
    if (const int status = CheckInput(s, path))
        return status;
    const bmpfile::Status status = bmpfile::LoadPicture(path, picture, keepGrey, keepOneBit);
    if (status != bmpfile::Status::Ok)
        return s.Fail(kFailed, bmpfile::UnreadableText(path, status, picture));
    return kDone;
}

int SpoolStandardInput(const QString& folder, QString& path, QString& why)
{
    bmpfile::Picture picture;
    QByteArray bytes;
    // Only the terminal's status passes unchanged: 2 stays 2, while a read failure or too much
    // data, 1 from ReadStandardInput, becomes 3.
    if (const int status = ReadStandardInput(picture, bytes, why))
        return status == kBadArguments ? status : int(kRefused);
    // The decoded picture is dropped; the file below receives the bytes exactly as they were read.
    if (const bmpfile::Status status = bmpfile::DecodePicture(bytes, picture); status != bmpfile::Status::Ok)
        return why = bmpfile::UnreadableText(kStandardInputName, status, picture), kRefused;
    path = QDir(folder).filePath(kStandardInputName);
    QFile file(path);
    // The flush belongs to the test: write may only fill QFile's buffer, and a full disk would
    // show up later.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return why = QString("cannot keep standard input in %1: %2").arg(folder, file.errorString()), kFailed;
    return kDone;
}

int LoadInputHeader(const Streams& s, const QString& path, bmpfile::Picture& picture)
{
    // A stream is decoded whole, with LoadInput's default of keeping neither grey nor one-bit
    // form.
    if (IsStandardInput(path))
        return LoadInput(s, path, picture);
    if (const int status = CheckInput(s, path))
        return status;
    const bmpfile::Status status = bmpfile::LoadPictureHeader(path, picture);
    if (status != bmpfile::Status::Ok)
        return s.Fail(kFailed, bmpfile::UnreadableText(path, status, picture));
    return kDone;
}

int ReadInputFile(const Streams& s, const QString& path, qint64 limit, const QString& what, QByteArray& bytes)
{
    QFile file;
    QString why;
    if (!localfile::OpenForReading(file, path, &why))
        return s.Fail(kFailed, why);
    switch (localfile::ReadAtMost(file, limit, bytes, &why))
    {
    case localfile::Read::Ok: return kDone;
    case localfile::Read::TooLarge:
        return s.Fail(kFailed, QString("%1 is too large for %2: more than %3 bytes").arg(path, what).arg(limit));
    case localfile::Read::Failed: break;
    }
    return s.Fail(kFailed, QString("%1: %2").arg(path, why));
}

int ReadHeaderTemplate(const Streams& s, const QString& path, QByteArray& header)
{
    if (const int status = CheckInput(s, path))
        return status;
    QFile file;
    QString why;
    if (!localfile::OpenForReading(file, path, &why))
        return s.Fail(kFailed, why);
    // The limit catches a longer file and the size test a shorter one: 63 bytes end as TooLarge,
    // 61 read Ok but fail the comparison.
    if (localfile::ReadAtMost(file, bmpfile::kHeaderSize, header, &why) != localfile::Read::Ok
        || header.size() != bmpfile::kHeaderSize)
        return s.Fail(kFailed, QString("%1 is not a 62-byte bitmap header template").arg(path));
    return kDone;
}

bool OnlyBlackAndWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
    {
        // Each pixel is read as a 32-bit QRgb, so the image must be in a 32-bit format.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0, xEnd = image.width(); x < xEnd; ++x)
        {
            // The mask drops alpha: 0xFF000000 becomes 0 and passes, 0xFFFEFFFF becomes 0xFEFFFF
            // and does not.
            const QRgb c = row[x] & 0xFFFFFF;
            if (c != 0 && c != 0xFFFFFF)
                return false;
        }
    }
    return true;
}

} // namespace cli
