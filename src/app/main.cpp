#include "app/CommandLine.h"
#include "engine/MagickGeneral.h"
#include "engine/Picture.h"
#include "extras/about/AboutBox.h"
#include "extras/mail/MailSender.h"
#include "extras/screensaver/ScreenSaverExport.h"
#include "extras/scanner/ScanForms.h"
#include "extras/scanner/Scanner.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/ZVMainForm.h"
#include "mainwindow/fastoptions/FastOptionsPanel.h"
#include "platform/FileListChannel.h"
#include "platform/ImageMemory.h"
#include "preview/PreviewForm.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/dialogs/AddFolderForm.h"
#include "settings/dialogs/VisualSizerForm.h"
#include "settings/options/DefaultsForm.h"
#include "settings/wizard/WizardForm.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char* argv[]) {
    SetUpImageMemory();
    // An option runs without a window (and without a display).
    const TProgramOption option =
        ProgramOption(argc == 2 ? QStringList{QString::fromLocal8Bit(argv[1])} : QStringList{});
    if (option != TProgramOption::None) {
        QCoreApplication core(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return RunProgramOption(option, QCoreApplication::applicationFilePath(), out, err);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zoravel Pro"));

    // The image library is bound before any window exists and released after the last one.
    TPictureFormats formats;
    RegisterToolkitFormats(formats);
    TImageModule imageModule(formats);
    RegisterPlatformFormats(formats);

    TSettings settings;
    TFolderTreePrompts prompts;
    prompts.SetSizeFile(SettingsFilePath());
    TZVMainForm mainForm(settings, SettingsFilePath(), prompts,
                         QCoreApplication::applicationDirPath(), app.arguments().mid(1),
                         FileListSocketPath());
    prompts.SetParent(&mainForm);
    mainForm.Actions().SetHandler(TActionId::About,
                                  [&] { ShowAboutBox(&mainForm, mainForm.ShellOpen()); });
    TMailClient mailClient;
    mainForm.SetMailer([&](const QString& subject, const QStringList& files) {
        MailProcessedImages(prompts, mailClient, subject, files);
    });
    TScreenSaverSystem screenSaverSystem;
    TScreenSaverExport screenSaver(prompts, screenSaverSystem,
                                   QCoreApplication::applicationDirPath(), QDir::homePath());
    mainForm.SetScreenSaver([&](const std::function<void()>& run) { screenSaver.Execute(run); });
    TVisualSizerForm sizeTool(&mainForm);
    mainForm.FastOptions()->SetSizeTool(&sizeTool);
    TPreviewForm preview(settings, formats, prompts, &mainForm);
    preview.SetHost(&mainForm.PreviewHost());
    mainForm.SetPreview(&preview);
    TDefaultsFormOpener options({settings, SettingsFilePath(), prompts, &sizeTool, formats});
    mainForm.SetOptionsDialog(&options);
    mainForm.SetWizard([&] {
        return RunWizard(
            {settings, prompts, &sizeTool, [&] { return mainForm.EntryCount(); }, &mainForm});
    });
    TQtScannerDialogs scannerDialogs(&mainForm);
    TScanner scanner(scannerDialogs);
    mainForm.SetAcquisition(&scanner);
    mainForm.show();
    return app.exec();
}
