// SPDX-License-Identifier: Apache-2.0
#pragma once
// A "please wait" window: a title and a text, no buttons. Modeless (Create with template 2003,
// DestroyWindow); the owner closes it. A wait of known length shows its countdown: the seconds
// left and a bar that empties.

#include "framework/Dialog.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QTimer;

class CDialogMessage : public CDialog {
public:
    static constexpr UINT IDD = 2003;

    CDialogMessage(CWnd* pOwner, const CString& title, const CString& text);

    // Counts a wait of that length down (before Create); 0, the default, shows no countdown.
    void SetCountdown(DWORD milliseconds) { m_dwCountdown = milliseconds; }
    DWORD GetCountdown() const { return m_dwCountdown; }
    // The countdown's line for the time left: whole seconds, rounded up ("Printer reset: 7 s left").
    static CString CountdownText(qint64 remainingMs);

    CString GetTitle() const override { return m_strTitle; }
    CString GetText() const override { return m_strText; }
    QDialog* CreateQtDialog(QWidget* parent) override;

private:
    CString m_strTitle;
    CString m_strText;
    DWORD m_dwCountdown = 0;
};

// The widget of a wait window. With a countdown, a timer started at its creation shows the time
// left every 100 ms until it reaches 0.
class CWaitWindow : public QDialog {
public:
    CWaitWindow(QWidget* parent, const QString& title, const QString& text, DWORD countdownMs);

    // Shows remainingMs as the time left (the timer calls it with the time that is left).
    void ShowRemaining(qint64 remainingMs);
    // The countdown's line and bar; null without a countdown.
    QLabel* CountdownLabel() const { return m_countdown; }
    QProgressBar* CountdownBar() const { return m_bar; }

    // No buttons: Escape does not close it, its owner does.
    void reject() override {}

private:
    QLabel* m_countdown = nullptr;
    QProgressBar* m_bar = nullptr;
    QTimer* m_timer = nullptr;
    QElapsedTimer m_clock;
    qint64 m_total = 0;
};
