// The other end of the file-list socket, as another process:
//   send_file_list [--as-uid N] SOCKET PATH...   sends the paths as one file-list message
//   send_file_list --serve-as-uid N SOCKET        serves the socket, printing each message
#include "platform/FileListChannel.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.size() >= 3 && arguments.first().startsWith(QLatin1String("--"))) {
        const bool serve = arguments.takeFirst() == QLatin1String("--serve-as-uid");
        const uid_t uid = arguments.takeFirst().toUInt();
        if (setgid(uid) != 0 || setuid(uid) != 0)
            return 3;
        if (serve) {
            TFileListServer server([](const QByteArray& text) {
                std::printf("got %s\n", text.constData());
                std::fflush(stdout);
                return true;
            });
            if (!server.Listen(arguments.first()))
                return 4;
            std::printf("ready\n");
            std::fflush(stdout);
            QTimer::singleShot(20000, &app, &QCoreApplication::quit);
            return app.exec();
        }
    }
    if (arguments.isEmpty())
        return 2;
    const QString socket = arguments.takeFirst();
    return SendFileList(arguments, socket) ? 0 : 1;
}
