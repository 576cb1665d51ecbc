// SPDX-License-Identifier: Apache-2.0
// The pure rules of the send jobs: which models do what, how long the printer resets, how a
// transfer is cut, and when the send commands are offered.

#include "app/EmblazerApp.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "framework/CmdTarget.h"
#include "framework/ScriptedUserInterface.h"
#include "libs/dialogs/DiaologSelectComPort.h"
#include "resources/StringTable.h"
#include "support/TestSupport.h"
#include "transmission/ModelSets.h"

#include "SimModels.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace models;

// The serial and parallel waits come from separate tables: BRIXNN waits 4000 on serial and 35000
// on parallel, W5JB the other way about with 35000 and 8000. A name in neither table, the empty
// one included, gets 8000 for both. The match depends on case, as brixnn falls back to 8000.
TEST(ModelSets, ResetWaitsBySerialAndParallelTable)
{
    struct Row {
        const char* model;
        DWORD serial;
        DWORD parallel;
    };
    const Row rows[] = {
        {"BRIXQNX", 35000, 35000}, {"BRIX744", 35000, 35000}, {"W5", 35000, 35000},     {"W5JB", 35000, 8000},
        {"HLD244", 35000, 35000},  {"SMIRO", 35000, 8000},    {"MIRO-XY", 35000, 35000}, {"BRIXNN", 4000, 35000},
        {"OWS647OKZ", 4000, 8000}, {"RV7314", 8000, 8000},    {"brixnn", 8000, 8000},    {"", 8000, 8000},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(SerialResetWait(r.model), r.serial) << r.model;
        EXPECT_EQ(LptResetWait(r.model), r.parallel) << r.model;
    }
}

// At most five characters count, and the end of a shorter name counts as one of them. OWS64QZ is
// therefore blocked through OWS64, while RV47 is blocked only as a whole name: RV478 differs at
// the fifth character. FIVAX is let through for the same reason, although FIVA and FIVAUSB are
// both blocked.
TEST(ModelSets, TestLogoBlockedByFiveCharacterPrefixWithoutCase)
{
    struct Row {
        const char* model;
        BOOL blocked;
    };
    const Row rows[] = {
        {"FIVAUSB", TRUE},  {"FIVA", TRUE},      {"FIVAX", FALSE},   {"OWS64QZ", TRUE}, {"ows64", TRUE},
        {"W5", TRUE},       {"W5JB", TRUE},      {"W5X", FALSE},     {"AL2", TRUE},     {"AL2X", FALSE},
        {"DYN7364", TRUE},  {"RV7314Z", TRUE},   {"RV7364", TRUE},   {"RV47", TRUE},    {"RV478", FALSE},
        {"DOMB7314G", TRUE}, {"EJ14", TRUE},     {"PELTO", FALSE},   {"JUV92", FALSE},  {"RV5714", TRUE},
        {"NSK14", FALSE},   {"GLANT73E", TRUE},  {"BRIXWNXQ", TRUE}, {"HLD557", FALSE},
    };
    for (const Row& r : rows)
        EXPECT_EQ(IsTestBlockedModel(r.model), r.blocked) << r.model;
}

// The family decides whether a model leaves the generic transfer for one of its own. GLANT73E and
// glanthw agree in their first five letters whatever the case, and RV29-A is taken by RV29 with
// its hyphen. A four-letter name such as RV47 or FIVA has to match in full.
TEST(ModelSets, FamilyHandOverComparesFivePrefixWithoutCase)
{
    EXPECT_EQ(SerialFamily("GLANT73E"), Family::Glant);
    EXPECT_EQ(SerialFamily("glanthw"), Family::Glant);
    EXPECT_EQ(SerialFamily("RV29-A"), Family::Rv29Rv47);
    EXPECT_EQ(SerialFamily("RV47"), Family::Rv29Rv47);
    EXPECT_EQ(SerialFamily("RV996-96"), Family::Rv996);
    EXPECT_EQ(SerialFamily("RVVQ9X"), Family::Rvvq9);
    EXPECT_EQ(SerialFamily("fiva"), Family::Fiva);
    // The bitmap-file FIVAUSB and longer RV47 names stay on the generic transfer.
    EXPECT_EQ(SerialFamily("FIVAUSB"), Family::None);
    EXPECT_EQ(SerialFamily("RV4712"), Family::None);
    EXPECT_EQ(SerialFamily("RV7314"), Family::None);
}

// Names that begin alike can land on different rows: PELTORG3 and PELTOGUX share five letters, and
// RV7364Z leaves the speed unchanged while RV7314EG gets the checked fast one. An order or prefix
// changed in the lookup can therefore move a model silently. HLD557 shows the fallback row.
TEST(ModelSets, SpeedRowsFirstMatchWins)
{
    EXPECT_EQ(SerialSpeedRow("PELTORG3"), SpeedRow::Fast115200);
    EXPECT_EQ(SerialSpeedRow("FIVAUSB"), SpeedRow::FastChecked);
    EXPECT_EQ(SerialSpeedRow("ZT544"), SpeedRow::FastChecked);
    EXPECT_EQ(SerialSpeedRow("RV7364Z"), SpeedRow::Unchanged);
    EXPECT_EQ(SerialSpeedRow("NOV-A"), SpeedRow::Fiscal);
    EXPECT_EQ(SerialSpeedRow("GF969"), SpeedRow::Fixed);
    EXPECT_EQ(SerialSpeedRow("JUV92"), SpeedRow::Juv92);
    EXPECT_EQ(SerialSpeedRow("PELTOGUX"), SpeedRow::PeltoGux);
    EXPECT_EQ(SerialSpeedRow("RV7314EG"), SpeedRow::FastChecked);
    EXPECT_EQ(SerialSpeedRow("HLD557"), SpeedRow::Default);
    EXPECT_EQ(SerialSpeedRow("pelto"), SpeedRow::Default);
}

TEST(ModelSets, SetsUsedByTheGenericTransfer)
{
    EXPECT_TRUE(IsNumberedCommandModel("MIROWNXQ")); // fiscal models are numbered
    EXPECT_TRUE(IsNumberedCommandModel("FIVAUSB"));
    EXPECT_FALSE(IsNumberedCommandModel("RV7364EG"));
    EXPECT_TRUE(IsBitmapFileModel("AL2"));
    EXPECT_FALSE(IsBitmapFileModel("RV7314"));
    // OWS64QZ and OWS647OKZ share their first five characters yet belong to different sets, so
    // these sets cannot be reduced to the five-character comparison used for the blocked models.
    EXPECT_TRUE(IsFlashDirectModel("OWS64QZ"));
    EXPECT_FALSE(IsFlashDirectModel("OWS647OKZ"));
    EXPECT_TRUE(IsRamFlashModel("OWS647OKZ"));
    EXPECT_TRUE(IsNoRamLogoModel("HD64"));
    // Padding is a byte count for each model, and a model without an entry gets 0. NSK14ZX does
    // not inherit the 32 bytes of NSK14, so a longer name needs its own entry.
    EXPECT_EQ(PaddingBytes("NSK14"), 32u);
    EXPECT_EQ(PaddingBytes("OWS5575V"), 56u);
    EXPECT_EQ(PaddingBytes("GK769"), 16u);
    EXPECT_EQ(PaddingBytes("NSK14ZX"), 0u);
    EXPECT_TRUE(IsNoFeedBeforeSendModel("TOLVAN6"));
    EXPECT_TRUE(IsNoFeedBeforeSendModel("DOMB5714"));
    EXPECT_FALSE(IsNoFeedBeforeSendModel("DOMB7314"));
    EXPECT_TRUE(IsNoCutModel("UQE2"));
}

// The emulator keeps its own table of what each printer does; the program's sets must name the same
// printers, for every installed model and for the family prefixes.
TEST(ModelSets, AgreeWithWhatEachPrinterDoes)
{
    // These names are added by hand to cover family prefixes, lower case and near misses such as
    // RV478, whether or not a configuration file exists for them.
    QStringList models{"RV29-80", "rv29-x", "RV47", "RV478", "rv996-x", "glanthw", "GLANT", "FIVA", "fiva", "RVVQ9-A"};
    // Each installed configuration file gives one model name, with the four characters of ".cfg"
    // cut off. An empty folder would add nothing and the loop would still pass on the handwritten
    // names, which is why DOMB7314 is looked for at the end.
    for (const QString& file : QDir(testing_support::InstallDir() + "CfgFile").entryList({"*.cfg"}, QDir::Files))
        models << file.chopped(4);
    for (const QString& name : models)
    {
        SCOPED_TRACE(name.toStdString());
        const CString model(name);
        const sim::ModelTraits printer = sim::TraitsOf(name);
        EXPECT_EQ(bool(IsBitmapFileModel(model)), printer.bitmapForm);
        // Two of the program's sets together answer one question of the emulator: a bitmap-file
        // model and a flash-direct model both store the logo as it is transferred.
        EXPECT_EQ(bool(IsBitmapFileModel(model) || IsFlashDirectModel(model)), printer.storesOnTransfer);
        EXPECT_EQ(bool(IsNoRamLogoModel(model)), printer.printsNoRamLogo);
        sim::FirmwareFamily family = sim::FirmwareFamily::None;
        // The program's families are translated into the emulator's coarser ones: Fiva and Glant
        // both count as a plain memory write, and Rvvq9 has no counterpart, so it stays None.
        // There is no default case, so a Family value added later also compares as None until it
        // is given a case here.
        switch (SerialFamily(model))
        {
        case Family::Fiva:
        case Family::Glant: family = sim::FirmwareFamily::MemoryWrite; break;
        case Family::Rv996: family = sim::FirmwareFamily::MemoryWriteLow; break;
        case Family::Rv29Rv47: family = sim::FirmwareFamily::ByteLoad; break;
        case Family::Rvvq9:
        case Family::None: break;
        }
        EXPECT_EQ(family, printer.family);
    }
    EXPECT_TRUE(models.contains("DOMB7314")); // the installed files were found
}

TEST(ModelSets, PacketPlans)
{
    struct Row {
        DWORD total;
        BOOL bitmap;
        DWORD full, rest, steps;
    };
    // A packet holds 2048 bytes, or 1536 for a bitmap. The 14403 bytes are 3 for the command and
    // 72 x 200 = 14400 for the raster: seven packets take 14336 and leave 67, so 8 steps. For
    // bitmaps, 3073 is 2 x 1536 + 1, and that single byte still costs a step. A total of 0 plans
    // no step at all.
    const Row rows[] = {
        {4096, FALSE, 2, 0, 2},   // an exact multiple: no rest packet
        {100, FALSE, 0, 100, 1},  // shorter than one packet: one rest packet
        {14403, FALSE, 7, 67, 8}, // 576 x 200 logo behind a 3-byte command
        {3072, TRUE, 2, 0, 2},
        {3073, TRUE, 2, 1, 3},
        {0, FALSE, 0, 0, 0},
    };
    for (const Row& r : rows)
    {
        const PacketPlan plan = PlanPackets(r.total, r.bitmap);
        // The packet size follows from the bitmap flag alone and is set even when there is nothing
        // to send.
        EXPECT_EQ(plan.size, r.bitmap ? 1536u : 2048u);
        EXPECT_EQ(plan.full, r.full) << r.total;
        EXPECT_EQ(plan.rest, r.rest) << r.total;
        EXPECT_EQ(plan.Steps(), r.steps) << r.total;
    }
}

namespace {

// A document with a printer file written for the test, and its view.
struct ViewFixture {
    // The printer file has to be written before it is loaded. Model and port are set before the
    // view gets the document, so the view never sees it half filled.
    explicit ViewFixture(const QByteArray& cfgText, const CString& model = "RV7314", const CString& port = "COM1")
    {
        const QString path = dir.filePath("printer.cfg");
        testing_support::WriteFile(path, cfgText);
        doc.m_cfgPrn.LoadPublicCfgFile(CString(path));
        doc.m_strModel = model;
        doc.m_strPortStatus = port;
        view.SetDocument(&doc);
    }
    // The view is taken off the document while both still exist. The members are destroyed after
    // this body, the view first, and the document would otherwise be left with a pointer to a dead
    // view.
    ~ViewFixture() { doc.RemoveView(&view); }

    CCmdUI State(UINT id)
    {
        CCmdUI ui(id);
        // The view is asked in the way a menu would ask, by passing it a command state to fill in.
        // The state is returned by value, so a test can read m_bEnabled from it directly.
        view.OnUpdateCmdMsg(&ui);
        return ui;
    }

    // Members are destroyed in reverse order, so the view goes first, then the document, and the
    // folder with the printer file last.
    QTemporaryDir dir;
    CEmblazerDoc doc;
    CEmblazerView view;
};

} // namespace

TEST(StoreCommands, BuildLogoCommandPutsTheLogoNumberInTheLastByte)
{
    ViewFixture f("CmdRAMFlash = 1B 2A 01 7F\nCmdFlashRAM = 1D 28 4C\n");
    f.view.Sender().m_nLogoNumber = 3;
    BYTE buffer[12] = {};
    DWORD length = 0;
    // The last configured byte is only a placeholder for the logo number: 1B 2A 01 7F becomes 1B
    // 2A 01 03 for logo 3. The result is 1 when the command was built, and length tells how many
    // bytes of the buffer count.
    ASSERT_EQ(f.view.Sender().BuildLogoCommand("CmdRAMFlash", buffer, length), 1);
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buffer), 4), QByteArray("\x1B\x2A\x01\x03", 4));
    ASSERT_EQ(f.view.Sender().BuildLogoCommand("CmdFlashRAM", buffer, length), 1);
    // The buffer is reused and this command is one byte shorter, so only length bytes are
    // compared; what lies beyond them may be left from the first command.
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buffer), int(length)), QByteArray("\x1D\x28\x03", 3));
    // This key is missing from the printer file, and the 0 returned is how a caller learns that
    // there is no command to send.
    EXPECT_EQ(f.view.Sender().BuildLogoCommand("CmdPrtLogo", buffer, length), 0);
}

TEST(CommandAvailability, TestProgramAndPrintFollowPortModelAndJobState)
{
    constexpr UINT kProgram = 32789, kTest = 32790, kPrint = 32799;
    // An unset port is recognised by this text in the port field, so it is loaded from the same
    // string table and not typed in.
    const CString notInit = LoadStringResource(ids::IDS_PORT_NOT_INIT);
    struct Row {
        const char* model;
        CString port;
        BOOL flashAck;
        BOOL running;
        bool program, test, print;
    };
    // A missing port or a running job disables all three commands. Otherwise Program stays
    // available, Test depends on the model's blocked prefix, and Print is lost only with the
    // acknowledged store.
    const Row rows[] = {
        {"ZT544", "COM1", FALSE, FALSE, true, true, true},
        {"RV7314EG", "COM1", FALSE, FALSE, true, false, true},
        {"RV7314EG", notInit, FALSE, FALSE, false, false, false},
        {"RV7314EG", "COM1", FALSE, TRUE, false, false, false},
        {"RV7314EG", "COM1", TRUE, FALSE, true, false, false},  // acknowledged store: Program only
        {"FIVAUSB", "USB", FALSE, FALSE, true, false, true},
        {"NOV", "COM1", FALSE, FALSE, true, false, true},       // fiscal
        {"MI26-FURE", "COM1", FALSE, FALSE, true, false, true},
        {"rv7314", "LPT1", FALSE, FALSE, true, false, true},    // prefix without case
        {"PELTO", "LPT1", FALSE, FALSE, true, true, true},
    };
    for (const Row& r : rows)
    {
        ViewFixture f("", r.model, r.port);
        f.view.Link().m_bFlashAck = r.flashAck;
        f.view.Sender().Job().m_bThreadRunning = r.running;
        EXPECT_EQ(f.State(kProgram).m_bEnabled, r.program) << r.model << " " << r.port.ToStdString();
        EXPECT_EQ(f.State(kTest).m_bEnabled, r.test) << r.model << " " << r.port.ToStdString();
        EXPECT_EQ(f.State(kPrint).m_bEnabled, r.print) << r.model << " " << r.port.ToStdString();
        // The flag was set by hand with no thread behind it, so it is cleared before the view is
        // destroyed at the end of the pass.
        f.view.Sender().Job().m_bThreadRunning = FALSE;
    }
}

TEST(PortChoice, ChosenPortGoesToTheDocumentAndClearsTheRamLogo)
{
    ScopedScriptedUi ui;
    ViewFixture f("ParallelInterface = 1\nUSBInterface = 0\n", "ZT544", "COM1");
    // Both values start away from their reset state, so the 0 and FALSE checked below can only
    // come from choosing the port.
    f.doc.m_nTool = 100;
    f.view.Sender().m_bPrinterLogoCurrent = TRUE;
    bool parallelOffered = false;
    // Capturing by reference works because the answer runs inside SelectComPort, while the local
    // variable is still alive.
    ui->QueueDialogAnswer([&](CDialog& d) {
        auto& port = static_cast<CDiaologSelectComPort&>(d);
        // The variable is true only if both ports are offered, so the later check covers USB as
        // well as parallel.
        parallelOffered = port.m_bParallelAllowed && port.m_bUsbAllowed;
        // The list is replaced by one made-up port, so the result does not depend on the ports of
        // the machine running the test. Index 0 then stands for COM9.
        port.m_ports = {{"COM9", "/dev/null", "", ""}};
        port.m_nSelected = 0;
        return IDOK;
    });
    EXPECT_EQ(f.view.Link().SelectComPort(), 1);
    EXPECT_TRUE(parallelOffered);
    EXPECT_EQ(f.doc.m_strPortStatus, "COM9");
    EXPECT_EQ(f.view.Link().GetPortPaneText(), "COM9");
    EXPECT_EQ(f.doc.m_nTool, 0);
    EXPECT_FALSE(f.view.Sender().m_bPrinterLogoCurrent);
    EXPECT_TRUE(f.view.Link().m_bPortChosen);
    ASSERT_EQ(ui->Records(UiRecord::Kind::Modal).size(), 1u);
    EXPECT_EQ(ui->Records(UiRecord::Kind::Modal)[0].caption, "Select Com Port");
}

TEST(PortChoice, CancelKeepsThePortAndUsbOnlyModelsSkipTheWindow)
{
    ScopedScriptedUi ui;
    ViewFixture f("", "ZT544", "COM1");
    f.view.Sender().m_bPrinterLogoCurrent = TRUE;
    EXPECT_EQ(f.view.Link().SelectComPort(), 0); // no answer queued: the window is cancelled
    EXPECT_EQ(f.doc.m_strPortStatus, "COM1");
    EXPECT_TRUE(f.view.Sender().m_bPrinterLogoCurrent);
    EXPECT_FALSE(f.view.Link().m_bPortChosen);

    // For this model the port becomes USB without a question. The count of windows stays at 1, the
    // one cancelled above.
    f.doc.m_strModel = "ALTOREX";
    EXPECT_EQ(f.view.Link().SelectComPort(), 1);
    EXPECT_EQ(f.doc.m_strPortStatus, "USB");
    EXPECT_EQ(ui->Records(UiRecord::Kind::Modal).size(), 1u);
}

TEST(CommandAvailability, CustomerBitZeroLocksEverySendCommand)
{
    CEmblazerApp app;
    // 0x3 has bits 0 and 1 set and 0x2 only bit 1, so bit 0 is the one difference between the two
    // loops. Nothing hands the value to the view, which has to take it from the application
    // object.
    app.m_dwKxOptions = 0x3;
    ViewFixture f("", "ZT544", "COM1");
    f.view.Link().m_bPortChosen = TRUE;
    for (UINT id : {32789u, 32790u, 32799u, 32792u})
        EXPECT_FALSE(f.State(id).m_bEnabled) << id;
    app.m_dwKxOptions = 0x2;
    for (UINT id : {32789u, 32790u, 32799u, 32792u})
        EXPECT_TRUE(f.State(id).m_bEnabled) << id;
}
