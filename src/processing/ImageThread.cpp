#include "processing/ImageThread.h"

#include "engine/MagickImage.h"
#include "platform/Exceptions.h"
#include "platform/ImageMemory.h"
#include "processing/OutputNaming.h"
#include "processing/RunFailure.h"
#include "settings/SettingsRanges.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QScopeGuard>

#include <cfenv>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <optional>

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

QSize OutputSize(const QSize& from, const QSize& box, bool noEnlarge) {
    const QSize fitted = FitToBox(from.width(), from.height(), box.width(), box.height());
    // A picture that already fits its box keeps its own size rather than being blown up.
    if (noEnlarge && fitted.width() >= from.width() && fitted.height() >= from.height())
        return from;
    return fitted;
}

int BudgetQuality(int quality, qint64 budgetBytes, const std::function<qint64(int)>& encodedSize,
                  bool* fits) {
    const auto within = [&](int q) { return encodedSize(q) <= budgetBytes; };
    if (fits)
        *fits = true;
    if (within(quality))
        return quality;
    if (quality <= MinBudgetQuality || !within(MinBudgetQuality)) {
        if (fits)
            *fits = false;
        return std::min(quality, MinBudgetQuality);
    }
    // `low` fits and `high` does not; one step short of the best is close enough to stop.
    int low = MinBudgetQuality;
    int high = quality;
    while (high - low > 2) {
        const int middle = low + (high - low) / 2;
        (within(middle) ? low : high) = middle;
    }
    return low;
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
    const int denominator =
        std::max(1, std::min(fileSize.width() / hint.width(), fileSize.height() / hint.height()));
    const int eighths = std::max(1, (8 + denominator - 1) / denominator);
    if (eighths >= 8)
        return fileSize;
    return {(fileSize.width() * eighths + 7) / 8, (fileSize.height() * eighths + 7) / 8};
}

QSize ReducedDecodeSize(const QSize& fileSize, const QSize& largest) {
    // libjpeg's halving is a clean 2:1 low-pass, so half the file serves any output it still
    // holds. Its smaller scales alias fine detail unless the filter shrinks them by half as
    // much again; the outputs then stay well above what JPEG encoding itself changes.
    for (int divisor : {8, 4, 3, 2}) {
        const QSize hint = DivisorHint(fileSize, divisor);
        if (hint.isEmpty())
            continue;
        const QSize reduced = JpegDecodedSize(fileSize, hint);
        const double margin = divisor == 2 ? 1.0 : 1.5;
        if (reduced.width() >= margin * largest.width() &&
            reduced.height() >= margin * largest.height())
            return hint;
    }
    return {};
}

QSize FastDecodeSize(const QSize& fileSize, const QSize& largest) {
    // libjpeg's reduced decode averages each block down, and the fast resize averages what
    // is left, so the smallest reduction that holds the output loses nothing to a larger one.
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

bool FitsPrepareBudget(qint64 committed, qint64 committedCoefficients, qint64 loading,
                       qint64 coefficients) {
    // A large progressive JPEG spends most of its time decoding passes on one core, so the
    // coefficients get room for two such photos at once beyond the budget for pixels and files.
    constexpr qint64 PrepareBudget = 116ll << 20;
    constexpr qint64 ProgressiveBudget = 200ll << 20;
    if (loading < 0)
        return false;
    return committed + loading <= ProgressiveBudget &&
           committed - committedCoefficients + loading - coefficients <= PrepareBudget;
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
        filtered ? ReducedDecodeSize(seen, largest) : FastDecodeSize(seen, largest);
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

TImageThread::TLoadBytes TImageThread::LoadBytes(const TSourceHeader& header,
                                                 const QString& sourcePath,
                                                 const TSourceLoad& load) {
    // The library's pixels, the file, which the library maps while it reads it, and while a
    // progressive JPEG decodes, the decoder's coefficients of the whole file besides.
    const QFileInfo file(sourcePath);
    const QSize known = header.FileSize.isValid() ? header.FileSize
                        // Only a regular file is opened: a pipe would block the window.
                        : file.isFile() ? QImageReader(sourcePath).size()
                                        : QSize();
    if (!known.isValid())
        return {};
    const QSize decoded = JpegDecodedSize(known, DecodeHint(header, load));
    TLoadBytes bytes;
    bytes.Held = static_cast<qint64>(decoded.width()) * decoded.height() * PixelBytes;
    bytes.Coefficients = header.Progressive ? header.CoefficientBytes : 0;
    bytes.Loading = bytes.Held + file.size() + bytes.Coefficients;
    return bytes;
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
        throw ELoadFailure(QStringLiteral("Unable to read %1").arg(sourcePath), image.LastError());
    return header.FileSize.isValid() ? OrientedSize(header.FileSize, orientation)
                                     : QSize(image.GetWidth(), image.GetHeight());
}

// What preparing an image leaves for its writing: every size due, encoded, in size order.
struct TImageThread::TPrepared {
    struct TOutput {
        int SizeIndex = 0;
        // Empty when the library encoded nothing.
        QByteArray Bytes;
        // Larger than its size budget even at the lowest quality tried.
        bool OverBudget = false;
    };
    QList<TOutput> Outputs;
    // The file gave no picture.
    std::exception_ptr LoadError;
    // Making the sizes failed once the picture was loaded.
    std::exception_ptr Error;
};

void TImageThread::ProcessImage(const QString& sourcePath) {
    std::optional<TMagickImage> own;
    TMagickImage& source = FSource ? *FSource : own.emplace();
    WriteImage(sourcePath, PrepareImage(source, sourcePath, ReadSourceHeader(sourcePath),
                                        SourceLoad(), FWatermark, {}));
}

bool TImageThread::SizeDecorated(int sizeIndex) const {
    return (FFlags & RunDecorationFlags) && FSettings.*SizeFields(sizeIndex).Decorate;
}

bool TImageThread::CanCascade(const QSize& sourceSize) const {
    for (int sizeIndex : {SizeLarge, SizeMedium, SizeThumbnail})
        if (SizeDue(sizeIndex) && SizeDecorated(sizeIndex))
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
        const QSize from = previous.isValid() ? previous : sourceSize;
        const QSize next = OutputSize(from, box, FSettings.NO_ENLARGE);
        if (previous.isValid() &&
            (next.width() > previous.width() || next.height() > previous.height()))
            return false;
        previous = next;
    }
    return true;
}

TImageThread::TPrepared TImageThread::PrepareImage(TMagickImage& source, const QString& sourcePath,
                                                   const TSourceHeader& header,
                                                   const TSourceLoad& load,
                                                   const TMagickImage* watermark,
                                                   const std::function<void()>& loaded) const {
    TPrepared prepared;
    QSize sourceSize;
    try {
        sourceSize = LoadSourceImage(source, sourcePath, header, load);
    } catch (...) {
        prepared.LoadError = std::current_exception();
        source.Clear();
        return prepared;
    }
    if (loaded)
        loaded();
    try {
        const bool cascade = CanCascade(sourceSize);
        bool sourceFitted = false;
        for (int sizeIndex : {SizeLarge, SizeMedium, SizeThumbnail})
            if (SizeDue(sizeIndex)) {
                bool overBudget = false;
                QByteArray bytes = PrepareSize(source, sourceSize, cascade, sourceFitted, sizeIndex,
                                               watermark, &overBudget);
                prepared.Outputs.append({sizeIndex, std::move(bytes), overBudget});
            }
    } catch (...) {
        prepared.Error = std::current_exception();
    }
    source.Clear();
    return prepared;
}

void TImageThread::WriteImage(const QString& sourcePath, const TPrepared& prepared,
                              const QString& subFolder) {
    if (prepared.LoadError)
        std::rethrow_exception(prepared.LoadError);
    if (prepared.Error)
        std::rethrow_exception(prepared.Error);
    // Nothing of an image is written when one of its outputs is refused.
    QList<int> sizes;
    for (const TPrepared::TOutput& output : prepared.Outputs)
        sizes << output.SizeIndex;
    CheckOutputs(FSettings, sourcePath, sizes, FFlags & RunScreenSaver, &FOutputNames, subFolder);
    int unwritten = 0;
    bool overBudget = false;
    for (const TPrepared::TOutput& output : prepared.Outputs) {
        bool written = false;
        const QString path =
            SaveOutputFile(output.Bytes, FSettings, sourcePath, output.SizeIndex,
                           FFlags & RunScreenSaver, &FOutputNames, &written, subFolder);
        if (!written || path.isEmpty()) {
            ++unwritten;
            continue;
        }
        if (FSettings.EMAIL_DIMENSION == output.SizeIndex)
            FAttachments.append(path);
        ++FWrittenSizes;
        overBudget = overBudget || output.OverBudget;
    }
    // A size that left no file is a failure of the image, not a silent success.
    if (unwritten > 0)
        throw EWriteFailure(QStringLiteral("Unable to write %1 output file(s) for %2")
                                .arg(unwritten)
                                .arg(sourcePath));
    // Written all the same: a larger file beats none, but the user should know.
    if (overBudget)
        throw EImageFailure(OverBudgetReason());
}

void TImageThread::PrepareMetadata(TMagickImage& image) const {
    if (FSettings.STRIP_METADATA)
        image.StripMetadata();
    // JPEG, PNG, TIFF, WebP and AVIF carry the colour profile and viewers honour it; in other
    // formats the colours would shift, so they are converted into sRGB, which viewers assume.
    static const QStringList ProfileFormats = {QStringLiteral("JPG"),  QStringLiteral("JPEG"),
                                               QStringLiteral("PNG"),  QStringLiteral("TIF"),
                                               QStringLiteral("TIFF"), QStringLiteral("WEBP"),
                                               QStringLiteral("AVIF")};
    if (!ProfileFormats.contains(FSettings.OUTPUT_FORMAT.toUpper()))
        image.ConvertToSRGB();
}

namespace {

// A library call that failed leaves the picture empty; the report says why in its words.
void ThrowWhenEmpty(const TMagickImage& image) {
    if (image.GetEmpty())
        throw EImageFailure(ProcessFailureReason(image.LastError()));
}

} // namespace

QByteArray TImageThread::PrepareSize(TMagickImage& source, const QSize& sourceSize, bool cascade,
                                     bool& sourceFitted, int sizeIndex,
                                     const TMagickImage* watermark, bool* overBudget) const {
    const QSize box = SizeBox(FSettings, sizeIndex);

    // Decorations start every size from a copy so that they never accumulate; without them
    // the sizes cascade from one another.
    std::unique_ptr<TMagickImage> copy;
    TMagickImage* work = &source;
    if (!cascade) {
        copy = std::make_unique<TMagickImage>();
        copy->Assign(source);
        work = copy.get();
    }

    if (FFlags & RunFit) {
        // Until the source itself has been fitted, fit from its size in the file.
        const QSize from =
            (copy || !sourceFitted) ? sourceSize : QSize(work->GetWidth(), work->GetHeight());
        const QSize size = OutputSize(from, box, FSettings.NO_ENLARGE);
        // Fast mode averages the pixels each output pixel covers: far cheaper than Lanczos,
        // and unlike picking one of them, fine detail does not alias into moire.
        work->Resize(size.width(), size.height(),
                     FSettings.RQ_HIGH ? TMagickImage::FilterMethod : TMagickImage::ScaleMethod,
                     TMagickImage::LanczosFilter, 1.0);
        ThrowWhenEmpty(*work);
        if (!copy)
            sourceFitted = true;
    }
    const bool decorate = SizeDecorated(sizeIndex);
    if (decorate && (FFlags & RunWatermark) && watermark)
        work->Composite(*watermark, QPoint(FSettings.WATERMARK_X, FSettings.WATERMARK_Y),
                        FSettings.WATERMARK_OPERATOR);
    if (decorate && (FFlags & RunAnnotation))
        work->Annotate(FSettings.ANNOTATION_TEXT,
                       QPoint(FSettings.ANNOTATION_X, FSettings.ANNOTATION_Y),
                       FSettings.ANNOTATION_GRAVITY, FSettings.ANNOTATION_FONT_COLOR,
                       FSettings.ANNOTATION_FONT_SIZE, FSettings.ANNOTATION_FONT_NAME);
    if (decorate && (FFlags & RunBorder))
        work->Border(FSettings.BORDER_WIDTH, FSettings.BORDER_COLOR, 0);
    ThrowWhenEmpty(*work);

    PrepareMetadata(*work);
    work->SetFormat(FSettings.OUTPUT_FORMAT);
    // One quality for the lossy formats, spelt as the format list stores them.
    const bool lossy = FSettings.OUTPUT_FORMAT == QLatin1String("JPG") ||
                       FSettings.OUTPUT_FORMAT == QLatin1String("WEBP") ||
                       FSettings.OUTPUT_FORMAT == QLatin1String("AVIF");
    if (lossy)
        work->SetQuality(FSettings.JPG_QUALITY);
    // JPEG has no transparency; the library would write transparent areas black.
    const QString format = work->Format();
    if ((format == QLatin1String("JPG") || format == QLatin1String("JPEG")) && work->HasAlpha())
        work->Flatten(0xFFFFFF);
    QByteArray bytes = work->Encode();
    if (bytes.isEmpty())
        throw EImageFailure(ProcessFailureReason(work->LastError()));
    const qint64 budget = static_cast<qint64>(FSettings.*SizeFields(sizeIndex).MaxKb) * 1024;
    if (lossy && budget > 0 && bytes.size() > budget) {
        // The encodes of the search are kept by quality, so the one chosen is not made twice.
        QMap<int, QByteArray> encoded{{FSettings.JPG_QUALITY, bytes}};
        bool fits = true;
        const int quality = BudgetQuality(
            FSettings.JPG_QUALITY, budget,
            [&](int q) -> qint64 {
                if (!encoded.contains(q)) {
                    work->SetQuality(q);
                    encoded.insert(q, work->Encode());
                    if (encoded.value(q).isEmpty())
                        throw EImageFailure(ProcessFailureReason(work->LastError()));
                }
                return encoded.value(q).size();
            },
            &fits);
        bytes = encoded.value(quality);
        if (overBudget)
            *overBudget = !fits;
    }
    return bytes;
}

// An image being prepared on a thread of its own, for the entry it was started for.
struct TImageThread::TPrepareAhead {
    QString Path;
    TSourceLoad Options;
    // What it holds while it loads, and once loaded, as its header tells.
    TLoadBytes Bytes;
    // Where its thread has got to; guarded by the run's stage lock.
    struct TStage {
        bool Loaded = false;
        bool Done = false;
    };
    std::unique_ptr<TStage> Stage = std::make_unique<TStage>();
    std::unique_ptr<TMagickImage> Source;
    // The thread's own reference to the watermark.
    std::unique_ptr<TMagickImage> Watermark;
    // Declared last: dropping it waits for the thread before the images go.
    std::future<TPrepared> Result;
};

TRunResult TImageThread::Run(const QStringList& paths, TRunObserver& observer,
                             const QStringList& subFolders) {
    TRunResult result;
    FAttachments.clear();
    // Without the image library no run can start.
    { TMagickImage probe; }
    if (FFlags & RunScreenSaver) {
        FSettings.OUTPUT_FOLDER = FScreenSaverFolder;
        FSettings.OUTPUT_FORMAT = QStringLiteral("JPG");
    }
    const int total = static_cast<int>(paths.size());
    const TSourceLoad load = SourceLoad();
    const bool decorated = FFlags & RunDecorationFlags;
    // Images are loaded, resized and encoded on threads of their own, two at once to keep both
    // cores busy, and written here in the list's order. What they hold must fit the budget, a
    // loaded picture less than one still decoding; the first is prepared whatever it takes.
    constexpr int MaxPrepared = 2;
    // The threads tell here when a picture is loaded and when it is done.
    std::mutex stageLock;
    std::condition_variable stageChanged;
    bool stageNews = false;
    // queue[i] is for paths[next + i]. Declared after the lock: a Stop leaving images in
    // preparation waits for their threads here, first.
    std::deque<TPrepareAhead> queue;
    // The entry that waits for room, as its header told: its file is read once.
    struct TWaiting {
        int Index = -1;
        TSourceHeader Header;
        TLoadBytes Bytes;
    };
    std::optional<TWaiting> waiting;
    auto topUp = [&](int firstIndex) {
        qint64 committed = 0;
        qint64 committedCoefficients = 0;
        {
            const std::lock_guard<std::mutex> guard(stageLock);
            for (const TPrepareAhead& pending : queue) {
                committed += pending.Stage->Loaded ? pending.Bytes.Held : pending.Bytes.Loading;
                if (!pending.Stage->Loaded)
                    committedCoefficients += pending.Bytes.Coefficients;
            }
        }
        while (static_cast<int>(queue.size()) < MaxPrepared &&
               firstIndex + static_cast<int>(queue.size()) < total) {
            const int index = firstIndex + static_cast<int>(queue.size());
            const QString& path = paths.at(index);
            if (!waiting || waiting->Index != index) {
                waiting.emplace();
                waiting->Index = index;
                try {
                    waiting->Header = ReadSourceHeader(path);
                } catch (const std::exception&) {
                    // Its load tells what is wrong with it, in its turn.
                }
                waiting->Bytes = LoadBytes(waiting->Header, path, load);
                // Decorations work on a copy of the loaded picture.
                if (decorated && waiting->Bytes.Held > 0) {
                    waiting->Bytes.Loading += waiting->Bytes.Held;
                    waiting->Bytes.Held *= 2;
                }
            }
            const TSourceHeader header = waiting->Header;
            const TLoadBytes bytes = waiting->Bytes;
            // The list's order is kept: a file that does not fit now waits, and the ones after
            // it with it.
            if (!queue.empty() && !FitsPrepareBudget(committed, committedCoefficients,
                                                     bytes.Loading, bytes.Coefficients))
                break;
            waiting.reset();
            committed += std::max<qint64>(bytes.Loading, 0);
            committedCoefficients += bytes.Coefficients;
            TPrepareAhead& next = queue.emplace_back();
            next.Path = path;
            next.Options = load;
            next.Bytes = bytes;
            next.Source = std::make_unique<TMagickImage>();
            if (FWatermark) {
                next.Watermark = std::make_unique<TMagickImage>();
                next.Watermark->Assign(*FWatermark);
            }
            next.Result = std::async(std::launch::async, [&, header, stage = next.Stage.get(),
                                                          item = &next] {
                auto tell = [&](bool TPrepareAhead::TStage::*field) {
                    {
                        const std::lock_guard<std::mutex> guard(stageLock);
                        stage->*field = true;
                        stageNews = true;
                    }
                    stageChanged.notify_all();
                };
                const auto done = qScopeGuard([&] { tell(&TPrepareAhead::TStage::Done); });
                return PrepareImage(*item->Source, item->Path, header, load, item->Watermark.get(),
                                    [&] { tell(&TPrepareAhead::TStage::Loaded); });
            });
        }
    };
    for (int index = 0; index < total && !observer.StopRequested(); ++index) {
        const QString& path = paths.at(index);
        topUp(index);
        // While the first is prepared, the next starts as soon as the memory the first's
        // decoding held is free.
        {
            std::unique_lock<std::mutex> lock(stageLock);
            while (!queue.front().Stage->Done) {
                stageChanged.wait(lock, [&] { return stageNews; });
                stageNews = false;
                if (queue.front().Stage->Done)
                    break;
                lock.unlock();
                topUp(index);
                lock.lock();
            }
        }
        TPrepared prepared = queue.front().Result.get();
        queue.pop_front();
        // The next images start before this one is written.
        topUp(index + 1);
        const int writtenBefore = FWrittenSizes;
        std::optional<TFailure> failure;
        try {
            WriteImage(path, prepared, subFolders.value(index));
        } catch (const EWriteFailure&) {
            failure = TFailure{path, WriteFailureReason(FSettings.OUTPUT_FOLDER)};
        } catch (const ELoadFailure& error) {
            failure = TFailure{path, ReadFailureReason(path, error.Detail)};
        } catch (const EImageFailure& error) {
            failure = TFailure{path, error.Message()};
        } catch (const EOutputRefused& refusal) {
            failure = TFailure{path, refusal.Message()};
        } catch (const std::exception& error) {
            const QString detail = QString::fromLocal8Bit(error.what());
            failure = TFailure{path, prepared.LoadError ? ReadFailureReason(path, detail)
                                                        : ProcessFailureReason(detail)};
        }
        if (failure)
            result.Failures.append(*failure);
        if (FWrittenSizes > writtenBefore)
            ++result.Written;
        observer.ImageDone(index, failure ? &*failure : nullptr);
    }
    // What is still being prepared after a Stop is dropped with its errors, which belong to no
    // image of this run.
    queue.clear();
    // The memory kept for the next picture goes back: none is coming.
    ReleaseKeptImageBlocks();
    result.Attachments = FAttachments;
    return result;
}
