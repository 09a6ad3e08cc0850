#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class TPrompts;

// The desktop's screen saver service, xscreensaver: whether it is there, its settings window,
// and a saver started full screen.
class TScreenSaverSystem {
public:
    virtual ~TScreenSaverSystem() = default;
    // xscreensaver is installed (on PATH).
    virtual bool ServiceInstalled() const;
    // Starts xscreensaver's settings window without waiting for it.
    virtual void OpenSettings();
    // Starts the saver full screen ("/s") without waiting for it.
    virtual void Preview(const QString& saverProgram);
};

// Turns the list into the screen saver's pictures: empties the screen saver folder of its
// JPEGs, runs the list into it, then installs the saver in ~/.xscreensaver or, when it is the
// current one already, offers a preview.
class TScreenSaverExport {
public:
    // programFolder ends with "/"; homeFolder holds ".xscreensaver".
    TScreenSaverExport(TPrompts& prompts, TScreenSaverSystem& system, const QString& programFolder,
                       const QString& homeFolder);

    // The folder of the pictures, ending with "/" (the saver's own unless it may not be
    // written).
    QString Folder() const;
    QString SaverProgram() const;
    QString ConfigFile() const;

    // The whole export; `run` processes the list in screen saver mode.
    // `run` starts the run and calls what it is given once the run is over.
    void Execute(const std::function<void(const std::function<void()>& after)>& run);
    // What follows the run: the preview question or the install.
    void AfterRun();

private:
    // Writes `config` (the file as read, empty for none) with our saver installed.
    void Install(const QByteArray& config);

    TPrompts& FPrompts;
    TScreenSaverSystem& FSystem;
    QString FProgramFolder;
    QString FHomeFolder;
};
