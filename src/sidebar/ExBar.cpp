/*
 * Lays out the bar's groups top to bottom from ExFirstGroupTop, sizes the paint surface to them
 * and draws every group onto the surface's buffer when the surface emits PaintBuffer. Mouse events
 * on the surface arrive through the event filter. A move makes an element hot by HitTest, which
 * reads the rectangles each group stored at its last drawing. A release on the element that is
 * still hot either emits MenuItemClick or toggles the group. BeginUpdate and EndUpdate gate all
 * measuring and drawing, and LayoutChanged leaves a pending flag that Repaint and the opening act
 * on before they draw.
 */
#include "sidebar/ExBar.h"

#include "sidebar/FlickerFreePaintBox.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolTip>

// The vertical scroll bar starts off; HandleResize turns it on only while the content is taller
// than the client area.
TExBar::TExBar(QWidget* parent)
    : QScrollArea(parent)
    , FGroups(std::make_unique<TExGroups>(*this)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    verticalScrollBar()->setSingleStep(17);

    FSurface = new TFlickerFreePaintBox;
    FSurface->setObjectName(QStringLiteral("PaintSurface"));
    // One row high at first: UpdateLayout gives the surface its height and HandleResize its width.
    FSurface->setGeometry(0, 0, ExBarWidth, 1);
    FSurface->setMouseTracking(true);
    // The right button is a click here, not a request for a menu.
    FSurface->setContextMenuPolicy(Qt::PreventContextMenu);
    // The filter takes the surface's mouse events, so hovering and clicks are handled by the bar,
    // not by the surface.
    FSurface->installEventFilter(this);
    connect(FSurface, &TFlickerFreePaintBox::PaintBuffer, this, &TExBar::PaintBar);
    setWidget(FSurface);
    resize(ExBarWidth, ExBarHeight);

    FOpeningTimer.setInterval(ExTimerInterval);
    connect(&FOpeningTimer, &QTimer::timeout, this, &TExBar::OpeningTick);
    // A null picture selects the plain colours from the palette and sets the surface's and
    // viewport's background before anything is drawn.
    SetThemePicture(QImage());
}

// The timer stops first so that no frame reaches a bar being torn down. The groups go before the
// surface, because a group's destructor calls ForgetHot, which can set the surface's tooltip and
// cursor.
TExBar::~TExBar() {
    FOpeningTimer.stop();
    FGroups.reset();
    FSurface->removeEventFilter(this);
    delete takeWidget();
}

void TExBar::BeginUpdate() {
    FLocked = true;
}

// UpdateLayout and Repaint both return at once while locked, so the flag is cleared before they
// run.
void TExBar::EndUpdate() {
    FLocked = false;
    UpdateLayout();
    Repaint();
}

void TExBar::SetThemePicture(const QImage& picture) {
    if (IsThemePicture(picture)) {
        // Converted once here, so every later header draw reads the picture in a single format.
        FThemePicture = picture.convertToFormat(QImage::Format_RGB32);
        FColours = ThemePictureColours(FThemePicture);
    } else {
        FThemePicture = QImage();
        FColours = PlainColours(palette());
    }
    ApplyBackground();
}

void TExBar::ApplyBackground() {
    FSurface->SetColour(FColours.Background);
    // Below a short content the viewport shows: in the bar's colour too.
    QPalette ground = viewport()->palette();
    ground.setColor(viewport()->backgroundRole(), FColours.Background);
    viewport()->setPalette(ground);
}

int TExBar::ClientWidth() const {
    // The scroll bar's extent is subtracted only while its policy is AlwaysOn, which HandleResize
    // sets exactly when the content is taller than the client area.
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOn)
        return width();
    return width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
}

int TExBar::ClientHeight() const {
    return height();
}

void TExBar::Repaint() {
    if (FLocked)
        return;
    // Pending changes such as added groups or a new font are measured before the surface draws, so
    // painting never uses stale heights.
    if (FLayoutPending)
        UpdateLayout();
    FSurface->Repaint();
}

void TExBar::UpdateLayout() {
    if (FLocked)
        return;
    FLayoutPending = false;
    // Each group's Measure moves y past it, so after the loop y is the content's bottom.
    int y = ExFirstGroupTop;
    bool collapsing = false;
    for (const auto& group : *FGroups) {
        group->Measure(ExGroupLeft, y);
        collapsing = collapsing || group->State() == TExGroupState::Collapsing;
    }
    const int height = SurfaceHeight(y, ClientHeight(), collapsing);
    // Resized only when the height differs, which avoids a needless resize of the surface on every
    // slide tick.
    if (height != FSurface->height())
        FSurface->resize(FSurface->width(), height);
    FContentHeight = y;
    // Runs after FContentHeight is stored, because HandleResize compares the client height with it
    // to show or hide the scroll bar.
    HandleResize();
}

void TExBar::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    HandleResize();
}

void TExBar::HandleResize() {
    bool changed = false;
    const bool shown = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    // Shown when the client height is below the content height, hidden when it is at least as
    // large.
    if (ClientHeight() >= FContentHeight && shown) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        changed = true;
    } else if (ClientHeight() < FContentHeight && !shown) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        changed = true;
    }
    // FLastWidth starts at -1, so the first call always counts as a change and sizes the surface
    // and groups.
    if (width() != FLastWidth) {
        FLastWidth = width();
        changed = true;
    }
    if (!changed)
        return;
    // The surface spans the client area, so the groups' width follows the scroll bar too.
    FSurface->resize(ClientWidth(), FSurface->height());
    for (const auto& group : *FGroups)
        group->SetWidth(ExGroupWidth(ClientWidth()));
    UpdateLayout();
    Repaint();
}

void TExBar::PaintBar(QImage& buffer) {
    if (FLocked)
        return;
    // Each group's Paint moves y past it and stores the header and body rectangles that HitTest
    // and PaintGroupInPlace use later.
    buffer.fill(FColours.Background);
    int y = ExFirstGroupTop;
    for (const auto& group : *FGroups)
        group->Paint(buffer, ExGroupLeft, y);
}

void TExBar::PaintGroupInPlace(TExGroup* group) {
    // A header Left below zero means the group has never been drawn, and a null buffer means the
    // surface has not painted yet. Only the buffer changes here; SetHot calls update to show it.
    if (!group || FLocked || group->HeaderRect().Left < 0 || FSurface->Buffer().isNull())
        return;
    int y = group->DrawnTop();
    group->Paint(FSurface->Buffer(), group->HeaderRect().Left, y);
}

TExHotElement TExBar::HitTest(QPoint point) const {
    // The areas and the items lists run in parallel, so the item index HitTestAreas returns maps
    // straight back to a task item of that group. Only enabled task items are listed, so other
    // item kinds and disabled tasks never become hot.
    std::vector<TExHitArea> areas;
    std::vector<std::vector<TExMenuItem*>> items;
    areas.reserve(FGroups->Count());
    items.reserve(FGroups->Count());
    for (const auto& group : *FGroups) {
        TExHitArea area{group->HeaderRect(), group->BodyRect(), {}};
        std::vector<TExMenuItem*> tasks;
        for (const auto& item : group->Items())
            if (auto* task = dynamic_cast<TExMenuItem*>(item.get()); task && task->Enabled()) {
                area.Items.push_back(task->HitRect());
                tasks.push_back(task);
            }
        areas.push_back(std::move(area));
        items.push_back(std::move(tasks));
    }
    const TExHitIndex hit = HitTestAreas(areas, point);
    if (hit.Group < 0)
        return {};
    TExGroup* group = FGroups->Items(hit.Group);
    return {group, hit.Item < 0 ? nullptr : items[hit.Group][hit.Item]};
}

void TExBar::PlayOpeningAnimation() {
    if (FLocked || !FAnimate)
        return;
    // The whole bar is drawn before the timer starts, so the frames fade in the finished picture.
    // The first tick runs at once, so frame 1 shows without waiting 30 ms.
    FOpeningFrame = 0;
    if (FLayoutPending)
        UpdateLayout();
    FSurface->Repaint();
    FOpeningTimer.start();
    OpeningTick();
}

void TExBar::OpeningTick() {
    ++FOpeningFrame;
    // Frames 1 to 9 are faded views; at frame 10 the timer stops and the surface shows the bar
    // itself.
    if (FOpeningFrame < ExOpeningFrames) {
        FSurface->ShowFadeFrame(OpeningFadeFrame(FOpeningFrame));
    } else {
        FOpeningTimer.stop();
        FSurface->EndFade();
    }
}

bool TExBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FSurface)
        return QScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        SurfaceMouseMove(mouse->position().toPoint(), mouse->buttons(), mouse->modifiers());
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Taken, so that the release comes back to the surface.
        return true;
    case QEvent::MouseButtonRelease:
        SurfaceMouseRelease(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    default:
        // Every other surface event, painting among them, passes on to the surface.
        return false;
    }
}

void TExBar::SurfaceMouseMove(QPoint point, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
    // A press on one element dragged to another must not make the other one hot.
    if (buttons != Qt::NoButton || (keys & ~Qt::KeypadModifier) != Qt::NoModifier)
        return;
    // While the pointer stays inside the hot item or the hot header, no new hit test is needed.
    if (FHot.Item && FHot.Item->HitRect().Contains(point))
        return;
    if (FHot && !FHot.Item && FHot.Group->HeaderRect().Contains(point))
        return;
    const TExHotElement hit = HitTest(point);
    if (hit == FHot)
        return;
    SetHot(hit);
}

void TExBar::SurfaceMouseRelease(QPoint point) {
    const TExHotElement hit = HitTest(point);
    // A release acts only on the element that was hot. Moves with a button held do not change the
    // hot element, so this is the element the press began on.
    if (hit && hit == FHot) {
        if (hit.Item) {
            // The click may close or rebuild the bar.
            const QPointer<TExBar> alive(this);
            emit MenuItemClick(hit.Item->Id());
            // If a slot destroyed the bar, no member may be touched.
            if (!alive)
                return;
        } else {
            hit.Group->Toggle();
        }
    }
    UpdateCursor();
    Repaint();
}

void TExBar::leaveEvent(QEvent* event) {
    QScrollArea::leaveEvent(event);
    // Leaving the bar drops the highlight, the hint and the pointing cursor.
    if (FHot)
        SetHot({});
}

void TExBar::SetHot(const TExHotElement& hot) {
    const TExHotElement old = FHot;
    FHot = hot;
    ShowHint();
    // The old group is drawn again to drop its highlight. The new group is drawn only when it
    // differs, so moving between a header and an item of one group draws that group once.
    PaintGroupInPlace(old.Group);
    if (hot.Group != old.Group)
        PaintGroupInPlace(hot.Group);
    UpdateCursor();
    FSurface->update();
}

void TExBar::ShowHint() {
    // The tooltip and status tip are cleared when no task item is hot.
    const QString hint = FHot.Item ? FHot.Item->Hint() : QString();
    FSurface->setToolTip(hint);
    if (hint.isEmpty())
        QToolTip::hideText();
    // The window shows the hint in its status bar.
    QStatusTipEvent tip(hint);
    QApplication::sendEvent(FSurface, &tip);
}

void TExBar::UpdateCursor() {
    if (FHot)
        FSurface->setCursor(Qt::PointingHandCursor);
    else
        FSurface->unsetCursor();
}

void TExBar::ForgetHot(const TExGroup* group, const TExMenuItem* item) {
    // Either match clears the hot element. Nothing is redrawn, since the element is going away.
    if ((item && FHot.Item == item) || (group && FHot.Group == group)) {
        FHot = {};
        FSurface->setToolTip(QString());
        FSurface->unsetCursor();
    }
}

void TExBar::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
        // The plain look follows the palette.
        if (FThemePicture.isNull()) {
            FColours = PlainColours(palette());
            ApplyBackground();
            Repaint();
        }
        break;
    case QEvent::FontChange:
        // Captions and item heights depend on the font, so the next repaint measures again.
        LayoutChanged();
        Repaint();
        break;
    default:
        break;
    }
}
