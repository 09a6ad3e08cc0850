#pragma once

#include "sidebar/BarRules.h"

#include <QColor>
#include <QImage>
#include <QWidget>

// A surface that shows one off-screen picture of its whole content: drawing goes to the
// buffer, and the screen only ever gets the finished buffer (or a fade frame made from it),
// never an erased background.
class TFlickerFreePaintBox : public QWidget {
    Q_OBJECT

public:
    explicit TFlickerFreePaintBox(QWidget* parent = nullptr);

    // The colour a new buffer starts in and a fade frame fades from.
    QColor Colour() const { return FColour; }
    void SetColour(const QColor& colour);

    QImage& Buffer() { return FBuffer; }
    const QImage& Buffer() const { return FBuffer; }

    // Fills the buffer with the colour, has it drawn (PaintBuffer) and shows it.
    void Repaint();
    // Shows the buffer faded and squeezed as the frame says, until EndFade.
    void ShowFadeFrame(const TExFadeFrame& frame);
    void EndFade();
    bool Fading() const { return FFading; }

signals:
    // Draw the content into the buffer, which holds the colour.
    void PaintBuffer(QImage& buffer);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A new buffer of the surface's size, in device pixels, that must be drawn before it is shown.
    void RecreateBuffer();
    void RenderBuffer();

    QColor FColour = Qt::white;
    QImage FBuffer;
    QImage FFadeImage;
    bool FPainting = false;
    bool FStale = true;
    bool FFading = false;
    TExFadeFrame FFade;
};
