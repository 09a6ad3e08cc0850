/*
 * Works out preview and print geometry and small preview-window values from plain sizes and
 * numbers, with no shared state between the functions. FitPictureSize and PrintRect both scale
 * uniformly by the smaller of the two ratios, rounding to whole pixels.
 */
#include "preview/PreviewRules.h"

#include <algorithm>
#include <cmath>

QSize FitPictureSize(const QSize& picture, const QSize& box) {
    if (picture.isEmpty() || box.isEmpty())
        return {};
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return picture;
    // The smaller ratio bounds both sides; e.g. picture 400x200 in box 100x100 gives min(0.25,
    // 0.5) = 0.25, so 100x50.
    const double scale =
        std::min(double(box.width()) / picture.width(), double(box.height()) / picture.height());
    const auto side = [scale](int length, int limit) {
        // The clamp keeps a thin side at one pixel or more and stops rounding from pushing a side
        // past the box.
        return std::clamp(static_cast<int>(std::nearbyint(length * scale)), 1, limit);
    };
    return {side(picture.width(), box.width()), side(picture.height(), box.height())};
}

QRect PrintRect(const QSize& picture, const QSize& screenDpi, const QSize& printerDpi,
                const QSize& page) {
    if (picture.isEmpty() || screenDpi.isEmpty() || printerDpi.isEmpty() || page.isEmpty())
        return {};
    // Each product before its division, in integers.
    qint64 w = qint64(picture.width()) * printerDpi.width() / screenDpi.width();
    qint64 h = qint64(picture.height()) * printerDpi.height() / screenDpi.height();
    if (w <= 0 || h <= 0)
        return {};
    const double fx = double(page.width()) / double(w);
    const double fy = double(page.height()) / double(h);
    // Shrinks only when either side overflows the page; e.g. w 2000 on a 1000-pixel page gives f
    // 0.5.
    if (fx < 1 || fy < 1) {
        const double f = std::min(fx, fy);
        w = static_cast<qint64>(std::nearbyint(double(w) * f));
        h = static_cast<qint64>(std::nearbyint(double(h) * f));
    }
    return {0, 0, static_cast<int>(std::max<qint64>(w, 1)),
            static_cast<int>(std::max<qint64>(h, 1))};
}

int SizeTextKB(const QString& sizeText) {
    bool ok = false;
    // Texts under three characters give an empty string, which fails to parse and so yields 0.
    const int kb = sizeText.left(std::max<qsizetype>(0, sizeText.size() - 3)).toInt(&ok);
    return ok ? kb : 0;
}

TPreviewNavigation NavigationEnabled(int index, int count) {
    // With no selection (-1) and entries, only forward is enabled; a count of 0 disables both.
    return {count > 0 && index > 0, count > 0 && index < count - 1};
}
