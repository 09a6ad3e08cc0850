#pragma once

#include "engine/Graphic.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class QClipboard;

struct _Image;
struct _ImageInfo;

// Library objects are released by the library's own destroy entries; a released library
// (its entries gone) leaves nothing to call.
struct TImageListDeleter {
    void operator()(_Image* images) const;
};
struct TImageInfoDeleter {
    void operator()(_ImageInfo* options) const;
};
using TImageListOwner = std::unique_ptr<_Image, TImageListDeleter>;
using TImageInfoOwner = std::unique_ptr<_ImageInfo, TImageInfoDeleter>;

// What the engine decodes at most, whatever a file claims. A JPEG's full size counts, not the
// reduced size it may be decoded at: its decoder allocates for the whole picture.
inline constexpr qint64 MaxJpegPixels = 320'000'000;
// A progressive JPEG keeps the coefficients of the whole picture while it decodes.
inline constexpr qint64 MaxJpegCoefficientBytes = 512ll << 20;

// Why a load left the image empty before the library decoded anything.
enum class TLoadRefusal {
    None,
    // Gone, a folder, a pipe or a device: never opened.
    NotARegularFile,
    // Content of a format the program does not read (whatever the file's name says).
    UnlistedFormat,
    // Its header claims more than the caps above.
    TooLarge,
    // Its header claims more pixels than its length can hold.
    Truncated,
};

// A photo's orientation as its EXIF tag gives it: 1 stored upright (top-left) up to 8; 0 when
// the file says nothing. From 5 to 8 the stored width is the height as seen.
inline constexpr int UprightOrientation = 1;
bool OrientationTransposes(int orientation);
// The size a picture stored at `stored` shows once turned as its orientation says.
QSize OrientedSize(const QSize& stored, int orientation);

// Those of the named formats the bound library has an encoder for, in upper case; none
// without a library.
QStringList EncodableFormats(const QStringList& names);

// Set once at start-up from the result of binding the image library.
bool MagickLibraryLoaded();
void SetMagickLibraryLoaded(bool loaded);

// The one image class: a list of library frames plus the library's read/write options.
// Everything works on the first frame.
class TMagickImage : public TGraphic {
public:
    // Resize methods.
    static constexpr quint8 MagnifyMethod = 0;
    static constexpr quint8 MinifyMethod = 1;
    static constexpr quint8 FilterMethod = 2;
    static constexpr quint8 SampleMethod = 3;
    static constexpr quint8 ScaleMethod = 4;
    static constexpr quint8 ThumbnailMethod = 5;
    // Filter numbers as the settings and callers know them.
    static constexpr int LanczosFilter = 13;

    TMagickImage();
    ~TMagickImage() override;
    TMagickImage(const TMagickImage&) = delete;
    TMagickImage& operator=(const TMagickImage&) = delete;

    void Clear();
    // Exchanges frames and options with another image, without copying pixels.
    void Swap(TMagickImage& other) noexcept;

    bool GetEmpty() const override;
    int GetWidth() const override;
    int GetHeight() const override;
    int ImageCount() const;
    _Image* GetImage(int index) const;

    // Reads the first frame of a regular file whose content is one of the listed formats
    // (JPEG, PNG, GIF, BMP, TIFF, ICO, WebP, HEIC/HEIF, AVIF); anything else leaves the image
    // empty, and Refusal tells why when the library was never asked.
    void LoadFromFile(const QString& fileName) override;
    TLoadRefusal Refusal() const;
    // Why the last load, transform or encode gave nothing: the library's own words, or what
    // the file's header told before the library was asked ("too large: 65000 x 65000").
    // Empty when nothing failed or nobody said why.
    QString LastError() const;
    // How many times LoadFromFile was called in this process (tests observe what is opened).
    static int LoadFromFileCount();
    // The library's name of the listed format the file's content is in; empty for anything else.
    static QString ContentFormat(const QString& fileName);
    // Why a regular file's content is in no listed format ("JPEG XL pictures cannot be
    // read", ...); empty for a listed format, and for what cannot be opened as a file.
    static QString UnreadableReason(const QString& fileName);
    // The size of the file's first frame, read from its header without decoding the pixels;
    // an invalid size when the library cannot tell. `interlaced` tells whether the file is
    // stored in passes (a progressive JPEG), which costs more memory to decode.
    static QSize PingSize(const QString& fileName, bool* interlaced = nullptr);
    // The size a JPEG file holds, also for one beyond the library's limits (which refuse even
    // to ping it, so its header is read instead); invalid for a file that is not a JPEG,
    // whatever its name says. `progressive` is true also when only the header could tell;
    // `orientation` is the EXIF orientation of its header (0 when it has none). The size is
    // as stored: OrientedSize gives it as seen. `coefficientBytes` is what a decoder holding
    // the whole picture's coefficients allocates, as it does for a progressive file.
    static QSize JpegFileSize(const QString& fileName, bool* progressive = nullptr,
                              int* orientation = nullptr, qint64* coefficientBytes = nullptr);
    // Lets the next load of a JPEG decode at a reduced scale that is still at least this size.
    void SetDecodeSizeHint(const QSize& size);
    // Writes the first frame; true when the file was written.
    bool SaveToFile(const QString& fileName) override;
    // The first frame encoded in the set format, or else in the one `fileName`'s extension
    // names; empty when the library encoded nothing.
    QByteArray Encode(const QString& fileName = {}) const;
    void LoadFromStream(QIODevice& stream) override;
    void SaveToStream(QIODevice& stream) override;

    void Assign(const TBitmap& bitmap) override;
    void Assign(const TMagickImage& source);
    void AssignFromClipboard(const QClipboard& clipboard);
    void AssignTo(TBitmap& bitmap) const override;
    void AssignTo(TMagickImage& destination) const;
    void LoadFromClipboardFormat(const QClipboard& clipboard);
    void SaveToClipboardFormat(QClipboard& clipboard) const;

    void Resize(int width, int height, quint8 method, int filter, double blur);
    void Border(int width, TColor colour, quint8 kind);
    void Rotate(double degrees);
    void Blur(double radius, double sigma);
    void Despeckle();
    void Edge(double radius);
    bool Composite(const TMagickImage& overlay, const QPoint& position, int composeOperator);
    void Annotate(const QString& text, const QPoint& position, int gravity, TColor colour,
                  int pointSize, const QString& fontFile);

    // True when the first frame carries transparency.
    bool HasAlpha() const;
    // Marks the first frame as stored upright, for writers and the orientation in its metadata
    // (the EXIF tag when written, and the XMP copy of it here).
    void ClearOrientation();
    // The orientation the first frame is stored in, as its metadata says (0 when it says
    // nothing).
    int Orientation() const;
    // Turns and flips the first frame as its orientation says, so that it stands as it is meant
    // to be seen, and marks it upright. Returns the orientation it was stored in.
    int AutoOrient();

    // Drops what outputs must not pass on: EXIF (camera, location), XMP, IPTC, comments and
    // the text a PNG writer would add. The colour profile stays.
    void StripMetadata();
    // The names of the first frame's metadata profiles ("exif", "xmp", "icc", "iptc", ...).
    QStringList ProfileNames() const;
    QByteArray Profile(const QString& name) const;
    // The first frame's colour (ICC) profile; empty when it has none.
    QByteArray ColourProfile() const;
    // True for a colour profile that describes sRGB (as readers assume for a picture without).
    static bool IsSRGBProfile(const QByteArray& profile);
    // Converts the pixels from a colour profile other than sRGB into sRGB and embeds sRGB's,
    // so that a writer or viewer that ignores profiles shows the same colours. True when the
    // pixels were converted.
    bool ConvertToSRGB();
    // Replaces the first frame by itself laid over a solid background, without transparency.
    void Flatten(TColor background);

    void SetQuality(int quality);
    void SetFormat(const QString& formatName);
    int Quality() const;
    QString Format() const;

private:
    template <typename Operation> void RebuildFirstFrame(Operation operation);
    template <typename Operation> void ReplaceFirstFrame(Operation operation);

    TImageListOwner FImages;
    TImageInfoOwner FOptions;
    TLoadRefusal FRefusal = TLoadRefusal::None;
    mutable QString FLastError;
};
