// SPDX-License-Identifier: Apache-2.0
#include "CmdTarget.h"

// Keeps command and update handlers in two maps keyed by identifier; a lookup returns FALSE for an
// unknown identifier so that the caller can try another target.
BOOL CCmdTarget::OnCmdMsg(UINT id)
{
    auto it = m_commands.find(id);
    if (it == m_commands.end())
        return FALSE;
    it->second();
    return TRUE;
}

BOOL CCmdTarget::OnUpdateCmdMsg(CCmdUI* pCmdUI)
{
    auto it = m_updates.find(pCmdUI->m_nID);
    if (it != m_updates.end())
    {
        it->second(pCmdUI);
        pCmdUI->m_bHandled = true;
        return TRUE;
    }
    // The command would be taken here, so its item must not be left unhandled.
    if (m_commands.count(pCmdUI->m_nID))
    {
        pCmdUI->Enable(TRUE);
        pCmdUI->m_bHandled = true;
        return TRUE;
    }
    return FALSE;
}

void CCmdTarget::OnCommandRange(UINT first, UINT last, std::function<void(UINT)> handler)
{
    // Both ends count: 10 to 12 fills three entries, replacing earlier ones, and each lambda holds
    // its own id.
    for (UINT id = first; id <= last; ++id)
        m_commands[id] = [handler, id] { handler(id); };
}

void CCmdTarget::OnUpdateCommandRange(UINT first, UINT last, UpdateHandler handler)
{
    for (UINT id = first; id <= last; ++id)
        m_updates[id] = handler;
}
