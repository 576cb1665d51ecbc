// SPDX-License-Identifier: Apache-2.0
#pragma once
// A document holding a logo bitmap, with a drawing surface selecting it as the view would.

#include "document/EmblazerDoc.h"
#include "framework/Gdi.h"
#include <QImage>
#include <initializer_list>
#include <string>
#include <vector>

struct RasterLogo {
    // A white logo of width x height for a printer of dotX x dotY.
    RasterLogo(int width, int height, int dotX, int dotY, bool monochrome = true)
    {
        if (monochrome)
            doc.m_bitmap.CreateBitmap(width, height, 1, 1, nullptr);
        else
            doc.m_bitmap.CreateFromImage(QImage(width, height, QImage::Format_RGB32), false);
        doc.m_bitmap.GetImage()->fill(qRgb(255, 255, 255));
        dc.CreateCompatibleDC();
        dc.SelectObject(&doc.m_bitmap);
        doc.m_pMemDC = &dc;
        doc.m_nWidth = width;
        doc.m_nHeight = height;
        doc.m_dwDotX = DWORD(dotX);
        doc.m_dwDotY = DWORD(dotY);
        doc.m_bMonochrome = monochrome ? TRUE : FALSE;
    }
    ~RasterLogo() { dc.SelectObject(static_cast<CBitmap*>(nullptr)); }

    void Fill(COLORREF color) { doc.m_bitmap.GetImage()->fill(gdi::ToQRgb(color)); }
    // Rows of '#' (black) and '.' (white) from the top-left corner.
    void Draw(std::initializer_list<const char*> rows)
    {
        int y = 0;
        for (const char* row : rows)
        {
            for (int x = 0; row[x]; ++x)
                dc.SetPixel(x, y, row[x] == '#' ? RGB(0, 0, 0) : RGB(255, 255, 255));
            ++y;
        }
    }

    CEmblazerDoc doc;
    CDC dc;
};

inline std::vector<int> Bytes(const CBufferUC& buffer)
{
    return std::vector<int>(buffer.Bytes().begin(), buffer.Bytes().end());
}
