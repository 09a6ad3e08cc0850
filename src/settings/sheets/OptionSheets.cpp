/*
 * Builds the option sheets that the main window's panel, the options dialog and the wizard share:
 * output, border, watermark and annotation, plus the border sample and two control factories. Each
 * sheet's constructor creates its controls and lays them out for the TSheetStyle it is given. Fill
 * copies a TSettings record into the controls and then reruns the sheet's enable and visibility
 * handlers, because the signals fire only on real changes. Collect writes the controls back. Some
 * values live outside any control: the border colour in the sample shape, the watermark path in
 * FFile and the annotation font in FAnnotationFont. Collect reads these from there.
 */
#include "settings/sheets/OptionSheets.h"

#include "engine/Picture.h"
#include "platform/FileAccess.h"
#include "platform/Prompts.h"
#include "settings/OptionLists.h"
#include "settings/dialogs/FormWidgets.h"
#include "settings/dialogs/PrefixKeyFilter.h"
#include "settings/sheets/SheetRules.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

const QString OutputFolderCaption = QStringLiteral("Select Output Folder");
const QString WatermarkDialogTitle = QStringLiteral("Watermark image");
// The annotation's text box grows with its font up to this; in the dialog its row always has
// this room, so that a font change never changes the dialog's size.
constexpr int MaxTextBoxHeight = 52;
constexpr int WatermarkPreviewHeight = 120;
constexpr int JPGQualityPointSize = 12;
// The panel's "..." buttons.
constexpr int EllipsisButtonWidth = 28;
// The fixed size of the border sample in the wizard layout; the other styles use TSampleShape's
// default size.
constexpr QSize WizardSampleSize{120, 72};

// The panel is only a few rows high: its sheets' contents sit close together.
template <class TLayout> TLayout* Fitted(TLayout* layout, TSheetStyle style) {
    // Only the panel style gets tight margins and spacing; the dialog and wizard keep the
    // toolkit's own.
    if (style == TSheetStyle::Panel) {
        layout->setContentsMargins(6, 4, 6, 4);
        layout->setSpacing(4);
    }
    return layout;
}

QGroupBox* PositionGroup(QSpinBox* x, QSpinBox* y, TSheetStyle style, QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Position"), parent);
    auto* grid = Fitted(new QGridLayout(group), style);
    grid->addWidget(MakeLabel(QStringLiteral("X:"), x, group), 0, 0);
    grid->addWidget(x, 0, 1);
    grid->addWidget(MakeLabel(QStringLiteral("Y:"), y, group), 1, 0);
    grid->addWidget(y, 1, 1);
    // In the dialog the spin boxes stretch across the group; in the panel they keep their own
    // width.
    if (style == TSheetStyle::Dialog)
        grid->setColumnStretch(1, 1);
    return group;
}

void SelectListIndex(QComboBox* list, int index) {
    list->setCurrentIndex(ClampListIndex(index, list->count()));
}

// Null entries are skipped, because some styles never create a control; the dialog's watermark
// sheet has no file edit, for example.
void EnableAll(std::initializer_list<QWidget*> controls, bool enabled) {
    for (QWidget* control : controls)
        if (control)
            control->setEnabled(enabled);
}

// A widget that keeps its place in the layout while hidden.
void KeepPlaceWhenHidden(QWidget* widget) {
    QSizePolicy keepPlace = widget->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(keepPlace);
}

} // namespace

// Fixed at the given size, and sizeHint returns that size, so layouts never stretch the sample.
TSampleShape::TSampleShape(QWidget* parent, QSize size)
    : QWidget(parent) {
    setFixedSize(size);
}

// Stores the width and colour and repaints. TBorderSheet keeps its colour only here, so Collect
// reads it back from PenColour.
void TSampleShape::SetPen(int width, TColor colour) {
    FPenWidth = width;
    FPenColour = colour;
    update();
}

QSize TSampleShape::sizeHint() const {
    return size();
}

// The whole box is painted in the border colour, then the inner rectangle in white. When
// SampleInnerRect is empty, as for a border too wide for the box, the box stays all colour.
void TSampleShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(FPenColour));
    const QRect inner = SampleInnerRect(size(), FPenWidth);
    if (!inner.isEmpty())
        painter.fillRect(inner, Qt::white);
}

// ---- Output ----

TOutputSheet::TOutputSheet(TSheetStyle style, const TSettings& record, TPrompts& prompts,
                           QWidget* parent)
    : QWidget(parent)
    , FRecord(record)
    , FPrompts(prompts) {
    setObjectName(QStringLiteral("OutputTS"));
    const bool panel = style == TSheetStyle::Panel;

    // The group's object name depends on the style; the radio buttons' names do not.
    FQualityGroup = Named(new QGroupBox(QStringLiteral("Resize quality"), this),
                          panel ? "ResizeQualityRG" : "ResizeQualityGB");
    FRQHighRB = Named(new QRadioButton(QStringLiteral("High (slow processing)"), FQualityGroup),
                      "RQHighRB");
    FRQLowRB =
        Named(new QRadioButton(QStringLiteral("Low (fast processing)"), FQualityGroup), "RQLowRB");
    auto* qualityLayout = Fitted(new QVBoxLayout(FQualityGroup), style);
    qualityLayout->addWidget(FRQHighRB);
    qualityLayout->addWidget(FRQLowRB);
    if (panel)
        qualityLayout->addStretch();

    // The folder can be set only through the browse button. The read-only edit takes the button
    // colour as its ground, so it does not look typeable.
    FOutputFolderEdit = Named(new QLineEdit(this), "OutputFolderEdit");
    FOutputFolderEdit->setReadOnly(true);
    QPalette buttonFace = FOutputFolderEdit->palette();
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    FOutputFolderEdit->setPalette(buttonFace);
    FOutputFolderB = MakeButton(panel ? QStringLiteral("...") : QStringLiteral("Browse..."),
                                "OutputFolderB", this);
    if (panel)
        FOutputFolderB->setFixedWidth(EllipsisButtonWidth);

    FOutputFormatCB = Named(new QComboBox(this), "OutputFormatCB");
    FOutputFormatCB->addItems(OutputFormatItems());

    FPrefixGroup = Named(
        new QGroupBox(panel ? QStringLiteral("Prefix") : QStringLiteral("File name prefix"), this),
        "PrefixIncludedRG");
    auto* custom =
        Named(new QRadioButton(QStringLiteral("Custom "), FPrefixGroup), "PrefixCustomRB");
    auto* fixed =
        Named(new QRadioButton(panel ? QStringLiteral("Default")
                                     : QStringLiteral("Default (Thumb_, Medium_, Large_)"),
                               FPrefixGroup),
              "PrefixDefaultRB");
    // Id 0 is the custom prefix and id 1 the default one. Fill and Collect map PREFIX_INCLUDED
    // true to id 1, so true means the default prefixes.
    FPrefixIncludedRG = new QButtonGroup(FPrefixGroup);
    FPrefixIncludedRG->addButton(custom, 0);
    FPrefixIncludedRG->addButton(fixed, 1);
    FCustomPrefixE = Named(new QLineEdit(FPrefixGroup), "CustomPrefixE");
    // The key filter is parented to the edit, so it is freed with the edit.
    FCustomPrefixE->installEventFilter(new TPrefixKeyFilter(FCustomPrefixE));
    auto* prefixLayout = Fitted(new QGridLayout(FPrefixGroup), style);
    if (panel) {
        prefixLayout->addWidget(custom, 0, 0);
        prefixLayout->addWidget(fixed, 0, 1);
        prefixLayout->addWidget(FCustomPrefixE, 1, 0, 1, 2);
        prefixLayout->setRowStretch(2, 1);
    } else {
        prefixLayout->addWidget(custom, 0, 0);
        prefixLayout->addWidget(FCustomPrefixE, 0, 1);
        prefixLayout->addWidget(fixed, 1, 0, 1, 2);
        prefixLayout->setColumnStretch(1, 1);
    }

    // Only the dialog layout sets FQualityRow and FColumn; in other styles AddBesideQuality and
    // AddBelow do nothing.
    if (panel)
        CreatePanelLayout();
    else
        CreateDialogLayout();

    // Connected after the items are added and after either layout has made the JPG quality
    // controls, so the handler never runs while FJPGQualityParts is still empty.
    connect(FOutputFormatCB, &QComboBox::currentIndexChanged, this,
            &TOutputSheet::OutputFormatCBChange);
    connect(FPrefixIncludedRG, &QButtonGroup::idToggled, this,
            &TOutputSheet::PrefixIncludedRGClick);
    connect(FOutputFolderB, &QPushButton::clicked, this,
            [this] { Guarded(FPrompts, [this] { OutputFolderBClick(); }); });
}

void TOutputSheet::CreatePanelLayout() {
    FJPGQualitySE = MakeSpin(QualitySpin, "JPGQualitySE", this);
    auto* qualityLabel =
        Named(MakeLabel(QStringLiteral("Quality:"), FJPGQualitySE, this), "JPGQualityLabel");
    // In the panel the label and the spin box are hidden and shown together; in the dialog, the
    // whole JPG group is.
    FJPGQualityParts = {qualityLabel, FJPGQualitySE};

    auto* output = Fitted(new QGridLayout, TSheetStyle::Panel);
    output->addWidget(MakeLabel(QStringLiteral("Output Folder:"), FOutputFolderEdit, this), 0, 0, 1,
                      4);
    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(2);
    folderRow->addWidget(FOutputFolderEdit, 1);
    folderRow->addWidget(FOutputFolderB);
    output->addLayout(folderRow, 1, 0, 1, 4);
    // The format's label over the format and the quality, so that the sheet fits beside the
    // side bar.
    output->addWidget(MakeLabel(QStringLiteral("Output image format:"), FOutputFormatCB, this), 2,
                      0, 1, 4);
    output->addWidget(FOutputFormatCB, 3, 0);
    output->addWidget(qualityLabel, 3, 1, Qt::AlignRight);
    output->addWidget(FJPGQualitySE, 3, 2);
    output->setColumnStretch(3, 1);
    output->setRowStretch(4, 1);

    auto* layout = Fitted(new QHBoxLayout(this), TSheetStyle::Panel);
    layout->addWidget(FQualityGroup);
    layout->addLayout(output, 1);
    layout->addWidget(FPrefixGroup);
}

void TOutputSheet::CreateDialogLayout() {
    auto* top = new QHBoxLayout;
    top->addWidget(FQualityGroup);
    // Kept so that AddBesideQuality can add to this row later.
    FQualityRow = top;

    auto* folder = new QGridLayout;
    folder->addWidget(MakeLabel(QStringLiteral("Output Folder:"), FOutputFolderEdit, this), 0, 0, 1,
                      2);
    folder->addWidget(FOutputFolderEdit, 1, 0);
    folder->addWidget(FOutputFolderB, 1, 1);

    auto* format = new QVBoxLayout;
    format->addWidget(MakeLabel(QStringLiteral("Output image format:"), FOutputFormatCB, this));
    format->addWidget(FOutputFormatCB);
    format->addStretch();

    auto* quality = Named(new QGroupBox(QStringLiteral("JPG quality"), this), "JPGQualityGB");
    // Hidden for the other formats without the rest of the sheet moving.
    KeepPlaceWhenHidden(quality);
    FJPGQualitySE = MakeSpin(QualitySpin, "JPGQualitySE", quality);
    QFont large = FJPGQualitySE->font();
    large.setPointSize(JPGQualityPointSize);
    FJPGQualitySE->setFont(large);
    auto* note =
        Named(new QLabel(QStringLiteral("Note: Higher quality causes greater image size"), quality),
              "JPGQualityNote");
    note->setWordWrap(true);
    auto* jpgLayout = new QHBoxLayout(quality);
    jpgLayout->addWidget(FJPGQualitySE, 0, Qt::AlignTop);
    jpgLayout->addWidget(note, 1);
    FJPGQualityParts = {quality};

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(16);
    bottom->addLayout(format);
    bottom->addWidget(quality, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(folder);
    layout->addWidget(FPrefixGroup);
    layout->addLayout(bottom);
    layout->addStretch();
    FColumn = layout;
}

// Stretch factor 1, so the added widget takes the row's spare width beside the quality group.
void TOutputSheet::AddBesideQuality(QWidget* widget) {
    if (FQualityRow)
        FQualityRow->addWidget(widget, 1);
}

// count() - 1 is the stretch's index, so widgets land in call order. With top, folder, prefix,
// bottom and stretch present, the first call inserts at 4 and the next at 5.
void TOutputSheet::AddBelow(QWidget* widget) {
    // Above the closing stretch.
    if (FColumn)
        FColumn->insertWidget(FColumn->count() - 1, widget);
}

// Both quality buttons are set explicitly, and RQ_HIGH false checks Low.
void TOutputSheet::Fill(const TSettings& s) {
    FRQHighRB->setChecked(s.RQ_HIGH);
    FRQLowRB->setChecked(!s.RQ_HIGH);
    FOutputFolderEdit->setText(s.OUTPUT_FOLDER);
    // true selects id 1, the default prefix; false selects id 0, the custom one.
    FPrefixIncludedRG->button(s.PREFIX_INCLUDED ? 1 : 0)->setChecked(true);
    FCustomPrefixE->setText(s.CUSTOM_PREFIX);
    // An unknown format shows as JPG, what a run writes for it.
    FOutputFormatCB->setCurrentIndex(std::max(0, OutputFormatIndex(s.OUTPUT_FORMAT)));
    FJPGQualitySE->setValue(ClampToSpin(s.JPG_QUALITY, QualitySpin));
    // Called directly, as the index and the radio buttons may not have changed and then emit
    // nothing.
    OutputFormatCBChange();
    PrefixIncludedRGClick();
}

void TOutputSheet::Collect(TSettings& s) const {
    s.RQ_HIGH = FRQHighRB->isChecked();
    s.OUTPUT_FOLDER = FOutputFolderEdit->text();
    s.PREFIX_INCLUDED = FPrefixIncludedRG->checkedId() == 1;
    s.CUSTOM_PREFIX = FCustomPrefixE->text();
    // The format is stored as its list text, not as an index, and Fill maps it back through
    // OutputFormatIndex.
    s.OUTPUT_FORMAT = FOutputFormatCB->currentText();
    s.JPG_QUALITY = FJPGQualitySE->value();
}

void TOutputSheet::OutputFormatCBChange() {
    const bool shown = QualityShown(FOutputFormatCB->currentText());
    for (QWidget* part : FJPGQualityParts)
        part->setVisible(shown);
}

void TOutputSheet::PrefixIncludedRGClick() {
    FCustomPrefixE->setEnabled(FPrefixIncludedRG->checkedId() != 1);
}

// The picker starts from the record's folder. A cancelled picker leaves the edit as it was; a
// chosen folder gets a trailing slash.
void TOutputSheet::OutputFolderBClick() {
    const std::optional<QString> chosen =
        FPrompts.PickFolder({OutputFolderCaption, FRecord.OUTPUT_FOLDER, true});
    if (chosen)
        FOutputFolderEdit->setText(WithTrailingSlash(*chosen));
}

// ---- Border ----

TBorderSheet::TBorderSheet(TSheetStyle style, TPrompts& prompts, QWidget* parent)
    : QWidget(parent)
    , FPrompts(prompts) {
    setObjectName(QStringLiteral("BorderTS"));
    FBorderUseCB =
        Named(new QCheckBox(QStringLiteral("Add border after resizing"), this), "BorderUseCB");
    const QString colourText = QStringLiteral("Change border color ...");
    const QString widthText = QStringLiteral("Border width (px):");

    // Three layouts of the same controls: one grid for the panel, a separate builder for the
    // wizard, and options beside a sample group for the dialog.
    if (style == TSheetStyle::Panel) {
        FBorderWidthSE = MakeSpin(BorderWidthSpin, "BorderWidthSE", this);
        FBorderColorB = MakeButton(colourText, "BorderColorB", this);
        FSampleShape = Named(new TSampleShape(this), "SampleShape");
        auto* grid = Fitted(new QGridLayout(this), style);
        grid->addWidget(FBorderUseCB, 0, 0, 1, 2);
        grid->addWidget(MakeLabel(widthText, FBorderWidthSE, this), 1, 0);
        grid->addWidget(FBorderWidthSE, 1, 1);
        grid->addWidget(FBorderColorB, 2, 0, 1, 2, Qt::AlignLeft);
        grid->addWidget(FSampleShape, 0, 2, 3, 1, Qt::AlignLeft | Qt::AlignTop);
        grid->setColumnStretch(3, 1);
        grid->setRowStretch(3, 1);
    } else if (style == TSheetStyle::Wizard) {
        CreateWizardLayout();
    } else {
        auto* options =
            Named(new QGroupBox(QStringLiteral("Border options"), this), "BorderOptionsGB");
        FBorderWidthSE = MakeSpin(BorderWidthSpin, "BorderWidthSE", options);
        FBorderColorB = MakeButton(colourText, "BorderColorB", options);
        auto* optionsGrid = new QGridLayout(options);
        optionsGrid->addWidget(MakeLabel(widthText, FBorderWidthSE, options), 0, 0);
        optionsGrid->addWidget(FBorderWidthSE, 0, 1);
        optionsGrid->addWidget(FBorderColorB, 1, 0, 1, 2, Qt::AlignLeft);
        optionsGrid->setColumnStretch(2, 1);
        optionsGrid->setRowStretch(2, 1);

        auto* sample = Named(new QGroupBox(QStringLiteral("Sample"), this), "SampleGB");
        FSampleShape = Named(new TSampleShape(sample), "SampleShape");
        auto* sampleLayout = new QVBoxLayout(sample);
        sampleLayout->addWidget(FSampleShape, 0, Qt::AlignCenter);

        auto* row = new QHBoxLayout;
        row->addWidget(options, 1);
        row->addWidget(sample);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(FBorderUseCB);
        layout->addLayout(row);
        layout->addStretch();
    }

    connect(FBorderUseCB, &QCheckBox::toggled, this, &TBorderSheet::BorderUseCBClick);
    // A width change redraws the sample and keeps its current colour.
    connect(FBorderWidthSE, &QSpinBox::valueChanged, this,
            [this](int width) { FSampleShape->SetPen(width, FSampleShape->PenColour()); });
    connect(FBorderColorB, &QPushButton::clicked, this,
            [this] { Guarded(FPrompts, [this] { BorderColorBClick(); }); });
}

void TBorderSheet::CreateWizardLayout() {
    FBorderWidthSE = Named(new QSpinBox(this), "BorderWidthSE");
    FBorderWidthSE->setRange(BorderWidthSpin.Min, BorderWidthSpin.Max);
    FBorderWidthSE->setSingleStep(BorderWidthSpin.Step);
    FBorderWidthSE->setMinimumWidth(80);
    FBorderColorB = MakeButton(QStringLiteral("Change border color..."), "BorderColorButton", this);
    auto* sampleGroup = Named(new QGroupBox(QStringLiteral("Sample"), this), "SampleGroup");
    FSampleShape = Named(new TSampleShape(sampleGroup, WizardSampleSize), "SampleShape");
    auto* sampleLayout = new QVBoxLayout(sampleGroup);
    sampleLayout->setContentsMargins(10, 6, 10, 10);
    sampleLayout->addWidget(FSampleShape, 0, Qt::AlignCenter);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(FBorderUseCB, 0, 0, 1, 2);
    grid->addWidget(MakeLabel(QStringLiteral("Border width (px)"), FBorderWidthSE, this), 1, 0);
    grid->addWidget(FBorderWidthSE, 1, 1);
    grid->addWidget(FBorderColorB, 2, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(sampleGroup, 0, 2, 4, 1, Qt::AlignTop);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
}

// The width is set first. Its valueChanged repaints the sample with the old colour, and the next
// line repaints it with the clamped width and the record's colour.
void TBorderSheet::Fill(const TSettings& s) {
    FBorderWidthSE->setValue(ClampToSpin(s.BORDER_WIDTH, BorderWidthSpin));
    FSampleShape->SetPen(FBorderWidthSE->value(), s.BORDER_COLOR);
    FBorderUseCB->setChecked(s.BORDER_USE);
    // Called directly, because setChecked emits toggled only on a change.
    BorderUseCBClick();
}

void TBorderSheet::Collect(TSettings& s) const {
    s.BORDER_USE = FBorderUseCB->isChecked();
    s.BORDER_WIDTH = FBorderWidthSE->value();
    s.BORDER_COLOR = FSampleShape->PenColour();
}

bool TBorderSheet::Active() const {
    return FBorderUseCB->isChecked();
}

void TBorderSheet::BorderUseCBClick() {
    EnableAll({FBorderWidthSE, FBorderColorB}, FBorderUseCB->isChecked());
}

// A cancelled colour picker leaves the sample and the stored colour unchanged.
void TBorderSheet::BorderColorBClick() {
    const std::optional<QColor> chosen = FPrompts.PickColour(ToQColor(FSampleShape->PenColour()));
    if (chosen)
        FSampleShape->SetPen(FSampleShape->PenWidth(), ToTColor(*chosen));
}

// ---- Watermark ----

TWatermarkSheet::TWatermarkSheet(TSheetStyle style, TPrompts& prompts,
                                 const TPictureFormats* pictures, QWidget* parent)
    : QWidget(parent)
    , FPrompts(prompts)
    , FPictures(style == TSheetStyle::Dialog ? pictures : nullptr) {
    setObjectName(QStringLiteral("WatermarkTS"));
    FWatermarkActiveCB = Named(new QCheckBox(QStringLiteral("Add watermark after resizing"), this),
                               "WatermarkActiveCB");
    FWatermarkXSE = MakeSpin(PositionSpin, "WatermarkXSE", this);
    FWatermarkYSE = MakeSpin(PositionSpin, "WatermarkYSE", this);
    FWatermarkOperatorCB = Named(new QComboBox(this), "WatermarkOperatorCB");
    FWatermarkOperatorCB->addItems(ComposeOperatorNames());
    FWatermarkOperatorCB->setMaxVisibleItems(16);

    if (style == TSheetStyle::Panel) {
        FWatermarkFileE = Named(new QLineEdit(this), "WatermarkFileE");
        FChooseFileB = MakeButton(QStringLiteral("..."), "WatermarkFileB", this);
        FChooseFileB->setFixedWidth(EllipsisButtonWidth);

        auto* left = Fitted(new QGridLayout, style);
        left->setContentsMargins(0, 0, 0, 0);
        left->addWidget(FWatermarkActiveCB, 0, 0, 1, 3);
        left->addWidget(MakeLabel(QStringLiteral("File:"), FWatermarkFileE, this), 1, 0);
        left->addWidget(FWatermarkFileE, 1, 1);
        left->addWidget(FChooseFileB, 1, 2);
        left->addWidget(MakeLabel(QStringLiteral("Compose type:"), FWatermarkOperatorCB, this), 2,
                        0);
        left->addWidget(FWatermarkOperatorCB, 2, 1, 1, 2, Qt::AlignLeft);
        left->setRowStretch(3, 1);

        auto* layout = Fitted(new QHBoxLayout(this), style);
        layout->addLayout(left, 1);
        layout->addWidget(PositionGroup(FWatermarkXSE, FWatermarkYSE, style, this), 0,
                          Qt::AlignTop);
        // A typed file counts as chosen.
        connect(FWatermarkFileE, &QLineEdit::textChanged, this,
                [this](const QString& text) { FFile = text; });
    } else {
        FChooseFileB = MakeButton(QStringLiteral("Change image..."), "WatermarkImageB", this);
        auto* top = new QHBoxLayout;
        top->addWidget(FWatermarkActiveCB);
        top->addStretch();
        top->addWidget(FChooseFileB);

        auto* compose = new QVBoxLayout;
        compose->addWidget(MakeLabel(QStringLiteral("Compose type:"), FWatermarkOperatorCB, this));
        compose->addWidget(FWatermarkOperatorCB);
        compose->addStretch();
        auto* middle = new QHBoxLayout;
        middle->addWidget(PositionGroup(FWatermarkXSE, FWatermarkYSE, style, this));
        middle->addLayout(compose);
        middle->addStretch();

        // The inner widget is not resized by the scroll area; PlacePreview sizes it. A picture
        // placed beyond the 120-pixel-high box can therefore be scrolled to.
        FWatermarkSB = Named(new QScrollArea(this), "WatermarkSB");
        FWatermarkSB->setWidgetResizable(false);
        FWatermarkSB->setFixedHeight(WatermarkPreviewHeight);
        FWatermarkArea = new QWidget;
        FWatermarkImage = Named(new QLabel(FWatermarkArea), "WatermarkImage");
        FWatermarkSB->setWidget(FWatermarkArea);

        auto* note =
            Named(new QLabel(QStringLiteral("Note: For the best results for applying watermark "
                                            "with transparent sections we suggest using PNG "
                                            "format images."),
                             this),
                  "WatermarkNote");
        QFont bold = note->font();
        bold.setBold(true);
        note->setFont(bold);
        note->setWordWrap(true);

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(top);
        layout->addLayout(middle);
        layout->addWidget(FWatermarkSB);
        layout->addWidget(note);
        layout->addStretch();

        // In the dialog, moving X or Y moves the preview at once.
        connect(FWatermarkXSE, &QSpinBox::valueChanged, this, &TWatermarkSheet::PlacePreview);
        connect(FWatermarkYSE, &QSpinBox::valueChanged, this, &TWatermarkSheet::PlacePreview);
    }

    connect(FWatermarkActiveCB, &QCheckBox::toggled, this,
            &TWatermarkSheet::WatermarkActiveCBClick);
    connect(FChooseFileB, &QPushButton::clicked, this,
            [this] { Guarded(FPrompts, [this] { ChooseFileClick(); }); });
}

void TWatermarkSheet::Fill(const TSettings& s) {
    FWatermarkActiveCB->setChecked(s.WATERMARK_ACTIVE);
    // FFile is set before the edit text. In the panel, the edit's textChanged then writes the same
    // path back into FFile.
    FFile = s.WATERMARK_FILE;
    if (FWatermarkFileE)
        FWatermarkFileE->setText(FFile);
    FWatermarkXSE->setValue(ClampToSpin(s.WATERMARK_X, PositionSpin));
    FWatermarkYSE->setValue(ClampToSpin(s.WATERMARK_Y, PositionSpin));
    // A stored file that gives no picture leaves the preview empty, without a word.
    LoadPreview(FFile);
    // The stored operator index goes through SelectListIndex, which passes it and the list's count
    // to ClampListIndex before selecting.
    SelectListIndex(FWatermarkOperatorCB, s.WATERMARK_OPERATOR);
    WatermarkActiveCBClick();
}

void TWatermarkSheet::Collect(TSettings& s) const {
    s.WATERMARK_ACTIVE = FWatermarkActiveCB->isChecked();
    s.WATERMARK_FILE = FFile;
    s.WATERMARK_X = FWatermarkXSE->value();
    s.WATERMARK_Y = FWatermarkYSE->value();
    // The operator is stored as its list index.
    s.WATERMARK_OPERATOR = FWatermarkOperatorCB->currentIndex();
}

bool TWatermarkSheet::Active() const {
    return FWatermarkActiveCB->isChecked();
}

void TWatermarkSheet::WatermarkActiveCBClick() {
    EnableAll({FWatermarkFileE, FChooseFileB, FWatermarkXSE, FWatermarkYSE, FWatermarkOperatorCB},
              FWatermarkActiveCB->isChecked());
}

// The file dialog opens in the current file's folder, or with an empty folder when no file is set.
// Only the first chosen path is used, made absolute.
void TWatermarkSheet::ChooseFileClick() {
    const QString folder = FFile.isEmpty() ? QString() : QFileInfo(FFile).absolutePath();
    const QStringList chosen =
        FPrompts.OpenFiles({WatermarkDialogTitle, PictureDialogFilter, folder, false});
    if (chosen.isEmpty())
        return;
    // The chosen file is kept even when it shows nothing: a run tells what is wrong with it.
    FFile = QFileInfo(chosen.constFirst()).absoluteFilePath();
    if (FWatermarkFileE)
        FWatermarkFileE->setText(FFile);
    // The warning needs the picture classes, so it appears only in the dialog style.
    if (FPictures && !LoadPreview(FFile))
        MessageDlg(FPrompts, InvalidWatermarkText, TPromptIcon::Error, pbOk);
}

// Returns false at once without picture classes or the preview label. Otherwise it loads the file
// through the picture classes; a load that throws or gives an empty picture leaves the bitmap
// null, and the preview then stays empty.
bool TWatermarkSheet::LoadPreview(const QString& path) {
    if (!FPictures || !FWatermarkImage)
        return false;
    TBitmap bitmap;
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        try {
            const std::unique_ptr<TGraphic> picture = FPictures->LoadPicture(path);
            if (picture && !picture->GetEmpty())
                picture->AssignTo(bitmap);
        } catch (const std::exception&) {
            bitmap = TBitmap();
        }
    }
    QImage shown;
    if (!bitmap.isNull()) {
        // The picture classes hand over colours only; the toolkit's reader gives the
        // transparency, shown over a checkerboard as the run will let the photo through.
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage withAlpha = reader.read();
        shown = OverCheckerboard(
            withAlpha.size() == bitmap.size() && withAlpha.hasAlphaChannel() ? withAlpha : bitmap);
    }
    FWatermarkImage->setPixmap(shown.isNull() ? QPixmap() : QPixmap::fromImage(shown));
    // With no picture the label is shrunk to 0×0. The area then ends at (X, Y), and an old picture
    // leaves nothing behind.
    FWatermarkImage->adjustSize();
    if (shown.isNull())
        FWatermarkImage->resize(0, 0);
    PlacePreview();
    return !shown.isNull();
}

// Sizes the scrolled area to the offset plus the picture: X = 10, Y = 20 and a 50×30 picture give
// a 60×50 area.
void TWatermarkSheet::PlacePreview() {
    if (!FWatermarkImage)
        return;
    // The picture stands at (X, Y) in its box, as the watermark does on the output.
    const QPoint at(FWatermarkXSE->value(), FWatermarkYSE->value());
    FWatermarkImage->move(at);
    FWatermarkArea->resize(at.x() + FWatermarkImage->width(), at.y() + FWatermarkImage->height());
}

// ---- Annotation ----

TAnnotationSheet::TAnnotationSheet(TSheetStyle style, TPrompts& prompts, QWidget* parent)
    : QWidget(parent)
    , FPrompts(prompts) {
    setObjectName(QStringLiteral("AnnotationTS"));
    const bool panel = style == TSheetStyle::Panel;
    FAnnotationActiveCB = Named(
        new QCheckBox(QStringLiteral("Add annotation after resizing"), this), "AnnotationActiveCB");
    FAnnotationFontB =
        MakeButton(panel ? QStringLiteral("Font...") : QStringLiteral("Change font..."),
                   "AnnotationFontB", this);
    FAnnotationXSE = MakeSpin(PositionSpin, "AnnotationXSE", this);
    FAnnotationYSE = MakeSpin(PositionSpin, "AnnotationYSE", this);
    FAnnotationGravityCB = Named(new QComboBox(this), "AnnotationGravityCB");
    FAnnotationGravityCB->addItems(GravityNames());
    FAnnotationGlyphsLabel = Named(new QLabel(this), "AnnotationGlyphsLabel");
    FAnnotationGlyphsLabel->setWordWrap(true);
    // Hidden until ShowMissingCharacters finds letters that the font cannot draw.
    FAnnotationGlyphsLabel->hide();

    if (panel) {
        FAnnotationTextE = Named(new QLineEdit(this), "AnnotationTextMemo");
        auto* left = Fitted(new QGridLayout, style);
        left->setContentsMargins(0, 0, 0, 0);
        left->addWidget(FAnnotationActiveCB, 0, 0, 1, 2);
        left->addWidget(FAnnotationFontB, 0, 2, Qt::AlignRight);
        left->addWidget(MakeLabel(QStringLiteral("Text:"), FAnnotationTextE, this), 1, 0);
        left->addWidget(FAnnotationTextE, 1, 1, 1, 2);
        left->addWidget(MakeLabel(QStringLiteral("Gravity:"), FAnnotationGravityCB, this), 2, 0);
        left->addWidget(FAnnotationGravityCB, 2, 1, Qt::AlignLeft);
        left->addWidget(FAnnotationGlyphsLabel, 3, 0, 1, 3);
        left->setColumnStretch(1, 1);
        left->setRowStretch(4, 1);

        auto* layout = Fitted(new QHBoxLayout(this), style);
        layout->addLayout(left, 1);
        layout->addWidget(PositionGroup(FAnnotationXSE, FAnnotationYSE, style, this), 0,
                          Qt::AlignTop);
    } else {
        auto* top = new QHBoxLayout;
        top->addWidget(FAnnotationActiveCB);
        top->addStretch();
        top->addWidget(FAnnotationFontB);

        auto* gravity = new QVBoxLayout;
        gravity->addWidget(
            MakeLabel(QStringLiteral("Position gravity:"), FAnnotationGravityCB, this));
        gravity->addWidget(FAnnotationGravityCB);
        gravity->addStretch();
        auto* middle = new QHBoxLayout;
        middle->addWidget(PositionGroup(FAnnotationXSE, FAnnotationYSE, style, this));
        middle->addLayout(gravity);
        middle->addStretch();

        // The text box sits at the top of a row as high as its largest font needs.
        auto* textRow = new QWidget(this);
        textRow->setFixedHeight(MaxTextBoxHeight);
        FAnnotationTextE = Named(new QLineEdit(textRow), "AnnotationTextE");
        auto* textLayout = new QHBoxLayout(textRow);
        textLayout->setContentsMargins(0, 0, 0, 0);
        textLayout->addWidget(FAnnotationTextE, 0, Qt::AlignTop);
        // In the dialog the warning keeps its room while hidden, so its appearing never resizes
        // the sheet.
        KeepPlaceWhenHidden(FAnnotationGlyphsLabel);

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(top);
        layout->addLayout(middle);
        layout->addWidget(MakeLabel(QStringLiteral("Text:"), FAnnotationTextE, this));
        layout->addWidget(textRow);
        layout->addWidget(FAnnotationGlyphsLabel);
        layout->addStretch();
    }

    connect(FAnnotationActiveCB, &QCheckBox::toggled, this,
            &TAnnotationSheet::AnnotationActiveCBClick);
    connect(FAnnotationFontB, &QPushButton::clicked, this,
            [this] { Guarded(FPrompts, [this] { AnnotationFontBClick(); }); });
    // Any text change rechecks the letters against the current font.
    connect(FAnnotationTextE, &QLineEdit::textChanged, this,
            &TAnnotationSheet::ShowMissingCharacters);
}

void TAnnotationSheet::Fill(const TSettings& s) {
    FAnnotationActiveCB->setChecked(s.ANNOTATION_ACTIVE);
    FAnnotationXSE->setValue(ClampToSpin(s.ANNOTATION_X, PositionSpin));
    FAnnotationYSE->setValue(ClampToSpin(s.ANNOTATION_Y, PositionSpin));
    SelectListIndex(FAnnotationGravityCB, s.ANNOTATION_GRAVITY);
    // setText runs ShowMissingCharacters with the previous font; ShowAnnotationFont below checks
    // again with the record's font.
    FAnnotationTextE->setText(s.ANNOTATION_TEXT);
    FAnnotationFont = SettingsToFont(s);
    ShowAnnotationFont();
    // Called directly, because setChecked emits toggled only on a change.
    AnnotationActiveCBClick();
}

void TAnnotationSheet::Collect(TSettings& s) const {
    s.ANNOTATION_ACTIVE = FAnnotationActiveCB->isChecked();
    s.ANNOTATION_X = FAnnotationXSE->value();
    s.ANNOTATION_Y = FAnnotationYSE->value();
    s.ANNOTATION_GRAVITY = FAnnotationGravityCB->currentIndex();
    s.ANNOTATION_TEXT = FAnnotationTextE->text();
    // The font is written from FAnnotationFont, the last choice, and not from the text box's font,
    // which has font merging turned off.
    FontToSettings(FAnnotationFont, s);
}

bool TAnnotationSheet::Active() const {
    return FAnnotationActiveCB->isChecked();
}

void TAnnotationSheet::AnnotationActiveCBClick() {
    EnableAll(
        {FAnnotationFontB, FAnnotationTextE, FAnnotationXSE, FAnnotationYSE, FAnnotationGravityCB},
        FAnnotationActiveCB->isChecked());
}

// A cancelled font dialog keeps the old font and colour.
void TAnnotationSheet::AnnotationFontBClick() {
    const std::optional<TFontDialogChoice> chosen =
        FPrompts.PickFont({ToQFont(FAnnotationFont), ToQColor(FAnnotationFont.Colour)});
    if (!chosen)
        return;
    FAnnotationFont = FontChoiceOf(chosen->Font, ToTColor(chosen->Colour));
    ShowAnnotationFont();
}

void TAnnotationSheet::ShowAnnotationFont() {
    // Without merging: the box shows what the output will hold, which uses this font alone.
    QFont font = ToQFont(FAnnotationFont);
    font.setStyleStrategy(QFont::NoFontMerging);
    FAnnotationTextE->setFont(font);
    // Tall enough for the letters, up to what the sheet has room for.
    const int height = QFontMetrics(font).height() + 8;
    FAnnotationTextE->setFixedHeight(
        std::clamp(height, FAnnotationTextE->minimumSizeHint().height(), MaxTextBoxHeight));
    ShowTextColours();
    ShowMissingCharacters();
}

void TAnnotationSheet::ShowTextColours() {
    // The text in its own colour, on the box's usual ground unless the colour would vanish there.
    const QColor text = ToQColor(FAnnotationFont.Colour);
    // The ground comes from the application palette for this widget, not from the widget's own
    // palette, which ShowTextColours has already changed.
    const QColor ground = QApplication::palette(FAnnotationTextE).color(QPalette::Base);
    QPalette palette = FAnnotationTextE->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, TextBoxBackground(text, ground));
    FAnnotationTextE->setPalette(palette);
}

// Recomputes the colours when the sheet's palette changes, so the text box follows a new desktop
// scheme.
void TAnnotationSheet::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new desktop scheme gives a new usual ground.
    if (event->type() == QEvent::PaletteChange)
        ShowTextColours();
}

// The label is shown only when some letters are missing; its text is rewritten every time, shown
// or not.
void TAnnotationSheet::ShowMissingCharacters() {
    const QString missing = MissingCharacters(FAnnotationTextE->text(), ToQFont(FAnnotationFont));
    FAnnotationGlyphsLabel->setVisible(!missing.isEmpty());
    FAnnotationGlyphsLabel->setText(
        QStringLiteral("The font has no letters for \"%1\": they will be missing.").arg(missing));
}

// Sets the range and step from a TSpinRange; the value starts at the range's minimum until a Fill
// sets it.
QSpinBox* MakeSpin(const TSpinRange& range, const char* name, QWidget* parent) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(range.Min, range.Max);
    spin->setSingleStep(range.Step);
    return spin;
}

QPushButton* MakeButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = Named(new QPushButton(text, parent), name);
    // Not auto-default, so pressing Enter in a dialog never triggers these buttons by focus.
    button->setAutoDefault(false);
    return button;
}
