#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TShellOpen;

// The maker's addresses the contact labels show.
inline constexpr const char* MakerWebAddress = "www.zoravel.com";
inline constexpr const char* MakerSupportAddress = "support@zoravel.com";

// What a contact label opens: a mail link for a caption with "@", a web link otherwise.
QString ContactLink(const QString& caption);

// The about box: the product's picture, the contact labels and the product details read from
// the running executable's version block. The labels open through the shell; what the shell
// makes of them is not examined.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(TShellOpen& shell, QWidget* parent = nullptr);

    QLabel* HeaderImage() const { return FHeaderImage; }
    QLabel* WebsiteLabel() const { return FWebsiteLabel; }
    QLabel* EmailLabel() const { return FEmailLabel; }
    QPlainTextEdit* AboutMemo() const { return FAboutMemo; }
    QPushButton* CloseButton() const { return FCloseButton; }

    // Opens the label's caption as ContactLink says.
    void OpenContact(const QLabel& label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FillMemo();

    TShellOpen& FShell;
    QLabel* FHeaderImage = nullptr;
    QGroupBox* FGroupBox1 = nullptr;
    QLabel* FWebsiteLabel = nullptr;
    QLabel* FEmailLabel = nullptr;
    QPlainTextEdit* FAboutMemo = nullptr;
    QPushButton* FCloseButton = nullptr;
    bool FCentred = false;
};

// Shows a new about box modally over `parent`; it frees itself when closed.
void ShowAboutBox(QWidget* parent, TShellOpen& shell);
