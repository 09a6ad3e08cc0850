#pragma once

#include <QString>

// The progress line: "37 of 120 images, 4.2 per second, 0:20 left". Rate and time left come
// once an image is done and time has passed.
QString BatchProgressLine(int done, int total, qint64 elapsedMilliseconds);

// Seconds as "m:ss", or "h:mm:ss" from an hour on.
QString ClockText(qint64 seconds);
