// SPDX-License-Identifier: Apache-2.0
#include "CommandOptions.h"

#include <map>

namespace cli {

namespace {

// Checks a command's arguments against its option specs and words each failure for the user. The
// constructor hands the specs to the Qt parser, and Find later leads from a short or long name
// back to its spec. Parse has to run first: it fills the parser and keeps the raw arguments, which
// Given and Typed then read. When the parser reports an error, FirstUnknown walks the arguments a
// second time to find an unknown option in its typed form.
QString Dashed(const QString& name) { return (name.size() == 1 ? "-" : "--") + name; }

} // namespace

CommandOptions::CommandOptions(std::vector<OptionSpec> options, QString unknownText, QString incompleteText)
    : m_specs(std::move(options)), m_unknownText(std::move(unknownText)), m_incompleteText(std::move(incompleteText))
{
    // Help joins the specs before they are registered, so Find knows it and FirstUnknown does not
    // report it.
    m_specs.push_back({{"h", "help"}, QString()});
    for (const OptionSpec& spec : m_specs)
        m_parser.addOption(spec.needs.isEmpty() ? QCommandLineOption(spec.names)
                                                : QCommandLineOption(spec.names, QString(), QStringLiteral("value")));
}

const OptionSpec* CommandOptions::Find(const QString& name) const
{
    for (const OptionSpec& spec : m_specs)
        if (spec.names.contains(name))
            return &spec;
    return nullptr;
}

QString CommandOptions::FirstUnknown(const QStringList& args) const
{
    for (int i = 0; i < args.size(); ++i)
    {
        const QString& a = args[i];
        if (a == "--")
            break;
        if (!a.startsWith('-') || a == "-")
            continue;
        if (a.startsWith("--"))
        {
            const qsizetype equals = a.indexOf('=');
            // For "--output=a" equals is 8 and the name is the 6 characters from index 2; without
            // "=", the length -1 takes the rest.
            const OptionSpec* spec = Find(a.mid(2, equals < 0 ? -1 : equals - 2));
            if (!spec)
                return a;
            // The next argument is this option's value; it is skipped so that a value beginning
            // with "-" is not taken for an option.
            if (!spec->needs.isEmpty() && equals < 0)
                ++i;
            continue;
        }
        // Short options, several flags in one argument or the last taking the rest as its value.
        for (qsizetype c = 1; c < a.size(); ++c)
        {
            const QString name(a[c]);
            const OptionSpec* spec = Find(name);
            if (!spec || spec->names.first() != name)
                return a;
            if (!spec->needs.isEmpty())
            {
                // With a flag v and an option o that needs a value, "-voF" holds the value F
                // itself, while in "-vo F" the o ends the argument and F is skipped.
                if (c + 1 == a.size())
                    ++i;
                break;
            }
        }
    }
    return QString();
}

bool CommandOptions::Parse(const QStringList& args, QString& error)
{
    m_args = args;
    // The parser takes the first entry for the program's name, so one is put before args.
    const bool parsed = m_parser.parse(QStringList{QStringLiteral("emblazer-cli")} + args);
    if (parsed || Help())
        return true;
    if (const QString unknown = FirstUnknown(args); !unknown.isEmpty())
    {
        error = m_unknownText.arg(unknown);
        return false;
    }
    // A value taken from the next argument is missing only at the end of the arguments.
    if (!args.isEmpty())
        if (const OptionSpec* spec = Find(args.last().mid(args.last().startsWith("--") ? 2 : 1));
            spec && !spec->needs.isEmpty() && args.last().startsWith('-'))
        {
            error = m_incompleteText.isEmpty() ? QString("%1 needs %2").arg(args.last(), spec->needs)
                                               : m_incompleteText.arg(args.last());
            return false;
        }
    for (const QString& a : args)
    {
        if (a == "--")
            break;
        const qsizetype equals = a.indexOf('=');
        if (a.startsWith("--") && equals > 2)
            if (const OptionSpec* spec = Find(a.mid(2, equals - 2)); spec && spec->needs.isEmpty())
            {
                error = QString("%1 takes no value").arg(a.left(equals));
                return false;
            }
    }
    error = m_parser.errorText();
    return false;
}

std::vector<std::pair<QString, QString>> CommandOptions::Given() const
{
    std::vector<std::pair<QString, QString>> given;
    // Counts the values already handed out under each long name: for "-o a --output b" both
    // entries have the key "output" and get value 0, "a", then value 1, "b".
    std::map<QString, int> taken;
    for (const QString& name : m_parser.optionNames())
    {
        const OptionSpec* spec = Find(name);
        if (!spec)
            continue;
        const QString& key = spec->names.last();
        QString value;
        if (!spec->needs.isEmpty())
            value = m_parser.values(key).value(taken[key]++);
        given.emplace_back(key, value);
    }
    return given;
}

QString CommandOptions::Typed(const QString& name) const
{
    const OptionSpec* spec = Find(name);
    if (!spec)
        return Dashed(name);
    // Searched from the end, so the form typed last wins; "-oFILE" gives just "-o".
    for (qsizetype i = m_args.size() - 1; i >= 0; --i)
        for (const QString& n : spec->names)
            if (const QString d = Dashed(n); m_args[i] == d || m_args[i].startsWith(d + "=")
                                             || (n.size() == 1 && m_args[i].startsWith(d)))
                return d;
    return Dashed(spec->names.last());
}

} // namespace cli
