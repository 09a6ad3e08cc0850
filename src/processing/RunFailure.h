#pragma once

#include "platform/Exceptions.h"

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

// Why a file gave no picture: gone, not a file, not readable, or not a picture it can read;
// for the last, `detail` (what the image library or the file's header said) when there is one.
QString ReadFailureReason(const QString& path, const QString& detail = {});
// Why a picture that loaded gave no output, with what the image library said.
QString ProcessFailureReason(const QString& detail);
// Why an output could not be written below the folder: the folder cannot be written to, the
// disk is full, or otherwise.
QString WriteFailureReason(const QString& outputFolder);
// An image written larger than its size budget, even at the lowest quality.
QString OverBudgetReason();

// An image none of whose outputs may be written; its message is the reason the report gives.
class EOutputRefused : public EZVError {
public:
    using EZVError::EZVError;
};

// The reasons an image's outputs are refused.
QString ReplacesSourceReason();
QString LinkedOutputReason();
QString ForeignFolderReason();
