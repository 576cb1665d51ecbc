// SPDX-License-Identifier: Apache-2.0
#pragma once
// A picture brought into a logo (opened, pasted or converted in place): made black and white by
// the settings of the black-and-white dialog, then fitted into the logo's size as Connect fits a
// logo into a printer's. Works on images only, so it is tested without a window.

#include "document/BlackWhiteConversion.h"
#include <QImage>
#include <QSize>

namespace pictureimport {

struct ImportSettings {
    blackwhite::Settings bw;
    // 0 keeps the picture's own size; else a placement of LogoRefit (Center .. Resize).
    int placement = 0;
    bool operator==(const ImportSettings&) const = default;
};

// What To Black White and an opened colour picture have always given: diffusion at the threshold.
ImportSettings ConversionDefaults(int threshold = blackwhite::kDefaultThreshold);
// What a colour picture pasted onto black-and-white dots has always given: only white stays
// white (no lightness but 255's is above 254), every other colour is black.
ImportSettings PasteDefaults();

// The picture in black and white as an RGB32 image, fitted into target by the placement when
// the placement is nonzero and target is a valid size.
QImage Convert(const QImage& picture, const ImportSettings& settings, QSize target = QSize());

// What a preview converts: the picture, and the target, scaled down once by one factor so that
// the larger of what may be shown (the picture, or the target it is fitted into) fits the box.
struct PreviewSource {
    QImage picture;
    QSize target;
    double scale = 1.0;
};
PreviewSource MakePreviewSource(const QImage& picture, QSize target, QSize box);
// The preview for the settings: Convert on the scaled copy.
QImage Preview(const PreviewSource& source, const ImportSettings& settings);

} // namespace pictureimport
