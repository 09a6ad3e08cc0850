/*
 * Provides the picture base class's default behaviour and a picture kept in a QImage. Loading goes
 * through QImageReader with the file's orientation applied, and saving to a stream writes BMP. The
 * base Draw copies the picture into a BGR888 bitmap through AssignTo before painting it.
 */
#include "engine/Graphic.h"

#include "platform/Exceptions.h"

#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

void TGraphic::SetWidth(int) {
    // Calling these throws EAbstractError unless a subclass overrides them.
    throw EAbstractError(QStringLiteral("Abstract Error"));
}
void TGraphic::SetHeight(int) {
    throw EAbstractError(QStringLiteral("Abstract Error"));
}

void TGraphic::Draw(QPainter& canvas, const QRect& rect) const {
    TBitmap bitmap;
    AssignTo(bitmap);
    if (!bitmap.isNull())
        canvas.drawImage(rect, bitmap);
}

void TToolkitGraphic::LoadFromFile(const QString& fileName) {
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    FImage = reader.read();
}

bool TToolkitGraphic::SaveToFile(const QString& fileName) {
    return !FImage.isNull() && FImage.save(fileName);
}

void TToolkitGraphic::LoadFromStream(QIODevice& stream) {
    QImageReader reader(&stream);
    reader.setAutoTransform(true);
    FImage = reader.read();
}

void TToolkitGraphic::SaveToStream(QIODevice& stream) {
    if (!FImage.isNull())
        QImageWriter(&stream, "BMP").write(FImage);
}

void TToolkitGraphic::AssignTo(TBitmap& bitmap) const {
    // An empty picture gives a null bitmap, which Draw then skips.
    bitmap = FImage.isNull() ? TBitmap() : FImage.convertToFormat(BitmapFormat);
}
