// SPDX-License-Identifier: Apache-2.0
#include "ConsoleUserInterface.h"

#include "ConsoleLines.h"
#include "ProgressText.h"
#include "framework/Dialog.h"
#include "libs/dialogs/DialogThreadStatus.h"
#include "framework/GuiThread.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QThread>
#include <algorithm>
#include <unistd.h>

// Writes boxes, answers and progress as text to one stream and remembers, per owner window, the
// boxes shown and the questions refused. WriteLine erases a drawn progress line, prints its own
// and has DrawProgress put the progress back; with a record tag set, DrawProgress passes the work
// to RecordProgress. These helpers and Prefix take no lock, so their callers must already hold
// m_mutex, which is not recursive. An owner's label has to be set before its progress window
// opens, because OpenModeless copies the label and its place.
CConsoleUserInterface::CConsoleUserInterface(bool answerYes, std::FILE* out)
    : CConsoleUserInterface(answerYes ? Answer::Yes : Answer::No, out)
{
}

CConsoleUserInterface::CConsoleUserInterface(Answer answer, std::FILE* out)
    : m_answer(answer), m_out(out), m_bTerminal(isatty(fileno(out)) != 0)
{
}

void CConsoleUserInterface::SetLabel(HWND owner, const QString& label)
{
    std::lock_guard lock(m_mutex);
    m_labels[owner] = label;
    // emplace leaves an existing entry alone, so a new label for the same owner keeps its first
    // place in the progress line.
    m_labelOrder.emplace(owner, m_nOrdered++);
}

void CConsoleUserInterface::SetProgressRecords(const QByteArray& tag)
{
    std::lock_guard lock(m_mutex);
    m_recordTag = tag;
}

std::vector<CConsoleUserInterface::Box> CConsoleUserInterface::BoxesOf(HWND owner) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_boxes.find(owner);
    return it == m_boxes.end() ? std::vector<Box>() : it->second;
}

bool CConsoleUserInterface::RefusedFor(HWND owner) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_refused.find(owner);
    return it != m_refused.end() && it->second;
}

void CConsoleUserInterface::Note(HWND owner, const QString& line)
{
    std::lock_guard lock(m_mutex);
    WriteLine(owner, line);
}

QString CConsoleUserInterface::Prefix(HWND owner) const
{
    const auto it = m_labels.find(owner);
    return it == m_labels.end() || it->second.isEmpty() ? QString() : it->second + ": ";
}

void CConsoleUserInterface::WriteLine(HWND owner, const QString& line)
{
    if (m_bProgressShown)
        std::fputs("\r\033[K", m_out);
    std::fprintf(m_out, "%s%s\n", Prefix(owner).toLocal8Bit().constData(), line.toLocal8Bit().constData());
    // Cleared before drawing: DrawProgress would otherwise find the same text marked as shown and
    // leave the line blank.
    m_bProgressShown = false;
    DrawProgress();
    std::fflush(m_out);
}

int CConsoleUserInterface::MessageBox(HWND owner, const CString& text, const CString& caption, UINT style)
{
    // Held to the end, so that no other thread's line comes between the box and the answer written
    // below it.
    std::lock_guard lock(m_mutex);
    const QString shownCaption = caption.IsEmpty() ? QStringLiteral("Emblazer") : caption.ToQString();
    m_boxes[owner].push_back({shownCaption, text.ToQString()});
    WriteLine(owner, cli::BoxLine(shownCaption, text.ToQString()));
    const UINT buttons = style & MB_TYPEMASK;
    const bool question = buttons == MB_YESNO || buttons == MB_YESNOCANCEL;
    if (buttons == MB_OKCANCEL)
    {
        // A confirmed command gets OK whatever the answer is; otherwise both No and Refuse cancel,
        // but only Refuse marks the owner as refused.
        if (m_bConfirm || m_answer == Answer::Yes)
            return IDOK;
        if (m_answer == Answer::Refuse)
        {
            m_refused[owner] = true;
            WriteLine(owner, "Refused: give --yes to answer OK or --no to answer Cancel.");
        }
        return IDCANCEL;
    }
    // Any other button set, a plain OK box included, is acknowledged without a further line.
    if (!question)
        return IDOK;
    switch (m_answer)
    {
    case Answer::Yes: WriteLine(owner, cli::kAnsweredYes); return IDYES;
    case Answer::No: WriteLine(owner, cli::kAnsweredNo); return IDNO;
    case Answer::Refuse: break;
    }
    m_refused[owner] = true;
    WriteLine(owner, "Refused: give --yes to answer Yes or --no to answer No.");
    // A refusal takes Cancel where the box offers it, whereas an answer of No gives IDNO for both
    // kinds of question.
    return buttons == MB_YESNOCANCEL ? IDCANCEL : IDNO;
}

int CConsoleUserInterface::RunModal(CDialog& dialog)
{
    // Called without the lock, so an answerer that shows a box through this service does not
    // deadlock on m_mutex. An answerer's own IDCANCEL is reported like a missing answerer.
    const int result = m_answerer ? m_answerer(dialog) : IDCANCEL;
    if (result == IDCANCEL)
    {
        std::lock_guard lock(m_mutex);
        WriteLine(dialog.GetParent(), dialog.GetTitle().ToQString() + ": a dialog cannot be shown here; cancelled.");
    }
    dialog.OnModalEnded(result);
    return result;
}

bool CConsoleUserInterface::OpenModeless(CDialog& dialog)
{
    if (auto* status = dynamic_cast<CDialogThreadStatus*>(&dialog))
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_labels.find(dialog.GetParent());
        const auto order = m_labelOrder.find(dialog.GetParent());
        // Position and maximum are kept relative to the minimum: a range of 10 to 60 at 35 is
        // stored as 25 of 50. An owner without a label takes the next free place. Nothing is drawn
        // until a refresh or a written line.
        m_progress[&dialog] = {it == m_labels.end() ? QString() : it->second, status->GetPos() - status->GetMin(),
                               status->GetMax() - status->GetMin(),
                               order == m_labelOrder.end() ? m_nOrdered++ : order->second};
    }
    return true;
}

void CConsoleUserInterface::CloseModeless(CDialog& dialog)
{
    std::lock_guard lock(m_mutex);
    if (!m_progress.erase(&dialog))
        return;
    if (!m_recordTag.isEmpty())
    {
        RecordProgress();
    }
    else if (m_bTerminal)
    {
        if (m_bProgressShown)
            std::fputs("\r\033[K", m_out);
        m_bProgressShown = false;
        // Draws the windows still open; with none left it returns at once and the erased line
        // stays empty.
        DrawProgress();
    }
    std::fflush(m_out);
}

void CConsoleUserInterface::RefreshModeless(CDialog& dialog)
{
    auto* status = dynamic_cast<CDialogThreadStatus*>(&dialog);
    if (!status)
        return;
    std::lock_guard lock(m_mutex);
    const auto it = m_progress.find(&dialog);
    if (it == m_progress.end())
        return;
    it->second.pos = status->GetPos() - status->GetMin();
    it->second.max = status->GetMax() - status->GetMin();
    DrawProgress();
    std::fflush(m_out);
}

void CConsoleUserInterface::DrawProgress()
{
    if (!m_recordTag.isEmpty())
    {
        RecordProgress();
        return;
    }
    if (!m_bTerminal || m_progress.empty())
        return;
    // In the order the owners were labelled (the ports' order), else the windows opened.
    std::vector<const Progress*> open;
    for (const auto& entry : m_progress)
        open.push_back(&entry.second);
    // The map is ordered by dialog address, which says nothing about the ports, so the entries are
    // sorted by their place.
    std::sort(open.begin(), open.end(), [](const Progress* a, const Progress* b) { return a->order < b->order; });
    QList<QByteArray> entries;
    for (const Progress* p : open)
    {
        // Multiplied in 64 bits, since a position above about 21 million times 100 no longer fits
        // an int. A window without a range counts as 0%.
        const int percent = p->max > 0 ? int(qint64(p->pos) * 100 / p->max) : 0;
        entries << (p->label.isEmpty() ? QString() : p->label + " ").toLocal8Bit() + QByteArray::number(qBound(0, percent, 100)) + '%';
    }
    const QByteArray drawn = ProgressText(entries, TerminalColumns(m_out));
    if (m_bProgressShown && drawn == m_drawn)
        return;
    // No newline follows, so the cursor stays on this line and the next write can return to its
    // start and erase it.
    std::fprintf(m_out, "\r\033[K%s", drawn.constData());
    m_drawn = drawn;
    m_bProgressShown = true;
}

void CConsoleUserInterface::RecordProgress()
{
    if (m_progress.empty())
    {
        if (m_nRecorded >= 0)
            std::fprintf(m_out, "%s off\n", m_recordTag.constData());
        // Back to -1, so "off" is written once and the next window's first percentage is recorded
        // even if it equals the last one.
        m_nRecorded = -1;
        return;
    }
    qint64 pos = 0, max = 0;
    for (const auto& [dialog, p] : m_progress)
    {
        pos += p.pos;
        max += p.max;
    }
    // The sums are divided, not the percentages averaged: 50 of 100 and 0 of 300 give 50 * 100 /
    // 400, which is 12.
    const int percent = max > 0 ? qBound(0, int(pos * 100 / max), 100) : 0;
    if (percent == m_nRecorded)
        return;
    std::fprintf(m_out, "%s %d\n", m_recordTag.constData(), percent);
    m_nRecorded = percent;
}

void CConsoleUserInterface::HoldFor(DWORD milliseconds)
{
    // A job's own thread can simply sleep; sleeping on the GUI thread would stall the calls other
    // threads make to it.
    if (!gui::IsGuiThread())
    {
        QThread::msleep(milliseconds);
        return;
    }
    // The job's own calls over to this thread (its port pane, its progress) are served meanwhile.
    QEventLoop loop;
    QTimer::singleShot(int(milliseconds), &loop, &QEventLoop::quit);
    loop.exec();
}
