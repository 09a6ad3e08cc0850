#pragma once

#include "processing/RunFailure.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTextEdit;

// The report of the images a run could not process: one line for each, its path and why.
class TReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TReportForm(const TFailures& failures, QWidget* parent = nullptr);

    // The line of one failed image.
    static QString ReportLine(const TFailure& failure);

    QLabel* StatusLabel() const { return FStatusLabel; }
    QTextEdit* NotProcessedRE() const { return FNotProcessedRE; }
    QPushButton* OKButton() const { return FOKButton; }

private:
    QLabel* FStatusLabel;
    QTextEdit* FNotProcessedRE;
    QPushButton* FOKButton;
};
