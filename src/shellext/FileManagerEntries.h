#pragma once

// "Send to Zoravel" as the file managers know their items, for files and folders, each calling
// the launcher with the selected paths: a Dolphin service menu, a Nautilus script, a Nemo
// action and a Thunar custom action (merged into the user's uca.xml).

#include <QByteArray>
#include <QString>

#include <optional>

QString DolphinServiceMenuPath(); // <data>/kio/servicemenus/zoravel-send.desktop
QString NautilusScriptPath();     // <data>/nautilus/scripts/Send to Zoravel
QString NemoActionPath();         // <data>/nemo/actions/zoravel-send.nemo_action
QString ThunarActionsPath();      // <config>/Thunar/uca.xml

QByteArray DolphinServiceMenu(const QString& launcher);
QByteArray NautilusScript(const QString& launcher);
QByteArray NemoAction(const QString& launcher);
// Our <action> element of uca.xml, without the file around it.
QByteArray ThunarAction(const QString& launcher);

// Files of ours that the user changed are kept as "NAME.bak" before they are replaced; a file
// that is there keeps its mode and owner.

// The user's uca.xml with our action put in (in place of an earlier one of ours) and every
// other byte kept; a missing file (empty text) becomes a file of our action alone. Empty when
// the text is no action list we can add to.
QByteArray MergeThunarAction(const QByteArray& existing, const QByteArray& action);
// The file with our action taken out and every other byte kept. Nothing when the file holds
// our action but is no action list we can read.
std::optional<QByteArray> RemoveThunarAction(const QByteArray& existing);

// The launcher as one word of a command line, quoted for the shell when it needs to be.
QString ShellQuoted(const QString& word);

// A word of a desktop entry's Exec key: quoted, with the characters the format reserves
// escaped, when it needs to be, and its backslashes doubled as in every string value.
QString DesktopExecQuoted(const QString& word);

// Writes every entry; false when one could not be written.
bool WriteFileManagerEntries(const QString& launcher);
// Removes exactly what WriteFileManagerEntries writes; what is not there is passed over. An
// entry that differs from what the launcher's entries would be was changed by the user and is
// kept as "NAME.bak" first.
bool RemoveFileManagerEntries(const QString& launcher = QString());
