/*
 * Builds the status bar's three fixed-width labels and a progress bar that floats over the third
 * label. A filter on that label moves the progress bar whenever the label moves or resizes.
 * SetPanelText widens a label to fit its text but never below its designed width. The progress bar
 * is reset and laid over the label on each start.
 */
#include "mainwindow/StatusPanels.h"

#include "mainwindow/ActionTable.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>

namespace {

// The designed widths of the hint, file-count and progress panels, and the least width each may
// take.
constexpr std::array<int, 3> PanelWidths = {250, 150, 300};

} // namespace

TStatusPanels::TStatusPanels(QStatusBar* bar)
    : FBar(bar) {
    bar->setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(PanelWidths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        bar->addWidget(panel);
        FPanels[i] = panel;
    }
    // The progress bar is a child of the status bar but is not added to its layout, so it can be
    // placed over the third panel.
    FProgressBar = new QProgressBar(bar);
    FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    FProgressBar->setTextVisible(false);
    FProgressBar->hide();
    // The bar lies over the third panel wherever the panels before it push that panel.
    FPanels[2]->installEventFilter(&FFollower);
    // The bar follows the panel only while the status bar is still its parent.
    FFollower.Follow = [this] {
        if (FProgressBar->parentWidget() == FBar)
            FProgressBar->setGeometry(FPanels[2]->geometry());
    };
}

bool TStatusPanels::TFollower::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        Follow();
    // The event still goes on to the panel as usual.
    return QObject::eventFilter(watched, event);
}

void TStatusPanels::ShowFileCount(int done, int total) {
    // Sized for the count's last text, so the panels do not shift while it goes up.
    SetPanelText(1, QString::asprintf(" Files processed: %d of %d", done, total),
                 QString::asprintf(" Files processed: %d of %d", std::max(done, total),
                                   std::max(done, total)));
    FPanels[1]->repaint();
}

void TStatusPanels::SetPanelText(int index, const QString& text, const QString& widest) {
    QLabel* panel = FPanels[index];
    panel->setText(text);
    // Wide enough for its text at the running font, never narrower than designed.
    const QString& sizedFor = widest.isEmpty() ? text : widest;
    // One average character width is added as a margin beyond the text and the frame.
    const int needed = panel->fontMetrics().horizontalAdvance(sizedFor) + 2 * panel->frameWidth() +
                       panel->fontMetrics().averageCharWidth();
    const int width = std::max(PanelWidths[index], needed);
    // The width is set only when it changes, so the status bar is not laid out again for nothing.
    if (panel->width() != width)
        panel->setFixedWidth(width);
}

void TStatusPanels::ShowProgressBar() {
    // The bar is taken back into the status bar if it was moved elsewhere.
    if (FProgressBar->parentWidget() != FBar)
        FProgressBar->setParent(FBar);
    FProgressBar->setGeometry(FPanels[2]->geometry());
    FProgressBar->show();
    // Raising keeps the bar drawn above the panel it covers.
    FProgressBar->raise();
}

void TStatusPanels::StartProgress(int maximum) {
    FProgressBar->setMinimum(0);
    // The value is reset before the new maximum is set, so the bar starts empty.
    FProgressBar->setValue(0);
    FProgressBar->setMaximum(maximum);
    ShowProgressBar();
}

void TStatusPanels::HideProgressBar() {
    FProgressBar->hide();
    FProgressBar->setValue(0);
}

void TStatusPanels::ShowHint(const QString& hint) {
    // The label text comes from HintPanelText.
    SetPanelText(0, HintPanelText(hint));
}

QString TStatusPanels::PanelText(int index) const {
    // An index outside the three panels gives an empty text.
    if (index < 0 || index >= static_cast<int>(FPanels.size()))
        return {};
    return FPanels[index]->text();
}
