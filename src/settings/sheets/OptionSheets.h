#pragma once

#include "platform/Color.h"
#include "processing/FontLookup.h"
#include "settings/Settings.h"
#include "settings/sheets/SheetRules.h"

#include <QWidget>

class QPushButton;
class QSpinBox;

// A spin box with the range's bounds and step, named.
QSpinBox* MakeSpin(const TSpinRange& range, const char* name, QWidget* parent);
// A push button that Enter does not press (Enter anywhere in a dialog is OK), named.
QPushButton* MakeButton(const QString& text, const char* name, QWidget* parent);

class QBoxLayout;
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
class TPictureFormats;
class TPrompts;

// What the dialog's watermark sheet says of a chosen file that shows no picture.
inline const QString InvalidWatermarkText = QStringLiteral("Invalid watermark image.");

// Where a sheet is shown: the panel under the image list packs it into a few rows, the
// options dialog gives it room, captions and a watermark preview; the wizard's border page
// has captions of its own and a larger sample.
enum class TSheetStyle { Panel, Dialog, Wizard };

// The border sample: a rectangle outlined with a pen of the border's width and colour.
class TSampleShape : public QWidget {
    Q_OBJECT

public:
    explicit TSampleShape(QWidget* parent = nullptr, QSize size = SampleShapeSize);

    void SetPen(int width, TColor colour);
    int PenWidth() const { return FPenWidth; }
    TColor PenColour() const { return FPenColour; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FPenWidth = 1;
    TColor FPenColour = 0;
};

// The sheets below edit a part of a settings record: Fill shows a record's values (clamped
// to the controls' ranges), Collect writes the controls back and touches no other key.
// Their dialogs go through the prompts; a failing one shows its error.

// Resize quality, output folder, format with its JPG quality, file name prefix.
class TOutputSheet : public QWidget {
    Q_OBJECT

public:
    // The folder button opens at the folder of `record`, the program's record, not at one
    // chosen here and not yet stored.
    TOutputSheet(TSheetStyle style, const TSettings& record, TPrompts& prompts,
                 QWidget* parent = nullptr);

    void Fill(const TSettings& settings);
    void Collect(TSettings& settings) const;

    // Room for the dialog's own parts: beside the quality group, and under the sheet.
    void AddBesideQuality(QWidget* widget);
    void AddBelow(QWidget* widget);

private:
    void CreatePanelLayout();
    void CreateDialogLayout();
    void OutputFormatCBChange();
    void PrefixIncludedRGClick();
    void OutputFolderBClick();

    const TSettings& FRecord;
    TPrompts& FPrompts;

    QGroupBox* FQualityGroup;
    QRadioButton* FRQHighRB;
    QRadioButton* FRQLowRB;
    QLineEdit* FOutputFolderEdit;
    QPushButton* FOutputFolderB;
    QComboBox* FOutputFormatCB;
    QSpinBox* FJPGQualitySE;
    // What hides with the quality: its label in the panel, its group in the dialog.
    QList<QWidget*> FJPGQualityParts;
    QGroupBox* FPrefixGroup;
    QButtonGroup* FPrefixIncludedRG;
    QLineEdit* FCustomPrefixE;
    QBoxLayout* FQualityRow = nullptr;
    QBoxLayout* FColumn = nullptr;
};

// Whether a border is added, its width and colour, and the sample.
class TBorderSheet : public QWidget {
    Q_OBJECT

public:
    TBorderSheet(TSheetStyle style, TPrompts& prompts, QWidget* parent = nullptr);

    void Fill(const TSettings& settings);
    void Collect(TSettings& settings) const;
    bool Active() const;

    QCheckBox* UseBox() const { return FBorderUseCB; }
    QSpinBox* WidthBox() const { return FBorderWidthSE; }
    QPushButton* ColourButton() const { return FBorderColorB; }
    const TSampleShape* Sample() const { return FSampleShape; }

private:
    void CreateWizardLayout();
    void BorderUseCBClick();
    void BorderColorBClick();

    TPrompts& FPrompts;
    QCheckBox* FBorderUseCB;
    QSpinBox* FBorderWidthSE;
    QPushButton* FBorderColorB;
    TSampleShape* FSampleShape;
};

// Whether a watermark is added, its file, position and compose operator. The panel shows the
// file in a box that may be typed in; the dialog shows the picture at its place instead.
class TWatermarkSheet : public QWidget {
    Q_OBJECT

public:
    // `pictures` load the dialog's preview; the panel has none.
    TWatermarkSheet(TSheetStyle style, TPrompts& prompts, const TPictureFormats* pictures,
                    QWidget* parent = nullptr);

    void Fill(const TSettings& settings);
    void Collect(TSettings& settings) const;
    bool Active() const;
    // The file as it stands in the sheet, before a collect stores it.
    QString File() const { return FFile; }

private:
    void WatermarkActiveCBClick();
    void ChooseFileClick();
    // Shows the file in the preview; false, with an empty preview, when it gives no picture.
    bool LoadPreview(const QString& path);
    void PlacePreview();

    TPrompts& FPrompts;
    const TPictureFormats* FPictures;
    QString FFile;

    QCheckBox* FWatermarkActiveCB;
    QLineEdit* FWatermarkFileE = nullptr;
    QPushButton* FChooseFileB;
    QSpinBox* FWatermarkXSE;
    QSpinBox* FWatermarkYSE;
    QComboBox* FWatermarkOperatorCB;
    QScrollArea* FWatermarkSB = nullptr;
    QWidget* FWatermarkArea = nullptr;
    QLabel* FWatermarkImage = nullptr;
};

// Whether an annotation is added, its text, font, position and gravity. The text box shows the
// text in the chosen font and colour, on a ground the colour stands out on.
class TAnnotationSheet : public QWidget {
    Q_OBJECT

public:
    TAnnotationSheet(TSheetStyle style, TPrompts& prompts, QWidget* parent = nullptr);

    void Fill(const TSettings& settings);
    void Collect(TSettings& settings) const;
    bool Active() const;
    // The font as it stands in the sheet, before a collect stores it.
    const TFontChoice& Font() const { return FAnnotationFont; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void AnnotationActiveCBClick();
    void AnnotationFontBClick();
    void ShowAnnotationFont();
    void ShowTextColours();
    void ShowMissingCharacters();

    TPrompts& FPrompts;
    TFontChoice FAnnotationFont;

    QCheckBox* FAnnotationActiveCB;
    QPushButton* FAnnotationFontB;
    QLineEdit* FAnnotationTextE;
    QLabel* FAnnotationGlyphsLabel;
    QSpinBox* FAnnotationXSE;
    QSpinBox* FAnnotationYSE;
    QComboBox* FAnnotationGravityCB;
};
