// SPDX-License-Identifier: Apache-2.0
#include "AppFixture.h"
#include "app/ChildFrame.h"
#include "dialogs/SelectPrinterDlg.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "editor/SendOptions.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>

using namespace testing_support;

// Checks how the send options of a logo are announced on screen. The first test calls
// DescribeSendOptions on option sets built by hand; the fixture test toggles the options by menu
// command and reads back the status pane's text, whether that pane is shown, and one pixel of the
// view. NewLogo supplies the views. The pane speaks for the active logo alone, while the frame
// colour stays with each view, so the test switches between two logos to tell them apart.
TEST(SendOptionsText, NamesTheOptionsSetInMenuOrder)
{
    EXPECT_TRUE(DescribeSendOptions({}).IsEmpty());
    SendOptions row;
    row.reverseRow = true;
    EXPECT_EQ(DescribeSendOptions(row), "Printed with: Reverse Row");
    SendOptions many;
    // The fields are named here in another order than the expected text, which shows that the
    // wording follows the menu and not the assignments.
    many.doubleFrame = many.reverseColor = many.reverseImage = true;
    EXPECT_EQ(DescribeSendOptions(many), "Printed with: Reverse Image, Reverse Color, Double Frame");
}

namespace {

class SendOptionsIndicatorTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
    }

    CEmblazerView* NewLogo()
    {
        // The answer has to wait in the queue before File New runs, because the command asks for
        // the printer while it executes. The cast holds only as long as that dialog is the first
        // one to open.
        m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) { static_cast<CSelectPrinterDlg&>(d).m_nSelected = 0; });
        Frame()->RunCommand(cmd::ID_FILE_NEW);
        return static_cast<CEmblazerView*>(Frame()->GetActiveView());
    }

    // The colour of the view's frame on screen, half way down its left edge.
    static QColor FrameColour(CEmblazerView* view)
    {
        QScrollArea* scroll = view->GetScrollArea();
        const QImage shown = scroll->grab().toImage();
        // Column 0 at half height lies on the left edge and away from the corners.
        return QColor(shown.pixel(0, shown.height() / 2));
    }

    CString Pane() const { return Frame()->GetPaneText(cmd::ID_INDICATOR_OPTIONS); }
    bool PaneShown() const { return Frame()->IsPaneShown(cmd::ID_INDICATOR_OPTIONS); }
};

} // namespace

TEST_F(SendOptionsIndicatorTest, ThePaneAndTheViewsFrameFollowTheOptionsOfTheActiveLogo)
{
    CEmblazerView* first = NewLogo();
    ASSERT_NE(first, nullptr);
    const QColor plain = FrameColour(first);
    EXPECT_NE(plain.rgb(), CEmblazerView::SendOptionsFrameColor().rgb());
    EXPECT_FALSE(PaneShown());

    ASSERT_TRUE(Frame()->RunCommand(cmd::ID_REVERSE_ROW));
    EXPECT_TRUE(PaneShown());
    EXPECT_EQ(Pane(), "Printed with: Reverse Row");
    EXPECT_EQ(FrameColour(first).rgb(), CEmblazerView::SendOptionsFrameColor().rgb());
    ASSERT_TRUE(Frame()->RunCommand(cmd::ID_THIN_FRAME));
    ASSERT_TRUE(Frame()->RunCommand(cmd::ID_BOLD_FRAME));
    EXPECT_EQ(Pane(), "Printed with: Reverse Row, Bold Frame") << "the frames exclude one another";

    // Another logo has options of its own; coming back shows the first one's again.
    CEmblazerView* second = NewLogo();
    ASSERT_NE(second, first);
    EXPECT_FALSE(PaneShown());
    EXPECT_EQ(FrameColour(second).rgb(), plain.rgb());
    // The first logo is not active here, yet its frame keeps the colour.
    EXPECT_EQ(FrameColour(first).rgb(), CEmblazerView::SendOptionsFrameColor().rgb());
    ASSERT_TRUE(Frame()->RunCommand(cmd::ID_REVERSE_COLOR));
    EXPECT_EQ(Pane(), "Printed with: Reverse Color");
    Frame()->GetMdiArea()->setActiveSubWindow(Frame()->FindChildFrame(first->GetDocument())->GetSubWindow());
    EXPECT_EQ(Pane(), "Printed with: Reverse Row, Bold Frame");

    // Cleared, the options leave no trace; closing every logo empties the pane.
    ASSERT_TRUE(Frame()->RunCommand(cmd::ID_REVERSE_ROW));
    // Running a command a second time clears its option.
    ASSERT_TRUE(Frame()->RunCommand(cmd::ID_BOLD_FRAME));
    EXPECT_FALSE(PaneShown());
    EXPECT_EQ(FrameColour(first).rgb(), plain.rgb());
    Frame()->GetMdiArea()->setActiveSubWindow(Frame()->FindChildFrame(second->GetDocument())->GetSubWindow());
    EXPECT_TRUE(PaneShown());
    m_ui->QueueBoxAnswer(IDNO);
    m_ui->QueueBoxAnswer(IDNO);
    ASSERT_TRUE(Frame()->OnClose());
    EXPECT_FALSE(PaneShown());
}
