// SPDX-License-Identifier: Apache-2.0
#pragma once
// The stored-graphics commands of the common receipt-printer command set, as a printer of the
// generic forms plays them. Written from the printers' published command references, not from the
// program's printer files: the keyed form (GS ( L and GS 8 L functions 48, 51, 64, 65, 66, 67 and
// 69: capacity, free memory, key list, delete all, delete one, define in raster format, print) and
// the legacy form (FS q define all bit images, FS p print one), and GS v 0 (print a raster once) in
// both. Its non-volatile memory has a capacity that can run out: a definition that does not fit
// stores nothing, as the references say.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace sim {

class GenericForms {
public:
    enum class Form { Keyed, Legacy };
    enum class Result { Taken, NeedMore, NotMine };

    // A stored image as rows from the top, widthBytes bytes each, bit 1 printed.
    struct Image {
        int widthBytes = 0;
        int height = 0;
        QByteArray rows;
        int writes = 0;
    };
    struct Hooks {
        std::function<void(const QByteArray& rows, int widthBytes)> print;
        std::function<void(const QString& what, const QByteArray& bytes)> log;
    };

    GenericForms(Form form, qint64 capacity, Hooks hooks);

    // Looks at the commands at the start of pending: Taken with the bytes it consumed (replies
    // appended to out), NeedMore when a command of its own is not complete yet, NotMine otherwise.
    Result Take(const QByteArray& pending, qsizetype& consumed, QByteArray& out);

    qint64 Capacity() const { return m_capacity; }
    qint64 Used() const;
    // Keyed: by key code ("03"); legacy: by image number ("1").
    const std::map<QByteArray, Image>& Images() const { return m_images; }

    QJsonObject Save() const;
    void Load(const QJsonObject& state);

private:
    Result TakeGraphics(const QByteArray& p, qsizetype& consumed, QByteArray& out, int lengthBytes);
    Result TakeDefineAll(const QByteArray& p, qsizetype& consumed);
    Result TakeRasterPrint(const QByteArray& p, qsizetype& consumed);
    void Define(const QByteArray& key, const QByteArray& params);
    void SendKeyBlock(QByteArray& out);
    static qint64 Cost(Form form, const Image& image);

    Form m_form;
    qint64 m_capacity;
    Hooks m_hooks;
    std::map<QByteArray, Image> m_images;
    // The key list still to send, block by block, after the host's ACK.
    std::vector<QByteArray> m_keysToSend;
    bool m_awaitingAck = false;
};

} // namespace sim
