#pragma once

#include <QString>
#include <QStringList>

class QTextStream;
struct TFileVersionInfo;

// The options the program takes, each only as the command line's one argument; any other
// command line is a list of paths for the window.
enum class TProgramOption { None, Version, Register, Unregister };

TProgramOption ProgramOption(const QStringList& arguments);

// "Zoravel 2.1.0.3": the product name and file version of a version block; empty when the
// block gives neither.
QString VersionLine(const TFileVersionInfo& info);

// Carries out an option without a window; gives the program's exit status. `program` is the
// running executable, whose version block --version reads.
int RunProgramOption(TProgramOption option, const QString& program, QTextStream& out,
                     QTextStream& err);

// --register and --unregister: the desktop and file-manager integration of the program in
// `programFolder` for the user who runs it; 0, or 1 with the reason on `err`.
int RunIntegrationOption(bool install, const QString& programFolder, QTextStream& err);
