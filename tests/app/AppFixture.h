// SPDX-License-Identifier: Apache-2.0
#pragma once
// A started application on a private copy of the bundled installation: its own registry file,
// profile, state folder and current folder, so that the start-up trace and logs land in a
// temporary folder.

#include "app/EmblazerApp.h"
#include "app/MainFrame.h"
#include "framework/ScriptedUserInterface.h"
#include "resources/Accelerators.h"
#include "resources/CommandIds.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace testing_support {

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Must be read before Reset moves the current folder into m_dir.
        if (m_oldCwd.isEmpty())
            m_oldCwd = QDir::currentPath();
        Reset();
    }

    // Back to a fresh installation and registry, with no application.
    void Reset()
    {
        m_app.reset();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_install = m_dir.filePath("install") + "/";
        ASSERT_TRUE(CopyInstallation(m_install));
        m_registry = m_dir.filePath("registry.ini");
        m_values = {{"Application Name", "Emblazer"}, {"Version", "2.5"},
                    {"Path", m_install},              {"HtmlHelpFile", "Emblazer.html"},
                    {"Autodetect", "Autodetect.cfg"}, {"HeaderNewFile", "NewLogo.hdr"},
                    {"Settings", "1"},                {"Customer", "0"}};
        qputenv("EMBLAZER_REGISTRY", m_registry.toLocal8Bit());
        qputenv("EMBLAZER_PROFILE", m_dir.filePath("profile.ini").toLocal8Bit());
        if (m_oldState.isNull())
            m_oldState = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", m_dir.filePath("state").toLocal8Bit());
        m_logs = m_dir.filePath("state/Emblazer") + "/";
        QDir::setCurrent(m_dir.path());
    }

    void TearDown() override
    {
        m_app.reset();
        QDir::setCurrent(m_oldCwd);
        qunsetenv("EMBLAZER_REGISTRY");
        qunsetenv("EMBLAZER_PROFILE");
        qputenv("XDG_STATE_HOME", m_oldState);
    }

    void WriteRegistry()
    {
        QByteArray text = "[Emblazer]\n";
        for (const auto& [name, value] : m_values)
            text += name.toUtf8() + "=" + value.toUtf8() + "\n";
        ASSERT_TRUE(WriteFile(m_registry, text));
    }

    BOOL Start(const QStringList& arguments = {})
    {
        WriteRegistry();
        // Created only now, after Reset has set the environment and the registry file is written.
        // A second Start without Reset reuses the same object.
        if (!m_app)
            m_app = std::make_unique<CEmblazerApp>();
        m_app->m_arguments = arguments;
        return m_app->InitInstance();
    }

    // The trace lines without their time stamps.
    QStringList TraceLines() const
    {
        QStringList lines;
        // Empty lines and those starting with "===" are dropped; the others lose their first 24
        // characters.
        for (const QString& line : QString::fromUtf8(ReadFile(m_dir.filePath("EZDbgRel.log"))).split('\n'))
            if (!line.isEmpty() && !line.startsWith("==="))
                lines << line.mid(24);
        return lines;
    }

    // Null until Start has created the application, and again after Reset.
    CMainFrame* Frame() const { return m_app ? m_app->GetMainFrame() : nullptr; }

    QTemporaryDir m_dir;
    QString m_install;
    QString m_logs; // the state folder: the main log and the port logs, with a trailing '/'
    QString m_registry;
    QString m_oldCwd;
    QByteArray m_oldState;
    std::map<QString, QString> m_values;
    std::unique_ptr<CEmblazerApp> m_app;
    ScopedScriptedUi m_ui;
};

// A main frame that records the commands of both key sets, and the pointer tool that no key
// selects, instead of running them: a key that reaches a wrong command shows in the log too.
class RecordingFrame : public CMainFrame {
public:
    explicit RecordingFrame(std::vector<UINT>& log) : m_log(log)
    {
        OnCommand(cmd::ID_TOOL_POINTER, [this] { m_log.push_back(cmd::ID_TOOL_POINTER); });
        for (res::KeySet set : {res::KeySet::Program, res::KeySet::Desktop})
            for (const res::Accelerator& a : res::AcceleratorTable(set))
                OnCommand(a.id, [this, id = a.id] { m_log.push_back(id); });
    }

private:
    std::vector<UINT>& m_log;
};

class RecordingApp : public CEmblazerApp {
public:
    std::vector<UINT> m_log;

protected:
    CMainFrame* CreateMainFrame() override { return new RecordingFrame(m_log); }
};

} // namespace testing_support
