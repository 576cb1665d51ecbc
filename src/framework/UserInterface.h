// SPDX-License-Identifier: Apache-2.0
#pragma once
// The user-interface service: every message box, dialog, file dialog, clipboard use, wait cursor,
// shell "open" and timed hold goes through it. The program uses the Qt implementation; tests
// install a scripted double that records what would have been shown and returns queued answers.
// Any thread may call it: the Qt implementation carries calls over to the user-interface thread
// and waits for them; a call whose owner window goes away returns IDCANCEL.

#include "CString.h"
#include "Geometry.h"
#include "Types.h"
#include <QImage>
#include <functional>
#include <vector>

class QPrinter;

class CDialog;
class CEvent;
class CFileDialog;
struct LOGFONT;

// One entry of a context menu: a command (id), a separator (id 0, no text) or a popup (items).
struct PopupMenuItem {
    CString text;
    UINT id = 0;
    bool enabled = true;
    bool checked = false;
    std::vector<PopupMenuItem> items;
};

class IUserInterface {
public:
    virtual ~IUserInterface() = default;

    // style: MB_* buttons and icon; the answer is IDOK, IDCANCEL, IDYES, IDNO, ...
    virtual int MessageBox(HWND owner, const CString& text, const CString& caption, UINT style) = 0;
    virtual int RunModal(CDialog& dialog) = 0;
    virtual bool OpenModeless(CDialog& dialog) = 0;
    virtual void CloseModeless(CDialog& dialog) = 0;
    // Runs a modeless dialog's widget update (a progress step) where its widget lives.
    virtual void RefreshModeless(CDialog& dialog) = 0;
    // IDOK with dialog.m_strPathName filled, or IDCANCEL.
    virtual int RunFileDialog(CFileDialog& dialog) = 0;

    // The platform's font dialog, started from and written back into font; IDOK or IDCANCEL.
    virtual int ChooseFont(HWND owner, LOGFONT& font) = 0;
    // Qt's own box of its version and licence, modal over owner.
    virtual void AboutQt(HWND owner) = 0;
    // A context menu at a screen point; the command chosen, or 0.
    virtual UINT TrackPopupMenu(HWND owner, const std::vector<PopupMenuItem>& items, CPoint screen) = 0;

    // The system clipboard's picture; a null image empties the clipboard.
    virtual bool SetClipboardBitmap(const QImage& image) = 0;
    virtual QImage GetClipboardBitmap() = 0; // null when the clipboard holds no picture
    virtual bool IsClipboardBitmapAvailable() = 0;

    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // The shell's "open" verb on a file or an address. done gets the result on the user-interface
    // thread, above 32 for success, else an error code: at once when the target cannot be reached,
    // else when the desktop's opener has ended (the caller does not wait for it).
    virtual void ShellOpen(const CString& target, const CString& directory, std::function<void(int)> done) = 0;

    // Keeps the user-interface thread for the given time while windows still repaint
    // (user input is held back).
    virtual void HoldFor(DWORD milliseconds) = 0;

    // Waits out a time on the calling thread, ended early by a set wake event (may be null). On
    // the user-interface thread this is HoldFor; on a worker the windows go on as usual meanwhile,
    // so a wait of seconds (a printer's reset) holds nothing but the worker.
    virtual void WaitOut(DWORD milliseconds, CEvent* wake);

    // Runs work (port calls that take up to a few seconds) on a helper thread and keeps the
    // user-interface thread until it has ended, windows still repainting (user input is held back).
    // work must not show windows itself. The default runs it at once on the caller's thread.
    virtual void HoldWhile(const std::function<void()>& work) { work(); }

    // The print preview of a document, titled after it: render draws the pages on the printer it
    // is given (the preview's, then the real one when the user prints from the preview through
    // the platform's print dialog). IDOK when it printed, IDCANCEL otherwise.
    virtual int PrintPreview(HWND owner, const CString& title, const std::function<void(QPrinter&)>& render) = 0;
};

// The service in force. Without one installed, a Qt service is created on first use.
IUserInterface& Ui();
// Installs a service (not owned); null goes back to the default.
void SetUi(IUserInterface* service);

// A message box through the service.
int AfxMessageBox(const CString& text, UINT style = MB_OK, HWND owner = nullptr, const CString& caption = CString());
