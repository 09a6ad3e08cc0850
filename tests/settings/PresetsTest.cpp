// Named presets in the settings file: resolution over the record's sections, and saving and
// deleting without touching anything else.
#include "TestSupport.h"
#include "platform/DesktopFolder.h"
#include "platform/Exceptions.h"
#include "settings/IniFile.h"
#include "settings/Presets.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ZVTest;

namespace {

// Options and Photos changed from their defaults, a preset for the web with spaces in its
// name, one for print, and sections of others around them.
const QByteArray FileText = "; kept comment\r\n"
                            "[Options]\r\n"
                            "JPG_QUALITY=80\r\n"
                            "LARGE_WIDTH=1200\r\n"
                            "OUTPUT_FOLDER=/srv/out/\r\n"
                            "BORDER_USE=1\r\n"
                            "\r\n"
                            "[Photos]\r\n"
                            "STRIP_METADATA=1\r\n"
                            "\r\n"
                            "[Preset Web large]\r\n"
                            "LARGE_WIDTH=800\r\n"
                            "STRIP_METADATA=0\r\n"
                            "JPG_QUALITY=not a number\r\n"
                            "\r\n"
                            "[Other Program]\r\n"
                            "Key=Value\r\n"
                            "\r\n"
                            "[preset Print]\r\n"
                            "OUTPUT_FORMAT=PNG\r\n"
                            "BORDER_USE=0\r\n"
                            "\r\n"
                            "[MainForm]\r\n"
                            "WindowState=2\r\n";

TEST(Presets, KeysComeFromThePresetElseFromTheRecordsSections) {
    TSandBox box;
    const QString ini = box.WriteText(QStringLiteral("Zoravel.ini"), FileText);
    EXPECT_EQ(PresetNames(ini),
              (QStringList{QStringLiteral("Web large"), QStringLiteral("Print")}));

    TSettings base;
    LoadSettings(base, ini);
    struct TCase {
        const char* Name;
        bool Found;
        std::function<void(TSettings&)> Expected; // applied to the record without a preset
    };
    const TCase cases[] = {
        // Quality from Options: the preset's value is no number.
        {"Web large", true,
         [](TSettings& s) {
             s.LARGE_WIDTH = 800;
             s.STRIP_METADATA = false;
         }},
        // The name matches without regard to case, as the section's does.
        {"web LARGE", true,
         [](TSettings& s) {
             s.LARGE_WIDTH = 800;
             s.STRIP_METADATA = false;
         }},
        {"Print", true,
         [](TSettings& s) {
             s.OUTPUT_FORMAT = QStringLiteral("PNG");
             s.BORDER_USE = false;
         }},
        {"E-mail", false, [](TSettings&) {}},
        {"", false, [](TSettings&) {}},
        {"Other Program", false, [](TSettings&) {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSettings expected = base;
        c.Expected(expected);
        TSettings loaded;
        loaded.JPG_QUALITY = 1; // nothing of an earlier record stays
        EXPECT_EQ(LoadPresetSettings(loaded, ini, QString::fromUtf8(c.Name)), c.Found);
        EXPECT_EQ(loaded, expected);
    }
    EXPECT_EQ(base.JPG_QUALITY, 80);
    EXPECT_EQ(base.OUTPUT_FOLDER, QStringLiteral("/srv/out/"));
}

TEST(Presets, SavingAndDeletingKeepEveryOtherByte) {
    TSandBox box;
    const QString ini = box.WriteText(QStringLiteral("Zoravel.ini"), FileText);
    TSettings settings;
    LoadSettings(settings, ini);
    settings.JPG_QUALITY = 55;
    settings.ANNOTATION_TEXT = QStringLiteral("© Zoë");
    settings.AUTO_ORIENT = false;

    SavePreset(settings, ini, QStringLiteral("E-mail small"));
    const QByteArray saved = ReadAll(ini);
    ASSERT_TRUE(saved.startsWith(FileText)) << "every earlier line stays as it was";
    EXPECT_EQ(PresetNames(ini), (QStringList{QStringLiteral("Web large"), QStringLiteral("Print"),
                                             QStringLiteral("E-mail small")}));
    // Every key is held, so the preset gives back the record whatever the sections say.
    TSettings loaded;
    ASSERT_TRUE(LoadPresetSettings(loaded, ini, QStringLiteral("E-mail small")));
    EXPECT_EQ(loaded, settings);
    EXPECT_EQ(TIniFile(ini).ReadSection(PresetSection(QStringLiteral("E-mail small"))),
              SettingsKeyNames() + PhotosKeyNames() + OutputKeyNames());
    // The record's own sections are not written by a preset.
    TSettings plain;
    LoadSettings(plain, ini);
    EXPECT_EQ(plain.JPG_QUALITY, 80);

    // Replacing one keeps its place and the rest of the file.
    settings.JPG_QUALITY = 60;
    SavePreset(settings, ini, QStringLiteral("e-mail SMALL"));
    ASSERT_TRUE(LoadPresetSettings(loaded, ini, QStringLiteral("E-mail small")));
    EXPECT_EQ(loaded.JPG_QUALITY, 60);
    EXPECT_TRUE(ReadAll(ini).startsWith(FileText));

    EXPECT_TRUE(DeletePreset(ini, QStringLiteral("E-mail small")));
    EXPECT_EQ(ReadAll(ini), FileText + "\r\n");
    EXPECT_FALSE(DeletePreset(ini, QStringLiteral("E-mail small")));

    EXPECT_TRUE(DeletePreset(ini, QStringLiteral("Web large")));
    QByteArray without = FileText;
    without.replace("[Preset Web large]\r\nLARGE_WIDTH=800\r\nSTRIP_METADATA=0\r\n"
                    "JPG_QUALITY=not a number\r\n\r\n",
                    "");
    EXPECT_EQ(ReadAll(ini), without + "\r\n");
    EXPECT_EQ(PresetNames(ini), QStringList{QStringLiteral("Print")});
}

TEST(Presets, NamesASectionLineCannotHoldAreRefused) {
    TSandBox box;
    const QString ini = box.WriteText(QStringLiteral("Zoravel.ini"), FileText);
    for (const char* name : {"", " Web", "Web ", "a]b", "two\nlines"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PresetNameValid(QString::fromUtf8(name)));
        EXPECT_THROW(SavePreset(TSettings(), ini, QString::fromUtf8(name)), EZVError);
        EXPECT_FALSE(DeletePreset(ini, QString::fromUtf8(name)));
    }
    EXPECT_EQ(ReadAll(ini), FileText);
    EXPECT_TRUE(PresetNameValid(QStringLiteral("Web large (2000 px)")));
}

} // namespace
