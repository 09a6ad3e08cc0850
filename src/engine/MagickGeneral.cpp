/*
 * Registers the file extensions of a format table with the picture-format registry and ties the
 * image library's binding to the life of one module object. Extensions the toolkit reads itself,
 * ones kept out of previews, and repeated ones are skipped. Construction binds the library,
 * records whether that worked and asks which formats it can encode. Only then does it register the
 * table. Destruction unloads the library and clears the flag before ending the module.
 */
#include "engine/MagickGeneral.h"

#include "engine/ImageMagickAPI.h"
#include "engine/MagickImage.h"
#include "engine/Picture.h"
#include "platform/Exceptions.h"
#include "platform/OutputEncoders.h"

// Items are matched as ".name;" so an extension must match whole: ".ps;" is not found inside
// ".eps;". For example, "BMP" gives ".bmp;", which is in the toolkit list and is skipped. "JPG"
// gives ".jpg;" and is registered, and a second "JPG" row would be skipped through registered.
template <typename Table>
void RegisterMagickFormatTable(TPictureFormats& formats, const Table& table) {
    QString registered;
    const QString toolkit = QString::fromLatin1(ToolkitFormatsText);
    const QString excluded = QString::fromLatin1(PreviewExcludedText);
    for (const TFilterItemType& row : table) {
        const QString name = QString::fromLatin1(row.Name).toLower();
        const QString item = QLatin1Char('.') + name + QLatin1Char(';');
        if (toolkit.contains(item) || excluded.contains(item) || registered.contains(item))
            continue;
        // The length is checked before each registration, so rows already registered stay
        // registered when this throws.
        if (formats.GraphicFilter().length() > MaxGraphicFilterLength)
            throw EInvalidGraphic(QStringLiteral("Not all ImageMagick formats can be previewed"));
        formats.RegisterFileFormat(
            name, QString::fromLatin1(MagickFormatDescription),
            {QStringLiteral("TMagickImage"), [] { return std::make_unique<TMagickImage>(); }});
        registered += item;
    }
}

// Explicit instantiations for the fixed table and for a vector, so callers that only see the
// declaration can pass either.
template void RegisterMagickFormatTable(TPictureFormats&, const decltype(MagickFormatTable)&);
template void RegisterMagickFormatTable(TPictureFormats&, const std::vector<TFilterItemType>&);

void RegisterMagickFormats(TPictureFormats& formats) {
    RegisterMagickFormatTable(formats, MagickFormatTable);
}

TImageModule::TImageModule(TPictureFormats& formats) {
    ImageMagickAPI::ModuleStart();
    SetMagickLibraryLoaded(ImageMagickAPI::LoadMagickLibrary(QString()));
    // Asked once: the format lists offer only what the library can write.
    SetEncodableFormats(MagickLibraryLoaded() ? EncodableFormats(ExtraOutputFormats())
                                              : QStringList());
    // Formats are registered even when loading failed; a TMagickImage then throws when it is
    // created.
    RegisterMagickFormats(formats);
}

// Undoes the constructor in reverse order: unload, then clear the flag, then end the module.
TImageModule::~TImageModule() {
    ImageMagickAPI::UnloadMagickLibrary();
    SetMagickLibraryLoaded(false);
    ImageMagickAPI::ModuleEnd();
}
