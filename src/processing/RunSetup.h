#pragma once

#include <QString>

#include <memory>

struct TSettings;
class TMagickImage;

// The run flags with the decorations that are switched on added.
quint8 AddDecorationFlags(quint8 flags, bool border, bool watermark, bool annotation);

// The run flags with the decorations the settings switch on: what the window's run gets from
// the ticked boxes once they are collected into the settings.
quint8 SettingsRunFlags(quint8 flags, const TSettings& settings);

// The watermark a run composites: the picture of `file`, or none when it is no file or no
// picture the image library can load.
std::unique_ptr<TMagickImage> LoadWatermarkImage(const QString& file);
