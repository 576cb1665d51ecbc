// SPDX-License-Identifier: Apache-2.0
#include "GenericForms.h"

#include <QJsonArray>

namespace sim {

namespace {

// Plays the printer commands that store, list, delete and print pictures. Take looks at the front
// of the bytes and either disowns them, asks for more, or reports how many it has dealt with. The
// form chooses the command family: Keyed has graphics functions with two-character keys, Legacy
// has numbered images defined all at once, and the raster print works in both. Definitions,
// prints, memory answers and saved state share m_images, while pictures and log lines leave
// through the hooks.
constexpr char kGs = 0x1D, kFs = 0x1C;
constexpr char kAck = 0x06, kNak = 0x15, kCan = 0x18;
constexpr int kKeysPerBlock = 40; // the key list goes in blocks of at most 40 codes
// No printer takes a definition this large: its length is out of range, and its bytes are not
// waited for (they are read as what they are).
constexpr qint64 kMaxDefinition = 16 << 20;

// Reads size bytes, lowest first: E8 03 gives 0x03E8, which is 1000. The caller must have checked
// that they are there. Without the uchar cast, a byte from 0x80 up could be sign-extended and
// spoil the higher bits.
quint32 Le(const QByteArray& b, qsizetype at, int size)
{
    quint32 v = 0;
    for (int i = 0; i < size; ++i)
        v |= quint32(uchar(b[at + i])) << (8 * i);
    return v;
}

// Columns of bands of 8 dots (the legacy bit images) as rows from the top.
QByteArray RowsFromColumns(const QByteArray& columns, int widthBytes, int heightBytes)
{
    const int height = heightBytes * 8;
    QByteArray rows(qsizetype(widthBytes) * height, '\0');
    // A column is heightBytes bytes from the top, the highest bit uppermost. With widthBytes 2 and
    // heightBytes 3, x = 9 and band 1 read columns[28]; its bit 0x20 goes to row 10, byte 1, as
    // 0x40.
    for (int x = 0; x < widthBytes * 8; ++x)
        for (int band = 0; band < heightBytes; ++band)
        {
            const uchar b = uchar(columns[qsizetype(x) * heightBytes + band]);
            for (int bit = 0; bit < 8; ++bit)
                if (b & (0x80 >> bit))
                    rows[qsizetype(band * 8 + bit) * widthBytes + x / 8] =
                        char(uchar(rows[qsizetype(band * 8 + bit) * widthBytes + x / 8]) | (0x80 >> (x % 8)));
        }
    return rows;
}

} // namespace

GenericForms::GenericForms(Form form, qint64 capacity, Hooks hooks)
    : m_form(form), m_capacity(capacity), m_hooks(std::move(hooks))
{
}

qint64 GenericForms::Cost(Form form, const Image& image)
{
    // The legacy definition area counts each image's 4 header bytes too.
    return image.rows.size() + (form == Form::Legacy ? 4 : 0);
}

// Added up from the map on each call, so no counter has to be kept in step with definitions,
// deletions and loading.
qint64 GenericForms::Used() const
{
    qint64 used = 0;
    for (const auto& [key, image] : m_images)
        used += Cost(m_form, image);
    return used;
}

// NeedMore leaves consumed at 0, so the same bytes must be given again with more behind them.
// Answers are appended to out, and what it already holds stays.
GenericForms::Result GenericForms::Take(const QByteArray& p, qsizetype& consumed, QByteArray& out)
{
    consumed = 0;
    if (p.isEmpty())
        return Result::NotMine;
    if (m_awaitingAck)
    {
        // The host's answer to a key-list block that said more would follow.
        const char c = p[0];
        if (c == kAck || c == kNak || c == kCan)
        {
            consumed = 1;
            if (c == kCan)
                m_keysToSend.clear();
            // ACK drops the block just sent, NAK keeps it to be sent again, and CAN gives up the
            // list. With 90 keys the blocks hold 40, 40 and 10.
            if (c == kAck && m_keysToSend.size() > size_t(kKeysPerBlock))
                m_keysToSend.erase(m_keysToSend.begin(), m_keysToSend.begin() + kKeysPerBlock);
            else if (c == kAck)
                m_keysToSend.clear();
            // Cleared before the next block goes out, since SendKeyBlock sets it again when still
            // more keys follow.
            m_awaitingAck = false;
            if (!m_keysToSend.empty())
                SendKeyBlock(out);
            return Result::Taken;
        }
        // Any other byte abandons the list and is then read as the start of a command.
        m_awaitingAck = false;
        m_keysToSend.clear();
    }
    if (p[0] == kGs && p.size() >= 2 && p[1] == 'v')
        return TakeRasterPrint(p, consumed);
    if (m_form == Form::Keyed && p[0] == kGs)
    {
        // GS alone, or GS with ( or 8, may still become a graphics command, so the third byte is
        // awaited; another second byte settles it at once.
        if (p.size() < 3)
            return p.size() == 1 || p[1] == '(' || p[1] == '8' ? Result::NeedMore : Result::NotMine;
        // The two spellings differ in the width of their length field, two bytes here and four
        // below.
        if (p[1] == '(' && p[2] == 'L')
            return TakeGraphics(p, consumed, out, 2);
        if (p[1] == '8' && p[2] == 'L')
            return TakeGraphics(p, consumed, out, 4);
        return Result::NotMine;
    }
    if (m_form == Form::Legacy && p[0] == kFs)
    {
        if (p.size() < 2)
            return Result::NeedMore;
        if (p[1] == 'q')
            return TakeDefineAll(p, consumed);
        if (p[1] == 'p')
        {
            if (p.size() < 4)
                return Result::NeedMore;
            consumed = 4;
            // Images are kept under their number as decimal text, the form TakeDefineAll stores,
            // so byte 5 finds key "5".
            const QByteArray key = QByteArray::number(uchar(p[2]));
            const auto it = m_images.find(key);
            m_hooks.log(QStringLiteral("FS p: print bit image %1").arg(uchar(p[2])), p.left(4));
            if (it == m_images.end())
                m_hooks.log(QStringLiteral("no bit image %1: nothing printed").arg(uchar(p[2])), QByteArray());
            else
                m_hooks.print(it->second.rows, it->second.widthBytes);
            return Result::Taken;
        }
    }
    return Result::NotMine;
}

GenericForms::Result GenericForms::TakeRasterPrint(const QByteArray& p, qsizetype& consumed)
{
    // GS v 0 m xL xH yL yH d1...dk, k = x * y.
    if (p.size() < 3)
        return Result::NeedMore;
    // The mode is accepted both as the character 0 and as the value 0.
    if (p[2] != '0' && p[2] != 0)
        return Result::NotMine;
    if (p.size() < 8)
        return Result::NeedMore;
    // x counts bytes and y rows: 48 and 100 make 4800 bytes of data, 4808 with the header, and a
    // picture 384 dots wide. The product is taken in 64 bits because two sides of 65535 would
    // overflow an int.
    const qint64 x = Le(p, 4, 2), y = Le(p, 6, 2);
    const qint64 k = x * y;
    if (p.size() < 8 + k)
        return Result::NeedMore;
    consumed = qsizetype(8 + k);
    m_hooks.log(QStringLiteral("GS v 0: print a raster of %1 x %2 dots once").arg(x * 8).arg(y), p.left(8));
    // A raster with a zero side is still consumed and logged, but there is nothing to print.
    if (k > 0)
        m_hooks.print(p.mid(8, qsizetype(k)), int(x));
    return Result::Taken;
}

GenericForms::Result GenericForms::TakeGraphics(const QByteArray& p, qsizetype& consumed, QByteArray& out, int lengthBytes)
{
    const qsizetype head = 3 + lengthBytes;
    if (p.size() < head)
        return Result::NeedMore;
    const qint64 length = Le(p, 3, lengthBytes);
    // Only the four-byte length can get this far, as two bytes end at 65535; hence the log names
    // GS 8 L.
    if (length > kMaxDefinition)
    {
        consumed = qsizetype(head);
        m_hooks.log(QStringLiteral("GS 8 L: a length of %1 bytes is out of range, ignored").arg(length), p.left(qsizetype(head)));
        return Result::Taken;
    }
    if (p.size() < head + length)
        return Result::NeedMore;
    // Set before the function is looked at, so an unknown or malformed one is skipped whole and
    // its parameters are not read as further commands.
    consumed = qsizetype(head + length);
    const QByteArray params = p.mid(head, qsizetype(length));
    const QByteArray command = p.left(qsizetype(head));
    if (params.size() < 2 || params[0] != '0')
    {
        m_hooks.log(QStringLiteral("GS ( L: not a graphics function of m = 48, ignored"), command + params.left(2));
        return Result::Taken;
    }
    const uchar fn = uchar(params[1]);
    // An answer is '7', the id, the data and a zero byte; a capacity of 1000 goes out as "701000"
    // and the zero.
    auto answer = [&out](char id, const QByteArray& data) {
        out += '7';
        out += id;
        out += data;
        out += '\0';
    };
    switch (fn)
    {
    // This function and the next go by two numbers, the plain value and the code of its digit.
    case 0:
    case 48:
        m_hooks.log(QStringLiteral("function 48: the capacity"), command + params);
        answer('0', QByteArray::number(m_capacity));
        break;
    case 3:
    case 51:
        m_hooks.log(QStringLiteral("function 51: the free memory"), command + params);
        answer('1', QByteArray::number(m_capacity - Used()));
        break;
    case 64:
        // The fixed letters guard the function: with others it does nothing and sends no answer,
        // though its bytes are consumed.
        if (params.mid(2) != "KC")
            break;
        m_hooks.log(QStringLiteral("function 64: the key list"), command + params);
        // The keys are copied, so that acknowledged blocks can be taken off the front without
        // touching the images.
        m_keysToSend.clear();
        for (const auto& [key, image] : m_images)
            m_keysToSend.push_back(key);
        SendKeyBlock(out);
        break;
    case 65:
        if (params.mid(2) != "CLR")
            break;
        m_hooks.log(QStringLiteral("function 65: delete all"), command + params);
        m_images.clear();
        break;
    case 66:
        // The four bytes are m, fn and the key. Erasing a key that is not stored changes nothing.
        if (params.size() != 4)
            break;
        m_hooks.log(QStringLiteral("function 66: delete key %1").arg(QString::fromLatin1(params.mid(2))), command + params);
        m_images.erase(params.mid(2));
        break;
    case 67:
        Define(command, params);
        break;
    case 69:
    {
        if (params.size() != 6)
            break;
        const QByteArray key = params.mid(2, 2);
        m_hooks.log(QStringLiteral("function 69: print key %1").arg(QString::fromLatin1(key)), command + params);
        const auto it = m_images.find(key);
        if (it == m_images.end())
            m_hooks.log(QStringLiteral("no graphics under key %1: nothing printed").arg(QString::fromLatin1(key)), QByteArray());
        else
            m_hooks.print(it->second.rows, it->second.widthBytes);
        break;
    }
    default:
        m_hooks.log(QStringLiteral("GS ( L function %1 not played, ignored").arg(fn), command + params.left(2));
        break;
    }
    return Result::Taken;
}

// Stores the image only after the last check, so a refused definition leaves the one already under
// its key as it was.
void GenericForms::Define(const QByteArray& command, const QByteArray& params)
{
    // m fn a kc1 kc2 b xL xH yL yH c d1...dk: one colour (b = 1, c = 49), k = ((x + 7) / 8) * y.
    const QByteArray head = command + params.left(12);
    // Twelve bytes are the eleven of the header and at least one of data, which keeps the fixed
    // offsets below within params.
    if (params.size() < 12 || params[2] != '0' || params[5] != 1 || params[10] != '1')
    {
        m_hooks.log(QStringLiteral("function 67: not a one-colour raster definition, ignored"), head);
        return;
    }
    const QByteArray key = params.mid(3, 2);
    const uchar k1 = uchar(key[0]), k2 = uchar(key[1]);
    const int x = int(Le(params, 6, 2)), y = int(Le(params, 8, 2));
    // x counts dots here, not bytes as in the raster print, and is rounded up: 100 x 50 dots need
    // 13 * 50 = 650 bytes, so params must be 661 long.
    const qint64 k = qint64((x + 7) / 8) * y;
    if (k1 < 32 || k1 > 126 || k2 < 32 || k2 > 126 || x < 1 || y < 1 || params.size() != 11 + k)
    {
        m_hooks.log(QStringLiteral("function 67: out of range (key, size or length), nothing stored"), head);
        return;
    }
    Image image{(x + 7) / 8, y, params.mid(11), 0};
    const auto old = m_images.find(key);
    // Redefining a key gives its old bytes back first. With a capacity of 1000 and 900 used, 300
    // of them by this key, the new image may take 400.
    const qint64 freed = old == m_images.end() ? 0 : Cost(m_form, old->second);
    if (Used() - freed + Cost(m_form, image) > m_capacity)
    {
        m_hooks.log(QStringLiteral("function 67: key %1 needs %2 bytes, %3 free: memory full, nothing stored")
                        .arg(QString::fromLatin1(key))
                        .arg(Cost(m_form, image))
                        .arg(m_capacity - Used() + freed),
                    head);
        return;
    }
    // Counts the definitions under this key; after a deletion the count starts again at 1.
    image.writes = old == m_images.end() ? 1 : old->second.writes + 1;
    m_images[key] = image;
    m_hooks.log(QStringLiteral("function 67: key %1 defined, %2 x %3 dots").arg(QString::fromLatin1(key)).arg(x).arg(y), head);
}

// Sends at most 40 keys. When more remain, the keys just sent stay in the list until Take sees the
// ACK, so that a NAK can repeat them. With nothing stored, a block without keys still goes out.
void GenericForms::SendKeyBlock(QByteArray& out)
{
    const bool more = m_keysToSend.size() > size_t(kKeysPerBlock);
    out += '7';
    out += 'r';
    // 0x41 announces another block and 0x40 marks the last; exactly 40 keys fit in one last block.
    out += more ? char(0x41) : char(0x40);
    for (size_t i = 0; i < m_keysToSend.size() && i < size_t(kKeysPerBlock); ++i)
        out += m_keysToSend[i];
    out += '\0';
    m_awaitingAck = more;
    if (!more)
        m_keysToSend.clear();
}

// Collects the images in a map of its own and replaces the stored ones at the end, so a refused
// command leaves them alone. While data is missing, each call parses again from the first image.
GenericForms::Result GenericForms::TakeDefineAll(const QByteArray& p, qsizetype& consumed)
{
    // FS q n [xL xH yL yH d1...dk]1 ... [ ]n, k = x * y * 8 (column format).
    if (p.size() < 3)
        return Result::NeedMore;
    const int n = uchar(p[2]);
    qsizetype at = 3;
    std::map<QByteArray, Image> images;
    qint64 cost = 0;
    // With n = 0 the loop does not run, and the command ends as out of range after three bytes.
    bool inRange = n >= 1;
    for (int i = 1; i <= n; ++i)
    {
        if (p.size() < at + 4)
            return Result::NeedMore;
        const int x = int(Le(p, at, 2)), y = int(Le(p, at + 2, 2));
        const qint64 k = qint64(x) * y * 8;
        // Only noted here: the parse goes on so that consumed covers the whole command and the
        // remaining picture data is not taken for commands.
        if (x < 1 || x > 1023 || y < 1 || y > 288)
            inRange = false;
        // Decided from the sizes alone, before the data has arrived, so a huge claim does not keep
        // the caller waiting.
        if (at + 4 + k > kMaxDefinition)
        {
            consumed = 3;
            m_hooks.log(QStringLiteral("FS q: %1 images beyond any definition area, ignored").arg(n), p.left(3));
            return Result::Taken;
        }
        if (p.size() < at + 4 + k)
            return Result::NeedMore;
        // The size is the same in both layouts: x = 3 and y = 2 give 48 bytes of columns, which
        // become 16 rows of 3 bytes.
        Image image{x, y * 8, RowsFromColumns(p.mid(at + 4, qsizetype(k)), x, y), 0};
        cost += Cost(m_form, image);
        images[QByteArray::number(i)] = image;
        at += 4 + qsizetype(k);
    }
    consumed = at;
    if (!inRange)
    {
        m_hooks.log(QStringLiteral("FS q: out of range, nothing defined"), p.left(3));
        return Result::Taken;
    }
    if (cost > m_capacity)
    {
        m_hooks.log(QStringLiteral("FS q: %1 images need %2 bytes, the area holds %3: memory full, nothing defined")
                        .arg(n)
                        .arg(cost)
                        .arg(m_capacity),
                    p.left(3));
        return Result::Taken;
    }
    // Every image defined before is cancelled.
    for (auto& [key, image] : images)
    {
        // Counts pass from the old image of the same number to the new one, so this must happen
        // before m_images is replaced. Numbers no longer defined lose theirs.
        const auto old = m_images.find(key);
        image.writes = old == m_images.end() ? 1 : old->second.writes + 1;
    }
    m_images = std::move(images);
    m_hooks.log(QStringLiteral("FS q: %1 bit images defined").arg(n), p.left(3));
    return Result::Taken;
}

// The rows are arbitrary bytes, so they go into the JSON text as base64. Keys are printable ASCII,
// which Load turns back into the same bytes.
QJsonObject GenericForms::Save() const
{
    QJsonObject images;
    for (const auto& [key, image] : m_images)
    {
        QJsonObject o;
        o.insert(QStringLiteral("widthBytes"), image.widthBytes);
        o.insert(QStringLiteral("height"), image.height);
        o.insert(QStringLiteral("rows"), QString::fromLatin1(image.rows.toBase64()));
        o.insert(QStringLiteral("writes"), image.writes);
        images.insert(QString::fromLatin1(key), o);
    }
    return images;
}

// Replaces what was stored. A missing or mistyped size or rows field reads as 0 or empty and makes
// its entry fail the size test, while the other entries still load.
void GenericForms::Load(const QJsonObject& state)
{
    m_images.clear();
    for (auto it = state.begin(); it != state.end(); ++it)
    {
        const QJsonObject o = it.value().toObject();
        Image image;
        image.widthBytes = o.value(QStringLiteral("widthBytes")).toInt();
        image.height = o.value(QStringLiteral("height")).toInt();
        image.rows = QByteArray::fromBase64(o.value(QStringLiteral("rows")).toString().toLatin1());
        // A negative count becomes 0, so the next definition under the key counts as 1.
        image.writes = std::max(0, o.value(QStringLiteral("writes")).toInt());
        // A damaged entry is dropped rather than printed out of its bounds.
        if (image.widthBytes < 1 || image.height < 1 || image.rows.size() != qsizetype(image.widthBytes) * image.height)
            continue;
        m_images[it.key().toLatin1()] = image;
    }
}

} // namespace sim
