// SPDX-License-Identifier: Apache-2.0
// The life of a tool on a running view: what ends it, what a command that reads the logo finds
// in it, shapes drawn by dragging, a gesture whose release never comes, and a selection that
// keeps its own picture whatever happens to the clipboard.

#include "ToolFixture.h"
#include "editor/tools/StrokeTool.h"

#include <QPlainTextEdit>

using namespace testing_support;

namespace {

// Runs menu commands and mouse events against a running view, then compares the logo surface, or
// the bitmap saved to disk, with the dots a tool should have left. A test opens a logo first,
// because that sets the document the fixture's drags and clicks are sent to. TypeInBox leaves its
// box open on purpose, so the next command has to bring the text into the logo. Tables of cases
// share one document and wipe the logo between rounds, so dots from one case cannot satisfy the
// checks of the next.
class ToolLifecycleTest : public ToolFixture {
protected:
    // A text box over frame (window points) with the text typed into it.
    void TypeInBox(const CRect& frame, const QString& text)
    {
        // The drag opens the editor and the text goes straight into its widget, with no key
        // events. A failed ASSERT returns from this helper alone; the calling test runs on.
        Run(cmd::ID_TOOL_TEXT);
        Drag({frame.TopLeft(), frame.BottomRight()});
        ASSERT_NE(V()->m_pTextEdit, nullptr);
        V()->m_pTextEdit->setPlainText(text);
    }
    // The logo file as saved.
    QImage Saved() const { return QImage(m_dir.filePath("logo.bmp")).convertToFormat(QImage::Format_RGB32); }
    static int BlackIn(const QImage& image, const CRect& r)
    {
        // The right and bottom edges are excluded, so CRect(0, 0, 200, 10) covers rows 0 to 9. The
        // rectangle is not clipped and has to lie inside the image. The mask drops the unused top
        // byte of the 32-bit pixel.
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
        return n;
    }
    // The dots of a one-dot line from a to b are black (sampled along it).
    static bool OnLine(const QImage& image, CPoint a, CPoint b)
    {
        // Nine points between the ends are sampled, each with a 3 x 3 square that forgives a
        // rounding difference of one dot. From (20, 20) to (180, 100), i = 3 looks around (68,
        // 44). The ends and the stretches between samples are not checked.
        for (int i = 1; i < 10; ++i)
        {
            const int x = a.x + (b.x - a.x) * i / 10, y = a.y + (b.y - a.y) * i / 10;
            if (BlackIn(image, CRect(x - 1, y - 1, x + 2, y + 2)) == 0)
                return false;
        }
        return true;
    }
    void WaitForJob()
    {
        ASSERT_TRUE(PumpUntil([this] { return !V()->Sender().Job().m_bThreadRunning; }, 60000));
    }
};

} // namespace

// A shape has to reach the file however it was drawn. The third case saves while the line still
// waits for its second click, so the save itself has to finish the line at the last mouse
// position.
TEST_F(ToolLifecycleTest, ADraggedATwoClickAndAPendingShapeAreInTheSavedFile)
{
    ASSERT_TRUE(OpenWhite(200, 120));
    const CPoint a(20, 20), b(180, 100);
    struct Case {
        const char* name;
        UINT tool;
        std::function<void()> draw;
    } cases[] = {
        {"dragged line", cmd::ID_TOOL_LINE, [&] { Drag({a, CPoint(90, 60), b}); }},
        {"two-click line", cmd::ID_TOOL_LINE, [&] { Click(m_doc, a); Mouse(m_doc, QEvent::MouseMove, b); Click(m_doc, b); }},
        {"line with its second click to come", cmd::ID_TOOL_LINE, [&] { Click(m_doc, a); Mouse(m_doc, QEvent::MouseMove, b); }},
        {"dragged rectangle", cmd::ID_TOOL_RECTANGLE, [&] { Drag({a, CPoint(90, 60), b}); }},
        {"dragged ellipse", cmd::ID_TOOL_ELLIPSE, [&] { Drag({a, b}); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one logo. Without the wipe the line of an earlier case would still be
        // there and satisfy the check of a later one.
        V()->m_dcLogo.FillSolidRect(0, 0, 200, 120, RGB(255, 255, 255));
        Run(c.tool);
        c.draw();
        Run(cmd::ID_FILE_SAVE);
        EXPECT_FALSE(m_doc->IsModified());
        const QImage saved = Saved();
        ASSERT_EQ(saved.size(), QSize(200, 120));
        if (c.tool == cmd::ID_TOOL_LINE)
        {
            EXPECT_TRUE(OnLine(saved, a, b));
        }
        else if (c.tool == cmd::ID_TOOL_RECTANGLE)
        {
            // A rectangle leaves out its right and bottom edge: dragged from (20, 20) to (180,
            // 100), its last column is 179 and its last row 99. Hence the b.x - 1 and b.y - 1.
            EXPECT_TRUE(OnLine(saved, a, CPoint(b.x - 1, a.y)));
            EXPECT_TRUE(OnLine(saved, CPoint(a.x, b.y - 1), CPoint(b.x - 1, b.y - 1)));
        }
        else
        {
            // The ellipse is centred on x = 100, so its top lies near (100, 20) and its bottom
            // near (100, 99). The two small windows allow a few dots of difference in how the
            // curve is rounded.
            EXPECT_GT(BlackIn(saved, CRect(95, 18, 105, 24)), 0) << "the ellipse's top";
            EXPECT_GT(BlackIn(saved, CRect(95, 96, 105, 102)), 0) << "its bottom";
        }
        EXPECT_EQ(BlackIn(saved, CRect(0, 0, 200, 10)), 0) << "nothing else";
        EXPECT_EQ(Saved(), Logo().convertToFormat(QImage::Format_RGB32)) << "the file holds what the view shows";
        EXPECT_EQ(m_doc->m_nTool, int(c.tool == cmd::ID_TOOL_LINE ? toolLine : c.tool == cmd::ID_TOOL_RECTANGLE ? toolRectangle : toolEllipse))
            << "saving keeps the tool";
        // The shape is done: the next click only starts another.
        const QImage before = Logo();
        // If the finished shape were still started, this click would count as its second one and
        // draw from the old start to (100, 110).
        Click(m_doc, CPoint(100, 110));
        EXPECT_EQ(Logo(), before);
        // This ends the shape begun by the last click before the next round wipes the logo, so
        // whatever the ending draws is wiped too.
        Run(cmd::ID_TOOL_POINTER);
    }
}

TEST_F(ToolLifecycleTest, AnOpenTextBoxIsInTheFileAfterSaveAndAfterCloseOrExitWithYes)
{
    const CRect box(10, 10, 250, 70);
    enum How { Save, Close, Exit };
    for (const How how : {Save, Close, Exit})
    {
        SCOPED_TRACE(how == Save ? "Save" : how == Close ? "Close, Yes" : "Exit, Yes");
        // Each round finishes by closing its document, so a new one is opened here. After the
        // close m_doc must not be used until then.
        ASSERT_TRUE(OpenWhite(300, 120));
        // Nothing else changed: only the typed text makes the logo modified.
        m_doc->SetModifiedFlag(FALSE);
        TypeInBox(box, "HEMLOCK");
        // The check on the number of message boxes below counts this round alone.
        m_ui->ClearRecords();
        if (how != Save)
        {
            // The answer is queued first because the question comes up while the close command is
            // still running.
            m_ui->QueueBoxAnswer(IDYES);
            if (how == Close)
                Run(cmd::ID_FILE_CLOSE);
            else
                EXPECT_TRUE(Frame()->OnClose());
            ASSERT_EQ(m_ui->Boxes().size(), 1u) << "the closing asks";
            EXPECT_TRUE(m_ui->Boxes()[0].text.ToQString().startsWith("Save changes to"));
            EXPECT_TRUE(m_app->GetFirstDocTemplate()->GetDocuments().empty());
        }
        else
        {
            Run(cmd::ID_FILE_SAVE);
            EXPECT_EQ(V()->m_pTextEdit, nullptr);
            EXPECT_FALSE(m_doc->IsModified());
            // No answer is queued here: the save cleared the modified flag, so this close has
            // nothing to ask.
            Run(cmd::ID_FILE_CLOSE);
        }
        const QImage saved = Saved();
        // The number of dots depends on the font, so just a floor is checked. The next check, from
        // row 75 down, shows that nothing landed below the box, which ends at row 69.
        EXPECT_GT(BlackIn(saved, box), 50);
        EXPECT_EQ(BlackIn(saved, CRect(0, 75, 300, 120)), 0);
    }
}

TEST_F(ToolLifecycleTest, TheUpgradeFileAndKxCommandsFirstTakeAnOpenTextBoxIntoTheLogo)
{
    // The context menu offers the KX log entry when these options are non-zero, so they are set
    // before that command is run.
    m_app->m_dwKxOptions = 1;
    const CRect box(10, 10, 250, 70);
    for (const UINT command : {cmd::ID_LOAD_LOGO_PSW, cmd::ID_SAVE_LOGO_PSW, cmd::ID_SAVE_KX_LOG_FILE})
    {
        SCOPED_TRACE(command);
        ASSERT_TRUE(OpenWhite(304, 120));
        TypeInBox(box, "HEMLOCK");
        // The file is read or written after its dialog; by then the text is dots of the logo.
        m_ui->QueueFilePath(CString());
        ASSERT_TRUE(Run(command));
        EXPECT_EQ(V()->m_pTextEdit, nullptr);
        EXPECT_GT(BlackIn(Logo(), box), 50);
        // Taking the text in modifies the logo, so the close asks about saving. No lets it finish
        // without writing the file.
        m_ui->QueueBoxAnswer(IDNO);
        Run(cmd::ID_FILE_CLOSE);
    }
}

// Each command runs twice, first over an open text box, whose text must survive as dots, then over
// a line with just its start fixed, which must not linger.
TEST_F(ToolLifecycleTest, AJobAConnectAndTheWholeLogoCommandsEndTheCurrentTool)
{
    ASSERT_TRUE(OpenWhite(300, 120));
    const CRect box(10, 10, 250, 70);
    // Inverting turns the 240 x 60 = 14400 dots of the box black except for the text, so in that
    // case the text is what is missing from the black count.
    const int boxDots = box.Width() * box.Height();
    struct Case {
        const char* name;
        std::function<void()> command;
        bool inverts;
    } cases[] = {
        {"Test Logo", [&] { V()->Sender().OnTestLogo(); WaitForJob(); }, false},
        {"Program Logo", [&] { V()->Sender().OnProgramLogo(); WaitForJob(); }, false},
        {"Print Logo", [&] { V()->Sender().OnPrintLogo(); }, false},
        {"Connect", [&] { V()->Link().OnConnectPrinter(); }, false},
        {"Invert", [&] { Run(cmd::ID_INVERT_PIXELS); }, true},
        {"Flip", [&] { Run(cmd::ID_FLIP_VERTICAL); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        V()->m_dcLogo.FillSolidRect(0, 0, 300, 120, RGB(255, 255, 255));
        TypeInBox(box, "HEMLOCK");
        c.command();
        EXPECT_EQ(m_doc->m_nTool, toolNone);
        EXPECT_EQ(V()->m_pTextEdit, nullptr) << "the box is closed";
        // The vertical flip sends row y to 119 - y, so the box's rows 10 to 69 end up as rows 50
        // to 109 with the columns unchanged. Making a std::string of the name compares the text
        // and not the pointers.
        const int black = c.name == std::string("Flip") ? BlackCount(CRect(10, 50, 250, 110)) : BlackCount(box);
        EXPECT_GT(c.inverts ? boxDots - black : black, 50) << "its text is in the logo";

        // A started shape ends too: the next Line's first click draws nothing.
        V()->m_dcLogo.FillSolidRect(0, 0, 300, 120, RGB(255, 255, 255));
        Run(cmd::ID_TOOL_LINE);
        Click(m_doc, CPoint(20, 100));
        c.command();
        EXPECT_EQ(m_doc->m_nTool, toolNone);
        // The command may have inverted the logo or finished the started line into it, so the logo
        // is wiped again before counting.
        V()->m_dcLogo.FillSolidRect(0, 0, 300, 120, RGB(255, 255, 255));
        Run(cmd::ID_TOOL_LINE);
        // Had the start at (20, 100) survived the command, this click would be the second one and
        // draw a line.
        Click(m_doc, CPoint(150, 20));
        EXPECT_EQ(BlackCount(CRect(0, 0, 300, 120)), 0);
        Run(cmd::ID_TOOL_POINTER);
    }
}

// A release that goes elsewhere is never seen by the tool. It has to notice on the next move that
// the button is up, and finish at the last point where it was still down.
TEST_F(ToolLifecycleTest, AGestureWhoseReleaseIsLostEndsWhereTheButtonWasLastDown)
{
    ASSERT_TRUE(OpenPicture(PatternLogo(200, 120)));
    // A stroke: the hovering mouse after the lost release draws nothing.
    V()->m_dcLogo.FillSolidRect(0, 0, 200, 120, RGB(255, 255, 255));
    Run(cmd::ID_TOOL_PEN);
    Mouse(m_doc, QEvent::MouseButtonPress, CPoint(10, 10));
    Mouse(m_doc, QEvent::MouseMove, CPoint(60, 10));
    m_bButtonHeld = false; // the release went to another window
    Mouse(m_doc, QEvent::MouseMove, CPoint(60, 100));
    Mouse(m_doc, QEvent::MouseMove, CPoint(150, 100));
    EXPECT_TRUE(Black(30, 10)) << "the stroke up to its last point landed";
    // The stroke lies in row 10, so any black dot from row 12 down would come from the moves made
    // after the button was up.
    EXPECT_EQ(BlackCount(CRect(0, 12, 200, 120)), 0) << "and did not follow the mouse";
    EXPECT_FALSE(V()->GetEditTool()->InGesture());

    // A move: cut short, it lands where its frame was; the next click erases nothing.
    const QImage picture = PatternLogo(200, 120);
    V()->m_dcLogo.FillSolidRect(0, 0, 200, 120, RGB(255, 255, 255));
    // The pattern is put back dot by dot into the same document. Writing the black dots is enough,
    // since the logo has just been filled white.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) == 0)
                SetBlack(x, y);
    const QImage before = Logo();
    Run(cmd::ID_TOOL_SELECT_AREA);
    Drag({CPoint(10, 10), CPoint(40, 30)});
    // The area is grabbed at (15, 15), 5 dots inside its corner. The move to (115, 75) shifts it
    // by (100, 60), so its corner comes to (110, 70). Following the later move to (180, 110) would
    // have put it at (175, 105).
    Mouse(m_doc, QEvent::MouseButtonPress, CPoint(15, 15));
    Mouse(m_doc, QEvent::MouseMove, CPoint(115, 75));
    m_bButtonHeld = false;
    Mouse(m_doc, QEvent::MouseMove, CPoint(180, 110));
    EXPECT_EQ(m_doc->m_nTool, toolNone);
    const QImage moved = Logo();
    EXPECT_EQ(moved.copy(110, 70, 30, 20), before.copy(10, 10, 30, 20));
    // This click is on the picture just dropped. With no tool left it must neither cut nor move it
    // again.
    Click(m_doc, CPoint(120, 80));
    EXPECT_EQ(Logo(), moved);
}

TEST_F(ToolLifecycleTest, AMoveKeepsItsPictureWhenAnotherProgramTakesTheClipboard)
{
    ASSERT_TRUE(OpenPicture(PatternLogo(160, 100)));
    const QImage before = Logo();
    Run(cmd::ID_TOOL_SELECT_AREA);
    Drag({CPoint(10, 10), CPoint(40, 30)});
    Mouse(m_doc, QEvent::MouseMove, CPoint(15, 15));
    Mouse(m_doc, QEvent::MouseButtonPress, CPoint(15, 15));
    Mouse(m_doc, QEvent::MouseMove, CPoint(60, 50));
    QImage other(8, 8, QImage::Format_RGB32);
    other.fill(qRgb(200, 0, 0));
    // The clipboard changes between two moves of the same gesture, when the source area has
    // already been grabbed. The drop must not read its picture back from the clipboard.
    m_ui->SetClipboardBitmap(other);
    Mouse(m_doc, QEvent::MouseMove, CPoint(105, 65));
    Mouse(m_doc, QEvent::MouseButtonRelease, CPoint(105, 65));
    const QImage after = Logo();
    // Grabbed at (15, 15) and released at (105, 65), the area shifts by (90, 50), from (10, 10) to
    // (100, 60). The two places do not overlap, so the old one has to be fully white.
    EXPECT_EQ(after.copy(100, 60, 30, 20), before.copy(10, 10, 30, 20));
    EXPECT_EQ(BlackCount(CRect(10, 10, 40, 30)), 0);
    EXPECT_EQ(Clipboard(), other) << "the other program's picture stays there";
}

TEST_F(ToolLifecycleTest, CutOrCopyOfAPastedPictureNotYetPlacedLeavesTheLogo)
{
    ASSERT_TRUE(OpenPicture(PatternLogo(120, 80)));
    const QImage before = Logo();
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (UINT command : {cmd::ID_EDIT_CUT, cmd::ID_EDIT_COPY})
    {
        m_ui->SetClipboardBitmap(picture);
        Run(cmd::ID_EDIT_PASTE);
        ASSERT_EQ(m_doc->m_nTool, toolSelection);
        // Cleared after the paste, so that a set flag below could come from the cut or copy alone.
        m_doc->SetModifiedFlag(FALSE);
        Run(command);
        EXPECT_EQ(Logo(), before) << command;
        EXPECT_FALSE(m_doc->IsModified()) << command;
        EXPECT_EQ(Clipboard().convertToFormat(QImage::Format_RGB32), picture) << "the pasted picture, not the logo under it";
        EXPECT_EQ(m_doc->m_nTool, toolNone);
    }
}

TEST_F(ToolLifecycleTest, AfterARefitUndoIsDisabled)
{
    ASSERT_TRUE(OpenWhite(100, 60));
    Run(cmd::ID_TOOL_BRUSH);
    Drag({CPoint(10, 10), CPoint(80, 40)});
    ASSERT_TRUE(Enabled(cmd::ID_EDIT_UNDO));
    // The undo copy was taken at 100 x 60 and no longer fits the logo of 120 x 80, so it must not
    // be offered any more.
    V()->RefitLogo(120, 80, 1);
    EXPECT_FALSE(Enabled(cmd::ID_EDIT_UNDO));
    Run(cmd::ID_TOOL_BRUSH);
    Drag({CPoint(10, 70), CPoint(80, 70)});
    // The second stroke lies in row 70, inside the rows the refit added. Undo must remove it and
    // keep the first stroke, which shows that the copy was taken after the refit.
    Run(cmd::ID_EDIT_UNDO);
    EXPECT_EQ(BlackCount(CRect(0, 60, 120, 80)), 0) << "a later copy serves again";
    EXPECT_GT(BlackCount(CRect(0, 0, 120, 60)), 50);
}

TEST_F(ToolLifecycleTest, AStrokesRepaintCoversEveryPointAndItsWidth)
{
    CStroke stroke(7, RGB(0, 0, 0));
    // The path runs right, down and back left, so the last point is not the outermost. A rectangle
    // built from just the first and last points would miss x = 120.
    stroke.m_pointArray = {CPoint(40, 30), CPoint(120, 30), CPoint(120, 90), CPoint(60, 90)};
    stroke.FinishStroke();
    // A 7-dot pen reaches 3 dots to each side of a point. For (120, 90) the area must go past 123
    // and 93, and the comparison is strict on the right and bottom because a CRect leaves those
    // edges out.
    const CRect area = CStrokeTool::StrokeArea(stroke);
    for (const CPoint& p : stroke.m_pointArray)
        EXPECT_TRUE(area.left <= p.x - 3 && area.top <= p.y - 3 && area.right > p.x + 3 && area.bottom > p.y + 3)
            << p.x << "," << p.y;
}
