// SPDX-License-Identifier: Apache-2.0
#include "ScriptedUserInterface.h"
#include "Dialog.h"
#include "Gdi.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <chrono>

// Answers user-interface calls from queues and keeps a log of what was asked. A typical call takes
// the front answer under m_mutex, runs the test's callback with the mutex released, and then
// passes a UiRecord to Record, which appends it and wakes waiting threads. MessageBox instead adds
// its record before it waits, so WaitForBoxes can see a box that is still open. Answers for calls
// that do not wait must be queued beforehand. The clipboard calls only store or read an image and
// leave no record.
void CScriptedUserInterface::QueueBoxAnswer(int answer)
{
    {
        std::lock_guard lock(m_mutex);
        m_boxAnswers.push_back(answer);
    }
    m_cv.notify_all();
}

void CScriptedUserInterface::QueueDialogAnswer(int result, std::function<void(CDialog&)> fill)
{
    // The fixed result is wrapped as a callback, so both overloads share one queue and their order
    // is kept.
    QueueDialogAnswer([result, fill](CDialog& dialog) {
        if (fill)
            fill(dialog);
        return result;
    });
}

void CScriptedUserInterface::QueueDialogAnswer(DialogAnswer answer)
{
    // No wake-up is needed here, since RunModal never waits for an answer: it cancels when the
    // queue is empty.
    std::lock_guard lock(m_mutex);
    m_dialogAnswers.push_back(std::move(answer));
}

void CScriptedUserInterface::QueueFilePath(const CString& path)
{
    std::lock_guard lock(m_mutex);
    m_filePaths.push_back(path);
}

void CScriptedUserInterface::SetBoxesWaitForAnswer(bool wait)
{
    {
        std::lock_guard lock(m_mutex);
        m_boxesWait = wait;
    }
    // Boxes already waiting must look at the flag again; once it is false they take their default
    // answer.
    m_cv.notify_all();
}

std::vector<UiRecord> CScriptedUserInterface::Records() const
{
    // The caller gets a copy made under the lock, so it can walk the list while other threads go
    // on recording.
    std::lock_guard lock(m_mutex);
    return m_records;
}

std::vector<UiRecord> CScriptedUserInterface::Records(UiRecord::Kind kind) const
{
    std::lock_guard lock(m_mutex);
    std::vector<UiRecord> out;
    for (const auto& r : m_records)
        if (r.kind == kind)
            out.push_back(r);
    return out;
}

void CScriptedUserInterface::ClearRecords()
{
    std::lock_guard lock(m_mutex);
    m_records.clear();
}

bool CScriptedUserInterface::WaitForBoxes(size_t n, DWORD milliseconds)
{
    std::unique_lock lock(m_mutex);
    // The boxes are counted afresh from the log at each wake-up, so ClearRecords also restarts
    // this count. The result is false when the time runs out first.
    return m_cv.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
        size_t boxes = 0;
        for (const auto& r : m_records)
            boxes += r.kind == UiRecord::Kind::MessageBox;
        return boxes >= n;
    });
}

void CScriptedUserInterface::Record(UiRecord record)
{
    {
        std::lock_guard lock(m_mutex);
        m_records.push_back(std::move(record));
    }
    // Notifying after the lock is released lets a woken thread take the mutex without blocking on
    // this one.
    m_cv.notify_all();
}

int CScriptedUserInterface::MessageBox(HWND owner, const CString& text, const CString& caption, UINT style)
{
    UiRecord record{UiRecord::Kind::MessageBox, owner, text, caption, style, 0, 0, {}, {}, {}};
    int answer;
    {
        std::unique_lock lock(m_mutex);
        // A box without an owner has no token, so an abort cannot end its wait.
        auto token = owner ? owner->GetCallToken() : nullptr;
        m_records.push_back(record);
        m_cv.notify_all();
        // The wait releases the mutex so that other threads can queue an answer. Its 10 ms limit
        // lets the loop notice an abort even when nothing signals m_cv.
        while (m_boxAnswers.empty() && m_boxesWait && !(token && token->IsAborted()))
            m_cv.wait_for(lock, std::chrono::milliseconds(10));
        // An abort cancels only when the queue is empty; an answer already queued is still used.
        if (token && token->IsAborted() && m_boxAnswers.empty())
            answer = IDCANCEL;
        else if (!m_boxAnswers.empty())
        {
            answer = m_boxAnswers.front();
            m_boxAnswers.pop_front();
        }
        else
        {
            // The mask drops the icon bits, so MB_YESNO with an icon still answers IDYES.
            switch (style & MB_TYPEMASK)
            {
            case MB_YESNO:
            case MB_YESNOCANCEL: answer = IDYES; break;
            case MB_ABORTRETRYIGNORE: answer = IDABORT; break;
            case MB_RETRYCANCEL: answer = IDRETRY; break;
            default: answer = IDOK; break;
            }
        }
        m_records.back().answer = answer;
    }
    return answer;
}

int CScriptedUserInterface::RunModal(CDialog& dialog)
{
    DialogAnswer answer;
    {
        std::lock_guard lock(m_mutex);
        if (!m_dialogAnswers.empty())
        {
            answer = std::move(m_dialogAnswers.front());
            m_dialogAnswers.pop_front();
        }
    }
    // The callback runs without the mutex, so it may itself open boxes or queue answers; with the
    // mutex held, those calls would deadlock. An empty function, as left by an empty queue,
    // cancels.
    const int result = answer ? answer(dialog) : IDCANCEL;
    // The record is built after this call, so it holds the dialog's text and title as they stand
    // at the end. Boxes opened by the callback come earlier in the log.
    dialog.OnModalEnded(result);
    UiRecord record{UiRecord::Kind::Modal, dialog.GetParent(), dialog.GetText(), dialog.GetTitle(),
                    dialog.GetTemplateId(), 0, result, {}, {}, {}};
    Record(record);
    return result;
}

bool CScriptedUserInterface::OpenModeless(CDialog& dialog)
{
    Record({UiRecord::Kind::ModelessOpen, dialog.GetParent(), dialog.GetText(), dialog.GetTitle(),
            dialog.GetTemplateId(), 0, 0, {}, {}, {}});
    return true;
}

void CScriptedUserInterface::CloseModeless(CDialog& dialog)
{
    Record({UiRecord::Kind::ModelessClose, dialog.GetParent(), dialog.GetText(), dialog.GetTitle(),
            dialog.GetTemplateId(), 0, 0, {}, {}, {}});
}

int CScriptedUserInterface::RunFileDialog(CFileDialog& dialog)
{
    CString path;
    {
        std::lock_guard lock(m_mutex);
        if (!m_filePaths.empty())
        {
            path = m_filePaths.front();
            m_filePaths.pop_front();
        }
    }
    // An empty queue and a queued empty path both end here as IDCANCEL, and m_strPathName then
    // keeps its value.
    const int result = path.IsEmpty() ? IDCANCEL : IDOK;
    if (result == IDOK)
        dialog.m_strPathName = path;
    UiRecord record{UiRecord::Kind::FileDialog, dialog.m_pParentWnd, dialog.m_strFilter, dialog.m_strDefExt,
                    dialog.m_dwFlags, 0, result, {}, {}, {}};
    record.folder = dialog.m_strInitialDir;
    record.fileName = dialog.m_strFileName;
    Record(record);
    return result;
}

void CScriptedUserInterface::QueueFontAnswer(int result, std::function<void(LOGFONT&)> fill)
{
    std::lock_guard lock(m_mutex);
    m_fontAnswers.emplace_back(result, std::move(fill));
}

void CScriptedUserInterface::QueueMenuAnswer(UINT id)
{
    std::lock_guard lock(m_mutex);
    m_menuAnswers.push_back(id);
}

void CScriptedUserInterface::AboutQt(HWND owner)
{
    Record({UiRecord::Kind::AboutQt, owner, {}, {}, 0, 0, 0, {}, {}, {}});
}

int CScriptedUserInterface::ChooseFont(HWND owner, LOGFONT& font)
{
    std::pair<int, std::function<void(LOGFONT&)>> answer{IDCANCEL, {}};
    {
        std::lock_guard lock(m_mutex);
        if (!m_fontAnswers.empty())
        {
            answer = std::move(m_fontAnswers.front());
            m_fontAnswers.pop_front();
        }
    }
    if (answer.first == IDOK && answer.second)
        answer.second(font);
    UiRecord record;
    record.kind = UiRecord::Kind::FontDialog;
    record.owner = owner;
    // The face name is read after the fill callback, so the log shows the font chosen, or the
    // initial one on cancel.
    record.text = font.lfFaceName;
    record.answer = answer.first;
    Record(record);
    return answer.first;
}

namespace {

// Walks the menu depth first, each popup before its own items: a popup "Zoom" holding "In" gives
// "Zoom", then "Zoom/In". The test for child items comes before the one for id 0, so a popup with
// id 0 is not taken for a separator.
void ListMenu(const std::vector<PopupMenuItem>& items, const CString& prefix, std::vector<CString>& out)
{
    for (const PopupMenuItem& item : items)
    {
        if (!item.items.empty())
        {
            out.push_back(prefix + item.text);
            ListMenu(item.items, prefix + item.text + CString("/"), out);
        }
        else if (item.id == 0)
            out.push_back(prefix + CString("-"));
        else
            out.push_back(prefix + item.text + (item.enabled ? CString() : CString(" (disabled)")));
    }
}

} // namespace

UINT CScriptedUserInterface::TrackPopupMenu(HWND owner, const std::vector<PopupMenuItem>& items, CPoint screen)
{
    UINT answer = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_menuAnswers.empty())
        {
            answer = m_menuAnswers.front();
            m_menuAnswers.pop_front();
        }
    }
    UiRecord record;
    record.kind = UiRecord::Kind::PopupMenu;
    record.owner = owner;
    record.text = CString::Formatted("%d,%d", screen.x, screen.y);
    record.answer = int(answer);
    ListMenu(items, CString(), record.items);
    Record(record);
    return answer;
}

bool CScriptedUserInterface::SetClipboardBitmap(const QImage& image)
{
    std::lock_guard lock(m_mutex);
    m_clipboard = image;
    return true;
}

QImage CScriptedUserInterface::GetClipboardBitmap()
{
    std::lock_guard lock(m_mutex);
    return m_clipboard;
}

bool CScriptedUserInterface::IsClipboardBitmapAvailable()
{
    std::lock_guard lock(m_mutex);
    // A null image stands for an empty clipboard, both at the start and after a null image was
    // set.
    return !m_clipboard.isNull();
}

void CScriptedUserInterface::BeginWaitCursor()
{
    Record({UiRecord::Kind::WaitCursor, nullptr, CString("begin"), CString(), 0, 0, 0, {}, {}, {}});
}

void CScriptedUserInterface::EndWaitCursor()
{
    Record({UiRecord::Kind::WaitCursor, nullptr, CString("end"), CString(), 0, 0, 0, {}, {}, {}});
}

void CScriptedUserInterface::ShellOpen(const CString& target, const CString& directory, std::function<void(int)> done)
{
    // The record goes in before done runs, so calls made by done are logged after it. done runs on
    // the calling thread before this returns, and must not be empty.
    Record({UiRecord::Kind::ShellOpen, nullptr, target, directory, 0, 0, m_shellResult, {}, {}, {}});
    done(m_shellResult);
}

void CScriptedUserInterface::QueueHoldAction(std::function<void()> action)
{
    std::lock_guard lock(m_mutex);
    m_holdActions.push_back(std::move(action));
}

void CScriptedUserInterface::HoldFor(DWORD milliseconds)
{
    // No time passes here: the length is only logged. The queued action then runs outside the
    // lock, so it can call back into this object.
    Record({UiRecord::Kind::Hold, nullptr, CString(), CString(), 0, milliseconds, 0, {}, {}, {}});
    std::function<void()> action;
    {
        std::lock_guard lock(m_mutex);
        if (!m_holdActions.empty())
        {
            action = std::move(m_holdActions.front());
            m_holdActions.pop_front();
        }
    }
    if (action)
        action();
}

int CScriptedUserInterface::PrintPreview(HWND owner, const CString& title, const std::function<void(QPrinter&)>& render)
{
    int answer;
    {
        std::lock_guard lock(m_mutex);
        answer = m_printAnswer;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preview.pdf"));
    // Each run has its own printer, gone before the file is read. A second run writes to the same
    // path, so the kept PDF is that of the last run.
    auto renderOnce = [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setDocName(title.ToQString());
        render(printer);
    };
    renderOnce();
    if (answer == IDOK)
        renderOnce();
    QFile file(path);
    // The bytes must be read now, because the temporary folder is deleted on return. If the file
    // cannot be opened, an empty array replaces the previous PDF.
    const QByteArray pdf = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    {
        std::lock_guard lock(m_mutex);
        m_printedPdf = pdf;
    }
    Record({UiRecord::Kind::PrintPreview, owner, CString(), title, 0, 0, answer, {}, {}, {}});
    return answer;
}
