// SPDX-License-Identifier: Apache-2.0
#include "framework/QtUserInterface.h"
#include "framework/ScriptedUserInterface.h"
#include "framework/Dialog.h"
#include "framework/Wnd.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <atomic>
#include <future>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

using namespace testing_support;

namespace {

constexpr UINT WM_TEST = WM_USER + 1;

class TestWnd : public CWnd {
public:
    TestWnd()
    {
        OnMessage(WM_TEST, [this](WPARAM w, LPARAM l) -> LRESULT {
            m_onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            return LRESULT(w + l);
        });
    }
    std::atomic<bool> m_onGuiThread{false};
};

class TestDialog : public CDialog {
public:
    TestDialog() : CDialog(777) {}
    CString GetTitle() const override { return CString("Test"); }
    QDialog* CreateQtDialog(QWidget*) override { return nullptr; }
    // Cancelling stores -1, which differs from the initial 0, so a test can tell that this ran at
    // all.
    void OnModalEnded(int result) override { m_applied = result == IDOK ? m_value : -1; }
    int m_value = 0;
    int m_applied = 0;
};

} // namespace

TEST(Messages, SendMessageFromAWorkerRunsOnTheGuiThreadAndWaits)
{
    TestWnd wnd;
    // -1 means no answer yet; the handler returns 40 + 2 = 42.
    std::atomic<LRESULT> result{-1};
    std::thread worker([&] { result = wnd.SendMessage(WM_TEST, 40, 2); });
    ASSERT_TRUE(PumpUntil([&] { return result != -1; }));
    worker.join();
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(wnd.m_onGuiThread);
    EXPECT_EQ(wnd.SendMessage(WM_USER + 99), 0) << "no handler";
}

TEST(Messages, AbortReleasesAWaitingWorkerAndRefusesLaterCalls)
{
    TestWnd wnd;
    std::atomic<bool> done{false};
    std::atomic<LRESULT> result{-1};
    std::thread worker([&] {
        result = wnd.SendMessage(WM_TEST, 1, 1);
        done = true;
    });
    QThread::msleep(100); // the worker waits: this thread does not run its call
    EXPECT_FALSE(done);
    // The handler would have returned 2, so a result of 0 shows that the call was released without
    // an answer.
    wnd.AbortPendingCalls();
    worker.join();
    EXPECT_EQ(result, 0);
    std::thread later([&] { result = wnd.SendMessage(WM_TEST, 1, 1); });
    // Nothing pumps events here, so this join returns only because the window refuses the call at
    // once.
    later.join();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(wnd.PostMessage(WM_TEST, 1, 1));
}

TEST(Messages, TheScriptedDoubleRecordsAndAnswersInOrder)
{
    ScopedScriptedUi ui;
    EXPECT_EQ(AfxMessageBox(CString("first"), MB_YESNO | MB_ICONQUESTION), IDYES) << "first button by default";
    ui->QueueBoxAnswer(IDNO);
    EXPECT_EQ(AfxMessageBox(CString("second"), MB_YESNO), IDNO);
    const auto boxes = ui->Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "first");
    EXPECT_EQ(boxes[0].Icon(), UINT(MB_ICONQUESTION));
    EXPECT_EQ(boxes[0].Buttons(), UINT(MB_YESNO));

    TestDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << "dialogs cancel by default";
    EXPECT_EQ(dlg.m_applied, -1);
    // The callback plays the user's input: it sets m_value before OnModalEnded copies it into
    // m_applied.
    ui->QueueDialogAnswer(IDOK, [](CDialog& d) { static_cast<TestDialog&>(d).m_value = 9; });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_applied, 9);
    const auto modals = ui->Records(UiRecord::Kind::Modal);
    ASSERT_EQ(modals.size(), 2u);
    EXPECT_EQ(modals[1].caption, "Test");
    // For a modal record the style field holds the dialog's number.
    EXPECT_EQ(modals[1].style, 777u);
}

namespace {

// A window whose OK writes into its dialog object, as the program's dialogs do.
class WidgetDialog : public CDialog {
public:
    explicit WidgetDialog(CWnd* parent) : CDialog(778, parent) {}
    CString GetTitle() const override { return CString("Widget"); }
    QDialog* CreateQtDialog(QWidget* parent) override
    {
        auto* face = new QDialog(parent);
        auto* ok = new QPushButton(QStringLiteral("OK"), face);
        ok->setObjectName(QStringLiteral("ok"));
        ok->resize(80, 30);
        // The click handler keeps a plain pointer to the dialog object, so it must not run once
        // the caller of DoModal has destroyed that object.
        QObject::connect(ok, &QPushButton::clicked, face, [this, face] {
            m_strAnswer = CString("accepted");
            face->accept();
        });
        return face;
    }
    CString m_strAnswer;
};

void Click(QWidget* button)
{
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    // The events are posted, not sent, so they wait in the queue until the event loop runs again.
    // Qt deletes them after delivery.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(button, new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                                            type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                             : Qt::NoButton,
                                                            Qt::NoModifier));
}

} // namespace

TEST(Messages, AWorkersDialogClosedByAnAbortIsNotTouchedAfterTheWorkerHasGone)
{
    TestWnd parent;
    // The storage belongs to the test, not to the worker, so its bytes can still be read after the
    // dialog's destructor has run.
    alignas(WidgetDialog) unsigned char storage[sizeof(WidgetDialog)];
    std::atomic<int> result{-1};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        auto* dlg = new (storage) WidgetDialog(&parent);
        result = dlg->DoModal();
        // An object made by placement new needs an explicit destructor call.
        dlg->~WidgetDialog();
        // What the user-interface thread would now read as the dialog is garbage.
        std::memset(storage, 0xAB, sizeof storage);
        done = true;
    });
    // The timer fires inside PumpUntil's event loop, giving the worker time to open its dialog
    // first.
    QTimer::singleShot(100, [&] {
        QDialog* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                window = d;
        parent.AbortPendingCalls();
        // Sleeping here for up to about a second keeps this thread's queue standing still while
        // the worker destroys the dialog. The click is then posted with the window not yet closed.
        for (int i = 0; i < 1000 && !done; ++i)
            QThread::msleep(1);
        // A click that arrives after the abort but before the window has been closed.
        if (window)
            if (auto* ok = window->findChild<QPushButton*>(QStringLiteral("ok")))
                Click(ok);
    });
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    // The condition is never true, so this simply handles events for 200 ms.
    PumpUntil([] { return false; }, 200); // lets the closed window's loop end
    // An aborted dialog counts as cancelled, and the late click must not turn that into IDOK.
    EXPECT_EQ(result, IDCANCEL);
}

TEST(Messages, HoldingTheGuiThreadForWorkStillDeliversWindowMessages)
{
    // The work waits for a message posted to a window: it only arrives if the held thread still
    // handles its events. The work itself runs on another thread.
    struct SignalWnd : CWnd {
        // A promise can be fulfilled only once, which fits the single message posted below.
        SignalWnd() { OnMessage(WM_TEST, [this](WPARAM, LPARAM) -> LRESULT { m_delivered.set_value(); return 0; }); }
        std::promise<void> m_delivered;
    } wnd;
    bool arrived = false;
    bool onGuiThread = true;
    CQtUserInterface ui;
    ui.HoldWhile([&] {
        onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        wnd.PostMessage(WM_TEST, 0, 0);
        // The time limit turns a message that never arrives into a failed check instead of a
        // hanging test.
        arrived = wnd.m_delivered.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    });
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(onGuiThread);
}
