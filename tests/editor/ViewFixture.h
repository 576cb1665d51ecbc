// SPDX-License-Identifier: Apache-2.0
#pragma once
// A started application with one logo open in its window, shown on the offscreen screen, and
// helpers that reach the view as the user does: commands through the main frame's routing and
// mouse events on the view's widget.

#include "app/AppFixture.h"
#include "app/ChildFrame.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "editor/LogoCanvas.h"
#include "editor/ToolId.h"
#include "dialogs/ZoomDlg.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace testing_support {

// A logo picture: black where the dot's hash says so, a black border, and a few bars, so that
// no two areas look alike.
inline QImage PatternLogo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned hash = unsigned(x) * 2654435761u ^ unsigned(y) * 40503u;
            const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            const bool black = border || ((hash >> 13) & 3) == 0 || (x % 37 == 5);
            image.setPixel(x, y, black ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    return image;
}

class ViewFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        m_ui->ClearRecords();
    }

    // Opens a picture as a logo file: one bit per dot unless colour is asked for.
    CEmblazerDoc* OpenLogo(const QImage& picture, bool colour = false, const QString& name = "logo.bmp")
    {
        const QString path = m_dir.filePath(name);
        const QImage stored = colour ? picture : picture.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        if (!stored.save(path, "BMP"))
            return nullptr;
        auto* doc = static_cast<CEmblazerDoc*>(m_app->OpenDocumentFile(CString(path)));
        Pump(10);
        return doc;
    }

    CEmblazerView* View(CEmblazerDoc* doc) const { return static_cast<CEmblazerView*>(doc->GetFirstView()); }
    LogoCanvas* Canvas(CEmblazerDoc* doc) const { return View(doc)->GetCanvas(); }

    bool Enabled(UINT id) { return Frame()->QueryCommandState(id).m_bEnabled; }
    BOOL Run(UINT id) { return Frame()->RunCommand(id); }

    // Custom Size with the dialog answering the given percentage.
    void CustomSize(int percent)
    {
        m_ui->QueueDialogAnswer(IDOK, [percent](CDialog& d) { static_cast<CZoomDlg&>(d).m_nZoom = percent; });
        Run(cmd::ID_ZOOM_CUSTOM);
    }

    // A mouse event on the view at a window point (relative to its visible area). Between a press
    // and its release the moves carry the held button, as a drag's do.
    void Mouse(CEmblazerDoc* doc, QEvent::Type type, CPoint window)
    {
        const CPoint scroll = View(doc)->GetScrollPosition();
        const QPointF at(window.x + scroll.x, window.y + scroll.y);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        if (type == QEvent::MouseButtonPress)
            m_bButtonHeld = true;
        else if (type == QEvent::MouseButtonRelease)
            m_bButtonHeld = false;
        const Qt::MouseButtons buttons = m_bButtonHeld ? Qt::LeftButton : Qt::NoButton;
        QWidget* canvas = Canvas(doc);
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }
    void Click(CEmblazerDoc* doc, CPoint window)
    {
        Mouse(doc, QEvent::MouseMove, window);
        Mouse(doc, QEvent::MouseButtonPress, window);
        Mouse(doc, QEvent::MouseButtonRelease, window);
    }

    // Large Size and a click with the zoom frame's top-left dot at window point corner.
    void MagnifyAt(CEmblazerDoc* doc, CPoint corner)
    {
        CEmblazerView* view = View(doc);
        const int d = view->m_nZoomDots / 4;
        Click(doc, CPoint(corner.x + d, corner.y + d));
    }

    void Scroll(CEmblazerDoc* doc, int x, int y)
    {
        QScrollArea* area = View(doc)->GetScrollArea();
        area->horizontalScrollBar()->setValue(x);
        area->verticalScrollBar()->setValue(y);
    }

    QString Pane(UINT id) const { return Frame()->GetPaneText(id).ToQString(); }

    bool m_bButtonHeld = false;
};

} // namespace testing_support
