#include "settings/options/DefaultsForm.h"

#include "engine/Picture.h"
#include "mainwindow/fastoptions/FastOptionsPanel.h"
#include "mainwindow/fastoptions/FastOptionsRules.h"
#include "platform/FileAccess.h"
#include "platform/Prompts.h"
#include "settings/IniFile.h"
#include "settings/OptionLists.h"
#include "settings/SettingsStore.h"
#include "settings/dialogs/PrefixKeyFilter.h"
#include "settings/dialogs/VisualSizerForm.h"
#include "settings/options/OptionsRules.h"
#include "settings/dialogs/FormWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

const QString OutputFolderCaption = QStringLiteral("Select Output Folder");
const QString WatermarkDialogTitle = QStringLiteral("Watermark image");
// The annotation's text box grows with its font up to this; its row always has this room, so
// that a font change never changes the dialog's size.
constexpr int MaxTextBoxHeight = 52;
constexpr int WatermarkPreviewHeight = 120;
constexpr int JPGQualityPointSize = 12;
// The side bar's two boxes stand under "Show left side bar".
constexpr int DependentIndent = 20;

QSpinBox* MakeSpin(const TSpinRange& range, const char* name, QWidget* parent) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(range.Min, range.Max);
    spin->setSingleStep(range.Step);
    return spin;
}

// A push button that Enter does not press: Enter anywhere in the dialog is OK.
QPushButton* MakeButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = Named(new QPushButton(text, parent), name);
    button->setAutoDefault(false);
    return button;
}

QGroupBox* PositionGroup(QSpinBox* x, QSpinBox* y, QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Position"), parent);
    auto* grid = new QGridLayout(group);
    grid->addWidget(MakeLabel(QStringLiteral("X:"), x, group), 0, 0);
    grid->addWidget(x, 0, 1);
    grid->addWidget(MakeLabel(QStringLiteral("Y:"), y, group), 1, 0);
    grid->addWidget(y, 1, 1);
    grid->setColumnStretch(1, 1);
    return group;
}

void SelectListIndex(QComboBox* list, int index) {
    list->setCurrentIndex(ClampListIndex(index, list->count()));
}

void CheckButton(QButtonGroup* group, int id) {
    group->button(ClampListIndex(id, static_cast<int>(group->buttons().size())))->setChecked(true);
}

void EnableAll(std::initializer_list<QWidget*> controls, bool enabled) {
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

} // namespace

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
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    FPageControl = Named(new QTabWidget(this), "PageControl");
    FPageControl->addTab(CreateGeneralSheet(), QStringLiteral("General"));
    FPageControl->addTab(CreateOutputSheet(), QStringLiteral("Output"));
    FPageControl->addTab(CreateDimensionsSheet(), QStringLiteral("Dimensions"));
    FPageControl->addTab(CreateBorderSheet(), QStringLiteral("Border"));
    FPageControl->addTab(CreateWatermarkSheet(), QStringLiteral("Watermark"));
    FPageControl->addTab(CreateAnnotationSheet(), QStringLiteral("Annotation"));
    FPageControl->setCurrentIndex(0);

    FRestoreDefaultsBtn =
        MakeButton(QStringLiteral("Restore Defaults"), "RestoreDefaultsBtn", this);
    FOkBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OkBtn");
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
    // As large as the contents ask for, and no other size: nothing is cut at any font.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(FOkBtn, &QPushButton::clicked, this,
            [this] { Guarded(FPrompts, [this] { OkBtnClick(); }); });
    connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(FRestoreDefaultsBtn, &QPushButton::clicked, this,
            [this] { Guarded(FPrompts, [this] { RestoreDefaultsBtnClick(); }); });
}

QWidget* TDefaultsForm::CreateGeneralSheet() {
    auto* sheet = Named(new QWidget, "GeneralTS");

    auto* icons = Named(new QGroupBox(QStringLiteral("Image list icons"), sheet), "ListIconsRG");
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
    FConnTypeCB->setMaxVisibleItems(ConnectionTypeItems().size());
    FConnSpeedSE = MakeSpin(ConnSpeedSpin, "ConnSpeedSE", connection);
    auto* connectionGrid = new QGridLayout(connection);
    connectionGrid->addWidget(MakeLabel(QStringLiteral("Type:"), FConnTypeCB, connection), 0, 0);
    connectionGrid->addWidget(FConnTypeCB, 0, 1);
    connectionGrid->addWidget(MakeLabel(QStringLiteral("Speed:"), FConnSpeedSE, connection), 1, 0);
    connectionGrid->addWidget(FConnSpeedSE, 1, 1);
    connectionGrid->addWidget(new QLabel(QStringLiteral("bps"), connection), 1, 2);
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

QWidget* TDefaultsForm::CreateOutputSheet() {
    auto* sheet = Named(new QWidget, "OutputTS");

    auto* quality =
        Named(new QGroupBox(QStringLiteral("Resize quality"), sheet), "ResizeQualityGB");
    FRQHighRB =
        Named(new QRadioButton(QStringLiteral("High (slow processing)"), quality), "RQHighRB");
    FRQLowRB = Named(new QRadioButton(QStringLiteral("Low (fast processing)"), quality), "RQLowRB");
    auto* qualityLayout = new QVBoxLayout(quality);
    qualityLayout->addWidget(FRQHighRB);
    qualityLayout->addWidget(FRQLowRB);

    auto* email =
        Named(new QGroupBox(QStringLiteral("Email picture dimension"), sheet), "EmailDimensionRG");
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
    auto* top = new QHBoxLayout;
    top->addWidget(quality);
    top->addWidget(email, 1);

    FOutputFolderEdit = Named(new QLineEdit(sheet), "OutputFolderEdit");
    FOutputFolderEdit->setReadOnly(true);
    QPalette buttonFace = FOutputFolderEdit->palette();
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    FOutputFolderEdit->setPalette(buttonFace);
    FOutputFolderB = MakeButton(QStringLiteral("Browse..."), "OutputFolderB", sheet);
    auto* folder = new QGridLayout;
    folder->addWidget(MakeLabel(QStringLiteral("Output Folder:"), FOutputFolderEdit, sheet), 0, 0,
                      1, 2);
    folder->addWidget(FOutputFolderEdit, 1, 0);
    folder->addWidget(FOutputFolderB, 1, 1);

    auto* prefix =
        Named(new QGroupBox(QStringLiteral("File name prefix"), sheet), "PrefixIncludedRG");
    auto* custom = Named(new QRadioButton(QStringLiteral("Custom "), prefix), "PrefixCustomRB");
    auto* fixed =
        Named(new QRadioButton(QStringLiteral("Default (Thumb_, Medium_, Large_)"), prefix),
              "PrefixDefaultRB");
    FPrefixIncludedRG = new QButtonGroup(prefix);
    FPrefixIncludedRG->addButton(custom, 0);
    FPrefixIncludedRG->addButton(fixed, 1);
    FCustomPrefixE = Named(new QLineEdit(prefix), "CustomPrefixE");
    FCustomPrefixE->installEventFilter(new TPrefixKeyFilter(FCustomPrefixE));
    auto* prefixLayout = new QGridLayout(prefix);
    prefixLayout->addWidget(custom, 0, 0);
    prefixLayout->addWidget(FCustomPrefixE, 0, 1);
    prefixLayout->addWidget(fixed, 1, 0, 1, 2);
    prefixLayout->setColumnStretch(1, 1);

    FOutputFormatCB = Named(new QComboBox(sheet), "OutputFormatCB");
    FOutputFormatCB->addItems(OutputFormatItems());
    auto* format = new QVBoxLayout;
    format->addWidget(MakeLabel(QStringLiteral("Output image format:"), FOutputFormatCB, sheet));
    format->addWidget(FOutputFormatCB);
    format->addStretch();

    FJPGQualityGB = Named(new QGroupBox(QStringLiteral("JPG quality"), sheet), "JPGQualityGB");
    // Hidden for the other formats without the rest of the sheet moving.
    QSizePolicy keepPlace = FJPGQualityGB->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    FJPGQualityGB->setSizePolicy(keepPlace);
    FJPGQualitySE = MakeSpin(QualitySpin, "JPGQualitySE", FJPGQualityGB);
    QFont large = FJPGQualitySE->font();
    large.setPointSize(JPGQualityPointSize);
    FJPGQualitySE->setFont(large);
    auto* note = Named(
        new QLabel(QStringLiteral("Note: Higher quality causes greater image size"), FJPGQualityGB),
        "JPGQualityNote");
    note->setWordWrap(true);
    auto* jpgLayout = new QHBoxLayout(FJPGQualityGB);
    jpgLayout->addWidget(FJPGQualitySE, 0, Qt::AlignTop);
    jpgLayout->addWidget(note, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(16);
    bottom->addLayout(format);
    bottom->addWidget(FJPGQualityGB, 1);

    FAutoOrientCB = Named(
        new QCheckBox(QStringLiteral("Turn photos upright as the camera recorded them"), sheet),
        "AutoOrientCB");
    FStripMetadataCB = Named(
        new QCheckBox(QStringLiteral("Remove metadata (camera data, location) from resized images"),
                      sheet),
        "StripMetadataCB");

    auto* layout = new QVBoxLayout(sheet);
    layout->addLayout(top);
    layout->addLayout(folder);
    layout->addWidget(prefix);
    layout->addLayout(bottom);
    layout->addWidget(FAutoOrientCB);
    layout->addWidget(FStripMetadataCB);
    layout->addStretch();

    connect(FPrefixIncludedRG, &QButtonGroup::idToggled, this,
            &TDefaultsForm::PrefixIncludedRGClick);
    connect(FOutputFormatCB, &QComboBox::currentIndexChanged, this,
            &TDefaultsForm::OutputFormatCBChange);
    connect(FOutputFolderB, &QPushButton::clicked, this,
            [this] { Guarded(FPrompts, [this] { OutputFolderBClick(); }); });
    return sheet;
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
    for (const TSizeSheet& size : sizes) {
        const QByteArray prefix(size.Prefix);
        auto* group = Named(new QGroupBox(QString::fromLatin1(size.Caption), sheet),
                            (prefix + "GB").constData());
        TSizeControls& controls = FSizes[static_cast<size_t>(size.Size)];
        controls.Width = MakeSpin(DimensionSpin, (prefix + "WidthSE").constData(), group);
        controls.Height = MakeSpin(DimensionSpin, (prefix + "HeightSE").constData(), group);
        controls.Include = Named(new QCheckBox(QStringLiteral("Include in resizing"), group),
                                 ("Process" + prefix + "CB").constData());
        controls.Include->setChecked(true);
        controls.SizeTool =
            MakeButton(QStringLiteral("Size Tool..."), (prefix + "SizeToolB").constData(), group);

        auto* grid = new QGridLayout(group);
        grid->addWidget(MakeLabel(QStringLiteral("Width (px):"), controls.Width, group), 0, 0);
        grid->addWidget(controls.Width, 0, 1);
        grid->addWidget(controls.Include, 0, 3, Qt::AlignRight);
        grid->addWidget(MakeLabel(QStringLiteral("Height (px):"), controls.Height, group), 1, 0);
        grid->addWidget(controls.Height, 1, 1);
        grid->addWidget(controls.SizeTool, 1, 3, Qt::AlignRight);
        grid->setColumnStretch(2, 1);
        layout->addWidget(group);

        const int index = size.Size;
        connect(controls.SizeTool, &QPushButton::clicked, this,
                [this, index] { Guarded(FPrompts, [this, index] { SizeToolBClick(index); }); });
    }
    layout->addStretch();
    return sheet;
}

QWidget* TDefaultsForm::CreateBorderSheet() {
    auto* sheet = Named(new QWidget, "BorderTS");
    FBorderUseCB =
        Named(new QCheckBox(QStringLiteral("Add border after resizing"), sheet), "BorderUseCB");

    auto* options =
        Named(new QGroupBox(QStringLiteral("Border options"), sheet), "BorderOptionsGB");
    FBorderWidthSE = MakeSpin(BorderWidthSpin, "BorderWidthSE", options);
    FBorderColorB = MakeButton(QStringLiteral("Change border color ..."), "BorderColorB", options);
    auto* optionsGrid = new QGridLayout(options);
    optionsGrid->addWidget(MakeLabel(QStringLiteral("Border width (px):"), FBorderWidthSE, options),
                           0, 0);
    optionsGrid->addWidget(FBorderWidthSE, 0, 1);
    optionsGrid->addWidget(FBorderColorB, 1, 0, 1, 2, Qt::AlignLeft);
    optionsGrid->setColumnStretch(2, 1);
    optionsGrid->setRowStretch(2, 1);

    auto* sample = Named(new QGroupBox(QStringLiteral("Sample"), sheet), "SampleGB");
    FSampleShape = Named(new TSampleShape(sample), "SampleShape");
    auto* sampleLayout = new QVBoxLayout(sample);
    sampleLayout->addWidget(FSampleShape, 0, Qt::AlignCenter);

    auto* row = new QHBoxLayout;
    row->addWidget(options, 1);
    row->addWidget(sample);

    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(FBorderUseCB);
    layout->addLayout(row);
    layout->addStretch();

    connect(FBorderUseCB, &QCheckBox::toggled, this, &TDefaultsForm::BorderUseCBClick);
    connect(FBorderWidthSE, &QSpinBox::valueChanged, this,
            [this](int width) { FSampleShape->SetPen(width, FSampleShape->PenColour()); });
    connect(FBorderColorB, &QPushButton::clicked, this,
            [this] { Guarded(FPrompts, [this] { BorderColorBClick(); }); });
    return sheet;
}

QWidget* TDefaultsForm::CreateWatermarkSheet() {
    auto* sheet = Named(new QWidget, "WatermarkTS");
    FWatermarkActiveCB = Named(new QCheckBox(QStringLiteral("Add watermark after resizing"), sheet),
                               "WatermarkActiveCB");
    FWatermarkImageB = MakeButton(QStringLiteral("Change image..."), "WatermarkImageB", sheet);
    auto* top = new QHBoxLayout;
    top->addWidget(FWatermarkActiveCB);
    top->addStretch();
    top->addWidget(FWatermarkImageB);

    FWatermarkXSE = MakeSpin(PositionSpin, "WatermarkXSE", sheet);
    FWatermarkYSE = MakeSpin(PositionSpin, "WatermarkYSE", sheet);
    FWatermarkOperatorCB = Named(new QComboBox(sheet), "WatermarkOperatorCB");
    FWatermarkOperatorCB->addItems(ComposeOperatorNames());
    FWatermarkOperatorCB->setMaxVisibleItems(16);
    auto* compose = new QVBoxLayout;
    compose->addWidget(MakeLabel(QStringLiteral("Compose type:"), FWatermarkOperatorCB, sheet));
    compose->addWidget(FWatermarkOperatorCB);
    compose->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(PositionGroup(FWatermarkXSE, FWatermarkYSE, sheet));
    middle->addLayout(compose);
    middle->addStretch();

    FWatermarkSB = Named(new QScrollArea(sheet), "WatermarkSB");
    FWatermarkSB->setWidgetResizable(false);
    FWatermarkSB->setFixedHeight(WatermarkPreviewHeight);
    FWatermarkArea = new QWidget;
    FWatermarkImage = Named(new QLabel(FWatermarkArea), "WatermarkImage");
    FWatermarkSB->setWidget(FWatermarkArea);

    auto* note =
        Named(new QLabel(QStringLiteral("Note: For the best results for applying watermark "
                                        "with transparent sections we suggest using PNG "
                                        "format images."),
                         sheet),
              "WatermarkNote");
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(sheet);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addWidget(FWatermarkSB);
    layout->addWidget(note);
    layout->addStretch();

    connect(FWatermarkActiveCB, &QCheckBox::toggled, this, &TDefaultsForm::WatermarkActiveCBClick);
    connect(FWatermarkImageB, &QPushButton::clicked, this,
            [this] { Guarded(FPrompts, [this] { WatermarkImageBClick(); }); });
    connect(FWatermarkXSE, &QSpinBox::valueChanged, this, &TDefaultsForm::PlaceWatermarkPreview);
    connect(FWatermarkYSE, &QSpinBox::valueChanged, this, &TDefaultsForm::PlaceWatermarkPreview);
    return sheet;
}

QWidget* TDefaultsForm::CreateAnnotationSheet() {
    auto* sheet = Named(new QWidget, "AnnotationTS");
    FAnnotationActiveCB =
        Named(new QCheckBox(QStringLiteral("Add annotation after resizing"), sheet),
              "AnnotationActiveCB");
    FAnnotationFontB = MakeButton(QStringLiteral("Change font..."), "AnnotationFontB", sheet);
    auto* top = new QHBoxLayout;
    top->addWidget(FAnnotationActiveCB);
    top->addStretch();
    top->addWidget(FAnnotationFontB);

    FAnnotationXSE = MakeSpin(PositionSpin, "AnnotationXSE", sheet);
    FAnnotationYSE = MakeSpin(PositionSpin, "AnnotationYSE", sheet);
    FAnnotationGravityCB = Named(new QComboBox(sheet), "AnnotationGravityCB");
    FAnnotationGravityCB->addItems(GravityNames());
    auto* gravity = new QVBoxLayout;
    gravity->addWidget(MakeLabel(QStringLiteral("Position gravity:"), FAnnotationGravityCB, sheet));
    gravity->addWidget(FAnnotationGravityCB);
    gravity->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(PositionGroup(FAnnotationXSE, FAnnotationYSE, sheet));
    middle->addLayout(gravity);
    middle->addStretch();

    // The text box sits at the top of a row as high as its largest font needs.
    auto* textRow = new QWidget(sheet);
    textRow->setFixedHeight(MaxTextBoxHeight);
    FAnnotationTextE = Named(new QLineEdit(textRow), "AnnotationTextE");
    auto* textLayout = new QHBoxLayout(textRow);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(FAnnotationTextE, 0, Qt::AlignTop);
    FAnnotationGlyphsLabel = Named(new QLabel(sheet), "AnnotationGlyphsLabel");
    FAnnotationGlyphsLabel->setWordWrap(true);
    FAnnotationGlyphsLabel->hide();
    QSizePolicy keepPlace = FAnnotationGlyphsLabel->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    FAnnotationGlyphsLabel->setSizePolicy(keepPlace);

    auto* layout = new QVBoxLayout(sheet);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addWidget(MakeLabel(QStringLiteral("Text:"), FAnnotationTextE, sheet));
    layout->addWidget(textRow);
    layout->addWidget(FAnnotationGlyphsLabel);
    layout->addStretch();

    connect(FAnnotationActiveCB, &QCheckBox::toggled, this,
            &TDefaultsForm::AnnotationActiveCBClick);
    connect(FAnnotationFontB, &QPushButton::clicked, this,
            [this] { Guarded(FPrompts, [this] { AnnotationFontBClick(); }); });
    connect(FAnnotationTextE, &QLineEdit::textChanged, this, &TDefaultsForm::ShowMissingCharacters);
    return sheet;
}

void TDefaultsForm::TakeSettings() {
    FHost.CollectOptionsPanel(FSettings);
    FillControls();
    ApplyRules();
}

void TDefaultsForm::FillControls() {
    const TSettings& s = FSettings;
    CheckButton(FListIconsRG, s.LIST_ICONS);
    FXPBarCB->setChecked(s.XP_BAR);
    FPictureTaskCB->setChecked(s.PICTURE_TASK);
    FShowPreviewCB->setChecked(s.SHOW_PREVIEW);
    FOpenAfterProcCB->setChecked(s.OPEN_AFTER_PROC);
    FAutoOrientCB->setChecked(s.AUTO_ORIENT);
    FStripMetadataCB->setChecked(s.STRIP_METADATA);
    FMaxSizeSE->setValue(ClampToSpin(s.MAX_SIZE, MaxSizeSpin));
    FConnSpeedSE->setValue(ClampToSpin(s.CONN_SPEED, ConnSpeedSpin));

    FRQHighRB->setChecked(s.RQ_HIGH);
    FRQLowRB->setChecked(!s.RQ_HIGH);
    CheckButton(FEmailDimensionRG, s.EMAIL_DIMENSION);
    FOutputFolderEdit->setText(s.OUTPUT_FOLDER);
    FPrefixIncludedRG->button(s.PREFIX_INCLUDED ? 1 : 0)->setChecked(true);
    FCustomPrefixE->setText(s.CUSTOM_PREFIX);
    // A format none of the items names selects none, and OK stores it empty.
    FOutputFormatCB->setCurrentIndex(OutputFormatIndex(s.OUTPUT_FORMAT));
    FJPGQualitySE->setValue(ClampToSpin(s.JPG_QUALITY, QualitySpin));

    for (int size : {SizeThumbnail, SizeMedium, SizeLarge}) {
        const TSizeFields fields = SizeFields(size);
        const TSizeControls& controls = FSizes[static_cast<size_t>(size)];
        controls.Width->setValue(ClampToSpin(s.*fields.Width, DimensionSpin));
        controls.Height->setValue(ClampToSpin(s.*fields.Height, DimensionSpin));
        controls.Include->setChecked(s.*fields.Enabled);
    }

    FBorderUseCB->setChecked(s.BORDER_USE);
    FBorderWidthSE->setValue(ClampToSpin(s.BORDER_WIDTH, BorderWidthSpin));
    FSampleShape->SetPen(FBorderWidthSE->value(), s.BORDER_COLOR);

    FWatermarkActiveCB->setChecked(s.WATERMARK_ACTIVE);
    FWatermarkFile = s.WATERMARK_FILE;
    // A stored file that gives no picture leaves the preview empty, without a word.
    LoadWatermarkPreview(FWatermarkFile);
    FWatermarkXSE->setValue(ClampToSpin(s.WATERMARK_X, PositionSpin));
    FWatermarkYSE->setValue(ClampToSpin(s.WATERMARK_Y, PositionSpin));
    PlaceWatermarkPreview();
    SelectListIndex(FWatermarkOperatorCB, s.WATERMARK_OPERATOR);

    FAnnotationActiveCB->setChecked(s.ANNOTATION_ACTIVE);
    FAnnotationXSE->setValue(ClampToSpin(s.ANNOTATION_X, PositionSpin));
    FAnnotationYSE->setValue(ClampToSpin(s.ANNOTATION_Y, PositionSpin));
    SelectListIndex(FAnnotationGravityCB, s.ANNOTATION_GRAVITY);
    FAnnotationTextE->setText(s.ANNOTATION_TEXT);
    FAnnotationFont = SettingsToFont(s);
    ShowAnnotationFont();
}

void TDefaultsForm::ApplyRules() {
    BorderUseCBClick();
    OutputFormatCBChange();
    ShowConnectionType(FSettings.CONN_SPEED);
    XPBarCBClick();
    PrefixIncludedRGClick();
    WatermarkActiveCBClick();
    AnnotationActiveCBClick();
}

void TDefaultsForm::CollectControls(TSettings& s) const {
    s.LIST_ICONS = static_cast<quint8>(FListIconsRG->checkedId());
    s.XP_BAR = FXPBarCB->isChecked();
    s.PICTURE_TASK = FPictureTaskCB->isChecked();
    s.SHOW_PREVIEW = FShowPreviewCB->isChecked();
    s.OPEN_AFTER_PROC = FOpenAfterProcCB->isChecked();
    s.AUTO_ORIENT = FAutoOrientCB->isChecked();
    s.STRIP_METADATA = FStripMetadataCB->isChecked();
    s.MAX_SIZE = FMaxSizeSE->value();
    s.CONN_SPEED = FConnSpeedSE->value();

    s.RQ_HIGH = FRQHighRB->isChecked();
    s.EMAIL_DIMENSION = FEmailDimensionRG->checkedId();
    s.OUTPUT_FOLDER = FOutputFolderEdit->text();
    s.PREFIX_INCLUDED = FPrefixIncludedRG->checkedId() == 1;
    s.CUSTOM_PREFIX = FCustomPrefixE->text();
    s.OUTPUT_FORMAT = FOutputFormatCB->currentText();
    s.JPG_QUALITY = FJPGQualitySE->value();

    for (int size : {SizeThumbnail, SizeMedium, SizeLarge}) {
        const TSizeFields fields = SizeFields(size);
        const TSizeControls& controls = FSizes[static_cast<size_t>(size)];
        s.*fields.Width = controls.Width->value();
        s.*fields.Height = controls.Height->value();
        s.*fields.Enabled = controls.Include->isChecked();
    }

    s.BORDER_USE = FBorderUseCB->isChecked();
    s.BORDER_WIDTH = FBorderWidthSE->value();
    s.BORDER_COLOR = FSampleShape->PenColour();

    s.WATERMARK_ACTIVE = FWatermarkActiveCB->isChecked();
    s.WATERMARK_FILE = FWatermarkFile;
    s.WATERMARK_X = FWatermarkXSE->value();
    s.WATERMARK_Y = FWatermarkYSE->value();
    s.WATERMARK_OPERATOR = FWatermarkOperatorCB->currentIndex();

    s.ANNOTATION_ACTIVE = FAnnotationActiveCB->isChecked();
    s.ANNOTATION_X = FAnnotationXSE->value();
    s.ANNOTATION_Y = FAnnotationYSE->value();
    s.ANNOTATION_GRAVITY = FAnnotationGravityCB->currentIndex();
    s.ANNOTATION_TEXT = FAnnotationTextE->text();
    FontToSettings(FAnnotationFont, s);
}

void TDefaultsForm::OkBtnClick() {
    CollectControls(FSettings);
    try {
        SaveSettings(FSettings, FIniPath);
    } catch (const EIniFileException& error) {
        // The old file stands and the dialog stays, so the user can free the file and try again.
        ShowApplicationError(FPrompts, error.Message());
        return;
    }
    FHost.FillOptionsPanel(FSettings);
    FHost.RecreateSideBar();
    // The dialog may be freed once it closes: what comes after needs nothing of it.
    TOptionsHost& host = FHost;
    const int listStyle = FSettings.LIST_ICONS;
    accept();
    host.SetListStyle(listStyle);
}

void TDefaultsForm::RestoreDefaultsBtnClick() {
    if (MessageDlg(FPrompts, RestoreDefaultsQuestion, TPromptIcon::Confirmation, pbYesNo) != pbYes)
        return;
    // A file the store would not write is not deleted either: nothing changes then.
    const QFileInfo file(FIniPath);
    if (file.exists() &&
        (!MayWrite(file) || !MayWrite(QFileInfo(file.absolutePath())) || !QFile::remove(FIniPath)))
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(FIniPath));
    LoadSettings(FSettings, FIniPath);
    try {
        SaveSettings(FSettings, FIniPath);
    } catch (const EIniFileException&) {
        // The record is at its defaults already; the dialog shows them before the error.
        FillControls();
        ApplyRules();
        throw;
    }
    FillControls();
    ApplyRules();
}

void TDefaultsForm::XPBarCBClick() {
    const bool sideBar = FXPBarCB->isChecked();
    FPictureTaskCB->setEnabled(sideBar);
    FShowPreviewCB->setEnabled(sideBar);
}

void TDefaultsForm::ShowConnectionType(int speed) {
    const int type = ConnectionTypeForSpeed(speed);
    FConnTypeCB->setCurrentIndex(type);
    FConnSpeedSE->setEnabled(type == OtherConnectionType);
}

void TDefaultsForm::ConnTypeCBChange(int type) {
    const std::optional<int> speed = ConnectionTypeSpeed(type);
    if (speed)
        FConnSpeedSE->setValue(*speed);
    FConnSpeedSE->setEnabled(!speed);
}

void TDefaultsForm::PrefixIncludedRGClick() {
    FCustomPrefixE->setEnabled(FPrefixIncludedRG->checkedId() == 0);
}

void TDefaultsForm::OutputFormatCBChange() {
    FJPGQualityGB->setVisible(QualityShown(FOutputFormatCB->currentText()));
}

void TDefaultsForm::OutputFolderBClick() {
    // The picker starts at the record's folder, not at one chosen here and not yet stored.
    const std::optional<QString> chosen =
        FPrompts.PickFolder({OutputFolderCaption, FSettings.OUTPUT_FOLDER, true});
    if (chosen)
        FOutputFolderEdit->setText(WithTrailingSlash(*chosen));
}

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

void TDefaultsForm::BorderUseCBClick() {
    const bool use = FBorderUseCB->isChecked();
    EnableAll({FBorderWidthSE, FBorderColorB}, use);
}

void TDefaultsForm::BorderColorBClick() {
    const std::optional<QColor> chosen = FPrompts.PickColour(ToQColor(FSampleShape->PenColour()));
    if (chosen)
        FSampleShape->SetPen(FSampleShape->PenWidth(), ToTColor(*chosen));
}

void TDefaultsForm::WatermarkActiveCBClick() {
    EnableAll({FWatermarkImageB, FWatermarkXSE, FWatermarkYSE, FWatermarkOperatorCB},
              FWatermarkActiveCB->isChecked());
}

void TDefaultsForm::WatermarkImageBClick() {
    const QString folder =
        FWatermarkFile.isEmpty() ? QString() : QFileInfo(FWatermarkFile).absolutePath();
    const QStringList chosen =
        FPrompts.OpenFiles({WatermarkDialogTitle, PictureDialogFilter, folder, false});
    if (chosen.isEmpty())
        return;
    // The chosen file is kept even when it shows nothing: a run tells what is wrong with it.
    FWatermarkFile = QFileInfo(chosen.constFirst()).absoluteFilePath();
    if (!LoadWatermarkPreview(FWatermarkFile))
        MessageDlg(FPrompts, InvalidWatermarkText, TPromptIcon::Error, pbOk);
}

bool TDefaultsForm::LoadWatermarkPreview(const QString& path) {
    TBitmap bitmap;
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        try {
            const std::unique_ptr<TGraphic> picture = FPictures.LoadPicture(path);
            if (picture && !picture->GetEmpty())
                picture->AssignTo(bitmap);
        } catch (const std::exception&) {
            bitmap = TBitmap();
        }
    }
    FWatermarkImage->setPixmap(bitmap.isNull() ? QPixmap() : QPixmap::fromImage(bitmap));
    FWatermarkImage->adjustSize();
    if (bitmap.isNull())
        FWatermarkImage->resize(0, 0);
    PlaceWatermarkPreview();
    return !bitmap.isNull();
}

void TDefaultsForm::PlaceWatermarkPreview() {
    // The picture stands at (X, Y) in its box, as the watermark does on the output.
    const QPoint at(FWatermarkXSE->value(), FWatermarkYSE->value());
    FWatermarkImage->move(at);
    FWatermarkArea->resize(at.x() + FWatermarkImage->width(), at.y() + FWatermarkImage->height());
}

void TDefaultsForm::AnnotationActiveCBClick() {
    EnableAll(
        {FAnnotationFontB, FAnnotationXSE, FAnnotationYSE, FAnnotationGravityCB, FAnnotationTextE},
        FAnnotationActiveCB->isChecked());
}

void TDefaultsForm::AnnotationFontBClick() {
    const std::optional<TFontDialogChoice> chosen =
        FPrompts.PickFont({ToQFont(FAnnotationFont), ToQColor(FAnnotationFont.Colour)});
    if (!chosen)
        return;
    FAnnotationFont = FontChoiceOf(chosen->Font, ToTColor(chosen->Colour));
    ShowAnnotationFont();
}

void TDefaultsForm::ShowAnnotationFont() {
    // Without merging: the box shows what the output will hold, which uses this font alone.
    QFont font = ToQFont(FAnnotationFont);
    font.setStyleStrategy(QFont::NoFontMerging);
    FAnnotationTextE->setFont(font);
    const int height = QFontMetrics(font).height() + 8;
    FAnnotationTextE->setFixedHeight(
        std::clamp(height, FAnnotationTextE->minimumSizeHint().height(), MaxTextBoxHeight));
    QPalette palette = FAnnotationTextE->palette();
    palette.setColor(QPalette::Text, ToQColor(FAnnotationFont.Colour));
    FAnnotationTextE->setPalette(palette);
    ShowMissingCharacters();
}

void TDefaultsForm::ShowMissingCharacters() {
    const QString missing = MissingCharacters(FAnnotationTextE->text(), ToQFont(FAnnotationFont));
    FAnnotationGlyphsLabel->setVisible(!missing.isEmpty());
    FAnnotationGlyphsLabel->setText(
        QStringLiteral("The font has no letters for \"%1\": they will be missing.").arg(missing));
}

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

void TDefaultsFormOpener::ShowOptions(TOptionsHost& host, QWidget* parent) {
    auto* form = new TDefaultsForm(FContext, host, parent);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowModality(Qt::ApplicationModal);
    form->TakeSettings();
    form->show();
}
