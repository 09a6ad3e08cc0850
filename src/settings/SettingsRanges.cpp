/*
 * Brings a settings record into the ranges its editors allow, working on a copy so the record
 * keeps what the file holds. Also checks whether the output folder may have been cut by the
 * settings file's string limit.
 */
#include "settings/SettingsRanges.h"

#include "settings/IniFile.h"
#include "settings/OptionLists.h"

#include <algorithm>

namespace {

constexpr TValueRange SizeIndex{0, 2};
constexpr TValueRange ListStyle{0, 1};
constexpr TValueRange FontSize{1, 1000};

void Clamp(int& value, TValueRange range) {
    value = std::clamp(value, range.Min, range.Max);
}

} // namespace

TSettings UsableSettings(const TSettings& settings) {
    TSettings usable = settings;
    Clamp(usable.JPG_QUALITY, QualityRange);
    for (int* size : {&usable.THUMB_WIDTH, &usable.THUMB_HEIGHT, &usable.MEDIUM_WIDTH,
                      &usable.MEDIUM_HEIGHT, &usable.LARGE_WIDTH, &usable.LARGE_HEIGHT})
        Clamp(*size, SizeRange);
    Clamp(usable.EMAIL_DIMENSION, SizeIndex);
    Clamp(usable.BORDER_WIDTH, BorderWidthRange);
    // A known format keeps its spelling, which decides whether the quality is set.
    if (OutputFormatIndex(usable.OUTPUT_FORMAT) < 0)
        usable.OUTPUT_FORMAT = OutputFormatItems().first();
    // LIST_ICONS is a byte, so it is clamped as an int and cast back; with ListStyle only 0 and 1
    // remain.
    usable.LIST_ICONS = static_cast<quint8>(
        std::clamp(static_cast<int>(usable.LIST_ICONS), ListStyle.Min, ListStyle.Max));
    Clamp(usable.MAX_SIZE, MaxSizeRange);
    Clamp(usable.CONN_SPEED, ConnSpeedRange);
    for (int* position :
         {&usable.WATERMARK_X, &usable.WATERMARK_Y, &usable.ANNOTATION_X, &usable.ANNOTATION_Y})
        Clamp(*position, PositionRange);
    // The upper bound follows the name list: 32 operator names give 0..31, and the 11 gravity
    // names below give 0..10.
    Clamp(usable.WATERMARK_OPERATOR, {0, static_cast<int>(ComposeOperatorNames().size()) - 1});
    Clamp(usable.ANNOTATION_GRAVITY, {0, static_cast<int>(GravityNames().size()) - 1});
    Clamp(usable.ANNOTATION_FONT_SIZE, FontSize);
    return usable;
}

bool OutputFolderUsable(const TSettings& settings) {
    // A folder of 2047 characters or more is treated as possibly cut.
    return settings.OUTPUT_FOLDER.size() < TIniFile::MaxStringLength;
}
