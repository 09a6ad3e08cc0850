// Writes the program's version block as a C++ source that puts it in its own section of the
// executable. The values come from the build (src/app/CMakeLists.txt):
//
//   zv_makeversionblock <output.cpp> <major.minor.patch.build> Name=Value...

#include "extras/about/VersionBlock.h"
#include "extras/about/VersionInfo.h"

#include <QFile>
#include <QStringList>

#include <cstdio>

// Exits with 2 on a usage mistake and with 1 when the output cannot be written.
int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zv_makeversionblock <output.cpp> <version> Name=Value...\n");
        return 2;
    }
    // Missing parts stay zero, and a part that is not a number from 0 to 65535 becomes zero
    // because toUShort returns 0 on failure: "2.1" gives 2.1.0.0.
    const QStringList parts = QString::fromUtf8(argv[2]).split(QLatin1Char('.'));
    quint16 numbers[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        numbers[i] = parts[i].toUShort();

    TVersionBlockContent content;
    content.Fixed.FileVersionMS = quint32(numbers[0]) << 16 | numbers[1];
    content.Fixed.FileVersionLS = quint32(numbers[2]) << 16 | numbers[3];
    content.Fixed.ProductVersionMS = content.Fixed.FileVersionMS;
    content.Fixed.ProductVersionLS = content.Fixed.FileVersionLS;
    content.Fixed.FlagsMask = 0x3F;
    content.Fixed.Type = 1; // an application
    const TVersionTranslation translation{.Language = 0x0409, .CodePage = 0x04E4};
    content.Translations = {translation};
    TVersionStringTable table;
    table.Key = TranslationKey(translation);
    for (int i = 3; i < argc; ++i) {
        const QString pair = QString::fromUtf8(argv[i]);
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        // No '=' (-1) or an '=' at position 0 (an empty name) is refused. The value may be empty
        // or contain further '=' signs, because only the first one splits the pair.
        if (equals <= 0) {
            std::fprintf(stderr, "zv_makeversionblock: not Name=Value: %s\n", argv[i]);
            return 2;
        }
        table.Values.append({pair.left(equals), pair.mid(equals + 1)});
    }
    content.Tables = {table};
    const QByteArray block = BuildVersionBlock(content);

    QByteArray source = "// Written by zv_makeversionblock; not to be edited.\n"
                        "[[gnu::used, gnu::section(\"" +
                        QByteArray(VersionSectionName) +
                        "\")]] alignas(4) const unsigned char VersionBlock[" +
                        QByteArray::number(block.size()) + "] = {";
    // Writes sixteen bytes a line, each as an unsigned decimal; the quint8 cast keeps bytes above
    // 127 from printing as negative numbers.
    for (qsizetype i = 0; i < block.size(); ++i) {
        source += (i % 16 == 0) ? "\n   " : "";
        source += " " + QByteArray::number(quint8(block[i])) + ",";
    }
    source += "\n};\n";
    QFile file(QString::fromLocal8Bit(argv[1]));
    // A short write fails the same way as a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(source) != source.size()) {
        std::fprintf(stderr, "zv_makeversionblock: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
