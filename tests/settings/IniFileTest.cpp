/*
 * Checks the INI reader and writer against files written by hand. It covers integer parsing in
 * decimal and hexadecimal forms, and lookups of sections and keys that ignore case and take the
 * first occurrence. It checks that saves rewrite only the lines that were written and add new keys
 * and sections in fixed places while every other byte stays. Values must come back on one line and
 * cut to MaxStringLength. A refused UpdateFile must raise EIniFileException and leave the folder
 * as it was. Lookups must cost work linear in the file, measured by LinesParsed.
 */
#include "TestSupport.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace ZVTest;

namespace {

TEST(ParseIniInteger, AcceptsDecimalAndHexadecimalWithSign) {
    struct TCase {
        const char* Text;
        std::optional<int> Expected;
    };
    // Hexadecimal takes a "0x", "0X" or "$" prefix, with any sign before the prefix, and spaces
    // around the number are trimmed. Leading zeros stay decimal, so "007" is 7. A hexadecimal
    // pattern of up to 32 bits wraps into int, so "$FFFFFFFF" gives -1. Decimal beyond int, such
    // as "2147483648", and hexadecimal needing 33 bits, such as "0x100000000", are refused. A bare
    // prefix or sign, trailing text, inner spaces and fractions are refused too.
    const TCase cases[] = {
        {"80", 80},
        {"0x50", 80},
        {"0X50", 80},
        {"$50", 80},
        {"$ff", 255},
        {"-5", -5},
        {"+7", 7},
        {"-$10", -16},
        {"-0x10", -16},
        {"  12  ", 12},
        {"007", 7},
        {"2147483647", std::numeric_limits<int>::max()},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"$FFFFFFFF", -1},
        {"", std::nullopt},
        {"letters", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"1.5", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"-", std::nullopt},
        {"x50", std::nullopt},
        {"2147483648", std::nullopt},
        {"0x100000000", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // std::optional compares equal only when both are empty or both hold the same int, so a
        // refused text must give nullopt and not 0.
        EXPECT_EQ(ParseIniInteger(QString::fromUtf8(c.Text)), c.Expected);
    }
}

TEST(IniFile, ReadsAFileEditedByHand) {
    TSandBox box;
    // The file opens with a UTF-8 byte order mark and uses CRLF endings. It pads the section name
    // inside and outside its brackets, separates one key from its value with tabs, and has a line
    // without '='. It also gives JPG_QUALITY twice in Options, first in lower case as
    // "jpg_quality" and later as "JPG_QUALITY=99".
    const QString path = box.WriteText(QStringLiteral("hand.ini"), "\xEF\xBB\xBF; made by hand\r\n"
                                                                   "[Other]\r\n"
                                                                   "JPG_QUALITY=5\r\n"
                                                                   "\r\n"
                                                                   "  [ options ]  \r\n"
                                                                   "# a comment = not a key\r\n"
                                                                   "jpg_quality =  0x50  \r\n"
                                                                   "OUTPUT_FORMAT\t=\tPNG\r\n"
                                                                   "CUSTOM_PREFIX=\r\n"
                                                                   "ANNOTATION_TEXT=a = b\r\n"
                                                                   "no equals sign here\r\n"
                                                                   "JPG_QUALITY=99\r\n");
    const TIniFile ini(path);
    struct TCase {
        const char* Section;
        const char* Key;
        const char* Expected;
    };
    // ReadString returns the trimmed raw text, so "0x50" stays unparsed, and the first JPG_QUALITY
    // in Options wins over the later 99. The value is split at the first '=' only, giving "a = b".
    // An empty value is returned as empty rather than as the default. Comment lines and lines
    // without '=' are never keys, and an absent section gives the default.
    const TCase cases[] = {
        {"Options", "JPG_QUALITY", "0x50"},      {"OPTIONS", "Jpg_Quality", "0x50"},
        {"Options", "OUTPUT_FORMAT", "PNG"},     {"Options", "CUSTOM_PREFIX", ""},
        {"Options", "ANNOTATION_TEXT", "a = b"}, {"Other", "JPG_QUALITY", "5"},
        {"Options", "# a comment", "missing"},   {"Options", "no equals sign here", "missing"},
        {"Missing", "JPG_QUALITY", "missing"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Section) + "/" + c.Key);
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.Section), QString::fromUtf8(c.Key),
                                 QStringLiteral("missing")),
                  QString::fromUtf8(c.Expected));
    }
    // ReadInteger parses the same raw text, so "0x50" gives 80 and the default 70 is not used.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Options"), QStringLiteral("JPG_QUALITY"), 70), 80);
    // Keys are listed in file order, in the spelling the file uses ("jpg_quality"). The later
    // JPG_QUALITY=99 is not listed a second time.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Options")),
              (QStringList{QStringLiteral("jpg_quality"), QStringLiteral("OUTPUT_FORMAT"),
                           QStringLiteral("CUSTOM_PREFIX"), QStringLiteral("ANNOTATION_TEXT")}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("other")));
    // Keys belong to their section: OUTPUT_FORMAT exists only under Options.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Other"), QStringLiteral("OUTPUT_FORMAT")));
}

TEST(IniFile, SaveChangesOnlyWhatWasWritten) {
    TSandBox box;
    const QString path = box.WriteText(QStringLiteral("keep.ini"), "; top comment\r\n"
                                                                   "[Options]\r\n"
                                                                   "B = 2\r\n"
                                                                   "; between\r\n"
                                                                   "a=1\r\n"
                                                                   "\r\n"
                                                                   "[MainForm]\r\n"
                                                                   "Left=3\r\n");
    TIniFile ini(path);
    // "options" finds [Options] and "A" finds the line "a=1". That line is rewritten as "a=10", in
    // the file's spelling of the key. "B = 2" keeps its spaces because it was not written.
    ini.WriteInteger(QStringLiteral("options"), QStringLiteral("A"), 10);
    // C is new in Options, so it goes right after the last key of that section ("a=10"), before
    // the blank line that separates sections.
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("C"), QStringLiteral("new"));
    // A section that does not exist is appended at the end of the file after a blank line, and a
    // boolean is stored as "1" or "0".
    ini.WriteBool(QStringLiteral("Extra"), QStringLiteral("On"), true);
    // Writes are held in memory until UpdateFile. The new lines take the file's CRLF endings.
    ini.UpdateFile();
    EXPECT_EQ(ReadAll(path), QByteArray("; top comment\r\n"
                                        "[Options]\r\n"
                                        "B = 2\r\n"
                                        "; between\r\n"
                                        "a=10\r\n"
                                        "C=new\r\n"
                                        "\r\n"
                                        "[MainForm]\r\n"
                                        "Left=3\r\n"
                                        "\r\n"
                                        "[Extra]\r\n"
                                        "On=1\r\n"));
}

TEST(IniFile, NewFileIsCreatedByTheFirstWrite) {
    TSandBox box;
    const QString path = box.File(QStringLiteral("fresh.ini"));
    TIniFile ini(path);
    // A missing file reads as empty, and constructing the reader does not create it.
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Options")));
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("K"), QStringLiteral("v"));
    ini.WriteBool(QStringLiteral("Options"), QStringLiteral("F"), false);
    // With no earlier file there is no line ending to follow, so '\n' is used, and no blank line
    // comes before the first section.
    ini.UpdateFile();
    EXPECT_EQ(ReadAll(path), QByteArray("[Options]\nK=v\nF=0\n"));
}

TEST(IniFile, ValuesStayOnOneLineAndLongStringsAreCut) {
    TSandBox box;
    const QString path = box.File(QStringLiteral("values.ini"));
    const QString longText(3000, QLatin1Char('x'));
    {
        TIniFile ini(path);
        // Each CR and LF in a value becomes a space, so "\r\n" gives two spaces. Nothing in a
        // value can open a section or add a key when the file is read again, which the check that
        // "Evil" does not exist confirms.
        ini.WriteString(QStringLiteral("Options"), QStringLiteral("TEXT"),
                        QStringLiteral("one\n[Evil]\r\nOUTPUT_FOLDER=/etc/"));
        // 3000 characters come back as the first MaxStringLength of them.
        ini.WriteString(QStringLiteral("Options"), QStringLiteral("LONG"), longText);
        ini.WriteString(QStringLiteral("Options"), QStringLiteral("UNICODE"),
                        QStringLiteral("Straße ✓"));
        ini.UpdateFile();
    }
    const TIniFile ini(path);
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Evil")));
    EXPECT_EQ(
        ini.ReadSection(QStringLiteral("Options")),
        (QStringList{QStringLiteral("TEXT"), QStringLiteral("LONG"), QStringLiteral("UNICODE")}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("TEXT"), QString()),
              QStringLiteral("one [Evil]  OUTPUT_FOLDER=/etc/"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("LONG"), QString()),
              longText.left(TIniFile::MaxStringLength));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("UNICODE"), QString()),
              QStringLiteral("Straße ✓"));
}

TEST(IniFile, RefusedWriteRaisesAndKeepsTheOldFile) {
    const QByteArray old = "[Options]\nJPG_QUALITY=40\n";
    const auto readOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    struct TCase {
        const char* Name;
        std::function<QString(const TSandBox&)> Prepare; // gives the INI path
    };
    // Four ways for the save to be refused: a file the owner may only read, a folder the owner may
    // not write into, a folder that does not exist, and a directory standing at the file's path.
    const TCase cases[] = {
        {"read-only file",
         [&](const TSandBox& box) {
             const QString path = box.WriteText(QStringLiteral("zv.ini"), old);
             EXPECT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
             return path;
         }},
        {"read-only folder",
         [&](const TSandBox& box) {
             const QString path = box.WriteText(QStringLiteral("ro/zv.ini"), old);
             EXPECT_TRUE(QFile::setPermissions(box.File(QStringLiteral("ro")), readOnlyFolder));
             return path;
         }},
        {"missing folder",
         [](const TSandBox& box) { return box.File(QStringLiteral("missing/zv.ini")); }},
        {"folder in the way",
         [](const TSandBox& box) {
             // The trailing slash makes Fill create a folder named zv.ini, so the path names a
             // directory rather than a file.
             box.Fill({QStringLiteral("zv.ini/")});
             return box.File(QStringLiteral("zv.ini"));
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSandBox box;
        const QString path = c.Prepare(box);
        const QString folder = QFileInfo(path).absolutePath();
        // The listing taken before the save is compared after it, to show that no temporary file
        // was left in the folder.
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        TIniFile ini(path);
        ini.WriteInteger(QStringLiteral("Options"), QStringLiteral("JPG_QUALITY"), 90);
        try {
            ini.UpdateFile();
            // Reaching this line means UpdateFile returned without throwing.
            ADD_FAILURE() << "no error raised";
        } catch (const EIniFileException& e) {
            // The message is "Unable to write to " followed by the path exactly as given to the
            // constructor.
            EXPECT_EQ(e.Message(), QStringLiteral("Unable to write to ") + path);
        }
        // Nothing left behind: no temporary file, the old file as it was.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // Only the cases that had a file check that its bytes are unchanged.
        if (QFileInfo(path).isFile()) {
            EXPECT_EQ(ReadAll(path), old);
        }
        // Gives the owner write access to the folder again, also in cases that never removed it,
        // so the folder's entries can be removed afterwards.
        if (QFileInfo(folder).isDir())
            QFile::setPermissions(folder, readOnlyFolder | QFileDevice::WriteOwner);
    }
}

TEST(IniFile, SaveKeepsTheFilePermissions) {
    TSandBox box;
    const QString path = box.WriteText(QStringLiteral("private.ini"), "[Options]\nA=1\n");
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
    TIniFile ini(path);
    ini.WriteInteger(QStringLiteral("Options"), QStringLiteral("A"), 2);
    ini.UpdateFile();
    // On Unix, Qt's User flags report the current user's access, which here repeats the owner
    // bits. Masking them out compares only the stored permissions, showing that the saved file
    // keeps owner read and write and nothing more.
    EXPECT_EQ(QFile::permissions(path) &
                  ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              permissions);
    EXPECT_EQ(ReadAll(path), QByteArray("[Options]\nA=2\n"));
}

// A large file is read once: the work of reading every key and adding keys grows with the
// file, not with the file times the number of keys.
TEST(IniFile, ALargeFileIsReadInLinearWork) {
    TSandBox box;
    const auto work = [&](int keys) {
        // A section before Options and one after it make the index cover more than the section
        // being read.
        QByteArray text = "; big\n[Other]\nX=1\n\n[Options]\n";
        for (int i = 0; i < keys; ++i)
            text += "KEY_" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
        text += "\n[Last]\nY=2\n";
        const QString path = box.WriteText(QStringLiteral("big%1.ini").arg(keys), text);
        TIniFile ini(path);
        for (int i = 0; i < keys; ++i) {
            // Keys in lower case and the section as "OPTIONS" exercise lookups that ignore case.
            const QString key = QStringLiteral("key_%1").arg(i);
            EXPECT_TRUE(ini.ValueExists(QStringLiteral("OPTIONS"), key));
            EXPECT_EQ(ini.ReadInteger(QStringLiteral("Options"), key, -1), i);
        }
        for (int i = 0; i < keys; ++i)
            ini.WriteInteger(QStringLiteral("Photos"), QStringLiteral("NEW_%1").arg(i), i);
        for (int i = 0; i < keys; ++i)
            ini.WriteInteger(QStringLiteral("Options"), QStringLiteral("KEY_%1").arg(i), -i);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Photos"), QStringLiteral("NEW_7"), -1), 7);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Options"), QStringLiteral("KEY_7"), 0), -7);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Last"), QStringLiteral("Y"), 0), 2);
        return ini.LinesParsed();
    };
    const qint64 once = work(2000);
    const qint64 twice = work(4000);
    // Doubling the keys may at most double the lines parsed, plus 100 of slack. If each lookup
    // parsed the file again, 2000 keys would cost about 4 million lines and 4000 keys about 16
    // million.
    EXPECT_LE(twice, 2 * once + 100)
        << once << " lines parsed for 2000 keys, " << twice << " for 4000";
}

// What the index answers is what a pass over the lines would: the first of a section given
// twice, the first of a key given twice, names in any case, keys added after the last one.
TEST(IniFile, TheIndexAnswersAsTheFileReads) {
    TSandBox box;
    const QString path = box.WriteText(QStringLiteral("twice.ini"), "A=before\n"
                                                                    "[One]\n"
                                                                    "K=first\n"
                                                                    "k=second\n"
                                                                    "\n"
                                                                    "[Two]\n"
                                                                    "Z=1\n"
                                                                    "[one]\n"
                                                                    "K=third\n"
                                                                    "L=4\n");
    TIniFile ini(path);
    // The first [One] section and its first matching key answer, so the result is "first", not
    // "second" or "third".
    EXPECT_EQ(ini.ReadString(QStringLiteral("ONE"), QStringLiteral("k"), {}),
              QStringLiteral("first"));
    // L lies only in the second section named one, and lookups never reach past the first section
    // of a name.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("One"), QStringLiteral("L")));
    // "k=second" differs from "K" only in case, so it is the same key and is not listed again, and
    // the second [one] section adds nothing.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("one")), QStringList{QStringLiteral("K")});
    // The new key goes after the last line of the first [One] section ("k=second"), before its
    // blank line.
    ini.WriteString(QStringLiteral("one"), QStringLiteral("NEW"), QStringLiteral("n"));
    // "k" finds the first K line, which is rewritten as "K=changed" in the file's spelling. The
    // later lowercase "k=second" stays as it was.
    ini.WriteString(QStringLiteral("One"), QStringLiteral("k"), QStringLiteral("changed"));
    ini.WriteString(QStringLiteral("Three"), QStringLiteral("T"), QStringLiteral("3"));
    ini.UpdateFile();
    EXPECT_EQ(ReadAll(path), QByteArray("A=before\n"
                                        "[One]\n"
                                        "K=changed\n"
                                        "k=second\n"
                                        "NEW=n\n"
                                        "\n"
                                        "[Two]\n"
                                        "Z=1\n"
                                        "[one]\n"
                                        "K=third\n"
                                        "L=4\n"
                                        "\n"
                                        "[Three]\n"
                                        "T=3\n"));
    // A fresh reader finds the appended section and key with names in another case.
    EXPECT_EQ(TIniFile(path).ReadString(QStringLiteral("three"), QStringLiteral("t"), {}),
              QStringLiteral("3"));
}

} // namespace
