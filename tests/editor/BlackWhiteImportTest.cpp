// SPDX-License-Identifier: Apache-2.0
#include "ViewFixture.h"
#include "dialogs/BlackWhiteDlg.h"
#include "dialogs/PastePositionDlg.h"
#include "editor/LogoRefit.h"
#include "editor/PictureImport.h"
#include "editor/tools/SelectionTool.h"

#include <QPainter>

using namespace testing_support;

namespace {

// Pictures unlike each other: a flat grey, colour ramps, a noisy photo-like one with near-white
// dots and a half-transparent one.
std::vector<std::pair<const char*, QImage>> Pictures()
{
    // The order of the entries matters: Photo() further down takes index 2, so a picture inserted
    // ahead of "photo" would change what the fixture tests open and paste.
    std::vector<std::pair<const char*, QImage>> pictures;
    QImage grey(6, 3, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    pictures.emplace_back("grey", grey);
    // No colour leaves 0 to 255 at this size: red ends at 63 * 4 = 252, green at 39 * 6 = 234, and
    // blue falls from 255 to 129. A larger ramp would need other factors.
    QImage ramp(64, 40, QImage::Format_RGB32);
    for (int y = 0; y < ramp.height(); ++y)
        for (int x = 0; x < ramp.width(); ++x)
            ramp.setPixel(x, y, qRgb(x * 4, y * 6, 255 - x * 2));
    pictures.emplace_back("ramp", ramp);
    QImage photo(97, 61, QImage::Format_RGB32);
    // A fixed seed gives the same photo on every call. The tests rely on that, since they call
    // Photo() again to work out the expected dots.
    unsigned seed = 7;
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
        {
            // Unsigned arithmetic wraps by definition, so the sequence is the same on every
            // platform. The noise is taken from bit 16 upwards because the low bits of such a
            // generator repeat after short periods.
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) % 41) - 20;
            // Climbs from 0 to 255 across the 97 columns, shifts by 2 per row and wraps at 256,
            // which puts hard edges into the picture. With noise of -20 to 20 added, red could
            // reach -20 or 275, hence the clamp below.
            const int base = (x * 255 / 96 + y * 2) % 256;
            // About one dot in nine is a single blue step short of white, so a rule that accepts
            // only exact white and one that goes by brightness give different dots.
            photo.setPixel(x, y, (seed >> 8) % 9 == 0 ? qRgb(255, 255, 254)
                                                       : qRgb(std::clamp(base + noise, 0, 255), base / 2, 255 - base));
        }
    pictures.emplace_back("photo", photo);
    // Black with alpha rising from 0 to 228: the first column is fully transparent and no column
    // is fully opaque. Over white, x = 10 (alpha 120) becomes grey 135.
    QImage glass(20, 10, QImage::Format_ARGB32);
    for (int y = 0; y < glass.height(); ++y)
        for (int x = 0; x < glass.width(); ++x)
            glass.setPixel(x, y, qRgba(0, 0, 0, x * 12));
    pictures.emplace_back("transparent", glass);
    return pictures;
}

// Composes the picture over white, so that transparent dots count as paper and not as the black
// stored beneath their alpha. Both reference conversions below start from this.
QImage Flattened(const QImage& picture)
{
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    // The painter has to let go of the image before the image is returned.
    painter.end();
    return flat;
}

// What To Black White did before the dialog: diffusion at 128.
QImage DiffusedAsBefore(const QImage& picture)
{
    // The conversion works in place, so it is given the flattened copy and the caller's picture
    // stays as it was.
    QImage image = Flattened(picture);
    blackwhite::ConvertToBlackWhite(image, image.width(), image.height(), 128);
    return image;
}

// What a paste onto black-and-white dots did before the dialog: the copy onto a one-bit surface.
QImage CopiedOntoDotsAsBefore(const QImage& picture)
{
    const QImage flat = Flattened(picture);
    // Bitmaps are declared ahead of the contexts that select them, here and for the template
    // below, so each context is destroyed while its bitmap still exists.
    CBitmap colour, dots;
    EXPECT_TRUE(colour.CreateFromImage(flat, false));
    CDC from, to;
    from.CreateCompatibleDC(nullptr);
    from.SelectObject(&colour);
    // When GDI copies colour onto one-bit dots, the source's background colour decides which dots
    // turn white, so it has to be set before the BitBlt.
    from.SetBkColor(RGB(255, 255, 255));
    // A compatible bitmap takes its depth from the bitmap selected into the context, so a single
    // one-bit dot is enough to make the destination one-bit.
    CBitmap monoTemplate;
    EXPECT_TRUE(monoTemplate.CreateFromImage(QImage(1, 1, QImage::Format_Mono), true));
    CDC monoDc;
    monoDc.CreateCompatibleDC(nullptr);
    monoDc.SelectObject(&monoTemplate);
    EXPECT_TRUE(dots.CreateCompatibleBitmap(&monoDc, flat.width(), flat.height()));
    to.CreateCompatibleDC(&monoDc);
    to.SelectObject(&dots);
    to.BitBlt(0, 0, flat.width(), flat.height(), &from, 0, 0, SRCCOPY);
    return dots.GetImage()->convertToFormat(QImage::Format_RGB32);
}


TEST(PictureImport, TheStartingSettingsGiveWhatEachRoadGaveBeforeDotForDot)
{
    for (const auto& [name, picture] : Pictures())
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(DotRows(pictureimport::Convert(picture, pictureimport::ConversionDefaults())),
                  DotRows(DiffusedAsBefore(picture)));
        EXPECT_EQ(DotRows(pictureimport::Convert(picture, pictureimport::PasteDefaults())),
                  DotRows(CopiedOntoDotsAsBefore(picture)));
    }
}

TEST(PictureImport, ThresholdInversionAndFitEachDoTheirPart)
{
    QImage ramp(8, 1, QImage::Format_RGB32);
    for (int x = 0; x < 8; ++x)
        ramp.setPixel(x, 0, qRgb(x * 32, x * 32, x * 32));
    // The settings are threshold, diffusion and inversion, in that order. The ramp holds 0, 32, 64
    // and so on to 224, and only a value above the threshold turns white: at 0 just the first dot
    // stays black, at 255 nothing can be white.
    const struct {
        blackwhite::Settings bw;
        const char* row;
    } cases[] = {
        {{100, false, false}, "BBBBWWWW"}, // 96 is not above 100, 128 is
        {{100, false, true}, "WWWWBBBB"},
        {{0, false, false}, "BWWWWWWW"},
        {{255, false, false}, "BBBBBBBB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DotRows(pictureimport::Convert(ramp, {c.bw, 0})), QStringList{c.row}) << c.bw.threshold;

    // A 4 x 2 picture, its left half black, fitted into 8 x 4 by each placement.
    QImage half(4, 2, QImage::Format_RGB32);
    half.fill(Qt::white);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            half.setPixel(x, y, qRgb(0, 0, 0));
    // Placement 0 ignores the target size. Centring leaves (8 - 4) / 2 = 2 columns and (4 - 2) / 2
    // = 1 row of white before the picture. Stretch and resize agree here only because both sizes
    // are 2:1; the grey picture below tells them apart.
    const struct {
        int placement;
        QStringList rows;
    } fits[] = {
        {0, {"BBWW", "BBWW"}},
        {refit::kCenter, {"WWWWWWWW", "WWBBWWWW", "WWBBWWWW", "WWWWWWWW"}},
        {refit::kLeft, {"BBWWWWWW", "BBWWWWWW", "WWWWWWWW", "WWWWWWWW"}},
        {refit::kStretch, {"BBBBWWWW", "BBBBWWWW", "BBBBWWWW", "BBBBWWWW"}},
        {refit::kTile, {"BBWWBBWW", "BBWWBBWW", "BBWWBBWW", "BBWWBBWW"}},
        {refit::kResize, {"BBBBWWWW", "BBBBWWWW", "BBBBWWWW", "BBBBWWWW"}},
    };
    for (const auto& f : fits)
        EXPECT_EQ(DotRows(pictureimport::Convert(half, {{128, false, false}, f.placement}, QSize(8, 4))), f.rows)
            << "placement " << f.placement;

    // A placement that shrinks a picture does so before the diffusion: a mid grey stays half
    // white, where shrinking its black and white dots would have kept nearly every black one.
    QImage grey(200, 100, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    for (int placement : {refit::kStretch, refit::kResize})
    {
        const QImage small = pictureimport::Convert(grey, {{128, true, false}, placement}, QSize(50, 40));
        ASSERT_EQ(small.size(), QSize(50, 40));
        const QStringList rows = DotRows(small);
        // Resize keeps the 2:1 shape, so 200 x 100 becomes 50 x 25, starting at row 15 / 2 = 7.
        // The white bands above and below are left out of the count, as they would push the share
        // of white up.
        const int top = placement == refit::kResize ? (40 - 25) / 2 : 0;
        const int height = placement == refit::kResize ? 25 : 40;
        int white = 0;
        for (int y = top; y < top + height; ++y)
            white += int(rows[y].count('W'));
        EXPECT_NEAR(double(white) / (50 * height), 0.5, 0.05) << "placement " << placement;
    }
}

// Adds what the dialog tests share: reading the logo's dots back from the view and picking the
// conversion dialogs out of the scripted interface's records. Those records pile up until
// ClearRecords, so a count covers everything since the last clearing.
class BlackWhiteImportTest : public ViewFixture {
protected:
    QImage Logo(CEmblazerDoc* doc) const
    {
        // Cut to the document's size, so a larger surface does not matter, and a deep copy, so
        // later commands do not change it.
        return View(doc)->m_dcLogo.Surface()->copy(0, 0, int(doc->m_nWidth), int(doc->m_nHeight));
    }
    std::vector<UiRecord> BlackWhiteDialogs()
    {
        std::vector<UiRecord> found;
        for (const UiRecord& r : m_ui->Records(UiRecord::Kind::Modal))
            if (r.style == CBlackWhiteDlg::IDD)
                found.push_back(r);
        return found;
    }
    static QImage Photo() { return Pictures()[2].second; }
};

TEST_F(BlackWhiteImportTest, ToBlackWhiteAsksAndOnTheStartingValuesGivesTodaysDots)
{
    CEmblazerDoc* doc = OpenLogo(Photo(), true, "photo.bmp");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(BlackWhiteDialogs().empty()) << "a bitmap file opens as it is";

    Run(cmd::ID_TO_BLACK_WHITE); // no answer: Cancel
    // An assertion that ends the test, because the next line indexes the list.
    ASSERT_EQ(BlackWhiteDialogs().size(), 1u);
    EXPECT_EQ(BlackWhiteDialogs()[0].caption, "To Black White");
    EXPECT_FALSE(doc->m_bMonochrome);
    EXPECT_FALSE(Enabled(cmd::ID_EDIT_UNDO)) << "a cancelled conversion takes no undo copy";

    m_ui->QueueDialogAnswer(IDOK);
    Run(cmd::ID_TO_BLACK_WHITE);
    EXPECT_TRUE(doc->m_bMonochrome);
    EXPECT_EQ(DotRows(Logo(doc)), DotRows(DiffusedAsBefore(Photo())));
    // Undo also brings the colours back, so the next conversion starts from the photo again and
    // not from the dots just made.
    Run(cmd::ID_EDIT_UNDO);
    EXPECT_FALSE(doc->m_bMonochrome);

    m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) {
        static_cast<CBlackWhiteDlg&>(d).m_settings.bw = {160, false, true};
    });
    Run(cmd::ID_TO_BLACK_WHITE);
    EXPECT_EQ(DotRows(Logo(doc)), DotRows(pictureimport::Convert(Photo(), {{160, false, true}, 0})));
}

TEST_F(BlackWhiteImportTest, AnOpenedPictureOffersTheDialogOnceAndKeepsItsColoursOnCancel)
{
    const QString path = m_dir.filePath("photo.png");
    // PNG is lossless, so the opened picture has exactly the dots that Photo() gives for
    // comparison.
    ASSERT_TRUE(Photo().save(path, "PNG"));

    m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) {
        // These checks run only if the dialog appears; the count after the open proves that it
        // did.
        EXPECT_EQ(static_cast<CBlackWhiteDlg&>(d).m_strCancelText, "Keep Colours");
        EXPECT_FALSE(static_cast<CBlackWhiteDlg&>(d).IsFitOffered()) << "an opened picture has no printer yet";
    });
    auto* doc = static_cast<CEmblazerDoc*>(m_app->OpenDocumentFile(CString(path)));
    ASSERT_TRUE(doc);
    EXPECT_EQ(BlackWhiteDialogs().size(), 1u);
    EXPECT_TRUE(doc->m_bMonochrome);
    EXPECT_EQ(DotRows(Logo(doc)), DotRows(DiffusedAsBefore(Photo()))) << "as opening and To Black White gave";

    // Each open makes a new logo of the picture, and asks again.
    m_ui->ClearRecords();
    doc = static_cast<CEmblazerDoc*>(m_app->OpenDocumentFile(CString(path))); // no answer: Keep Colours
    ASSERT_TRUE(doc);
    EXPECT_EQ(BlackWhiteDialogs().size(), 1u);
    EXPECT_FALSE(doc->m_bMonochrome);
    // The mask drops the top byte, so only red, green and blue are compared.
    EXPECT_EQ(Logo(doc).pixel(5, 5) & 0xFFFFFF, Photo().pixel(5, 5) & 0xFFFFFF);
}

TEST_F(BlackWhiteImportTest, AColourPictureOnBlackWhiteDotsIsConvertedAsBeforeOrFittedIntoTheLogo)
{
    CEmblazerDoc* doc = OpenLogo(PatternLogo(120, 80));
    ASSERT_TRUE(doc);
    m_ui->m_clipboard = Photo();

    Run(cmd::ID_EDIT_PASTE); // no answer: Cancel
    ASSERT_EQ(BlackWhiteDialogs().size(), 1u);
    EXPECT_NE(doc->m_nTool, toolSelection) << "a cancelled paste holds nothing";

    m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) {
        auto& dialog = static_cast<CBlackWhiteDlg&>(d);
        EXPECT_TRUE(dialog.IsFitOffered()) << "97 x 61 into 120 x 80";
        EXPECT_EQ(dialog.m_settings, pictureimport::PasteDefaults());
    });
    Run(cmd::ID_EDIT_PASTE);
    CSelectionTool* held = View(doc)->GetSelection();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(DotRows(held->Picture()), DotRows(CopiedOntoDotsAsBefore(Photo())));
    EXPECT_EQ(held->Rect().TopLeft(), CPoint(1, 1));

    m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) {
        // Stretch changes the held picture from 97 x 61 to the logo's 120 x 80, and its corner
        // from (1, 1) to (0, 0).
        static_cast<CBlackWhiteDlg&>(d).m_settings = {{128, true, false}, refit::kStretch};
    });
    Run(cmd::ID_TOOL_PEN); // drops the held picture
    Run(cmd::ID_EDIT_PASTE);
    held = View(doc)->GetSelection();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Picture().size(), QSize(120, 80));
    EXPECT_EQ(held->Rect(), CRect(0, 0, 120, 80)) << "a fitted picture covers the logo";

    // Paste Special asks for the position, then how to convert; it fits nothing.
    Run(cmd::ID_TOOL_PEN); // drops the held picture
    m_ui->ClearRecords();
    // Answers are used up in the order queued: the first closes the position dialog, the second
    // the conversion dialog.
    m_ui->QueueDialogAnswer(IDOK);
    m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) { EXPECT_FALSE(static_cast<CBlackWhiteDlg&>(d).IsFitOffered()); });
    Run(cmd::ID_EDIT_PASTE_SPECIAL);
    EXPECT_EQ(BlackWhiteDialogs().size(), 1u);

    // A black-and-white picture is pasted as it is, without a question.
    Run(cmd::ID_TOOL_PEN); // drops the held picture
    m_ui->ClearRecords();
    m_ui->m_clipboard = PatternLogo(10, 10);
    Run(cmd::ID_EDIT_PASTE);
    EXPECT_TRUE(BlackWhiteDialogs().empty());
}

} // namespace
