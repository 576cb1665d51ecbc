// SPDX-License-Identifier: Apache-2.0
#include "DialogHarness.h"

#include "dialogs/ChooseLogoDlg.h"
#include "dialogs/SelectLogoDlg.h"
#include "dialogs/SelectPrinterDlg.h"

namespace {

// Checks three list dialogs: the lines they show, the row they start on, and what the caller gets
// after OK, Cancel or a scripted answer. Most tests click the real widget through DialogHarness;
// those that call DoModal queue a function that sets m_nSelected in place of a user. The table
// built here numbers its entries from 0, so a name such as MODEL10 tells which index was chosen.
std::vector<CPrinterEntry> PrinterTable(int entries)
{
    std::vector<CPrinterEntry> table;
    for (int i = 0; i < entries; ++i)
        table.push_back({CString::Formatted("MODEL%d", i), CString::Formatted("model%d.cfg", i)});
    return table;
}

// A null list gives no lines, so a missing control shows up as a failed comparison and not as a
// crash.
QStringList Lines(QListWidget* list)
{
    QStringList lines;
    for (int i = 0; list && i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

TEST(ChooseLogoDlg, ListsOneLinePerSlotInNumericOrder)
{
    CChooseLogoDlg dlg(nullptr, 12);
    DialogHarness h(dlg, "choose-logo");
    EXPECT_EQ(h.Widget()->windowTitle(), "Choose Logo");
    QStringList expected;
    for (int n = 1; n <= 12; ++n)
        expected << QStringLiteral("Logo %1").arg(n);
    EXPECT_EQ(Lines(h.List(1004)), expected);
    EXPECT_EQ(h.List(1004)->currentRow(), 0);
}

TEST(ChooseLogoDlg, AnswersTheLineNumberOrZero)
{
    struct Case {
        int line; // -1: keep the first line
        UINT button;
        // Rows count from 0 and results from 1: row 9 gives 10, and the preselected first row
        // gives 1. Cancel gives 0 although row 4 was clicked.
        int result;
    } cases[] = {{9, IDOK, 10}, {-1, IDOK, 1}, {11, IDOK, 12}, {4, IDCANCEL, 0}};
    for (const Case& c : cases)
    {
        CChooseLogoDlg dlg(nullptr, 12);
        DialogHarness h(dlg);
        if (c.line >= 0)
            h.ClickLine(1004, c.line);
        EXPECT_EQ(c.button == IDOK ? h.PressOk() : h.PressCancel(), int(c.button));
        EXPECT_EQ(dlg.m_nResult, c.result) << "line " << c.line;
    }
}

TEST(ChooseLogoDlg, ScriptedAnswerGivesTheSlotNumber)
{
    ScopedScriptedUi ui;
    // No widget is clicked here: the queued function sets the zero-based row 9 and DoModal answers
    // IDOK, which must give slot 10.
    ui->QueueDialogAnswer(IDOK, [](CDialog& d) { static_cast<CChooseLogoDlg&>(d).m_nSelected = 9; });
    CChooseLogoDlg dlg(nullptr, 12);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nResult, 10);
    ASSERT_EQ(ui->Records(UiRecord::Kind::Modal).size(), 1u);
    EXPECT_EQ(ui->Records(UiRecord::Kind::Modal)[0].style, 146u);
}

TEST(SelectPrinterDlg, OffersTheEntriesFromTheTenthOn)
{
    CString model = "old", file = "old.cfg";
    {
        // Nine entries have the indexes 0 to 8, so none reaches the list.
        CSelectPrinterDlg dlg(nullptr, PrinterTable(9), model, file);
        DialogHarness h(dlg);
        EXPECT_EQ(h.List(1002)->count(), 0);
        EXPECT_EQ(h.Field(1005)->text(), "");
    }
    CSelectPrinterDlg dlg(nullptr, PrinterTable(11), model, file);
    DialogHarness h(dlg, "select-printer");
    EXPECT_EQ(h.Widget()->windowTitle(), "Select Printer");
    // Of eleven entries only the indexes 9 and 10 are listed, so row 0 of the list is index 9 of
    // the table.
    EXPECT_EQ(Lines(h.List(1002)), QStringList({"MODEL9", "MODEL10"}));
    EXPECT_EQ(h.Field(1005)->text(), "MODEL9");
    EXPECT_TRUE(h.Field(1005)->isReadOnly());
    h.ClickLine(1002, 1);
    EXPECT_EQ(h.Field(1005)->text(), "MODEL10");
    EXPECT_EQ(h.PressOk(), IDOK);
    // The dialog writes its choice into the caller's strings when its end is reported, so they
    // have to outlive it.
    EXPECT_EQ(model, "MODEL10");
    EXPECT_EQ(file, "model10.cfg");
}

TEST(SelectPrinterDlg, DoubleClickActsAsOk)
{
    CString model, file;
    CSelectPrinterDlg dlg(nullptr, PrinterTable(11), model, file);
    DialogHarness h(dlg);
    h.ClickLine(1002, 1, true);
    // Stop here if the dialog is still open, since the next steps report its end.
    ASSERT_FALSE(h.IsOpen());
    EXPECT_EQ(h.Widget()->result(), QDialog::Accepted);
    // ClickLine does not report the end as the Press functions do; without this call both names
    // would stay empty.
    dlg.OnModalEnded(IDOK);
    EXPECT_EQ(model, "MODEL10");
    EXPECT_EQ(file, "model10.cfg");
}

TEST(SelectPrinterDlg, CancelOrNothingToChooseEmptiesBothNames)
{
    struct Case {
        int entries;
        // The first case cancels with a line available; the other two press OK on an empty list.
        // In all three the old names must be wiped, not kept.
        UINT button;
    } cases[] = {{11, IDCANCEL}, {9, IDOK}, {0, IDOK}};
    for (const Case& c : cases)
    {
        CString model = "old", file = "old.cfg";
        CSelectPrinterDlg dlg(nullptr, PrinterTable(c.entries), model, file);
        DialogHarness h(dlg);
        EXPECT_EQ(c.button == IDOK ? h.PressOk() : h.PressCancel(), int(c.button));
        EXPECT_EQ(model, "") << c.entries << " entries";
        EXPECT_EQ(file, "") << c.entries << " entries";
    }
}

TEST(SelectPrinterDlg, ScriptedAnswerOutsideTheTableChoosesNothing)
{
    ScopedScriptedUi ui;
    // m_nSelected is a list row, which starts at the tenth entry: with eleven entries row 1 is
    // index 10, the last one, and row 2 would be index 11, past the end. The answers are used in
    // the order they were queued.
    ui->QueueDialogAnswer(IDOK, [](CDialog& d) { static_cast<CSelectPrinterDlg&>(d).m_nSelected = 1; });
    ui->QueueDialogAnswer(IDOK, [](CDialog& d) { static_cast<CSelectPrinterDlg&>(d).m_nSelected = 2; });
    CString model, file;
    CSelectPrinterDlg first(nullptr, PrinterTable(11), model, file);
    EXPECT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(model, "MODEL10");
    CSelectPrinterDlg second(nullptr, PrinterTable(11), model, file);
    second.DoModal();
    EXPECT_EQ(model, "");
    EXPECT_EQ(file, "");
}

TEST(SelectLogoDlg, AnswersTheChosenIndexAndKeepsAtMost255Lines)
{
    CStringArray texts;
    for (int i = 0; i < 3; ++i)
        texts.Add(CString::Formatted("%d) Logo %.2d x %.2d", i + 1, 40, 20));
    CSelectLogoDlg dlg(nullptr, texts);
    DialogHarness h(dlg, "select-logo");
    EXPECT_EQ(h.Widget()->windowTitle(), "Select Logo...");
    EXPECT_EQ(Lines(h.List(1015)), QStringList({"1) Logo 40 x 20", "2) Logo 40 x 20", "3) Logo 40 x 20"}));
    EXPECT_EQ(h.List(1015)->currentRow(), 0);
    h.ClickLine(1015, 2);
    EXPECT_EQ(h.PressOk(), IDOK);
    // The result counts from 0, unlike that of CChooseLogoDlg: row 2 gives 2.
    EXPECT_EQ(dlg.m_nResult, 2);

    CStringArray many;
    for (int i = 0; i < 300; ++i)
        many.Add(CString::Formatted("%d", i));
    CSelectLogoDlg big(nullptr, many);
    DialogHarness hb(big);
    // Of 300 texts the first 255 are kept, rows 0 to 254, so the last line reads 254.
    EXPECT_EQ(hb.List(1015)->count(), 255);
    EXPECT_EQ(hb.List(1015)->item(254)->text(), "254");
}

TEST(SelectLogoDlg, CancelEndsWithTheCancelCode)
{
    CStringArray texts;
    texts.Add("a");
    texts.Add("b");
    CSelectLogoDlg dlg(nullptr, texts);
    DialogHarness h(dlg);
    h.ClickLine(1015, 1);
    EXPECT_EQ(h.PressCancel(), IDCANCEL);
    // 0 is also the index of the first line, so the caller has to look at IDCANCEL to tell a
    // cancel from a choice.
    EXPECT_EQ(dlg.m_nResult, 0);
}

} // namespace
