// SPDX-License-Identifier: Apache-2.0
#include "LogoCanvas.h"
#include "EmblazerView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

// Shows what the view draws by way of a bitmap as large as the widget, and passes input back to
// the view. A paint has RenderArea run the view's OnDraw and DrawTrackers into m_screen, then
// copies the exposed rectangle to the widget. Mouse positions go the other way through
// WindowPoint, which takes off the scroll position. The constructor claims opaque painting, which
// rests on paintEvent covering the exposed rectangle itself, and turns on tracking so that moves
// arrive with no button down.
LogoCanvas::LogoCanvas(CEmblazerView* view, QWidget* parent) : QWidget(parent), m_pView(view)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void LogoCanvas::SetContentSize(int width, int height)
{
    setFixedSize(qMax(width, 1), qMax(height, 1));
    update();
}

void LogoCanvas::RenderArea(const QRect& area)
{
    const QSize size = this->size();
    // The surface is remade only when its size differs from the widget's, so dots outside a
    // partial paint stay from earlier paints.
    if (m_screen.GetSize() != CSize(size.width(), size.height()))
        m_screen.CreateBitmap(size.width(), size.height(), 1, 32, nullptr);
    const QRect part = area.intersected(QRect(QPoint(0, 0), size));
    if (part.isEmpty())
        return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&m_screen);
    // QRect's right() and bottom() name the last dot inside, CRect's the first one outside: a part
    // 10 dots wide at left 0 has right() 9 and needs 10 here.
    const CRect clip(part.left(), part.top(), part.right() + 1, part.bottom() + 1);
    dc.SetClipBox(clip);
    dc.FillSolidRect(clip, RGB(255, 255, 255));
    m_pView->OnDraw(&dc);
    m_pView->DrawTrackers(&dc);
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
}

QImage LogoCanvas::RenderContent()
{
    RenderArea(rect());
    QImage* image = m_screen.GetImage();
    return image ? *image : QImage();
}

void LogoCanvas::UpdateArea(const QRect& area)
{
    if (area.isEmpty())
        return;
    // Uniting 10 x 10 parts at (0, 0) and (90, 90) asks for one part of 100 x 100.
    m_pendingArea |= area;
    update(m_pendingArea);
}

void LogoCanvas::paintEvent(QPaintEvent* event)
{
    // Cleared before the view draws, so a part asked for from here on starts a new union.
    m_pendingArea = QRect();
    const QRect area = event->rect();
    RenderArea(area);
    if (QImage* image = m_screen.GetImage())
    {
        QPainter painter(this);
        painter.drawImage(area, *image, area);
    }
}

CPoint LogoCanvas::WindowPoint(const QPointF& canvasPoint) const
{
    const QPoint p = canvasPoint.toPoint();
    // With the view scrolled by (250, 0), canvas point (300, 40) becomes window point (50, 40).
    return CPoint(p.x(), p.y()) - m_pView->GetScrollPosition();
}

UINT LogoCanvas::KeyFlags(const QMouseEvent* event)
{
    UINT flags = 0;
    // On a release, buttons() no longer holds the button let go, so its flag is absent from what
    // OnLButtonUp gets.
    if (event->buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (event->buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

void LogoCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const CPoint window = WindowPoint(event->position());
    m_pView->OnSetCursor(window);
    m_pView->OnMouseMove(KeyFlags(event), window);
}

void LogoCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pView->OnLButtonDown(KeyFlags(event), WindowPoint(event->position()));
    else if (event->button() == Qt::RightButton)
        m_pView->OnRButtonDown(KeyFlags(event), WindowPoint(event->position()));
    QWidget::mousePressEvent(event);
}

void LogoCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pView->OnLButtonUp(KeyFlags(event), WindowPoint(event->position()));
    QWidget::mouseReleaseEvent(event);
}

void LogoCanvas::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Tested by key, so Escape reaches the view as 27 whatever text the event carries; a key
    // without text sends no OnChar.
    if (event->key() == Qt::Key_Escape)
        m_pView->OnChar(27);
    else if (text.size() == 1)
        m_pView->OnChar(text.at(0).unicode());
    QWidget::keyPressEvent(event);
}

void LogoCanvas::enterEvent(QEnterEvent* event)
{
    m_pView->OnSetCursor(WindowPoint(event->position()));
    QWidget::enterEvent(event);
}

void LogoCanvas::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_pView->OnSetFocus();
}
