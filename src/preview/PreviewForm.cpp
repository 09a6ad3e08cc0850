/*
 * Shows one entry of the host's list in a tool window, with navigation, fit, print and rotate
 * actions and a status bar of panels plus a size bar. ShowPreview takes a handed-in picture or
 * loads the entry's file, and stores it through SetPicture. PlaceImageBox then sizes the box that
 * TPreviewImageBox paints through PictureRect. In the fitted mode every resize runs Refit, which
 * swaps a reduced picture for the whole one once it would be drawn larger than it is.
 * UpdateActions recomputes the actions after each change and each time the event loop is about to
 * block while shown.
 */
#include "preview/PreviewForm.h"

#include "engine/Graphic.h"
#include "engine/MagickImage.h"
#include "engine/Picture.h"
#include "platform/Exceptions.h"
#include "platform/Prompts.h"
#include "preview/PreviewRules.h"
#include "settings/Settings.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// The image box's margin inside the scroll content, on every side, so the content is the box plus
// 8 pixels each way.
constexpr int BoxOffset = 4;
constexpr int ToolButtonHeight = 36;
// The designed panel widths by panel index: 0 holds the size text, 1 the size bar, 2 the
// dimensions.
constexpr std::array<int, 4> PanelWidths = {80, 100, 150, 50};

struct TPreviewActionInfo {
    const char* Name;
    const char* Caption;
    const char* Hint;
    QKeySequence Shortcut;
};

const TPreviewActionInfo& ActionInfo(int action) {
    // Indexed by TPreviewAction, so the rows must stay in the enum's order. The rotate rows have
    // no shortcut, so ActionForKey never matches them.
    static const std::array<TPreviewActionInfo, TPreviewForm::PreviewActionCount> table = {{
        {"ImageFirst", "First", "First image", QKeySequence(Qt::Key_PageUp)},
        {"ImagePrior", "Prior", "Prior image", QKeySequence(Qt::Key_Left)},
        {"ImageNext", "Next", "Next image", QKeySequence(Qt::Key_Right)},
        {"ImageLast", "Last", "Last image", QKeySequence(Qt::Key_PageDown)},
        {"FitInWindow", "Fit", "Fit in the window", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"ImagePrint", "Print", "Print image", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"PreviewRotateLeft", "Left", "Rotate left", QKeySequence()},
        {"PreviewRotateRight", "Right", "Rotate right", QKeySequence()},
    }};
    return table[action];
}

// The first frame of a picture as a bitmap; null when it holds none.
QImage BitmapOf(const TGraphic& picture) {
    // An empty or zero-sized picture gives a null image, which ShowPreview treats as one it cannot
    // show.
    if (picture.GetEmpty() || picture.GetWidth() <= 0 || picture.GetHeight() <= 0)
        return {};
    TBitmap bitmap;
    // The bitmap is filled from the picture and returned as a QImage.
    picture.AssignTo(bitmap);
    return bitmap;
}

// The toolkit's readers turn a photo as its orientation says; without AUTO_ORIENT the preview
// shows the pixels as stored, as the run writes them.
QImage AsStored(const QString& path, const QImage& loaded) {
    QImageReader reader(path);
    // Without an orientation transform the loaded image already is as stored, so no second read is
    // needed.
    if (reader.transformation() == QImageIOHandler::TransformationNone)
        return loaded;
    reader.setAutoTransform(false);
    const QImage stored = reader.read();
    // If the second read fails, the loaded image is kept. Converting to the loaded image's format
    // keeps later code seeing one format either way.
    return stored.isNull() ? loaded : stored.convertToFormat(loaded.format());
}

} // namespace

// The picture, at its own size or fitted into the box at the box's top-left corner.
class TPreviewImageBox : public QWidget {
public:
    TPreviewImageBox(const TPreviewForm& form, QWidget* parent)
        : QWidget(parent)
        , FForm(form) {
        setObjectName(QStringLiteral("ImageBox"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Without a picture the rectangle is empty and nothing is painted.
        const QRect place = FForm.PictureRect();
        if (place.isEmpty())
            return;
        QPainter painter(this);
        // Smooth scaling, since the fitted mode draws the picture smaller or larger than it is
        // held.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(place, FForm.Picture());
    }

private:
    const TPreviewForm& FForm;
};

TPreviewForm::TPreviewForm(const TSettings& settings, const TPictureFormats& formats,
                           TPrompts& prompts, QWidget* parent)
    // A tool window of the main window: it stays above it, and the window manager keeps it
    // out of the task bar.
    : QMainWindow(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                              Qt::WindowCloseButtonHint)
    , FSettings(settings)
    , FFormats(formats)
    , FPrompts(prompts) {
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QStringLiteral("Preview"));
    setMinimumSize(400, 300);
    resize(409, 321);
    // Centred on the primary screen's available area at its first size; without a screen it stays
    // where it was placed.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }

    CreateActions();

    FScrollBox = new QScrollArea(this);
    FScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // Not resizable: PlaceImageBox sets the content size, so scroll bars appear when the box is
    // larger than the viewport.
    FScrollBox->setWidgetResizable(false);
    FScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* content = new QWidget(FScrollBox);
    FImageBox = new TPreviewImageBox(*this, content);
    FImageBox->move(BoxOffset, BoxOffset);
    FScrollBox->setWidget(content);
    setCentralWidget(FScrollBox);

    QStatusBar* status = statusBar();
    status->setSizeGripEnabled(true);
    for (int i = 0; i < static_cast<int>(FPanels.size()); ++i) {
        FPanels[i] = new QLabel(status);
        FPanels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        // The designed widths, widened where this font would cut the panel's longest text.
        const int longest =
            i == 0   ? FPanels[i]->fontMetrics().horizontalAdvance(QStringLiteral("Size: 99999 KB"))
            : i == 2 ? FPanels[i]->fontMetrics().horizontalAdvance(
                           QStringLiteral("Dimensions: 99999 x 99999"))
                     : 0;
        // The panel gets eight pixels beyond its longest text, or the designed width if that is
        // more. For example, a 120-pixel text gives panel 0 a width of 128 rather than 80.
        FPanels[i]->setFixedWidth(std::max(PanelWidths[i], longest + 8));
        FPanels[i]->setIndent(2);
        status->addWidget(FPanels[i]);
    }
    // The size bar stands inside panel 1, one pixel in from its edges.
    auto* sizeBarPlace = new QHBoxLayout(FPanels[1]);
    sizeBarPlace->setContentsMargins(1, 1, 1, 1);
    FSizeBar = new QProgressBar(FPanels[1]);
    FSizeBar->setObjectName(QStringLiteral("SizeBar"));
    FSizeBar->setTextVisible(false);
    // Hidden until ShowPreview shows an entry.
    FSizeBar->hide();
    sizeBarPlace->addWidget(FSizeBar);
    // Laying out the tool bar and status bar first makes maximumViewportSize true before
    // FitBoxSize measures it.
    if (layout())
        layout()->activate();
    // FFitted starts true, so the fit box has to be valid before the first picture arrives.
    FFitBox = FitBoxSize();
    PlaceImageBox();

    // The rules follow the list's selection, which changes under the window.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            // A hidden window skips the work; ShowPreview updates the actions itself when it shows
            // one.
            if (isVisible())
                UpdateActions();
        });
    // With no host yet, the navigation flags come from a default TPreviewNavigation.
    UpdateActions();
}

TPreviewForm::~TPreviewForm() = default;

void TPreviewForm::CreateActions() {
    auto* toolBar = addToolBar(QStringLiteral("Preview"));
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    for (int i = 0; i < PreviewActionCount; ++i) {
        const TPreviewActionInfo& info = ActionInfo(i);
        auto* action = new QAction(QString::fromLatin1(info.Caption), this);
        action->setObjectName(QLatin1String(info.Name));
        action->setToolTip(QString::fromLatin1(info.Hint));
        action->setStatusTip(QString::fromLatin1(info.Hint));
        action->setShortcut(info.Shortcut);
        FActions[i] = action;
        // Added to the window as well as the tool bar, so the shortcut works anywhere in this
        // window.
        addAction(action);
        if (i == FitInWindow)
            toolBar->addSeparator();
        toolBar->addAction(action);
        if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action))) {
            button->setObjectName(QLatin1String(info.Name) + QStringLiteral("Button"));
            button->setMinimumHeight(ToolButtonHeight);
        }
    }
    // The checked state mirrors FFitted, which UpdateActions keeps in step.
    FActions[FitInWindow]->setCheckable(true);
    const auto guarded = [this](auto handler) {
        // Every handler runs through Guarded with the prompts, so an exception from a handler does
        // not escape the signal.
        return [this, handler] { Guarded(FPrompts, [&] { handler(); }); };
    };
    connect(FActions[ImageFirst], &QAction::triggered, this, guarded([this] { Navigate(0); }));
    // Prior and Next step one from the host's first selected entry; whether they are enabled is
    // decided by NavigationEnabled.
    connect(FActions[ImagePrior], &QAction::triggered, this, guarded([this] {
                if (FHost)
                    Navigate(FHost->ItemIndex() - 1);
            }));
    connect(FActions[ImageNext], &QAction::triggered, this, guarded([this] {
                if (FHost)
                    Navigate(FHost->ItemIndex() + 1);
            }));
    connect(FActions[ImageLast], &QAction::triggered, this, guarded([this] {
                // The last entry is the count less one.
                if (FHost)
                    Navigate(FHost->ItemCount() - 1);
            }));
    connect(FActions[FitInWindow], &QAction::triggered, this,
            guarded([this] { FitInWindowExecute(); }));
    connect(FActions[ImagePrint], &QAction::triggered, this,
            guarded([this] { ImagePrintExecute(); }));
    connect(FActions[PreviewRotateLeft], &QAction::triggered, this, guarded([this] {
                if (FHost)
                    FHost->RotateLeft();
            }));
    connect(FActions[PreviewRotateRight], &QAction::triggered, this, guarded([this] {
                if (FHost)
                    FHost->RotateRight();
            }));
}

void TPreviewForm::UpdateActions() {
    const TPreviewNavigation navigation =
        FHost ? NavigationEnabled(FHost->ItemIndex(), FHost->ItemCount()) : TPreviewNavigation{};
    const auto enable = [this](TPreviewAction action, bool enabled) {
        // Set only on a change, since this runs each time the loop goes idle.
        if (FActions[action]->isEnabled() != enabled)
            FActions[action]->setEnabled(enabled);
    };
    enable(ImageFirst, navigation.BackEnabled);
    enable(ImagePrior, navigation.BackEnabled);
    enable(ImageNext, navigation.ForwardEnabled);
    enable(ImageLast, navigation.ForwardEnabled);
    // Nothing to print without a picture.
    enable(ImagePrint, !FPicture.isNull());
    // A trigger toggles the check and FitInWindowExecute toggles FFitted, so the two normally
    // agree; this puts them back in step otherwise.
    if (FActions[FitInWindow]->isChecked() != FFitted)
        FActions[FitInWindow]->setChecked(FFitted);
}

void TPreviewForm::Navigate(int target) {
    if (!FHost)
        return;
    // Exactly one entry ends selected, and the main window's selection handling shows it.
    FHost->SetItemIndex(-1);
    FHost->SetItemIndex(target);
    // Refreshed now rather than at the next idle moment, since the index has just moved.
    UpdateActions();
}

QWidget* TPreviewForm::ImageBox() const {
    return FImageBox;
}

QSize TPreviewForm::PictureSizeWanted() const {
    // Not fitted: the box shows the picture at its own size, so only the whole picture will do.
    if (!FFitted)
        return {};
    // In device pixels: a fit box of 800 x 600 at a ratio of 1.5 asks for 1200 x 900.
    return FFitBox * devicePixelRatioF();
}

void TPreviewForm::ShowPreview(const TPreviewEntry* entry, const TGraphic* picture,
                               QSize fileSize) {
    try {
        if (picture) {
            const QImage bitmap = BitmapOf(*picture);
            if (bitmap.isNull())
                throw EInvalidGraphic(QStringLiteral("Invalid picture"));
            // A file size that differs from the bitmap marks the picture as reduced. For example,
            // a 4000 x 3000 file handed in at 1200 x 900 shows "4000 x 3000" and loads whole when
            // needed.
            const QSize own = fileSize.isValid() ? fileSize : bitmap.size();
            // The path lets LoadWholePicture reread the file; with no entry it is empty, so a
            // reduced picture is never replaced.
            FPicturePath = entry ? entry->Path : QString();
            SetPicture(bitmap, own, own != bitmap.size());
        } else if (entry) {
            // A null result and an empty picture both end in the throw below and the message in
            // the handler.
            const std::unique_ptr<TGraphic> loaded = FFormats.LoadPicture(entry->Path);
            QImage bitmap = loaded ? BitmapOf(*loaded) : QImage();
            // Reread as stored only when the settings do not turn photos by their orientation.
            if (!bitmap.isNull() && !FSettings.AUTO_ORIENT)
                bitmap = AsStored(entry->Path, bitmap);
            if (bitmap.isNull())
                throw EInvalidGraphic(QStringLiteral("Invalid picture"));
            FPicturePath = entry->Path;
            SetPicture(bitmap, bitmap.size(), false);
        } else {
            FPicturePath.clear();
            SetPicture({}, {}, false);
        }

        // With no entry the panels and bar are cleared, but the window is neither shown nor
        // hidden.
        if (!entry) {
            for (QLabel* panel : FPanels)
                panel->clear();
            FSizeBar->hide();
            setWindowTitle(QStringLiteral("Preview - none"));
            UpdateActions();
            return;
        }
        setWindowTitle(QStringLiteral("Preview - ") + entry->Name + QLatin1Char('.') + entry->Type);
        FPanels[0]->setText(QStringLiteral("Size: ") + entry->Size);
        if (!FPicture.isNull())
            FPanels[2]->setText(QStringLiteral("Dimensions: %1 x %2")
                                    .arg(FPictureSize.width())
                                    .arg(FPictureSize.height()));
        // A limit of 0 or less (only an edited settings file holds one) shows an empty bar.
        const int maximum = std::max(0, FSettings.MAX_SIZE);
        // The range is kept at least 0..1, so a limit of 0 shows value 0 on a valid range.
        FSizeBar->setRange(0, std::max(1, maximum));
        // The size text's kilobytes, clamped to the limit: 750 KB against a limit of 500 fills the
        // bar.
        FSizeBar->setValue(maximum > 0 ? std::clamp(SizeTextKB(entry->Size), 0, maximum) : 0);
        if (isVisible()) {
            // Following the main window's selection: the keyboard stays where the user is.
            raise();
        } else {
            // The window is sized to the picture only when it is first shown; while shown, its
            // size is left to the user.
            SizeToPicture();
            show();
            raise();
            activateWindow();
        }
        FSizeBar->show();
        UpdateActions();
    } catch (const std::exception&) {
        MessageDlg(FPrompts, QStringLiteral("You can't preview this file type"),
                   TPromptIcon::Warning, pbOk);
    }
}

void TPreviewForm::SetPicture(const QImage& picture, QSize fileSize, bool reduced) {
    FPicture = picture;
    // A null picture has no file size and is never marked reduced.
    FPictureSize = picture.isNull() ? QSize() : fileSize;
    FReduced = reduced && !picture.isNull();
    PlaceImageBox();
}

void TPreviewForm::LoadWholePicture() {
    // Already whole, or no file to reread: nothing to do.
    if (!FReduced || FPicturePath.isEmpty())
        return;
    // The same class that made the reduced picture, so the two agree in everything but size.
    TMagickImage image;
    image.LoadFromFile(FPicturePath);
    if (FSettings.AUTO_ORIENT)
        image.AutoOrient();
    const QImage whole = BitmapOf(image);
    // If the whole picture cannot be read, the reduced one stays.
    if (whole.isNull())
        return;
    FPicture = whole;
    FPictureSize = whole.size();
    FReduced = false;
    PlaceImageBox();
}

QRect TPreviewForm::PictureRect() const {
    if (FPicture.isNull())
        return {};
    if (!FFitted)
        return {QPoint(), FPictureSize};
    // Fitted, the picture is fitted into the fit box; it is always drawn from the box's top-left
    // corner.
    return {QPoint(), FitPictureSize(FPictureSize, FFitBox)};
}

void TPreviewForm::PlaceImageBox() {
    // Fitted, the box is the whole fit box even for a small picture. Unfitted, it is the file's
    // own size, or nothing without a picture.
    const QSize box = FFitted ? FFitBox : (FPicture.isNull() ? QSize(0, 0) : FPictureSize);
    FImageBox->resize(box);
    // For example, a 500 x 400 box gives content of 508 x 408.
    FScrollBox->widget()->resize(box + QSize(2 * BoxOffset, 2 * BoxOffset));
    FImageBox->update();
}

QSize TPreviewForm::FitBoxSize() const {
    // What the scroll box shows without scroll bars, less the box's margin on each side.
    const QSize room = FScrollBox->maximumViewportSize() - QSize(2 * BoxOffset, 2 * BoxOffset);
    // Kept at least 1 x 1, so the fit box is never empty even in a tiny window.
    return room.expandedTo(QSize(1, 1));
}

void TPreviewForm::Refit() {
    if (!FFitted)
        return;
    FFitBox = FitBoxSize();
    // A reduced picture smaller than it would now be drawn gives way to the whole one.
    const QSize drawn = FitPictureSize(FPictureSize, FFitBox) * devicePixelRatioF();
    // If fitting 4000 x 3000 into an 800 x 600 box at a ratio of 2 draws it at 1600 x 1200, a 1200
    // x 900 reduced copy is too small and the whole picture is loaded.
    if (FReduced && (FPicture.width() < drawn.width() || FPicture.height() < drawn.height()))
        LoadWholePicture();
    PlaceImageBox();
}

void TPreviewForm::SizeToPicture() {
    if (FPicture.isNull())
        return;
    // The room the window gives around its scroll box, measured on its current layout.
    if (layout())
        layout()->activate();
    const QSize chrome =
        size() - FScrollBox->maximumViewportSize() + QSize(2 * BoxOffset, 2 * BoxOffset);
    // The main window's screen comes first, so the preview opens on the same monitor. The primary
    // screen comes next, then a fixed 1024 x 768 area.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // At most three quarters of the desktop: a larger picture is fitted into that.
    const QSize most = (desktop.size() * 3 / 4).expandedTo(minimumSize());
    resize((FPictureSize + chrome).boundedTo(most).expandedTo(minimumSize()));
    QRect place(QPoint(), size());
    place.moveCenter(desktop.center());
    move(place.topLeft());
    // Refitted here directly rather than left to a resize event, since the window may not be shown
    // yet.
    Refit();
}

void TPreviewForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Each new window size refits the picture in the fitted mode.
    Refit();
}

QAction* TPreviewForm::ActionForKey(const QKeyEvent& event) const {
    const QKeySequence pressed(event.keyCombination());
    // The whole key combination must match, modifiers included; actions without a shortcut never
    // match.
    for (QAction* action : FActions)
        if (!action->shortcut().isEmpty() && action->shortcut() == pressed)
            return action;
    return nullptr;
}

bool TPreviewForm::OwnerHasShortcut(const QKeySequence& keys) const {
    if (!parentWidget())
        return false;
    // The search finds this window's own actions too, since they are children of a child of the
    // owner, so they are skipped.
    for (const QAction* action : parentWidget()->findChildren<QAction*>())
        if (std::find(FActions.begin(), FActions.end(), action) == FActions.end() &&
            action->shortcuts().contains(keys))
            return true;
    return false;
}

bool TPreviewForm::event(QEvent* event) {
    // A tool window shares its owner's window shortcuts: the main window's Ctrl+P (Process)
    // would run instead of Print. Such keys come here as key presses instead.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (ActionForKey(*key) && OwnerHasShortcut(QKeySequence(key->keyCombination()))) {
            // Accepting the override stops the shortcut from firing, and the key arrives at
            // keyPressEvent. Only keys bound both here and in the owner are claimed.
            event->accept();
            return true;
        }
    }
    return QMainWindow::event(event);
}

void TPreviewForm::keyPressEvent(QKeyEvent* event) {
    // Only a plain Escape closes the window; with modifiers it goes on like any other key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    if (QAction* action = ActionForKey(*event)) {
        // The enabled state is made current first, since the idle update may not have run since
        // the last change.
        UpdateActions();
        if (action->isEnabled())
            action->trigger();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TPreviewForm::FitInWindowExecute() {
    // Leaving the fitted mode loads the whole picture, so the view at its own size is not a
    // reduced copy drawn larger.
    FFitted = !FFitted;
    if (FFitted)
        Refit();
    else
        LoadWholePicture();
    // Also needed when leaving the fitted mode, where Refit does not run.
    PlaceImageBox();
    UpdateActions();
}

void TPreviewForm::ImagePrintExecute() {
    if (FPicture.isNull())
        return;
    // The print dialog starts on the default printer and offers every other one and a PDF file.
    QPrinter printer(QPrinter::HighResolution);
    // A cancelled dialog prints nothing.
    if (!FPrompts.SetUpPrinter(printer))
        return;
    PrintPicture(printer);
}

void TPreviewForm::PrintPicture(QPrinter& printer) {
    // The print always uses the whole picture, and that replaces the reduced one on the screen
    // too.
    LoadWholePicture();
    if (FPicture.isNull())
        return;
    QPainter painter;
    // Reaches the user through Guarded when printing starts from the action.
    if (!painter.begin(&printer))
        throw EZVError(QStringLiteral("Printing failed."));
    // The picture at its physical size on the screen, shrunk to the page when it does not fit.
    const QRect place = PrintRect(FPictureSize, QSize(logicalDpiX(), logicalDpiY()),
                                  QSize(printer.logicalDpiX(), printer.logicalDpiY()),
                                  QSize(printer.width(), printer.height()));
    // An empty rectangle prints a blank document.
    if (!place.isEmpty())
        painter.drawImage(place, FPicture);
    painter.end();
}

QString TPreviewForm::PanelText(int index) const {
    // An index outside the four panels gives an empty text.
    return index >= 0 && index < static_cast<int>(FPanels.size()) ? FPanels[index]->text()
                                                                  : QString();
}
