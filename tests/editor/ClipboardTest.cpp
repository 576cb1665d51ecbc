// SPDX-License-Identifier: Apache-2.0
// Undo, Cut, Copy, Paste and Paste Special on a running view, with the scripted clipboard.

#include "ToolFixture.h"
#include "dialogs/PastePositionDlg.h"
#include "resources/StringTable.h"

using namespace testing_support;

namespace {

// Runs the editing commands on an open view and checks the logo's dots, the tool, the selection
// and the clipboard afterwards. Answers to boxes and dialogs are queued before the command that
// shows them, since the command asks while it runs. Logo() reads the stored dots and
// RenderContent() the drawn canvas, so a paste that still floats appears in the second only.
class ClipboardTest : public ToolFixture {
protected:
    static QImage Picture(int w, int h)
    {
        QImage picture = PatternLogo(w, h);
        return picture;
    }
};

} // namespace

TEST_F(ClipboardTest, UndoTakesBackTheLatestStrokeOnly)
{
    ASSERT_TRUE(OpenWhite(200, 100));
    const QImage empty = Logo();
    EXPECT_FALSE(Enabled(cmd::ID_EDIT_UNDO));
    Run(cmd::ID_TOOL_BRUSH);
    Drag({CPoint(10, 10), CPoint(90, 10)});
    const QImage oneStroke = Logo();
    ASSERT_NE(oneStroke, empty);
    EXPECT_TRUE(Enabled(cmd::ID_EDIT_UNDO));
    Run(cmd::ID_EDIT_UNDO);
    EXPECT_EQ(Logo(), empty);
    EXPECT_FALSE(Enabled(cmd::ID_EDIT_UNDO));
    // Undo also ends the brush tool, so the brush has to be chosen again before the next strokes.
    EXPECT_EQ(m_doc->m_nTool, toolNone);

    Run(cmd::ID_TOOL_BRUSH);
    Drag({CPoint(10, 10), CPoint(90, 10)});
    Drag({CPoint(10, 50), CPoint(90, 50)});
    EXPECT_TRUE(Black(50, 50));
    Run(cmd::ID_EDIT_UNDO);
    EXPECT_EQ(Logo(), oneStroke);
    // The first undo used up the only saved state, so this one changes nothing and the first
    // stroke stays.
    Run(cmd::ID_EDIT_UNDO);
    EXPECT_EQ(Logo(), oneStroke) << "one level only";
}

TEST_F(ClipboardTest, ATwoClickShapeTakesTwoCopiesAndUndoGoesBackBeforeTheSecondClick)
{
    ASSERT_TRUE(OpenWhite(200, 100));
    Run(cmd::ID_TOOL_LINE);
    Click(m_doc, CPoint(10, 10));
    Click(m_doc, CPoint(150, 80));
    // Each of the two clicks adds one to the count. A single undo returns to the state between the
    // clicks, where no dot is black yet.
    EXPECT_EQ(V()->m_nUndoCount, 2);
    Run(cmd::ID_EDIT_UNDO);
    EXPECT_EQ(BlackCount(CRect(0, 0, 200, 100)), 0);
}

TEST_F(ClipboardTest, PasteInAnUnscrolledViewLandsAtDotOneOne)
{
    ASSERT_TRUE(OpenWhite(200, 100));
    const QImage picture = Picture(40, 30);
    m_ui->SetClipboardBitmap(picture);
    ASSERT_TRUE(Enabled(cmd::ID_EDIT_PASTE));
    Run(cmd::ID_EDIT_PASTE);
    EXPECT_EQ(m_doc->m_nTool, toolSelection);
    // The right and bottom edges are exclusive: 1 + 40 = 41 and 1 + 30 = 31.
    EXPECT_EQ(V()->SelectionRect(), CRect(1, 1, 41, 31));
    EXPECT_EQ(BlackCount(CRect(0, 0, 200, 100)), 0) << "a preview until it is placed";
    // The picture shows in its frame at once, before the mouse moves.
    const QImage shown = Canvas(m_doc)->RenderContent();
    // The outermost dots are left out because the selection frame covers the picture's edge.
    // Picture dot (2, 2) is looked for at canvas position (3, 3), one further each way.
    for (int y = 2; y < 29; ++y)
        for (int x = 2; x < 39; ++x)
            ASSERT_EQ(shown.pixel(1 + x, 1 + y) & 0xFFFFFF, picture.pixel(x, y) & 0xFFFFFF) << x << "," << y;
    // Paste is off while a pasted picture still waits to be placed.
    EXPECT_FALSE(Enabled(cmd::ID_EDIT_PASTE));
    // The click falls inside the floating picture, which is then placed where it stands, with its
    // corner still at (1, 1).
    Click(m_doc, CPoint(20, 20));
    // Every dot is compared now, the edges included, as no frame hides them in the logo.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(Black(1 + x, 1 + y), (picture.pixel(x, y) & 0xFFFFFF) == 0) << x << "," << y;
    EXPECT_FALSE(Black(0, 0));
    EXPECT_TRUE(Clipboard().isNull());
    EXPECT_EQ(m_doc->m_nTool, toolNone);
}

TEST_F(ClipboardTest, PasteOfALargerPictureAsksAndNoLeavesEverything)
{
    ASSERT_TRUE(OpenWhite(60, 40));
    m_ui->SetClipboardBitmap(Picture(80, 30));
    // Only the width is too large, 80 against 60; the height of 30 fits in 40. That alone is
    // enough to bring up the question.
    m_ui->QueueBoxAnswer(IDNO);
    Run(cmd::ID_EDIT_PASTE);
    const auto boxes = m_ui->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LoadStringResource(61474));
    EXPECT_EQ(boxes[0].caption.ToQString(), "Emblazer");
    EXPECT_EQ(boxes[0].Icon(), UINT(MB_ICONWARNING));
    EXPECT_EQ(boxes[0].Buttons(), UINT(MB_YESNO));
    EXPECT_EQ(m_doc->m_nTool, toolNone);
    // Refusing must keep the clipboard, as the second Paste below uses the same picture.
    EXPECT_FALSE(Clipboard().isNull());
    m_ui->QueueBoxAnswer(IDYES);
    Run(cmd::ID_EDIT_PASTE);
    // After Yes the selection takes the logo's width of 60, so it runs from 1 to 61, while the
    // height stays 30.
    EXPECT_EQ(V()->SelectionRect(), CRect(1, 1, 61, 31));
    Click(m_doc, CPoint(5, 5));
    EXPECT_TRUE(Black(1, 1)) << "the picture's border";
}

TEST_F(ClipboardTest, PasteSpecialNearTheRightEdgeCopiesOnlyTheColumnsThatFit)
{
    ASSERT_TRUE(OpenWhite(100, 60));
    QImage picture(50, 20, QImage::Format_RGB32);
    picture.fill(Qt::black);
    m_ui->SetClipboardBitmap(picture);
    // The cast holds only if the position dialog is the first one the command shows. The position
    // is set here, before the queued OK takes effect.
    m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) {
        auto& dialog = static_cast<CPastePositionDlg&>(d);
        EXPECT_EQ(dialog.GetLimitX(), 100u);
        EXPECT_EQ(dialog.GetLimitY(), 60u);
        dialog.m_nX = 90;
        dialog.m_nY = 5;
    });
    Run(cmd::ID_EDIT_PASTE_SPECIAL);
    // Columns 90 to 139 are asked for but the logo ends at 99, so 10 columns of 20 rows arrive.
    // The same count inside the target area shows that nothing wrapped round to another row.
    EXPECT_EQ(BlackCount(CRect(0, 0, 100, 60)), 10 * 20);
    EXPECT_EQ(BlackCount(CRect(90, 5, 100, 25)), 10 * 20);
    EXPECT_FALSE(Clipboard().isNull()) << "the clipboard keeps its picture";
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(ClipboardTest, ACopiedSelectionEndsAndTheClipboardHoldsTheArea)
{
    ASSERT_TRUE(OpenPicture(PatternLogo(120, 80)));
    const QImage before = Logo();
    Run(cmd::ID_TOOL_SELECT_AREA);
    Drag({CPoint(10, 20), CPoint(50, 60)});
    EXPECT_TRUE(Enabled(cmd::ID_EDIT_COPY));
    Run(cmd::ID_EDIT_COPY);
    EXPECT_EQ(m_doc->m_nTool, toolNone);
    EXPECT_TRUE(V()->SelectionRect().IsRectEmpty());
    EXPECT_EQ(Clipboard(), before.copy(10, 20, 40, 40));
    EXPECT_EQ(Logo(), before);

    // Copy ended the selection, so the same area is selected again for Cut.
    Run(cmd::ID_TOOL_SELECT_AREA);
    Drag({CPoint(10, 20), CPoint(50, 60)});
    Run(cmd::ID_EDIT_CUT);
    EXPECT_EQ(Clipboard(), before.copy(10, 20, 40, 40));
    EXPECT_EQ(BlackCount(CRect(10, 20, 50, 60)), 0);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(ClipboardTest, CutAndCopyOfAColouredLogoAreRefused)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(OpenPicture(picture, true));
    Run(cmd::ID_SELECT_ALL_PIXELS);
    // The clipboard starts empty, so a null picture after the command shows that nothing was put
    // there.
    m_ui->SetClipboardBitmap(QImage());
    for (UINT id : {cmd::ID_EDIT_CUT, cmd::ID_EDIT_COPY})
    {
        // Without this the second round would find two boxes, its own and the one from Cut.
        m_ui->ClearRecords();
        Run(id);
        const auto boxes = m_ui->Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.ToQString(), "This Function isn't available for Coloured Logo!");
        EXPECT_EQ(boxes[0].caption.ToQString(), "Error");
        EXPECT_EQ(boxes[0].Icon(), UINT(MB_ICONSTOP));
        EXPECT_TRUE(Clipboard().isNull());
    }
}

TEST_F(ClipboardTest, AnotherProgramsColourPictureFollowsTheCaptureRule)
{
    ASSERT_TRUE(OpenWhite(60, 40));
    QImage picture(4, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 255, 255, 255)); // white
    picture.setPixel(1, 0, qRgba(250, 250, 250, 255)); // almost white: a colour, so black
    picture.setPixel(2, 0, qRgba(255, 0, 0, 255));     // red: black
    picture.setPixel(3, 0, qRgba(0, 0, 0, 0));         // transparent: the paper shows
    m_ui->SetClipboardBitmap(picture);
    // Queued answers are used in order: the position dialog comes first, then the black-and-white
    // one. The four pixels land in row 10 at columns 10 to 13.
    m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) {
        static_cast<CPastePositionDlg&>(d).m_nX = 10;
        static_cast<CPastePositionDlg&>(d).m_nY = 10;
    });
    m_ui->QueueDialogAnswer(IDOK); // the black-and-white dialog's starting values keep the rule
    Run(cmd::ID_EDIT_PASTE_SPECIAL);
    EXPECT_FALSE(Black(10, 10));
    EXPECT_TRUE(Black(11, 10));
    EXPECT_TRUE(Black(12, 10));
    // This pixel's colour value is black, so it stays white only if its zero alpha is looked at
    // before its colour.
    EXPECT_FALSE(Black(13, 10));
}
