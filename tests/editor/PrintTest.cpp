// SPDX-License-Identifier: Apache-2.0
// The printed page of a logo: shown in the preview through the user-interface service, with the
// title on top and the logo at the printer's dot size, every dot a sharp square.

#include "ViewFixture.h"

#include <QPainter>

using namespace testing_support;

namespace {

class PrintTest : public ViewFixture {
protected:
    // The page of the view's logo at the given density, on white.
    static QImage Page(CEmblazerView* view, double dpi, QSize size)
    {
        QImage page(size, QImage::Format_RGB32);
        page.fill(Qt::white);
        page.setDotsPerMeterX(qRound(dpi / 0.0254));
        page.setDotsPerMeterY(qRound(dpi / 0.0254));
        QPainter painter(&page);
        view->OnPrint(painter, QRect(QPoint(0, 0), size), dpi, dpi);
        painter.end();
        return page;
    }

    // The top-left corner of the logo's border: the first row holding a black run of the given
    // length (only the logo's border is that long).
    static QPoint FindBorder(const QImage& page, int length)
    {
        for (int y = 0; y < page.height(); ++y)
        {
            int run = 0;
            for (int x = 0; x < page.width(); ++x)
            {
                run = (page.pixel(x, y) & 0xFFFFFF) == 0 ? run + 1 : 0;
                if (run == length)
                    return QPoint(x - length + 1, y);
            }
        }
        return QPoint(-1, -1);
    }
};

} // namespace

TEST_F(PrintTest, PrintShowsThePreviewTitledAfterTheLogo)
{
    CEmblazerDoc* doc = OpenLogo(PatternLogo(576, 200), false, "ticket.bmp");
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(Run(cmd::ID_FILE_PRINT));
    const auto previews = m_ui->Records(UiRecord::Kind::PrintPreview);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].caption, "ticket.bmp");
    EXPECT_EQ(previews[0].owner, View(doc));
    EXPECT_TRUE(m_ui->m_printedPdf.startsWith("%PDF")) << "the pages were drawn on a printer";
    EXPECT_GT(m_ui->m_printedPdf.size(), 1000);
}

TEST_F(PrintTest, TheLogoPrintsAtTheTicketsDotSizeWithSharpDots)
{
    const QImage logo = PatternLogo(576, 200);
    CEmblazerDoc* doc = OpenLogo(logo, false, "ticket.bmp");
    ASSERT_NE(doc, nullptr);
    CEmblazerView* view = View(doc);
    // 203.2 dots per inch is the ticket's 8 dots per millimetre: one page pixel per dot; twice
    // that density gives 2 x 2 pixels per dot.
    for (const int scale : {1, 2})
    {
        const double dpi = 203.2 * scale;
        const QImage page = Page(view, dpi, QSize(1680 * scale, 2376 * scale)); // A4 at that density
        const QPoint corner = FindBorder(page, 576 * scale);
        ASSERT_GE(corner.y(), 0) << "a logo 72 mm wide is on the page, scale " << scale;
        EXPECT_NEAR(corner.x() + 576 * scale / 2, page.width() / 2, scale) << "centred";
        for (int y = 0; y < 200 * scale; ++y)
            for (int x = 0; x < 576 * scale; ++x)
                ASSERT_EQ(page.pixel(corner.x() + x, corner.y() + y) & 0xFFFFFF, logo.pixel(x / scale, y / scale) & 0xFFFFFF)
                    << "dot " << x / scale << "," << y / scale << " scale " << scale;
        // The title stands above the logo.
        bool titleInk = false;
        for (int y = 0; y < corner.y() && !titleInk; ++y)
            for (int x = 0; x < page.width() && !titleInk; ++x)
                titleInk = (page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_TRUE(titleInk) << "scale " << scale;
    }
}

TEST_F(PrintTest, ALogoTooLargeForThePageIsReducedToFit)
{
    CEmblazerDoc* doc = OpenLogo(PatternLogo(3000, 400), false, "wide.bmp");
    ASSERT_NE(doc, nullptr);
    // 3000 dots are 375 mm: on a 200 mm wide page the logo is reduced to the page's width.
    const QImage page = Page(View(doc), 203.2, QSize(1600, 2000));
    int left = page.width(), right = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if ((page.pixel(x, y) & 0xFFFFFF) == 0 && y > 200)
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1599);
}
