// zvsaver.scr: the slideshow of the JPEGs beside it. "/s" full screen, ended by any key or
// mouse movement; started by xscreensaver it draws into the window XSCREENSAVER_WINDOW names.
#include "saver/SlideShow.h"
#include "saver/SlideShowWindow.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The size of another program's window, asked of the X server (the toolkit does not track the
// geometry of windows it did not make); empty when there is no such window or no X server.
QSize ForeignWindowSize(quintptr window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return {};
    xcb_connection_t* connection = x11->connection();
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, xcb_drawable_t(window)), nullptr);
    if (!reply)
        return {};
    const QSize size(reply->width, reply->height);
    std::free(reply);
    return size;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Zoravel Screen Saver"));
    const std::optional<TSaverStart> start =
        ParseSaverStart(app.arguments().mid(1), qEnvironmentVariable("XSCREENSAVER_WINDOW"));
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
    QSize hostSize;
    if (start->Mode == TSaverStart::InWindow) {
        hostSize = ForeignWindowSize(start->Window);
        if (!hostSize.isEmpty())
            host.reset(QWindow::fromWinId(WId(start->Window)));
        if (!host) {
            std::fputs("zvsaver.scr: the window to draw in cannot be reached\n", stderr);
            return 2;
        }
    }
    QStringList pictures;
    for (const QString& folder : SaverFolders(QCoreApplication::applicationDirPath()))
        pictures << SaverPictures(folder);
    TSlideShowWindow show(pictures, start->Mode == TSaverStart::FullScreen, host.get());
    if (host) {
        // The size in device pixels, as the X server gives it.
        show.setGeometry(QRect(QPoint(), hostSize / show.devicePixelRatio()));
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
