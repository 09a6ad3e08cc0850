#pragma once

#include <QDialog>
#include <QLabel>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class TShellOpen;

// The maker's addresses the contact labels show.
inline constexpr const char* MakerWebAddress = "www.zoravel.com";
inline constexpr const char* MakerSupportAddress = "support@zoravel.com";

// What a contact label opens: a mail link for a caption with "@", a web link otherwise.
QString ContactLink(const QString& caption);

// A contact label: the active caption's colour (the palette's highlight, kept through palette
// changes), a hand cursor and an underline under the mouse; a click with the left button that
// ends over the label emits Clicked.
class TContactLabel : public QLabel {
    Q_OBJECT

public:
    TContactLabel(const QString& text, QWidget* parent);

signals:
    void Clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Dress();

    bool FHot = false;
};

// The about box: the product's picture, the contact labels and the product details read from
// the running executable's version block. The labels open through the shell; what the shell
// makes of them is not examined.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(TShellOpen& shell, QWidget* parent = nullptr);

    QLabel* HeaderImage() const { return FHeaderImage; }
    TContactLabel* WebsiteLabel() const { return FWebsiteLabel; }
    TContactLabel* EmailLabel() const { return FEmailLabel; }
    QPlainTextEdit* AboutMemo() const { return FAboutMemo; }
    QPushButton* CloseButton() const { return FCloseButton; }

    // Opens the label's caption as ContactLink says.
    void OpenContact(const QLabel& label);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FillMemo();
    // The fixed places, widened by what a face wider than the intended one needs, so that no
    // caption or address is cut at the right.
    void PlaceContents();

    TShellOpen& FShell;
    QLabel* FHeaderImage = nullptr;
    QFrame* FBevel = nullptr;
    QGroupBox* FGroupBox1 = nullptr;
    TContactLabel* FWebsiteLabel = nullptr;
    TContactLabel* FEmailLabel = nullptr;
    QPlainTextEdit* FAboutMemo = nullptr;
    QPushButton* FCloseButton = nullptr;
    bool FCentred = false;
};

// Shows a new about box modally over `parent`; it frees itself when closed.
void ShowAboutBox(QWidget* parent, TShellOpen& shell);
