// The screen saver program: which pictures it shows and where, what its command line asks for,
// its window offscreen, and the program itself on a virtual X display.
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "saver/SlideShow.h"
#include "saver/SlideShowWindow.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace ZVTest;

namespace {

// Upper bound in milliseconds for each wait: the display starting, the saver process, window grabs
// and xdotool.
constexpr int BoundMs = 20000;

// Only files whose name ends in .jpg or .jpeg in any case are picked, sorted by name. A ".png", a
// ".jpg.txt" and a folder named "e.jpg" are left out, and a missing folder yields an empty list
// rather than an error.
TEST(SlideShowTest, ThePicturesAreTheFoldersJpegsByNameInAnyCase) {
    TSandBox box;
    box.Fill({QStringLiteral("b.JPG"), QStringLiteral("a.jpeg"), QStringLiteral("c.png"),
              QStringLiteral("zvsaver.scr"), QStringLiteral("d.jpg.txt"),
              QStringLiteral("e.jpg/")});
    EXPECT_EQ(SaverPictures(box.Path()), QStringList({box.File("a.jpeg"), box.File("b.JPG")}));
    EXPECT_TRUE(SaverPictures(box.File(QStringLiteral("missing"))).isEmpty());
}

// XDG_DATA_HOME is pointed into the sandbox so the user's folder is "<data>/zoravel/screensaver/".
// The program folder comes first, gaining a trailing slash, and the user folder is listed even
// before it exists. When both name the same folder it appears once.
TEST(SlideShowTest, ThePicturesAreLookedForBesideTheSaverAndInTheUsersDataFolder) {
    TSandBox box;
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", box.File(QStringLiteral("data")).toLocal8Bit());
    const QString user = box.File(QStringLiteral("data/zoravel/screensaver/"));
    const QStringList apart = SaverFolders(box.File(QStringLiteral("program/screensaver")));
    box.Fill({QStringLiteral("data/zoravel/screensaver/")});
    const QStringList same = SaverFolders(user);
    // Restored before the checks, so a failed EXPECT cannot leave the variable changed.
    qputenv("XDG_DATA_HOME", old);

    EXPECT_EQ(apart, QStringList({box.File(QStringLiteral("program/screensaver/")), user}));
    EXPECT_EQ(same, QStringList{user});
}

// The picture is scaled, up or down, keeping its shape, to the largest size that fits, then
// centred. 800 x 400 in 1280 x 1024 scales by 1.6 to 1280 x 640 at y (1024 - 640) / 2 = 192; 600 x
// 900 in 1280 x 900 keeps its size at x 340; 100 x 50 grows by 4 to 400 x 200 at y 20 + 50 = 70. A
// zero side gives an empty rect.
TEST(SlideShowTest, APictureIsFittedAndCentred) {
    struct TCase {
        QSize Picture;
        QRect Area;
        QRect Placed;
    };
    const TCase cases[] = {
        {{800, 400}, {0, 0, 1280, 1024}, {0, 192, 1280, 640}},
        {{600, 900}, {0, 0, 1280, 900}, {340, 0, 600, 900}},
        {{100, 50}, {10, 20, 400, 300}, {10, 70, 400, 200}},
        {{0, 50}, {0, 0, 400, 300}, {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FittedRect(c.Picture, c.Area), c.Placed);
}

// Opacity runs from 0 at the start to 1 at FadeMs, is clamped outside that range, reaches exactly
// 0.5 halfway, and rises at every 50 ms step.
TEST(SlideShowTest, AChangeFadesFromNothingToAll) {
    EXPECT_EQ(FadeOpacity(-5), 0.0);
    EXPECT_EQ(FadeOpacity(0), 0.0);
    EXPECT_DOUBLE_EQ(FadeOpacity(FadeMs / 2), 0.5);
    EXPECT_EQ(FadeOpacity(FadeMs), 1.0);
    EXPECT_EQ(FadeOpacity(FadeMs * 3), 1.0);
    for (int t = 0; t < FadeMs; t += 50)
        EXPECT_LT(FadeOpacity(t), FadeOpacity(t + 50));
}

TEST(SlideShowTest, TheCommandLineAndTheEnvironmentTellWhereToDraw) {
    struct TCase {
        QStringList Arguments;
        QString Environment;
        std::optional<TSaverStart> Start;
    };
    using S = TSaverStart;
    // "/s" in either case, or no arguments, means full screen; "/c" the settings; a window id from
    // the environment, in hex or decimal, or after "/p" or "-window-id" means drawing into that
    // window. "/s" beats an id from the environment. A non-number, "/p" with no id, zero, or an id
    // beyond 32 bits gives no start.
    const TCase cases[] = {
        {{"/s"}, {}, S{S::FullScreen, 0}},
        {{"/S"}, {}, S{S::FullScreen, 0}},
        {{}, {}, S{S::FullScreen, 0}},
        {{"/c"}, {}, S{S::Settings, 0}},
        {{}, "0x2a00007", S{S::InWindow, 0x2a00007}},
        {{}, "4242", S{S::InWindow, 4242}},
        {{"/p", "77"}, {}, S{S::InWindow, 77}},
        {{"-window-id", "0x10"}, {}, S{S::InWindow, 16}},
        // Asked for full screen, it is full screen.
        {{"/s"}, "0x10", S{S::FullScreen, 0}},
        {{}, "window", std::nullopt},
        {{"/p"}, {}, std::nullopt},
        {{}, "0", std::nullopt},
        {{}, "0x1ffffffff", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString() + " / " + c.Environment.toStdString());
        const std::optional<TSaverStart> start = ParseSaverStart(c.Arguments, c.Environment);
        ASSERT_EQ(start.has_value(), c.Start.has_value());
        if (start) {
            EXPECT_EQ(start->Mode, c.Start->Mode);
            EXPECT_EQ(start->Window, c.Start->Window);
        }
    }
    // A move of 3 and 4 pixels counts as too small; one of 20 counts as enough.
    EXPECT_FALSE(MovedEnough({100, 100}, {103, 104}));
    EXPECT_TRUE(MovedEnough({100, 100}, {100, 120}));
}

// Each of red, green and blue must lie within the tolerance; alpha is ignored. The default 24
// allows for JPEG and scaling error.
bool Near(QRgb pixel, const QColor& colour, int tolerance = 24) {
    return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Quality 95 keeps the solid colour close to the one asked for; a failed save is reported, but the
// path is returned anyway.
QString WriteJpeg(const TSandBox& box, const QString& name, QSize size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = box.File(name);
    EXPECT_TRUE(image.save(path, "JPEG", 95));
    return path;
}

const QColor Red(200, 30, 30);
const QColor Blue(30, 60, 200);
const QColor Green(30, 170, 70);

// Red 400 x 200 in a 400 x 300 window fills y 50 to 249, so y 20 and 280 stay black. The text file
// "2.jpg" cannot be read, so Next skips it. Blue 100 x 300 fills x 150 to 249: (160, 5) is blue,
// and (100, 150) is black once the fade has removed the red.
TEST(SlideShowWindowTest, EachPictureStandsFittedOnBlackAndOneThatCannotBeReadIsPassedOver) {
    TSandBox box;
    const QStringList pictures{
        WriteJpeg(box, QStringLiteral("1.jpg"), {400, 200}, Red),
        box.WriteText(QStringLiteral("2.jpg"), "no picture"),
        WriteJpeg(box, QStringLiteral("3.jpg"), {100, 300}, Blue),
    };
    TSlideShowWindow window(pictures, false);
    window.resize(400, 300);
    window.show();
    // The window is grabbed through the screen, so the check sees what was painted.
    auto grab = [&] { return window.screen()->grabWindow(window.winId()).toImage(); };
    // The first picture fades in: red in the middle, black above and below it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage shot = grab();
            return window.CurrentIndex() == 0 && !shot.isNull() &&
                   Near(shot.pixel(200, 150), Red, 8);
        },
        BoundMs));
    QImage shot = grab();
    EXPECT_TRUE(Near(shot.pixel(200, 20), Qt::black, 8));
    EXPECT_TRUE(Near(shot.pixel(200, 280), Qt::black, 8));
    EXPECT_TRUE(Near(shot.pixel(5, 60), Red, 8));

    window.Next();
    EXPECT_EQ(window.CurrentIndex(), 2) << "the unreadable picture is passed over";
    // Once the change is over: blue in the middle, and the red at the sides has gone.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shot = grab();
            return Near(shot.pixel(200, 150), Blue, 8) && Near(shot.pixel(160, 5), Blue, 8) &&
                   Near(shot.pixel(100, 150), Qt::black, 8);
        },
        BoundMs));
}

TEST(SlideShowWindowTest, WithoutPicturesTheScreenIsBlackWithALineOfText) {
    TSlideShowWindow window({}, false);
    window.resize(640, 400);
    window.show();
    // Counts pixels brighter than grey 20 and, when asked, the box around them, which is taken as
    // the text.
    auto textPixels = [&](QRect* where) {
        const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
        int lit = 0;
        QRect box;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) > 20) {
                    ++lit;
                    box |= QRect(x, y, 1, 1);
                }
        if (where)
            *where = box;
        return lit;
    };
    // Painting and the fade take time, so the check waits for more than 50 lit pixels first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textPixels(nullptr) > 50; }, BoundMs));
    QRect text;
    const int lit = textPixels(&text);
    // Under a fiftieth of the 640 x 400 window lit, a box under 60 pixels high and over 150 wide:
    // one line of text on black.
    EXPECT_LT(lit, 640 * 400 / 50) << "mostly black";
    EXPECT_LT(text.height(), 60) << "one line";
    EXPECT_GT(text.width(), 150);
}

// The saver's environment on the display: not started as a hack of a running screen saver.
QProcessEnvironment SaverEnvironment(const TVirtualDisplay& display) {
    // The variable would make the saver draw into that window; the window test adds it back on
    // purpose.
    QProcessEnvironment environment = display.Environment();
    environment.remove(QStringLiteral("XSCREENSAVER_WINDOW"));
    return environment;
}

// Ends a process that is still running when the test leaves.
struct TEnd {
    QProcess& Process;
    ~TEnd() {
        if (Process.state() != QProcess::NotRunning) {
            Process.kill();
            Process.waitForFinished(BoundMs);
        }
    }
};

// The program beside a wide green picture, as the export leaves it.
QString InstallSaver(const TSandBox& box) {
    // The saver looks for pictures in its own folder, so the picture is written beside the copied
    // program.
    WriteJpeg(box, QStringLiteral("Large_wide.jpg"), {800, 400}, Green);
    const QString program = box.File(QStringLiteral("zvsaver.scr"));
    // ZV_SAVER_PROGRAM is the built saver's path, given by the build.
    EXPECT_TRUE(QFile::copy(QStringLiteral(ZV_SAVER_PROGRAM), program));
    return program;
}

TEST(SaverProgramTest, FullScreenItShowsThePictureFittedAndAKeyEndsIt) {
    TVirtualDisplay display(BoundMs);
    // An empty display name means no virtual display, so nothing below can run.
    ASSERT_FALSE(display.Name().isEmpty()) << "Xvfb did not start";
    TSandBox box;
    QProcess saver;
    TEnd end{saver};
    saver.setProcessEnvironment(SaverEnvironment(display));
    saver.start(InstallSaver(box), {QStringLiteral("/s")});
    ASSERT_TRUE(saver.waitForStarted(BoundMs));

    // 800 x 400 on 1280 x 1024: 1280 x 640 from y 192.
    QImage shot;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shot = display.Grab();
            return !shot.isNull() && Near(shot.pixel(640, 512), Green) &&
                   Near(shot.pixel(2, 200), Green);
        },
        BoundMs));
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(Near(shot.pixel(640, 180), Qt::black, 4));
    EXPECT_TRUE(Near(shot.pixel(640, 845), Qt::black, 4));

    QProcess key;
    key.setProcessEnvironment(SaverEnvironment(display));
    // xdotool sends the key on the virtual display, because it runs with the same environment.
    key.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("space")});
    EXPECT_TRUE(key.waitForFinished(BoundMs));
    EXPECT_TRUE(saver.waitForFinished(BoundMs)) << "the key ended it";
    EXPECT_EQ(saver.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(saver.exitCode(), 0);
}

TEST(SaverProgramTest, StartedByXScreenSaverItDrawsIntoTheWindowItIsGiven) {
    TVirtualDisplay display(BoundMs);
    ASSERT_FALSE(display.Name().isEmpty()) << "Xvfb did not start";
    QProcess host;
    TEnd endHost{host};
    host.setProcessEnvironment(SaverEnvironment(display));
    host.start(QStringLiteral(ZV_HOST_WINDOW), {});
    QByteArray said;
    // Reads until a whole line arrives, since output can come in more than one piece.
    while (!said.contains('\n') && host.waitForReadyRead(BoundMs))
        said += host.readAllStandardOutput();
    ASSERT_TRUE(said.startsWith("0x")) << said.toStdString();
    // The host shows magenta until the saver draws.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Near(display.Grab().pixel(260, 220), Qt::magenta, 4); }, BoundMs));

    TSandBox box;
    QProcess saver;
    TEnd endSaver{saver};
    QProcessEnvironment environment = SaverEnvironment(display);
    // No arguments are passed, so the window id from the environment selects the in-window mode.
    environment.insert(QStringLiteral("XSCREENSAVER_WINDOW"), QString::fromLatin1(said.trimmed()));
    saver.setProcessEnvironment(environment);
    saver.start(InstallSaver(box), {});
    ASSERT_TRUE(saver.waitForStarted(BoundMs));

    // The host is 320 x 240 at (100, 100): the picture 320 x 160 from y 140, black above and
    // below it inside the host, and nothing outside the host.
    QImage shot;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shot = display.Grab();
            return !shot.isNull() && Near(shot.pixel(260, 220), Green) &&
                   Near(shot.pixel(102, 220), Green);
        },
        BoundMs));
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(Near(shot.pixel(260, 120), Qt::black, 4));
    EXPECT_TRUE(Near(shot.pixel(260, 320), Qt::black, 4));
    EXPECT_FALSE(Near(shot.pixel(60, 60), Green)) << "outside the host window";
    EXPECT_FALSE(Near(shot.pixel(500, 220), Green)) << "outside the host window";
    // Drawing into a given window, the saver keeps running; TEnd stops it when the test leaves.
    EXPECT_EQ(saver.state(), QProcess::Running) << "it runs until xscreensaver ends it";
}

} // namespace
