// SPDX-License-Identifier: Apache-2.0
#pragma once
// Drawing: bitmaps, pens, brushes, fonts and the drawing surface CDC, over QImage.
//
// Every bitmap is held as a 32-bit QImage. A monochrome bitmap keeps one bit per dot in meaning:
// every colour written to it becomes black or white (the nearer of the two by luminance), and a
// copy from a colour surface turns the background colour (white) into white and every other colour
// into black. Pixel reads and writes are inline and touch the image's rows directly.

#include "CString.h"
#include "Geometry.h"
#include "Types.h"
#include <QFont>
#include <QImage>
#include <memory>
#include <vector>

struct BitmapObject {
    QImage image; // Format_RGB32
    bool monochrome = false;
};
using HBITMAP = BitmapObject*;

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 1;
    void* bmBits = nullptr;
};

namespace gdi {

inline COLORREF FromQRgb(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }
inline QRgb ToQRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
// The platform's rule for writing a colour into a monochrome bitmap.
inline COLORREF ToMonochrome(COLORREF c)
{
    const int luminance = (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000;
    return luminance >= 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}
// The same rule on a dot of a picture, ToQRgb(ToMonochrome(FromQRgb(c))). A logo's dots are
// nearly all black or white already: they are passed on as they are.
inline QRgb MonochromeDot(QRgb c)
{
    if (c == 0xFFFFFFFFu || c == 0xFF000000u)
        return c;
    const quint32 luminance = ((c >> 16) & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + (c & 0xFF) * 114;
    return 0xFF000000u | ((0u - quint32(luminance >= 128000)) & 0x00FFFFFFu);
}

} // namespace gdi

class CDC;

class CBitmap {
public:
    CBitmap() = default;
    ~CBitmap() { DeleteObject(); }
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // planes 1 and bits 1 make a monochrome bitmap. bits, when given, are rows of 1-bit dots
    // (bit 1 white), each row padded to 16 bits, top row first, as the original platform takes them;
    // without bits a new bitmap is black.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // The format of the surface's selected bitmap (monochrome when it is, colour otherwise).
    BOOL CreateCompatibleBitmap(CDC* pDC, int width, int height);
    BOOL CreateFromImage(const QImage& image, bool monochrome);

    BOOL Attach(HBITMAP handle);
    HBITMAP Detach();
    BOOL DeleteObject();
    HBITMAP GetSafeHandle() const { return m_handle; }
    operator HBITMAP() const { return m_handle; }

    int GetBitmap(BITMAP* info) const;
    CSize GetSize() const;
    bool IsMonochrome() const { return m_handle && m_handle->monochrome; }
    // Monochrome from here on: every dot becomes black or white by the platform's rule, and so
    // does every colour later drawn or copied into the bitmap. Colour again keeps the dots.
    void SetMonochrome(bool monochrome);
    QImage* GetImage() const { return m_handle ? &m_handle->image : nullptr; }

private:
    HBITMAP m_handle = nullptr;
};

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

class CPen {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL DeleteObject() { m_bCreated = false; return TRUE; }
    bool IsCreated() const { return m_bCreated; }

    int m_nStyle = PS_SOLID;
    int m_nWidth = 1;
    COLORREF m_color = 0;

private:
    bool m_bCreated = false;
};

class CBrush {
public:
    enum class Kind { Null, Solid, Pattern };
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    // An 8 x 8 pattern from a monochrome bitmap: a white dot takes the surface's background colour,
    // a black dot its text colour. The pattern is anchored at the surface origin.
    BOOL CreatePatternBrush(CBitmap* pattern);
    BOOL DeleteObject() { m_kind = Kind::Null; return TRUE; }

    Kind m_kind = Kind::Null;
    COLORREF m_color = 0;
    QImage m_pattern; // 8 x 8, true colours of the pattern bitmap
};

// The description a font is made from; the height is in pixels, negative for the character
// height, positive for the cell height.
struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    CString lfFaceName;
};

class CFont {
public:
    BOOL CreateFontIndirect(const LOGFONT* lf)
    {
        return lf ? CreateFont(lf->lfHeight, lf->lfWidth, lf->lfEscapement, lf->lfOrientation, lf->lfWeight,
                               lf->lfItalic, lf->lfUnderline, lf->lfStrikeOut, lf->lfCharSet, lf->lfOutPrecision,
                               lf->lfClipPrecision, lf->lfQuality, lf->lfPitchAndFamily, lf->lfFaceName)
                  : FALSE;
    }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const CString& faceName);
    BOOL DeleteObject() { m_bCreated = false; return TRUE; }
    bool IsCreated() const { return m_bCreated; }
    QFont m_font;

private:
    bool m_bCreated = false;
};

namespace gdi {
// A font description as a Qt font (pixel height, weight, styles, face) and back; fields Qt
// does not know keep their values from like.
QFont QFontOf(const LOGFONT& lf);
LOGFONT LogFontOf(const QFont& font, const LOGFONT& like);
} // namespace gdi

// Raster mixing modes for pens and brushes.
constexpr int R2_BLACK = 1;
constexpr int R2_NOTXORPEN = 10; // NOT (pen XOR destination)
constexpr int R2_NOT = 6;        // NOT destination
constexpr int R2_MASKPEN = 9;    // pen AND destination
constexpr int R2_COPYPEN = 13;
constexpr int R2_WHITE = 16;

// Raster operations for BitBlt, StretchBlt and PatBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

constexpr int TRANSPARENT = 1;
constexpr UINT FLOODFILLBORDER = 0;
constexpr UINT FLOODFILLSURFACE = 1;
constexpr int OPAQUE = 2;

class CDC {
public:
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    BOOL CreateCompatibleDC(CDC* = nullptr) { m_bCreated = true; return TRUE; }
    BOOL DeleteDC();
    bool IsCreated() const { return m_bCreated; }

    // Selecting returns the previously selected object (null when none).
    HBITMAP SelectBitmap(HBITMAP bitmap);
    CBitmap* SelectObject(CBitmap* bitmap);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);

    HBITMAP GetSelectedBitmap() const { return m_bitmap; }
    // The part of the surface a paint has to cover (the exposed part of a window); the whole
    // surface unless set. Drawing is not clipped to it: painting code reads it to limit its work.
    void SetClipBox(const CRect& rect) { m_rcClip = rect; m_bClipSet = true; }
    int GetClipBox(CRect* rect) const;
    QImage* Surface() const { return m_bitmap ? &m_bitmap->image : nullptr; }
    bool IsMonochrome() const { return m_bitmap && m_bitmap->monochrome; }
    CSize GetSurfaceSize() const;

    COLORREF GetPixel(int x, int y) const
    {
        const QImage* img = Surface();
        if (!img || x < 0 || y < 0 || x >= img->width() || y >= img->height())
            return CLR_INVALID;
        return gdi::FromQRgb(reinterpret_cast<const QRgb*>(img->constScanLine(y))[x]);
    }
    COLORREF GetPixel(CPoint p) const { return GetPixel(p.x, p.y); }
    // Returns the colour actually written (black or white on a monochrome surface), or CLR_INVALID.
    COLORREF SetPixel(int x, int y, COLORREF color)
    {
        QImage* img = Surface();
        if (!img || x < 0 || y < 0 || x >= img->width() || y >= img->height())
            return CLR_INVALID;
        if (m_bitmap->monochrome)
            color = gdi::ToMonochrome(color);
        reinterpret_cast<QRgb*>(img->scanLine(y))[x] = gdi::ToQRgb(color);
        return color;
    }
    COLORREF SetPixel(CPoint p, COLORREF color) { return SetPixel(p.x, p.y, color); }

    int SetROP2(int mode) { int old = m_nRop2; m_nRop2 = mode; return old; }
    int GetROP2() const { return m_nRop2; }
    COLORREF SetTextColor(COLORREF c) { COLORREF old = m_crText; m_crText = c; return old; }
    COLORREF SetBkColor(COLORREF c) { COLORREF old = m_crBk; m_crBk = c; return old; }
    COLORREF GetTextColor() const { return m_crText; }
    COLORREF GetBkColor() const { return m_crBk; }
    int SetBkMode(int mode) { int old = m_nBkMode; m_nBkMode = mode; return old; }

    CPoint MoveTo(int x, int y) { CPoint old = m_ptCurrent; m_ptCurrent = {x, y}; return old; }
    CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return m_ptCurrent; }
    // Draws from the current position to (x, y), the end point excluded, with the selected pen.
    BOOL LineTo(int x, int y);
    BOOL LineTo(CPoint p) { return LineTo(p.x, p.y); }
    // Outline with the pen, inside with the brush; right and bottom exclusive.
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const CRect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(const CRect& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FillSolidRect(const CRect& r, COLORREF color) { FillSolidRect(r.left, r.top, r.Width(), r.Height(), color); }
    void FillRect(const CRect& r, CBrush* brush);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
    // Black-on-white shrink: a dot is black if any dot merged into it is.
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, DWORD rop);
    // Paints, with the selected brush (white when none is selected), the area around (x, y) that
    // is of colour (FLOODFILLSURFACE) or not of colour (FLOODFILLBORDER); dots connect to their
    // four side neighbours. Iterative scanline fill: the work list lives on the heap, so no area
    // shape grows the stack. FALSE when the start dot is outside the surface or not in the area.
    BOOL ExtFloodFill(int x, int y, COLORREF color, UINT fillType);
    BOOL TextOut(int x, int y, const CString& text);
    CSize GetTextExtent(const CString& text) const;

private:
    COLORREF MapColor(COLORREF c) const { return IsMonochrome() ? gdi::ToMonochrome(c) : c; }
    void PlotPenDot(QImage& img, int x, int y, QRgb pen);
    void PlotPenDotRows(int width);
    QRgb Mix(QRgb pen, QRgb dest) const;
    bool BrushColorAt(int x, int y, QRgb& out) const;
    // Paints the brush over the dots x0 .. x1 - 1 of row y that lie on the surface.
    void FillBrushSpan(QImage& img, int y, int x0, int x1) const;
    // Whether the selected pen draws (no pen draws black), and the colour it draws in.
    bool PenDraws() const { return !m_pPen || m_pPen->m_nStyle != PS_NULL; }
    QRgb PenColour() const { return gdi::ToQRgb(MapColor(m_pPen ? m_pPen->m_color : RGB(0, 0, 0))); }

    bool m_bCreated = false;
    HBITMAP m_bitmap = nullptr;
    CBitmap* m_pBitmapObject = nullptr;
    CPen* m_pPen = nullptr;
    CBrush* m_pBrush = nullptr;
    CFont* m_pFont = nullptr;
    int m_nRop2 = R2_COPYPEN;
    COLORREF m_crText = RGB(0, 0, 0);
    COLORREF m_crBk = RGB(255, 255, 255);
    int m_nBkMode = OPAQUE;
    CPoint m_ptCurrent;
    CRect m_rcClip;
    bool m_bClipSet = false;
    struct PenSpan {
        int dy, first, last;
    };
    std::vector<PenSpan> m_penSpans; // the round pen's rows, for m_nPenSpanWidth
    int m_nPenSpanWidth = 0;
    // While a shape is drawn in a mode that does not give the same dot twice over (NOT, NOT XOR),
    // its pen dots are collected here and mixed once each at the end.
    std::vector<unsigned char>* m_pCoverage = nullptr;
    CRect m_rcCoverage;
    bool BeginCoverage(std::vector<unsigned char>& mask, CRect bounds);
    void EndCoverage(QImage& img, QRgb pen);
};
