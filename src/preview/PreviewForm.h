#pragma once

#include "preview/Preview.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>

#include <array>

struct TSettings;
class QAction;
class QKeyEvent;
class QKeySequence;
class QLabel;
class QPrinter;
class QProgressBar;
class QScrollArea;
class TPictureFormats;
class TPreviewImageBox;
class TPrompts;

// The preview: one entry of the main window's list at a time, in a tool window of the main
// window that stays above it without taking the keyboard when it follows the selection. It holds no
// list of its own: it steps through the main window's selection, which in turn tells it what to
// show. Closing it only hides it.
class TPreviewForm : public QMainWindow, public TPreview {
    Q_OBJECT
public:
    // `formats` loads an entry's file when no picture is handed in; MAX_SIZE is the full
    // scale of the size bar.
    TPreviewForm(const TSettings& settings, const TPictureFormats& formats, TPrompts& prompts,
                 QWidget* parent = nullptr);
    ~TPreviewForm() override;

    // The list it steps through; none leaves the navigation and rotate actions without effect.
    void SetHost(TPreviewHost* host) { FHost = host; }

    bool PreviewShowing() const override { return isVisible(); }
    QSize PictureSizeWanted() const override;
    void ShowPreview(const TPreviewEntry* entry, const TGraphic* picture = nullptr,
                     QSize fileSize = {}) override;

    enum TPreviewAction {
        ImageFirst,
        ImagePrior,
        ImageNext,
        ImageLast,
        FitInWindow,
        ImagePrint,
        PreviewRotateLeft,
        PreviewRotateRight,
        PreviewActionCount
    };
    QAction* Action(TPreviewAction action) const { return FActions[action]; }
    // Evaluates the actions' rules; also whenever the event loop goes idle while shown.
    void UpdateActions();

    // Prints the picture shown onto the printer, as one document.
    void PrintPicture(QPrinter& printer);

    bool Fitted() const { return FFitted; }
    // The picture shown, as held (perhaps reduced), and the file's own size.
    const QImage& Picture() const { return FPicture; }
    QSize PictureSize() const { return FPictureSize; }
    // The image box: its size, and where the picture is drawn in it.
    QWidget* ImageBox() const;
    QRect PictureRect() const;
    QString PanelText(int index) const;
    QProgressBar* SizeBar() const { return FSizeBar; }

private:
    void CreateActions();
    void Navigate(int target);
    void FitInWindowExecute();
    void ImagePrintExecute();
    // Replaces a reduced picture by the whole one, when the mode or the print needs it.
    void LoadWholePicture();
    void SetPicture(const QImage& picture, QSize fileSize, bool reduced);
    void PlaceImageBox();
    // The fitted mode's box: the room the scroll box has without scroll bars.
    QSize FitBoxSize() const;
    // In the fitted mode, fits the picture into the window as it now is.
    void Refit();
    // The window as large as the picture wants, up to most of the desktop, centred on it.
    void SizeToPicture();

    // The action whose shortcut the key is; none for another key.
    QAction* ActionForKey(const QKeyEvent& event) const;
    // Whether one of the owner window's actions has the keys as a shortcut.
    bool OwnerHasShortcut(const QKeySequence& keys) const;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Escape closes the window, as it does a dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    const TSettings& FSettings;
    const TPictureFormats& FFormats;
    TPrompts& FPrompts;
    TPreviewHost* FHost = nullptr;

    std::array<QAction*, PreviewActionCount> FActions{};
    QScrollArea* FScrollBox = nullptr;
    TPreviewImageBox* FImageBox = nullptr;
    std::array<QLabel*, 4> FPanels{};
    QProgressBar* FSizeBar = nullptr;

    QImage FPicture;
    QSize FPictureSize;
    bool FReduced = false;
    QString FPicturePath;
    // Fitted from the start, so a photo opens whole rather than a corner of it at 100 %.
    bool FFitted = true;
    QSize FFitBox;
};
