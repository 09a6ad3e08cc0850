#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QRasterWindow>
#include <QStringList>
#include <QTimer>

#include <optional>

// The slideshow: each picture fitted and centred on black, standing a few seconds, blending
// into the next. Without pictures a calm black screen with a line of text that moves now
// and then. Full screen it ends on any key, click or mouse movement.
class TSlideShowWindow : public QRasterWindow {
    Q_OBJECT
public:
    TSlideShowWindow(const QStringList& pictures, bool quitOnInput, QWindow* parent = nullptr);

    // The picture on screen (the one fading in during a change); -1 for none.
    int CurrentIndex() const { return FIndex; }
    // Goes to the next picture now, as its timer would.
    void Next();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The picture drawn fitted on a black frame the size of the window; null when it cannot
    // be read.
    QImage Frame(int index) const;
    QImage BlackFrame() const;
    void FadeTick();
    void MoveText();
    void Quit();

    QStringList FPictures;
    bool FQuitOnInput;
    int FIndex = -1;
    QImage FCurrent;
    QImage FPrevious;
    QElapsedTimer FFadeClock;
    QTimer FSlideTimer;
    QTimer FFadeTimer;
    std::optional<QPoint> FFirstMouse;
    // Where the line of text stands without pictures, as a share of the free room.
    QPointF FTextPlace{0.5, 0.5};
};
