/*
 * Formats the batch progress line and its time-left clock from image counts and elapsed
 * milliseconds.
 */
#include "batch/BatchProgress.h"

#include <cmath>

QString ClockText(qint64 seconds) {
    // A negative count shows as "0:00".
    seconds = std::max<qint64>(seconds, 0);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QString rest = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest);
    return QStringLiteral("%1:%2").arg(minutes).arg(rest);
}

QString BatchProgressLine(int done, int total, qint64 elapsedMilliseconds) {
    QString line = QStringLiteral("%1 of %2 images").arg(done).arg(total);
    if (done <= 0 || elapsedMilliseconds <= 0)
        return line;
    // The rate is images per second so far, and the time left is the remaining images divided by
    // that rate, rounded up. For example, 37 of 120 done in 8800 ms gives 4.2 per second and
    // ceil(83 / 4.2045) = 20, shown as "0:20".
    const double rate = done * 1000.0 / double(elapsedMilliseconds);
    const auto left = static_cast<qint64>(std::ceil((total - done) / rate));
    return line +
           QStringLiteral(", %1 per second, %2 left").arg(rate, 0, 'f', 1).arg(ClockText(left));
}
