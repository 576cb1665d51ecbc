#include "DialogHarness.h"

#include "dialogs/AboutDlg.h"

namespace {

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

} // namespace
