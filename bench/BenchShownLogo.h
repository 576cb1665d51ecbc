#pragma once
// A logo open in the editor view, the view's widget shown at the given size.

#include "BenchPictures.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"

#include <QApplication>
#include <QSize>

struct ShownLogo {
    ShownLogo(int width, int height, QSize window)
    {
        doc.m_bitmap.CreateFromImage(BenchLogo(width, height), true);
        doc.m_nWidth = width;
        doc.m_nHeight = height;
        view.SetDocument(&doc);
        view.OnInitialUpdate();
        QWidget* widget = view.GetWidget();
        widget->resize(window);
        widget->show();
        QApplication::processEvents();
    }
    ~ShownLogo()
    {
        view.OnDestroy();
        doc.RemoveView(&view);
    }
    CEmblazerDoc doc;
    CEmblazerView view;
};
