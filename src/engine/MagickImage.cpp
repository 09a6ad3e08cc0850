#include "engine/MagickImage.h"

#include "engine/ImageMagickAPI.h"
#include "platform/Exceptions.h"
#include "platform/FileAccess.h"

#include <QBuffer>
#include <QClipboard>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRegularExpression>

#include <magick/MagickCore.h>

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ImageMagickAPI;

namespace {

bool LibraryLoadedFlag = false;

// Entries the bound release keeps only as deprecated wrappers; typed by hand so that
// naming them does not pull in the deprecation attribute.
using TLiberateMemory = void (*)(void**);
using TDispatchImage = MagickBooleanType (*)(const Image*, const ssize_t, const ssize_t,
                                             const size_t, const size_t, const char*,
                                             const StorageType, void*, ExceptionInfo*);

QString EntryName(TMagickEntry entry) {
    return QString::fromLatin1(EntryNames()[static_cast<int>(entry)]);
}

template <typename F> F Need(TMagickEntry entry) {
    F f = Entry<F>(entry);
    if (!f)
        throw EInvalidGraphic(
            QStringLiteral("ImageMagick entry %1 not found").arg(EntryName(entry)));
    return f;
}

template <typename F> F NeedExtra(TMagickExtraEntry entry, const char* name) {
    F f = ExtraEntry<F>(entry);
    if (!f)
        throw EInvalidGraphic(
            QStringLiteral("ImageMagick entry %1 not found").arg(QLatin1String(name)));
    return f;
}

#define ZV_CALL(name) Need<decltype(&::name)>(TMagickEntry::name)
#define ZV_EXTRA(name) NeedExtra<decltype(&::name)>(TMagickExtraEntry::name, #name)

// Owners of the library's objects, each released by its own destroy entry.
template <typename T, TMagickEntry Destroy> struct TDestroyEntry {
    void operator()(T* object) const {
        if (auto destroy = Entry<T* (*)(T*)>(Destroy))
            destroy(object);
    }
};
using TImageFrameOwner = std::unique_ptr<Image, TDestroyEntry<Image, TMagickEntry::DestroyImage>>;
using TDrawInfoOwner =
    std::unique_ptr<DrawInfo, TDestroyEntry<DrawInfo, TMagickEntry::DestroyDrawInfo>>;
using TExceptionOwner =
    std::unique_ptr<ExceptionInfo,
                    TDestroyEntry<ExceptionInfo, TMagickEntry::DestroyExceptionInfo>>;

// Library memory that holds no record yet, or an encoded picture.
struct TMagickMemoryDeleter {
    void operator()(void* memory) const {
        if (auto relinquish = ExtraEntry<decltype(&::RelinquishMagickMemory)>(
                TMagickExtraEntry::RelinquishMagickMemory))
            relinquish(memory);
    }
};
template <typename T> using TMagickMemoryOwner = std::unique_ptr<T, TMagickMemoryDeleter>;

struct TBlobDeleter {
    void operator()(unsigned char* bytes) const {
        if (auto liberate = Entry<TLiberateMemory>(TMagickEntry::LiberateMemory)) {
            void* data = bytes;
            liberate(&data);
        } else {
            TMagickMemoryDeleter()(bytes);
        }
    }
};
using TBlobOwner = std::unique_ptr<unsigned char, TBlobDeleter>;

// A record the library allocates, filled by its own initialiser; until then only its memory
// is owned, so a failure in between releases exactly that.
template <typename TOwner, typename T, typename Initialise>
TOwner NewRecord(Initialise initialise) {
    TMagickMemoryOwner<T> memory(static_cast<T*>(ZV_EXTRA(AcquireMagickMemory)(sizeof(T))));
    if (!memory)
        throw std::bad_alloc();
    initialise(memory.get());
    return TOwner(memory.release());
}

// The library's exception record: initialised before the call, released afterwards whatever
// happens. Its contents are never examined.
class TExceptionRecord {
public:
    TExceptionRecord()
        : FRecord(NewRecord<TExceptionOwner, ExceptionInfo>([](ExceptionInfo* record) {
            ZV_CALL(GetExceptionInfo)(record);
            // Its destroy entry frees the record itself too.
            record->relinquish = MagickTrue;
        })) {}
    operator ExceptionInfo*() const { return FRecord.get(); }
    // What the library said of an error, in its own words; empty when it raised none. The
    // description is left out when it only names the file and the library's source line.
    QString Text() const {
        const ExceptionInfo* record = FRecord.get();
        if (!record || record->severity < ErrorException || !record->reason)
            return {};
        QString text = QString::fromLocal8Bit(record->reason).trimmed();
        const QString description =
            record->description ? QString::fromLocal8Bit(record->description).trimmed() : QString();
        if (!description.isEmpty() && !description.contains(QLatin1String(" @ ")))
            text += QStringLiteral(" (%1)").arg(description);
        return text;
    }

private:
    TExceptionOwner FRecord;
};

PixelPacket ColorToPixel(TColor colour) {
    PixelPacket pixel{};
    pixel.red = static_cast<Quantum>((colour & 0xFF) * 257);
    pixel.green = static_cast<Quantum>(((colour >> 8) & 0xFF) * 257);
    pixel.blue = static_cast<Quantum>(((colour >> 16) & 0xFF) * 257);
    pixel.opacity = 0;
    return pixel;
}

// Filter numbers of the older interface mapped onto the bound release.
FilterTypes MapFilter(int filter) {
    switch (filter) {
    case 13:
        return LanczosFilter;
    case 14:
        return BesselFilter;
    case 15:
        return SincFilter;
    default:
        return (filter >= 0 && filter <= 12) ? static_cast<FilterTypes>(filter) : UndefinedFilter;
    }
}

constexpr std::array<CompositeOperator, 32> ComposeOperators = {
    UndefinedCompositeOp,  OverCompositeOp,
    InCompositeOp,         OutCompositeOp,
    AtopCompositeOp,       XorCompositeOp,
    PlusCompositeOp,       MinusDstCompositeOp,
    ModulusAddCompositeOp, ModulusSubtractCompositeOp,
    DifferenceCompositeOp, MultiplyCompositeOp,
    BumpmapCompositeOp,    CopyCompositeOp,
    CopyRedCompositeOp,    CopyGreenCompositeOp,
    CopyBlueCompositeOp,   CopyOpacityCompositeOp,
    ClearCompositeOp,      DissolveCompositeOp,
    DisplaceCompositeOp,   ModulateCompositeOp,
    ThresholdCompositeOp,  NoCompositeOp,
    DarkenCompositeOp,     LightenCompositeOp,
    HueCompositeOp,        SaturateCompositeOp,
    ColorizeCompositeOp,   LuminizeCompositeOp,
    ScreenCompositeOp,     OverlayCompositeOp};

CompositeOperator MapCompose(int op) {
    return (op >= 0 && op < static_cast<int>(ComposeOperators.size())) ? ComposeOperators[op]
                                                                       : UndefinedCompositeOp;
}

void CopyText(char* field, size_t capacity, const QByteArray& text) {
    const size_t n = std::min(capacity - 1, static_cast<size_t>(text.size()));
    std::memcpy(field, text.constData(), n);
    field[n] = '\0';
}

// A name as the library is to read it: a relative name could be taken for a format prefix
// ("png:x") or a command ("|x").
QByteArray LibraryFileName(const QString& fileName) {
    return QFile::encodeName(QFileInfo(fileName).isAbsolute() ? fileName
                                                              : QStringLiteral("./") + fileName);
}

// A file opened without blocking and checked by its descriptor: a pipe or a device is never
// waited on, and only a regular file is read.
class TRegularFile {
public:
    explicit TRegularFile(const QString& fileName)
        : FHandle(::open(QFile::encodeName(fileName).constData(),
                         O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
        struct stat status {};
        if (FHandle >= 0 && ::fstat(FHandle, &status) == 0 && S_ISREG(status.st_mode))
            FLength = status.st_size;
        else
            Close();
    }
    ~TRegularFile() { Close(); }
    TRegularFile(const TRegularFile&) = delete;
    TRegularFile& operator=(const TRegularFile&) = delete;

    bool IsOpen() const { return FHandle >= 0; }
    qint64 Length() const { return FLength; }
    // Up to count bytes from the offset; fewer at the end of the file.
    QByteArray Read(qint64 offset, qint64 count) const {
        QByteArray bytes(static_cast<qsizetype>(count), '\0');
        qint64 done = 0;
        while (IsOpen() && done < count) {
            const ssize_t n =
                ::pread(FHandle, bytes.data() + done, static_cast<size_t>(count - done),
                        static_cast<off_t>(offset + done));
            if (n <= 0)
                break;
            done += n;
        }
        bytes.truncate(static_cast<qsizetype>(done));
        return bytes;
    }

private:
    void Close() {
        if (FHandle >= 0)
            ::close(FHandle);
        FHandle = -1;
    }
    int FHandle;
    qint64 FLength = 0;
};

// How many first bytes tell a file's format: enough for the brands of a HEIF file's type box.
constexpr qint64 HeadLength = 64;

const QString JpegXlRefusal = QStringLiteral("JPEG XL pictures cannot be read");
const QString UnlistedRefusal = QStringLiteral("not a picture format that can be read");

// HEIF files open with a type box whose brands tell what they hold: AVIF when AV1 pictures are
// among them, HEIC for HEVC ones; none for other files of the same family (video, JPEG 2000).
const char* HeifFormat(const QByteArray& head) {
    if (head.size() < 16 || head.mid(4, 4) != "ftyp")
        return nullptr;
    const qint64 boxLength = (qint64(quint8(head[0])) << 24) | (quint8(head[1]) << 16) |
                             (quint8(head[2]) << 8) | quint8(head[3]);
    if (boxLength < 16)
        return nullptr;
    // The major brand, then the compatible ones after the minor version.
    QList<QByteArray> brands = {head.mid(8, 4)};
    for (qint64 at = 16; at + 4 <= std::min<qint64>(boxLength, head.size()); at += 4)
        brands.append(head.mid(at, 4));
    static const QList<QByteArray> Avif = {"avif", "avis"};
    static const QList<QByteArray> Heic = {"heic", "heix", "heim", "heis", "hevc", "hevx"};
    for (const QByteArray& brand : brands)
        if (Avif.contains(brand))
            return "AVIF";
    for (const QByteArray& brand : brands)
        if (Heic.contains(brand))
            return "HEIC";
    return nullptr;
}

// JPEG XL, in a container or as a bare stream: the bound library has no decoder for it.
bool IsJpegXl(const QByteArray& head) {
    return head.startsWith("\xFF\x0A") ||
           head.startsWith(QByteArray("\0\0\0\x0CJXL \r\n\x87\n", 12));
}

// The listed format a file's first bytes belong to, by the library's name; none for anything
// else (SVG, MVG, text, PostScript, ...), whatever the file is called.
const char* FormatOfContent(const QByteArray& head) {
    if (head.startsWith("\xFF\xD8\xFF"))
        return "JPEG";
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return "PNG";
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return "GIF";
    if (head.startsWith("BM"))
        return "BMP";
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        return "TIFF";
    if (head.startsWith(QByteArray("\0\0\1\0", 4)))
        return "ICO";
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return "WEBP";
    return HeifFormat(head);
}

struct TJpegHeader {
    QSize Size;
    bool Progressive = false;
    // 8x8 blocks of the first component: each takes at least a bit of the file.
    qint64 FirstComponentBlocks = 0;
    // What a decoder holding the whole picture's coefficients allocates.
    qint64 CoefficientBytes = 0;
    // The EXIF orientation of the segments before the frame; 0 when none says.
    int Orientation = 0;
};

// The orientation tag of the first picture directory of an EXIF block (from its TIFF header
// on); 0 when it has none or holds no valid one.
int ExifOrientation(const QByteArray& tiff) {
    const bool little = tiff.startsWith("II");
    if (!little && !tiff.startsWith("MM"))
        return 0;
    auto u16 = [&](qint64 at) -> qint64 {
        if (at < 0 || at + 2 > tiff.size())
            return -1;
        const qint64 a = static_cast<quint8>(tiff[at]);
        const qint64 b = static_cast<quint8>(tiff[at + 1]);
        return little ? (a | b << 8) : (a << 8 | b);
    };
    auto u32 = [&](qint64 at) -> qint64 {
        const qint64 low = u16(little ? at : at + 2);
        const qint64 high = u16(little ? at + 2 : at);
        return (low < 0 || high < 0) ? -1 : (high << 16 | low);
    };
    if (u16(2) != 42)
        return 0;
    const qint64 directory = u32(4);
    const qint64 count = u16(directory);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 entry = directory + 2 + 12 * i;
        constexpr qint64 OrientationTag = 0x0112;
        constexpr qint64 ShortType = 3;
        if (u16(entry) == OrientationTag) {
            const qint64 value = u16(entry + 8);
            return (u16(entry + 2) == ShortType && value >= 1 && value <= 8)
                       ? static_cast<int>(value)
                       : 0;
        }
    }
    return 0;
}

// The frame header of a JPEG, found by walking its segments; none when there is none before
// the scan data.
std::optional<TJpegHeader> ReadJpegHeader(const TRegularFile& file) {
    qint64 position = 2;
    int orientation = 0;
    bool exifSeen = false;
    for (int segment = 0; segment < 100000; ++segment) {
        const QByteArray mark = file.Read(position, 4);
        if (mark.size() < 2 || static_cast<quint8>(mark[0]) != 0xFF)
            return std::nullopt;
        const quint8 marker = static_cast<quint8>(mark[1]);
        if (marker == 0xFF) {
            ++position; // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            position += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA || mark.size() < 4)
            return std::nullopt;
        const int length = (static_cast<quint8>(mark[2]) << 8) | static_cast<quint8>(mark[3]);
        if (length < 2)
            return std::nullopt;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame) {
            // Only the first EXIF block counts, as for the library.
            if (marker == 0xE1 && !exifSeen && length >= 16) {
                const QByteArray body = file.Read(position + 4, length - 2);
                if (body.startsWith(QByteArray("Exif\0\0", 6))) {
                    exifSeen = true;
                    orientation = ExifOrientation(body.mid(6));
                }
            }
            position += 2 + length;
            continue;
        }
        const QByteArray body = file.Read(position + 4, length - 2);
        if (body.size() < 6 || body.size() != length - 2)
            return std::nullopt;
        auto byte = [&](int i) { return static_cast<int>(static_cast<quint8>(body[i])); };
        const int height = (byte(1) << 8) | byte(2);
        const int width = (byte(3) << 8) | byte(4);
        const int components = byte(5);
        if (width == 0 || height == 0 || components == 0 || body.size() < 6 + 3 * components)
            return std::nullopt;
        int maxH = 1;
        int maxV = 1;
        for (int c = 0; c < components; ++c) {
            maxH = std::max(maxH, byte(7 + 3 * c) >> 4);
            maxV = std::max(maxV, byte(7 + 3 * c) & 0x0F);
        }
        TJpegHeader header;
        header.Size = QSize(width, height);
        header.Progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        header.Orientation = orientation;
        for (int c = 0; c < components; ++c) {
            const qint64 h = std::max(1, byte(7 + 3 * c) >> 4);
            const qint64 v = std::max(1, byte(7 + 3 * c) & 0x0F);
            const qint64 columns = (((width * h + maxH - 1) / maxH + 7) / 8 + h - 1) / h * h;
            const qint64 rows = (((height * v + maxV - 1) / maxV + 7) / 8 + v - 1) / v * v;
            if (c == 0)
                header.FirstComponentBlocks = ((width * h + maxH - 1) / maxH + 7) / 8 *
                                              (((height * v + maxV - 1) / maxV + 7) / 8);
            header.CoefficientBytes += columns * rows * 64 * 2;
        }
        return header;
    }
    return std::nullopt;
}

// The listed format of the file, with what a JPEG's header claims held against the caps and the
// file's length; empty, with the reason, when the library is not to read it.
QByteArray CheckedFormat(const QString& fileName, TLoadRefusal& refusal,
                         QString* detail = nullptr) {
    refusal = TLoadRefusal::None;
    const auto tell = [detail](const QString& text) {
        if (detail)
            *detail = text;
    };
    const TRegularFile file(fileName);
    if (!file.IsOpen()) {
        refusal = TLoadRefusal::NotARegularFile;
        return {};
    }
    const QByteArray head = file.Read(0, HeadLength);
    const char* format = FormatOfContent(head);
    if (!format) {
        refusal = TLoadRefusal::UnlistedFormat;
        if (IsJpegXl(head))
            tell(JpegXlRefusal);
        return {};
    }
    if (std::strcmp(format, "JPEG") == 0) {
        const std::optional<TJpegHeader> header = ReadJpegHeader(file);
        if (!header) {
            refusal = TLoadRefusal::Truncated;
            tell(QStringLiteral("damaged JPEG data: no frame header"));
            return {};
        }
        const qint64 pixels = static_cast<qint64>(header->Size.width()) * header->Size.height();
        if (pixels > MaxJpegPixels ||
            (header->Progressive && header->CoefficientBytes > MaxJpegCoefficientBytes)) {
            refusal = TLoadRefusal::TooLarge;
            tell(QStringLiteral("too large: %1 x %2")
                     .arg(header->Size.width())
                     .arg(header->Size.height()));
            return {};
        }
        if (file.Length() * 8 < header->FirstComponentBlocks) {
            refusal = TLoadRefusal::Truncated;
            tell(QStringLiteral("damaged JPEG data: the file is shorter than its picture"));
            return {};
        }
    }
    return QByteArray(format);
}

// The name the library reads with its decoder named in front, so that the decoder is never
// chosen from the content alone.
QByteArray FormattedLibraryName(const QByteArray& format, const QString& fileName) {
    return format + ':' + LibraryFileName(fileName);
}

// Only the first frame is used: the others are never decoded. The options go back as they were
// once read, since drawing reads them too.
class TFirstFrameOnly {
public:
    explicit TFirstFrameOnly(ImageInfo* options)
        : FOptions(options)
        , FScene(options->scene)
        , FScenes(options->number_scenes) {
        options->scene = 0;
        options->number_scenes = 1;
    }
    ~TFirstFrameOnly() {
        FOptions->scene = FScene;
        FOptions->number_scenes = FScenes;
    }
    TFirstFrameOnly(const TFirstFrameOnly&) = delete;
    TFirstFrameOnly& operator=(const TFirstFrameOnly&) = delete;

private:
    ImageInfo* FOptions;
    size_t FScene;
    size_t FScenes;
};

// A picture's canvas is the picture itself (what "+repage" does): a larger canvas or an
// offset that a file carried (a PNG's vpAg or oFFs chunk) would move what gravity places and
// come back, scaled, in every output.
void ResetCanvas(Image* images) {
    for (Image* frame = images; frame; frame = frame->next)
        frame->page = RectangleInfo{0, 0, 0, 0};
}

// The JPEG writer takes its quality from the image, not from the options.
void PassQuality(const ImageInfo* options, Image* image) {
    if (options->quality != 0)
        image->quality = options->quality;
}

} // namespace

bool OrientationTransposes(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

QSize OrientedSize(const QSize& stored, int orientation) {
    return OrientationTransposes(orientation) ? stored.transposed() : stored;
}

bool MagickLibraryLoaded() {
    return LibraryLoadedFlag;
}
void SetMagickLibraryLoaded(bool loaded) {
    LibraryLoadedFlag = loaded;
}

void TImageListDeleter::operator()(_Image* images) const {
    TDestroyEntry<Image, TMagickEntry::DestroyImageList>()(images);
}

void TImageInfoDeleter::operator()(_ImageInfo* options) const {
    TDestroyEntry<ImageInfo, TMagickEntry::DestroyImageInfo>()(options);
}

TMagickImage::TMagickImage() {
    if (!MagickLibraryLoaded())
        throw EInvalidGraphic(QStringLiteral("ImageMagick library not loaded"));
    FOptions.reset(ZV_CALL(CloneImageInfo)(nullptr));
}

TMagickImage::~TMagickImage() = default;

void TMagickImage::Clear() {
    auto defaults = ZV_CALL(CloneImageInfo);
    FImages.reset();
    FOptions.reset();
    FOptions.reset(defaults(nullptr));
    FRefusal = TLoadRefusal::None;
}

void TMagickImage::Swap(TMagickImage& other) noexcept {
    FImages.swap(other.FImages);
    FOptions.swap(other.FOptions);
    std::swap(FRefusal, other.FRefusal);
    FLastError.swap(other.FLastError);
}

bool TMagickImage::GetEmpty() const {
    const Image* first = GetImage(0);
    return !first || first->columns * first->rows == 0;
}

int TMagickImage::GetWidth() const {
    const Image* first = GetImage(0);
    return first ? static_cast<int>(first->columns) : 0;
}

int TMagickImage::GetHeight() const {
    const Image* first = GetImage(0);
    return first ? static_cast<int>(first->rows) : 0;
}

int TMagickImage::ImageCount() const {
    return FImages ? static_cast<int>(ZV_CALL(GetImageListLength)(FImages.get())) : 0;
}

Image* TMagickImage::GetImage(int index) const {
    if (!FImages || index < 0 || index >= ImageCount())
        return nullptr;
    return ZV_CALL(GetImageFromList)(FImages.get(), index);
}

namespace {
std::atomic<int> FileLoads{0};
} // namespace

int TMagickImage::LoadFromFileCount() {
    return FileLoads.load();
}

void TMagickImage::LoadFromFile(const QString& fileName) {
    ++FileLoads;
    if (!FOptions)
        return;
    auto read = ZV_CALL(ReadImage);
    // The picture this one replaces goes first: the two never take memory at once.
    FImages.reset();
    FLastError.clear();
    const QByteArray format = CheckedFormat(fileName, FRefusal, &FLastError);
    if (format.isEmpty())
        return;
    CopyText(FOptions->filename, sizeof(FOptions->filename),
             FormattedLibraryName(format, fileName));
    {
        const TFirstFrameOnly firstFrame(FOptions.get());
        TExceptionRecord exception;
        FImages.reset(read(FOptions.get(), exception));
        if (!GetImage(0))
            FLastError = exception.Text();
    }
    ResetCanvas(FImages.get());
    Image* first = GetImage(0);
    if (first && first->orientation == UndefinedOrientation) {
        // Only the JPEG and TIFF readers take the orientation from the EXIF block; a WebP
        // carries it there too.
        QByteArray exif = Profile(QStringLiteral("exif"));
        if (exif.startsWith(QByteArray("Exif\0\0", 6)))
            exif.remove(0, 6);
        if (const int orientation = ExifOrientation(exif))
            first->orientation = static_cast<OrientationType>(orientation);
    }
    if (!first || first->colorspace == sRGBColorspace || first->colorspace == RGBColorspace)
        return;
    // Decorations are drawn in RGB, and what a browser shows of a CMYK file is its RGB.
    const bool cmyk = first->colorspace == CMYKColorspace;
    ZV_EXTRA(TransformImageColorspace)(first, sRGBColorspace);
    // The profile describes the CMYK values, which are gone.
    if (cmyk)
        ZV_CALL(ProfileImage)(first, "icc", nullptr, 0, MagickTrue);
}

TLoadRefusal TMagickImage::Refusal() const {
    return FRefusal;
}

QString TMagickImage::LastError() const {
    return FLastError;
}

QString TMagickImage::ContentFormat(const QString& fileName) {
    const TRegularFile file(fileName);
    const char* format = file.IsOpen() ? FormatOfContent(file.Read(0, HeadLength)) : nullptr;
    return format ? QString::fromLatin1(format) : QString();
}

QString TMagickImage::UnreadableReason(const QString& fileName) {
    TLoadRefusal refusal = TLoadRefusal::None;
    QString detail;
    CheckedFormat(fileName, refusal, &detail);
    if (refusal != TLoadRefusal::UnlistedFormat)
        return {};
    return detail.isEmpty() ? UnlistedRefusal : detail;
}

QStringList EncodableFormats(const QStringList& names) {
    QStringList encodable;
    auto info = Entry<decltype(&::GetMagickInfo)>(TMagickEntry::GetMagickInfo);
    if (!info || !Entry<void*>(TMagickEntry::GetExceptionInfo) ||
        !ExtraEntry<void*>(TMagickExtraEntry::AcquireMagickMemory))
        return encodable;
    for (const QString& name : names) {
        TExceptionRecord exception;
        const MagickInfo* format = info(name.toUpper().toLatin1().constData(), exception);
        // The library answers a name it has no module for with its nearest entry.
        if (format && format->encoder && format->name &&
            name.compare(QLatin1String(format->name), Qt::CaseInsensitive) == 0)
            encodable.append(name.toUpper());
    }
    return encodable;
}

QSize TMagickImage::PingSize(const QString& fileName, bool* interlaced) {
    if (interlaced)
        *interlaced = false;
    if (!MagickLibraryLoaded())
        throw EInvalidGraphic(QStringLiteral("ImageMagick library not loaded"));
    // Library defaults: no decode hint or format of some image can sway the answer.
    const TImageInfoOwner pingOptions(ZV_CALL(CloneImageInfo)(nullptr));
    if (!pingOptions)
        return {};
    TLoadRefusal refusal = TLoadRefusal::None;
    const QByteArray format = CheckedFormat(fileName, refusal);
    if (format.isEmpty())
        return {};
    CopyText(pingOptions->filename, sizeof(pingOptions->filename),
             FormattedLibraryName(format, fileName));
    const TFirstFrameOnly firstFrame(pingOptions.get());
    TExceptionRecord exception;
    const TImageListOwner pinged(ZV_CALL(PingImage)(pingOptions.get(), exception));
    if (!pinged)
        return {};
    const QSize size(static_cast<int>(pinged->columns), static_cast<int>(pinged->rows));
    if (interlaced)
        *interlaced = pinged->interlace != NoInterlace && pinged->interlace != UndefinedInterlace;
    return size.isEmpty() ? QSize() : size;
}

QSize TMagickImage::JpegFileSize(const QString& fileName, bool* progressive, int* orientation,
                                 qint64* coefficientBytes) {
    if (progressive)
        *progressive = false;
    if (orientation)
        *orientation = 0;
    if (coefficientBytes)
        *coefficientBytes = 0;
    // Read from the header itself: the library refuses even to ping a file beyond its limits.
    const TRegularFile file(fileName);
    if (!file.IsOpen() || file.Read(0, 3) != QByteArray("\xFF\xD8\xFF", 3))
        return {};
    const std::optional<TJpegHeader> header = ReadJpegHeader(file);
    if (!header)
        return {};
    if (progressive)
        *progressive = header->Progressive;
    if (orientation)
        *orientation = header->Orientation;
    if (coefficientBytes)
        *coefficientBytes = header->CoefficientBytes;
    return header->Size;
}

void TMagickImage::SetDecodeSizeHint(const QSize& size) {
    if (!FOptions || size.isEmpty())
        return;
    const QByteArray geometry =
        QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
    ZV_EXTRA(SetImageOption)(FOptions.get(), "jpeg:size", geometry.constData());
}

QByteArray TMagickImage::Encode(const QString& fileName) const {
    Image* first = GetImage(0);
    if (!FOptions || !first)
        return {};
    // Encoded in memory: the library never sees the output name, so brackets or percent signs
    // in it are taken literally.
    QString format = Format();
    if (format.isEmpty())
        format = QFileInfo(fileName).suffix().toUpper();
    if (format.isEmpty())
        format = QString::fromLatin1(first->magick);
    size_t length = 0;
    TBlobOwner bytes;
    {
        const TImageInfoOwner writeOptions(ZV_CALL(CloneImageInfo)(FOptions.get()));
        if (!writeOptions)
            return {};
        CopyText(writeOptions->filename, sizeof(writeOptions->filename),
                 (format + QLatin1Char(':')).toLatin1());
        writeOptions->adjoin = MagickFalse;
        PassQuality(FOptions.get(), first);
        // No output carries a canvas other than its own size.
        first->page = RectangleInfo{0, 0, 0, 0};
        TExceptionRecord exception;
        bytes.reset(ZV_CALL(ImageToBlob)(writeOptions.get(), first, &length, exception));
        if (!bytes)
            FLastError = exception.Text();
    }
    if (!bytes)
        return {};
    return QByteArray(reinterpret_cast<const char*>(bytes.get()), static_cast<qsizetype>(length));
}

bool TMagickImage::SaveToFile(const QString& fileName) {
    // Written whole: a failed encode leaves no file.
    const QByteArray bytes = Encode(fileName);
    if (bytes.isEmpty())
        return false;
    return WriteWholeFile(fileName, bytes);
}

void TMagickImage::LoadFromStream(QIODevice& stream) {
    const qint64 length = stream.size() - stream.pos();
    if (length < 1)
        throw EInvalidGraphic(QStringLiteral("Stream size must be defined."));
    if (!FOptions)
        return;
    auto decode = ZV_CALL(BlobToImage);
    FImages.reset();
    FRefusal = TLoadRefusal::None;
    if (!FormatOfContent(stream.peek(HeadLength))) {
        FRefusal = TLoadRefusal::UnlistedFormat;
        return;
    }
    const TFirstFrameOnly firstFrame(FOptions.get());
    TExceptionRecord exception;
    if (auto* buffer = qobject_cast<QBuffer*>(&stream)) {
        // Decoded straight from the buffer's memory; the position does not move.
        const char* data = buffer->data().constData() + buffer->pos();
        FImages.reset(decode(FOptions.get(), data, static_cast<size_t>(length), exception));
    } else {
        const QByteArray data = stream.read(length);
        FImages.reset(
            decode(FOptions.get(), data.constData(), static_cast<size_t>(data.size()), exception));
    }
    ResetCanvas(FImages.get());
}

void TMagickImage::SaveToStream(QIODevice& stream) {
    Image* first = GetImage(0);
    if (!FOptions || !first)
        return;
    PassQuality(FOptions.get(), first);
    first->page = RectangleInfo{0, 0, 0, 0};
    size_t length = 0;
    TBlobOwner bytes;
    {
        TExceptionRecord exception;
        bytes.reset(ZV_CALL(ImageToBlob)(FOptions.get(), first, &length, exception));
    }
    if (bytes)
        stream.write(reinterpret_cast<const char*>(bytes.get()), static_cast<qint64>(length));
}

void TMagickImage::Assign(const TBitmap& bitmap) {
    Clear();
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    if (!bitmap.isNull())
        QImageWriter(&stream, "BMP").write(bitmap.convertToFormat(BitmapFormat));
    stream.seek(0);
    LoadFromStream(stream);
}

void TMagickImage::Assign(const TMagickImage& source) {
    source.AssignTo(*this);
}

void TMagickImage::AssignFromClipboard(const QClipboard& clipboard) {
    Assign(clipboard.image());
}

void TMagickImage::AssignTo(TMagickImage& destination) const {
    if (&destination == this)
        return;
    destination.Clear();
    if (!FImages)
        return;
    // A clone of the library's frames: no lossy re-encode, and formats it cannot write copy too.
    TExceptionRecord exception;
    destination.FImages.reset(ZV_CALL(CloneImageList)(FImages.get(), exception));
}

void TMagickImage::AssignTo(TBitmap& bitmap) const {
    const Image* first = GetImage(0);
    if (!first) {
        bitmap = TBitmap();
        return;
    }
    const int width = static_cast<int>(first->columns);
    const int height = static_cast<int>(first->rows);
    bitmap = TBitmap(width, height, BitmapFormat);
    if (bitmap.isNull())
        return;
    auto dispatch = Need<TDispatchImage>(TMagickEntry::DispatchImage);
    TExceptionRecord exception;
    for (int r = 0; r < height; ++r)
        dispatch(first, 0, r, static_cast<size_t>(width), 1, "BGR", CharPixel, bitmap.scanLine(r),
                 exception);
}

void TMagickImage::LoadFromClipboardFormat(const QClipboard& clipboard) {
    Assign(clipboard.image());
}

void TMagickImage::SaveToClipboardFormat(QClipboard& clipboard) const {
    TBitmap bitmap;
    AssignTo(bitmap);
    clipboard.setImage(bitmap);
}

// Every entry is looked up before the list is taken apart, so a missing one changes nothing.
template <typename Operation> void TMagickImage::RebuildFirstFrame(Operation operation) {
    auto removeFirst = ZV_CALL(RemoveFirstImageFromList);
    auto newList = ZV_CALL(NewImageList);
    auto append = ZV_CALL(AppendImageToList);
    Image* rest = FImages.release();
    const TImageFrameOwner detached(removeFirst(&rest));
    // Further frames go with the old list.
    const TImageListOwner others(rest);
    TImageListOwner rebuilt(newList());
    if (detached) {
        TImageListOwner result;
        {
            TExceptionRecord exception;
            result.reset(operation(detached.get(), static_cast<ExceptionInfo*>(exception)));
            if (!result)
                FLastError = exception.Text();
        }
        if (result) {
            Image* list = rebuilt.release();
            append(&list, result.release());
            rebuilt.reset(list);
        }
    }
    FImages = std::move(rebuilt);
}

template <typename Operation> void TMagickImage::ReplaceFirstFrame(Operation operation) {
    if (!FImages)
        return;
    auto removeFirst = ZV_CALL(RemoveFirstImageFromList);
    auto append = ZV_CALL(AppendImageToList);
    TImageListOwner result;
    {
        TExceptionRecord exception;
        result.reset(operation(FImages.get(), static_cast<ExceptionInfo*>(exception)));
        if (!result)
            FLastError = exception.Text();
    }
    Image* rest = FImages.release();
    const TImageFrameOwner first(removeFirst(&rest));
    TImageListOwner others(rest);
    if (!result)
        return;
    Image* list = result.release();
    if (others)
        append(&list, others.release());
    FImages.reset(list);
}

void TMagickImage::Resize(int width, int height, quint8 method, int filter, double blur) {
    const size_t w = static_cast<size_t>(std::max(width, 0));
    const size_t h = static_cast<size_t>(std::max(height, 0));
    RebuildFirstFrame([&](Image* frame, ExceptionInfo* exception) -> Image* {
        switch (method) {
        case MagnifyMethod:
            return ZV_CALL(MagnifyImage)(frame, exception);
        case MinifyMethod:
            return ZV_CALL(MinifyImage)(frame, exception);
        case FilterMethod:
            return ZV_CALL(ResizeImage)(frame, w, h, MapFilter(filter), blur, exception);
        case SampleMethod:
            return ZV_CALL(SampleImage)(frame, w, h, exception);
        case ScaleMethod:
            return ZV_CALL(ScaleImage)(frame, w, h, exception);
        case ThumbnailMethod:
            return ZV_CALL(ThumbnailImage)(frame, w, h, exception);
        default:
            return nullptr;
        }
    });
}

void TMagickImage::Border(int width, TColor colour, quint8 kind) {
    const size_t w = static_cast<size_t>(std::max(width, 0));
    RebuildFirstFrame([&](Image* frame, ExceptionInfo* exception) -> Image* {
        frame->border_color = ColorToPixel(colour);
        if (kind == 0) {
            RectangleInfo rectangle{w, w, 0, 0};
            return ZV_CALL(BorderImage)(frame, &rectangle, exception);
        }
        // The library describes a frame by the framed size and the band's offset.
        FrameInfo description{};
        description.width = frame->columns + 2 * w;
        description.height = frame->rows + 2 * w;
        description.x = static_cast<ssize_t>(w);
        description.y = static_cast<ssize_t>(w);
        description.inner_bevel = static_cast<ssize_t>(w / 2);
        description.outer_bevel = static_cast<ssize_t>(w / 2);
        return ZV_CALL(FrameImage)(frame, &description, exception);
    });
}

void TMagickImage::Rotate(double degrees) {
    RebuildFirstFrame([&](Image* frame, ExceptionInfo* exception) {
        return ZV_CALL(RotateImage)(frame, degrees, exception);
    });
}

void TMagickImage::Blur(double radius, double sigma) {
    ReplaceFirstFrame([&](Image* frame, ExceptionInfo* exception) {
        return ZV_CALL(BlurImage)(frame, radius, sigma, exception);
    });
}

void TMagickImage::Despeckle() {
    ReplaceFirstFrame([&](Image* frame, ExceptionInfo* exception) {
        return ZV_CALL(DespeckleImage)(frame, exception);
    });
}

void TMagickImage::Edge(double radius) {
    ReplaceFirstFrame([&](Image* frame, ExceptionInfo* exception) {
        return ZV_CALL(EdgeImage)(frame, radius, exception);
    });
}

bool TMagickImage::Composite(const TMagickImage& overlay, const QPoint& position,
                             int composeOperator) {
    Image* first = GetImage(0);
    const Image* over = overlay.GetImage(0);
    if (!first || !over)
        return false;
    return ZV_CALL(CompositeImage)(first, MapCompose(composeOperator), over, position.x(),
                                   position.y()) != MagickFalse;
}

void TMagickImage::Annotate(const QString& text, const QPoint& position, int gravity, TColor colour,
                            int pointSize, const QString& fontFile) {
    Image* first = GetImage(0);
    if (!first || !FOptions)
        return;
    auto cloneString = ZV_EXTRA(CloneString);
    auto annotate = ZV_CALL(AnnotateImage);
    const TDrawInfoOwner record = NewRecord<TDrawInfoOwner, DrawInfo>([&](DrawInfo* memory) {
        ZV_CALL(GetDrawInfo)(FOptions.get(), memory);
    });
    const QByteArray font = QFile::encodeName(fontFile);
    if (!font.isEmpty())
        cloneString(&record->font, font.constData());
    record->text_antialias = MagickTrue;
    record->fill = ColorToPixel(colour);
    record->pointsize = static_cast<double>(pointSize);
    record->gravity = static_cast<GravityType>(gravity);
    // The text goes to the library as text, not inside a drawing primitive, so quotes,
    // backslashes and percent signs are drawn as they are.
    cloneString(&record->text, text.toUtf8().constData());
    const QByteArray geometry = QStringLiteral("%1%2%3%4")
                                    .arg(position.x() < 0 ? "" : "+")
                                    .arg(position.x())
                                    .arg(position.y() < 0 ? "" : "+")
                                    .arg(position.y())
                                    .toLatin1();
    cloneString(&record->geometry, geometry.constData());
    annotate(first, record.get());
}

bool TMagickImage::HasAlpha() const {
    const Image* first = GetImage(0);
    return first && first->matte != MagickFalse;
}

void TMagickImage::ClearOrientation() {
    Image* first = GetImage(0);
    if (!first)
        return;
    // The writers carry this into the EXIF orientation tag they copy, but not into XMP, which
    // some viewers read instead.
    first->orientation = TopLeftOrientation;
    const QByteArray xmp = Profile(QStringLiteral("xmp"));
    QString text = QString::fromUtf8(xmp);
    if (xmp.isEmpty() || text.toUtf8() != xmp)
        return;
    // Both ways XMP writes the tag: as an attribute and as an element.
    static const QRegularExpression tag(QStringLiteral(
        R"(tiff:Orientation\s*=\s*["']\s*(\d+)\s*["']|<tiff:Orientation>\s*(\d+)\s*</)"));
    QList<QPair<qsizetype, qsizetype>> values;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const int group = match.capturedStart(1) >= 0 ? 1 : 2;
        if (match.captured(group) != QLatin1String("1"))
            values.append({match.capturedStart(group), match.capturedLength(group)});
    }
    if (values.isEmpty())
        return;
    for (auto it = values.crbegin(); it != values.crend(); ++it)
        text.replace(it->first, it->second, QLatin1Char('1'));
    const QByteArray patched = text.toUtf8();
    auto destroy = ZV_EXTRA(DestroyStringInfo);
    if (StringInfo* info =
            ZV_EXTRA(BlobToStringInfo)(patched.constData(), static_cast<size_t>(patched.size()))) {
        ZV_EXTRA(SetImageProfile)(first, "xmp", info);
        destroy(info);
    }
}

int TMagickImage::Orientation() const {
    const Image* first = GetImage(0);
    const int orientation = first ? static_cast<int>(first->orientation) : 0;
    return (orientation >= UprightOrientation && orientation <= 8) ? orientation : 0;
}

int TMagickImage::AutoOrient() {
    const int orientation = Orientation();
    if (orientation > UprightOrientation)
        RebuildFirstFrame([&](Image* frame, ExceptionInfo* exception) {
            return ZV_EXTRA(AutoOrientImage)(frame, frame->orientation, exception);
        });
    ClearOrientation();
    return orientation;
}

void TMagickImage::StripMetadata() {
    Image* first = GetImage(0);
    if (!first)
        return;
    auto deleteProfile = ZV_EXTRA(DeleteImageProfile);
    auto deleteProperty = ZV_EXTRA(DeleteImageProperty);
    auto nextProperty = ZV_EXTRA(GetNextImageProperty);
    auto setArtifact = ZV_EXTRA(SetImageArtifact);
    for (const QString& name : ProfileNames())
        if (name != QLatin1String("icc") && name != QLatin1String("icm"))
            deleteProfile(first, name.toLatin1().constData());
    // Gathered first: the library's iterator does not survive a deletion. What the decoders
    // noted about the encoding stays, so that the writers keep encoding as before.
    QList<QByteArray> properties;
    ZV_EXTRA(ResetImagePropertyIterator)(first);
    while (const char* name = nextProperty(first))
        properties.append(QByteArray(name));
    for (const QByteArray& name : properties)
        if (!name.startsWith("jpeg:") && !name.startsWith("png:"))
            deleteProperty(first, name.constData());
    // The PNG writer adds times of its own. Text chunks are not excluded: without them the
    // library drops the colour profile too, and no text is left to write anyway.
    setArtifact(first, "png:exclude-chunk", "eXIf,tIME,date");
}

QStringList TMagickImage::ProfileNames() const {
    const Image* first = GetImage(0);
    if (!first)
        return {};
    auto next = ZV_EXTRA(GetNextImageProfile);
    QStringList names;
    ZV_EXTRA(ResetImageProfileIterator)(first);
    while (const char* name = next(first))
        names.append(QString::fromLatin1(name));
    return names;
}

QByteArray TMagickImage::Profile(const QString& name) const {
    const Image* first = GetImage(0);
    if (!first)
        return {};
    const StringInfo* info = ZV_EXTRA(GetImageProfile)(first, name.toLatin1().constData());
    if (!info || !info->datum)
        return {};
    return QByteArray(reinterpret_cast<const char*>(info->datum),
                      static_cast<qsizetype>(info->length));
}

QByteArray TMagickImage::ColourProfile() const {
    const QByteArray icc = Profile(QStringLiteral("icc"));
    return icc.isEmpty() ? Profile(QStringLiteral("icm")) : icc;
}

bool TMagickImage::IsSRGBProfile(const QByteArray& profile) {
    const QColorSpace space = QColorSpace::fromIccProfile(profile);
    return space.isValid() && space.primaries() == QColorSpace::Primaries::SRgb &&
           space.transferFunction() == QColorSpace::TransferFunction::SRgb;
}

bool TMagickImage::ConvertToSRGB() {
    Image* first = GetImage(0);
    const QByteArray profile = ColourProfile();
    if (!first || profile.isEmpty() || IsSRGBProfile(profile))
        return false;
    static const QByteArray sRGB = QColorSpace(QColorSpace::SRgb).iccProfile();
    if (sRGB.isEmpty())
        return false;
    // The library converts the pixels from the profile they carry into the one given.
    return ZV_CALL(ProfileImage)(first, "icc", sRGB.constData(), static_cast<size_t>(sRGB.size()),
                                 MagickFalse) != MagickFalse;
}

void TMagickImage::Flatten(TColor background) {
    RebuildFirstFrame([&](Image* frame, ExceptionInfo* exception) {
        frame->background_color = ColorToPixel(background);
        return ZV_EXTRA(MergeImageLayers)(frame, FlattenLayer, exception);
    });
}

void TMagickImage::SetQuality(int quality) {
    if (FOptions)
        FOptions->quality = static_cast<size_t>(std::max(quality, 0));
}

void TMagickImage::SetFormat(const QString& formatName) {
    if (!FOptions)
        return;
    QString name = formatName.toUpper();
    if (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    CopyText(FOptions->magick, sizeof(FOptions->magick), name.toLatin1());
}

int TMagickImage::Quality() const {
    return FOptions ? static_cast<int>(FOptions->quality) : 0;
}

QString TMagickImage::Format() const {
    return FOptions ? QString::fromLatin1(FOptions->magick) : QString();
}
