#pragma once

// Pixel work on the side bar's buffer: the fade of a sliding body and the opening frames.
// Areas are in the image's own (device-independent) coordinates.

#include "sidebar/BarRules.h"

#include <QColor>
#include <QImage>
#include <QRect>

// Moves every pixel of `area` towards `ground` by t: each channel becomes
// rnd((1 - t) x value + t x ground). At t of 1 or more the area is filled with `ground`; at t
// of 0 or less it is left as it is. Only the part of `area` inside the image is touched.
void BlendTowards(QImage& image, const QRect& area, const QColor& ground, double t);

// What the surface shows for a fade frame: `buffer` faded in from `ground` with the frame's
// opacity, squeezed into the top left (width x scale x, height x scale y; rows and columns
// repeated or dropped, not smoothed), and `ground` everywhere else. Same size as the buffer.
QImage FadeFrameImage(const QImage& buffer, const QColor& ground, const TExFadeFrame& frame);
