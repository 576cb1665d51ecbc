// SPDX-License-Identifier: Apache-2.0
#include "PortJob.h"
#include "PortJobHost.h"

#include "ExitCodes.h"
#include "app/EmblazerApp.h"
#include "dialogs/BaudRateDlg.h"
#include "dialogs/ChooseLogoDlg.h"
#include "dialogs/ImagePositionDlg.h"
#include "dialogs/SelectPrinterDlg.h"
#include "dialogs/SubLogosDlg.h"
#include "document/BmpFile.h"
#include "document/EmblazerDoc.h"
#include "libs/dialogs/DialogInit.h"
#include "libs/dialogs/DialogSelPrn.h"
#include "libs/dialogs/DiaologSelectComPort.h"
#include "libs/ports/NetAddress.h"
#include "libs/ports/NetPort.h"
#include "libs/ports/UsbPort.h"
#include "libs/ports/UsbPrinters.h"
#include "libs/ports/SerialPort.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "transmission/ModelSets.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <algorithm>

namespace {

// Past the worker's last step once it has cleared its running flag; reached only by a worker that
// did not end on the loop's watch (a cancelled run).
constexpr DWORD kWorkerEndMs = 5000;

const char* const kPlacements[] = {"center", "left", "stretch", "tile", "resize"};

// Log lines of the job that mean the printer was not there or did not answer.
bool NamesAbsentPrinter(const QString& failure)
{
    for (const char* words : {"does not answer", "NOT passed", "could not be opened", "is not the logo's printer"})
        if (failure.contains(QLatin1String(words)))
            return true;
    return false;
}

// The printer is not there, or not the printer the logo is for: the USB road's boxes.
bool ShowsAbsentPrinter(const CConsoleUserInterface::Box& box)
{
    return box.text == LoadStringResource(ids::IDS_PRINTER_OFFLINE).ToQString()
        || box.text == LoadStringResource(ids::IDS_PRINTER_MISMATCH).ToQString();
}

// The printer answered that it will not take the logo: the firmware families' error boxes.
bool ShowsPrinterRefusal(const CConsoleUserInterface::Box& box)
{
    return box.caption == LoadStringResource(ids::IDS_FAMILY_SERIOUS_CAPTION).ToQString()
        || box.caption == LoadStringResource(ids::IDS_FAMILY_CHECKSUM_CAPTION).ToQString();
}

} // namespace

PortJob::PortJob(const SendRequest& request, const QString& port, CConsoleUserInterface& console, bool labelled)
    : m_request(request), m_console(console)
{
    m_result.port = port;
    // A USB printer is reached through the port window's one "USB" line and then chosen by name.
    if (!ports::UsbDeviceForPrinter(CString(port)).IsEmpty())
        m_usbPrinter = port;
    m_doc = std::make_unique<CEmblazerDoc>();
    m_host = std::make_unique<CPortJobHost>(*m_doc);
    if (labelled)
        m_console.SetLabel(Window(), port);
}

CWnd* PortJob::Window() const
{
    return m_host ? &m_host->Window() : nullptr;
}

CLogoSender& PortJob::Sender() const
{
    return m_host->Sender();
}

PortJob::~PortJob()
{
    if (!m_bFinished)
        Finish();
}

bool PortJob::Fail(int code, const QString& message)
{
    m_result.code = code;
    m_result.message = message;
    return false;
}

void PortJob::Refuse(const QString& why, int code)
{
    // The first refusal names the job's end; the message is read only after the worker has ended.
    int none = 0;
    if (m_nRefusal.compare_exchange_strong(none, code))
        m_result.message = why;
    m_console.Note(Window(), why);
}

bool PortJob::OpenLogo()
{
    QString path = m_request.logo;
    if (path.isEmpty())
    {
        // Detection needs a document to connect: a blank one-dot-high logo, never sent.
        QImage blank(8, 1, QImage::Format_Mono);
        blank.fill(1);
        m_scratch = std::make_unique<QTemporaryDir>();
        path = m_scratch->filePath("detect.bmp");
        if (!m_scratch->isValid() || !blank.save(path, "BMP"))
            return Fail(cli::kFailed, "cannot write a scratch logo for the detection");
    }
    if (!(m_sharedLogo ? m_doc->OpenDecodedPicture(CString(path), *m_sharedLogo) : m_doc->OnOpenDocument(CString(path))))
        return Fail(cli::kRefused, QString("%1 cannot be opened as a logo").arg(path));
    m_doc->SetTitle(CString(QFileInfo(path).fileName()));
    if (!m_doc->m_bMonochrome)
    {
        m_console.Note(Window(), QString("%1 is not black and white: converted at threshold %2 (--threshold)")
                                         .arg(path).arg(m_request.threshold));
        m_doc->ConvertToBlackWhite(m_doc->m_nWidth, m_doc->m_nHeight, m_request.threshold);
    }
    return true;
}

bool PortJob::Prepare()
{
    if (!OpenLogo())
        return false;
    // Each port's log is named after the document's title: one log per port.
    m_doc->SetTitle(m_doc->GetTitle() + CString(" " + m_result.port));
    m_doc->m_strModel.Empty();
    m_doc->m_strCfgFile.Empty();
    m_doc->m_dwDotX = 0;
    m_doc->m_dwDotY = 0;
    m_host->Attach();
    PrinterDataOptions& options = m_host->m_options;
    options.bReverseImage = m_request.reverseImage;
    options.bReverseRow = m_request.reverseRow;
    options.bReverseColor = m_request.reverseColor;
    options.bThinFrame = m_request.thinFrame;
    options.bBoldFrame = m_request.boldFrame;
    options.bDoubleFrame = m_request.doubleFrame;

    if (m_request.detect || m_request.model.isEmpty())
    {
        m_host->Link().OnConnectPrinter();
    }
    else
    {
        CEmblazerApp* app = TheApp();
        CString file;
        for (const CPrinterEntry& entry : app->m_pCfgFileApp->GetPrinterList())
            if (entry.m_strModel.CompareNoCase(CString(m_request.model)) == 0)
            {
                m_request.model = entry.m_strModel.ToQString();
                file = entry.m_strFile;
            }
        if (file.IsEmpty())
            return Fail(cli::kRefused, QString("%1 is not an installed printer (see the installation's printer list)")
                                           .arg(m_request.model));
        m_doc->m_strPortStatus = m_usbPrinter.isEmpty() ? CString(m_result.port) : CString("USB");
        m_host->Link().m_bPortChosen = TRUE;
        if (!m_host->Link().ConnectNamedPrinter(CString(m_request.model), file))
            return Fail(cli::kRefused, QString("the printer file of %1 cannot be used").arg(m_request.model));
    }
    QCoreApplication::processEvents();
    if (m_nRefusal || m_console.RefusedFor(Window()))
        return Fail(m_nRefusal ? int(m_nRefusal) : cli::kRefused,
                    m_nRefusal ? m_result.message : QStringLiteral("a question was left unanswered"));
    m_result.model = m_doc->m_strModel.ToQString();
    m_result.printerFile = m_doc->m_strCfgFile.ToQString();
    if (m_doc->m_dwDotX == 0 || m_result.model.isEmpty())
    {
        if (m_console.RefusedFor(Window()))
            return Fail(cli::kRefused, "a question was left unanswered");
        return Fail(cli::kNoPrinter, QString("no printer was identified at %1").arg(m_result.port));
    }
    return true;
}

void PortJob::QueryLine()
{
    if (ports::IsNetworkPort(CString(m_result.port)))
        QueryNetLine();
    else if (m_usbPrinter.isEmpty())
        QuerySerialLine();
    else
        QueryUsbLine();
}

void PortJob::QueryNetLine()
{
    // The detection leaves its link open; a printer named by --model has none yet.
    CPrinterLink& link = m_host->Link();
    const size_t boxes = m_console.BoxesOf(Window()).size();
    if ((!link.HoldsNetLink(CString(m_result.port)) && !link.OpenNetLink()) || !link.CheckNetPrinter())
    {
        const auto shown = m_console.BoxesOf(Window());
        Fail(cli::kNoPrinter, shown.size() > boxes ? shown.back().text
                                                   : QString("the printer at %1 does not answer").arg(m_result.port));
        return;
    }
    CString release;
    const BOOL answered = link.m_pUsbPrn->GetReleaseSwStampante(release);
    link.CloseUsbLink();
    TakeRelease(answered, release);
}

void PortJob::QuerySerialLine()
{
    CCsGenericPrn line;
    if (!line.InitThisObject(Window(), CString(m_result.port), 1, CString(), &m_doc->m_cfgPrn))
    {
        const ports::OpenFailure failure = line.LastOpenFailure();
        Fail(cli::kNoPrinter, QString("the port %1 cannot be opened: %2")
                                  .arg(m_result.port, ports::DescribeOpenFailure(failure, "a serial device", ports::kSerialGroup)
                                                          .ToQString()));
        return;
    }
    if (line.PubAutodetectBaudRate(m_doc->m_bGSImodel, Window(), 0, 1, 0))
    {
        m_result.speed = QString::number(line.GetBaudRate());
        // A JUV92 has a release query of its own, the one its jobs read.
        CString release;
        const BOOL answered = models::SerialSpeedRow(m_doc->m_strModel) == models::SpeedRow::Juv92
            ? line.GetReleaseFirmwareJuv92(release)
            : line.GetReleaseSwStampante(release);
        TakeRelease(answered, release);
    }
    else
    {
        Fail(cli::kNoPrinter, QString("the printer at %1 no longer answers").arg(m_result.port));
    }
    line.DeInitializePort();
}

void PortJob::QueryUsbLine()
{
    // The detection leaves its link open for the jobs; a printer named by --model has none yet.
    CPrinterLink& link = m_host->Link();
    if ((!link.m_pUsbPrn || link.m_strUsbPrinter.IsEmpty()) && !link.OpenUsbLink())
    {
        link.CloseUsbLink();
        Fail(cli::kNoPrinter, QString("the USB printer %1 cannot be opened").arg(m_result.port));
        return;
    }
    // The job's own check: the printer is there and answers the model's code, else its box.
    const size_t boxes = m_console.BoxesOf(Window()).size();
    if (!link.CheckUsbPrinter())
    {
        const auto shown = m_console.BoxesOf(Window());
        Fail(cli::kNoPrinter, shown.size() > boxes ? shown.back().text
                                                   : QString("the printer at %1 no longer answers").arg(m_result.port));
        return;
    }
    CString release;
    const BOOL answered = link.m_pUsbPrn->GetReleaseSwStampante(release);
    link.CloseUsbLink();
    TakeRelease(answered, release);
}

void PortJob::TakeRelease(BOOL answered, const CString& release)
{
    QString text = answered ? release.ToQString().trimmed() : QString();
    if (text.isEmpty())
    {
        Fail(cli::kNoPrinter, QString("the printer at %1 does not answer the firmware release query").arg(m_result.port));
        return;
    }
    // The printer's text goes to a terminal: no control characters of its own.
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    m_result.release = text;
}

int PortJob::Answer(CDialog& dialog)
{
    if (auto* ports = dynamic_cast<CDiaologSelectComPort*>(&dialog))
    {
        const QString line = m_usbPrinter.isEmpty() ? m_result.port : QStringLiteral("USB");
        for (size_t i = 0; i < ports->m_ports.size(); ++i)
            if (ports->m_ports[i].name.ToQString() == line)
            {
                ports->m_nSelected = int(i);
                return IDOK;
            }
        // A network printer given by its address has no line of the window: it is the port chosen.
        if (line.startsWith(QLatin1String("tcp://")) && ports::IsNetworkPort(CString(line)))
        {
            ports->m_ports.push_back({CString(line), CString(line), CString("network printer"), CString()});
            ports->m_nSelected = int(ports->m_ports.size() - 1);
            return IDOK;
        }
        return IDCANCEL;
    }
    if (auto* usb = dynamic_cast<CDialogSelPrn*>(&dialog))
    {
        for (size_t i = 0; i < usb->m_printers.size(); ++i)
            if (usb->m_printers[i].name.ToQString() == m_usbPrinter)
            {
                usb->m_nSelected = int(i);
                return IDOK;
            }
        Refuse(QString("%1 is not an installed USB printer.").arg(m_result.port), cli::kNoPrinter);
        return IDCANCEL;
    }
    if (auto* printers = dynamic_cast<CSelectPrinterDlg*>(&dialog))
    {
        // Detection found nothing: the model named is the fall-back, else the connect ends.
        const auto& table = TheApp()->m_pCfgFileApp->GetPrinterList();
        for (size_t i = 0; i < table.size(); ++i)
            if (!m_request.model.isEmpty() && table[i].m_strModel.CompareNoCase(CString(m_request.model)) == 0)
            {
                m_console.Note(Window(), QString("No printer detected: using %1 (--model).").arg(m_request.model));
                printers->m_nSelected = int(i);
                return IDOK;
            }
        m_console.Note(Window(), "No printer detected; give --model NAME to name it.");
        return IDCANCEL;
    }
    if (auto* position = dynamic_cast<CImagePositionDlg*>(&dialog))
    {
        const int placement = m_request.placement < 0 ? CImagePositionDlg::kStartIndex : m_request.placement;
        if (!m_request.logo.isEmpty())
            m_console.Note(Window(), QString("The logo is %1 x %2 dots, the printer's %3 x %4: placed %5 (--placement).")
                                         .arg(m_doc->m_nWidth).arg(m_doc->m_nHeight).arg(m_doc->m_dwDotX)
                                         .arg(m_doc->m_dwDotY).arg(kPlacements[placement]));
        position->m_nIndex = placement;
        return IDOK;
    }
    if (auto* choose = dynamic_cast<CChooseLogoDlg*>(&dialog))
    {
        if (m_request.slot <= 0 || m_request.slot > choose->GetCount())
        {
            Refuse(m_request.slot <= 0 ? QString("Choose the logo's slot with --slot N (1-%1).").arg(choose->GetCount())
                                       : QString("--slot %1: this printer keeps slots 1-%2.")
                                             .arg(m_request.slot).arg(choose->GetCount()));
            return IDCANCEL;
        }
        choose->m_nSelected = m_request.slot - 1;
        return IDOK;
    }
    if (auto* sub = dynamic_cast<CSubLogosDlg*>(&dialog))
    {
        sub->m_nChoice = m_request.subLogos ? 1 : 0;
        for (int i = 0; i < 4; ++i)
            sub->m_bSub[i] = (m_request.subLogos >> i) & 1 ? TRUE : FALSE;
        return IDOK;
    }
    if (auto* baud = dynamic_cast<CBaudRateDlg*>(&dialog))
    {
        for (int index = 0; CBaudRateDlg::BaudOfIndex(index) != 0; ++index)
            if (CBaudRateDlg::BaudOfIndex(index) == DWORD(m_request.speed))
            {
                baud->m_nIndex = index;
                return IDOK;
            }
        Refuse(QString("The %1 takes its line speed from the \"%2\" window: give --speed 9600, 19200 or 38400.")
                   .arg(m_result.model, dialog.GetTitle().ToQString()));
        return IDCANCEL;
    }
    // The printer notice asks a person to check the printer before the port opens: the command was that.
    if (dynamic_cast<CDialogInitBase*>(&dialog))
        return IDOK;
    Refuse(QString("The \"%1\" window cannot be answered on the command line.").arg(dialog.GetTitle().ToQString()));
    return IDCANCEL;
}

QString PortJob::Unavailable() const
{
    const bool memory = IsMemoryCommand();
    const UINT id = m_request.command == SendRequest::Command::Test ? cmd::ID_TEST_LOGO
        : m_request.command == SendRequest::Command::Program        ? cmd::ID_PROGRAM_LOGO
        : memory                                                    ? cmd::ID_PRINTER_MEMORY
                                                                    : cmd::ID_PRINT_LOGO;
    // The menu's own rule, which its update handlers enable by.
    if (memory)
        return m_host->Sender().PrinterMemoryUnavailable().ToQString();
    return m_host->Sender().SendCommandUnavailable(id).ToQString();
}

void PortJob::Start()
{
    if (const QString why = Unavailable(); !why.isEmpty())
    {
        Fail(cli::kRefused, why);
        return;
    }
    m_nBoxesBefore = m_console.BoxesOf(Window()).size();
    m_timer.start();
    m_bStarted = true;
    if (m_request.command == SendRequest::Command::Print)
    {
        if (m_request.subLogos && !m_host->Link().IsFiscalModel())
        {
            Refuse(QString("--sub-logos: the %1 prints its logos whole.").arg(m_result.model));
            m_nPrinted = 0;
            return;
        }
        // Print Logo is the editor's own command on the user-interface thread: it ends here.
        m_nPrinted = m_host->Sender().DoPrintLogo();
    }
    else if (IsMemoryCommand())
    {
        // As the editor's Printer Memory..., on the user-interface thread.
        using Action = CLogoSender::MemoryAction;
        const Action action = m_request.command == SendRequest::Command::Slots ? Action::List
            : m_request.all                                                   ? Action::EraseAll
                                                                              : Action::Erase;
        CString report;
        m_nPrinted = m_host->Sender().DoPrinterMemory(action, m_request.slot, report);
        m_result.report = report.ToQString();
    }
    else if (m_request.command == SendRequest::Command::Program)
        m_host->Sender().OnProgramLogo();
    else
        m_host->Sender().OnTestLogo();
}

bool PortJob::Running() const
{
    // The worker clears the sender's running flag before its thread stores the exit code: the job
    // runs until the thread itself has ended.
    return m_bStarted && m_host && m_host->Sender().m_pThreadLogo && !m_host->Sender().m_pThreadLogo->HasFinished();
}

void PortJob::Cancel()
{
    m_bCancelled = true;
    if (Running())
        m_host->Sender().CancelJob();
}

void PortJob::Watch()
{
    // The port pane shows the line's settings while the job holds the port.
    const QString pane = m_host->Link().GetPortPaneText().ToQString();
    const int colon = pane.indexOf(QLatin1String(": "));
    if (colon > 0)
        m_result.speed = pane.mid(colon + 2).section(',', 0, 0);
}

int PortJob::Classify()
{
    if (m_nRefusal)
        return m_nRefusal;
    if (m_console.RefusedFor(Window()))
        return cli::kRefused;
    if (m_bCancelled)
        return cli::kCancelled;
    const auto all = m_console.BoxesOf(Window());
    const std::vector<CConsoleUserInterface::Box> boxes(all.begin() + qMin(all.size(), m_nBoxesBefore), all.end());
    if (std::any_of(boxes.begin(), boxes.end(), ShowsAbsentPrinter))
        return cli::kNoPrinter;
    // A network printer not reached or not answering before anything was sent (its name not
    // resolved, nothing listening, no answer in time, busy with another client).
    if (m_host->Link().LastNetFailure() != TcpLine::Failure::None && !m_host->Sender().m_bJobDataSent)
        return cli::kNoPrinter;
    if (m_request.command == SendRequest::Command::Print || IsMemoryCommand())
        return !boxes.empty() && NamesAbsentPrinter(boxes.back().text) ? cli::kNoPrinter : cli::kTransferFailed;
    // Only a printer that answered no refused: a line lost after the data is a cut transfer.
    if (m_host->Sender().m_bPrinterRefused || std::any_of(boxes.begin(), boxes.end(), ShowsPrinterRefusal))
        return cli::kStoreRefused;
    if (!m_host->Sender().m_bJobDataSent && m_result.bytes == 0 && NamesAbsentPrinter(m_host->Sender().GetJobFailure().ToQString()))
        return cli::kNoPrinter;
    // A window left unanswered ends the job refused and says so; a cancel without a signal or a
    // refusal of this job's is still no success.
    return m_host->Sender().WasJobCancelled() ? cli::kRefused : cli::kTransferFailed;
}

PortResult PortJob::Finish()
{
    if (m_bFinished)
        return m_result;
    m_bFinished = true;
    if (m_bStarted)
    {
        // The worker's exit code and what it left are read once its thread has ended (joined).
        CWinThread* worker = m_host->Sender().m_pThreadLogo.get();
        if (worker && worker->Join(kWorkerEndMs) != WAIT_OBJECT_0)
        {
            Cancel();
            worker->Join(kWorkerEndMs);
        }
        // The worker's last posted messages (progress end, port pane) are handled first.
        QCoreApplication::processEvents();
        Watch();
        m_result.ms = m_timer.elapsed();
        m_result.bytes = m_host->Sender().m_nJobBytesSent;
        const bool done = m_request.command == SendRequest::Command::Print || IsMemoryCommand()
            ? m_nPrinted == 1
            : worker && worker->HasFinished() && worker->ExitCode() == 1;
        if (done)
        {
            m_result.code = cli::kDone;
        }
        else
        {
            m_result.code = Classify();
            // A warning shown before the transfer (the select and fault lines, the paper size) is
            // no reason why the job ended: a signal's cancel says so.
            if (m_result.message.isEmpty() && m_result.code == cli::kCancelled && m_bCancelled)
                m_result.message = QStringLiteral("cancelled by a signal before the job's end");
            if (m_result.message.isEmpty())
            {
                const auto boxes = m_console.BoxesOf(Window());
                m_result.message = boxes.empty() ? m_host->Sender().GetJobFailure().ToQString() : boxes.back().text;
            }
        }
    }
    if (m_result.message.isEmpty() && m_result.code == cli::kCancelled)
        m_result.message = QStringLiteral("cancelled by a signal before the job's end");
    m_result.boxes = m_console.BoxesOf(Window());
    if (m_host && m_host->Sender().WorkerAlive())
        m_host->Sender().OnKillThread();
    if (m_host && m_host->Sender().WorkerAlive())
    {
        // A worker that outlived every bound still uses the host, the link and the document: they
        // are left to it, and the command line ends once the results are written (RunSend).
        m_bWorkerLeft = true;
        static_cast<void>(m_host.release());
        static_cast<void>(m_doc.release());
        return m_result;
    }
    m_host.reset();
    m_doc.reset();
    return m_result;
}
