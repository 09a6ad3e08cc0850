/*
 * Gives each shell test a private home: the constructor creates home and run folders in the
 * sandbox, makes the runtime folder owner-only, saves and clears the five variables, then points
 * HOME and XDG_RUNTIME_DIR into the sandbox. The destructor sets back each saved value and unsets
 * every variable that was not set before. Files snapshots the whole home tree so a test can
 * compare what was written.
 */
#include "ShellTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

const char* const Variables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_RUNTIME_DIR"};

} // namespace

THomeSandBox::THomeSandBox() {
    FBox.Fill({QStringLiteral("home/"), QStringLiteral("run/")});
    // Owner read, write and execute only, as the XDG base directory rules ask of a runtime folder;
    // this is done before any variable points to it.
    QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A variable is saved only if it is set, so the destructor can tell an unset variable from an
    // empty one and unset it again.
    for (const char* name : Variables) {
        if (qEnvironmentVariableIsSet(name))
            FSaved.insert(name, qgetenv(name));
        qunsetenv(name);
    }
    qputenv("HOME", QFile::encodeName(Home()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime()));
}

THomeSandBox::~THomeSandBox() {
    for (const char* name : Variables) {
        if (FSaved.contains(name))
            qputenv(name, FSaved.value(name));
        else
            qunsetenv(name);
    }
}

QMap<QString, QByteArray> THomeSandBox::Files() const {
    QMap<QString, QByteArray> files;
    // Hidden and system entries are included so dotfiles show up; folders themselves are not
    // listed, only the files below them.
    QDirIterator it(Home(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened still appears, with "?" as its content, rather than being
        // skipped.
        const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : "?";
        // Key is the path relative to the home; value is the permission bits in hex, a colon, then
        // the content.
        files.insert(QDir(Home()).relativeFilePath(path),
                     QByteArray::number(int(QFileInfo(path).permissions()), 16) + ':' + content);
    }
    return files;
}
