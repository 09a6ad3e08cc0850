#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// An image a run could not process, and why, in words a user understands.
struct TFailure {
    QString Path;
    QString Reason;

    bool operator==(const TFailure&) const = default;
};
using TFailures = QList<TFailure>;

QStringList FailedPaths(const TFailures& failures);

// Why a file gave no picture: gone, not a file, not readable, or not a picture it can read.
QString ReadFailureReason(const QString& path);
// Why an output could not be written below the folder: the folder cannot be written to, the
// disk is full, or otherwise.
QString WriteFailureReason(const QString& outputFolder);
