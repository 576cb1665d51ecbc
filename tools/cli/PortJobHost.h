// SPDX-License-Identifier: Apache-2.0
#pragma once
// The host of one port job's sender and printer link on the command line, in place of the editor's
// view: the logo's document with one surface over its bitmap, the image and frame options of the
// command, and a window that is no widget. The job's messages come to that window and it owns the
// job's boxes and dialogs, by which the console labels and answers them.

#include "document/PrinterData.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "printer/PrinterLink.h"
#include "transmission/LogoSender.h"
#include "transmission/SendHost.h"
#include "transmission/SendJob.h"

class CEmblazerDoc;

class CPortJobWindow : public CWnd {
public:
    void TakeHandlers(std::vector<std::pair<UINT, MessageHandler>> handlers)
    {
        for (auto& [message, handler] : handlers)
            OnMessage(message, std::move(handler));
    }
};

class CPortJobHost : public CSendHost {
public:
    explicit CPortJobHost(CEmblazerDoc& doc);
    ~CPortJobHost() override;
    CPortJobHost(const CPortJobHost&) = delete;
    CPortJobHost& operator=(const CPortJobHost&) = delete;

    // The logo is open in the document: the surface goes over its bitmap, and the document's boxes
    // are the job's.
    void Attach();

    CWnd& Window() { return m_window; }
    CLogoSender& Sender() { return m_sender; }
    CPrinterLink& Link() { return m_link; }

    // Reverse Image, Row and Colour and the frames, as the command gives them.
    PrinterDataOptions m_options;

    CEmblazerDoc* SendDocument() const override { return &m_doc; }
    // No tool holds anything on the command line.
    void CommitEdits() override {}
    CBufferUC CaptureLogo(CEmblazerDoc& doc, BOOL bitmapForm) override;
    void FitLogoToPrinter(int width, int height, int placement) override;
    // The link and the sender keep what the panes would show; there are no panes.
    void ShowPortPane(const CString&) override {}
    void ShowStatusMessage(const CString&) override {}
    void ShowPrinter(const CString&) override {}

private:
    void ReleaseSurface();

    CEmblazerDoc& m_doc;
    CPortJobWindow m_window;
    CDC m_dcLogo;
    CSendJob m_job{*this, m_window};
    CPrinterLink m_link{m_job};
    // Last: it ends a job that still runs before the rest goes.
    CLogoSender m_sender{m_job, m_link};
};
