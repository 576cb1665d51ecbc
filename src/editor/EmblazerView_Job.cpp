/*
 * Stops the logo thread: signals cancel, aborts pending calls, then waits for its end.
 */
#include "EmblazerView.h"

void CEmblazerView::OnKillThread()
{
    if (!m_pThreadLogo)
        return;
    if (m_hCancelEvent)
        m_hCancelEvent->SetEvent();
    AbortPendingCalls();
    m_pThreadLogo->Join(INFINITE);
    m_pThreadLogo.reset();
    m_hCancelEvent.reset();
    m_bThreadRunning = FALSE;
}
