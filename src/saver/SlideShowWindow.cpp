/*
 * Shows the pictures one after another. Next renders the next readable picture into a frame the
 * size of the window and starts a fade. FadeTick repaints every 40 ms until FadeMs has passed,
 * then drops the old frame and starts the single-shot slide timer, whose timeout calls Next again.
 * paintEvent draws the old frame, then the new one at FadeOpacity. Without pictures each slide
 * timeout moves the text instead.
 */
#include "saver/SlideShowWindow.h"

#include "saver/SlideShow.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QRandomGenerator>

namespace {

const char* const NoPicturesText = "No pictures yet: choose Screen Saver in Zoravel to add some.";

} // namespace

TSlideShowWindow::TSlideShowWindow(const QStringList& pictures, bool quitOnInput, QWindow* parent)
    : QRasterWindow(parent)
    , FPictures(pictures)
    , FQuitOnInput(quitOnInput) {
    // Single shot and started by hand, after a fade ends, so SlideMs counts from the end of the
    // fade, not its start.
    FSlideTimer.setSingleShot(true);
    FSlideTimer.setInterval(SlideMs);
    connect(&FSlideTimer, &QTimer::timeout, this, &TSlideShowWindow::Next);
    FFadeTimer.setInterval(40);
    connect(&FFadeTimer, &QTimer::timeout, this, &TSlideShowWindow::FadeTick);
    // The first picture comes up once the window has its size.
    QTimer::singleShot(0, this, &TSlideShowWindow::Next);
}

QImage TSlideShowWindow::BlackFrame() const {
    const qreal ratio = devicePixelRatio();
    // In device pixels and at least 1x1: an 800x600 window at ratio 1.5 gives 1200x900.
    QImage frame((QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::black);
    return frame;
}

QImage TSlideShowWindow::Frame(int index) const {
    QImageReader reader(FPictures.value(index));
    reader.setAutoTransform(true);
    QImage frame = BlackFrame();
    const QRect area(QPoint(), frame.size());
    // Decoded straight at the size it is shown at, so that large pictures cost little.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize stored = reader.size();
    const QRect place = FittedRect(turned ? stored.transposed() : stored, area);
    if (place.isEmpty())
        return {};
    // Scaled at decode only to shrink: a picture smaller than its place is read whole and enlarged
    // by drawImage.
    if (place.width() < (turned ? stored.height() : stored.width()))
        reader.setScaledSize(turned ? place.size().transposed() : place.size());
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    // Drawn in device pixels, then marked for the screen's ratio.
    frame.setDevicePixelRatio(1);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place, picture);
    painter.end();
    frame.setDevicePixelRatio(devicePixelRatio());
    return frame;
}

void TSlideShowWindow::Next() {
    if (FPictures.isEmpty()) {
        MoveText();
        FSlideTimer.start();
        return;
    }
    // A picture that cannot be read is passed over.
    QImage next;
    // Starts after the picture on screen (index 0 when FIndex is -1) and tries each picture at
    // most once.
    int index = FIndex;
    for (int tried = 0; tried < FPictures.size() && next.isNull(); ++tried) {
        index = (index + 1) % FPictures.size();
        next = Frame(index);
    }
    if (next.isNull()) {
        // No picture can be read: the list is emptied, so the call below takes the no-pictures
        // branch and the recursion ends there.
        FPictures.clear();
        FIndex = -1;
        Next();
        return;
    }
    // The search came round to the picture already shown, the only one that read: no fade to
    // itself, it just stands again.
    if (index == FIndex && !FCurrent.isNull()) {
        FSlideTimer.start();
        return;
    }
    // The first picture fades in from black.
    FPrevious = FCurrent.isNull() ? BlackFrame() : FCurrent;
    FCurrent = next;
    FIndex = index;
    FFadeClock.start();
    FFadeTimer.start();
    update();
}

void TSlideShowWindow::FadeTick() {
    // The old frame is dropped before this repaint, and only now does the picture's stand time
    // begin.
    if (FFadeClock.elapsed() >= FadeMs) {
        FFadeTimer.stop();
        FPrevious = QImage();
        FSlideTimer.start();
    }
    update();
}

void TSlideShowWindow::MoveText() {
    QRandomGenerator* random = QRandomGenerator::global();
    // Each coordinate lies in [0, 1): a share of the room left beside the text.
    FTextPlace = QPointF(random->bounded(1.0), random->bounded(1.0));
    update();
}

void TSlideShowWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(), size()), Qt::black);
    if (FIndex < 0) {
        // Pictures, but none shown yet before the first Next: plain black.
        if (!FPictures.isEmpty())
            return;
        QFont font = painter.font();
        font.setPointSizeF(font.pointSizeF() * 1.2);
        painter.setFont(font);
        painter.setPen(QColor(112, 112, 112));
        const QString text = QString::fromUtf8(NoPicturesText);
        const QSize box = painter.fontMetrics().size(0, text);
        const QSize room = size() - box;
        // For a 1920x1080 window, a 500x20 text box and place (0.5, 0.5), the text stands at (710,
        // 530).
        const QPoint at(int(room.width() * FTextPlace.x()), int(room.height() * FTextPlace.y()));
        painter.drawText(QRect(at, box), Qt::AlignCenter, text);
        return;
    }
    if (!FPrevious.isNull() && FFadeTimer.isActive()) {
        painter.drawImage(QPoint(), FPrevious);
        // The old frame is drawn opaque; only the new one, drawn after it, takes the fade's
        // opacity.
        painter.setOpacity(FadeOpacity(int(FFadeClock.elapsed())));
    }
    painter.drawImage(QPoint(), FCurrent);
}

void TSlideShowWindow::resizeEvent(QResizeEvent*) {
    // The frames follow the window: the picture on screen is drawn again at the new size.
    if (FIndex >= 0) {
        // A picture that no longer reads keeps its old frame; a fade in progress is cut short, and
        // the slide timer, idle during a fade, is started.
        const QImage frame = Frame(FIndex);
        if (!frame.isNull())
            FCurrent = frame;
        FPrevious = QImage();
        FFadeTimer.stop();
        if (!FSlideTimer.isActive())
            FSlideTimer.start();
    }
    update();
}

void TSlideShowWindow::keyPressEvent(QKeyEvent*) {
    Quit();
}

void TSlideShowWindow::mousePressEvent(QMouseEvent*) {
    Quit();
}

void TSlideShowWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->globalPosition().toPoint();
    // The first position seen is where the mouse rests; a jitter of a few pixels is no wish
    // to end.
    if (!FFirstMouse)
        FFirstMouse = at;
    else if (MovedEnough(*FFirstMouse, at))
        Quit();
}

void TSlideShowWindow::Quit() {
    // Inside a host window input is ignored.
    if (FQuitOnInput)
        QGuiApplication::quit();
}
