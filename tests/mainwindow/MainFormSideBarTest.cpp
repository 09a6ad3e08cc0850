/*
 * Tests the main window's side bar: where it sits between tool bar and status bar, which groups
 * the settings create, how task numbers and real clicks reach the window's actions, how its theme
 * follows the application style and palette, text contrast in light and dark schemes, the opening
 * animation and filling the Details group. The fixture copies the icon strips into the program
 * folder and writes start settings before each test, and each test builds its form through the
 * harness. Tests that change the application style or palette save them first and restore them at
 * the end, because both are process-wide.
 */
#include "MainFormHarness.h"
#include "mainwindow/ImageListView.h"
#include "mainwindow/LinkLabel.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/StatusPanels.h"
#include "platform/Theme.h"
#include "preview/Preview.h"
#include "platform/Contrast.h"
#include "sidebar/ExBar.h"
#include "sidebar/FlickerFreePaintBox.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace ZVTest;

namespace {

// The four icon strips the side bar's image lists are loaded from; SetUp copies each one from the
// resource folder into the program folder.
const char* const IconFiles[] = {"xpzvicons32.png", "xpzvicons16.png", "zvicons32.png",
                                 "zvicons16.png"};

// Group captions in the bar's order, so a whole layout can be compared with one expected list.
QStringList Captions(const TExBar& bar) {
    QStringList captions;
    for (const auto& group : bar.Groups())
        captions << group->Caption();
    return captions;
}

// Uses at(), so an index out of range throws; the dynamic_cast gives null for an item that is not
// a TExMenuItem, which is why callers assert non-null first.
TExMenuItem* Task(const TExGroup* group, int index) {
    return dynamic_cast<TExMenuItem*>(group->Items().at(index).get());
}

// Converted to RGB32 so that comparisons with the bar's pictures do not depend on the format the
// resource file loads in.
QImage Resource(const char* name) {
    return QImage(QStringLiteral(":/sidebar/") + QLatin1String(name))
        .convertToFormat(QImage::Format_RGB32);
}

// A preview that is never shown, so the Preview task has its part.
class TNoPreview : public TPreview {
public:
    bool PreviewShowing() const override { return false; }
    QSize PictureSizeWanted() const override { return {}; }
    void ShowPreview(const TPreviewEntry*, const TGraphic*, QSize) override {}
};

class MainFormSideBarTest : public TMainFormHarness {
protected:
    // An ASSERT inside the loop ends SetUp at the first failed copy; QFile::copy also fails if the
    // destination already exists. The default start settings are written afterwards, so plain
    // MakeForm calls get a bar; a test that needs other settings writes them again itself.
    void SetUp() override {
        TMainFormHarness::SetUp();
        for (const char* name : IconFiles)
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZV_RESOURCES_DIR "/") + QLatin1String(name),
                                    Program() + QLatin1String(name)));
        WriteStartSettings();
    }

    // Appends straight to the list model without loading any file; a count of 3 gives
    // /pictures/photo0.jpg, photo1.jpg and photo2.jpg.
    static void AddEntries(TZVMainForm& form, int count) {
        for (int i = 0; i < count; ++i)
            form.ListView()->Items().Append(
                SplitEntryPath(QStringLiteral("/pictures/photo%1.jpg").arg(i)));
    }
    // ClearAndSelect replaces any earlier selection with the first row, and UpdateActions then
    // enables the selection-dependent actions before a task is clicked.
    static void SelectFirst(TZVMainForm& form) {
        form.ListView()->SelectionModel()->select(form.ListView()->Items().index(0, 0),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
        form.UpdateActions();
    }

    // Moves the mouse onto the point of the side bar's surface, then clicks there.
    static void ClickSideBar(TExBar& bar, QPoint at) {
        // The global point comes from the same surface, so each event's local and global positions
        // agree; sendEvent delivers synchronously, so the click has fully taken effect when this
        // returns.
        QWidget* surface = bar.Surface();
        const QPointF global = surface->mapToGlobal(QPointF(at));
        QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &move);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(surface, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(surface, &release);
    }
    static QPoint Centre(const TExRect& r) {
        // Integer division: Left 10 and Right 21 give x 15.
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
};

TEST_F(MainFormSideBarTest, TheSideBarStandsAtTheLeftBetweenToolBarAndStatusBar) {
    auto form = MakeForm();
    TNoPreview preview;
    form->SetPreview(&preview);
    // The form is shown and exposed so the layout gives real geometry to compare.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TExBar* bar = form->SideBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), QStringLiteral("XPBar"));

    const QRect inWindow(bar->mapTo(form.get(), QPoint(0, 0)), bar->size());
    const QRect client = form->centralWidget()->geometry();
    // The bar fills the central widget's left edge at a fixed width of 218 and its full height,
    // below the tool bar and above the status bar.
    EXPECT_EQ(inWindow.left(), client.left());
    EXPECT_EQ(inWindow.width(), 218);
    EXPECT_EQ(inWindow.top(), client.top());
    EXPECT_EQ(inWindow.bottom(), client.bottom());
    EXPECT_GE(inWindow.top(), form->Actions().ToolBar()->geometry().bottom());
    EXPECT_LT(inWindow.bottom(), form->statusBar()->geometry().top());
    // QRect::right() is left + width - 1, so the list view must start one pixel after it.
    EXPECT_EQ(form->ListView()->mapTo(form.get(), QPoint(0, 0)).x(), inWindow.right() + 1);

    // Two special groups; the tasks carry the captions, hints and icons of their actions.
    EXPECT_EQ(Captions(*bar), QStringList({"Picture Tasks", "Details"}));
    const TExGroup* tasks = bar->Groups().Items(0);
    EXPECT_TRUE(tasks->Special());
    EXPECT_TRUE(bar->Groups().Items(1)->Special());
    EXPECT_EQ(form->DetailsGroup(), bar->Groups().Items(1));
    EXPECT_TRUE(form->DetailsGroup()->Items().empty());
    // Per task, in order: caption, hint, icon index and the Id that XPBarItemClick takes.
    const struct {
        const char* Caption;
        const char* Hint;
        int Icon;
        int Id;
    } expected[] = {
        {"Add", "Add new image to the list", 0, 4},
        {"Remove", "Remove selected files from the list", 10, 2},
        {"Clear all", "Remove all files from the list", 2, 3},
        {"Preview", "Preview selected file", 7, 1},
        {"Rotate left", "Rotate left selected image", 14, 5},
        {"Rotate right", "Rotate right selected image", 15, 6},
    };
    // ASSERT rather than EXPECT, so the loop below never reads past the end of the items.
    ASSERT_EQ(tasks->Items().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].Caption);
        const TExMenuItem* task = Task(tasks, static_cast<int>(i));
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->Caption(), QLatin1String(expected[i].Caption));
        EXPECT_EQ(task->Hint(), QLatin1String(expected[i].Hint));
        EXPECT_EQ(task->IconIndex(), expected[i].Icon);
        EXPECT_EQ(task->Id(), expected[i].Id);
        // Every action behind a task has its part, so none is greyed.
        EXPECT_TRUE(task->Enabled());
    }
    // Item icons are 16 by 16 with 17 images; group icons hold 4 images.
    ASSERT_TRUE(bar->ItemIcons().has_value());
    EXPECT_EQ(bar->ItemIcons()->Size, QSize(16, 16));
    EXPECT_EQ(bar->ItemIcons()->Images.size(), 17);
    ASSERT_TRUE(bar->GroupIcons().has_value());
    EXPECT_EQ(bar->GroupIcons()->Images.size(), 4);
}

TEST_F(MainFormSideBarTest, TheSettingsDecideWhetherThereIsABarAndWhichGroups) {
    // With XP_BAR off there is no bar at all, whatever PICTURE_TASK says; PICTURE_TASK off drops
    // only the Picture Tasks group.
    const struct {
        bool XPBar;
        bool PictureTask;
        QStringList Groups;
    } cases[] = {
        {true, true, {"Picture Tasks", "Details"}},
        {true, false, {"Details"}},
        {false, true, {}},
        {false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.XPBar << c.PictureTask);
        // Rewritten before each MakeForm, because the form reads the settings when it is built.
        WriteStartSettings([&](TSettings& s) {
            s.XP_BAR = c.XPBar;
            s.PICTURE_TASK = c.PictureTask;
        });
        auto form = MakeForm();
        if (!c.XPBar) {
            EXPECT_EQ(form->SideBar(), nullptr);
            EXPECT_EQ(form->DetailsGroup(), nullptr);
            EXPECT_EQ(form->findChild<TExBar*>(), nullptr);
            // Nothing to fill, nothing fails.
            form->SetDetails([](TExGroup&) { FAIL() << "no Details group to fill"; });
            continue;
        }
        ASSERT_NE(form->SideBar(), nullptr);
        EXPECT_EQ(Captions(*form->SideBar()), c.Groups);
        // The first group wears the theme's icon and background picture.
        const int theme = form->DetectTheme();
        const TExGroup* first = form->SideBar()->Groups().Items(0);
        EXPECT_EQ(first->IconIndex(), theme);
        EXPECT_EQ(first->BackgroundPicture().isNull(), theme == ThemeNone);
    }
}

TEST_F(MainFormSideBarTest, TasksRunTheirActionsOnlyWhileTheActionsAreEnabled) {
    auto form = MakeForm();
    TNoPreview preview;
    form->SetPreview(&preview);
    AddEntries(*form, 3);
    // Remove comes before Clear all: the three entries become two after Remove, then none after
    // Clear all, which is what the count check after the loop relies on.
    const struct {
        int Id;
        TActionId Action;
    } cases[] = {
        {1, TActionId::ImagePreview},     {5, TActionId::ImageRotateLeft},
        {6, TActionId::ImageRotateRight}, {2, TActionId::RemoveFile},
        {3, TActionId::ClearAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Id);
        QSignalSpy triggered(form->Action(c.Action), &QAction::triggered);
        // Nothing selected: Preview, Remove and the rotations are disabled and do nothing.
        form->ListView()->SelectionModel()->clearSelection();
        form->UpdateActions();
        // With nothing selected only Clear all fires, since it needs entries rather than a
        // selection.
        form->XPBarItemClick(c.Id);
        EXPECT_EQ(triggered.count(), c.Action == TActionId::ClearAll ? 1 : 0);
        // Clear all is the last case, and after it the list is empty, so there is nothing left to
        // select.
        if (c.Action == TActionId::ClearAll)
            break;
        SelectFirst(*form);
        form->XPBarItemClick(c.Id);
        EXPECT_EQ(triggered.count(), 1);
    }
    EXPECT_EQ(form->EntryCount(), 0);
    // Numbers of no task do nothing.
    form->XPBarItemClick(0);
    form->XPBarItemClick(7);
    EXPECT_TRUE(FPrompts.Calls().isEmpty());
}

TEST_F(MainFormSideBarTest, AClickOnATaskGoesThroughTheBarToItsAction) {
    auto form = MakeForm();
    AddEntries(*form, 2);
    SelectFirst(*form);
    TExBar* bar = form->SideBar();
    ASSERT_NE(bar, nullptr);
    const TExMenuItem* remove = Task(bar->Groups().Items(0), 1);
    ASSERT_EQ(remove->Id(), 2);
    // Real mouse events at the centre of the Remove task's hit rectangle; with the first of two
    // entries selected, one entry remains.
    ClickSideBar(*bar, Centre(remove->HitRect()));
    EXPECT_EQ(form->EntryCount(), 1);
    // The hint of the task under the mouse is the status bar's.
    EXPECT_EQ(form->Status().PanelText(0), QStringLiteral(" Remove selected files from the list"));
}

TEST_F(MainFormSideBarTest, TheAddTaskOpensTheAddMenuAtTheMouse) {
    auto form = MakeForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCursor::setPos(QPoint(120, 140));
    // The position is read back rather than assuming the point that was set, because setPos is not
    // honoured on every platform.
    const QPoint mouse = QCursor::pos();
    // Id 4 is Add, which pops up the Add menu at the mouse; the menu is hidden afterwards so it
    // does not stay open after the test.
    form->XPBarItemClick(4);
    QMenu* menu = form->Actions().AddPM();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), mouse);
    menu->hide();
}

TEST_F(MainFormSideBarTest, TheThemeFollowsThePaletteAndTheStyleAtOnce) {
    const QString style = QApplication::style()->name();
    const QPalette palette = QApplication::palette();
    auto form = MakeForm();
    TExBar* bar = form->SideBar();
    ASSERT_NE(bar, nullptr);
    const TExGroup* first = bar->Groups().Items(0);

    // Under Fusion the highlight colour picks the theme; under Windows the same blue gives the
    // plain look, and the last row returns to olive to show the picture theme comes back after the
    // plain look.
    const struct {
        const char* Style;
        QColor Highlight;
        const char* Picture;    // none: the plain look
        const char* Background; // of the first group
        int Icon;
    } cases[] = {
        {"Fusion", QColor(150, 150, 150), "silver.png", "silverbg.png", ThemeSilver},
        {"Fusion", QColor(120, 150, 40), "olive.png", "olivebg.png", ThemeOlive},
        {"Fusion", QColor(40, 110, 220), "blue.png", "bluebg.png", ThemeBlue},
        {"Windows", QColor(40, 110, 220), nullptr, nullptr, ThemeNone},
        {"Fusion", QColor(120, 150, 40), "olive.png", "olivebg.png", ThemeOlive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Style << " " << c.Highlight.name().toStdString());
        QApplication::setStyle(QStyleFactory::create(QLatin1String(c.Style)));
        QPalette changed = QApplication::palette();
        changed.setColor(QPalette::Highlight, c.Highlight);
        QApplication::setPalette(changed);
        // The widgets learn of a new application palette through posted events.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(first->IconIndex(), c.Icon);
        if (c.Picture) {
            // The theme picture is compared as it is; the group background is converted first to
            // match Resource's RGB32.
            EXPECT_EQ(bar->ThemePicture(), Resource(c.Picture));
            EXPECT_EQ(first->BackgroundPicture().convertToFormat(QImage::Format_RGB32),
                      Resource(c.Background));
        } else {
            EXPECT_TRUE(bar->ThemePicture().isNull());
            EXPECT_TRUE(first->BackgroundPicture().isNull());
            // The plain look is the palette's.
            EXPECT_EQ(bar->Colours().SpecialBand, c.Highlight);
        }
    }
    QApplication::setStyle(QStyleFactory::create(style));
    QApplication::setPalette(palette);
}

// A dark scheme as the desktop's "darker" colour schemes give it.
QPalette DarkPalette() {
    // Roles not set here keep the defaults of a fresh QPalette.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    dark.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    dark.setColor(QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
    dark.setColor(QPalette::Link, QColor(0x30, 0x8C, 0xC6));
    dark.setColor(QPalette::Shadow, QColor(0x14, 0x14, 0x14));
    return dark;
}

// The least contrast of every text the bar and the options link draw, on what it stands on.
double LeastTextContrast(const TZVMainForm& form, QString* worst = nullptr) {
    const TExBar& bar = *form.SideBar();
    const TExBarColours& c = bar.Colours();
    QList<std::pair<QColor, QColor>> pairs = {{c.NormalText, c.BodyFill},
                                              {c.NormalHotText, c.BodyFill}};
    // Without a picture the bands are solid colours, so one pair per band suffices.
    if (bar.ThemePicture().isNull()) {
        pairs += {{c.NormalText, c.NormalBand}, {c.SpecialText, c.SpecialBand}};
    } else {
        // On a picture's header, against every pixel of the band a caption stands on.
        for (const auto& [text, top] : {std::pair{c.NormalText, 1}, std::pair{c.SpecialText, 25}})
            for (int y = top + 4; y < top + 19; ++y)
                for (int x = 13; x <= 162; x += 7)
                    pairs += {text, bar.ThemePicture().pixelColor(x, y)};
    }
    // Looked up by object name and dereferenced without a check; the link's text colour is
    // measured against its parent's background role colour.
    const TLinkLabel& link = *form.findChild<TLinkLabel*>(QStringLiteral("ShowHideLabel"));
    const QWidget& ground = *link.parentWidget();
    pairs += {link.palette().color(QPalette::WindowText),
              ground.palette().color(ground.backgroundRole())};
    double least = 21.0;
    for (const auto& [text, background] : pairs) {
        const double contrast = ContrastRatio(text, background);
        if (contrast < least) {
            least = contrast;
            if (worst)
                *worst = text.name() + QStringLiteral(" on ") + background.name();
        }
    }
    return least;
}

// Every text must reach a contrast of at least 4.5 under each picture theme and under the dark
// scheme.
TEST_F(MainFormSideBarTest, EveryTextReadsInLightAndDarkSchemesAndASwitchRepaintsAtOnce) {
    const QString style = QApplication::style()->name();
    const QPalette light = QApplication::palette();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    auto form = MakeForm();
    TExBar* bar = form->SideBar();
    ASSERT_NE(bar, nullptr);
    // Flushing posted events makes the widgets apply the new palette before anything is checked.
    const auto setPalette = [](const QPalette& palette) {
        QApplication::setPalette(palette);
        QCoreApplication::sendPostedEvents();
    };
    // Setting the saved palette first puts the form in a known state after the switch to Fusion.
    setPalette(light);
    for (const QColor highlight :
         {QColor(150, 150, 150), QColor(120, 150, 40), QColor(40, 110, 220)}) {
        QPalette scheme = light;
        scheme.setColor(QPalette::Highlight, highlight);
        setPalette(scheme);
        ASSERT_FALSE(bar->ThemePicture().isNull());
        QString worst;
        EXPECT_GE(LeastTextContrast(*form, &worst), 4.5)
            << highlight.name().toStdString() << ": " << worst.toStdString();
    }

    // A dark scheme: the plain look in its colours, the bar as dark as the window.
    const QImage before = bar->grab().toImage();
    setPalette(DarkPalette());
    EXPECT_TRUE(bar->ThemePicture().isNull());
    EXPECT_TRUE(IsDarkBackground(bar->Colours().Background));
    EXPECT_EQ(form->SideBar()->Groups().Items(0)->IconIndex(), ThemeNone);
    QString worst;
    EXPECT_GE(LeastTextContrast(*form, &worst), 4.5) << worst.toStdString();
    const QImage after = bar->grab().toImage();
    EXPECT_NE(before, after) << "the bar is drawn anew at once";
    // A pixel three in from the bottom-right corner, inside the bar's own area, must be dark.
    EXPECT_TRUE(IsDarkBackground(after.pixelColor(after.width() - 3, after.height() - 3)));

    // And back.
    setPalette(light);
    EXPECT_FALSE(bar->ThemePicture().isNull());
    QApplication::setStyle(QStyleFactory::create(style));
    QApplication::setPalette(light);
}

TEST_F(MainFormSideBarTest, TheOpeningPlaysWhenTheWindowFirstShows) {
    auto form = MakeForm();
    TExBar* bar = form->SideBar();
    ASSERT_NE(bar, nullptr);
    // No frame has played before the first show; show() starts the opening at once, so frame 1 or
    // later is seen straight after it.
    EXPECT_EQ(bar->OpeningFrame(), 0);
    form->show();
    EXPECT_TRUE(bar->Opening());
    EXPECT_TRUE(bar->Surface()->Fading());
    EXPECT_GE(bar->OpeningFrame(), 1);
    // Ten frames on its 30 ms timer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->Opening(); }, 5000));
    // The opening stops at frame 10 and the surface's fade is then off.
    EXPECT_EQ(bar->OpeningFrame(), 10);
    EXPECT_FALSE(bar->Surface()->Fading());
    // Once only.
    form->hide();
    form->show();
    // A second show does not replay the opening.
    EXPECT_FALSE(bar->Opening());
}

TEST_F(MainFormSideBarTest, TheDetailsGroupTakesTheItemsItIsGiven) {
    auto form = MakeForm();
    ASSERT_NE(form->DetailsGroup(), nullptr);
    form->SetDetails([](TExGroup& details) {
        // Two text lines and one level bar make three items.
        details.AddTextLine(QStringLiteral("photo.jpg"), Qt::black, {.Bold = true}, true);
        details.AddTextLine(QStringLiteral("File type: jpg"), Qt::black, {}, true);
        details.AddLevelBar(0, 500, 250, 10, Qt::black, Qt::green);
    });
    EXPECT_EQ(form->DetailsGroup()->Items().size(), 3u);
    const int full = form->DetailsGroup()->Motion().FullHeight;
    // 8 + 18 + 8 = 34; the filled group must be taller than that.
    EXPECT_GT(full, 8 + 18 + 8);
    // An empty function clears the items, and the full height falls back to 16.
    form->SetDetails({});
    EXPECT_TRUE(form->DetailsGroup()->Items().empty());
    EXPECT_EQ(form->DetailsGroup()->Motion().FullHeight, 16);
}

} // namespace
