// SPDX-License-Identifier: Apache-2.0
#pragma once
// A running view on a white logo, driven by the mouse through the view's widget, with the logo's
// dots read back from its surface.

#include "ViewFixture.h"
#include "document/EmblazerDoc.h"
#include "editor/tools/ToolFactory.h"

namespace testing_support {

class ToolFixture : public ViewFixture {
protected:
    CEmblazerDoc* OpenWhite(int width, int height)
    {
        QImage white(width, height, QImage::Format_RGB32);
        white.fill(Qt::white);
        m_doc = OpenLogo(white);
        return m_doc;
    }
    CEmblazerDoc* OpenPicture(const QImage& picture, bool colour = false)
    {
        m_doc = OpenLogo(picture, colour);
        return m_doc;
    }
    CEmblazerView* V() const { return View(m_doc); }
    bool Black(int x, int y) const { return V()->m_dcLogo.GetPixel(x, y) == RGB(0, 0, 0); }
    QImage Logo() const { return V()->m_dcLogo.Surface()->copy(); }
    void SetBlack(int x, int y) { V()->m_dcLogo.SetPixel(x, y, RGB(0, 0, 0)); }
    int BlackCount(const CRect& r) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += Black(x, y) ? 1 : 0;
        return n;
    }
    // Press at a, moves through the points, release at the last one (window points).
    void Drag(std::initializer_list<CPoint> points)
    {
        auto it = points.begin();
        Mouse(m_doc, QEvent::MouseMove, *it);
        Mouse(m_doc, QEvent::MouseButtonPress, *it);
        CPoint last = *it;
        for (++it; it != points.end(); ++it)
        {
            Mouse(m_doc, QEvent::MouseMove, *it);
            last = *it;
        }
        Mouse(m_doc, QEvent::MouseButtonRelease, last);
    }
    QImage Clipboard() { return m_ui->GetClipboardBitmap(); }

    CEmblazerDoc* m_doc = nullptr;
};

} // namespace testing_support
