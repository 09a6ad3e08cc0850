#pragma once

#include <QImage>
#include <QObject>
#include <QString>

// How starting an acquisition went.
enum class TAcquireStart {
    // The scanner library is not there.
    NotInstalled,
    // The user chose no source or cancelled its dialog; or it could not be opened (Failed told
    // why).
    Cancelled,
    // Pages come through Acquired while the event loop runs, then Finished.
    Started,
};

// A source of pictures outside the file system (the scanner), as the main window sees it.
class TAcquisition : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Lets the user choose a source and set it up, then starts it and returns.
    virtual TAcquireStart Acquire() = 0;
    // Whether pages may still come.
    virtual bool Acquiring() const = 0;
    // Stops what is going on; the pages delivered before stay.
    virtual void Cancel() = 0;

signals:
    // One page, on the window's thread, in the order the source delivered them.
    void Acquired(const QImage& page);
    // The source reported an error; pages delivered before it stay.
    void Failed(const QString& message);
    // The acquisition ended (also after Failed or a cancel).
    void Finished();
};
