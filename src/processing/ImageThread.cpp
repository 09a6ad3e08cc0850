#include "processing/ImageThread.h"

#include "engine/MagickImage.h"
#include "platform/Exceptions.h"
#include "processing/OutputNaming.h"
#include "processing/RunHost.h"
#include "settings/SettingsRanges.h"

#include <QFileInfo>
#include <QImageReader>

#include <cfenv>
#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <future>
#include <memory>

QSize FitToBox(int width, int height, int boxWidth, int boxHeight) {
    if (width <= 0 || height <= 0)
        throw EZVError(QStringLiteral("The image has no pixels"));
    // The ratios are doubles; the products are formed in extended precision and rounded
    // to the nearest integer, halves to even. Both matter for sizes like 262.5.
    const double rw = static_cast<double>(boxWidth) / width;
    const double rh = static_cast<double>(boxHeight) / height;
    const double scale = rh > rw ? rw : rh;
    const long double newWidth = static_cast<long double>(width) * scale;
    const long double newHeight = static_cast<long double>(height) * scale;
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // A sliver of an image keeps at least one pixel rather than vanishing.
    const QSize result(std::max(1, static_cast<int>(std::nearbyintl(newWidth))),
                       std::max(1, static_cast<int>(std::nearbyintl(newHeight))));
    std::fesetround(previous);
    return result;
}

QSize SizeBox(const TSettings& settings, int sizeIndex) {
    const TSizeFields fields = SizeFields(sizeIndex);
    return {settings.*fields.Width, settings.*fields.Height};
}

bool SizeEnabled(const TSettings& settings, int sizeIndex) {
    return settings.*SizeFields(sizeIndex).Enabled;
}

TImageThread::TImageThread(quint8 flags, const TSettings& settings, TMagickImage* source,
                           const TMagickImage* watermark)
    : FFlags(flags)
    , FSettings(UsableSettings(settings))
    , FSource(source)
    , FWatermark(watermark) {}

TImageThread::~TImageThread() = default;

bool TImageThread::SizeDue(int sizeIndex) const {
    const bool screenSaver = FFlags & RunScreenSaver;
    if (screenSaver)
        return sizeIndex == SizeLarge;
    const bool emailSize = (FFlags & RunEmail) && FSettings.EMAIL_DIMENSION == sizeIndex;
    return SizeEnabled(FSettings, sizeIndex) || emailSize;
}

namespace {

// What the library keeps of one pixel: 8 bytes, a little more for indexed and CMYK pictures.
constexpr qint64 PixelBytes = 10;

} // namespace

namespace {

// The size asked of the decoder for a reduction by `divisor`. The image library turns it into
// the whole divisor that the size still fits in, so it must not be rounded up.
QSize DivisorHint(const QSize& fileSize, int divisor) {
    return {fileSize.width() / divisor, fileSize.height() / divisor};
}

} // namespace

QSize JpegDecodedSize(const QSize& fileSize, const QSize& hint) {
    if (hint.isEmpty() || fileSize.isEmpty())
        return fileSize;
    // The image library asks libjpeg for 1/denominator, which libjpeg rounds up to the next
    // of its eighths, rounding the dimensions up.
    const int denominator = std::max(1, std::min(fileSize.width() / hint.width(),
                                                 fileSize.height() / hint.height()));
    const int eighths = std::max(1, (8 + denominator - 1) / denominator);
    if (eighths >= 8)
        return fileSize;
    return {(fileSize.width() * eighths + 7) / 8, (fileSize.height() * eighths + 7) / 8};
}

QSize ReducedDecodeSize(const QSize& fileSize, const QSize& largest) {
    // libjpeg's halving is a clean 2:1 low-pass, so half the file serves any output it still
    // holds. Its smaller scales show their blocks unless the filter shrinks them twice more,
    // so they are taken only for files whose half would still be large.
    constexpr qint64 ComfortableArea = 16'000'000;
    QSize chosen;
    for (int divisor : {2, 4, 8}) {
        const QSize hint = DivisorHint(fileSize, divisor);
        const QSize reduced = JpegDecodedSize(fileSize, hint);
        const int margin = divisor == 2 ? 1 : 2;
        if (reduced.width() < margin * largest.width() ||
            reduced.height() < margin * largest.height())
            break;
        chosen = hint;
        if (static_cast<qint64>(reduced.width()) * reduced.height() <= ComfortableArea)
            break;
    }
    return chosen;
}

QSize SampledDecodeSize(const QSize& fileSize, const QSize& largest) {
    // libjpeg's reduced decode averages each block down, so sampling from it picks from a
    // smoothed picture: never less faithful than picking from the whole one.
    for (int divisor : {8, 4, 3, 2}) {
        const QSize hint = DivisorHint(fileSize, divisor);
        if (hint.isEmpty())
            continue;
        const QSize reduced = JpegDecodedSize(fileSize, hint);
        if (reduced.width() >= largest.width() && reduced.height() >= largest.height())
            return hint;
    }
    return {};
}

QSize SourceDecodeSize(const QSize& fileSize, int orientation, const QList<QSize>& boxes,
                       bool filtered) {
    if (!fileSize.isValid())
        return {};
    // The outputs are fitted to the picture as seen; libjpeg reduces it as stored.
    const QSize seen = OrientedSize(fileSize, orientation);
    QSize largest(0, 0);
    for (const QSize& box : boxes)
        largest =
            largest.expandedTo(FitToBox(seen.width(), seen.height(), box.width(), box.height()));
    const QSize reduced =
        filtered ? ReducedDecodeSize(seen, largest) : SampledDecodeSize(seen, largest);
    return reduced.isValid() ? OrientedSize(reduced, orientation) : QSize();
}

TImageThread::TSourceLoad TImageThread::SourceLoad() const {
    TSourceLoad load;
    load.Reduce = ReducedDecoding;
    load.Filtered = FSettings.RQ_HIGH;
    load.AutoOrient = FSettings.AUTO_ORIENT;
    for (int sizeIndex : {SizeLarge, SizeMedium, SizeThumbnail})
        if (SizeDue(sizeIndex))
            load.Boxes.append(SizeBox(FSettings, sizeIndex));
    return load;
}

TImageThread::TSourceHeader TImageThread::ReadSourceHeader(const QString& sourcePath) {
    TSourceHeader header;
    header.FileSize = TMagickImage::JpegFileSize(sourcePath, &header.Progressive,
                                                 &header.Orientation, &header.CoefficientBytes);
    return header;
}

QSize TImageThread::DecodeHint(const TSourceHeader& header, const TSourceLoad& load) {
    if (!header.FileSize.isValid() || !load.Reduce)
        return {};
    return SourceDecodeSize(header.FileSize, load.AutoOrient ? header.Orientation : 0, load.Boxes,
                            load.Filtered);
}

qint64 TImageThread::LoadBytes(const TSourceHeader& header, const QString& sourcePath,
                               const TSourceLoad& load) {
    // The library's pixels, and while a progressive JPEG decodes, the decoder's coefficients
    // of the whole file besides.
    const QSize known = header.FileSize.isValid() ? header.FileSize
                        // Only a regular file is opened: a pipe would block the window.
                        : QFileInfo(sourcePath).isFile() ? QImageReader(sourcePath).size()
                                                         : QSize();
    if (!known.isValid())
        return -1;
    const QSize decoded = JpegDecodedSize(known, DecodeHint(header, load));
    return static_cast<qint64>(decoded.width()) * decoded.height() * PixelBytes +
           (header.Progressive ? header.CoefficientBytes : 0);
}

QSize TImageThread::LoadSourceImage(TMagickImage& image, const QString& sourcePath,
                                    const TSourceHeader& header, const TSourceLoad& load) {
    const QSize hint = DecodeHint(header, load);
    if (hint.isValid())
        image.SetDecodeSizeHint(hint);
    image.LoadFromFile(sourcePath);
    // The library's own reading of the orientation turns the pixels, so the size it gives is
    // the one that matches them, whatever the header walk found.
    const int orientation = load.AutoOrient && !image.GetEmpty() ? image.AutoOrient() : 0;
    if (image.GetEmpty())
        throw EZVError(QStringLiteral("Unable to read %1").arg(sourcePath));
    return header.FileSize.isValid() ? OrientedSize(header.FileSize, orientation)
                                     : QSize(image.GetWidth(), image.GetHeight());
}

void TImageThread::ProcessImage(const QString& sourcePath) {
    FSourceSize = LoadSourceImage(*FSource, sourcePath, ReadSourceHeader(sourcePath), SourceLoad());
    ProcessLoadedImage(sourcePath);
}

bool TImageThread::CanCascade() const {
    if (FFlags & RunDecorationFlags)
        return false;
    if (!(FFlags & RunFit))
        return true;
    // A size is made from the one before only when that one is at least as large: never
    // enlarged from a smaller output.
    QSize previous;
    for (int sizeIndex : {SizeLarge, SizeMedium, SizeThumbnail}) {
        if (!SizeDue(sizeIndex))
            continue;
        const QSize box = SizeBox(FSettings, sizeIndex);
        const QSize from = previous.isValid() ? previous : FSourceSize;
        const QSize next = FitToBox(from.width(), from.height(), box.width(), box.height());
        if (previous.isValid() &&
            (next.width() > previous.width() || next.height() > previous.height()))
            return false;
        previous = next;
    }
    return true;
}

void TImageThread::ProcessLoadedImage(const QString& sourcePath) {
    FSourceFitted = false;
    FCascade = CanCascade();
    int unwritten = 0;
    for (int sizeIndex : {SizeLarge, SizeMedium, SizeThumbnail})
        if (SizeDue(sizeIndex) &&
            !ProcessSize(sourcePath, sizeIndex, FSettings.EMAIL_DIMENSION == sizeIndex))
            ++unwritten;
    // A size that left no file is a failure of the image, not a silent success.
    if (unwritten > 0)
        throw EWriteFailure(QStringLiteral("Unable to write %1 output file(s) for %2")
                                .arg(unwritten)
                                .arg(sourcePath));
}

void TImageThread::PrepareMetadata(TMagickImage& image) const {
    if (FSettings.STRIP_METADATA)
        image.StripMetadata();
    // JPEG, PNG and TIFF carry the colour profile and viewers honour it; in other formats the
    // colours would shift, so they are converted into sRGB, which viewers assume.
    static const QStringList ProfileFormats = {QStringLiteral("JPG"), QStringLiteral("JPEG"),
                                               QStringLiteral("PNG"), QStringLiteral("TIF"),
                                               QStringLiteral("TIFF")};
    if (!ProfileFormats.contains(FSettings.OUTPUT_FORMAT.toUpper()))
        image.ConvertToSRGB();
}

bool TImageThread::ProcessSize(const QString& sourcePath, int sizeIndex, bool collect) {
    const QSize box = SizeBox(FSettings, sizeIndex);

    // Decorations start every size from a copy so that they never accumulate; without them
    // the sizes cascade from one another.
    std::unique_ptr<TMagickImage> copy;
    TMagickImage* work = FSource;
    if (!FCascade) {
        copy = std::make_unique<TMagickImage>();
        copy->Assign(*FSource);
        work = copy.get();
    }

    if (FFlags & RunFit) {
        // Until the source itself has been fitted, fit from its size in the file.
        const QSize from =
            (copy || !FSourceFitted) ? FSourceSize : QSize(work->GetWidth(), work->GetHeight());
        const QSize size = FitToBox(from.width(), from.height(), box.width(), box.height());
        work->Resize(size.width(), size.height(),
                     FSettings.RQ_HIGH ? TMagickImage::FilterMethod : TMagickImage::SampleMethod,
                     TMagickImage::LanczosFilter, 1.0);
        if (!copy)
            FSourceFitted = true;
    }
    if ((FFlags & RunWatermark) && FWatermark)
        work->Composite(*FWatermark, QPoint(FSettings.WATERMARK_X, FSettings.WATERMARK_Y),
                        FSettings.WATERMARK_OPERATOR);
    if (FFlags & RunAnnotation)
        work->Annotate(FSettings.ANNOTATION_TEXT,
                       QPoint(FSettings.ANNOTATION_X, FSettings.ANNOTATION_Y),
                       FSettings.ANNOTATION_GRAVITY, FSettings.ANNOTATION_FONT_COLOR,
                       FSettings.ANNOTATION_FONT_SIZE, FSettings.ANNOTATION_FONT_NAME);
    if (FFlags & RunBorder)
        work->Border(FSettings.BORDER_WIDTH, FSettings.BORDER_COLOR, 0);

    PrepareMetadata(*work);
    work->SetFormat(FSettings.OUTPUT_FORMAT);
    if (FSettings.OUTPUT_FORMAT == QLatin1String("JPG"))
        work->SetQuality(FSettings.JPG_QUALITY);
    // JPEG has no transparency; the library would write transparent areas black.
    const QString format = work->Format();
    if ((format == QLatin1String("JPG") || format == QLatin1String("JPEG")) && work->HasAlpha())
        work->Flatten(0xFFFFFF);

    bool written = false;
    const QString path =
        SaveOutputImage(*work, FSettings, sourcePath, sizeIndex, FFlags & RunScreenSaver, &written);
    if (!written || path.isEmpty())
        return false;
    if (collect)
        FAttachments.append(path);
    ++FWrittenSizes;
    return true;
}

// An image loading on a thread of its own, for the entry it was started for.
struct TImageThread::TLoadAhead {
    QString Path;
    TSourceLoad Options;
    // What it holds while it loads, as its header tells.
    qint64 Bytes = 0;
    std::unique_ptr<TMagickImage> Image;
    // Declared after the image it fills: dropping the load waits for it before the image goes.
    std::future<QSize> Result;
};

TRunResult TImageThread::Run(TRunHost& host) {
    TRunResult result;
    FAttachments.clear();
    Running = true;
    host.EnterRunningState(host.EntryCount());
    Total = host.EntryCount();

    auto leave = [&] {
        Running = false;
        host.LeaveRunningState();
    };
    try {
        if (!FSource) {
            FOwnedSource = std::make_unique<TMagickImage>();
            FSource = FOwnedSource.get();
        }
        if (FFlags & RunScreenSaver) {
            FSettings.OUTPUT_FOLDER = host.ScreenSaverFolder();
            FSettings.OUTPUT_FORMAT = QStringLiteral("JPG");
        }
        // The images after this one are decoded on threads of their own while it is resized
        // and written: two at once keep both cores busy for photos whose decoding outweighs
        // the rest. Every image held or loading must fit the budget.
        constexpr qint64 LoadAheadBudget = 128ll << 20;
        constexpr int MaxLoadsAhead = 2;
        // In list order, entry i + 1 of the list for load i; declared after nothing it uses,
        // so that a Stop leaving loads in flight waits for them here.
        std::deque<TLoadAhead> ahead;
        int processed = 0;
        while (host.EntryCount() > 0 && !host.StopRequested()) {
            host.SelectFirstEntry();
            const QString path = host.FirstEntryPath();
            const TSourceLoad load = SourceLoad();
            // A load is used only for the file and the options it was made for; the list may
            // have changed meanwhile, and every load from the first that does not match is
            // dropped together with its error, which belongs to no image of this turn.
            for (size_t i = 0; i < ahead.size(); ++i)
                if (ahead[i].Path != host.EntryPath(static_cast<int>(i)) ||
                    !(ahead[i].Options == load)) {
                    ahead.erase(ahead.begin() + static_cast<std::ptrdiff_t>(i), ahead.end());
                    break;
                }
            bool loaded = false;
            std::exception_ptr loadError;
            if (!ahead.empty()) {
                try {
                    FSourceSize = ahead.front().Result.get();
                } catch (...) {
                    loadError = std::current_exception();
                }
                loaded = true;
                FSource->Swap(*ahead.front().Image);
                ahead.pop_front();
            }
            try {
                if (!loaded)
                    FSourceSize = LoadSourceImage(*FSource, path, ReadSourceHeader(path), load);
            } catch (const std::exception&) {
                loadError = std::current_exception();
            }
            // What the image in hand keeps while it is processed: its frames' pixels.
            qint64 committed = static_cast<qint64>(FSource->GetWidth()) * FSource->GetHeight() *
                               PixelBytes * std::max(1, FSource->ImageCount());
            for (const TLoadAhead& pending : ahead)
                committed += pending.Bytes;
            while (static_cast<int>(ahead.size()) < MaxLoadsAhead &&
                   static_cast<int>(ahead.size()) + 1 < host.EntryCount()) {
                const QString candidate = host.EntryPath(static_cast<int>(ahead.size()) + 1);
                TSourceHeader header;
                try {
                    header = ReadSourceHeader(candidate);
                } catch (const std::exception&) {
                    // A file whose header cannot be read is loaded when its turn comes.
                    break;
                }
                const qint64 bytes = LoadBytes(header, candidate, load);
                // The list's order is kept: a file that does not fit now waits, and the
                // ones after it with it.
                if (bytes < 0 || committed + bytes > LoadAheadBudget)
                    break;
                committed += bytes;
                TLoadAhead& next = ahead.emplace_back();
                next.Path = candidate;
                next.Options = load;
                next.Bytes = bytes;
                next.Image = std::make_unique<TMagickImage>();
                next.Result = std::async(std::launch::async,
                                         [image = next.Image.get(), candidate, header, load] {
                                             return LoadSourceImage(*image, candidate, header, load);
                                         });
            }
            const int writtenBefore = FWrittenSizes;
            try {
                if (loadError)
                    std::rethrow_exception(loadError);
                ProcessLoadedImage(path);
            } catch (const EWriteFailure&) {
                result.Failures.append({path, WriteFailureReason(FSettings.OUTPUT_FOLDER)});
            } catch (const std::exception& error) {
                result.Failures.append({path, loadError ? ReadFailureReason(path)
                                                        : QString::fromLocal8Bit(error.what())});
            }
            if (FWrittenSizes > writtenBefore)
                ++result.Written;
            host.ShowRunProgress(++processed, Total);
            host.DeleteFirstEntry();
            host.ProcessPendingEvents();
            FSource->Clear();
        }
    } catch (...) {
        // Without the image library no run can start; the window goes back to idle all the same.
        FOwnedSource.reset();
        leave();
        throw;
    }
    if (FOwnedSource) {
        FSource = nullptr;
        FOwnedSource.reset();
    }
    leave();
    result.Attachments = FAttachments;
    if (!result.Failures.isEmpty())
        host.ShowReport(result.Failures);
    return result;
}
