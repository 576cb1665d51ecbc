// SPDX-License-Identifier: Apache-2.0
#include "PictureImport.h"
#include "LogoRefit.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace pictureimport {

namespace {

// The picture as RGB32 with what shows through transparent dots made white paper.
QImage Opaque(const QImage& picture)
{
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage flat(picture.size(), QImage::Format_RGB32);
    // The white has to be there before the picture is drawn, because half-transparent dots blend
    // with what lies under them.
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    return flat;
}

// Places a picture that is already black and white on paper of the target size. If either bitmap
// cannot be made, the picture comes back at its own size, so the result does not always have the
// target's size.
QImage Fit(const QImage& bw, QSize target, int placement)
{
    CBitmap source;
    if (!source.CreateFromImage(bw, true))
        return bw;
    CDC from;
    from.CreateCompatibleDC(nullptr);
    from.SelectObject(&source);
    CBitmap fitted;
    if (!fitted.CreateCompatibleBitmap(&from, target.width(), target.height()))
        return bw;
    CDC to;
    to.CreateCompatibleDC(&from);
    to.SelectObject(&fitted);
    // Compose leaves the dots it does not cover alone, so the paper must be white first.
    to.PatBlt(0, 0, target.width(), target.height(), WHITENESS);
    refit::Compose(from, CSize(bw.width(), bw.height()), to, CSize(target.width(), target.height()), placement);
    return fitted.GetImage()->convertToFormat(QImage::Format_RGB32);
}

} // namespace

ImportSettings ConversionDefaults(int threshold)
{
    return ImportSettings{blackwhite::Settings{threshold, true, false}, 0};
}

ImportSettings PasteDefaults()
{
    return ImportSettings{blackwhite::Settings{254, false, false}, 0};
}

QImage Convert(const QImage& picture, const ImportSettings& settings, QSize target)
{
    if (picture.isNull())
        return QImage();
    QImage bw = Opaque(picture);
    // Placement 0, an empty or invalid target, or a target of the picture's own size leaves fit
    // false, and the picture is only converted.
    const bool fit = settings.placement != 0 && target.isValid() && !target.isEmpty() && target != bw.size();
    int placement = settings.placement;
    // A picture that the placement scales is scaled while it still has its colours, smoothly, and
    // converted at the size it takes: shrinking dots already black and white would keep every black
    // one. Then it is placed where the placement puts a picture of that size.
    if (fit && placement == refit::kStretch)
    {
        bw = bw.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        placement = refit::kLeft;
    }
    else if (fit && placement == refit::kResize)
    {
        // A 200 x 100 picture for a 100 x 100 target is scaled to 100 x 50, and kCenter then
        // places it at y = 25.
        const CSize size = refit::ProportionalSize(CSize(bw.width(), bw.height()), CSize(target.width(), target.height()));
        bw = bw.scaled(QSize(int(size.cx), int(size.cy)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        placement = refit::kCenter;
    }
    blackwhite::Convert(bw, bw.width(), bw.height(), settings.bw);
    // After a stretch the picture already has the target's size and returns here; Fit is for
    // pictures that still differ from it.
    if (!fit || bw.size() == target)
        return bw;
    return Fit(bw, target, placement);
}

PreviewSource MakePreviewSource(const QImage& picture, QSize target, QSize box)
{
    PreviewSource source;
    if (picture.isNull() || box.isEmpty())
        return source;
    const bool hasTarget = target.isValid() && !target.isEmpty();
    const int widest = std::max(picture.width(), hasTarget ? target.width() : 0);
    const int tallest = std::max(picture.height(), hasTarget ? target.height() : 0);
    // The 1.0 keeps small pictures from being enlarged. A 400 x 200 picture with an 800 x 200
    // target and a 400 x 400 box gives min(1, 0.5, 2) = 0.5, so the picture becomes 200 x 100 and
    // the target 400 x 100.
    source.scale = std::min({1.0, double(box.width()) / widest, double(box.height()) / tallest});
    auto scaled = [&source](QSize size) {
        // A side of 3 dots at scale 0.1 would round to 0 and make the size empty, so each side
        // keeps at least 1.
        return QSize(std::max(1, int(std::lround(size.width() * source.scale))),
                     std::max(1, int(std::lround(size.height() * source.scale))));
    };
    source.picture = source.scale >= 1.0 ? Opaque(picture)
                                         : Opaque(picture).scaled(scaled(picture.size()), Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation);
    // Without a target the size stays invalid, which makes Convert skip the fitting.
    source.target = hasTarget ? (source.scale >= 1.0 ? target : scaled(target)) : QSize();
    return source;
}

QImage Preview(const PreviewSource& source, const ImportSettings& settings)
{
    // The source is only read, so one source serves for repeated changes of the settings.
    return Convert(source.picture, settings, source.target);
}

} // namespace pictureimport
