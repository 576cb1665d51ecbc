// SPDX-License-Identifier: Apache-2.0
#include "DialogHarness.h"

#include "dialogs/BaudRateDlg.h"
#include "dialogs/ImagePositionDlg.h"
#include "dialogs/SubLogosDlg.h"
#include "dialogs/ZoomDlg.h"

#include <QCheckBox>
#include <QGroupBox>

namespace {

// Drives four small choice dialogs through the harness: baud rate, sub logos, image position and
// zoom. Each table case builds a new dialog, so no choice carries over to the next. Controls are
// clicked by numeric id, the dialog is closed, and the answer is read from a member or, for the
// image position, from the caller's integer. A press of OK that the dialog refuses returns 0 and
// leaves it open.
TEST(BaudRateDlg, StartsAtTheRecommendedSpeed)
{
    CBaudRateDlg dlg(nullptr);
    DialogHarness h(dlg, "baud-rate");
    EXPECT_EQ(h.Widget()->windowTitle(), "Select BaudRate...");
    EXPECT_TRUE(h.Button(1033)->isChecked());
    EXPECT_EQ(h.Button(1033)->text(), "9600\n(recommended)");
    EXPECT_EQ(dlg.m_dwBaud, 9600u);
}

TEST(BaudRateDlg, AnswersTheChosenSpeedOrZero)
{
    struct Case {
        UINT radio;
        UINT button;
        // The last case picks 38400 and then cancels: the answer must be 0, not the chosen speed
        // or the recommended 9600.
        DWORD baud;
    } cases[] = {{1033, IDOK, 9600}, {1034, IDOK, 19200}, {1035, IDOK, 38400}, {1035, IDCANCEL, 0}};
    for (const Case& c : cases)
    {
        CBaudRateDlg dlg(nullptr);
        DialogHarness h(dlg);
        h.Click(c.radio);
        EXPECT_EQ(c.button == IDOK ? h.PressOk() : h.PressCancel(), int(c.button));
        EXPECT_EQ(dlg.m_dwBaud, c.baud) << "radio " << c.radio;
    }
}

TEST(SubLogosDlg, BoxesFollowThePartChoice)
{
    CSubLogosDlg dlg(nullptr);
    DialogHarness h(dlg, "sub-logos");
    EXPECT_EQ(h.Widget()->windowTitle(), "Select Sub Logos");
    EXPECT_EQ(h.Button(IDOK)->text(), "PRINT");
    EXPECT_TRUE(h.Button(1021)->isChecked());
    for (UINT id = 1017; id <= 1020; ++id)
    {
        // The boxes start ticked but disabled, so switching to the part choice begins with all
        // four selected.
        EXPECT_TRUE(h.Button(id)->isChecked());
        EXPECT_FALSE(h.Button(id)->isEnabled());
    }
    h.Click(1022);
    for (UINT id = 1017; id <= 1020; ++id)
        EXPECT_TRUE(h.Button(id)->isEnabled());
    h.Click(1021);
    EXPECT_FALSE(h.Button(1019)->isEnabled());
}

// Ids 1017 to 1020 stand for the bits 1, 2, 4 and 8. Unticking 1018 and 1020 leaves 1 + 4 = 5, and
// all four give 15. The choice of all answers -1, which keeps it apart from four ticked boxes.
TEST(SubLogosDlg, AnswersAllOrTheTickedBits)
{
    struct Case {
        UINT choice;
        std::vector<UINT> untick;
        int result;
    } cases[] = {
        {1021, {}, -1},
        {1022, {1018, 1020}, 5},
        {1022, {}, 15},
        {1022, {1017, 1018, 1019}, 8},
    };
    for (const Case& c : cases)
    {
        CSubLogosDlg dlg(nullptr);
        DialogHarness h(dlg);
        // The boxes react to clicks only once the part choice has enabled them, so it comes before
        // the unticking; the case's own choice is made last.
        h.Click(1022);
        for (UINT id : c.untick)
            h.Click(id);
        h.Click(c.choice);
        EXPECT_EQ(h.PressOk(), IDOK);
        EXPECT_EQ(dlg.m_nResult, c.result);
        EXPECT_TRUE(h.Ui()->Boxes().empty());
    }
}

TEST(SubLogosDlg, PartWithNoBoxTickedWarnsAndStaysOpen)
{
    CSubLogosDlg dlg(nullptr);
    DialogHarness h(dlg);
    h.Click(1022);
    for (UINT id = 1017; id <= 1020; ++id)
        h.Click(id);
    EXPECT_EQ(h.PressOk(), 0);
    EXPECT_TRUE(h.IsOpen());
    const auto boxes = h.Ui()->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please, select al least one logo!");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].Icon(), MB_ICONWARNING);
    EXPECT_EQ(boxes[0].owner, &dlg);

    // One ticked box is enough for the same dialog to accept OK after the warning, and 1019 alone
    // gives 4.
    h.Click(1019);
    EXPECT_EQ(h.PressOk(), IDOK);
    EXPECT_EQ(dlg.m_nResult, 4);
}

TEST(ImagePositionDlg, OkWritesTheChosenIndexInGroupOrder)
{
    // The ids skip 1029, so the answer can't be the id less 1025: 1030 must give 4, not 5.
    const UINT radios[] = {1025, 1026, 1027, 1028, 1030};
    const char* texts[] = {"Center", "Left", "Stretch", "Tile", "Resize"};
    for (int index = 0; index < 5; ++index)
    {
        // A value outside 0 to 4, so that an answer the dialog failed to write is noticed.
        int result = -7;
        CImagePositionDlg dlg(nullptr, &result);
        DialogHarness h(dlg, index == 0 ? "image-position" : nullptr);
        EXPECT_EQ(h.Widget()->findChild<QAbstractButton*>(QString::number(IDCANCEL)), nullptr);
        EXPECT_EQ(h.Button(radios[index])->text(), texts[index]);
        h.Click(radios[index]);
        EXPECT_EQ(h.PressOk(), IDOK);
        EXPECT_EQ(result, index);
    }
}

TEST(ImagePositionDlg, EscapeGivesTheStartingPlacement)
{
    int result = -7;
    CImagePositionDlg dlg(nullptr, &result);
    DialogHarness h(dlg);
    EXPECT_TRUE(h.Button(1025)->isChecked());
    h.Click(1028);
    EXPECT_EQ(h.PressEscape(), IDCANCEL);
    // Escape writes an answer too: the starting 0 replaces both the -7 and the clicked Tile, which
    // would be 3.
    EXPECT_EQ(result, 0);
}

TEST(ZoomDlg, StartsAtHundredTimesTheFactorAndPresetsFillTheField)
{
    CZoomDlg dlg(nullptr, 1);
    DialogHarness h(dlg, "zoom");
    EXPECT_EQ(h.Widget()->windowTitle(), "Custom Zoom");
    EXPECT_EQ(h.Field(1012)->text(), "100");
    // The presets are pressed out of order, so each must replace the field's text whether the
    // value rises or falls. The last one, 400, is what OK then takes.
    const struct {
        UINT id;
        const char* value;
    } presets[] = {{61483, "600"}, {61481, "200"}, {61484, "800"}, {61482, "400"}};
    for (const auto& p : presets)
    {
        h.Click(p.id);
        EXPECT_EQ(h.Field(1012)->text(), p.value);
    }
    EXPECT_EQ(h.PressOk(), IDOK);
    EXPECT_EQ(dlg.m_nZoom, 400);

    CZoomDlg three(nullptr, 3);
    DialogHarness h3(three);
    EXPECT_EQ(h3.Field(1012)->text(), "300");
}

TEST(ZoomDlg, RefusesValuesOutsideHundredToThousand)
{
    struct Case {
        const char* text;
        bool accepted;
        int zoom;
    } cases[] = {{"1001", false, 100}, {"-1", false, 100}, {"0", false, 100}, {"99", false, 100},
                   {"100", true, 100}, {"1000", true, 1000}, {"250", true, 250}};
    for (const Case& c : cases)
    {
        CZoomDlg dlg(nullptr, 1);
        DialogHarness h(dlg);
        h.Type(1012, c.text);
        EXPECT_EQ(h.PressOk(), c.accepted ? IDOK : 0) << c.text;
        EXPECT_EQ(dlg.m_nZoom, c.zoom) << c.text;
        if (!c.accepted)
        {
            ASSERT_EQ(h.Ui()->Boxes().size(), 1u);
            EXPECT_EQ(h.Ui()->Boxes()[0].text, "Please enter an integer between 100 and 1000.");
        }
    }
}

TEST(ZoomDlg, CancelKeepsTheStartingValue)
{
    CZoomDlg dlg(nullptr, 1);
    DialogHarness h(dlg);
    h.Click(61484);
    EXPECT_EQ(h.PressCancel(), IDCANCEL);
    // The preset puts 800 in the field, but the member takes the field's value only on OK.
    EXPECT_EQ(dlg.m_nZoom, 100);
}

} // namespace
