/*
 * Checks how a TSettings record is stored with SaveSettings and read with LoadSettings. Keys are
 * spread over the Options, Photos and Output sections in a fixed order, values are decoded with
 * fallbacks to defaults, hand edits and foreign sections survive a save, and a refused save leaves
 * the old file. It also covers UsableSettings bringing a copy of the record into the editor's
 * ranges, the settings path beside the executable, the window placement in MainForm, and the texts
 * of the option lists. Defaults and Changed differ in every field, so a round trip that drops or
 * swaps any field shows as inequality.
 */
#include "TestSupport.h"
#include "TinyDisk.h"
#include "platform/DesktopFolder.h"
#include "platform/OutputEncoders.h"
#include "settings/IniFile.h"
#include "settings/OptionLists.h"
#include "settings/SettingsRanges.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

using namespace ZVTest;

namespace {

// This is the record LoadSettings gives when the file holds nothing: the default-constructed
// fields, with the folder that DefaultOutputFolder returns.
TSettings Defaults() {
    TSettings settings;
    settings.OUTPUT_FOLDER = DefaultOutputFolder();
    return settings;
}

// A record in which every field differs from its default.
TSettings Changed() {
    TSettings s;
    s.JPG_QUALITY = 85;
    s.THUMB_WIDTH = 120;
    s.THUMB_HEIGHT = 90;
    s.MEDIUM_WIDTH = 400;
    s.MEDIUM_HEIGHT = 300;
    s.LARGE_WIDTH = 1024;
    s.LARGE_HEIGHT = 768;
    s.PROCESS_THUMB = false;
    s.PROCESS_MEDIUM = false;
    s.PROCESS_LARGE = false;
    s.RQ_HIGH = true;
    s.PREFIX_INCLUDED = false;
    s.EMAIL_DIMENSION = 0;
    // Values with spaces and non-ASCII letters, with '=' in a path and with ';' inside the text
    // show that a value is split at its first '=' only and is not cut at a later ';'.
    s.OUTPUT_FOLDER = QStringLiteral("/srv/photos/Ausgabe für Web/");
    s.BORDER_USE = true;
    s.BORDER_COLOR = 0x00FF8000;
    s.BORDER_WIDTH = 7;
    s.OUTPUT_FORMAT = QStringLiteral("PNG");
    s.LIST_ICONS = 1;
    s.SHOW_PREVIEW = false;
    s.OPEN_AFTER_PROC = false;
    s.MAX_SIZE = 1200;
    s.CONN_SPEED = 1000000;
    s.PICTURE_TASK = false;
    s.XP_BAR = false;
    s.CUSTOM_PREFIX = QStringLiteral("web-");
    s.WATERMARK_ACTIVE = true;
    s.WATERMARK_FILE = QStringLiteral("/home/u/mark=1.png");
    s.WATERMARK_X = 20;
    s.WATERMARK_Y = 30;
    s.WATERMARK_OPERATOR = 31;
    s.ANNOTATION_FONT_NAME = QStringLiteral("/usr/share/fonts/x/DejaVuSans-Bold.ttf");
    s.ANNOTATION_FONT_SIZE = 22;
    s.ANNOTATION_FONT_COLOR = 255;
    s.ANNOTATION_X = 40;
    s.ANNOTATION_Y = 50;
    s.ANNOTATION_TEXT = QStringLiteral("© 2024 ; not a comment");
    s.ANNOTATION_ACTIVE = true;
    s.ANNOTATION_GRAVITY = 9;
    s.AUTO_ORIENT = false;
    s.STRIP_METADATA = true;
    s.KEEP_FOLDERS = true;
    s.NO_ENLARGE = true;
    s.LARGE_MAX_KB = 300;
    s.MEDIUM_MAX_KB = 120;
    s.THUMB_MAX_KB = 15;
    s.DECORATE_LARGE = false;
    s.DECORATE_MEDIUM = false;
    s.DECORATE_THUMB = false;
    return s;
}

// The Options keys in the order SaveSettings writes them, 39 in all. The key at index i lands on
// line i + 1 of a fresh file.
const QStringList ExpectedKeys = {
    "JPG_QUALITY",
    "THUMB_WIDTH",
    "THUMB_HEIGHT",
    "MEDIUM_WIDTH",
    "MEDIUM_HEIGHT",
    "LARGE_WIDTH",
    "LARGE_HEIGHT",
    "PROCESS_THUMB",
    "PROCESS_MEDIUM",
    "PROCESS_LARGE",
    "RQ_HIGH",
    "PREFIX_INCLUDED",
    "EMAIL_DIMENSION",
    "OUTPUT_FOLDER",
    "BORDER_USE",
    "BORDER_COLOR",
    "BORDER_WIDTH",
    "OUTPUT_FORMAT",
    "LIST_ICONS",
    "SHOW_PREVIEW",
    "OPEN_AFTER_PROC",
    "MAX_SIZE",
    "CONN_SPEED",
    "PICTURE_TASK",
    "XP_BAR",
    "CUSTOM_PREFIX",
    "WATERMARK_ACTIVE",
    "WATERMARK_FILE",
    "WATERMARK_X",
    "WATERMARK_Y",
    "WATERMARK_OPERATOR",
    "ANNOTATION_FONT_NAME",
    "ANNOTATION_FONT_SIZE",
    "ANNOTATION_FONT_COLOR",
    "ANNOTATION_X",
    "ANNOTATION_Y",
    "ANNOTATION_TEXT",
    "ANNOTATION_ACTIVE",
    "ANNOTATION_GRAVITY",
};

// The Options keys whose stored text must be exactly "1" or "0".
const QStringList BooleanKeys = {
    "PROCESS_THUMB",   "PROCESS_MEDIUM", "PROCESS_LARGE",    "RQ_HIGH",
    "PREFIX_INCLUDED", "BORDER_USE",     "SHOW_PREVIEW",     "OPEN_AFTER_PROC",
    "PICTURE_TASK",    "XP_BAR",         "WATERMARK_ACTIVE", "ANNOTATION_ACTIVE",
};

TEST(SettingsStore, NoFileGivesExactlyTheDefaults) {
    TSandBox box;
    // Starting from Changed shows that LoadSettings replaces every field, not only those the file
    // names.
    TSettings settings = Changed();
    LoadSettings(settings, box.File(QStringLiteral("none.ini")));
    EXPECT_EQ(settings, Defaults());
    EXPECT_TRUE(settings.OUTPUT_FOLDER.endsWith(QLatin1Char('/')));
    // The default folder ends with '/' and exists as a directory after loading.
    EXPECT_TRUE(QFileInfo(settings.OUTPUT_FOLDER).isDir());
    // Loading never creates the settings file.
    EXPECT_FALSE(QFileInfo::exists(box.File(QStringLiteral("none.ini"))));
}

TEST(SettingsStore, FreshFileHoldsEveryKeyInOrder) {
    TSandBox box;
    const QString path = box.File(QStringLiteral("fresh.ini"));
    // Stops the test if the key list differs, since the line indexes below depend on it.
    ASSERT_EQ(SettingsKeyNames(), ExpectedKeys);
    SaveSettings(Defaults(), path);

    const QList<QByteArray> lines = ReadAll(path).split('\n');
    // "Options" with its section line, then "Photos" and "Output" each after an empty line,
    // and a final break.
    ASSERT_EQ(lines.size(), ExpectedKeys.size() + 16);
    EXPECT_EQ(lines.first(), QByteArray("[Options]"));
    // 1 section line plus 39 keys make 40 lines, so mid(40) starts at the blank line before
    // [Photos]. The last empty entry is what split leaves after the final '\n', which gives 39 +
    // 16 = 55 entries.
    EXPECT_EQ(lines.mid(ExpectedKeys.size() + 1),
              QList<QByteArray>({"", "[Photos]", "AUTO_ORIENT=1", "STRIP_METADATA=0", "",
                                 "[Output]", "KEEP_FOLDERS=0", "NO_ENLARGE=0", "LARGE_MAX_KB=0",
                                 "MEDIUM_MAX_KB=0", "THUMB_MAX_KB=0", "DECORATE_LARGE=1",
                                 "DECORATE_MEDIUM=1", "DECORATE_THUMB=1", ""}));
    for (qsizetype i = 0; i < ExpectedKeys.size(); ++i) {
        // i + 1 skips the "[Options]" line.
        const QByteArray line = lines[i + 1];
        SCOPED_TRACE(line.toStdString());
        const qsizetype equals = line.indexOf('=');
        EXPECT_EQ(QString::fromUtf8(line.left(equals)), ExpectedKeys[i]);
        if (BooleanKeys.contains(ExpectedKeys[i])) {
            EXPECT_TRUE(line.mid(equals + 1) == "1" || line.mid(equals + 1) == "0");
        }
    }
    EXPECT_EQ(lines[1], QByteArray("JPG_QUALITY=70"));
    EXPECT_EQ(lines[8], QByteArray("PROCESS_THUMB=1"));
    EXPECT_EQ(lines[11], QByteArray("RQ_HIGH=0"));
    EXPECT_EQ(lines[14], "OUTPUT_FOLDER=" + DefaultOutputFolder().toUtf8());
    EXPECT_EQ(lines[18], QByteArray("OUTPUT_FORMAT=JPG"));

    // Reading back over Changed, rather than over a fresh record, shows that each stored default
    // replaces a changed field.
    TSettings back = Changed();
    LoadSettings(back, path);
    EXPECT_EQ(back, Defaults());
}

TEST(SettingsStore, EveryFieldSurvivesASaveAndLoad) {
    TSandBox box;
    const QString path = box.File(QStringLiteral("all.ini"));
    SaveSettings(Changed(), path);
    TSettings back;
    LoadSettings(back, path);
    // Changed differs from the default in every field, so any field that is not saved or not
    // loaded breaks the equality.
    EXPECT_EQ(back, Changed());
}

TEST(SettingsStore, PhotoKeysRoundTripInTheirOwnSectionAndLeaveOptionsAsTheyAre) {
    TSandBox box;
    const QString path = box.File(QStringLiteral("photos.ini"));
    ASSERT_EQ(PhotosKeyNames(), QStringList({"AUTO_ORIENT", "STRIP_METADATA"}));
    // The four values of bits give every combination of the two photo flags.
    for (int bits = 0; bits < 4; ++bits) {
        SCOPED_TRACE(bits);
        TSettings settings = Defaults();
        settings.AUTO_ORIENT = bits & 1;
        settings.STRIP_METADATA = bits & 2;
        SaveSettings(settings, path);
        const TIniFile ini(path);
        // Options still holds exactly its 39 keys, so photo keys are never added there.
        EXPECT_EQ(ini.ReadSection(OptionsSection), ExpectedKeys);
        EXPECT_EQ(ini.ReadSection(PhotosSection), PhotosKeyNames());
        EXPECT_EQ(ini.ReadString(PhotosSection, QStringLiteral("AUTO_ORIENT"), {}),
                  QLatin1String(bits & 1 ? "1" : "0"));
        EXPECT_EQ(ini.ReadString(PhotosSection, QStringLiteral("STRIP_METADATA"), {}),
                  QLatin1String(bits & 2 ? "1" : "0"));
        TSettings back;
        LoadSettings(back, path);
        EXPECT_EQ(back, settings);
    }
    // An older file without the section reads the photo defaults; one that puts the keys in
    // "Options" is not read from there.
    const QString old = box.WriteText(QStringLiteral("old.ini"), "[Options]\n"
                                                                 "AUTO_ORIENT=0\n"
                                                                 "STRIP_METADATA=1\n");
    TSettings back = Changed();
    LoadSettings(back, old);
    // Changed has AUTO_ORIENT false and STRIP_METADATA true, so the opposite values show the photo
    // defaults were read, and the contrary values in Options were not.
    EXPECT_TRUE(back.AUTO_ORIENT);
    EXPECT_FALSE(back.STRIP_METADATA);
}

TEST(SettingsStore, OutputKeysRoundTripInTheirOwnSection) {
    TSandBox box;
    const QString path = box.File(QStringLiteral("output.ini"));
    ASSERT_EQ(OutputKeyNames(),
              QStringList({"KEEP_FOLDERS", "NO_ENLARGE", "LARGE_MAX_KB", "MEDIUM_MAX_KB",
                           "THUMB_MAX_KB", "DECORATE_LARGE", "DECORATE_MEDIUM", "DECORATE_THUMB"}));
    struct TCase {
        const char* Text;
        std::function<void(TSettings&)> Change;
        const char* Key;
        const char* Stored;
    };
    // Each case changes one field from its default and checks the raw text stored under that key
    // in Output.
    const TCase cases[] = {
        {"keep folders", [](TSettings& s) { s.KEEP_FOLDERS = true; }, "KEEP_FOLDERS", "1"},
        {"no enlarge", [](TSettings& s) { s.NO_ENLARGE = true; }, "NO_ENLARGE", "1"},
        {"large budget", [](TSettings& s) { s.LARGE_MAX_KB = 250; }, "LARGE_MAX_KB", "250"},
        {"medium budget", [](TSettings& s) { s.MEDIUM_MAX_KB = 80; }, "MEDIUM_MAX_KB", "80"},
        {"thumb budget", [](TSettings& s) { s.THUMB_MAX_KB = 9; }, "THUMB_MAX_KB", "9"},
        {"plain large", [](TSettings& s) { s.DECORATE_LARGE = false; }, "DECORATE_LARGE", "0"},
        {"plain medium", [](TSettings& s) { s.DECORATE_MEDIUM = false; }, "DECORATE_MEDIUM", "0"},
        {"plain thumb", [](TSettings& s) { s.DECORATE_THUMB = false; }, "DECORATE_THUMB", "0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TSettings settings = Defaults();
        c.Change(settings);
        SaveSettings(settings, path);
        const TIniFile ini(path);
        EXPECT_EQ(ini.ReadSection(OptionsSection), ExpectedKeys);
        EXPECT_EQ(ini.ReadSection(OutputSection), OutputKeyNames());
        EXPECT_EQ(ini.ReadString(OutputSection, QString::fromLatin1(c.Key), {}),
                  QLatin1String(c.Stored));
        TSettings back;
        LoadSettings(back, path);
        EXPECT_EQ(back, settings);
    }
    // A file from before the section reads today's behaviour.
    const QString old = box.WriteText(QStringLiteral("old.ini"), "[Options]\nNO_ENLARGE=1\n");
    TSettings back = Changed();
    LoadSettings(back, old);
    // Changed sets each of these fields away from its default (LARGE_MAX_KB 300, DECORATE_THUMB
    // false), so these checks show the Output defaults were loaded. NO_ENLARGE=1 in Options is not
    // read.
    EXPECT_FALSE(back.KEEP_FOLDERS);
    EXPECT_FALSE(back.NO_ENLARGE);
    EXPECT_EQ(back.LARGE_MAX_KB, 0);
    EXPECT_TRUE(back.DECORATE_THUMB);
}

TEST(SettingsStore, IncludeFlagsAreStoredIndependently) {
    TSandBox box;
    const QString path = box.File(QStringLiteral("flags.ini"));
    // The eight values of bits cover every combination of the three include flags, so a flag
    // stored under another's key would show.
    for (int bits = 0; bits < 8; ++bits) {
        SCOPED_TRACE(bits);
        TSettings settings = Defaults();
        settings.PROCESS_THUMB = bits & 1;
        settings.PROCESS_MEDIUM = bits & 2;
        settings.PROCESS_LARGE = bits & 4;
        SaveSettings(settings, path);
        TSettings back;
        LoadSettings(back, path);
        EXPECT_EQ(back.PROCESS_THUMB, settings.PROCESS_THUMB);
        EXPECT_EQ(back.PROCESS_MEDIUM, settings.PROCESS_MEDIUM);
        EXPECT_EQ(back.PROCESS_LARGE, settings.PROCESS_LARGE);
    }
}

TEST(SettingsStore, ValuesAreDecodedAsWritten) {
    struct TCase {
        const char* Line;
        std::function<bool(const TSettings&)> Holds;
    };
    // Each file holds one line in Options and is loaded over Changed, so every other field must
    // come back at its default. A value that is no integer, such as letters or an empty text,
    // gives the key's default: JPG_QUALITY 70, PROCESS_THUMB true, RQ_HIGH false. So "yes" reads
    // as true and "true" as false. Any nonzero integer is true, as with 2 and -1. "$5A" is 90, and
    // 250 is kept as stored, since limits belong to UsableSettings. An empty OUTPUT_FORMAT stays
    // empty rather than falling back to JPG, and string values are trimmed.
    const TCase cases[] = {
        {"JPG_QUALITY=0x50", [](const TSettings& s) { return s.JPG_QUALITY == 80; }},
        {"JPG_QUALITY=letters", [](const TSettings& s) { return s.JPG_QUALITY == 70; }},
        {"JPG_QUALITY=", [](const TSettings& s) { return s.JPG_QUALITY == 70; }},
        {"JPG_QUALITY=$5A", [](const TSettings& s) { return s.JPG_QUALITY == 90; }},
        {"JPG_QUALITY=250", [](const TSettings& s) { return s.JPG_QUALITY == 250; }},
        {"CONN_SPEED=-1", [](const TSettings& s) { return s.CONN_SPEED == -1; }},
        {"PROCESS_THUMB=0", [](const TSettings& s) { return !s.PROCESS_THUMB; }},
        {"PROCESS_THUMB=2", [](const TSettings& s) { return s.PROCESS_THUMB; }},
        {"RQ_HIGH=-1", [](const TSettings& s) { return s.RQ_HIGH; }},
        {"PROCESS_THUMB=yes", [](const TSettings& s) { return s.PROCESS_THUMB; }},
        {"RQ_HIGH=true", [](const TSettings& s) { return !s.RQ_HIGH; }},
        {"BORDER_COLOR=255", [](const TSettings& s) { return s.BORDER_COLOR == 0x0000FF; }},
        {"BORDER_COLOR=0xFF0000", [](const TSettings& s) { return s.BORDER_COLOR == 0xFF0000; }},
        {"LIST_ICONS=1", [](const TSettings& s) { return s.LIST_ICONS == 1; }},
        // A byte holds the nearest value it can, never a wrapped one (300 would be 44).
        {"LIST_ICONS=300", [](const TSettings& s) { return s.LIST_ICONS == 255; }},
        {"LIST_ICONS=-7", [](const TSettings& s) { return s.LIST_ICONS == 0; }},
        {"OUTPUT_FORMAT=", [](const TSettings& s) { return s.OUTPUT_FORMAT.isEmpty(); }},
        {"CUSTOM_PREFIX= web- ", [](const TSettings& s) { return s.CUSTOM_PREFIX == "web-"; }},
        {"OUTPUT_FOLDER=/data/out/",
         [](const TSettings& s) { return s.OUTPUT_FOLDER == "/data/out/"; }},
        {"Unknown=1", [](const TSettings& s) { return s == Defaults(); }},
    };
    // One sandbox serves all cases, and each case writes decode.ini again.
    TSandBox box;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        const QString path =
            box.WriteText(QStringLiteral("decode.ini"), QByteArray("[Options]\n") + c.Line + "\n");
        TSettings settings = Changed();
        LoadSettings(settings, path);
        EXPECT_TRUE(c.Holds(settings));
    }
}

TEST(SettingsRanges, UseIsWithinTheEditorsRangesAndTheRecordKeepsItsValues) {
    TSettings raw;
    raw.JPG_QUALITY = 250;
    raw.THUMB_WIDTH = -5;
    raw.MEDIUM_WIDTH = 0;
    raw.LARGE_HEIGHT = 99999;
    raw.EMAIL_DIMENSION = 7;
    raw.BORDER_WIDTH = 0;
    raw.OUTPUT_FORMAT = QStringLiteral("TIFF");
    raw.LIST_ICONS = 44;
    raw.MAX_SIZE = 3;
    raw.CONN_SPEED = 0;
    raw.WATERMARK_X = -1;
    raw.WATERMARK_OPERATOR = 99;
    raw.ANNOTATION_Y = 123456;
    raw.ANNOTATION_GRAVITY = -2;
    raw.ANNOTATION_FONT_SIZE = 0;
    const TSettings kept = raw;
    // UsableSettings returns a corrected copy, and the record given to it stays as it was.
    const TSettings usable = UsableSettings(raw);
    EXPECT_EQ(raw, kept);

    // Out-of-range values move to the nearest bound rather than to the default. JPG_QUALITY 250
    // becomes 100 and THUMB_WIDTH -5 becomes 1. WATERMARK_OPERATOR 99 becomes 31, the last of the
    // 32 operator names, and ANNOTATION_GRAVITY -2 becomes 0, the first of the 11 gravity names.
    // An unknown format such as TIFF becomes JPG.
    TSettings expected = raw;
    expected.JPG_QUALITY = 100;
    expected.THUMB_WIDTH = 1;
    expected.MEDIUM_WIDTH = 1;
    expected.LARGE_HEIGHT = 10000;
    expected.EMAIL_DIMENSION = 2;
    expected.BORDER_WIDTH = 1;
    expected.OUTPUT_FORMAT = QStringLiteral("JPG");
    expected.LIST_ICONS = 1;
    expected.MAX_SIZE = 10;
    expected.CONN_SPEED = 1;
    expected.WATERMARK_X = 0;
    expected.WATERMARK_OPERATOR = 31;
    expected.ANNOTATION_Y = 10000;
    expected.ANNOTATION_GRAVITY = 0;
    expected.ANNOTATION_FONT_SIZE = 1;
    EXPECT_EQ(usable, expected);

    // Values an editor may store stay as they are.
    EXPECT_EQ(UsableSettings(Changed()), Changed());
    // An empty format and "jpeg" become JPG. PNG and GIF are recognised without regard to case and
    // keep the spelling stored.
    const std::pair<const char*, const char*> formats[] = {
        {"", "JPG"}, {"jpeg", "JPG"}, {"png", "png"}, {"Gif", "Gif"}};
    for (const auto& [stored, used] : formats) {
        TSettings settings;
        settings.OUTPUT_FORMAT = QString::fromLatin1(stored);
        EXPECT_EQ(UsableSettings(settings).OUTPUT_FORMAT, QLatin1String(used)) << stored;
    }

    // WEBP and AVIF are used only while the bound library can write them.
    for (const QStringList& encodable : {QStringList(), QStringList{"WEBP", "AVIF"}}) {
        // SetEncodableFormats sets state for the whole process, so the loop tries it with no
        // formats and with both, and the call after the loop clears it again for later tests.
        SetEncodableFormats(encodable);
        for (const char* stored : {"WEBP", "AVIF"}) {
            TSettings settings;
            settings.OUTPUT_FORMAT = QString::fromLatin1(stored);
            EXPECT_EQ(UsableSettings(settings).OUTPUT_FORMAT,
                      encodable.isEmpty() ? QLatin1String("JPG") : QLatin1String(stored))
                << stored;
        }
    }
    SetEncodableFormats({});

    TSettings folder;
    folder.OUTPUT_FOLDER = QStringLiteral("/out/");
    EXPECT_TRUE(OutputFolderUsable(folder));
    folder.OUTPUT_FOLDER =
        QLatin1Char('/') + QString(TIniFile::MaxStringLength - 1, QLatin1Char('d'));
    EXPECT_FALSE(OutputFolderUsable(folder)) << "as long as the file gives back: maybe cut";
}

TEST(SettingsStore, HandEditedFileReadsAndKeepsItsOtherParts) {
    TSandBox box;
    const QString path = box.WriteText(QStringLiteral("hand.ini"), "; my settings\r\n"
                                                                   "[Recent]\r\n"
                                                                   "File1=/tmp/a.jpg\r\n"
                                                                   "\r\n"
                                                                   "[Options]\r\n"
                                                                   "OUTPUT_FORMAT = GIF\r\n"
                                                                   "jpg_quality = 0x50\r\n"
                                                                   "; sizes follow\r\n"
                                                                   "PROCESS_MEDIUM=0\r\n"
                                                                   "\r\n"
                                                                   "[MainForm]\r\n"
                                                                   "WindowState=2\r\n");
    TSettings settings;
    LoadSettings(settings, path);
    // "OUTPUT_FORMAT = GIF" is trimmed, and "jpg_quality" in lower case with a hexadecimal value
    // gives 80. The Recent and MainForm sections do not affect the record.
    TSettings expected = Defaults();
    expected.OUTPUT_FORMAT = QStringLiteral("GIF");
    expected.JPG_QUALITY = 80;
    expected.PROCESS_MEDIUM = false;
    EXPECT_EQ(settings, expected);

    // SaveSettings writes every key. Existing lines are rewritten without the spaces around '='
    // and keep the file's spelling of the key, so the line becomes "jpg_quality=80". The comment
    // line stays. Keys the section lacks follow its last line in ExpectedKeys order, starting with
    // THUMB_WIDTH, the first key not yet present.
    SaveSettings(settings, path);
    const QByteArray saved = ReadAll(path);
    EXPECT_TRUE(saved.startsWith("; my settings\r\n"
                                 "[Recent]\r\n"
                                 "File1=/tmp/a.jpg\r\n"
                                 "\r\n"
                                 "[Options]\r\n"
                                 "OUTPUT_FORMAT=GIF\r\n"
                                 "jpg_quality=80\r\n"
                                 "; sizes follow\r\n"
                                 "PROCESS_MEDIUM=0\r\n"
                                 "THUMB_WIDTH=100\r\n"))
        << saved.toStdString();
    // Photos and Output did not exist, so they are appended after MainForm, each after a blank
    // line.
    EXPECT_TRUE(saved.endsWith("ANNOTATION_GRAVITY=1\r\n"
                               "\r\n"
                               "[MainForm]\r\n"
                               "WindowState=2\r\n"
                               "\r\n"
                               "[Photos]\r\n"
                               "AUTO_ORIENT=1\r\n"
                               "STRIP_METADATA=0\r\n"
                               "\r\n"
                               "[Output]\r\n"
                               "KEEP_FOLDERS=0\r\n"
                               "NO_ENLARGE=0\r\n"
                               "LARGE_MAX_KB=0\r\n"
                               "MEDIUM_MAX_KB=0\r\n"
                               "THUMB_MAX_KB=0\r\n"
                               "DECORATE_LARGE=1\r\n"
                               "DECORATE_MEDIUM=1\r\n"
                               "DECORATE_THUMB=1\r\n"))
        << saved.toStdString();
    // Equal counts mean every line break in the saved file is CRLF, including those of the
    // appended lines.
    EXPECT_EQ(saved.count("\r\n"), saved.count('\n'));
    TSettings back;
    LoadSettings(back, path);
    EXPECT_EQ(back, expected);
    // jpg_quality is not added a second time as JPG_QUALITY, so Options holds exactly 39 keys.
    EXPECT_EQ(TIniFile(path).ReadSection(OptionsSection).size(), ExpectedKeys.size());
}

TEST(SettingsStore, RefusedSaveRaisesAndKeepsTheOldFile) {
    TSandBox box;
    const QString path = box.File(QStringLiteral("locked.ini"));
    SaveSettings(Defaults(), path);
    const QByteArray before = ReadAll(path);
    // Owner and group may read, and no one may write.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    try {
        SaveSettings(Changed(), path);
        ADD_FAILURE() << "no error raised";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to write to ") + path);
    }
    EXPECT_EQ(ReadAll(path), before);
}

TEST(SettingsStore, ProgramFileIsBesideTheExecutable) {
    // ".ini" is appended to the whole file name of the executable, after any extension it has.
    EXPECT_EQ(SettingsFilePath(),
              QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                  QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
                  QStringLiteral(".ini"));
}

TEST(WindowPlacement, ReadsStateFirstAndBoundsOnlyWhenNormal) {
    struct TCase {
        const char* Name;
        QByteArray File;
        int State;
        std::optional<QRect> Bounds;
        bool FastOptions;
    };
    // The default bounds are 768 by 530, centred on 1920 by 1080: (1920 - 768) / 2 = 576 and (1080
    // - 530) / 2 = 275.
    const QSize screen(1920, 1080);
    // Each bound falls back on its own. In "some bounds", Left -5 is taken, the unparsable Height
    // gives 530, and Top keeps the centred 275. States 1 and 2 give no bounds even when the file
    // has them. The unknown state 7 is read as 0, with the bounds read as well. FastOptionsVisible
    // is true unless the file stores 0.
    const TCase cases[] = {
        {"no section", "[Options]\nJPG_QUALITY=1\n", 0, QRect(576, 275, 768, 530), true},
        {"normal", "[MainForm]\nWindowState=0\nLeft=10\nTop=20\nWidth=900\nHeight=700\n", 0,
         QRect(10, 20, 900, 700), true},
        {"some bounds", "[MainForm]\nLeft=-5\nHeight=x\nFastOptionsVisible=0\n", 0,
         QRect(-5, 275, 768, 530), false},
        {"maximized", "[MainForm]\nWindowState=2\nLeft=10\nTop=20\nWidth=900\nHeight=700\n", 2,
         std::nullopt, true},
        {"minimized", "[MainForm]\nWindowState=1\nLeft=10\nFastOptionsVisible=1\n", 1, std::nullopt,
         true},
        {"unknown state", "[MainForm]\nWindowState=7\nLeft=10\n", 0, QRect(10, 275, 768, 530),
         true},
    };
    TSandBox box;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = box.WriteText(QStringLiteral("place.ini"), c.File);
        const TWindowPlacement placement = ReadWindowPlacement(path, screen);
        EXPECT_EQ(placement.WindowState, c.State);
        EXPECT_EQ(placement.NormalBounds, c.Bounds);
        EXPECT_EQ(placement.FastOptionsVisible, c.FastOptions);
    }
}

TEST(WindowPlacement, DefaultBoundsAreCentredWithTruncatingDivision) {
    // (1024 - 768) / 2 = 128 and (768 - 530) / 2 = 119.
    EXPECT_EQ(DefaultWindowBounds(QSize(1024, 768)), QRect(128, 119, 768, 530));
    // (767 - 768) / 2 and (529 - 530) / 2 are both -1 / 2, which integer division truncates to 0.
    EXPECT_EQ(DefaultWindowBounds(QSize(767, 529)), QRect(0, 0, 768, 530));
    // (765 - 768) / 2 = -3 / 2 truncates to -1, where rounding down would give -2.
    EXPECT_EQ(DefaultWindowBounds(QSize(765, 527)), QRect(-1, -1, 768, 530));
}

TEST(WindowPlacement, MaximizedCloseLeavesTheStoredBoundsAlone) {
    TSandBox box;
    const QString path = box.File(QStringLiteral("zv.ini"));
    SaveSettings(Defaults(), path);
    TWindowPlacement normal;
    normal.NormalBounds = QRect(30, 40, 800, 600);
    normal.FastOptionsVisible = false;
    WriteWindowPlacement(path, normal);
    const QByteArray afterNormal = ReadAll(path);
    // MainForm is appended after the sections SaveSettings wrote, with their '\n' endings. A
    // placement built by default stores state 0.
    EXPECT_TRUE(afterNormal.endsWith("\n[MainForm]\nWindowState=0\nLeft=30\nTop=40\nWidth=800\n"
                                     "Height=600\nFastOptionsVisible=0\n"))
        << afterNormal.toStdString();

    // Closed maximized, with other bounds on screen: only the state and the panel change.
    TWindowPlacement maximized;
    maximized.WindowState = TWindowPlacement::Maximized;
    // These bounds differ from the stored ones, so the unchanged Left to Height lines show that
    // they are not written while maximized.
    maximized.NormalBounds = QRect(0, 0, 1920, 1080);
    WriteWindowPlacement(path, maximized);
    QByteArray expected = afterNormal;
    expected.replace("WindowState=0", "WindowState=2");
    expected.replace("FastOptionsVisible=0", "FastOptionsVisible=1");
    EXPECT_EQ(ReadAll(path), expected);

    // A maximized state gives no bounds, even though Left to Height remain in the file.
    const TWindowPlacement restarted = ReadWindowPlacement(path, QSize(1920, 1080));
    EXPECT_EQ(restarted.WindowState, TWindowPlacement::Maximized);
    EXPECT_FALSE(restarted.NormalBounds.has_value());
    EXPECT_TRUE(restarted.FastOptionsVisible);

    TSettings settings;
    LoadSettings(settings, path);
    // Writing the placement does not change any settings key.
    EXPECT_EQ(settings, Defaults());
}

TEST(OptionLists, ItemTextsByIndex) {
    // The list sizes are what bound the stored values: 32 operator names allow 0 to 31, and 11
    // gravity names allow 0 to 10.
    ASSERT_EQ(ComposeOperatorNames().size(), 32);
    ASSERT_EQ(GravityNames().size(), 11);
    const std::pair<int, const char*> operators[] = {
        {0, "Undefined"},    {1, "Over"}, {8, "Add"},     {13, "Copy"},
        {17, "CopyOpacity"}, {23, "No"},  {31, "Overlay"}};
    for (const auto& [index, name] : operators)
        EXPECT_EQ(ComposeOperatorNames()[index], QString::fromUtf8(name));
    const std::pair<int, const char*> gravities[] = {
        {0, "Forget"}, {1, "NorthWest"}, {5, "Center"}, {7, "SouthWest,"}, {10, "Static"}};
    for (const auto& [index, name] : gravities)
        EXPECT_EQ(GravityNames()[index], QString::fromUtf8(name));
}

// The settings file is small: a writer that buffers it whole finds the disk full only at its
// commit, and an empty file would take the place of every setting.
TEST(SettingsStore, ASaveOntoAFullDiskKeepsTheOldFile) {
    const TSandBox box;
    const QString folder = box.File(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // The folder becomes a disk whose space the test can take with Fill and give back with Free.
    TTinyDisk disk(folder);
    SCOPED_TRACE(disk.KindName());
    const QString path = folder + QStringLiteral("/Zoravel.ini");
    SaveSettings(Changed(), path);
    const QByteArray saved = ReadAll(path);
    ASSERT_FALSE(saved.isEmpty());

    TSettings other = Changed();
    other.JPG_QUALITY = 40;
    // The longer text makes the new file larger than the one already on the disk.
    other.ANNOTATION_TEXT = QStringLiteral("a longer text than the file held before");
    disk.Fill();
    bool refused = false;
    try {
        SaveSettings(other, path);
    } catch (const EIniFileException& error) {
        // refused becomes true only for this message naming the path, so any other error fails the
        // check.
        refused = error.Message() == QStringLiteral("Unable to write to %1").arg(path);
    }
    // The space is given back before the checks, so the reads and the LoadSettings below run with
    // room on the disk.
    disk.Free();
    EXPECT_TRUE(refused);
    EXPECT_EQ(ReadAll(path), saved);
    // The list includes hidden files, so a leftover temporary file starting with a dot would show
    // as well.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Zoravel.ini")});
    TSettings loaded;
    LoadSettings(loaded, path);
    // 85 is Changed's quality from the first save. 40 would mean the refused save had replaced the
    // file.
    EXPECT_EQ(loaded.JPG_QUALITY, 85);
}

} // namespace
