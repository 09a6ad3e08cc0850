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

// The text of the one message naming the files an add refused, each with its reason.
QString RefusedFilesText(const QStringList& refused);
// The paths to add; files named as pictures whose content no listed format reads go to
// `refused` as "path (reason)". Other names (documents) are all taken. `folders`, when given,
// holds one text for each path and keeps those of the paths taken.
QStringList TakeReadableFiles(const QStringList& paths, QStringList& refused,
                              QStringList* folders = nullptr);

// Every way into the image list: the Add actions, Paste, drops, the command line and the
// file-list message all end in AddFiles.
class TImageAdder : public QObject {
    Q_OBJECT
public:
    TImageAdder(const TSettings& settings, TPrompts& prompts, TImageListView& list,
                TStatusPanels& status, TBusyFlag& busy, QObject* parent = nullptr);

    // Turns paths into entries at the end of the list; the user can stop it at every 200th
    // path. While the window is busy (a run, another add) the paths wait and are added by
    // AddWaitingFiles once it is idle. Files named as pictures whose content no listed format
    // reads are left out, named in one message.
    void AddFiles(const QStringList& paths);
    // The same for the files of folder walks: `folders[i]` is the folder (with its "/") whose
    // walk found paths[i], empty for a file given itself. The entries remember it.
    void AddFoundFiles(const QStringList& paths, const QStringList& folders);
    // Adds what came while the window was busy; nothing while it still is.
    void AddWaitingFiles();
    bool HasWaitingFiles() const { return !FWaiting.isEmpty(); }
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
    QStringList FWaiting;
    // The folder each waiting path was found through.
    QStringList FWaitingFolders;
};
