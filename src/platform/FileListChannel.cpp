#include "platform/FileListChannel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Whether the process at the other end of a connected socket runs as this user.
bool PeerIsThisUser(qintptr descriptor) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (descriptor < 0 || getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED,
                                     &credentials, &length) != 0)
        return false;
    return credentials.uid == geteuid();
}

// The text in pieces that each end after a ">" and stay within the largest message (a
// single path longer than that goes alone, and the window drops it).
QList<QByteArray> MessageTexts(const QByteArray& text) {
    QList<QByteArray> pieces;
    qsizetype start = 0;
    while (start < text.size() || pieces.isEmpty()) {
        qsizetype end = start;
        while (end < text.size()) {
            const qsizetype mark = text.indexOf('>', end);
            const qsizetype next = mark < 0 ? text.size() : mark + 1;
            if (next - start > MaxFileListMessage && end > start)
                break;
            end = next;
        }
        pieces.append(text.mid(start, end - start));
        start = end;
    }
    return pieces;
}

QByteArray MessageOf(const QByteArray& text) {
    QByteArray message(FileListHeaderSize, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(text.size()), message.data() + 8);
    return message + text;
}

// A descriptor connected to the socket, or -1 with the reason in `failure`. A full queue is
// no missing window: the connect waits in the system until the window takes it, up to the
// bound, and then reports the window busy.
int ConnectTo(const QString& socketPath, int busyLimitMs, TSendOutcome& failure) {
    failure = TSendOutcome::NotServed;
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(busyLimitMs, 1));
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
            deadline - std::chrono::steady_clock::now());
        const long long wait = std::max<long long>(left.count(), 1000);
        timeval slice{static_cast<time_t>(wait / 1000000),
                      static_cast<suseconds_t>(wait % 1000000)};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &slice, sizeof slice);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            // Writing and waiting for the answer are not bounded by the connect's wait.
            const timeval none{};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
            return fd;
        }
        const int error = errno;
        ::close(fd);
        if (error == EINTR)
            continue;
        if (error == EAGAIN) {
            if (std::chrono::steady_clock::now() < deadline)
                continue;
            failure = TSendOutcome::Busy;
        }
        return -1;
    }
}

bool WriteAll(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + done,
                                 static_cast<size_t>(data.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Plain blocking calls: the launcher that sends has no event loop.
TSendOutcome SendMessage(const QByteArray& message, const QString& socketPath, int busyLimitMs) {
    TSendOutcome failure = TSendOutcome::NotServed;
    const int fd = ConnectTo(socketPath, busyLimitMs, failure);
    if (fd < 0)
        return failure;
    // A socket served by somebody else gets no paths.
    if (!PeerIsThisUser(fd)) {
        ::close(fd);
        return TSendOutcome::NotServed;
    }
    if (!WriteAll(fd, message)) {
        ::close(fd);
        return TSendOutcome::Broken;
    }
    // The window answers only after its handler, which may keep a wizard open for long.
    char answer[FileListAnswerSize];
    std::size_t got = 0;
    while (got < sizeof answer) {
        const ssize_t n = ::recv(fd, answer + got, sizeof answer - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return TSendOutcome::Broken;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return qFromLittleEndian<quint32>(answer) == 0 ? TSendOutcome::Delivered : TSendOutcome::Broken;
}

enum class TSocketState {
    Missing, // no file
    Refused, // a file nobody listens on: left behind by a crash
    Served,  // a window listens, whether it takes the connection now or its queue is full
    Unknown
};

// Looks without waiting: a busy window is still a window.
TSocketState ProbeSocket(const QString& socketPath) {
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<size_t>(path.size()) >= sizeof address.sun_path)
        return TSocketState::Unknown;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return TSocketState::Unknown;
    int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int error = result == 0 ? 0 : errno;
    ::close(fd);
    if (result == 0 || error == EAGAIN || error == EINPROGRESS)
        return TSocketState::Served;
    if (error == ECONNREFUSED)
        return TSocketState::Refused;
    if (error == ENOENT)
        return TSocketState::Missing;
    return TSocketState::Unknown;
}

} // namespace

bool IsPrivateFolder(const QString& folder) {
    struct stat info {};
    if (folder.isEmpty() || lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

QString FileListSocketPath(const QString& runtimeFolder, const QString& tempFolder) {
    const QString name = QLatin1Char('/') + QLatin1String(FileListSocketName);
    if (IsPrivateFolder(runtimeFolder))
        return runtimeFolder + name;
    const QString own = tempFolder + QStringLiteral("/zoravel-%1").arg(geteuid());
    // An existing folder is used only when it passes the same check as one made now.
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    if (IsPrivateFolder(own))
        return own + name;
    return {};
}

QString FileListSocketPath() {
    return FileListSocketPath(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
}

bool SendFileList(const QStringList& paths, const QString& socketPath, int busyLimitMs) {
    QByteArray text;
    for (const QString& path : paths)
        text += path.toUtf8() + '>';
    return SendFileListText(text, socketPath, busyLimitMs) == TSendOutcome::Delivered;
}

TSendOutcome SendFileListText(const QByteArray& text, const QString& socketPath, int busyLimitMs) {
    if (socketPath.isEmpty())
        return TSendOutcome::NotServed;
    bool first = true;
    for (const QByteArray& piece : MessageTexts(text)) {
        const TSendOutcome outcome = SendMessage(MessageOf(piece), socketPath, busyLimitMs);
        if (outcome != TSendOutcome::Delivered)
            return first ? outcome : TSendOutcome::Broken;
        first = false;
    }
    return TSendOutcome::Delivered;
}

TFileListServer::TFileListServer(THandler handler, QObject* parent)
    : QObject(parent)
    , FHandler(std::move(handler))
    , FServer(new QLocalServer(this)) {
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    FServer->setMaxPendingConnections(4);
    // Senders beyond the clients served at once wait in the system's queue.
    FServer->setListenBacklogSize(ListenBacklog);
    connect(FServer, &QLocalServer::newConnection, this, &TFileListServer::Accept);
}

TFileListServer::~TFileListServer() {
    Close();
}

bool TFileListServer::Listen(const QString& socketPath) {
    FPath = socketPath;
    FClosed = false;
    if (socketPath.isEmpty())
        return false;
    const TSocketState state = ProbeSocket(socketPath);
    {
        if (state == TSocketState::Served) {
            // Another window serves already, perhaps too busy to take a connection now; this
            // one takes over when it goes.
            if (!FWatcher) {
                FWatcher = new QFileSystemWatcher(this);
                FWatcher->addPath(QFileInfo(socketPath).absolutePath());
                connect(FWatcher, &QFileSystemWatcher::directoryChanged, this,
                        &TFileListServer::TryTakeOver);
            }
            return false;
        }
    }
    // Only a refused connection means a file left behind by a crash.
    if (state == TSocketState::Refused)
        QLocalServer::removeServer(socketPath);
    if (!FServer->listen(socketPath))
        return false;
    delete FWatcher;
    FWatcher = nullptr;
    return true;
}

void TFileListServer::TryTakeOver() {
    if (!FClosed && !FServer->isListening())
        Listen(FPath);
}

bool TFileListServer::IsListening() const {
    return FServer->isListening();
}

void TFileListServer::Close() {
    FClosed = true;
    delete FWatcher;
    FWatcher = nullptr;
    if (FServer->isListening())
        FServer->close();
}

void TFileListServer::Accept() {
    // Beyond the bound, connections wait in the system's queue, costing the window nothing,
    // until a client before them is done.
    while (FClients < MaxClients) {
        QLocalSocket* socket = FServer->nextPendingConnection();
        if (!socket)
            break;
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++FClients;
        socket->setParent(this);
        // Nothing beyond the header is buffered until the header says how much is coming.
        socket->setReadBufferSize(FileListHeaderSize);
        connect(socket, &QObject::destroyed, this, [this] {
            --FClients;
            QTimer::singleShot(0, this, &TFileListServer::Accept);
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A client that sends nothing for the timeout is let go; one that goes on sending (a
        // long list on a loaded machine) is not cut off half way.
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->setInterval(FClientTimeoutMs);
        connect(idle, &QTimer::timeout, socket, [socket] {
            if (!socket->property("complete").toBool())
                socket->abort();
        });
        connect(socket, &QLocalSocket::readyRead, idle, [idle] { idle->start(); });
        idle->start();
        if (socket->bytesAvailable() > 0)
            ReadFrom(socket);
    }
    // The toolkit closes a server whose accept failed (out of descriptors); serve again.
    if (!FClosed && !FServer->isListening())
        QTimer::singleShot(0, this, [this] {
            if (!FClosed && !FServer->isListening())
                Listen(FPath);
        });
}

void TFileListServer::ReadFrom(QLocalSocket* socket) {
    if (socket->property("complete").toBool())
        return;
    if (socket->bytesAvailable() < FileListHeaderSize)
        return;
    const QByteArray header = socket->peek(FileListHeaderSize);
    const qint64 length = FileListTextLength(header);
    // The first 8 bytes are always zero: anything else is no message of ours.
    if (length < 0 || length > MaxFileListMessage || !FileListHeaderMarked(header)) {
        socket->abort();
        return;
    }
    socket->setReadBufferSize(FileListHeaderSize + length);
    if (socket->bytesAvailable() < FileListHeaderSize + length)
        return;
    socket->setProperty("complete", true);
    socket->read(FileListHeaderSize);
    FWaiting.push_back({socket, socket->read(length)});
    Resume();
}

void TFileListServer::Resume() {
    // A message that comes while one is handled waits for it: the handler may run a nested
    // event loop (a question, an add that lets the window repaint), unless the handler opened
    // its loop to messages.
    if (FHandling > 0 && !(FHandling == 1 && FNestedTaken))
        return;
    while (!FWaiting.empty()) {
        TWaiting message = std::move(FWaiting.front());
        FWaiting.pop_front();
        ++FHandling;
        const bool taken = FHandler ? FHandler(message.Text) : true;
        --FHandling;
        if (!taken) {
            FWaiting.push_front(std::move(message));
            return;
        }
        if (message.Socket)
            Answer(message.Socket);
        // The handler around this loop closed it to messages meanwhile.
        if (FHandling > 0 && !FNestedTaken)
            return;
    }
}

void TFileListServer::SetNestedMessagesTaken(bool taken) {
    FNestedTaken = taken;
    // Messages that waited for the handler come in now, in its loop.
    if (taken && !FWaiting.empty())
        QTimer::singleShot(0, this, &TFileListServer::Resume);
}

void TFileListServer::Answer(QLocalSocket* socket) {
    // The sender may have gone away while its message waited.
    if (socket->state() != QLocalSocket::ConnectedState)
        return;
    socket->write(QByteArray(FileListAnswerSize, '\0'));
    socket->flush();
    socket->disconnectFromServer();
}
