/*
 * Lays out and draws the items of a side-bar group: a dotted placeholder, task entries with an
 * icon and a wrapped caption, scaled pictures, styled text lines and level bars. Each item type's
 * Measure repeats the steps its Paint takes, mostly by sharing one routine or one placement call.
 * That way a measurement moves y exactly as far as a drawing does, and a group can stack items by
 * passing the same y from one to the next. Items read the font, palette, colours, icons and hot
 * element from the bar they reach through their group. Task items also record their hit area, but
 * only while painting.
 */
#include "sidebar/ExItems.h"

#include "sidebar/ExBar.h"
#include "sidebar/ExGroup.h"
#include "sidebar/TextFit.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// The returned function holds a reference to `metrics`, so it must not outlive it; every use here
// ends inside the Lay call that owns the metrics.
TTextWidth WidthIn(const QFontMetrics& metrics) {
    return [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
}

void DrawTextLine(QPainter& painter, const QFontMetrics& metrics, int x, int top,
                  const QString& text) {
    // drawText places text by its baseline, so adding the ascent puts the top of the glyphs at
    // `top`.
    painter.drawText(x, top + metrics.ascent(), text);
}

// An outline whose right and bottom edges lie just inside the rectangle.
void DrawOutline(QPainter& painter, const TExRect& r, const QColor& colour) {
    // An empty or inverted rectangle draws nothing. Otherwise a 1-pixel pen on a rectangle
    // shortened by one covers Left..Left+Width-1; for example, a width of 10 covers 10 pixels.
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    painter.setPen(colour);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
}

} // namespace

// The base item: a placeholder.

TExCustomItem::TExCustomItem(TExGroup& group)
    : FGroup(group) {}

// Items hold no bar of their own; the bar is always the one their group belongs to.
TExBar& TExCustomItem::Bar() const {
    return FGroup.Bar();
}

// The result is a copy of the bar's font with the four style flags set, so changing it leaves the
// bar's font alone.
QFont TExCustomItem::StyledFont(const TExFontStyle& style) const {
    QFont font = Bar().font();
    font.setBold(style.Bold);
    font.setItalic(style.Italic);
    font.setUnderline(style.Underline);
    font.setStrikeOut(style.StrikeOut);
    return font;
}

void TExCustomItem::Paint(QPainter& painter, int x, int width, int& y) {
    QPen pen(Bar().palette().color(QPalette::ButtonText), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A dotted box inset 12 pixels on the left and 13 on the right, 15 high and 2 below y, inside
    // the 20-pixel slot that Measure also reserves.
    painter.drawRect(x + 12, y + 2, width - 25, 15);
    y += 20;
}

void TExCustomItem::Measure(int, int, int& y) {
    y += 20;
}

// Task items.

TExMenuItem::TExMenuItem(TExGroup& group, const QString& caption, const QString& hint, int id,
                         int iconIndex)
    : TExCustomItem(group)
    , FCaption(caption)
    , FHint(hint)
    , FId(id)
    , FIconIndex(iconIndex) {}

TExMenuItem::~TExMenuItem() {
    // The bar is told to forget this item on destruction, as it is when the item is disabled, so
    // the item does not stay the hot element.
    Bar().ForgetHot(nullptr, this);
}

void TExMenuItem::SetEnabled(bool enabled) {
    // An unchanged state returns early, so it costs no repaint.
    if (FEnabled == enabled)
        return;
    FEnabled = enabled;
    if (!enabled)
        Bar().ForgetHot(nullptr, this);
    Bar().Repaint();
}

void TExMenuItem::Paint(QPainter& painter, int x, int width, int& y) {
    Lay(&painter, x, width, y);
}

void TExMenuItem::Measure(int x, int width, int& y) {
    Lay(nullptr, x, width, y);
}

// Paint and Measure both come here, so the hot underline, the icon size and the wrap width are
// worked out the same way whether or not anything is drawn.
void TExMenuItem::Lay(QPainter* painter, int x, int width, int& y) {
    const TExBar& bar = Bar();
    const bool hot = bar.HotElement().Item == this;
    QFont font = bar.font();
    font.setUnderline(hot);
    const QFontMetrics metrics(font);
    const std::optional<TExIconList>& icons = bar.ItemIcons();
    // An icon takes space only when the item has an index other than -1 and the bar has an icon
    // list; otherwise the size is empty and the caption gets the full text width.
    const QSize iconSize = FIconIndex != -1 && icons ? icons->Size : QSize();
    const int iconWidth = iconSize.isEmpty() ? 0 : iconSize.width();
    const QStringList lines =
        WrapText(FCaption, TaskItemTextWidth(width, iconWidth), WidthIn(metrics));
    QList<int> widths;
    for (const QString& line : lines)
        widths << metrics.horizontalAdvance(line);
    const TExTaskItemPlace place = PlaceTaskItem(x, y, iconSize, metrics.height(), widths);
    if (painter) {
        const TExBarColours& colours = bar.Colours();
        const QImage icon = iconSize.isEmpty() ? QImage() : icons->Icon(FIconIndex);
        if (!icon.isNull()) {
            painter->save();
            // The 40% opacity stays between save and restore, so it dims the icon but not the
            // caption drawn after it.
            if (!FEnabled)
                painter->setOpacity(0.4);
            painter->drawImage(QRect(QPoint(x + 12, y), iconSize), icon);
            painter->restore();
        }
        QColor colour = hot ? colours.NormalHotText : colours.NormalText;
        // A disabled caption takes the midpoint of its colour and the body fill; for example,
        // black text on a white fill becomes mid grey (0.5, 0.5, 0.5).
        if (!FEnabled)
            colour = QColor::fromRgbF((colour.redF() + colours.BodyFill.redF()) / 2,
                                      (colour.greenF() + colours.BodyFill.greenF()) / 2,
                                      (colour.blueF() + colours.BodyFill.blueF()) / 2);
        painter->setFont(font);
        painter->setPen(colour);
        const int left = x + TaskItemIndent(iconWidth);
        int top = place.TextTop;
        for (const QString& line : lines) {
            DrawTextLine(*painter, metrics, left, top, line);
            // Each line sits one pixel below the previous line's height.
            top += metrics.height() + 1;
        }
        // Set only while painting, so HitRect keeps the area of the last drawing and measuring
        // never moves it.
        FHitRect = place.Hit;
    }
    y = place.Next;
}

// Picture items.

TExBmp::TExBmp(TExGroup& group, const QImage& source)
    : TExCustomItem(group)
    , FPicture(source.scaled(KeptPictureSize(source.size()), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation)) {}

void TExBmp::Paint(QPainter& painter, int x, int width, int& y) {
    // A picture without pixels takes no space; Measure returns at the same test, so the two stay
    // equal.
    if (FPicture.isNull())
        return;
    const QRect place = PictureItemRect(Bar().width(), x, width, y, FPicture.size());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place, FPicture);
    painter.restore();
    // Eight pixels of gap follow the picture; Measure adds the same amount.
    y += place.height() + 8;
}

void TExBmp::Measure(int x, int width, int& y) {
    if (FPicture.isNull())
        return;
    y += PictureItemRect(Bar().width(), x, width, y, FPicture.size()).height() + 8;
}

// Text lines.

TExLine::TExLine(TExGroup& group, const QString& text, const QColor& colour,
                 const TExFontStyle& style, bool wordWrap)
    : TExCustomItem(group)
    , FText(text)
    , FColour(colour)
    , FStyle(style)
    , FWordWrap(wordWrap) {}

void TExLine::Paint(QPainter& painter, int x, int width, int& y) {
    Lay(&painter, x, width, y);
}

void TExLine::Measure(int x, int width, int& y) {
    Lay(nullptr, x, width, y);
}

bool TExLine::BeforeOtherItem() const {
    const auto& items = Group().Items();
    // Searches the group's items for this one. The result is true only when a next item exists and
    // is not a TExLine, so the last item of a group gives false.
    for (size_t i = 0; i + 1 < items.size(); ++i)
        if (items[i].get() == this)
            return dynamic_cast<const TExLine*>(items[i + 1].get()) == nullptr;
    return false;
}

void TExLine::Lay(QPainter* painter, int x, int width, int& y) {
    const QFont font = StyledFont(FStyle);
    const QFontMetrics metrics(font);
    const int h = metrics.height();
    // The text gets the width less 12 pixels on each side, matching the x + 12 it is drawn at.
    // Without wrapping there is always exactly one line, cut with "..." if needed.
    const QStringList lines = FWordWrap
                                  ? WrapText(FText, width - 24, WidthIn(metrics))
                                  : QStringList{CutToFit(FText, width - 24, WidthIn(metrics))};
    if (painter) {
        painter->setFont(font);
        // An invalid colour is resolved at each drawing, so the line follows whatever the bar's
        // normal text colour is at that moment.
        painter->setPen(FColour.isValid() ? FColour : Group().Bar().Colours().NormalText);
        int top = y;
        for (const QString& line : lines) {
            DrawTextLine(*painter, metrics, x + 12, top, line);
            top += h + 1;
        }
    }
    y += FWordWrap ? WrappedTextHeight(static_cast<int>(lines.size()), h)
                   : SingleLineHeight(h, BeforeOtherItem());
}

// Level bars.

TExProgressBar::TExProgressBar(TExGroup& group, int minimum, int maximum, int position, int height,
                               const QColor& frameColour, const QColor& fillColour)
    : TExCustomItem(group)
    , FMinimum(minimum)
    , FMaximum(maximum)
    , FPosition(position)
    , FHeight(height)
    , FFrameColour(frameColour)
    , FFillColour(fillColour) {}

void TExProgressBar::Paint(QPainter& painter, int x, int width, int& y) {
    // One placement call gives the frame, the fill and the next y; Measure makes the same call, so
    // both move y alike.
    const TExLevelBarPlace place =
        PlaceLevelBar(x, width, y, FHeight, FMinimum, FMaximum, FPosition);
    DrawOutline(painter, place.Frame, FFrameColour);
    // A zero-sized fill, such as a position at the minimum, is skipped instead of drawn.
    if (place.Fill.Width() > 0 && place.Fill.Height() > 0)
        painter.fillRect(place.Fill.ToQRect(), FFillColour);
    y = place.Next;
}

void TExProgressBar::Measure(int x, int width, int& y) {
    y = PlaceLevelBar(x, width, y, FHeight, FMinimum, FMaximum, FPosition).Next;
}
