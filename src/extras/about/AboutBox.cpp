#include "extras/about/AboutBox.h"

#include "extras/about/VersionInfo.h"
#include "platform/ShellOpen.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int ClientWidth = 351;
constexpr int ClientHeight = 301;
constexpr int HeaderHeight = 50;

QLabel* PlacedLabel(const QString& name, const QString& text, QWidget* parent, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// The header picture drawn for the screen's pixel ratio (1 or 2).
QPixmap HeaderPicture(qreal ratio) {
    const bool sharp = ratio > 1.0;
    QPixmap pixmap(sharp ? QStringLiteral(":/about/header@2x.png")
                         : QStringLiteral(":/about/header.png"));
    pixmap.setDevicePixelRatio(sharp ? 2.0 : 1.0);
    return pixmap;
}

} // namespace

QString ContactLink(const QString& caption) {
    return caption.contains(QLatin1Char('@')) ? QStringLiteral("mailto:") + caption
                                              : QStringLiteral("http://") + caption;
}

TAboutBox::TAboutBox(TShellOpen& shell, QWidget* parent)
    : QDialog(parent)
    , FShell(shell) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFixedSize(ClientWidth, ClientHeight);
    setSizeGripEnabled(false);

    FHeaderImage = new QLabel(this);
    FHeaderImage->setObjectName(QStringLiteral("HeaderImage"));
    FHeaderImage->setGeometry(0, 0, ClientWidth, HeaderHeight);
    FHeaderImage->setPixmap(HeaderPicture(devicePixelRatioF()));

    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(0, HeaderHeight, ClientWidth, 2);

    FGroupBox1 = new QGroupBox(QStringLiteral("Contact info"), this);
    FGroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    FGroupBox1->setGeometry(20, 56, 321, 69);
    PlacedLabel(QStringLiteral("Label2"), QStringLiteral("Website:"), FGroupBox1, 48, 20);
    PlacedLabel(QStringLiteral("Label3"), QStringLiteral("Support E-mail:"), FGroupBox1, 180, 20);
    FWebsiteLabel = PlacedLabel(QStringLiteral("WebsiteLabel"), QLatin1String(MakerWebAddress),
                                FGroupBox1, 48, 36);
    FEmailLabel = PlacedLabel(QStringLiteral("EmailLabel"), QLatin1String(MakerSupportAddress),
                              FGroupBox1, 180, 36);
    for (QLabel* link : {FWebsiteLabel, FEmailLabel}) {
        link->setCursor(Qt::PointingHandCursor);
        QPalette palette = link->palette();
        palette.setColor(QPalette::WindowText,
                         palette.color(QPalette::Active, QPalette::Highlight));
        link->setPalette(palette);
        link->installEventFilter(this);
    }

    QLabel* details =
        PlacedLabel(QStringLiteral("Label1"), QStringLiteral("Product details:"), this, 20, 144);
    QFont bold = details->font();
    bold.setBold(true);
    details->setFont(bold);
    details->adjustSize();

    FAboutMemo = new QPlainTextEdit(this);
    FAboutMemo->setObjectName(QStringLiteral("AboutMemo"));
    FAboutMemo->setGeometry(20, 160, 321, 77);
    FAboutMemo->setReadOnly(true);
    FAboutMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FAboutMemo->setLineWrapMode(QPlainTextEdit::NoWrap);

    FCloseButton = new QPushButton(QStringLiteral("Close"), this);
    FCloseButton->setObjectName(QStringLiteral("CloseButton"));
    FCloseButton->setGeometry(210, 250, 131, 25);
    connect(FCloseButton, &QPushButton::clicked, this, &QDialog::close);

    FillMemo();
}

void TAboutBox::FillMemo() {
    const TFileVersionInfo info = ReadVersionInfo(QCoreApplication::applicationFilePath());
    FAboutMemo->setPlainText(ProductDetailLines(info).join(QLatin1Char('\n')));
}

void TAboutBox::OpenContact(const QLabel& label) {
    FShell.Open(ContactLink(label.text()));
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == FWebsiteLabel || watched == FEmailLabel)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = static_cast<QLabel*>(watched);
        if (mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint()))
            OpenContact(*label);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::showEvent(QShowEvent* event) {
    if (!FCentred) {
        FCentred = true;
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}

void ShowAboutBox(QWidget* parent, TShellOpen& shell) {
    auto* box = new TAboutBox(shell, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("About"));
    box->CloseButton()->setText(QStringLiteral("Close"));
    box->exec();
}
