// SPDX-License-Identifier: Apache-2.0
#include "transmission/LogoSender.h"

#include "document/EmblazerDoc.h"
#include "dialogs/ChooseLogoDlg.h"
#include "framework/CmdTarget.h"
#include "framework/UserInterface.h"
#include "libs/ports/NetAddress.h"
#include "libs/ports/SerialPort.h"
#include "libs/ports/UsbPort.h"
#include "printer/PrinterLink.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"

#include <QStringList>

// A printer of the keyed form can be asked which key codes it keeps and how much memory is free, and
// told to delete one key or all. The program's key codes are the slots' two digits.

namespace {

const char* const kMemoryCaption = "Printer Memory";

// Joins the raw codes for display: "01" and "12" become "01 12", and an empty list gives an empty
// text.
QString KeyCodes(const QList<QByteArray>& keys)
{
    QStringList codes;
    for (const QByteArray& k : keys)
        codes << QString::fromLatin1(k);
    return codes.join(' ');
}

// The slots whose key codes the printer keeps; keys that are no slot's two digits are left out.
QStringList SlotsOf(const QList<QByteArray>& keys, int logos)
{
    QStringList out;
    for (const QByteArray& k : keys)
    {
        bool ok = false;
        const int n = k.toInt(&ok);
        // With 8 logos, "03" comes out as "3", while "3" fails the size test and "00" and "09"
        // fail the range. The size test matters because a bare "3" would also convert to a valid
        // slot number.
        if (ok && k.size() == 2 && n >= 1 && n <= logos)
            out << QString::number(n);
    }
    return out;
}

} // namespace

// Gets the line of the chosen port ready, runs work on it and returns what work returned, or 0
// when the line could not be made ready. The port text is tested for a network port, then LPT,
// then COM; whatever is left is taken as USB. The serial link is opened and closed here for each
// call, while a USB or network link that opened stays open for later use.
int CLogoSender::WithGenericLine(const std::function<int(const GenericLine&)>& work)
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return 0;
    const CString port = LinkPort();
    if (port.IsEmpty() || port == LoadStringResource(ids::IDS_PORT_NOT_INIT))
        return PrintFailed("No printer is connected to this logo: connect to the printer first");
    if (ports::IsNetworkPort(port))
    {
        // The network road speaks the USB protocol on a link kept for the next job.
        if (!m_link.HoldsNetLink(port) && !m_link.OpenNetLink())
            return 0;
        // Runs on a link kept from an earlier job as well as on a new one, so work never starts on
        // a network link that has not just been checked.
        if (!m_link.CheckNetPrinter())
            return 0;
        int result = 0;
        Ui().HoldWhile([&] { result = work(UsbGenericLine()); });
        return result;
    }
    if (port.Find(CString("LPT")) >= 0)
        return PrintFailed("A parallel port is one-way: the printer on " + port + " cannot tell what it keeps");
    if (port.Find(CString("COM")) >= 0)
    {
        // Asked before a port object exists, so a refusal leaves nothing to close or release. It
        // records no failure text either, and DoPrinterMemory then adds no error box to the user's
        // own cancel.
        if (!ShowPrintInitNotice())
            return 0;
        // m_link holds the new port object until ReleaseSerialPrn below, which runs whether the
        // held work succeeded or failed.
        m_link.SetSerialPrn(new CCsGenericPrn);
        const int result = HeldPortWork([&] {
            // Every exit of the held work goes through close. Its argument is evaluated first, so
            // PrintFailed has logged its reason, and SerialNotOpened has built its text, before
            // the link is closed.
            auto close = [this](int why) {
                m_link.CloseSerialLink();
                return why;
            };
            if (!m_link.OpenSerialLink(&doc->m_cfgPrn) || !m_link.m_pSerialPrn)
                return close(PrintFailed(m_link.SerialNotOpened(port)));
            // A printer that answers at once skips the bracket. Otherwise the speed search must
            // succeed before the status is asked a second time, and only a second silence is
            // reported as no answer.
            if (!m_link.m_pSerialPrn->GetStatusPrinter(0)
                && (!m_link.AutodetectJobSpeed() || !m_link.m_pSerialPrn->GetStatusPrinter(0)))
                return close(PrintFailed("The printer does not answer the status query"));
            if (!m_link.AutodetectJobSpeed())
                return close(PrintFailed("Autodetect BaudRate NOT passed"));
            return close(work(SerialGenericLine()));
        });
        m_link.ReleaseSerialPrn();
        return result;
    }
    // An open USB link is reused. A failed opening is cleaned up and returns 0 without a
    // PrintFailed of its own.
    if (!m_link.m_pUsbPrn || m_link.m_strUsbPrinter.IsEmpty())
    {
        if (!m_link.OpenUsbLink())
        {
            m_link.CloseUsbLink();
            return 0;
        }
    }
    if (!m_link.CheckUsbPrinter())
        return 0;
    int result = 0;
    Ui().HoldWhile([&] { result = work(UsbGenericLine()); });
    return result;
}

// Sends the delete command, if the action has one, then reads the key list and judges the result
// by it. It must run inside WithGenericLine called from DoPrinterMemory, which have both tested
// the document that is used here untested. The report is written only on success.
int CLogoSender::MemoryWork(const GenericLine& line, MemoryAction action, int slot, CString& report)
{
    CEmblazerDoc* doc = GetDocument();
    const CLoadCfgPrnFile& cfg = doc->m_cfgPrn;
    QString problem;
    if (action != MemoryAction::List)
    {
        TemplateValues values = cfg.TemplateValuesFor(CString(action == MemoryAction::Erase ? "CmdDeleteLogo" : "CmdDeleteAll"));
        // The slot fills the template of the delete command. For EraseAll it is set too, but no
        // slot is checked afterwards.
        values.slot = slot;
        const QByteArray command =
            cfg.GetCommand(CString(action == MemoryAction::Erase ? "CmdDeleteLogo" : "CmdDeleteAll"), values, problem);
        // An empty command means that none could be made from the printer file; problem then
        // carries the reason shown to the user.
        if (command.isEmpty())
            return PrintFailed(CString(problem));
        if (!line.write(command))
            return PrintFailed("The printer did not take the delete command");
    }
    // Asked after a delete too: a command the port accepted does not prove that the printer
    // obeyed, but a key gone from the list does.
    QList<QByteArray> keys;
    if (!ListGenericKeys(line, keys))
        return PrintFailed(action == MemoryAction::List ? "The printer does not answer the key list"
                                                        : "The printer does not answer the key list after the delete: "
                                                          "the logo may not be deleted");
    QByteArray key;
    {
        // The slot's key code is made by the {key} template, so that it has the two-digit spelling
        // of the codes in the list: slot 3 is looked for as "03", not "3".
        TemplateValues k;
        k.slot = slot;
        key = CCommandTemplate::Parse(CString("{key}"))->Fill(k).value_or(QByteArray());
    }
    if (action == MemoryAction::Erase && keys.contains(key))
        return PrintFailed(CString(QStringLiteral("The printer still keeps logo %1 (key code %2)").arg(slot).arg(QString::fromLatin1(key))));
    // Any key left over fails the delete of all, including one that belongs to no slot.
    if (action == MemoryAction::EraseAll && !keys.isEmpty())
        return PrintFailed(CString("The printer still keeps key codes " + KeyCodes(keys)));

    const QStringList kept = SlotsOf(keys, int(doc->m_dwNLoghi));
    // OnPrinterMemory recognises an empty printer by the exact text "Logos kept: none", so the two
    // must change together. With 8 logos, keys "03" and "AB" read "Logos kept: 3 (key codes 03
    // AB)"; "AB" alone reads "none of the slots", which does not count as empty.
    QString text = keys.isEmpty() ? QStringLiteral("Logos kept: none")
                                  : QStringLiteral("Logos kept: %1 (key codes %2)")
                                        .arg(kept.isEmpty() ? QStringLiteral("none of the slots") : kept.join(QStringLiteral(", ")),
                                             KeyCodes(keys));
    // Free memory is an extra: a printer file without the command, no answer or an odd answer only
    // leaves the line out of the report, and the action still succeeds.
    const QByteArray askFree = cfg.GetCommand(CString("CmdFreeMemory"), problem);
    QByteArray reply;
    if (!askFree.isEmpty() && line.ask(askFree, reply) && reply.startsWith("71") && reply.endsWith('\0'))
    {
        bool ok = false;
        // Strips the two leading characters and the closing NUL: "71", "4096" and NUL make 7
        // bytes, and mid(2, 4) leaves "4096". With no digits between them the conversion fails and
        // nothing is added.
        const qint64 free = reply.mid(2, reply.size() - 3).toLongLong(&ok);
        if (ok)
            text += QStringLiteral("\nFree memory: %1 bytes").arg(free);
    }
    report = CString(text);
    return 1;
}

// Checks the request, runs MemoryWork on the printer's line and shows any recorded failure. It
// returns 1 with the report filled, or 0 with the report empty, so a caller needs no error box of
// its own.
int CLogoSender::DoPrinterMemory(MemoryAction action, int slot, CString& report)
{
    CEmblazerDoc* doc = GetDocument();
    report.Empty();
    m_strPrintFailure.Empty();
    // For requests turned down before the link is taken: it shows its box and returns at once, so
    // the box at the end of the method cannot repeat it.
    auto refuse = [this](const CString& why) {
        PrintFailed(why);
        BoxOwned(why, LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONSTOP);
        return 0;
    };
    if (!doc || doc->m_cfgPrn.GetLogoForm() != printerform::Form::Keyed)
        return refuse("The printer " + (doc ? doc->m_strModel : CString()) +
                      " cannot tell what it keeps: only a printer file of the keyed form (LogoForm = keyed) can");
    // Only Erase needs a real slot; List is called with 0. With 8 logos, 0 and 9 are refused and 1
    // to 8 pass.
    if (action == MemoryAction::Erase && (slot < 1 || slot > int(doc->m_dwNLoghi)))
        return refuse(CString::Formatted("There is no logo %d: the printer has logos 1 to %d", slot, int(doc->m_dwNLoghi)));
    // The take and the release must stay paired, so nothing returns between them; failures come
    // back through result.
    m_job.TakeLinkTarget();
    const int result = WithGenericLine([&](const GenericLine& line) { return MemoryWork(line, action, slot, report); });
    m_job.ReleaseLinkTarget();
    // A failure that showed nothing of its own is named once, in its log line's words.
    if (!result && !m_strPrintFailure.IsEmpty())
        BoxOwned(m_strPrintFailure, LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONSTOP);
    return result;
}

// Runs two separate actions, a list and then perhaps a delete. The link target is released between
// them, so it is not held while the user reads the list and chooses a logo.
void CLogoSender::OnPrinterMemory()
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return;
    Host().CommitEdits();
    const CString caption(kMemoryCaption);
    CString report;
    if (!DoPrinterMemory(MemoryAction::List, 0, report))
        return;
    // The first test matches a report without the free-memory line, the second one with it. There
    // is nothing to delete then, so the question is skipped.
    if (report == "Logos kept: none" || report.Find(CString("Logos kept: none\n")) == 0)
    {
        BoxOwned(report, caption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Non-volatile memory wears with every write: a logo is deleted only when asked for.
    if (BoxOwned(report + "\n\nDelete one of the logos from the printer?", caption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CChooseLogoDlg choose(Window(), int(doc->m_dwNLoghi));
    if (choose.DoModal() != IDOK || choose.m_nResult <= 0)
        return;
    // Empties the report and refills it with the list read after the delete, which the closing box
    // shows.
    if (!DoPrinterMemory(MemoryAction::Erase, choose.m_nResult, report))
        return;
    BoxOwned(CString(QStringLiteral("Logo %1 was deleted from the printer.\n").arg(choose.m_nResult)) + report, caption,
             MB_OK | MB_ICONINFORMATION);
}

// Returns the reason why the command cannot be used, or an empty text when it can;
// OnUpdatePrinterMemory enables the command on the empty text.
CString CLogoSender::PrinterMemoryUnavailable() const
{
    const CEmblazerDoc* doc = GetDocument();
    if (!doc || doc->m_cfgPrn.GetLogoForm() != printerform::Form::Keyed)
        return "Printer Memory is unavailable: the printer file of the " + (doc ? doc->m_strModel : CString())
            + " names no keyed form (LogoForm = keyed): the printer cannot tell what it keeps";
    if (LinkPort().Find(CString("LPT")) >= 0)
        return "Printer Memory is unavailable: a parallel port is one-way, so the printer cannot tell what it keeps";
    // Otherwise offered where Print Logo is (a port chosen, no job running, an installation that sends).
    return SendCommandUnavailable(cmd::ID_PRINT_LOGO);
}

void CLogoSender::OnUpdatePrinterMemory(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(PrinterMemoryUnavailable().IsEmpty());
}
