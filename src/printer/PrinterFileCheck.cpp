// SPDX-License-Identifier: Apache-2.0
#include "PrinterFileCheck.h"

#include "document/LogoLimits.h"
#include "document/PrinterFlags.h"
#include "libs/config/CommandTemplate.h"
#include "libs/config/LoadCfgPrnFile.h"
#include "libs/config/PrinterForm.h"
#include "libs/ports/SerialLine.h"

#include <QHash>
#include <optional>

namespace printerfilecheck {

namespace {

using printerform::Form;

enum class Kind { Number, Flag, Text, Command };

struct KeyInfo {
    Kind kind = Kind::Text;
    int buffer = 0;      // a command the program copies into a buffer of this many bytes (0: any length)
    bool generic = false; // a command of the keyed and legacy forms
};

const char* const kGenericCommands[] = {"CmdStoreLogo", "CmdLogoHeader", "CmdPrintStored", "CmdPrintOnce",
                                        "CmdDeleteLogo", "CmdDeleteAll", "CmdListLogos", "CmdFreeMemory"};

bool AllDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

std::optional<KeyInfo> Known(const QString& key)
{
    for (const char* k : {"NLoghi", "DotX", "DotY", "GSImodel", "BaudRate"})
        if (key == QLatin1String(k))
            return KeyInfo{Kind::Number};
    for (const char* k : printerflags::kKeys)
        if (key == QLatin1String(k))
            return KeyInfo{Kind::Flag};
    for (const char* k : {"Model", "LogoForm", "LogoLayout"})
        if (key == QLatin1String(k))
            return KeyInfo{Kind::Text};
    for (const char* k : kGenericCommands)
        if (key == QLatin1String(k))
            return KeyInfo{Kind::Command, 0, true};
    if (key == QLatin1String("CmdTxLogo"))
        return KeyInfo{Kind::Command};
    for (const char* k : {"CmdRAMFlash", "CmdFlashRAM", "CmdPrtRAM", "Ctotcut"})
        if (key == QLatin1String(k))
            return KeyInfo{Kind::Command, 12};
    if (key.startsWith(QLatin1String("CmdTxLogo")))
    {
        const QString n = key.mid(9);
        if (n.size() == 1 && n[0] >= QLatin1Char('1') && n[0] <= QLatin1Char('9'))
            return KeyInfo{Kind::Command};
    }
    if (key.startsWith(QLatin1String("CmdPrtLogo")))
    {
        const QString n = key.mid(10);
        // The digit form: the character 48 + n, for logos 1 to 99.
        if (n.size() == 1 && n[0].unicode() >= '1' && n[0].unicode() <= '0' + logolimits::kMaxLogos)
            return KeyInfo{Kind::Command, 12};
        if (AllDigits(n) && n.size() == 2 && n.toInt() >= 1)
            return KeyInfo{Kind::Command, 32};
        if (AllDigits(n) && n.size() == 4 && n.left(2).toInt() >= 1 && n.mid(2).toInt() >= 1 && n.mid(2).toInt() <= 4)
            return KeyInfo{Kind::Command, 32};
    }
    return std::nullopt;
}

quint32 Le(const QByteArray& b, int at, int size)
{
    quint32 v = 0;
    for (int i = 0; i < size; ++i)
        v |= quint32(uchar(b[at + i])) << (8 * i);
    return v;
}

QString Dots(qint64 x, qint64 y)
{
    return QStringLiteral("%1 × %2 dots").arg(x).arg(y);
}

// A command whose bytes give the logo's size or length: the size and the length it gives must be the
// logo's, or the printer takes a logo of another shape than the data that follows.
std::optional<QString> ShapeProblem(const QString& key, const QByteArray& b, qint64 dotX, qint64 dotY,
                                    printerform::Layout layout)
{
    const qint64 rows = printerform::DataLength(dotX, dotY, printerform::Layout::Rows);
    auto starts = [&b](const char* hex) { return b.startsWith(QByteArray::fromHex(hex)); };
    if (key.startsWith(QLatin1String("CmdTxLogo")))
    {
        // GS * x y, or FS g n x y: x and y in units of 8 dots.
        int at = -1;
        if (starts("1D2A") && b.size() == 4)
            at = 2;
        else if (starts("1C67") && b.size() == 5)
            at = 3;
        if (at < 0)
            return std::nullopt;
        const qint64 x = uchar(b[at]) * 8, y = uchar(b[at + 1]) * 8;
        if (x != dotX || y != dotY)
            return QStringLiteral("%1 defines a logo of %2, DotX × DotY is %3").arg(key, Dots(x, y), Dots(dotX, dotY));
        return std::nullopt;
    }
    if (key == QLatin1String("CmdStoreLogo"))
    {
        // GS ( L or GS 8 L function 67, one colour: the length counts the 11 bytes after it.
        int lengthSize = 0;
        if (starts("1D284C") && b.size() == 16)
            lengthSize = 2;
        else if (starts("1D384C") && b.size() == 18)
            lengthSize = 4;
        if (!lengthSize || uchar(b[3 + lengthSize + 1]) != 0x43 || uchar(b[3 + lengthSize + 5]) != 1)
            return std::nullopt;
        const int at = 3 + lengthSize + 6;
        const qint64 x = Le(b, at, 2), y = Le(b, at + 2, 2);
        if (x != dotX || y != dotY)
            return QStringLiteral("%1 defines a logo of %2, DotX × DotY is %3").arg(key, Dots(x, y), Dots(dotX, dotY));
        const qint64 length = Le(b, 3, lengthSize);
        const qint64 data = printerform::DataLength(dotX, dotY, layout);
        if (length != data + 11)
            return QStringLiteral("%1 gives a length of %2, a %3 logo needs %4 (its %5 bytes and 11)")
                .arg(key)
                .arg(length)
                .arg(Dots(dotX, dotY))
                .arg(data + 11)
                .arg(data);
        return std::nullopt;
    }
    if (key == QLatin1String("CmdPrintOnce") && starts("1D7630") && b.size() == 8)
    {
        // GS v 0 m xL xH yL yH: the width in bytes, the height in dots.
        const qint64 x = Le(b, 4, 2) * 8, y = Le(b, 6, 2);
        if (x != dotX / 8 * 8 || y != dotY)
            return QStringLiteral("%1 prints a logo of %2, the rows of DotX × DotY are %3 (%4 bytes)")
                .arg(key, Dots(x, y), Dots(dotX / 8 * 8, dotY))
                .arg(rows);
        return std::nullopt;
    }
    if (key == QLatin1String("CmdLogoHeader") && b.size() == 4)
    {
        // xL xH yL yH of a stored bit image: bytes across, bands of 8 dots down.
        const qint64 x = Le(b, 0, 2) * 8, y = Le(b, 2, 2) * 8;
        if (x != dotX / 8 * 8 || y != (dotY + 7) / 8 * 8)
            return QStringLiteral("%1 defines a logo of %2, DotX × DotY is %3").arg(key, Dots(x, y), Dots(dotX, dotY));
    }
    return std::nullopt;
}

// The commands a form cannot work without, and those of its commands that address one slot.
struct FormNeeds {
    std::vector<const char*> required;
    std::vector<const char*> perSlot;
};

FormNeeds NeedsOf(Form form)
{
    switch (form)
    {
    case Form::Keyed:
        return {{"CmdStoreLogo", "CmdPrintStored", "CmdDeleteLogo", "Ctotcut"},
                {"CmdStoreLogo", "CmdPrintStored", "CmdDeleteLogo"}};
    case Form::Legacy:
        return {{"CmdStoreLogo", "CmdLogoHeader", "CmdPrintStored", "Ctotcut"}, {"CmdPrintStored"}};
    case Form::Maker: break;
    }
    return {{"CmdTxLogo", "Ctotcut"}, {}};
}

} // namespace

std::vector<PrinterFileProblem> Check(const CLoadCfgPrnFile& cfg)
{
    std::vector<PrinterFileProblem> out;
    auto add = [&out](int line, const QString& text) { out.push_back({line, text}); };
    const CConfigFile& file = cfg.File();

    for (const CConfigFile::Skipped& s : file.SkippedEntries())
        add(s.line, QStringLiteral("the line %1 and is not read").arg(QString::fromLatin1(s.why)));

    // The first line of a key is the one read.
    QHash<QString, int> first;
    for (const CConfigFile::Entry& e : file.Entries())
    {
        const QString key = e.key.ToQString();
        if (first.contains(key))
            add(e.line, QStringLiteral("%1 is given again; line %2 is the one read").arg(key).arg(first[key]));
        else
            first.insert(key, e.line);
    }
    auto lineOf = [&first](const char* key) { return first.value(QString::fromLatin1(key), 0); };

    // The numbers, against the bounds File New and Connect apply.
    struct Bound {
        const char* key;
        qint64 min, max;
        const char* what;
    };
    const Bound bounds[] = {
        {"DotX", logolimits::kMinDotX, logolimits::kMaxDotX, "a logo width"},
        {"DotY", logolimits::kMinDotY, logolimits::kMaxDotY, "a logo height"},
        {"NLoghi", logolimits::kMinLogos, logolimits::kMaxLogos, "a number of logo slots"},
        {"GSImodel", 0, logolimits::kMaxModelCode, "a model code"},
    };
    QHash<QString, qint64> numbers;
    for (const Bound& b : bounds)
    {
        const auto text = file.Value(CString(b.key));
        if (!text)
        {
            add(0, QStringLiteral("gives no %1").arg(QLatin1String(b.key)));
            continue;
        }
        const auto n = CConfigFile::ParseNumber(*text);
        if (!n || *n < b.min || *n > b.max)
            add(lineOf(b.key), QStringLiteral("%1 = %2 is not %3 (%4 … %5)")
                                   .arg(QLatin1String(b.key), text->ToQString(), QLatin1String(b.what))
                                   .arg(b.min)
                                   .arg(b.max));
        else
            numbers.insert(QLatin1String(b.key), *n);
    }
    const bool sized = numbers.contains("DotX") && numbers.contains("DotY");
    const qint64 dotX = numbers.value("DotX", -1), dotY = numbers.value("DotY", -1);
    const qint64 logoCount = numbers.value("NLoghi", -1);
    if (sized && dotX * dotY > logolimits::kMaxDots)
        add(lineOf("DotY"), QStringLiteral("DotX × DotY = %1 × %2 is too large: the limit is %3 dots")
                                .arg(dotX)
                                .arg(dotY)
                                .arg(logolimits::kMaxDots));
    for (const char* key : printerflags::kKeys)
        if (const auto text = file.Value(CString(key)))
        {
            const auto n = CConfigFile::ParseNumber(*text);
            if (!n || *n < 0 || *n > printerflags::kMaxValue)
                add(lineOf(key), QStringLiteral("%1 = %2 is not a flag (0 … %3)")
                                     .arg(QLatin1String(key), text->ToQString())
                                     .arg(printerflags::kMaxValue));
        }

    // A form that cannot be read says nothing of the commands the file needs.
    // The line speed the serial road opens the port at (9600 without it).
    if (const auto text = file.Value(CString("BaudRate")))
    {
        const auto n = CConfigFile::ParseNumber(*text);
        if (!n || *n <= 0 || *n > 0xFFFFFFFFLL || !SerialLine::IsSupportedSpeed(DWORD(*n)))
            add(lineOf("BaudRate"), QStringLiteral("BaudRate = %1 is not a speed a serial line takes").arg(text->ToQString()));
    }
    Form form = Form::Maker;
    bool formKnown = true;
    if (const auto text = file.Value(CString("LogoForm")))
    {
        if (const auto f = printerform::ParseForm(text->ToQString()))
            form = *f;
        else
        {
            formKnown = false;
            add(lineOf("LogoForm"), QStringLiteral("LogoForm = %1 is not a form (maker, keyed or legacy)").arg(text->ToQString()));
        }
    }
    printerform::Layout layout = printerform::Layout::Rows;
    if (const auto text = file.Value(CString("LogoLayout")))
    {
        if (const auto l = printerform::ParseLayout(text->ToQString()))
            layout = *l;
        else
            add(lineOf("LogoLayout"), QStringLiteral("LogoLayout = %1 is not a layout (rows or columns)").arg(text->ToQString()));
    }
    if (form != Form::Maker && sized && dotX % 8 != 0)
        add(lineOf("DotX"), QStringLiteral("DotX = %1 is not a multiple of 8: a row goes out in whole bytes").arg(dotX));

    // Every key, and every command read as the program reads it.
    for (const CConfigFile::Entry& e : file.Entries())
    {
        const QString key = e.key.ToQString();
        if (first.value(key) != e.line)
            continue;
        const auto info = Known(key);
        if (!info)
        {
            add(e.line, QStringLiteral("%1 is not a key of a printer file").arg(key));
            continue;
        }
        if (info->kind != Kind::Command)
            continue;
        if (info->generic && form == Form::Maker && formKnown)
        {
            add(e.line, QStringLiteral("%1 is a command of the keyed and legacy forms; this file names no LogoForm").arg(key));
            continue;
        }
        QString why;
        const auto parsed = CCommandTemplate::Parse(e.value, &why);
        if (!parsed)
        {
            add(e.line, QStringLiteral("%1 = %2 is not a list of hexadecimal bytes: %3").arg(key, e.value.ToQString(), why));
            continue;
        }
        // The commands of one slot are filled for the last slot, which has the largest number.
        TemplateValues values = cfg.TemplateValuesFor(e.key);
        if (values.slot < 0 && logoCount > 0)
            values.slot = logoCount;
        if (logoCount > 0)
            values.count = logoCount;
        const auto filled = parsed->Fill(values, &why);
        if (!filled)
        {
            if (sized)
                add(e.line, QStringLiteral("%1 = %2 cannot be filled for this printer: %3").arg(key, e.value.ToQString(), why));
            continue;
        }
        if (info->buffer > 0 && filled->size() > info->buffer)
            add(e.line, QStringLiteral("%1 has %2 bytes; the program takes at most %3").arg(key).arg(filled->size()).arg(info->buffer));
        if (sized)
            if (const auto shape = ShapeProblem(key, *filled, dotX, dotY, layout))
                add(e.line, *shape);
    }

    const FormNeeds needs = formKnown ? NeedsOf(form) : FormNeeds{};
    for (const char* key : needs.required)
        if (!file.Value(CString(key)))
            add(0, form == Form::Maker ? QStringLiteral("has no %1 command").arg(QLatin1String(key))
                                       : QStringLiteral("has no %1 command, which the %2 form needs")
                                             .arg(QLatin1String(key), printerform::FormName(form)));
    for (const char* key : needs.perSlot)
        if (const auto text = file.Value(CString(key)); text && logoCount > 1)
            if (const auto t = CCommandTemplate::Parse(*text);
                t && !t->Uses(CCommandTemplate::Field::Key) && !t->Uses(CCommandTemplate::Field::Slot)
                && !t->Uses(CCommandTemplate::Field::SlotChar))
                add(lineOf(key), QStringLiteral("%1 is the same for every slot: it has no {key}, {slot} or {slotchar} field")
                                     .arg(QLatin1String(key)));
    if (form == Form::Legacy && logoCount > 1)
        if (const auto text = file.Value(CString("CmdStoreLogo")))
            if (const auto t = CCommandTemplate::Parse(*text); t && !t->Uses(CCommandTemplate::Field::Count))
                add(lineOf("CmdStoreLogo"),
                    QStringLiteral("CmdStoreLogo defines all logos at once and needs their {count}"));
    if (form == Form::Maker && formKnown && logoCount > 0)
        for (qint64 n = 1; n <= logoCount; ++n)
        {
            const CString key = CString("CmdPrtLogo") + char('0' + n);
            if (!file.Value(key) && !file.Value(CString::Formatted("CmdPrtLogo%02d", int(n))))
                add(0, QStringLiteral("has no print command for logo %1 (%2 or CmdPrtLogo%3)")
                           .arg(n)
                           .arg(key.ToQString())
                           .arg(n, 2, 10, QLatin1Char('0')));
        }
    std::stable_sort(out.begin(), out.end(), [](const PrinterFileProblem& a, const PrinterFileProblem& b) {
        return a.line < b.line;
    });
    return out;
}

std::vector<PrinterFileProblem> CheckFile(const QString& path)
{
    CLoadCfgPrnFile cfg;
    if (!cfg.LoadPublicCfgFile(CString(path)))
        return {{0, QStringLiteral("is not a readable printer file (missing, not a regular file, over 1 MiB, or no "
                                   "'Key = Value' line)")}};
    return Check(cfg);
}

QString Describe(const QString& path, const PrinterFileProblem& problem)
{
    if (problem.line > 0)
        return QStringLiteral("%1:%2: %3").arg(path).arg(problem.line).arg(problem.text);
    return QStringLiteral("%1: %2").arg(path, problem.text);
}

} // namespace printerfilecheck
