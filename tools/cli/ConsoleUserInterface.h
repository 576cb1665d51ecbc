#pragma once
// The user-interface service of a program without windows: boxes go to standard error, and a
// question is answered Yes only when the user said so beforehand (--yes); dialogs are cancelled.

#include "framework/UserInterface.h"
#include <cstdio>

class CConsoleUserInterface : public IUserInterface {
public:
    explicit CConsoleUserInterface(bool answerYes, std::FILE* out = stderr) : m_bAnswerYes(answerYes), m_out(out) {}

    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT style) override;
    int RunModal(CDialog& dialog) override;
    bool OpenModeless(CDialog&) override { return false; }
    void CloseModeless(CDialog&) override {}
    void RefreshModeless(CDialog&) override {}
    int RunFileDialog(CFileDialog&) override { return IDCANCEL; }
    bool SetClipboardBitmap(const QImage&) override { return false; }
    QImage GetClipboardBitmap() override { return QImage(); }
    bool IsClipboardBitmapAvailable() override { return false; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    int ShellOpen(const CString&, const CString&) override { return 0; }
    void HoldFor(DWORD milliseconds) override;
    int PrintPreview(HWND, const CString&, const std::function<void(QPrinter&)>&) override { return IDCANCEL; }

private:
    bool m_bAnswerYes;
    std::FILE* m_out;
};
