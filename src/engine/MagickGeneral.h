/*
 * Declares the format table and the extension filters that decide which formats the image library
 * registers. It also declares the limit on the filter's length and the module object whose
 * lifetime brackets the library binding.
 */
#pragma once

#include <QString>

#include <array>
#include <vector>

class TPictureFormats;

// Registration reads only Name; Mode ("R" or "RW") and Description are carried but not used there.
struct TFilterItemType {
    const char* Name;
    const char* Mode;
    const char* Description;
};

inline constexpr std::array<TFilterItemType, 13> MagickFormatTable = {{
    {"BMP", "RW", "Microsoft Windows bitmap"},
    {"GIF", "RW", "CompuServe Graphics Interchange Format"},
    {"ICO", "R", "Microsoft icon"},
    {"JPEG", "RW", "Joint Photographic Experts Group JFIF format"},
    {"JPG", "RW", "Joint Photographic Experts Group JFIF format"},
    {"PNG", "RW", "Portable Network Graphics"},
    {"TIFF", "RW", "Tagged Image File Format"},
    {"TIF", "RW", "Tagged Image File Format"},
    {"WMF", "RW", "Windows Metafile"},
    {"HEIC", "R", "High Efficiency Image Format"},
    {"HEIF", "R", "High Efficiency Image Format"},
    {"AVIF", "RW", "AV1 Image File Format"},
    {"WEBP", "RW", "WebP Image Format"},
}};

// Both lists are written as ".ext;" items so that whole-extension matching works; every item, the
// last included, ends with a semicolon.
inline constexpr const char* ToolkitFormatsText = ".bmp;.ico;.wmf;.emf;";
inline constexpr const char* PreviewExcludedText =
    ".avi;.dpx;.epdf;.epi;.eps;.eps2;.eps3;.epsf;.epsi;.ept;.mng;.mpeg;.mpg;.m2v;.pdf;.ps;.ps2;."
    "ps3;";
inline constexpr const char* MagickFormatDescription = "Imagick Format";
// A cap on the graphic filter's length; going past it ends registration with EInvalidGraphic.
inline constexpr int MaxGraphicFilterLength = 3998;

template <typename Table>
void RegisterMagickFormatTable(TPictureFormats& formats, const Table& table);

// Registers the image class for every table row the toolkit does not read itself.
void RegisterMagickFormats(TPictureFormats& formats);

// Binds the image library and registers its formats at start; releases it at the end.
class TImageModule {
public:
    explicit TImageModule(TPictureFormats& formats);
    ~TImageModule();
    // Not copyable: a copy's destructor would unload the library a second time.
    TImageModule(const TImageModule&) = delete;
    TImageModule& operator=(const TImageModule&) = delete;
};
