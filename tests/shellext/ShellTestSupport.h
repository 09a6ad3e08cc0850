#pragma once

#include "TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

// A home of its own for each test: HOME points into a sandbox, the XDG variables are cleared
// so every folder follows from it, and the runtime folder is a private folder of the sandbox.
class THomeSandBox {
public:
    THomeSandBox();
    ~THomeSandBox();
    THomeSandBox(const THomeSandBox&) = delete;
    THomeSandBox& operator=(const THomeSandBox&) = delete;

    QString Home() const { return FBox.File(QStringLiteral("home")); }
    QString Runtime() const { return FBox.File(QStringLiteral("run")); }
    const ZVTest::TSandBox& Box() const { return FBox; }

    // Every file below the home: its path relative to the home, mode and content.
    QMap<QString, QByteArray> Files() const;

private:
    ZVTest::TSandBox FBox;
    QMap<QByteArray, QByteArray> FSaved;
};
