/*
 * Fills the side bar's Details group and keeps the preview in step with the list's selection.
 * ShowDetails reads the selected entry's file at most once, and decodes a large JPEG only as large
 * as the side bar or the preview needs. It hands the decoded image to the preview, then builds the
 * group's lines through FillDetails. FShown remembers the entry last shown, so a repeated
 * selection change loads nothing. TPreviewLink lets the preview read and move the list's selection
 * and trigger the window's rotate actions.
 */
#include "mainwindow/SelectionDetails.h"

#include "engine/MagickImage.h"
#include "mainwindow/ImageListView.h"
#include "mainwindow/ListSort.h"
#include "mainwindow/WaitCursor.h"
#include "platform/Exceptions.h"
#include "preview/PreviewRules.h"
#include "settings/Settings.h"
#include "sidebar/ExBar.h"

#include <QAction>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

constexpr int LevelBarHeight = 10;
const QColor GreenFill = QColor(0, 255, 0);
const QColor RedFill = QColor(255, 0, 0);

// The bar's own text colour, which reads on its bodies in every look and follows a change of
// the look without the lines being made again.
QColor TextColour() {
    // Returns a default QColor instead of a fixed colour.
    return QColor();
}

QColor FrameColour() {
    return QGuiApplication::palette().color(QPalette::Shadow);
}

// The side bar's picture: kept at twice the width the bar shows, for sharp high-density
// screens.
QSize KeptDetailsPicture(QSize picture) {
    // The height keeps the picture's proportions and rounds halves up: a 4000x3000 picture gets
    // three quarters of the kept width.
    const int width = 2 * ExPictureWidth;
    if (picture.isEmpty())
        return {};
    const qint64 height =
        (qint64(width) * picture.height() + picture.width() / 2) / picture.width();
    return {width, static_cast<int>(std::max<qint64>(1, height))};
}

} // namespace

// Rounding happens before formatting: 2.25 gives 2.3 and 3.0 gives "3".
QString FormatOneDecimal(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(std::round(value * 10) / 10, 'f', 1);
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    // -0.04 rounds to -0.0 and loses ".0", so the sign is dropped here.
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

QString DownloadSeconds(const TListEntry& entry, int connSpeed) {
    if (connSpeed <= 0)
        return {};
    // A ByteSize that is not a number counts as 0 bytes, giving "0" rather than an empty text.
    bool ok = false;
    const qint64 bytes = entry.ByteSize.toLongLong(&ok);
    // Bytes become bits before dividing: 125000 bytes at 100000 gives "10".
    return FormatOneDecimal(double(ok ? bytes : 0) * 8.0 / double(connSpeed));
}

QString DownloadLine(const TListEntry& entry, int connSpeed) {
    // The speed is shown in thousands: 56000 gives "56K".
    return QStringLiteral("%1 sec @ %2K")
        .arg(DownloadSeconds(entry, connSpeed), FormatOneDecimal(connSpeed / 1000.0));
}

void AddSizeBar(TExGroup& group, qint64 sizeKB, int maxSize) {
    if (maxSize <= 0) {
        group.AddLevelBar(0, 0, 0, LevelBarHeight, FrameColour(), GreenFill);
        return;
    }
    QColor fill = GreenFill;
    // A negative size draws an empty bar instead of running below the bar's start.
    qint64 position = std::max<qint64>(0, sizeKB);
    // A size equal to the limit already counts as too large.
    if (sizeKB >= maxSize) {
        TExFontStyle italic;
        italic.Italic = true;
        group.AddTextLine(
            QStringLiteral("Image has more than %1KB and should be resized").arg(maxSize),
            TextColour(), italic, true);
        fill = RedFill;
        // The bar is capped at its maximum, so an oversized file shows a full red bar.
        position = maxSize;
    }
    group.AddLevelBar(0, maxSize, static_cast<int>(position), LevelBarHeight, FrameColour(), fill);
}

std::optional<int> ListViewChange(bool idle, bool deleting, int selectedCount, int selectedRow) {
    if (!idle || deleting || selectedCount > 1)
        return std::nullopt;
    // With nothing selected, -1 asks the details to clear.
    return selectedCount == 0 ? -1 : selectedRow;
}

QSize DetailsDecodeSize(QSize fileSize, bool pictureWanted, bool previewShowing,
                        QSize previewWanted) {
    // A shown preview that wants no particular size needs the whole picture, so no hint is given.
    if (fileSize.isEmpty() || (previewShowing && !previewWanted.isValid()))
        return {};
    QSize need(0, 0);
    if (pictureWanted)
        need = KeptDetailsPicture(fileSize);
    // The larger of the two needs wins, so a single decode serves both the side bar and the
    // preview.
    if (previewShowing)
        need = need.expandedTo(FitPictureSize(fileSize, previewWanted));
    // Below twice the need libjpeg would not reduce anyway.
    if (need.isEmpty() || fileSize.width() < 2 * need.width() ||
        fileSize.height() < 2 * need.height())
        return {};
    return need;
}

TPreviewEntry PreviewEntryOf(const TListEntry& entry) {
    return {entry.Name, entry.Type, entry.Size, GetEntryPath(entry)};
}

TSelectionDetails::TSelectionDetails(TDetailsWindow window)
    : FWindow(std::move(window)) {}

void TSelectionDetails::ShowDetails(int row, bool clear) {
    const TEntryListModel& items = FWindow.List.Items();
    std::optional<TListEntry> entry;
    // A row outside the list counts as no entry.
    if (row >= 0 && row < items.Count())
        entry = items.Entry(row);
    // A repeated notification for the same entry (or none again) loads nothing.
    if (entry == FShown)
        return;
    // This comparison runs before `clear` is checked, so clearing while the shown entry is
    // unchanged does nothing.
    if (!entry || clear) {
        ClearDetails();
        if (FPreview && FPreview->PreviewShowing()) {
            FPreview->ShowPreview(nullptr);
            // Also without a side bar: the preview shows the entry again once it is selected.
            FShown.reset();
        }
        return;
    }
    FShown = entry;
    const TSettings& settings = FWindow.Settings;
    const QString path = GetEntryPath(*entry);
    const bool pictureWanted = settings.XP_BAR && settings.SHOW_PREVIEW;
    const bool previewShowing = FPreview && FPreview->PreviewShowing();
    // The wait cursor lasts until this method returns, including when an exception is caught.
    TWaitCursor wait;
    try {
        QImage picture;
        QSize fileSize;
        // The file is opened only for the picture or the preview.
        if (pictureWanted || previewShowing) {
            TMagickImage image;
            // A large photo is decoded only as large as it is shown; the sizes shown stay the
            // file's own.
            // A phone's portrait is shown, measured and decoded as it is meant to be seen.
            int orientation = 0;
            // For a file that is not a JPEG, the size stays invalid and is taken from the decode
            // further down.
            const QSize stored = TMagickImage::JpegFileSize(path, nullptr, &orientation);
            // With auto-orientation off, the stored size is shown and decoded as is.
            if (!settings.AUTO_ORIENT)
                orientation = 0;
            fileSize = OrientedSize(stored, orientation);
            const QSize decode =
                DetailsDecodeSize(fileSize, pictureWanted, previewShowing,
                                  previewShowing ? FPreview->PictureSizeWanted() : QSize());
            // The hint is turned back to the stored orientation, because the library decodes
            // before it turns the picture.
            if (decode.isValid())
                image.SetDecodeSizeHint(OrientedSize(decode, orientation));
            image.LoadFromFile(path);
            // Throwing here reaches the catch below, which clears the group.
            if (image.GetWidth() == 0 || image.GetHeight() == 0)
                throw EInvalidGraphic(QStringLiteral("Invalide image format"));
            if (settings.AUTO_ORIENT)
                image.AutoOrient();
            if (!fileSize.isValid())
                fileSize = QSize(image.GetWidth(), image.GetHeight());
            if (previewShowing) {
                const TPreviewEntry shown = PreviewEntryOf(*entry);
                // The preview gets the image before it is reduced for the side bar.
                FPreview->ShowPreview(&shown, &image, fileSize);
            }
            if (pictureWanted) {
                // Only what the side bar keeps leaves the library.
                const QSize kept = KeptDetailsPicture(fileSize);
                // The picture is reduced only when both sides exceed what the side bar keeps.
                if (image.GetWidth() > kept.width() && image.GetHeight() > kept.height())
                    image.Resize(kept.width(), kept.height(), TMagickImage::ScaleMethod, 0, 1.0);
                // Transparent parts are flattened onto white.
                if (image.HasAlpha())
                    image.Flatten(0xFFFFFF);
                image.AssignTo(picture);
                if (picture.isNull())
                    throw EInvalidGraphic(QStringLiteral("Invalide image format"));
            }
        }
        // When no picture is wanted, `picture` stays null and `fileSize` may be invalid;
        // FillDetails then uses neither.
        if (settings.XP_BAR)
            FillDetails(*entry, pictureWanted, picture, fileSize);
    } catch (const std::exception&) {
        // An unreadable file or one that is no picture leaves the group empty, unannounced.
        ClearDetails();
    }
}

void TSelectionDetails::FillDetails(const TListEntry& entry, bool pictureWanted,
                                    const QImage& picture, QSize fileSize) {
    const TSettings& settings = FWindow.Settings;
    // Every line goes through the window's SetDetails, which replaces the group's items; the order
    // added here is the order shown.
    FWindow.SetDetails([&](TExGroup& group) {
        const QColor text = TextColour();
        TExFontStyle plain;
        TExFontStyle bold;
        bold.Bold = true;
        if (pictureWanted)
            group.AddPicture(picture);
        group.AddTextLine(entry.Name + QLatin1Char('.') + entry.Type, text, bold, true);
        group.AddTextLine(QStringLiteral("File type: ") + entry.Type, text, plain, true);
        if (pictureWanted)
            group.AddTextLine(
                QStringLiteral("Dimensions: %1 x %2").arg(fileSize.width()).arg(fileSize.height()),
                text, plain, true);
        group.AddTextLine(QStringLiteral("Size: ") + entry.Size, text, plain, true);
        if (settings.CONN_SPEED > 0)
            group.AddTextLine(DownloadLine(entry, settings.CONN_SPEED), text, plain, true);
        // The size bar compares the Size text, read as kilobytes, against the MAX_SIZE limit.
        AddSizeBar(group, SizeTextKilobytes(entry.Size), settings.MAX_SIZE);
    });
}

void TSelectionDetails::ClearDetails() {
    // FShown is forgotten only when the group really was emptied, so without a side bar the next
    // ShowDetails still skips the same entry.
    if (FWindow.Settings.XP_BAR && FWindow.SetDetails({}))
        FShown.reset();
}

void TSelectionDetails::ImagePreview(int row) {
    const TEntryListModel& items = FWindow.List.Items();
    // Nothing happens without a preview or for a row outside the list.
    if (!FPreview || row < 0 || row >= items.Count())
        return;
    const TPreviewEntry entry = PreviewEntryOf(items.Entry(row));
    FPreview->ShowPreview(&entry);
}

TPreviewLink::TPreviewLink(TImageListView& list, QAction& rotateLeft, QAction& rotateRight)
    : FList(list)
    , FRotateLeft(rotateLeft)
    , FRotateRight(rotateRight) {}

int TPreviewLink::ItemIndex() const {
    // The first selected row, without listing a large selection.
    int first = -1;
    // Each selection range is checked only by its top row, so a large selection costs one step per
    // range, not per row; the result is -1 when nothing is selected.
    for (const QItemSelectionRange& range : FList.SelectionModel()->selection())
        if (range.isValid() && (first < 0 || range.top() < first))
            first = range.top();
    return first;
}

int TPreviewLink::ItemCount() const {
    return FList.Items().Count();
}

void TPreviewLink::SetItemIndex(int index) {
    // A negative index means no selection.
    if (index < 0)
        FList.SelectionModel()->clear();
    else
        FList.SelectRow(index);
}

void TPreviewLink::RotateLeft() {
    // Triggering runs the same action the window's menu runs.
    FRotateLeft.trigger();
}

void TPreviewLink::RotateRight() {
    FRotateRight.trigger();
}
