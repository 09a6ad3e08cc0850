/*
 * A widget stacking two views over one entry model and one shared selection model: an icon-mode
 * list for the thumbnail style and a tree for the details style, so switching style keeps the
 * selection. In the thumbnail style each new entry gets a ThumbIL cell holding the placeholder and
 * a request to the thumbnail loader; ThumbnailReady puts the result in its cell and finds the row
 * again, and KeepThumbnailsNearView lets go of pictures of rows NearView rejects and asks again
 * for those that come back. Two zero-interval single-shot timers gather the changes of a moment
 * into one column fit and one near-view check. Sorting, removal, rotation and selection changes
 * start here and reach the window by signals.
 */
#include "mainwindow/ImageListView.h"

#include "mainwindow/ThumbnailLoader.h"
#include "mainwindow/SelectionDetails.h"
#include "mainwindow/Thumbnail.h"
#include "mainwindow/WaitCursor.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <tuple>

namespace {

// Rows as a selection of whole rows, neighbouring rows in one range.
QItemSelection RowSelection(const QAbstractItemModel& model, QList<int> rows) {
    // Sorting puts neighbouring rows side by side: {5, 2, 3, 7, 4} gives the ranges 2–5 and 7.
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    const int lastColumn = model.columnCount() - 1;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        // Each range spans every column, as whole-row selection needs.
        selection.select(model.index(rows[i], 0), model.index(rows[j], lastColumn));
        i = j + 1;
    }
    return selection;
}

void SetUpView(QAbstractItemView* view) {
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The selection stays as visible when the list loses the focus.
    QPalette palette = view->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    view->setPalette(palette);
}

} // namespace

TImageListView::TImageListView(TPrompts& prompts, QWidget* parent)
    : QWidget(parent)
    , FPrompts(prompts) {
    FItems.SetPictureSource([this](int imageIndex) -> QVariant {
        // The picture list follows the current style, so after a style switch the pictures must be
        // refreshed, as ShowView does.
        const TImageList& list = FThumbnailStyle ? FPictures.ThumbIL : FPictures.LVImageList;
        QImage picture = list.Image(imageIndex);
        // A thumbnail let go shows the picture placeholder until it is made again.
        if (picture.isNull() && FThumbnailStyle && imageIndex >= FPictures.DefThumbIL.Count())
            picture = FPictures.DefThumbIL.Image(ImagePicture);
        // Cells below DefThumbIL.Count() hold fixed pictures and get no placeholder; a picture
        // still null gives an empty QVariant and the view draws no icon.
        return picture.isNull() ? QVariant() : QVariant(picture);
    });
    FSelection = new QItemSelectionModel(&FItems, this);
    const QSize cell(FPictures.ThumbIL.Width(), FPictures.ThumbIL.Height());
    FThumbnails = new TThumbnailLoader(
        cell,
        [cell, upright = FThumbnailsUpright](const QString& path) {
            return RenderThumbnail(path, cell, TThumbnailDecode::Reduced, upright->load());
        },
        this);
    connect(FThumbnails, &TThumbnailLoader::Ready, this, &TImageListView::ThumbnailReady);
    connect(FSelection, &QItemSelectionModel::selectionChanged, this,
            &TImageListView::ListViewChange);

    FThumbnailView = new QListView(this);
    FThumbnailView->setObjectName(QStringLiteral("ThumbnailView"));
    FThumbnailView->setViewMode(QListView::IconMode);
    FThumbnailView->setIconSize(QSize(ThumbnailCellSize, ThumbnailCellSize));
    FThumbnailView->setMovement(QListView::Static);
    FThumbnailView->setResizeMode(QListView::Adjust);
    FThumbnailView->setFlow(QListView::LeftToRight);
    FThumbnailView->setWrapping(true);
    FThumbnailView->setUniformItemSizes(true);
    FThumbnailView->setWordWrap(true);
    FThumbnailView->setTextElideMode(Qt::ElideRight);
    // Room for the cell and two lines of its name.
    FThumbnailView->setGridSize(
        QSize(ThumbnailCellSize + 24, ThumbnailCellSize + 2 * fontMetrics().height() + 12));
    FThumbnailView->setModel(&FItems);
    // Both views use FSelection, so a selection made in one style is still there in the other.
    FThumbnailView->setSelectionModel(FSelection);
    SetUpView(FThumbnailView);

    FDetailsView = new QTreeView(this);
    FDetailsView->setObjectName(QStringLiteral("DetailsView"));
    FDetailsView->setRootIsDecorated(false);
    FDetailsView->setItemsExpandable(false);
    FDetailsView->setUniformRowHeights(true);
    FDetailsView->setAllColumnsShowFocus(true);
    // The view does not sort by itself; header clicks sort the model through ListViewColumnClick.
    FDetailsView->setSortingEnabled(false);
    FDetailsView->setIconSize(QSize(ListIconSize, ListIconSize));
    FDetailsView->setModel(&FItems);
    FDetailsView->setSelectionModel(FSelection);
    SetUpView(FDetailsView);
    QHeaderView* header = FDetailsView->header();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    // The designed widths in pixels for name, type, size and folder, used at first and as the
    // least width of each column afterwards.
    const std::array<int, TEntryListModel::ColumnCount> widths = {180, 45, 80, 180};
    for (int column = 0; column < TEntryListModel::ColumnCount; ++column)
        FDetailsView->setColumnWidth(column, widths[column]);
    connect(header, &QHeaderView::sectionClicked, this, &TImageListView::ListViewColumnClick);

    // Columns follow what they show as entries come, never narrower than designed; the user
    // can still resize them.
    FColumnFit = new QTimer(this);
    FColumnFit->setSingleShot(true);
    FColumnFit->setInterval(0);
    // Restarting the timer on every insert or reset lets the fit run once when the event loop next
    // gets control, not once per row.
    connect(FColumnFit, &QTimer::timeout, this, [this, widths] {
        const QAbstractItemView* view = FDetailsView;
        for (int column = 0; column < TEntryListModel::ColumnCount; ++column)
            FDetailsView->setColumnWidth(column,
                                         std::max(widths[column], view->sizeHintForColumn(column)));
    });
    connect(&FItems, &QAbstractItemModel::rowsInserted, FColumnFit, qOverload<>(&QTimer::start));
    connect(&FItems, &QAbstractItemModel::modelReset, FColumnFit, qOverload<>(&QTimer::start));

    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(FThumbnailView),
                                    static_cast<QAbstractItemView*>(FDetailsView)}) {
        // Select All is an action of the window, disabled there; the views must not do it
        // on their own.
        view->installEventFilter(this);
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { ImagePreview(); });
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& position) { ContextPopup(view, position); });
    }

    // What the thumbnail view shows is looked at once the changes of a moment are done.
    FNearViewCheck = new QTimer(this);
    FNearViewCheck->setSingleShot(true);
    FNearViewCheck->setInterval(0);
    connect(FNearViewCheck, &QTimer::timeout, this, &TImageListView::KeepThumbnailsNearView);
    // All five sources below start the same timer, so one check follows any number of them.
    const auto checkNearView = [this] { FNearViewCheck->start(); };
    connect(FThumbnailView->verticalScrollBar(), &QScrollBar::valueChanged, this, checkNearView);
    connect(FThumbnailView->verticalScrollBar(), &QScrollBar::rangeChanged, this, checkNearView);
    connect(&FItems, &QAbstractItemModel::rowsInserted, this, checkNearView);
    connect(&FItems, &QAbstractItemModel::rowsRemoved, this, checkNearView);
    connect(&FItems, &QAbstractItemModel::modelReset, this, checkNearView);
    FStack = new QStackedLayout(this);
    FStack->setContentsMargins(0, 0, 0, 0);
    FStack->addWidget(FDetailsView);
    FStack->addWidget(FThumbnailView);
    // The details style until a style is applied.
    ShowView(false);
}

TImageListView::~TImageListView() {
    // The views go before the entries they show.
    delete FThumbnailView;
    delete FDetailsView;
    delete FSelection;
}

bool TImageListView::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes Select All presses; every other event goes on as usual.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll)) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QAbstractItemView* TImageListView::CurrentView() const {
    return FThumbnailStyle ? static_cast<QAbstractItemView*>(FThumbnailView)
                           : static_cast<QAbstractItemView*>(FDetailsView);
}

void TImageListView::ShowView(bool thumbnails) {
    // Whether the shown view had the focus is read before the switch, so the newly shown view can
    // take it over.
    const bool hadFocus = CurrentView()->hasFocus();
    FThumbnailStyle = thumbnails;
    FStack->setCurrentWidget(CurrentView());
    if (hadFocus)
        CurrentView()->setFocus();
    // The picture source reads FThumbnailStyle, so every row's picture is asked for again.
    FItems.RefreshPictures();
}

void TImageListView::SetListStyle(int style) {
    // The style already shown returns here; a value that is neither style still resets the
    // thumbnails and recomputes the indices without switching view.
    if ((!FThumbnailStyle && style == ListStyleDetails) ||
        (FThumbnailStyle && style == ListStyleThumbnails))
        return;
    // Pending thumbnail work is cancelled and the cell-to-row map emptied before any new cells are
    // handed out.
    ResetThumbnails();
    bool makeThumbnails = false;
    if (style == ListStyleThumbnails) {
        ShowView(true);
        makeThumbnails = ThumbnailsWanted(FPrompts, FItems.Count());
    } else if (style == ListStyleDetails) {
        ShowView(false);
    }
    TWaitCursor wait;
    for (int row = 0; row < FItems.Count(); ++row) {
        const TListEntry& entry = FItems.Entry(row);
        // The real row is passed so that each thumbnail request records where its entry is; the
        // entry's current index is the fallback.
        FItems.SetImageIndex(row,
                             EntryImageIndex(entry, row, style, makeThumbnails, entry.ImageIndex));
    }
    // The view may show other rows than when it was last looked at.
    FNearViewCheck->start();
}

void TImageListView::ResetThumbnails() {
    FThumbnails->Cancel();
    FThumbnailRows.clear();
    FPictures.ResetThumbnails();
    FItems.RefreshPictures();
}

int TImageListView::GetEntryImageIndex(const TListEntry& entry, int style, bool makeThumbnail,
                                       int fallbackIndex) {
    // For an entry not appended yet: Count() is the row Append will give it.
    return EntryImageIndex(entry, FItems.Count(), style, makeThumbnail, fallbackIndex);
}

int TImageListView::EntryImageIndex(const TListEntry& entry, int row, int style, bool makeThumbnail,
                                    int fallbackIndex) {
    if (style != ListStyleThumbnails || !makeThumbnail)
        return FPictures.GetEntryImageIndex(entry, style, false, fallbackIndex);
    // Each thumbnail gets a new ThumbIL cell that first shows the placeholder; its index becomes
    // the entry's image index at once.
    const int cell = FPictures.ThumbIL.Add(FPictures.DefThumbIL.Image(ImagePicture));
    if (cell < 0)
        return DocumentPicture;
    RequestThumbnail(entry, row, cell);
    return cell;
}

void TImageListView::RequestThumbnail(const TListEntry& entry, int row, int cell) {
    // ThumbnailReady starts its search for the entry at this row, and a cell in the map counts as
    // already asked for.
    FThumbnailRows.insert(cell, row);
    // Upright unless an auto-orient callback is set and returns false.
    FThumbnailsUpright->store(!FAutoOrient || FAutoOrient());
    FThumbnails->Request(GetEntryPath(entry), cell);
}

std::pair<int, int> TImageListView::VisibleRows() const {
    const int count = FItems.Count();
    const QRect area = FThumbnailView->viewport()->rect();
    // Rows are laid out in order, line by line; rows not laid out yet have no place.
    const auto above = [&](int row) {
        const QRect place = FThumbnailView->visualRect(FItems.index(row, 0));
        return place.isValid() && place.bottom() < area.top();
    };
    const auto reached = [&](int row) {
        const QRect place = FThumbnailView->visualRect(FItems.index(row, 0));
        return place.isValid() && place.top() <= area.bottom();
    };
    int low = 0;
    int high = count;
    // The first search finds the first row not wholly above the viewport, relying on rows being
    // laid out in order.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (above(middle))
            low = middle + 1;
        else
            high = middle;
    }
    // With no rows, first is 0.
    const int first = std::min(low, std::max(count - 1, 0));
    low = first;
    high = count;
    // The second search, from first, finds the first row whose top lies below the viewport; the
    // one before it is the last visible. Rows 10 to 19 visible among 100 give first 10, low 20 and
    // last 19.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (reached(middle))
            low = middle + 1;
        else
            high = middle;
    }
    // max keeps last at least first, also when no row is reached.
    return {first, std::max(first, low - 1)};
}

void TImageListView::KeepThumbnailsNearView() {
    if (!FThumbnailStyle)
        return;
    // The range is kept for NearView, which ThumbnailReady also uses.
    std::tie(FNearFirst, FNearLast) = VisibleRows();
    const int placeholders = FPictures.DefThumbIL.Count();
    for (int row = 0; row < FItems.Count(); ++row) {
        const TListEntry& entry = FItems.Entry(row);
        const int cell = entry.ImageIndex;
        // Fixed pictures are never dropped or asked for.
        if (cell < placeholders)
            continue;
        if (!NearView(row))
            FPictures.ThumbIL.Drop(cell);
        else if (!FPictures.ThumbIL.Holds(cell) && !FThumbnailRows.contains(cell))
            RequestThumbnail(entry, row, cell);
    }
}

void TImageListView::HoldThumbnails(bool held) {
    FThumbnails->SetHeld(held);
}

int TImageListView::PendingThumbnails() const {
    return FThumbnails->Pending();
}

void TImageListView::ThumbnailReady(int cell, const QImage& thumbnail) {
    // Taking the entry marks the cell as no longer pending, so a later near-view check can ask for
    // it again.
    const int askedAt = FThumbnailRows.take(cell);
    // A null thumbnail still goes on to mark its row; a valid one whose cell the list no longer
    // has is ignored.
    if (!thumbnail.isNull() && !FPictures.ThumbIL.Replace(cell, thumbnail))
        return;
    auto show = [&](int row) {
        if (FItems.Entry(row).ImageIndex != cell)
            return false;
        // Made for a row the view has left meanwhile: not held, made again when it is back.
        if (!NearView(row))
            FPictures.ThumbIL.Drop(cell);
        // A thumbnail that could not be made leaves its row with the document picture.
        FItems.SetImageIndex(row, thumbnail.isNull() ? DocumentPicture : cell);
        return true;
    };
    // The search goes up from the recorded row first, since removals above only move an entry up:
    // asked at row 50 with three rows above removed, it is found at row 47. Then it goes down from
    // the row below.
    for (int row = std::min(askedAt, FItems.Count() - 1); row >= 0; --row)
        if (show(row))
            return;
    // Sorted meanwhile, or the entry is gone.
    for (int row = std::max(askedAt + 1, 0); row < FItems.Count(); ++row)
        if (show(row))
            return;
}

bool TImageListView::ThumbnailDecision(int pathCount) {
    // Only the thumbnail style makes thumbnails, and then ThumbnailsWanted decides for the number
    // of paths.
    return FThumbnailStyle && ThumbnailsWanted(FPrompts, pathCount);
}

int TImageListView::AppendEntry(const QString& path, int style, bool makeThumbnail,
                                const QString& addedFolder) {
    TListEntry entry = MakeListEntry(path);
    entry.AddedFolder = addedFolder;
    // The image index is computed before the append, with the row the entry is about to take.
    entry.ImageIndex = GetEntryImageIndex(entry, style, makeThumbnail, ExtensionPicture(entry));
    FItems.Append(entry);
    return FItems.Count() - 1;
}

QList<int> TImageListView::SelectedRows() const {
    QList<int> rows;
    // Ranges may repeat rows; sorting and unique give each selected row once, in ascending order.
    for (const QItemSelectionRange& range : FSelection->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int TImageListView::SelectedCountUpTo(int limit) const {
    QList<int> seen;
    // Counting stops at the limit, so the linear contains check stays short; a limit of 2 tells
    // none, one and many apart.
    for (const QItemSelectionRange& range : FSelection->selection())
        for (int row = range.top(); row <= range.bottom() && seen.size() < limit; ++row)
            if (!seen.contains(row))
                seen.append(row);
    return static_cast<int>(seen.size());
}

int TImageListView::SelectedRow() const {
    const QList<int> rows = SelectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

void TImageListView::SelectRow(int row) {
    if (row < 0 || row >= FItems.Count())
        return;
    const QModelIndex index = FItems.index(row, 0);
    // The row becomes the only selected one and the current one.
    FSelection->setCurrentIndex(index,
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    CurrentView()->scrollTo(index);
}

void TImageListView::ListViewColumnClick(int column) {
    // Sorting only while idle, and only for a real column.
    if (!Idle() || column < 0 || column >= TEntryListModel::ColumnCount)
        return;
    FSort.Column = column;
    // order holds old rows in their new order; newRowOf inverts it: order [2, 0, 1] gives
    // newRowOf[2] = 0, [0] = 1, [1] = 2.
    const QList<int> order = SortedRows(FItems.Entries(), FSort.Column, FSort.Direction);
    // The selection and the current entry move with their entries.
    QList<int> newRowOf(order.size());
    QList<TListEntry> sorted;
    sorted.reserve(order.size());
    for (int i = 0; i < order.size(); ++i) {
        newRowOf[order[i]] = i;
        sorted.append(FItems.Entry(order[i]));
    }
    // The selection and current row are read before SetEntries, while they still name old rows.
    QList<int> selected = SelectedRows();
    const int current = FSelection->currentIndex().row();
    FItems.SetEntries(sorted);
    for (int& row : selected)
        row = newRowOf[row];
    // SetEntries moves no persistent index, so the selection is set again from the mapped rows.
    FSelection->select(RowSelection(FItems, selected), QItemSelectionModel::ClearAndSelect);
    if (current >= 0)
        FSelection->setCurrentIndex(FItems.index(newRowOf[current], 0),
                                    QItemSelectionModel::NoUpdate);
    // The direction flips after every sort, so the next click, on any column, sorts the other way.
    FSort.Direction = -FSort.Direction;
}

void TImageListView::RemoveFile() {
    {
        TWaitCursor wait;
        // ListViewChange is handed this flag, so the selection changes that removal causes can be
        // told apart.
        FDeleting = true;
        // Whole runs of neighbouring rows at a time, from the bottom up.
        const QList<int> rows = SelectedRows();
        // Removing from the bottom keeps the rows still to remove in place: selected {2, 3, 4, 8}
        // removes row 8, then rows 2 to 4.
        for (qsizetype last = rows.size() - 1; last >= 0;) {
            qsizetype first = last;
            while (first > 0 && rows[first - 1] == rows[first] - 1)
                --first;
            FItems.RemoveRows(rows[first], rows[last]);
            last = first - 1;
        }
        FDeleting = false;
    }
    // The thumbnails of removed entries stay in their cells, shown by none.
    emit FileCountChanged(0, FItems.Count());
    // The details follow whatever selection remains.
    ShowDetails();
}

void TImageListView::ClearAll() {
    FDeleting = true;
    FItems.Clear();
    FDeleting = false;
    // The thumbnails go after the entries; no row is shown in the details.
    ResetThumbnails();
    emit FileCountChanged(0, 0);
    emit DetailsRequested(-1);
}

void TImageListView::ImagePreview() {
    const int row = SelectedRow();
    if (!Idle() || row < 0)
        return;
    emit PreviewRequested(row);
}

void TImageListView::RotateSelected(TRotateDirection direction) {
    const QList<int> rows = SelectedRows();
    // Only exactly one selected row is rotated.
    if (!Idle() || rows.size() != 1)
        return;
    QString rotated;
    // A failed rotation changes nothing in the list; on success the new file's path is in rotated.
    if (!RotateImageFile(GetEntryPath(FItems.Entry(rows.first())), direction, rotated,
                         !FAutoOrient || FAutoOrient()))
        return;
    // Busy while the entry goes, so the window does not follow the selection it loses.
    emit StopProcessingSet(false);
    FItems.RemoveAt(rows.first());
    emit StopProcessingSet(true);
    // The rotated file is handed back to be added; the last row, where an add appends, is then
    // selected.
    emit AddFilesRequested({rotated});
    SelectRow(FItems.Count() - 1);
}

void TImageListView::ShowDetails() {
    emit DetailsRequested(SelectedRow());
}

void TImageListView::ListViewChange() {
    const int count = SelectedCountUpTo(2);
    // The selected row is looked up only when exactly one is selected; otherwise -1 is passed.
    if (const std::optional<int> row =
            ::ListViewChange(Idle(), FDeleting, count, count == 1 ? SelectedRow() : -1))
        emit DetailsRequested(*row);
}

void TImageListView::ContextPopup(QAbstractItemView* view, const QPoint& position) {
    // With no menu set, the request is ignored.
    if (FPopupMenu)
        FPopupMenu->popup(view->viewport()->mapToGlobal(position));
}
