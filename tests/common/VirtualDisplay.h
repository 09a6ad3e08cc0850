#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace ZVTest {

// An X server of the test's own, on the first free display; gone with the object.
class TVirtualDisplay {
public:
    // Waits at most `boundMs` for the server, and as long again for it to end.
    explicit TVirtualDisplay(int boundMs);
    ~TVirtualDisplay();
    TVirtualDisplay(const TVirtualDisplay&) = delete;
    TVirtualDisplay& operator=(const TVirtualDisplay&) = delete;

    // ":N"; empty when the server did not start.
    QString Name() const { return FName; }
    // The test's environment for a Qt program on this display.
    QProcessEnvironment Environment() const;
    // What the screen shows; a null image when it could not be read.
    QImage Grab() const;

private:
    int FBoundMs;
    QProcess FServer;
    QString FName;
};

} // namespace ZVTest
