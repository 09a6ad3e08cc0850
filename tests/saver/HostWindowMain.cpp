// A plain magenta window at (100, 100), 320 x 240, for the screen saver to draw into: it
// prints its window number once it is shown and stays until it is ended.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>

#include <cstdio>

namespace {

class THostWindow : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::magenta);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    THostWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 320, 240);
    window.show();
    QTimer::singleShot(0, &window, [&] {
        std::printf("0x%llx\n", static_cast<unsigned long long>(window.winId()));
        std::fflush(stdout);
    });
    return app.exec();
}
