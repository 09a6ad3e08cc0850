#pragma once

#include <QObject>

// The window's busy flag `StopProcessing`: true while idle, false while entries are added or a
// run goes. Every part that starts or stops a long operation shares this one flag.
class TBusyFlag : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool StopProcessing() const { return FStopProcessing; }
    // Stores the flag and tells at once, also when it did not change: the actions' rules are
    // evaluated anew on every call.
    void SetStopProcessing(bool value) {
        FStopProcessing = value;
        emit Changed(value);
    }

signals:
    void Changed(bool stopProcessing);

private:
    bool FStopProcessing = true;
};
