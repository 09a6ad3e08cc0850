#pragma once

#include "sidebar/BarRules.h"

#include <QColor>
#include <QImage>
#include <QString>

class QFont;
class QPainter;
class TExBar;
class TExGroup;

// What a text line's font adds to the bar's font.
struct TExFontStyle {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

// An item of a group's body. Items stand one under the other; each knows its height only
// by measuring, with the same steps it draws with.
class TExCustomItem {
public:
    explicit TExCustomItem(TExGroup& group);
    virtual ~TExCustomItem() = default;
    TExCustomItem(const TExCustomItem&) = delete;
    TExCustomItem& operator=(const TExCustomItem&) = delete;

    TExGroup& Group() const { return FGroup; }

    // Draws the item with its top at y (x and width are the group's) and moves y below it.
    virtual void Paint(QPainter& painter, int x, int width, int& y);
    // Moves y exactly as Paint would, without drawing.
    virtual void Measure(int x, int width, int& y);

protected:
    TExBar& Bar() const;
    // The bar's font with the style's additions, and its text height.
    QFont StyledFont(const TExFontStyle& style) const;

private:
    TExGroup& FGroup;
};

// A task: icon and caption, underlined while hot; a click fires the bar's MenuItemClick with
// the item's number.
class TExMenuItem : public TExCustomItem {
public:
    TExMenuItem(TExGroup& group, const QString& caption, const QString& hint, int id,
                int iconIndex);
    ~TExMenuItem() override;

    const QString& Caption() const { return FCaption; }
    const QString& Hint() const { return FHint; }
    int Id() const { return FId; }
    int IconIndex() const { return FIconIndex; }
    // The caption's area as last drawn; (-1, -1, -1, -1) before the first drawing.
    const TExRect& HitRect() const { return FHitRect; }

    // A disabled task is drawn greyed, never becomes hot and takes no clicks.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);

    void Paint(QPainter& painter, int x, int width, int& y) override;
    void Measure(int x, int width, int& y) override;

private:
    // Measures, and draws too when there is a painter.
    void Lay(QPainter* painter, int x, int width, int& y);

    QString FCaption;
    QString FHint;
    int FId;
    int FIconIndex;
    bool FEnabled = true;
    TExRect FHitRect;
};

// A picture, kept 153 pixels wide.
class TExBmp : public TExCustomItem {
public:
    // `source` must hold pixels.
    TExBmp(TExGroup& group, const QImage& source);

    const QImage& Picture() const { return FPicture; }

    void Paint(QPainter& painter, int x, int width, int& y) override;
    void Measure(int x, int width, int& y) override;

private:
    QImage FPicture;
};

// A line of text, wrapped over several lines or cut with "..." to fit the group.
class TExLine : public TExCustomItem {
public:
    // An invalid colour draws in the bar's normal text colour, whatever look it wears then.
    TExLine(TExGroup& group, const QString& text, const QColor& colour, const TExFontStyle& style,
            bool wordWrap);

    const QString& Text() const { return FText; }
    QColor Colour() const { return FColour; }
    bool WordWrap() const { return FWordWrap; }

    void Paint(QPainter& painter, int x, int width, int& y) override;
    void Measure(int x, int width, int& y) override;

private:
    void Lay(QPainter* painter, int x, int width, int& y);
    // A line that does not wrap keeps a gap before an item of another kind.
    bool BeforeOtherItem() const;

    QString FText;
    QColor FColour;
    TExFontStyle FStyle;
    bool FWordWrap;
};

// A level: the position's share of the range as a filled bar in a frame.
class TExProgressBar : public TExCustomItem {
public:
    TExProgressBar(TExGroup& group, int minimum, int maximum, int position, int height,
                   const QColor& frameColour, const QColor& fillColour);

    int Minimum() const { return FMinimum; }
    int Maximum() const { return FMaximum; }
    int Position() const { return FPosition; }
    int Height() const { return FHeight; }
    QColor FillColour() const { return FFillColour; }

    void Paint(QPainter& painter, int x, int width, int& y) override;
    void Measure(int x, int width, int& y) override;

private:
    int FMinimum;
    int FMaximum;
    int FPosition;
    int FHeight;
    QColor FFrameColour;
    QColor FFillColour;
};
