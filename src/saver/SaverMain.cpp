// zvsaver.scr: the slideshow of the JPEGs beside it. "/s" full screen, ended by any key or
// mouse movement; started by xscreensaver it draws into the window XSCREENSAVER_WINDOW names.
#include "saver/SlideShow.h"
#include "saver/SlideShowWindow.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Zoravel Screen Saver"));
    const std::optional<TSaverStart> start = ParseSaverStart(
        app.arguments().mid(1), qEnvironmentVariable("XSCREENSAVER_WINDOW"));
    if (!start) {
        std::fputs("zvsaver.scr: the window to draw in is not a window number\n", stderr);
        return 2;
    }
    if (start->Mode == TSaverStart::Settings) {
        std::puts("Zoravel Screen Saver shows the pictures of its folder; it has no settings.");
        return 0;
    }
    // The host outlives the slideshow drawn into it.
    std::unique_ptr<QWindow> host;
    if (start->Mode == TSaverStart::InWindow) {
        host.reset(QWindow::fromWinId(WId(start->Window)));
        if (!host || host->geometry().isEmpty()) {
            std::fputs("zvsaver.scr: the window to draw in cannot be reached\n", stderr);
            return 2;
        }
    }
    TSlideShowWindow show(SaverPictures(QCoreApplication::applicationDirPath()),
                          start->Mode == TSaverStart::FullScreen, host.get());
    if (host) {
        show.setGeometry(QRect(QPoint(), host->geometry().size()));
        show.show();
    } else {
        show.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        show.setCursor(Qt::BlankCursor);
        // Without a window manager full screen is only a wish: the screen's size is given too.
        show.setGeometry(show.screen()->geometry());
        show.showFullScreen();
        show.requestActivate();
    }
    return app.exec();
}
