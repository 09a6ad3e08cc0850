#pragma once

#include "platform/Color.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

struct TSettings;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class TBorderSheet;
class TPrompts;
class TSizeTool;

// Quality levels as the wizard's track bar places them: the best at the top.
enum TWizardQuality : int { WizardQualityHigh = 1, WizardQualityNormal = 2, WizardQualityLow = 3 };

// What the wizard's pages hold.
struct TWizardChoices {
    int Width = 1;
    int Height = 1;
    int Quality = WizardQualityNormal;
    QString Folder;
    bool Border = false;
    int BorderWidth = 1;
    TColor BorderColour = 0;
    bool Email = false;
};

// The wizard's pages: the outer ones, and the inner ones of the main page.
enum TWizardPage : int { WizardWelcome = 0, WizardMain = 1, WizardFinish = 2 };
inline constexpr int WizardInnerPageCount = 5;

struct TWizardHeader {
    QString Name;
    QString Description;
};

// The header the main page shows above an inner page (0 to 4).
TWizardHeader WizardPageHeader(int innerPage);
// "High", "Normal" or "Low".
QString WizardQualityName(int quality);
// The choices the wizard opens with: the size, folder and border switch from the record; the
// quality, border width and colour and the e-mail box at their first values.
TWizardChoices WizardStartChoices(const TSettings& settings);
// The finish page's lines for the list's entry count.
QStringList WizardSummary(const TWizardChoices& choices, int entryCount);
// Stores the choices as one simple run uses them: Large alone, JPG, the default prefixes,
// the folder opened afterwards. Writes nothing to the file.
void StoreWizardChoices(const TWizardChoices& choices, TSettings& settings);
// The run flags of the choices: resize, and e-mail and border when chosen; never a
// watermark or an annotation.
quint8 WizardRunFlags(const TWizardChoices& choices);

// What the wizard uses of the program around it.
struct TWizardContext {
    TSettings& Settings;
    TPrompts& Prompts;
    // The size tool of "Size tool..."; without one the button is disabled.
    TSizeTool* SizeTool = nullptr;
    // The image list's entry count, read for the summary.
    std::function<int()> EntryCount;
    // The window the wizard stands over.
    QWidget* Owner = nullptr;
};

// "Zoravel Wizard": a welcome page, five pages of choices under one header, and a finish page
// with a summary. "Process" on the finish page stores the choices into the record and closes
// it as accepted; Cancel, Escape and the close box store nothing.
class TWizardForm : public QDialog {
    Q_OBJECT

public:
    explicit TWizardForm(const TWizardContext& context);

    int OuterPage() const;
    int InnerPage() const;
    bool Finished() const { return FFinished; }
    TWizardChoices Choices() const;
    // The run flags once finished; 0 otherwise.
    quint8 RunFlags() const;

    void NextButtonClick();
    void BackButtonClick();

    QPushButton* BackButton() const { return FBackButton; }
    QPushButton* NextButton() const { return FNextButton; }
    QPushButton* CancelButton() const { return FCancelButton; }
    QLabel* HeaderNameLabel() const { return FHeaderNameLabel; }
    QLabel* HeaderDescriptionLabel() const { return FHeaderDescriptionLabel; }
    QSpinBox* WidthSE() const { return FWidthSE; }
    QSpinBox* HeightSE() const { return FHeightSE; }
    QPushButton* SizeToolButton() const { return FSizeToolButton; }
    QSlider* QualityTB() const { return FQualityTB; }
    QLineEdit* OutputFolderEdit() const { return FOutputFolderEdit; }
    QPushButton* BrowseButton() const { return FBrowseButton; }
    QCheckBox* BorderUseCB() const;
    QSpinBox* BorderWidthSE() const;
    QPushButton* BorderColorButton() const;
    QCheckBox* EmailCB() const { return FEmailCB; }
    QPlainTextEdit* SummaryMemo() const { return FSummaryMemo; }
    // The sample's outline.
    int SampleWidth() const;
    TColor SampleColour() const;

private:
    QWidget* CreateWelcomePage();
    QWidget* CreateMainPage();
    QWidget* CreateFinishPage();
    QWidget* CreateDimensionsPage();
    QWidget* CreateQualityPage();
    QWidget* CreateFolderPage();
    QWidget* CreateBorderPage();
    QWidget* CreateEmailPage();
    // A page of the inner notebook: its icon and explanatory text above the controls.
    QWidget* MakeInnerPage(int index, const QString& text, QWidget* controls);

    void ShowOuterPage(int page);
    void ShowInnerPage(int page);
    void ShowSummary();
    void SizeToolButtonClick();
    void BrowseButtonClick();

    TSettings& FSettings;
    TPrompts& FPrompts;
    TSizeTool* FSizeTool;
    std::function<int()> FEntryCount;
    bool FFinished = false;

    QStackedWidget* FOuterNB;
    QStackedWidget* FInnerNB;
    QPushButton* FBackButton;
    QPushButton* FNextButton;
    QPushButton* FCancelButton;
    QLabel* FHeaderNameLabel;
    QLabel* FHeaderDescriptionLabel;
    QSpinBox* FWidthSE;
    QSpinBox* FHeightSE;
    QPushButton* FSizeToolButton;
    QSlider* FQualityTB;
    QLineEdit* FOutputFolderEdit;
    QPushButton* FBrowseButton;
    // The border page: the shared border sheet.
    TBorderSheet* FBorderSheet;
    QCheckBox* FEmailCB;
    QPlainTextEdit* FSummaryMemo;
};

// Shows the wizard modally; once it has closed, the run flags of its choices, or 0 when it
// was not finished with "Process".
quint8 RunWizard(const TWizardContext& context);
