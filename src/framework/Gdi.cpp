// SPDX-License-Identifier: Apache-2.0
#include "Gdi.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <cstring>

namespace {

// Draws in software on 32-bit QImage surfaces held by bitmap objects. A monochrome bitmap has the
// same storage and a flag, and its dots are brought back to opaque black or white after a change.
// A CDC points to the selected bitmap, pen, brush and font; its drawing methods fetch the surface,
// give up when there is none, and clip to its edges. Pen and brush dots of the shapes are combined
// with the surface in Mix, block copies in ApplyRop. Pen shapes in an inverting mode first collect
// their dots in a mask, between BeginCoverage and EndCoverage.
QImage NewSurface(int width, int height, QRgb fill)
{
    // A width or height of 0 gives a null QImage, on which fill does nothing.
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// Inverting or XOR-ing two opaque dots clears the top byte, while whole dots are compared with
// 0xFF in it; so such results pass through here.
inline QRgb Opaque(QRgb c) { return c | 0xFF000000; }

} // namespace

// The bits are read for a monochrome bitmap only; any other starts black. A negative size leaves
// the present bitmap alone, but a failed allocation comes after DeleteObject and leaves none.
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width < 0 || height < 0)
        return FALSE;
    DeleteObject();
    auto* object = new BitmapObject;
    object->monochrome = planes == 1 && bitsPerPixel == 1;
    object->image = NewSurface(width, height, kBlack);
    // A null image is a failure only if both sides are positive: an empty bitmap counts as
    // created.
    if (object->image.isNull() && width > 0 && height > 0)
    {
        delete object;
        return FALSE;
    }
    if (bits && object->monochrome)
    {
        const auto* src = static_cast<const BYTE*>(bits);
        // Source rows are padded to 16-bit words: 16 dots take 2 bytes, 17 take 4.
        const int stride = ((width + 15) / 16) * 2;
        for (int y = 0; y < height; ++y)
        {
            auto* row = reinterpret_cast<QRgb*>(object->image.scanLine(y));
            const BYTE* line = src + size_t(y) * stride;
            // The highest bit is the leftmost dot: x = 10 tests byte 1 with 0x80 >> 2 = 0x20. A
            // set bit is white.
            for (int x = 0; x < width; ++x)
                row[x] = (line[x >> 3] & (0x80 >> (x & 7))) ? kWhite : kBlack;
        }
    }
    m_handle = object;
    return TRUE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int width, int height)
{
    // Without a CDC the bitmap is a colour one.
    const bool mono = pDC && pDC->IsMonochrome();
    if (!CreateBitmap(width, height, 1, mono ? 1 : 32, nullptr))
        return FALSE;
    return TRUE;
}

namespace {

// Every dot opaque black or white: a monochrome bitmap can share the picture as it is.
bool OnlyBlackAndWhite(const QImage& rgb)
{
    for (int y = 0; y < rgb.height(); ++y)
    {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0, xEnd = rgb.width(); x < xEnd; ++x)
            if (row[x] != 0xFFFFFFFFu && row[x] != 0xFF000000u)
                return false;
    }
    return true;
}

} // namespace

BOOL CBitmap::CreateFromImage(const QImage& image, bool monochrome)
{
    if (image.isNull())
        return FALSE;
    DeleteObject();
    auto* object = new BitmapObject;
    object->monochrome = monochrome;
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (!monochrome || OnlyBlackAndWhite(rgb))
    {
        // QImage shares its dots until one side writes, so no dots are copied here.
        object->image = rgb;
    }
    else
    {
        // Written straight into a picture of its own: changing a shared copy in place would copy
        // it first.
        object->image = QImage(rgb.size(), QImage::Format_RGB32);
        if (object->image.isNull())
        {
            delete object;
            return FALSE;
        }
        for (int y = 0; y < rgb.height(); ++y)
        {
            const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            auto* out = reinterpret_cast<QRgb*>(object->image.scanLine(y));
            for (int x = 0, xEnd = rgb.width(); x < xEnd; ++x)
                out[x] = gdi::MonochromeDot(in[x]);
        }
    }
    m_handle = object;
    return TRUE;
}

// Switching to colour changes only the flag; dots already reduced to black and white stay so.
// Switching to monochrome rewrites them all.
void CBitmap::SetMonochrome(bool monochrome)
{
    if (!m_handle)
        return;
    m_handle->monochrome = monochrome;
    if (!monochrome)
        return;
    QImage& image = m_handle->image;
    for (int y = 0; y < image.height(); ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0, xEnd = image.width(); x < xEnd; ++x)
            row[x] = gdi::MonochromeDot(row[x]);
    }
}

// Takes over the handle, which DeleteObject will then delete. It refuses while a bitmap is held,
// as overwriting m_handle would lose that one.
BOOL CBitmap::Attach(HBITMAP handle)
{
    if (m_handle || !handle)
        return FALSE;
    m_handle = handle;
    return TRUE;
}

// Hands ownership to the caller: the object is not deleted, and this CBitmap is empty afterwards.
HBITMAP CBitmap::Detach()
{
    HBITMAP handle = m_handle;
    m_handle = nullptr;
    return handle;
}

BOOL CBitmap::DeleteObject()
{
    if (!m_handle)
        return FALSE;
    delete m_handle;
    m_handle = nullptr;
    return TRUE;
}

// Describes the bitmap by its flag, not by its 32-bit storage: 20 dots across give 4 bytes a row
// when monochrome and 80 in colour. bmBits stays null, so the dots cannot be reached this way.
// Returns 0 when there is nothing to describe or nowhere to write.
int CBitmap::GetBitmap(BITMAP* info) const
{
    if (!m_handle || !info)
        return 0;
    info->bmType = 0;
    info->bmWidth = m_handle->image.width();
    info->bmHeight = m_handle->image.height();
    info->bmPlanes = 1;
    info->bmBitsPixel = m_handle->monochrome ? 1 : 32;
    info->bmWidthBytes = m_handle->monochrome ? ((info->bmWidth + 15) / 16) * 2 : info->bmWidth * 4;
    info->bmBits = nullptr;
    return int(sizeof(BITMAP));
}

CSize CBitmap::GetSize() const
{
    return m_handle ? CSize(m_handle->image.width(), m_handle->image.height()) : CSize();
}

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    m_nStyle = style;
    // A width of 0 or less becomes 1, the single-dot pen of PlotPenDot.
    m_nWidth = std::max(width, 1);
    m_color = color;
    m_bCreated = true;
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    m_kind = Kind::Solid;
    m_color = color;
    return TRUE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* pattern)
{
    if (!pattern || !pattern->GetImage())
        return FALSE;
    m_kind = Kind::Pattern;
    // The brush keeps a copy of its own, so the bitmap may change or go afterwards. The copy is 8
    // by 8 even from a smaller picture, which BrushColorAt relies on when it masks coordinates
    // with 7.
    m_pattern = pattern->GetImage()->copy(0, 0, 8, 8);
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int, int, int weight, BYTE italic, BYTE underline, BYTE strikeOut,
                       BYTE, BYTE, BYTE, BYTE, BYTE, const CString& faceName)
{
    QFont font(faceName.ToQString());
    // A negative height is the character height in pixels; a positive one the cell height.
    font.setPixelSize(std::max(1, std::abs(height)));
    if (width > 0)
        font.setStretch(QFont::Unstretched);
    // Three weights remain: 600 becomes Normal, 700 Bold. LogFontOf writes 300, 400 or 700, which
    // fall back into the same classes here.
    font.setWeight(weight >= 700 ? QFont::Bold : weight <= 300 ? QFont::Light : QFont::Normal);
    font.setItalic(italic != 0);
    font.setUnderline(underline != 0);
    font.setStrikeOut(strikeOut != 0);
    font.setStyleStrategy(QFont::NoAntialias);
    m_font = font;
    m_bCreated = true;
    return TRUE;
}

QFont gdi::QFontOf(const LOGFONT& lf)
{
    CFont font;
    font.CreateFontIndirect(&lf);
    return font.m_font;
}

// Fields that are not set from the QFont keep their values from like.
LOGFONT gdi::LogFontOf(const QFont& font, const LOGFONT& like)
{
    LOGFONT lf = like;
    // pixelSize() is -1 for a font sized in points; those are converted at 96 dots an inch, so 12
    // points give 16 pixels.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF() * 96.0 / 72.0));
    lf.lfHeight = -std::max(1, pixels);
    lf.lfWeight = font.bold() ? 700 : font.weight() <= QFont::Light ? 300 : 400;
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfFaceName = CString(font.family());
    return lf;
}

// Lets go of the bitmap without deleting it: it belongs to whoever created it.
BOOL CDC::DeleteDC()
{
    m_bitmap = nullptr;
    m_pBitmapObject = nullptr;
    m_bCreated = false;
    return TRUE;
}

HBITMAP CDC::SelectBitmap(HBITMAP bitmap)
{
    HBITMAP old = m_bitmap;
    m_bitmap = bitmap;
    // No CBitmap stands behind a bare handle, so the next SelectObject for a bitmap returns null.
    // To put the earlier bitmap back, pass the returned handle to SelectBitmap.
    m_pBitmapObject = nullptr;
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    CBitmap* old = m_pBitmapObject;
    // The handle is taken at this moment. If the CBitmap is created anew later, it has another
    // handle and must be selected again.
    m_bitmap = bitmap ? bitmap->GetSafeHandle() : nullptr;
    m_pBitmapObject = bitmap;
    return old;
}

CPen* CDC::SelectObject(CPen* pen)
{
    // Only the pointer is kept, here as for brush and font: the object must outlive its selection,
    // and the caller puts the old one back.
    CPen* old = m_pPen;
    m_pPen = pen;
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    CBrush* old = m_pBrush;
    m_pBrush = brush;
    return old;
}

CFont* CDC::SelectObject(CFont* font)
{
    CFont* old = m_pFont;
    m_pFont = font;
    return old;
}

int CDC::GetClipBox(CRect* rect) const
{
    if (!rect)
        return 0;
    const CSize size = GetSurfaceSize();
    const CRect whole(0, 0, size.cx, size.cy);
    if (!m_bClipSet)
        *rect = whole;
    else
        rect->IntersectRect(m_rcClip, whole);
    return rect->IsRectEmpty() ? 1 : 2; // empty / simple region, as the platform answers
}

CSize CDC::GetSurfaceSize() const
{
    const QImage* img = Surface();
    return img ? CSize(img->width(), img->height()) : CSize();
}

QRgb CDC::Mix(QRgb pen, QRgb dest) const
{
    QRgb out;
    // R2_NOT and R2_NOTXORPEN undo themselves when applied twice: red 0xFFFF0000 inverts to cyan
    // 0xFF00FFFF and back to red. Hence a dot must be mixed once per shape. Modes not listed act
    // as a plain copy of the pen.
    switch (m_nRop2)
    {
    case R2_BLACK: out = kBlack; break;
    case R2_WHITE: out = kWhite; break;
    case R2_NOT: out = ~dest; break;
    case R2_MASKPEN: out = pen & dest; break;
    case R2_NOTXORPEN: out = ~(pen ^ dest); break;
    default: out = pen; break;
    }
    out = Opaque(out);
    if (IsMonochrome())
        out = gdi::MonochromeDot(out);
    return out;
}

// Works in one of three ways: while a coverage mask is open it only marks dots there and leaves
// the picture alone; a pen of width 1 mixes a single dot; a wider pen paints the rows of its disc.
void CDC::PlotPenDot(QImage& img, int x, int y, QRgb pen)
{
    const int width = m_pPen ? m_pPen->m_nWidth : 1;
    const int w = img.width(), h = img.height();
    if (m_pCoverage)
    {
        const int cw = m_rcCoverage.Width(), ch = m_rcCoverage.Height();
        // Marks columns px0 to px1, both included, of surface row py. They are shifted to the
        // mask's origin and cut to its size, so a disc may hang over the edge.
        auto mark = [&](int px0, int px1, int py) {
            const int cy = py - m_rcCoverage.top;
            if (cy < 0 || cy >= ch)
                return;
            for (int px = std::max(px0 - m_rcCoverage.left, 0); px <= std::min(px1 - m_rcCoverage.left, cw - 1); ++px)
                (*m_pCoverage)[size_t(cy) * cw + px] = 1;
        };
        if (width <= 1)
        {
            mark(x, x, y);
            return;
        }
        PlotPenDotRows(width);
        for (const PenSpan& span : m_penSpans)
            if (span.first <= span.last)
                mark(x + span.first, x + span.last, y + span.dy);
        return;
    }
    if (width <= 1)
    {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        QRgb& d = reinterpret_cast<QRgb*>(img.scanLine(y))[x];
        d = Mix(pen, d);
        return;
    }
    PlotPenDotRows(width);
    // In copy mode the pen is written as it stands, without Mix, so it must already be opaque and,
    // on a monochrome surface, black or white.
    const bool copy = m_nRop2 == R2_COPYPEN;
    for (const PenSpan& span : m_penSpans)
    {
        const int py = y + span.dy;
        if (py < 0 || py >= h || span.first > span.last)
            continue;
        const int x0 = std::max(x + span.first, 0), x1 = std::min(x + span.last, w - 1);
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(py));
        // A span wholly off one side has x1 < x0, and the end is then held at the start. With a
        // pen of 5 at x = -10, x0 is 0 and x1 is -8, and nothing is filled.
        if (copy)
            std::fill(row + x0, row + x1 + 1 > row + x0 ? row + x1 + 1 : row + x0, pen);
        else
            for (int px = x0; px <= x1; ++px)
                row[px] = Mix(pen, row[px]);
    }
}

void CDC::PlotPenDotRows(int width)
{
    // A round pen of the given diameter, centred on the point: per row of the disc the columns
    // it covers, worked out once per width.
    if (m_nPenSpanWidth != width)
    {
        m_penSpans.clear();
        const double r = width / 2.0;
        // An even width has no middle dot, so the disc is measured from dot centres shifted by
        // half. Width 4 runs from -2 to 1 with centres at -1.5 to 1.5; the corners (4.5 > 4) drop
        // out, which leaves rows of 2, 4, 4 and 2 dots.
        const int lo = -(width / 2);
        const int hi = lo + width - 1;
        const double shift = width % 2 ? 0.0 : 0.5;
        for (int dy = lo; dy <= hi; ++dy)
        {
            // Starts as an empty span, first beyond last; PlotPenDot skips a row that stays so.
            int first = hi + 1, last = lo - 1;
            for (int dx = lo; dx <= hi; ++dx)
            {
                const double cx = dx + shift, cy = dy + shift;
                if (cx * cx + cy * cy <= r * r)
                {
                    first = std::min(first, dx);
                    last = std::max(last, dx);
                }
            }
            m_penSpans.push_back({dy, first, last});
        }
        m_nPenSpanWidth = width;
    }
}

// Opens a mask for a pen shape in an inverting mode, where dots hit twice by overlapping discs or
// sides would flip back. Other modes need none, as repeating them changes nothing. Returns true
// only to the caller that opened the mask, who must call EndCoverage; a LineTo inside Rectangle
// gets false and just adds its marks.
bool CDC::BeginCoverage(std::vector<unsigned char>& mask, CRect bounds)
{
    if (m_pCoverage || (m_nRop2 != R2_NOT && m_nRop2 != R2_NOTXORPEN))
        return false;
    const int width = m_pPen ? m_pPen->m_nWidth : 1;
    bounds.NormalizeRect();
    // Room for the pen's disc, which reaches beyond the shape by about half its width.
    bounds.InflateRect(width + 1, width + 1);
    const CSize size = GetSurfaceSize();
    // Cut to the surface, so EndCoverage can write without checking bounds. If nothing is left, no
    // mask is opened and PlotPenDot does its own clipping.
    bounds.IntersectRect(bounds, CRect(0, 0, size.cx, size.cy));
    if (bounds.IsRectEmpty())
        return false;
    mask.assign(size_t(bounds.Width()) * size_t(bounds.Height()), 0);
    m_rcCoverage = bounds;
    // The mask belongs to the caller and must live until EndCoverage clears this pointer.
    m_pCoverage = &mask;
    return true;
}

void CDC::EndCoverage(QImage& img, QRgb pen)
{
    std::vector<unsigned char>& mask = *m_pCoverage;
    m_pCoverage = nullptr;
    const int cw = m_rcCoverage.Width();
    for (int y = 0; y < m_rcCoverage.Height(); ++y)
    {
        // Row 0, column 0 of the mask lies at the top left of m_rcCoverage on the surface.
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(m_rcCoverage.top + y)) + m_rcCoverage.left;
        const unsigned char* marks = mask.data() + size_t(y) * cw;
        for (int x = 0; x < cw; ++x)
            if (marks[x])
                row[x] = Mix(pen, row[x]);
    }
}

BOOL CDC::LineTo(int x, int y)
{
    QImage* img = Surface();
    const CPoint from = m_ptCurrent;
    // The position moves even when there is no surface or the pen draws nothing, so a chain of
    // lines goes on from the right point.
    m_ptCurrent = {x, y};
    if (!img)
        return FALSE;
    if (!PenDraws())
        return TRUE;
    const QRgb pen = PenColour();
    std::vector<unsigned char> coverage;
    const bool once = BeginCoverage(coverage, CRect(std::min(from.x, x), std::min(from.y, y), std::max(from.x, x) + 1, std::max(from.y, y) + 1));
    // Bresenham, the end point excluded as on the original platform.
    int x0 = from.x, y0 = from.y;
    const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    // From (0,0) to (3,1), dx is 3, dy -1 and err 2. The loop plots (0,0), (1,0) and (2,1), then
    // reaches (3,1) and stops. A line of no length plots nothing here.
    int err = dx + dy;
    while (x0 != x || y0 != y)
    {
        PlotPenDot(*img, x0, y0, pen);
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
    if (m_pPen && m_pPen->m_nWidth > 1)
        PlotPenDot(*img, x, y, pen); // a wide pen has round caps at both ends
    if (once)
        EndCoverage(*img, pen);
    return TRUE;
}

// Paints x0 up to but not including x1. The result of BrushColorAt is not looked at, so callers
// must first make sure that the brush draws.
void CDC::FillBrushSpan(QImage& img, int y, int x0, int x1) const
{
    if (y < 0 || y >= img.height())
        return;
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    QRgb brush;
    for (int x = std::max(x0, 0); x < std::min(x1, img.width()); ++x)
    {
        BrushColorAt(x, y, brush);
        line[x] = Mix(brush, line[x]);
    }
}

// Returns false, with out untouched, for a brush that paints nothing. With no brush selected the
// colour is white.
bool CDC::BrushColorAt(int x, int y, QRgb& out) const
{
    const CBrush* brush = m_pBrush;
    if (!brush)
    {
        out = kWhite;
        return true;
    }
    switch (brush->m_kind)
    {
    case CBrush::Kind::Null: return false;
    case CBrush::Kind::Solid: out = gdi::ToQRgb(MapColor(brush->m_color)); return true;
    case CBrush::Kind::Pattern:
    {
        // The pattern is anchored to the surface's origin, not to the shape, so neighbouring fills
        // join without a seam. It serves as a mask: its light dots take the current background
        // colour and the others the text colour.
        const QRgb p = brush->m_pattern.pixel(x & 7, y & 7);
        const bool white = gdi::FromQRgb(p) > 0x7F7F7F;
        out = gdi::ToQRgb(MapColor(white ? m_crBk : m_crText));
        return true;
    }
    }
    return false;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    QImage* img = Surface();
    if (!img)
        return FALSE;
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    if (r.IsRectEmpty())
        return TRUE;
    QRgb brush;
    // This call only asks whether the brush draws at all; FillBrushSpan finds the colour of each
    // dot. Right and bottom are exclusive: (0,0,4,3) has its outline on columns 0 to 3 and rows 0
    // to 2, and fills columns 1 and 2 of row 1.
    if (BrushColorAt(0, 0, brush))
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            FillBrushSpan(*img, y, r.left + 1, r.right - 1);
    if (PenDraws())
    {
        std::vector<unsigned char> coverage;
        // One mask for all four sides, so that wide sides meeting in a corner invert it once.
        const bool once = BeginCoverage(coverage, r);
        const CPoint saved = m_ptCurrent;
        // Each LineTo leaves out its end point, which the next side plots as its start; the fourth
        // side closes the outline. The current position is put back afterwards, as a rectangle
        // must not move it.
        MoveTo(r.left, r.top);
        LineTo(r.right - 1, r.top);
        LineTo(r.right - 1, r.bottom - 1);
        LineTo(r.left, r.bottom - 1);
        LineTo(r.left, r.top);
        m_ptCurrent = saved;
        if (once)
            EndCoverage(*img, PenColour());
    }
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    QImage* img = Surface();
    if (!img)
        return FALSE;
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    if (r.IsRectEmpty())
        return TRUE;
    // The centre lies midway between the first and last dot: left 0 and right 5 give 2. Half a dot
    // is added to the radius later, so the middle row spans -0.5 to 4.5 and rounds inward to
    // columns 0 to 4.
    const double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
    const double a = std::max((r.Width() - 1) / 2.0, 0.5), b = std::max((r.Height() - 1) / 2.0, 0.5);
    // Half the ellipse's extent at distance dy from the centre, or -1 beyond it. The column pass
    // below uses it with the two radii swapped.
    auto spanAt = [&](double dy, double radiusA, double radiusB) {
        const double t = 1.0 - (dy * dy) / (radiusB * radiusB);
        return t <= 0 ? -1.0 : radiusA * std::sqrt(t);
    };
    const bool drawPen = PenDraws();
    const QRgb pen = PenColour();
    QRgb brush;
    const bool fill = BrushColorAt(0, 0, brush);
    std::vector<unsigned char> coverage;
    const bool once = drawPen && BeginCoverage(coverage, r);
    for (int y = r.top; y < r.bottom; ++y)
    {
        const double half = spanAt(y - cy, a + 0.5, b + 0.5);
        if (half < 0)
            continue;
        // The fill runs from x0 + 1 to x1 - 1 and leaves both edge dots to the pen.
        const int x0 = int(std::ceil(cx - half)), x1 = int(std::floor(cx + half));
        if (fill)
            FillBrushSpan(*img, y, x0 + 1, x1);
        if (drawPen)
        {
            PlotPenDot(*img, x0, y, pen);
            if (x1 != x0)
                PlotPenDot(*img, x1, y, pen);
        }
    }
    // Near the top and bottom the outline moves several columns per row, and the row pass leaves
    // gaps there. This pass over the columns closes them.
    if (drawPen)
        for (int x = r.left; x < r.right; ++x)
        {
            const double half = spanAt(x - cx, b + 0.5, a + 0.5);
            if (half < 0)
                continue;
            const int y0 = int(std::ceil(cy - half)), y1 = int(std::floor(cy + half));
            PlotPenDot(*img, x, y0, pen);
            if (y1 != y0)
                PlotPenDot(*img, x, y1, pen);
        }
    if (once)
        EndCoverage(*img, pen);
    return TRUE;
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    QImage* img = Surface();
    if (!img)
        return;
    // Written straight to the surface: neither the brush nor the drawing mode plays a part.
    const QRgb c = gdi::ToQRgb(MapColor(color));
    // A rectangle off the left side gives x1 < x0; the larger of the two as the end makes the fill
    // empty.
    const int x0 = std::max(x, 0), x1 = std::min(x + cx, img->width());
    for (int row = std::max(y, 0); row < std::min(y + cy, img->height()); ++row)
        std::fill(reinterpret_cast<QRgb*>(img->scanLine(row)) + x0, reinterpret_cast<QRgb*>(img->scanLine(row)) + std::max(x0, x1), c);
}

void CDC::FillRect(const CRect& r, CBrush* brush)
{
    QImage* img = Surface();
    if (!img || !brush)
        return;
    CBrush* saved = m_pBrush;
    // Selected for the loop only, as BrushColorAt reads the current brush. Its colour replaces the
    // dot without Mix.
    m_pBrush = brush;
    QRgb c;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, img->height()); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, img->width()); ++x)
            if (BrushColorAt(x, y, c))
                reinterpret_cast<QRgb*>(img->scanLine(y))[x] = c;
    m_pBrush = saved;
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    QImage* img = Surface();
    if (!img)
        return FALSE;
    for (int row = std::max(y, 0); row < std::min(y + height, img->height()); ++row)
    {
        auto* line = reinterpret_cast<QRgb*>(img->scanLine(row));
        for (int col = std::max(x, 0); col < std::min(x + width, img->width()); ++col)
        {
            QRgb& d = line[col];
            switch (rop)
            {
            case BLACKNESS: d = kBlack; break;
            case WHITENESS: d = kWhite; break;
            case DSTINVERT: d = Opaque(~d); break;
            case PATCOPY:
            {
                QRgb c;
                // A brush that paints nothing leaves the dot as it was.
                if (BrushColorAt(col, row, c))
                    d = c;
                break;
            }
            // Reached at the first dot, before any is changed. With nothing to paint the loops
            // never get here, and the result is TRUE.
            default: return FALSE;
            }
        }
    }
    return TRUE;
}

namespace {

// One source dot as the destination sees it, after the format conversion between surfaces.
inline QRgb ConvertForDest(QRgb s, bool srcMono, bool dstMono, COLORREF srcBk, COLORREF dstText, COLORREF dstBk)
{
    if (srcMono == dstMono)
        return s;
    // From colour to monochrome, dots of exactly the source's background colour turn white and all
    // others black, which yields a mask of the background.
    if (dstMono)
        return (gdi::FromQRgb(s) == srcBk) ? kWhite : kBlack;
    // From monochrome to colour, white takes the destination's background colour and black its
    // text colour.
    return gdi::ToQRgb((s & 0x00FFFFFF) == 0x00FFFFFF ? dstBk : dstText);
}

inline bool ApplyRop(DWORD rop, QRgb s, QRgb& d)
{
    // AND and OR of two opaque dots stay opaque; only the inverting and XOR cases need Opaque. An
    // unknown code returns false and leaves d alone.
    switch (rop)
    {
    case SRCCOPY: d = s; return true;
    case NOTSRCCOPY: d = Opaque(~s); return true;
    case SRCAND: d = s & d; return true;
    case SRCPAINT: d = s | d; return true;
    case SRCINVERT: d = Opaque(s ^ d); return true;
    case DSTINVERT: d = Opaque(~d); return true;
    case BLACKNESS: d = kBlack; return true;
    case WHITENESS: d = kWhite; return true;
    default: return false;
    }
}

} // namespace

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop)
{
    QImage* dst = Surface();
    if (!dst)
        return FALSE;
    // These need no source, so src may be null for them.
    if (rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT || rop == PATCOPY)
        return PatBlt(x, y, width, height, rop);
    const QImage* s = src ? src->Surface() : nullptr;
    if (!s)
        return FALSE;
    // Clip against both surfaces.
    if (x < 0) { xSrc -= x; width += x; x = 0; }
    // The source start moves along with the edge: y = -3, ySrc = 0 and height 10 become y = 0,
    // ySrc = 3 and height 7.
    if (y < 0) { ySrc -= y; height += y; y = 0; }
    // The other way round, xSrc = -2 moves x right by 2 and takes 2 off the width; the destination
    // dots skipped stay as they are.
    if (xSrc < 0) { x -= xSrc; width += xSrc; xSrc = 0; }
    if (ySrc < 0) { y -= ySrc; height += ySrc; ySrc = 0; }
    width = std::min({width, dst->width() - x, s->width() - xSrc});
    height = std::min({height, dst->height() - y, s->height() - ySrc});
    if (width <= 0 || height <= 0)
        return TRUE;
    const bool srcMono = src->IsMonochrome(), dstMono = IsMonochrome();
    const bool sameSurface = s == dst;
    // Within one surface, rows already written could be read again as source, so the block is
    // copied first. The copy starts at its own (0,0), hence the zero offsets below.
    const QImage copy = sameSurface ? s->copy(xSrc, ySrc, width, height) : QImage();
    const QImage& from = sameSurface ? copy : *s;
    const int fx = sameSurface ? 0 : xSrc, fy = sameSurface ? 0 : ySrc;
    for (int row = 0; row < height; ++row)
    {
        const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(fy + row)) + fx;
        auto* out = reinterpret_cast<QRgb*>(dst->scanLine(y + row)) + x;
        // A monochrome surface holds only opaque black and white, which a copy onto a colour
        // surface with black text and a white background leaves as they are.
        const bool plainColours = srcMono && !dstMono && m_crText == RGB(0, 0, 0) && m_crBk == RGB(255, 255, 255);
        if (rop == SRCCOPY && (srcMono == dstMono || plainColours))
        {
            std::memcpy(out, in, size_t(width) * sizeof(QRgb));
            continue;
        }
        for (int col = 0; col < width; ++col)
        {
            const QRgb sv = ConvertForDest(in[col], srcMono, dstMono, src->m_crBk, m_crText, m_crBk);
            if (!ApplyRop(rop, sv, out[col]))
                return FALSE;
            // Keeps the rule that a monochrome surface holds only black and white.
            if (dstMono)
                out[col] = gdi::MonochromeDot(out[col]);
        }
    }
    return TRUE;
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                     DWORD rop)
{
    if (width == srcWidth && height == srcHeight)
        return BitBlt(x, y, width, height, src, xSrc, ySrc, rop);
    QImage* dst = Surface();
    const QImage* s = src ? src->Surface() : nullptr;
    if (!dst || !s || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return FALSE;
    // Being a copy, it also allows source and destination to be the same surface.
    const QImage source = s->copy(xSrc, ySrc, srcWidth, srcHeight); // outside dots read as black
    const bool srcMono = src->IsMonochrome(), dstMono = IsMonochrome();
    for (int row = 0; row < height; ++row)
    {
        const int dy = y + row;
        if (dy < 0 || dy >= dst->height())
            continue;
        // Each destination row covers source rows sy0 to sy1 - 1. Shrinking 10 rows to 4 merges
        // rows 0-1, 2-4, 5-6 and 7-9; when enlarging, the max keeps at least one row. The 64-bit
        // product cannot overflow.
        const int sy0 = int((qint64(row) * srcHeight) / height);
        const int sy1 = std::max(sy0 + 1, int((qint64(row + 1) * srcHeight) / height));
        auto* out = reinterpret_cast<QRgb*>(dst->scanLine(dy));
        for (int col = 0; col < width; ++col)
        {
            const int dx = x + col;
            if (dx < 0 || dx >= dst->width())
                continue;
            const int sx0 = int((qint64(col) * srcWidth) / width);
            const int sx1 = std::max(sx0 + 1, int((qint64(col + 1) * srcWidth) / width));
            // Black on white: AND of every merged dot, so one black dot makes the result black.
            QRgb merged = 0xFFFFFFFF;
            // In colour the AND works bit by bit, so pure red and pure green merge to black. A
            // single dot comes through unchanged.
            for (int sy = sy0; sy < std::min(sy1, srcHeight); ++sy)
            {
                const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
                for (int sx = sx0; sx < std::min(sx1, srcWidth); ++sx)
                    merged &= in[sx];
            }
            const QRgb sv = ConvertForDest(Opaque(merged), srcMono, dstMono, src->m_crBk, m_crText, m_crBk);
            if (!ApplyRop(rop, sv, out[dx]))
                return FALSE;
            if (dstMono)
                out[dx] = gdi::MonochromeDot(out[dx]);
        }
    }
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    QImage* img = Surface();
    if (!img)
        return FALSE;
    QFont font = m_pFont ? m_pFont->m_font : QFont(QStringLiteral("Times New Roman"));
    // Without smoothing no in-between shades appear, which a monochrome surface could not hold.
    font.setStyleStrategy(QFont::NoAntialias);
    QFontMetrics metrics(font);
    QPainter painter(img);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (m_nBkMode == OPAQUE)
        painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text.ToQString()), metrics.height()),
                         gdi::ToQColor(MapColor(m_crBk)));
    painter.setFont(font);
    painter.setPen(gdi::ToQColor(MapColor(m_crText)));
    // y is the top of the text cell, but drawText wants the baseline, which lies the ascent below.
    painter.drawText(QPoint(x, y + metrics.ascent()), text.ToQString());
    return TRUE;
}

CSize CDC::GetTextExtent(const CString& text) const
{
    // The same choice of font as in TextOut; keep the two in step, or the measured size will not
    // match the background drawn there. No surface is needed.
    QFont font = m_pFont ? m_pFont->m_font : QFont(QStringLiteral("Times New Roman"));
    QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text.ToQString()), metrics.height()};
}
