// SPDX-License-Identifier: Apache-2.0
// Connect to the Printer, end to end: a started application with its main frame, a logo opened
// from a file, the real view and document, the real port code on a pseudo-terminal with the
// printer emulator at the other end, and the scripted user-interface double answering.

#include "app/AppFixture.h"
#include "dialogs/ImagePositionDlg.h"
#include "dialogs/SelectPrinterDlg.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "editor/LogoCanvas.h"
#include "editor/ToolId.h"
#include "libs/dialogs/DialogSelPrn.h"
#include "libs/dialogs/DiaologSelectComPort.h"
#include "libs/ports/SerialPort.h"
#include "libs/ports/UsbPort.h"
#include "resources/StringTable.h"

#include "SimEngine.h"
#include "SimRunner.h"

#include <algorithm>
#include <QImage>
#include <QRegularExpression>
#include <functional>

using namespace testing_support;

namespace {

// Runs the Connect command as a user would and checks what it showed, stored and sent. A test
// plugs in an emulated printer, opens a logo, queues the answers for the windows and boxes to
// come, and then calls Connect. The answers must be queued beforehand and in the order of the
// questions, because the command runs its modal windows before it returns; a window without an
// answer counts as cancelled. Afterwards the recorded boxes and windows, the document's printer
// values and the emulator's log are compared.
constexpr UINT kPortWindow = CDiaologSelectComPort::IDD;
constexpr UINT kPrinterList = CSelectPrinterDlg::IDD;
// The number under which the installed-printer window, CDialogSelPrn, appears in the list that
// Modals returns.
constexpr UINT kUsbPrinters = 78;
constexpr UINT kPlacement = CImagePositionDlg::IDD;

// Describes the printer that Plug emulates. The tests fill it by position, as in {"ZT544", false,
// true} for a silent serial printer, so new fields belong at the end. A code of -1 leaves the
// emulator's own answer in place.
struct Printer {
    const char* model;
    bool usb = false;
    bool silent = false;
    int code = -1;      // reported instead of the configured model code
    int secondCode = -1;
    int subModel = 1;
    DWORD baud = 9600; // the line speed the printer is at when the test starts
    int silentModelQueries = 0; // the first model-code queries that go unanswered
};

// A picture that shows where every dot went: black where (3x + 5y) % 7 == 0.
bool PatternDot(int x, int y)
{
    // Black dots lie 7 apart in each row and move from row to row: dot (0, 0) is black, in row 1
    // it is (3, 1). A shift by a single dot in either direction therefore puts the black dots in
    // the wrong places.
    return (3 * x + 5 * y) % 7 == 0;
}

class ConnectTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
    }

    // Also called inside tests that loop over cases, followed by SetUp, so it has to leave nothing
    // behind. The application ends before the emulator, which keeps the other end of the line
    // alive while the program shuts down. The runner works on a reference to the engine and must
    // go first. Both are null in tests without a printer.
    void TearDown() override
    {
        m_view = nullptr;
        m_doc = nullptr;
        AppFixture::TearDown();
        if (m_runner)
            m_runner->Join();
        m_runner.reset();
        m_engine.reset();
    }

    QString CfgFile(const char* model) const { return m_install + "CfgFile/" + model + ".cfg"; }

    // The emulated printer on COM9 (serial) or as the installed printer USB1.
    void Plug(const Printer& p)
    {
        sim::SimOptions options;
        options.configPath = CfgFile(p.model);
        options.model = p.model;
        options.outputDir = m_dir.filePath("tickets");
        options.resetMs = 50;
        // A USB printer has no line speed to match, so the emulator checks the speed on the serial
        // road only.
        options.lineSpeed = !p.usb;
        options.noAnswer = p.silent;
        options.wrongModelCode = p.code;
        options.secondCode = p.secondCode;
        options.subModel = p.subModel;
        options.baud = p.baud;
        options.silentModelQueries = p.silentModelQueries;
        m_engine = std::make_unique<sim::SimEngine>(options);
        QString error;
        // A failed assertion in a helper like this one ends the helper, not the test that called
        // it.
        ASSERT_TRUE(m_engine->Load(&error)) << error.toStdString();
        m_runner = std::make_unique<sim::SimRunner>(*m_engine, sim::RunnerOptions());
        ASSERT_TRUE(m_runner->Open(&error)) << error.toStdString();
        m_runner->StartThread();
        // The device path is known only once the runner has opened it, so the port entry is added
        // to the registry file last. It has to be there before Connect looks the port up.
        QByteArray registry = ReadFile(m_registry);
        registry += QByteArray("\n[Ports]\n") + (p.usb ? "USB1=" : "COM9=") + m_runner->DevicePath().toUtf8() + "\n";
        ASSERT_TRUE(WriteFile(m_registry, registry));
    }

    // A one-bit logo file of the given size opened as a document.
    void OpenLogo(int width, int height)
    {
        QImage image(width, height, QImage::Format_Mono);
        // In this one-bit image index 1 is the white background and index 0 a black dot.
        image.fill(1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (PatternDot(x, y))
                    image.setPixel(x, y, 0);
        const QString path = m_dir.filePath("logo.bmp");
        ASSERT_TRUE(image.save(path, "BMP"));
        m_doc = dynamic_cast<CEmblazerDoc*>(m_app->OpenDocumentFile(CString(path)));
        ASSERT_NE(m_doc, nullptr);
        m_view = dynamic_cast<CEmblazerView*>(m_doc->GetFirstView());
        ASSERT_NE(m_view, nullptr);
        m_view->Link().m_bShowInitDialog = FALSE;
        // From here on the records hold only what the test itself causes, so the tests can compare
        // whole lists and exact counts.
        m_ui->ClearRecords();
    }

    // The document as a File New for the model would leave it.
    void ForModel(const char* model)
    {
        ASSERT_TRUE(m_doc->m_cfgPrn.LoadPublicCfgFile(CString(CfgFile(model))));
        m_doc->m_strModel = model;
        m_doc->m_strCfgFile = CfgFile(model);
        // With this flag off, Connect does not put the Juv92 question, and a test that calls
        // ForModel must not queue an answer for it.
        m_doc->m_bMaybeJuv92 = FALSE;
    }

    void AnswerPort(const char* port)
    {
        // Replaces the window's port list with the one wanted entry, so the result does not depend
        // on the ports of the machine that runs the test.
        m_ui->QueueDialogAnswer([port](CDialog& d) {
            auto& window = static_cast<CDiaologSelectComPort&>(d);
            window.m_ports = {{port, "", "", ""}};
            window.m_nSelected = 0;
            return IDOK;
        });
    }

    void AnswerPrinterList(const char* model)
    {
        // Picks the model by name from what the window offers. A name that is not offered leaves
        // the window's own selection, and an empty list cancels the window.
        m_ui->QueueDialogAnswer([model](CDialog& d) {
            auto& list = static_cast<CSelectPrinterDlg&>(d);
            const CStringArray offered = list.OfferedModels();
            for (int i = 0; i < offered.GetSize(); ++i)
                if (offered[i] == model)
                    list.m_nSelected = i;
            return offered.GetSize() ? IDOK : IDCANCEL;
        });
    }

    void AnswerUsbPrinter()
    {
        // Looks for the name USB1, the same key under which Plug registers a USB printer. Without
        // such an entry the window's own selection stands.
        m_ui->QueueDialogAnswer([](CDialog& d) {
            auto& window = static_cast<CDialogSelPrn&>(d);
            for (size_t i = 0; i < window.m_printers.size(); ++i)
                if (window.m_printers[i].name == "USB1")
                    window.m_nSelected = int(i);
            return IDOK;
        });
    }

    void AnswerPlacement(int index)
    {
        m_ui->QueueDialogAnswer(IDOK, [index](CDialog& d) { static_cast<CImagePositionDlg&>(d).m_nIndex = index; });
    }

    void Connect()
    {
        // Returns after the last window has been answered, so the queue is used up within this
        // call.
        ASSERT_TRUE(Frame()->RunCommand(cmd::ID_CONNECT_PRINTER));
        // The port library's pane refreshes arrive as posted view messages.
        Pump(20);
    }

    std::vector<UINT> Modals()
    {
        std::vector<UINT> ids;
        // For a modal window the record's style field carries the dialog's number, which makes the
        // list comparable with the constants at the top.
        for (const UiRecord& r : m_ui->Records(UiRecord::Kind::Modal))
            ids.push_back(r.style);
        return ids;
    }

    std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const UiRecord& r : m_ui->Boxes())
            texts.push_back(r.text.ToStdString());
        return texts;
    }

    static void ExpectBox(const UiRecord& box, const char* text, const char* caption, UINT buttons, UINT icon)
    {
        EXPECT_EQ(box.text.ToStdString(), text);
        EXPECT_EQ(box.caption.ToStdString(), caption);
        EXPECT_EQ(box.Buttons(), buttons) << text;
        EXPECT_EQ(box.Icon(), icon) << text;
    }

    QStringList PrinterLog()
    {
        QStringList lines;
        // The engine is used by the runner's thread, so it is read through WithEngine and the
        // lines are copied out for use after the call.
        m_runner->WithEngine([&](sim::SimEngine& e) { lines = e.LogLines(); });
        return lines;
    }

    // Large Size over the logo's top-left corner, then the pen turns dot (3, 5) over.
    void MagnifyAndEditDot35()
    {
        m_view->OnZoomLarge();
        m_view->ClickZoomFrame(CPoint(22, 22));
        ASSERT_TRUE(m_view->m_bZoomed);
        // The click position below is counted from the corner of the magnified area and would hit
        // another dot if the area did not begin at (0, 0).
        ASSERT_EQ(m_view->ZoomAreaDot(), CPoint(0, 0));
        m_view->OnToolCommand(toolPen);
        // Each dot covers 4 x 4 pixels: dot (3, 5) spans x 12 to 15 and y 20 to 23, and the click
        // at (13, 22) lies inside it.
        m_view->OnLButtonDown(MK_LBUTTON, CPoint(4 * 3 + 1, 4 * 5 + 2));
        m_view->OnLButtonUp(0, CPoint(4 * 3 + 1, 4 * 5 + 2));
    }
    // The comparison flips the pattern at that single dot. As 3 * 3 + 5 * 5 = 34 leaves 6 modulo
    // 7, the dot was white and the pen makes it black.
    static bool EditedDot(int x, int y) { return PatternDot(x, y) != (x == 3 && y == 5); }

    // Declared before the runner, which refers to it, so that the runner is destroyed first even
    // without TearDown.
    std::unique_ptr<sim::SimEngine> m_engine;
    std::unique_ptr<sim::SimRunner> m_runner;
    CEmblazerDoc* m_doc = nullptr;
    CEmblazerView* m_view = nullptr;
};

const char* const kJuvQuestion = "Your printer is a Juv92 ?";

TEST_F(ConnectTest, DetectedSerialPrinterIsStoredShownAndTakesATest)
{
    Plug({"ZT544"});
    OpenLogo(576, 120);
    // Makes sure that the flag is off beforehand, so that finding it set later is the work of the
    // detection.
    ASSERT_FALSE(m_view->Link().m_bCutBeforeSend);
    AnswerPort("COM9");
    // The first box asks about the Juv92 and the second offers the detected printer; swapped
    // answers would take a different road.
    m_ui->QueueBoxAnswer(IDNO);
    m_ui->QueueBoxAnswer(IDOK);
    Connect();

    ASSERT_EQ(m_ui->Boxes().size(), 2u);
    ExpectBox(m_ui->Boxes()[0], kJuvQuestion, "Emblazer", MB_YESNO, MB_ICONQUESTION);
    ExpectBox(m_ui->Boxes()[1], "It was detected printer ZT544", "Emblazer", MB_OKCANCEL, MB_ICONINFORMATION);
    EXPECT_EQ(Modals(), std::vector<UINT>({kPortWindow})); // same size: no placement asked
    const auto waits = m_ui->Records(UiRecord::Kind::ModelessOpen);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].caption, "Autodetect printer");
    EXPECT_EQ(waits[0].text, "Please wait...");
    EXPECT_EQ(m_ui->Records(UiRecord::Kind::ModelessClose).size(), 1u);

    EXPECT_EQ(m_doc->m_strModel, "ZT544");
    EXPECT_EQ(m_doc->m_strCfgFile.ToQString(), CfgFile("ZT544"));
    EXPECT_EQ(m_doc->m_strPortStatus, "COM9");
    EXPECT_TRUE(m_view->Link().m_bCutBeforeSend);
    // Connect gives the serial line back when it is done. The test job further down opens it again
    // by itself.
    EXPECT_FALSE(m_runner->IsLineOpenByProgram());
    EXPECT_EQ(m_doc->m_dwNLoghi, 6u);
    EXPECT_EQ(m_doc->m_dwDotX, 576u);
    EXPECT_EQ(m_doc->m_dwDotY, 120u);
    EXPECT_EQ(m_doc->m_bGSImodel, 0x65);
    EXPECT_EQ(Frame()->GetPaneText(cmd::ID_INDICATOR_PRINTER), "ZT544");
    EXPECT_TRUE(PumpUntil([this] { return Frame()->GetPaneText(cmd::ID_INDICATOR_PORT) == "COM9"; }));
    EXPECT_TRUE(PrinterLog().contains("ident: 1D 49 01"));
    EXPECT_FALSE(PrinterLog().contains("ident: 1D 49 04")); // only a shared code asks the sub-model

    m_ui->ClearRecords();
    m_view->Sender().OnTestLogo();
    // The job runs on its own thread and needs messages handled meanwhile, hence pumping instead
    // of a plain wait. The printer's log is complete enough to check only after the thread has
    // ended.
    ASSERT_TRUE(PumpUntil([this] { return !m_view->Sender().Job().m_bThreadRunning; }, 60000));
    EXPECT_TRUE(m_ui->Boxes().empty()) << (BoxTexts().empty() ? "" : BoxTexts()[0]);
    EXPECT_TRUE(PrinterLog().contains("CmdPrtRAM: 1D 2F 00"));
    m_runner->WithEngine([](sim::SimEngine& e) { EXPECT_FALSE(e.Tickets().isEmpty()); });
}

TEST_F(ConnectTest, JuvQuestionAnsweredYesAfterADetectionKeepsTheDetectedPrinter)
{
    Plug({"ZT544"});
    OpenLogo(576, 120);
    AnswerPort("COM9");
    m_ui->QueueBoxAnswer(IDNO);
    m_ui->QueueBoxAnswer(IDOK);
    Connect();
    ASSERT_TRUE(m_view->Link().m_bCutBeforeSend);
    ASSERT_EQ(m_doc->m_strModel, "ZT544");

    // The second connect reads the stored printer's file again, not the JUV92's.
    m_doc->m_dwNLoghi = 0;
    Frame()->ShowPrinter("none");
    m_ui->ClearRecords();
    // On another port: COM9's answer stands for the run.
    AnswerPort("COM8");
    // The flag that the detection set is still on here, and Yes keeps the ZT544. The next test
    // turns it off before its own Yes and gets the JUV92.
    m_ui->QueueBoxAnswer(IDYES);
    Connect();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>({kJuvQuestion}));
    EXPECT_EQ(m_doc->m_strModel, "ZT544");
    EXPECT_EQ(m_doc->m_strCfgFile.ToQString(), CfgFile("ZT544"));
    EXPECT_EQ(m_doc->m_dwNLoghi, 6u);
    EXPECT_EQ(Frame()->GetPaneText(cmd::ID_INDICATOR_PRINTER), "ZT544");
}

TEST_F(ConnectTest, JuvQuestionIsAskedOncePerPortForTheRun)
{
    Plug({"ZT544"});
    OpenLogo(576, 120);
    AnswerPort("COM9");
    m_ui->QueueBoxAnswer(IDNO);
    m_ui->QueueBoxAnswer(IDOK);
    Connect();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>({kJuvQuestion, "It was detected printer ZT544"}));

    // Another opened file on the same port: the printer is looked for at once.
    QImage other(576, 120, QImage::Format_Mono);
    other.fill(1);
    const QString path = m_dir.filePath("other.bmp");
    ASSERT_TRUE(other.save(path, "BMP"));
    m_doc = dynamic_cast<CEmblazerDoc*>(m_app->OpenDocumentFile(CString(path)));
    ASSERT_NE(m_doc, nullptr);
    // The new document would allow the question, so its absence below comes from the answer kept
    // for COM9 and not from the document.
    ASSERT_TRUE(m_doc->m_bMaybeJuv92);
    m_view = dynamic_cast<CEmblazerView*>(m_doc->GetFirstView());
    m_view->Link().m_bShowInitDialog = FALSE;
    m_ui->ClearRecords();
    AnswerPort("COM9");
    m_ui->QueueBoxAnswer(IDOK);
    Connect();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>({"It was detected printer ZT544"}));
    EXPECT_EQ(m_doc->m_strModel, "ZT544");

    // A Yes is kept as well, for its own port: the JUV92 without a question the second time.
    for (int connect = 0; connect < 2; ++connect)
    {
        m_ui->ClearRecords();
        AnswerPort("COM8");
        if (connect == 0)
            m_ui->QueueBoxAnswer(IDYES);
        // Puts back the state of a document with no detected printer, so that the kept answer
        // alone decides both passes.
        m_view->Link().m_bCutBeforeSend = FALSE;
        m_doc->m_bMaybeJuv92 = TRUE;
        Connect();
        EXPECT_EQ(BoxTexts(), connect == 0 ? std::vector<std::string>({kJuvQuestion}) : std::vector<std::string>())
            << connect;
        EXPECT_EQ(m_doc->m_strModel, "JUV92") << connect;
    }
}

TEST_F(ConnectTest, JuvQuestionAnsweredYesTakesTheJuv92WithoutAskingThePrinter)
{
    Plug({"ZT544"});
    // Exactly the size of the JUV92, so no placement window opens and the list of windows below
    // stays at one.
    OpenLogo(576, 192);
    m_view->Link().m_bFlashAck = TRUE; // left by an earlier printer
    AnswerPort("COM9");
    m_ui->QueueBoxAnswer(IDYES);
    Connect();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>({kJuvQuestion}));
    EXPECT_EQ(Modals(), std::vector<UINT>({kPortWindow})); // no printer list, and the JUV92's own size
    EXPECT_EQ(m_doc->m_strModel, "JUV92");
    EXPECT_EQ(m_doc->m_strCfgFile.ToQString(), CfgFile("JUV92"));
    EXPECT_EQ(m_doc->m_dwNLoghi, 8u);
    EXPECT_EQ(m_doc->m_dwDotX, 576u);
    EXPECT_EQ(m_doc->m_dwDotY, 192u);
    EXPECT_EQ(m_doc->m_bGSImodel, 0x3F);
    EXPECT_EQ(Frame()->GetPaneText(cmd::ID_INDICATOR_PRINTER), "JUV92");
    EXPECT_FALSE(m_view->Link().m_bCutBeforeSend);
    EXPECT_FALSE(m_view->Link().m_bFlashAck);
    // The answer names the printer: nothing was sent to find it.
    EXPECT_TRUE(PrinterLog().isEmpty()) << PrinterLog().join('\n').toStdString();
    EXPECT_FALSE(m_runner->IsLineOpenByProgram());
}

TEST_F(ConnectTest, PeltoGuxDetectedOrChosenTakesTheAcknowledgedStoreAndLeavesOnlyProgram)
{
    // Asks the view for a command's state in the way a menu does, through an update object
    // carrying the command's number.
    auto enabled = [this](UINT id) {
        CCmdUI state(id);
        m_view->OnUpdateCmdMsg(&state);
        return bool(state.m_bEnabled);
    };
    for (const bool detected : {true, false})
    {
        SCOPED_TRACE(detected ? "detected" : "chosen from the list");
        // Each pass needs a fresh application: the Juv92 answer is kept per port for the run, so a
        // second pass in the same run would leave the queued No for the wrong box.
        TearDown();
        SetUp();
        Printer printer{"PELTOGUX"};
        printer.silent = !detected; // a silent printer leads to the port window and the printer list
        Plug(printer);
        OpenLogo(832, 240);
        AnswerPort("COM9");
        m_ui->QueueBoxAnswer(IDNO);
        if (detected)
            m_ui->QueueBoxAnswer(IDOK);
        else
        {
            // With a silent printer the port window comes a second time before the printer list,
            // and each needs an answer of its own.
            AnswerPort("COM9");
            AnswerPrinterList("PELTOGUX");
        }
        Connect();
        EXPECT_EQ(m_doc->m_strModel, "PELTOGUX");
        // The cut before sending is tied to a detected printer, while the acknowledged store
        // depends on the model alone and is on in both passes.
        EXPECT_EQ(m_view->Link().m_bCutBeforeSend, detected ? TRUE : FALSE);
        EXPECT_TRUE(m_view->Link().m_bFlashAck);
        EXPECT_FALSE(enabled(cmd::ID_TEST_LOGO));
        EXPECT_FALSE(enabled(cmd::ID_PRINT_LOGO));
        EXPECT_TRUE(enabled(cmd::ID_PROGRAM_LOGO));
    }
}

TEST_F(ConnectTest, ASecondSpeedSearchFindsAPrinterTheFirstMissedAndRv7364zSearchesTheHighSpeedsFirst)
{
    struct Case {
        const char* model; // the document's model before the connect, and the printer
        int width, height;
        std::vector<int> firstSearch; // the speeds tried after 9600 in the first search
    };
    // For the ZT544 the first search runs 9600 (unanswered), 19200, 38400, 57600, 115200, and the
    // second succeeds at once at 9600. The RV7364Z goes through the same four other speeds from
    // the top down.
    const Case cases[] = {
        {"ZT544", 576, 120, {19200, 38400, 57600, 115200}},
        {"RV7364Z", 384, 192, {115200, 57600, 38400, 19200}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        TearDown();
        SetUp();
        Printer printer{c.model};
        printer.silentModelQueries = 1; // the first search's question at 9600
        Plug(printer);
        OpenLogo(c.width, c.height);
        // The order of speeds follows the model the document already has, so it must be set before
        // Connect. It also spares the Juv92 question, which is why a single box answer is queued.
        ForModel(c.model);
        AnswerPort("COM9");
        m_ui->QueueBoxAnswer(IDOK);
        Connect();
        EXPECT_EQ(BoxTexts(), std::vector<std::string>({std::string("It was detected printer ") + c.model}));
        EXPECT_EQ(Modals(), std::vector<UINT>({kPortWindow}));
        EXPECT_EQ(m_doc->m_strModel, c.model);
        EXPECT_TRUE(m_view->Link().m_bCutBeforeSend);
        const QStringList log = PrinterLog();
        // One question reached the printer intact in each search. The first went unanswered, so
        // the second search is what found the printer.
        EXPECT_EQ(log.filter("ident: 1D 49 01").size(), 2); // at 9600 in each search
        EXPECT_EQ(log.filter("model query not answered").size(), 1);
        // The first search's other speeds, as the bytes reached the printer.
        std::vector<int> tried;
        // Bytes sent at a wrong speed appear in the emulator's log as garbled, together with the
        // speed of the line.
        static const QRegularExpression garbled("^garbled \\(line (\\d+), printer 9600\\)");
        for (const QString& line : log)
            if (const auto m = garbled.match(line); m.hasMatch())
                if (tried.empty() || tried.back() != m.captured(1).toInt())
                    tried.push_back(m.captured(1).toInt());
        EXPECT_EQ(tried, c.firstSearch);
    }
}

TEST_F(ConnectTest, CancelledDetectionLeadsToThePortAndPrinterLists)
{
    struct Row {
        bool pickPrinter;
        const char* model; // the document's model afterwards
    };
    // A cancelled printer list leaves the model that detection stored.
    for (const Row& r : {Row{true, "GF969"}, Row{false, "ZT544"}})
    {
        SCOPED_TRACE(r.model);
        TearDown();
        SetUp();
        Plug({"ZT544"});
        OpenLogo(576, 216);
        m_view->Link().m_bFlashAck = TRUE; // left by an earlier printer
        AnswerPort("COM9");
        m_ui->QueueBoxAnswer(IDNO);
        m_ui->QueueBoxAnswer(IDCANCEL);
        AnswerPort("COM9");
        if (r.pickPrinter)
            AnswerPrinterList("GF969");
        Connect();
        EXPECT_EQ(BoxTexts(), std::vector<std::string>({kJuvQuestion, "It was detected printer ZT544"}));
        EXPECT_EQ(Modals(), std::vector<UINT>({kPortWindow, kPortWindow, kPrinterList}));
        EXPECT_EQ(m_doc->m_strModel, r.model);
        // The printer was detected but declined, so the flag that goes with an accepted detection
        // must stay off in both rows.
        EXPECT_FALSE(m_view->Link().m_bCutBeforeSend);
        EXPECT_FALSE(m_runner->IsLineOpenByProgram());
        // Cancelling the printer list ends the command before the printer values are read: the
        // height stays 0 and the flag left from before is untouched. Picking a printer loads 216
        // and clears the flag.
        EXPECT_EQ(m_doc->m_dwDotY, r.pickPrinter ? 216u : 0u);
        EXPECT_EQ(m_view->Link().m_bFlashAck, r.pickPrinter ? FALSE : TRUE);
    }
}

TEST_F(ConnectTest, SilentPrinterIsReportedBeforeThePortAndPrinterLists)
{
    Plug({"ZT544", false, true});
    OpenLogo(576, 216);
    AnswerPort("COM9");
    m_ui->QueueBoxAnswer(IDNO);
    AnswerPort("COM9");
    AnswerPrinterList("GF969");
    Connect();
    ASSERT_EQ(m_ui->Boxes().size(), 2u);
    ExpectBox(m_ui->Boxes()[1], "Printer not ready or wrong com port selected", "Autodetect printer", MB_OK,
              MB_ICONSTOP);
    // The detection's wait window is up while the silent line is asked, and gone before the box.
    const auto opened = m_ui->Records(UiRecord::Kind::ModelessOpen);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].caption.ToStdString(), "Autodetect printer");
    ASSERT_EQ(m_ui->Records(UiRecord::Kind::ModelessClose).size(), 1u);
    // The full record list keeps windows and boxes in the order they happened, so comparing two
    // positions tells which came first. The filtered lists used above cannot show that.
    const auto all = m_ui->Records();
    const auto closedAt = std::find_if(all.begin(), all.end(), [](const UiRecord& r) { return r.kind == UiRecord::Kind::ModelessClose; });
    const auto boxAt = std::find_if(all.begin(), all.end(), [](const UiRecord& r) {
        return r.kind == UiRecord::Kind::MessageBox && r.text == "Printer not ready or wrong com port selected";
    });
    EXPECT_LT(closedAt - all.begin(), boxAt - all.begin());
    EXPECT_EQ(Modals(), std::vector<UINT>({kPortWindow, kPortWindow, kPrinterList}));
    EXPECT_EQ(m_doc->m_strModel, "GF969");
    EXPECT_FALSE(m_runner->IsLineOpenByProgram());
}

TEST_F(ConnectTest, PrinterLeftAtAnotherSpeedIsDetectedWithoutThePortAndPrinterLists)
{
    // The JUV92 question is asked on the port's first Connect of the run only.
    auto connectDetects = [this](const char* when, bool asked) {
        SCOPED_TRACE(when);
        m_ui->ClearRecords();
        AnswerPort("COM9");
        if (asked)
            m_ui->QueueBoxAnswer(IDNO);
        m_ui->QueueBoxAnswer(IDOK);
        Connect();
        std::vector<std::string> boxes{"It was detected printer ZT544"};
        if (asked)
            boxes.insert(boxes.begin(), kJuvQuestion);
        EXPECT_EQ(BoxTexts(), boxes);
        EXPECT_EQ(Modals(), std::vector<UINT>({kPortWindow}));
        EXPECT_EQ(m_doc->m_strModel, "ZT544");
        EXPECT_TRUE(m_view->Link().m_bCutBeforeSend);
        EXPECT_FALSE(m_runner->IsLineOpenByProgram());
    };
    Printer fast{"ZT544"};
    fast.baud = 115200;
    Plug(fast);
    // The size matches the ZT544, so neither connect asks for a placement.
    OpenLogo(576, 120);
    connectDetects("started at 115200", true);

    // The Test leaves the printer at the job's speed.
    m_ui->ClearRecords();
    m_view->Sender().OnTestLogo();
    ASSERT_TRUE(PumpUntil([this] { return !m_view->Sender().Job().m_bThreadRunning; }, 60000));
    ASSERT_TRUE(m_ui->Boxes().empty()) << (BoxTexts().empty() ? "" : BoxTexts()[0]);
    connectDetects("after a Test", false);
}

TEST_F(ConnectTest, SharedModelCodeIsToldApartByTheSubModelOnBothRoads)
{
    struct Row {
        bool usb;
        int subModel;
        const char* text;
    };
    // One model code, two names: sub-model 2 is shown as the ECR FIVA and sub-model 1 as the plain
    // TOLVAN6. The third row repeats the first over USB, where the question must be asked as well.
    for (const Row& r : {Row{false, 2, "It was detected printer TOLVAN 6 ECR FIVA"},
                         Row{false, 1, "It was detected printer TOLVAN6"},
                         Row{true, 2, "It was detected printer TOLVAN 6 ECR FIVA"}})
    {
        SCOPED_TRACE(r.text);
        TearDown();
        SetUp();
        Printer printer{"TOLVAN6", r.usb};
        printer.subModel = r.subModel;
        Plug(printer);
        OpenLogo(384, 160);
        if (r.usb)
        {
            AnswerPort("USB");
            AnswerUsbPrinter();
        }
        else
        {
            AnswerPort("COM9");
            m_ui->QueueBoxAnswer(IDNO);
        }
        // Declining ends the detection road. No further answers are queued, so the windows after
        // it are cancelled and the last box is still the one under test.
        m_ui->QueueBoxAnswer(IDCANCEL);
        Connect();
        ASSERT_FALSE(m_ui->Boxes().empty());
        ExpectBox(m_ui->Boxes().back(), r.text, "Emblazer", MB_OKCANCEL, MB_ICONINFORMATION);
        EXPECT_EQ(m_doc->m_strModel, "TOLVAN6"); // stored before the answer
        EXPECT_TRUE(PrinterLog().contains("ident: 1D 49 04"));
    }
}

TEST_F(ConnectTest, UsbOnlyModelDetectedWithoutThePortWindow)
{
    Plug({"AL2", true});
    OpenLogo(384, 160);
    // With this model in the document, Connect goes straight to the installed printers. No port
    // answer is queued, since it would be taken by the wrong window.
    ForModel("AL2");
    AnswerUsbPrinter();
    m_ui->QueueBoxAnswer(IDOK);
    Connect();
    EXPECT_EQ(Modals(), std::vector<UINT>({kUsbPrinters}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>({"It was detected printer AL2"}));
    EXPECT_EQ(m_doc->m_strPortStatus, "USB");
    EXPECT_EQ(m_doc->m_strModel, "AL2");
    EXPECT_EQ(m_doc->m_strCfgFile.ToQString(), CfgFile("AL2"));
    EXPECT_TRUE(m_view->Link().m_bCutBeforeSend);
    // The chosen printer stays bound for the jobs.
    ASSERT_NE(m_view->Link().m_pUsbPrn, nullptr);
    EXPECT_EQ(m_view->Link().m_strUsbPrinter, "USB1");
    EXPECT_TRUE(m_view->Link().IsWindowsPrinterReady("USB1"));
    EXPECT_EQ(Frame()->GetPaneText(cmd::ID_INDICATOR_PORT), "USB");
}

TEST_F(ConnectTest, UsbDetectionComparesTheSecondCodeAndRefusesUnknownCodes)
{
    struct Row {
        int code;
        int secondCode;
        const char* box;
    };
    // In the first row the second code, 0xA3, makes the match although the first is 0x5F. With
    // 0x5F in both places the printer is refused, and so is the unlisted code 0x01.
    for (const Row& r : {Row{0x5F, 0xA3, "It was detected printer UQE2"},
                         Row{0x5F, 0x5F, "\"Warning! The Selected Printer is OFFLINE!\""},
                         Row{0x01, -1, "\"Warning! The Selected Printer is OFFLINE!\""}})
    {
        SCOPED_TRACE(r.box);
        TearDown();
        SetUp();
        Printer printer{"UQE2", true};
        printer.code = r.code;
        printer.secondCode = r.secondCode;
        Plug(printer);
        OpenLogo(576, 184);
        AnswerPort("USB");
        AnswerUsbPrinter();
        // Serves whichever box appears: the offer of a detected printer or the warning about a
        // refused one.
        m_ui->QueueBoxAnswer(IDOK);
        Connect(); // a refused printer leads to the port window, cancelled here
        ASSERT_FALSE(m_ui->Boxes().empty());
        const UiRecord box = m_ui->Boxes().front();
        const bool detected = r.secondCode == 0xA3;
        ExpectBox(box, r.box, detected ? "Emblazer" : "Error", detected ? MB_OKCANCEL : MB_OK,
                  detected ? MB_ICONINFORMATION : MB_ICONSTOP);
        // A refused printer must leave no trace: neither its name in the document nor a bound USB
        // object in the view.
        EXPECT_EQ(m_doc->m_strModel == "UQE2", detected);
        EXPECT_EQ(m_view->Link().m_pUsbPrn != nullptr, detected);
        if (!detected)
        {
            EXPECT_EQ(Modals(), std::vector<UINT>({kPortWindow, kUsbPrinters, kPortWindow}));
        }
    }
}

TEST_F(ConnectTest, LowerCaseComPortTakesTheUsbRoad)
{
    OpenLogo(576, 120);
    // The port text is compared with capitals in mind: "com2" does not count as a serial port.
    AnswerPort("com2");
    Connect(); // the installed-printer window and the second port window are cancelled
    EXPECT_TRUE(m_ui->Boxes().empty()); // no Juv92 question: not the serial road
    EXPECT_EQ(Modals(), std::vector<UINT>({kPortWindow, kUsbPrinters, kPortWindow}));
    EXPECT_EQ(m_view->Link().m_pUsbPrn, nullptr);
}

TEST_F(ConnectTest, ParallelPrinterWithoutTheInterfaceIsRefusedAndTheListShownAgain)
{
    OpenLogo(576, 216);
    m_view->Link().m_bFlashAck = TRUE;
    AnswerPort("LPT1");
    // The answers are taken one per window. The first choice is refused with a box, the list opens
    // again and the second choice goes through.
    AnswerPrinterList("GF969");   // no parallel interface
    AnswerPrinterList("BRIX744"); // has one, 384 x 232
    // The logo is 576 x 216 and the printer wants 384 x 232, so the placement window opens and
    // needs an answer too.
    AnswerPlacement(0);
    Connect();
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    ExpectBox(m_ui->Boxes()[0], "The printer GF969 doesn't support LPT Com Port", "Emblazer", MB_OK, MB_ICONSTOP);
    EXPECT_EQ(Modals(), std::vector<UINT>({kPortWindow, kPrinterList, kPrinterList, kPlacement}));
    EXPECT_EQ(m_doc->m_strModel, "BRIX744");
    EXPECT_EQ(m_doc->m_strPortStatus, "LPT1");
    EXPECT_EQ(m_doc->m_nWidth, 384);
    EXPECT_EQ(m_doc->m_nHeight, 232);
    EXPECT_FALSE(m_view->Link().m_bFlashAck);
}

TEST_F(ConnectTest, APortOfAnotherKindInTheSecondPortWindowTakesItsOwnRoad)
{
    struct Row {
        const char* road;
        std::vector<UINT> firstWindows; // before the second port window
    };
    // The parallel road checks the printer's interface; the first road's would not.
    for (const Row& r : {Row{"COM9", {kPortWindow}}, Row{"USB", {kPortWindow, kUsbPrinters}}})
    {
        SCOPED_TRACE(r.road);
        TearDown();
        SetUp();
        // Wrapped in a QByteArray so that the text is compared; two plain character pointers would
        // be compared by address.
        const bool serial = QByteArray(r.road) == "COM9";
        if (serial)
            Plug({"ZT544", false, true}); // silent: no detection
        OpenLogo(576, 216);
        AnswerPort(r.road);
        if (serial)
            m_ui->QueueBoxAnswer(IDNO);
        else
            m_ui->QueueDialogAnswer(IDCANCEL); // no installed printer chosen
        AnswerPort("LPT1");
        AnswerPrinterList("GF969");   // no parallel interface
        AnswerPrinterList("BRIX744"); // has one
        AnswerPlacement(0);
        Connect();
        ASSERT_FALSE(m_ui->Boxes().empty());
        ExpectBox(m_ui->Boxes().back(), "The printer GF969 doesn't support LPT Com Port", "Emblazer", MB_OK, MB_ICONSTOP);
        std::vector<UINT> windows = r.firstWindows;
        // From the second port window on both roads must go the same way, so the common windows
        // are appended to the row's own beginning.
        windows.insert(windows.end(), {kPortWindow, kPrinterList, kPrinterList, kPlacement});
        EXPECT_EQ(Modals(), windows);
        EXPECT_EQ(m_doc->m_strModel, "BRIX744");
        EXPECT_EQ(m_doc->m_strPortStatus, "LPT1");
    }
}

TEST_F(ConnectTest, APortTheUserMayNotOpenIsNamedWithTheGroupToJoin)
{
    const char* device = testing_support::kNoWriteFile;
    // Skipped where the test file can be opened after all, for instance by a user who may open
    // everything.
    if (!testing_support::NoWriteFileRefuses())
        GTEST_SKIP() << "no file refuses its opening here";
    struct Row {
        const char* port;
        std::string text;
        std::vector<UINT> windows;
    };
    const std::string remedy = ". Add your user to the group \"%1\" (sudo usermod -aG %1 $USER), then log out and in again.";
    // A single arg call replaces both places of %1, so the group name appears in the sentence and
    // in the command.
    auto with = [&](const char* group) { return QString::fromStdString(remedy).arg(group).toStdString(); };
    const std::vector<Row> rows{
        {"COM9", std::string("The serial port COM9 could not be opened: you may not open ") + device + with("dialout"),
         {kPortWindow, kPortWindow, kPrinterList}},
        {"USB", std::string("The USB printer USB1 could not be opened: you may not open ") + device + with("lp"),
         {kPortWindow, kUsbPrinters, kPortWindow, kPrinterList}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.port);
        TearDown();
        SetUp();
        const bool serial = QByteArray(r.port) == "COM9";
        // No emulator is plugged in here: the port name is mapped straight to a file that refuses
        // its opening.
        ASSERT_TRUE(WriteFile(m_registry, ReadFile(m_registry) + "\n[Ports]\n" + (serial ? "COM9=" : "USB1=") + device + "\n"));
        OpenLogo(576, 216);
        AnswerPort(r.port);
        if (serial)
            m_ui->QueueBoxAnswer(IDNO);
        else
            AnswerUsbPrinter();
        AnswerPort(r.port);
        m_ui->QueueDialogAnswer(IDCANCEL); // the printer list
        Connect();
        ASSERT_FALSE(m_ui->Boxes().empty());
        ExpectBox(m_ui->Boxes().back(), r.text.c_str(), "Error", MB_OK, MB_ICONSTOP);
        // The serial road has the Juv92 question before the error, the USB road has the error
        // alone.
        EXPECT_EQ(m_ui->Boxes().size(), serial ? 2u : 1u);
        EXPECT_EQ(Modals(), r.windows);
    }
}

TEST_F(ConnectTest, APrinterFileSizeNoPrinterHasIsNamedAndTheLogoKeepsItsSize)
{
    const struct {
        const char* from;
        const char* to;
        const char* message; // %1: the file
    } cases[] = {
        {"DotX = 384", "DotX = 16000", "DotX = 16000 in %1 is not a logo width (8 … 4096)"},
        {"NLoghi = 7", "NLoghi = 700", "NLoghi = 700 in %1 is not a number of logo slots (1 … 99)"},
    };
    // Read once before the loop, so each case changes the unaltered text and the previous case's
    // wrong value does not carry over.
    const QByteArray original = ReadFile(CfgFile("BRIX744"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.to);
        QByteArray file = original;
        // Without this check a line that is worded differently in the file would be left as it is,
        // and the case would test nothing.
        ASSERT_TRUE(file.contains(c.from));
        ASSERT_TRUE(WriteFile(CfgFile("BRIX744"), file.replace(c.from, c.to)));
        OpenLogo(576, 216);
        AnswerPort("LPT1");
        AnswerPrinterList("BRIX744");
        Connect();
        ASSERT_EQ(m_ui->Boxes().size(), 1u);
        const std::string message = QString::fromUtf8(c.message).arg(CfgFile("BRIX744")).toStdString();
        ExpectBox(m_ui->Boxes()[0], message.c_str(), "Emblazer", MB_OK, MB_ICONSTOP);
        // The wrong width is named in the box but not taken over, and the logo is not refitted to
        // it.
        EXPECT_EQ(m_doc->m_dwDotX, 0u);
        EXPECT_EQ(m_doc->m_nWidth, 576);
        EXPECT_EQ(m_doc->m_nHeight, 216);
    }
}

TEST_F(ConnectTest, AFlagThatIsNoNumberIsNamedWhileAMissingOneEndsTheCommandSilently)
{
    // Three flags on the parallel road and one on the USB road, each with a value that is not an
    // unsigned number: letters after it, a word, a minus sign. The last two cases remove the line,
    // which ends the command without a box.
    const struct {
        const char* road; // the port chosen: the parallel or the USB road
        const char* from;
        const char* to; // "" empties the line
        const char* message; // %1: the file; null: no box
    } cases[] = {
        {"LPT1", "ParallelInterface = 1", "ParallelInterface = 1x",
         "ParallelInterface = 1x in %1 is not a flag (0 … 4294967295)"},
        {"LPT1", "PrnLogoFlash = 0", "PrnLogoFlash = yes", "PrnLogoFlash = yes in %1 is not a flag (0 … 4294967295)"},
        {"LPT1", "USBInterface = 1", "USBInterface = -1", "USBInterface = -1 in %1 is not a flag (0 … 4294967295)"},
        {"USB", "USBInterface = 1", "USBInterface = 1x", "USBInterface = 1x in %1 is not a flag (0 … 4294967295)"},
        {"LPT1", "ParallelInterface = 1", "", nullptr},
        {"LPT1", "PrnLogoFlash = 0", "", nullptr},
    };
    const QByteArray original = ReadFile(CfgFile("BRIX744"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.road) + ": " + c.from + " -> " + c.to);
        QByteArray file = original;
        ASSERT_TRUE(file.contains(c.from));
        ASSERT_TRUE(WriteFile(CfgFile("BRIX744"), file.replace(c.from, c.to)));
        OpenLogo(576, 216);
        AnswerPort(c.road);
        if (QByteArray(c.road) == "USB")
        {
            // The USB road needs two more answers: the installed-printer window is cancelled, and
            // the port window that follows gets USB again before the printer list.
            m_ui->QueueDialogAnswer(IDCANCEL); // no installed printer chosen: no detection
            AnswerPort("USB");
        }
        AnswerPrinterList("BRIX744");
        Connect();
        if (c.message)
        {
            ASSERT_EQ(m_ui->Boxes().size(), 1u);
            const std::string message = QString::fromUtf8(c.message).arg(CfgFile("BRIX744")).toStdString();
            ExpectBox(m_ui->Boxes()[0], message.c_str(), "Emblazer", MB_OK, MB_ICONSTOP);
        }
        else
        {
            EXPECT_TRUE(m_ui->Boxes().empty()) << BoxTexts().front();
        }
        // Ended before the logo was refitted; nothing was programmed or shown as connected.
        EXPECT_EQ(m_doc->m_nWidth, 576);
        EXPECT_EQ(m_doc->m_nHeight, 216);
        EXPECT_EQ(m_doc->m_nPrnLogoFlash, 0);
        // The parallel road and the USB road open different windows, so the test looks for the
        // placement window alone instead of comparing the whole list.
        const std::vector<UINT> modals = Modals();
        EXPECT_TRUE(std::find(modals.begin(), modals.end(), kPlacement) == modals.end());
    }
    // Puts the printer file back as it was before the cases changed it.
    ASSERT_TRUE(WriteFile(CfgFile("BRIX744"), original));
}

TEST_F(ConnectTest, UsbPrinterWithoutTheInterfaceEndsTheCommand)
{
    OpenLogo(576, 216);
    AnswerPort("USB");
    m_ui->QueueDialogAnswer(IDCANCEL); // no installed printer chosen: no detection
    AnswerPort("USB");
    AnswerPrinterList("GF969");
    Connect();
    // On the parallel road the same refusal brings the printer list back; on the USB road the box
    // ends the command.
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    ExpectBox(m_ui->Boxes()[0], "The printer GF969 doesn't support USB Com Port", "Emblazer", MB_OK, MB_ICONSTOP);
    EXPECT_EQ(m_doc->m_dwDotY, 0u); // ended before the printer values
}

// Refitting, reached through a connect on the parallel road (no port is opened there).
TEST_F(ConnectTest, OtherPrinterSizeRefitsTheLogoByThePlacementChosen)
{
    using Check = std::function<bool(int x, int y, bool black)>;
    struct Row {
        const char* name;
        int oldW, oldH, newW, newH;
        int index; // the placement window's choice
        Check check;
    };
    // Center: the 20 extra columns give a margin of 10 on each side, and the 20 missing rows cut
    // 10 at the top, hence x - 10 and y + 10. Stretch halves 96 to 48, and a dot is black when any
    // of its four sources is. Tile repeats every 40 columns and 30 rows. Resize takes the smaller
    // factor, 2 rather than 4, so the 100 rows start at (200 - 100) / 2 = 50.
    const Row rows[] = {
        {"Center", 100, 100, 120, 80, 0,
         [](int x, int y, bool black) { return black == (x >= 10 && x < 110 && PatternDot(x - 10, y + 10)); }},
        {"Left", 100, 100, 120, 80, 1,
         [](int x, int y, bool black) { return black == (x < 100 && PatternDot(x, y)); }},
        {"Stretch", 96, 96, 48, 48, 2,
         [](int x, int y, bool black) {
             const bool any = PatternDot(2 * x, 2 * y) || PatternDot(2 * x + 1, 2 * y) || PatternDot(2 * x, 2 * y + 1)
                 || PatternDot(2 * x + 1, 2 * y + 1);
             return black == any;
         }},
        {"Tile", 40, 30, 96, 96, 3, [](int x, int y, bool black) { return black == PatternDot(x % 40, y % 30); }},
        // Twice as large with the proportions kept: 200 x 100, centred in 200 x 200.
        {"Resize", 100, 50, 200, 200, 4,
         [](int x, int y, bool black) { return black == (y >= 50 && y < 150 && PatternDot(x / 2, (y - 50) / 2)); }},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        // Read after this row's SetUp, because the replacements find their place only while the
        // file still says 384 and 232.
        QByteArray cfg = ReadFile(CfgFile("BRIX744"));
        cfg.replace("DotX = 384", "DotX = " + QByteArray::number(r.newW));
        cfg.replace("DotY = 232", "DotY = " + QByteArray::number(r.newH));
        // The transfer commands give the new size too, or the file is refused.
        cfg.replace("30 1D\r\n", "{widthbytes} {heightbytes}\r\n");
        ASSERT_TRUE(WriteFile(CfgFile("BRIX744"), cfg));
        OpenLogo(r.oldW, r.oldH);
        AnswerPort("LPT1");
        AnswerPrinterList("BRIX744");
        AnswerPlacement(r.index);
        Connect();
        EXPECT_EQ(Modals(), std::vector<UINT>({kPortWindow, kPrinterList, kPlacement}));
        ASSERT_EQ(m_doc->m_nWidth, r.newW);
        ASSERT_EQ(m_doc->m_nHeight, r.newH);
        ASSERT_EQ(m_doc->m_bitmap.GetSize(), CSize(r.newW, r.newH));
        // The document must draw on the view's memory context again after the refit; the pixel
        // check below reads that context.
        ASSERT_EQ(m_doc->m_pMemDC, &m_view->m_dcLogo);
        // Counts the wrong dots and checks the sum once. An expectation per dot could report up to
        // 40000 failures for the largest logo.
        int wrong = 0;
        for (int y = 0; y < r.newH; ++y)
            for (int x = 0; x < r.newW; ++x)
                wrong += !r.check(x, y, m_view->m_dcLogo.GetPixel(x, y) == RGB(0, 0, 0));
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(m_doc->m_bitmap.IsMonochrome());
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(Frame()->GetPaneText(cmd::ID_INDICATOR_SIZE),
                  LoadStringResource(ids::IDS_SIZE) + CString::Formatted("X:%.2d, Y:%.2d", r.newW, r.newH));
    }
}

TEST_F(ConnectTest, ATestWhileMagnifiedSendsTheMagnifiedEdit)
{
    Plug({"ZT544"});
    OpenLogo(576, 120);
    AnswerPort("COM9");
    m_ui->QueueBoxAnswer(IDNO);
    m_ui->QueueBoxAnswer(IDOK);
    Connect();
    ASSERT_EQ(m_doc->m_strModel, "ZT544");
    // The edit is made while the view is magnified and is not followed by leaving the magnified
    // view, so the job itself has to bring it into the logo.
    MagnifyAndEditDot35();

    m_ui->ClearRecords();
    m_view->Sender().OnTestLogo();
    ASSERT_TRUE(PumpUntil([this] { return !m_view->Sender().Job().m_bThreadRunning; }, 60000));
    EXPECT_TRUE(m_ui->Boxes().empty()) << (BoxTexts().empty() ? "" : BoxTexts()[0]);
    QByteArray ram;
    m_runner->WithEngine([&](sim::SimEngine& e) { ram = e.Ram(); });
    // 576 dots are 72 bytes per row, times 120 rows: 8640 bytes. The size must be right before the
    // loop below indexes the array.
    ASSERT_EQ(ram.size(), 576 / 8 * 120);
    int wrong = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 576; ++x)
            wrong += ((BYTE(ram[y * 72 + x / 8]) & (0x80 >> (x % 8))) != 0) != EditedDot(x, y);
    EXPECT_EQ(wrong, 0);
}

TEST_F(ConnectTest, ARefitWhileMagnifiedTakesTheMagnifiedEditAndShowsTheWholeNewLogo)
{
    QByteArray cfg = ReadFile(CfgFile("BRIX744"));
    // The new size of 120 x 80 is wider and lower than the logo of 100 x 100, so the refit has to
    // add columns and cut rows.
    cfg.replace("DotX = 384", "DotX = 120");
    cfg.replace("DotY = 232", "DotY = 80");
    cfg.replace("30 1D\r\n", "{widthbytes} {heightbytes}\r\n");
    ASSERT_TRUE(WriteFile(CfgFile("BRIX744"), cfg));
    OpenLogo(100, 100);
    MagnifyAndEditDot35();
    AnswerPort("LPT1");
    AnswerPrinterList("BRIX744");
    AnswerPlacement(1); // Left
    Connect();
    ASSERT_EQ(m_doc->m_bitmap.GetSize(), CSize(120, 80));
    EXPECT_FALSE(m_view->m_bZoomed);
    int wrong = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            wrong += (m_view->m_dcLogo.GetPixel(x, y) == RGB(0, 0, 0)) != (x < 100 && EditedDot(x, y));
    EXPECT_EQ(wrong, 0);
    const QImage shown = m_view->GetCanvas()->RenderContent();
    // The canvas must show the complete new logo at its own size, with no remainder of the
    // magnified area.
    ASSERT_EQ(shown.size(), QSize(120, 80));
    EXPECT_EQ(shown, *m_view->m_dcLogo.Surface());
}

TEST_F(ConnectTest, ReplyTimeoutIsChangedAndPutBackOrReportedWhenThePortRefuses)
{
    Plug({"ZT544"});
    OpenLogo(576, 120);
    ForModel("ZT544");
    m_doc->m_strPortStatus = "COM9";
    // The link holds this object by a plain pointer, so the test deletes it at the end and clears
    // the pointer.
    m_view->Link().m_pSerialPrn = new CCsGenericPrn;
    ASSERT_EQ(m_view->Link().OpenSerialLink(&m_doc->m_cfgPrn), 1);
    _CalcTimeout before;
    ASSERT_TRUE(m_view->Link().m_pSerialPrn->GetCurrentTimeoutSystem(before));
    // SetReplyTimeout also sets the per-byte time to 1. The unusual 7 shows later that the whole
    // earlier record came back and not just the reply time.
    before.dwWritePerByte = 7;
    ASSERT_TRUE(m_view->Link().m_pSerialPrn->SetNewTimeoutSystem(before));

    ASSERT_EQ(m_view->Link().SetReplyTimeout(250), 1);
    _CalcTimeout now;
    ASSERT_TRUE(m_view->Link().m_pSerialPrn->GetCurrentTimeoutSystem(now));
    _CalcTimeout expected = before;
    expected.dwReplyTimeout = 250;
    expected.dwWritePerByte = 1;
    EXPECT_EQ(now, expected);
    ASSERT_EQ(m_view->Link().RestoreReplyTimeout(), 1);
    ASSERT_TRUE(m_view->Link().m_pSerialPrn->GetCurrentTimeoutSystem(now));
    EXPECT_EQ(now, before);
    EXPECT_TRUE(m_ui->Boxes().empty());

    // A closed port gives neither its record nor takes a new one.
    m_view->Link().CloseSerialLink();
    // Each refused call shows one box: the first because the record cannot be read, the second
    // because it cannot be set. The two texts are checked in that order below.
    EXPECT_EQ(m_view->Link().SetReplyTimeout(250), 0);
    EXPECT_EQ(m_view->Link().RestoreReplyTimeout(), 0);
    delete m_view->Link().m_pSerialPrn;
    m_view->Link().m_pSerialPrn = nullptr;
    ASSERT_EQ(m_ui->Boxes().size(), 2u);
    ExpectBox(m_ui->Boxes()[0], "It's impossible loading timeout settings for this communication port.", "Error",
              MB_OK, MB_ICONEXCLAMATION);
    ExpectBox(m_ui->Boxes()[1], "It's impossible setting new timeout settings for this communication port.", "Error",
              MB_OK, MB_ICONEXCLAMATION);
}

TEST_F(ConnectTest, CommandsAreAvailableForALogoAndAfterAPortChoice)
{
    OpenLogo(576, 120);
    auto enabled = [this](UINT id) {
        CCmdUI state(id);
        m_view->OnUpdateCmdMsg(&state);
        return bool(state.m_bEnabled);
    };
    EXPECT_TRUE(enabled(cmd::ID_CONNECT_PRINTER));
    // Changing the port needs one to have been chosen. The choice counts from the port window on,
    // so the command becomes available although the connect is broken off at the printer list.
    EXPECT_FALSE(enabled(cmd::ID_CHANGE_COM_PORT));
    AnswerPort("LPT1");
    ASSERT_TRUE(Frame()->RunCommand(cmd::ID_CONNECT_PRINTER)); // the printer list is cancelled
    EXPECT_TRUE(enabled(cmd::ID_CHANGE_COM_PORT));
    // With this option bit set both commands are off, even though a logo is open and a port was
    // chosen.
    m_app->m_dwKxOptions = 0x1;
    EXPECT_FALSE(enabled(cmd::ID_CONNECT_PRINTER));
    EXPECT_FALSE(enabled(cmd::ID_CHANGE_COM_PORT));
}

} // namespace
