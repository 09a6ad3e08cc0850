/*
 * Runs an Xvfb server for the object's lifetime and lets tests start Qt programs on it and capture
 * its screen. The constructor learns the display number from the server's standard output.
 * Environment and, through it, Grab use that name, so neither is of use while Name is empty.
 */
#include "VirtualDisplay.h"

namespace ZVTest {

TVirtualDisplay::TVirtualDisplay(int boundMs)
    : FBoundMs(boundMs) {
    // Xvfb writes its display number once it accepts connections.
    FServer.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1280x1024x24")});
    QByteArray said;
    // Output may come in pieces; reading stops at the first newline, or when nothing arrives
    // within the bound.
    while (!said.contains('\n') && FServer.waitForReadyRead(FBoundMs))
        said += FServer.readAllStandardOutput();
    if (said.contains('\n'))
        FName = QLatin1Char(':') + QString::fromLatin1(said.trimmed());
}

TVirtualDisplay::~TVirtualDisplay() {
    FServer.terminate();
    // A polite end first; the kill comes only when the server outlives the bound.
    if (!FServer.waitForFinished(FBoundMs))
        FServer.kill();
    FServer.waitForFinished(FBoundMs);
}

QProcessEnvironment TVirtualDisplay::Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), FName);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

QImage TVirtualDisplay::Grab() const {
    QProcess grab;
    grab.setProcessEnvironment(Environment());
    grab.start(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("xwd -root -silent | /usr/bin/convert xwd:- png:-")});
    if (!grab.waitForFinished(FBoundMs))
        return {};
    return QImage::fromData(grab.readAllStandardOutput(), "PNG");
}

} // namespace ZVTest
