#pragma once
// The widget that shows a view's logo. It paints through the view's OnDraw into a surface of its
// own size, so whatever the view draws (the logo dot for dot, later the magnified image) reaches
// the screen by one road; it sits in a scroll area that the view owns.

#include "framework/Gdi.h"
#include <QWidget>

class CEmblazerView;

class LogoCanvas : public QWidget {
public:
    LogoCanvas(CEmblazerView* view, QWidget* parent = nullptr);

    CEmblazerView* GetView() const { return m_pView; }
    // The canvas takes the size of what the view shows (logo dots when not magnified).
    void SetContentSize(int width, int height);
    // What the last paint showed, for tests and grabs.
    QImage RenderContent();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CEmblazerView* m_pView;
    CBitmap m_screen;
};
