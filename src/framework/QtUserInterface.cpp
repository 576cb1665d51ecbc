// SPDX-License-Identifier: Apache-2.0
#include "QtUserInterface.h"
#include "DesktopOpener.h"
#include "ShellTarget.h"
#include "Dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QMenu>
#include "Gdi.h"
#include <optional>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QThread>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Shows message boxes, dialogs, menus and print previews with Qt, reaches the clipboard, and turns
// the results into Win32 answers such as IDOK. Work is handed to gui::CallFor, gui::Call or
// gui::Post, with the owner's token where an abort matters; a CallFor without a value falls back
// to a cancel, false or empty answer. Message boxes, modal and file dialogs and the preview are
// watched by CloseOnAbort, and look at the token again after exec(). The hold methods keep serving
// events, without user input, while time passes or a helper thread works.
std::shared_ptr<CallToken> TokenOf(HWND owner)
{
    return owner ? owner->GetCallToken() : nullptr;
}

// Dialogs are parented to the top-level window around the owner's widget. Without such a widget
// the active window serves; that may be null, which leaves the dialog without a parent.
QWidget* ParentOf(HWND owner)
{
    if (owner)
        if (QWidget* w = owner->GetParentWidget())
            return w->window();
    return QApplication::activeWindow();
}

QMessageBox::Icon IconOf(UINT style)
{
    switch (style & MB_ICONMASK)
    {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int answer;
};

// The list is never empty, because an unlisted type falls to a lone OK; MessageBox relies on that
// when it takes front() as the default button.
std::vector<ButtonSpec> ButtonsOf(UINT style)
{
    switch (style & MB_TYPEMASK)
    {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
    }
}

bool IsUserInput(QEvent::Type type)
{
    switch (type)
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

// Between an abort and the next look of the timer, input must not reach the window: its handlers
// write into the caller's dialog object, which the released caller may already have destroyed.
class InputAfterAbortFilter : public QObject {
public:
    // As a child of the dialog the filter is destroyed with it, so m_dialog does not dangle. It
    // sits on the application because input goes to the dialog's child widgets, not to the dialog
    // alone.
    InputAfterAbortFilter(QDialog* dialog, std::shared_ptr<CallToken> token)
        : QObject(dialog), m_dialog(dialog), m_token(std::move(token))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Before an abort all events pass. Afterwards an input event closes the dialog at once,
        // without waiting for the timer, and is swallowed whichever window it was meant for.
        if (!IsUserInput(event->type()) || !m_token->IsAborted())
            return false;
        m_dialog->reject();
        return true;
    }

private:
    QDialog* m_dialog;
    std::shared_ptr<CallToken> m_token;
};

// Closes a widget when the token of its owner is aborted while it is open.
void CloseOnAbort(QDialog* dialog, const std::shared_ptr<CallToken>& token)
{
    if (!token)
        return;
    new InputAfterAbortFilter(dialog, token);
    auto* timer = new QTimer(dialog);
    // The lambda shares ownership of the token, so the token stays valid even when the owner that
    // supplied it is gone.
    QObject::connect(timer, &QTimer::timeout, dialog, [dialog, token] {
        if (token->IsAborted())
            dialog->reject();
    });
    // exec() runs an event loop in which this timer fires, so an idle dialog closes about 50 ms
    // after an abort at the latest, as long as events are served.
    timer->start(50);
}

} // namespace

int CQtUserInterface::MessageBox(HWND owner, const CString& text, const CString& caption, UINT style)
{
    auto token = TokenOf(owner);
    // Text and caption are captured as copies, since an abort can let the caller return while the
    // box is still open.
    auto answer = gui::CallFor<int>(token, [owner, text, caption, style, token]() -> int {
        QMessageBox box(IconOf(style), caption, text, QMessageBox::NoButton, ParentOf(owner));
        const auto buttons = ButtonsOf(style);
        for (const auto& b : buttons)
            box.addButton(b.button);
        box.setDefaultButton(buttons.front().button);
        const bool cancellable = std::any_of(buttons.begin(), buttons.end(), [](const ButtonSpec& b) {
            return b.answer == IDCANCEL;
        });
        if (!cancellable && buttons.size() == 1)
            box.setEscapeButton(buttons.front().button);
        CloseOnAbort(&box, token);
        const auto pressed = QMessageBox::StandardButton(box.exec());
        // An abort closes the box without a choice, so it is answered as a cancel even where no
        // Cancel button was offered.
        if (token && token->IsAborted())
            return IDCANCEL;
        for (const auto& b : buttons)
            if (b.button == pressed || box.clickedButton() == box.button(b.button))
                return b.answer;
        return cancellable ? IDCANCEL : buttons.front().answer;
    });
    return answer.value_or(IDCANCEL);
}

int CQtUserInterface::RunModal(CDialog& dialog)
{
    auto token = TokenOf(dialog.GetParent());
    auto answer = gui::CallFor<int>(token, [&dialog, token]() -> int {
        std::unique_ptr<QDialog> widget(dialog.CreateQtDialog(ParentOf(dialog.GetParent())));
        if (!widget)
            return -1;
        dialog.SetQtDialog(widget.get());
        CloseOnAbort(widget.get(), token);
        int result = widget->exec();
        // An abort released the caller at once, so a worker's dialog object may be gone by now.
        // Aborts run on this thread, which makes the check final for what follows.
        if (token && token->IsAborted())
            return IDCANCEL;
        // The unique_ptr destroys the widget on return, so the dialog object must let go of the
        // pointer first; this is done before OnModalEnded runs.
        dialog.SetQtDialog(nullptr);
        // A QDialog answers 1 for accept and 0 for reject; EndDialog values above 1 stand as given.
        if (result == QDialog::Accepted)
            result = IDOK;
        else if (result == QDialog::Rejected)
            result = IDCANCEL;
        dialog.OnModalEnded(result);
        return result;
    });
    return answer.value_or(IDCANCEL);
}

bool CQtUserInterface::OpenModeless(CDialog& dialog)
{
    auto token = TokenOf(dialog.GetParent());
    return gui::CallFor<bool>(token, [&dialog]() -> bool {
               QDialog* widget = dialog.CreateQtDialog(ParentOf(dialog.GetParent()));
               if (!widget)
                   return false;
               // Closing the window only hides it: the dialog object holds the pointer until
               // CloseModeless deletes the widget, so Qt must not delete it earlier.
               widget->setAttribute(Qt::WA_DeleteOnClose, false);
               dialog.SetQtDialog(widget);
               widget->show();
               return true;
           })
        .value_or(false);
}

void CQtUserInterface::CloseModeless(CDialog& dialog)
{
    gui::Call(nullptr, [&dialog] {
        if (QDialog* widget = dialog.GetQtDialog())
        {
            // The pointer is cleared first, so a second call finds nothing to do. deleteLater
            // leaves the deletion to the event loop, because the close can come from one of the
            // widget's own handlers.
            dialog.SetQtDialog(nullptr);
            widget->hide();
            widget->deleteLater();
        }
    });
}

void CQtUserInterface::RefreshModeless(CDialog& dialog)
{
    if (QDialog* widget = dialog.GetQtDialog())
        widget->update();
}

int CQtUserInterface::RunFileDialog(CFileDialog& dialog)
{
    auto token = TokenOf(dialog.m_pParentWnd);
    auto answer = gui::CallFor<int>(token, [&dialog, token]() -> int {
        QFileDialog fd(ParentOf(dialog.m_pParentWnd));
        CloseOnAbort(&fd, token);
        fd.setAcceptMode(dialog.m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // Only opening can demand an existing file; a save has to accept a new name whatever the
        // flag says.
        fd.setFileMode(dialog.m_bOpenFileDialog && (dialog.m_dwFlags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                                        : QFileDialog::AnyFile);
        fd.setOption(QFileDialog::DontConfirmOverwrite, !(dialog.m_dwFlags & OFN_OVERWRITEPROMPT));
        // Qt's own dialog gets its input through the application's event filters, which
        // CloseOnAbort needs to block it after an abort.
        fd.setOption(QFileDialog::DontUseNativeDialog, true);
        if (!dialog.m_strDefExt.IsEmpty())
            fd.setDefaultSuffix(QString(dialog.m_strDefExt.ToQString()).remove(QLatin1Char('.')));
        if (!dialog.m_strFilter.IsEmpty())
            fd.setNameFilter(dialog.QtFilter());
        // The folder comes before the name: a full path in m_strFileName brings its own folder and
        // so has the last word.
        if (!dialog.m_strInitialDir.IsEmpty())
            fd.setDirectory(dialog.m_strInitialDir.ToQString());
        if (!dialog.m_strFileName.IsEmpty())
            fd.selectFile(dialog.m_strFileName.ToQString());
        // As for a modal window: after an abort the caller's dialog object may be gone.
        if (fd.exec() != QDialog::Accepted || (token && token->IsAborted()) || fd.selectedFiles().isEmpty())
            return IDCANCEL;
        dialog.m_strPathName = CString(fd.selectedFiles().front());
        return IDOK;
    });
    return answer.value_or(IDCANCEL);
}

void CQtUserInterface::AboutQt(HWND owner)
{
    gui::CallFor<bool>(TokenOf(owner), [owner]() -> bool {
        QMessageBox::aboutQt(ParentOf(owner), QStringLiteral("About Qt"));
        return true;
    });
}

int CQtUserInterface::ChooseFont(HWND owner, LOGFONT& font)
{
    auto token = TokenOf(owner);
    // The picker works on this copy, and font is written only after the call has returned, so the
    // lambda holds no reference into the caller.
    const LOGFONT start = font;
    auto chosen = gui::CallFor<std::optional<LOGFONT>>(token, [owner, start]() -> std::optional<LOGFONT> {
        bool ok = false;
        const QFont picked = QFontDialog::getFont(&ok, gdi::QFontOf(start), ParentOf(owner));
        if (!ok)
            return std::nullopt;
        return gdi::LogFontOf(picked, start);
    });
    // The outer optional is empty when the call gave no answer, the inner one when the user
    // cancelled; font stays unchanged in both cases.
    if (!chosen || !*chosen)
        return IDCANCEL;
    font = **chosen;
    return IDOK;
}

UINT CQtUserInterface::TrackPopupMenu(HWND owner, const std::vector<PopupMenuItem>& items, CPoint screen)
{
    auto token = TokenOf(owner);
    return gui::CallFor<UINT>(token, [owner, items, screen]() -> UINT {
               QMenu menu(ParentOf(owner));
               std::function<void(QMenu*, const std::vector<PopupMenuItem>&)> fill =
                   [&fill](QMenu* into, const std::vector<PopupMenuItem>& entries) {
                       for (const PopupMenuItem& item : entries)
                       {
                           // Sub-items decide first, so a submenu's own id is ignored. Without
                           // them id 0 makes a separator, which leaves 0 free as the answer for a
                           // menu closed without a choice.
                           if (!item.items.empty())
                               fill(into->addMenu(item.text.ToQString()), item.items);
                           else if (item.id == 0)
                               into->addSeparator();
                           else
                           {
                               QAction* action = into->addAction(item.text.ToQString());
                               action->setData(item.id);
                               action->setEnabled(item.enabled);
                               action->setCheckable(item.checked);
                               action->setChecked(item.checked);
                           }
                       }
                   };
               fill(&menu, items);
               QAction* picked = menu.exec(QPoint(screen.x, screen.y));
               return picked ? picked->data().toUInt() : 0u;
           })
        .value_or(0u);
}

bool CQtUserInterface::SetClipboardBitmap(const QImage& image)
{
    return gui::CallFor<bool>(nullptr, [image]() -> bool {
               QClipboard* clipboard = QGuiApplication::clipboard();
               if (!clipboard)
                   return false;
               // A null image is the request to empty the clipboard.
               if (image.isNull())
                   clipboard->clear();
               else
                   clipboard->setImage(image);
               return true;
           })
        .value_or(false);
}

QImage CQtUserInterface::GetClipboardBitmap()
{
    return gui::CallFor<QImage>(nullptr, []() -> QImage {
               QClipboard* clipboard = QGuiApplication::clipboard();
               return clipboard ? clipboard->image() : QImage();
           })
        .value_or(QImage());
}

bool CQtUserInterface::IsClipboardBitmapAvailable()
{
    return gui::CallFor<bool>(nullptr, []() -> bool {
               QClipboard* clipboard = QGuiApplication::clipboard();
               const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
               return data && data->hasImage();
           })
        .value_or(false);
}

void CQtUserInterface::BeginWaitCursor()
{
    gui::Post(nullptr, [this] {
        // Qt stacks override cursors, so only the step from 0 to 1 sets one; a nested Begin just
        // counts to 2. The cursor is restored when the count is back at 0, and an End without a
        // Begin changes nothing.
        if (m_waitCursorDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    });
}

void CQtUserInterface::EndWaitCursor()
{
    gui::Post(nullptr, [this] {
        if (m_waitCursorDepth > 0 && --m_waitCursorDepth == 0)
            QApplication::restoreOverrideCursor();
    });
}

void CQtUserInterface::ShellOpen(const CString& target, const CString& directory, std::function<void(int)> done)
{
    // The strings are converted and copied into the task, so it does not depend on the caller's
    // CString objects.
    gui::Post(nullptr, [target = target.ToQString(), directory = directory.ToQString(), done = std::move(done)] {
        int checked = shell::kSuccess;
        const QUrl url = shell::ResolveTarget(target, directory, checked);
        if (checked != shell::kSuccess)
            done(checked);
        else
            shell::RunOpener(url, directory, done);
    });
}

void CQtUserInterface::HoldFor(DWORD milliseconds)
{
    gui::Call(nullptr, [milliseconds] {
        QElapsedTimer timer;
        timer.start();
        // Events are served in slices of at most 50 ms; Qt keeps the excluded user input queued
        // for later. The sleep stops the loop from spinning when nothing is pending, and is left
        // out for the last 5 ms to avoid overshooting.
        while (timer.elapsed() < qint64(milliseconds))
        {
            const qint64 left = qint64(milliseconds) - timer.elapsed();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, int(std::min<qint64>(left, 50)));
            if (left > 5)
                QThread::msleep(5);
        }
    });
}

namespace {

// Holds back a window system's close request (the main window's close button) while the
// user-interface thread is kept: the code that holds it still runs on the windows it would close.
class CloseRequestFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only a close from the window system is spontaneous; a close() made by the program still
        // goes through. The held request is discarded, so the user has to ask again.
        if (event->type() == QEvent::Close && event->spontaneous())
        {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void CQtUserInterface::HoldWhile(const std::function<void()>& work)
{
    // Off the user-interface thread, or without an application, there are no events to serve here,
    // so the work runs directly.
    if (!gui::IsGuiThread() || !QCoreApplication::instance())
    {
        work();
        return;
    }
    CloseRequestFilter closeFilter;
    QCoreApplication::instance()->installEventFilter(&closeFilter);
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    // work runs on a second thread, so it must not touch widgets directly. The helper uses the
    // locals by reference, which holds because join comes before the return.
    std::thread helper([&] {
        work();
        // done changes under the mutex, so the wait below cannot miss the signal between its test
        // and its sleep.
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    });
    for (;;)
    {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        // Each lap serves events for up to 20 ms and then waits up to 10 ms for the end. The lock
        // is taken after the events and released with the lap, so the helper can set done
        // meanwhile.
        std::unique_lock lock(mutex);
        if (ended.wait_for(lock, std::chrono::milliseconds(10), [&] { return done; }))
            break;
    }
    helper.join();
    QCoreApplication::instance()->removeEventFilter(&closeFilter);
}

int CQtUserInterface::PrintPreview(HWND owner, const CString& title, const std::function<void(QPrinter&)>& render)
{
    auto token = TokenOf(owner);
    auto answer = gui::CallFor<int>(token, [owner, token, &title, &render]() -> int {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(title.ToQString());
        QPrintPreviewDialog preview(&printer, ParentOf(owner));
        CloseOnAbort(&preview, token);
        preview.setWindowTitle(title.ToQString());
        // Runs inside exec() whenever the preview wants its pages anew, so render can be called
        // more than once and must draw the whole document each time.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&render](QPrinter* target) { render(*target); });
        // The preview accepts once the user printed from it.
        if (preview.exec() != QDialog::Accepted || (token && token->IsAborted()))
            return IDCANCEL;
        return IDOK;
    });
    return answer.value_or(IDCANCEL);
}
