#pragma once

#include <QtGlobal>

// Colours in the layout 0x00BBGGRR, red in the lowest byte.
using TColor = quint32;
