#pragma once

#include <QSize>
#include <QString>

class TGraphic;

// What the preview shows of a list entry: the cells it prints and the file behind them.
struct TPreviewEntry {
    QString Name; // without the extension
    QString Type; // the extension without the dot
    QString Size; // "%d KB"
    QString Path; // the entry's full path
};

// The preview window as the main window sees it.
class TPreview {
public:
    virtual ~TPreview() = default;

    // Whether the window is on the screen (only then does it follow the selection).
    virtual bool PreviewShowing() const = 0;
    // The least size a picture handed to ShowPreview must have; invalid when only the whole
    // picture will do.
    virtual QSize PictureSizeWanted() const = 0;
    // Shows the entry (none: "Preview - none", the window stays as it is). `picture` is one
    // loaded already, perhaps reduced from the file's own `fileSize`; without one the
    // preview loads the entry's file itself. A file it cannot show is reported to the user.
    virtual void ShowPreview(const TPreviewEntry* entry, const TGraphic* picture = nullptr,
                             QSize fileSize = {}) = 0;
};

// The main window's list as the preview steps through it, and its rotate actions.
class TPreviewHost {
public:
    virtual ~TPreviewHost() = default;

    // The first selected entry's index, -1 for none.
    virtual int ItemIndex() const = 0;
    virtual int ItemCount() const = 0;
    // -1 clears the selection; an index selects that entry alone.
    virtual void SetItemIndex(int index) = 0;
    // The main window's rotate actions (which decide whether they act).
    virtual void RotateLeft() = 0;
    virtual void RotateRight() = 0;
};
