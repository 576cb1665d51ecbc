// SPDX-License-Identifier: Apache-2.0
#include "SelectAreaTool.h"
#include "SelectionTool.h"
#include "ToolEnvironment.h"
#include "framework/Gdi.h"
#include "framework/UserInterface.h"

#include <algorithm>

// Clips a dragged band to the logo, puts those dots on the clipboard and makes them the held
// selection.
void CSelectAreaTool::OnBand(CToolEnv& env, const CRect& band)
{
    CRect rect = band;
    const CSize logo = env.LogoSize();
    // On a logo 100 wide, a band from x 110 to 130 becomes 110 to 100 and is refused as empty
    // below.
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, logo.cx);
    rect.bottom = std::min(rect.bottom, logo.cy);
    const QImage* surface = env.Logo().Surface();
    if (rect.right <= rect.left || rect.bottom <= rect.top || !surface)
        return;
    const QImage picture = surface->copy(rect.left, rect.top, rect.Width(), rect.Height());
    env.Ui().SetClipboardBitmap(picture);
    env.SetTool(std::make_unique<CSelectionTool>(rect, picture, picture, false, false));
}
