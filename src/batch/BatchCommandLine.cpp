/*
 * Turns the batch program's arguments into TBatchOptions in one left-to-right pass and supplies
 * the --help text. Arguments that do not start with "--", and every argument after a bare "--",
 * are paths. --quiet and --help are flags, while --settings, --preset and --output take a value
 * either after '=' or as the next argument. The first bad argument ends the pass, with its message
 * in `error`.
 */
#include "batch/BatchCommandLine.h"

std::optional<TBatchOptions> ParseBatchArguments(const QStringList& arguments, QString& error) {
    TBatchOptions options;
    bool optionsOver = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsOver || !argument.startsWith(QLatin1String("--"))) {
            options.Paths << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsOver = true;
            continue;
        }
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // Without '=' indexOf gives -1 and left(-1) returns the whole argument, so `name` is the
        // bare option either way.
        const QString name = argument.left(equals);
        if (name == QLatin1String("--quiet") || name == QLatin1String("--help")) {
            if (equals >= 0) {
                error = QStringLiteral("%1 takes no value").arg(name);
                return std::nullopt;
            }
            (name == QLatin1String("--quiet") ? options.Quiet : options.Help) = true;
            continue;
        }
        if (name != QLatin1String("--settings") && name != QLatin1String("--preset") &&
            name != QLatin1String("--output")) {
            error = QStringLiteral("unknown option %1").arg(name);
            return std::nullopt;
        }
        QString value;
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken as the value even if it starts with "--": "--output
            // --quiet" makes "--quiet" the output folder.
            value = arguments[++i];
        } else {
            error = QStringLiteral("%1 needs a value").arg(name);
            return std::nullopt;
        }
        // "--output=" or an empty next argument is refused the same way as a missing value.
        if (value.isEmpty()) {
            error = QStringLiteral("%1 needs a value").arg(name);
            return std::nullopt;
        }
        // A repeated option keeps its last value.
        if (name == QLatin1String("--settings"))
            options.SettingsFile = value;
        else if (name == QLatin1String("--preset"))
            options.Preset = value;
        else
            options.OutputFolder = value;
    }
    // --help needs no path; without it, at least one path is required.
    if (!options.Help && options.Paths.isEmpty()) {
        error = QStringLiteral("no file or folder to process");
        return std::nullopt;
    }
    return options;
}

QString BatchUsage() {
    return QStringLiteral(
        "Usage: zoravel-batch [--settings FILE] [--preset NAME] [--output FOLDER] [--quiet] "
        "PATH...\n"
        "Processes the pictures of the files and folders (walked to every depth) as the "
        "window's run does.\n"
        "  --settings FILE  the settings file (default: the one the window uses)\n"
        "  --preset NAME    the named preset of the settings file\n"
        "  --output FOLDER  the output folder, in place of the one the settings name\n"
        "  --quiet          no progress line, only failures\n"
        "Exit status: 0 every output written, 1 some images failed, 2 usage or settings error "
        "(nothing written).\n");
}
