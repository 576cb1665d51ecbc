/*
 * Opens and closes the parallel port link to the printer with the document's port settings, and
 * tells whether the chosen model is a fiscal one.
 */
#include "EmblazerView.h"

#include "document/EmblazerDoc.h"
#include "libs/ports/ParallelPort.h"
#include "resources/StringTable.h"
#include "transmission/ModelSets.h"

BOOL CEmblazerView::IsFiscalModel() const
{
    const CEmblazerDoc* doc = GetDocument();
    return doc && models::IsFiscalModel(doc->m_strModel);
}

int CEmblazerView::OpenLptLink()
{
    CEmblazerDoc* doc = GetDocument();
    if (!m_pParallelPrn || !doc)
        return 0;
    // A failed start is shown in the port status and returned as 0, the same value as for a
    // missing port object or document.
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

int CEmblazerView::SelectComPort()
{
    return 0;
}

void CEmblazerView::OnChangeComPort()
{
    SelectComPort();
}

void CEmblazerView::OnUpdateChangeComPort(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bPortChosen);
}
