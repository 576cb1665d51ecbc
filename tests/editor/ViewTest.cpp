// SPDX-License-Identifier: Apache-2.0
// The editor view in a running application: its starting state, the state of its commands, the
// status panes it fills, its cursors and the frame it carries while scrolling.

#include "ViewFixture.h"
#include "resources/Cursors.h"
#include "editor/tools/SelectionTool.h"

#include <QFocusEvent>

using namespace testing_support;

namespace {

// Each test starts the application, opens one or two PatternLogo pictures through OpenLogo and
// puts the view into a state by a command, a mouse or focus event, or by setting a field directly.
// The result is then read back where it surfaces: view fields, status panes, the canvas cursor, or
// the picture from RenderContent or a viewport grab. Commands and panes go through the main frame
// and name no document, so they concern the active one. Preconditions such as the client size or
// scroll position use ASSERT, because the coordinates that follow depend on them.
class ViewTest : public ViewFixture {};

} // namespace

TEST_F(ViewTest, StartsWithTheEditorsInitialState)
{
    // PatternLogo holds pure black and white only, so storing it at one bit per dot loses nothing
    // and the shown picture can be compared dot for dot with a fresh PatternLogo.
    CEmblazerDoc* doc = OpenLogo(PatternLogo(120, 80));
    ASSERT_NE(doc, nullptr);
    CEmblazerView* view = View(doc);
    EXPECT_FALSE(view->m_bZoomed);
    // The frame is as wide as the area it will magnify: 90 dots at factor 4 fill 360 pixels.
    EXPECT_EQ(view->m_sizeZoomFrame, CSize(90, 90));
    EXPECT_EQ(view->m_nZoomFactor, 4);
    EXPECT_EQ(view->m_nZoomDots, 90);
    EXPECT_TRUE(view->m_bShowGrid);
    EXPECT_EQ(view->m_crGrid, 0xB0B0B0u);
    EXPECT_EQ(view->m_nBWThreshold, 128);
    EXPECT_EQ(view->m_nFillPattern, 0);
    EXPECT_TRUE(view->SelectionRect().IsRectEmpty());
    EXPECT_TRUE(view->m_zoomTracker.m_rect.IsRectEmpty());
    EXPECT_EQ(view->m_logFont.lfHeight, -16);
    EXPECT_EQ(view->m_logFont.lfWeight, 400);
    EXPECT_EQ(view->m_logFont.lfPitchAndFamily, 0x12);
    EXPECT_EQ(view->m_logFont.lfFaceName, "Times New Roman");
    EXPECT_EQ(view->m_pTextEdit, nullptr);
    EXPECT_EQ(view->m_pTextFont, nullptr);

    // The frame fits the logo exactly, and the panes show its size.
    EXPECT_EQ(view->GetClientSize(), CSize(120, 80));
    EXPECT_EQ(Pane(cmd::ID_INDICATOR_SIZE), "Size: X:120, Y:80");
    const QImage shown = Canvas(doc)->RenderContent();
    ASSERT_EQ(shown.size(), QSize(120, 80));
    const QImage logo = PatternLogo(120, 80);
    // ASSERT ends the test at the first wrong dot and prints its place, instead of reporting up to
    // 9600 failures.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(shown.pixel(x, y), logo.pixel(x, y)) << x << "," << y;
}

TEST_F(ViewTest, CommandStatesFollowMagnificationAndColour)
{
    using namespace cmd;
    // One row holds the expected state of a command in three situations: a one-bit logo at normal
    // size, the same logo magnified, and a colour logo at normal size. ID_ZOOM_NORMAL, for
    // example, is enabled in the second alone.
    struct Expect {
        UINT id;
        bool plain, magnified, colour;
    } table[] = {
        {ID_FILE_SAVE, true, false, false},  {ID_FILE_SAVE_AS, true, false, false},
        {ID_FILE_CLOSE, true, false, true},  {ID_ZOOM_LARGE, true, false, true},
        {ID_ZOOM_CUSTOM, true, false, true}, {ID_ZOOM_NORMAL, false, true, false},
        {ID_SHOW_GRID, false, true, false},  {ID_REFRESH_VIEW, true, true, true},
        {ID_FILE_PRINT, true, true, true},
    };
    CEmblazerDoc* mono = OpenLogo(PatternLogo(200, 150));
    ASSERT_NE(mono, nullptr);
    for (const Expect& e : table)
        EXPECT_EQ(Enabled(e.id), e.plain) << "plain logo, command " << e.id;

    Run(ID_ZOOM_LARGE);
    EXPECT_TRUE(Enabled(ID_ZOOM_LARGE)) << "choosing the area is not yet magnified";
    // The 90-dot frame spans 10 to 100 both ways, well inside the 200 x 150 logo. A frame running
    // past the client edge would magnify nothing and the ASSERT below would stop the test.
    MagnifyAt(mono, CPoint(10, 10));
    ASSERT_TRUE(View(mono)->m_bZoomed);
    for (const Expect& e : table)
        EXPECT_EQ(Enabled(e.id), e.magnified) << "magnified, command " << e.id;
    Run(ID_ZOOM_NORMAL);

    // The separate name keeps the first logo's file from being overwritten. Enabled names no
    // document, so the last loop relies on the logo opened here being the active one.
    CEmblazerDoc* colour = OpenLogo(PatternLogo(200, 150).convertToFormat(QImage::Format_RGB32), true, "colour.bmp");
    ASSERT_NE(colour, nullptr);
    // Black and white dots in a 24-bit file: a colour logo until it is converted.
    ASSERT_FALSE(colour->m_bMonochrome);
    for (const Expect& e : table)
        EXPECT_EQ(Enabled(e.id), e.colour) << "colour logo, command " << e.id;
}

TEST_F(ViewTest, PositionPaneCountsTheOuterTwoPixelsAsOutside)
{
    CEmblazerDoc* doc = OpenLogo(PatternLogo(300, 200));
    ASSERT_NE(doc, nullptr);
    // With the client as large as the logo nothing is scrolled, and the right and bottom limits in
    // the table follow from 300 and 200.
    ASSERT_EQ(View(doc)->GetClientSize(), CSize(300, 200));
    // The pane counts from one and pads to three digits: window point (9, 119) reads 010 and 120.
    // Columns 2 to 297 and rows 2 to 197 count as inside. One coordinate outside is enough to zero
    // both, as (1, 50) shows.
    struct Case {
        CPoint window;
        const char* pane;
    } cases[] = {
        {{2, 2}, "Position: X:003, Y:003"},     {{1, 50}, "Position: X:000, Y:000"},
        {{50, 1}, "Position: X:000, Y:000"},    {{0, 0}, "Position: X:000, Y:000"},
        {{297, 197}, "Position: X:298, Y:198"}, {{298, 100}, "Position: X:000, Y:000"},
        {{100, 198}, "Position: X:000, Y:000"}, {{9, 119}, "Position: X:010, Y:120"},
    };
    for (const Case& c : cases)
    {
        Mouse(doc, QEvent::MouseMove, c.window);
        EXPECT_EQ(Pane(cmd::ID_INDICATOR_POSITION), c.pane) << c.window.x << "," << c.window.y;
    }
}

TEST_F(ViewTest, PositionIsTheLogoDotUnderTheMouseWhenScrolled)
{
    CEmblazerDoc* doc = OpenLogo(PatternLogo(2000, 1600));
    ASSERT_NE(doc, nullptr);
    const CSize client = View(doc)->GetClientSize();
    ASSERT_LT(client.cx, 2000) << "the frame is smaller than the logo";
    Scroll(doc, 1000, 700);
    // A scroll bar clamps the value it is given to its range, so this makes sure the full offset
    // was reached before the sums below use it.
    ASSERT_EQ(View(doc)->GetScrollPosition(), CPoint(1000, 700));
    Mouse(doc, QEvent::MouseMove, CPoint(20, 30));
    // The offset, the window point and one are added: 1000 + 20 + 1 = 1021 and 700 + 30 + 1 = 731.
    // Three digits are a minimum width, not a limit.
    EXPECT_EQ(Pane(cmd::ID_INDICATOR_POSITION), "Position: X:1021, Y:731");
}

TEST_F(ViewTest, CursorOfEachTool)
{
    CEmblazerDoc* doc = OpenLogo(PatternLogo(200, 150));
    ASSERT_NE(doc, nullptr);
    CEmblazerView* view = View(doc);
    struct Case {
        int tool;
        UINT resource;
        QPoint hotSpot;
    } cases[] = {
        {toolNone, 137, {0, 0}},        {toolTextBox, 137, {0, 0}},      {toolPen, 7013, {0, 16}},
        {toolBrush, 7014, {7, 24}},     {toolEraser, 132, {1, 12}},      {toolZoom, 156, {12, 12}},
        {toolSelectArea, 7012, {13, 14}}, {toolText, 7012, {13, 14}},    {toolLine, 7012, {13, 14}},
        {toolRectangle, 7012, {13, 14}}, {toolEllipse, 7012, {13, 14}},  {toolFill, 164, {6, 25}},
        {toolSelection, 137, {0, 0}},
    };
    for (const Case& c : cases)
    {
        // The tool code is set directly, without ChangeTool, so the cursor has to follow from the
        // code alone.
        doc->m_nTool = c.tool;
        EXPECT_TRUE(view->OnSetCursor(CPoint(50, 50))) << c.tool;
        const QCursor cursor = Canvas(doc)->cursor();
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << c.tool;
        EXPECT_EQ(cursor.hotSpot(), c.hotSpot) << c.tool;
        EXPECT_EQ(res::CursorHotSpot(c.resource), c.hotSpot) << c.resource;
        const QPixmap pixmap = cursor.pixmap();
        ASSERT_EQ(pixmap.deviceIndependentSize(), QSizeF(32, 32)) << c.tool;
        const QImage picture = pixmap.toImage();
        // The pixmap may hold several pixels per cursor point. At 64 pixels wide the density is 2,
        // and pixel (15, 49) counts as point (7, 24), the unit the hot spot is given in.
        const int density = picture.width() / 32;
        QRect drawn;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) > 0)
                    drawn |= QRect(x / density, y / density, 1, 1);
        // drawn is the bounding rectangle of the pixels that are not fully transparent, so the hot
        // spot has to lie within those bounds. A fully transparent picture leaves it empty and
        // fails.
        EXPECT_TRUE(drawn.contains(c.hotSpot)) << "the hot spot lies on the picture, tool " << c.tool;
    }

    // A held selection: moving over its frame (kept in logo dots), the arrow elsewhere.
    view->ChangeTool(std::make_unique<CSelectionTool>(CRect(40, 30, 120, 90), QImage(), QImage(), false, false));
    // The view is not scrolled, so window points equal logo dots: (60, 60) lies in the 40..120 by
    // 30..90 frame and (10, 10) outside it.
    EXPECT_TRUE(view->OnSetCursor(CPoint(60, 60)));
    EXPECT_EQ(Canvas(doc)->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_TRUE(view->OnSetCursor(CPoint(10, 10)));
    EXPECT_EQ(Canvas(doc)->cursor().hotSpot(), QPoint(0, 0));
    EXPECT_EQ(Canvas(doc)->cursor().shape(), Qt::BitmapCursor);

    // A tool code the table does not know leaves the cursor as it was.
    doc->m_nTool = toolFill;
    // The fill cursor goes in first because its hot spot (6, 25) differs from the arrow's (0, 0);
    // a fall back to the arrow would therefore show.
    view->OnSetCursor(CPoint(50, 50));
    doc->m_nTool = 55;
    EXPECT_FALSE(view->OnSetCursor(CPoint(50, 50)));
    EXPECT_EQ(Canvas(doc)->cursor().hotSpot(), QPoint(6, 25));
}

TEST_F(ViewTest, FocusRefreshesThePanesFromItsDocument)
{
    CEmblazerDoc* first = OpenLogo(PatternLogo(100, 60), false, "first.bmp");
    CEmblazerDoc* second = OpenLogo(PatternLogo(250, 90), false, "second.bmp");
    ASSERT_TRUE(first && second);
    first->m_strModel = "RV7364Z";
    first->m_strPortStatus = "COM3";
    second->m_strModel = "PELTOGUX";
    second->m_strPortStatus = "USB001";
    // Cleared so that the last check proves the focus event itself set the owner window.
    second->m_hOwnerWnd = nullptr;

    // The event is sent straight to the canvas and handled before sendEvent returns, so the test
    // doesn't depend on which window the screen makes active.
    auto focus = [&](CEmblazerDoc* doc) {
        QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(Canvas(doc), &event);
    };
    // The second logo was opened last, so focusing the first one has to bring the panes back to
    // the other document's values.
    focus(first);
    EXPECT_EQ(Pane(cmd::ID_INDICATOR_PRINTER), "RV7364Z");
    EXPECT_EQ(Pane(cmd::ID_INDICATOR_PORT), "COM3");
    EXPECT_EQ(Pane(cmd::ID_INDICATOR_SIZE), "Size: X:100, Y:60");
    focus(second);
    EXPECT_EQ(Pane(cmd::ID_INDICATOR_PRINTER), "PELTOGUX");
    EXPECT_EQ(Pane(cmd::ID_INDICATOR_PORT), "USB001");
    EXPECT_EQ(Pane(cmd::ID_INDICATOR_SIZE), "Size: X:250, Y:90");
    EXPECT_EQ(second->m_hOwnerWnd, View(second));
}

TEST_F(ViewTest, ScrollingCarriesTheSelectionFrame)
{
    CEmblazerDoc* doc = OpenLogo(QImage(2000, 1600, QImage::Format_RGB32), false);
    ASSERT_NE(doc, nullptr);
    CEmblazerView* view = View(doc);
    // The QImage above is created without setting its pixels, so the surface is painted white here
    // to give the pixel checks a known background.
    view->m_dcLogo.FillSolidRect(0, 0, 2000, 1600, RGB(255, 255, 255));
    // Logo dots.
    view->ChangeTool(std::make_unique<CSelectionTool>(CRect(400, 300, 480, 360), QImage(), QImage(), false, false));
    Scroll(doc, 350, 280);
    // The viewport is grabbed rather than RenderContent called, because the checks are in window
    // coordinates after scrolling: 400 - 350 = 50 and 300 - 280 = 20.
    QWidget* viewport = view->GetScrollArea()->viewport();
    const QImage shown = viewport->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    // The frame's corner shows where its logo dots are: 50, 20 in the window.
    EXPECT_EQ(shown.pixel(50, 20) & 0xFFFFFF, 0u);
    EXPECT_EQ(shown.pixel(52, 20) & 0xFFFFFF, 0u) << "dotted top edge";
    EXPECT_EQ(shown.pixel(51, 20) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shown.pixel(60, 30) & 0xFFFFFF, 0xFFFFFFu) << "inside the frame the logo shows";
    EXPECT_EQ(shown.pixel(49, 19) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(view->SelectionRect(), CRect(400, 300, 480, 360)) << "scrolling moves no dot of the frame";
}

TEST_F(ViewTest, RefreshViewRepaintsFromTheLogoSurface)
{
    CEmblazerDoc* doc = OpenLogo(PatternLogo(64, 32));
    ASSERT_NE(doc, nullptr);
    // The fill goes straight to the view's logo surface, and no UpdateAllViews call follows it.
    View(doc)->m_dcLogo.FillSolidRect(0, 0, 64, 32, RGB(0, 0, 0));
    EXPECT_TRUE(Run(cmd::ID_REFRESH_VIEW));
    const QImage shown = Canvas(doc)->RenderContent();
    EXPECT_EQ(shown.pixel(30, 15) & 0xFFFFFF, 0u);
}
