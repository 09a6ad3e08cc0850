/*
 * Maps the panel's shown sizes to the size fields of the settings record, and holds the preset
 * list's indexing and the texts of the preset controls. Reading and storing a size both go through
 * ShownSizeFields, so each shown size reaches the same three fields either way. Preset item
 * indexes count the "(current settings)" item first, so a name's index in the list is one more
 * than in the names.
 */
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
    // Any other value, such as -1 or 3, gets Large's fields.
    default:
        return SizeFields(SizeLarge);
    }
}

} // namespace

TSizeValues ShownSizeValues(const TSettings& settings, int shownSize) {
    const TSizeFields fields = ShownSizeFields(shownSize);
    // The fields are pointers to members, so one body serves all three sizes.
    return {settings.*fields.Width, settings.*fields.Height, settings.*fields.Enabled};
}

void StoreShownSizeValues(TSettings& settings, int shownSize, const TSizeValues& values) {
    const TSizeFields fields = ShownSizeFields(shownSize);
    settings.*fields.Width = values.Width;
    settings.*fields.Height = values.Height;
    settings.*fields.Enabled = values.Include;
}

QStringList PresetItems(const QStringList& names) {
    return QStringList{CurrentSettingsItem} + names;
}

int PresetItemIndex(const QStringList& names, const QString& chosen) {
    // No chosen preset shows the current settings item without searching the names.
    if (chosen.isEmpty())
        return 0;
    // The lookup goes through the stored spelling, so a chosen name differing only in case still
    // matches: names {"Web", "Print"} and chosen "print" give index 1, item 2.
    const qsizetype index = names.indexOf(ExistingPresetName(names, chosen));
    return index < 0 ? 0 : static_cast<int>(index) + 1;
}

QString ExistingPresetName(const QStringList& names, const QString& name) {
    // The first match wins, in the names' order.
    for (const QString& existing : names)
        if (existing.compare(name, Qt::CaseInsensitive) == 0)
            return existing;
    return {};
}

QString InvalidPresetNameMessage(const QString& name) {
    return QStringLiteral("\"%1\" cannot be a preset name. A name must not be empty or hold "
                          "\"]\".")
        .arg(name);
}

QString ReplacePresetQuestion(const QString& name) {
    return QStringLiteral("A preset named \"%1\" exists already. Replace it?").arg(name);
}

QString DeletePresetQuestion(const QString& name) {
    return QStringLiteral("Delete the preset \"%1\"?").arg(name);
}

QString MissingPresetMessage(const QString& name) {
    return QStringLiteral("The preset \"%1\" is no longer in the settings file.").arg(name);
}
