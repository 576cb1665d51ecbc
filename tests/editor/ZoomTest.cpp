// SPDX-License-Identifier: Apache-2.0
// Magnified mode on a running view: the factor and area of each size, the frame that chooses
// the area, the magnified picture and its grid, drawn from the logo itself, and the pen's edits
// that land in the logo at once.

#include "ViewFixture.h"

#include <QFocusEvent>

using namespace testing_support;

namespace {

// These tests choose a size with Large Size or Custom Size, click to place the frame, and compare
// what the canvas renders with the dots of a fresh PatternLogo. The size command has to come
// before the click, since it sets the factor and the frame that the click puts down. A magnified
// picture is 360 pixels square at each tested factor, and pixel p of it shows dot p / factor
// counted from the area's corner. Pen edits are looked for in the logo surface, and Normal Size
// has to bring back the view without changing a dot.
class ZoomTest : public ViewFixture {
protected:
    // The alpha byte is masked off, so black is 0 here and not 0xFF000000. The other side of a
    // comparison needs the same mask.
    static QRgb Dot(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
    // The copy is a snapshot: later edits to the surface don't reach it.
    static QImage LogoOf(CEmblazerView* view) { return view->m_dcLogo.Surface()->copy(); }
    static QRgb Flipped(QRgb c) { return (c & 0xFFFFFF) == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); }
    // What the magnified view shows, without the grid.
    QImage ShownWithoutGrid(CEmblazerDoc* doc)
    {
        CEmblazerView* view = View(doc);
        const BOOL grid = view->m_bShowGrid;
        // The field is set directly and put back after rendering, so a test's own grid setting
        // survives and no command has to be enabled.
        view->m_bShowGrid = FALSE;
        const QImage shown = Canvas(doc)->RenderContent();
        view->m_bShowGrid = grid;
        return shown;
    }
};

} // namespace

TEST_F(ZoomTest, EachSizeSetsItsFactorAndArea)
{
    CEmblazerDoc* doc = OpenLogo(PatternLogo(576, 200));
    ASSERT_NE(doc, nullptr);
    CEmblazerView* view = View(doc);
    // The factor is the percentage divided by 100 with the rest dropped, and the area is 360
    // divided by the factor: 250 gives 2 and 180 dots, 199 gives 1 and 360 dots, 800 gives 8 and
    // 45 dots.
    struct Case {
        int percent; // 0 for Large Size
        int factor, dots;
    } cases[] = {{0, 4, 90},     {250, 2, 180}, {1000, 10, 36}, {200, 2, 180}, {600, 6, 60},
                 {800, 8, 45},   {199, 1, 360}, {100, 1, 360}};
    for (const Case& c : cases)
    {
        // Reset each time, so that the tool check below sees this command select the zoom tool and
        // not the one before it.
        doc->m_nTool = toolNone;
        if (c.percent == 0)
            Run(cmd::ID_ZOOM_LARGE);
        else
            CustomSize(c.percent);
        EXPECT_EQ(view->m_nZoomFactor, c.factor) << c.percent;
        EXPECT_EQ(view->m_nZoomDots, c.dots) << c.percent;
        EXPECT_EQ(view->m_sizeZoomFrame, CSize(c.dots, c.dots)) << c.percent;
        EXPECT_EQ(doc->m_nTool, toolZoom) << c.percent;
        EXPECT_EQ(Pane(cmd::ID_INDICATOR_TOOL), "Tool selected: Zoom");
        EXPECT_FALSE(view->m_bZoomed);
    }
    const auto dialogs = m_ui->Records(UiRecord::Kind::Modal);
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs[0].style, UINT(CZoomDlg::IDD));

    // A cancelled dialog leaves everything as it was.
    doc->m_nTool = toolNone;
    m_ui->QueueDialogAnswer(IDCANCEL);
    Run(cmd::ID_ZOOM_CUSTOM);
    EXPECT_EQ(doc->m_nTool, toolNone);
    // The 1 is left from the last row of the table, 100 %.
    EXPECT_EQ(view->m_nZoomFactor, 1);

    // A value below 100 % gives no factor: refused with a message, nothing changed.
    for (int percent : {99, 0})
    {
        m_ui->ClearRecords();
        // 99 / 100 drops to factor 0, for which 360 / factor has no answer. The 6 is planted
        // beforehand so that any write to the factor would show.
        view->m_nZoomFactor = 6;
        CustomSize(percent);
        ASSERT_EQ(m_ui->Boxes().size(), 1u) << percent;
        EXPECT_EQ(m_ui->Boxes()[0].text, "A zoom below 100% magnifies nothing: choose from 100% to 1000%.");
        EXPECT_EQ(m_ui->Boxes()[0].caption, "Custom Zoom");
        EXPECT_EQ(m_ui->Boxes()[0].Icon(), UINT(MB_ICONEXCLAMATION));
        EXPECT_EQ(doc->m_nTool, toolNone) << percent;
        EXPECT_EQ(view->m_nZoomFactor, 6) << percent;
    }
}

TEST_F(ZoomTest, TheFrameFollowsTheMouseAQuarterInside)
{
    CEmblazerDoc* doc = OpenLogo(PatternLogo(576, 200));
    ASSERT_NE(doc, nullptr);
    CEmblazerView* view = View(doc);
    Run(cmd::ID_ZOOM_LARGE);
    Mouse(doc, QEvent::MouseMove, CPoint(100, 60));
    // The mouse sits 90 / 4 = 22 dots inside the area, whose corner is then (78, 38). The
    // tracker's rectangle is one dot larger on each side, so the drawn frame lies around the area
    // and not on it: (77, 37) to (169, 129).
    EXPECT_EQ(view->m_zoomTracker.m_rect, CRect(100 - 22 - 1, 60 - 22 - 1, 100 - 22 + 90 + 1, 60 - 22 + 90 + 1));
    const QImage shown = Canvas(doc)->RenderContent();
    EXPECT_EQ(Dot(shown, 77, 37), 0u) << "the frame's corner is drawn";
    const QImage logo = PatternLogo(576, 200);
    EXPECT_EQ(shown.pixel(78, 38), logo.pixel(78, 38)) << "the area inside shows the logo";
    Mouse(doc, QEvent::MouseMove, CPoint(300, 90));
    EXPECT_EQ(view->m_zoomTracker.m_rect.TopLeft(), CPoint(300 - 22 - 1, 90 - 22 - 1));
}

TEST_F(ZoomTest, AFramePastTheClientEdgeMagnifiesNothing)
{
    CEmblazerDoc* doc = OpenLogo(PatternLogo(300, 200));
    ASSERT_NE(doc, nullptr);
    CEmblazerView* view = View(doc);
    // The limits in the table are the client's edges, so its size has to be exact.
    ASSERT_EQ(view->GetClientSize(), CSize(300, 200));
    // Large Size: the frame reaches 68 dots right of and below the mouse.
    struct Case {
        CPoint click;
        bool magnified;
    } cases[] = {{{232, 100}, true}, {{233, 100}, false}, {{100, 132}, true}, {{100, 133}, false}, {{290, 190}, false}};
    for (const Case& c : cases)
    {
        m_ui->ClearRecords();
        // Run again for each case, because a click ends the choosing whether or not it magnifies.
        Run(cmd::ID_ZOOM_LARGE);
        Click(doc, c.click);
        EXPECT_EQ(view->m_bZoomed != FALSE, c.magnified) << c.click.x << "," << c.click.y;
        EXPECT_EQ(doc->m_nTool, toolNone);
        EXPECT_EQ(Pane(cmd::ID_INDICATOR_TOOL), "Tool selected: None");
        if (c.magnified)
        {
            EXPECT_EQ(Canvas(doc)->size(), QSize(360, 360));
            // Large Size is disabled while magnified, so the next case needs the view back at
            // normal size.
            Run(cmd::ID_ZOOM_NORMAL);
        }
        else
        {
            // A click that magnifies pauses through m_ui; a refused one has to leave no such
            // record since the records were cleared above.
            EXPECT_TRUE(m_ui->Records(UiRecord::Kind::Hold).empty());
            EXPECT_EQ(Canvas(doc)->size(), QSize(300, 200));
        }
    }
    EXPECT_EQ(LogoOf(view), PatternLogo(300, 200)) << "nothing magnified, nothing written";
}

TEST_F(ZoomTest, EveryDotBecomesASharpBlockUnderTheGrid)
{
    CEmblazerDoc* doc = OpenLogo(PatternLogo(576, 200));
    ASSERT_NE(doc, nullptr);
    CEmblazerView* view = View(doc);
    const QImage logo = PatternLogo(576, 200);
    Run(cmd::ID_ZOOM_LARGE);
    // MagnifyAt clicks at (122, 72), a quarter of the frame inside, which puts the area's corner
    // on (100, 50).
    MagnifyAt(doc, CPoint(100, 50));
    ASSERT_TRUE(view->m_bZoomed);
    EXPECT_EQ(view->m_ptZoomOrigin, CPoint(100, 50));
    // The window is fitted to the new size through the event loop, so pending events are run
    // before the client size is read.
    Pump(10);
    EXPECT_EQ(view->GetClientSize(), CSize(360, 360)) << "the frame fits the magnified picture";
    EXPECT_FALSE(static_cast<CChildFrame*>(Frame()->MDIGetActive())->IsCloseEnabled());

    // The focus the click gives the view keeps the magnified size.
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(Canvas(doc), &focus);
    EXPECT_EQ(Canvas(doc)->size(), QSize(360, 360));

    const QImage gridded = Canvas(doc)->RenderContent();
    Run(cmd::ID_SHOW_GRID);
    EXPECT_FALSE(view->m_bShowGrid);
    const QImage plain = Canvas(doc)->RenderContent();
    ASSERT_EQ(plain.size(), QSize(360, 360));
    for (int j = 0; j < 90; ++j)
        for (int i = 0; i < 90; ++i)
        {
            const QRgb dot = logo.pixel(100 + i, 50 + j);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    ASSERT_EQ(plain.pixel(4 * i + x, 4 * j + y), dot) << i << "," << j;
                    // Grid lines take the first row and column of each 4 x 4 block and leave 3 x 3
                    // pixels of the dot. Cell (2, 3) starts at pixel (8, 12), so grid lies on
                    // column 8 and row 12.
                    const QRgb expected = (x == 0 || y == 0) ? qRgb(176, 176, 176) : dot;
                    ASSERT_EQ(gridded.pixel(4 * i + x, 4 * j + y), expected) << i << "," << j;
                }
        }

    // The grid setting survives leaving and coming back.
    Run(cmd::ID_ZOOM_NORMAL);
    Run(cmd::ID_ZOOM_LARGE);
    MagnifyAt(doc, CPoint(100, 50));
    // No dot was edited in between, so the same area with the same grid setting has to give an
    // identical picture.
    EXPECT_EQ(Canvas(doc)->RenderContent(), plain);
    Run(cmd::ID_SHOW_GRID);
    EXPECT_EQ(Canvas(doc)->RenderContent(), gridded);
}

TEST_F(ZoomTest, WhileTheClickSettlesTheUserSeesTheMagnifiedPictureAlone)
{
    CEmblazerDoc* doc = OpenLogo(PatternLogo(576, 200));
    ASSERT_NE(doc, nullptr);
    CEmblazerView* view = View(doc);
    const QImage logo = PatternLogo(576, 200);
    struct Seen {
        QSize size;
        QImage picture;
        QString pane;
    };
    std::vector<Seen> seen;
    // The magnifying click pauses twice, and each pause runs one queued action before Click
    // returns. The actions hold references to doc and seen, so both must outlive the click.
    for (int pause = 0; pause < 2; ++pause)
        m_ui->QueueHoldAction([&] {
            seen.push_back({Canvas(doc)->size(), ShownWithoutGrid(doc), Pane(cmd::ID_INDICATOR_TOOL)});
        });
    Run(cmd::ID_ZOOM_LARGE);
    MagnifyAt(doc, CPoint(100, 50));
    ASSERT_TRUE(view->m_bZoomed);

    // The magnified picture from the first pause on, without the frame that chose it; the tool
    // pane says None in the second.
    ASSERT_EQ(seen.size(), 2u);
    for (size_t k = 0; k < seen.size(); ++k)
    {
        EXPECT_EQ(seen[k].size, QSize(360, 360)) << k;
        ASSERT_EQ(seen[k].picture.size(), QSize(360, 360)) << k;
        // Wrong pixels are counted so that each pause gives one result. Pixel 7 belongs to dot 100
        // + 7 / 4 = 101.
        int wrong = 0;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 360; ++x)
                wrong += Dot(seen[k].picture, x, y) != (logo.pixel(100 + x / 4, 50 + y / 4) & 0xFFFFFF);
        EXPECT_EQ(wrong, 0) << "pause " << k;
    }
    EXPECT_EQ(seen[0].pane, "Tool selected: Zoom");
    EXPECT_EQ(seen[1].pane, "Tool selected: None");
}

TEST_F(ZoomTest, ThePenEditsTheLogoItselfAndTheViewShowsEveryChangeAtOnce)
{
    CEmblazerDoc* doc = OpenLogo(PatternLogo(576, 200));
    ASSERT_NE(doc, nullptr);
    CEmblazerView* view = View(doc);
    // This picture is kept in step with each edit the test makes, so comparing the whole logo with
    // it also catches a dot changed by mistake.
    QImage expected = PatternLogo(576, 200);
    CustomSize(250);
    // At factor 2 the area is 180 dots, so it ends at 10 + 180 = 190, inside the logo's 200 rows.
    MagnifyAt(doc, CPoint(200, 10));
    ASSERT_TRUE(view->m_bZoomed);
    ASSERT_EQ(view->m_nZoomDots, 180);
    Run(cmd::ID_TOOL_PEN);
    // Cleared so that IsModified below can only come from the pen's click.
    doc->SetModifiedFlag(FALSE);

    // A click in cell (7, 9) turns logo dot (207, 19) over at once, and the cell shows it.
    Click(doc, CPoint(2 * 7 + 1, 2 * 9));
    expected.setPixel(207, 19, Flipped(expected.pixel(207, 19)));
    EXPECT_EQ(LogoOf(view), expected);
    EXPECT_TRUE(doc->IsModified());
    // The click fell on pixel (15, 18) and this reads (15, 19): both belong to cell (7, 9), so the
    // whole cell has to change and not just the pixel clicked.
    EXPECT_EQ(Dot(ShownWithoutGrid(doc), 2 * 7 + 1, 2 * 9 + 1), expected.pixel(207, 19) & 0xFFFFFF);

    // A dot that a document operation changes under the area shows at once too.
    doc->m_pMemDC->SetPixel(300, 100, gdi::FromQRgb(Flipped(expected.pixel(300, 100))));
    expected.setPixel(300, 100, Flipped(expected.pixel(300, 100)));
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(Dot(ShownWithoutGrid(doc), 2 * 100, 2 * 90), expected.pixel(300, 100) & 0xFFFFFF);

    // Normal Size changes no dot.
    EXPECT_TRUE(Run(cmd::ID_ZOOM_NORMAL));
    EXPECT_FALSE(view->m_bZoomed);
    EXPECT_TRUE(view->m_zoomTracker.m_rect.IsRectEmpty());
    EXPECT_EQ(doc->m_nTool, toolNone);
    EXPECT_EQ(Canvas(doc)->size(), QSize(576, 200));
    EXPECT_TRUE(static_cast<CChildFrame*>(Frame()->MDIGetActive())->IsCloseEnabled());
    EXPECT_EQ(LogoOf(view), expected);
}

TEST_F(ZoomTest, EachCellShowsItsOwnDotAtEachFactor)
{
    // A one-pixel cell is its dot, an area over the logo's corner or edge shows white where no dot
    // exists and a click there changes nothing, and a scrolled view magnifies the dots it shows.
    struct Case {
        int percent;
        CSize logo;
        CPoint scroll, corner;
    } cases[] = {{100, {576, 400}, {0, 0}, {10, 10}},
                 {400, {576, 200}, {0, 0}, {-15, -20}},
                 {800, {576, 200}, {0, 0}, {531, 155}},
                 {400, {2000, 1600}, {1000, 800}, {40, 30}}};
    for (const Case& c : cases)
    {
        // The corner is part of the name because two rows use 400 % and would otherwise share a
        // file.
        CEmblazerDoc* doc = OpenLogo(PatternLogo(c.logo.cx, c.logo.cy), false, QString("f%1.bmp").arg(c.percent) + QString::number(c.corner.x));
        ASSERT_NE(doc, nullptr);
        CEmblazerView* view = View(doc);
        // Scrolling comes before the size is chosen, since the corner is a window point of the
        // scrolled view.
        Scroll(doc, c.scroll.x, c.scroll.y);
        CustomSize(c.percent);
        const int d = view->m_nZoomDots / 4;
        // The frame's corner is where the mouse puts it, even off the window's top-left.
        Click(doc, CPoint(c.corner.x + d, c.corner.y + d));
        ASSERT_TRUE(view->m_bZoomed) << c.percent;
        EXPECT_EQ(view->m_ptZoomScroll, c.scroll);
        const int f = view->m_nZoomFactor;
        const QImage logo = PatternLogo(c.logo.cx, c.logo.cy);
        const QImage shown = ShownWithoutGrid(doc);
        // A sample of the dots is checked, but each one over its whole f x f block.
        for (int j = 0; j < view->m_nZoomDots; j += 7)
            for (int i = 0; i < view->m_nZoomDots; i += 5)
            {
                // These are logo dots: with scroll 1000 and corner 40, cell 5 is column 1045. The
                // inner loops reuse the names x and y for pixel offsets, so expected has to be
                // worked out before them.
                const int x = c.scroll.x + c.corner.x + i, y = c.scroll.y + c.corner.y + j;
                const bool onLogo = x >= 0 && y >= 0 && x < c.logo.cx && y < c.logo.cy;
                const QRgb expected = !onLogo ? 0xFFFFFF : logo.pixel(x, y) & 0xFFFFFF;
                for (int y = 0; y < f; ++y)
                    for (int x = 0; x < f; ++x)
                        ASSERT_EQ(Dot(shown, f * i + x, f * j + y), expected)
                            << c.percent << ": dot " << i << "," << j << " is one sharp square";
            }
        // The top-left cell with the pen: beyond the logo's corner it changes nothing.
        Run(cmd::ID_TOOL_PEN);
        Click(doc, CPoint(0, 0));
        const CPoint corner = c.scroll + c.corner;
        if (corner.x < 0 || corner.y < 0)
            EXPECT_EQ(LogoOf(view), logo) << c.percent;
        else
            EXPECT_EQ(LogoOf(view).pixel(corner.x, corner.y), Flipped(logo.pixel(corner.x, corner.y))) << c.percent;
        // A second click on the same cell turns the dot back, so the logo can be compared with the
        // untouched pattern afterwards.
        Run(cmd::ID_TOOL_PEN);
        Click(doc, CPoint(0, 0));
        Run(cmd::ID_ZOOM_NORMAL);
        EXPECT_EQ(LogoOf(view), logo) << c.percent << " at " << c.corner.x << "," << c.corner.y;
        EXPECT_EQ(view->GetScrollPosition(), c.scroll) << "back where the area was chosen";
        // The pen marked the document modified even though its dots are back; without this,
        // closing would ask to save. Normal Size has to come first as well, because close is
        // disabled while magnified.
        doc->SetModifiedFlag(FALSE);
        Frame()->RunCommand(cmd::ID_FILE_CLOSE);
        Pump(10);
    }
}

TEST_F(ZoomTest, AMagnifiedDocumentClosesOnlyThroughNormalSizeOrWithItsEditsSaved)
{
    CEmblazerDoc* doc = OpenLogo(PatternLogo(576, 200));
    ASSERT_NE(doc, nullptr);
    CEmblazerView* view = View(doc);
    const QString path = doc->GetPathName().ToQString();
    Run(cmd::ID_ZOOM_LARGE);
    MagnifyAt(doc, CPoint(0, 0));
    ASSERT_TRUE(view->m_bZoomed);
    EXPECT_FALSE(Run(cmd::ID_FILE_CLOSE));
    auto* frame = static_cast<CChildFrame*>(Frame()->MDIGetActive());
    // This closes the window directly, past the disabled command, so the refusal has to come from
    // the window too.
    frame->GetSubWindow()->close();
    Pump(10);
    // An ASSERT, because doc and view are used further on and would dangle had the document
    // closed.
    ASSERT_EQ(m_app->GetFirstDocTemplate()->GetDocuments().size(), 1u) << "the window's own close is refused too";

    // Leaving the program asks to save; Yes saves the magnified edit with the logo.
    Run(cmd::ID_TOOL_PEN);
    // Pixel (14, 22) lies in cell (3, 5), and with the area at (0, 0) that is logo dot (3, 5).
    Click(doc, CPoint(4 * 3 + 2, 4 * 5 + 2));
    ASSERT_TRUE(doc->IsModified());
    const QRgb before = PatternLogo(576, 200).pixel(3, 5);
    // Queued before the call, because SaveModified asks its question while it runs.
    m_ui->QueueBoxAnswer(IDYES);
    EXPECT_TRUE(doc->SaveModified());
    // The file is read back from disk at the logo's own scale: dot (3, 5) has to have changed and
    // its neighbour (4, 5) not.
    QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_NE(saved.pixel(3, 5) & 0xFFFFFF, before & 0xFFFFFF);
    EXPECT_EQ(saved.pixel(4, 5) & 0xFFFFFF, PatternLogo(576, 200).pixel(4, 5) & 0xFFFFFF);
}
