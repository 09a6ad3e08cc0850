#pragma once

#include "settings/Settings.h"

#include <QString>
#include <QStringList>

#include <utility>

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

// The presets' sections as the file holds them, key by key, to be written back into a file
// that was made anew.
using TPresetSections = QList<std::pair<QString, QList<std::pair<QString, QString>>>>;
TPresetSections ReadPresetSections(const TIniFile& ini);
// Writes the sections into the file, over what it holds of them. Raises EIniFileException.
void WritePresetSections(const TPresetSections& presets, const QString& iniPath);

// The key of "MainForm" that keeps the preset chosen in the window; empty for none.
inline const QString ChosenPresetKey = QStringLiteral("ChosenPreset");

// The presets of the program's settings file as the window offers them, over its one record.
// Every change is one write of the file; every other section and key stays as it was. Writes
// raise EIniFileException as SaveSettings does.
class TPresetStore {
public:
    TPresetStore(TSettings& settings, const QString& iniPath)
        : FSettings(settings)
        , FIniPath(iniPath) {}

    QStringList Names() const { return PresetNames(FIniPath); }
    // The preset over the file's settings (as a run without a window resolves it) becomes the
    // record and the stored current settings, and the chosen preset. False, and nothing
    // changed, when the file has no such preset.
    bool Choose(const QString& name);
    // Stores the record as the preset, as the current settings and as the chosen preset.
    void SaveAs(const QString& name);
    // Takes the preset out (and the chosen name, when it was that one); false when there was
    // none. The record stays as it is.
    bool Delete(const QString& name);
    // Keeps the name as the chosen preset; empty for none.
    void KeepChosen(const QString& name);
    // The chosen preset kept in the file while that preset still gives the record exactly;
    // empty otherwise (no name, no such preset, or settings changed since).
    QString Restored(const TIniFile& ini) const;

private:
    TSettings& FSettings;
    QString FIniPath;
};
