/*
 * Shows the output, size, border, watermark and annotation options as tabs, with a preset row
 * above them, and moves values between the controls and a settings record. FillOptionsPanel writes
 * a record into every control and CollectOptionsPanel reads the controls back. The size tab shows
 * one output size at a time, and its values are collected under FShownSize before another size is
 * shown. Every control edit calls PresetsEdited, which compares the panel's settings with the
 * snapshot taken when a preset was chosen and sets the preset list to that preset or to item 0.
 * The preset handlers do nothing until SetPresets supplies a store.
 */
#include "mainwindow/fastoptions/FastOptionsPanel.h"

#include "mainwindow/fastoptions/FastOptionsRules.h"
#include "platform/Prompts.h"
#include "settings/OptionLists.h"
#include "settings/Presets.h"
#include "settings/dialogs/FormWidgets.h"
#include "settings/dialogs/VisualSizerForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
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
    // The sheets are all built before WatchEdits, which finds their controls as children of the
    // tab widget; a control added to a tab afterwards is not watched.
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
    WatchEdits();
    // The presets head the panel: beside the tabs they would push the tabs into scrolling.
    FPresetBar = CreatePresetBar();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FPresetBar);
    layout->addWidget(FFastOptionsPC);

    // Until the first fill the controls show the record's defaults.
    FillOptionsPanel(TSettings());
}

QWidget* TFastOptionsPanel::CreatePresetBar() {
    auto* bar = Named(new QWidget(this), "PresetBar");
    FPresetCB = Named(new QComboBox(bar), "PresetCB");
    FPresetCB->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FPresetCB->setMinimumContentsLength(12);
    FSavePresetBtn = Named(new QToolButton(bar), "SavePresetBtn");
    FSavePresetBtn->setText(QStringLiteral("Save as preset..."));
    FDeletePresetBtn = Named(new QToolButton(bar), "DeletePresetBtn");
    FDeletePresetBtn->setText(QStringLiteral("Delete preset"));

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 3);
    row->setSpacing(4);
    row->addWidget(MakeLabel(QStringLiteral("Preset:"), FPresetCB, bar));
    row->addWidget(FPresetCB);
    row->addWidget(FSavePresetBtn);
    row->addWidget(FDeletePresetBtn);
    row->addStretch();

    connect(FPresetCB, &QComboBox::activated, this, &TFastOptionsPanel::PresetCBChange);
    connect(FSavePresetBtn, &QToolButton::clicked, this, &TFastOptionsPanel::SavePresetBtnClick);
    connect(FDeletePresetBtn, &QToolButton::clicked, this,
            &TFastOptionsPanel::DeletePresetBtnClick);
    // The sheets already exist, so PresetsEdited can collect the panel here. With no store there
    // are no names and the list is put at item 0.
    ShowPresets();
    return bar;
}

void TFastOptionsPanel::WatchEdits() {
    // After the sheets' own handlers, so that a picked colour or font is already shown.
    const auto edited = [this] { PresetsEdited(); };
    // Spin boxes, line edits, buttons and lists on the tabs all report edits. A click on a
    // checkable button sends both toggled and clicked, so PresetsEdited may run twice, with the
    // same result.
    for (QSpinBox* box : FFastOptionsPC->findChildren<QSpinBox*>())
        connect(box, &QSpinBox::valueChanged, this, edited);
    for (QLineEdit* edit : FFastOptionsPC->findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, edited);
    for (QAbstractButton* button : FFastOptionsPC->findChildren<QAbstractButton*>()) {
        connect(button, &QAbstractButton::toggled, this, edited);
        connect(button, &QAbstractButton::clicked, this, edited);
    }
    for (QComboBox* list : FFastOptionsPC->findChildren<QComboBox*>())
        if (list != FPresetCB)
            connect(list, &QComboBox::currentIndexChanged, this, edited);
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

    // Three rows: the size list with its include box, then width, then height beside the Size Tool
    // button. Column 4 and row 3 take the spare space.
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
    {
        // This is a counter, not a flag, so a fill inside a fill stays quiet as well. The guard
        // lowers it even when a sheet's Fill throws.
        ++FFilling;
        const auto filled = qScopeGuard([this] { --FFilling; });
        FOutputSheet->Fill(settings);
        FBorderSheet->Fill(settings);
        FWatermarkSheet->Fill(settings);
        FAnnotationSheet->Fill(settings);

        // Every fill shows the large size, whatever size was shown before.
        FOutputDimCB->setCurrentIndex(ShownLarge);
        FShownSize = ShownLarge;
        ShowSizeValues(settings, ShownLarge);
    }
    // The options dialog and the wizard fill the panel too: the list tells whether it still
    // holds the chosen preset.
    PresetsEdited();
}

void TFastOptionsPanel::CollectOptionsPanel(TSettings& settings) const {
    FOutputSheet->Collect(settings);
    // The size controls are stored only as the values of the size that is shown (FShownSize), not
    // for every size.
    StoreShownSizeValues(settings, FShownSize,
                         {FWidthSE->value(), FHeightSE->value(), FProcessSizeCB->isChecked()});
    FBorderSheet->Collect(settings);
    FWatermarkSheet->Collect(settings);
    FAnnotationSheet->Collect(settings);
}

void TFastOptionsPanel::ShowSizeValues(const TSettings& settings, int shownSize) {
    const TSizeValues values = ShownSizeValues(settings, shownSize);
    // Record values outside the spin boxes' range are clamped into it.
    FWidthSE->setValue(ClampToSpin(values.Width, SizeSpin));
    FHeightSE->setValue(ClampToSpin(values.Height, SizeSpin));
    FProcessSizeCB->setChecked(values.Include);
}

quint8 TFastOptionsPanel::AddDecorationFlags(quint8 flags) const {
    // The flags of each decoration sheet that reports itself active are added to the given flags.
    return ::AddDecorationFlags(flags, FBorderSheet->Active(), FWatermarkSheet->Active(),
                                FAnnotationSheet->Active());
}

void TFastOptionsPanel::OutputDimCBChange(int index) {
    // Choosing the size already shown changes nothing.
    if (index == FShownSize)
        return;
    // Collecting first stores the old size's width, height and include box, along with the rest of
    // the panel, in FSettings before the controls show the new size. Without this step the edits
    // to the old size would be overwritten.
    CollectOptionsPanel(FSettings);
    FShownSize = index;
    ShowSizeValues(index);
}

void TFastOptionsPanel::SizeButtonClick() {
    // Without a size tool, or when the tool returns false, the spin boxes keep their values.
    // Whatever the tool returns is clamped to their range.
    if (!FSizeTool)
        return;
    int width = FWidthSE->value();
    int height = FHeightSE->value();
    if (!FSizeTool->ShowSizeTool(width, height))
        return;
    FWidthSE->setValue(ClampToSpin(width, SizeSpin));
    FHeightSE->setValue(ClampToSpin(height, SizeSpin));
}

void TFastOptionsPanel::SetPresets(TPresetStore* presets, const QString& chosen) {
    FPresets = presets;
    FChosenPreset = chosen;
    // The snapshot is the panel as it is now, so the chosen preset shows as held until an edit
    // changes it.
    FChosenSettings = PanelSettings();
    ShowPresets();
}

QString TFastOptionsPanel::ShownPreset() const {
    const int index = FPresetCB->currentIndex();
    // Item 0 stands for no preset, and item i is FPresetNames[i - 1]. With names A and B, index 2
    // gives B; index 0, or an index past the names, gives an empty string.
    return index > 0 && index <= FPresetNames.size() ? FPresetNames[index - 1] : QString();
}

TSettings TFastOptionsPanel::PanelSettings() const {
    // Works on a copy, so comparing or taking a snapshot never changes FSettings.
    TSettings settings = FSettings;
    CollectOptionsPanel(settings);
    return settings;
}

void TFastOptionsPanel::ShowPresets() {
    // The names are read from the store anew on each call; with no store the list holds no names.
    FPresetNames = FPresets ? FPresets->Names() : QStringList();
    // Clearing and refilling the list does not reach PresetCBChange, which follows only activated.
    FPresetCB->clear();
    FPresetCB->addItems(PresetItems(FPresetNames));
    PresetsEdited();
}

void TFastOptionsPanel::PresetsEdited() {
    if (FFilling > 0)
        return;
    // A panel that no longer holds the preset runs with the current settings: the list says so.
    const bool holds = !FChosenPreset.isEmpty() && PanelSettings() == FChosenSettings;
    // When the panel still holds the preset, the list shows that preset's item; otherwise it shows
    // item 0. The delete button is enabled only while a preset item is shown.
    const int index = holds ? PresetItemIndex(FPresetNames, FChosenPreset) : 0;
    FPresetCB->setCurrentIndex(index);
    FDeletePresetBtn->setEnabled(index > 0);
}

void TFastOptionsPanel::PresetCBChange(int index) {
    if (!FPresets)
        return;
    // Item 0, or an index past the names, drops the chosen preset and tells the store to keep
    // none.
    if (index <= 0 || index > FPresetNames.size()) {
        // The current settings stay as they are.
        FChosenPreset.clear();
        PresetsEdited();
        Guarded(FPrompts, [this] { FPresets->KeepChosen(QString()); });
        return;
    }
    const QString name = FPresetNames[index - 1];
    bool chosen = false;
    // Choose reports whether the store took the preset. Only then is the panel filled from
    // FSettings, and the snapshot is taken after the fill so that it matches the panel.
    Guarded(FPrompts, [&] {
        chosen = FPresets->Choose(name);
        if (chosen) {
            FChosenPreset = name;
            FillOptionsPanel(FSettings);
            FChosenSettings = PanelSettings();
        }
    });
    // The list is rebuilt in every case; after a failed choice it shows whatever PresetsEdited
    // finds for the earlier chosen preset.
    ShowPresets();
    // Taken out of the file behind the window's back: the list is read anew above.
    if (!chosen && !FPresetNames.contains(name, Qt::CaseInsensitive))
        MessageDlg(FPrompts, MissingPresetMessage(name), TPromptIcon::Warning, pbOk);
}

void TFastOptionsPanel::SavePresetBtnClick() {
    if (!FPresets)
        return;
    const std::optional<QString> typed =
        FPrompts.QueryText({SavePresetCaption, PresetNamePrompt, ShownPreset()});
    if (!typed)
        return;
    const QString name = typed->trimmed();
    // The check applies to the trimmed name; an invalid name brings a warning and nothing is
    // saved.
    if (!PresetNameValid(name)) {
        MessageDlg(FPrompts, InvalidPresetNameMessage(name), TPromptIcon::Warning, pbOk);
        return;
    }
    // When the store already has the name, saving needs a yes and goes under the existing name,
    // which also becomes the chosen preset.
    const QString existing = ExistingPresetName(FPresets->Names(), name);
    if (!existing.isEmpty() && MessageDlg(FPrompts, ReplacePresetQuestion(existing),
                                          TPromptIcon::Confirmation, pbYesNo) != pbYes)
        return;
    Guarded(FPrompts, [&] {
        // The panel goes into FSettings first, so the preset is saved from what is shown; the
        // snapshot is taken after the save.
        CollectOptionsPanel(FSettings);
        FPresets->SaveAs(existing.isEmpty() ? name : existing);
        FChosenPreset = existing.isEmpty() ? name : existing;
        FChosenSettings = PanelSettings();
    });
    ShowPresets();
}

void TFastOptionsPanel::DeletePresetBtnClick() {
    // Only a shown preset can be deleted, and only after confirmation. The chosen preset is then
    // cleared, so the rebuilt list falls back to item 0.
    const QString name = ShownPreset();
    if (!FPresets || name.isEmpty())
        return;
    if (MessageDlg(FPrompts, DeletePresetQuestion(name), TPromptIcon::Confirmation, pbYesNo) !=
        pbYes)
        return;
    Guarded(FPrompts, [&] {
        FPresets->Delete(name);
        FChosenPreset.clear();
    });
    ShowPresets();
}
