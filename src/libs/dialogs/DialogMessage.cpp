// SPDX-License-Identifier: Apache-2.0
#include "DialogMessage.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

CDialogMessage::CDialogMessage(CWnd* pOwner, const CString& title, const CString& text)
    : CDialog(IDD, pOwner), m_strTitle(title), m_strText(text)
{
}

CString CDialogMessage::CountdownText(qint64 remainingMs)
{
    const qint64 seconds = (std::max<qint64>(remainingMs, 0) + 999) / 1000;
    return CString::Formatted("Printer reset: %d s left", int(seconds));
}

QDialog* CDialogMessage::CreateQtDialog(QWidget* parent)
{
    return new CWaitWindow(parent, m_strTitle.ToQString(), m_strText.ToQString(), m_dwCountdown);
}

CWaitWindow::CWaitWindow(QWidget* parent, const QString& title, const QString& text, DWORD countdownMs)
    : QDialog(parent), m_total(countdownMs)
{
    setWindowTitle(title);
    // A title bar and nothing else: only the owner closes the window, so a close, minimise or
    // maximise button would be a click that does nothing or a wait window lost from sight. Without
    // CustomizeWindowHint the window type's default buttons stay whatever flags are cleared.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text, this));
    setMinimumWidth(320);
    if (countdownMs == 0)
        return;
    m_countdown = new QLabel(this);
    m_countdown->setObjectName(QStringLiteral("countdown"));
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, int(std::min<qint64>(m_total, 3600000)));
    m_bar->setTextVisible(false);
    layout->addWidget(m_countdown);
    layout->addWidget(m_bar);
    ShowRemaining(m_total);
    m_clock.start();
    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, [this] {
        ShowRemaining(m_total - m_clock.elapsed());
        if (m_clock.elapsed() >= m_total)
            m_timer->stop();
    });
    m_timer->start();
}

void CWaitWindow::ShowRemaining(qint64 remainingMs)
{
    if (!m_countdown)
        return;
    const qint64 left = std::clamp<qint64>(remainingMs, 0, m_total);
    m_countdown->setText(CDialogMessage::CountdownText(left).ToQString());
    m_bar->setValue(int(std::min<qint64>(left, m_bar->maximum())));
}
