// SPDX-License-Identifier: Apache-2.0
#include "BmpFile.h"

#include "RasterCanvas.h"
#include "base/AtomicSave.h"
#include "document/raw/MonochromeBmp.h"
#include "base/LocalFile.h"
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace bmpfile {

namespace {

// The picture in RGB32 with every transparent or half-transparent dot laid over white. Converted
// band by band into the one result, so that a deep picture (16 bits a channel) never exists in a
// second whole copy beside it: the peak is the decoded picture, the result and one band.
QImage OnWhite(const QImage& decoded)
{
    const bool alpha = decoded.hasAlphaChannel();
    // A picture without alpha and of at most 32 bits is converted in one step; the others go
    // through the bands below.
    if (!alpha && decoded.depth() <= 32)
    {
        // No larger than the result. A reader may leave a dot's alpha byte unset (a GIF without a
        // colour table): every dot comes out opaque, as RGB32 promises.
        QImage out = decoded.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < out.height(); ++y)
        {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0, xEnd = out.width(); x < xEnd; ++x)
                line[x] |= 0xFF000000u;
        }
        return out;
    }
    constexpr int kBandRows = 64;
    const int width = decoded.width(), height = decoded.height();
    QImage out(width, height, QImage::Format_RGB32);
    // A null image means that the memory could not be had; DecodePicture turns it into
    // DecodeFailed.
    if (out.isNull())
        return out;
    for (int top = 0; top < height; top += kBandRows)
    {
        // The last band holds what is left: 150 rows go as 64, 64 and 22.
        const int rows = std::min(kBandRows, height - top);
        const QImage band =
            decoded.copy(0, top, width, rows).convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (band.isNull())
            return QImage();
        for (int y = 0; y < rows; ++y)
        {
            const auto* src = reinterpret_cast<const QRgb*>(band.constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(out.scanLine(top + y));
            // Without alpha the band is already RGB32, so whole rows can be copied.
            if (!alpha)
            {
                std::memcpy(dst, src, size_t(width) * sizeof(QRgb));
                continue;
            }
            for (int x = 0; x < width; ++x)
            {
                const QRgb c = src[x];
                const int a = qAlpha(c);
                // The share of white that shows through, scaled by 255 like the colour's own
                // share. Black with alpha 128 gives (0 + 255 * 127) / 255 = 127, and alpha 0 gives
                // white whatever the colour.
                const int back = 255 * (255 - a);
                dst[x] = a == 255 ? (c | 0xFF000000u)
                                  : qRgb((qRed(c) * a + back) / 255, (qGreen(c) * a + back) / 255,
                                         (qBlue(c) * a + back) / 255);
            }
        }
    }
    return out;
}

// The size a netpbm header (P1 to P6) declares: Qt's reader gives none for sides whose product
// passes its own bound, and such a picture is too large, not damaged.
QSize NetpbmSize(const QByteArray& file)
{
    if (file.size() < 3 || file[0] != 'P' || file[1] < '1' || file[1] > '6')
        return QSize();
    qint64 numbers[2] = {};
    qsizetype at = 2;
    for (qint64& number : numbers)
    {
        // Blank space and comments, each from # to the end of its line, may stand before either
        // number.
        while (at < file.size() && (QChar::isSpace(uchar(file[at])) || file[at] == '#'))
        {
            if (file[at] == '#')
                while (at < file.size() && file[at] != '\n')
                    ++at;
            else
                ++at;
        }
        // Only the first nine digits enter the number, which keeps it far from overflow, but the
        // later ones are still counted, so that a longer number is refused and not cut short:
        // 1234567890 gives no size.
        int digits = 0;
        for (; at < file.size() && file[at] >= '0' && file[at] <= '9'; ++at)
            if (++digits <= 9)
                number = number * 10 + (file[at] - '0');
        if (digits == 0 || digits > 9)
            return QSize();
    }
    if (numbers[0] < 1 || numbers[1] < 1 || numbers[0] > INT_MAX || numbers[1] > INT_MAX)
        return QSize();
    return QSize(int(numbers[0]), int(numbers[1]));
}

// Decodes with a size check on both sides. The declared size is tested first, so that a picture
// known to be too large is refused before its dots are decoded. The caller's declared keeps the
// best size known so far, which TooLargeText needs after a refusal.
Status ReadWith(QImageReader& reader, QImage& image, QSize& declared, const QByteArray& file)
{
    // Qt itself refuses an image that would need more megabytes than this, which also covers a
    // file whose size is not known beforehand.
    reader.setAllocationLimit(kAllocationLimitMb);
    QSize size = reader.size();
    if (!size.isValid())
        size = NetpbmSize(file);
    if (size.isValid())
        declared = size;
    if (size.isValid() && !DimensionsAllowed(size.width(), size.height()))
        return Status::TooLarge;
    if (!reader.read(&image) || image.isNull())
        return Status::DecodeFailed;
    // The decoded size replaces the declared one and is checked again, since the header may have
    // given none or a different one.
    declared = image.size();
    if (!DimensionsAllowed(image.width(), image.height()))
        return Status::TooLarge;
    return Status::Ok;
}

} // namespace

Status DecodePicture(const QByteArray& file, Picture& picture, bool keepGrey, bool keepOneBit)
{
    // Cleared first, so that a Picture used before carries nothing over from another file.
    picture = Picture();
    picture.fileBytes = file.size();
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImage decoded;
    // A BMP must pass ReadBmpFields before Qt decodes it; for other files Qt finds the format from
    // the contents.
    if (file.startsWith("BM"))
    {
        const Status status = ReadBmpFields(file, picture.fields);
        // The fields are used for the message even though the file is refused. A negative height
        // marks rows stored from the top down, so the sign is dropped for the size.
        if (status == Status::TooLarge)
            picture.declaredSize = QSize(picture.fields.width, picture.fields.height < 0 ? -picture.fields.height
                                                                                         : picture.fields.height);
        if (status != Status::Ok)
            return status;
        QImageReader reader(&buffer, "bmp");
        const Status read = ReadWith(reader, decoded, picture.declaredSize, file);
        if (read != Status::Ok)
            return read;
        const int height = picture.fields.height < 0 ? -picture.fields.height : picture.fields.height;
        // Both readers must agree on the size; otherwise the fields and header kept below would
        // describe a different picture from the decoded one.
        if (decoded.width() != picture.fields.width || decoded.height() != height)
            return Status::Malformed;
        picture.isBmp = true;
        // This tells the depth of the file, not its colours: a 24-bit file with only black and
        // white dots is not marked.
        picture.monochrome = (picture.fields.bitsPerPixel & 0xFF) == 1;
        picture.sourceDepth = picture.fields.bitsPerPixel;
        picture.header = file.left(int(picture.fields.dataOffset));
    }
    else
    {
        // Asked for before decoding, so that UnreadableText can name the format if the decoding
        // fails.
        picture.format = QImageReader::imageFormat(&buffer);
        // The reader has to start at the first byte, wherever the format test left the buffer.
        buffer.seek(0);
        QImageReader reader(&buffer);
        const Status read = ReadWith(reader, decoded, picture.declaredSize, file);
        if (read != Status::Ok)
            return read;
        picture.sourceDepth = decoded.depth();
    }
    // The one-bit form is kept only for a one-bit BMP that was decoded with a table of two
    // colours. Otherwise, unless a grey picture is kept, the result is RGB32 over white, so a
    // caller that passes either keep flag must look at the image's format before it reads dots.
    const bool oneBit = keepOneBit && picture.monochrome && decoded.format() == QImage::Format_Mono &&
                        decoded.colorCount() == 2;
    picture.image = (keepGrey && decoded.format() == QImage::Format_Grayscale8) || oneBit ? decoded : OnWhite(decoded);
    return picture.image.isNull() ? Status::DecodeFailed : Status::Ok;
}

Status LoadPicture(const QString& path, Picture& picture, bool keepGrey, bool keepOneBit)
{
    picture = Picture();
    QFile file;
    if (!localfile::OpenForReading(file, path, &picture.unreadable))
        return Status::DecodeFailed;
    QByteArray bytes;
    switch (localfile::ReadAtMost(file, kMaxFileBytes, bytes, &picture.unreadable))
    {
    case localfile::Read::Ok: break;
    // A file may report fewer bytes than were read from it, so at least one byte over the limit is
    // recorded. TooLargeText takes exactly that number to mean that the true size is unknown.
    case localfile::Read::TooLarge: picture.fileBytes = std::max(file.size(), kMaxFileBytes + 1); return Status::TooLarge;
    case localfile::Read::Failed: picture.unreadable = path + ": " + picture.unreadable; return Status::DecodeFailed;
    }
    // DecodePicture clears the picture again, which loses nothing: the failures above have already
    // returned, and it sets fileBytes from the bytes itself.
    return DecodePicture(bytes, picture, keepGrey, keepOneBit);
}

// Answers for a BMP from its first kBmpFieldBytes alone and leaves image and header empty, so Ok
// does not promise that the dots can be decoded. Other formats are loaded whole, and their image
// is filled in.
Status LoadPictureHeader(const QString& path, Picture& picture)
{
    picture = Picture();
    QFile file;
    if (!localfile::OpenForReading(file, path, &picture.unreadable))
        return Status::DecodeFailed;
    const QByteArray head = file.read(kBmpFieldBytes);
    if (!head.startsWith("BM"))
    {
        // LoadPicture opens the path again and reads from the start, so this handle is no longer
        // needed.
        file.close();
        return LoadPicture(path, picture);
    }
    picture.fileBytes = file.size();
    if (picture.fileBytes > kMaxFileBytes)
        return Status::TooLarge;
    // The file's size is passed separately because head is only its beginning, and its length says
    // nothing about the rest.
    const Status status = ReadBmpFields(head, picture.fileBytes, picture.fields);
    const int height = picture.fields.height < 0 ? -picture.fields.height : picture.fields.height;
    if (status == Status::TooLarge)
        picture.declaredSize = QSize(picture.fields.width, height);
    if (status != Status::Ok)
        return status;
    picture.isBmp = true;
    picture.monochrome = (picture.fields.bitsPerPixel & 0xFF) == 1;
    picture.sourceDepth = picture.fields.bitsPerPixel;
    picture.declaredSize = QSize(picture.fields.width, height);
    return Status::Ok;
}

QString TooLargeText(const QString& path, const Picture& picture)
{
    const QSize size = picture.declaredSize;
    // A refused size whose product is within kMaxPixels must have a side that is too long, so the
    // side limit is named. The product is taken in 64 bits, since two int sides can pass the range
    // of int.
    if (size.isValid() && qint64(size.width()) * size.height() <= kMaxPixels)
        return QStringLiteral("%1 is too large: %2 × %3 dots, the limit is %4 dots on a side")
            .arg(path)
            .arg(size.width())
            .arg(size.height())
            .arg(kMaxSide);
    if (size.isValid())
        return logolimits::TooManyDots(path, size.width(), size.height());
    // A file that reports a smaller size than it holds is known only to pass the limit.
    if (picture.fileBytes == kMaxFileBytes + 1)
        return QStringLiteral("%1 is too large: more than %2 bytes").arg(path).arg(kMaxFileBytes);
    return QStringLiteral("%1 is too large: %2 bytes, the limit is %3 bytes").arg(path).arg(picture.fileBytes).arg(kMaxFileBytes);
}

QString UnreadableText(const QString& path, Status status, const Picture& picture)
{
    // The most exact reason comes first: the text of a failed open or read, then an empty file,
    // and only then the status.
    if (!picture.unreadable.isEmpty())
        return picture.unreadable;
    if (picture.fileBytes == 0)
        return QStringLiteral("%1 is empty").arg(path);
    switch (status)
    {
    case Status::Malformed: return QStringLiteral("%1 isn't a regular BMP file (damaged or inconsistent header)").arg(path);
    case Status::Unsupported: return QStringLiteral("%1 isn't a regular BMP file (unsupported depth or compression)").arg(path);
    case Status::TooLarge: return TooLargeText(path, picture);
    default: break;
    }
    if (picture.format.isEmpty())
        return QStringLiteral("%1 is not a picture this program reads (BMP, PNG, GIF, JPEG, PBM, PGM, PPM)").arg(path);
    if (picture.format == "bmp")
        return QStringLiteral("%1 isn't a regular BMP file (cannot be decoded)").arg(path);
    return QStringLiteral("%1 is a %2 picture that cannot be decoded").arg(path, QString::fromLatin1(picture.format.toUpper()));
}

// Turns a one-bit canvas, stored from the top down, into the rows of a BMP file, which run from
// the bottom up and have their own row length. The result is empty when the size has no rows or
// the canvas is too small for it, so the copy below never reads past its end.
QByteArray FileRowsFromCanvas(const CBufferUC& canvas, int width, int height)
{
    const int fileRow = FileRowBytes(width);
    const int stride = raster::RowBytes(width);
    if (fileRow == 0 || height <= 0 || canvas.GetSize() < raster::CanvasSize(width, height))
        return QByteArray();
    // Filled with zeros, so the bytes between the canvas stride and the end of a file row are 0
    // without further work.
    QByteArray rows(qsizetype(fileRow) * height, '\0');
    // Clears the bits to the right of the picture in the last byte. A width of 10 uses 2 bits of
    // it: 0xFF << 6, cut to a byte, is 0xC0. A width divisible by 8 keeps the whole byte.
    const BYTE lastMask = (width % 8) ? BYTE(0xFF << (8 - width % 8)) : BYTE(0xFF);
    const BYTE* src = canvas.GetpBuf();
    for (int y = 0; y < height; ++y)
    {
        // With a height of 3, canvas row 0 goes to file row 2 and canvas row 2 to file row 0.
        char* dst = rows.data() + qsizetype(height - 1 - y) * fileRow;
        std::memcpy(dst, src + size_t(y) * size_t(stride), size_t(stride));
        dst[stride - 1] = char(BYTE(dst[stride - 1]) & lastMask);
    }
    return rows;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error, bool waitForReader)
{
    return SaveFileOrWriteInPlace(path, bytes, error, waitForReader);
}

// Captures the image as a one-bit canvas and puts the standard header before its rows. Header,
// canvas and rows take the same width and height, which must stay so for the file to be
// consistent.
QByteArray EncodeMonochromeBmp(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    const CBufferUC canvas = raster::Capture(image, width, height);
    const CBufferUC header = StandardHeader(width, height);
    QByteArray bytes(reinterpret_cast<const char*>(header.GetpBuf()), int(header.GetSize()));
    bytes += FileRowsFromCanvas(canvas, width, height);
    return bytes;
}

} // namespace bmpfile
