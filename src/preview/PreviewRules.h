#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// The size a picture is drawn at in the fitted mode: scaled down, proportions kept, to fit
// the box; never enlarged. Empty for an empty picture or box.
QSize FitPictureSize(const QSize& picture, const QSize& box);

// Where a picture of `picture` screen pixels lands on a printed page: its size on the screen
// (at `screenDpi`) reproduced at the printer's `printerDpi`, shrunk uniformly to the page
// (`page`, device pixels) when it does not fit, at the page's top-left corner. Empty when
// either resolution or the picture is empty.
QRect PrintRect(const QSize& picture, const QSize& screenDpi, const QSize& printerDpi,
                const QSize& page);

// The number of a size text ("123 KB" without its last three characters); 0 when it is none.
int SizeTextKB(const QString& sizeText);

// Where each navigation action goes, and whether it may: the list's selected index (-1 for
// none) and its entry count.
struct TPreviewNavigation {
    bool BackEnabled = false;    // First and Prior
    bool ForwardEnabled = false; // Next and Last
};
TPreviewNavigation NavigationEnabled(int index, int count);
