// SPDX-License-Identifier: Apache-2.0
#include "framework/QtUserInterface.h"
#include "framework/Sync.h"
#include "libs/dialogs/DialogMessage.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <thread>

using namespace testing_support;

namespace {

CWaitWindow* WaitWidget(CDialogMessage& dialog)
{
    return static_cast<CWaitWindow*>(dialog.CreateQtDialog(nullptr));
}

} // namespace

TEST(WaitWindow, CountsTheResetDownInWholeSecondsWithAnEmptyingBar)
{
    CDialogMessage dialog(nullptr, "Please wait...", "Wait a moment, until printer reset is completed!");
    dialog.SetCountdown(7000);
    std::unique_ptr<CWaitWindow> widget(WaitWidget(dialog));
    ASSERT_NE(widget->CountdownLabel(), nullptr);
    EXPECT_EQ(widget->windowTitle(), "Please wait...");
    bool textShown = false;
    for (QLabel* label : widget->findChildren<QLabel*>())
        textShown |= label->text() == "Wait a moment, until printer reset is completed!";
    EXPECT_TRUE(textShown) << "it says what it waits for";
    EXPECT_EQ(widget->CountdownLabel()->text(), "Printer reset: 7 s left") << "the whole time at the start";

    const struct {
        qint64 remaining;
        const char* text;
    } steps[] = {{6001, "Printer reset: 7 s left"}, {6000, "Printer reset: 6 s left"},
                 {999, "Printer reset: 1 s left"},  {0, "Printer reset: 0 s left"},
                 {-40, "Printer reset: 0 s left"},  {9000, "Printer reset: 7 s left"}};
    int lastBar = widget->CountdownBar()->maximum() + 1;
    for (const auto& step : steps)
    {
        widget->ShowRemaining(step.remaining);
        EXPECT_EQ(widget->CountdownLabel()->text(), step.text) << step.remaining << " ms left";
        if (step.remaining < 9000)
        {
            EXPECT_LE(widget->CountdownBar()->value(), lastBar) << "the bar never fills up again";
            lastBar = widget->CountdownBar()->value();
        }
    }
    widget->ShowRemaining(0);
    EXPECT_EQ(widget->CountdownBar()->value(), 0);

    // Its own timer takes it down to 0.
    CDialogMessage shortWait(nullptr, "Please wait...", "Please wait...");
    shortWait.SetCountdown(1100);
    std::unique_ptr<CWaitWindow> running(WaitWidget(shortWait));
    EXPECT_EQ(running->CountdownLabel()->text(), "Printer reset: 2 s left");
    EXPECT_TRUE(PumpUntil([&] { return running->CountdownLabel()->text() == "Printer reset: 0 s left"; }));

    // A wait of unknown length shows no countdown.
    CDialogMessage open(nullptr, "Please wait...", "Please wait...");
    std::unique_ptr<CWaitWindow> plain(WaitWidget(open));
    EXPECT_EQ(plain->CountdownLabel(), nullptr);
}

TEST(WaitWindow, ItsTitleBarOffersNoButtonThatWouldDoNothing)
{
    // Only its owner closes it, so a close, minimise or maximise button would be a click with no
    // effect or a wait window lost from sight. The window manager is told "a title, no buttons"
    // only for a window that asks for its own set of buttons and names none; a window that merely
    // clears the close flag gets the manager's default buttons, close included.
    for (DWORD countdown : {DWORD(0), DWORD(7000)})
    {
        CDialogMessage dialog(nullptr, "Please wait...", "Wait a moment, until printer reset is completed!");
        dialog.SetCountdown(countdown);
        std::unique_ptr<CWaitWindow> widget(WaitWidget(dialog));
        const Qt::WindowFlags flags = widget->windowFlags();
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog) << countdown;
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "its own set of buttons, " << countdown;
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint)) << "its title says what it waits for, " << countdown;
        for (Qt::WindowType button :
             {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
            EXPECT_FALSE(flags.testFlag(button)) << countdown << " ms, flag 0x" << std::hex << int(button);
    }
}

namespace {

class HoldCountingUi : public CQtUserInterface {
public:
    void HoldFor(DWORD) override { ++holds; }
    std::atomic<int> holds{0};
};

} // namespace

TEST(WaitWindow, AWorkersWaitHoldsOnlyTheWorkerAndWakesOnItsEvent)
{
    HoldCountingUi ui;
    CEvent wake(FALSE, TRUE);
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        ui.WaitOut(600000, &wake);
        returned = true;
    });
    // The user-interface thread is free meanwhile: it is the one that wakes the worker.
    Pump(20);
    EXPECT_FALSE(returned);
    wake.SetEvent();
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(ui.holds, 0) << "no hold of the user-interface thread";

    ui.WaitOut(5, nullptr);
    EXPECT_EQ(ui.holds, 1) << "on the user-interface thread the wait is a hold";
}
