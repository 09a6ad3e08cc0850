#pragma once

#include <QObject>

// The window's busy state. `StopProcessing` is true while idle: no entries are being added, no
// list operation goes and no run holds the list. A run is a state of its own: Stop only asks
// it to end, and the window stays busy until the run has ended, so that nothing refused while
// running becomes possible inside it.
class TBusyFlag : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool StopProcessing() const { return !FBusy && !FRunning; }
    // False while idle: entries are added, or a list operation goes. Clears a Stop asked.
    // Tells at once, also when nothing changed: the actions' rules are evaluated anew.
    void SetStopProcessing(bool idle) {
        FBusy = !idle;
        FStopAsked = false;
        emit Changed(StopProcessing());
    }
    bool Running() const { return FRunning; }
    void SetRunning(bool running) {
        FRunning = running;
        FStopAsked = false;
        emit Changed(StopProcessing());
    }
    // Stop: what goes ends at its next check; the window stays busy until it has.
    bool StopAsked() const { return FStopAsked; }
    void AskStop() {
        if (StopProcessing())
            return;
        FStopAsked = true;
        emit Changed(false);
    }

signals:
    void Changed(bool stopProcessing);

private:
    bool FBusy = false;
    bool FRunning = false;
    bool FStopAsked = false;
};
