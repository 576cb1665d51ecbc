// SPDX-License-Identifier: Apache-2.0
#include "DialogHarness.h"
#include "dialogs/BlackWhiteDlg.h"
#include "editor/LogoRefit.h"
#include "editor/PictureImport.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <gtest/gtest.h>

using testing_support::DotRows;

namespace {


// Checks the black and white conversion dialog by comparing its preview, dot for dot, with the
// same conversion done directly. One helper diffuses a picture at threshold 128 and the other
// makes a picture of pure black and white dots. The tests change controls through the harness,
// read the preview at once, and look at the settings before and after OK.
QImage Diffused(const QImage& picture)
{
    QImage image = picture.convertToFormat(QImage::Format_RGB32);
    blackwhite::ConvertToBlackWhite(image, image.width(), image.height(), 128);
    return image;
}

// Black dots where a hash says so: a picture with nothing but black and white.
QImage Dots(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Unsigned arithmetic wraps, so each position always gives the same bit. At (0, 0) the hash is
    // 0 and the dot is white.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, ((unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 13) & 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

TEST(BlackWhiteDialog, ThePreviewFollowsTheControlsAndOkGivesWhatWasChosen)
{
    QImage ramp(64, 40, QImage::Format_RGB32);
    for (int y = 0; y < ramp.height(); ++y)
        for (int x = 0; x < ramp.width(); ++x)
            ramp.setPixel(x, y, qRgb(x * 4, x * 4, x * 4));
    // The target is 128 x 40 against a ramp of 64 x 40; this difference in size is what makes the
    // dialog offer a fit.
    CBlackWhiteDlg dialog(nullptr, ramp, pictureimport::ConversionDefaults(), QSize(128, 40));
    ASSERT_TRUE(dialog.IsFitOffered());
    DialogHarness harness(dialog, "black-white");
    EXPECT_EQ(harness.Widget()->windowTitle(), "To Black White");
    const QImage start = dialog.PreviewImage();
    EXPECT_EQ(DotRows(start), DotRows(Diffused(ramp))) << "a picture that fits is previewed whole";

    harness.Control<QCheckBox>(CBlackWhiteDlg::IDC_DITHER)->setChecked(false);
    harness.Control<QSlider>(CBlackWhiteDlg::IDC_THRESHOLD)->setValue(200);
    harness.Click(CBlackWhiteDlg::kPlacementIds[2]); // Stretch
    const QImage changed = dialog.PreviewImage();
    EXPECT_EQ(changed.size(), QSize(128, 40));
    // The expected picture comes from the import's own conversion, so a preview that took another
    // path through the settings would differ here.
    EXPECT_EQ(DotRows(changed),
              DotRows(pictureimport::Convert(ramp, {{200, false, false}, refit::kStretch}, QSize(128, 40))));
    const QPixmap shown = harness.Control<QLabel>(CBlackWhiteDlg::IDC_PREVIEW)->pixmap();
    // The mask removes the alpha byte. The ramp is 0 at its left edge, so that corner is black.
    EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_RGB32).pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(shown.width(), 128 * 2) << "a small preview is enlarged by a whole factor";

    EXPECT_EQ(dialog.m_settings, pictureimport::ConversionDefaults()) << "nothing is taken before OK";
    EXPECT_EQ(harness.PressOk(), IDOK);
    EXPECT_EQ(dialog.m_settings, (pictureimport::ImportSettings{{200, false, false}, refit::kStretch}));
}

TEST(BlackWhiteDialog, ALargePhotoIsPreviewedFromOneSmallCopyAndBlackWhiteDotsOfferOnlyTheInversion)
{
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(qRgb(90, 140, 200));
    // No harness is needed for this part: the preview source and the preview are available from
    // the constructed dialog.
    CBlackWhiteDlg dialog(nullptr, photo, pictureimport::ConversionDefaults(), QSize(576, 200));
    const QSize box = CBlackWhiteDlg::kPreviewBox;
    const QImage& copy = dialog.GetPreviewSource().picture;
    EXPECT_LE(copy.width(), box.width());
    EXPECT_LE(copy.height(), box.height());
    const QImage preview = dialog.PreviewImage();
    EXPECT_LE(preview.width(), box.width());
    EXPECT_LE(preview.height(), box.height());

    // Each pixel is already black or white, so threshold and dithering have nothing to decide and
    // only inverting changes the picture.
    QImage dots = Dots(30, 20);
    CBlackWhiteDlg plain(nullptr, dots, pictureimport::ConversionDefaults(), QSize(30, 20));
    EXPECT_FALSE(plain.IsFitOffered()) << "the same size has nothing to fit";
    DialogHarness harness(plain);
    EXPECT_FALSE(harness.Control<QSlider>(CBlackWhiteDlg::IDC_THRESHOLD)->isEnabled());
    EXPECT_FALSE(harness.Control<QCheckBox>(CBlackWhiteDlg::IDC_DITHER)->isEnabled());
    EXPECT_TRUE(harness.Control<QCheckBox>(CBlackWhiteDlg::IDC_INVERT)->isEnabled());
    // With nothing to fit, the placement control is absent from the dialog, not merely disabled.
    EXPECT_EQ(harness.Widget()->findChild<QWidget*>(QString::number(CBlackWhiteDlg::IDC_KEEP_SIZE)), nullptr);
}

} // namespace
