#include "platform/FileListChannel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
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

TSendOutcome SendMessage(const QByteArray& message, const QString& socketPath,
                         int connectTimeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(connectTimeoutMs))
        return TSendOutcome::NotServed;
    // A socket served by somebody else gets no paths.
    if (!PeerIsThisUser(socket.socketDescriptor()))
        return TSendOutcome::NotServed;
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(-1))
            return TSendOutcome::Broken;
    // The window answers only after its handler, which may keep a wizard open for long.
    QByteArray answer;
    while (answer.size() < FileListAnswerSize) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(-1))
            return TSendOutcome::Broken;
        answer += socket.read(FileListAnswerSize - answer.size());
    }
    return qFromLittleEndian<quint32>(answer.constData()) == 0 ? TSendOutcome::Delivered
                                                               : TSendOutcome::Broken;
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

bool SendFileList(const QStringList& paths, const QString& socketPath, int connectTimeoutMs) {
    QByteArray text;
    for (const QString& path : paths)
        text += path.toUtf8() + '>';
    return SendFileListText(text, socketPath, connectTimeoutMs) == TSendOutcome::Delivered;
}

TSendOutcome SendFileListText(const QByteArray& text, const QString& socketPath,
                              int connectTimeoutMs) {
    if (socketPath.isEmpty())
        return TSendOutcome::NotServed;
    bool first = true;
    for (const QByteArray& piece : MessageTexts(text)) {
        const TSendOutcome outcome = SendMessage(MessageOf(piece), socketPath, connectTimeoutMs);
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
    {
        QLocalSocket probe;
        probe.connectToServer(socketPath);
        if (probe.waitForConnected(1000)) {
            probe.abort();
            // Another window serves already; this one takes over when it goes.
            if (!FWatcher) {
                FWatcher = new QFileSystemWatcher(this);
                FWatcher->addPath(QFileInfo(socketPath).absolutePath());
                connect(FWatcher, &QFileSystemWatcher::directoryChanged, this,
                        &TFileListServer::TryTakeOver);
            }
            return false;
        }
    }
    // A refused connection means a file left behind by a crash.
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
        QTimer::singleShot(FClientTimeoutMs, socket, [socket] {
            if (!socket->property("complete").toBool())
                socket->abort();
        });
        if (socket->bytesAvailable() > 0)
            ReadFrom(socket);
    }
    // The toolkit closes a server whose accept failed (out of descriptors); serve again.
    if (!FClosed && !FServer->isListening())
        QTimer::singleShot(0, this, [this] {
            if (!FClosed && !FServer->isListening()) {
                QLocalServer::removeServer(FPath);
                FServer->listen(FPath);
            }
        });
}

void TFileListServer::ReadFrom(QLocalSocket* socket) {
    if (socket->property("complete").toBool())
        return;
    if (socket->bytesAvailable() < FileListHeaderSize)
        return;
    const qint64 length = FileListTextLength(socket->peek(FileListHeaderSize));
    if (length < 0 || length > MaxFileListMessage) {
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
