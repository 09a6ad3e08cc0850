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

QSize ReducedDecodeSize(const QSize& fileSize, const QSize& largest) {
    // Beyond a 1:2 reduction the decoder's own scaling starts to show in the outputs, so
    // only files whose half is still large go further.
    constexpr qint64 ComfortableArea = 16'000'000;
    QSize chosen;
    for (int divisor : {2, 4, 8}) {
        const QSize reduced((fileSize.width() + divisor - 1) / divisor,
                            (fileSize.height() + divisor - 1) / divisor);
        if (reduced.width() < 2 * largest.width() || reduced.height() < 2 * largest.height())
            break;
        chosen = reduced;
        if (static_cast<qint64>(reduced.width()) * reduced.height() <= ComfortableArea)
            break;
    }
    return chosen;
}

QSize SourceDecodeSize(const QSize& fileSize, int orientation, const QList<QSize>& boxes) {
    if (!fileSize.isValid())
        return {};
    // The outputs are fitted to the picture as seen; libjpeg reduces it as stored.
    const QSize seen = OrientedSize(fileSize, orientation);
    QSize largest(0, 0);
    for (const QSize& box : boxes)
        largest =
            largest.expandedTo(FitToBox(seen.width(), seen.height(), box.width(), box.height()));
    const QSize reduced = ReducedDecodeSize(seen, largest);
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
    header.FileSize =
        TMagickImage::JpegFileSize(sourcePath, &header.Progressive, &header.Orientation);
    return header;
}

QSize TImageThread::DecodeHint(const TSourceHeader& header, const TSourceLoad& load) {
    if (!header.FileSize.isValid() || !load.Reduce)
        return {};
    return SourceDecodeSize(header.FileSize, load.AutoOrient ? header.Orientation : 0, load.Boxes);
}

qint64 TImageThread::LoadBytes(const TSourceHeader& header, const QString& sourcePath,
                               const TSourceLoad& load) {
    // The library's pixels, and while a progressive JPEG decodes, the decoder's coefficients
    // of the whole file besides (2 bytes for each of up to 3 samples).
    const QSize known = header.FileSize.isValid() ? header.FileSize
                        // Only a regular file is opened: a pipe would block the window.
                        : QFileInfo(sourcePath).isFile() ? QImageReader(sourcePath).size()
                                                         : QSize();
    if (!known.isValid())
        return -1;
    const QSize hint = DecodeHint(header, load);
    const QSize decoded = (hint.isValid() && load.Filtered) ? hint : known;
    const qint64 fileArea = static_cast<qint64>(known.width()) * known.height();
    return static_cast<qint64>(decoded.width()) * decoded.height() * PixelBytes +
           (header.Progressive ? fileArea * 6 : 0);
}

QSize TImageThread::LoadSourceImage(TMagickImage& image, const QString& sourcePath,
                                    const TSourceHeader& header, const TSourceLoad& load) {
    // The filtered resize gives the same picture from a reduced decode; pixel sampling does
    // not, so there the reduced decode is kept for files too large to decode whole.
    const QSize hint = DecodeHint(header, load);
    if (hint.isValid() && load.Filtered)
        image.SetDecodeSizeHint(hint);
    image.LoadFromFile(sourcePath);
    if (image.GetEmpty() && hint.isValid() && !load.Filtered) {
        image.Clear();
        image.SetDecodeSizeHint(hint);
        image.LoadFromFile(sourcePath);
    }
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
        // The next image is decoded on a second thread while this one is resized and
        // written, which for most photos halves the run. Both images must fit the budget.
        constexpr qint64 LoadAheadBudget = 128ll << 20;
        TMagickImage next;
        // Declared after `next`: a Stop leaves a load in flight, and this waits for it first.
        std::future<QSize> nextLoad;
        // The entry after the image in hand once its header has been read, and how it loads.
        QString nextPath;
        TSourceHeader nextHeader;
        TSourceLoad nextOptions;
        int processed = 0;
        while (host.EntryCount() > 0 && !host.StopRequested()) {
            host.SelectFirstEntry();
            const QString path = host.FirstEntryPath();
            const TSourceLoad load = SourceLoad();
            const bool headerRead = nextPath == path;
            bool loaded = false;
            std::exception_ptr loadError;
            if (nextLoad.valid()) {
                // A load is used only for the file and the options it was made for; any other
                // is dropped together with its error, which belongs to no image of this turn.
                std::exception_ptr nextError;
                QSize nextSize;
                try {
                    nextSize = nextLoad.get();
                } catch (...) {
                    nextError = std::current_exception();
                }
                if (headerRead && nextOptions == load) {
                    loaded = true;
                    loadError = nextError;
                    FSourceSize = nextSize;
                    FSource->Swap(next);
                }
                next.Clear();
            }
            try {
                if (!loaded)
                    FSourceSize = LoadSourceImage(
                        *FSource, path, headerRead ? nextHeader : ReadSourceHeader(path), load);
            } catch (const std::exception&) {
                loadError = std::current_exception();
            }
            // What the image in hand keeps while it is processed: its frames' pixels.
            const qint64 held = static_cast<qint64>(FSource->GetWidth()) * FSource->GetHeight() *
                                PixelBytes * std::max(1, FSource->ImageCount());
            nextPath.clear();
            if (host.EntryCount() > 1 && held < LoadAheadBudget) {
                const QString candidate = host.NextEntryPath();
                try {
                    nextHeader = ReadSourceHeader(candidate);
                    nextPath = candidate;
                } catch (const std::exception&) {
                    // A file whose header cannot be read is loaded when its turn comes.
                }
                const qint64 nextBytes =
                    nextPath.isEmpty() ? -1 : LoadBytes(nextHeader, nextPath, load);
                if (nextBytes >= 0 && held + nextBytes <= LoadAheadBudget) {
                    nextOptions = load;
                    nextLoad = std::async(std::launch::async, [&next, nextPath, nextHeader, load] {
                        return LoadSourceImage(next, nextPath, nextHeader, load);
                    });
                }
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
