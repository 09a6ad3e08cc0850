/*
 * Keeps a group's items and the motion of its body's slide. Toggle and the group's timer step that
 * motion through ToggleMotion and TickMotion, then ask the bar to lay out and repaint so that the
 * groups below follow the body's height. The bar calls Measure and then Paint on each group in
 * display order, passing y from one group to the next. Paint stores the header and body rectangles
 * that the bar's hit test and in-place redraws read. The adders append items and mark the layout
 * pending without drawing.
 */
#include "sidebar/ExGroup.h"

#include "sidebar/ExBar.h"
#include "sidebar/PixelBlend.h"

#include <QFontMetrics>
#include <QPainter>

TExGroup::TExGroup(TExBar& bar, const QString& caption, bool special)
    : FBar(bar)
    , FCaption(caption)
    , FSpecial(special)
    , FWidth(ExGroupWidth(bar.ClientWidth())) {
    FTimer.setInterval(ExTimerInterval);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { AnimationTick(); });
}

TExGroup::~TExGroup() {
    FTimer.stop();
    // The items go before the bar forgets the group, so an item under the mouse can still clear
    // itself while its group exists.
    FItems.clear();
    FBar.ForgetHot(this, nullptr);
}

void TExGroup::RepaintBar() {
    FBar.Repaint();
}

void TExGroup::SetCaption(const QString& caption) {
    FCaption = caption;
    RepaintBar();
}

void TExGroup::SetSpecial(bool special) {
    FSpecial = special;
    RepaintBar();
}

void TExGroup::SetIconIndex(int index) {
    FIconIndex = index;
    RepaintBar();
}

void TExGroup::SetBackgroundPicture(const QImage& picture) {
    // Unlike the other setters this one does not repaint; the picture shows at the next drawing.
    FBackground = picture;
}

template <typename Item, typename... Args> Item* TExGroup::Append(Args&&... args) {
    // Each item keeps a reference to this group; the group owns it, and the returned pointer lives
    // as long as the item stays in FItems.
    auto item = std::make_unique<Item>(*this, std::forward<Args>(args)...);
    Item* added = item.get();
    FItems.push_back(std::move(item));
    FBar.LayoutChanged();
    return added;
}

TExMenuItem* TExGroup::AddTaskItem(const QString& caption, const QString& hint, int id,
                                   int iconIndex) {
    if (!FBar.ItemIcons())
        return nullptr;
    return Append<TExMenuItem>(caption, hint, id, iconIndex);
}

TExBmp* TExGroup::AddPicture(const QImage& picture) {
    // A picture without pixels cannot be scaled to the kept width.
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return nullptr;
    return Append<TExBmp>(picture);
}

TExLine* TExGroup::AddTextLine(const QString& text, const QColor& colour, const TExFontStyle& style,
                               bool wordWrap) {
    return Append<TExLine>(text, colour, style, wordWrap);
}

TExProgressBar* TExGroup::AddLevelBar(int minimum, int maximum, int position, int height,
                                      const QColor& frameColour, const QColor& fillColour) {
    return Append<TExProgressBar>(minimum, maximum, position, height, frameColour, fillColour);
}

void TExGroup::ClearItems() {
    FItems.clear();
    FBar.LayoutChanged();
}

void TExGroup::Toggle() {
    // When ToggleMotion reports no slide, the body has already ended in its new state. The layout
    // follows at once in both cases.
    if (ToggleMotion(FMotion, FBar.Animate()))
        FTimer.start();
    FBar.UpdateLayout();
    FBar.Repaint();
}

void TExGroup::AnimationTick() {
    // Every tick measures again, since the group's height changes and the groups below move with
    // it.
    if (TickMotion(FMotion))
        FTimer.stop();
    FBar.UpdateLayout();
    FBar.Repaint();
}

void TExGroup::Measure(int x, int& y) {
    // While the bar is locked, y stays where it is.
    if (FBar.Locked())
        return;
    int itemsHeight = 0;
    for (const auto& item : FItems)
        item->Measure(x, FWidth, itemsHeight);
    // The items add their heights to itemsHeight at the group's width; MeasureGroup turns that
    // into the full height and the next group's top.
    y = MeasureGroup(FMotion, y, itemsHeight);
}

void TExGroup::PaintHeader(QPainter& painter, int x, int y) {
    const TExBarColours& colours = FBar.Colours();
    const QImage& theme = FBar.ThemePicture();
    const bool hot = FBar.HotElement().IsGroup(this);
    const bool collapsed =
        FMotion.State == TExGroupState::Collapsed || FMotion.State == TExGroupState::Collapsing;
    const int bandTop = y + ExBandTop;

    painter.setClipRect(QRect(x, y, FWidth, ExHeaderHeight));
    // Above the band, under the icon: drawn again on every hover change.
    painter.fillRect(QRect(x, y, FWidth, ExBandTop), colours.Background);
    if (!theme.isNull()) {
        // The band is the left cap, a middle part stretched to fill and the button. For a 194-wide
        // group the middle is 194 - 5 - 25 = 164 wide and the button starts at x + 169.
        painter.drawImage(QRect(x, bandTop, ExCapWidth, ExBandHeight), theme,
                          HeaderPartSource(TExHeaderPart::LeftCap, FSpecial));
        painter.drawImage(QRect(x + ExCapWidth, bandTop,
                                std::max(0, FWidth - ExCapWidth - ExButtonWidth), ExBandHeight),
                          theme, HeaderPartSource(TExHeaderPart::Middle, FSpecial));
        painter.drawImage(QRect(x + FWidth - ExButtonWidth, bandTop, ExButtonWidth, ExBandHeight),
                          theme, HeaderPartSource(TExHeaderPart::Button, FSpecial, collapsed, hot));
    } else {
        painter.fillRect(QRect(x, bandTop, FWidth, ExBandHeight),
                         FSpecial ? colours.SpecialBand : colours.NormalBand);
    }

    QColor text;
    if (FSpecial)
        text = hot ? colours.SpecialHotText : colours.SpecialText;
    else
        text = hot ? colours.NormalHotText : colours.NormalText;

    if (theme.isNull()) {
        // The plain look draws its own 8 x 8 chevron, 24 pixels in from the right and 16 down,
        // pointing down while collapsed or collapsing.
        const TExArrowMask& mask = collapsed ? ExArrowDown : ExArrowUp;
        const int left = x + FWidth - 24;
        const int top = y + 16;
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
                if (mask[row][column] == '#')
                    painter.fillRect(QRect(left + column, top + row, 1, 1), text);
    }

    int textLeft = x + ExPlainCaptionLeft;
    const std::optional<TExIconList>& icons = FBar.GroupIcons();
    // The caption moves right of the icon area whenever an index is set, even when the index is
    // outside the list and no icon is drawn.
    if (FIconIndex != -1 && icons) {
        const QImage icon = icons->Icon(FIconIndex);
        if (!icon.isNull())
            painter.drawImage(QRect(QPoint(x, y), icons->Size), icon);
        textLeft = x + ExIconCaptionLeft;
    }

    QFont font = FBar.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The clip stops the caption short of the button, so a long caption never runs over it.
    painter.setClipRect(QRect(x, y, FWidth - ExButtonWidth, ExHeaderHeight));
    painter.setFont(font);
    painter.setPen(text);
    // The caption is centred in the 24 rows below the header's top 8. With a 16-pixel font height,
    // top is y + 8 + 4 = y + 12.
    const int top = y + 8 + (24 - metrics.height()) / 2;
    painter.drawText(textLeft, top + metrics.ascent(), FCaption);
    painter.setClipping(false);
}

void TExGroup::Paint(QImage& buffer, int x, int& y) {
    if (FBar.Locked())
        return;
    const TExGroupPlace place = PlaceGroup(FMotion, x, y, FWidth);
    QPainter painter(&buffer);
    PaintHeader(painter, x, y);
    FHeaderRect = place.Header;
    FBodyRect = place.Body;
    // The body is as high as it is now shown, so during a slide only part of it is filled and its
    // items are clipped to it.
    const QRect body(x, place.Body.Top, FWidth, FMotion.CurrentHeight);
    if (FMotion.State != TExGroupState::Collapsed) {
        const TExBarColours& colours = FBar.Colours();
        painter.setClipRect(body);
        painter.fillRect(body, colours.BodyFill);
        if (!FBackground.isNull())
            painter.drawImage(body.right() + 1 - FBackground.width(),
                              body.bottom() + 1 - FBackground.height(), FBackground);
        // Three sides: the header band closes the body at the top.
        const int left = body.left();
        const int right = body.right();
        const int bottom = body.bottom();
        painter.setPen(colours.BodyBorder);
        painter.drawLine(left, body.top(), left, bottom);
        painter.drawLine(left, bottom, right, bottom);
        // The right edge is drawn only when the body is more than one row high.
        if (bottom > body.top())
            painter.drawLine(right, bottom, right, body.top() + 1);
        int itemTop = place.ItemsTop;
        for (const auto& item : FItems)
            item->Paint(painter, x, FWidth, itemTop);
        painter.setClipping(false);
    }
    painter.end();
    // A sliding body fades toward the background by the share not yet shown: at a full height of
    // 100 and a current height of 25, the weight is 0.75.
    if (Sliding(FMotion.State) && FMotion.FullHeight > 0)
        BlendTowards(buffer, body, FBar.Colours().Background,
                     1.0 - double(FMotion.CurrentHeight) / FMotion.FullHeight);
    y = place.Next;
}

// The group list.

TExGroups::TExGroups(TExBar& bar)
    : FBar(bar) {}

TExGroup* TExGroups::Add(const QString& caption, bool special) {
    // Groups are added at the end of the list. The layout is only marked pending, so several adds
    // cost one measuring at the next repaint.
    auto group = std::make_unique<TExGroup>(FBar, caption, special);
    TExGroup* added = group.get();
    FGroups.push_back(std::move(group));
    FBar.LayoutChanged();
    return added;
}
