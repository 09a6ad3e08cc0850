#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a run without a window was asked for:
//   zoravel-batch [--settings FILE] [--preset NAME] [--output FOLDER] [--quiet] PATH...
struct TBatchOptions {
    QString SettingsFile; // empty: the file the window uses
    std::optional<QString> Preset;
    QString OutputFolder; // empty: OUTPUT_FOLDER of the settings
    bool Quiet = false;
    bool Help = false;
    QStringList Paths;
};

// The options of the arguments (the program's name not among them); nullopt with `error` set
// for an unknown option, an option without its value, or no path. "--" ends the options, and
// each option may also be given as "--option=value".
std::optional<TBatchOptions> ParseBatchArguments(const QStringList& arguments, QString& error);

// The text of --help.
QString BatchUsage();
