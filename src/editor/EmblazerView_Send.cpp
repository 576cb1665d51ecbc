// SPDX-License-Identifier: Apache-2.0
#include "EmblazerView.h"
#include "ToolId.h"

#include "app/EmblazerApp.h"
#include "app/MainFrame.h"
#include "document/EmblazerDoc.h"
#include "document/PrinterData.h"
#include "resources/CommandIds.h"

// The send and connect commands go to the sender and the link; the job's messages come to this
// window and go to them too.
void CEmblazerView::RegisterSendHandlers()
{
    using namespace cmd;
    OnCommand(ID_PROGRAM_LOGO, [this] { m_sender.OnProgramLogo(); });
    OnCommand(ID_TEST_LOGO, [this] { m_sender.OnTestLogo(); });
    OnCommand(ID_PRINT_LOGO, [this] { m_sender.OnPrintLogo(); });
    OnUpdateCommand(ID_PROGRAM_LOGO, [this](CCmdUI* ui) { m_sender.OnUpdateProgramLogo(ui); });
    OnUpdateCommand(ID_TEST_LOGO, [this](CCmdUI* ui) { m_sender.OnUpdateTestLogo(ui); });
    OnUpdateCommand(ID_PRINT_LOGO, [this](CCmdUI* ui) { m_sender.OnUpdatePrintLogo(ui); });
    OnCommand(ID_PRINTER_MEMORY, [this] { m_sender.OnPrinterMemory(); });
    OnUpdateCommand(ID_PRINTER_MEMORY, [this](CCmdUI* ui) { m_sender.OnUpdatePrinterMemory(ui); });
    OnCommand(ID_CONNECT_PRINTER, [this] { m_link.OnConnectPrinter(); });
    OnUpdateCommand(ID_CONNECT_PRINTER, [this](CCmdUI* ui) { m_link.OnUpdateConnectPrinter(ui); });
    OnCommand(ID_CHANGE_COM_PORT, [this] { m_link.OnChangeComPort(); });
    OnUpdateCommand(ID_CHANGE_COM_PORT, [this](CCmdUI* ui) { m_link.OnUpdateChangeComPort(ui); });
    for (auto& [message, handler] : m_sender.MessageHandlers())
        OnMessage(message, std::move(handler));
}

void CEmblazerView::CommitEdits()
{
    ChangeTool(toolNone);
}

// Copies this view's reverse and frame flags into the options and has BuildPrinterData work from
// m_dcLogo, not from the window. Text in an open box reaches that surface through CommitTextBox,
// so it must be committed before the call to be part of the result.
CBufferUC CEmblazerView::CaptureLogo(CEmblazerDoc& doc, BOOL bitmapForm)
{
    PrinterDataOptions options;
    options.bReverseImage = m_bReverseImage;
    options.bReverseRow = m_bReverseRow;
    options.bReverseColor = m_bReverseColor;
    options.bThinFrame = m_bThinFrame;
    options.bBoldFrame = m_bBoldFrame;
    options.bDoubleFrame = m_bDoubleFrame;
    // One argument drives two options: any nonzero bitmapForm asks for the bitmap form and also
    // sets the exemption from the complement.
    options.bExemptFromComplement = bitmapForm != FALSE;
    options.bBitmapForm = bitmapForm != FALSE;
    options.pOwner = this;
    return BuildPrinterData(doc, &m_dcLogo, options);
}

void CEmblazerView::FitLogoToPrinter(int width, int height, int placement)
{
    RefitLogo(width, height, placement);
    // Comes after the refit, which has by then replaced the bitmap and the document's width and
    // height. RefitLogo reports no result, so this step also runs when it turned the request down,
    // as for a width of 0.
    OnInitialUpdate();
}

void CEmblazerView::ShowPortPane(const CString& text)
{
    CWinApp* app = AfxGetApp();
    // With no app, or a main window of another type, the pointer is null and the text is dropped
    // without an error.
    if (auto* frame = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr)
        frame->ShowComPort(text);
}

void CEmblazerView::ShowStatusMessage(const CString& text)
{
    CWinApp* app = AfxGetApp();
    if (auto* frame = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr)
        frame->SetMessageText(text);
}

void CEmblazerView::ShowPrinter(const CString& model)
{
    if (CMainFrame* frame = MainFrame())
        frame->ShowPrinter(model);
}
