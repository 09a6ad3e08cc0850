/*
 * Keeps a registry of picture file formats, each an extension with a description and a class that
 * makes the picture object. Registrations append to one list in call order. Lookups scan that list
 * from the end, so the latest entry for an extension wins. The dialog filter and the extension
 * list walk it from the start. LoadPicture takes the file name's suffix, finds the class and loads
 * the file through a fresh object.
 */
#include "engine/Picture.h"

#include <QFileInfo>

void TPictureFormats::RegisterFileFormat(const QString& extension, const QString& description,
                                         const TGraphicClass& graphicClass) {
    // The extension is stored lower-case, so Find only has to lower the asked extension; a
    // repeated extension is appended again, not replaced.
    FFormats.append({extension.toLower(), description, graphicClass});
}

const TPictureFormats::TFormat* TPictureFormats::Find(const QString& extension) const {
    const QString ext = extension.toLower();
    // Scanning backwards returns the newest entry first: jpg registered by the image library and
    // later by RegisterPlatformFormats yields the later class.
    for (auto it = FFormats.crbegin(); it != FFormats.crend(); ++it)
        if (it->Extension == ext)
            return &*it;
    return nullptr;
}

const TGraphicClass* TPictureFormats::GraphicClassFor(const QString& extension) const {
    const TFormat* format = Find(extension);
    return format ? &format->Class : nullptr;
}

QString TPictureFormats::DescriptionFor(const QString& extension) const {
    const TFormat* format = Find(extension);
    return format ? format->Description : QString();
}

QString TPictureFormats::GraphicFilter() const {
    QStringList masks;
    QStringList parts;
    for (const TFormat& f : FFormats) {
        const QString mask = QStringLiteral("*.") + f.Extension;
        masks.append(mask);
        // Each format adds "Description (*.ext)|*.ext", so a repeated extension appears once per
        // registration.
        parts.append(QStringLiteral("%1 (%2)|%2").arg(f.Description, mask));
    }
    if (masks.isEmpty())
        return {};
    const QString all = masks.join(QLatin1Char(';'));
    // With bmp (Bitmaps) and ico (Icons) this gives "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps
    // (*.bmp)|*.bmp|Icons (*.ico)|*.ico"; with nothing registered the result is empty.
    return QStringLiteral("All (%1)|%1|").arg(all) + parts.join(QLatin1Char('|'));
}

QStringList TPictureFormats::Extensions() const {
    QStringList result;
    for (const TFormat& f : FFormats)
        if (!result.contains(f.Extension))
            result.append(f.Extension);
    return result;
}

std::unique_ptr<TGraphic> TPictureFormats::LoadPicture(const QString& fileName) const {
    // The suffix is what follows the last dot, so "a.tar.BMP" looks up "BMP", which Find matches
    // regardless of case.
    const TGraphicClass* graphicClass = GraphicClassFor(QFileInfo(fileName).suffix());
    if (!graphicClass)
        return nullptr;
    std::unique_ptr<TGraphic> graphic = graphicClass->Create();
    graphic->LoadFromFile(fileName);
    return graphic;
}

namespace {

TGraphicClass ToolkitClass(const QString& name) {
    // Every class made here creates the same toolkit graphic type; the name is only recorded.
    return {name, [] { return std::make_unique<TToolkitGraphic>(); }};
}

} // namespace

void RegisterToolkitFormats(TPictureFormats& formats) {
    formats.RegisterFileFormat(QStringLiteral("bmp"), QStringLiteral("Bitmaps"),
                               ToolkitClass(QStringLiteral("TBitmap")));
    formats.RegisterFileFormat(QStringLiteral("ico"), QStringLiteral("Icons"),
                               ToolkitClass(QStringLiteral("TIcon")));
    formats.RegisterFileFormat(QStringLiteral("emf"), QStringLiteral("Enhanced Metafiles"),
                               ToolkitClass(QStringLiteral("TMetafile")));
    formats.RegisterFileFormat(QStringLiteral("wmf"), QStringLiteral("Metafiles"),
                               ToolkitClass(QStringLiteral("TMetafile")));
}

void RegisterPlatformFormats(TPictureFormats& formats) {
    formats.RegisterFileFormat(QStringLiteral("jpeg"), QStringLiteral("JPEG Image File"),
                               ToolkitClass(QStringLiteral("TJPEGImage")));
    formats.RegisterFileFormat(QStringLiteral("jpg"), QStringLiteral("JPEG Image File"),
                               ToolkitClass(QStringLiteral("TJPEGImage")));
    formats.RegisterFileFormat(QStringLiteral("gif"), QStringLiteral("GIF Image"),
                               ToolkitClass(QStringLiteral("TGIFImage")));
}
