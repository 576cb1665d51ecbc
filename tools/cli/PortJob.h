// SPDX-License-Identifier: Apache-2.0
#pragma once
// One printer's send job on the command line: the logo opened as a document, as the editor opens
// it, connected to the printer at one port by the editor's printer link (by detection or by the
// model named), and the editor's sender running the Test, Program or Print Logo on it, with no view
// (CPortJobHost stands for it). Several jobs run side by side, on their senders' threads in one
// process (InProcessJobs.h) or each in a worker process of its own (PortWorkers.h).

#include "ConsoleUserInterface.h"
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <memory>

class CDialog;
class CEmblazerDoc;
class CLogoSender;
class CPortJobHost;
class CWnd;
namespace bmpfile {
struct Picture;
}

struct SendRequest {
    enum class Command { Detect, Test, Program, Print, Slots, Erase };
    Command command = Command::Test;
    QString logo;        // empty for detect
    QString model;       // the installed printer to use; empty: detect it
    bool detect = false; // detect even when a model is named (the model is then the fall-back)
    int slot = 0;        // 1-based; 0 when not given
    bool all = false;    // erase: every logo the printer keeps
    int subLogos = 0;    // print: the sum of 1, 2, 4 and 8 for sub-logos 1 to 4; 0 for the whole logo
    int threshold = 128;
    int placement = -1;  // 0 Center, 1 Left, 2 Stretch, 3 Tile, 4 Resize; -1 not given
    int speed = 0;       // the line speed a fiscal printer's "Select BaudRate..." window is given; 0 not given
    bool reverseImage = false, reverseRow = false, reverseColor = false;
    bool thinFrame = false, boldFrame = false, doubleFrame = false;
};

struct PortResult {
    QString port;
    QString model;
    QString printerFile;
    QString speed;
    QString release;
    qint64 bytes = 0;
    qint64 ms = 0;
    int code = 0;
    QString message;
    QString report;      // slots and erase: what the printer keeps, one fact a line
    std::vector<CConsoleUserInterface::Box> boxes;
};

class PortJob {
public:
    PortJob(const SendRequest& request, const QString& port, CConsoleUserInterface& console, bool labelled);
    ~PortJob();
    PortJob(const PortJob&) = delete;
    PortJob& operator=(const PortJob&) = delete;

    // The logo as read already for every port of the call: the job opens it from there rather than
    // from its file (each printer then gets the same dots, and they are in memory once).
    void ShareLogo(std::shared_ptr<const bmpfile::Picture> picture) { m_sharedLogo = std::move(picture); }
    // Opens the logo and connects to the printer; false when the job cannot go on (its result says why).
    bool Prepare();
    // slots and erase: the printer's logo memory, as the editor's Printer Memory... reaches it.
    bool IsMemoryCommand() const
    {
        return m_request.command == SendRequest::Command::Slots || m_request.command == SendRequest::Command::Erase;
    }
    // Detect: asks the connected printer for its firmware release, and a serial printer for its line
    // speed as well (a USB printer has none: the speed stays empty). A printer that gives no release
    // ends the job as not answering.
    void QueryLine();
    // Why the command is unavailable on this printer, by the sender's rule that the menu command's
    // update handler enables by; empty when it is available.
    QString Unavailable() const;
    // Runs the command, or ends the job refused when the menu would not offer it.
    void Start();
    bool Running() const;
    // From the signal: the transfer stops after the packet in flight; nothing is stored.
    void Cancel();
    // Called between event rounds while the job runs.
    void Watch();
    // The job's result once it has ended; the sender, the link and the document are gone afterwards.
    PortResult Finish();
    // The answer to a dialog this job's window owns.
    int Answer(CDialog& dialog);
    // The window of the job: it owns the job's boxes and dialogs.
    CWnd* Window() const;
    // The sender that runs the job's command.
    CLogoSender& Sender() const;
    // The job's worker had not ended when the job finished, after every bound: what it uses is
    // left to it.
    bool WorkerLeftRunning() const { return m_bWorkerLeft; }

private:
    bool Fail(int code, const QString& message);
    void QuerySerialLine();
    void QueryUsbLine();
    void QueryNetLine();
    // The release text the printer answered, or the failure when it answered none.
    void TakeRelease(BOOL answered, const CString& release);
    bool OpenLogo();
    // A window that cannot be answered (or an option that cannot be carried out on this printer):
    // the job ends with code (refused, or no printer), saying why. Called on the job's worker too.
    void Refuse(const QString& why, int code = 3);
    int Classify();

    SendRequest m_request;
    CConsoleUserInterface& m_console;
    PortResult m_result;
    QString m_usbPrinter; // the installed USB printer's name when the port is one
    std::unique_ptr<CEmblazerDoc> m_doc;
    std::unique_ptr<CPortJobHost> m_host;
    std::shared_ptr<const bmpfile::Picture> m_sharedLogo;
    std::unique_ptr<QTemporaryDir> m_scratch; // detection's blank logo, made when needed
    QElapsedTimer m_timer;
    bool m_bStarted = false;
    bool m_bCancelled = false;
    std::atomic<int> m_nRefusal{0}; // the code of the job's refusal; 0 when none
    bool m_bFinished = false;
    bool m_bWorkerLeft = false;
    size_t m_nBoxesBefore = 0; // the window's boxes before the command ran: the connection's
    int m_nPrinted = -1; // print: the result of the sender's Print Logo
};
