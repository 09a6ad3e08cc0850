#pragma once

#include "mainwindow/ListEntry.h"
#include "preview/Preview.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

struct TSettings;
class QAction;
class TExGroup;
class TImageListView;

// A number with at most one decimal and no trailing zero ("0.#"), halves away from zero.
QString FormatOneDecimal(double value);
// The seconds the entry's file takes at `connSpeed` bits per second, as "0.#"; empty for a
// speed of 0 or less.
QString DownloadSeconds(const TListEntry& entry, int connSpeed);
// "%s sec @ %sK": the download time and the speed in thousands.
QString DownloadLine(const TListEntry& entry, int connSpeed);
// The warning from `maxSize` KB on and the level bar of the size against it. A limit of 0 or
// less (only an edited settings file holds one) gives an empty bar and no warning.
void AddSizeBar(TExGroup& group, qint64 sizeKB, int maxSize);

// What a change of the list's selection asks of the details: the row to show (-1 for none),
// or nothing while busy, while entries go, or with two or more selected (the details of the
// first stay).
std::optional<int> ListViewChange(bool idle, bool deleting, int selectedCount, int selectedRow);

// The least size a file of `fileSize` (a JPEG's header; invalid for anything else) must be
// decoded at for the side bar's picture and the preview's wish (invalid: the whole picture);
// invalid when only a whole decode will do or a reduced one would not be smaller.
QSize DetailsDecodeSize(QSize fileSize, bool pictureWanted, bool previewShowing,
                        QSize previewWanted);

// What the details need of the window.
struct TDetailsWindow {
    TSettings& Settings;
    TImageListView& List;
    // Replaces the Details group's items with those `fill` adds (none for an empty `fill`);
    // false, doing nothing, while there is no side bar.
    std::function<bool(const std::function<void(TExGroup&)>& fill)> SetDetails;
};

// The selected entry's details in the side bar's Details group, and the preview kept in step
// with the selection while it is shown.
class TSelectionDetails {
public:
    explicit TSelectionDetails(TDetailsWindow window);

    void SetPreview(TPreview* preview) { FPreview = preview; }
    TPreview* Preview() const { return FPreview; }

    // Shows the details of the row's entry (-1 for none), or clears them when `clear` is set
    // or there is none. The entry shown last is not loaded again.
    void ShowDetails(int row, bool clear);
    // Empties the Details group and forgets the entry shown; nothing without a side bar.
    void ClearDetails();
    const std::optional<TListEntry>& ShownEntry() const { return FShown; }

    // The preview of the row's entry, loaded by the preview itself.
    void ImagePreview(int row);

private:
    void FillDetails(const TListEntry& entry, bool pictureWanted, const QImage& picture,
                     QSize fileSize);

    TDetailsWindow FWindow;
    TPreview* FPreview = nullptr;
    std::optional<TListEntry> FShown;
};

// The main window's list and its rotate actions, as the preview steps through them.
class TPreviewLink : public TPreviewHost {
public:
    TPreviewLink(TImageListView& list, QAction& rotateLeft, QAction& rotateRight);

    int ItemIndex() const override;
    int ItemCount() const override;
    void SetItemIndex(int index) override;
    void RotateLeft() override;
    void RotateRight() override;

private:
    TImageListView& FList;
    QAction& FRotateLeft;
    QAction& FRotateRight;
};

// The preview's view of an entry.
TPreviewEntry PreviewEntryOf(const TListEntry& entry);
