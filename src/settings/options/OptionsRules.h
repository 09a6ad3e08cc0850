#pragma once

#include "settings/sheets/SheetRules.h"
#include "settings/SettingsRanges.h"

#include <QStringList>

#include <optional>

// The connection types: eleven that stand for a fixed speed, then "Other...", whose speed is
// typed.
const QStringList& ConnectionTypeItems();
inline constexpr int OtherConnectionType = 11;
// The speed a type stands for, in bits per second; none for "Other..." and for no type.
std::optional<int> ConnectionTypeSpeed(int type);
// The first type whose speed equals the speed; "Other..." when none does.
int ConnectionTypeForSpeed(int speed);

// The spin boxes of the options dialog that the panel does not have.
inline constexpr TSpinRange MaxSizeSpin{MaxSizeRange.Min, MaxSizeRange.Max, 10};
inline constexpr TSpinRange ConnSpeedSpin{ConnSpeedRange.Min, ConnSpeedRange.Max, 10};
// The dialog's width and height boxes end where the size tool's horizontal slider does.
inline constexpr TSpinRange DimensionSpin{SizeRange.Min, 2000, 5};
// A size budget in KB; 0 is none.
inline constexpr TSpinRange MaxKbSpin{0, 100000, 10};
