#include "mainwindow/fastoptions/FastOptionsRules.h"

#include "processing/ImageThread.h"

const QStringList& OutputDimensionItems() {
    static const QStringList items = {QStringLiteral("LARGE"), QStringLiteral("MEDIUM"),
                                      QStringLiteral("THUMBNAIL")};
    return items;
}

namespace {

// The shown list runs from Large down to Thumbnail, the size indexes the other way.
TSizeFields ShownSizeFields(int shownSize) {
    switch (shownSize) {
    case ShownMedium:
        return SizeFields(SizeMedium);
    case ShownThumbnail:
        return SizeFields(SizeThumbnail);
    default:
        return SizeFields(SizeLarge);
    }
}

} // namespace

TSizeValues ShownSizeValues(const TSettings& settings, int shownSize) {
    const TSizeFields fields = ShownSizeFields(shownSize);
    return {settings.*fields.Width, settings.*fields.Height, settings.*fields.Enabled};
}

void StoreShownSizeValues(TSettings& settings, int shownSize, const TSizeValues& values) {
    const TSizeFields fields = ShownSizeFields(shownSize);
    settings.*fields.Width = values.Width;
    settings.*fields.Height = values.Height;
    settings.*fields.Enabled = values.Include;
}
