#pragma once

#include <QString>

#include <array>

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
    void SetPanelText(int index, const QString& text);

    QStatusBar* FBar;
    std::array<QLabel*, 3> FPanels{};
    QProgressBar* FProgressBar = nullptr;
};
