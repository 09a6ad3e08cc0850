/*
 * Recognises the three options that run without a window and carries them out. ProgramOption picks
 * an option only from a single argument. RunProgramOption either prints the version line or passes
 * the program's folder to the shell-extension install or removal, and it returns the exit status.
 */
#include "app/CommandLine.h"

#include "extras/about/VersionInfo.h"
#include "shellext/DesktopInstall.h"

#include <QFileInfo>
#include <QTextStream>

TProgramOption ProgramOption(const QStringList& arguments) {
    // Anything but exactly one argument gives None, even when one of several arguments looks like
    // an option.
    if (arguments.size() != 1)
        return TProgramOption::None;
    const QString& argument = arguments.first();
    if (argument == QLatin1String("--version"))
        return TProgramOption::Version;
    if (argument == QLatin1String("--register"))
        return TProgramOption::Register;
    if (argument == QLatin1String("--unregister"))
        return TProgramOption::Unregister;
    return TProgramOption::None;
}

QString VersionLine(const TFileVersionInfo& info) {
    if (info.ProductName.isEmpty() && info.FileVersion.isEmpty())
        return {};
    // The two parts are joined with a space and then trimmed, so a missing part leaves no stray
    // space: an empty ProductName and FileVersion "2.1" give "2.1".
    return QStringList({info.ProductName, info.FileVersion}).join(QLatin1Char(' ')).trimmed();
}

int RunIntegrationOption(bool install, const QString& programFolder, QTextStream& err) {
    QString error;
    const bool done = install ? RegisterShellExtension(programFolder, &error)
                              : UnregisterShellExtension(programFolder, &error);
    if (done)
        return 0;
    err << "Zoravel: " << error << "\n";
    err.flush();
    return 1;
}

int RunProgramOption(TProgramOption option, const QString& program, QTextStream& out,
                     QTextStream& err) {
    switch (option) {
    case TProgramOption::None:
        return 0;
    case TProgramOption::Version: {
        const QString line = VersionLine(ReadVersionInfo(program));
        if (line.isEmpty()) {
            err << "Zoravel: no version information in " << program << "\n";
            err.flush();
            return 1;
        }
        out << line << "\n";
        out.flush();
        return 0;
    }
    case TProgramOption::Register:
        // The integration gets the folder that holds the executable, not the executable's own
        // path.
        return RunIntegrationOption(true, QFileInfo(program).absolutePath(), err);
    case TProgramOption::Unregister:
        return RunIntegrationOption(false, QFileInfo(program).absolutePath(), err);
    }
    return 1;
}
