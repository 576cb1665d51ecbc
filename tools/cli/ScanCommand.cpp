// SPDX-License-Identifier: Apache-2.0
#include "ScanCommand.h"

#include "CliInstallation.h"
#include "ExitCodes.h"
#include "TermSignals.h"
#include "framework/Sync.h"
#include "libs/config/LoadCfgPrnFile.h"
#include "libs/ports/NetScan.h"
#include "libs/ports/PortReplies.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>

namespace {

// Model code → model name, from the installation's autodetection list (first entry wins, as in a
// detection). Empty when no installation can be read: the codes are printed without names.
std::map<BYTE, QString> ModelNames(const QString& installation)
{
    std::map<BYTE, QString> names;
    QString problem;
    const std::unique_ptr<CEmblazerApp> app = OpenInstallation(installation, problem);
    if (!app)
        return names;
    // A reference into app, valid only while app lives; the names are therefore copied into the
    // map before returning.
    const CLoadCfgPrnFile& list = *app->m_pAutodetectCfg;
    for (int i = 0; i < list.m_nNumPrintersToTest; ++i)
    {
        CString name, entry;
        char kind = 0;
        DWORD code = 0;
        // Unreadable entries are skipped. Only the low byte of the code is the key, so 0x1A2 is
        // filed under 0xA2, and emplace keeps an earlier name for the same key.
        if (list.GetOptionPrintersToTest(i, name, kind, code, entry))
            names.emplace(BYTE(code & 0xFF), replies::SplitDetectedEntry(entry).model.ToQString());
    }
    return names;
}

} // namespace

// Scans first and looks up names afterwards, so a missing installation costs only the names.
// tcpPort must fit 16 bits: the scan takes it as quint16, while the printed addresses use the int.
int RunScan(const cli::Streams& s, const QString& range, int tcpPort, bool json, const QString& installation)
{
    QString why;
    const std::optional<std::vector<quint32>> addresses = ports::ParseScanRange(range, &why);
    if (!addresses)
        return s.Fail(cli::kBadArguments, why);
    ports::ScanOptions options;
    options.port = quint16(tcpPort);
    // Starts unset and is manual-reset: once a signal sets it, it stays set for every later wait.
    options.cancel = std::make_shared<CEvent>(FALSE, TRUE);
    bool interrupted = false;
    // The notifier must stay alive through the scan, and its handler refers to interrupted and
    // options, so both are declared before it.
    const std::unique_ptr<QSocketNotifier> onSignals = CallOnTermSignals([&] {
        interrupted = true;
        options.cancel->SetEvent();
    });
    const std::vector<ports::ScanHit> hits = ports::ScanForPrinters(*addresses, options);
    const std::map<BYTE, QString> names = ModelNames(installation);
    // An unknown code gives an empty name: the text line then ends after its second tab, and the
    // JSON has an empty "model".
    const auto nameOf = [&](BYTE code) {
        const auto it = names.find(code);
        return it == names.end() ? QString() : it->second;
    };
    const auto url = [&](const ports::ScanHit& hit) { return QStringLiteral("tcp://%1:%2").arg(hit.AddressText()).arg(tcpPort); };
    if (json)
    {
        QJsonArray array;
        for (const ports::ScanHit& hit : hits)
            array.append(QJsonObject{{"address", url(hit)}, {"modelCode", int(hit.modelCode)}, {"model", nameOf(hit.modelCode)}});
        // Without hits this still prints a valid empty array, [].
        std::fprintf(s.out, "%s\n", QJsonDocument(array).toJson(QJsonDocument::Compact).constData());
    }
    else
        for (const ports::ScanHit& hit : hits)
            std::fprintf(s.out, "%s\t0x%02X\t%s\n", qPrintable(url(hit)), hit.modelCode, qPrintable(nameOf(hit.modelCode)));
    // Flushed before anything goes to the error stream, so that the printers really stand above
    // the cancel message.
    std::fflush(s.out);
    if (interrupted)
        return s.Fail(cli::kCancelled, "the scan was cancelled; the printers above answered before it");
    // Finding nothing is a note on the error stream, not a failure; the status stays kDone.
    if (hits.empty())
        std::fprintf(s.err, "emblazer-cli: no printer answered on %s, port %d\n", qPrintable(range), tcpPort);
    return cli::kDone;
}
