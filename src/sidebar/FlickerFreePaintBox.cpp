/*
 * A widget that paints only from an off-screen image of its whole content. Content is drawn into
 * the buffer through the PaintBuffer signal. RenderBuffer refills and redraws the buffer whenever
 * it is stale or the size or pixel ratio has changed. While fading, a derived fade image is shown
 * instead of the buffer. Resizes mark the buffer stale, and the next paint event renders it before
 * copying it to the screen.
 */
#include "sidebar/FlickerFreePaintBox.h"

#include "sidebar/PixelBlend.h"

#include <QPaintEvent>
#include <QPainter>

TFlickerFreePaintBox::TFlickerFreePaintBox(QWidget* parent)
    : QWidget(parent) {
    // Every pixel comes from the buffer: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void TFlickerFreePaintBox::SetColour(const QColor& colour) {
    FColour = colour;
}

void TFlickerFreePaintBox::RecreateBuffer() {
    // The buffer is not replaced while paintEvent is copying from it.
    if (FPainting)
        return;
    const qreal ratio = devicePixelRatioF();
    // The buffer is in device pixels; for example, a 200 × 100 widget at a ratio of 2 gets a 400 ×
    // 200 image.
    FBuffer = QImage(size() * ratio, QImage::Format_RGB32);
    FBuffer.setDevicePixelRatio(ratio);
    FBuffer.fill(FColour);
    FStale = true;
}

void TFlickerFreePaintBox::RenderBuffer() {
    // A resize of a hidden surface waits for its show; the buffer follows the size at once.
    const qreal ratio = devicePixelRatioF();
    // A changed size or screen ratio rebuilds the buffer before it is drawn.
    if (FBuffer.size() != size() * ratio || FBuffer.devicePixelRatio() != ratio)
        RecreateBuffer();
    FBuffer.fill(FColour);
    if (!FBuffer.isNull())
        emit PaintBuffer(FBuffer);
    FStale = false;
    if (FFading)
        FFadeImage = FadeFrameImage(FBuffer, FColour, FFade);
}

void TFlickerFreePaintBox::Repaint() {
    RenderBuffer();
    update();
}

void TFlickerFreePaintBox::ShowFadeFrame(const TExFadeFrame& frame) {
    FFade = frame;
    FFading = true;
    // A stale buffer is rendered first; since FFading is already set, that also rebuilds the fade
    // image.
    if (FStale)
        RenderBuffer();
    else
        FFadeImage = FadeFrameImage(FBuffer, FColour, FFade);
    update();
}

void TFlickerFreePaintBox::EndFade() {
    FFading = false;
    FFadeImage = QImage();
    update();
}

void TFlickerFreePaintBox::paintEvent(QPaintEvent* event) {
    if (FStale)
        RenderBuffer();
    FPainting = true;
    QPainter painter(this);
    const QImage& shown = FFading ? FFadeImage : FBuffer;
    const QRectF area = event->rect();
    const qreal ratio = shown.devicePixelRatio();
    // The exposed area is in widget coordinates, so the source rectangle is scaled by the image's
    // ratio.
    painter.drawImage(area, shown, QRectF(area.topLeft() * ratio, area.size() * ratio));
    FPainting = false;
}

void TFlickerFreePaintBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RecreateBuffer();
}
