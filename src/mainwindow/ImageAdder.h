#pragma once

#include <QObject>
#include <QStringList>

struct TSettings;
class QByteArray;
class QMimeData;
class TBusyFlag;
class TImageListView;
class TPrompts;
class TStatusPanels;

// Every way into the image list: the Add actions, Paste, drops, the command line and the
// file-list message all end in AddFiles.
class TImageAdder : public QObject {
    Q_OBJECT
public:
    TImageAdder(const TSettings& settings, TPrompts& prompts, TImageListView& list,
                TStatusPanels& status, TBusyFlag& busy, QObject* parent = nullptr);

    // Turns paths into entries at the end of the list (nothing while busy); the user can stop
    // it at every 200th path.
    void AddFiles(const QStringList& paths);
    // Adds the files of dropped or pasted paths, folders walked.
    void AddDroppedFiles(const QStringList& paths);
    // Adds the files of one file-list message's text.
    void AddFileList(const QByteArray& text);
    // Whether a drag carries files the list can take.
    static bool CanTake(const QMimeData* data);

    void AddFileExecute();
    void AddFolderActExecute();
    void EditPasteExecute();

private:
    const TSettings& FSettings;
    TPrompts& FPrompts;
    TImageListView& FList;
    TStatusPanels& FStatus;
    TBusyFlag& FBusy;
};
