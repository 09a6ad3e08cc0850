#pragma once

#include "platform/Exceptions.h"
#include "processing/OutputNaming.h"
#include "processing/RunFailure.h"
#include "settings/Settings.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TMagickImage;

// Run flags: one byte per run.
enum TRunFlag : quint8 {
    RunFit = 0x01,
    RunEmail = 0x02,
    RunBorder = 0x04,
    RunScreenSaver = 0x08,
    RunWatermark = 0x10,
    RunAnnotation = 0x20,
};
inline constexpr quint8 RunDecorationFlags = RunBorder | RunWatermark | RunAnnotation;

// The size an image of width x height is resized to so that it fits the box keeping its
// aspect ratio; small images are enlarged until they touch the box. Throws EZVError for an
// image without pixels.
QSize FitToBox(int width, int height, int boxWidth, int boxHeight);
// The size an output of a picture of size `from` gets in `box`: fitted to it, or with
// `noEnlarge` (NO_ENLARGE) its own size when it already fits.
QSize OutputSize(const QSize& from, const QSize& box, bool noEnlarge);

// The lowest quality a size budget goes down to.
inline constexpr int MinBudgetQuality = 10;
// The quality for a size budget: the highest not above `quality` whose encoding, as
// `encodedSize` gives it, is at most `budgetBytes`, found by bisection to within one step. When
// even MinBudgetQuality is larger, that quality, with `fits` set false.
int BudgetQuality(int quality, qint64 budgetBytes, const std::function<qint64(int)>& encodedSize,
                  bool* fits = nullptr);

// The box and enable setting of a size index.
QSize SizeBox(const TSettings& settings, int sizeIndex);
bool SizeEnabled(const TSettings& settings, int sizeIndex);

// A size of an image that left no file.
class EWriteFailure : public EZVError {
public:
    using EZVError::EZVError;
};

// A file that gave no picture; `Detail` is what the image library or the file's header said.
class ELoadFailure : public EZVError {
public:
    ELoadFailure(const QString& message, const QString& detail)
        : EZVError(message)
        , Detail(detail) {}
    QString Detail;
};

// A picture that loaded but gave no output; the message is the report's reason.
class EImageFailure : public EZVError {
public:
    using EZVError::EZVError;
};

// What a run tells as it goes, called on the thread that runs it.
class TRunObserver {
public:
    virtual ~TRunObserver() = default;
    // Asked before each image: true ends the run there.
    virtual bool StopRequested() const = 0;
    // The image at `index` of the run's list is done, written or, with `failure`, not.
    virtual void ImageDone(int index, const TFailure* failure) = 0;
};

inline constexpr const char* EmailSubject = "Zoravel 2 Email";

// What a run leaves behind.
struct TRunResult {
    TFailures Failures;
    // The images of which at least one size was written.
    int Written = 0;
    // The outputs of the e-mail size, in the order they were written.
    QStringList Attachments;
    // Why the run ended before its last image other than by Stop; empty when it did not.
    QString Error;
};

// The image job of one run: turns one source image into every size due for it, and runs the
// loop over the host's list, preparing the images on threads of their own and writing them
// in the list's order.
class TImageThread {
public:
    // The job works on its own copy of the settings, taken now, with every value inside its
    // editors' range: the window and its options stay live during a run, and a run's own
    // overrides must never reach the user's record.
    // `source` is the image ProcessImage loads a file into (left empty afterwards); with none
    // it uses its own. A run's images each have their own.
    TImageThread(quint8 flags, const TSettings& settings, TMagickImage* source,
                 const TMagickImage* watermark);
    ~TImageThread();
    TImageThread(const TImageThread&) = delete;
    TImageThread& operator=(const TImageThread&) = delete;

    quint8 Flags() const { return FFlags; }
    // The settings the job works with.
    const TSettings& Settings() const { return FSettings; }
    // Where a run in screen saver mode writes, with a trailing "/".
    void SetScreenSaverFolder(const QString& folder) { FScreenSaverFolder = folder; }
    // JPEG sources decode at a reduced scale that still leaves twice the pixels of the
    // largest output (the largest output itself in fast mode); the output sizes are those of
    // the full-size image all the same.
    bool ReducedDecoding = true;

    // Loads the file and produces every size due. Throws when the image cannot be read or a
    // size could not be written; the sizes written before stay on disk.
    void ProcessImage(const QString& sourcePath);

    // Processes `paths` in their order until the last or until Stop is given, preparing the
    // next images on threads of their own and writing them on the calling thread. Throws
    // EInvalidGraphic before the first image when the image library is not loaded.
    // `subFolders[i]` is where below the size folders paths[i]'s outputs go with KEEP_FOLDERS
    // (OutputSubFolder); a missing or empty one is none.
    TRunResult Run(const QStringList& paths, TRunObserver& observer,
                   const QStringList& subFolders = {});
    // The outputs of the e-mail size written so far.
    const QStringList& Attachments() const { return FAttachments; }

private:
    bool SizeDue(int sizeIndex) const;
    // Without decorations, sizes that shrink one after another are made each from the one
    // before, which is faster. `sourceSize` is the source's size as the file holds it (a
    // reduced decode does not change it), as seen once upright.
    bool CanCascade(const QSize& sourceSize) const;
    // Whether a size gets the run's decorations (DECORATE_LARGE, _MEDIUM, _THUMB).
    bool SizeDecorated(int sizeIndex) const;

    // What loading a source needs of the settings, copied so that a load can run on another
    // thread while the window (and its settings) stay live.
    struct TSourceLoad {
        QList<QSize> Boxes;
        bool Filtered = true;
        bool Reduce = true;
        // Turned upright as its orientation says.
        bool AutoOrient = true;
        bool operator==(const TSourceLoad&) const = default;
    };
    TSourceLoad SourceLoad() const;
    // What a file's header tells before it is loaded.
    struct TSourceHeader {
        QSize FileSize;              // as a JPEG's header gives it; invalid for other files
        bool Progressive = false;    // a JPEG stored in passes, costlier to decode
        int Orientation = 0;         // a JPEG's EXIF orientation; 0 when none
        qint64 CoefficientBytes = 0; // what decoding it whole in passes holds besides pixels
    };
    static TSourceHeader ReadSourceHeader(const QString& sourcePath);
    // The reduced decode size for a load, invalid for a whole decode.
    static QSize DecodeHint(const TSourceHeader& header, const TSourceLoad& load);
    // The memory an image takes while its file loads, and once it is loaded; -1 when no
    // header tells.
    struct TLoadBytes {
        qint64 Loading = -1;
        qint64 Held = -1;
        // The part of Loading that is a progressive JPEG's coefficients.
        qint64 Coefficients = 0;
    };
    static TLoadBytes LoadBytes(const TSourceHeader& header, const QString& sourcePath,
                                const TSourceLoad& load);
    // Loads the file into `image`, turned upright when the load says so; returns the source's
    // size as the file holds it (as seen once upright). Throws when the file gives no picture.
    static QSize LoadSourceImage(TMagickImage& image, const QString& sourcePath,
                                 const TSourceHeader& header, const TSourceLoad& load);
    // What is done to an output's metadata before it is written.
    void PrepareMetadata(TMagickImage& image) const;
    struct TPrepared;
    struct TPrepareAhead;
    // Loads the file into `source` and encodes every size due, leaving `source` empty. Keeps
    // its errors rather than throwing them. Touches no member: runs on any thread. `loaded`
    // (if any) is called once the picture is loaded.
    TPrepared PrepareImage(TMagickImage& source, const QString& sourcePath,
                           const TSourceHeader& header, const TSourceLoad& load,
                           const TMagickImage* watermark,
                           const std::function<void()>& loaded) const;
    // One size from the loaded source, encoded; empty when the library encoded nothing.
    QByteArray PrepareSize(TMagickImage& source, const QSize& sourceSize, bool cascade,
                           bool& sourceFitted, int sizeIndex, const TMagickImage* watermark,
                           bool* overBudget = nullptr) const;
    // Writes a prepared image's files. Throws its errors, and when a size left no file.
    void WriteImage(const QString& sourcePath, const TPrepared& prepared,
                    const QString& subFolder = {});

    quint8 FFlags;
    TSettings FSettings;
    TMagickImage* FSource;
    const TMagickImage* FWatermark;
    QStringList FAttachments;
    // Every size written so far.
    int FWrittenSizes = 0;
    QString FScreenSaverFolder;
    // The outputs this run wrote: a later image of the same name takes another.
    TRunOutputNames FOutputNames;
};

// The size a JPEG of fileSize is decoded at when the decoder is given `hint` (the image
// library's "jpeg:size"): libjpeg's eighth at or above the reduction the hint asks for.
QSize JpegDecodedSize(const QSize& fileSize, const QSize& hint);

// The hint a JPEG of fileSize is decoded with when its largest output is `largest` and the
// outputs are resized with a filter: the smallest of libjpeg's reductions that decodes at
// least the largest output at half size, and at least one and a half times it below half
// size. Invalid when not even half holds it.
QSize ReducedDecodeSize(const QSize& fileSize, const QSize& largest);

// Whether an image may start preparing while others hold `committed` bytes (of them
// `committedCoefficients` a progressive JPEG's coefficients), when its load takes `loading`
// bytes, `coefficients` of them coefficients. Negative `loading`: its size is unknown.
bool FitsPrepareBudget(qint64 committed, qint64 committedCoefficients, qint64 loading,
                       qint64 coefficients);

// The same for the fast mode's averaged outputs: the smallest of libjpeg's reductions that
// still decodes at least the largest output. Invalid when none does.
QSize FastDecodeSize(const QSize& fileSize, const QSize& largest);

// The hint a JPEG of fileSize (as stored) stored in `orientation` is decoded with for outputs
// fitted into `boxes`: chosen on the picture as seen, given as stored (as the decoder takes
// it). Invalid for a whole decode. Pass orientation 0 for a picture that is not turned.
QSize SourceDecodeSize(const QSize& fileSize, int orientation, const QList<QSize>& boxes,
                       bool filtered = true);
