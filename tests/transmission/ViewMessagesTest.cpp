// SPDX-License-Identifier: Apache-2.0
// The job's user-interface side on a real view with the scripted double: the view messages, the
// checks a job makes before it touches a port, and the routes that are not built yet.

#include "libs/dialogs/DialogMessage.h"
#include "dialogs/ChooseLogoDlg.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "framework/ScriptedUserInterface.h"
#include "libs/dialogs/DialogThreadStatus.h"
#include "ports/PortTestRig.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Sets up a view on a document without any printer, drives it by window messages or by direct
// calls to its Sender, and reads the outcome from the scripted interface's records. The order of
// the members matters: ui comes first, so the double is in place before the document and the view
// are built and goes away after them. The destructor closes the view and takes it off the document
// while both still exist, since members are destroyed only after its body. The last test needs a
// printer file and an emulated port, so it builds the same parts by hand.
struct JobView {
    JobView()
    {
        doc.m_strModel = "ZT544";
        doc.m_strPortStatus = "COM1";
        doc.m_dwNLoghi = 4;
        view.SetDocument(&doc);
    }
    ~JobView()
    {
        view.OnDestroy();
        doc.RemoveView(&view);
    }
    LRESULT Send(UINT message, WPARAM w = 0, LPARAM l = 0) { return view.WindowProc(message, w, l); }

    ScopedScriptedUi ui;
    CEmblazerDoc doc;
    CEmblazerView view;
};

} // namespace

TEST(ViewMessages, ProgressWindowOpensOnceStepsAndCloses)
{
    JobView f;
    // The last parameter is the number of steps, which the window takes as its maximum.
    f.Send(WM_PROGRESS_OPEN, 0, 7);
    ASSERT_NE(f.view.Sender().m_pProgressDialog, nullptr);
    EXPECT_EQ(f.view.Sender().m_pProgressDialog->GetTitle(), "Send logo to printer");
    EXPECT_EQ(f.view.Sender().m_pProgressDialog->GetText(), "Please wait: sending operation in progress...");
    EXPECT_EQ(f.view.Sender().m_pProgressDialog->GetCancelMessage(), WM_PROGRESS_CANCEL);
    f.Send(WM_PROGRESS_OPEN, 0, 99); // a second open changes nothing, count included
    EXPECT_EQ(f.view.Sender().m_pProgressDialog->GetMax(), 7);
    f.Send(WM_PROGRESS_STEP);
    f.Send(WM_PROGRESS_STEP);
    EXPECT_EQ(f.view.Sender().m_pProgressDialog->GetPos(), 2);
    f.Send(WM_PROGRESS_CLOSE);
    EXPECT_EQ(f.view.Sender().m_pProgressDialog, nullptr);
    f.Send(WM_PROGRESS_STEP); // nothing open: ignored
    // Two open messages leave a single open record and a single close record: the second made no
    // new window and did not replace the first.
    const auto opened = f.ui->Records(UiRecord::Kind::ModelessOpen);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].style, 2002u);
    EXPECT_EQ(f.ui->Records(UiRecord::Kind::ModelessClose).size(), 1u);
}

// The same message is sent without and with a running job. Without one it must not bring the
// reminder to switch the printer off and on, since nothing was interrupted.
TEST(ViewMessages, CancelOnlyWhileAJobRuns)
{
    JobView f;
    f.Send(WM_PROGRESS_CANCEL);
    EXPECT_TRUE(f.ui->Boxes().empty());

    // Not signalled at first and manual-reset, as the two CEvent arguments say. Once the cancel
    // sets the event it stays set, so the check below can still see it.
    f.view.Sender().Job().m_hCancelEvent = std::make_unique<CEvent>(FALSE, TRUE);
    f.view.Sender().Job().m_bThreadRunning = TRUE;
    f.Send(WM_PROGRESS_CANCEL);
    EXPECT_TRUE(f.view.Sender().Job().m_hCancelEvent->IsSet());
    const auto boxes = f.ui->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Remember that You MUST turn off and turn on your printer before using.");
    EXPECT_EQ(boxes[0].caption, "Send logo to printer");
    EXPECT_EQ(boxes[0].Icon(), UINT(MB_ICONEXCLAMATION));
    // The flag was set by hand, with no worker behind it. It is cleared so that JobView's
    // destructor does not close the view while a job seems to be running.
    f.view.Sender().Job().m_bThreadRunning = FALSE;
}

TEST(ViewMessages, WaitWindowsTextsAndTimedHold)
{
    JobView f;
    // The first parameter picks the text, 1 for the printer reset and 0 for the general one; the
    // second is a time in milliseconds. This message opens its window, holds and closes it again
    // within the one call, so no WM_WAIT_CLOSE follows.
    f.Send(WM_WAIT_TIMED, 1, 4000);
    f.Send(WM_WAIT_OPEN, 0);
    ASSERT_NE(f.view.Sender().m_pWaitDialog, nullptr);
    EXPECT_EQ(f.view.Sender().m_pWaitDialog->GetCountdown(), 0u) << "a wait of unknown length";
    f.Send(WM_WAIT_CLOSE);
    EXPECT_EQ(f.view.Sender().m_pWaitDialog, nullptr);
    // The store's reset wait gives its length: the window counts it down.
    f.Send(WM_WAIT_OPEN, 1, 8000);
    ASSERT_NE(f.view.Sender().m_pWaitDialog, nullptr);
    EXPECT_EQ(f.view.Sender().m_pWaitDialog->GetCountdown(), 8000u);
    f.Send(WM_WAIT_CLOSE);

    // Three windows: the timed one, the one of unknown length and the one with a countdown.
    const auto opened = f.ui->Records(UiRecord::Kind::ModelessOpen);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].caption, "Please wait...");
    EXPECT_EQ(opened[0].text, "Wait a moment, until printer reset is completed!");
    EXPECT_EQ(opened[0].style, 2003u);
    EXPECT_EQ(opened[1].text, "Please wait...");
    // Only the timed message holds. The 8000 ms given to WM_WAIT_OPEN feed the countdown and
    // nothing more, and that window stays until WM_WAIT_CLOSE.
    const auto holds = f.ui->Records(UiRecord::Kind::Hold);
    ASSERT_EQ(holds.size(), 1u);
    EXPECT_EQ(holds[0].milliseconds, 4000u);
    // The timed window is closed before the hold is over for the worker.
    EXPECT_EQ(f.ui->Records(UiRecord::Kind::ModelessClose).size(), 3u);
}

TEST(ViewMessages, PortPaneShowsThePortNameWithoutASerialObject)
{
    JobView f;
    // No port was opened, so no serial object can supply a name; the pane falls back on the
    // document's port text, which JobView set to COM1.
    f.view.Link().OnSerialConfigChanged(0, 1);
    EXPECT_EQ(f.view.Link().GetPortPaneText(), "COM1");
}

// The colour check has to come before any window or port: the modal list stays empty, so the user
// is not asked for a choice that the refusal would make useless.
TEST(JobChecks, ColourLogoIsRefusedBeforeAnyPort)
{
    JobView f;
    f.doc.m_bMonochrome = FALSE;
    // Called directly, so the check runs in the test's own thread and the result can be read at
    // once; 0 means the job did not succeed.
    EXPECT_EQ(f.view.Sender().TestOrProgRamLogo(1), 0);
    const auto boxes = f.ui->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "You must to convert the file in black and white.");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].Icon(), UINT(MB_ICONSTOP));
    EXPECT_TRUE(f.ui->Records(UiRecord::Kind::Modal).empty());
}

// Argument 0 is the Program route, which asks for a slot first. A cancel returns 0 like a failure
// but shows no box, and the slot chosen earlier stays 1.
TEST(JobChecks, ChooseLogoCancelledEndsTheProgramSilently)
{
    JobView f;
    f.view.Sender().m_nLogoNumber = 1;
    EXPECT_EQ(f.view.Sender().TestOrProgRamLogo(0), 0); // no answer queued: the window is cancelled
    const auto dialogs = f.ui->Records(UiRecord::Kind::Modal);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].caption, "Choose Logo");
    EXPECT_TRUE(f.ui->Boxes().empty());
    EXPECT_EQ(f.view.Sender().m_nLogoNumber, 1);
}

TEST(JobChecks, RoutesNotBuiltYetFailInsteadOfReportingSuccess)
{
    // Each port gets a view of its own, so nothing one attempt leaves behind can affect the next.
    // The lower-case name is there on purpose: it must end like the others.
    for (const char* port : {"USB", "com2", "LPT1"})
    {
        JobView f;
        f.doc.m_strPortStatus = port;
        // With the printer's logo marked as not current, the job cannot get by with a print
        // command: it has to send the raster and so needs the port.
        f.view.Sender().m_bPrinterLogoCurrent = FALSE;
        EXPECT_EQ(f.view.Sender().TestOrProgRamLogo(1), 0) << port;
        EXPECT_TRUE(f.ui->Boxes().empty()) << port;
        EXPECT_EQ(f.view.Link().m_pParallelPrn, nullptr);
    }
}

TEST(JobChecks, JobEndsAndTheViewClosesWithoutHanging)
{
    JobView f;
    f.doc.m_bMonochrome = FALSE;
    f.view.Sender().OnTestLogo();
    // The job runs in a worker thread and its box goes through the view, so messages must be
    // pumped here while the test waits.
    ASSERT_TRUE(testing_support::PumpUntil([&] { return !f.view.Sender().Job().m_bThreadRunning; }, 10000));
    EXPECT_EQ(f.ui->Boxes().size(), 1u);
    // The job is already over; the call still has to return and clear both the thread pointer and
    // the cancel event.
    f.view.Sender().OnKillThread();
    EXPECT_EQ(f.view.Sender().m_pThreadLogo, nullptr);
    EXPECT_EQ(f.view.Sender().Job().m_hCancelEvent, nullptr);
}

TEST(JobChecks, ClosingTheViewAnswersTheBoxTheWorkerWaitsFor)
{
    JobView f;
    f.doc.m_bMonochrome = FALSE;
    // From here a box blocks the worker until it gets an answer. This sets up a possible deadlock:
    // the closing thread waits for the worker while the worker waits for the box.
    f.ui->SetBoxesWaitForAnswer(true);
    f.view.Sender().OnTestLogo();
    ASSERT_TRUE(f.ui->WaitForBoxes(1, 10000));
    EXPECT_TRUE(f.view.Sender().Job().m_bThreadRunning);
    f.view.Sender().OnKillThread(); // returns only once the worker has ended
    EXPECT_FALSE(f.view.Sender().Job().m_bThreadRunning);
    EXPECT_EQ(f.view.Sender().m_pThreadLogo, nullptr);
    // The test gave no answer itself, so IDCANCEL comes from closing the view; that is what let
    // the worker run to its end.
    EXPECT_EQ(f.ui->Boxes()[0].answer, IDCANCEL);
    // Back to boxes that do not wait, so that the teardown cannot block on one.
    f.ui->SetBoxesWaitForAnswer(false);
}

TEST(JobChecks, CancelInTheParallelPrinterInitialisationWindowSendsNothing)
{
    ScopedScriptedUi ui;
    rig::SimRig rig; // LPT3 is the FIFO of a one-way printer
    ASSERT_TRUE(rig::StartParallelPrinter(rig));
    CEmblazerDoc doc;
    doc.m_strModel = "BRIX744";
    doc.m_strPortStatus = "LPT3";
    ASSERT_TRUE(doc.m_cfgPrn.LoadPublicCfgFile(CString(rig.Path("BRIX744.cfg"))));
    CEmblazerView view;
    view.SetDocument(&doc);
    // The printer's RAM holds the logo: the job would only print it, once the window is answered.
    view.Sender().m_bPrinterLogoCurrent = TRUE;
    view.Sender().OnTestLogo(); // no answer queued: the initialisation window is cancelled
    ASSERT_TRUE(testing_support::PumpUntil([&] { return !view.Sender().Job().m_bThreadRunning; }, 10000));
    const auto windows = ui->Records(UiRecord::Kind::Modal);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].caption, "Printer initialisation");
    EXPECT_TRUE(ui->Boxes().empty());
    // No byte may reach the printer, not even the short print command, and the next check makes
    // sure that the cancelled job does not keep the port open.
    rig.runner->WithEngine([](sim::SimEngine& e) { EXPECT_EQ(e.ReceivedBytes(), 0); });
    EXPECT_FALSE(rig.runner->IsLineOpenByProgram());
    view.OnDestroy();
    doc.RemoveView(&view);
}
