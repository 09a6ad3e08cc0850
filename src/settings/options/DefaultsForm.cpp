/*
 * Builds the "Options" dialog: six tabs of controls that edit a copy of the program's settings
 * record, with OK, Cancel and Restore Defaults. The opener makes a new dialog each time and calls
 * TakeSettings before show(), which collects the main window's panel into the record, fills every
 * control from it and applies the enable rules. The three sheets of its own (General, Output
 * extras, Dimensions) are filled and collected here. Border, watermark and annotation are filled
 * and collected by their sheet classes, all in the same pass. OK collects every control back into
 * the record, saves it to the ini file and, only if that works, refreshes the host window and
 * closes. Restore Defaults rebuilds the file from defaults while keeping the preset sections.
 */
#include "settings/options/DefaultsForm.h"

#include "engine/Picture.h"
#include "platform/FileAccess.h"
#include "platform/Prompts.h"
#include "settings/IniFile.h"
#include "settings/Presets.h"
#include "settings/OptionLists.h"
#include "settings/SettingsStore.h"
#include "settings/dialogs/FormWidgets.h"
#include "settings/dialogs/VisualSizerForm.h"
#include "settings/options/OptionsRules.h"
#include "settings/sheets/OptionSheets.h"
#include "settings/sheets/SheetRules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The side bar's two boxes stand under "Show left side bar".
constexpr int DependentIndent = 20;

// Checks the button whose id matches a stored value, after passing the value through
// ClampListIndex with the group's button count. Both groups here number their buttons 0, 1, … in
// the order they are added, so the ids and the list positions coincide.
void CheckButton(QButtonGroup* group, int id) {
    group->button(ClampListIndex(id, static_cast<int>(group->buttons().size())))->setChecked(true);
}

} // namespace

// Keeps references to the record, prompts, picture classes and host taken from the context, so all
// of them must outlive the dialog. Builds the tabs in their shown order and wires the three
// buttons.
TDefaultsForm::TDefaultsForm(const TDefaultsContext& context, TOptionsHost& host, QWidget* parent)
    : QDialog(parent)
    , FSettings(context.Settings)
    , FIniPath(context.IniPath)
    , FPrompts(context.Prompts)
    , FSizeTool(context.SizeTool)
    , FPictures(context.Pictures)
    , FHost(host) {
    setObjectName(QStringLiteral("DefaultsForm"));
    setWindowTitle(QStringLiteral("Options"));
    // Title bar with a close box only: no minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    FPageControl = Named(new QTabWidget(this), "PageControl");
    // Every caption whole: without scroll buttons the tab bar asks for the width of all six,
    // and the dialog is never narrower than that.
    FPageControl->setUsesScrollButtons(false);
    FPageControl->setElideMode(Qt::ElideNone);
    FPageControl->addTab(CreateGeneralSheet(), QStringLiteral("General"));
    FPageControl->addTab(CreateOutputSheet(), QStringLiteral("Output"));
    FPageControl->addTab(CreateDimensionsSheet(), QStringLiteral("Dimensions"));
    // These sheets are made without a parent; addTab reparents them to the tab widget, which then
    // frees them. Only the watermark sheet gets the picture classes, which it needs to draw its
    // preview.
    FBorderSheet = new TBorderSheet(TSheetStyle::Dialog, FPrompts);
    FWatermarkSheet = new TWatermarkSheet(TSheetStyle::Dialog, FPrompts, &FPictures);
    FAnnotationSheet = new TAnnotationSheet(TSheetStyle::Dialog, FPrompts);
    FPageControl->addTab(FBorderSheet, QStringLiteral("Border"));
    FPageControl->addTab(FWatermarkSheet, QStringLiteral("Watermark"));
    FPageControl->addTab(FAnnotationSheet, QStringLiteral("Annotation"));
    FPageControl->setCurrentIndex(0);

    FRestoreDefaultsBtn =
        MakeButton(QStringLiteral("Restore Defaults"), "RestoreDefaultsBtn", this);
    FOkBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OkBtn");
    // OK is the only default button: MakeButton turns auto-default off, so Enter presses OK and
    // not Restore Defaults or Cancel.
    FOkBtn->setDefault(true);
    FCancelBtn = MakeButton(QStringLiteral("Cancel"), "CancelBtn", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FRestoreDefaultsBtn);
    buttons->addStretch();
    buttons->addWidget(FOkBtn);
    buttons->addWidget(FCancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPageControl);
    layout->addLayout(buttons);
    // Never smaller than the contents ask for, so nothing is cut at any font or scale; larger
    // sizes give the sheets room.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    // Both handlers run inside Guarded with the prompts. Cancel only rejects, so nothing in the
    // record changes except what TakeSettings collected from the panel when the dialog opened.
    connect(FOkBtn, &QPushButton::clicked, this,
            [this] { Guarded(FPrompts, [this] { OkBtnClick(); }); });
    connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(FRestoreDefaultsBtn, &QPushButton::clicked, this,
            [this] { Guarded(FPrompts, [this] { RestoreDefaultsBtnClick(); }); });
}

QWidget* TDefaultsForm::CreateGeneralSheet() {
    auto* sheet = Named(new QWidget, "GeneralTS");

    auto* icons = Named(new QGroupBox(QStringLiteral("Image list icons"), sheet), "ListIconsRG");
    // Button ids 0 (large) and 1 (small) are the values stored in LIST_ICONS.
    FListIconsRG = new QButtonGroup(icons);
    auto* iconsLayout = new QVBoxLayout(icons);
    const char* iconNames[] = {"ListIconsLargeRB", "ListIconsSmallRB"};
    const QString iconTexts[] = {QStringLiteral("Large, image thumbnails (slower loading)"),
                                 QStringLiteral("Small, image details (faster loading)")};
    for (int i = 0; i < 2; ++i) {
        auto* button = Named(new QRadioButton(iconTexts[i], icons), iconNames[i]);
        FListIconsRG->addButton(button, i);
        iconsLayout->addWidget(button);
    }

    FXPBarCB = Named(new QCheckBox(QStringLiteral("Show left side bar"), sheet), "XPBarCB");
    FPictureTaskCB =
        Named(new QCheckBox(QStringLiteral("Show picture task bar"), sheet), "PictureTaskCB");
    FShowPreviewCB = Named(
        new QCheckBox(QStringLiteral("Show selected image preview (slower selecting)"), sheet),
        "ShowPreviewCB");
    FOpenAfterProcCB =
        Named(new QCheckBox(QStringLiteral("Open output folder after processing"), sheet),
              "OpenAfterProcCB");
    auto* sideBar = new QVBoxLayout;
    // Indents the two boxes that XPBarCBClick enables and disables with the side bar box.
    sideBar->setContentsMargins(DependentIndent, 0, 0, 0);
    sideBar->addWidget(FPictureTaskCB);
    sideBar->addWidget(FShowPreviewCB);

    FMaxSizeSE = MakeSpin(MaxSizeSpin, "MaxSizeSE", sheet);
    auto* maxSize = new QHBoxLayout;
    maxSize->addWidget(
        MakeLabel(QStringLiteral("Notice me when image size is larger than"), FMaxSizeSE, sheet));
    maxSize->addWidget(FMaxSizeSE);
    maxSize->addWidget(new QLabel(QStringLiteral("KB"), sheet));
    maxSize->addStretch();

    auto* connection =
        Named(new QGroupBox(QStringLiteral("Connection Type/Speed"), sheet), "ConnectionGB");
    FConnTypeCB = Named(new QComboBox(connection), "ConnTypeCB");
    FConnTypeCB->addItems(ConnectionTypeItems());
    // Shows the whole list, all twelve entries, without a scroll bar.
    FConnTypeCB->setMaxVisibleItems(ConnectionTypeItems().size());
    FConnSpeedSE = MakeSpin(ConnSpeedSpin, "ConnSpeedSE", connection);
    auto* connectionGrid = new QGridLayout(connection);
    connectionGrid->addWidget(MakeLabel(QStringLiteral("Type:"), FConnTypeCB, connection), 0, 0);
    connectionGrid->addWidget(FConnTypeCB, 0, 1);
    connectionGrid->addWidget(MakeLabel(QStringLiteral("Speed:"), FConnSpeedSE, connection), 1, 0);
    connectionGrid->addWidget(FConnSpeedSE, 1, 1);
    connectionGrid->addWidget(new QLabel(QStringLiteral("bps"), connection), 1, 2);
    // An empty stretching column keeps the type, speed and "bps" packed to the left.
    connectionGrid->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(icons);
    layout->addWidget(FXPBarCB);
    layout->addLayout(sideBar);
    layout->addWidget(FOpenAfterProcCB);
    layout->addLayout(maxSize);
    layout->addWidget(connection);
    layout->addStretch();

    connect(FXPBarCB, &QCheckBox::toggled, this, &TDefaultsForm::XPBarCBClick);
    // Only a choice of the user writes a speed; the opening picks the type from the speed.
    connect(FConnTypeCB, &QComboBox::activated, this, &TDefaultsForm::ConnTypeCBChange);
    return sheet;
}

// Reuses the shared output sheet in dialog style and adds to it the record fields that only the
// dialog shows. The email group sits beside the quality group; the four check boxes go below the
// rest, in this order.
QWidget* TDefaultsForm::CreateOutputSheet() {
    FOutputSheet = new TOutputSheet(TSheetStyle::Dialog, FSettings, FPrompts);

    auto* email = Named(new QGroupBox(QStringLiteral("Email picture dimension"), FOutputSheet),
                        "EmailDimensionRG");
    // Ids 0, 1 and 2 (thumbnail, medium, large) are the values stored in EMAIL_DIMENSION.
    FEmailDimensionRG = new QButtonGroup(email);
    auto* emailLayout = new QHBoxLayout(email);
    const char* emailNames[] = {"EmailThumbnailRB", "EmailMediumRB", "EmailLargeRB"};
    const QString emailTexts[] = {QStringLiteral("Thumbnail"), QStringLiteral("Medium"),
                                  QStringLiteral("Large")};
    for (int i = 0; i < 3; ++i) {
        auto* button = Named(new QRadioButton(emailTexts[i], email), emailNames[i]);
        FEmailDimensionRG->addButton(button, i);
        emailLayout->addWidget(button);
    }
    FOutputSheet->AddBesideQuality(email);

    FAutoOrientCB =
        Named(new QCheckBox(QStringLiteral("Turn photos upright as the camera recorded them"),
                            FOutputSheet),
              "AutoOrientCB");
    FStripMetadataCB = Named(
        new QCheckBox(QStringLiteral("Remove metadata (camera data, location) from resized images"),
                      FOutputSheet),
        "StripMetadataCB");
    FNoEnlargeCB =
        Named(new QCheckBox(QStringLiteral("Keep pictures smaller than a size at their own size"),
                            FOutputSheet),
              "NoEnlargeCB");
    FKeepFoldersCB =
        Named(new QCheckBox(QStringLiteral("Keep the sub-folders of added folders"), FOutputSheet),
              "KeepFoldersCB");
    FOutputSheet->AddBelow(FAutoOrientCB);
    FOutputSheet->AddBelow(FStripMetadataCB);
    FOutputSheet->AddBelow(FNoEnlargeCB);
    FOutputSheet->AddBelow(FKeepFoldersCB);
    return FOutputSheet;
}

QWidget* TDefaultsForm::CreateDimensionsSheet() {
    auto* sheet = Named(new QWidget, "DimensionsTS");
    auto* layout = new QVBoxLayout(sheet);
    struct TSizeSheet {
        const char* Caption;
        const char* Prefix;
        int Size;
    };
    const TSizeSheet sizes[] = {{"Thumbnail dimensions", "Thumb", SizeThumbnail},
                                {"Medium image dimensions", "Medium", SizeMedium},
                                {"Large image dimensions", "Large", SizeLarge}};
    // One group box per size. The object names are built from the prefix: for "Medium" they are
    // MediumGB, MediumWidthSE, ProcessMediumCB, MediumSizeToolB, DecorateMediumCB and
    // MediumMaxKbSE.
    for (const TSizeSheet& size : sizes) {
        const QByteArray prefix(size.Prefix);
        auto* group = Named(new QGroupBox(QString::fromLatin1(size.Caption), sheet),
                            (prefix + "GB").constData());
        // FSizes is indexed by the size constants, so SizeThumbnail, SizeMedium and SizeLarge must
        // lie in 0..2.
        TSizeControls& controls = FSizes[static_cast<size_t>(size.Size)];
        controls.Width = MakeSpin(DimensionSpin, (prefix + "WidthSE").constData(), group);
        controls.Height = MakeSpin(DimensionSpin, (prefix + "HeightSE").constData(), group);
        controls.Include = Named(new QCheckBox(QStringLiteral("Include in resizing"), group),
                                 ("Process" + prefix + "CB").constData());
        controls.Include->setChecked(true);
        controls.SizeTool =
            MakeButton(QStringLiteral("Size Tool..."), (prefix + "SizeToolB").constData(), group);
        controls.Decorate =
            Named(new QCheckBox(QStringLiteral("Add watermark, text and border"), group),
                  ("Decorate" + prefix + "CB").constData());
        controls.MaxKb = MakeSpin(MaxKbSpin, (prefix + "MaxKbSE").constData(), group);
        // A spin box shows its special text at its minimum, so the value 0 reads "none", which is
        // how MaxKbSpin marks no size budget.
        controls.MaxKb->setSpecialValueText(QStringLiteral("none"));

        auto* grid = new QGridLayout(group);
        grid->addWidget(MakeLabel(QStringLiteral("Width (px):"), controls.Width, group), 0, 0);
        grid->addWidget(controls.Width, 0, 1);
        grid->addWidget(controls.Include, 0, 3, Qt::AlignRight);
        grid->addWidget(MakeLabel(QStringLiteral("Height (px):"), controls.Height, group), 1, 0);
        grid->addWidget(controls.Height, 1, 1);
        grid->addWidget(controls.SizeTool, 1, 3, Qt::AlignRight);
        grid->addWidget(MakeLabel(QStringLiteral("Largest file (KB):"), controls.MaxKb, group), 2,
                        0);
        grid->addWidget(controls.MaxKb, 2, 1);
        grid->addWidget(controls.Decorate, 2, 3, Qt::AlignRight);
        grid->setColumnStretch(2, 1);
        layout->addWidget(group);

        // The size is captured by value, so each button's handler keeps its own size after the
        // loop moves on.
        const int index = size.Size;
        connect(controls.SizeTool, &QPushButton::clicked, this,
                [this, index] { Guarded(FPrompts, [this, index] { SizeToolBClick(index); }); });
    }
    layout->addStretch();
    return sheet;
}

// The panel is collected first, so edits made in the main window and not yet saved show in the
// dialog. The rules come after the fill because they read the filled controls.
void TDefaultsForm::TakeSettings() {
    FHost.CollectOptionsPanel(FSettings);
    FillControls();
    ApplyRules();
}

// Copies the record into every control. Numeric values are clamped into their spin box's range
// first; a width of 5000, for example, shows as the DimensionSpin maximum of 2000, and OK then
// stores 2000.
void TDefaultsForm::FillControls() {
    const TSettings& s = FSettings;
    CheckButton(FListIconsRG, s.LIST_ICONS);
    FXPBarCB->setChecked(s.XP_BAR);
    FPictureTaskCB->setChecked(s.PICTURE_TASK);
    FShowPreviewCB->setChecked(s.SHOW_PREVIEW);
    FOpenAfterProcCB->setChecked(s.OPEN_AFTER_PROC);
    FAutoOrientCB->setChecked(s.AUTO_ORIENT);
    FStripMetadataCB->setChecked(s.STRIP_METADATA);
    FNoEnlargeCB->setChecked(s.NO_ENLARGE);
    FKeepFoldersCB->setChecked(s.KEEP_FOLDERS);
    FMaxSizeSE->setValue(ClampToSpin(s.MAX_SIZE, MaxSizeSpin));
    FConnSpeedSE->setValue(ClampToSpin(s.CONN_SPEED, ConnSpeedSpin));

    FOutputSheet->Fill(s);
    CheckButton(FEmailDimensionRG, s.EMAIL_DIMENSION);

    // SizeFields gives member pointers into TSettings, so one loop reads the width, height,
    // enabled flag, decorate flag and KB budget of each of the three sizes.
    for (int size : {SizeThumbnail, SizeMedium, SizeLarge}) {
        const TSizeFields fields = SizeFields(size);
        const TSizeControls& controls = FSizes[static_cast<size_t>(size)];
        controls.Width->setValue(ClampToSpin(s.*fields.Width, DimensionSpin));
        controls.Height->setValue(ClampToSpin(s.*fields.Height, DimensionSpin));
        controls.Include->setChecked(s.*fields.Enabled);
        controls.Decorate->setChecked(s.*fields.Decorate);
        controls.MaxKb->setValue(ClampToSpin(s.*fields.MaxKb, MaxKbSpin));
    }

    FBorderSheet->Fill(s);
    FWatermarkSheet->Fill(s);
    FAnnotationSheet->Fill(s);
}

// Run after every fill. setChecked emits toggled only when the state really changes, so the side
// bar rule is called directly. The connection type is chosen from the record's speed and not from
// the spin box, whose value may have been clamped.
void TDefaultsForm::ApplyRules() {
    ShowConnectionType(FSettings.CONN_SPEED);
    XPBarCBClick();
}

// The reverse of FillControls, into the given record. Radio groups report their checked id, which
// is always set because the fill checks one button in each.
void TDefaultsForm::CollectControls(TSettings& s) const {
    s.LIST_ICONS = static_cast<quint8>(FListIconsRG->checkedId());
    s.XP_BAR = FXPBarCB->isChecked();
    s.PICTURE_TASK = FPictureTaskCB->isChecked();
    s.SHOW_PREVIEW = FShowPreviewCB->isChecked();
    s.OPEN_AFTER_PROC = FOpenAfterProcCB->isChecked();
    s.AUTO_ORIENT = FAutoOrientCB->isChecked();
    s.STRIP_METADATA = FStripMetadataCB->isChecked();
    s.NO_ENLARGE = FNoEnlargeCB->isChecked();
    s.KEEP_FOLDERS = FKeepFoldersCB->isChecked();
    s.MAX_SIZE = FMaxSizeSE->value();
    s.CONN_SPEED = FConnSpeedSE->value();

    FOutputSheet->Collect(s);
    s.EMAIL_DIMENSION = FEmailDimensionRG->checkedId();

    for (int size : {SizeThumbnail, SizeMedium, SizeLarge}) {
        const TSizeFields fields = SizeFields(size);
        const TSizeControls& controls = FSizes[static_cast<size_t>(size)];
        s.*fields.Width = controls.Width->value();
        s.*fields.Height = controls.Height->value();
        s.*fields.Enabled = controls.Include->isChecked();
        s.*fields.Decorate = controls.Decorate->isChecked();
        s.*fields.MaxKb = controls.MaxKb->value();
    }

    FBorderSheet->Collect(s);
    FWatermarkSheet->Collect(s);
    FAnnotationSheet->Collect(s);
}

// The record is written before the save. A failed save therefore leaves the record holding the
// dialog's values while the file keeps the old ones.
void TDefaultsForm::OkBtnClick() {
    CollectControls(FSettings);
    try {
        SaveSettings(FSettings, FIniPath);
    } catch (const EIniFileException& error) {
        // The old file stands and the dialog stays, so the user can free the file and try again.
        ShowApplicationError(FPrompts, error.Message());
        return;
    }
    // The host is refilled and its side bar rebuilt only after the save succeeded, so the window
    // never shows settings that the file lacks.
    FHost.FillOptionsPanel(FSettings);
    FHost.RecreateSideBar();
    // The dialog may be freed once it closes: what comes after needs nothing of it.
    TOptionsHost& host = FHost;
    const int listStyle = FSettings.LIST_ICONS;
    accept();
    // The list style is applied once the dialog is closed, through the host reference taken above.
    host.SetListStyle(listStyle);
}

// After Yes: the presets are read, the file is deleted and the record is loaded again from the
// missing file. The defaults are then saved and the presets written back, and the controls are
// refilled. A refusal to delete throws before anything changes. The thrown exceptions leave this
// method and reach the Guarded wrapper of the click handler.
void TDefaultsForm::RestoreDefaultsBtnClick() {
    if (MessageDlg(FPrompts, RestoreDefaultsQuestion, TPromptIcon::Confirmation, pbYesNo) != pbYes)
        return;
    // A file the store would not write is not deleted either: nothing changes then.
    const QFileInfo file(FIniPath);
    // The user's presets are not settings to restore: they outlive the file.
    const TPresetSections presets =
        file.exists() ? ReadPresetSections(TIniFile(FIniPath)) : TPresetSections();
    if (file.exists() &&
        (!MayWrite(file) || !MayWrite(QFileInfo(file.absolutePath())) || !QFile::remove(FIniPath)))
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(FIniPath));
    // Loaded with the file already gone, so the record is refilled without the user's saved
    // values.
    LoadSettings(FSettings, FIniPath);
    try {
        SaveSettings(FSettings, FIniPath);
        // Written after SaveSettings, so the kept presets are added to the file that was just
        // saved.
        WritePresetSections(presets, FIniPath);
    } catch (const EIniFileException&) {
        // The record is at its defaults already; the dialog shows them before the error.
        FillControls();
        ApplyRules();
        throw;
    }
    FillControls();
    ApplyRules();
}

// Also connected to the box's toggled signal. The two dependent boxes keep their checked state
// while disabled, and CollectControls stores that state.
void TDefaultsForm::XPBarCBClick() {
    const bool sideBar = FXPBarCB->isChecked();
    FPictureTaskCB->setEnabled(sideBar);
    FShowPreviewCB->setEnabled(sideBar);
}

// Shows the type whose fixed speed equals the given speed, and lets the speed be typed only for
// "Other...". For example, 128000 selects "ISDN 128K" and disables the spin box, while 100000
// matches no type, selects "Other..." and enables it.
void TDefaultsForm::ShowConnectionType(int speed) {
    const int type = ConnectionTypeForSpeed(speed);
    FConnTypeCB->setCurrentIndex(type);
    FConnSpeedSE->setEnabled(type == OtherConnectionType);
}

// Reached only from a user's choice. Choosing "T1" writes 1500000 into the speed box and locks it.
// Choosing "Other..." gives no speed, so the typed value stays and the box is unlocked.
void TDefaultsForm::ConnTypeCBChange(int type) {
    const std::optional<int> speed = ConnectionTypeSpeed(type);
    if (speed)
        FConnSpeedSE->setValue(*speed);
    FConnSpeedSE->setEnabled(!speed);
}

// With no size tool in the context the button does nothing. The current width and height go in as
// the starting size and are read back only when ShowSizeTool returns true, then clamped to the
// dimension boxes' range.
void TDefaultsForm::SizeToolBClick(int size) {
    if (!FSizeTool)
        return;
    const TSizeControls& controls = FSizes[static_cast<size_t>(size)];
    int width = controls.Width->value();
    int height = controls.Height->value();
    if (!FSizeTool->ShowSizeTool(width, height))
        return;
    controls.Width->setValue(ClampToSpin(width, DimensionSpin));
    controls.Height->setValue(ClampToSpin(height, DimensionSpin));
}

// The watermark file as chosen in the sheet, before OK writes it to the record.
QString TDefaultsForm::PendingWatermarkFile() const {
    return FWatermarkSheet->File();
}

const TFontChoice& TDefaultsForm::PendingAnnotationFont() const {
    return FAnnotationSheet->Font();
}

// Centres the dialog only on its first showing; later showings keep the place the user moved it
// to.
void TDefaultsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (FCentred)
        return;
    FCentred = true;
    // Centred on the desktop, not on the window that opened it.
    if (const QScreen* desktop = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(desktop->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Returns at once: the dialog is non-blocking but application-modal, and it frees itself on close.
// It is filled before show(), so it never appears with empty controls.
void TDefaultsFormOpener::ShowOptions(TOptionsHost& host, QWidget* parent) {
    auto* form = new TDefaultsForm(FContext, host, parent);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowModality(Qt::ApplicationModal);
    form->TakeSettings();
    form->show();
}
