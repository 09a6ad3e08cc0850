/*
 * A flat table model over a list of entries, one row each, with name, type, size and folder
 * columns that views read through data as text, tooltips, pictures, alignment and two roles of its
 * own. Pictures come from a callback the owner sets, so the same rows can show whichever picture
 * list it chooses. Each change to the list is wrapped in the insert, remove, reset or layout
 * signals that match it, so that the attached views and selection models stay in step with
 * FEntries.
 */
#include "mainwindow/EntryListModel.h"

#include <algorithm>

int TEntryListModel::rowCount(const QModelIndex& parent) const {
    // Only the invisible root has rows; any valid parent gets none, which keeps the model flat.
    return parent.isValid() ? 0 : Count();
}

int TEntryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TEntryListModel::data(const QModelIndex& index, int role) const {
    // An invalid index or a row past the end gives an empty QVariant instead of reading outside
    // FEntries.
    if (!index.isValid() || index.row() >= Count())
        return {};
    const TListEntry& entry = FEntries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NameColumn:
            return entry.Name;
        case TypeColumn:
            return entry.Type;
        case SizeColumn:
            return entry.Size;
        case FolderColumn:
            return entry.Folder;
        default:
            return {};
        }
    case Qt::ToolTipRole:
        return GetEntryPath(entry);
    case Qt::DecorationRole:
        // Pictures go only in the name column, and only once a source is set.
        if (index.column() == NameColumn && FPictureSource)
            return FPictureSource(entry.ImageIndex);
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == SizeColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (index.column() == TypeColumn)
            return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
        return {};
    case ByteSizeRole:
        // The raw size as a 64-bit integer, for comparing sizes where the display text would not
        // compare.
        return entry.ByteSize.toLongLong();
    case ImageIndexRole:
        return entry.ImageIndex;
    default:
        return {};
    }
}

QVariant TEntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole) {
        if (section == TypeColumn)
            return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
        if (section == SizeColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        // Every column other than type and size is left aligned.
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("File name");
    case TypeColumn:
        return QStringLiteral("Type");
    case SizeColumn:
        return QStringLiteral("Size");
    case FolderColumn:
        return QStringLiteral("Folder");
    default:
        return {};
    }
}

void TEntryListModel::Append(const TListEntry& entry) {
    // The new row's index is Count() before the append, so first and last are the same row.
    beginInsertRows({}, Count(), Count());
    FEntries.append(entry);
    endInsertRows();
}

void TEntryListModel::RemoveAt(int row) {
    if (row < 0 || row >= Count())
        return;
    beginRemoveRows({}, row, row);
    FEntries.removeAt(row);
    endRemoveRows();
}

void TEntryListModel::RemoveRows(int first, int last) {
    // Out-of-range bounds are clamped: RemoveRows(-3, 100) on 10 rows removes rows 0 to 9; on an
    // empty model last becomes -1, so nothing is removed.
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    if (first > last)
        return;
    beginRemoveRows({}, first, last);
    // The count includes both ends: removing rows 2 to 4 removes three entries.
    FEntries.remove(first, last - first + 1);
    endRemoveRows();
}

void TEntryListModel::Clear() {
    // A reset, not a row removal, so views drop every index at once.
    beginResetModel();
    FEntries.clear();
    endResetModel();
}

void TEntryListModel::SetImageIndex(int row, int imageIndex) {
    if (row < 0 || row >= Count())
        return;
    FEntries[row].ImageIndex = imageIndex;
    const QModelIndex cell = index(row, NameColumn);
    // Only the name cell changes, and only in its picture and image-index roles.
    emit dataChanged(cell, cell, {Qt::DecorationRole, ImageIndexRole});
}

void TEntryListModel::SetEntries(const QList<TListEntry>& entries) {
    // Layout signals instead of a reset; no persistent index is moved between them, so callers set
    // the selection again afterwards, as the column click of the list view does.
    emit layoutAboutToBeChanged();
    FEntries = entries;
    emit layoutChanged();
}

void TEntryListModel::RefreshPictures() {
    // An empty model emits nothing: index(Count() - 1) would be invalid.
    if (Count() > 0)
        emit dataChanged(index(0, NameColumn), index(Count() - 1, NameColumn),
                         {Qt::DecorationRole});
}

void TEntryListModel::SetPictureSource(std::function<QVariant(int)> source) {
    FPictureSource = std::move(source);
    // Existing rows take their pictures from the new source at once.
    RefreshPictures();
}
