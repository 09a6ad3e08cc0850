#pragma once

#include "settings/Settings.h"
#include "settings/sheets/OptionSheets.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TPresetStore;
class TPrompts;
class TSizeTool;

// The fast options panel under the image list: the page control FastOptionsPC with the tabs
// Output, Size, Border, Watermark and Annotation (all but Size the shared sheets), under the
// row of preset controls. It edits its own controls; the settings record changes only
// through CollectOptionsPanel and the choice of a preset.
class TFastOptionsPanel : public QWidget {
    Q_OBJECT

public:
    // The record is the program's one settings record: a change of the shown size collects
    // into it, and the output folder button opens at its folder.
    TFastOptionsPanel(TSettings& settings, TPrompts& prompts, QWidget* parent = nullptr);

    // The size tool of the size button; without one the button does nothing.
    void SetSizeTool(TSizeTool* sizeTool) { FSizeTool = sizeTool; }
    // The presets of the program's settings file, over the same record; without them the
    // preset controls offer only the current settings. The list shows `chosen`.
    void SetPresets(TPresetStore* presets, const QString& chosen);
    // The preset the list shows; empty for the current settings.
    QString ShownPreset() const;

    void FillOptionsPanel(const TSettings& settings);
    // Copies every control into the record; writes nothing to the file.
    void CollectOptionsPanel(TSettings& settings) const;
    // Shows the width, height and include flag of a shown size (0 Large, 1 Medium,
    // 2 Thumbnail) from the record.
    void ShowSizeValues(int shownSize) { ShowSizeValues(FSettings, shownSize); }
    int ShownSize() const { return FShownSize; }

    // The run flags with the border, watermark and annotation steps whose boxes are ticked.
    quint8 AddDecorationFlags(quint8 flags) const;

    QTabWidget* PageControl() const { return FFastOptionsPC; }
    // The row of preset controls above the tabs; it shows and hides with them.
    QWidget* PresetBar() const { return FPresetBar; }

private:
    // The same from any record, as filling the panel from one needs.
    void ShowSizeValues(const TSettings& settings, int shownSize);
    QWidget* CreateSizeSheet();

    void OutputDimCBChange(int index);
    void SizeButtonClick();

    QWidget* CreatePresetBar();
    // Any edit of a control checks whether the panel still holds the chosen preset.
    void WatchEdits();
    // Lists the presets again and shows the chosen one while the panel holds it.
    void ShowPresets();
    void PresetsEdited();
    void PresetCBChange(int index);
    void SavePresetBtnClick();
    void DeletePresetBtnClick();
    // The panel as a record, for comparing with the chosen preset.
    TSettings PanelSettings() const;

    TSettings& FSettings;
    TPrompts& FPrompts;
    TSizeTool* FSizeTool = nullptr;
    int FShownSize = 0;
    TPresetStore* FPresets = nullptr;
    QStringList FPresetNames;
    // The chosen preset and the panel as it was right after choosing it.
    QString FChosenPreset;
    TSettings FChosenSettings;
    // A fill moves the controls: no edit of the user's.
    int FFilling = 0;

    QTabWidget* FFastOptionsPC;
    TOutputSheet* FOutputSheet;
    TBorderSheet* FBorderSheet;
    TWatermarkSheet* FWatermarkSheet;
    TAnnotationSheet* FAnnotationSheet;

    QComboBox* FOutputDimCB;
    QCheckBox* FProcessSizeCB;
    QSpinBox* FWidthSE;
    QSpinBox* FHeightSE;
    QPushButton* FSizeButton;

    QWidget* FPresetBar;
    QComboBox* FPresetCB;
    QToolButton* FSavePresetBtn;
    QToolButton* FDeletePresetBtn;
};
