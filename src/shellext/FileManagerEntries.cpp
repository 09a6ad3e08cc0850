#include "shellext/FileManagerEntries.h"

#include "platform/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// What identifies our Thunar action among the user's.
const QByteArray ThunarUniqueId = "<unique-id>zoravel-send-to-zoravel</unique-id>";
// A file of our action alone is these around it.
const QByteArray ThunarFileHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n";
const QByteArray ThunarFileTail = "</actions>\n";

QByteArray XmlEscaped(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
}

bool WriteFile(const QString& path, const QByteArray& content, bool executable) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return false;
    QFile::Permissions permissions =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (executable)
        permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    return QFile::setPermissions(path, permissions);
}

bool RemoveFile(const QString& path) {
    return !QFileInfo::exists(path) || QFile::remove(path);
}

QByteArray ReadFile(const QString& path, bool* ok) {
    QFile file(path);
    if (!file.exists()) {
        *ok = true;
        return {};
    }
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

// Where our action stands in uca.xml: from its "<action" to past its "</action>" and the line
// end after it. -1 when there is none.
std::pair<qsizetype, qsizetype> OurThunarAction(const QByteArray& text) {
    const qsizetype id = text.indexOf(ThunarUniqueId);
    if (id < 0)
        return {-1, -1};
    qsizetype start = text.lastIndexOf("<action>", id);
    qsizetype end = text.indexOf("</action>", id);
    if (start < 0 || end < 0)
        return {-1, -1};
    end += qsizetype(sizeof "</action>") - 1;
    if (end < text.size() && text[end] == '\n')
        ++end;
    // The indentation before it goes with it.
    while (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t'))
        --start;
    return {start, end};
}

} // namespace

// A desktop-entry Exec word: quoted with the characters the format reserves escaped, then the
// backslashes doubled once more as every string value is.
QString DesktopExecQuoted(const QString& word) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`=%");
    bool plain = !word.isEmpty();
    for (const QChar c : word)
        plain = plain && !reserved.contains(c);
    QString out;
    if (plain) {
        out = word;
    } else {
        out = QStringLiteral("\"");
        for (const QChar c : word) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                out += QLatin1Char('\\');
            if (c == QLatin1Char('%'))
                out += QLatin1Char('%');
            out += c;
        }
        out += QLatin1Char('"');
    }
    out.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return out;
}

QString DolphinServiceMenuPath() {
    return UserDataHome() + QStringLiteral("/kio/servicemenus/zoravel-send.desktop");
}

QString NautilusScriptPath() {
    return UserDataHome() + QStringLiteral("/nautilus/scripts/Send to Zoravel");
}

QString NemoActionPath() {
    return UserDataHome() + QStringLiteral("/nemo/actions/zoravel-send.nemo_action");
}

QString ThunarActionsPath() {
    return UserConfigHome() + QStringLiteral("/Thunar/uca.xml");
}

QString ShellQuoted(const QString& word) {
    static const QString safe = QStringLiteral("/._-+,:@");
    bool plain = !word.isEmpty();
    for (const QChar c : word)
        plain = plain && (c.isLetterOrNumber() || safe.contains(c));
    if (plain)
        return word;
    QString out = word;
    out.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

QByteArray DolphinServiceMenu(const QString& launcher) {
    return "[Desktop Entry]\n"
           "Type=Service\n"
           "MimeType=all/allfiles;inode/directory;\n"
           "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
           "Actions=SendToZoravel;\n"
           "\n"
           "[Desktop Action SendToZoravel]\n"
           "Name=Send to Zoravel\n"
           "Icon=zoravel\n"
           "Exec=" +
           DesktopExecQuoted(launcher).toUtf8() + " %F\n";
}

QByteArray NautilusScript(const QString& launcher) {
    // Nautilus starts a script in the shown folder with the selected items as arguments.
    return "#!/bin/sh\n"
           "# Send to Zoravel: adds the selected files and folders to Zoravel.\n"
           "exec " +
           ShellQuoted(launcher).toUtf8() + " \"$@\"\n";
}

QByteArray NemoAction(const QString& launcher) {
    return "[Nemo Action]\n"
           "Active=true\n"
           "Name=Send to Zoravel\n"
           "Comment=Add file(s) to the Zoravel\n"
           "Exec=" +
           ShellQuoted(launcher).toUtf8() +
           " %F\n"
           "Icon-Name=zoravel\n"
           "Selection=notnone\n"
           "Extensions=any;\n"
           "Quote=double\n";
}

QByteArray ThunarAction(const QString& launcher) {
    return "<action>\n"
           "\t<icon>zoravel</icon>\n"
           "\t<name>Send to Zoravel</name>\n"
           "\t<submenu></submenu>\n"
           "\t" +
           ThunarUniqueId +
           "\n"
           "\t<command>" +
           XmlEscaped(ShellQuoted(launcher)) +
           " %F</command>\n"
           "\t<description>Add file(s) to the Zoravel</description>\n"
           "\t<range></range>\n"
           "\t<patterns>*</patterns>\n"
           "\t<directories/>\n"
           "\t<audio-files/>\n"
           "\t<image-files/>\n"
           "\t<other-files/>\n"
           "\t<text-files/>\n"
           "\t<video-files/>\n"
           "</action>\n";
}

QByteArray MergeThunarAction(const QByteArray& existing, const QByteArray& action) {
    if (existing.trimmed().isEmpty())
        return ThunarFileHead + action + ThunarFileTail;
    QByteArray text = RemoveThunarAction(existing);
    const qsizetype end = text.lastIndexOf("</actions>");
    if (end < 0 || text.indexOf("<actions") < 0)
        return {};
    // Our action goes last, on a line of its own.
    qsizetype at = end;
    while (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\t'))
        --at;
    const QByteArray lead = (at > 0 && text[at - 1] != '\n') ? QByteArray("\n") : QByteArray();
    text.insert(at, lead + action);
    return text;
}

QByteArray RemoveThunarAction(const QByteArray& existing) {
    QByteArray text = existing;
    for (auto [start, end] = OurThunarAction(text); start >= 0;
         std::tie(start, end) = OurThunarAction(text))
        text.remove(start, end - start);
    return text;
}

bool WriteFileManagerEntries(const QString& launcher) {
    bool ok = WriteFile(DolphinServiceMenuPath(), DolphinServiceMenu(launcher), true);
    ok = WriteFile(NautilusScriptPath(), NautilusScript(launcher), true) && ok;
    ok = WriteFile(NemoActionPath(), NemoAction(launcher), false) && ok;
    bool read = false;
    const QByteArray existing = ReadFile(ThunarActionsPath(), &read);
    const QByteArray merged =
        read ? MergeThunarAction(existing, ThunarAction(launcher)) : QByteArray();
    // A file we cannot read or make sense of is left as it is.
    ok = !merged.isEmpty() &&
         (merged == existing || WriteFile(ThunarActionsPath(), merged, false)) && ok;
    return ok;
}

bool RemoveFileManagerEntries() {
    bool ok = RemoveFile(DolphinServiceMenuPath());
    ok = RemoveFile(NautilusScriptPath()) && ok;
    ok = RemoveFile(NemoActionPath()) && ok;
    bool read = false;
    const QByteArray existing = ReadFile(ThunarActionsPath(), &read);
    if (!read)
        return false;
    const QByteArray rest = RemoveThunarAction(existing);
    // A file that held our action alone, as registering made it, goes with it.
    if (rest == ThunarFileHead + ThunarFileTail)
        ok = RemoveFile(ThunarActionsPath()) && ok;
    else if (rest != existing)
        ok = WriteFile(ThunarActionsPath(), rest, false) && ok;
    return ok;
}
