// SPDX-License-Identifier: Apache-2.0
#pragma once
// A logo open in the editor view (the benchmarks' text-like logo, or a picture of its own), the
// view's widget shown at the given size.

#include "BenchPictures.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"

#include <QApplication>
#include <QSize>

struct ShownLogo {
    ShownLogo(int width, int height, QSize window) : ShownLogo(BenchLogo(width, height), window) {}
    ShownLogo(const QImage& picture, QSize window)
    {
        const int width = picture.width(), height = picture.height();
        doc.m_bitmap.CreateFromImage(picture, true);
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
