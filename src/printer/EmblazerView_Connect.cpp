#include "editor/EmblazerView.h"

#include "app/EmblazerApp.h"
#include "document/EmblazerDoc.h"
#include "libs/dialogs/DialogInitGenericPrn.h"
#include "libs/dialogs/DiaologSelectComPort.h"
#include "libs/ports/ParallelPort.h"
#include "resources/StringTable.h"
#include "transmission/ModelSets.h"

BOOL CEmblazerView::IsFiscalModel() const
{
    const CEmblazerDoc* doc = GetDocument();
    return doc && models::IsFiscalModel(doc->m_strModel);
}

int CEmblazerView::SelectComPort()
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return 0;
    doc->m_nTool = 0;
    if (doc->m_strModel == "AL2" || doc->m_strModel == "ALTOREX")
    {
        doc->m_strPortStatus = "USB";
    }
    else
    {
        int parallel = 0;
        doc->m_cfgPrn.GetOptionPrintersToTest("ParallelInterface", parallel, FALSE);
        CDiaologSelectComPort dialog(this, doc->m_strPortStatus, parallel > 0 ? TRUE : FALSE);
        int usb = 0;
        doc->m_cfgPrn.GetOptionPrintersToTest("USBInterface", usb, FALSE);
        dialog.m_bUsbAllowed = TRUE;
        if (dialog.DoModal() != IDOK)
            return 0;
        doc->m_strPortStatus = dialog.GetComPort();
    }
    ShowPortPane(doc->m_strPortStatus);
    m_bPrinterLogoCurrent = FALSE;
    m_bPortChosen = TRUE;
    return 1;
}

void CEmblazerView::OnChangeComPort()
{
    if (m_bThreadRunning)
        return;
    SelectComPort();
}

void CEmblazerView::OnUpdateChangeComPort(CCmdUI* pCmdUI)
{
    CEmblazerApp* app = TheApp();
    if ((app && (app->m_dwKxOptions & 0x1)) || m_bThreadRunning)
    {
        pCmdUI->Enable(FALSE);
        return;
    }
    // Until the connect command exists a port is chosen here first: a document with a logo may.
    CEmblazerDoc* doc = GetDocument();
    const BOOL hasLogo = doc && doc->GetBitmap() != nullptr;
    pCmdUI->Enable(m_bPortChosen || hasLogo);
}

int CEmblazerView::OpenLptLink()
{
    CEmblazerDoc* doc = GetDocument();
    if (!m_pParallelPrn || !doc)
        return 0;
    if (m_bShowInitDialog)
    {
        CDialogInitGenericPrn dialog(this, &m_bShowInitDialog);
        dialog.DoModal();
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
