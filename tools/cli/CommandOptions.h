// SPDX-License-Identifier: Apache-2.0
#pragma once
// The options of one command, read by QCommandLineParser: "--name value" and "--name=value", a
// short "-o FILE" or "-oFILE", "--" ending the options, "-" a positional argument (standard input
// or output). What the parser reports is put in the command's own words: an option it does not
// know is named as it was typed, and an option without its value names what it needs.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <vector>

namespace cli {

struct OptionSpec {
    OptionSpec(QStringList names, QString needs = QString()) : names(std::move(names)), needs(std::move(needs)) {}
    QStringList names;  // the short name first when there is one: {"o", "output"}
    QString needs;      // for an option with a value: what it needs, "a file name"; empty for a flag
};

class CommandOptions {
public:
    // unknownText: the message for an option this command does not take, %1 the option as typed
    // ("raster: unknown option %1 (see 'emblazer-cli raster --help')"); incompleteText, when given,
    // the message for an option without its value (else "%1 needs " and the option's needs).
    // -h and --help are added.
    CommandOptions(std::vector<OptionSpec> options, QString unknownText, QString incompleteText = QString());

    // false with the message in error when an option is unknown, lacks its value or, being a
    // flag, was given one. --help wins over any such error before it.
    bool Parse(const QStringList& args, QString& error);

    bool Help() const { return m_parser.isSet(QStringLiteral("help")); }
    bool IsSet(const QString& name) const { return m_parser.isSet(name); }
    QString Value(const QString& name) const { return m_parser.value(name); }
    QStringList Values(const QString& name) const { return m_parser.values(name); }
    QStringList Positional() const { return m_parser.positionalArguments(); }
    // The options in the order given, each by its OptionSpec's last (long) name, with its value for an
    // option that takes one: {"model", "ZT544"}, {"yes", ""}.
    std::vector<std::pair<QString, QString>> Given() const;
    // How the option was typed, for a message: "-o" or "--output".
    QString Typed(const QString& name) const;

private:
    const OptionSpec* Find(const QString& name) const;
    // The first argument before "--" that names no option of the command, as typed.
    QString FirstUnknown(const QStringList& args) const;

    std::vector<OptionSpec> m_specs;
    QString m_unknownText, m_incompleteText;
    QStringList m_args;
    QCommandLineParser m_parser;
};

} // namespace cli
