#include "mainwindow/fastoptions/FastOptionsPanel.h"

#include "mainwindow/fastoptions/FastOptionsRules.h"
#include "settings/OptionLists.h"
#include "settings/dialogs/FormWidgets.h"
#include "settings/dialogs/VisualSizerForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A tab's contents sit close together: the panel is only a few rows high.
template <class TLayout> TLayout* Tight(TLayout* layout) {
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    return layout;
}

} // namespace

TFastOptionsPanel::TFastOptionsPanel(TSettings& settings, TPrompts& prompts, QWidget* parent)
    : QWidget(parent)
    , FSettings(settings)
    , FPrompts(prompts) {
    setObjectName(QStringLiteral("FastOptionsPanel"));
    FFastOptionsPC = Named(new QTabWidget(this), "FastOptionsPC");
    FFastOptionsPC->setDocumentMode(false);
    FOutputSheet = new TOutputSheet(TSheetStyle::Panel, FSettings, FPrompts);
    FBorderSheet = new TBorderSheet(TSheetStyle::Panel, FPrompts);
    FWatermarkSheet = new TWatermarkSheet(TSheetStyle::Panel, FPrompts, nullptr);
    FAnnotationSheet = new TAnnotationSheet(TSheetStyle::Panel, FPrompts);
    FFastOptionsPC->addTab(FOutputSheet, QStringLiteral("Output"));
    FFastOptionsPC->addTab(CreateSizeSheet(), QStringLiteral("Size"));
    FFastOptionsPC->addTab(FBorderSheet, QStringLiteral("Border"));
    FFastOptionsPC->addTab(FWatermarkSheet, QStringLiteral("Watermark"));
    FFastOptionsPC->addTab(FAnnotationSheet, QStringLiteral("Annotation"));
    FFastOptionsPC->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FFastOptionsPC);

    // Until the first fill the controls show the record's defaults.
    FillOptionsPanel(TSettings());
}

QWidget* TFastOptionsPanel::CreateSizeSheet() {
    auto* sheet = Named(new QWidget, "SizeTS");
    FOutputDimCB = Named(new QComboBox(sheet), "OutputDimCB");
    FOutputDimCB->addItems(OutputDimensionItems());
    FProcessSizeCB =
        Named(new QCheckBox(QStringLiteral("Include in resizing"), sheet), "ProcessSizeCB");
    FWidthSE = MakeSpin(SizeSpin, "WidthSE", sheet);
    FHeightSE = MakeSpin(SizeSpin, "HeightSE", sheet);
    FSizeButton = Named(new QPushButton(QStringLiteral("Size Tool"), sheet), "SizeButton");

    auto* grid = Tight(new QGridLayout(sheet));
    grid->addWidget(MakeLabel(QStringLiteral("Output dimensions:"), FOutputDimCB, sheet), 0, 0);
    grid->addWidget(FOutputDimCB, 0, 1);
    grid->addWidget(FProcessSizeCB, 0, 2, 1, 2);
    grid->addWidget(MakeLabel(QStringLiteral("Width (px):"), FWidthSE, sheet), 1, 0);
    grid->addWidget(FWidthSE, 1, 1);
    grid->addWidget(MakeLabel(QStringLiteral("Height (px):"), FHeightSE, sheet), 2, 0);
    grid->addWidget(FHeightSE, 2, 1);
    grid->addWidget(FSizeButton, 2, 2);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(3, 1);

    // Only a choice of the user changes the shown size; a fill sets the list quietly.
    connect(FOutputDimCB, &QComboBox::activated, this, &TFastOptionsPanel::OutputDimCBChange);
    connect(FSizeButton, &QPushButton::clicked, this, &TFastOptionsPanel::SizeButtonClick);
    return sheet;
}

void TFastOptionsPanel::FillOptionsPanel(const TSettings& settings) {
    FOutputSheet->Fill(settings);
    FBorderSheet->Fill(settings);
    FWatermarkSheet->Fill(settings);
    FAnnotationSheet->Fill(settings);

    FOutputDimCB->setCurrentIndex(ShownLarge);
    FShownSize = ShownLarge;
    ShowSizeValues(settings, ShownLarge);
}

void TFastOptionsPanel::CollectOptionsPanel(TSettings& settings) const {
    FOutputSheet->Collect(settings);
    StoreShownSizeValues(settings, FShownSize,
                         {FWidthSE->value(), FHeightSE->value(), FProcessSizeCB->isChecked()});
    FBorderSheet->Collect(settings);
    FWatermarkSheet->Collect(settings);
    FAnnotationSheet->Collect(settings);
}

void TFastOptionsPanel::ShowSizeValues(const TSettings& settings, int shownSize) {
    const TSizeValues values = ShownSizeValues(settings, shownSize);
    FWidthSE->setValue(ClampToSpin(values.Width, SizeSpin));
    FHeightSE->setValue(ClampToSpin(values.Height, SizeSpin));
    FProcessSizeCB->setChecked(values.Include);
}

quint8 TFastOptionsPanel::AddDecorationFlags(quint8 flags) const {
    return ::AddDecorationFlags(flags, FBorderSheet->Active(), FWatermarkSheet->Active(),
                                FAnnotationSheet->Active());
}

void TFastOptionsPanel::OutputDimCBChange(int index) {
    if (index == FShownSize)
        return;
    CollectOptionsPanel(FSettings);
    FShownSize = index;
    ShowSizeValues(index);
}

void TFastOptionsPanel::SizeButtonClick() {
    if (!FSizeTool)
        return;
    int width = FWidthSE->value();
    int height = FHeightSE->value();
    if (!FSizeTool->ShowSizeTool(width, height))
        return;
    FWidthSE->setValue(ClampToSpin(width, SizeSpin));
    FHeightSE->setValue(ClampToSpin(height, SizeSpin));
}
