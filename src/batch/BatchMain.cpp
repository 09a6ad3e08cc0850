// zoravel-batch: the window's run from a script, without a display.
#include "batch/BatchRun.h"
#include "engine/MagickGeneral.h"
#include "engine/Picture.h"
#include "platform/ImageMemory.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

#include <unistd.h>

namespace {

// Standard error is the script's: it gets the failures and errors the program itself words,
// not what the toolkit's readers note along the way.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char* argv[]) {
    SetUpImageMemory();
    qInstallMessageHandler(QuietMessages);
    QCoreApplication app(argc, argv);

    // The image library is bound as the window binds it, and released last.
    TPictureFormats formats;
    RegisterToolkitFormats(formats);
    TImageModule imageModule(formats);
    RegisterPlatformFormats(formats);

    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunBatch(QCoreApplication::arguments().mid(1), QCoreApplication::applicationDirPath(),
                    out, err, isatty(STDERR_FILENO) == 1);
}
