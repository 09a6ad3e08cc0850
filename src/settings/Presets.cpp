/*
 * Stores named presets as sections of the settings file and lays them over the main record. The
 * free functions work on a given file or path. Each one that writes reads the file anew, changes
 * only the sections it names and writes it back once. TPresetStore ties those steps to the
 * application's record: Choose and Restored resolve a preset over the file's main settings through
 * LoadPresetSettings. The chosen name is kept under ChosenPresetKey in MainFormSection.
 */
#include "settings/Presets.h"

#include "platform/Exceptions.h"
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"

QString PresetSection(const QString& name) {
    return PresetSectionPrefix + name;
}

// Rejects names that would break the section header line or would change when PresetNames trims
// them on reading back; for example " a" would come back as "a".
bool PresetNameValid(const QString& name) {
    return !name.isEmpty() && name == name.trimmed() && !name.contains(QLatin1Char(']')) &&
           !name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r'));
}

QStringList PresetNames(const TIniFile& ini) {
    QStringList names;
    for (const QString& section : ini.Sections())
        if (section.startsWith(PresetSectionPrefix, Qt::CaseInsensitive)) {
            // The prefix matches without case and the rest is trimmed, so a section "preset  Web "
            // gives "Web". A section holding only the prefix gives an empty name and is skipped.
            const QString name = section.mid(PresetSectionPrefix.size()).trimmed();
            if (!name.isEmpty())
                names << name;
        }
    return names;
}

QStringList PresetNames(const QString& iniPath) {
    return PresetNames(TIniFile(iniPath));
}

bool PresetExists(const TIniFile& ini, const QString& name) {
    return PresetNameValid(name) && ini.SectionExists(PresetSection(name));
}

bool LoadPresetSettings(TSettings& settings, const TIniFile& ini, const QString& name) {
    // The base record is loaded first and stays loaded even when the preset is missing, so the
    // caller always gets the file's settings.
    LoadSettings(settings, ini);
    if (!PresetExists(ini, name))
        return false;
    ReadSettingsSection(settings, ini, PresetSection(name));
    return true;
}

bool LoadPresetSettings(TSettings& settings, const QString& iniPath, const QString& name) {
    return LoadPresetSettings(settings, TIniFile(iniPath), name);
}

void SavePreset(const TSettings& settings, const QString& iniPath, const QString& name) {
    if (!PresetNameValid(name))
        throw EZVError(QStringLiteral("\"%1\" is not a valid preset name.").arg(name));
    TIniFile ini(iniPath);
    WriteSettingsSection(settings, ini, PresetSection(name));
    ini.UpdateFile();
}

bool DeletePreset(const QString& iniPath, const QString& name) {
    if (!PresetNameValid(name))
        return false;
    TIniFile ini(iniPath);
    if (!ini.EraseSection(PresetSection(name)))
        return false;
    ini.UpdateFile();
    return true;
}

TPresetSections ReadPresetSections(const TIniFile& ini) {
    TPresetSections presets;
    for (const QString& name : PresetNames(ini)) {
        // The pair is bound by reference into the list, so keys appended below land in the stored
        // entry. Values are read as raw strings so they are written back unchanged.
        auto& [section, keys] =
            presets.emplace_back(PresetSection(name), QList<std::pair<QString, QString>>());
        for (const QString& key : ini.ReadSection(section))
            keys.append({key, ini.ReadString(section, key, QString())});
    }
    return presets;
}

void WritePresetSections(const TPresetSections& presets, const QString& iniPath) {
    // With nothing to restore, the file is neither opened nor written.
    if (presets.isEmpty())
        return;
    TIniFile ini(iniPath);
    for (const auto& [section, keys] : presets)
        for (const auto& [key, value] : keys)
            ini.WriteString(section, key, value);
    ini.UpdateFile();
}

bool TPresetStore::Choose(const QString& name) {
    TIniFile ini(FIniPath);
    // Loaded into a local record so that a missing preset or a throwing UpdateFile leaves
    // FSettings untouched; it is assigned only after the write returns.
    TSettings chosen;
    if (!LoadPresetSettings(chosen, ini, name))
        return false;
    WriteSettings(chosen, ini);
    ini.WriteString(MainFormSection, ChosenPresetKey, name);
    ini.UpdateFile();
    FSettings = chosen;
    return true;
}

void TPresetStore::SaveAs(const QString& name) {
    if (!PresetNameValid(name))
        throw EZVError(QStringLiteral("\"%1\" is not a valid preset name.").arg(name));
    TIniFile ini(FIniPath);
    WriteSettingsSection(FSettings, ini, PresetSection(name));
    // The same record also becomes the main sections, so those hold exactly what the preset holds.
    WriteSettings(FSettings, ini);
    ini.WriteString(MainFormSection, ChosenPresetKey, name);
    ini.UpdateFile();
}

bool TPresetStore::Delete(const QString& name) {
    if (!PresetNameValid(name))
        return false;
    TIniFile ini(FIniPath);
    if (!ini.EraseSection(PresetSection(name)))
        return false;
    // Compared without case, as preset names match, so deleting "web" clears a chosen "Web".
    if (ini.ReadString(MainFormSection, ChosenPresetKey, {}).compare(name, Qt::CaseInsensitive) ==
        0)
        ini.WriteString(MainFormSection, ChosenPresetKey, QString());
    ini.UpdateFile();
    return true;
}

void TPresetStore::KeepChosen(const QString& name) {
    TIniFile ini(FIniPath);
    // An exact compare skips the write when nothing changed; a name differing only in case is
    // still written.
    if (ini.ReadString(MainFormSection, ChosenPresetKey, {}) == name)
        return;
    ini.WriteString(MainFormSection, ChosenPresetKey, name);
    ini.UpdateFile();
}

QString TPresetStore::Restored(const TIniFile& ini) const {
    const QString name = ini.ReadString(MainFormSection, ChosenPresetKey, {});
    TSettings preset;
    if (name.isEmpty() || !LoadPresetSettings(preset, ini, name))
        return {};
    // Any field that differs from the preset resolved over the file, such as a quality edited
    // since, yields no name.
    return preset == FSettings ? name : QString();
}
