/*
 * Maps every settings field to an INI key and section through three tables of member pointers, and
 * loads, saves and overlays records through them. ReadKey and WriteKey dispatch on the field's
 * type with std::visit, so each table entry needs only a name and a member pointer. LoadSettings
 * reads every key with a fixed default, while ReadSettingsSection overlays only the keys a section
 * holds. The writers open the file, change the keys and write it once with UpdateFile. The main
 * window's placement is stored the same way in MainFormSection.
 */
#include "settings/SettingsStore.h"

#include "platform/DesktopFolder.h"
#include "platform/UserFolders.h"
#include "settings/IniFile.h"

#include <QCoreApplication>

#include <algorithm>
#include <variant>
#include <vector>

namespace {

using TField = std::variant<int TSettings::*, bool TSettings::*, QString TSettings::*,
                            TColor TSettings::*, quint8 TSettings::*>;

// One table entry: the key text, the member it fills, and the section, which is "Options" unless a
// macro names another.
struct TKey {
    QString Name;
    TField Field;
    QString Section = OptionsSection;
};

// The stringized member name becomes the key, so renaming a field renames its key in the file.
#define ZV_KEY(name)                                                                               \
    TKey {                                                                                         \
        QStringLiteral(#name), &TSettings::name                                                    \
    }
#define ZV_PHOTOS_KEY(name)                                                                        \
    TKey {                                                                                         \
        QStringLiteral(#name), &TSettings::name, PhotosSection                                     \
    }
#define ZV_OUTPUT_KEY(name)                                                                        \
    TKey {                                                                                         \
        QStringLiteral(#name), &TSettings::name, OutputSection                                     \
    }

const std::vector<TKey>& KeyTable() {
    static const std::vector<TKey> keys = {
        ZV_KEY(JPG_QUALITY),
        ZV_KEY(THUMB_WIDTH),
        ZV_KEY(THUMB_HEIGHT),
        ZV_KEY(MEDIUM_WIDTH),
        ZV_KEY(MEDIUM_HEIGHT),
        ZV_KEY(LARGE_WIDTH),
        ZV_KEY(LARGE_HEIGHT),
        ZV_KEY(PROCESS_THUMB),
        ZV_KEY(PROCESS_MEDIUM),
        ZV_KEY(PROCESS_LARGE),
        ZV_KEY(RQ_HIGH),
        ZV_KEY(PREFIX_INCLUDED),
        ZV_KEY(EMAIL_DIMENSION),
        ZV_KEY(OUTPUT_FOLDER),
        ZV_KEY(BORDER_USE),
        ZV_KEY(BORDER_COLOR),
        ZV_KEY(BORDER_WIDTH),
        ZV_KEY(OUTPUT_FORMAT),
        ZV_KEY(LIST_ICONS),
        ZV_KEY(SHOW_PREVIEW),
        ZV_KEY(OPEN_AFTER_PROC),
        ZV_KEY(MAX_SIZE),
        ZV_KEY(CONN_SPEED),
        ZV_KEY(PICTURE_TASK),
        ZV_KEY(XP_BAR),
        ZV_KEY(CUSTOM_PREFIX),
        ZV_KEY(WATERMARK_ACTIVE),
        ZV_KEY(WATERMARK_FILE),
        ZV_KEY(WATERMARK_X),
        ZV_KEY(WATERMARK_Y),
        ZV_KEY(WATERMARK_OPERATOR),
        ZV_KEY(ANNOTATION_FONT_NAME),
        ZV_KEY(ANNOTATION_FONT_SIZE),
        ZV_KEY(ANNOTATION_FONT_COLOR),
        ZV_KEY(ANNOTATION_X),
        ZV_KEY(ANNOTATION_Y),
        ZV_KEY(ANNOTATION_TEXT),
        ZV_KEY(ANNOTATION_ACTIVE),
        ZV_KEY(ANNOTATION_GRAVITY),
    };
    return keys;
}

// Kept out of "Options", whose keys other programs read as a fixed set.
const std::vector<TKey>& PhotosKeyTable() {
    static const std::vector<TKey> keys = {
        ZV_PHOTOS_KEY(AUTO_ORIENT),
        ZV_PHOTOS_KEY(STRIP_METADATA),
    };
    return keys;
}

const std::vector<TKey>& OutputKeyTable() {
    static const std::vector<TKey> keys = {
        ZV_OUTPUT_KEY(KEEP_FOLDERS),    ZV_OUTPUT_KEY(NO_ENLARGE),
        ZV_OUTPUT_KEY(LARGE_MAX_KB),    ZV_OUTPUT_KEY(MEDIUM_MAX_KB),
        ZV_OUTPUT_KEY(THUMB_MAX_KB),    ZV_OUTPUT_KEY(DECORATE_LARGE),
        ZV_OUTPUT_KEY(DECORATE_MEDIUM), ZV_OUTPUT_KEY(DECORATE_THUMB),
    };
    return keys;
}

#undef ZV_KEY
#undef ZV_PHOTOS_KEY
#undef ZV_OUTPUT_KEY

// Every key of the record, table by table in file order: what a load, a save and a preset go
// over.
const std::vector<const std::vector<TKey>*>& KeyTables() {
    // The table order is the order every load, save and preset overlay goes through.
    static const std::vector<const std::vector<TKey>*> tables = {&KeyTable(), &PhotosKeyTable(),
                                                                 &OutputKeyTable()};
    return tables;
}

template <class... Ts> struct TOverloaded : Ts... { using Ts::operator()...; };

// Each type reads with the default's value of that same field, so the caller decides whether a
// missing key falls back to built-in defaults or to the record's current value.
void ReadKey(const TIniFile& ini, const TKey& key, const TSettings& defaults, TSettings& settings) {
    std::visit(TOverloaded{
                   [&](int TSettings::*f) {
                       settings.*f = ini.ReadInteger(key.Section, key.Name, defaults.*f);
                   },
                   [&](bool TSettings::*f) {
                       settings.*f = ini.ReadBool(key.Section, key.Name, defaults.*f);
                   },
                   [&](QString TSettings::*f) {
                       settings.*f = ini.ReadString(key.Section, key.Name, defaults.*f);
                   },
                   // Colours are held as the integer the file stores, bit for bit.
                   [&](TColor TSettings::*f) {
                       settings.*f = static_cast<TColor>(
                           ini.ReadInteger(key.Section, key.Name, static_cast<int>(defaults.*f)));
                   },
                   // A byte keeps the nearest value it can hold, never a wrapped one.
                   [&](quint8 TSettings::*f) {
                       // A stored 300 becomes 255 and -4 becomes 0.
                       settings.*f = static_cast<quint8>(
                           std::clamp(ini.ReadInteger(key.Section, key.Name, defaults.*f), 0, 255));
                   },
               },
               key.Field);
}

// A byte and a colour are written as plain integers, matching how ReadKey reads them back.
void WriteKey(TIniFile& ini, const TKey& key, const TSettings& settings) {
    std::visit(
        TOverloaded{
            [&](int TSettings::*f) { ini.WriteInteger(key.Section, key.Name, settings.*f); },
            [&](bool TSettings::*f) { ini.WriteBool(key.Section, key.Name, settings.*f); },
            [&](QString TSettings::*f) { ini.WriteString(key.Section, key.Name, settings.*f); },
            [&](TColor TSettings::*f) {
                ini.WriteInteger(key.Section, key.Name, static_cast<int>(settings.*f));
            },
            [&](quint8 TSettings::*f) { ini.WriteInteger(key.Section, key.Name, settings.*f); },
        },
        key.Field);
}

const QString WindowStateKey = QStringLiteral("WindowState");
const QString LeftKey = QStringLiteral("Left");
const QString TopKey = QStringLiteral("Top");
const QString WidthKey = QStringLiteral("Width");
const QString HeightKey = QStringLiteral("Height");
const QString FastOptionsVisibleKey = QStringLiteral("FastOptionsVisible");

constexpr int DefaultWindowWidth = 768;
constexpr int DefaultWindowHeight = 530;

} // namespace

const QStringList& SettingsKeyNames() {
    // Built once from the table, so the names keep the table's order.
    static const QStringList names = [] {
        QStringList list;
        for (const TKey& key : KeyTable())
            list << key.Name;
        return list;
    }();
    return names;
}

const QStringList& PhotosKeyNames() {
    static const QStringList names = [] {
        QStringList list;
        for (const TKey& key : PhotosKeyTable())
            list << key.Name;
        return list;
    }();
    return names;
}

const QStringList& OutputKeyNames() {
    static const QStringList names = [] {
        QStringList list;
        for (const TKey& key : OutputKeyTable())
            list << key.Name;
        return list;
    }();
    return names;
}

// Takes the executable's name without its last extension: "/opt/zv/zv.bin" gives slash 7, dot 10
// and name "zv", in folder "/opt/zv/". A dot before the last slash, as in "/opt/a.b/zv", is
// ignored, and the length -1 takes the rest, "zv".
QString SettingsFilePath() {
    const QString exe = QCoreApplication::applicationFilePath();
    const qsizetype slash = exe.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = exe.lastIndexOf(QLatin1Char('.'));
    const QString name = exe.mid(slash + 1, dot > slash ? dot - slash - 1 : -1);
    return WritableSettingsFile(exe.left(slash + 1), name + QStringLiteral(".ini"));
}

void LoadSettings(TSettings& settings, const QString& iniPath) {
    LoadSettings(settings, TIniFile(iniPath));
}

void LoadSettings(TSettings& settings, const TIniFile& ini) {
    // Every field is read with these built-in defaults, never with what the record held, so a key
    // missing from the file resets its field. The output folder default is computed on each load.
    TSettings defaults;
    defaults.OUTPUT_FOLDER = DefaultOutputFolder();
    for (const std::vector<TKey>* table : KeyTables())
        for (const TKey& key : *table)
            ReadKey(ini, key, defaults, settings);
}

void ReadSettingsSection(TSettings& settings, const TIniFile& ini, const QString& section) {
    for (const std::vector<TKey>* table : KeyTables())
        for (TKey key : *table) {
            key.Section = section;
            // Only keys the section holds are read, with the current record as defaults, so a
            // preset lacking a key leaves that field as loaded before.
            if (ini.ValueExists(section, key.Name))
                ReadKey(ini, key, TSettings(settings), settings);
        }
}

// Writes every key, not only those that differ, so the section holds the full record.
void WriteSettingsSection(const TSettings& settings, TIniFile& ini, const QString& section) {
    for (const std::vector<TKey>* table : KeyTables())
        for (TKey key : *table) {
            key.Section = section;
            WriteKey(ini, key, settings);
        }
}

void WriteSettings(const TSettings& settings, TIniFile& ini) {
    for (const std::vector<TKey>* table : KeyTables())
        for (const TKey& key : *table)
            WriteKey(ini, key, settings);
}

// Writes only the record's keys into the file as read, so other sections, presets and window keys
// stay as they were.
void SaveSettings(const TSettings& settings, const QString& iniPath) {
    TIniFile ini(iniPath);
    WriteSettings(settings, ini);
    ini.UpdateFile();
}

// A 1920x1080 screen gives 576, 275, 768, 530; a 600-pixel-wide screen gives a left of (600 - 768)
// / 2 = -84.
QRect DefaultWindowBounds(QSize screen) {
    // Division truncates toward zero, also for a screen smaller than the window.
    return QRect((screen.width() - DefaultWindowWidth) / 2,
                 (screen.height() - DefaultWindowHeight) / 2, DefaultWindowWidth,
                 DefaultWindowHeight);
}

TWindowPlacement ReadWindowPlacement(const QString& iniPath, QSize screen) {
    return ReadWindowPlacement(TIniFile(iniPath), screen);
}

TWindowPlacement ReadWindowPlacement(const TIniFile& ini, QSize screen) {
    TWindowPlacement placement;
    // A missing state, or one outside Normal..Maximized, reads as Normal.
    placement.WindowState =
        ini.ReadInteger(MainFormSection, WindowStateKey, TWindowPlacement::Normal);
    if (placement.WindowState < TWindowPlacement::Normal ||
        placement.WindowState > TWindowPlacement::Maximized)
        placement.WindowState = TWindowPlacement::Normal;
    // Bounds are read only for a normal window, and the defaults centre it on the given screen.
    if (placement.WindowState == TWindowPlacement::Normal) {
        const QRect def = DefaultWindowBounds(screen);
        placement.NormalBounds = QRect(ini.ReadInteger(MainFormSection, LeftKey, def.left()),
                                       ini.ReadInteger(MainFormSection, TopKey, def.top()),
                                       ini.ReadInteger(MainFormSection, WidthKey, def.width()),
                                       ini.ReadInteger(MainFormSection, HeightKey, def.height()));
    }
    placement.FastOptionsVisible = ini.ReadBool(MainFormSection, FastOptionsVisibleKey, true);
    return placement;
}

void WriteWindowPlacement(const QString& iniPath, const TWindowPlacement& placement) {
    TIniFile ini(iniPath);
    ini.WriteInteger(MainFormSection, WindowStateKey, placement.WindowState);
    // Bounds are written only for a normal window that has them, so a maximised window leaves the
    // last normal bounds in the file.
    if (placement.WindowState == TWindowPlacement::Normal && placement.NormalBounds) {
        const QRect& bounds = *placement.NormalBounds;
        ini.WriteInteger(MainFormSection, LeftKey, bounds.left());
        ini.WriteInteger(MainFormSection, TopKey, bounds.top());
        ini.WriteInteger(MainFormSection, WidthKey, bounds.width());
        ini.WriteInteger(MainFormSection, HeightKey, bounds.height());
    }
    ini.WriteBool(MainFormSection, FastOptionsVisibleKey, placement.FastOptionsVisible);
    ini.UpdateFile();
}
