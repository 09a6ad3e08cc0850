#pragma once

#include "sidebar/BarRules.h"
#include "sidebar/ExItems.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class QPainter;
class TExBar;

// A group of the side bar: a header band with caption, icon and chevron button, and a body
// of items that collapses and expands with a slide.
class TExGroup {
public:
    explicit TExGroup(TExBar& bar, const QString& caption = {}, bool special = false);
    ~TExGroup();
    TExGroup(const TExGroup&) = delete;
    TExGroup& operator=(const TExGroup&) = delete;

    TExBar& Bar() const { return FBar; }

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    // A special group's header is drawn in the stronger style.
    bool Special() const { return FSpecial; }
    void SetSpecial(bool special);
    // Index into the bar's group icons; -1 for none.
    int IconIndex() const { return FIconIndex; }
    void SetIconIndex(int index);
    // Drawn at the bottom right of the body; a null picture for none.
    const QImage& BackgroundPicture() const { return FBackground; }
    void SetBackgroundPicture(const QImage& picture);

    // Adds nothing (and gives null) while the bar has no item icons.
    TExMenuItem* AddTaskItem(const QString& caption, const QString& hint, int id, int iconIndex);
    // Refuses (null) a picture without pixels.
    TExBmp* AddPicture(const QImage& picture);
    TExLine* AddTextLine(const QString& text, const QColor& colour, const TExFontStyle& style,
                         bool wordWrap);
    TExProgressBar* AddLevelBar(int minimum, int maximum, int position, int height,
                                const QColor& frameColour, const QColor& fillColour);
    const std::vector<std::unique_ptr<TExCustomItem>>& Items() const { return FItems; }
    // Removes every item; the bar lays out again at its next repaint.
    void ClearItems();

    // Collapses or expands the body, with a slide when the bar animates.
    void Toggle();
    // One step of the slide (the group's 30 ms timer).
    void AnimationTick();

    TExGroupState State() const { return FMotion.State; }
    const TExGroupMotion& Motion() const { return FMotion; }
    int Width() const { return FWidth; }
    void SetWidth(int width) { FWidth = width; }
    // As last drawn.
    const TExRect& HeaderRect() const { return FHeaderRect; }
    const TExRect& BodyRect() const { return FBodyRect; }
    // The group's place on the surface when it was last drawn.
    int DrawnTop() const { return FHeaderRect.Top - ExBandTop; }

    // Moves y past the group as the layout sees it; sets the full height.
    void Measure(int x, int& y);
    // Draws the group with its top at y and moves y past it.
    void Paint(QImage& buffer, int x, int& y);

private:
    template <typename Item, typename... Args> Item* Append(Args&&... args);
    void PaintHeader(QPainter& painter, int x, int y);
    void RepaintBar();

    TExBar& FBar;
    QString FCaption;
    bool FSpecial = false;
    int FIconIndex = -1;
    QImage FBackground;
    std::vector<std::unique_ptr<TExCustomItem>> FItems;
    TExGroupMotion FMotion;
    int FWidth = 0;
    TExRect FHeaderRect;
    TExRect FBodyRect;
    QTimer FTimer;
};

// The bar's groups, in display order; owns them.
class TExGroups {
public:
    explicit TExGroups(TExBar& bar);

    // A new group at the end; the bar lays out again before it next draws.
    TExGroup* Add(const QString& caption, bool special);
    TExGroup* Items(int index) const { return FGroups.at(index).get(); }
    int Count() const { return static_cast<int>(FGroups.size()); }
    void Clear() { FGroups.clear(); }

    auto begin() const { return FGroups.begin(); }
    auto end() const { return FGroups.end(); }

private:
    TExBar& FBar;
    std::vector<std::unique_ptr<TExGroup>> FGroups;
};
