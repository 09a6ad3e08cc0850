/*
 * Pure arithmetic for the side bar: where groups, task items, pictures and level bars lie, what a
 * point hits, and how a group slides open or shut. It keeps no state; a group's motion lives in
 * the TExGroupMotion passed by reference. MeasureGroup sets a group's full height and ToggleMotion
 * starts or reverses a slide. TickMotion then advances it one step per call until it returns true,
 * and PlaceGroup turns the motion into rectangles.
 */
#include "sidebar/BarRules.h"

#include <algorithm>
#include <cmath>

// Rnd(2.5) is 2 and Rnd(3.5) is 4.
int Rnd(double value) {
    // The default rounding mode sends halves to the even neighbour.
    return static_cast<int>(std::nearbyint(value));
}

int ExGroupWidth(int clientWidth) {
    return clientWidth - ExSideMargins;
}

// The step grows by one per 150 pixels of height: 100 gives 1, 300 gives 3.
int StepIncrement(int fullHeight) {
    return fullHeight / 150 + 1;
}

// Sums steps 1, 1+increment, and so on until the distance is covered, and returns the next step.
// For distance 10 and increment 1, the sums are 1, 3, 6 and 10, so it returns 5. Distance 0 gives
// 1, and an increment below 1 counts as 1 so the loop always ends.
int StepLimitFor(int distance, int increment) {
    int covered = 0;
    int step = 1;
    while (covered < distance) {
        covered += step;
        step += std::max(1, increment);
    }
    return step;
}

// Without animation, settled states flip at once, sliding states are left as they are, and the
// result is false. With animation, the result is true only when a new slide starts, not when a
// running one turns round.
bool ToggleMotion(TExGroupMotion& m, bool animate) {
    using S = TExGroupState;
    if (!animate) {
        if (m.State == S::Expanded)
            m.State = S::Collapsed;
        else if (m.State == S::Collapsed)
            m.State = S::Expanded;
        return false;
    }
    bool start = false;
    switch (m.State) {
    case S::Expanded:
        m.TargetHeight = 0;
        m.CurrentHeight = m.FullHeight;
        m.State = S::Collapsing;
        start = true;
        break;
    case S::Collapsed:
        m.TargetHeight = m.FullHeight;
        m.CurrentHeight = 0;
        m.State = S::Expanding;
        start = true;
        break;
    case S::Expanding:
        // The running slide turns round and keeps its step.
        m.TargetHeight = 0;
        m.State = S::Collapsing;
        break;
    case S::Collapsing:
        m.TargetHeight = m.FullHeight;
        m.State = S::Expanding;
        break;
    }
    // Caps a height left over from a full height that has since shrunk.
    m.CurrentHeight = std::min(m.CurrentHeight, m.FullHeight);
    if (start) {
        m.StepLimit = StepLimitFor(m.FullHeight, StepIncrement(m.FullHeight));
        // An expanding slide starts with its largest step and counts down. A collapsing one starts
        // at 0 and counts up.
        m.Step = m.State == S::Expanding ? m.StepLimit - 1 : 0;
    }
    return start;
}

// True when the group is settled or not sliding. Full height 10 expanding: the limit is 5 and the
// step starts at 4. Heights go 4, 7, 9, 10, 10, and then the step falls to -1, which ends the
// slide as Expanded.
bool TickMotion(TExGroupMotion& m) {
    using S = TExGroupState;
    const int c = StepIncrement(m.FullHeight);
    if (m.State == S::Expanding) {
        m.CurrentHeight = std::min(m.CurrentHeight + m.Step, m.FullHeight);
        m.Step -= c;
    } else if (m.State == S::Collapsing) {
        m.CurrentHeight = std::max(m.CurrentHeight - m.Step, 0);
        m.Step += c;
    } else {
        return true;
    }
    if (m.Step >= m.StepLimit || m.Step < 0) {
        // The end snaps to the target wherever the steps reached.
        m.CurrentHeight = m.TargetHeight;
        // A slide towards a full height of 0 ends as Collapsed.
        m.State = m.CurrentHeight == 0 ? S::Collapsed : S::Expanded;
        return true;
    }
    return false;
}

// Returns the top of the next group. A body's space is counted only while Expanded or Expanding; a
// collapsing group takes only its header and the gap.
int MeasureGroup(TExGroupMotion& m, int y, int itemsHeight) {
    y += ExHeaderHeight;
    const int bottom = y + ExBodyPadding + itemsHeight + ExBodyPadding;
    m.FullHeight = bottom - y;
    // An expanded body follows size changes, and a sliding body taller than the new full height is
    // cut to it.
    if (m.FullHeight < m.CurrentHeight || m.State == TExGroupState::Expanded)
        m.CurrentHeight = m.FullHeight;
    if (m.State == TExGroupState::Expanded || m.State == TExGroupState::Expanding)
        y = bottom;
    return y + ExGroupGap;
}

TExGroupPlace PlaceGroup(const TExGroupMotion& m, int x, int y, int width) {
    TExGroupPlace place;
    place.Header = {x, y + ExBandTop, x + width, y + ExHeaderHeight};
    y += ExHeaderHeight;
    place.Body = {x, y, x + width, y};
    place.ItemsTop = y + ExBodyPadding;
    if (m.State != TExGroupState::Collapsed) {
        // A sliding body shows its lower part: the items come out from under the header.
        const int shift = Sliding(m.State) ? m.CurrentHeight - m.FullHeight : 0;
        place.ItemsTop += shift;
        y += shift + m.FullHeight;
    }
    place.Body.Bottom = y;
    place.Next = y + ExGroupGap;
    return place;
}

int SurfaceHeight(int contentHeight, int clientHeight, bool anyCollapsing) {
    // While something collapses, a shorter content is held at one pixel less than the client
    // height.
    if (anyCollapsing && contentHeight < clientHeight - 1)
        return clientHeight - 1;
    return contentHeight;
}

// A 16-pixel icon gives 34; no icon gives 12.
int TaskItemIndent(int iconWidth) {
    return iconWidth > 0 ? iconWidth + 18 : 12;
}

int TaskItemTextWidth(int groupWidth, int iconWidth) {
    return groupWidth - TaskItemIndent(iconWidth) - 12;
}

TExTaskItemPlace PlaceTaskItem(int x, int y, QSize iconSize, int textHeight,
                               const QList<int>& lineWidths) {
    const int indent = TaskItemIndent(iconSize.isEmpty() ? 0 : iconSize.width());
    const int iconHeight = iconSize.isEmpty() ? 0 : iconSize.height();
    TExTaskItemPlace place;
    place.Hit = {x + 12, y, x + indent, y};
    const int start = y;
    // Text shorter than the icon is centred on it. With a 32-high icon and one 14-high line, the
    // text starts 9 down; the item then ends at the icon's bottom, 32, and the next starts at 36.
    if (textHeight < iconHeight)
        y += (iconHeight - textHeight) / 2;
    place.TextTop = y;
    for (const int width : lineWidths) {
        place.Hit.Right = std::max(place.Hit.Right, x + indent + width);
        y += textHeight + 1;
    }
    y = std::max(y, start + iconHeight);
    place.Hit.Bottom = y;
    place.Next = y + 4;
    return place;
}

int WrappedTextHeight(int lineCount, int textHeight) {
    if (lineCount <= 0)
        return 0;
    return (lineCount - 1) * (textHeight + 1) + textHeight + 8;
}

int SingleLineHeight(int textHeight, bool beforeOtherItem) {
    return textHeight + 1 + (beforeOtherItem ? 7 : 0);
}

QSize KeptPictureSize(QSize source) {
    if (source.width() <= 0 || source.height() <= 0)
        return {};
    // Keeps the aspect at ExPictureWidth, at least one pixel high; the 64-bit product avoids
    // overflow.
    const qint64 height = qint64(source.height()) * ExPictureWidth / source.width();
    return {ExPictureWidth, static_cast<int>(std::max<qint64>(1, height))};
}

QRect PictureItemRect(int barWidth, int x, int groupWidth, int y, QSize picture) {
    if (picture.isEmpty())
        return {x, y, 0, 0};
    if (barWidth >= ExBarWidth)
        return {x + (groupWidth - picture.width()) / 2, y, picture.width(), picture.height()};
    // A bar narrower than ExBarWidth scales the picture to its width less the margin, keeping
    // proportion and centring it.
    const int scaled = std::max(0, barWidth - ExPictureScaleMargin);
    const int offset = (groupWidth - scaled) / 2;
    const int height = static_cast<int>(qint64(scaled) * picture.height() / picture.width());
    return {x + offset, y, scaled, height};
}

TExLevelBarPlace PlaceLevelBar(int x, int width, int y, int height, int minimum, int maximum,
                               int position) {
    TExLevelBarPlace place;
    place.Frame = {x + 12, y, x + width - 12, y + height};
    // Fill is the position's share of width - 28, rounded and clamped. Width 128, range 0 to 200
    // and position 50 give a fill of 25. Equal bounds give no fill.
    const int room = std::max(0, width - 28);
    int fill = 0;
    if (maximum != minimum) {
        const double share = (double(position) - minimum) / (double(maximum) - minimum);
        fill = std::clamp(Rnd(room * share), 0, room);
    }
    place.Fill = {x + 14, y + 2, x + 14 + fill, y + height - 2};
    place.Next = y + height + 8;
    return place;
}

TExHitIndex HitTestAreas(const std::vector<TExHitArea>& areas, QPoint point) {
    // The first group that matches wins, and a header beats items. Items are tried only when the
    // point lies in the body.
    for (int g = 0; g < static_cast<int>(areas.size()); ++g) {
        const TExHitArea& area = areas[g];
        if (area.Header.Contains(point))
            return {g, -1};
        if (area.Body.Contains(point))
            for (int i = 0; i < static_cast<int>(area.Items.size()); ++i)
                if (area.Items[i].Contains(point))
                    return {g, i};
    }
    return {};
}

// The second value is the frame's share of ExOpeningFrames and the third its square: halfway gives
// 0.5 and 0.25.
TExFadeFrame OpeningFadeFrame(int frame) {
    const double share = frame / double(ExOpeningFrames);
    return {1.0, share, share * share};
}
