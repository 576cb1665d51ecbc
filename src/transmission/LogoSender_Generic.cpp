// SPDX-License-Identifier: Apache-2.0
#include "transmission/LogoSender.h"

#include "document/EmblazerDoc.h"
#include "document/raw/ColumnLayout.h"
#include "libs/buffer/BufferUC.h"
#include "libs/ports/ParallelPort.h"
#include "libs/ports/SerialPort.h"
#include "libs/ports/UsbPort.h"
#include "printer/PrinterLink.h"
#include "resources/StringTable.h"
#include "transmission/StoredLogoRecord.h"
#include "transmission/TransferPackets.h"

#include <QStringList>

// The keyed form keeps each logo under the key code of its slot and can be asked what it keeps and
// how much room is left; the legacy form defines all its images at once. Neither answers a
// definition, so a keyed store counts only once the printer lists its key.

namespace {

// The bytes as a transfer buffer.
CBufferUC BufferOf(const QByteArray& bytes)
{
    CBufferUC buffer(DWORD(bytes.size()), 0);
    buffer.SetBytes(reinterpret_cast<const BYTE*>(bytes.constData()), DWORD(bytes.size()), 0);
    return buffer;
}

constexpr DWORD kGenericPacket = 2048;
constexpr BYTE kAck = 0x06;
const char* const kMethod = "[CLogoSender::GenericJob()] ";

QString SlotList(const std::vector<int>& numbers)
{
    QStringList names;
    for (int s : numbers)
        names << QString::number(s);
    if (names.size() <= 1)
        return names.join(QString());
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// Sends bytes through the port's command-and-reply call and takes the reply (at most 256 bytes);
// false without a port or a reply.
template <class Port, class Exchange>
bool AskPort(Port* port, Exchange exchange, const QByteArray& bytes, QByteArray& reply)
{
    BYTE buffer[256] = {};
    DWORD length = 0;
    if (!port
        || !(port->*exchange)(reinterpret_cast<const BYTE*>(bytes.constData()), DWORD(bytes.size()), buffer,
                              sizeof buffer, length))
        return false;
    reply = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(length));
    return true;
}

} // namespace

bool CLogoSender::IsGenericForm() const
{
    const CJobPrinter* doc = Printer();
    return doc && doc->m_cfgPrn.GetLogoForm() != printerform::Form::Maker;
}

bool CLogoSender::SendGenericFrame(const GenericLine& line, CBufferUC& frame)
{
    TransferPackets how;
    how.method = "GenericJob()";
    how.size = kGenericPacket;
    how.send = line.send;
    if (!SendInPackets(frame, how))
        return false;
    PostMessage(WM_PROGRESS_CLOSE, 0, 0);
    return !JobCancelled();
}

CLogoSender::GenericLine CLogoSender::SerialGenericLine()
{
    GenericLine line;
    line.send = [this](BYTE* p, DWORD n) { return CommandToSendLogo(p, n); };
    line.write = [this](const QByteArray& bytes) {
        return m_link.m_pSerialPrn
            && m_link.m_pSerialPrn->SendCommandToComm(reinterpret_cast<const BYTE*>(bytes.constData()), DWORD(bytes.size()));
    };
    line.ask = [this](const QByteArray& bytes, QByteArray& reply) {
        return AskPort(m_link.m_pSerialPrn, &CCsGenericPrn::SendCommandReadReply, bytes, reply);
    };
    return line;
}

CLogoSender::GenericLine CLogoSender::UsbGenericLine()
{
    GenericLine line;
    line.send = [this](BYTE* p, DWORD n) { return CommandToSendLogoUsb(p, n); };
    line.write = [this](const QByteArray& bytes) {
        DWORD written = 0;
        return m_link.m_pUsbPrn
            && m_link.m_pUsbPrn->UsbWrite(reinterpret_cast<const BYTE*>(bytes.constData()), DWORD(bytes.size()), written)
            == DWORD(bytes.size());
    };
    line.ask = [this](const QByteArray& bytes, QByteArray& reply) {
        return AskPort(m_link.m_pUsbPrn, &CPvComAm::SendCommandWithReply, bytes, reply);
    };
    return line;
}

CLogoSender::GenericLine CLogoSender::LptGenericLine()
{
    GenericLine line;
    line.send = [this](BYTE* p, DWORD n) { return CommandToSendLogoLpt(p, n); };
    line.write = [this](const QByteArray& bytes) {
        return m_link.m_pParallelPrn
            && m_link.m_pParallelPrn->SendCommandToComm(reinterpret_cast<const BYTE*>(bytes.constData()),
                                                        DWORD(bytes.size()));
    };
    return line; // one-way: nothing can be asked
}

bool CLogoSender::ListGenericKeys(const GenericLine& line, QList<QByteArray>& keys)
{
    CJobPrinter* doc = Printer();
    QString problem;
    const QByteArray list = doc->m_cfgPrn.GetCommand(CString("CmdListLogos"), problem);
    if (list.isEmpty() || !line.ask)
        return false;
    keys.clear();
    QByteArray ask = list;
    // "7r", 40h (the last block) or 41h (more follow, asked for by an ACK), key codes, NUL.
    for (int block = 0; block < 8; ++block)
    {
        QByteArray reply;
        if (!line.ask(ask, reply) || reply.size() < 4 || reply[0] != '7' || reply[1] != 'r' || !reply.endsWith('\0'))
            return false;
        const QByteArray codes = reply.mid(3, reply.size() - 4);
        for (qsizetype i = 0; i + 1 < codes.size(); i += 2)
            keys << codes.mid(i, 2);
        if (reply[2] == 0x40)
            return true;
        if (reply[2] != 0x41)
            return false;
        ask = QByteArray(1, char(kAck));
    }
    return false;
}

int CLogoSender::GenericJob(const GenericLine& line)
{
    CJobPrinter* doc = Printer();
    if (!doc)
        return 0;
    CBufferUC data;
    if (!BuildLogoData(FALSE, data))
        return 0;
    if (m_bProgramMode)
        return doc->m_cfgPrn.GetLogoForm() == printerform::Form::Keyed ? GenericStoreKeyed(line, data)
                                                                       : GenericStoreLegacy(line, data);

    // The Test: a one-time print of the rows, which stores nothing.
    QString problem;
    const QByteArray head = doc->m_cfgPrn.GetCommand(CString("CmdPrintOnce"), problem);
    if (head.isEmpty())
        return Fail(kMethod + CString(problem));
    CBufferUC frame = BufferOf(head) + data;
    if (!SendGenericFrame(line, frame))
        return 0;
    const QByteArray cut = doc->m_cfgPrn.GetCommand(CString("Ctotcut"), problem);
    if (!line.write(QByteArray(6, '\n')) || cut.isEmpty() || !line.write(cut))
        return Fail(kMethod + CString("The printer did not take the feed and the cut after the logo"));
    return 1;
}

int CLogoSender::GenericStoreKeyed(const GenericLine& line, const CBufferUC& data)
{
    CJobPrinter* doc = Printer();
    const CLoadCfgPrnFile& cfg = doc->m_cfgPrn;
    TemplateValues values = cfg.TemplateValuesFor(CString("CmdStoreLogo"));
    values.slot = m_nLogoNumber;
    QString problem;
    const QByteArray head = cfg.GetCommand(CString("CmdStoreLogo"), values, problem);
    if (head.isEmpty())
        return Fail(kMethod + CString(problem));
    const CString caption = LoadStringResource(ids::IDS_SEND_LOGO_CAPTION);
    // The memory holds the graphics data; the command around it takes none.
    const qint64 needed = qint64(data.GetSize());

    // A printer that can say so tells its free memory first: a logo that cannot fit is not sent.
    QByteArray keyCode;
    {
        TemplateValues k;
        k.slot = m_nLogoNumber;
        keyCode = CCommandTemplate::Parse(CString("{key}"))->Fill(k).value_or(QByteArray());
    }
    QList<QByteArray> before;
    const bool listed = ListGenericKeys(line, before);
    const QByteArray askFree = cfg.GetCommand(CString("CmdFreeMemory"), problem);
    QByteArray reply;
    if (!askFree.isEmpty() && line.ask && line.ask(askFree, reply) && reply.startsWith("71") && reply.endsWith('\0'))
    {
        bool ok = false;
        const qint64 free = reply.mid(2, reply.size() - 3).toLongLong(&ok);
        // A key stored again gives its old room back: only a new key must fit in what is free.
        if (ok && free < needed && !(listed && before.contains(keyCode)))
        {
            m_bPrinterRefused = TRUE;
            BoxOwned(CString(QStringLiteral("The printer has %1 bytes free for logos; logo %2 needs %3.\nNothing was "
                                            "sent: delete a logo the printer keeps (Printer Memory...) first.")
                                 .arg(free)
                                 .arg(m_nLogoNumber)
                                 .arg(needed)),
                     caption, MB_OK | MB_ICONSTOP);
            return 0;
        }
    }

    CBufferUC frame = BufferOf(head) + data;
    if (!SendGenericFrame(line, frame))
        return 0;

    // The definition has no answer: the key list says whether the printer kept it.
    if (line.ask && !cfg.GetCommand(CString("CmdListLogos"), problem).isEmpty())
    {
        QList<QByteArray> after;
        if (!ListGenericKeys(line, after))
            return Fail(kMethod + CString("The printer does not answer the key list after the store: the logo may not "
                                          "be stored"));
        if (!after.contains(keyCode))
        {
            m_bPrinterRefused = TRUE;
            BoxOwned(CString(QStringLiteral("The printer did not keep logo %1: its memory for logos is full, or it "
                                            "refused the logo.")
                                 .arg(m_nLogoNumber)),
                     caption, MB_OK | MB_ICONSTOP);
            return 0;
        }
    }
    ShowProgrammed();
    return 1;
}

int CLogoSender::GenericStoreLegacy(const GenericLine& line, const CBufferUC& rows)
{
    CJobPrinter* doc = Printer();
    const CLoadCfgPrnFile& cfg = doc->m_cfgPrn;
    const CString caption = LoadStringResource(ids::IDS_SEND_LOGO_CAPTION);
    const int slot = m_nLogoNumber;
    // The image as the printer keeps it: columns of bands of 8 dots when its file says so.
    QByteArray image(reinterpret_cast<const char*>(rows.GetpBuf()), qsizetype(rows.GetSize()));
    if (cfg.GetLogoLayout() == printerform::Layout::Columns)
        image = columnlayout::FromRows(rows.GetpBuf(), int(doc->m_dwDotX / 8), int(doc->m_dwDotY));

    // Defining the images replaces every one the printer keeps: the ones stored from here before
    // can go again with the new one, if the user wants them kept.
    const QString printer = doc->m_strModel.ToQString() + "@" + LinkPort().ToQString();
    std::map<int, QByteArray> known = storedlogos::Known(printer);
    known.erase(slot);
    for (auto it = known.begin(); it != known.end();)
        it = it->first > int(doc->m_dwNLoghi) || it->second.size() != image.size() ? known.erase(it) : std::next(it);
    std::vector<int> others;
    for (const auto& [s, data] : known)
        others.push_back(s);
    std::map<int, QByteArray> send;
    if (others.empty())
    {
        const QString text = QStringLiteral("Storing logo %1 replaces every logo this printer keeps: the logos it "
                                            "keeps now are lost.\n\nStore logo %1?")
                                 .arg(slot);
        if (BoxOwned(CString(text), caption, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        {
            CancelByUser(kMethod + CString("The store that replaces every logo was not confirmed"));
            return 0;
        }
    }
    else
    {
        const QString list = SlotList(others);
        const QString text = QStringLiteral("Storing logo %1 replaces every logo this printer keeps. Logo%2 %3 went "
                                            "to it from here before.\n\nYes sends %4 again with logo %1; No stores logo "
                                            "%1 alone, and logo%2 %3 %5 lost.")
                                 .arg(slot)
                                 .arg(others.size() > 1 ? "s" : "")
                                 .arg(list)
                                 .arg(others.size() > 1 ? "them" : "it")
                                 .arg(others.size() > 1 ? "are" : "is");
        const int answer = BoxOwned(CString(text), caption, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
        {
            CancelByUser(kMethod + CString("The store that replaces every logo was cancelled"));
            return 0;
        }
        if (answer == IDYES)
            send = known;
    }
    send[slot] = image;
    // The images are numbered from 1: one the user did not keep goes out white.
    const int count = send.rbegin()->first;
    TemplateValues values = cfg.TemplateValuesFor(CString("CmdStoreLogo"));
    values.count = count;
    values.slot = slot;
    QString problem;
    const QByteArray head = cfg.GetCommand(CString("CmdStoreLogo"), values, problem);
    const QByteArray imageHead = cfg.GetCommand(CString("CmdLogoHeader"), values, problem);
    if (head.isEmpty() || imageHead.isEmpty())
        return Fail(kMethod + CString(problem));
    QByteArray all = head;
    for (int n = 1; n <= count; ++n)
    {
        const auto it = send.find(n);
        all += imageHead;
        all += it != send.end() ? it->second : QByteArray(image.size(), '\0');
    }
    CBufferUC frame = BufferOf(all);
    if (!SendGenericFrame(line, frame))
        return 0;
    // What the printer keeps now; a record that cannot be written only loses the offer next time.
    if (!storedlogos::Remember(printer, send))
        Log(kMethod + CString("The record of the stored logos could not be written: ") + CString(storedlogos::RecordPath()));
    ShowProgrammed();
    return 1;
}

int CLogoSender::GenericPrint(const GenericLine& line)
{
    CJobPrinter* doc = Printer();
    if (!doc)
        return 0;
    TemplateValues values = doc->m_cfgPrn.TemplateValuesFor(CString("CmdPrintStored"));
    values.slot = m_nLogoNumber;
    QString problem;
    const QByteArray print = doc->m_cfgPrn.GetCommand(CString("CmdPrintStored"), values, problem);
    const QByteArray cut = doc->m_cfgPrn.GetCommand(CString("Ctotcut"), problem);
    if (print.isEmpty() || cut.isEmpty())
        return PrintFailed(CString(problem));
    return line.write(print) && line.write(QByteArray(6, '\n')) && line.write(cut) ? 1 : 0;
}
