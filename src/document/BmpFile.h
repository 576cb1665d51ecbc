// SPDX-License-Identifier: Apache-2.0
#pragma once
// Logo files: reading a picture (a BMP checked field by field, or any picture Qt's readers decode)
// and writing a one-bit BMP. Pure file-format code: it reports a status and shows nothing.

#include "LogoLimits.h"
#include "document/raw/BmpHeader.h"
#include "document/raw/MonochromeBmp.h"
#include "document/raw/PictureLimits.h"
#include "libs/buffer/BufferUC.h"
#include <QByteArray>
#include <QImage>
#include <QString>

namespace bmpfile {

// What Qt's readers may allocate for one picture, in megabytes: a 16-bit picture of kMaxPixels
// decodes into 32 MiB.
constexpr int kAllocationLimitMb = 128;

struct Picture {
    QImage image;            // Format_RGB32, transparent parts on white (unless asked to keep grey or one bit)
    bool monochrome = false; // a BMP of one bit per pixel
    bool isBmp = false;
    int sourceDepth = 0;     // bits per pixel of the file (a BMP's header) or of what Qt decoded
    BmpFields fields;        // for a BMP
    QByteArray header;       // for a BMP: the bytes before the pixel data
    QSize declaredSize;      // the size the file gives, kept when it is refused as too large
    qint64 fileBytes = 0;
    QString unreadable;      // why the file could not be opened or read, when that was the failure
    QByteArray format;       // for another format than BMP: what Qt's readers take it for ("png"), if anything
};

// The message for a picture refused with Status::TooLarge: its dots, or its file size.
QString TooLargeText(const QString& path, const Picture& picture);

// Why a picture was refused, in the words of the cause: an empty file, a damaged BMP header, a
// picture of another format that does not decode, a file that is no picture at all.
QString UnreadableText(const QString& path, Status status, const Picture& picture);

// What info tells of a picture without decoding its dots. A BMP's header is read and checked as
// ReadBmpFields checks it: fields, sourceDepth, monochrome, isBmp, fileBytes and declaredSize are
// set, the image and header stay empty. Another format is loaded whole, as LoadPicture does.
Status LoadPictureHeader(const QString& path, Picture& picture);

// Decodes a picture from its bytes. A BMP must pass ReadBmpFields and decode to the size its
// header gives; other formats (PNG, GIF, JPEG, PBM, ...) are taken as Qt's readers give them.
// keepGrey: a grey picture without transparency stays Grayscale8 (for code that reads such
// images, as the black-and-white conversion does) instead of becoming RGB32. keepOneBit: a BMP of
// one bit per pixel stays Format_Mono with the file's two colours (for code that packs it by rows,
// as raster::Capture does).
Status DecodePicture(const QByteArray& file, Picture& picture, bool keepGrey = false, bool keepOneBit = false);
Status LoadPicture(const QString& path, Picture& picture, bool keepGrey = false, bool keepOneBit = false);

// Row size of the 1-bit rows in a BMP file: padded to 4 bytes.
using monobmp::FileRowBytes;

// The file's pixel rows, bottom row first, from a packed canvas (RasterCanvas layout).
QByteArray FileRowsFromCanvas(const CBufferUC& canvas, int width, int height);

// Writes header + rows as SaveFileOrWriteInPlace does: a new or regular file replaced atomically,
// an existing FIFO or device written in place.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         bool waitForReader = false);

// A whole one-bit BMP of the image (dots above 0x7F7F7F white), with the standard header.
QByteArray EncodeMonochromeBmp(const QImage& image);

} // namespace bmpfile
