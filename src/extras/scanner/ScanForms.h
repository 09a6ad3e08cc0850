#pragma once

#include "extras/scanner/SaneDevice.h"
#include "extras/scanner/ScannerDialogs.h"

#include <QDialog>
#include <QPointer>

class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QWidget;

// The choice of a source: the devices the library found, with vendor, model and type.
class TScanDeviceForm : public QDialog {
    Q_OBJECT
public:
    explicit TScanDeviceForm(const QList<TScanDeviceInfo>& devices, QWidget* parent = nullptr);
    // The chosen row; -1 for none.
    int Chosen() const;

    QTreeWidget* DeviceList() const { return FDeviceList; }
    QPushButton* SelectBtn() const { return FSelectBtn; }

private:
    QTreeWidget* FDeviceList = nullptr;
    QPushButton* FSelectBtn = nullptr;
};

// The source's own dialog: an editor for each of its main options (source, mode, resolution,
// scan area), which sets the device at once and follows the options it changes; Scan or Cancel.
class TScanSourceForm : public QDialog {
    Q_OBJECT
public:
    TScanSourceForm(const TScanDeviceInfo& source, TSaneDevice& device, QWidget* parent = nullptr);

    // The editor of an option by its name; null when the dialog has none.
    QWidget* Editor(const QString& name) const;
    QPushButton* ScanBtn() const { return FScanBtn; }

private:
    // Builds the editors anew from the device's options and values.
    void BuildEditors();
    QWidget* MakeEditor(const TScanOption& option, QWidget* parent);
    void Store(int index, const QVariant& value);

    TSaneDevice& FDevice;
    QWidget* FOptionsPanel = nullptr;
    QPushButton* FScanBtn = nullptr;
    bool FBuilding = false;
};

// The progress of a scan: the page and how much of it has come, with Cancel.
class TScanProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TScanProgressForm(QWidget* parent = nullptr);
    void ShowProgress(int page, int percent);

    QProgressBar* ProgressBar() const { return FProgressBar; }
    QPushButton* CancelBtn() const { return FCancelBtn; }

signals:
    void CancelRequested();

private:
    QLabel* FPageLabel = nullptr;
    QProgressBar* FProgressBar = nullptr;
    QPushButton* FCancelBtn = nullptr;
};

// The real dialogs, modal over the parent; the progress stays open beside the window.
class TQtScannerDialogs : public TScannerDialogs {
public:
    explicit TQtScannerDialogs(QWidget* parent = nullptr)
        : FParent(parent) {}
    void SetParent(QWidget* parent) { FParent = parent; }

    int SelectSource(const QList<TScanDeviceInfo>& devices) override;
    bool SetUpSource(const TScanDeviceInfo& source, TSaneDevice& device) override;
    void ScanStarted(TScanner& scanner) override;
    void ScanEnded() override;

private:
    QWidget* FParent;
    QPointer<TScanProgressForm> FProgress;
};
