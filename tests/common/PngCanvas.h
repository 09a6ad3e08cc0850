#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>

namespace ZVTest {

// A PNG of `picture` that places it on a larger canvas, as wallpapers and screenshots do: a
// vpAg chunk with the canvas size (`canvas`'s size) and an oFFs chunk with the picture's offset
// on it (`canvas`'s position).
QByteArray PngOnCanvas(const QImage& picture, const QRect& canvas);

// The chunk types of a PNG, in file order; empty when it is no PNG.
QList<QByteArray> PngChunkTypes(const QByteArray& png);

} // namespace ZVTest
