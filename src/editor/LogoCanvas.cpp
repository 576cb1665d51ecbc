#include "LogoCanvas.h"
#include "EmblazerView.h"

#include <QPaintEvent>
#include <QPainter>

LogoCanvas::LogoCanvas(CEmblazerView* view, QWidget* parent) : QWidget(parent), m_pView(view)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void LogoCanvas::SetContentSize(int width, int height)
{
    setFixedSize(qMax(width, 1), qMax(height, 1));
    update();
}

QImage LogoCanvas::RenderContent()
{
    const QSize size = this->size();
    if (m_screen.GetSize() != CSize(size.width(), size.height()))
        m_screen.CreateBitmap(size.width(), size.height(), 1, 32, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&m_screen);
    dc.FillSolidRect(0, 0, size.width(), size.height(), RGB(255, 255, 255));
    m_pView->OnDraw(&dc);
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
    QImage* image = m_screen.GetImage();
    return image ? *image : QImage();
}

void LogoCanvas::paintEvent(QPaintEvent* event)
{
    const QImage content = RenderContent();
    QPainter painter(this);
    painter.drawImage(event->rect(), content, event->rect());
}
