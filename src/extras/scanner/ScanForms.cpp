/*
 * Qt dialogs for scanning, which TQtScannerDialogs shows in turn: a device chooser, a settings
 * dialog built from a device's main options, and a progress dialog with a cancel button. The
 * settings dialog builds one editor per option from its type and constraint. Each change is
 * written straight to the device through Store, and then every editor is rebuilt from the device's
 * values on the next turn of the event loop, since the device may round values or change other
 * options. The progress dialog passes Progress signals to its label and bar, and turns Cancel or
 * closing into TScanner::Cancel.
 */
#include "extras/scanner/ScanForms.h"

#include "extras/scanner/Scanner.h"

#include <sane/saneopts.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Each suffix starts with a space so it stands apart from the number in a spin box or combo box.
QString UnitSuffix(SANE_Unit unit) {
    switch (unit) {
    case SANE_UNIT_MM:
        return QStringLiteral(" mm");
    case SANE_UNIT_DPI:
        return QStringLiteral(" dpi");
    case SANE_UNIT_PERCENT:
        return QStringLiteral(" %");
    case SANE_UNIT_BIT:
        return QStringLiteral(" bit");
    case SANE_UNIT_MICROSECOND:
        return QStringLiteral(" µs");
    default:
        return {};
    }
}

// The four corner coordinates go in the "Scan area" group; every other option goes in "Scan".
bool AreaOption(const QString& name) {
    return name == QLatin1String(SANE_NAME_SCAN_TL_X) ||
           name == QLatin1String(SANE_NAME_SCAN_TL_Y) ||
           name == QLatin1String(SANE_NAME_SCAN_BR_X) || name == QLatin1String(SANE_NAME_SCAN_BR_Y);
}

// The labels a user reads; the device's own title where we have no better one.
QString OptionLabel(const TScanOption& option) {
    // Known options get fixed labels; any other option takes the device's title with a colon
    // added.
    static const struct {
        const char* Name;
        const char* Label;
    } labels[] = {{SANE_NAME_SCAN_SOURCE, "Source:"},
                  {SANE_NAME_SCAN_MODE, "Mode:"},
                  {SANE_NAME_SCAN_RESOLUTION, "Resolution:"},
                  {SANE_NAME_SCAN_TL_X, "Left:"},
                  {SANE_NAME_SCAN_TL_Y, "Top:"},
                  {SANE_NAME_SCAN_BR_X, "Right:"},
                  {SANE_NAME_SCAN_BR_Y, "Bottom:"}};
    for (const auto& label : labels)
        if (option.Name == QLatin1String(label.Name))
            return QString::fromLatin1(label.Label);
    return option.Title + QLatin1Char(':');
}

// Finds the fewest decimals, up to four, that show the step exactly. For 0.25, the value is not
// whole at 0 or 1 decimal but is whole (25) at 2, so it gives 2; 0.1 gives 1; a step of zero or
// less gives 2.
int Decimals(double quant) {
    if (quant <= 0)
        return 2;
    int decimals = 0;
    while (decimals < 4 && std::abs(quant * std::pow(10.0, decimals) -
                                    std::round(quant * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    return decimals;
}

} // namespace

TScanDeviceForm::TScanDeviceForm(const QList<TScanDeviceInfo>& devices, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ScanDeviceForm"));
    setWindowTitle(QStringLiteral("Select Source"));
    auto* layout = new QVBoxLayout(this);
    // With no devices the list stays empty, and the update below keeps Select disabled.
    auto* prompt = new QLabel(devices.isEmpty() ? QStringLiteral("No scanner was found.")
                                                : QStringLiteral("Sources:"),
                              this);
    layout->addWidget(prompt);
    FDeviceList = new QTreeWidget(this);
    FDeviceList->setObjectName(QStringLiteral("DeviceList"));
    FDeviceList->setRootIsDecorated(false);
    FDeviceList->setHeaderLabels({QStringLiteral("Model"), QStringLiteral("Vendor"),
                                  QStringLiteral("Type"), QStringLiteral("Device")});
    // Two devices of one model differ only by their device name.
    for (const TScanDeviceInfo& device : devices)
        new QTreeWidgetItem(FDeviceList, {device.Model, device.Vendor, device.Type, device.Name});
    FDeviceList->header()->setStretchLastSection(true);
    // The first three columns fit their contents plus 16 pixels of room; the last column stretches
    // to the width.
    for (int column = 0; column < 3; ++column) {
        FDeviceList->resizeColumnToContents(column);
        FDeviceList->setColumnWidth(column, FDeviceList->columnWidth(column) + 16);
    }
    layout->addWidget(FDeviceList);

    auto* buttons = new QDialogButtonBox(this);
    FSelectBtn = buttons->addButton(QStringLiteral("Select"), QDialogButtonBox::AcceptRole);
    FSelectBtn->setObjectName(QStringLiteral("SelectBtn"));
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click on a device accepts the dialog, as Select does.
    connect(FDeviceList, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Select is enabled only while a row is current. The lambda is also called once at the end to
    // set the initial state.
    const auto update = [this] { FSelectBtn->setEnabled(Chosen() >= 0); };
    connect(FDeviceList, &QTreeWidget::currentItemChanged, this, update);
    if (!devices.isEmpty())
        FDeviceList->setCurrentItem(FDeviceList->topLevelItem(0));
    update();
    resize(520, 260);
}

// Rows are added in the order of the devices list, so the row is an index into it; -1 when nothing
// is current.
int TScanDeviceForm::Chosen() const {
    QTreeWidgetItem* item = FDeviceList->currentItem();
    return item ? FDeviceList->indexOfTopLevelItem(item) : -1;
}

TScanSourceForm::TScanSourceForm(const TScanDeviceInfo& source, TSaneDevice& device,
                                 QWidget* parent)
    : QDialog(parent)
    , FDevice(device) {
    setObjectName(QStringLiteral("ScanSourceForm"));
    setWindowTitle(QStringLiteral("%1 %2").arg(source.Vendor, source.Model).trimmed());
    auto* layout = new QVBoxLayout(this);
    FOptionsPanel = new QWidget(this);
    FOptionsPanel->setObjectName(QStringLiteral("OptionsPanel"));
    layout->addWidget(FOptionsPanel);
    layout->addStretch();
    auto* buttons = new QDialogButtonBox(this);
    FScanBtn = buttons->addButton(QStringLiteral("Scan"), QDialogButtonBox::AcceptRole);
    FScanBtn->setObjectName(QStringLiteral("ScanBtn"));
    FScanBtn->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Called after the buttons are added, so the option panel sits above the stretch and the
    // buttons.
    BuildEditors();
    setMinimumWidth(340);
}

void TScanSourceForm::BuildEditors() {
    // Set so that Store ignores any signal an editor sends while it is created and given its
    // value.
    FBuilding = true;
    // Deletes the old layout and the panel's direct children, which are the group boxes; each
    // editor goes with its group.
    delete FOptionsPanel->layout();
    qDeleteAll(FOptionsPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    auto* layout = new QVBoxLayout(FOptionsPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scanGroup = new QGroupBox(QStringLiteral("Scan"), FOptionsPanel);
    auto* scanForm = new QFormLayout(scanGroup);
    auto* areaGroup = new QGroupBox(QStringLiteral("Scan area"), FOptionsPanel);
    auto* areaForm = new QFormLayout(areaGroup);
    // The device is asked afresh each time, so options that became active or inactive after a
    // change appear or vanish.
    for (const int index : FDevice.MainOptions()) {
        const std::optional<TScanOption> option = FDevice.Option(index);
        if (!option)
            continue;
        const bool area = AreaOption(option->Name);
        QWidget* group = area ? areaGroup : scanGroup;
        QWidget* editor = MakeEditor(*option, group);
        // Options no editor handles, such as strings without a list, are left out.
        if (!editor)
            continue;
        editor->setToolTip(option->Description);
        (area ? areaForm : scanForm)->addRow(OptionLabel(*option), editor);
    }
    // The scan group is always shown, with a note when it has no rows. The area group is shown
    // only when it has at least one row.
    if (scanForm->rowCount() == 0)
        scanForm->addRow(
            new QLabel(QStringLiteral("This scanner has no settings to choose."), scanGroup));
    layout->addWidget(scanGroup);
    if (areaForm->rowCount() > 0)
        layout->addWidget(areaGroup);
    else
        delete areaGroup;
    FBuilding = false;
}

QWidget* TScanSourceForm::MakeEditor(const TScanOption& option, QWidget* parent) {
    const QVariant value = FDevice.Value(option.Index);
    const int index = option.Index;
    QWidget* editor = nullptr;
    // Booleans take a check box, list constraints a combo box, and integer and fixed ranges spin
    // boxes; any other combination gives no editor.
    if (option.Type == SANE_TYPE_BOOL) {
        auto* box = new QCheckBox(parent);
        box->setChecked(value.toBool());
        connect(box, &QCheckBox::toggled, this, [this, index](bool on) { Store(index, on); });
        editor = box;
    } else if (option.Constraint == SANE_CONSTRAINT_STRING_LIST ||
               option.Constraint == SANE_CONSTRAINT_WORD_LIST) {
        auto* box = new QComboBox(parent);
        if (option.Constraint == SANE_CONSTRAINT_STRING_LIST) {
            box->addItems(option.Strings);
            // A value not in the list selects the first row instead of none.
            box->setCurrentIndex(
                std::max(0, static_cast<int>(option.Strings.indexOf(value.toString()))));
        } else {
            for (const double word : option.Words)
                box->addItem(QString::number(word) + UnitSuffix(option.Unit), word);
            // findData compares exactly, so a current value not among the words selects the first
            // row.
            box->setCurrentIndex(std::max(0, box->findData(value.toDouble())));
        }
        connect(box, &QComboBox::activated, this, [this, index, box](int row) {
            // String-list items have no data, so their text is sent.
            Store(index, box->itemData(row).isValid() ? box->itemData(row) : box->itemText(row));
        });
        editor = box;
    } else if (option.Type == SANE_TYPE_INT && option.Constraint == SANE_CONSTRAINT_RANGE) {
        auto* box = new QSpinBox(parent);
        // The range bounds are truncated to whole numbers, and the step is at least 1 even when
        // the quant is zero.
        box->setRange(static_cast<int>(option.Min), static_cast<int>(option.Max));
        box->setSingleStep(std::max(1, static_cast<int>(option.Quant)));
        box->setSuffix(UnitSuffix(option.Unit));
        box->setValue(value.toInt());
        // Sent on editingFinished rather than on each change, so typing a number sends one value.
        connect(box, &QSpinBox::editingFinished, this,
                [this, index, box] { Store(index, box->value()); });
        editor = box;
    } else if (option.Type == SANE_TYPE_FIXED && option.Constraint == SANE_CONSTRAINT_RANGE) {
        auto* box = new QDoubleSpinBox(parent);
        box->setDecimals(Decimals(option.Quant));
        box->setRange(option.Min, option.Max);
        // A quant of zero falls back to a step of 1.
        box->setSingleStep(option.Quant > 0 ? option.Quant : 1.0);
        box->setSuffix(UnitSuffix(option.Unit));
        box->setValue(value.toDouble());
        connect(box, &QDoubleSpinBox::editingFinished, this,
                [this, index, box] { Store(index, box->value()); });
        editor = box;
    }
    if (editor)
        editor->setObjectName(option.Name);
    return editor;
}

void TScanSourceForm::Store(int index, const QVariant& value) {
    if (FBuilding)
        return;
    bool reload = false;
    // Whether the device took the value is not checked. The rebuild shows whatever the device now
    // holds either way.
    FDevice.SetValue(index, value, &reload);
    // The device may have rounded the value or changed other options with it; the editors are
    // built anew once the editor that sent this is done.
    QTimer::singleShot(0, this, [this] { BuildEditors(); });
}

QWidget* TScanSourceForm::Editor(const QString& name) const {
    // Searches the whole panel, at any depth, by option name; returns null when the current
    // editors have no such option.
    return FOptionsPanel->findChild<QWidget*>(name);
}

TScanProgressForm::TScanProgressForm(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ScanProgressForm"));
    setWindowTitle(QStringLiteral("Scanning"));
    auto* layout = new QVBoxLayout(this);
    FPageLabel = new QLabel(QStringLiteral("Starting the scanner..."), this);
    FPageLabel->setObjectName(QStringLiteral("PageLabel"));
    layout->addWidget(FPageLabel);
    FProgressBar = new QProgressBar(this);
    FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // A range of 0 to 0 shows a busy bar until a percentage arrives.
    FProgressBar->setRange(0, 0);
    layout->addWidget(FProgressBar);
    auto* buttons = new QDialogButtonBox(this);
    FCancelBtn = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    FCancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    layout->addWidget(buttons);
    connect(FCancelBtn, &QPushButton::clicked, this, [this] {
        FCancelBtn->setEnabled(false);
        FPageLabel->setText(QStringLiteral("Cancelling..."));
        emit CancelRequested();
    });
    setMinimumWidth(300);
}

void TScanProgressForm::ShowProgress(int page, int percent) {
    // Once Cancel has been pressed, progress no longer overwrites "Cancelling...".
    if (!FCancelBtn->isEnabled())
        return;
    FPageLabel->setText(QStringLiteral("Scanning page %1").arg(page));
    // A negative percentage, for a page whose length is unknown, returns the bar to busy.
    if (percent < 0) {
        FProgressBar->setRange(0, 0);
    } else {
        FProgressBar->setRange(0, 100);
        FProgressBar->setValue(percent);
    }
}

int TQtScannerDialogs::SelectSource(const QList<TScanDeviceInfo>& devices) {
    TScanDeviceForm form(devices, FParent);
    // Returns the chosen row, which is an index into devices, or -1 when the dialog is cancelled.
    return form.exec() == QDialog::Accepted ? form.Chosen() : -1;
}

bool TQtScannerDialogs::SetUpSource(const TScanDeviceInfo& source, TSaneDevice& device) {
    TScanSourceForm form(source, device, FParent);
    return form.exec() == QDialog::Accepted;
}

void TQtScannerDialogs::ScanStarted(TScanner& scanner) {
    // Any earlier progress form still held is deleted before the new one is made.
    delete FProgress;
    FProgress = new TScanProgressForm(FParent);
    FProgress->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(&scanner, &TScanner::Progress, FProgress, &TScanProgressForm::ShowProgress);
    QObject::connect(FProgress, &TScanProgressForm::CancelRequested, &scanner, &TScanner::Cancel);
    // Closing the form with Escape or its window button cancels the scan, as the Cancel button
    // does.
    QObject::connect(FProgress, &QDialog::rejected, &scanner, &TScanner::Cancel);
    FProgress->show();
}

void TQtScannerDialogs::ScanEnded() {
    // Closing also deletes the form, through WA_DeleteOnClose.
    if (FProgress)
        FProgress->close();
}
