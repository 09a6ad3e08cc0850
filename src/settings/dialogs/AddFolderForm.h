#pragma once

#include "platform/Prompts.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QFileIconProvider;
class QFileSystemModel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTimer;
class QTreeView;

inline const QString NewFolderFailedText = QStringLiteral("Could not create new folder.");

// The folder the tree opens at: the given folder when it exists, else the desktop folder.
QString PickerStartFolder(const QString& path);

// A chosen folder as the callers take it: with one trailing "/".
QString FolderWithSlash(const QString& folder);

// The path of a new folder directly below the parent; none for a name that is not one plain
// folder name (empty, "." or "..", or holding a "/").
std::optional<QString> NewFolderPath(const QString& parent, const QString& name);

// A folder as typed or pasted: "~" stands for the home folder, a file URL for its path; the
// absolute path without a trailing "/", empty when the text names no existing folder.
QString TypedFolder(const QString& text);

// The chooser's size as the user left it, in a section of its own of the settings file; an
// invalid size when none is stored (or a stored one is not a size).
inline const QString FolderPickerSection = QStringLiteral("Folder Picker");
QSize ReadFolderPickerSize(const QString& iniPath);
// Stores it; a settings file that cannot be written keeps the old size, unannounced.
void WriteFolderPickerSize(const QString& iniPath, const QSize& size);

// The program's folder chooser: a line for a typed or pasted path above a tree of the file
// system's folders, with OK, Cancel and, when offered, "&New Folder". Made anew for every use;
// it may be resized.
class TAddFolderForm : public QDialog {
    Q_OBJECT

public:
    explicit TAddFolderForm(TPrompts& prompts, QWidget* parent = nullptr);
    ~TAddFolderForm() override;

    // Opens the tree at the folder and selects it; the desktop when the folder does not exist.
    void OpenAt(const QString& path);
    void SetNewFolderOffered(bool offered);

    // The chosen folder without a trailing "/": the one typed in the path line when it holds
    // text, else the one selected in the tree; empty when that is no folder.
    QString SelectedFolder() const;
    bool Accepted() const { return result() == QDialog::Accepted; }

    void NewFolderBClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FollowSelection();
    void FolderTreeChange();
    void FolderEditChange(const QString& text);
    void SelectIndex(const QModelIndex& index);
    // Brings the folder into sight with its name shown from its start.
    void ShowFolder(const QModelIndex& index, QAbstractItemView::ScrollHint hint);

    TPrompts& FPrompts;
    std::unique_ptr<QFileIconProvider> FIcons;
    QFileSystemModel* FModel;
    QTreeView* FFolderTree;
    QLineEdit* FFolderEdit;
    QPushButton* FNewFolderB;
    QPushButton* FOKButton;
    QPushButton* FCancelButton;
    QTimer* FFollowTimer;
    bool FFollowSelection = true;
    // While a typed folder is selected in the tree, the line keeps what was typed.
    bool FTyping = false;
};

// Shows the folder chooser with the caption; opens at the path when it is an existing folder.
// When confirmed the path becomes the chosen folder with a trailing "/" and the result is
// true; otherwise the path is left as it was.
// `sizeFile`, when given, is the settings file that remembers the chooser's size.
bool PickFolder(TPrompts& prompts, QString& path, const QString& caption, bool offerNewFolder,
                QWidget* parent = nullptr, const QString& sizeFile = QString());

// The program's prompts with the folder tree above as the folder dialog.
class TFolderTreePrompts : public TQtPrompts {
public:
    using TQtPrompts::TQtPrompts;
    std::optional<QString> PickFolder(const TFolderRequest& request) override;
    // The settings file that remembers the chooser's size.
    void SetSizeFile(const QString& iniPath) { FSizeFile = iniPath; }

private:
    QString FSizeFile;
};
