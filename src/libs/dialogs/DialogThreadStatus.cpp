// SPDX-License-Identifier: Apache-2.0
#include "DialogThreadStatus.h"
#include "framework/UserInterface.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

// Escape and the title bar's close button ask to cancel, as the Cancel button does; the window
// stays until its owner closes it.
class ProgressWidget : public QDialog {
public:
    ProgressWidget(QWidget* parent, std::function<void()> onCancel) : QDialog(parent), m_onCancel(std::move(onCancel)) {}
    // QDialog sends Escape and close requests through reject(). As the base version is not called,
    // the dialog stays visible and the close is ignored.
    void reject() override
    {
        if (m_onCancel)
            m_onCancel();
    }

private:
    std::function<void()> m_onCancel;
};

} // namespace

// The range and position live in this object, not in the bar, so InitPcThread and StepIt also work
// before the window exists; CreateQtDialog then starts the bar from them. The owner is a plain
// pointer and must outlive this object's use of it.
CDialogThreadStatus::CDialogThreadStatus(CWnd* pOwner, const CString& title, const CString& text, UINT nCancelMessage)
    : CDialog(IDD, pOwner), m_pOwner(pOwner), m_strTitle(title), m_strText(text), m_nCancelMessage(nCancelMessage)
{
}

void CDialogThreadStatus::InitPcThread(int nMin, int nMax, int nStep, int nPos)
{
    m_nMin = nMin;
    // A maximum below the minimum is raised to it, as std::clamp needs ordered bounds: 5..3
    // becomes 5..5.
    m_nMax = std::max(nMin, nMax);
    m_nStep = nStep;
    m_nPos = std::clamp(nPos, m_nMin, m_nMax);
    ShowPosition();
}

void CDialogThreadStatus::StepIt()
{
    // The last step may overshoot: 95 plus 10 in a range up to 100 stops at 100.
    m_nPos = std::clamp(m_nPos + m_nStep, m_nMin, m_nMax);
    ShowPosition();
}

void CDialogThreadStatus::Cancel()
{
    // Posted, so the click returns at once and the owner acts later from its message queue. Each
    // press posts again; without an owner nothing happens.
    if (m_pOwner)
        m_pOwner->PostMessage(m_nCancelMessage, 0, 0);
}

void CDialogThreadStatus::ShowPosition()
{
    // The QPointer turns null when the window destroys its bar, so later steps change only the
    // numbers.
    if (m_bar)
    {
        m_bar->setRange(m_nMin, m_nMax);
        m_bar->setValue(m_nPos);
    }
    if (IsModelessOpen())
        Ui().RefreshModeless(*this);
}

QDialog* CDialogThreadStatus::CreateQtDialog(QWidget* parent)
{
    auto* dialog = new ProgressWidget(parent, [this] { Cancel(); });
    dialog->setWindowTitle(m_strTitle);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(m_strText, dialog));
    m_bar = new QProgressBar(dialog);
    m_bar->setRange(m_nMin, m_nMax);
    m_bar->setValue(m_nPos);
    layout->addWidget(m_bar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, dialog, [this] { Cancel(); });
    layout->addWidget(buttons);
    dialog->setMinimumWidth(360);
    return dialog;
}
