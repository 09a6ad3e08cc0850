/*
 * Execute clears the screen saver folder of its JPEG files and hands AfterRun to the caller's run
 * function, which calls it when the run is over. AfterRun reads ~/.xscreensaver and picks one
 * outcome: a preview offer when this program's saver is already current, a notice when
 * xscreensaver is not installed, an error when the file cannot be read, or Install otherwise.
 * Install builds a shell-quoted command, checks write permissions, replaces the file whole, and
 * then opens xscreensaver's settings window.
 */
#include "extras/screensaver/ScreenSaverExport.h"

#include "extras/screensaver/XScreenSaverFile.h"
#include "platform/FileAccess.h"
#include "platform/FolderCleanup.h"
#include "platform/Prompts.h"
#include "platform/ScreenSaverFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

// An empty result means no executable of that name was found on PATH.
bool TScreenSaverSystem::ServiceInstalled() const {
    return !QStandardPaths::findExecutable(QStringLiteral("xscreensaver")).isEmpty();
}

// startDetached returns false when the program cannot be started, which triggers the fallback.
void TScreenSaverSystem::OpenSettings() {
    // Releases before 6 call the settings window xscreensaver-demo.
    if (!QProcess::startDetached(QStringLiteral("xscreensaver-settings"), {}))
        QProcess::startDetached(QStringLiteral("xscreensaver-demo"), {});
}

void TScreenSaverSystem::Preview(const QString& saverProgram) {
    QProcess::startDetached(saverProgram, {QStringLiteral("/s")});
}

// The trailing slashes let the paths below be built by plain concatenation, e.g. FProgramFolder +
// "screensaver/".
TScreenSaverExport::TScreenSaverExport(TPrompts& prompts, TScreenSaverSystem& system,
                                       const QString& programFolder, const QString& homeFolder)
    : FPrompts(prompts)
    , FSystem(system)
    , FProgramFolder(WithTrailingSlash(programFolder))
    , FHomeFolder(WithTrailingSlash(homeFolder)) {}

QString TScreenSaverExport::Folder() const {
    return ScreenSaverFolder(FProgramFolder);
}

QString TScreenSaverExport::SaverProgram() const {
    return FProgramFolder + QStringLiteral("screensaver/") + QLatin1String(OwnSaverName);
}

QString TScreenSaverExport::ConfigFile() const {
    return FHomeFolder + QStringLiteral(".xscreensaver");
}

void TScreenSaverExport::Execute(
    const std::function<void(const std::function<void()>& after)>& run) {
    // The pattern matches both .jpg and .jpeg names.
    DeleteFilesInFolder(Folder(), QStringLiteral("*.jp*g"));
    run([this] { AfterRun(); });
}

namespace {

enum class TRead { Missing, Read, Unreadable };

// A file that is absent is told apart from one that cannot be opened or read, because the two lead
// to different outcomes in AfterRun.
TRead ReadConfig(const QString& path, QByteArray& content) {
    QFile file(path);
    if (!file.exists())
        return TRead::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return TRead::Unreadable;
    content = file.readAll();
    return file.error() == QFileDevice::NoError ? TRead::Read : TRead::Unreadable;
}

} // namespace

void TScreenSaverExport::AfterRun() {
    QByteArray config;
    const TRead read = ReadConfig(ConfigFile(), config);
    // The preview is offered only when the file was read and names this program's saver as the
    // current one.
    if (read == TRead::Read && IsOwnScreenSaverCurrent(config)) {
        if (MessageDlg(
                FPrompts,
                QStringLiteral(
                    "Zoravel Screen Saver is ready for use.\n\rWould you like to see preview?"),
                TPromptIcon::Confirmation, pbYesNo) == pbYes)
            FSystem.Preview(SaverProgram());
        return;
    }
    // Checked before readability, so a missing service is reported even when the settings file is
    // unreadable.
    if (!FSystem.ServiceInstalled()) {
        MessageDlg(FPrompts,
                   QStringLiteral("No screen saver service was found.\nThe pictures are in %1")
                       .arg(QDir::toNativeSeparators(Folder())),
                   TPromptIcon::Information, pbOk);
        return;
    }
    if (read == TRead::Unreadable) {
        MessageDlg(FPrompts,
                   QStringLiteral("The screen saver settings %1 cannot be read; they were left as "
                                  "they are.")
                       .arg(ConfigFile()),
                   TPromptIcon::Error, pbOk);
        return;
    }
    // A missing file reaches here with an empty config, and Install creates the file anew.
    Install(config);
}

void TScreenSaverExport::Install(const QByteArray& config) {
    // No command is returned for a path that contains a line break.
    const std::optional<QString> command = SaverCommand(SaverProgram());
    if (!command) {
        MessageDlg(FPrompts, QStringLiteral("The screen saver could not be installed."),
                   TPromptIcon::Error, pbOk);
        return;
    }
    const QFileInfo info(ConfigFile());
    // An existing file must be writable, and the home folder must be writable in every case, since
    // the file is replaced whole.
    bool written = (!info.exists() || MayWrite(info)) && MayWrite(QFileInfo(FHomeFolder));
    if (written) {
        // A new file that replaces the old one whole: a failed write leaves the old as it was.
        written = WriteWholeFile(ConfigFile(), WithOwnScreenSaver(config, *command));
    }
    if (!written) {
        MessageDlg(FPrompts,
                   QStringLiteral("Unable to write to %1; the screen saver settings were left "
                                  "as they are.")
                       .arg(ConfigFile()),
                   TPromptIcon::Error, pbOk);
        return;
    }
    // Reached only after the write succeeded.
    FSystem.OpenSettings();
}
