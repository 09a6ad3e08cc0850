#include "TestSupport.h"
#include "extras/about/AboutBox.h"
#include "platform/ShellOpen.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ZVTest;

namespace {

// An xdg-open on PATH that notes what it was asked to open.
class TFakeOpener {
public:
    explicit TFakeOpener(const TSandBox& box)
        : FOldPath(qgetenv("PATH")) {
        const QString script =
            box.WriteText(QStringLiteral("bin/xdg-open"),
                          QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"%1\"\n")
                              .arg(box.File(QStringLiteral("opened.txt")))
                              .toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", box.File(QStringLiteral("bin")).toLocal8Bit() + ":" + FOldPath);
    }
    ~TFakeOpener() { qputenv("PATH", FOldPath); }

private:
    QByteArray FOldPath;
};

TEST(AboutBoxTest, ContactLinks) {
    const struct {
        const char* Caption;
        const char* Link;
    } cases[] = {
        {"support@zoravel.com", "mailto:support@zoravel.com"},
        {"www.zoravel.com", "http://www.zoravel.com"},
        {"@", "mailto:@"},
        {"zoravel.com/contact", "http://zoravel.com/contact"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContactLink(QLatin1String(c.Caption)), QLatin1String(c.Link));
}

TEST(AboutBoxTest, TheLayoutAndTheProductDetails) {
    TShellOpen shell;
    TAboutBox box(shell);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(box.size(), QSize(351, 301));
    const struct {
        const char* Name;
        QRect Rect;
    } placed[] = {
        {"HeaderImage", {0, 0, 351, 50}},
        {"GroupBox1", {20, 56, 321, 69}},
        {"AboutMemo", {20, 160, 321, 77}},
        {"CloseButton", {210, 250, 131, 25}},
    };
    for (const auto& p : placed) {
        const auto* widget = box.findChild<QWidget*>(QLatin1String(p.Name));
        ASSERT_NE(widget, nullptr) << p.Name;
        EXPECT_EQ(widget->geometry(), p.Rect) << p.Name;
    }
    const struct {
        const char* Name;
        QPoint At;
        const char* Text;
    } labels[] = {
        {"Label2", {48, 20}, "Website:"},
        {"Label3", {180, 20}, "Support E-mail:"},
        {"WebsiteLabel", {48, 36}, MakerWebAddress},
        {"EmailLabel", {180, 36}, MakerSupportAddress},
        {"Label1", {20, 144}, "Product details:"},
    };
    for (const auto& l : labels) {
        const auto* label = box.findChild<QLabel*>(QLatin1String(l.Name));
        ASSERT_NE(label, nullptr) << l.Name;
        EXPECT_EQ(label->pos(), l.At) << l.Name;
        EXPECT_EQ(label->text(), QLatin1String(l.Text));
        // Nothing cut: each label is as wide as its text needs.
        EXPECT_GE(label->width(), label->sizeHint().width()) << l.Name;
    }
    EXPECT_EQ(box.findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->title(),
              QStringLiteral("Contact info"));
    EXPECT_TRUE(box.findChild<QLabel*>(QStringLiteral("Label1"))->font().bold());
    EXPECT_FALSE(box.HeaderImage()->pixmap().isNull());
    EXPECT_EQ(box.CloseButton()->text(), QStringLiteral("Close"));
    EXPECT_EQ(box.WebsiteLabel()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(box.EmailLabel()->cursor().shape(), Qt::PointingHandCursor);
    // The links take the active caption's colour, also after the palette changes.
    QPalette palette = box.palette();
    for (const QColor& caption :
         {palette.color(QPalette::Active, QPalette::Highlight), QColor(200, 30, 90)}) {
        palette.setColor(QPalette::Highlight, caption);
        box.setPalette(palette);
        for (const QLabel* link : {box.WebsiteLabel(), box.EmailLabel()})
            EXPECT_EQ(link->palette().color(link->foregroundRole()), caption);
    }

    // The test program carries the program's version block, as the program does.
    EXPECT_TRUE(box.AboutMemo()->isReadOnly());
    const QStringList lines = box.AboutMemo()->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[3], QStringLiteral("Product Version: Pro"));
    EXPECT_EQ(lines[4], QStringLiteral("File Version: 2.1.0.3"));
    EXPECT_EQ(lines[2], QStringLiteral("Product Name: Zoravel"));
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Copyright: Copyright")));
}

// A face wider than the intended one widens the box: every caption and address stays inside
// its group, the group and the memo inside the box, and the picture spans the width.
TEST(AboutBoxTest, AWiderFaceWidensTheBoxInsteadOfCuttingIt) {
    TShellOpen shell;
    TAboutBox box(shell);
    box.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 14));
    auto* group = box.findChild<QGroupBox*>(QStringLiteral("GroupBox1"));
    ASSERT_NE(group, nullptr);
    EXPECT_GT(box.width(), 351);
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    for (const QLabel* label : group->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_LT(label->geometry().right(), group->width());
    }
    for (const QWidget* part :
         {static_cast<QWidget*>(group), static_cast<QWidget*>(box.AboutMemo()),
          static_cast<QWidget*>(box.CloseButton())}) {
        SCOPED_TRACE(part->objectName().toStdString());
        EXPECT_LT(part->geometry().right(), box.width() - 1);
    }
    EXPECT_GE(box.CloseButton()->width(), box.CloseButton()->sizeHint().width());
    EXPECT_EQ(box.HeaderImage()->width(), box.width());
    EXPECT_EQ(qRound(box.HeaderImage()->pixmap().deviceIndependentSize().width()), box.width());

    // Back at the intended face, the box has its first size again.
    box.setFont(QFont(QStringLiteral("Tahoma"), 8));
    EXPECT_EQ(box.size(), QSize(351, 301));
}

TEST(AboutBoxTest, ContactLabelsOpenMailAndWebLinks) {
    TSandBox tools;
    TFakeOpener opener(tools);
    TShellOpen shell;
    TAboutBox box(shell);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const struct {
        QLabel* Label;
        QString Link;
    } cases[] = {
        {box.WebsiteLabel(), QStringLiteral("http://www.zoravel.com")},
        {box.EmailLabel(), QStringLiteral("mailto:support@zoravel.com")},
    };
    for (const auto& c : cases) {
        QSignalSpy finished(&shell, &TShellOpen::Finished);
        QTest::mouseClick(c.Label, Qt::LeftButton);
        ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
        EXPECT_EQ(finished[0][0].toString(), c.Link);
        EXPECT_EQ(finished[0][1].toInt(), 0);
    }
    // The fake opener saw both, in order.
    EXPECT_EQ(ReadAll(tools.File(QStringLiteral("opened.txt"))),
              QByteArray("http://www.zoravel.com\nmailto:support@zoravel.com\n"));
    // A click on plain text opens nothing.
    QSignalSpy finished(&shell, &TShellOpen::Finished);
    QTest::mouseClick(box.findChild<QLabel*>(QStringLiteral("Label2")), Qt::LeftButton);
    QTest::mouseClick(box.AboutMemo()->viewport(), Qt::LeftButton);
    EXPECT_FALSE(finished.wait(300));
}

TEST(AboutBoxTest, EscapeClosesTheDialog) {
    TShellOpen shell;
    TAboutBox box(shell);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());
}

TEST(AboutBoxTest, ShowAboutBoxIsModalAndFreesItselfOnEscape) {
    TShellOpen shell;
    QWidget owner;
    owner.show();
    QPointer<TAboutBox> shown;
    bool modal = false;
    // Inside the dialog's own event loop: find it, press Escape; give up after a bound.
    QTimer poke;
    poke.setInterval(10);
    QObject::connect(&poke, &QTimer::timeout, [&] {
        auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        shown = box;
        modal = box->isModal() && box->parentWidget() == &owner;
        QTest::keyClick(box, Qt::Key_Escape);
    });
    poke.start();
    bool stuck = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        stuck = true;
        if (QWidget* modalWidget = QApplication::activeModalWidget())
            modalWidget->close();
    });
    guard.start(10000);
    ShowAboutBox(&owner, shell);
    poke.stop();
    guard.stop();
    EXPECT_FALSE(stuck);
    EXPECT_TRUE(modal);
    // Closed by Escape, and gone with it.
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
