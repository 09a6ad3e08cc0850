/*
 * Fixed item lists for the option choices, each a function-local static built on first call and
 * returned by reference. The output format list is different: it is built anew on each call from
 * four fixed formats plus the extra formats the encoder reports it can write. OutputFormatIndex
 * maps a stored format text back to its position in that list.
 */
#include "settings/OptionLists.h"

#include "platform/OutputEncoders.h"

const QStringList& ComposeOperatorNames() {
    // The position of each name is the stored operator number, so a name's place in the list is
    // what the settings file holds.
    static const QStringList names = {
        QStringLiteral("Undefined"), QStringLiteral("Over"),       QStringLiteral("In"),
        QStringLiteral("Out"),       QStringLiteral("Atop"),       QStringLiteral("Xor"),
        QStringLiteral("Plus"),      QStringLiteral("Minus"),      QStringLiteral("Add"),
        QStringLiteral("Subtract"),  QStringLiteral("Difference"), QStringLiteral("Multiply"),
        QStringLiteral("Bumpmap"),   QStringLiteral("Copy"),       QStringLiteral("CopyRed"),
        QStringLiteral("CopyGreen"), QStringLiteral("CopyBlue"),   QStringLiteral("CopyOpacity"),
        QStringLiteral("Clear"),     QStringLiteral("Dissolve"),   QStringLiteral("Displace"),
        QStringLiteral("Modulate"),  QStringLiteral("Threshold"),  QStringLiteral("No"),
        QStringLiteral("Darken"),    QStringLiteral("Lighten"),    QStringLiteral("Hue"),
        QStringLiteral("Saturate"),  QStringLiteral("Colorize"),   QStringLiteral("Luminize"),
        QStringLiteral("Screen"),    QStringLiteral("Overlay"),
    };
    return names;
}

const QStringList& GravityNames() {
    static const QStringList names = {
        QStringLiteral("Forget"),    QStringLiteral("NorthWest"),  QStringLiteral("North"),
        QStringLiteral("NorthEast"), QStringLiteral("West"),       QStringLiteral("Center"),
        QStringLiteral("East"),      QStringLiteral("SouthWest,"), QStringLiteral("South"),
        QStringLiteral("SouthEast"), QStringLiteral("Static"),
    };
    return names;
}

// Built on every call rather than cached, so its content follows whatever CanEncodeFormat reports
// at that moment.
QStringList OutputFormatItems() {
    QStringList items = {QStringLiteral("JPG"), QStringLiteral("PNG"), QStringLiteral("BMP"),
                         QStringLiteral("GIF")};
    for (const QString& format : ExtraOutputFormats())
        if (CanEncodeFormat(format))
            items.append(format);
    return items;
}

// Returns the first case-insensitive match, so "png" gives 1. The list is rebuilt for each lookup.
int OutputFormatIndex(const QString& format) {
    const QStringList items = OutputFormatItems();
    for (int i = 0; i < items.size(); ++i)
        if (items[i].compare(format, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
