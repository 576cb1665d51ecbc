// SPDX-License-Identifier: Apache-2.0
// The drawing tools on a running view: commands and pen state, strokes, shapes, fills, the area
// selection and the text box, all through mouse events on the view's widget.

#include "ToolFixture.h"
#include "editor/tools/FillTool.h"
#include "editor/tools/ShapeTool.h"
#include "dialogs/ToolSizeDlg.h"
#include "resources/FillPatterns.h"

#include <QPlainTextEdit>

using namespace testing_support;

namespace {

// Drives the drawing tools through menu commands and mouse events, then checks the pen, the status
// pane, the clipboard and the dots of the logo. Most checks read the logo surface; where a band or
// a stroke in progress matters, the rendered window is read as well, since such things show there
// before they reach the logo. Many tests walk a table of cases on one document, so they reset the
// logo, the tool or a flag at the start or end of a round.
class ToolsTest : public ToolFixture {
protected:
    CShapeTool* Shape() { return dynamic_cast<CShapeTool*>(V()->GetEditTool()); }
};

} // namespace

TEST_F(ToolsTest, EachToolCommandSetsItsToolPaneAndPen)
{
    ASSERT_TRUE(OpenWhite(200, 120));
    struct Case {
        UINT command;
        int tool;
        const char* pane;
        int width;         // after the command, from a pen of width 1
        COLORREF colour;
    } cases[] = {
        {cmd::ID_TOOL_PEN, toolPen, "Pen", 1, RGB(0, 0, 0)},
        {cmd::ID_TOOL_BRUSH, toolBrush, "Brush", 5, RGB(0, 0, 0)},
        {cmd::ID_TOOL_ERASER, toolEraser, "Eraser", 10, RGB(255, 255, 255)},
        {cmd::ID_TOOL_FILL, toolFill, "Fill Area", 1, RGB(0, 0, 0)},
        {cmd::ID_TOOL_SELECT_AREA, toolSelectArea, "Selection", 1, RGB(0, 0, 0)},
        {cmd::ID_TOOL_TEXT, toolText, "Text", 1, RGB(0, 0, 0)},
        {cmd::ID_TOOL_LINE, toolLine, "Line", 1, RGB(0, 0, 0)},
        {cmd::ID_TOOL_RECTANGLE, toolRectangle, "Rectangle", 1, RGB(0, 0, 0)},
        {cmd::ID_TOOL_ELLIPSE, toolEllipse, "Ellipse", 1, RGB(0, 0, 0)},
        {cmd::ID_TOOL_POINTER, toolNone, "None", 1, RGB(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pane);
        // Each row starts with no tool and a pen of width 1, so the width found afterwards is the
        // doing of this command and not of the row before.
        Run(cmd::ID_TOOL_POINTER);
        m_doc->SetPenWidth(1);
        // Set beforehand so that a command which clears the flag can be seen to do so.
        V()->Sender().m_bPrinterLogoCurrent = TRUE;
        Run(c.command);
        EXPECT_EQ(m_doc->m_nTool, c.tool);
        EXPECT_TRUE(Pane(cmd::ID_INDICATOR_TOOL).endsWith(c.pane));
        EXPECT_EQ(m_doc->m_nPenWidth, c.width);
        EXPECT_EQ(m_doc->m_crPen, c.colour);
        EXPECT_EQ(Frame()->QueryCommandState(c.command).m_nCheck, 1);
        // Checked for a command that changes the pen width, for the fill and for the shapes. The
        // other rows are not checked either way. The last comparison relies on the numeric order
        // of the tool ids, so take care when adding or moving one.
        if (c.width != 1 || c.tool == toolFill || c.tool >= toolLine)
        {
            EXPECT_FALSE(V()->Sender().m_bPrinterLogoCurrent);
        }
    }
}

// The line takes over the eraser's width but not its white, which would not show on a white logo.
TEST_F(ToolsTest, LineAfterTheEraserKeepsItsWidthDrawsBlackAndLeavingLineResetsTheWidth)
{
    ASSERT_TRUE(OpenWhite(200, 120));
    Run(cmd::ID_TOOL_ERASER);
    Run(cmd::ID_TOOL_LINE);
    EXPECT_EQ(m_doc->m_nPenWidth, 10);
    Click(m_doc, CPoint(20, 60));
    Click(m_doc, CPoint(150, 60));
    // A ten-dot black line: the dots 4 above and below its middle are black, 8 away white.
    for (int x : {30, 90, 140})
    {
        EXPECT_TRUE(Black(x, 56) && Black(x, 60) && Black(x, 64)) << x;
        EXPECT_FALSE(Black(x, 52) || Black(x, 68)) << x;
    }
    // The width of 10 lasts as long as the line is the tool; choosing the pen puts it back to 1.
    Run(cmd::ID_TOOL_PEN);
    EXPECT_EQ(m_doc->m_nPenWidth, 1);
    Run(cmd::ID_TOOL_LINE);
    Run(cmd::ID_TOOL_POINTER);
    EXPECT_EQ(m_doc->m_nPenWidth, 1);
}

TEST_F(ToolsTest, SizeCommandsKeepThePenWhiteForTheEraserOnlyAndLeaveTheTool)
{
    ASSERT_TRUE(OpenWhite(100, 80));
    struct Case {
        UINT tool;
        UINT size;
        int width;
        COLORREF colour;
    } cases[] = {
        {cmd::ID_TOOL_ERASER, cmd::ID_PEN_SIZE_2, 2, RGB(255, 255, 255)},
        {cmd::ID_TOOL_ERASER, cmd::ID_PEN_SIZE_7, 7, RGB(255, 255, 255)},
        {cmd::ID_TOOL_BRUSH, cmd::ID_PEN_SIZE_3, 3, RGB(0, 0, 0)},
        {cmd::ID_TOOL_LINE, cmd::ID_PEN_SIZE_5, 5, RGB(0, 0, 0)},
        {cmd::ID_TOOL_POINTER, cmd::ID_PEN_SIZE_7, 7, RGB(0, 0, 0)},
    };
    // The rows follow one another without a reset: the brush comes right after the eraser and has
    // to bring black back by itself. The last row shows that a size can be chosen with no tool at
    // all.
    for (const Case& c : cases)
    {
        Run(c.tool);
        // Read before the size command, so the check below shows that choosing a size does not
        // switch tools.
        const int tool = m_doc->m_nTool;
        EXPECT_TRUE(Enabled(c.size));
        Run(c.size);
        EXPECT_EQ(m_doc->m_nPenWidth, c.width);
        EXPECT_EQ(m_doc->m_crPen, c.colour);
        EXPECT_EQ(m_doc->m_nTool, tool);
    }
}

TEST_F(ToolsTest, UserSizeTakesTheDialogsWidthOnOkAndKeepsTheWidthOnCancel)
{
    ASSERT_TRUE(OpenWhite(100, 80));
    Run(cmd::ID_TOOL_ERASER);
    // The function runs on the dialog while it is up and stands for the user typing 14. The cast
    // holds because the next dialog to open is the size dialog.
    m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) { static_cast<CToolSizeDlg&>(d).m_nWidth = 14; });
    Run(cmd::ID_PEN_SIZE_USER);
    EXPECT_EQ(m_doc->m_nPenWidth, 14);
    EXPECT_EQ(m_doc->m_crPen, RGB(255, 255, 255));
    m_ui->QueueDialogAnswer(IDCANCEL);
    Run(cmd::ID_PEN_SIZE_USER);
    EXPECT_EQ(m_doc->m_nPenWidth, 14);
    // Two records show that the dialog came up both times, so the kept width of 14 is due to the
    // cancel.
    ASSERT_EQ(m_ui->Records(UiRecord::Kind::Modal).size(), 2u);
    EXPECT_EQ(m_ui->Records(UiRecord::Kind::Modal)[0].caption.ToQString(), "Tool pixel size");
}

TEST_F(ToolsTest, AStrokeLandsInTheLogoOnlyAtTheRelease)
{
    ASSERT_TRUE(OpenWhite(200, 120));
    struct Case {
        UINT tool;
        bool black; // the stroke's colour
    } cases[] = {{cmd::ID_TOOL_BRUSH, true}, {cmd::ID_TOOL_PEN, true}, {cmd::ID_TOOL_ERASER, false}};
    for (const Case& c : cases)
    {
        // The background is the opposite of the stroke's colour. The eraser would leave no trace
        // on a white logo, so it works on a black one.
        V()->m_dcLogo.FillSolidRect(0, 0, 200, 120, c.black ? RGB(255, 255, 255) : RGB(0, 0, 0));
        Run(c.tool);
        Mouse(m_doc, QEvent::MouseMove, CPoint(20, 40));
        Mouse(m_doc, QEvent::MouseButtonPress, CPoint(20, 40));
        Mouse(m_doc, QEvent::MouseMove, CPoint(100, 40));
        // In mid-stroke the logo still has its background colour at (60, 40), while the rendered
        // window below already shows the stroke there.
        EXPECT_EQ(Black(60, 40), !c.black) << "before the release";
        // The window shows the stroke while it is drawn.
        const QImage shown = Canvas(m_doc)->RenderContent();
        EXPECT_EQ((shown.pixel(60, 40) & 0xFFFFFF) == 0, c.black);
        Mouse(m_doc, QEvent::MouseMove, CPoint(100, 90));
        Mouse(m_doc, QEvent::MouseButtonRelease, CPoint(100, 90));
        EXPECT_EQ(Black(60, 40), c.black);
        // (100, 70) lies on the second leg, which goes down from the turn at (100, 40). (150, 40)
        // is beyond the turn and must keep the background.
        EXPECT_EQ(Black(100, 70), c.black);
        EXPECT_EQ(Black(150, 40), !c.black);
    }
}

TEST_F(ToolsTest, ARectangleOrEllipseOverBlackDotsAddsOnlyItsOutline)
{
    ASSERT_TRUE(OpenWhite(200, 120));
    for (UINT tool : {cmd::ID_TOOL_RECTANGLE, cmd::ID_TOOL_ELLIPSE})
    {
        V()->m_dcLogo.FillSolidRect(0, 0, 200, 120, RGB(255, 255, 255));
        // A block of 20 x 20 = 400 dots in the middle of the shape. The count stays at 400 if the
        // shape neither clears nor inverts what it encloses.
        V()->m_dcLogo.FillSolidRect(90, 50, 20, 20, RGB(0, 0, 0));
        Run(tool);
        Click(m_doc, CPoint(40, 20));
        Mouse(m_doc, QEvent::MouseMove, CPoint(120, 90));
        EXPECT_EQ(BlackCount(CRect(0, 0, 200, 120)), 400) << "the band is on the window only";
        Click(m_doc, CPoint(160, 100));
        EXPECT_EQ(BlackCount(CRect(90, 50, 110, 70)), 400) << tool;
        EXPECT_FALSE(Black(60, 60)) << tool;
        if (tool == cmd::ID_TOOL_RECTANGLE)
        {
            // From (40, 20) to (160, 100) the last column is 159 and the last row 99. (41, 21),
            // one dot inside the corner, stays white because the outline is one dot wide.
            EXPECT_TRUE(Black(40, 20) && Black(159, 20) && Black(40, 99) && Black(100, 99));
            EXPECT_FALSE(Black(41, 21));
        }
        else
        {
            // The ellipse touches its frame at the middle of each side: (100, 20) on top, (40, 60)
            // on the left and (100, 99) at the bottom. The corner at (41, 21) lies outside it.
            EXPECT_TRUE(Black(100, 20) && Black(40, 60) && Black(100, 99));
            EXPECT_FALSE(Black(41, 21));
        }
        EXPECT_FALSE(Shape()->IsStarted());
    }
}

// No band is drawn while the start has x or y equal to zero, yet the line itself must still come
// out at the second click.
TEST_F(ToolsTest, TheRubberBandShowsOnTheWindowUnlessTheStartIsInRowOrColumnZero)
{
    ASSERT_TRUE(OpenWhite(200, 120));
    Run(cmd::ID_TOOL_LINE);
    struct Case {
        CPoint start;
        bool band;
    } cases[] = {{CPoint(10, 10), true}, {CPoint(0, 60), false}, {CPoint(60, 0), false}};
    for (const Case& c : cases)
    {
        V()->m_dcLogo.FillSolidRect(0, 0, 200, 120, RGB(255, 255, 255));
        Click(m_doc, c.start);
        Mouse(m_doc, QEvent::MouseMove, CPoint(150, 100));
        const QImage shown = Canvas(m_doc)->RenderContent();
        // For the start (10, 10) this is (80, 55). The 3 x 3 square around it allows for rounding,
        // as the true middle can fall between two dots.
        const CPoint mid((c.start.x + 150) / 2, (c.start.y + 100) / 2);
        int inverted = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                inverted += (shown.pixel(mid.x + dx, mid.y + dy) & 0xFFFFFF) == 0 ? 1 : 0;
        EXPECT_EQ(inverted > 0, c.band) << c.start.x << "," << c.start.y;
        // The second click finishes the line, so the next round's click fixes a new start.
        Click(m_doc, CPoint(150, 100));
        EXPECT_GT(BlackCount(CRect(mid.x - 1, mid.y - 1, mid.x + 2, mid.y + 2)), 0) << "the line is drawn";
    }
}

TEST_F(ToolsTest, TheBandOfARectangleOrEllipseShowsAfterTheEraserToo)
{
    ASSERT_TRUE(OpenWhite(200, 120));
    for (UINT tool : {cmd::ID_TOOL_RECTANGLE, cmd::ID_TOOL_ELLIPSE})
    {
        V()->m_dcLogo.FillSolidRect(0, 0, 200, 120, RGB(255, 255, 255));
        // Chosen again in each round, since the shape has to follow the eraser directly. A band
        // drawn with the document's white pen would be invisible on the white logo.
        Run(cmd::ID_TOOL_ERASER); // leaves the document's pen white and 10 wide
        Run(tool);
        Click(m_doc, CPoint(20, 20));
        Mouse(m_doc, QEvent::MouseMove, CPoint(180, 100));
        const QImage shown = Canvas(m_doc)->RenderContent();
        EXPECT_EQ(shown.pixel(100, 20) & 0xFFFFFF, 0u) << tool << ": the band's top edge";
        EXPECT_EQ(shown.pixel(100, 60) & 0xFFFFFF, 0xFFFFFFu) << tool << ": the inside";
        Click(m_doc, CPoint(180, 100));
        EXPECT_TRUE(Black(100, 20)) << "drawn black, 10 dots wide";
        // Four dots below the edge at row 20 is still black, so the outline has kept the eraser's
        // width.
        EXPECT_TRUE(Black(100, 24));
    }
}

TEST_F(ToolsTest, SolidFillTurnsTheInsideOfAnOutlineBlackAndTheSameClickTurnsItWhite)
{
    ASSERT_TRUE(OpenWhite(200, 120));
    Run(cmd::ID_TOOL_RECTANGLE);
    Click(m_doc, CPoint(50, 30));
    Click(m_doc, CPoint(150, 90));
    Run(cmd::ID_TOOL_FILL);
    Click(m_doc, CPoint(100, 60));
    // The outline covers columns 50 to 149 and rows 30 to 89, so with its inside it makes 100 x 60
    // = 6000 dots. (49, 60), just to the left, would be black if the fill had leaked out.
    EXPECT_EQ(BlackCount(CRect(50, 30, 150, 90)), 100 * 60);
    EXPECT_FALSE(Black(49, 60));
    EXPECT_FALSE(Black(10, 10));
    Click(m_doc, CPoint(100, 60));
    EXPECT_EQ(BlackCount(CRect(0, 0, 200, 120)), 0) << "the outline and inside are one black area";
}

TEST_F(ToolsTest, PatternFillIsAnchoredAtTheLogosCornerWhateverDotWasClicked)
{
    ASSERT_TRUE(OpenWhite(67, 45));
    // Neither side is a multiple of 8, so the pattern is also checked where the edge cuts through
    // a tile.
    Run(cmd::ID_TOOL_FILL);
    for (int pattern : {4, 1, 12})
        for (CPoint click : {CPoint(3, 5), CPoint(60, 40), CPoint(33, 17)})
        {
            V()->m_dcLogo.FillSolidRect(0, 0, 67, 45, RGB(255, 255, 255));
            // Choosing the current pattern a second time returns to solid. Without this reset the
            // second click position of each pattern would be filled solid.
            V()->m_nFillPattern = 0;
            Run(cmd::ID_PATTERN_FIRST + UINT(pattern) - 1);
            EXPECT_EQ(V()->m_nFillPattern, pattern);
            Click(m_doc, click);
            const auto& rows = res::FillPatterns()[size_t(pattern - 1)].rows;
            int wrong = 0;
            for (int y = 0; y < 45; ++y)
                for (int x = 0; x < 67; ++x)
                {
                    // A row byte holds 8 dots with the leftmost in the highest bit: x = 0 reads
                    // bit 7 and x = 9 reads bit 6. A set bit means white, so a dot is wrong when
                    // Black gives the same answer as the bit. The clicked dot plays no part in the
                    // expected value.
                    const bool whiteBit = (rows[size_t(y % 8)] >> (7 - x % 8)) & 1;
                    wrong += Black(x, y) == whiteBit ? 1 : 0;
                }
            EXPECT_EQ(wrong, 0) << "pattern " << pattern << " at " << click.x << "," << click.y;
        }
}

TEST_F(ToolsTest, ThePatternCommandsSwitchPatternsReturnToSolidAndNeedTheFillTool)
{
    ASSERT_TRUE(OpenWhite(50, 40));
    // The pattern commands follow one another and patterns count from 1, so the first command plus
    // 3 is pattern 4.
    const UINT wave = cmd::ID_PATTERN_FIRST + 3;
    Run(cmd::ID_TOOL_PEN);
    EXPECT_FALSE(Enabled(wave));
    Run(cmd::ID_TOOL_FILL);
    EXPECT_TRUE(Enabled(wave));
    Run(wave);
    EXPECT_EQ(V()->m_nFillPattern, 4);
    EXPECT_EQ(Frame()->QueryCommandState(wave).m_nCheck, 1);
    Run(cmd::ID_PATTERN_FIRST);
    EXPECT_EQ(V()->m_nFillPattern, 1);
    // The same command again switches the pattern off, while choosing another one, as above,
    // replaces it.
    Run(cmd::ID_PATTERN_FIRST);
    EXPECT_EQ(V()->m_nFillPattern, 0);
    Click(m_doc, CPoint(10, 10));
    EXPECT_EQ(BlackCount(CRect(0, 0, 50, 40)), 50 * 40) << "solid again";
}

TEST_F(ToolsTest, ASelectionDroppedOutsideLeavesTheLogoAndEmptiesTheClipboard)
{
    ASSERT_TRUE(OpenPicture(PatternLogo(160, 100)));
    const QImage before = Logo();
    for (bool selectAll : {false, true})
    {
        if (selectAll)
            Run(cmd::ID_SELECT_ALL_PIXELS);
        else
        {
            Run(cmd::ID_TOOL_SELECT_AREA);
            // Pressed at (20, 20) and released at (80, 60), the frame is 60 x 40 dots and its top
            // left dot is the logo's dot (20, 20). The middle point does not matter.
            Drag({CPoint(20, 20), CPoint(50, 40), CPoint(80, 60)});
        }
        ASSERT_EQ(m_doc->m_nTool, toolSelection);
        const QImage held = Clipboard();
        EXPECT_EQ(held.size(), selectAll ? QSize(160, 100) : QSize(60, 40));
        EXPECT_EQ(held.pixel(0, 0), before.pixel(selectAll ? 0 : 20, selectAll ? 0 : 20));
        // With the whole logo selected no dot of it is outside the selection, so the click goes
        // beyond its 160 x 100 dots. The smaller selection is dropped by a click inside the logo.
        Click(m_doc, selectAll ? CPoint(170, 110) : CPoint(120, 80));
        EXPECT_EQ(m_doc->m_nTool, toolNone);
        EXPECT_TRUE(Pane(cmd::ID_INDICATOR_TOOL).endsWith("None"));
        EXPECT_TRUE(Clipboard().isNull());
        EXPECT_EQ(Logo(), before);
    }
}

TEST_F(ToolsTest, AMovedSelectionLeavesWhiteBehindAndAnEmptyClipboard)
{
    ASSERT_TRUE(OpenPicture(PatternLogo(160, 100)));
    const QImage before = Logo();
    Run(cmd::ID_TOOL_SELECT_AREA);
    Drag({CPoint(10, 10), CPoint(40, 30)});
    // The shift is (90, 50), from the grab at (15, 15) to the release at (105, 65), which takes
    // the corner from (10, 10) to (100, 60).
    Drag({CPoint(15, 15), CPoint(60, 50), CPoint(105, 65)}); // grabbed 5 dots inside the corner
    EXPECT_EQ(m_doc->m_nTool, toolNone);
    EXPECT_TRUE(Clipboard().isNull());
    const QImage after = Logo();
    // The area now starts at (100, 60); its old place is white except where the new one covers it.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
        {
            // ASSERT stops at the first wrong dot instead of reporting up to 600 of them.
            ASSERT_EQ(after.pixel(100 + x, 60 + y), before.pixel(10 + x, 10 + y)) << x << "," << y;
            ASSERT_EQ(after.pixel(10 + x, 10 + y) & 0xFFFFFF, 0xFFFFFFu);
        }
    // A dot outside both places shows that the rest of the logo was left alone.
    EXPECT_EQ(after.pixel(5, 5), before.pixel(5, 5));
}

// Choosing a tool, changing the zoom and clicking outside all have to draw the text into the logo
// and close the editor, or the typed text would be lost.
TEST_F(ToolsTest, AnOpenTextBoxIsCommittedWhenAnotherToolIsChosen)
{
    ASSERT_TRUE(OpenWhite(300, 120));
    struct Case {
        UINT next; // the command that ends the box, or 0 for a click outside it
    } cases[] = {{cmd::ID_TOOL_PEN}, {cmd::ID_TOOL_LINE}, {cmd::ID_TOOL_SELECT_AREA}, {cmd::ID_ZOOM_LARGE}, {0}};
    for (const Case& c : cases)
    {
        V()->m_dcLogo.FillSolidRect(0, 0, 300, 120, RGB(255, 255, 255));
        Run(cmd::ID_TOOL_TEXT);
        Drag({CPoint(10, 10), CPoint(200, 60)});
        ASSERT_EQ(m_doc->m_nTool, toolTextBox);
        ASSERT_NE(V()->m_pTextEdit, nullptr);
        V()->m_pTextEdit->setPlainText("HEMLOCK");
        // Read after the typing, so a higher count below comes from the text being drawn into the
        // logo.
        const unsigned edits = m_doc->GetLogoEdits();
        if (c.next)
            Run(c.next);
        else
            Click(m_doc, CPoint(250, 100));
        EXPECT_EQ(V()->m_pTextEdit, nullptr) << c.next;
        EXPECT_GT(BlackCount(CRect(10, 10, 200, 60)), 50) << c.next;
        // The box ends at row 59. Counting from row 62 would catch anything drawn below it.
        EXPECT_EQ(BlackCount(CRect(0, 62, 300, 120)), 0) << "no frame or cursor dots";
        EXPECT_GT(m_doc->GetLogoEdits(), edits);
        if (!c.next)
        {
            EXPECT_EQ(m_doc->m_nTool, toolNone);
        }
        // Undoes the zoom of the row that used it. The pointer command then ends the tool this
        // round chose, so the next box starts from the same state.
        Run(cmd::ID_ZOOM_NORMAL);
        Run(cmd::ID_TOOL_POINTER);
    }
}

TEST_F(ToolsTest, ATextInAKnownFontGivesBlackDotsOnlyAndTheChosenFontServesLaterBoxes)
{
    // Despite its name the picture is all white, so a dot that is neither black nor white can only
    // come from smoothed edges in the drawn text.
    QImage grey(300, 120, QImage::Format_RGB32);
    grey.fill(qRgb(255, 255, 255));
    ASSERT_TRUE(OpenPicture(grey));
    m_ui->QueueFontAnswer(IDOK, [](LOGFONT& lf) {
        lf.lfFaceName = "Liberation Sans";
        lf.lfHeight = -40;
        lf.lfWeight = 700;
    });
    Run(cmd::ID_SELECT_FONT);
    // A negative lfHeight gives the height of the characters themselves, not of the whole line
    // cell, so -40 has to become a pixel size of 40 in the editor.
    EXPECT_EQ(V()->m_logFont.lfHeight, -40);
    EXPECT_EQ(m_ui->Records(UiRecord::Kind::FontDialog).size(), 1u);
    Run(cmd::ID_TOOL_TEXT);
    Drag({CPoint(5, 5), CPoint(295, 100)});
    ASSERT_NE(V()->m_pTextEdit, nullptr);
    EXPECT_EQ(V()->m_pTextEdit->font().pixelSize(), 40);
    V()->m_pTextEdit->setPlainText("IIII");
    Run(cmd::ID_TOOL_POINTER);
    const QImage logo = Logo();
    int black = 0, other = 0;
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
        {
            const QRgb c = logo.pixel(x, y) & 0xFFFFFF;
            black += c == 0 ? 1 : 0;
            // Any in-between shade counts here. A single one means the text was drawn with
            // smoothing, which a logo of black and white dots cannot hold.
            other += c != 0 && c != 0xFFFFFF ? 1 : 0;
        }
    EXPECT_EQ(other, 0);
    // Four bold capitals 40 dots high: at least four stems of about 28 x 5 dots.
    EXPECT_GT(black, 4 * 28 * 5);
    // A cancelled font dialog leaves the font.
    Run(cmd::ID_SELECT_FONT);
    EXPECT_EQ(V()->m_logFont.lfHeight, -40);
}

// Esc gives up a started shape, whereas a save draws a pending line into the logo.
TEST_F(ToolsTest, EscEndsTheToolAndItsWork)
{
    ASSERT_TRUE(OpenWhite(120, 80));
    Run(cmd::ID_TOOL_RECTANGLE);
    Click(m_doc, CPoint(10, 10));
    Mouse(m_doc, QEvent::MouseMove, CPoint(60, 50));
    QTest::keyClick(Canvas(m_doc), Qt::Key_Escape);
    EXPECT_EQ(m_doc->m_nTool, toolNone);
    EXPECT_TRUE(Pane(cmd::ID_INDICATOR_TOOL).endsWith("None"));
    EXPECT_EQ(BlackCount(CRect(0, 0, 120, 80)), 0) << "a started shape is dropped";
    Run(cmd::ID_TOOL_RECTANGLE);
    // Had the start at (10, 10) survived Esc, this click would complete a rectangle to (70, 60).
    Click(m_doc, CPoint(70, 60));
    EXPECT_EQ(BlackCount(CRect(0, 0, 120, 80)), 0) << "a new first click";
}

TEST_F(ToolsTest, InMagnifiedModeThePenTogglesWholeCellsAndOnlyPenAndPointerAreOffered)
{
    ASSERT_TRUE(OpenWhite(200, 150));
    Run(cmd::ID_ZOOM_LARGE);
    // The magnified part starts at logo dot (20, 10), so cell (5, 7) of the window stands for logo
    // dot (25, 17).
    MagnifyAt(m_doc, CPoint(20, 10));
    ASSERT_TRUE(V()->m_bZoomed);
    for (UINT id : {cmd::ID_TOOL_BRUSH, cmd::ID_TOOL_ERASER, cmd::ID_TOOL_FILL, cmd::ID_TOOL_LINE, cmd::ID_TOOL_TEXT,
                    cmd::ID_TOOL_SELECT_AREA, cmd::ID_EDIT_UNDO, cmd::ID_INVERT_PIXELS})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(cmd::ID_TOOL_PEN));
    EXPECT_TRUE(Enabled(cmd::ID_TOOL_POINTER));
    Run(cmd::ID_TOOL_PEN);
    // A cell is 4 x 4 window points. The click at (21, 30) divides down to cell (5, 7). The next
    // two, at (39, 11) and (37, 9), are different points of the same cell (9, 2), which is toggled
    // twice and ends white.
    Click(m_doc, CPoint(4 * 5 + 1, 4 * 7 + 2)); // cell (5, 7)
    Click(m_doc, CPoint(4 * 9 + 3, 4 * 2 + 3)); // cell (9, 2)
    Click(m_doc, CPoint(4 * 9 + 1, 4 * 2 + 1)); // cell (9, 2) again: white again
    const QImage shown = Canvas(m_doc)->RenderContent();
    EXPECT_EQ(shown.pixel(4 * 5 + 2, 4 * 7 + 2) & 0xFFFFFF, 0u);
    EXPECT_TRUE(Black(20 + 5, 10 + 7));
    EXPECT_FALSE(Black(20 + 9, 10 + 2));
    // One black dot in the whole logo: a click changes exactly one dot, however large its cell
    // looks.
    EXPECT_EQ(BlackCount(CRect(0, 0, 200, 150)), 1);
    Run(cmd::ID_ZOOM_NORMAL);
    EXPECT_TRUE(Black(20 + 5, 10 + 7));
    EXPECT_EQ(BlackCount(CRect(0, 0, 200, 150)), 1);
}

TEST_F(ToolsTest, AStrokeThroughTheWidgetLandsUnderThePointerInAScrolledView)
{
    ASSERT_TRUE(OpenWhite(1200, 900));
    Run(cmd::ID_TOOL_PEN);
    Scroll(m_doc, 300, 200);
    // The position is read back and not taken to be (300, 200), since the view may settle on
    // another one. The assert makes sure that it scrolled at all.
    const CPoint scroll = V()->GetScrollPosition();
    ASSERT_GT(scroll.x, 0);
    Drag({CPoint(10, 20), CPoint(40, 20), CPoint(40, 50)});
    for (int x = 10; x < 40; ++x)
        EXPECT_TRUE(Black(scroll.x + x, scroll.y + 20)) << x;
    for (int y = 20; y < 50; ++y)
        EXPECT_TRUE(Black(scroll.x + 40, scroll.y + y)) << y;
    // The legs give 30 dots each, x from 10 to 39 and then y from 20 to 49. The end point (40, 50)
    // is not drawn, as a line leaves out its last dot, and 60 in total shows that nothing landed
    // anywhere else.
    EXPECT_EQ(BlackCount(CRect(0, 0, 1200, 900)), 60);
}

// The flag says that the printer's copy matches the logo, so each edit has to clear it, raise the
// edit counter and mark the document modified. The undo row needs an edit before it to take back,
// so it must not come first.
TEST_F(ToolsTest, EveryEditCountsForTheRamLogoAndClearsTheRamLogoFlag)
{
    ASSERT_TRUE(OpenPicture(PatternLogo(160, 100)));
    struct Case {
        const char* name;
        std::function<void()> edit;
    } cases[] = {
        {"stroke", [&] { Run(cmd::ID_TOOL_BRUSH); Drag({CPoint(5, 5), CPoint(50, 50)}); }},
        {"fill", [&] { Run(cmd::ID_TOOL_FILL); Click(m_doc, CPoint(30, 30)); }},
        {"line", [&] { Run(cmd::ID_TOOL_LINE); Click(m_doc, CPoint(5, 5)); Click(m_doc, CPoint(60, 70)); }},
        {"move", [&] { Run(cmd::ID_TOOL_SELECT_AREA); Drag({CPoint(5, 5), CPoint(30, 30)}); Drag({CPoint(10, 10), CPoint(60, 60)}); }},
        {"clear", [&] { Run(cmd::ID_CLEAR_ALL_PIXELS); }},
        {"invert", [&] { Run(cmd::ID_INVERT_PIXELS); }},
        {"flip", [&] { Run(cmd::ID_FLIP_HORIZONTAL); }},
        {"flip vertical", [&] { Run(cmd::ID_FLIP_VERTICAL); }},
        {"undo", [&] { Run(cmd::ID_EDIT_UNDO); }},
    };
    for (const Case& c : cases)
    {
        V()->Sender().m_bPrinterLogoCurrent = TRUE;
        const unsigned before = m_doc->GetLogoEdits();
        c.edit();
        EXPECT_GT(m_doc->GetLogoEdits(), before) << c.name;
        EXPECT_FALSE(V()->Sender().m_bPrinterLogoCurrent) << c.name;
        EXPECT_TRUE(m_doc->IsModified()) << c.name;
        // The order matters: ending the tool may itself change the logo and set the modified flag,
        // so the flag is cleared last.
        Run(cmd::ID_TOOL_POINTER);
        m_doc->SetModifiedFlag(FALSE);
    }
}

TEST_F(ToolsTest, TheContextMenuOffersTheToolsSizesAndKxEntriesAsTheOptionsSay)
{
    ASSERT_TRUE(OpenWhite(120, 80));
    // The sizes go with the eraser and the line but not with the pen, the fill or the pointer. The
    // KX entry depends on the options alone, whatever the tool.
    struct Case {
        UINT tool;
        DWORD kx;
        bool sizes;
    } cases[] = {{cmd::ID_TOOL_ERASER, 0, true}, {cmd::ID_TOOL_LINE, 1, true}, {cmd::ID_TOOL_PEN, 0, false},
                 {cmd::ID_TOOL_FILL, 1, false}, {cmd::ID_TOOL_POINTER, 0, false}};
    for (const Case& c : cases)
    {
        Run(c.tool);
        m_app->m_dwKxOptions = c.kx;
        // Earlier menus are dropped, so exactly one record has to come from this click.
        m_ui->ClearRecords();
        V()->OnRButtonDown(0, CPoint(30, 30));
        const auto menus = m_ui->Records(UiRecord::Kind::PopupMenu);
        ASSERT_EQ(menus.size(), 1u);
        QStringList items;
        for (const CString& item : menus[0].items)
            items << item.ToQString();
        EXPECT_EQ(items.mid(0, 5), QStringList({"Select All Pi&xels", "Refresh &View", "&Clear All Pixels", "-", "Select Pointer &Mode"}));
        EXPECT_EQ(items.contains("Selected Tool &Size/User size"), c.sizes);
        EXPECT_EQ(items.contains("KX Option/Save KX Log File"), c.kx != 0);
        // The optional entries are added at the end, with KX after the sizes. The eraser without
        // KX ends on the sizes, the line with KX on the KX entry, and the pen with neither on the
        // font.
        EXPECT_EQ(items.last(), c.kx ? QString("KX Option/Save KX Log File") : c.sizes ? QString("Selected Tool &Size/User size") : QString("Select &Font"));
    }
    // The chosen entry runs as the command.
    m_app->m_dwKxOptions = 0;
    // The answer has to be waiting before the click, because the menu is shown and answered while
    // the click is being handled.
    m_ui->QueueMenuAnswer(cmd::ID_TOOL_ELLIPSE);
    V()->OnRButtonDown(0, CPoint(30, 30));
    EXPECT_EQ(m_doc->m_nTool, toolEllipse);
}
