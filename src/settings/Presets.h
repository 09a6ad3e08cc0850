#pragma once

#include "settings/Settings.h"

#include <QString>
#include <QStringList>

class TIniFile;

// A preset is a named set of settings kept in the settings file as a section "Preset NAME". It
// holds any keys of the record; what it lacks comes from the record's own sections. Names
// match without regard to case, as section names do.
inline const QString PresetSectionPrefix = QStringLiteral("Preset ");

// The section that holds the preset.
QString PresetSection(const QString& name);
// A name a section line can hold: not empty, no "]", no line break, no spaces around it.
bool PresetNameValid(const QString& name);

// The presets' names, in file order.
QStringList PresetNames(const TIniFile& ini);
QStringList PresetNames(const QString& iniPath);
bool PresetExists(const TIniFile& ini, const QString& name);

// The record as LoadSettings gives it, then the preset's keys over it. False, and the record
// as LoadSettings gives it, when the file has no such preset.
bool LoadPresetSettings(TSettings& settings, const TIniFile& ini, const QString& name);
bool LoadPresetSettings(TSettings& settings, const QString& iniPath, const QString& name);

// Stores every key of the record as the preset (replacing one of the same name, wherever it
// stands); every other section and key of the file stays as it was. Raises EIniFileException
// as SaveSettings does, and EZVError for a name that is not valid.
void SavePreset(const TSettings& settings, const QString& iniPath, const QString& name);
// Takes the preset out of the file; false, and the file not written, when there was none.
bool DeletePreset(const QString& iniPath, const QString& name);
