// SPDX-License-Identifier: Apache-2.0
// The help page of the installation names the program's commands as its menus name them.

#include "resources/CommandIds.h"
#include "resources/Menus.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

using namespace testing_support;

namespace {

// A command's name as a sentence gives it: without its mnemonic and the dots of a command that asks.
QString Plain(QString text)
{
    text = text.remove('&').simplified();
    return text.endsWith("...") ? text.chopped(3) : text;
}

// "Popup > Item" of the document frames' menu, each with its shortcut ("" when none).
std::map<QString, QString> MenuCommands()
{
    std::map<QString, QString> commands;
    for (const res::MenuPopup& popup : res::FrameMenu(cmd::IDR_EMBLAZTYPE))
        for (const res::MenuItem& item : popup.items)
            if (item.text)
            {
                const QStringList parts = QString::fromLatin1(item.text).split('\t');
                commands[Plain(popup.title) + " > " + Plain(parts[0])] = parts.value(1).trimmed();
            }
    return commands;
}

} // namespace

// Every "<b>Menu &gt; Command</b>" the page names is a command of the menus, and a shortcut given
// right after it in brackets is that command's; every link within the page leads to a section.
TEST(HelpPage, NamesTheMenuCommandsAndTheirShortcutsAsTheMenusDo)
{
    const QString page = QString::fromUtf8(ReadFile(InstallDir() + "Emblazer.html"));
    ASSERT_FALSE(page.isEmpty());
    const std::map<QString, QString> commands = MenuCommands();
    static const QRegularExpression named(R"(<b>([^<]+?) &gt; ([^<]+?)</b>(\s*\(((?:Ctrl|Alt|Shift)\+[^)]+)\))?)");
    int count = 0;
    for (auto it = named.globalMatch(page); it.hasNext(); ++count)
    {
        const QRegularExpressionMatch m = it.next();
        const QString command = Plain(m.captured(1)) + " > " + Plain(m.captured(2));
        SCOPED_TRACE(command.toStdString());
        const auto found = commands.find(command);
        ASSERT_NE(found, commands.end()) << "no such menu command";
        if (m.hasCaptured(4))
        {
            EXPECT_EQ(m.captured(4).toStdString(), found->second.toStdString());
        }
    }
    EXPECT_GT(count, 20) << "the page names the commands it explains";

    static const QRegularExpression link(R"(href="#([^"]+)\")");
    for (auto it = link.globalMatch(page); it.hasNext();)
    {
        const QString target = it.next().captured(1);
        EXPECT_TRUE(page.contains("id=\"" + target + "\"")) << target.toStdString();
    }
}
