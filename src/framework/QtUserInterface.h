// SPDX-License-Identifier: Apache-2.0
#pragma once
// The user-interface service on real Qt widgets. Every call runs on the user-interface thread;
// a call from a worker is carried over and waited for (see GuiThread.h). A box or dialog that is
// open for an owner window whose calls get aborted is closed with IDCANCEL.

#include "UserInterface.h"
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

class CallToken;

class CQtUserInterface : public IUserInterface {
public:
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT style) override;
    int RunModal(CDialog& dialog) override;
    bool OpenModeless(CDialog& dialog) override;
    void CloseModeless(CDialog& dialog) override;
    void RefreshModeless(CDialog& dialog) override;
    int RunFileDialog(CFileDialog& dialog) override;
    int ChooseFont(HWND owner, LOGFONT& font) override;
    void AboutQt(HWND owner) override;
    UINT TrackPopupMenu(HWND owner, const std::vector<PopupMenuItem>& items, CPoint screen) override;
    bool SetClipboardBitmap(const QImage& image) override;
    QImage GetClipboardBitmap() override;
    bool IsClipboardBitmapAvailable() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ShellOpen(const CString& target, const CString& directory, std::function<void(int)> done) override;
    void HoldFor(DWORD milliseconds) override;
    void HoldWhile(const std::function<void()>& work) override;
    int PrintPreview(HWND owner, const CString& title, const std::function<void(QPrinter&)>& render) override;

private:
    int m_waitCursorDepth = 0;
};
