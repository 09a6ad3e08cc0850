#pragma once

#include "sidebar/BarLook.h"
#include "sidebar/BarRules.h"
#include "sidebar/ExGroup.h"

#include <QImage>
#include <QList>
#include <QScrollArea>
#include <QSize>
#include <QTimer>

#include <optional>

class TFlickerFreePaintBox;

// Icons of one size, addressed by index.
struct TExIconList {
    QSize Size;
    QList<QImage> Images;

    // The icon at the index; null outside the list.
    QImage Icon(int index) const {
        return index >= 0 && index < Images.size() ? Images[index] : QImage();
    }
};

// The element under the mouse: a group's header, a task item (with its group) or nothing.
struct TExHotElement {
    TExGroup* Group = nullptr;
    TExMenuItem* Item = nullptr;

    explicit operator bool() const { return Group != nullptr; }
    bool IsGroup(const TExGroup* group) const { return group && Group == group && !Item; }
    bool operator==(const TExHotElement&) const = default;
};

// The side bar: a vertical task pane of collapsible groups that scrolls when its content is
// taller than it. Everything is drawn on one off-screen buffer (the paint surface, its only
// child), so hovering and the slides never flicker.
class TExBar : public QScrollArea {
    Q_OBJECT

public:
    explicit TExBar(QWidget* parent = nullptr);
    ~TExBar() override;

    // Between the two no measuring and no drawing; EndUpdate lays out and draws.
    void BeginUpdate();
    void EndUpdate();
    bool Locked() const { return FLocked; }

    // A 268 x 49 picture with the colours and header parts (smaller ones are taken for
    // none); a null picture for the plain look in the palette's colours. Draws nothing itself.
    void SetThemePicture(const QImage& picture);
    const QImage& ThemePicture() const { return FThemePicture; }
    const TExBarColours& Colours() const { return FColours; }

    // The opening and the slides; without it groups collapse and expand at once.
    bool Animate() const { return FAnimate; }
    void SetAnimate(bool animate) { FAnimate = animate; }

    TExGroups& Groups() { return *FGroups; }
    const TExGroups& Groups() const { return *FGroups; }

    // Icons at the left of a header (32 x 32 here) and of task items (16 x 16 here).
    const std::optional<TExIconList>& GroupIcons() const { return FGroupIcons; }
    void SetGroupIcons(std::optional<TExIconList> icons) { FGroupIcons = std::move(icons); }
    const std::optional<TExIconList>& ItemIcons() const { return FItemIcons; }
    void SetItemIcons(std::optional<TExIconList> icons) { FItemIcons = std::move(icons); }

    TExHotElement HotElement() const { return FHot; }
    // What the point (surface coordinates) is on, by the rectangles of the last drawing.
    TExHotElement HitTest(QPoint point) const;

    // The whole bar grows out of the top and fades in, over ten 30 ms frames.
    void PlayOpeningAnimation();
    // One frame of the opening (its timer's tick).
    void OpeningTick();
    int OpeningFrame() const { return FOpeningFrame; }
    bool Opening() const { return FOpeningTimer.isActive(); }

    // Lays out when a change asks for it and draws the bar anew.
    void Repaint();
    // Measures every group and sizes the paint surface to the content.
    void UpdateLayout();
    // Asks for a measuring before the next drawing (groups and items added or removed).
    void LayoutChanged() { FLayoutPending = true; }

    TFlickerFreePaintBox* Surface() const { return FSurface; }
    int ContentHeight() const { return FContentHeight; }
    // The client area: the bar less its scroll bar.
    int ClientWidth() const;
    int ClientHeight() const;

    // Called by the groups and items that go away while under the mouse.
    void ForgetHot(const TExGroup* group, const TExMenuItem* item);

signals:
    // A click on a task item: its number.
    void MenuItemClick(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void HandleResize();
    void PaintBar(QImage& buffer);
    // Draws one group again where it stands, on the buffer only.
    void PaintGroupInPlace(TExGroup* group);
    void SurfaceMouseMove(QPoint point, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys);
    void SurfaceMouseRelease(QPoint point);
    void SetHot(const TExHotElement& hot);
    void ShowHint();
    void UpdateCursor();
    void ApplyBackground();

    TFlickerFreePaintBox* FSurface = nullptr;
    std::unique_ptr<TExGroups> FGroups;
    QTimer FOpeningTimer;
    QImage FThemePicture;
    TExBarColours FColours;
    std::optional<TExIconList> FGroupIcons;
    std::optional<TExIconList> FItemIcons;
    TExHotElement FHot;
    bool FLocked = false;
    bool FAnimate = true;
    bool FLayoutPending = true;
    bool FInResize = false;
    int FOpeningFrame = 0;
    int FLastWidth = -1;
    int FContentHeight = 0;
};
