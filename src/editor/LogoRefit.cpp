// SPDX-License-Identifier: Apache-2.0
#include "LogoRefit.h"

#include <algorithm>

namespace refit {

namespace {

// Along one axis: where the centred old picture starts in the new one, and from where in the old
// one it is shown, for the length both share.
struct Span {
    int to;
    int from;
    int length;
};

Span Centred(int oldLength, int newLength)
{
    if (newLength >= oldLength)
        return {(newLength - oldLength) / 2, 0, oldLength};
    return {0, (oldLength - newLength) / 2, newLength};
}

} // namespace

CSize ProportionalSize(CSize oldSize, CSize newSize)
{
    if (oldSize.cx <= 0 || oldSize.cy <= 0)
        return newSize;
    // The new width over the old is the smaller ratio: the width fills, the height follows.
    if (qint64(newSize.cx) * oldSize.cy <= qint64(newSize.cy) * oldSize.cx)
        return CSize(newSize.cx, std::max<LONG>(1, LONG(qint64(oldSize.cy) * newSize.cx / oldSize.cx)));
    return CSize(std::max<LONG>(1, LONG(qint64(oldSize.cx) * newSize.cy / oldSize.cy)), newSize.cy);
}

void Compose(CDC& source, CSize oldSize, CDC& target, CSize newSize, int placement)
{
    const int w = oldSize.cx, h = oldSize.cy;
    const int nw = newSize.cx, nh = newSize.cy;
    if (w <= 0 || h <= 0 || nw <= 0 || nh <= 0)
        return;
    switch (placement)
    {
    case kCenter:
    {
        const Span x = Centred(w, nw), y = Centred(h, nh);
        target.BitBlt(x.to, y.to, x.length, y.length, &source, x.from, y.from, SRCCOPY);
        break;
    }
    case kLeft:
        target.BitBlt(0, 0, std::min(w, nw), std::min(h, nh), &source, 0, 0, SRCCOPY);
        break;
    case kStretch:
        target.StretchBlt(0, 0, nw, nh, &source, 0, 0, w, h, SRCCOPY);
        break;
    case kTile:
        for (int y = 0; y < nh; y += h)
            for (int x = 0; x < nw; x += w)
                target.BitBlt(x, y, std::min(w, nw - x), std::min(h, nh - y), &source, 0, 0, SRCCOPY);
        break;
    case kResize:
    {
        const CSize fitted = ProportionalSize(oldSize, newSize);
        target.StretchBlt((nw - fitted.cx) / 2, (nh - fitted.cy) / 2, fitted.cx, fitted.cy, &source, 0, 0, w, h,
                          SRCCOPY);
        break;
    }
    default:
        break;
    }
}

bool ComposeNew(CDC& source, CSize oldSize, CSize newSize, int placement, CBitmap& picture, CDC& composer)
{
    if (!picture.CreateCompatibleBitmap(&source, newSize.cx, newSize.cy))
        return false;
    composer.CreateCompatibleDC(&source);
    composer.SelectObject(&picture);
    composer.PatBlt(0, 0, newSize.cx, newSize.cy, WHITENESS);
    Compose(source, oldSize, composer, newSize, placement);
    return true;
}

} // namespace refit
