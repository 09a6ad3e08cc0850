/*
 * Tests the preview window in two layers. First the pure rules FitPictureSize, PrintRect,
 * NavigationEnabled and SizeTextKB are checked from tables. Then a TPreviewForm, built over a fake
 * host list and scripted prompts, is driven through ShowPreview, its actions and window resizes.
 * The print tests write PDF files and measure them with the poppler tools pdfimages, pdfinfo and
 * pdftoppm, so those tools must be installed.
 */
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "engine/MagickImage.h"
#include "preview/PreviewForm.h"
#include "preview/PreviewRules.h"
#include "settings/Settings.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace ZVTest;

namespace {

// Each row is picture, box and drawn size. A picture within the box keeps its size, and a larger
// one is scaled by its tighter side. For example, 2000x500 in 600x400 scales by 600/2000 = 0.3 to
// 600x150, and 500x2000 scales by 400/2000 = 0.2 to 100x400. A picture with a zero side gives an
// empty size.
TEST(PreviewRulesTest, FitNeverEnlarges) {
    const struct {
        QSize Picture, Box, Drawn;
    } cases[] = {
        {{300, 200}, {600, 400}, {300, 200}},  {{1200, 800}, {600, 400}, {600, 400}},
        {{600, 400}, {600, 400}, {600, 400}},  {{2000, 500}, {600, 400}, {600, 150}},
        {{500, 2000}, {600, 400}, {100, 400}}, {{0, 10}, {600, 400}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitPictureSize(c.Picture, c.Box), c.Drawn) << c.Picture.width();
}

// Each side goes from screen to printer pixels as picture times printer dpi over screen dpi. The
// result is shrunk only if it passes the page, and it is placed at the page's origin. For example,
// a one-inch side of 96 screen pixels becomes 600 printer pixels at 600 dpi and fits as it is.
TEST(PreviewRulesTest, PrintKeepsTheScreenSizeShrunkToThePage) {
    const struct {
        QSize Picture, ScreenDpi, PrinterDpi, Page;
        QRect Printed;
    } cases[] = {
        // 6000 x 3000 does not fit 4800 x 6600: shrunk by 0.8.
        {{960, 480}, {96, 96}, {600, 600}, {4800, 6600}, {0, 0, 4800, 2400}},
        // One inch square fits as it is.
        {{96, 96}, {96, 96}, {600, 600}, {4800, 6600}, {0, 0, 600, 600}},
        // Integer products before the division: 100 x 300 / 96 = 312.
        {{100, 100}, {96, 96}, {300, 300}, {4800, 6600}, {0, 0, 312, 312}},
        // Nothing to divide by.
        {{960, 480}, {0, 96}, {600, 600}, {4800, 6600}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintRect(c.Picture, c.ScreenDpi, c.PrinterDpi, c.Page), c.Printed)
            << c.Picture.width() << " at " << c.PrinterDpi.width();
}

// Back is enabled for any index above 0, and Forward for any index below Count - 1. So with
// nothing selected (-1) only Forward is on while items exist, and an empty list enables neither.
TEST(PreviewRulesTest, NavigationAndSizeText) {
    const struct {
        int Index, Count;
        bool Back, Forward;
    } cases[] = {
        {0, 1, false, false}, {-1, 3, false, true}, {0, 3, false, true},
        {1, 3, true, true},   {2, 3, true, false},  {-1, 0, false, false},
    };
    for (const auto& c : cases) {
        const TPreviewNavigation navigation = NavigationEnabled(c.Index, c.Count);
        EXPECT_EQ(navigation.BackEnabled, c.Back) << c.Index << "/" << c.Count;
        EXPECT_EQ(navigation.ForwardEnabled, c.Forward) << c.Index << "/" << c.Count;
    }
    // SizeTextKB takes the number before the unit. Text with a non-number there, or with no number
    // at all, reads as 0.
    EXPECT_EQ(SizeTextKB(QStringLiteral("1200 KB")), 1200);
    EXPECT_EQ(SizeTextKB(QStringLiteral("x KB")), 0);
    EXPECT_EQ(SizeTextKB(QStringLiteral("KB")), 0);
}

// The main window's list as the preview sees it: entries by index, and what it was told.
class TFakeList : public TPreviewHost {
public:
    // Each test sets Index and Count to stand for the main list's state. Set records every
    // SetItemIndex call in order, and Left and Right count rotations.
    int Index = -1;
    int Count = 0;
    QList<int> Set;
    int Left = 0;
    int Right = 0;

    int ItemIndex() const override { return Index; }
    int ItemCount() const override { return Count; }
    // Keeps Index in step with what was set, so a later action starts from the new selection.
    void SetItemIndex(int index) override {
        Set << index;
        Index = index;
    }
    void RotateLeft() override { ++Left; }
    void RotateRight() override { ++Right; }
};

// Each test gets a fresh TPreviewForm over this fixture's settings, scripted prompts and fake
// list, with the list set as its host right after construction. TearDown destroys the form before
// those members are destroyed.
class PreviewFormTest : public TMagickTest {
protected:
    void SetUp() override {
        FForm = std::make_unique<TPreviewForm>(FSettings, Formats(), FPrompts);
        FForm->SetHost(&FList);
    }
    void TearDown() override { FForm.reset(); }

    // Writes a PNG of the given size into the sandbox and returns an entry for it. The default
    // size text, 12 KB, is what the size bar is expected to show as 12.
    TPreviewEntry Entry(const QString& name, int width, int height,
                        const QString& size = QStringLiteral("12 KB")) {
        const QString path = FBox.WriteImage(name + QStringLiteral(".png"), width, height);
        return {name, QStringLiteral("png"), size, path};
    }

    TSandBox FBox;
    TSettings FSettings;
    TScriptedPrompts FPrompts;
    TFakeList FList;
    std::unique_ptr<TPreviewForm> FForm;
};

TEST_F(PreviewFormTest, ShowsTheEntryAndClearsToNone) {
    // The limit is set before showing, so the 12 KB entry sits well inside a bar that runs to 500.
    FSettings.MAX_SIZE = 500;
    const TPreviewEntry entry = Entry(QStringLiteral("beach"), 640, 480);
    FForm->ShowPreview(&entry);
    ASSERT_TRUE(FForm->isVisible());
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Preview - beach.png"));
    // Panel 0 holds the file size and panel 2 the dimensions.
    EXPECT_EQ(FForm->PanelText(0), QStringLiteral("Size: 12 KB"));
    EXPECT_EQ(FForm->PanelText(2), QStringLiteral("Dimensions: 640 x 480"));
    EXPECT_TRUE(FForm->SizeBar()->isVisible());
    EXPECT_EQ(FForm->SizeBar()->value(), 12);
    EXPECT_TRUE(FForm->Action(TPreviewForm::ImagePrint)->isEnabled());

    // A null entry keeps the window open but sets the title to none, empties all four panels and
    // hides the size bar.
    FForm->ShowPreview(nullptr);
    EXPECT_TRUE(FForm->isVisible());
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Preview - none"));
    for (int panel = 0; panel < 4; ++panel)
        EXPECT_TRUE(FForm->PanelText(panel).isEmpty()) << panel;
    EXPECT_FALSE(FForm->SizeBar()->isVisible());
    // Nothing to print.
    EXPECT_FALSE(FForm->Action(TPreviewForm::ImagePrint)->isEnabled());
}

// Each row is the limit, the entry's size text, and the bar's expected maximum and value. A size
// over the limit fills the bar to the limit, an unreadable size shows 0, and a limit of 0 or below
// gives a maximum of 1 with value 0.
TEST_F(PreviewFormTest, SizeBarAgainstTheLimit) {
    const struct {
        int MaxSize;
        const char* Size;
        int Maximum, Value;
    } cases[] = {
        {500, "1200 KB", 500, 500},
        {500, "0 KB", 500, 0},
        {500, "? KB", 500, 0},
        // Only an edited settings file holds such a limit: an empty bar.
        {0, "12 KB", 1, 0},
        {-10, "12 KB", 1, 0},
    };
    const TPreviewEntry picture = Entry(QStringLiteral("p"), 20, 10);
    for (const auto& c : cases) {
        FSettings.MAX_SIZE = c.MaxSize;
        // Each case copies the same picture and changes only its size text.
        TPreviewEntry entry = picture;
        entry.Size = QString::fromLatin1(c.Size);
        FForm->ShowPreview(&entry);
        EXPECT_EQ(FForm->SizeBar()->maximum(), c.Maximum) << c.Size;
        EXPECT_EQ(FForm->SizeBar()->value(), c.Value) << c.Size;
        EXPECT_EQ(FForm->SizeBar()->minimum(), 0);
    }
}

TEST_F(PreviewFormTest, AFileItCannotShowIsReportedAndKeepsTheWindowHidden) {
    const QString path = FBox.WriteText(QStringLiteral("notes.jpg"), "just text\n");
    const TPreviewEntry entry{QStringLiteral("notes"), QStringLiteral("jpg"),
                              QStringLiteral("1 KB"), path};
    // The one expected prompt is answered OK in advance, so the warning does not wait for input.
    FPrompts.AnswerMessage(pbOk);
    FForm->ShowPreview(&entry);
    ASSERT_EQ(FPrompts.Calls().size(), 1);
    EXPECT_EQ(FPrompts.Calls().first().MessageRequest.Text,
              QStringLiteral("You can't preview this file type"));
    EXPECT_EQ(FPrompts.Calls().first().MessageRequest.Icon, TPromptIcon::Warning);
    EXPECT_FALSE(FForm->isVisible());
}

TEST_F(PreviewFormTest, NavigationFollowsTheMainList) {
    const TPreviewEntry entry = Entry(QStringLiteral("one"), 30, 20);
    FForm->ShowPreview(&entry);
    // The host values are set after showing and are read on UpdateActions. With the only entry
    // selected, every navigation action is off.
    FList.Count = 1;
    FList.Index = 0;
    FForm->UpdateActions();
    for (auto action : {TPreviewForm::ImageFirst, TPreviewForm::ImagePrior, TPreviewForm::ImageNext,
                        TPreviewForm::ImageLast})
        EXPECT_FALSE(FForm->Action(action)->isEnabled()) << action;

    // Nothing selected: Next selects the first, after clearing the selection.
    FList.Count = 4;
    FList.Index = -1;
    FForm->UpdateActions();
    EXPECT_FALSE(FForm->Action(TPreviewForm::ImageFirst)->isEnabled());
    ASSERT_TRUE(FForm->Action(TPreviewForm::ImageNext)->isEnabled());
    FForm->Action(TPreviewForm::ImageNext)->trigger();
    EXPECT_EQ(FList.Set, (QList<int>{-1, 0}));

    FList.Index = 2;
    FForm->UpdateActions();
    // Set is cleared after the update so that only the three triggers below are recorded. Each
    // writes -1 and then its index: Prior from 2 gives 1, Last gives 3 of 4, and First gives 0.
    FList.Set.clear();
    FForm->Action(TPreviewForm::ImagePrior)->trigger();
    FForm->Action(TPreviewForm::ImageLast)->trigger();
    FForm->Action(TPreviewForm::ImageFirst)->trigger();
    EXPECT_EQ(FList.Set, (QList<int>{-1, 1, -1, 3, -1, 0}));

    // Rotations go straight to the host and are only counted there.
    FForm->Action(TPreviewForm::PreviewRotateLeft)->trigger();
    FForm->Action(TPreviewForm::PreviewRotateRight)->trigger();
    EXPECT_EQ(FList.Left, 1);
    EXPECT_EQ(FList.Right, 1);
}

// Each row is an action's object name, caption, tooltip and shortcut text. The rotate actions have
// no shortcut, so their text is empty.
TEST_F(PreviewFormTest, ActionsCaptionsAndShortcuts) {
    const struct {
        TPreviewForm::TPreviewAction Action;
        const char *Name, *Caption, *Hint, *Shortcut;
    } table[] = {
        {TPreviewForm::ImageFirst, "ImageFirst", "First", "First image", "PgUp"},
        {TPreviewForm::ImagePrior, "ImagePrior", "Prior", "Prior image", "Left"},
        {TPreviewForm::ImageNext, "ImageNext", "Next", "Next image", "Right"},
        {TPreviewForm::ImageLast, "ImageLast", "Last", "Last image", "PgDown"},
        {TPreviewForm::FitInWindow, "FitInWindow", "Fit", "Fit in the window", "Ctrl+F"},
        {TPreviewForm::ImagePrint, "ImagePrint", "Print", "Print image", "Ctrl+P"},
        {TPreviewForm::PreviewRotateLeft, "PreviewRotateLeft", "Left", "Rotate left", ""},
        {TPreviewForm::PreviewRotateRight, "PreviewRotateRight", "Right", "Rotate right", ""},
    };
    for (const auto& row : table) {
        const QAction* action = FForm->Action(row.Action);
        EXPECT_EQ(action->objectName(), QLatin1String(row.Name));
        EXPECT_EQ(action->text(), QLatin1String(row.Caption));
        EXPECT_EQ(action->toolTip(), QLatin1String(row.Hint));
        EXPECT_EQ(action->shortcut().toString(), QLatin1String(row.Shortcut)) << row.Name;
    }
    // Before anything is shown, the title is the bare word and the form's minimum size is 400 by
    // 300.
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Preview"));
    EXPECT_EQ(FForm->minimumSize(), QSize(400, 300));
}

// The picture in the fitted mode: inside the box, proportions kept, never enlarged, and no
// scroll bar needed.
void ExpectFitted(const TPreviewForm& form) {
    // The image box's size is the area the fitted picture must fit within.
    const QSize box = form.ImageBox()->size();
    const QRect drawn = form.PictureRect();
    EXPECT_EQ(drawn, QRect(QPoint(), FitPictureSize(form.PictureSize(), box)));
    // A fitted picture either meets the box on one side or, being smaller, stays at its own size,
    // which is what FitPictureSize returns for it.
    EXPECT_TRUE(drawn.width() == box.width() || drawn.height() == box.height() ||
                drawn.size() == form.PictureSize())
        << "a side touches the box unless the picture is smaller";
    // The scroll area is found by its object name, so renaming it breaks this check.
    const auto* scroll = form.findChild<QScrollArea*>(QStringLiteral("ScrollBox"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
}

TEST_F(PreviewFormTest, OpensFittedAtASizeThatShowsThePicture) {
    // Read once here. The large case compares the window against three quarters of this available
    // area.
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(FForm->Fitted());
    // Small: shown whole at its own size in a window made for it (at least the least size).
    const TPreviewEntry small = Entry(QStringLiteral("small"), 450, 330);
    FForm->ShowPreview(&small);
    ASSERT_TRUE(FForm->isVisible());
    EXPECT_EQ(FForm->PictureRect(), QRect(0, 0, 450, 330));
    EXPECT_GE(FForm->width(), 450);
    EXPECT_LT(FForm->width(), 450 + 100) << "no more room than the picture needs";
    ExpectFitted(*FForm);

    // Large: the window takes up to three quarters of the desktop and fits the picture in.
    FForm->hide();
    // At 4000x3000 the picture cannot fit the desktop, so the window size is capped instead.
    const TPreviewEntry large = Entry(QStringLiteral("large"), 4000, 3000);
    FForm->ShowPreview(&large);
    EXPECT_LE(FForm->width(), desktop.width() * 3 / 4);
    EXPECT_LE(FForm->height(), desktop.height() * 3 / 4);
    // One pixel below three quarters is allowed, to absorb the integer division.
    EXPECT_GE(FForm->width(), desktop.width() * 3 / 4 - 1);
    EXPECT_TRUE(desktop.contains(FForm->geometry()));
    ExpectFitted(*FForm);
}

TEST_F(PreviewFormTest, FitFollowsTheWindowAndCanBeTurnedOff) {
    const TPreviewEntry small = Entry(QStringLiteral("small"), 300, 200);
    const TPreviewEntry large = Entry(QStringLiteral("large"), 1200, 800);
    FForm->ShowPreview(&small);
    // The window is made larger than the 300x200 picture, so a fit that enlarged would show.
    FForm->resize(640, 480);
    EXPECT_TRUE(FForm->Action(TPreviewForm::FitInWindow)->isChecked());
    EXPECT_EQ(FForm->PictureRect(), QRect(0, 0, 300, 200)) << "never enlarged";
    ExpectFitted(*FForm);

    FForm->ShowPreview(&large);
    ExpectFitted(*FForm);
    // Taken in a 640x480 window. The last resize, to 500x350, leaves a smaller box, so the drawn
    // width must shrink.
    const QRect before = FForm->PictureRect();
    // A resize refits.
    for (const QSize size : {QSize(800, 700), QSize(500, 350)}) {
        FForm->resize(size);
        ExpectFitted(*FForm);
    }
    EXPECT_LT(FForm->PictureRect().width(), before.width());

    // Turning fit off makes the image box the picture's own 1200x800, and later resizes no longer
    // change the drawn rect.
    FForm->Action(TPreviewForm::FitInWindow)->trigger();
    EXPECT_FALSE(FForm->Fitted());
    EXPECT_FALSE(FForm->Action(TPreviewForm::FitInWindow)->isChecked());
    EXPECT_EQ(FForm->ImageBox()->size(), QSize(1200, 800));
    EXPECT_EQ(FForm->PictureRect(), QRect(0, 0, 1200, 800));
    FForm->resize(900, 700);
    EXPECT_EQ(FForm->PictureRect(), QRect(0, 0, 1200, 800)) << "at its own size, no refit";
}

TEST_F(PreviewFormTest, EscapeClosesIt) {
    const TPreviewEntry entry = Entry(QStringLiteral("one"), 30, 20);
    FForm->ShowPreview(&entry);
    ASSERT_TRUE(FForm->isVisible());
    // Escape sent to the image box hides the whole form.
    QTest::keyClick(FForm->ImageBox(), Qt::Key_Escape);
    EXPECT_FALSE(FForm->isVisible());
}

TEST_F(PreviewFormTest, AReducedPictureGivesWayToTheWholeOneWhenNeeded) {
    // A large JPEG handed in decoded at an eighth, as the details decode it.
    const QString path = FBox.File(QStringLiteral("big.jpg"));
    // The 1600x1200 JPEG, decoded with a 200x150 hint, comes back 200 wide. It plays the reduced
    // picture a caller already holds.
    ASSERT_TRUE(MakePhoto(1600, 1200).save(path, "JPEG", 90));
    TMagickImage reduced;
    reduced.SetDecodeSizeHint(QSize(200, 150));
    reduced.LoadFromFile(path);
    ASSERT_EQ(reduced.GetWidth(), 200);
    const TPreviewEntry entry{QStringLiteral("big"), QStringLiteral("jpg"),
                              QStringLiteral("300 KB"), path};
    const TPreviewEntry first = Entry(QStringLiteral("first"), 30, 20);
    FForm->ShowPreview(&first);
    FForm->resize(640, 480);
    const QSize box = FForm->ImageBox()->size();
    // In the fitted mode the size wanted is the box in device pixels, that is, the box times the
    // device pixel ratio.
    EXPECT_EQ(FForm->PictureSizeWanted(), box * FForm->devicePixelRatioF());
    // Handed the reduced picture with the file's full size, the form reports and fits by the full
    // size, so the drawn rect is as if the whole picture were shown.
    FForm->ShowPreview(&entry, &reduced, QSize(1600, 1200));
    EXPECT_EQ(FForm->PanelText(2), QStringLiteral("Dimensions: 1600 x 1200"));
    EXPECT_EQ(FForm->PictureRect(), QRect(QPoint(), FitPictureSize(QSize(1600, 1200), box)));
    // Larger than the reduced picture: the whole one is loaded for it.
    FForm->resize(1000, 900);
    // At 1000x900 the wanted size passes the 200 pixel width of the reduced picture, so the form
    // loads the whole file.
    EXPECT_EQ(FForm->Picture().size(), QSize(1600, 1200));
    ExpectFitted(*FForm);
    // At its own size it needs every pixel.
    FForm->Action(TPreviewForm::FitInWindow)->trigger();
    // With fit off, the wanted size is empty, the picture stays the whole one, and the image box
    // takes its 1600x1200 size.
    EXPECT_EQ(FForm->PictureSizeWanted(), QSize());
    EXPECT_EQ(FForm->Picture().size(), QSize(1600, 1200));
    EXPECT_EQ(FForm->ImageBox()->size(), QSize(1600, 1200));
}

// The placed size of each image of a PDF, in inches, by `pdfimages -list`.
QList<QSizeF> PlacedImages(const QString& pdf) {
    // Runs pdfimages -list with a 30 second limit and parses its table, skipping the two header
    // lines and splitting fields on whitespace. Pixel width and height are fields 3 and 4, and the
    // x and y resolutions fields 12 and 13. Pixels over pixels per inch give the placed inches;
    // for example, 4800 pixels at 600 ppi give 8 inches. Rows with fewer than 14 fields, or of a
    // type other than image such as a mask, are skipped.
    QProcess process;
    process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QList<QSizeF> placed;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    for (const QString& line : lines.mid(2)) {
        const QStringList f =
            line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
        if (f.size() < 14 || f[2] != QStringLiteral("image"))
            continue;
        placed << QSizeF(f[3].toDouble() / f[12].toDouble(), f[4].toDouble() / f[13].toDouble());
    }
    return placed;
}

TEST_F(PreviewFormTest, PrintsAtTheScreenSizeShrunkToThePage) {
    // The expected inch sizes are derived from 96 logical dpi, so any other screen setting stops
    // the test rather than failing its numbers.
    ASSERT_EQ(FForm->logicalDpiX(), 96);
    ASSERT_EQ(FForm->logicalDpiY(), 96);
    const TPreviewEntry entry = Entry(QStringLiteral("wide"), 960, 480);
    FForm->ShowPreview(&entry);

    // A 600 dpi page whose printable area is 4800 x 6600 device pixels.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = FBox.File(QStringLiteral("print.pdf"));
    printer.setOutputFileName(pdf);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QSizeF(8, 11), QPageSize::Inch));
    // Full page takes away the margins, so width and height cover the whole 8 by 11 inch sheet at
    // 600 dpi.
    printer.setFullPage(true);
    ASSERT_EQ(QSize(printer.width(), printer.height()), QSize(4800, 6600));
    // The 960x480 screen pixels become 960 x 600/96 = 6000 by 3000 printer pixels. That is wider
    // than the 4800 pixel page, so both sides shrink by the same factor.
    FForm->PrintPicture(printer);

    // 4800 x 2400 device pixels at 600 dpi: 8 by 4 inches.
    const QList<QSizeF> placed = PlacedImages(pdf);
    ASSERT_EQ(placed.size(), 1);
    EXPECT_NEAR(placed.first().width(), 8.0, 0.02);
    EXPECT_NEAR(placed.first().height(), 4.0, 0.02);
}

// The output of a poppler tool run on a PDF.
QString Poppler(const QString& tool, const QStringList& arguments) {
    // Fails the test if the tool does not finish within 30 seconds or exits with a nonzero code.
    // The standard output is returned either way.
    QProcess process;
    process.start(tool, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << tool.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(PreviewFormTest, PrintAsksThePrintDialogAndPrintsWhatItChose) {
    // A strong red that the colour distance below can tell from white paper.
    const QColor colour(200, 30, 40);
    const QString picture = FBox.WriteImage(QStringLiteral("red.png"), 480, 240, colour);
    const TPreviewEntry entry{QStringLiteral("red"), QStringLiteral("png"), QStringLiteral("1 KB"),
                              picture};
    FForm->ShowPreview(&entry);
    // Only a path for now. The scripted printer answer below points the print at it.
    const QString pdf = FBox.File(QStringLiteral("chosen.pdf"));

    // Cancelled: nothing printed.
    FPrompts.AnswerPrinter(std::nullopt);
    // A cancelled dialog is still asked exactly once, which the scripted prompts count, and no
    // file appears.
    FForm->Action(TPreviewForm::ImagePrint)->trigger();
    EXPECT_EQ(FPrompts.CallsOf(TPromptCall::SetUpPrinter).size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(pdf));

    // A PDF file chosen in the dialog: one page with the picture at its top-left corner.
    FPrompts.AnswerPrinter(pdf);
    // This time the dialog's answer is the PDF path, and the print writes there.
    FForm->Action(TPreviewForm::ImagePrint)->trigger();
    EXPECT_EQ(FPrompts.CallsOf(TPromptCall::SetUpPrinter).size(), 2u);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString info = Poppler(QStringLiteral("pdfinfo"), {pdf});
    // The Pages line of pdfinfo must read 1.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
        << info.toStdString();
    // 480 x 240 screen pixels at 96 dpi: 5 by 2.5 inches.
    const QList<QSizeF> placed = PlacedImages(pdf);
    ASSERT_EQ(placed.size(), 1);
    EXPECT_NEAR(placed.first().width(), 5.0, 0.02);
    EXPECT_NEAR(placed.first().height(), 2.5, 0.02);

    // Rendered at 24 dpi: the picture's colour near the page's top-left corner, paper beyond.
    const QString prefix = FBox.File(QStringLiteral("page"));
    // With -singlefile, pdftoppm writes prefix.png without a page number.
    Poppler(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("24"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // Two inches across and one and a third down: inside the picture behind any margin
    // under an inch.
    const QColor inside = page.pixelColor(48, 32);
    // Five pixels in from the bottom right corner, far beyond the 5 by 2.5 inch picture.
    const QColor beyond = page.pixelColor(page.width() - 5, page.height() - 5);
    // The summed channel difference is allowed up to 40, so some drift from the drawn colour on
    // its way to the page still passes.
    EXPECT_LT(std::abs(inside.red() - colour.red()) + std::abs(inside.green() - colour.green()) +
                  std::abs(inside.blue() - colour.blue()),
              40)
        << inside.name().toStdString();
    EXPECT_EQ(beyond, QColor(Qt::white));
}

} // namespace
