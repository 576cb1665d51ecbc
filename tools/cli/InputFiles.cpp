/*
 * Vets and reads the files a command names, turning each problem into a message given to
 * Streams::Fail and an exit code. Because kDone is 0, a result tests as true only on failure,
 * which lets one check pass its code straight up to the next. The checks by path come before the
 * open or the load they protect.
 */
#include "InputFiles.h"

#include "ExitCodes.h"
#include "base/LocalFile.h"
#include <QFile>

namespace cli {

int CheckInput(const Streams& s, const QString& path)
{
    const QString why = localfile::WhyNotARegularFile(path);
    return why.isEmpty() ? kDone : s.Fail(kFailed, why);
}

int LoadInput(const Streams& s, const QString& path, bmpfile::Picture& picture, bool keepGrey, bool keepOneBit)
{
    if (const int status = CheckInput(s, path))
        return status;
    const bmpfile::Status status = bmpfile::LoadPicture(path, picture, keepGrey, keepOneBit);
    if (status != bmpfile::Status::Ok)
        return s.Fail(kFailed, bmpfile::UnreadableText(path, status, picture));
    return kDone;
}

int ReadInputFile(const Streams& s, const QString& path, qint64 limit, const QString& what, QByteArray& bytes)
{
    QFile file;
    QString why;
    // There is no CheckInput here: a failed open fills why, which becomes the message.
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
    // Two tests are needed: a longer file breaks the bound, while a shorter one reads without
    // error and shows only in its size.
    if (localfile::ReadAtMost(file, bmpfile::kHeaderSize, header, &why) != localfile::Read::Ok
        || header.size() != bmpfile::kHeaderSize)
        return s.Fail(kFailed, QString("%1 is not a 62-byte bitmap header template").arg(path));
    return kDone;
}

int CheckOutputIsNoInput(const Streams& s, const QString& output, const QStringList& inputs)
{
    if (output.isEmpty() || output == "-")
        return kDone;
    for (const QString& input : inputs)
        if (localfile::SameFile(output, input))
            return s.Fail(kBadArguments, QString("refusing to write %1 over the input %2").arg(output, input));
    return kDone;
}

bool OnlyBlackAndWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
    {
        // The cast needs 32 bits per pixel; a narrower format would be read past its row.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            // The mask drops alpha, so opaque black 0xFF000000 compares as 0.
            const QRgb c = row[x] & 0xFFFFFF;
            if (c != 0 && c != 0xFFFFFF)
                return false;
        }
    }
    return true;
}

} // namespace cli
