// SPDX-License-Identifier: Apache-2.0
#include "AppFixture.h"
#include "app/ChildFrame.h"
#include "app/WindowLayout.h"
#include "document/BmpFile.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "editor/LogoCanvas.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QMainWindow>
#include <QTest>

using namespace testing_support;

// Checks how logo windows are sized and placed, first as plain arithmetic on the winlayout
// functions, then in the running application. The arithmetic tests pass sizes and rectangles
// straight in, so they need no window. The fixture tests write a white bitmap, open it as a
// document and measure the resulting sub-window against the MDI viewport. Layout changes there are
// followed by processEvents() before geometry is read, since resizes and scroll bar changes may
// still be waiting in the event queue. The last test keeps one window through a series of drags
// and a zoom, so its steps depend on their order.
TEST(WindowLayout, FitSizeIsExactWhereTheLogoFitsAndMakesRoomForTheScrollBarsWhereNot)
{
    const QSize decoration(10, 30);
    const int bar = 15;
    // The decoration is taken off the room first: 500 - 10 = 490 and 400 - 30 = 370. A bar's 15
    // pixels come out of the same space, so one bar can force the other. Content 480 x 900 needs
    // the vertical bar, 480 + 15 = 495 exceeds 490, and the horizontal bar follows. Likewise 360 +
    // 15 = 375 exceeds 370.
    const QSize room(500, 400); // 490 x 370 for the view
    struct Case {
        QSize content;
        // The outer window size, decoration and bars included. For 800 x 100 the height is 100 +
        // 30 + 15 = 145, and for 200 x 900 the width is 200 + 10 + 15 = 225.
        QSize expected;
        const char* what;
    } cases[] = {
        {{200, 100}, {210, 130}, "fits: exact"},
        {{490, 370}, {500, 400}, "fills the room exactly: no bar"},
        {{800, 100}, {500, 145}, "too wide: the horizontal bar adds to the height"},
        {{200, 900}, {225, 400}, "too tall: the vertical bar adds to the width"},
        {{480, 900}, {500, 400}, "too tall, and the vertical bar makes it too wide: both bars, both cut"},
        {{800, 360}, {500, 400}, "too wide, and the horizontal bar makes it too tall"},
        {{3000, 2000}, {500, 400}, "larger both ways: the whole room"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(winlayout::FitSize(c.content, decoration, bar, room), c.expected) << c.what;
}

// Each axis is corrected on its own, and only by the overshoot. At x 500 a width of 200 would end
// at 700, so x drops to 600 - 200 = 400; y drops from 350 to 400 - 100 = 300.
TEST(WindowLayout, KeepInsideMovesTheLeastAndStartsAWindowLargerThanTheAreaAtItsEdge)
{
    const QRect area(0, 0, 600, 400);
    EXPECT_EQ(winlayout::KeepInside({50, 60}, {200, 100}, area), QPoint(50, 60));
    EXPECT_EQ(winlayout::KeepInside({500, 350}, {200, 100}, area), QPoint(400, 300));
    EXPECT_EQ(winlayout::KeepInside({-20, -5}, {200, 100}, area), QPoint(0, 0));
    // A width equal to the area's leaves 0 as the one possible x, while y still moves only from
    // 200 to 100.
    EXPECT_EQ(winlayout::KeepInside({300, 200}, {600, 300}, area), QPoint(0, 100));
}

// Each window starts one step further in and reaches to the area's bottom-right corner, so it
// shrinks by the step: 300 x 200, then 275 x 175. The arguments are the count, the area, the step
// and the minimum size. A place smaller than the minimum in either direction sends the cascade
// back to the origin.
TEST(WindowLayout, CascadeStepsByTheTitleBarAndStartsAgainWhenTheRoomRunsOut)
{
    const std::vector<QRect> places = winlayout::Cascade(6, {300, 200}, {25, 25}, {200, 100});
    ASSERT_EQ(places.size(), 6u);
    EXPECT_EQ(places[0], QRect(0, 0, 300, 200));
    EXPECT_EQ(places[1], QRect(25, 25, 275, 175));
    EXPECT_EQ(places[2], QRect(50, 50, 250, 150));
    EXPECT_EQ(places[3], QRect(75, 75, 225, 125));
    EXPECT_EQ(places[4], QRect(100, 100, 200, 100)) << "the minimum itself is room enough";
    EXPECT_EQ(places[5], QRect(0, 0, 300, 200)) << "175 x 75 would be left: the cascade starts again";
}

TEST(WindowLayout, TileFillsTheAreaWithoutOverlap)
{
    // The odd width makes an even split impossible, so a lost remainder pixel would show up as a
    // gap.
    const QSize area(601, 400);
    for (int count : {1, 2, 3, 4, 5, 7})
    {
        const std::vector<QRect> tiles = winlayout::Tile(count, area);
        ASSERT_EQ(int(tiles.size()), count);
        // The sum proves full cover only together with the other two checks: tiles that lie inside
        // the area and don't overlap can add up to 601 x 400 only if no pixel is left out.
        long covered = 0;
        for (size_t i = 0; i < tiles.size(); ++i)
        {
            EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(tiles[i])) << count << " windows, tile " << i;
            covered += long(tiles[i].width()) * tiles[i].height();
            for (size_t j = i + 1; j < tiles.size(); ++j)
                EXPECT_FALSE(tiles[i].intersects(tiles[j])) << count << " windows, tiles " << i << " and " << j;
        }
        EXPECT_EQ(covered, long(area.width()) * area.height()) << count << " windows leave a gap";
    }
    // Three windows give two columns and two rows. The columns are 300 and 301 wide, the second
    // one taking the spare pixel, and the single window of the last row spans both.
    const std::vector<QRect> three = winlayout::Tile(3, area);
    EXPECT_EQ(three[0], QRect(0, 0, 300, 200));
    EXPECT_EQ(three[1], QRect(300, 0, 301, 200));
    EXPECT_EQ(three[2], QRect(0, 200, 601, 200)) << "the last row's window takes its whole width";
}

namespace {

// Starts the application for each test and offers the steps the tests share: opening a bitmap of a
// given size, and reading the work area and a window's scroll area.
class WindowArrangementTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        // Records left from the start are dropped, because OpenLogo() reports each record it finds
        // as a failure.
        m_ui->ClearRecords();
    }

    // Returns null when the file can't be written or no document opens, so callers assert on the
    // result before using it. A message recorded by the user interface fails the test but doesn't
    // stop the opening.
    CChildFrame* OpenLogo(const QString& name, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QString path = m_dir.filePath(name);
        if (!WriteFile(path, bmpfile::EncodeMonochromeBmp(image)))
            return nullptr;
        CDocument* doc = m_app->OpenDocumentFile(CString(path));
        for (const UiRecord& record : m_ui->Records())
            ADD_FAILURE() << record.text.ToQString().toStdString();
        return doc ? Frame()->FindChildFrame(doc) : nullptr;
    }

    // Sub-window geometry is relative to the viewport, hence the origin at (0, 0). The size is
    // read anew on each call, so the result follows a work area that is resized during a test.
    QRect Area() const { return QRect(QPoint(0, 0), Frame()->GetMdiArea()->viewport()->size()); }

    // Gives null if the sub-window's widget is not a scroll area; the tests use the result
    // unchecked.
    static QScrollArea* ScrollOf(CChildFrame* frame)
    {
        return qobject_cast<QScrollArea*>(frame->GetSubWindow()->widget());
    }
};

} // namespace

TEST_F(WindowArrangementTest, ALogoLargerThanTheAreaOpensInAWindowInsideItWithScrollBars)
{
    CChildFrame* small = OpenLogo("small.bmp", {64, 32});
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(ScrollOf(small)->viewport()->size(), QSize(64, 32)) << "a logo that fits is shown exactly";

    CChildFrame* large = OpenLogo("large.bmp", {2000, 1500});
    ASSERT_NE(large, nullptr);
    QCoreApplication::processEvents();
    const QRect window = large->GetSubWindow()->geometry();
    EXPECT_TRUE(Area().contains(window)) << "area " << Area().width() << "x" << Area().height() << " window " << window.x() << "," << window.y() << " " << window.width()
                                         << "x" << window.height();
    // Containment in the area sets the upper bound and this sets the lower one, so the window has
    // the area's size or is one pixel short of it.
    EXPECT_GE(window.width(), Area().width() - 1);
    EXPECT_GE(window.height(), Area().height() - 1);
    QScrollArea* scroll = ScrollOf(large);
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    // The bar's maximum is the logo's width less the viewport's. Border and vertical bar make the
    // viewport narrower than the area, so the maximum must exceed 2000 less the area's width.
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 2000 - Area().width());

    // A logo too wide only keeps its whole height in sight above the horizontal bar.
    CChildFrame* wide = OpenLogo("wide.bmp", {3000, 40});
    ASSERT_NE(wide, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Area().contains(wide->GetSubWindow()->geometry()));
    EXPECT_TRUE(ScrollOf(wide)->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(ScrollOf(wide)->verticalScrollBar()->isVisible());
    EXPECT_EQ(ScrollOf(wide)->viewport()->height(), 40);

    // A work area made smaller takes its logo windows inside it again.
    const QSize before = Area().size();
    Frame()->GetMdiArea()->setMaximumSize(before - QSize(200, 200));
    QCoreApplication::processEvents();
    // Without a real shrink the loop below would pass on the old positions and prove nothing.
    ASSERT_LT(Area().width(), before.width());
    for (CChildFrame* frame : {small, large, wide})
        EXPECT_TRUE(Area().contains(frame->GetSubWindow()->geometry()));
}

TEST_F(WindowArrangementTest, CascadeKeepsEveryTitleBarInSightAndTileSharesTheArea)
{
    std::vector<CChildFrame*> frames = {OpenLogo("a.bmp", {300, 200}), OpenLogo("b.bmp", {120, 80}),
                                        OpenLogo("c.bmp", {2000, 1500})};
    for (CChildFrame* frame : frames)
        ASSERT_NE(frame, nullptr);
    // The logo opened second is activated, so that the order of opening alone can't put the
    // expected window on top after the cascade.
    CChildFrame* active = frames[1];
    Frame()->GetMdiArea()->setActiveSubWindow(active->GetSubWindow());
    QCoreApplication::processEvents();

    ASSERT_TRUE(Frame()->RunCommand(cmd::ID_WINDOW_CASCADE));
    QCoreApplication::processEvents();
    // StackingOrder lists the windows from bottom to top: the last entry is the topmost, and a
    // higher index can cover a lower one.
    const QList<QMdiSubWindow*> stack = Frame()->GetMdiArea()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(stack.size(), 3);
    EXPECT_EQ(stack.back(), active->GetSubWindow()) << "the active logo stays on top";
    for (int lower = 0; lower < stack.size(); ++lower)
    {
        EXPECT_TRUE(Area().contains(stack[lower]->geometry())) << "window " << lower;
        // The content starts right below the title bar, so its y inside the sub-window is the
        // height of the strip that must stay uncovered.
        const int titleHeight = stack[lower]->widget()->y();
        ASSERT_GT(titleHeight, 0);
        const QRect title(stack[lower]->pos(), QSize(stack[lower]->width(), titleHeight));
        for (int upper = lower + 1; upper < stack.size(); ++upper)
            EXPECT_FALSE(stack[upper]->geometry().intersects(title))
                << "window " << upper << " covers the title bar of window " << lower;
    }
    for (CChildFrame* frame : frames)
        EXPECT_FALSE(frame->GetSubWindow()->geometry().contains(Area().bottomRight() + QPoint(1, 1)));

    ASSERT_TRUE(Frame()->RunCommand(cmd::ID_WINDOW_TILE_HORZ));
    QCoreApplication::processEvents();
    long covered = 0;
    for (CChildFrame* frame : frames)
    {
        const QRect window = frame->GetSubWindow()->geometry();
        EXPECT_TRUE(Area().contains(window));
        covered += long(window.width()) * window.height();
    }
    EXPECT_EQ(covered, long(Area().width()) * Area().height()) << "the tiles fill the area";
    // The small logo sits at its window's top left; the rest of the window is the grey background.
    QScrollArea* scroll = ScrollOf(frames[1]);
    CEmblazerView* view = static_cast<CEmblazerView*>(frames[1]->GetActiveView());
    EXPECT_EQ(view->GetCanvas()->pos(), QPoint(0, 0));
    // The 120 x 80 logo must leave more than 10 pixels free on both sides, or the sample taken 3
    // pixels from the far corner could land on the logo instead of the background.
    ASSERT_GT(scroll->viewport()->width(), 120 + 10);
    ASSERT_GT(scroll->viewport()->height(), 80 + 10);
    const QImage shown = scroll->viewport()->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(5, 5)).rgb(), QColor(Qt::white).rgb()) << "the logo";
    EXPECT_EQ(QColor(shown.pixel(shown.width() - 3, shown.height() - 3)).rgb(), scroll->palette().color(QPalette::Dark).rgb());
    EXPECT_TRUE(ScrollOf(frames[2])->horizontalScrollBar()->isVisible()) << "the large logo scrolls in its tile";
}

TEST_F(WindowArrangementTest, TheUserResizesALogoWindowByItsBorderAndAZoomFitsItToTheViewAgain)
{
    QMainWindow* window = Frame()->GetMainWindow();
    window->show();
    // The drags below rely on a window that is really on screen, with mouse and cursor handling at
    // work.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    CChildFrame* frame = OpenLogo("a.bmp", {300, 200});
    ASSERT_NE(frame, nullptr);
    QMdiSubWindow* sub = frame->GetSubWindow();
    QScrollArea* scroll = ScrollOf(frame);
    CEmblazerView* view = static_cast<CEmblazerView*>(frame->GetActiveView());
    QCoreApplication::processEvents();
    ASSERT_EQ(scroll->viewport()->size(), QSize(300, 200)) << "opened: the window fits the logo";
    const QSize fitted = sub->size();
    const QSize least = frame->UsableMinimum();
    // The minimum has to lie below the fitted size both ways, or the shrinking drags would have no
    // room to show anything.
    ASSERT_LT(least.width(), fitted.width());
    ASSERT_LT(least.height(), fitted.height());

    // The user's drag of the bottom-right corner, as the mouse does it: the pointer comes over the
    // border, which answers with the resize cursor once the window has settled from its last
    // resize, presses, moves and lets go.
    auto dragCorner = [&](QPoint by) {
        // Two pixels in from the far edges, which puts the pointer on the border itself.
        const QPoint corner(sub->width() - 2, sub->height() - 2);
        // The move is sent again and again, with no button held, until the cursor changes. A
        // failed assertion here leaves only the lambda: the test is marked as failed but carries
        // on after the call.
        ASSERT_TRUE(PumpUntil([&] {
            QMouseEvent over(QEvent::MouseMove, corner, sub->mapToGlobal(corner), Qt::NoButton, Qt::NoButton, {});
            QApplication::sendEvent(sub, &over);
            return sub->cursor().shape() == Qt::SizeFDiagCursor;
        }));
        QTest::mousePress(sub, Qt::LeftButton, {}, corner);
        // Positions are relative to the sub-window. Its top left stays put while the bottom-right
        // corner is dragged, so the starting corner plus the offset remains valid as the window
        // changes size.
        QTest::mouseMove(sub, corner + by / 2);
        QTest::mouseMove(sub, corner + by);
        QTest::mouseRelease(sub, Qt::LeftButton, {}, corner + by);
        QCoreApplication::processEvents();
    };
    struct Case {
        // Counts from the size the case before left behind: after +150 x +100, a drag of -250 x
        // -160 ends at 100 x 60 below the fitted size. The order of the cases therefore matters.
        QPoint by;
        QSize expected;
        bool scrolls;
        const char* what;
    } cases[] = {
        {{150, 100}, fitted + QSize(150, 100), false, "larger: the logo at the top left, grey beyond"},
        {{-250, -160}, fitted - QSize(100, 60), true, "smaller than the logo: it scrolls"},
        {{-2000, -2000}, least, true, "far smaller: the drag stops where the title bar stays usable"},
    };
    for (const Case& c : cases)
    {
        dragCorner(c.by);
        EXPECT_EQ(sub->size(), c.expected) << c.what;
        EXPECT_EQ(scroll->horizontalScrollBar()->isVisible(), c.scrolls) << c.what;
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), c.scrolls) << c.what;
        EXPECT_EQ(view->GetCanvas()->pos(), QPoint(0, 0)) << c.what;
        if (!c.scrolls)
        {
            const QImage shown = scroll->viewport()->grab().toImage();
            // The viewport grows by the drag alone: 300 + 150 by 200 + 100.
            EXPECT_EQ(shown.size(), QSize(450, 300)) << c.what;
            EXPECT_EQ(QColor(shown.pixel(299, 199)).rgb(), QColor(Qt::white).rgb()) << c.what;
            // Pixel (299, 199) above is the logo's last one. These are a point in the first column
            // to its right, one in the first row below it, and the viewport's far corner.
            for (QPoint grey : {QPoint(300, 5), QPoint(5, 200), QPoint(449, 299)})
                EXPECT_EQ(QColor(shown.pixel(grey)).rgb(), scroll->palette().color(QPalette::Dark).rgb()) << c.what;
        }
    }
    // At its least size the title bar still holds the close button and the logo's name.
    QStyleOptionTitleBar title;
    // The option is filled by hand so that the style can be asked where it would put each title
    // bar part at this width, without painting.
    title.initFrom(sub);
    title.rect = QRect(0, 0, sub->width(), frame->TitleHeight());
    title.titleBarFlags = sub->windowFlags();
    title.subControls = QStyle::SC_All;
    title.text = "a.bmp";
    auto titlePart = [&](QStyle::SubControl part) {
        return sub->style()->subControlRect(QStyle::CC_TitleBar, &title, part, sub);
    };
    EXPECT_TRUE(sub->rect().contains(titlePart(QStyle::SC_TitleBarCloseButton)));
    EXPECT_GE(titlePart(QStyle::SC_TitleBarLabel).width(), sub->fontMetrics().horizontalAdvance(title.text));

    // A change of the view's size fits the window to the view again.
    ASSERT_TRUE(Frame()->RunCommand(cmd::ID_ZOOM_LARGE));
    view->EnterZoom(CPoint(0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->viewport()->size(), view->GetCanvas()->size()) << "magnified";
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    view->LeaveZoom();
    QCoreApplication::processEvents();
    // The window stood at its least size before the zoom, so this shows that leaving the zoom fits
    // it to the logo and doesn't bring back the dragged size.
    EXPECT_EQ(sub->size(), fitted) << "back to the logo's own size";
    // The window given its size by the program is as resizable as before.
    dragCorner({40, 30});
    EXPECT_EQ(sub->size(), fitted + QSize(40, 30));
}
