// SPDX-License-Identifier: Apache-2.0
// The command line's send jobs in this process: on every installed printer a command is refused
// exactly where the editor's menu does not offer it, and a job's result is its worker's.

#include "CliInstallation.h"
#include "ConsoleUserInterface.h"
#include "ExitCodes.h"
#include "PortJob.h"
#include "support/TestSupport.h"

#include "app/EmblazerApp.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "framework/ScriptedUserInterface.h"
#include "resources/CommandIds.h"

#include "SimEngine.h"
#include "SimRunner.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>
#include <memory>

namespace {

// A copy of the bundled installation (the jobs write their logs there) and a logo.
class CliJobs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString source = testing_support::InstallDir();
        QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
        {
            const QString file = files.next();
            const QString target = m_dir.filePath("inst/" + QDir(source).relativeFilePath(file));
            QDir().mkpath(QFileInfo(target).absolutePath());
            ASSERT_TRUE(QFile::copy(file, target));
        }
        QString problem;
        m_app = OpenInstallation(m_dir.filePath("inst"), problem);
        ASSERT_TRUE(m_app) << problem.toStdString();
        QImage logo(576, 120, QImage::Format_Mono);
        logo.fill(1);
        m_logo = m_dir.filePath("logo.bmp");
        ASSERT_TRUE(logo.save(m_logo, "BMP"));
        m_messages = std::tmpfile();
        ASSERT_NE(m_messages, nullptr);
    }

    void TearDown() override
    {
        SetUi(nullptr);
        m_app.reset();
        if (m_messages)
            std::fclose(m_messages);
        if (m_runner)
            m_runner->Join();
        if (!m_registryBefore.isNull())
            qputenv("EMBLAZER_REGISTRY", m_registryBefore);
        else
            qunsetenv("EMBLAZER_REGISTRY");
    }

    // An emulated ZT544 on COM20, listed in a registry file of the test's own.
    void Plug()
    {
        sim::SimOptions options;
        options.configPath = testing_support::InstallDir() + "CfgFile/ZT544.cfg";
        options.model = "ZT544";
        options.outputDir = m_dir.filePath("tickets");
        options.resetMs = 50;
        m_engine = std::make_unique<sim::SimEngine>(options);
        QString error;
        ASSERT_TRUE(m_engine->Load(&error)) << error.toStdString();
        m_runner = std::make_unique<sim::SimRunner>(*m_engine, sim::RunnerOptions());
        ASSERT_TRUE(m_runner->Open(&error)) << error.toStdString();
        m_runner->StartThread();
        const QString registry = m_dir.filePath("registry.ini");
        ASSERT_TRUE(testing_support::WriteFile(registry, "[Ports]\nCOM20=" + m_runner->DevicePath().toUtf8() + "\n"));
        m_registryBefore = qgetenv("EMBLAZER_REGISTRY");
        qputenv("EMBLAZER_REGISTRY", registry.toLocal8Bit());
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CEmblazerApp> m_app;
    QString m_logo;
    std::FILE* m_messages = nullptr;
    std::unique_ptr<sim::SimEngine> m_engine;
    std::unique_ptr<sim::SimRunner> m_runner;
    QByteArray m_registryBefore;
};

// Whether the editor's menu offers the command for the printer on the port: a logo connected to
// it in a view of the editor's own, asked as the menu asks before it opens.
bool MenuOffers(UINT id, const CPrinterEntry& printer, const QString& port, const QString& logo)
{
    ScopedScriptedUi ui;
    CEmblazerDoc doc;
    CEmblazerView view;
    if (!doc.OnOpenDocument(CString(logo)))
        return false;
    doc.m_strPortStatus = CString(port);
    view.SetDocument(&doc);
    view.OnInitialUpdate();
    view.Link().m_bPortChosen = TRUE;
    const bool connected = view.Link().ConnectNamedPrinter(printer.m_strModel, printer.m_strFile) == 1;
    CCmdUI state(id);
    view.OnUpdateCmdMsg(&state);
    view.OnDestroy();
    doc.RemoveView(&view);
    return connected && state.m_bEnabled;
}

TEST_F(CliJobs, EveryPrinterRefusesACommandExactlyWhereTheMenuDoesNotOfferIt)
{
    struct Command {
        SendRequest::Command command;
        UINT id;
        const char* name;
    };
    const Command commands[] = {{SendRequest::Command::Test, cmd::ID_TEST_LOGO, "Test Logo"},
                                {SendRequest::Command::Program, cmd::ID_PROGRAM_LOGO, "Program Logo"},
                                {SendRequest::Command::Print, cmd::ID_PRINT_LOGO, "Print Logo"}};
    const auto printers = m_app->m_pCfgFileApp->GetPrinterList();
    ASSERT_GT(printers.size(), 60u);
    int refused = 0;
    for (const CPrinterEntry& printer : printers)
        for (const Command& c : commands)
        {
            SCOPED_TRACE(printer.m_strModel.ToStdString() + " " + c.name);
            const bool offered = MenuOffers(c.id, printer, "COM20", m_logo);

            CConsoleUserInterface console(CConsoleUserInterface::Answer::Refuse, m_messages);
            SendRequest request;
            request.command = c.command;
            request.model = printer.m_strModel.ToQString();
            request.slot = 1;
            if (c.command != SendRequest::Command::Print)
                request.logo = m_logo;
            PortJob job(request, "COM20", console, false);
            console.SetDialogAnswerer([&job](CDialog& dialog) { return job.Answer(dialog); });
            SetUi(&console);
            ASSERT_TRUE(job.Prepare()) << job.Finish().message.toStdString();
            const QString why = job.Unavailable();
            EXPECT_EQ(why.isEmpty(), offered) << why.toStdString();
            if (!offered)
            {
                // Refused before anything is opened: no port COM20 exists here.
                job.Start();
                EXPECT_FALSE(job.Running());
                const PortResult result = job.Finish();
                EXPECT_EQ(result.code, cli::kRefused);
                EXPECT_TRUE(result.message.startsWith(QString(c.name) + " is unavailable: ")) << result.message.toStdString();
                EXPECT_EQ(result.bytes, 0);
                ++refused;
            }
            job.Finish();
            SetUi(nullptr);
        }
    EXPECT_GT(refused, 30);
}

TEST_F(CliJobs, TheRefusalNamesTheRule)
{
    struct Case {
        const char* model;
        SendRequest::Command command;
        const char* rule; // empty: the command runs
    };
    const Case cases[] = {
        {"DOMB7314", SendRequest::Command::Test, "the DOMB7314 takes no Test (the printers of the model prefix DOMB7)"},
        {"FIVAUSB", SendRequest::Command::Test, "the FIVAUSB takes no Test (the printers of the model prefix FIVA)"},
        {"TOLVAN6", SendRequest::Command::Test, "the TOLVAN6 is a fiscal printer, and fiscal printers take no Test"},
        {"PELTOGUX", SendRequest::Command::Test, "the printer acknowledges its flash store, so it takes Program Logo only"},
        {"PELTOGUX", SendRequest::Command::Print, "the printer acknowledges its flash store, so it takes Program Logo only"},
        {"PELTOGUX", SendRequest::Command::Program, ""},
        {"ZT544", SendRequest::Command::Test, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        CConsoleUserInterface console(CConsoleUserInterface::Answer::Refuse, m_messages);
        SendRequest request;
        request.command = c.command;
        request.model = c.model;
        request.slot = 1;
        request.logo = c.command == SendRequest::Command::Print ? QString() : m_logo;
        PortJob job(request, "COM20", console, false);
        console.SetDialogAnswerer([&job](CDialog& dialog) { return job.Answer(dialog); });
        SetUi(&console);
        ASSERT_TRUE(job.Prepare());
        const QString why = job.Unavailable();
        if (*c.rule)
            EXPECT_TRUE(why.endsWith(c.rule)) << why.toStdString();
        else
            EXPECT_EQ(why, QString());
        job.Finish();
        SetUi(nullptr);
    }
}

// The worker clears the sender's running flag before its thread has stored the job's result: the
// job is over, and its result read, only once the thread has ended. The flag is cleared here at
// once while the worker cannot have ended (its store waits for this thread to show the reset
// wait), as a worker descheduled after clearing it would leave it.
TEST_F(CliJobs, AJobsResultIsReadOnlyOnceItsWorkerHasEnded)
{
    Plug();
    CConsoleUserInterface console(CConsoleUserInterface::Answer::Refuse, m_messages);
    SendRequest request;
    request.command = SendRequest::Command::Program;
    request.model = "ZT544";
    request.slot = 2;
    request.logo = m_logo;
    PortJob job(request, "COM20", console, false);
    console.SetDialogAnswerer([&job](CDialog& dialog) { return job.Answer(dialog); });
    SetUi(&console);
    ASSERT_TRUE(job.Prepare());
    job.Start();
    job.Sender().Job().m_bThreadRunning = FALSE;
    while (job.Running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const PortResult result = job.Finish();
    EXPECT_EQ(result.code, cli::kDone) << result.message.toStdString();
    int stored = -1;
    m_runner->WithEngine([&](sim::SimEngine& e) { stored = e.WriteCount(2); });
    EXPECT_EQ(stored, 1);
}

} // namespace
