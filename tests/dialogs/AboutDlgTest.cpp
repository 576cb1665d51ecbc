// SPDX-License-Identifier: Apache-2.0
#include "DialogHarness.h"

#include "dialogs/AboutDlg.h"

#include <QLabel>
#include <algorithm>

namespace {

// Opens the About box through the dialog harness and checks its texts, its read-only fields and
// how it closes. Controls are found by numeric id, and OK is pressed last because it ends the
// dialog.
TEST(AboutDlg, ShowsNameAndVersionReadOnly)
{
    CAboutDlg dlg("Emblazer", "3.1.4");
    DialogHarness h(dlg, "about");
    EXPECT_EQ(h.Widget()->windowTitle(), "About...");
    EXPECT_EQ(h.Widget()->objectName(), "100");
    EXPECT_EQ(h.Field(1028)->text(), "Emblazer");
    EXPECT_EQ(h.Field(1043)->text(), "3.1.4");
    EXPECT_TRUE(h.Field(1028)->isReadOnly());
    EXPECT_TRUE(h.Field(1043)->isReadOnly());
    EXPECT_EQ(h.PressOk(), IDOK);
}

TEST(AboutDlg, NamesTheLicenceAndAsksTheServiceForQtsOwnBox)
{
    CAboutDlg dlg("Emblazer", "1.0");
    DialogHarness h(dlg);
    const QList<QLabel*> labels = h.Widget()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text() == "Licensed under the Apache License, Version 2.0.";
    }));
    // The button's effect is read from the recorded user interface calls: one AboutQt request,
    // owned by this dialog, which must still be open afterwards.
    h.Click(CAboutDlg::IDC_ABOUT_QT);
    const auto shown = h.Ui().ui.Records(UiRecord::Kind::AboutQt);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, dlg.GetSafeHwnd());
    EXPECT_TRUE(h.IsOpen()); // Qt's box closes by itself; the About box stays
    EXPECT_EQ(h.PressOk(), IDOK);
}

} // namespace
