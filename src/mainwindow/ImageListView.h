#pragma once

#include "mainwindow/EntryListModel.h"
#include "mainwindow/ImageRotation.h"
#include "mainwindow/ListPictures.h"
#include "mainwindow/ListSort.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QMenu;
class QStackedLayout;
class QTimer;
class QTreeView;
class TPrompts;
class TThumbnailLoader;

// The image list in both styles over one list of entries and one selection: thumbnails
// (large icons with the name below) and details (icon, File name, Type, Size, Folder).
class TImageListView : public QWidget {
    Q_OBJECT
public:
    explicit TImageListView(TPrompts& prompts, QWidget* parent = nullptr);
    ~TImageListView() override;

    TEntryListModel& Items() { return FItems; }
    const TEntryListModel& Items() const { return FItems; }
    TListPictures& Pictures() { return FPictures; }
    QListView* ThumbnailView() const { return FThumbnailView; }
    QTreeView* DetailsView() const { return FDetailsView; }
    // The view of the current style.
    QAbstractItemView* CurrentView() const;
    QItemSelectionModel* SelectionModel() const { return FSelection; }
    bool ThumbnailStyle() const { return FThumbnailStyle; }

    // The window's busy flag as the list sees it: while busy the list neither sorts, rotates
    // nor previews.
    void SetIdle(bool idle) { FIdle = idle; }
    // Whether photos are shown and turned upright by their EXIF orientation (AUTO_ORIENT), read
    // whenever a thumbnail is asked for or an entry rotated; on without one.
    void SetAutoOrient(std::function<bool()> setting) { FAutoOrient = std::move(setting); }
    // The menu the list shows on a right click.
    void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }

    // Applies a LIST_ICONS value: switches the view and gives every entry its picture anew.
    // The style already shown does nothing.
    void SetListStyle(int style);
    // Forgets every thumbnail, those still being made included.
    void ResetThumbnails();
    // As the pictures' rule, except that a thumbnail is made on a worker: the entry shows the
    // picture placeholder in its new cell until the thumbnail arrives (or the document
    // placeholder when the file gives no picture).
    int GetEntryImageIndex(const TListEntry& entry, int style, bool makeThumbnail,
                           int fallbackIndex);
    // Thumbnails asked for and not yet in their cells.
    int PendingThumbnails() const;
    // While held, no thumbnail is begun; those asked for are made once it is let go.
    void HoldThumbnails(bool held);
    // Rows kept beyond each end of the visible ones: their thumbnails stay held; those of
    // rows further away are let go and made again when they come near the view.
    static constexpr int KeptThumbnailMargin = 200;
    // Whether entries added now get thumbnails: never outside the thumbnail style, and for
    // more than 100 paths only when the user declines the simple icons.
    bool ThumbnailDecision(int pathCount);
    // Appends the entry of one path, its picture chosen for the LIST_ICONS value; returns
    // its row. `addedFolder` is the folder whose walk found it, if any (TListEntry).
    int AppendEntry(const QString& path, int style, bool makeThumbnail,
                    const QString& addedFolder = {});

    // Selected rows in ascending order.
    QList<int> SelectedRows() const;
    int SelectedCount() const { return static_cast<int>(SelectedRows().size()); }
    // The selected rows counted up to `limit` at most, without listing them all.
    int SelectedCountUpTo(int limit) const;
    // The first selected row, or -1.
    int SelectedRow() const;
    // Selects only this row, makes it current and scrolls to it.
    void SelectRow(int row);

    const TListSortState& SortState() const { return FSort; }
    // A click on a column header: sorts by it in the shared direction, then flips the
    // direction. Nothing while busy or for a column beyond Folder.
    void ListViewColumnClick(int column);
    void RemoveFile();
    void ClearAll();
    // Opens the preview for the selected entry; nothing while busy or without a selection.
    void ImagePreview();
    // Replaces the one selected entry by its rotated copy at the end of the list. Nothing while
    // busy, without exactly one selected, or when the copy cannot be made.
    void RotateSelected(TRotateDirection direction);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The list sets the window's busy flag around a change the window must not follow.
    void StopProcessingSet(bool stopProcessing);
    void AddFilesRequested(const QStringList& paths);
    void FileCountChanged(int done, int total);
    // The selected entry's row, or -1 for none: after removals and, while idle, whenever the
    // selection changes to one entry or none.
    void DetailsRequested(int row);
    void PreviewRequested(int row);

private:
    bool Idle() const { return FIdle; }
    void ShowView(bool thumbnails);
    void ShowDetails();
    // A change of the selection: the details follow it (ListViewChange).
    void ListViewChange();
    void ContextPopup(QAbstractItemView* view, const QPoint& position);
    // The picture rule for the entry at the row (or about to be appended there).
    int EntryImageIndex(const TListEntry& entry, int row, int style, bool makeThumbnail,
                        int fallbackIndex);
    void ThumbnailReady(int cell, const QImage& thumbnail);
    // The first and last row the thumbnail view shows, [0, 0] before it is laid out.
    std::pair<int, int> VisibleRows() const;
    bool NearView(int row) const {
        return row >= FNearFirst - KeptThumbnailMargin && row <= FNearLast + KeptThumbnailMargin;
    }
    // Lets the thumbnails of rows far from the view go and asks again for those near it.
    void KeepThumbnailsNearView();
    void RequestThumbnail(const TListEntry& entry, int row, int cell);

    TPrompts& FPrompts;
    bool FIdle = true;
    // While entries go, their selection changes are not followed.
    bool FDeleting = false;
    TEntryListModel FItems;
    TListPictures FPictures;
    TThumbnailLoader* FThumbnails = nullptr;
    std::function<bool()> FAutoOrient;
    // The setting as the thumbnail workers read it.
    std::shared_ptr<std::atomic<bool>> FThumbnailsUpright =
        std::make_shared<std::atomic<bool>>(true);
    // The row each awaited thumbnail cell was asked for at; rows only move up or get sorted
    // meanwhile, so the entry is found from there.
    QHash<int, int> FThumbnailRows;
    // The visible rows when the thumbnails near the view were last looked at.
    int FNearFirst = 0;
    int FNearLast = 0;
    QTimer* FNearViewCheck = nullptr;
    TListSortState FSort;
    bool FThumbnailStyle = false;
    QMenu* FPopupMenu = nullptr;

    QStackedLayout* FStack = nullptr;
    QListView* FThumbnailView = nullptr;
    QTreeView* FDetailsView = nullptr;
    QItemSelectionModel* FSelection = nullptr;
    QTimer* FColumnFit = nullptr;
};
