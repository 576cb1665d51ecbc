// SPDX-License-Identifier: Apache-2.0
#include "printer/PrinterLink.h"

#include "app/EmblazerApp.h"
#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"
#include "libs/ports/NetPort.h"
#include "libs/ports/PortReplies.h"
#include "resources/StringTable.h"

// The network road: a printer on a raw TCP print port, named NETn (mapped in [Ports]) or by its
// tcp:// address. Its port object is the USB road's (m_pUsbPrn, a CPvNetComAm speaking the USB
// protocol), named by the port in m_strUsbPrinter, so the USB route's transfer and commands serve it.

namespace {

constexpr BYTE kSharedCode = 0x6F;

CPvNetComAm* NetOf(CPvComAm* port)
{
    return dynamic_cast<CPvNetComAm*>(port);
}

} // namespace

int CPrinterLink::NetConnectTimeoutMs()
{
    CEmblazerApp* app = TheApp();
    if (!app)
        return CPvNetComAm::kDefaultConnectTimeoutMs;
    const DWORD ms = app->m_regHnd.ReadDWORDRegValue(CString("NetConnectTimeout"), CPvNetComAm::kDefaultConnectTimeoutMs);
    return ms >= 100 && ms <= 60000 ? int(ms) : CPvNetComAm::kDefaultConnectTimeoutMs;
}

bool CPrinterLink::HoldsNetLink(const CString& port) const
{
    return NetOf(m_pUsbPrn) && m_strUsbPrinter == port;
}

bool CPrinterLink::HoldsUsbLink() const
{
    return m_pUsbPrn && !NetOf(m_pUsbPrn) && !m_strUsbPrinter.IsEmpty();
}

int CPrinterLink::TellNetFailure(CPvNetComAm& net)
{
    m_lastNetFailure = net.LastFailure();
    if (m_lastNetFailure == TcpLine::Failure::Cancelled || m_job.Closing())
        return 0;
    const CString why = net.DescribeLastFailure();
    Log("[CPrinterLink::NetLink] " + why);
    BoxOwned(why, LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONSTOP);
    return 0;
}

int CPrinterLink::OpenNetLink()
{
    // Cancel in the initialisation notice is the user's no, as on the other ports.
    if (RunInitNotice(false) != IDOK)
        return 0;
    CloseUsbLink();
    const CString port = LinkPort();
    auto* net = new CPvNetComAm;
    net->SetConnectTimeout(NetConnectTimeoutMs());
    if (m_job.m_hCloseEvent)
        net->SetCancelEvent(m_job.m_hCloseEvent);
    m_pUsbPrn = net;
    m_lastNetFailure = TcpLine::Failure::None;
    BOOL bound = FALSE;
    Ui().HoldWhile([&] { bound = net->BindPrinter(port); });
    if (!bound)
    {
        TellNetFailure(*net);
        CloseUsbLink();
        return 0;
    }
    m_strUsbPrinter = port;
    return 1;
}

int CPrinterLink::CheckNetPrinter()
{
    CJobPrinter* doc = Printer();
    CPvNetComAm* net = NetOf(m_pUsbPrn);
    if (!doc || !net)
        return 0;
    m_lastNetFailure = TcpLine::Failure::None;
    BOOL ready = FALSE;
    BYTE code = 0;
    Ui().HoldWhile([&] {
        // A link kept from an earlier job that has died since (the printer restarted, a cable
        // changed) is opened again, once: a dead link is found before the query or by it.
        bool reopened = false;
        ready = net->IsBound();
        if (!ready)
        {
            reopened = true;
            ready = net->BindPrinter(m_strUsbPrinter);
        }
        if (ready)
            code = ReadUsbPrinterCode();
        if (ready && code == 0 && !reopened && !net->IsBound())
        {
            ready = net->BindPrinter(m_strUsbPrinter);
            code = ready ? ReadUsbPrinterCode() : BYTE(0);
        }
    });
    if (!ready || code == 0)
    {
        TellNetFailure(*net);
        CloseUsbLink();
        return 0;
    }
    if (code != doc->m_bGSImodel)
    {
        BoxOwned(LoadStringResource(ids::IDS_PRINTER_MISMATCH), LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONSTOP);
        CloseUsbLink();
        return 0;
    }
    return 1;
}

int CPrinterLink::AutodetectNetPrinter()
{
    CEmblazerApp* app = TheApp();
    if (!GetDocument() || !app || !app->m_pAutodetectCfg)
        return 0;
    const std::vector<BYTE> codes = AutodetectCodes();
    if (!OpenNetLink())
        return 0;
    CPvNetComAm* net = NetOf(m_pUsbPrn);
    BYTE code = 0;
    Ui().HoldWhile([&] { code = ReadUsbPrinterCode(); });
    if (code == 0)
    {
        TellNetFailure(*net);
        CloseUsbLink();
        return 0;
    }
    const int found = replies::FindModelCode(codes.data(), codes.size(), code);
    if (found < 0)
    {
        BoxOwned(CString(QStringLiteral("The printer at %1 answers the model code %2, which the autodetection list does "
                                        "not name.")
                             .arg(LinkPort().ToQString(), QString::asprintf("0x%02X", code))),
                 LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONSTOP);
        return 0;
    }
    const BYTE subModel = code == kSharedCode ? QuerySubModel() : BYTE(1);
    // Confirmed or not, the link stays open for the jobs.
    if (!ConfirmDetected(found, subModel))
        return 0;
    m_bCutBeforeSend = TRUE;
    return 1;
}

CString CPrinterLink::NetFailureText() const
{
    const CPvNetComAm* net = NetOf(m_pUsbPrn);
    return net && net->LastFailure() != TcpLine::Failure::None ? net->DescribeLastFailure() : CString();
}
