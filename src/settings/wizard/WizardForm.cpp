/*
 * Builds and runs the modal wizard that gathers one simple run's size, quality, output folder,
 * border and e-mail choices. The constructor builds three outer pages in a stacked widget, with
 * the middle one holding a header and five inner pages, and then seeds the controls from
 * WizardStartChoices. Next and Back move through the pages by way of ShowOuterPage and
 * ShowInnerPage, which keep the header, the Back button and the Next caption in step with the
 * current page. Choices reads the controls back at any time. Only Next on the finish page marks
 * the wizard finished and writes the choices into the shared settings record, and RunWizard turns
 * that into run flags once the dialog has closed.
 */
#include "settings/wizard/WizardForm.h"

#include "platform/FileAccess.h"
#include "platform/Prompts.h"
#include "processing/ImageThread.h"
#include "settings/Settings.h"
#include "settings/SettingsRanges.h"
#include "settings/dialogs/VisualSizerForm.h"
#include "settings/dialogs/FormWidgets.h"
#include "settings/sheets/OptionSheets.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// The dialog's first size. The constructor grows it to the layout's minimum size when a larger
// font or scale needs more room.
constexpr QSize ClientSize{495, 358};
// Fixed height of the white header strip above the inner pages.
constexpr int HeaderHeight = 58;
constexpr int TitlePointSize = 12;
// JPG quality that StoreWizardChoices stores for both the High and the Normal level.
constexpr int WizardJpgQuality = 75;
// JPG quality stored for the Low level alone.
constexpr int LowJpgQuality = 45;

const QString FolderCaption = QStringLiteral("Select Output Folder");

// Indexed by inner page, in the order CreateMainPage adds the pages: 0 is dimensions and 4 is
// e-mail.
const std::array<TWizardHeader, WizardInnerPageCount> Headers{{
    {QStringLiteral("Output dimensions"), QStringLiteral("Define output image width and height")},
    {QStringLiteral("Output quality"),
     QStringLiteral(
         "Choose output image quality. Note: higher quality causes slower image processing")},
    {QStringLiteral("Output folder"), QStringLiteral("Choose output folder for processed images")},
    {QStringLiteral("Image border"), QStringLiteral("Define image border properties")},
    {QStringLiteral("Email recipient"),
     QStringLiteral("Check this option if you would like to send images via email")},
}};

// Loads from the ":/wizard/" resource prefix, so "wizardside.png" becomes
// ":/wizard/wizardside.png".
QPixmap Artwork(const QString& name) {
    return QPixmap(QStringLiteral(":/wizard/") + name);
}

// Takes the font by value, so the caller's font is left unchanged. A pointSize of 0 or less keeps
// the font's own size and only adds bold.
QFont Emphasised(QFont font, int pointSize = 0) {
    font.setBold(true);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

QLabel* WrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The spin box takes its bounds from the shared settings range, so a value it returns always lies
// inside that range.
QSpinBox* MakeSpin(const TValueRange& range, const char* name, QWidget* parent) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(range.Min, range.Max);
    spin->setMinimumWidth(80);
    return spin;
}

// Read-only text in the colour of a button's face.
void ShowAsButtonFace(QWidget* widget) {
    // Base is the background role of text-entry widgets. Copying the Button colour into it makes
    // the read-only box look unlike an editable field.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    widget->setPalette(palette);
}

// A panel that paints itself white whatever the style would draw behind it.
// Its text stays dark whatever the palette, or a dark scheme's light text would vanish on it.
class TWhitePanel : public QWidget {
public:
    // Sets dark text at construction, since no PaletteChange has arrived yet at that point.
    explicit TWhitePanel(QWidget* parent)
        : QWidget(parent) {
        KeepTextDark();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
    }
    // Qt delivers PaletteChange when the application or a parent changes the palette, for example
    // on a colour-scheme switch. The text is made dark again after each such change.
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            KeepTextDark();
    }

private:
    void KeepTextDark() {
        // The early return matters because the setPalette below raises a PaletteChange of its own.
        // On that second pass the text is already black, so the cycle ends here.
        if (palette().color(QPalette::WindowText) == QColor(Qt::black))
            return;
        QPalette dark = palette();
        dark.setColor(QPalette::WindowText, Qt::black);
        setPalette(dark);
    }
};

// A sunken horizontal rule that separates the page area from the buttons and the header from the
// inner pages.
QFrame* Line(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// Out-of-range pages take the nearest header rather than reading past the array. For example, 7
// gives page 4 ("Email recipient") and -1 gives page 0.
TWizardHeader WizardPageHeader(int innerPage) {
    return Headers[static_cast<size_t>(std::clamp(innerPage, 0, WizardInnerPageCount - 1))];
}

// Any value other than High or Low, including out-of-range ones, is named "Normal".
QString WizardQualityName(int quality) {
    switch (quality) {
    case WizardQualityHigh:
        return QStringLiteral("High");
    case WizardQualityLow:
        return QStringLiteral("Low");
    default:
        return QStringLiteral("Normal");
    }
}

// Stored sizes outside SizeRange are pulled to its nearest end, so the width and height always fit
// the spin boxes. Quality, border width and colour, and e-mail keep TWizardChoices' defaults.
TWizardChoices WizardStartChoices(const TSettings& settings) {
    TWizardChoices choices;
    choices.Width = std::clamp(settings.LARGE_WIDTH, SizeRange.Min, SizeRange.Max);
    choices.Height = std::clamp(settings.LARGE_HEIGHT, SizeRange.Min, SizeRange.Max);
    choices.Folder = settings.OUTPUT_FOLDER;
    choices.Border = settings.BORDER_USE;
    return choices;
}

// For example, with 3 entries, 800 by 600, Normal and a border, this gives the ready line, a blank
// line, "Output image width: 800 px, height: 600 px", "Processing quality: Normal", the folder
// line and "Add border".
QStringList WizardSummary(const TWizardChoices& choices, int entryCount) {
    QStringList lines{
        QStringLiteral("Ready to process %1 file(s) with following options:").arg(entryCount),
        QString(),
        QStringLiteral("Output image width: %1 px, height: %2 px")
            .arg(choices.Width)
            .arg(choices.Height),
        QStringLiteral("Processing quality: %1").arg(WizardQualityName(choices.Quality)),
        QStringLiteral("Output folder: %1").arg(choices.Folder),
    };
    if (choices.Border)
        lines << QStringLiteral("Add border");
    if (choices.Email)
        lines << QStringLiteral("Send processed images to email recipient");
    return lines;
}

// Overwrites only the fields the wizard decides. Every other field of the record keeps its value.
void StoreWizardChoices(const TWizardChoices& choices, TSettings& settings) {
    settings.PROCESS_THUMB = false;
    settings.PROCESS_MEDIUM = false;
    settings.PROCESS_LARGE = true;
    settings.LARGE_WIDTH = choices.Width;
    settings.LARGE_HEIGHT = choices.Height;
    settings.OUTPUT_FORMAT = QStringLiteral("JPG");
    // The three levels map as follows. High gives RQ_HIGH true and quality 75. Normal gives false
    // and 75. Low gives false and 45.
    settings.RQ_HIGH = choices.Quality == WizardQualityHigh;
    settings.JPG_QUALITY = choices.Quality == WizardQualityLow ? LowJpgQuality : WizardJpgQuality;
    settings.PREFIX_INCLUDED = true;
    settings.OUTPUT_FOLDER = choices.Folder;
    settings.BORDER_USE = choices.Border;
    settings.BORDER_COLOR = choices.BorderColour;
    settings.BORDER_WIDTH = choices.BorderWidth;
    settings.OPEN_AFTER_PROC = true;
}

// RunFit is always set. For example, Email and Border together give RunFit | RunEmail | RunBorder.
quint8 WizardRunFlags(const TWizardChoices& choices) {
    quint8 flags = RunFit;
    if (choices.Email)
        flags |= RunEmail;
    if (choices.Border)
        flags |= RunBorder;
    return flags;
}

// The context's references are kept as references, so the settings and prompts objects must
// outlive the dialog.
TWizardForm::TWizardForm(const TWizardContext& context)
    : QDialog(context.Owner)
    , FSettings(context.Settings)
    , FPrompts(context.Prompts)
    , FSizeTool(context.SizeTool)
    , FEntryCount(context.EntryCount) {
    setObjectName(QStringLiteral("WizardForm"));
    setWindowTitle(QStringLiteral("Zoravel Wizard"));
    setModal(true);

    // Each Create method fills its member pointers as it runs. For that reason the initial values
    // are set only after all pages exist.
    FOuterNB = Named(new QStackedWidget(this), "OuterNB");
    FOuterNB->addWidget(CreateWelcomePage());
    FOuterNB->addWidget(CreateMainPage());
    FOuterNB->addWidget(CreateFinishPage());

    FBackButton = Named(new QPushButton(QStringLiteral("Back"), this), "BackButton");
    FNextButton = Named(new QPushButton(QStringLiteral("Next"), this), "NextButton");
    FCancelButton = Named(new QPushButton(QStringLiteral("Cancel"), this), "CancelButton");
    // With auto-default off on every button and Next made the default, Enter always means Next,
    // whichever button has focus.
    for (QPushButton* button : {FBackButton, FNextButton, FCancelButton}) {
        button->setMinimumWidth(80);
        button->setAutoDefault(false);
    }
    FNextButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 10, 11, 11);
    buttons->setSpacing(6);
    buttons->addStretch();
    buttons->addWidget(FBackButton);
    buttons->addWidget(FNextButton);
    buttons->addSpacing(10);
    buttons->addWidget(FCancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FOuterNB, 1);
    layout->addWidget(Line(this));
    layout->addLayout(buttons);
    // Its first size, or what a larger font or scale needs; never smaller than that.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    resize(ClientSize.expandedTo(layout->minimumSize()));

    connect(FNextButton, &QPushButton::clicked, this, &TWizardForm::NextButtonClick);
    connect(FBackButton, &QPushButton::clicked, this, &TWizardForm::BackButtonClick);
    // Cancel only rejects. FFinished stays false, so RunFlags returns 0 and the record is left
    // untouched.
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Opening: the record's size, folder and border switch; the rest at their first values.
    const TWizardChoices start = WizardStartChoices(FSettings);
    FWidthSE->setValue(start.Width);
    FHeightSE->setValue(start.Height);
    FQualityTB->setValue(start.Quality);
    FOutputFolderEdit->setText(start.Folder);
    // The border sheet fills from a whole settings record. A scratch record carries only the
    // start's border fields, so the live record's border width and colour are not shown.
    TSettings border;
    border.BORDER_USE = start.Border;
    border.BORDER_WIDTH = start.BorderWidth;
    border.BORDER_COLOR = start.BorderColour;
    FBorderSheet->Fill(border);
    FEmailCB->setChecked(start.Email);
    // The inner page is reset first, so that the first Next from the welcome page opens on
    // dimensions.
    FInnerNB->setCurrentIndex(0);
    // Called last because it sets the Back button's visibility and the Next caption, and both
    // buttons exist only from here on.
    ShowOuterPage(WizardWelcome);
}

QWidget* TWizardForm::CreateWelcomePage() {
    auto* page = Named(new QWidget, "WelcomePage");
    auto* picture = Named(new QLabel(page), "WelcomeImage");
    picture->setPixmap(Artwork(QStringLiteral("wizardside.png")));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* panel = Named(new TWhitePanel(page), "WelcomePanel");
    auto* title =
        Named(new QLabel(QStringLiteral("Welcome to Zoravel wizard"), panel), "TitleLabel");
    title->setFont(Emphasised(font(), TitlePointSize));
    auto* text = WrappedLabel(
        QStringLiteral("Wizard will help you define image processing options "), panel);
    auto* hint =
        WrappedLabel(QStringLiteral("Click Next to continue or Cancel to exit wizard"), panel);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(0);
    column->addWidget(title);
    column->addSpacing(22);
    column->addWidget(text);
    column->addStretch();
    column->addWidget(hint);

    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(picture);
    row->addWidget(panel, 1);
    return page;
}

QWidget* TWizardForm::CreateFinishPage() {
    auto* page = Named(new QWidget, "FinishPage");
    auto* picture = Named(new QLabel(page), "FinishImage");
    picture->setPixmap(Artwork(QStringLiteral("wizardside.png")));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* panel = Named(new TWhitePanel(page), "FinishPanel");
    auto* title = Named(new QLabel(QStringLiteral("Ready to process images"), panel), "ReadyLabel");
    title->setFont(Emphasised(font(), TitlePointSize));
    auto* text = WrappedLabel(QStringLiteral("Click 'Process' to start image processing"), panel);
    // Its text is filled by ShowSummary each time the finish page is reached, never at
    // construction.
    FSummaryMemo = Named(new QPlainTextEdit(panel), "SummaryMemo");
    FSummaryMemo->setReadOnly(true);
    // Long lines wrap at the box's edge rather than run past it.
    FSummaryMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    FSummaryMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FSummaryMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ShowAsButtonFace(FSummaryMemo);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 20, 16, 14);
    column->setSpacing(0);
    column->addWidget(title);
    column->addSpacing(14);
    column->addWidget(text);
    column->addSpacing(10);
    column->addWidget(FSummaryMemo, 1);

    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(picture);
    row->addWidget(panel, 1);
    return page;
}

QWidget* TWizardForm::CreateMainPage() {
    auto* page = Named(new QWidget, "MainPage");
    auto* header = Named(new TWhitePanel(page), "HeaderPanel");
    header->setFixedHeight(HeaderHeight);
    FHeaderNameLabel = Named(new QLabel(header), "HeaderNameLabel");
    FHeaderNameLabel->setFont(Emphasised(font()));
    FHeaderDescriptionLabel = Named(WrappedLabel(QString(), header), "HeaderDescriptionLabel");
    auto* picture = Named(new QLabel(header), "HeaderImage");
    picture->setPixmap(Artwork(QStringLiteral("wizardheader.png")));
    picture->setFixedSize(48, 48);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    texts->addWidget(FHeaderNameLabel);
    auto* indented = new QHBoxLayout;
    indented->setContentsMargins(14, 0, 0, 0);
    indented->addWidget(FHeaderDescriptionLabel, 1);
    texts->addLayout(indented, 1);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 5, 10, 5);
    headerRow->setSpacing(8);
    headerRow->addLayout(texts, 1);
    headerRow->addWidget(picture, 0, Qt::AlignVCenter);

    FInnerNB = Named(new QStackedWidget(page), "InnerNB");
    FInnerNB->addWidget(CreateDimensionsPage());
    FInnerNB->addWidget(CreateQualityPage());
    FInnerNB->addWidget(CreateFolderPage());
    FInnerNB->addWidget(CreateBorderPage());
    FInnerNB->addWidget(CreateEmailPage());

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(Line(page));
    column->addWidget(FInnerNB, 1);
    return page;
}

// The icon strip is loaded once on the first call and shared by every later page. Page index n
// takes the 32-pixel square at x = n*32, so index 3 copies x 96 to 127.
QWidget* TWizardForm::MakeInnerPage(int index, const QString& text, QWidget* controls) {
    static const QImage icons(QStringLiteral(":/wizard/wizardpages32.png"));
    auto* page = new QWidget;
    auto* icon = new QLabel(page);
    icon->setObjectName(QStringLiteral("PageImage"));
    icon->setFixedSize(32, 32);
    icon->setPixmap(QPixmap::fromImage(icons.copy(index * 32, 0, 32, 32)));
    auto* explanation = Named(WrappedLabel(text, page), "ExplanationLabel");

    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(28, 16, 28, 10);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(14);
    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    grid->addWidget(explanation, 0, 1, Qt::AlignVCenter);
    // The controls are created without a parent and are adopted by the page here, so the page owns
    // and deletes them.
    controls->setParent(page);
    grid->addWidget(controls, 1, 1);
    // Row 1 and column 1 take all spare space, which keeps the icon and explanation compact at the
    // top left.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* TWizardForm::CreateDimensionsPage() {
    auto* controls = new QWidget;
    FWidthSE = MakeSpin(SizeRange, "WidthSE", controls);
    FHeightSE = MakeSpin(SizeRange, "HeightSE", controls);
    FSizeToolButton =
        Named(new QPushButton(QStringLiteral("Size tool..."), controls), "SizeToolButton");
    // With no size tool in the context, the button stays disabled and its handler also returns
    // early.
    FSizeToolButton->setEnabled(FSizeTool != nullptr);

    auto* grid = new QGridLayout(controls);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    auto* widthLabel = new QLabel(QStringLiteral("Width (px)"), controls);
    widthLabel->setBuddy(FWidthSE);
    auto* heightLabel = new QLabel(QStringLiteral("Height (px)"), controls);
    heightLabel->setBuddy(FHeightSE);
    grid->addWidget(widthLabel, 0, 0);
    grid->addWidget(FWidthSE, 0, 1);
    grid->addWidget(heightLabel, 1, 0);
    grid->addWidget(FHeightSE, 1, 1);
    grid->addWidget(FSizeToolButton, 3, 0, 1, 2, Qt::AlignLeft);
    // Row 2 is left empty and serves as a 6-pixel gap above the button.
    grid->setRowMinimumHeight(2, 6);
    // The empty stretching column 2 keeps the spin boxes at their natural width.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);

    connect(FSizeToolButton, &QPushButton::clicked, this, &TWizardForm::SizeToolButtonClick);
    return Named(MakeInnerPage(0,
                               QStringLiteral("Set output image width and height. You can use size "
                                              "tool for visual resizing"),
                               controls),
                 "DimensionsPage");
}

QWidget* TWizardForm::CreateQualityPage() {
    auto* controls = new QWidget;
    FQualityTB = Named(new QSlider(Qt::Vertical, controls), "QualityTB");
    // The slider's positions are the TWizardQuality values 1 to 3, so its value can be stored
    // directly as TWizardChoices::Quality.
    FQualityTB->setRange(WizardQualityHigh, WizardQualityLow);
    // Page Up and Page Down move one level, the same as the arrow keys.
    FQualityTB->setPageStep(1);
    // Position 1 ("High") at the top.
    FQualityTB->setInvertedAppearance(true);
    // Reverses wheel and key steps to match the flipped drawing, so movement follows what the user
    // sees.
    FQualityTB->setInvertedControls(true);
    FQualityTB->setTickPosition(QSlider::TicksRight);
    FQualityTB->setTickInterval(1);
    FQualityTB->setFixedHeight(96);
    // The groove stays plain: a fill from "High" down to the thumb would read as more quality
    // the lower the level.
    QPalette plain = FQualityTB->palette();
    plain.setColor(QPalette::Highlight, plain.color(QPalette::Button).darker(112));
    FQualityTB->setPalette(plain);

    auto* names = new QVBoxLayout;
    names->setContentsMargins(0, 0, 0, 0);
    // The labels are spread top to bottom with stretches between them so they line up with the
    // three tick positions.
    names->addWidget(new QLabel(WizardQualityName(WizardQualityHigh), controls));
    names->addStretch();
    names->addWidget(new QLabel(WizardQualityName(WizardQualityNormal), controls));
    names->addStretch();
    names->addWidget(new QLabel(WizardQualityName(WizardQualityLow), controls));

    auto* grid = new QGridLayout(controls);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->addWidget(new QLabel(QStringLiteral("Quality Level"), controls), 0, 0, 1, 2);
    grid->addWidget(FQualityTB, 1, 0);
    grid->addLayout(names, 1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    return Named(MakeInnerPage(1,
                               QStringLiteral("Set output image quality. Higher quality causes "
                                              "slower processing"),
                               controls),
                 "QualityPage");
}

QWidget* TWizardForm::CreateFolderPage() {
    auto* controls = new QWidget;
    FOutputFolderEdit = Named(new QLineEdit(controls), "OutputFolderEdit");
    // Read-only so that the folder can change only through Browse and its picker.
    FOutputFolderEdit->setReadOnly(true);
    ShowAsButtonFace(FOutputFolderEdit);
    FBrowseButton = Named(new QPushButton(QStringLiteral("Browse..."), controls), "BrowseButton");

    auto* label = new QLabel(QStringLiteral("Output folder:"), controls);
    label->setBuddy(FOutputFolderEdit);
    auto* grid = new QGridLayout(controls);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(FOutputFolderEdit, 1, 0);
    grid->addWidget(FBrowseButton, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);

    connect(FBrowseButton, &QPushButton::clicked, this, &TWizardForm::BrowseButtonClick);
    return Named(
        MakeInnerPage(2,
                      QStringLiteral("Browse for output folder where processed images will "
                                     "be placed."),
                      controls),
        "FolderPage");
}

QWidget* TWizardForm::CreateBorderPage() {
    // The sheet is created without a parent. MakeInnerPage below gives it the border page as its
    // owner.
    FBorderSheet = new TBorderSheet(TSheetStyle::Wizard, FPrompts);
    return Named(
        MakeInnerPage(3,
                      QStringLiteral("Choose if you would like to set border arround output "
                                     "image. You can define border color and width"),
                      FBorderSheet),
        "BorderPage");
}

QWidget* TWizardForm::CreateEmailPage() {
    auto* controls = new QWidget;
    FEmailCB =
        Named(new QCheckBox(QStringLiteral("Send images to email recipient"), controls), "EmailCB");
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 4, 0, 0);
    column->addWidget(FEmailCB);
    column->addStretch();
    return Named(
        MakeInnerPage(4,
                      QStringLiteral("Zoravel can open your default email client and create "
                                     "new message with attached output files"),
                      controls),
        "EmailPage");
}

int TWizardForm::OuterPage() const {
    return FOuterNB->currentIndex();
}

int TWizardForm::InnerPage() const {
    return FInnerNB->currentIndex();
}

// These accessors expose the shared sheet's own widgets, since the wizard holds no border controls
// of its own.
QCheckBox* TWizardForm::BorderUseCB() const {
    return FBorderSheet->UseBox();
}

QSpinBox* TWizardForm::BorderWidthSE() const {
    return FBorderSheet->WidthBox();
}

QPushButton* TWizardForm::BorderColorButton() const {
    return FBorderSheet->ColourButton();
}

int TWizardForm::SampleWidth() const {
    return FBorderSheet->Sample()->PenWidth();
}

TColor TWizardForm::SampleColour() const {
    return FBorderSheet->Sample()->PenColour();
}

// Reads every control as it stands, so the result reflects unsaved edits on any page, not only the
// visited ones.
TWizardChoices TWizardForm::Choices() const {
    TWizardChoices choices;
    choices.Width = FWidthSE->value();
    choices.Height = FHeightSE->value();
    choices.Quality = FQualityTB->value();
    choices.Folder = FOutputFolderEdit->text();
    TSettings border;
    // The sheet writes only into a scratch record, so reading choices never touches FSettings.
    FBorderSheet->Collect(border);
    choices.Border = border.BORDER_USE;
    choices.BorderWidth = border.BORDER_WIDTH;
    choices.BorderColour = border.BORDER_COLOR;
    choices.Email = FEmailCB->isChecked();
    return choices;
}

quint8 TWizardForm::RunFlags() const {
    // Choices are re-read from the controls at call time. After a cancel this returns 0 whatever
    // the controls hold.
    return FFinished ? WizardRunFlags(Choices()) : 0;
}

void TWizardForm::NextButtonClick() {
    // Welcome goes to the main page's first inner page. On the main page, Next steps through inner
    // pages 0 to 4 and then moves to the finish page. Any other outer page is the finish page,
    // where Next commits.
    switch (OuterPage()) {
    case WizardWelcome:
        ShowInnerPage(0);
        ShowOuterPage(WizardMain);
        break;
    case WizardMain:
        if (InnerPage() < WizardInnerPageCount - 1) {
            ShowInnerPage(InnerPage() + 1);
        } else {
            ShowOuterPage(WizardFinish);
            ShowSummary();
        }
        break;
    default:
        // The order matters: the choices are stored before accept, so the record is already
        // updated when exec returns to RunWizard.
        FFinished = true;
        StoreWizardChoices(Choices(), FSettings);
        accept();
        break;
    }
}

void TWizardForm::BackButtonClick() {
    switch (OuterPage()) {
    // From the first inner page, Back leaves the main page. Otherwise it steps back one inner
    // page. On the welcome page it does nothing, and the button is hidden there.
    case WizardMain:
        if (InnerPage() == 0)
            ShowOuterPage(WizardWelcome);
        else
            ShowInnerPage(InnerPage() - 1);
        break;
    case WizardFinish:
        // Returns to the inner page that was last shown, which is page 4 when arriving from Next.
        ShowOuterPage(WizardMain);
        break;
    default:
        break;
    }
}

void TWizardForm::ShowOuterPage(int page) {
    FOuterNB->setCurrentIndex(page);
    // Re-shows the current inner page so the header text matches it after coming back from the
    // welcome or finish page.
    if (page == WizardMain)
        ShowInnerPage(InnerPage());
    // Back is hidden only on the welcome page. The Next caption becomes "Process" only on the
    // finish page.
    FBackButton->setVisible(page == WizardMain || page == WizardFinish);
    FNextButton->setText(page == WizardFinish ? QStringLiteral("Process") : QStringLiteral("Next"));
}

void TWizardForm::ShowInnerPage(int page) {
    FInnerNB->setCurrentIndex(page);
    const TWizardHeader header = WizardPageHeader(page);
    FHeaderNameLabel->setText(header.Name);
    FHeaderDescriptionLabel->setText(header.Description);
}

void TWizardForm::ShowSummary() {
    FSummaryMemo->clear();
    // EntryCount may be empty in the context. In that case the summary reports 0 files instead of
    // calling it.
    const int entries = FEntryCount ? FEntryCount() : 0;
    FSummaryMemo->setPlainText(WizardSummary(Choices(), entries).join(QLatin1Char('\n')));
}

void TWizardForm::SizeToolButtonClick() {
    if (!FSizeTool)
        return;
    // The tool receives the current spin values. Only when it returns true are the values it
    // leaves in width and height shown. A false return keeps the spin boxes as they were.
    int width = FWidthSE->value();
    int height = FHeightSE->value();
    if (!FSizeTool->ShowSizeTool(width, height))
        return;
    // setValue clamps to SizeRange, so a size outside that range from the tool is shown at the
    // nearest bound.
    FWidthSE->setValue(width);
    FHeightSE->setValue(height);
}

void TWizardForm::BrowseButtonClick() {
    // The picker starts at the record's folder, not at one chosen here but not yet stored.
    const std::optional<QString> chosen =
        FPrompts.PickFolder({FolderCaption, FSettings.OUTPUT_FOLDER, false});
    // An empty optional means the picker was dismissed, and the edit keeps its folder.
    if (chosen)
        FOutputFolderEdit->setText(WithTrailingSlash(*chosen));
}

quint8 RunWizard(const TWizardContext& context) {
    TWizardForm wizard(context);
    // Centred on the desktop the owner stands on.
    const QScreen* screen =
        context.Owner ? context.Owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // Centres the dialog's own size on the available area. For example, a 495 by 358 dialog on
        // an area centred at (960, 520) gets its top-left corner at (713, 342).
        QRect frame(QPoint(), wizard.size());
        frame.moveCenter(screen->availableGeometry().center());
        wizard.move(frame.topLeft());
    }
    // Blocks until Process, Cancel, Escape or the close box ends the dialog. The flags are read
    // afterwards, while the dialog object still exists.
    wizard.exec();
    return wizard.RunFlags();
}
