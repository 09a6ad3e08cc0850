#pragma once

// The real main window in a temporary program folder, for tests that drive it end to end.
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "mainwindow/ImageListView.h"
#include "mainwindow/ListEntry.h"
#include "mainwindow/RunController.h"
#include "mainwindow/LinkLabel.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/fastoptions/FastOptionsPanel.h"
#include "mainwindow/ZVMainForm.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QFile>
#include <QStringList>
#include <QAbstractItemView>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace ZVTest {

// The full paths of the list's entries, top to bottom.
inline QStringList EntryPaths(const TZVMainForm& form) {
    QStringList paths;
    for (const TListEntry& entry : form.ListView()->Items().Entries())
        paths << GetEntryPath(entry);
    return paths;
}

// The widget a drop at `position` of the window reaches: the first one from the widget under
// the point outwards that takes drops.
inline QWidget* DropTargetAt(QWidget* window, const QPoint& position) {
    QWidget* widget = window->childAt(position);
    if (!widget)
        widget = window;
    while (widget && !widget->isWindow() && !widget->acceptDrops())
        widget = widget->parentWidget();
    return widget && widget->acceptDrops() ? widget : nullptr;
}

// Drags the URLs onto the middle of the list and lets them go. False when nobody took the
// drag.
inline bool DropOnList(TZVMainForm& form, const QMimeData& data) {
    QWidget* list = form.ListView()->CurrentView()->viewport();
    const QPoint inWindow = list->mapTo(&form, list->rect().center());
    QWidget* target = DropTargetAt(&form, inWindow);
    if (!target)
        return false;
    const QPoint local = target->mapFrom(&form, inWindow);
    QDragEnterEvent enter(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(local), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Waits until the window's run, and what follows it, are over.
inline bool WaitForRunEnd(const TZVMainForm& form, int milliseconds = 120000) {
    return QTest::qWaitFor([&] { return !form.Runs().Running(); }, milliseconds);
}

inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An xdg-open on PATH that notes every target it was asked to open, one per line.
class TFakeOpener {
public:
    explicit TFakeOpener(const TSandBox& box)
        : FLog(box.File(QStringLiteral("opened.txt")))
        , FOldPath(qgetenv("PATH")) {
        const QString script = box.WriteText(
            QStringLiteral("bin/xdg-open"),
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"%1\"\n").arg(FLog).toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", box.File(QStringLiteral("bin")).toLocal8Bit() + ":" + FOldPath);
    }
    ~TFakeOpener() { qputenv("PATH", FOldPath); }
    TFakeOpener(const TFakeOpener&) = delete;
    TFakeOpener& operator=(const TFakeOpener&) = delete;

    QStringList Opened() const {
        QStringList lines = QString::fromUtf8(FileBytes(FLog)).split(QLatin1Char('\n'));
        lines.removeAll(QString());
        return lines;
    }

private:
    QString FLog;
    QByteArray FOldPath;
};

class TMainFormHarness : public TMagickTest {
protected:
    void SetUp() override { FBox.Fill({QStringLiteral("program/twain/"), QStringLiteral("out/")}); }

    QString Program() const { return FBox.File(QStringLiteral("program/")); }
    QString Ini() const { return FBox.File(QStringLiteral("program/Zoravel.ini")); }
    QString Output() const { return FBox.File(QStringLiteral("out/")); }

    // Writes the settings file the window reads when it is created: the defaults with the
    // output in the sand box, changed by `edit`.
    void WriteStartSettings(const std::function<void(TSettings&)>& edit = {}) {
        TSettings settings;
        settings.OUTPUT_FOLDER = Output();
        if (edit)
            edit(settings);
        SaveSettings(settings, Ini());
    }

    // The window once it has taken its command line.
    std::unique_ptr<TZVMainForm> MakeForm(TPrompts& prompts, const QStringList& arguments = {},
                                          const QString& socket = {}) {
        auto form =
            std::make_unique<TZVMainForm>(FSettings, Ini(), prompts, Program(), arguments, socket);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->CommandLineTaken(); }, 20000));
        return form;
    }
    std::unique_ptr<TZVMainForm> MakeForm(const QStringList& arguments = {},
                                          const QString& socket = {}) {
        return MakeForm(FPrompts, arguments, socket);
    }

    TSandBox FBox;
    TSettings FSettings;
    TScriptedPrompts FPrompts;
};

} // namespace ZVTest
