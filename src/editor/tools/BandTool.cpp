// SPDX-License-Identifier: Apache-2.0
#include "BandTool.h"

// Hands OnBand the frame only if a band was active, so a stray release does nothing.
void CBandTool::OnRelease(CToolEnv& env, const ToolPoint& p)
{
    if (m_band.IsActive())
        OnBand(env, m_band.End(env, p.pt));
}

void CBandTool::OnLostRelease(CToolEnv& env)
{
    if (m_band.IsActive())
        OnBand(env, m_band.EndAtLast(env));
}
