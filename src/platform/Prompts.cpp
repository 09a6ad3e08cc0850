/*
 * Puts the program's prompts on the toolkit's dialogs through TQtPrompts: messages, file, folder,
 * colour, font and text choices, and printer setup. Each method runs a modal dialog and turns its
 * result into the caller's types, such as a button flag, a path list, or an empty optional on
 * cancel. Helpers map prompt icons and buttons to the message box's, turn "name|patterns" filters
 * into the toolkit's form, and pick the button Escape answers. Two dialogs are built here: a font
 * dialog with a colour button, and a file dialog with a picture preview. Guarded runs a handler
 * and shows any std::exception it throws as an error.
 */
#include "platform/Prompts.h"

#include "platform/Exceptions.h"
#include "platform/FileAccess.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>
#include <QApplication>

#include <array>
#include <cstdlib>
#include <utility>

namespace {

// Links each prompt flag to the toolkit's button. Message adds buttons in this order and maps the
// clicked one back through the same table.
constexpr std::array<std::pair<TPromptButton, QMessageBox::StandardButton>, 7> ButtonPairs = {{
    {pbOk, QMessageBox::Ok},
    {pbCancel, QMessageBox::Cancel},
    {pbYes, QMessageBox::Yes},
    {pbNo, QMessageBox::No},
    {pbAbort, QMessageBox::Abort},
    {pbRetry, QMessageBox::Retry},
    {pbIgnore, QMessageBox::Ignore},
}};

// TPromptIcon::None, and any value the switch does not name, gets no icon.
QMessageBox::Icon BoxIcon(TPromptIcon icon) {
    switch (icon) {
    case TPromptIcon::Information:
        return QMessageBox::Information;
    case TPromptIcon::Warning:
        return QMessageBox::Warning;
    case TPromptIcon::Error:
        return QMessageBox::Critical;
    case TPromptIcon::Confirmation:
        return QMessageBox::Question;
    case TPromptIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The font's own style name among its family's styles: the dialog shows a style by name, and
// without one it may pick a slanted face for a regular font.
QFont WithStyleName(QFont font) {
    if (!font.styleName().isEmpty())
        return font;
    // Ranks a face against the font. For an upright regular font, an "Italic" face costs 100000, a
    // heavier face costs 10 per weight unit it is away, and a "Condensed" style costs at least 25
    // even when it reports no stretch. A matching "Regular" face at 0 therefore wins.
    const auto distance = [&](const QFont& face, const QString& style) {
        // Upright or slanted first, then the weight, then the width. Families that gather
        // their narrow cuts (a "Condensed" style) often report them unstretched: the name
        // tells.
        static const QRegularExpression widthWord(
            QStringLiteral("condensed|narrow|compressed|expanded|extended|wide"),
            QRegularExpression::CaseInsensitiveOption);
        const bool slanted = face.style() != QFont::StyleNormal;
        const int stretch =
            face.stretch() == QFont::AnyStretch ? int(QFont::Unstretched) : face.stretch();
        // The width cost is the larger of the stretch gap and the 25 a width word in the style
        // name brings.
        const int width =
            std::max(std::abs(stretch - QFont::Unstretched), style.contains(widthWord) ? 25 : 0);
        return (slanted != font.italic() ? 100000 : 0) +
               std::abs(face.weight() - font.weight()) * 10 + width;
    };
    QString best;
    int bestDistance = 0;
    for (const QString& style : QFontDatabase::styles(font.family())) {
        const int d = distance(QFontDatabase::font(font.family(), style, 12), style);
        // Only a strictly smaller distance replaces the best, so ties keep the style listed first.
        if (best.isEmpty() || d < bestDistance) {
            best = style;
            bestDistance = d;
        }
    }
    // A family with no listed styles leaves the font as it came.
    if (!best.isEmpty())
        font.setStyleName(best);
    return font;
}

// The font dialog with a colour choice beside the effects, as the annotation needs both.
class TFontColourDialog : public QDialog {
public:
    // FColour holds the colour between picks, and Choice pairs it with the font the embedded
    // dialog shows.
    TFontColourDialog(const TFontDialogChoice& initial, QWidget* parent)
        : QDialog(parent)
        , FColour(initial.Colour) {
        setWindowTitle(QCoreApplication::translate("TPrompts", "Font"));
        FFonts = new QFontDialog(WithStyleName(initial.Font), this);
        // Qt::Widget makes the font dialog a child widget in this layout rather than a window of
        // its own.
        FFonts->setWindowFlags(Qt::Widget);
        FFonts->setOptions(QFontDialog::NoButtons | QFontDialog::ScalableFonts |
                           QFontDialog::DontUseNativeDialog);
        // The embedded dialog takes Enter and Escape itself and would only hide its own
        // lists; they answer for this dialog instead.
        connect(FFonts, &QDialog::accepted, this, &QDialog::accept);
        connect(FFonts, &QDialog::rejected, this, &QDialog::reject);
        FColourButton = new QPushButton(this);
        // A cancelled colour dialog returns an invalid colour, so the previous choice and its
        // swatch stay.
        connect(FColourButton, &QPushButton::clicked, this, [this] {
            const QColor chosen = QColorDialog::getColor(FColour, this);
            if (chosen.isValid()) {
                FColour = chosen;
                ShowColour();
            }
        });
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        auto* colourRow = new QHBoxLayout;
        colourRow->addWidget(new QLabel(QStringLiteral("Color:"), this));
        colourRow->addWidget(FColourButton);
        colourRow->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(FFonts);
        layout->addLayout(colourRow);
        layout->addWidget(buttons);
        ShowColour();
    }

    // Meaningful after exec has been accepted; the font is read from the embedded dialog at that
    // moment.
    TFontDialogChoice Choice() const { return {FFonts->currentFont(), FColour}; }

private:
    // A 40 by 14 swatch filled with the colour becomes the button's icon, at its own size.
    void ShowColour() {
        QPixmap swatch(40, 14);
        swatch.fill(FColour);
        FColourButton->setIcon(QIcon(swatch));
        FColourButton->setIconSize(swatch.size());
    }

    QFontDialog* FFonts;
    QPushButton* FColourButton;
    QColor FColour;
};

// The open-picture dialog: the toolkit's file dialog with a preview of the current file and
// room for its names.
class TPictureFileDialog : public QFileDialog {
public:
    static constexpr int PreviewSide = 180;

    TPictureFileDialog(QWidget* parent, const QString& title, const QString& folder,
                       const QString& filter)
        : QFileDialog(parent, title, folder, filter) {
        setOption(QFileDialog::DontUseNativeDialog);
        setViewMode(QFileDialog::Detail);
        FPreview = new QLabel(this);
        FPreview->setObjectName(QStringLiteral("PicturePreview"));
        FPreview->setFixedSize(PreviewSide, PreviewSide);
        FPreview->setAlignment(Qt::AlignCenter);
        FPreview->setFrameShape(QFrame::StyledPanel);
        // The preview goes in a new column to the right of the dialog's grid, spanning all rows
        // but the last, and is only placed when the layout is a grid.
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(FPreview, 1, grid->columnCount(), grid->rowCount() - 1, 1,
                            Qt::AlignTop);
        resize(900, 540);
        // Names take the room; size, type and date as wide as what they show.
        if (auto* names = findChild<QTreeView*>(QStringLiteral("treeView"))) {
            QHeaderView* header = names->header();
            header->setStretchLastSection(false);
            header->setSectionResizeMode(0, QHeaderView::Stretch);
            for (int column = 1; column < header->count(); ++column)
                header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
        connect(this, &QFileDialog::currentChanged, this, &TPictureFileDialog::ShowPreview);
        // A file chosen by its name (typed, or set by the program) is selected, not made
        // current; it is previewed all the same.
        if (auto* files = findChild<QListView*>(QStringLiteral("listView")))
            connect(files->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    [this] { ShowPreview(selectedFiles().value(0)); });
    }

    const QLabel* Preview() const { return FPreview; }

private:
    // Clearing first leaves the box empty for anything that cannot be shown.
    void ShowPreview(const QString& path) {
        FPreview->clear();
        // Only regular files are read: a pipe would block, a folder has no picture.
        if (!QFileInfo(path).isFile())
            return;
        QImageReader reader(path);
        const QSize size = reader.size();
        // The reader is asked for a picture that already fits 172 by 172: a 4000 by 3000 photo is
        // read at 172 by 129. A 10000 by 1 strip would scale to 172 by 0, so expandedTo makes it
        // at least 1 high.
        if (size.isValid())
            reader.setScaledSize(
                size.scaled(QSize(PreviewSide - 8, PreviewSide - 8), Qt::KeepAspectRatio)
                    .expandedTo(QSize(1, 1)));
        const QImage picture = reader.read();
        // When the size was unknown the picture arrives full size; scaling it again fits it to the
        // box in either case.
        if (!picture.isNull())
            FPreview->setPixmap(QPixmap::fromImage(picture.scaled(
                PreviewSide - 8, PreviewSide - 8, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }

    QLabel* FPreview;
};

} // namespace

// TPromptIcon::None takes the application's name as its caption.
QString MessageCaption(TPromptIcon icon) {
    switch (icon) {
    case TPromptIcon::Information:
        return QStringLiteral("Information");
    case TPromptIcon::Warning:
        return QStringLiteral("Warning");
    case TPromptIcon::Error:
        return QStringLiteral("Error");
    case TPromptIcon::Confirmation:
        return QStringLiteral("Confirm");
    case TPromptIcon::None:
        break;
    }
    return QCoreApplication::applicationName();
}

TPromptButton MessageDlg(TPrompts& prompts, const QString& text, TPromptIcon icon,
                         TPromptButtons buttons) {
    return prompts.Message({text, MessageCaption(icon), icon, buttons});
}

void ShowApplicationError(TPrompts& prompts, const QString& message) {
    QString text = message;
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    // Errors always get the error icon, a single OK button and the application's name as caption.
    prompts.Message({text, QCoreApplication::applicationName(), TPromptIcon::Error, pbOk});
}

// The first of Cancel, No, Abort and Ok that the prompt has. Yes|No gives pbNo, while
// Yes|Retry|Ignore has none of them and gives pbCancel.
TPromptButton EscapeButton(TPromptButtons buttons) {
    for (TPromptButton b : {pbCancel, pbNo, pbAbort, pbOk})
        if (buttons & b)
            return b;
    return pbCancel;
}

// Pairs of name and patterns become the toolkit's filter: "Pictures|*.jpg; *.png|All|*.*" gives
// "Pictures (*.jpg *.png);;All (*.*)". A trailing name without patterns is dropped.
QString ToolkitFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        entries << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
    }
    return entries.join(QStringLiteral(";;"));
}

TPromptButton TQtPrompts::Message(const TMessageRequest& request) {
    QMessageBox box(BoxIcon(request.Icon), request.Caption, request.Text, QMessageBox::NoButton,
                    FParent);
    for (const auto& [ours, theirs] : ButtonPairs)
        if (request.Buttons & ours)
            box.addButton(theirs);
    // A prompt with no buttons still gets OK, so it can be closed; clicking it returns pbOk.
    if (request.Buttons == pbNone)
        box.addButton(QMessageBox::Ok);
    const TPromptButton escape = EscapeButton(request.Buttons);
    // Escape is set only when its button is really in the box; otherwise the box keeps the
    // toolkit's own Escape handling.
    for (const auto& [ours, theirs] : ButtonPairs)
        if (ours == escape && (request.Buttons & ours))
            box.setEscapeButton(theirs);
    box.exec();
    // A close with no mapped button, for example through the window frame, falls through to the
    // escape choice.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& [ours, theirs] : ButtonPairs)
        if (theirs == clicked)
            return ours;
    return escape;
}

QStringList TQtPrompts::OpenFiles(const TOpenFileRequest& request) {
    // FLastFileFolder is the folder of the last accepted choice, used when the request names none.
    QString start = request.InitialFolder.isEmpty() ? FLastFileFolder : request.InitialFolder;
    // The first time: the user's pictures rather than wherever the program was started from.
    if (start.isEmpty()) {
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        start = QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
    }
    TPictureFileDialog dialog(FParent, request.Title, start, ToolkitFileFilter(request.Filter));
    dialog.setFileMode(request.Multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // The folder is remembered only when the dialog is accepted, so a cancel keeps the earlier
    // one.
    FLastFileFolder = dialog.directory().absolutePath();
    return dialog.selectedFiles();
}

std::optional<QString> TQtPrompts::PickFolder(const TFolderRequest& request) {
    QFileDialog dialog(FParent, request.Caption, request.StartFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Read-only is the toolkit's way to take the New Folder button away.
    dialog.setOption(QFileDialog::ReadOnly, !request.AllowNewFolder);
    // Cancel, or an accept with nothing selected, gives no folder.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // An empty choice stays empty rather than becoming the root folder.
    const QString chosen = dialog.selectedFiles().constFirst();
    return chosen.isEmpty() ? chosen : WithTrailingSlash(chosen);
}

std::optional<QColor> TQtPrompts::PickColour(const QColor& initial) {
    // A cancelled colour dialog returns an invalid colour, which becomes an empty optional.
    const QColor chosen = QColorDialog::getColor(initial, FParent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<TFontDialogChoice> TQtPrompts::PickFont(const TFontDialogChoice& initial) {
    TFontColourDialog dialog(initial, FParent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Choice();
}

std::optional<QString> TQtPrompts::QueryText(const TTextQuery& query) {
    bool ok = false;
    const QString text = QInputDialog::getText(FParent, query.Caption, query.Prompt,
                                               QLineEdit::Normal, query.Value, &ok);
    // Only a cancel gives no value; an accepted empty text comes back as an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

bool TQtPrompts::SetUpPrinter(QPrinter& printer) {
    // Over the window that asked (the preview stands above the main window), so the dialog is
    // not hidden behind it.
    QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : FParent;
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

// Only exceptions derived from std::exception are caught. The program's own errors show their
// Message, others their what() text read in the local 8-bit encoding.
void Guarded(TPrompts& prompts, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        const auto* own = dynamic_cast<const EZVError*>(&error);
        ShowApplicationError(prompts, own ? own->Message() : QString::fromLocal8Bit(error.what()));
    }
}
