// SPDX-License-Identifier: Apache-2.0
#pragma once
// The widget that shows a view's logo. It paints through the view's OnDraw (and the frames drawn
// over it) into a surface of its own size, so whatever the view draws (the logo dot for dot, or
// the magnified picture with its grid) reaches the screen by one road; a paint covers only the
// exposed part. It sits in a scroll area that the view owns and hands the view its mouse and
// focus, in window points (relative to the visible area).

#include "framework/Gdi.h"
#include <QWidget>

class CEmblazerView;

class LogoCanvas : public QWidget {
public:
    LogoCanvas(CEmblazerView* view, QWidget* parent = nullptr);

    CEmblazerView* GetView() const { return m_pView; }
    // The canvas takes the size of what the view shows (logo dots, or the magnified picture).
    void SetContentSize(int width, int height);
    // Paints the whole canvas and returns what it shows, for tests and grabs.
    QImage RenderContent();
    // Paints the given part into the canvas's surface (white where the view draws nothing).
    void RenderArea(const QRect& area);
    // Repaints a part soon. The parts asked for between two paints merge into the rectangle
    // around them: a drag asks for one a mouse move, and a region of many small rectangles costs
    // far more to keep than painting the rectangle that holds them.
    void UpdateArea(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    CPoint WindowPoint(const QPointF& canvasPoint) const;
    static UINT KeyFlags(const QMouseEvent* event);

    CEmblazerView* m_pView;
    CBitmap m_screen;
    QRect m_pendingArea;
};
