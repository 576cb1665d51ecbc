/*
 * Opens and closes the view's parallel and USB printer links and turns refused opens into
 * messages. TakeLinkTarget copies the document's port and title; LinkPort and LinkTitle serve that
 * copy until ReleaseLinkTarget empties it, and without one they read the document on the GUI
 * thread only. OpenUsbLink creates the view's USB object, lets a dialog work on it and keeps the
 * chosen name; CloseUsbLink deletes it.
 */
#include "editor/EmblazerView.h"

#include "app/EmblazerApp.h"
#include "document/EmblazerDoc.h"
#include "framework/GuiThread.h"
#include "framework/UserInterface.h"
#include "libs/dialogs/DialogInitDevice.h"
#include "libs/dialogs/DialogInitGenericPrn.h"
#include "libs/dialogs/DialogSelPrn.h"
#include "libs/ports/ParallelPort.h"
#include "libs/ports/UsbPort.h"
#include "libs/ports/UsbPrinters.h"
#include "resources/StringTable.h"

#include <memory>
#include <new>

// The target of an operation

void CEmblazerView::TakeLinkTarget()
{
    CEmblazerDoc* doc = GetDocument();
    m_strLinkPort = doc ? doc->m_strPortStatus : CString();
    m_strLinkTitle = doc ? doc->GetTitle() : CString();
}

void CEmblazerView::ReleaseLinkTarget()
{
    m_strLinkPort.Empty();
    m_strLinkTitle.Empty();
}

CString CEmblazerView::LinkPort() const
{
    const CEmblazerDoc* doc = GetDocument();
    // A worker must not read the document, so with no target taken it gets the empty copy instead.
    if (m_strLinkPort.IsEmpty() && doc && gui::IsGuiThread())
        return doc->m_strPortStatus;
    return m_strLinkPort;
}

CString CEmblazerView::LinkTitle() const
{
    const CEmblazerDoc* doc = GetDocument();
    if (m_strLinkTitle.IsEmpty() && doc && gui::IsGuiThread())
        return doc->GetTitle();
    return m_strLinkTitle;
}

CString CEmblazerView::WhyNotOpened(const ports::OpenFailure& failure, const char* portKind, const char* group) const
{
    const CString why = ports::DescribeOpenFailure(failure, portKind, group);
    return why.IsEmpty() ? CString("the port library gave no reason") : why;
}

int CEmblazerView::TellPortRefused(const CString& sentence, const ports::OpenFailure& failure)
{
    using Kind = ports::OpenFailure::Kind;
    // Other kinds show nothing and return 0, so the caller goes on: AutodetectUsbPrinter then
    // checks whether the printer is ready.
    if (failure.kind != Kind::NoPermission && failure.kind != Kind::Busy && failure.kind != Kind::NotAPort)
        return 0;
    BoxOwned(sentence, LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONSTOP);
    return 1;
}

int CEmblazerView::RunInitNotice(bool device)
{
    CEmblazerApp* app = TheApp();
    // A suppressed notice counts as OK, so the opening goes on.
    if (!m_bShowInitDialog || (app && !app->m_bShowInitNotice))
        return IDOK;
    std::unique_ptr<CDialogInitBase> dialog;
    if (device)
        dialog = std::make_unique<CDialogInitDevice>(this, &m_bShowInitDialog);
    else
        dialog = std::make_unique<CDialogInitGenericPrn>(this, &m_bShowInitDialog);
    const int answer = dialog->DoModal();
    // The dialog holds a pointer to the view's flag. Once that is cleared, the application's flag
    // carries the choice to every other view.
    if (!m_bShowInitDialog && app)
        app->m_bShowInitNotice = false;
    return answer;
}

// Parallel

int CEmblazerView::OpenLptLink()
{
    CEmblazerDoc* doc = GetDocument();
    if (!m_pParallelPrn || !doc)
        return 0;
    if (RunInitNotice(false) != IDOK)
    {
        CancelByUser("[CEmblazerView::OpenLptLink()] Printer initialisation cancelled by user");
        return 0;
    }
    if (!m_pParallelPrn->InitLptComPort(&doc->m_cfgPrn))
    {
        SetPortStatusFromWorker(LoadStringResource(ids::IDS_PORT_NOT_INIT));
        return 0;
    }
    return 1;
}

int CEmblazerView::CloseLptLink()
{
    if (!m_pParallelPrn)
        return 0;
    Sleep(200);
    return m_pParallelPrn->CloseLptPort() ? 1 : 0;
}

// USB

int CEmblazerView::OpenUsbLink()
{
    // Cancel in the initialisation notice is the user's no, as on the other ports.
    if (RunInitNotice(false) != IDOK)
        return 0;
    // Deleting the earlier object first keeps the assignment below from leaking it. Cancelling the
    // selection therefore leaves no link, while cancelling the notice above leaves the old one in
    // place.
    CloseUsbLink();
    m_pUsbPrn = new (std::nothrow) CPvComAm;
    if (!m_pUsbPrn)
    {
        BoxOwned(LoadStringResource(ids::IDS_PRINTER_OBJECT), LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONSTOP);
        return 0;
    }
    CDialogSelPrn dialog(this, 78);
    dialog.m_pPrinter = m_pUsbPrn;
    if (dialog.DoModal() != IDOK)
    {
        CloseUsbLink();
        return 0;
    }
    m_strUsbPrinter = dialog.Get_m_strPrnSelected();
    return 1;
}

int CEmblazerView::CloseUsbLink()
{
    // Deleting null does nothing, so repeated closes are harmless as long as the pointer is reset
    // here.
    delete m_pUsbPrn;
    m_pUsbPrn = nullptr;
    return 1;
}

BOOL CEmblazerView::IsWindowsPrinterReady(const CString& name)
{
    // A printer device takes one opener at a time: the view's own open object counts as usable.
    if (m_pUsbPrn && m_pUsbPrn->GetPrinterName() == name && m_pUsbPrn->IsBound())
        return TRUE;
    return ports::IsUsbPrinterReady(name);
}
