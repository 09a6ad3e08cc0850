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
