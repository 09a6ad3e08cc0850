// zoravel-batch: the window's run from a script, without a display.
#include "batch/BatchRun.h"
#include "engine/MagickGeneral.h"
#include "engine/Picture.h"
#include "platform/ImageMemory.h"

#include <QCoreApplication>
#include <QTextStream>

#include <unistd.h>

int main(int argc, char* argv[]) {
    SetUpImageMemory();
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
