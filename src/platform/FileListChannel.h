#pragma once

#include "platform/FileListWire.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

class QFileSystemWatcher;
class QLocalServer;

// A folder only this user can reach: a real folder (no link), owned by the user, with no
// rights for group or others.
bool IsPrivateFolder(const QString& folder);

// Where the window's socket lies: in `runtimeFolder` when that is private, else in a private
// folder of the user's below `tempFolder`, made when missing. Empty when neither can be
// trusted: another user may have made it first.
QString FileListSocketPath(const QString& runtimeFolder, const QString& tempFolder);
// The socket of the user's main window, in the user's runtime folder.
QString FileListSocketPath();

// Sends the paths to the window serving the socket and waits until it has handled them; a
// list too long for one message goes in several. False when no window of this user serves
// it, it stayed too busy to take the connection for `busyLimitMs`, or the connection broke.
bool SendFileList(const QStringList& paths, const QString& socketPath, int busyLimitMs = 3000);

enum class TSendOutcome {
    NotServed, // no window of this user serves the socket (none there, or it refuses): nothing
               // was sent
    Busy,      // a window serves, but its queue stayed full for the whole wait: nothing was sent
    Delivered, // every message was handled and answered
    Broken     // a window took the connection, but it broke before the last answer
};
// The same for a list text as it goes on the wire (each path followed by ">"), sent as it is;
// a text longer than one message is split after a ">". An empty text is one empty message.
TSendOutcome SendFileListText(const QByteArray& text, const QString& socketPath,
                              int busyLimitMs = 3000);

// The main window's end: takes one message per connection and hands its text to the handler,
// one message at a time and in the order they came, before it answers the sender. Only
// processes of the same user are served; connections, their bytes and their time are bounded.
class TFileListServer : public QObject {
    Q_OBJECT
public:
    // Answers false when the window cannot take files now; the message then waits for Resume.
    using THandler = std::function<bool(const QByteArray& text)>;

    static constexpr int MaxClients = 16;
    // Connections the system holds for the window beyond those it serves.
    static constexpr int ListenBacklog = 256;
    static constexpr int DefaultClientTimeoutMs = 10000;

    explicit TFileListServer(THandler handler, QObject* parent = nullptr);
    ~TFileListServer() override;

    // Serves the socket unless another instance does; a file left by a crash is replaced.
    // While another instance serves, this one takes over when that one stops.
    bool Listen(const QString& socketPath);
    bool IsListening() const;
    void Close();
    // The window can take files again: hands over the messages that wait.
    void Resume();
    // While on, a message that comes while the handler runs an event loop of its own (the
    // wizard it opened) is handled in that loop and answered at once, rather than waiting
    // for the handler that runs the loop; one level deep.
    void SetNestedMessagesTaken(bool taken);
    // How long a client may take to deliver its message.
    void SetClientTimeout(int milliseconds) { FClientTimeoutMs = milliseconds; }
    int ClientCount() const { return FClients; }
    int WaitingCount() const { return static_cast<int>(FWaiting.size()); }

private:
    void Accept();
    void ReadFrom(QLocalSocket* socket);
    void Answer(QLocalSocket* socket);
    void TryTakeOver();

    struct TWaiting {
        QPointer<QLocalSocket> Socket;
        QByteArray Text;
    };

    THandler FHandler;
    QLocalServer* FServer;
    QString FPath;
    bool FClosed = false;
    int FHandling = 0;
    bool FNestedTaken = false;
    int FClients = 0;
    int FClientTimeoutMs = DefaultClientTimeoutMs;
    std::deque<TWaiting> FWaiting;
    QFileSystemWatcher* FWatcher = nullptr;
};
