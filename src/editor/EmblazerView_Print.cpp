// SPDX-License-Identifier: Apache-2.0
#include "EmblazerView.h"
#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace {

// A thermal printer's dot: 8 dots per millimetre, so the page shows the logo as the ticket will.
constexpr double kDotMillimetres = 0.125;
constexpr double kMillimetresPerInch = 25.4;

} // namespace

void CEmblazerView::OnFilePrint()
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc || !doc->GetBitmap())
        return;
    if (!m_bSurfacesReady && !PrepareSurfaces())
        return;
    Ui().PrintPreview(this, doc->GetTitle(), [this](QPrinter& printer) { PrintPages(printer); });
}

void CEmblazerView::PrintPages(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // The painter's origin is the printable area's corner.
    const QRect page(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    OnPrint(painter, page, printer.logicalDpiX(), printer.logicalDpiY());
    painter.end();
}

void CEmblazerView::OnPrint(QPainter& painter, const QRect& pageRect, double dotsPerInchX, double dotsPerInchY)
{
    CEmblazerDoc* doc = GetDocument();
    const QImage* surface = m_dcLogo.Surface();
    if (!doc || !surface || surface->isNull() || dotsPerInchX <= 0 || dotsPerInchY <= 0)
        return;
    painter.save();
    const double pxPerMmX = dotsPerInchX / kMillimetresPerInch, pxPerMmY = dotsPerInchY / kMillimetresPerInch;

    // The title, centred at the top.
    QFont titleFont(QStringLiteral("Liberation Sans"));
    titleFont.setPointSizeF(14);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(Qt::black);
    const QFontMetricsF titleMetrics(titleFont, painter.device());
    const double titleHeight = titleMetrics.height();
    painter.drawText(QRectF(pageRect.left(), pageRect.top(), pageRect.width(), titleHeight),
                     Qt::AlignHCenter | Qt::AlignTop, doc->GetTitle().ToQString());

    // The size line under the logo.
    QFont noteFont(QStringLiteral("Liberation Sans"));
    noteFont.setPointSizeF(9);
    const QFontMetricsF noteMetrics(noteFont, painter.device());
    const double gap = 5 * pxPerMmY;

    // The logo at its printed size, smaller only where the page is too small for it.
    const int w = surface->width(), h = surface->height();
    double width = w * kDotMillimetres * pxPerMmX, height = h * kDotMillimetres * pxPerMmY;
    const double roomWidth = pageRect.width();
    const double roomHeight = pageRect.height() - titleHeight - 2 * gap - noteMetrics.height();
    const double scale = std::min({1.0, roomWidth / width, roomHeight > 0 ? roomHeight / height : 1.0});
    width *= scale;
    height *= scale;
    const QRectF target(pageRect.left() + std::floor((pageRect.width() - width) / 2),
                        std::floor(pageRect.top() + titleHeight + gap), std::round(width), std::round(height));
    // Every dot a sharp square: no smoothing between dots, one bit per dot on the page.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QImage logo = doc->m_bMonochrome ? surface->convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
                                           : *surface;
    painter.drawImage(target, logo);

    painter.setFont(noteFont);
    QString note = QStringLiteral("%1 \u00D7 %2 dots, %3 \u00D7 %4 mm")
                       .arg(w)
                       .arg(h)
                       .arg(w * kDotMillimetres, 0, 'f', 1)
                       .arg(h * kDotMillimetres, 0, 'f', 1);
    if (scale < 1.0)
        note += QStringLiteral(" (reduced to %1 %)").arg(int(scale * 100));
    painter.drawText(QRectF(pageRect.left(), target.bottom() + gap, pageRect.width(), noteMetrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, note);
    painter.restore();
}
