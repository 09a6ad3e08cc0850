#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QLabel;
class QProgressBar;
class QStatusBar;

// The status bar's three panels (hint, file count, progress) and the progress bar laid over
// the third. The bar never shows temporary messages, so the panels stay visible.
class TStatusPanels {
public:
    explicit TStatusPanels(QStatusBar* bar);

    // " Files processed: %d of %d" in the second panel, drawn at once.
    void ShowFileCount(int done, int total);
    // Lays the progress bar over the third panel and shows it.
    void ShowProgressBar();
    // The progress bar at 0 of `maximum`, shown.
    void StartProgress(int maximum);
    void HideProgressBar();
    // The long part of an action's hint in the first panel.
    void ShowHint(const QString& hint);
    QString PanelText(int index) const;
    QProgressBar* ProgressBar() const { return FProgressBar; }

private:
    // Keeps the progress bar on the third panel.
    class TFollower : public QObject {
    public:
        std::function<void()> Follow;
        bool eventFilter(QObject* watched, QEvent* event) override;
    };

    // widest: the text the panel is sized for, when wider than the one shown.
    void SetPanelText(int index, const QString& text, const QString& widest = {});

    QStatusBar* FBar;
    std::array<QLabel*, 3> FPanels{};
    QProgressBar* FProgressBar = nullptr;
    TFollower FFollower;
};
