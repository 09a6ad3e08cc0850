/*
 * Drives the main window's Details group end to end, and checks the pure rules behind it: the
 * download-time line, which selection changes reach the group, and the size a photo is decoded at.
 * Shown turns the group's items into text, so each test compares one string list. The fixture adds
 * files of exact byte sizes or real pictures to the list and selects rows through the list's
 * selection model; the selection is what refills the group. Settings are written before MakeForm,
 * because the form reads them when it is created. Later tests also wire a TPreviewForm to the
 * form's preview host, then check that the preview, the list and the group follow one selection
 * and one photo orientation.
 */
#include "MainFormHarness.h"
#include "PhotoFixtures.h"
#include "engine/MagickImage.h"
#include "mainwindow/ImageListView.h"
#include "mainwindow/ImageRotation.h"
#include "mainwindow/Thumbnail.h"
#include "mainwindow/RunController.h"
#include "mainwindow/SelectionDetails.h"
#include "preview/PreviewForm.h"
#include "sidebar/ExBar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QTest>
#include <QTransform>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

using namespace ZVTest;

namespace {

// The Details group's items as text: "picture", the lines, and "bar pos/max #rrggbb".
QStringList Shown(const TZVMainForm& form) {
    // Items come out in the group's own order, so a test can check positions, such as the picture
    // at 0 and the name at 1.
    QStringList shown;
    for (const auto& item : form.DetailsGroup()->Items()) {
        // An item that is none of the three cast types adds nothing, so the list holds only what
        // these branches recognise.
        if (dynamic_cast<const TExBmp*>(item.get()))
            shown << QStringLiteral("picture");
        else if (const auto* line = dynamic_cast<const TExLine*>(item.get()))
            shown << line->Text();
        else if (const auto* bar = dynamic_cast<const TExProgressBar*>(item.get()))
            shown << QStringLiteral("bar %1/%2 %3")
                         .arg(bar->Position())
                         .arg(bar->Maximum())
                         .arg(bar->FillColour().name());
    }
    return shown;
}

// Every expected value fits bytes times eight over the speed, rounded to one decimal. For example,
// 307200 × 8 / 56000 = 43.89 gives 43.9, and 7000 × 8 / 56000 = 1.0 shows as "1", without a
// trailing ".0". The speed label is the speed over 1000 (56000 gives 56K, 33600 gives 33.6K). Text
// that is not a number counts as zero bytes.
TEST(SelectionDetailsRulesTest, DownloadLine) {
    const struct {
        const char* Bytes;
        int Speed;
        const char* Line;
    } cases[] = {
        {"307200", 56000, "43.9 sec @ 56K"},    {"307200", 33600, "73.1 sec @ 33.6K"},
        {"307200", 1500000, "1.6 sec @ 1500K"}, {"300000000", 56000, "42857.1 sec @ 56K"},
        {"7000", 56000, "1 sec @ 56K"},         {"junk", 56000, "0 sec @ 56K"},
    };
    for (const auto& c : cases) {
        TListEntry entry;
        entry.ByteSize = QString::fromLatin1(c.Bytes);
        // The byte text is streamed into the failure message, so a failing case names its input.
        EXPECT_EQ(DownloadLine(entry, c.Speed), QLatin1String(c.Line)) << c.Bytes;
    }
    TListEntry entry;
    entry.ByteSize = QStringLiteral("1000");
    // A speed of zero gives no seconds text at all, rather than a division by zero; the limit test
    // below relies on this to drop the download line.
    EXPECT_TRUE(DownloadSeconds(entry, 0).isEmpty());
}

// The five expectations return the fourth argument only when the first flag is set, the second is
// clear and the third is below two. That returned argument may be -1.
TEST(SelectionDetailsRulesTest, ListViewChangeAndDecodeSize) {
    EXPECT_EQ(ListViewChange(true, false, 1, 4), 4);
    EXPECT_EQ(ListViewChange(true, false, 0, -1), -1);
    EXPECT_EQ(ListViewChange(true, false, 2, 4), std::nullopt);
    EXPECT_EQ(ListViewChange(false, false, 1, 4), std::nullopt);
    EXPECT_EQ(ListViewChange(true, true, 1, 4), std::nullopt);

    // The side bar keeps twice its 153 pixels; a large photo is decoded no larger.
    EXPECT_EQ(DetailsDecodeSize({6000, 4000}, true, false, {}), QSize(306, 204));
    // The fitted preview wants its box; at its own size, the whole picture.
    EXPECT_EQ(DetailsDecodeSize({6000, 4000}, true, true, {600, 400}), QSize(600, 400));
    // With the fitted preview but no box, the empty size asks for no reduction.
    EXPECT_EQ(DetailsDecodeSize({6000, 4000}, true, true, {}), QSize());
    // Not a JPEG, or too small to reduce.
    EXPECT_EQ(DetailsDecodeSize({}, true, false, {}), QSize());
    // 500 × 300 is wider than 306, yet it still gets the empty size, so the cutoff is not simply
    // "larger than twice the bar".
    EXPECT_EQ(DetailsDecodeSize({500, 300}, true, false, {}), QSize());
}

// Every file goes into the harness's sand box, and each helper returns the new entry's row. That
// row assumes Append puts the entry last, so the row is the count minus one.
class MainFormDetailsTest : public TMainFormHarness {
protected:
    // A file of exactly `kilobytes` KB (any content), listed.
    int AddFileOf(TZVMainForm& form, const QString& name, int kilobytes) {
        // 1024 bytes of 'x' per KB makes the listed size exact, but the file is not a picture even
        // when its name ends in .jpg.
        const QString path = FBox.WriteText(name, QByteArray(kilobytes * 1024, 'x'));
        form.ListView()->Items().Append(MakeListEntry(path));
        return form.EntryCount() - 1;
    }
    int AddPicture(TZVMainForm& form, const QString& name, int width, int height) {
        form.ListView()->Items().Append(MakeListEntry(FBox.WriteImage(name, width, height)));
        return form.EntryCount() - 1;
    }
    static void
    Select(TZVMainForm& form, int row,
           QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect) {
        // Rows makes the selection cover the whole row; the default ClearAndSelect replaces any
        // earlier selection, while callers pass Select or Deselect to add or drop one row.
        form.ListView()->SelectionModel()->select(form.ListView()->Items().index(row, 0),
                                                  how | QItemSelectionModel::Rows);
    }
};

// With the picture hidden, the group shows name, type, size and download line, then the limit
// part. A file of exactly 500 KB already gets the resize warning and a full red bar, while 499 KB
// gets a green bar at 499 of 500 and no warning. 600 KB is drawn at 500/500, so the bar position
// never passes its maximum.
TEST_F(MainFormDetailsTest, SizeAgainstTheLimit) {
    WriteStartSettings([](TSettings& s) {
        s.SHOW_PREVIEW = false;
        s.MAX_SIZE = 500;
        s.CONN_SPEED = 56000;
    });
    auto form = MakeForm();
    const struct {
        int KB;
        QStringList Tail;
    } cases[] = {
        {600,
         {QStringLiteral("Image has more than 500KB and should be resized"),
          QStringLiteral("bar 500/500 #ff0000")}},
        {500,
         {QStringLiteral("Image has more than 500KB and should be resized"),
          QStringLiteral("bar 500/500 #ff0000")}},
        {499, {QStringLiteral("bar 499/500 #00ff00")}},
    };
    for (const auto& c : cases) {
        const int row = AddFileOf(*form, QStringLiteral("f%1.jpg").arg(c.KB), c.KB);
        Select(*form, row);
        // The byte count is only used in the failure message.
        const QString bytes = QString::number(c.KB * 1024);
        // The download line is built by the same rule function from the listed entry, so this test
        // checks where the line goes, not its arithmetic.
        const QStringList expected =
            QStringList{QStringLiteral("f%1.jpg").arg(c.KB), QStringLiteral("File type: jpg"),
                        QStringLiteral("Size: %1 KB").arg(c.KB),
                        DownloadLine(form->ListView()->Items().Entry(row), 56000)} +
            c.Tail;
        EXPECT_EQ(Shown(*form), expected) << c.KB << " KB of " << bytes.toStdString();
    }
}

// A limit of zero drops the warning and gives a green bar at 0/0; a speed of zero drops the
// download line.
TEST_F(MainFormDetailsTest, ALimitOfZeroDrawsAnEmptyBar) {
    WriteStartSettings([](TSettings& s) {
        s.SHOW_PREVIEW = false;
        s.MAX_SIZE = 0;
        s.CONN_SPEED = 0;
    });
    auto form = MakeForm();
    Select(*form, AddFileOf(*form, QStringLiteral("a.jpg"), 3));
    EXPECT_EQ(Shown(*form),
              (QStringList{QStringLiteral("a.jpg"), QStringLiteral("File type: jpg"),
                           QStringLiteral("Size: 3 KB"), QStringLiteral("bar 0/0 #00ff00")}));
    // Paints a bar whose maximum is zero; the test only needs this call to return.
    form->DetailsGroup()->Bar().Repaint();
}

// LoadFromFileCount is a running count, so the test compares it against its own starting value.
TEST_F(MainFormDetailsTest, WithoutThePictureTheFileIsNotOpened) {
    WriteStartSettings([](TSettings& s) { s.SHOW_PREVIEW = false; });
    auto form = MakeForm();
    const int row = AddPicture(*form, QStringLiteral("p.png"), 40, 30);
    // The count is taken after the picture is listed, so any load during listing is not counted.
    const int loads = TMagickImage::LoadFromFileCount();
    Select(*form, row);
    // With SHOW_PREVIEW off, selecting shows the text lines without opening the image file.
    EXPECT_EQ(TMagickImage::LoadFromFileCount(), loads);
    EXPECT_EQ(Shown(*form).first(), QStringLiteral("p.png"));
    EXPECT_FALSE(Shown(*form).contains(QStringLiteral("picture")));

    // With the picture it is opened once, however often the list reports the same entry.
    FSettings.SHOW_PREVIEW = true;
    // The form was built on FSettings, and this step relies on it reading the changed flag at the
    // next selection.
    Select(*form, AddPicture(*form, QStringLiteral("q.png"), 40, 30));
    // Selecting the already selected row again must not load the file a second time.
    Select(*form, row + 1);
    EXPECT_EQ(TMagickImage::LoadFromFileCount(), loads + 1);
    EXPECT_EQ(
        Shown(*form).mid(0, 4),
        (QStringList{QStringLiteral("picture"), QStringLiteral("q.png"),
                     QStringLiteral("File type: png"), QStringLiteral("Dimensions: 40 x 30")}));
}

// A file whose name says jpg but whose content is text empties the group; the earlier picture's
// details are not kept.
TEST_F(MainFormDetailsTest, ATextFileNamedJpgLeavesTheGroupEmpty) {
    WriteStartSettings();
    auto form = MakeForm();
    Select(*form, AddPicture(*form, QStringLiteral("good.png"), 20, 20));
    ASSERT_FALSE(Shown(*form).isEmpty());
    form->ListView()->Items().Append(
        MakeListEntry(FBox.WriteText(QStringLiteral("notes.jpg"), "no picture here\n")));
    Select(*form, 1);
    EXPECT_TRUE(Shown(*form).isEmpty());
}

// While two rows are selected, the group keeps the first one's details. Dropping the first shows
// the one left, and clearing the selection empties the group.
TEST_F(MainFormDetailsTest, ASecondSelectedEntryKeepsTheFirstsDetails) {
    WriteStartSettings([](TSettings& s) { s.SHOW_PREVIEW = false; });
    auto form = MakeForm();
    AddFileOf(*form, QStringLiteral("first.jpg"), 1);
    AddFileOf(*form, QStringLiteral("second.jpg"), 2);
    Select(*form, 0);
    Select(*form, 1, QItemSelectionModel::Select);
    EXPECT_EQ(Shown(*form).first(), QStringLiteral("first.jpg"));
    // Back to one: its details.
    Select(*form, 0, QItemSelectionModel::Deselect);
    EXPECT_EQ(Shown(*form).first(), QStringLiteral("second.jpg"));
    form->ListView()->SelectionModel()->clear();
    EXPECT_TRUE(Shown(*form).isEmpty());
}

// RunStarting and RunEnded are emitted by hand, without a run, to show that the group clears for a
// run and refills from the selection afterwards.
TEST_F(MainFormDetailsTest, ARunClearsTheDetailsAndShowsTheSelectedOnesAfterwards) {
    WriteStartSettings([](TSettings& s) { s.SHOW_PREVIEW = false; });
    auto form = MakeForm();
    AddFileOf(*form, QStringLiteral("kept.jpg"), 1);
    Select(*form, 0);
    ASSERT_FALSE(Shown(*form).isEmpty());
    emit form->Runs().RunStarting();
    EXPECT_TRUE(Shown(*form).isEmpty());
    emit form->Runs().RunEnded();
    EXPECT_EQ(Shown(*form).first(), QStringLiteral("kept.jpg"));

    // A real run over the one picture: the list ends empty, and so does the group.
    AddPicture(*form, QStringLiteral("run.png"), 50, 40);
    // Removing row 0 leaves run.png as the only entry, at row 0.
    form->ListView()->Items().RemoveAt(0);
    Select(*form, 0);
    ASSERT_EQ(Shown(*form).first(), QStringLiteral("run.png"));
    // After the real run the processed entry has left the list, so nothing is selected and the
    // group ends empty.
    form->ProcessFiles(RunFit);
    EXPECT_TRUE(WaitForRunEnd(*form));
    EXPECT_EQ(form->EntryCount(), 0);
    EXPECT_TRUE(Shown(*form).isEmpty());
}

// The preview action stays disabled until a preview is handed to the form and actions are updated
// with a selection.
TEST_F(MainFormDetailsTest, ThePreviewFollowsTheSelection) {
    WriteStartSettings();
    auto form = MakeForm();
    // Checked before SetPreview, with nothing listed.
    EXPECT_FALSE(form->Action(TActionId::ImagePreview)->isEnabled());
    // The preview is owned by the form as its Qt parent and reaches the list through PreviewHost.
    TPreviewForm preview(FSettings, Formats(), FPrompts, form.get());
    preview.SetHost(&form->PreviewHost());
    form->SetPreview(&preview);
    AddPicture(*form, QStringLiteral("a.png"), 64, 48);
    AddPicture(*form, QStringLiteral("b.png"), 32, 24);
    Select(*form, 0);
    // UpdateActions recomputes the enabled states; without it the check below would see the state
    // from before the selection.
    form->UpdateActions();
    ASSERT_TRUE(form->Action(TActionId::ImagePreview)->isEnabled());
    form->Action(TActionId::ImagePreview)->trigger();
    ASSERT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Preview - a.png"));

    // Next goes through the main list, which tells the preview.
    preview.UpdateActions();
    // The preview does not step on its own; Next changes the main list's selection, and the title,
    // the panel and the Details group follow from that.
    preview.Action(TPreviewForm::ImageNext)->trigger();
    EXPECT_EQ(form->ListView()->SelectedRows(), QList<int>{1});
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Preview - b.png"));
    EXPECT_EQ(preview.PanelText(2), QStringLiteral("Dimensions: 32 x 24"));
    // At 0 is the picture, so the name is at 1.
    EXPECT_EQ(Shown(*form).at(1), QStringLiteral("b.png"));

    form->ListView()->SelectionModel()->clear();
    // An empty selection keeps the preview open, titled with "none".
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Preview - none"));

    // Nothing selected: Next selects the first.
    preview.UpdateActions();
    preview.Action(TPreviewForm::ImageNext)->trigger();
    EXPECT_EQ(form->ListView()->SelectedRows(), QList<int>{0});
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Preview - a.png"));
}

// The preview must not take keyboard focus when the list selection changes; only opening it
// through its action activates it.
TEST_F(MainFormDetailsTest, ThePreviewLeavesTheKeyboardWithTheList) {
    WriteStartSettings([](TSettings& s) { s.LIST_ICONS = 1; });
    auto form = MakeForm();
    TPreviewForm preview(FSettings, Formats(), FPrompts, form.get());
    preview.SetHost(&form->PreviewHost());
    form->SetPreview(&preview);
    // A tool window of the main window: the window manager keeps it above its owner.
    EXPECT_EQ(preview.parentWidget(), form.get());
    EXPECT_EQ(preview.windowType(), Qt::Tool);
    for (const char* name : {"a.png", "b.png", "c.png"})
        AddPicture(*form, QString::fromLatin1(name), 64, 48);
    // A shown and activated window is needed for the focus and active-window checks below.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    // Opened by the user, the preview has the keyboard (Escape closes it).
    Select(*form, 0);
    form->UpdateActions();
    form->Action(TActionId::ImagePreview)->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    // Ctrl+P there prints the picture (the print dialog, cancelled), it does not process.
    FPrompts.AnswerPrinter(std::nullopt);
    QTest::keyClick(preview.ImageBox(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(FPrompts.CallsOf(TPromptCall::SetUpPrinter).size(), 1u);
    // Still three entries: the shortcut reached the preview's print, not a processing run.
    EXPECT_EQ(form->EntryCount(), 3);

    // Back in the list, a click on another entry shows it and leaves the keyboard there.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QAbstractItemView* view = form->ListView()->CurrentView();
    view->setFocus();
    const QRect second = view->visualRect(form->ListView()->Items().index(1, 0));
    // Clicks the centre of row 1's rectangle in the viewport, as a user would.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Preview - b.png"));
    EXPECT_TRUE(preview.isVisible());
    // Lets queued events settle, so any late activation of the preview would show up in the checks
    // below.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), form.get());
    EXPECT_EQ(QApplication::focusWidget(), view);

    // So the list's keys work: Del removes the entry, and the preview follows.
    QTest::keyClick(view, Qt::Key_Delete);
    // Delete reaching the list proves the list kept the keyboard.
    EXPECT_EQ(form->EntryCount(), 2);
    EXPECT_EQ(QApplication::activeWindow(), form.get());
}

// The decoded image is reduced for the side bar, yet the dimension line reports the stored 3000 ×
// 2000.
TEST_F(MainFormDetailsTest, ALargePhotoShowsItsOwnSize) {
    WriteStartSettings();
    auto form = MakeForm();
    const QString path = FBox.File(QStringLiteral("large.jpg"));
    ASSERT_TRUE(MakePhoto(3000, 2000).save(path, "JPEG", 85));
    form->ListView()->Items().Append(MakeListEntry(path));
    Select(*form, 0);
    const QStringList shown = Shown(*form);
    ASSERT_GE(shown.size(), 4);
    EXPECT_EQ(shown.at(0), QStringLiteral("picture"));
    EXPECT_EQ(shown.at(3), QStringLiteral("Dimensions: 3000 x 2000"));
}

TEST_F(MainFormDetailsTest, APhonesPortraitShowsUprightWithItsSizeAsSeen) {
    WriteStartSettings();
    auto form = MakeForm();
    // Stored landscape, tagged to be turned a quarter to the right: a portrait as seen.
    const QString path = FBox.File(QStringLiteral("portrait.jpg"));
    // Orientation tag 6 with pixels stored landscape; the seen picture is 800 × 1200.
    ASSERT_TRUE(WritePhoto(path, StoredCornerPhoto(QSize(800, 1200), 6),
                           TPhotoMetadata{6, {}, false, false, {}, {}}));
    form->ListView()->Items().Append(MakeListEntry(path));
    Select(*form, 0);
    const QStringList shown = Shown(*form);
    ASSERT_GE(shown.size(), 4);
    EXPECT_EQ(shown.at(3), QStringLiteral("Dimensions: 800 x 1200"));
    const auto* picture = dynamic_cast<const TExBmp*>(form->DetailsGroup()->Items().at(0).get());
    ASSERT_NE(picture, nullptr);
    // Taller than wide: the details picture was turned by the tag.
    EXPECT_LT(picture->Picture().width(), picture->Picture().height());
    // {0, 1, 2, 3} is the corner order the next test uses for the upright picture.
    EXPECT_EQ(CornerIndices(picture->Picture()), (std::array<int, 4>{0, 1, 2, 3}));
}

// Each pass writes fresh settings and builds a new form and preview. With AUTO_ORIENT on, the
// thumbnail, details, preview and rotated copy all show the upright picture; with it off, they all
// show the stored pixels.
TEST_F(MainFormDetailsTest, AutoOrientDecidesWhetherTheListDetailsPreviewAndRotationTurnPhotos) {
    // Stored landscape, tagged to be turned a quarter to the right: a portrait as seen.
    const QSize upright(800, 1200);
    const QImage stored = StoredCornerPhoto(upright, 6);
    const std::array<int, 4> uprightCorners{0, 1, 2, 3};
    const std::array<int, 4> storedCorners = CornerIndices(stored);
    // Guards the test itself: if stored and upright corners matched, the passes could not tell the
    // two apart.
    ASSERT_NE(storedCorners, uprightCorners);
    for (const bool autoOrient : {true, false}) {
        SCOPED_TRACE(autoOrient ? "AUTO_ORIENT=1" : "AUTO_ORIENT=0");
        WriteStartSettings([&](TSettings& s) {
            s.AUTO_ORIENT = autoOrient;
            s.LIST_ICONS = ListStyleThumbnails;
        });
        auto form = MakeForm();
        TPreviewForm preview(FSettings, Formats(), FPrompts, form.get());
        preview.SetHost(&form->PreviewHost());
        form->SetPreview(&preview);
        const QString path = FBox.File(QStringLiteral("portrait.jpg"));
        // The rotated copy from the previous pass is removed first, so the reader at the end sees
        // this pass's copy.
        QFile::remove(RotatedCopyPath(path));
        ASSERT_TRUE(WritePhoto(path, stored, TPhotoMetadata{6, {}, false, false, {}, {}}));
        // 800 × 1200 when the tag is applied, otherwise the stored landscape size.
        const QSize seen = autoOrient ? upright : stored.size();
        const std::array<int, 4> seenCorners = autoOrient ? uprightCorners : storedCorners;

        form->AddFiles({path});
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return form->ListView()->PendingThumbnails() == 0; }, 20000));
        const TListEntry& entry = form->ListView()->Items().Entry(0);
        const QImage cell = form->ListView()->Pictures().ThumbIL.Image(entry.ImageIndex);
        // Only the part of the square cell that the picture fills is compared, not the margins
        // around it.
        const QRect drawn = ThumbnailRect(seen, QSize(ThumbnailCellSize, ThumbnailCellSize));
        EXPECT_EQ(CornerIndices(cell.copy(drawn)), seenCorners) << "thumbnail";

        Select(*form, 0);
        const QStringList shown = Shown(*form);
        ASSERT_GE(shown.size(), 4);
        EXPECT_EQ(shown.at(3),
                  QStringLiteral("Dimensions: %1 x %2").arg(seen.width()).arg(seen.height()));
        const auto* picture =
            dynamic_cast<const TExBmp*>(form->DetailsGroup()->Items().at(0).get());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(CornerIndices(picture->Picture()), seenCorners) << "details";

        form->UpdateActions();
        form->Action(TActionId::ImagePreview)->trigger();
        ASSERT_TRUE(preview.isVisible());
        EXPECT_EQ(preview.PictureSize(), seen);
        EXPECT_EQ(CornerIndices(preview.Picture()), seenCorners) << "preview";
        preview.Action(TPreviewForm::FitInWindow)->trigger(); // the whole picture loaded anew
        // The corner check below follows both triggers, so the picture reloaded by them must keep
        // the seen orientation.
        preview.Action(TPreviewForm::FitInWindow)->trigger();
        EXPECT_EQ(CornerIndices(preview.Picture()), seenCorners) << "whole preview";
        preview.hide();

        // The copy is what the list showed, turned right, and stands so for every viewer.
        form->UpdateActions();
        // Rotation works from the current selection, with its enabled state refreshed just above.
        form->Action(TActionId::ImageRotateRight)->trigger();
        QImageReader reader(RotatedCopyPath(path));
        // Applying any orientation tag while reading checks the copy as a tag-aware viewer sees
        // it, so its pixels and tag together must give the expected picture.
        reader.setAutoTransform(true);
        const QImage rotated = reader.read();
        // The expectation is the seen picture turned 90 degrees: the upright form (tag 1) when
        // AUTO_ORIENT is on, the stored pixels when it is off.
        const QImage expected = (autoOrient ? StoredCornerPhoto(upright, 1) : stored)
                                    .transformed(QTransform().rotate(90));
        EXPECT_EQ(rotated.size(), expected.size());
        EXPECT_EQ(CornerIndices(rotated), CornerIndices(expected)) << "rotated copy";
    }
}

} // namespace
