// SPDX-License-Identifier: Apache-2.0
#include "StoredLogoRecord.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace storedlogos {

namespace {

// Keeps a JSON file whose top object maps each printer to an object of slot numbers and base64
// image data. Known decodes one printer's entry; Remember reads the whole file, swaps that one
// entry and writes everything back, so the other printers' entries that were read are kept. A file
// above this limit of 64 * 1048576 = 67108864 bytes reads as empty.
constexpr qint64 kMaxRecord = 64 << 20;

QJsonObject ReadAll()
{
    QFile file(RecordPath());
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxRecord)
        return {};
    return QJsonDocument::fromJson(file.read(kMaxRecord)).object();
}

} // namespace

QString RecordPath()
{
    QString state = QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME"));
    if (state.isEmpty())
        state = QDir::homePath() + "/.local/state";
    return state + "/Emblazer/legacy-logos.json";
}

std::map<int, QByteArray> Known(const QString& printer)
{
    std::map<int, QByteArray> out;
    const QJsonObject logos = ReadAll().value(printer).toObject();
    for (auto it = logos.begin(); it != logos.end(); ++it)
    {
        bool ok = false;
        const int slot = it.key().toInt(&ok);
        // Keys that are no number or lie outside 1 to 255 are skipped: "0", "256" and "x" give no
        // slot.
        if (ok && slot >= 1 && slot <= 255)
            out[slot] = QByteArray::fromBase64(it.value().toString().toLatin1());
    }
    return out;
}

bool Remember(const QString& printer, const std::map<int, QByteArray>& logos)
{
    QJsonObject all = ReadAll();
    QJsonObject entry;
    for (const auto& [slot, data] : logos)
        entry.insert(QString::number(slot), QString::fromLatin1(data.toBase64()));
    all.insert(printer, entry);
    const QString path = RecordPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile replaces the old file only at commit(), so a failed open or write leaves the
    // previous record in place.
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(all).toJson()) >= 0 && file.commit();
}

} // namespace storedlogos
