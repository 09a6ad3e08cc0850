/*
 * Builds the warning dialog for the images a run could not process. A label shows their count, a
 * read-only text box without wrapping holds one ReportLine for each failure, and an OK button
 * accepts the dialog. The dialog has a fixed size and is centred on the primary screen's available
 * area.
 */
#include "mainwindow/ReportForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

QString TReportForm::ReportLine(const TFailure& failure) {
    // A failure without a reason shows only its path. Otherwise the path is followed by two spaces
    // and the reason in parentheses, for example "a.jpg  (bad header)".
    return failure.Reason.isEmpty() ? failure.Path
                                    : QStringLiteral("%1  (%2)").arg(failure.Path, failure.Reason);
}

TReportForm::TReportForm(const TFailures& failures, QWidget* parent)
    : QDialog(parent)
    , FStatusLabel(new QLabel(this))
    , FNotProcessedRE(new QTextEdit(this))
    , FOKButton(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(QStringLiteral("ReportForm"));
    setWindowTitle(QStringLiteral("Warning report"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    FStatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    FStatusLabel->setText(QStringLiteral("The following files were not resized (%d) :"));
    // The label's own text serves as a printf format, and asprintf fills %d with the count: 3
    // failures give "(3) :". The text passes through Latin-1 on the way.
    FStatusLabel->setText(QString::asprintf(FStatusLabel->text().toLatin1().constData(),
                                            static_cast<int>(failures.size())));
    FNotProcessedRE->setObjectName(QStringLiteral("NotProcessedRE"));
    FNotProcessedRE->setReadOnly(true);
    // No wrapping and always-on scroll bars keep each failure on a single line, and long paths
    // scroll sideways.
    FNotProcessedRE->setLineWrapMode(QTextEdit::NoWrap);
    FNotProcessedRE->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FNotProcessedRE->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QStringList lines;
    for (const TFailure& failure : failures)
        lines << ReportLine(failure);
    FNotProcessedRE->setPlainText(lines.join(QLatin1Char('\n')));
    FOKButton->setObjectName(QStringLiteral("OKButton"));
    FOKButton->setDefault(true);
    connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FStatusLabel);
    // A stretch factor of 1 gives the text box all the spare height.
    layout->addWidget(FNotProcessedRE, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOKButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The size is fixed before centring, because the move below uses rect(), which must already be
    // 460 by 300.
    setFixedSize(460, 300);
    // Centred on the desktop, not on the window.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
