#pragma once

#include "processing/FontLookup.h"
#include "settings/Settings.h"
#include "settings/sheets/OptionSheets.h"

#include <QDialog>
#include <QString>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class TPictureFormats;
class TPrompts;
class TSizeTool;

// What the options dialog needs of the main window.
class TOptionsHost {
public:
    virtual ~TOptionsHost() = default;
    virtual void CollectOptionsPanel(TSettings& settings) = 0;
    virtual void FillOptionsPanel(const TSettings& settings) = 0;
    // Destroys the side bar if there is one and, when XP_BAR is on, creates it anew.
    virtual void RecreateSideBar() = 0;
    virtual void SetListStyle(int style) = 0;
};

// What the main window is handed to offer the options dialog.
class TOptionsDialog {
public:
    virtual ~TOptionsDialog() = default;
    // Opens the dialog modal over the parent; it frees itself when it closes.
    virtual void ShowOptions(TOptionsHost& host, QWidget* parent) = 0;
};

// What the dialog works on besides the window: the program's record and its file, the
// prompts, the size tool (none: the "Size Tool..." buttons do nothing) and the picture classes
// that show the watermark.
struct TDefaultsContext {
    TSettings& Settings;
    QString IniPath;
    TPrompts& Prompts;
    TSizeTool* SizeTool;
    const TPictureFormats& Pictures;
};

// The dialog's texts.
inline const QString RestoreDefaultsQuestion =
    QStringLiteral("Are you sure you want to restore default settings ?");

// "Options": every option of the record in six tabs. The controls hold a private copy; the
// record changes when the dialog opens (the panel is collected into it), on OK and on
// Restore Defaults.
class TDefaultsForm : public QDialog {
    Q_OBJECT

public:
    TDefaultsForm(const TDefaultsContext& context, TOptionsHost& host, QWidget* parent = nullptr);

    // The opening: the panel collected into the record, every control filled from it and the
    // dependent rules applied.
    void TakeSettings();

    // OK: collect, save, refill the panel, rebuild the side bar, close, apply the list style.
    // A refused save shows the store's error and leaves the dialog open.
    void OkBtnClick();
    // Asks, deletes the settings file, loads and saves the defaults and fills the dialog again.
    void RestoreDefaultsBtnClick();

    QString PendingWatermarkFile() const;
    // The annotation font as it stands in the dialog, before OK stores it.
    const TFontChoice& PendingAnnotationFont() const;
    QTabWidget* PageControl() const { return FPageControl; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* CreateGeneralSheet();
    QWidget* CreateOutputSheet();
    QWidget* CreateDimensionsSheet();

    void FillControls();
    void ApplyRules();
    void CollectControls(TSettings& settings) const;

    void XPBarCBClick();
    void ShowConnectionType(int speed);
    void ConnTypeCBChange(int type);
    void SizeToolBClick(int size);

    TSettings& FSettings;
    QString FIniPath;
    TPrompts& FPrompts;
    TSizeTool* FSizeTool;
    const TPictureFormats& FPictures;
    TOptionsHost& FHost;
    bool FCentred = false;

    QTabWidget* FPageControl;
    QPushButton* FRestoreDefaultsBtn;
    QPushButton* FOkBtn;
    QPushButton* FCancelBtn;

    QButtonGroup* FListIconsRG;
    QCheckBox* FXPBarCB;
    QCheckBox* FPictureTaskCB;
    QCheckBox* FShowPreviewCB;
    QCheckBox* FOpenAfterProcCB;
    QCheckBox* FAutoOrientCB;
    QCheckBox* FStripMetadataCB;
    QCheckBox* FNoEnlargeCB;
    QCheckBox* FKeepFoldersCB;
    QSpinBox* FMaxSizeSE;
    QComboBox* FConnTypeCB;
    QSpinBox* FConnSpeedSE;

    TOutputSheet* FOutputSheet;
    QButtonGroup* FEmailDimensionRG;

    struct TSizeControls {
        QSpinBox* Width;
        QSpinBox* Height;
        QCheckBox* Include;
        QPushButton* SizeTool;
        QCheckBox* Decorate;
        QSpinBox* MaxKb;
    };
    std::array<TSizeControls, 3> FSizes{};

    TBorderSheet* FBorderSheet;
    TWatermarkSheet* FWatermarkSheet;
    TAnnotationSheet* FAnnotationSheet;
};

// The program's way to the dialog: a new one for every showing.
class TDefaultsFormOpener : public TOptionsDialog {
public:
    explicit TDefaultsFormOpener(const TDefaultsContext& context)
        : FContext(context) {}
    void ShowOptions(TOptionsHost& host, QWidget* parent) override;

private:
    TDefaultsContext FContext;
};
