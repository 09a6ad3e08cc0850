/*
 * Builds and runs a modal folder chooser: a path line over a tree of the file system's folders,
 * plus free helpers that normalise typed and chosen paths and keep the chooser's size in the
 * settings file. PickFolder sizes the form from the file, opens it at the start folder, runs it,
 * stores the size again, and only on OK hands back the folder with one trailing slash. Inside the
 * form the tree and the line feed each other: FolderTreeChange copies the tree's folder into the
 * line unless FTyping is set, and FolderEditChange selects a typed folder in the tree. While the
 * model loads, a zero-delay timer keeps the selection in sight until the user's first click, wheel
 * turn or key.
 */
#include "settings/dialogs/AddFolderForm.h"

#include "platform/DesktopFolder.h"
#include "platform/FileAccess.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QUrl>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The size it opens at the first time, and the least it may be made.
constexpr QSize ClientSize{268, 301};
constexpr int InnerBorder = 4;

// Strips every trailing slash but leaves a lone "/" alone, so "/a//" becomes "/a" and the root
// stays "/".
QString WithoutSlash(QString folder) {
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

// An existing folder comes back absolute and cleaned ("/tmp/../home/" gives "/home"); an empty
// path, a file or a missing path falls back to DefaultOutputFolder without its slash.
QString PickerStartFolder(const QString& path) {
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        if (info.isDir())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return WithoutSlash(DefaultOutputFolder());
}

// Stripping first means any number of trailing slashes ends as exactly one: "/a//" gives "/a/".
QString FolderWithSlash(const QString& folder) {
    return WithTrailingSlash(WithoutSlash(folder));
}

// Names that would climb out of the parent or reach into a sub-folder are refused before any
// folder is made, so the result always lies directly below the parent.
std::optional<QString> NewFolderPath(const QString& parent, const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')))
        return std::nullopt;
    return QDir(parent).filePath(name);
}

// "~/Pictures" becomes the home folder plus "/Pictures"; "~user" is not expanded, stays relative
// and so yields empty, as does any relative path or one naming a file.
QString TypedFolder(const QString& text) {
    QString path = text.trimmed();
    if (path.startsWith(QLatin1String("file:")))
        path = QUrl(path).toLocalFile();
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (path.isEmpty() || QDir::isRelativePath(path))
        return QString();
    const QFileInfo info(path);
    return info.isDir() ? WithoutSlash(QDir::cleanPath(info.absoluteFilePath())) : QString();
}

// The -1 defaults make a missing key give an invalid size; isEmpty also turns away a stored 0 or
// negative side, so a width of 0 gives QSize().
QSize ReadFolderPickerSize(const QString& iniPath) {
    if (iniPath.isEmpty())
        return {};
    const TIniFile ini(iniPath);
    const QSize size(ini.ReadInteger(FolderPickerSection, QStringLiteral("Width"), -1),
                     ini.ReadInteger(FolderPickerSection, QStringLiteral("Height"), -1));
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

void WriteFolderPickerSize(const QString& iniPath, const QSize& size) {
    // No file to write to, or an invalid size, means nothing is stored.
    if (iniPath.isEmpty() || !size.isValid())
        return;
    try {
        TIniFile ini(iniPath);
        ini.WriteInteger(FolderPickerSection, QStringLiteral("Width"), size.width());
        ini.WriteInteger(FolderPickerSection, QStringLiteral("Height"), size.height());
        ini.UpdateFile();
    } catch (const std::exception&) {
        // Only a convenience: not worth a message after the user has chosen.
    }
}

// NewFolder and Cancel are not auto-default, so Enter always reaches OK, the one default button.
TAddFolderForm::TAddFolderForm(TPrompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
    , FPrompts(prompts)
    , FIcons(std::make_unique<QFileIconProvider>()) {
    setObjectName(QStringLiteral("AddFolderForm"));
    setModal(true);

    // The model is this dialog's child, but the destructor deletes it early so it never outlives
    // FIcons.
    FModel = new QFileSystemModel(this);
    // The desktop's folder icons, or the style's where the desktop has no icon theme.
    FModel->setIconProvider(FIcons.get());
    // The tree shows the folders as they were when it opened; a new folder is put in by hand.
    FModel->setOption(QFileSystemModel::DontWatchForChanges);
    // Only folders and drives are listed, never files, and "." and ".." are left out.
    FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    FModel->setRootPath(QStringLiteral("/"));

    FFolderTree = new QTreeView(this);
    FFolderTree->setObjectName(QStringLiteral("FolderTree"));
    FFolderTree->setModel(FModel);
    // Columns past the first (size, type, date) are hidden, leaving only the names.
    for (int column = 1; column < FModel->columnCount(); ++column)
        FFolderTree->hideColumn(column);
    FFolderTree->setHeaderHidden(true);
    FFolderTree->setRootIsDecorated(false);
    FFolderTree->setIndentation(19);
    FFolderTree->setSelectionMode(QAbstractItemView::SingleSelection);
    FFolderTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The name column grows to its longest entry instead of stretching, so long paths scroll
    // sideways; ShowFolder corrects that scrolling.
    FFolderTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    FFolderTree->header()->setStretchLastSection(false);

    FFolderEdit = new QLineEdit(this);
    FFolderEdit->setObjectName(QStringLiteral("FolderEdit"));
    FFolderEdit->setPlaceholderText(QStringLiteral("Folder path"));
    FFolderEdit->setClearButtonEnabled(true);

    FNewFolderB = new QPushButton(QStringLiteral("&New Folder"), this);
    FNewFolderB->setObjectName(QStringLiteral("NewFolderB"));
    FNewFolderB->setAutoDefault(false);
    FOKButton = new QPushButton(QStringLiteral("OK"), this);
    FOKButton->setObjectName(QStringLiteral("OKButton"));
    FOKButton->setDefault(true);
    FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    FCancelButton->setObjectName(QStringLiteral("CancelButton"));
    FCancelButton->setAutoDefault(false);

    auto* strip = new QHBoxLayout;
    strip->addWidget(FNewFolderB);
    strip->addStretch();
    strip->addWidget(FOKButton);
    strip->addWidget(FCancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(InnerBorder, InnerBorder, InnerBorder, InnerBorder);
    layout->setSpacing(InnerBorder);
    layout->addWidget(FFolderEdit);
    layout->addWidget(FFolderTree);
    layout->addLayout(strip);

    // Selection changes arrive synchronously, including those made by SelectIndex, which is why
    // FTyping is set around it.
    connect(FFolderTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TAddFolderForm::FolderTreeChange);
    // The model reads and sorts folders in the background, moving the rows under the
    // selection; until the user takes over, the selection is brought back into sight.
    FFollowTimer = new QTimer(this);
    // Single-shot with no delay: every restart from the model's signals folds a burst of inserts
    // and layout changes into one scroll after pending events.
    FFollowTimer->setSingleShot(true);
    FFollowTimer->setInterval(0);
    connect(FFollowTimer, &QTimer::timeout, this, [this] {
        ShowFolder(FFolderTree->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
    connect(FModel, &QAbstractItemModel::rowsInserted, this, &TAddFolderForm::FollowSelection);
    connect(FModel, &QAbstractItemModel::layoutChanged, this, &TAddFolderForm::FollowSelection);
    connect(FModel, &QFileSystemModel::directoryLoaded, this, &TAddFolderForm::FollowSelection);
    // The filter sits on the view, its viewport and both scroll bars, since mouse and wheel events
    // land on the viewport or bars rather than the view itself.
    for (QObject* part :
         {static_cast<QObject*>(FFolderTree), static_cast<QObject*>(FFolderTree->viewport()),
          static_cast<QObject*>(FFolderTree->verticalScrollBar()),
          static_cast<QObject*>(FFolderTree->horizontalScrollBar())})
        part->installEventFilter(this);
    // textEdited fires only for the user's edits, not for setText in FolderTreeChange, so the two
    // handlers do not call each other in a loop.
    connect(FFolderEdit, &QLineEdit::textEdited, this, &TAddFolderForm::FolderEditChange);
    connect(FNewFolderB, &QPushButton::clicked, this, &TAddFolderForm::NewFolderBClick);
    connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumSize(ClientSize);
    resize(ClientSize);
    setSizeGripEnabled(true);
    // Opens at the default folder; PickFolder may reopen it elsewhere. FolderTreeChange then fills
    // the line and sets the buttons' enabled state, since nothing has fired yet.
    OpenAt(QString());
    FolderTreeChange();
}

// Members are destroyed before the QObject base deletes its children, so without this the model
// would still hold FIcons after it is gone; deleting a child also takes it out of the parent's
// list.
TAddFolderForm::~TAddFolderForm() {
    // The model asks the icon provider until it goes.
    delete FModel;
}

void TAddFolderForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Scrolling again once shown, because only then does the view have its real size.
    ShowFolder(FFolderTree->currentIndex(), QAbstractItemView::EnsureVisible);
}

// Only notes the user's first interaction; the event itself always goes on.
bool TAddFolderForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        // From now on the user decides what the tree shows.
        FFollowSelection = false;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TAddFolderForm::FollowSelection() {
    // Following stays off after the user's first click, wheel turn or key until SelectIndex turns
    // it back on.
    if (FFollowSelection)
        FFollowTimer->start();
}

// An index the model cannot give leaves the tree and selection as they were.
void TAddFolderForm::OpenAt(const QString& path) {
    const QModelIndex index = FModel->index(PickerStartFolder(path));
    if (!index.isValid())
        return;
    SelectIndex(index);
    FFolderTree->expand(index);
}

void TAddFolderForm::SelectIndex(const QModelIndex& index) {
    // Each selection made by code resumes following, so a folder chosen by typing or created is
    // kept in sight while the model reloads.
    FFollowSelection = true;
    FFolderTree->setCurrentIndex(index);
    FFolderTree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    ShowFolder(index, QAbstractItemView::EnsureVisible);
}

void TAddFolderForm::ShowFolder(const QModelIndex& index, QAbstractItemView::ScrollHint hint) {
    FFolderTree->scrollTo(index, hint);
    // The tree scrolls sideways to a row's end, which cuts every name at its start; show the
    // folder's name from its start instead.
    QScrollBar* sideways = FFolderTree->horizontalScrollBar();
    // The rect is in viewport coordinates; adding the bar's value gives the position in the
    // content. With the bar at 300 and the rect at -120, the row starts at 180 and the bar goes to
    // 161, one indentation earlier, never below 0.
    const int start = FFolderTree->visualRect(index).left() + sideways->value();
    sideways->setValue(std::max(0, start - FFolderTree->indentation()));
}

void TAddFolderForm::SetNewFolderOffered(bool offered) {
    FNewFolderB->setVisible(offered);
}

QString TAddFolderForm::SelectedFolder() const {
    // Any text in the line wins over the tree, even text naming no folder, which then yields empty
    // and disables OK; clearing the line falls back to the tree.
    if (!FFolderEdit->text().trimmed().isEmpty())
        return TypedFolder(FFolderEdit->text());
    const QModelIndexList selected = FFolderTree->selectionModel()->selectedIndexes();
    // The first selected index is the name column, the only one shown.
    if (selected.isEmpty() || !FModel->isDir(selected.constFirst()))
        return QString();
    return FModel->filePath(selected.constFirst());
}

void TAddFolderForm::FolderTreeChange() {
    // The line shows the tree's folder, unless the user is typing there.
    const QModelIndexList selected = FFolderTree->selectionModel()->selectedIndexes();
    // Computed from the selection itself, not SelectedFolder, so the line shows the tree's folder
    // rather than echoing the line.
    const QString treeFolder =
        selected.isEmpty() ? QString() : FModel->filePath(selected.constFirst());
    if (!FTyping)
        FFolderEdit->setText(treeFolder);
    // OK and New Folder need a real folder under the same priority SelectedFolder uses.
    const bool folder = !SelectedFolder().isEmpty();
    FOKButton->setEnabled(folder);
    FNewFolderB->setEnabled(folder);
}

void TAddFolderForm::FolderEditChange(const QString& text) {
    // A typed folder that exists is shown in the tree; the line keeps what was typed.
    const QString folder = TypedFolder(text);
    if (!folder.isEmpty()) {
        const QModelIndex index = FModel->index(folder);
        if (index.isValid()) {
            // While set, the tree's selection handler keeps its hands off the line, so what was
            // typed stays as typed, including a trailing slash or "~".
            FTyping = true;
            SelectIndex(index);
            FFolderTree->expand(index);
            FTyping = false;
        }
    }
    // Text that names no folder leaves the tree's selection alone but still disables both buttons,
    // since the line takes priority.
    const bool chosen = !SelectedFolder().isEmpty();
    FOKButton->setEnabled(chosen);
    FNewFolderB->setEnabled(chosen);
}

void TAddFolderForm::NewFolderBClick() {
    // The new folder goes under the folder the line or tree names, not necessarily the one
    // highlighted.
    const QString parent = SelectedFolder();
    if (parent.isEmpty())
        return;
    const std::optional<QString> name =
        FPrompts.QueryText({QStringLiteral("New Folder"), QStringLiteral("New folder name:"),
                            QStringLiteral("New Folder")});
    // A cancelled prompt returns no name and changes nothing.
    if (!name)
        return;
    QModelIndex created;
    // The path itself is unused; NewFolderPath only screens the name. A refused name and a failed
    // mkdir both leave the index invalid and end in the same message.
    if (NewFolderPath(parent, *name))
        created = FModel->mkdir(FModel->index(parent), *name);
    if (!created.isValid()) {
        MessageDlg(FPrompts, NewFolderFailedText, TPromptIcon::Error, pbOk);
        return;
    }
    // The new folder becomes the selection and so the chosen folder.
    SelectIndex(created);
}

bool PickFolder(TPrompts& prompts, QString& path, const QString& caption, bool offerNewFolder,
                QWidget* parent, const QString& sizeFile) {
    TAddFolderForm form(prompts, parent);
    form.setWindowTitle(caption);
    // A stored size smaller than the form's minimum is grown to the minimum in each direction.
    if (const QSize size = ReadFolderPickerSize(sizeFile); size.isValid())
        form.resize(size.expandedTo(form.minimumSize()));
    // A path that is no folder opens at the desktop, where the form already stands.
    form.OpenAt(path);
    form.SetNewFolderOffered(offerNewFolder);
    form.exec();
    // The size is stored after every run, cancelled or not.
    WriteFolderPickerSize(sizeFile, form.size());
    // An OK with text that names no folder counts as no choice, and the path is left untouched.
    if (!form.Accepted() || form.SelectedFolder().isEmpty())
        return false;
    path = FolderWithSlash(form.SelectedFolder());
    return true;
}

std::optional<QString> TFolderTreePrompts::PickFolder(const TFolderRequest& request) {
    QString path = request.StartFolder;
    // The global qualifier reaches the free function, which this member's own name would otherwise
    // hide; the dialog has no parent window.
    if (!::PickFolder(*this, path, request.Caption, request.AllowNewFolder, nullptr, FSizeFile))
        return std::nullopt;
    return path;
}
