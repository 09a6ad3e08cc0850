#include "engine/MagickGeneral.h"
#include "engine/Picture.h"
#include "mainwindow/ZVMainForm.h"
#include "mainwindow/fastoptions/FastOptionsPanel.h"
#include "platform/FileListChannel.h"
#include "platform/ImageMemory.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/dialogs/AddFolderForm.h"
#include "settings/dialogs/VisualSizerForm.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    SetUpImageMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zoravel Pro"));

    // The image library is bound before any window exists and released after the last one.
    TPictureFormats formats;
    RegisterToolkitFormats(formats);
    TImageModule imageModule(formats);
    RegisterPlatformFormats(formats);

    TSettings settings;
    TFolderTreePrompts prompts;
    TZVMainForm mainForm(settings, SettingsFilePath(), prompts,
                         QCoreApplication::applicationDirPath(), app.arguments().mid(1),
                         FileListSocketPath());
    prompts.SetParent(&mainForm);
    TVisualSizerForm sizeTool(&mainForm);
    mainForm.FastOptions()->SetSizeTool(&sizeTool);
    mainForm.show();
    return app.exec();
}
