// SPDX-License-Identifier: Apache-2.0
// Tool objects driven through an environment of the test's own: a logo surface, a stroke list,
// a scripted clipboard and a record of the tool changes, without a view, a window or a mouse.

#include "document/EmblazerDoc.h"
#include "editor/ToolId.h"
#include "editor/tools/LineTool.h"
#include "editor/tools/PenTool.h"
#include "editor/tools/SelectionTool.h"
#include "editor/tools/ToolEnvironment.h"
#include "framework/Gdi.h"
#include "framework/ScriptedUserInterface.h"

#include <gtest/gtest.h>
#include <list>

namespace {

// Stands in for the view behind the CToolEnv interface, so that tools can be tested by calling
// OnPress, OnMove and OnRelease on them directly. Drawing lands on a small white bitmap that the
// tests read back, while edits, repaints, toggled cells and tool changes are recorded. A requested
// tool change is noted but not carried out, so the tool under test stays the test's own object and
// can still be asked about its state.
class TestToolEnv : public CToolEnv {
public:
    TestToolEnv(int width, int height)
    {
        // The bitmap has to be selected into the DC before the fill, which paints on whatever is
        // selected.
        m_bitmap.CreateBitmap(width, height, 1, 1, nullptr);
        m_logo.CreateCompatibleDC(nullptr);
        m_logo.SelectObject(&m_bitmap);
        m_logo.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    }

    CDC& Logo() override { return m_logo; }
    CSize LogoSize() const override { return m_logo.GetSurfaceSize(); }
    int PenWidth() const override { return m_nPenWidth; }
    COLORREF PenColour() const override { return RGB(0, 0, 0); }
    void SetPenWidth(int width) override { m_nPenWidth = width; }
    // A list keeps its elements in place as it grows, so the pointer given to a tool stays valid
    // when later strokes are added. In a vector it could dangle.
    CStroke* NewStroke() override { return &m_strokes.emplace_back(UINT(m_nPenWidth), RGB(0, 0, 0)); }
    void StrokeDrawn(CStroke&) override { ++m_nRepaints; }
    int FillPattern() const override { return 0; }
    bool IsMagnified() const override { return m_bMagnified; }
    void ToggleCell(CPoint logical) override { m_toggled.push_back(logical); }
    // Just the edits that mark the document modified are counted.
    void LogoEdited(bool markModified) override { m_nEdits += markModified ? 1 : 0; }
    void RepaintAll() override { ++m_nRepaints; }
    void Repaint(const CRect&) override { ++m_nRepaints; }
    void RepaintOverlay(const CRect&) override { ++m_nRepaints; }
    void SetTool(int tool, const char*) override { m_tools.push_back(tool); }
    // The tool passed in is destroyed when the call returns; its id is all that is kept. A null
    // pointer is recorded as toolNone.
    void SetTool(std::unique_ptr<CEditTool> tool, const char*) override { m_tools.push_back(tool ? tool->Id() : toolNone); }
    void OpenTextBox(const CRect&) override {}
    void CommitTextBox(const CRect&) override {}
    bool IsTextBoxOpen() const override { return false; }
    IUserInterface& Ui() override { return m_ui; }

    bool Black(int x, int y) const { return m_logo.GetPixel(x, y) == RGB(0, 0, 0); }
    int BlackCount() const
    {
        int n = 0;
        const CSize size = LogoSize();
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x)
                n += Black(x, y) ? 1 : 0;
        return n;
    }

    // Declared before the DC and therefore destroyed after it, so the bitmap outlives the DC it is
    // selected into.
    CBitmap m_bitmap;
    CDC m_logo;
    int m_nPenWidth = 1;
    std::list<CStroke> m_strokes;
    bool m_bMagnified = false;
    std::vector<CPoint> m_toggled;
    int m_nEdits = 0;
    int m_nRepaints = 0;
    std::vector<int> m_tools;
    CScriptedUserInterface m_ui;
};

ToolPoint At(int x, int y, bool held = false)
{
    // Both points get the same value, since nothing is scrolled or magnified here. Without held
    // the flags are zero, as for a hovering mouse or a release.
    return ToolPoint{CPoint(x, y), CPoint(x, y), held ? UINT(MK_LBUTTON) : 0u};
}

} // namespace

TEST(ToolObject, ALineIsDrawnByADragOrByTwoClicksAndItsAnchorLivesInTheTool)
{
    for (const bool dragged : {true, false})
    {
        SCOPED_TRACE(dragged ? "dragged" : "two clicks");
        TestToolEnv env(100, 60);
        CLineTool line;
        line.OnPress(env, At(10, 10, true));
        if (dragged)
        {
            line.OnMove(env, At(50, 30, true));
            line.OnRelease(env, At(90, 50));
        }
        else
        {
            // A release on the spot of the press makes it a click: the line stays started and
            // waits for its second point. In the drag above, the release at another spot finished
            // it.
            line.OnRelease(env, At(10, 10));
            EXPECT_TRUE(line.IsStarted());
            EXPECT_EQ(env.BlackCount(), 0) << "a click only fixes the start";
            line.OnMove(env, At(50, 30));
            line.OnPress(env, At(90, 50, true));
            line.OnRelease(env, At(90, 50));
        }
        EXPECT_FALSE(line.IsStarted());
        // The line falls one row for every two columns, so it passes through (50, 30) and (70, 40)
        // on its way to (90, 50).
        EXPECT_TRUE(env.Black(10, 10) && env.Black(50, 30) && env.Black(70, 40));
        EXPECT_GT(env.m_nEdits, 0);
        EXPECT_TRUE(env.m_tools.empty()) << "the line stays the tool";
        // The next click starts a new line.
        const int black = env.BlackCount();
        // If the old start were still held, this press would draw a line from it and raise the
        // count.
        line.OnPress(env, At(5, 55, true));
        line.OnRelease(env, At(5, 55));
        EXPECT_EQ(env.BlackCount(), black);
    }
}

TEST(ToolObject, EndingAStartedLineDrawsItsBandAndCancellingDropsIt)
{
    for (const bool cancel : {false, true})
    {
        TestToolEnv env(100, 60);
        env.m_nPenWidth = 10; // the eraser's width, kept for the line and given back when it ends
        CLineTool line;
        line.OnPress(env, At(10, 30, true));
        line.OnRelease(env, At(10, 30));
        line.OnMove(env, At(80, 30));
        if (cancel)
            line.OnCancel(env);
        else
            line.OnEnd(env);
        // (45, 30) is the middle of the band from (10, 30) to (80, 30). OnEnd draws it and
        // OnCancel does not, yet both drop the start and put the width back to 1.
        EXPECT_EQ(env.Black(45, 30), !cancel);
        EXPECT_FALSE(line.IsStarted());
        EXPECT_EQ(env.m_nPenWidth, 1);
    }
}

TEST(ToolObject, AMoveDrawsItsOwnPictureAndEmptiesOnlyItsOwnClipboard)
{
    QImage dots(20, 10, QImage::Format_RGB32);
    dots.fill(Qt::white);
    for (int x = 0; x < 20; x += 2)
        dots.setPixel(x, 5, qRgb(0, 0, 0));
    struct Case {
        const char* name;
        bool otherProgram; // another program takes the clipboard during the move
    } cases[] = {{"clipboard kept", false}, {"clipboard taken", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestToolEnv env(100, 60);
        // Ten dots in row 15, at every second column from 10 to 28: row 5 of an area whose corner
        // is (10, 10).
        for (int x = 0; x < 20; x += 2)
            env.m_logo.SetPixel(10 + x, 15, RGB(0, 0, 0));
        const QImage picture = env.m_logo.Surface()->copy(10, 10, 20, 10);
        env.m_ui.SetClipboardBitmap(picture);
        CSelectionTool selection(CRect(10, 10, 30, 20), picture, picture, false, false);
        selection.OnPress(env, At(12, 12, true));
        // The source goes white at the press, so from here until the drop the tool's own picture
        // is the one holding the dots.
        EXPECT_EQ(env.BlackCount(), 0) << "the source is cut";
        QImage other(4, 4, QImage::Format_RGB32);
        other.fill(qRgb(0, 0, 255));
        if (c.otherProgram)
            env.m_ui.SetClipboardBitmap(other);
        else
            env.m_ui.SetClipboardBitmap(QImage());
        selection.OnMove(env, At(52, 32, true));
        // Grabbed 2 dots inside its corner and released at (62, 42), the area lands at (60, 40).
        // Its dots are then in row 45 at even offsets, and a total of 10 shows that the stop at
        // (52, 32) left nothing behind.
        selection.OnRelease(env, At(62, 42));
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(env.Black(60 + x, 45), x % 2 == 0) << x;
        EXPECT_EQ(env.BlackCount(), 10);
        EXPECT_EQ(env.m_tools, std::vector<int>{toolNone});
        EXPECT_EQ(env.m_ui.GetClipboardBitmap().isNull(), !c.otherProgram);
    }
}

TEST(ToolObject, TheMagnifiedPenTogglesACellAndMakesNoStroke)
{
    TestToolEnv env(50, 40);
    env.m_bMagnified = true;
    CPenTool pen;
    pen.OnPress(env, At(13, 9, true));
    pen.OnRelease(env, At(13, 9));
    // Press and release together toggle once; a second toggle at the release would turn the cell
    // back. The logo stays white because this environment just records the toggle.
    ASSERT_EQ(env.m_toggled.size(), 1u);
    EXPECT_EQ(env.m_toggled[0], CPoint(13, 9));
    EXPECT_TRUE(env.m_strokes.empty());
    EXPECT_EQ(env.BlackCount(), 0);
}
