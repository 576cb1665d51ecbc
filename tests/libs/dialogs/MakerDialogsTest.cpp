// SPDX-License-Identifier: Apache-2.0
#include "ports/PortTestRig.h"
#include "framework/ScriptedUserInterface.h"
#include "libs/dialogs/DialogInitDevice.h"
#include "libs/dialogs/DialogInitGenericPrn.h"
#include "libs/dialogs/DialogAddNetPrn.h"
#include "libs/dialogs/DialogSelPrn.h"
#include "libs/dialogs/DiaologSelectComPort.h"
#include "libs/ports/UsbPort.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace {

// Finds the first line that starts with the prefix, so LPT matches any parallel port. It returns
// -1 when there is none, which the tests also use to prove absence.
int RowOf(QListWidget* list, const QString& prefix)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(prefix))
            return i;
    return -1;
}

// The assertion ends only this helper, not the test that called it.
void Click(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

// Does the closing step of a modal run: the Qt result becomes IDOK or IDCANCEL and goes to
// OnModalEnded. It has to follow the click, and the getters are read after it.
int Finish(CDialog& d, QDialog* widget)
{
    const int result = widget->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    d.OnModalEnded(result);
    return result;
}

TEST(SelectComPortDialogTest, ListsMappedPortsWithDevicesAndReturnsTheChoice)
{
    rig::SimRig rig;
    // COM1 is the current port, so the COM9 returned at the end must come from the selection.
    CDiaologSelectComPort d(nullptr, CString("COM1"), TRUE);
    // USB has a switch of its own, apart from the constructor argument for parallel ports.
    d.m_bUsbAllowed = TRUE;
    // The dialog is created without a parent, so the test owns it and the unique_ptr deletes it.
    std::unique_ptr<QDialog> widget(d.CreateQtDialog(nullptr));
    EXPECT_EQ(widget->windowTitle(), QString("Select Com Port"));
    auto* list = widget->findChild<QListWidget*>("portList");
    ASSERT_NE(list, nullptr);
    const int com9 = RowOf(list, "COM9");
    ASSERT_GE(com9, 0);
    EXPECT_TRUE(list->item(com9)->text().contains(rig.link));
    EXPECT_GE(RowOf(list, "LPT3"), 0);
    EXPECT_GE(RowOf(list, "USB"), 0);
    list->setCurrentRow(com9);
    Click(widget.get(), QDialogButtonBox::Ok);
    EXPECT_EQ(Finish(d, widget.get()), IDOK);
    EXPECT_EQ(d.GetComPort(), CString("COM9"));
}

TEST(SelectComPortDialogTest, WithoutParallelNoLptAndCancelKeepsTheCurrentPort)
{
    rig::SimRig rig;
    CDiaologSelectComPort d(nullptr, CString("COM9"), FALSE);
    std::unique_ptr<QDialog> widget(d.CreateQtDialog(nullptr));
    auto* list = widget->findChild<QListWidget*>("portList");
    EXPECT_EQ(RowOf(list, "LPT"), -1);
    EXPECT_EQ(RowOf(list, "USB"), -1);
    // The current port is selected from the start.
    EXPECT_EQ(list->currentRow(), RowOf(list, "COM9"));
    Click(widget.get(), QDialogButtonBox::Cancel);
    EXPECT_EQ(Finish(d, widget.get()), IDCANCEL);
    EXPECT_EQ(d.GetComPort(), CString("COM9"));
}

TEST(SelectComPortDialogTest, TheCurrentPortIsChosenAndAMappedPortWithoutItsDeviceIsMarked)
{
    rig::SimRig rig; // COM9 and LPT3 are mapped; their devices appear when the printer starts
    // Builds a new dialog on each call, so the list reflects the devices present at that moment.
    // It returns the texts and the selected row, which outlive the dialog.
    auto lines = [](const CString& current) {
        CDiaologSelectComPort d(nullptr, current, TRUE);
        std::unique_ptr<QDialog> widget(d.CreateQtDialog(nullptr));
        auto* list = widget->findChild<QListWidget*>("portList");
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return std::make_pair(texts, list->currentRow());
    };
    for (const char* current : {"COM9", "LPT3"})
    {
        SCOPED_TRACE(current);
        const auto [texts, row] = lines(CString(current));
        // If no line matches, this gives the number of lines, and the assertion below stops the
        // test before that index is used.
        const int at = int(std::find_if(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(current); })
                           - texts.begin());
        ASSERT_LT(at, texts.size());
        EXPECT_EQ(row, at);
        EXPECT_TRUE(texts[at].contains("[device missing]")) << texts[at].toStdString();
    }
    // Starting the simulated printer creates the device for COM9, so the same line must now lose
    // its mark.
    ASSERT_TRUE(rig.Start("ZT544", rig::Brix744Config()));
    const auto [texts, row] = lines(CString("COM9"));
    ASSERT_GE(row, 0);
    EXPECT_TRUE(texts[row].startsWith("COM9"));
    EXPECT_FALSE(texts[row].contains("[device missing]")) << texts[row].toStdString();
}

TEST(SelectComPortDialogTest, ScriptedAnswerGoesThroughTheUserInterfaceService)
{
    rig::SimRig rig;
    ScopedScriptedUi ui;
    CDiaologSelectComPort d(nullptr, CString(), FALSE);
    // No widget is clicked here, so the callback sets the selected index on the dialog object
    // itself. The cast holds because the next dialog run is the port dialog below.
    ui->QueueDialogAnswer(IDOK, [](CDialog& dlg) {
        auto& port = static_cast<CDiaologSelectComPort&>(dlg);
        for (size_t i = 0; i < port.m_ports.size(); ++i)
            if (port.m_ports[i].name == CString("COM9"))
                port.m_nSelected = int(i);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.GetComPort(), CString("COM9"));
    ASSERT_EQ(ui->Records(UiRecord::Kind::Modal).size(), 1u);
    EXPECT_EQ(ui->Records(UiRecord::Kind::Modal)[0].caption, CString("Select Com Port"));
}

TEST(SelectComPortDialogTest, AddNetworkPrinterWritesThePortsSectionAndSelectsIt)
{
    rig::SimRig rig; // [Ports] maps COM9, USB1 and LPT3
    ScopedScriptedUi ui;
    CDiaologSelectComPort d(nullptr, CString("COM9"), FALSE);
    std::unique_ptr<QDialog> widget(d.CreateQtDialog(nullptr));
    auto* list = widget->findChild<QListWidget*>("portList");
    auto* add = widget->findChild<QPushButton*>("addNetPrinter");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), QString("Add network printer…"));
    EXPECT_EQ(RowOf(list, "NET"), -1);

    // A refused address is said and asked again with what was typed; then a good one is written.
    ui->QueueDialogAnswer(IDOK, [](CDialog& dlg) {
        auto& a = static_cast<CDialogAddNetPrn&>(dlg);
        EXPECT_EQ(a.m_strName, CString("NET1"));
        EXPECT_EQ(a.m_nPort, 9100);
        a.m_strAddress = "fe80::zz";
    });
    ui->QueueDialogAnswer(IDOK, [](CDialog& dlg) {
        auto& a = static_cast<CDialogAddNetPrn&>(dlg);
        EXPECT_EQ(a.m_strAddress, QString("fe80::zz"));
        a.m_strAddress = "192.168.1.50";
        a.m_nPort = 9101;
    });
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_TRUE(ui->Boxes()[0].text.ToQString().startsWith("The network printer could not be added: "));
    EXPECT_EQ(ui->Boxes()[0].caption, CString("Add network printer"));
    EXPECT_EQ(ui->Boxes()[0].Icon(), UINT(MB_ICONEXCLAMATION));
    EXPECT_TRUE(testing_support::ReadFile(rig.Path("registry.ini")).contains("\nNET1=tcp://192.168.1.50:9101\n"));
    const int row = RowOf(list, "NET1");
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->currentRow(), row);
    EXPECT_TRUE(list->item(row)->text().contains("tcp://192.168.1.50:9101"));
    EXPECT_FALSE(list->item(row)->text().contains("[device missing]"));
    EXPECT_EQ(d.GetComPort(), CString("COM9")) << "chosen only with OK";
    Click(widget.get(), QDialogButtonBox::Ok);
    EXPECT_EQ(Finish(d, widget.get()), IDOK);
    EXPECT_EQ(d.GetComPort(), CString("NET1"));

    // Cancelled: nothing is written.
    const QByteArray before = testing_support::ReadFile(rig.Path("registry.ini"));
    EXPECT_FALSE(d.AddNetworkPrinter());
    EXPECT_EQ(testing_support::ReadFile(rig.Path("registry.ini")), before);
}

TEST(AddNetPrinterDialogTest, OkNeedsANameAndAnAddressAndReadsTheFields)
{
    CDialogAddNetPrn d(nullptr, CString("NET4"));
    std::unique_ptr<QDialog> widget(d.CreateQtDialog(nullptr));
    auto* box = widget->findChild<QDialogButtonBox*>();
    auto* address = widget->findChild<QLineEdit*>("address");
    auto* name = widget->findChild<QLineEdit*>("name");
    ASSERT_TRUE(box && address && name);
    EXPECT_EQ(name->text(), QString("NET4"));
    EXPECT_FALSE(box->button(QDialogButtonBox::Ok)->isEnabled());
    QTest::keyClicks(address, " printer.example ");
    EXPECT_TRUE(box->button(QDialogButtonBox::Ok)->isEnabled());
    name->setText("net5");
    widget->findChild<QSpinBox*>("port")->setValue(9105);
    Click(widget.get(), QDialogButtonBox::Ok);
    EXPECT_EQ(Finish(d, widget.get()), IDOK);
    EXPECT_EQ(d.m_strName, CString("NET5"));
    EXPECT_EQ(d.m_strAddress, QString("printer.example"));
    EXPECT_EQ(d.m_nPort, 9105);
}

TEST(SelectPrinterDialogTest, ChoosingAPrinterBindsThePortObject)
{
    rig::SimRig rig;
    sim::SimOptions o;
    o.lineSpeed = false;
    ASSERT_TRUE(rig.Start("RV7364Z", rig::Brix744Config(), o));
    CPvComAm usb;
    CDialogSelPrn d(nullptr, 78);
    // The dialog works on the caller's port object, so binding can be checked on that object
    // afterwards.
    d.m_pPrinter = &usb;
    std::unique_ptr<QDialog> widget(d.CreateQtDialog(nullptr));
    auto* list = widget->findChild<QListWidget*>("printerList");
    ASSERT_NE(list, nullptr);
    const int row = RowOf(list, "USB1");
    ASSERT_GE(row, 0);
    list->setCurrentRow(row);
    Click(widget.get(), QDialogButtonBox::Ok);
    EXPECT_EQ(Finish(d, widget.get()), IDOK);
    EXPECT_EQ(d.Get_m_strPrnSelected(), CString("USB1"));
    EXPECT_TRUE(d.m_bBound);
    // An answer from the port object itself shows that accepting did more than store the name
    // USB1.
    EXPECT_EQ(usb.GetPrinterGSI(), 0x4A);
}

TEST(SelectPrinterDialogTest, CancelChoosesNothing)
{
    rig::SimRig rig;
    ScopedScriptedUi ui;
    CPvComAm usb;
    CDialogSelPrn d(nullptr, 78);
    d.m_pPrinter = &usb;
    // No answer was queued, and the scripted interface then reports a cancel.
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(d.Get_m_strPrnSelected(), CString());
    EXPECT_FALSE(d.m_bBound);
    // The number given to the constructor reaches the user interface as the style of the dialog.
    EXPECT_EQ(ui->Records(UiRecord::Kind::Modal)[0].style, 78u);
}

TEST(InitNoticeDialogTest, DoNotShowAgainClearsTheFlagOnlyWhenTickedAndAccepted)
{
    // The flag drops to FALSE only in the rows with both a tick and OK. A tick followed by Cancel
    // leaves it TRUE, and so does OK without a tick.
    struct Case {
        bool generic;
        bool tick;
        QDialogButtonBox::StandardButton button;
        BOOL expected;
    } cases[] = {{true, true, QDialogButtonBox::Ok, FALSE},     {true, false, QDialogButtonBox::Ok, TRUE},
                 {true, true, QDialogButtonBox::Cancel, TRUE},  {false, true, QDialogButtonBox::Ok, FALSE},
                 {false, false, QDialogButtonBox::Cancel, TRUE}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.generic << c.tick << int(c.button));
        // The dialog gets the address of this flag and changes it directly, so each case starts
        // again from TRUE.
        BOOL show = TRUE;
        // Both notices share this base class, so the same steps run on either one.
        std::unique_ptr<CDialogInitBase> d;
        if (c.generic)
            d = std::make_unique<CDialogInitGenericPrn>(nullptr, &show);
        else
            d = std::make_unique<CDialogInitDevice>(nullptr, &show);
        std::unique_ptr<QDialog> widget(d->CreateQtDialog(nullptr));
        EXPECT_TRUE(d->GetText().ToQString().contains(c.generic ? "printer on" : "device on"));
        EXPECT_TRUE(d->GetText().ToQString().contains("cable"));
        auto* box = widget->findChild<QCheckBox*>("doNotShowAgain");
        ASSERT_NE(box, nullptr);
        if (c.tick)
            QTest::mouseClick(box, Qt::LeftButton);
        Click(widget.get(), c.button);
        Finish(*d, widget.get());
        EXPECT_EQ(show, c.expected);
    }
}

} // namespace
