#pragma once

#include "settings/Settings.h"

// The widest range any editor of a value allows, so that nothing an editor stores changes.
struct TValueRange {
    int Min;
    int Max;
};
inline constexpr TValueRange QualityRange{0, 100};
inline constexpr TValueRange SizeRange{1, 10000};
inline constexpr TValueRange BorderWidthRange{1, 100};
inline constexpr TValueRange PositionRange{0, 10000};
// MAX_SIZE in KB and CONN_SPEED in bits per second.
inline constexpr TValueRange MaxSizeRange{10, 100000};
inline constexpr TValueRange ConnSpeedRange{1, 1000000000};

// The settings as a run and the image list use them: every value inside the range its
// editors allow, the output format one of the list's (JPG for an empty or unknown one, a known one
// as it is spelt). The
// record itself keeps what the file holds until an editor stores a value.
TSettings UsableSettings(const TSettings& settings);

// Whether the output folder can be used as it stands: a name as long as the settings file
// gives back may have been cut there, and would send the outputs into another folder.
bool OutputFolderUsable(const TSettings& settings);
