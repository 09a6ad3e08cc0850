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

#include <memory>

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
    TMailClient mailClient;
    TScreenSaverSystem screenSaverSystem;
    TScreenSaverExport screenSaver(prompts, screenSaverSystem,
                                   QCoreApplication::applicationDirPath(), QDir::homePath());
    TQtScannerDialogs scannerDialogs;
    TScanner scanner(scannerDialogs);
    // Made once the window and its size tool are; the window holds it, so it goes after it.
    std::unique_ptr<TDefaultsFormOpener> options;
    // Declared last: everything the window holds a pointer to outlives it. Its own windows
    // (size tool, preview) are its children and go with it.
    TZVMainForm mainForm(settings, SettingsFilePath(), prompts,
                         QCoreApplication::applicationDirPath(), app.arguments().mid(1),
                         FileListSocketPath());
    prompts.SetParent(&mainForm);
    scannerDialogs.SetParent(&mainForm);
    mainForm.Actions().SetHandler(TActionId::About,
                                  [&] { ShowAboutBox(&mainForm, mainForm.ShellOpen()); });
    mainForm.SetMailer([&](const QString& subject, const QStringList& files) {
        MailProcessedImages(prompts, mailClient, subject, files);
    });
    mainForm.SetScreenSaver([&](const TZVMainForm::TRunStarter& run) { screenSaver.Execute(run); });
    auto* sizeTool = new TVisualSizerForm(&mainForm);
    mainForm.FastOptions()->SetSizeTool(sizeTool);
    auto* preview = new TPreviewForm(settings, formats, prompts, &mainForm);
    preview->SetHost(&mainForm.PreviewHost());
    mainForm.SetPreview(preview);
    options = std::make_unique<TDefaultsFormOpener>(
        TDefaultsContext{settings, SettingsFilePath(), prompts, sizeTool, formats});
    mainForm.SetOptionsDialog(options.get());
    mainForm.SetWizard([&, sizeTool] {
        return RunWizard(
            {settings, prompts, sizeTool, [&] { return mainForm.EntryCount(); }, &mainForm});
    });
    mainForm.SetAcquisition(&scanner);
    mainForm.show();
    return app.exec();
}
