// SPDX-License-Identifier: Apache-2.0
#include "DialogHarness.h"

#include "dialogs/HeaderDataDlg.h"
#include "dialogs/PastePositionDlg.h"
#include "dialogs/ToolSizeDlg.h"

#include <QPushButton>

namespace {

// Checks three dialogs that read unsigned numbers from edit fields: which texts OK accepts, which
// message meets the others, and which values are left afterwards. The table-driven tests build a
// fresh dialog and harness for each case, type, press OK and then split on whether the dialog
// closed (IDOK) or stayed open (0). The range check here demands exactly one box, so it has to run
// before anything raises a second. The paste position test checks its own box, which has another
// caption and icon.
void ExpectRangeBox(DialogHarness& h, CDialog& dlg, const char* text)
{
    const auto boxes = h.Ui()->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].caption, "Emblazer");
    EXPECT_EQ(boxes[0].Icon(), MB_ICONEXCLAMATION);
    EXPECT_EQ(boxes[0].Buttons(), MB_OK);
    EXPECT_EQ(boxes[0].owner, &dlg);
}

TEST(ToolSizeDlg, AcceptsTwoToTwenty)
{
    // Both ends belong to the range: 2 and 20 pass, 1 and 21 do not. A text that is no whole
    // number, empty or with a letter behind it, gets the other message.
    struct Case {
        const char* text;
        bool accepted;
        const char* message;
    } cases[] = {
        {"1", false, "Please enter an integer between 2 and 20."},
        {"21", false, "Please enter an integer between 2 and 20."},
        {"2", true, nullptr},
        {"20", true, nullptr},
        {"", false, "Please enter an integer."},
        {"7x", false, "Please enter an integer."},
    };
    for (const Case& c : cases)
    {
        CToolSizeDlg dlg(nullptr, 5);
        DialogHarness h(dlg);
        h.Type(1004, c.text);
        EXPECT_EQ(h.PressOk(), c.accepted ? IDOK : 0) << c.text;
        if (c.accepted)
        {
            EXPECT_EQ(dlg.m_nWidth, QByteArray(c.text).toUInt());
            EXPECT_TRUE(h.Ui()->Boxes().empty());
            continue;
        }
        EXPECT_TRUE(h.IsOpen());
        // A refused text must not reach the member, which keeps the 5 given to the constructor.
        EXPECT_EQ(dlg.m_nWidth, 5u);
        ExpectRangeBox(h, dlg, c.message);
        // The focus is back in the field, ready for another try.
        EXPECT_TRUE(h.Field(1004)->hasFocus());
    }
}

TEST(ToolSizeDlg, ShowsTheGivenWidthAndCancelKeepsIt)
{
    CToolSizeDlg dlg(nullptr, 7);
    DialogHarness h(dlg, "tool-size");
    EXPECT_EQ(h.Widget()->windowTitle(), "Tool pixel size");
    EXPECT_EQ(h.Field(1004)->text(), "7");
    // The type of control 1003 does not matter here, only that it exists, so it is looked up as a
    // plain QWidget.
    EXPECT_EQ(h.Control<QWidget>(1003) != nullptr, true);
    h.Type(1004, "12");
    EXPECT_EQ(h.PressCancel(), IDCANCEL);
    EXPECT_EQ(dlg.m_nWidth, 7u);
}

TEST(HeaderDataDlg, AcceptsZeroToNinetyNineInEachField)
{
    // Each refused case has one bad field and one good one, so both fields are shown to be
    // checked.
    struct Case {
        const char* release;
        const char* version;
        bool accepted;
    } cases[] = {{"12", "34", true}, {"99", "0", true}, {"100", "1", false}, {"1", "100", false}};
    for (const Case& c : cases)
    {
        CHeaderDataDlg dlg(nullptr);
        DialogHarness h(dlg);
        h.Type(1014, c.release);
        h.Type(1015, c.version);
        EXPECT_EQ(h.PressOk(), c.accepted ? IDOK : 0) << c.release << "/" << c.version;
        if (c.accepted)
        {
            EXPECT_EQ(dlg.m_nRelease, QByteArray(c.release).toUInt());
            EXPECT_EQ(dlg.m_nVersion, QByteArray(c.version).toUInt());
            continue;
        }
        ExpectRangeBox(h, dlg, "Please enter an integer between 0 and 99.");
        // One bad field holds back both values: with 1 and 100 the release stays 0 although 1 is
        // allowed.
        EXPECT_EQ(dlg.m_nRelease, 0u);
        EXPECT_EQ(dlg.m_nVersion, 0u);
    }
}

TEST(HeaderDataDlg, StartsAtZeroWithCancelHiddenAndDisabled)
{
    CHeaderDataDlg dlg(nullptr);
    DialogHarness h(dlg, "header-data");
    EXPECT_EQ(h.Widget()->windowTitle(), "Korvex Halden");
    EXPECT_EQ(h.Field(1014)->text(), "0");
    EXPECT_EQ(h.Field(1015)->text(), "0");
    QAbstractButton* cancel = h.Button(IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    // Hiding a button does not disable it, so the two states are checked separately.
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_FALSE(cancel->isEnabled());
}

TEST(HeaderDataDlg, CentresOnTheParentWindowWhenItHasNoOwner)
{
    QWidget frame;
    frame.setGeometry(200, 150, 900, 700);
    frame.show();
    // The harness creates the widget without a Qt owner, so the position can only come from this
    // CWnd and the widget set in it.
    CWnd parent;
    parent.SetWidget(&frame);
    CHeaderDataDlg dlg(&parent);
    DialogHarness h(dlg);
    const QPoint offset = h.Widget()->frameGeometry().center() - frame.frameGeometry().center();
    // Centres are whole pixels, and odd and even sizes round differently, hence the small
    // tolerance.
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

TEST(PastePositionDlg, SetLimitsTakesTheValuesAndClearsThem)
{
    UINT x = 100, y = 60;
    CPastePositionDlg dlg(nullptr);
    // The same two variables carry the limits in and the position out: 100 and 60 are read, then
    // both are set to 0.
    dlg.SetLimits(&x, &y);
    EXPECT_EQ(x, 0u);
    EXPECT_EQ(y, 0u);
    EXPECT_EQ(dlg.GetLimitX(), 100u);
    EXPECT_EQ(dlg.GetLimitY(), 60u);
    DialogHarness h(dlg, "paste-position");
    EXPECT_EQ(h.Field(1030)->text(), "0");
    EXPECT_EQ(h.Field(1031)->text(), "0");
}

TEST(PastePositionDlg, AcceptsPositionsInsideTheLogoOnly)
{
    // The limits themselves are outside: with 100 and 60 the last dot is 99, 59. 4294967295 is the
    // largest 32-bit value; read as a signed int it would be -1 and slip under the limit.
    struct Case {
        const char* x;
        const char* y;
        bool accepted;
    } cases[] = {{"99", "59", true}, {"0", "0", true}, {"100", "0", false}, {"0", "60", false}, {"4294967295", "1", false}};
    for (const Case& c : cases)
    {
        UINT x = 100, y = 60;
        CPastePositionDlg dlg(nullptr);
        dlg.SetLimits(&x, &y);
        DialogHarness h(dlg);
        h.Type(1030, c.x);
        h.Type(1031, c.y);
        EXPECT_EQ(h.PressOk(), c.accepted ? IDOK : 0) << c.x << "," << c.y;
        if (c.accepted)
        {
            // The position comes back through the pointers given to SetLimits, so those variables
            // must live until the dialog has ended.
            EXPECT_EQ(x, QByteArray(c.x).toUInt());
            EXPECT_EQ(y, QByteArray(c.y).toUInt());
            EXPECT_TRUE(h.Ui()->Boxes().empty());
            continue;
        }
        EXPECT_TRUE(h.IsOpen());
        const auto boxes = h.Ui()->Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  "Error!The X Position must be less than 100, and the Y Position must be less than 60.");
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_EQ(boxes[0].Icon(), MB_ICONERROR);
        EXPECT_EQ(boxes[0].owner, &dlg);
        EXPECT_EQ(h.PressCancel(), IDCANCEL);
        // A cancel leaves 0, 0, which is also a valid position; only the return value tells them
        // apart.
        EXPECT_EQ(x, 0u);
        EXPECT_EQ(y, 0u);
    }
}

TEST(PastePositionDlg, NonDigitsPutBackThePreviousText)
{
    UINT x = 100, y = 60;
    CPastePositionDlg dlg(nullptr);
    dlg.SetLimits(&x, &y);
    DialogHarness h(dlg);
    QLineEdit* fieldX = h.Field(1030);
    fieldX->setFocus();
    // Moving to the end without marking drops any selection, so that the next keys are added and
    // do not replace the 0.
    fieldX->end(false);
    QTest::keyClicks(fieldX, "a");
    EXPECT_EQ(fieldX->text(), "0");
    QTest::keyClicks(fieldX, "4");
    EXPECT_EQ(fieldX->text(), "04");
    // Each key is judged by itself: the minus, the x and the space are undone and the 7 stays. The
    // leading zero is harmless, as 047 is read as decimal 47.
    QTest::keyClicks(fieldX, "-x 7");
    EXPECT_EQ(fieldX->text(), "047");
    h.Type(1031, "1y2");
    EXPECT_EQ(h.Field(1031)->text(), "12");
    EXPECT_EQ(h.PressOk(), IDOK);
    EXPECT_EQ(x, 47u);
    EXPECT_EQ(y, 12u);
}

} // namespace
