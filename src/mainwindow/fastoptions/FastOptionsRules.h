#pragma once

#include "processing/RunSetup.h"
#include "settings/OptionLists.h"
#include "settings/Settings.h"
#include "settings/SettingsRanges.h"
#include "settings/sheets/SheetRules.h"

#include <QStringList>

// The items of the output dimension list; an item's index is the shown size.
enum TShownSize : int { ShownLarge = 0, ShownMedium = 1, ShownThumbnail = 2 };
const QStringList& OutputDimensionItems();

// Width, height and "Include in resizing" of one shown size.
struct TSizeValues {
    int Width = 0;
    int Height = 0;
    bool Include = false;

    bool operator==(const TSizeValues&) const = default;
};
TSizeValues ShownSizeValues(const TSettings& settings, int shownSize);
void StoreShownSizeValues(TSettings& settings, int shownSize, const TSizeValues& values);

// The panel's size boxes.
inline constexpr TSpinRange SizeSpin{SizeRange.Min, SizeRange.Max, 5};

// The preset list: "(current settings)" first, then the presets by name in file order.
inline const QString CurrentSettingsItem = QStringLiteral("(current settings)");
QStringList PresetItems(const QStringList& names);
// The item that shows the chosen preset (names match without regard to case); the first item
// for none or a name no longer there.
int PresetItemIndex(const QStringList& names, const QString& chosen);

// The texts of the preset controls.
inline const QString SavePresetCaption = QStringLiteral("Save as preset");
inline const QString PresetNamePrompt = QStringLiteral("Preset name:");
QString InvalidPresetNameMessage(const QString& name);
QString ReplacePresetQuestion(const QString& name);
QString DeletePresetQuestion(const QString& name);
QString MissingPresetMessage(const QString& name);
// The existing preset a typed name stands for (same name without regard to case); empty for a
// new one.
QString ExistingPresetName(const QStringList& names, const QString& name);
