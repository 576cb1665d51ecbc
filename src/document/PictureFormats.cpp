// SPDX-License-Identifier: Apache-2.0
#include "PictureFormats.h"

#include <QImageReader>
#include <set>

namespace pictureformats {
namespace {

struct Kind {
    const char* name;
    std::vector<QByteArray> formats; // Qt's reader names, which are also the file suffixes
};

// The kinds named in the filter, in this order; a format Qt reads that is not named here gets
// an entry of its own after them.
const std::vector<Kind>& NamedKinds()
{
    static const std::vector<Kind> kinds = {
        {"BMP files", {"bmp"}},
        {"PNG pictures", {"png"}},
        {"JPEG pictures", {"jpg", "jpeg"}},
        {"GIF pictures", {"gif"}},
        {"PBM, PGM and PPM pictures", {"pbm", "pgm", "ppm"}},
    };
    return kinds;
}

QString PatternOf(const QByteArray& format)
{
    return QStringLiteral("*.") + QString::fromLatin1(format);
}

// The kinds Open offers: BMP always (the program reads it itself), the other named kinds for
// the formats Qt can read here, then the rest of Qt's formats one by one.
std::vector<std::pair<QString, QStringList>> OfferedKinds()
{
    std::set<QByteArray> readable;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        readable.insert(format.toLower());
    std::vector<std::pair<QString, QStringList>> offered;
    std::set<QByteArray> named;
    for (const Kind& kind : NamedKinds())
    {
        QStringList patterns;
        for (const QByteArray& format : kind.formats)
        {
            named.insert(format);
            if (format == "bmp" || readable.count(format))
                patterns << PatternOf(format);
        }
        if (!patterns.isEmpty())
            offered.emplace_back(QString::fromUtf8(kind.name), patterns);
    }
    for (const QByteArray& format : readable)
        if (!named.count(format))
            offered.emplace_back(QString::fromLatin1(format.toUpper()) + QStringLiteral(" pictures"),
                                 QStringList{PatternOf(format)});
    return offered;
}

} // namespace

QStringList Patterns()
{
    QStringList patterns;
    for (const auto& [name, kindPatterns] : OfferedKinds())
        patterns << kindPatterns;
    return patterns;
}

CString OpenFilter()
{
    const auto kinds = OfferedKinds();
    QStringList all;
    for (const auto& [name, patterns] : kinds)
        all << patterns;
    QString filter = QStringLiteral("All pictures (%1)|%2|").arg(all.join(u' '), all.join(u';'));
    for (const auto& [name, patterns] : kinds)
        filter += QStringLiteral("%1 (%2)|%3|").arg(name, patterns.join(u' '), patterns.join(u';'));
    filter += QStringLiteral("All Files (*.*)|*.*||");
    return CString(filter);
}

} // namespace pictureformats
