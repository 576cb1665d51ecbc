// SPDX-License-Identifier: Apache-2.0
#pragma once
// The user-interface service of a program without windows. Boxes become lines on standard error
// with their caption; a question is answered by what the user said beforehand (--yes, --no) or,
// when the command says so, refused with the flag named. Dialogs are answered by the command's
// answerer (its flags) or cancelled. A progress window becomes one progress line, on a terminal
// only, or progress records for the process that runs this one as its worker. Jobs of several ports run on their own threads and share this service: it is locked, and
// each owner window may carry a label that prefixes its lines.

#include "framework/UserInterface.h"
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

class CConsoleUserInterface : public IUserInterface {
public:
    enum class Answer { Yes, No, Refuse };

    // The question answer of the file commands: Yes only when the user said so (--yes).
    explicit CConsoleUserInterface(bool answerYes, std::FILE* out = stderr);
    CConsoleUserInterface(Answer answer, std::FILE* out);

    // OK/Cancel boxes confirm what the command itself asked for (a detection): OK when set,
    // else they follow the question answer.
    void SetConfirm(bool confirm) { m_bConfirm = confirm; }
    // Fills a dialog from the command's flags and returns IDOK, or IDCANCEL; null cancels all.
    void SetDialogAnswerer(std::function<int(CDialog&)> answerer) { m_answerer = std::move(answerer); }
    void SetLabel(HWND owner, const QString& label);
    // Instead of a drawn line, a record line "TAG PERCENT" each time the percentage of the open
    // progress windows changes, and "TAG off" once they are all closed; for a runner that reads
    // this process's stream. An empty tag keeps the drawn line.
    void SetProgressRecords(const QByteArray& tag);

    struct Box {
        QString caption;
        QString text;
    };
    std::vector<Box> BoxesOf(HWND owner) const;
    // A question was refused for this owner because no flag answered it.
    bool RefusedFor(HWND owner) const;
    // Writes a line as a box's would be written, without recording a box.
    void Note(HWND owner, const QString& line);

    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT style) override;
    int RunModal(CDialog& dialog) override;
    bool OpenModeless(CDialog& dialog) override;
    void CloseModeless(CDialog& dialog) override;
    void RefreshModeless(CDialog& dialog) override;
    int RunFileDialog(CFileDialog&) override { return IDCANCEL; }
    int ChooseFont(HWND, LOGFONT&) override { return IDCANCEL; }
    void AboutQt(HWND) override {}
    UINT TrackPopupMenu(HWND, const std::vector<PopupMenuItem>&, CPoint) override { return 0; }
    bool SetClipboardBitmap(const QImage&) override { return false; }
    QImage GetClipboardBitmap() override { return QImage(); }
    bool IsClipboardBitmapAvailable() override { return false; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void ShellOpen(const CString&, const CString&, std::function<void(int)> done) override { done(0); }
    void HoldFor(DWORD milliseconds) override;
    int PrintPreview(HWND, const CString&, const std::function<void(QPrinter&)>&) override { return IDCANCEL; }

private:
    struct Progress {
        QString label;
        int pos = 0;
        int max = 0;
        quint64 order = 0; // where the line shows it: its owner's label's place, else its opening's
    };
    // Under m_mutex: a line for owner, the progress line cleared before and drawn again after.
    void WriteLine(HWND owner, const QString& line);
    void DrawProgress();
    void RecordProgress();
    QString Prefix(HWND owner) const;

    Answer m_answer;
    bool m_bConfirm = false;
    std::FILE* m_out;
    bool m_bTerminal;
    std::function<int(CDialog&)> m_answerer;
    mutable std::mutex m_mutex;
    std::map<HWND, QString> m_labels;
    std::map<HWND, std::vector<Box>> m_boxes;
    std::map<HWND, bool> m_refused;
    std::map<const CDialog*, Progress> m_progress;
    bool m_bProgressShown = false;
    QByteArray m_drawn;      // the progress line as last drawn
    QByteArray m_recordTag;
    int m_nRecorded = -1;    // the last percentage recorded; -1 when none or "off"
    std::map<HWND, quint64> m_labelOrder;
    quint64 m_nOrdered = 0;
};
