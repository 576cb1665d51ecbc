// SPDX-License-Identifier: Apache-2.0
#include "printer/PrinterFileCheck.h"
#include "printer/PrinterLink.h"

#include "app/EmblazerApp.h"
#include "dialogs/ImagePositionDlg.h"
#include "dialogs/SelectPrinterDlg.h"
#include "document/EmblazerDoc.h"
#include "document/LogoLimits.h"
#include "document/PrinterFlags.h"
#include "framework/UserInterface.h"
#include "libs/config/ConfigPath.h"
#include "libs/dialogs/DiaologSelectComPort.h"
#include "libs/ports/NetAddress.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "transmission/ModelSets.h"

#include <QDir>

namespace {

BOOL ConnectLocked()
{
    CEmblazerApp* app = TheApp();
    return app && (app->m_dwKxOptions & 0x1);
}

// A road's result when the user chose a port of another kind in its second port window: the
// connect goes on by that port's road.
constexpr int kOtherRoad = 2;

int RoadOf(const CString& port)
{
    // Named before the text search: a network printer's host name may hold "COM" or "LPT".
    if (ports::IsNetworkPort(port))
        return 3;
    if (port.Find(CString("COM")) >= 0)
        return 0;
    if (port.Find(CString("LPT")) >= 0)
        return 1;
    return 2;
}

} // namespace

BOOL CPrinterLink::IsFiscalModel() const
{
    const CEmblazerDoc* doc = GetDocument();
    return doc && models::IsFiscalModel(doc->m_strModel);
}

// The connect command

void CPrinterLink::OnConnectPrinter()
{
    CEmblazerDoc* doc = GetDocument();
    // A job uses the document's model and port: they change only between jobs.
    if (!doc || m_job.m_bThreadRunning)
        return;
    Host().CommitEdits();
    if (!SelectComPort())
        return;
    CString model;
    CString file;
    int connected = 0;
    do
    {
        model = doc->m_strModel;
        file = doc->m_strCfgFile;
        switch (RoadOf(doc->m_strPortStatus))
        {
        case 0: connected = ConnectSerial(model, file); break;
        case 1: connected = ConnectParallel(model, file); break;
        case 3: connected = ConnectNet(model, file); break;
        default: connected = ConnectUsb(model, file); break;
        }
    } while (connected == kOtherRoad);
    if (connected)
        FinishConnect(model, file);
}

int CPrinterLink::ConnectNamedPrinter(CString model, CString file)
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc || m_job.m_bThreadRunning)
        return 0;
    Host().CommitEdits(); // a refit to the printer's size takes what the tool holds with it
    m_bCutBeforeSend = FALSE;
    m_bFlashAck = model == "PELTOGUX" ? TRUE : FALSE;
    if (!LoadPrinterFile(file))
        return 0;
    return FinishConnect(model, file);
}

int CPrinterLink::FinishConnect(const CString& model, const CString& file)
{
    CEmblazerDoc* doc = GetDocument();
    if (!ApplyPrinter(model, file))
        return 0;
    if (doc->m_dwDotX == DWORD(doc->m_nWidth) && doc->m_dwDotY == DWORD(doc->m_nHeight))
    {
        doc->UpdateAllViews(nullptr);
        return 1;
    }
    int choice = CImagePositionDlg::kStartIndex;
    CImagePositionDlg dialog(Window(), &choice);
    dialog.DoModal();
    Host().FitLogoToPrinter(int(doc->m_dwDotX), int(doc->m_dwDotY), choice + 1);
    return 1;
}

int CPrinterLink::ConnectSerial(CString& model, CString& file)
{
    CEmblazerDoc* doc = GetDocument();
    bool detected = false;
    if (doc->m_bMaybeJuv92 && AskJuv92() == IDYES)
    {
        model = "JUV92";
        file = "CfgFile\\JUV92.cfg";
        detected = true;
    }
    else if (AutodetectSerialPrinter())
    {
        detected = true;
    }
    const int chosen = DetectedOrChosenPrinter(detected, 0, model, file);
    if (chosen == kOtherRoad)
        return kOtherRoad;
    return chosen && LoadPrinterFile(file) ? 1 : 0;
}

int CPrinterLink::AskJuv92()
{
    // The answer stands for the port for the rest of the run: the same printer is not asked about
    // again on every Connect of an opened file.
    CEmblazerApp* app = TheApp();
    const QString port = GetDocument()->m_strPortStatus.ToQString();
    if (app)
        if (auto known = app->m_juv92Answers.find(port); known != app->m_juv92Answers.end())
            return known->second;
    const int answer = BoxOwned("Your printer is a Juv92 ?", LoadStringResource(ids::IDS_APP_TITLE),
                                MB_YESNO | MB_ICONQUESTION);
    if (app && (answer == IDYES || answer == IDNO))
        app->m_juv92Answers[port] = answer;
    return answer;
}

int CPrinterLink::DetectedOrChosenPrinter(bool detected, int road, CString& model, CString& file)
{
    CEmblazerDoc* doc = GetDocument();
    if (!detected)
    {
        if (!SelectComPort())
            return 0;
        // A port of another kind is connected by its own road, which checks what that port needs.
        if (RoadOf(doc->m_strPortStatus) != road)
            return kOtherRoad;
        if (!AskPrinter(model, file))
            return 0;
        m_bCutBeforeSend = FALSE;
    }
    // A confirmed detection, here or on an earlier connect, stored its model and file.
    if (m_bCutBeforeSend)
    {
        model = doc->m_strModel;
        file = doc->m_strCfgFile;
    }
    // Only this model acknowledges its store; a flag left from an earlier printer would block Test.
    m_bFlashAck = model == "PELTOGUX" ? TRUE : FALSE;
    return 1;
}

int CPrinterLink::ConnectParallel(CString& model, CString& file)
{
    CEmblazerDoc* doc = GetDocument();
    for (;;)
    {
        if (!AskPrinter(model, file) || !LoadPrinterFile(file))
            return 0;
        if (!RefuseUnusableFlag("ParallelInterface"))
            return 0;
        int parallel = 0;
        if (!doc->m_cfgPrn.GetOptionPrintersToTest("ParallelInterface", parallel, TRUE))
            return 0;
        if (parallel != 0)
        {
            // The acknowledged store is a serial affair.
            m_bFlashAck = FALSE;
            return 1;
        }
        doc->ShowErrorId(ids::IDS_NO_LPT, ids::IDS_APP_TITLE, model);
    }
}

int CPrinterLink::ConnectUsb(CString& model, CString& file)
{
    CEmblazerDoc* doc = GetDocument();
    const int chosen = DetectedOrChosenPrinter(AutodetectUsbPrinter() != 0, 2, model, file);
    if (chosen == kOtherRoad)
        return kOtherRoad;
    if (!chosen || !LoadPrinterFile(file))
        return 0;
    if (!RefuseUnusableFlag("USBInterface"))
        return 0;
    int usb = 0;
    if (!doc->m_cfgPrn.GetOptionPrintersToTest("USBInterface", usb, TRUE))
        return 0;
    if (usb == 0)
    {
        doc->ShowErrorId(ids::IDS_NO_USB, ids::IDS_APP_TITLE, model);
        return 0;
    }
    return 1;
}

int CPrinterLink::ConnectNet(CString& model, CString& file)
{
    CEmblazerDoc* doc = GetDocument();
    const int chosen = DetectedOrChosenPrinter(AutodetectNetPrinter() != 0, 3, model, file);
    if (chosen == kOtherRoad)
        return kOtherRoad;
    if (!chosen || !LoadPrinterFile(file))
        return 0;
    // A model without a network interface is refused by name, as the USB road refuses its own.
    QString problem;
    DWORD net = 0;
    switch (printerflags::ReadNetInterface(doc->m_cfgPrn, net, problem))
    {
    case logolimits::Read::Unusable:
        doc->ShowError(CString(problem), LoadStringResource(ids::IDS_APP_TITLE));
        return 0;
    case logolimits::Read::Missing:
        return 0;
    case logolimits::Read::Ok:
        break;
    }
    if (net == 0)
    {
        doc->ShowError(CString(QStringLiteral("The printer %1 doesn't support Network Com Port").arg(model.ToQString())),
                       LoadStringResource(ids::IDS_APP_TITLE));
        return 0;
    }
    return 1;
}

int CPrinterLink::RefuseUnusableFlag(const char* key)
{
    CEmblazerDoc* doc = GetDocument();
    QString problem;
    DWORD value = 0;
    if (printerflags::ReadFlag(doc->m_cfgPrn, key, value, problem) != logolimits::Read::Unusable)
        return 1;
    doc->ShowError(CString(problem), LoadStringResource(ids::IDS_APP_TITLE));
    return 0;
}

int CPrinterLink::AskPrinter(CString& model, CString& file)
{
    CEmblazerApp* app = TheApp();
    if (!app || !app->m_pCfgFileApp)
        return 0;
    CString chosenModel;
    CString chosenFile;
    CSelectPrinterDlg dialog(Window(), app->m_pCfgFileApp->GetPrinterList(), chosenModel, chosenFile);
    if (dialog.DoModal() != IDOK)
        return 0;
    model = chosenModel;
    file = chosenFile;
    return 1;
}

int CPrinterLink::LoadPrinterFile(CString& file)
{
    CEmblazerDoc* doc = GetDocument();
    CEmblazerApp* app = TheApp();
    const CString folder = app ? app->GetPath() : CString();
    // The list and the detection give files relative to the installation; a file stored by an
    // earlier connect is already whole and is not joined a second time.
    if (!QDir::isAbsolutePath(config::NativePath(file).ToQString()))
    {
        doc->m_cfgPrn.InitCCfgFl(nullptr, folder, file);
        file = config::NativePath(folder + file);
    }
    return doc->m_cfgPrn.LoadPublicCfgFile(file) ? 1 : 0;
}

int CPrinterLink::ApplyPrinter(const CString& model, const CString& file)
{
    CEmblazerDoc* doc = GetDocument();
    Host().ShowPrinter(model);
    doc->SetCfgFile(file);
    doc->SetModel(model);
    CLoadCfgPrnFile& cfg = doc->m_cfgPrn;
    // A size or slot count that no printer has is named before the logo is refitted to it (that
    // would allocate gigabytes), and so is a flag that is no number; a missing value ends the
    // command below, as it always has.
    QString problem;
    DWORD dotX = 0, dotY = 0, logos = 0, modelCode = 0;
    if (logolimits::ReadLogoSize(cfg, dotX, dotY, problem) == logolimits::Read::Unusable
        || logolimits::ReadLogoCount(cfg, logos, problem) == logolimits::Read::Unusable
        || logolimits::ReadModelCode(cfg, modelCode, problem) == logolimits::Read::Unusable
        || printerflags::FindUnusableFlag(cfg, problem))
    {
        doc->ShowError(CString(problem), LoadStringResource(ids::IDS_APP_TITLE));
        return 0;
    }
    DWORD code = 0;
    if (!cfg.GetOptionPrintersToTest("NLoghi", doc->m_dwNLoghi) || !cfg.GetOptionPrintersToTest("DotX", doc->m_dwDotX)
        || !cfg.GetOptionPrintersToTest("DotY", doc->m_dwDotY)
        || !cfg.GetOptionPrintersToTest("PrnLogoFlash", doc->m_nPrnLogoFlash, TRUE)
        || !cfg.GetOptionPrintersToTest("GSImodel", code))
        return 0;
    // The rest of what check-config checks: a file it rejects is named with its first problem.
    if (const auto problems = printerfilecheck::Check(cfg); !problems.empty())
    {
        doc->ShowError(CString(printerfilecheck::Describe(cfg.GetFilePath().ToQString(), problems.front())),
                       LoadStringResource(ids::IDS_APP_TITLE));
        return 0;
    }
    doc->m_bGSImodel = BYTE(code & 0xFF);
    return 1;
}

// Port choice

int CPrinterLink::SelectComPort()
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return 0;
    Host().CommitEdits();
    if (doc->m_strModel == "AL2" || doc->m_strModel == "ALTOREX")
    {
        doc->m_strPortStatus = "USB";
    }
    else
    {
        int parallel = 0;
        doc->m_cfgPrn.GetOptionPrintersToTest("ParallelInterface", parallel, FALSE);
        CDiaologSelectComPort dialog(Window(), doc->m_strPortStatus, parallel > 0 ? TRUE : FALSE);
        int usb = 0;
        doc->m_cfgPrn.GetOptionPrintersToTest("USBInterface", usb, FALSE);
        dialog.m_bUsbAllowed = TRUE;
        dialog.RefreshPorts(); // with the USB line, so that a current "USB" is the line chosen
        if (dialog.DoModal() != IDOK)
            return 0;
        doc->m_strPortStatus = dialog.GetComPort();
    }
    ShowPortPane(doc->m_strPortStatus);
    if (m_onPortChosen)
        m_onPortChosen();
    m_bPortChosen = TRUE;
    return 1;
}

void CPrinterLink::OnChangeComPort()
{
    if (m_job.m_bThreadRunning)
        return;
    SelectComPort();
}

void CPrinterLink::OnUpdateConnectPrinter(CCmdUI* pCmdUI)
{
    CEmblazerDoc* doc = GetDocument();
    pCmdUI->Enable(!ConnectLocked() && !m_job.m_bThreadRunning && doc && doc->GetBitmap() != nullptr);
}

void CPrinterLink::OnUpdateChangeComPort(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!ConnectLocked() && !m_job.m_bThreadRunning && m_bPortChosen);
}
