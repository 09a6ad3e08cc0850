/*
 * Builds an about dialog at fixed positions: a header picture, a bevel, a group with two clickable
 * contact labels, a read-only memo of product details and a close button. The constructor creates
 * the widgets, then PlaceContents sizes them and FillMemo fills the memo from the running
 * executable's version details. PlaceContents runs again on every font change and may widen the
 * box and the widgets on its right side, so captions in a wider face are not cut. A contact click
 * goes through OpenContact and ContactLink to the shell object, held by reference, which must
 * outlive the dialog.
 */
#include "extras/about/AboutBox.h"

#include "extras/about/VersionInfo.h"
#include "platform/ShellOpen.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

// The box's intended client size. PlaceContents only ever widens it; the height stays fixed.
constexpr int ClientWidth = 351;
constexpr int ClientHeight = 301;
constexpr int HeaderHeight = 50;
// Room right of the group's captions, inside its frame.
constexpr int GroupPadding = 12;
constexpr QRect GroupPlace{20, 56, 321, 69};
constexpr QRect MemoPlace{20, 160, 321, 77};
constexpr QRect ClosePlace{210, 250, 131, 25};

// Places the label at (x, y) in its parent and sizes it to its text in the current font.
QLabel* PlacedLabel(const QString& name, const QString& text, QWidget* parent, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// The header picture drawn for the screen's pixel ratio (1 or 2), `width` wide: a wider box
// continues the picture's last column.
QPixmap HeaderPicture(qreal ratio, int width) {
    // Any ratio above 1, such as 1.5, takes the double-size resource; the pixel ratio set below
    // then makes it draw at half its pixel size.
    const bool sharp = ratio > 1.0;
    const qreal scale = sharp ? 2.0 : 1.0;
    QPixmap pixmap(sharp ? QStringLiteral(":/about/header@2x.png")
                         : QStringLiteral(":/about/header.png"));
    pixmap.setDevicePixelRatio(scale);
    // The picture's width in logical pixels, which is what it covers on screen.
    const int drawn = qRound(pixmap.width() / scale);
    if (pixmap.isNull() || width <= drawn)
        return pixmap;
    // Say the picture covers 351 logical pixels and the box is 373 wide at ratio 2: the new pixmap
    // is 746 device pixels wide, and the last column is stretched over logical x 351 to 373.
    QPixmap wide(qRound(width * scale), pixmap.height());
    wide.setDevicePixelRatio(scale);
    wide.fill(Qt::transparent);
    QPainter painter(&wide);
    painter.drawPixmap(0, 0, pixmap);
    // The source rectangle is in device pixels of the original; the target rectangle below is in
    // logical pixels.
    const QRectF lastColumn(pixmap.width() - 1, 0, 1, pixmap.height());
    painter.drawPixmap(QRectF(drawn, 0, width - drawn, pixmap.height() / scale), pixmap,
                       lastColumn);
    return wide;
}

} // namespace

TContactLabel::TContactLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
    setForegroundRole(QPalette::WindowText);
    Dress();
}

void TContactLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    // The hover state drives only the underline, which Dress applies.
    FHot = true;
    Dress();
}

void TContactLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    FHot = false;
    Dress();
}

void TContactLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // The click counts only if the release lands inside the label, so pressing and then dragging
    // off the label cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

void TContactLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new palette or style may change the highlight colour, so the caption colour is taken
    // again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        Dress();
}

void TContactLabel::Dress() {
    // The colour is taken from the active group, so the caption keeps the same colour when the
    // window is inactive.
    const QColor colour = palette().color(QPalette::Active, QPalette::Highlight);
    // This comparison matters because setPalette sends a palette change back into changeEvent,
    // which calls Dress again. Only an unchanged colour ends that loop.
    if (palette().color(QPalette::WindowText) != colour) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, colour);
        setPalette(p);
    }
    QFont f = font();
    if (f.underline() != FHot) {
        f.setUnderline(FHot);
        setFont(f);
    }
}

QString ContactLink(const QString& caption) {
    return caption.contains(QLatin1Char('@')) ? QStringLiteral("mailto:") + caption
                                              : QStringLiteral("http://") + caption;
}

TAboutBox::TAboutBox(TShellOpen& shell, QWidget* parent)
    : QDialog(parent)
    , FShell(shell) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    // Setting the font here already sends a font change to changeEvent before any widget exists;
    // PlaceContents returns early on that call.
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setSizeGripEnabled(false);

    FHeaderImage = new QLabel(this);
    FHeaderImage->setObjectName(QStringLiteral("HeaderImage"));
    FHeaderImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    FBevel = new QFrame(this);
    FBevel->setObjectName(QStringLiteral("Bevel"));
    FBevel->setFrameShape(QFrame::HLine);
    FBevel->setFrameShadow(QFrame::Sunken);

    FGroupBox1 = new QGroupBox(QStringLiteral("Contact info"), this);
    FGroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    PlacedLabel(QStringLiteral("Label2"), QStringLiteral("Website:"), FGroupBox1, 48, 20);
    PlacedLabel(QStringLiteral("Label3"), QStringLiteral("Support E-mail:"), FGroupBox1, 180, 20);
    // Each address sits under its caption at the same x; adjustSize in the loop below fits it to
    // its text.
    FWebsiteLabel = new TContactLabel(QLatin1String(MakerWebAddress), FGroupBox1);
    FWebsiteLabel->setObjectName(QStringLiteral("WebsiteLabel"));
    FWebsiteLabel->move(48, 36);
    FEmailLabel = new TContactLabel(QLatin1String(MakerSupportAddress), FGroupBox1);
    FEmailLabel->setObjectName(QStringLiteral("EmailLabel"));
    FEmailLabel->move(180, 36);
    for (TContactLabel* link : {FWebsiteLabel, FEmailLabel}) {
        link->adjustSize();
        // The label pointer is captured, so a click opens whatever text the label shows at that
        // moment.
        connect(link, &TContactLabel::Clicked, this, [this, link] { OpenContact(*link); });
    }

    QLabel* details =
        PlacedLabel(QStringLiteral("Label1"), QStringLiteral("Product details:"), this, 20, 144);
    QFont bold = details->font();
    bold.setBold(true);
    details->setFont(bold);
    details->adjustSize();

    FAboutMemo = new QPlainTextEdit(this);
    FAboutMemo->setObjectName(QStringLiteral("AboutMemo"));
    FAboutMemo->setReadOnly(true);
    FAboutMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FAboutMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    FCloseButton = new QPushButton(QStringLiteral("Close"), this);
    FCloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(FCloseButton, &QPushButton::clicked, this, &QDialog::close);

    // Placing needs every widget, so it comes after all of them are created.
    PlaceContents();
    FillMemo();
}

void TAboutBox::PlaceContents() {
    // The close button is created last, so once it exists every widget does.
    if (!FCloseButton)
        return;
    int groupNeeds = GroupPlace.width();
    // The group's child labels, contact labels included, are refitted to the current font. The
    // widest right edge plus GroupPadding is what the group needs: a label ending at x 330 needs
    // 343, which is 22 more than the 321 intended.
    for (QLabel* label : FGroupBox1->findChildren<QLabel*>()) {
        label->adjustSize();
        groupNeeds = std::max(groupNeeds, label->geometry().right() + 1 + GroupPadding);
    }
    const int closeWidth = std::max(ClosePlace.width(), FCloseButton->sizeHint().width());
    // Whichever of the group and the button needs more room decides how much the box, header,
    // group and memo grow. With extra 22, the close button moves from x 210 to 232.
    const int extra = std::max(groupNeeds - GroupPlace.width(), closeWidth - ClosePlace.width());
    const int width = ClientWidth + extra;

    setFixedSize(width, ClientHeight);
    FHeaderImage->setGeometry(0, 0, width, HeaderHeight);
    // The picture is drawn anew for the current width and the window's pixel ratio.
    FHeaderImage->setPixmap(HeaderPicture(devicePixelRatioF(), width));
    FBevel->setGeometry(0, HeaderHeight, width, 2);
    FGroupBox1->setGeometry(GroupPlace.adjusted(0, 0, extra, 0));
    FAboutMemo->setGeometry(MemoPlace.adjusted(0, 0, extra, 0));
    // Its right edge keeps its distance from the box's.
    FCloseButton->setGeometry(ClosePlace.right() + 1 + extra - closeWidth, ClosePlace.y(),
                              closeWidth, ClosePlace.height());
}

void TAboutBox::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // A new face changes the labels' widths, so the layout is worked out again.
    if (event->type() == QEvent::FontChange)
        PlaceContents();
}

void TAboutBox::FillMemo() {
    // The details come from the file this process runs from, turned into lines by
    // ProductDetailLines, one line per memo row.
    const TFileVersionInfo info = ReadVersionInfo(QCoreApplication::applicationFilePath());
    FAboutMemo->setPlainText(ProductDetailLines(info).join(QLatin1Char('\n')));
}

void TAboutBox::OpenContact(const QLabel& label) {
    FShell.Open(ContactLink(label.text()));
}

void TAboutBox::showEvent(QShowEvent* event) {
    // The box is centred once, on the first show; later shows keep wherever it was moved.
    if (!FCentred) {
        FCentred = true;
        // The box's own screen is used, else the primary one; with neither, the position is left
        // as it is.
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            // The frame geometry includes the window frame, so the whole window, title bar too, is
            // centred on the screen's available area.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}

void ShowAboutBox(QWidget* parent, TShellOpen& shell) {
    auto* box = new TAboutBox(shell, parent);
    // The box is deleted when closed, so the pointer must not be used after exec returns.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("About"));
    box->CloseButton()->setText(QStringLiteral("Close"));
    box->exec();
}
