#pragma once

#include "platform/Acquisition.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class TBusyFlag;
class TPrompts;

// The acquire handler: every page the scanner delivers is written as "<n>.bmp" into the
// scanner folder beside the program and added to the list. The numbers start at 1 with each
// acquisition and skip files still there, so no earlier scan is overwritten. A page that
// comes while the window is busy is written at once and added, in order, once it is idle.
class TScanAdder : public QObject {
    Q_OBJECT
public:
    // idle: whether the list takes files now; addFiles: the window's AddFiles.
    TScanAdder(const QString& programFolder, TPrompts& prompts, TBusyFlag& busy,
               std::function<bool()> idle, std::function<void(const QStringList&)> addFiles,
               QObject* parent = nullptr);

    // Plugs in the source; the Add Twain action works once there is one.
    void SetAcquisition(TAcquisition* source);
    TAcquisition* Acquisition() const { return FSource; }

    // The Add Twain action.
    void AddTwainFilesExecute();
    // One delivered page.
    void PageAcquired(const QImage& page);
    // The window closes: a scan going on is cancelled and later pages are dropped.
    void Close();

    int ScanCounter() const { return FScanCounter; }
    // Written pages that wait for the window to be idle.
    const QStringList& PendingPages() const { return FPending; }

private:
    void AddPending();
    void ScanFailed(const QString& message);

    QString FProgramFolder;
    TPrompts& FPrompts;
    std::function<bool()> FIdle;
    std::function<void(const QStringList&)> FAddFiles;
    QPointer<TAcquisition> FSource;
    int FScanCounter = 1;
    QStringList FPending;
    bool FClosed = false;
};
