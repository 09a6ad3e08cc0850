/*
 * Tests the image list view: how entries compare for sorting, how rotated copies are named and
 * written, and how the view sorts, switches styles, makes thumbnails, removes, rotates and
 * previews entries. TWindow stands in for the main window. It records every signal the view emits
 * and passes its busy flag to the view. It also appends requested paths through AppendEntry,
 * asking ThumbnailDecision once for each batch. Each fixture test owns scripted prompts, a view
 * built on them, a window wired to that view, and a sandbox folder. Thumbnails come from workers,
 * so tests wait for PendingThumbnails to reach zero before they check any pictures.
 */
#include "ScriptedPrompts.h"
#include "PhotoFixtures.h"
#include "TestSupport.h"
#include "mainwindow/ImageListView.h"
#include "mainwindow/ImageRotation.h"
#include "mainwindow/ListSort.h"

#include <QFile>
#include <QHeaderView>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QListView>
#include <QSet>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <utility>

using namespace ZVTest;

namespace {

// Splits the path into the entry's parts, then sets the size text. The default "1 KB" gives every
// entry a size that column 2 can read.
TListEntry Entry(const char* path, const char* size = "1 KB") {
    TListEntry entry = SplitEntryPath(QString::fromUtf8(path));
    entry.Size = QString::fromLatin1(size);
    return entry;
}

// Collects the entry names in current model order, so the effect of sorting or removal can be
// compared as one string list.
QStringList Names(const TEntryListModel& items) {
    QStringList names;
    for (const TListEntry& entry : items.Entries())
        names.append(entry.Name);
    return names;
}

// Collects each entry's picture index in model order. These are the extension placeholders,
// thumbnail cells after the two defaults, or -1 in style 2.
QList<int> ImageIndices(const TEntryListModel& items) {
    QList<int> indices;
    for (const TListEntry& entry : items.Entries())
        indices.append(entry.ImageIndex);
    return indices;
}

// The window's side of the list, as far as these tests need it.
struct TWindow {
    // Wires the view's signals to recorders so each test can check what the view told the window,
    // and in which order.
    explicit TWindow(TImageListView& view)
        : View(view) {
        // A StopProcessingSet both changes the busy flag and is recorded, so a rotation shows up
        // as the pair {false, true}.
        QObject::connect(&View, &TImageListView::StopProcessingSet, [this](bool idle) {
            SetIdle(idle);
            StopProcessingCalls.append(idle);
        });
        // Requested paths are always recorded, but they are appended only while the window is
        // idle.
        QObject::connect(&View, &TImageListView::AddFilesRequested,
                         [this](const QStringList& paths) {
                             AddedPaths.append(paths);
                             if (!Idle)
                                 return;
                             Add(paths);
                         });
        // Each FileCountChanged arrives as a (done, total) pair; after a removal the tests expect
        // (0, entries left).
        QObject::connect(&View, &TImageListView::FileCountChanged, [this](int done, int total) {
            FileCounts.append({done, total});
        });
        QObject::connect(&View, &TImageListView::DetailsRequested,
                         [this](int row) { DetailsRows.append(row); });
        QObject::connect(&View, &TImageListView::PreviewRequested,
                         [this](int row) { PreviewRows.append(row); });
    }
    // The window's busy flag, which the list follows.
    void SetIdle(bool idle) {
        Idle = idle;
        // The view follows this flag: while it is false, column clicks, rotation and double-click
        // previews do nothing, as the tests below check.
        View.SetIdle(idle);
    }
    void Add(const QStringList& paths) {
        // The view is asked once for the whole batch, with its size, so at most one question
        // covers all the paths. Each path is then appended with the window's own style, ListIcons,
        // and that decision.
        const bool thumbnails = View.ThumbnailDecision(static_cast<int>(paths.size()));
        for (const QString& path : paths)
            View.AppendEntry(path, ListIcons, thumbnails);
    }
    void Select(const QList<int>& rows) {
        // Clearing first makes the given rows the whole selection; an empty list leaves nothing
        // selected. Each row is selected whole, through its column 0 index.
        View.SelectionModel()->clearSelection();
        for (int row : rows)
            View.SelectionModel()->select(View.Items().index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    TImageListView& View;
    bool Idle = true;
    // Stays the details style unless a test sets the thumbnail style here as well as on the view.
    int ListIcons = ListStyleDetails;
    // Holds every StopProcessingSet argument in the order it arrived.
    QList<bool> StopProcessingCalls;
    QStringList AddedPaths;
    // Holds every FileCountChanged as (done, total).
    QList<std::pair<int, int>> FileCounts;
    QList<int> DetailsRows;
    QList<int> PreviewRows;
};

// Each test gets a fresh view with no entries, a window that is idle and no recorded calls.
class ImageListViewTest : public TMagickTest {
protected:
    // Thumbnails are made on workers and arrive through the event loop.
    bool ThumbnailsArrived() {
        // qWaitFor runs the event loop between checks, which lets worker results reach the view.
        // It returns false after 20 seconds, so the ASSERT around it stops the test instead of
        // checking pictures that are not there.
        return QTest::qWaitFor([&] { return View.PendingThumbnails() == 0; }, 20000);
    }

    TScriptedPrompts Prompts;
    // Members are built in declaration order, so Prompts must exist before the view that uses it,
    // and the view before the window that connects to it.
    TImageListView View{Prompts};
    TWindow Window{View};
    TSandBox Box;
};

// Each case gives the expected sign of comparing A with B on one column: 0 name, 1 type, 2 size, 3
// folder. Column 4 lies beyond the columns and compares equal. Sizes compare by their number, so
// "9 KB" comes before "10 KB" although the text would sort the other way. An unreadable "x" counts
// as 0, the same as "0 KB". Types, folders and ASCII names compare without regard to case. The
// cases with 'é', 'É' and '_' show those characters placed after ASCII letters and compared by
// code.
TEST(ListSort, ComparesTextsSizesAndFolders) {
    struct TCase {
        TListEntry A;
        TListEntry B;
        int Column;
        int Expected;
    };
    const TCase cases[] = {
        {Entry("/p/a.jpg", "9 KB"), Entry("/p/b.jpg", "10 KB"), 2, -1},
        {Entry("/p/a.jpg", "10 KB"), Entry("/p/b.jpg", "9 KB"), 2, 1},
        {Entry("/p/a.jpg", "2 KB"), Entry("/p/b.jpg", "2 KB"), 2, 0},
        {Entry("/p/a.jpg", "x"), Entry("/p/b.jpg", "0 KB"), 2, 0},
        {Entry("/p/a.JPG"), Entry("/q/b.jpg"), 1, 0},
        {Entry("/a/x.jpg"), Entry("/B/x.jpg"), 3, -1},
        {Entry("/B/x.jpg"), Entry("/a/x.jpg"), 3, 1},
        {Entry("/p/Beach.jpg"), Entry("/p/beach.png"), 0, 0},
        {Entry("/p/beach.jpg"), Entry("/p/beach2.jpg"), 0, -1},
        {Entry("/p/zoo.jpg"), Entry("/p/\xC3\xA9t\xC3\xA9.jpg"), 0, -1}, // é by its code
        {Entry("/p/\xC3\x89t\xC3\xA9.jpg"), Entry("/p/\xC3\xA9t\xC3\xA9.jpg"), 0, -1},
        {Entry("/p/_a.jpg"), Entry("/p/za.jpg"), 0, 1}, // '_' after 'Z'
        {Entry("/p/a.jpg"), Entry("/p/b.jpg"), 4, 0},
    };
    // On a failure the message names both entries and the column.
    for (const TCase& c : cases)
        EXPECT_EQ(ListViewCompare(c.A, c.B, c.Column), c.Expected)
            << c.A.Name.toStdString() << " / " << c.B.Name.toStdString() << " column " << c.Column;
    // The number before the unit is read; a text with no number, such as "KB", gives 0.
    EXPECT_EQ(SizeTextKilobytes(QStringLiteral("12 KB")), 12);
    EXPECT_EQ(SizeTextKilobytes(QStringLiteral("KB")), 0);
}

// The cases show "_rot" placed before the last dot of the file name, or at its end when it has
// none. A dot in a folder name is ignored, a trailing dot stays after the suffix, and a leading
// dot counts as the extension. Rotating a copy again adds a second suffix.
TEST(ImageRotation, NamesTheRotatedCopyBesideTheFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"/p/x.JPG", "/p/x_rot.JPG"},
        {"/p/x_rot.JPG", "/p/x_rot_rot.JPG"},
        {"/p/beach.day.png", "/p/beach.day_rot.png"},
        {"/a.b/noext", "/a.b/noext_rot"},
        {"/x/README.", "/x/README_rot."},
        {"/x/.hidden", "/x/_rot.hidden"},
    };
    for (const auto& [path, copy] : cases)
        EXPECT_EQ(RotatedCopyPath(QString::fromUtf8(path)), QString::fromUtf8(copy)) << path;
}

class ImageRotationTest : public TMagickTest {};

// Checks that the rotated copy is written upright: the pixels are turned as they are shown, and
// the copy carries no orientation that would turn them again.
TEST_F(ImageRotationTest, TheRotatedCopyOfAnOrientedPhotoIsUpright) {
    // A photo stored on its side, with orientation 6 in its metadata ("turn right to view"):
    // seen as a 40 x 60 portrait, as the list shows it.
    TSandBox box;
    const QString path = box.File(QStringLiteral("side.jpg"));
    TPhotoMetadata metadata;
    metadata.Orientation = 6;
    ASSERT_TRUE(WritePhoto(path, StoredCornerPhoto(QSize(40, 60), 6), metadata));
    // Qt itself must read orientation 6 as a quarter turn, otherwise the corner checks below would
    // test the wrong picture.
    ASSERT_EQ(QImageReader(path).transformation(), QImageIOHandler::TransformationRotate90);

    // The corners of the portrait as seen (0 top-left .. 3 bottom-right) after a quarter turn.
    const std::pair<TRotateDirection, std::array<int, 4>> cases[] = {
        {TRotateDirection::Right, {2, 0, 3, 1}},
        {TRotateDirection::Left, {1, 3, 0, 2}},
    };
    for (const auto& [direction, corners] : cases) {
        QString rotated;
        // The path of the written copy comes back through the out parameter.
        ASSERT_TRUE(RotateImageFile(path, direction, rotated));
        QImageReader reader(rotated);
        EXPECT_EQ(reader.transformation(), QImageIOHandler::TransformationNone);
        reader.setAutoTransform(true);
        const QImage shown = reader.read();
        // Turning the 40 x 60 portrait a quarter turn gives a 60 x 40 landscape.
        EXPECT_EQ(shown.size(), QSize(60, 40)) << "viewers show the pixels as written";
        EXPECT_EQ(CornerIndices(shown), corners);
    }
}

// Every click sorts ascending while the stored direction is 1 and descending while it is -1, then
// flips that direction, whatever column was clicked. Ties keep their previous order: alpha stays
// ahead of Delta when sorting by type and by folder. The selection moves with its entry; Beta
// moves from row 0 to row 1.
TEST_F(ImageListViewTest, ColumnClicksAlternateTheDirectionAcrossColumns) {
    const TListEntry entries[] = {Entry("/b/Beta.png", "10 KB"), Entry("/a/alpha.JPG", "9 KB"),
                                  Entry("/c/gamma.bmp", "2 KB"), Entry("/a/Delta.jpg", "11 KB")};
    for (const TListEntry& entry : entries)
        View.Items().Append(entry);
    Window.Select({0}); // Beta

    View.ListViewColumnClick(0);
    EXPECT_EQ(Names(View.Items()), (QStringList{"alpha", "Beta", "Delta", "gamma"}));
    EXPECT_EQ(View.SortState().Direction, -1);
    EXPECT_EQ(View.SelectedRows(), QList<int>{1}) << "the selection moves with its entry";

    // The types png, JPG, jpg and bmp in descending order, with JPG and jpg equal, give Beta,
    // alpha, Delta, gamma.
    View.ListViewColumnClick(1); // Type, now descending
    EXPECT_EQ(Names(View.Items()), (QStringList{"Beta", "alpha", "Delta", "gamma"}));
    EXPECT_EQ(View.SortState().Column, 1);
    EXPECT_EQ(View.SortState().Direction, 1);

    View.ListViewColumnClick(2); // Size, ascending: 9 KB before 10 KB
    EXPECT_EQ(Names(View.Items()), (QStringList{"gamma", "alpha", "Beta", "Delta"}));
    // In descending folder order, /c comes first and /b second, and the two /a entries keep their
    // order, so gamma is first and Delta last.
    View.ListViewColumnClick(3); // Folder, descending
    EXPECT_EQ(Names(View.Items()).first(), QStringLiteral("gamma"));
    EXPECT_EQ(Names(View.Items()).last(), QStringLiteral("Delta"));
    EXPECT_EQ(View.SelectedRows(), QList<int>{1});
    EXPECT_EQ(View.Items().Entry(1).Name, QStringLiteral("Beta"));

    // The header of the details style sorts too.
    emit View.DetailsView()->header()->sectionClicked(2);
    EXPECT_EQ(Names(View.Items()), (QStringList{"gamma", "alpha", "Beta", "Delta"}));
    EXPECT_EQ(View.SortState().Direction, -1);
}

// A click while busy, or on a column outside 0..3, changes neither the order, the direction nor
// the stored column. The first click once idle still sorts ascending.
TEST_F(ImageListViewTest, NoSortAndNoFlipWhileBusyOrBeyondTheColumns) {
    for (const char* path : {"/p/b.png", "/p/a.png", "/p/c.png"})
        View.Items().Append(Entry(path));
    const QStringList before = Names(View.Items());
    Window.SetIdle(false);
    View.ListViewColumnClick(0);
    EXPECT_EQ(Names(View.Items()), before);
    EXPECT_EQ(View.SortState().Direction, 1);
    Window.SetIdle(true);
    for (int column : {4, -1}) {
        View.ListViewColumnClick(column);
        EXPECT_EQ(Names(View.Items()), before);
        EXPECT_EQ(View.SortState().Direction, 1);
        EXPECT_EQ(View.SortState().Column, 0);
    }
    View.ListViewColumnClick(0);
    EXPECT_EQ(Names(View.Items()), (QStringList{"a", "b", "c"}));
}

TEST_F(ImageListViewTest, SwitchingToThumbnailsWithManyEntriesAsks) {
    // Every third path is a text file, so the list mixes both placeholders.
    QStringList paths;
    for (int i = 0; i < 150; ++i)
        paths.append(i % 3 == 0 ? Box.WriteText(QStringLiteral("doc%1.txt").arg(i), "text")
                                : Box.WriteImage(QStringLiteral("img%1.png").arg(i), 8, 6));
    Window.Add(paths);
    ASSERT_EQ(View.Items().Count(), 150);
    EXPECT_TRUE(Prompts.Calls().isEmpty()) << "the details style never asks";
    const QList<int> byExtension = ImageIndices(View.Items());
    EXPECT_EQ(byExtension[0], DocumentPicture);
    EXPECT_EQ(byExtension[1], ImagePicture);

    // Yes: simple icons, the placeholders by extension.
    Prompts.AnswerMessage(pbYes);
    View.SetListStyle(ListStyleThumbnails);
    ASSERT_EQ(Prompts.Calls().size(), 1);
    const TMessageRequest& question = Prompts.Calls().first().MessageRequest;
    EXPECT_EQ(question.Text, QStringLiteral("You have more than 100 files.\n\rLoading thumbnails "
                                            "could take a while.\n\rDo you want to load simple "
                                            "icons instead?"));
    EXPECT_EQ(question.Icon, TPromptIcon::Warning);
    EXPECT_EQ(question.Buttons, pbYesNo);
    EXPECT_TRUE(View.ThumbnailStyle());
    EXPECT_EQ(ImageIndices(View.Items()), byExtension);
    EXPECT_EQ(View.Pictures().ThumbIL.Count(), 2);

    // The same style again does nothing.
    View.SetListStyle(ListStyleThumbnails);
    EXPECT_EQ(Prompts.Calls().size(), 1);

    // No: thumbnails, a cell per entry in list order, placeholder 0 for the texts.
    View.SetListStyle(ListStyleDetails);
    EXPECT_EQ(ImageIndices(View.Items()), byExtension);
    // Answering No makes thumbnails. ThumbIL gains one cell per entry after the two defaults, 2 +
    // 150 in all, and row r points at cell 2 + r; row 1 shows cell 3. Text files still point at
    // DocumentPicture.
    Prompts.AnswerMessage(pbNo);
    View.SetListStyle(ListStyleThumbnails);
    EXPECT_EQ(Prompts.Calls().size(), 2);
    ASSERT_TRUE(ThumbnailsArrived());
    EXPECT_EQ(View.Pictures().ThumbIL.Count(), 2 + 150);
    const QList<int> indices = ImageIndices(View.Items());
    for (int row = 0; row < 150; ++row)
        EXPECT_EQ(indices[row], row % 3 == 0 ? DocumentPicture : 2 + row) << row;
    const QImage cell = View.Items().index(1, 0).data(Qt::DecorationRole).value<QImage>();
    EXPECT_EQ(cell, View.Pictures().ThumbIL.Image(3));
    EXPECT_EQ(cell.size(), QSize(84, 84));
    EXPECT_NE(cell, View.Pictures().DefThumbIL.Image(ImagePicture)) << "the thumbnail arrived";

    // Again the thumbnail style: not even the thumbnails are made anew.
    View.SetListStyle(ListStyleThumbnails);
    EXPECT_EQ(Prompts.Calls().size(), 2);
    EXPECT_EQ(View.PendingThumbnails(), 0);
    EXPECT_EQ(View.Pictures().ThumbIL.Count(), 2 + 150);
    EXPECT_EQ(ImageIndices(View.Items()), indices);
}

TEST_F(ImageListViewTest, FewEntriesGetThumbnailsWithoutAQuestion) {
    QStringList paths;
    for (int i = 0; i < 100; ++i)
        paths.append(Box.WriteImage(QStringLiteral("img%1.png").arg(i), 5, 5));
    // 100 entries is not more than 100, so switching to thumbnails asks nothing; row 99 gets cell
    // 2 + 99 = 101.
    Window.Add(paths);
    View.SetListStyle(ListStyleThumbnails);
    EXPECT_TRUE(Prompts.Calls().isEmpty());
    ASSERT_TRUE(ThumbnailsArrived());
    EXPECT_EQ(View.Pictures().ThumbIL.Count(), 102);
    EXPECT_EQ(View.Items().Entry(99).ImageIndex, 101);

    // Adding asks from 101 paths on, in the thumbnail style only.
    EXPECT_TRUE(View.ThumbnailDecision(100));
    Prompts.AnswerMessage(pbYes);
    EXPECT_FALSE(View.ThumbnailDecision(101));
    Prompts.AnswerMessage(pbNo);
    EXPECT_TRUE(View.ThumbnailDecision(101));
    EXPECT_EQ(Prompts.Calls().size(), 2);
    View.SetListStyle(ListStyleDetails);
    EXPECT_FALSE(View.ThumbnailDecision(101));
    EXPECT_FALSE(View.ThumbnailDecision(1));
    EXPECT_EQ(Prompts.Calls().size(), 2);
}

TEST_F(ImageListViewTest, StyleTwoShowsNoPictures) {
    Window.Add({Box.WriteImage(QStringLiteral("a.png"), 10, 10),
                Box.WriteText(QStringLiteral("b.txt"), "b")});
    EXPECT_TRUE(View.Items().index(0, 0).data(Qt::DecorationRole).isValid());
    // Style 2 sets every picture index to -1 and removes the pictures. The thumbnail view is not
    // shown and nobody is asked.
    View.SetListStyle(2);
    EXPECT_FALSE(View.ThumbnailStyle()) << "the view stays as it was";
    EXPECT_EQ(ImageIndices(View.Items()), (QList<int>{-1, -1}));
    for (int row = 0; row < 2; ++row)
        EXPECT_FALSE(View.Items().index(row, 0).data(Qt::DecorationRole).isValid());
    EXPECT_TRUE(Prompts.Calls().isEmpty());
}

// The extension alone gives the picture placeholder first. Once the worker finds the file is not a
// picture, the entry gets the document picture. Going back to details chooses by extension again,
// from the small image list.
TEST_F(ImageListViewTest, ATextFileNamedJpgGetsPlaceholderAndIcon) {
    const QString text = Box.WriteText(QStringLiteral("photo.jpg"), "not a picture");
    Window.ListIcons = ListStyleThumbnails;
    View.SetListStyle(ListStyleThumbnails);
    Window.Add({text});
    EXPECT_EQ(View.Items().index(0, 0).data(Qt::DecorationRole).value<QImage>(),
              View.Pictures().DefThumbIL.Image(ImagePicture))
        << "the picture placeholder while the file is read";
    ASSERT_TRUE(ThumbnailsArrived());
    EXPECT_EQ(View.Items().Entry(0).ImageIndex, DocumentPicture);
    EXPECT_EQ(View.Items().index(0, 0).data(Qt::DecorationRole).value<QImage>(),
              View.Pictures().DefThumbIL.Image(DocumentPicture));
    View.SetListStyle(ListStyleDetails);
    EXPECT_EQ(View.Items().Entry(0).ImageIndex, ImagePicture);
    EXPECT_EQ(View.Items().index(0, 0).data(Qt::DecorationRole).value<QImage>(),
              View.Pictures().LVImageList.Image(ImagePicture));
}

TEST_F(ImageListViewTest, RemovesRunsOfNeighbouringSelectedEntries) {
    QStringList paths;
    for (int i = 0; i < 6; ++i)
        paths.append(Box.WriteImage(QStringLiteral("%1.png").arg(i), 12, 9));
    Window.Add(paths);
    // The rows 0, 1 and 3, 4 form two runs of neighbours; only 2 and 5 may stay.
    Window.Select({0, 1, 3, 4});
    View.RemoveFile();
    EXPECT_EQ(Names(View.Items()), (QStringList{"2", "5"}));
}

TEST_F(ImageListViewTest, RemovesTheSelectedEntriesAndClearsAll) {
    View.SetListStyle(ListStyleThumbnails);
    Window.ListIcons = ListStyleThumbnails;
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths.append(Box.WriteImage(QStringLiteral("%1.png").arg(i), 12, 9));
    Window.Add(paths);
    ASSERT_TRUE(ThumbnailsArrived());
    // The two default cells plus one cell for each of the 5 files make 7.
    ASSERT_EQ(View.Pictures().ThumbIL.Count(), 7);
    Window.Select({0, 2, 4});
    EXPECT_EQ(View.SelectedCount(), 3);
    Window.DetailsRows.clear();
    View.RemoveFile();
    EXPECT_EQ(Names(View.Items()), (QStringList{"1", "3"}));
    // Removal leaves ThumbIL as it was, so entry "3" keeps cell 2 + 3 = 5 and the list still
    // counts 7 cells.
    EXPECT_EQ(View.Items().Entry(1).ImageIndex, 5) << "the pictures stay as they were";
    EXPECT_EQ(View.Pictures().ThumbIL.Count(), 7);
    ASSERT_EQ(Window.FileCounts.size(), 1);
    EXPECT_EQ(Window.FileCounts.last(), std::make_pair(0, 2));
    // With nothing selected after the removal, the window is asked for details of row -1.
    EXPECT_EQ(Window.DetailsRows, QList<int>{-1}) << "nothing stays selected";

    Window.Select({1});
    View.RemoveFile();
    EXPECT_EQ(Window.DetailsRows.last(), -1);
    Window.Select({0});
    // ClearAll puts ThumbIL back to its two defaults, reports (0, 0) and asks for details of row
    // -1.
    View.ClearAll();
    EXPECT_EQ(View.Items().Count(), 0);
    ASSERT_EQ(View.Pictures().ThumbIL.Count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(View.Pictures().ThumbIL.Image(i), View.Pictures().DefThumbIL.Image(i));
    EXPECT_EQ(Window.FileCounts.last(), std::make_pair(0, 0));
    EXPECT_EQ(Window.DetailsRows.last(), -1);
}

TEST_F(ImageListViewTest, RotationWritesACopyAndReplacesTheEntry) {
    // A red 10 x 10 block in the top-left corner shows which way the copy was turned.
    QImage marked = MakeImage(60, 40, QColor(20, 20, 200));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            marked.setPixelColor(x, y, Qt::red);
    const QString source = Box.File(QStringLiteral("x.JPG"));
    ASSERT_TRUE(marked.save(source, "JPEG", 95));
    const QString other = Box.WriteImage(QStringLiteral("other.png"), 10, 10);
    // The source's bytes are kept so the test can prove the rotation never writes to the source.
    QFile sourceFile(source);
    ASSERT_TRUE(sourceFile.open(QIODevice::ReadOnly));
    const QByteArray sourceBytes = sourceFile.readAll();
    sourceFile.close();
    Window.Add({source, other});
    Window.Select({0});

    View.RotateSelected(TRotateDirection::Right);
    const QString rotated = Box.File(QStringLiteral("x_rot.JPG"));
    // The copy is requested as an added file, while the window is told first to stop and then to
    // go on. The old entry leaves the list and the copy ends up after "other". Its type keeps the
    // upper-case extension, and the selection and the current row follow it.
    EXPECT_EQ(Window.AddedPaths, QStringList{rotated});
    EXPECT_EQ(Window.StopProcessingCalls, (QList<bool>{false, true}));
    EXPECT_EQ(Names(View.Items()), (QStringList{"other", "x_rot"}));
    EXPECT_EQ(View.Items().Entry(1).Type, QStringLiteral("JPG"));
    EXPECT_EQ(View.SelectedRows(), QList<int>{1});
    EXPECT_EQ(View.SelectionModel()->currentIndex().row(), 1);
    QImageReader reader(rotated);
    // The file is still JPEG; the upper-case extension does not change the format that is written.
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage turned = reader.read();
    ASSERT_EQ(turned.size(), QSize(40, 60));
    // A quarter turn to the right takes the top left corner to the top right.
    EXPECT_GT(turned.pixelColor(35, 4).red(), 200);
    EXPECT_LT(turned.pixelColor(4, 4).red(), 80);
    ASSERT_TRUE(sourceFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(sourceFile.readAll(), sourceBytes) << "the source is never changed";

    // Rotating the copy names the next one from the copy's name, turns it back to 60 x 40 with red
    // at the top left, and leaves the first copy on disk.
    View.RotateSelected(TRotateDirection::Left);
    EXPECT_EQ(Names(View.Items()), (QStringList{"other", "x_rot_rot"}));
    const QImage back(Box.File(QStringLiteral("x_rot_rot.JPG")));
    ASSERT_EQ(back.size(), QSize(60, 40));
    EXPECT_GT(back.pixelColor(4, 4).red(), 200);
    EXPECT_TRUE(QFile::exists(rotated));
}

TEST_F(ImageListViewTest, RotationKeepsTheFormatAndAThumbnail) {
    View.SetListStyle(ListStyleThumbnails);
    Window.ListIcons = ListStyleThumbnails;
    Window.Add({Box.WriteImage(QStringLiteral("p.png"), 30, 10)});
    Window.Select({0});
    View.RotateSelected(TRotateDirection::Left);
    ASSERT_EQ(Names(View.Items()), QStringList{"p_rot"});
    QImageReader reader(Box.File(QStringLiteral("p_rot.png")));
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.size(), QSize(10, 30));
    // The first file took cell 2, so the copy's thumbnail is appended as cell 3 instead of reusing
    // the old one.
    EXPECT_EQ(View.Items().Entry(0).ImageIndex, 3) << "a new thumbnail behind the old one";
}

TEST_F(ImageListViewTest, ThumbnailsFindTheirEntriesAfterChangesMeanwhile) {
    View.SetListStyle(ListStyleThumbnails);
    Window.ListIcons = ListStyleThumbnails;
    QStringList paths;
    for (int i = 0; i < 40; ++i) {
        // Zero-padded names make name order the same as creation order. Sizes and hues change with
        // i, so every thumbnail differs from the others.
        const QString name = QStringLiteral("%1.png").arg(i, 2, 10, QLatin1Char('0'));
        paths.append(
            i % 4 == 3 ? Box.WriteText(name, "no picture")
                       : Box.WriteImage(name, 300 + 5 * i, 200, QColor::fromHsv(i * 9, 200, 220)));
    }
    QSet<int> repainted;
    // Records each row the model reports as changed, to prove that an arriving thumbnail repaints
    // its row.
    QObject::connect(&View.Items(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         for (int row = from.row(); row <= to.row(); ++row)
                             repainted.insert(row);
                     });
    Window.Add(paths);
    // Removed, sorted and cleared while the workers still read: each arriving thumbnail goes
    // to its own entry or nowhere.
    Window.Select({0, 1, 2});
    // The removal and two opposite sorts happen while workers are still reading, so results arrive
    // for rows that have moved or no longer exist.
    View.RemoveFile();
    View.ListViewColumnClick(0);
    View.ListViewColumnClick(0);
    // Only the changes reported after this point count toward each row's repaint check.
    repainted.clear();
    ASSERT_TRUE(ThumbnailsArrived());
    ASSERT_EQ(View.Items().Count(), 37);
    for (int row = 0; row < 37; ++row) {
        const TListEntry& entry = View.Items().Entry(row);
        // Renders the entry's own file afresh. A null image means the file is not a picture and
        // must have the document placeholder. Otherwise the entry's cell must equal that render in
        // ARGB32.
        const QImage expected =
            RenderThumbnail(GetEntryPath(entry), QSize(ThumbnailCellSize, ThumbnailCellSize));
        if (expected.isNull())
            EXPECT_EQ(entry.ImageIndex, DocumentPicture) << entry.Name.toStdString();
        else
            EXPECT_EQ(View.Pictures().ThumbIL.Image(entry.ImageIndex),
                      expected.convertToFormat(QImage::Format_ARGB32))
                << entry.Name.toStdString();
        EXPECT_TRUE(repainted.contains(row)) << "the view learns of row " << row;
    }

    // Clearing right after an add leaves nothing pending. A later add starts again at cell 2, so
    // results from the cleared batch add no cells.
    Window.Add(paths.mid(0, 10));
    View.ClearAll();
    EXPECT_EQ(View.PendingThumbnails(), 0) << "nothing awaited once the list is empty";
    Window.Add({paths.first()});
    ASSERT_TRUE(ThumbnailsArrived());
    EXPECT_EQ(View.Pictures().ThumbIL.Count(), 3);
    EXPECT_EQ(View.Items().Entry(0).ImageIndex, 2);
}

TEST_F(ImageListViewTest, OnlyRowsNearTheViewHoldTheirThumbnailsAndScrollingGetsThemAgain) {
    View.SetListStyle(ListStyleThumbnails);
    Window.ListIcons = ListStyleThumbnails;
    // The same picture many times over: every entry has a cell of its own.
    const QString picture = Box.WriteImage(QStringLiteral("one.png"), 30, 20, Qt::red);
    // One file listed 1000 times: each entry still gets its own cell, and more than 100 paths
    // asks, which is answered with No.
    const QStringList paths(1000, picture);
    Prompts.AnswerMessage(pbNo);
    Window.Add(paths);
    View.resize(300, 300);
    View.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    QListView* view = View.ThumbnailView();
    // A row holds its thumbnail when ThumbIL still keeps the cell its entry points at.
    const auto held = [&](int row) {
        return View.Pictures().ThumbIL.Holds(View.Items().Entry(row).ImageIndex);
    };
    // Every shown row holds its thumbnail; rows further than the margin from them hold none
    // but still show the picture placeholder.
    const auto expectOnlyNearRowsHeld = [&] {
        // Shown rows are those whose rectangle touches the viewport. Rows within
        // KeptThumbnailMargin of them may go either way. Rows further away must hold nothing and
        // show the picture placeholder.
        QList<int> shown;
        for (int row = 0; row < View.Items().Count(); ++row)
            if (view->visualRect(View.Items().index(row, 0)).intersects(view->viewport()->rect()))
                shown.append(row);
        ASSERT_FALSE(shown.isEmpty());
        const QImage placeholder = View.Pictures().DefThumbIL.Image(ImagePicture);
        for (int row = 0; row < View.Items().Count(); ++row) {
            const bool near = row >= shown.first() - TImageListView::KeptThumbnailMargin &&
                              row <= shown.last() + TImageListView::KeptThumbnailMargin;
            if (shown.contains(row)) {
                EXPECT_TRUE(held(row)) << "shown row " << row;
            }
            if (!near) {
                EXPECT_FALSE(held(row)) << "far row " << row;
                EXPECT_EQ(View.Items().index(row, 0).data(Qt::DecorationRole).value<QImage>(),
                          placeholder)
                    << "far row " << row;
            }
        }
    };

    ASSERT_TRUE(ThumbnailsArrived());
    // Waits until the first rows hold their cells and the last row has let go of its cell.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held(0) && !held(999); }, 10000));
    expectOnlyNearRowsHeld();

    // Scrolled to the end, the last rows are made again and the first ones let go.
    view->scrollToBottom();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held(999) && View.PendingThumbnails() == 0; }, 20000));
    EXPECT_FALSE(held(0));
    expectOnlyNearRowsHeld();
    const QImage expected = RenderThumbnail(picture, QSize(ThumbnailCellSize, ThumbnailCellSize));
    EXPECT_EQ(View.Pictures().ThumbIL.Image(View.Items().Entry(999).ImageIndex),
              expected.convertToFormat(QImage::Format_ARGB32));
}

TEST_F(ImageListViewTest, RotationThatCannotWriteChangesNothing) {
    const QString folder = Box.File(QStringLiteral("locked/"));
    const QString photo = Box.WriteImage(QStringLiteral("locked/x.JPG"), 30, 20);
    const QString text = Box.WriteText(QStringLiteral("notes.jpg"), "not a picture");
    Window.Add({photo, text});
    // With every write permission removed, the copy of x.JPG cannot be written. The text named
    // .jpg fails because it is not a picture.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    const QList<TListEntry> before = View.Items().Entries();
    for (int row : {0, 1}) {
        Window.Select({row});
        View.RotateSelected(TRotateDirection::Right);
        // A failed rotation leaves the entries and the selection as they were, writes no file, and
        // tells the window nothing.
        EXPECT_EQ(View.Items().Entries(), before) << row;
        EXPECT_EQ(View.SelectedRows(), QList<int>{row});
    }
    EXPECT_FALSE(QFile::exists(Box.File(QStringLiteral("locked/x_rot.JPG"))));
    EXPECT_FALSE(QFile::exists(Box.File(QStringLiteral("notes_rot.jpg"))));
    EXPECT_TRUE(Window.StopProcessingCalls.isEmpty());
    EXPECT_TRUE(Window.AddedPaths.isEmpty());
    // Gives the owner write access back so the locked folder's contents can be removed after the
    // test.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(ImageListViewTest, RotationNeedsOneSelectedAndAnIdleWindow) {
    Window.Add({Box.WriteImage(QStringLiteral("a.png"), 8, 4),
                Box.WriteImage(QStringLiteral("b.png"), 8, 4)});
    // Two selected rows, no selected row, and a busy window each leave the files and entries as
    // they were.
    Window.Select({0, 1});
    View.RotateSelected(TRotateDirection::Right);
    Window.Select({});
    View.RotateSelected(TRotateDirection::Right);
    Window.Select({1});
    Window.SetIdle(false);
    View.RotateSelected(TRotateDirection::Right);
    EXPECT_EQ(Names(View.Items()), (QStringList{"a", "b"}));
    EXPECT_FALSE(QFile::exists(Box.File(QStringLiteral("a_rot.png"))));
    EXPECT_FALSE(QFile::exists(Box.File(QStringLiteral("b_rot.png"))));
}

TEST_F(ImageListViewTest, ADoubleClickPreviewsWhileIdle) {
    Window.Add({Box.WriteImage(QStringLiteral("a.png"), 8, 4),
                Box.WriteImage(QStringLiteral("b.png"), 8, 4)});
    View.resize(600, 300);
    View.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    // In both styles, a double-click while busy asks for no preview. Once idle, it selects the row
    // and asks for its preview.
    for (bool thumbnails : {false, true}) {
        View.SetListStyle(thumbnails ? ListStyleThumbnails : ListStyleDetails);
        QAbstractItemView* list = View.CurrentView();
        ASSERT_TRUE(list->isVisible());
        const QPoint second = list->visualRect(View.Items().index(1, 0)).center();
        Window.PreviewRows.clear();
        Window.SetIdle(false);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
        EXPECT_TRUE(Window.PreviewRows.isEmpty());
        Window.SetIdle(true);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
        EXPECT_EQ(Window.PreviewRows, QList<int>{1}) << thumbnails;
        EXPECT_EQ(View.SelectedRows(), QList<int>{1});
    }
    // ImagePreview with nothing selected sends no request, so the list still holds only the last
    // row.
    Window.Select({});
    View.ImagePreview();
    EXPECT_EQ(Window.PreviewRows, QList<int>{1}) << "no preview without a selection";
}

TEST_F(ImageListViewTest, DetailsShowFourColumnsAndThumbnailsTheNames) {
    Window.Add({Box.WriteImage(QStringLiteral("beach.JPG"), 8, 4)});
    QTreeView* details = View.DetailsView();
    EXPECT_EQ(details->model()->columnCount(), 4);
    // The designed widths of the name, type, size and folder columns.
    const int widths[] = {180, 45, 80, 180};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(details->columnWidth(column), widths[column]) << column;
    EXPECT_EQ(details->iconSize(), QSize(16, 16));
    EXPECT_EQ(details->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(details->editTriggers(), QAbstractItemView::NoEditTriggers);
    const QAbstractItemModel& model = *details->model();
    EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    QListView* thumbnails = View.ThumbnailView();
    EXPECT_EQ(thumbnails->viewMode(), QListView::IconMode);
    EXPECT_EQ(thumbnails->iconSize(), QSize(84, 84));
    // Both views share one selection model, so a selection made through either one is the
    // selection of the other.
    EXPECT_EQ(thumbnails->selectionModel(), details->selectionModel());
    // The name column shows the file name without its extension.
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("beach"));
}

TEST_F(ImageListViewTest, ColumnsWidenToWhatTheyShowAndCtrlASelectsNothing) {
    const QString deep =
        QStringLiteral("a rather long folder name/") + QString(60, QLatin1Char('x'));
    Window.Add({Box.WriteImage(deep + QStringLiteral("/beach.png"), 8, 4)});
    QTreeView* details = View.DetailsView();
    EXPECT_EQ(details->header()->sectionResizeMode(3), QHeaderView::Interactive);
    // The folder column widens after the entry arrives, which may take event-loop turns, so the
    // test waits for it. It must end up wide enough for the folder text.
    EXPECT_TRUE(QTest::qWaitFor([&] { return details->columnWidth(3) > 180; }, 5000));
    const QString folder = View.Items().index(0, 3).data().toString();
    EXPECT_GE(details->columnWidth(3), details->fontMetrics().horizontalAdvance(folder));
    EXPECT_EQ(details->columnWidth(1), 45) << "never narrower than designed";

    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(details),
                                    static_cast<QAbstractItemView*>(View.ThumbnailView())}) {
        // Ctrl+A is tried on both views and must select nothing in either.
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(View.SelectedCount(), 0) << "Select All is the window's, and disabled";
    }
}

} // namespace
