#include "shellext/FileManagerEntries.h"

#include "platform/KeptFiles.h"
#include "platform/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <cstdio>
#include <optional>

namespace {

// What identifies our Thunar action among the user's.
const QByteArray ThunarUniqueId = "<unique-id>zoravel-send-to-zoravel</unique-id>";
// A file of our action alone is these around it.
const QByteArray ThunarFileHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n";
const QByteArray ThunarFileTail = "</actions>\n";

QByteArray XmlEscaped(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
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

// A file that is there keeps its mode and owner (a private uca.xml stays private); a new one
// gets ours.
bool WriteFile(const QString& path, const QByteArray& content, bool executable) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const std::optional<TFileOwnership> kept = FileOwnership(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return false;
    if (kept)
        return RestoreOwnership(path, *kept);
    QFile::Permissions permissions =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (executable)
        permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    return QFile::setPermissions(path, permissions);
}

// One of our entries is replaced or removed: when the user changed it, their text is kept
// beside it first.
bool Replace(const QString& path, const QByteArray& ours, const QByteArray& next, bool executable) {
    bool read = false;
    const QByteArray existing = ReadFile(path, &read);
    if (read && !existing.isEmpty() && existing != ours && !KeepUserCopy(path, existing))
        return false;
    if (next.isNull())
        return !QFileInfo::exists(path) || QFile::remove(path);
    return existing == next || WriteFile(path, next, executable);
}

const QString ThunarOwnId = QStringLiteral("zoravel-send-to-zoravel");

// uca.xml as its parser sees it: where our actions stand (each from its "<action" with the
// indentation before it to past its end tag and the line end after it) and where the closing
// "</actions>" starts.
struct TThunarList {
    QString Text;
    QList<std::pair<qsizetype, qsizetype>> Ours;
    qsizetype ListEnd = -1;
};

// Nothing when the text is no well-formed action list: then no byte of it is ours to edit.
std::optional<TThunarList> ParseThunarList(const QByteArray& bytes) {
    TThunarList list;
    list.Text = QString::fromUtf8(bytes);
    if (list.Text.toUtf8() != bytes)
        return std::nullopt;
    QXmlStreamReader reader(list.Text);
    int depth = 0;
    qsizetype actionStart = -1;
    QString id;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const qsizetype offset = reader.characterOffset();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1 && reader.name() != QLatin1String("actions"))
                return std::nullopt;
            if (depth == 2 && reader.name() == QLatin1String("action")) {
                actionStart = list.Text.lastIndexOf(QLatin1Char('<'), offset - 1);
                id.clear();
            } else if (depth == 3 && actionStart >= 0 &&
                       reader.name() == QLatin1String("unique-id")) {
                id = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && actionStart >= 0 && id.trimmed() == ThunarOwnId) {
                qsizetype start = actionStart;
                qsizetype end = offset;
                if (end < list.Text.size() && list.Text[end] == QLatin1Char('\n'))
                    ++end;
                // The indentation before it goes with it.
                while (start > 0 && (list.Text[start - 1] == QLatin1Char(' ') ||
                                     list.Text[start - 1] == QLatin1Char('\t')))
                    --start;
                list.Ours.append({start, end});
            }
            if (depth == 2)
                actionStart = -1;
            if (depth == 1)
                list.ListEnd = list.Text.lastIndexOf(QLatin1Char('<'), offset - 1);
            --depth;
        }
    }
    if (reader.hasError() || list.ListEnd < 0)
        return std::nullopt;
    return list;
}

// The list's text with our actions taken out; `listEnd` follows the closing tag.
QString WithoutOurs(const TThunarList& list, qsizetype* listEnd) {
    QString text = list.Text;
    *listEnd = list.ListEnd;
    for (qsizetype i = list.Ours.size() - 1; i >= 0; --i) {
        const auto [start, end] = list.Ours[i];
        text.remove(start, end - start);
        *listEnd -= end - start;
    }
    return text;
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
    const std::optional<TThunarList> list = ParseThunarList(existing);
    if (!list)
        return {};
    qsizetype end = -1;
    QString text = WithoutOurs(*list, &end);
    // Our action goes last, on a line of its own.
    qsizetype at = end;
    while (at > 0 && (text[at - 1] == QLatin1Char(' ') || text[at - 1] == QLatin1Char('\t')))
        --at;
    const QString lead =
        (at > 0 && text[at - 1] != QLatin1Char('\n')) ? QStringLiteral("\n") : QString();
    text.insert(at, lead + QString::fromUtf8(action));
    return text.toUtf8();
}

std::optional<QByteArray> RemoveThunarAction(const QByteArray& existing) {
    if (!existing.contains(ThunarOwnId.toUtf8()))
        return existing;
    const std::optional<TThunarList> list = ParseThunarList(existing);
    if (!list)
        return std::nullopt;
    qsizetype end = -1;
    return WithoutOurs(*list, &end).toUtf8();
}

bool WriteFileManagerEntries(const QString& launcher) {
    bool ok = Replace(DolphinServiceMenuPath(), DolphinServiceMenu(launcher),
                      DolphinServiceMenu(launcher), true);
    ok = Replace(NautilusScriptPath(), NautilusScript(launcher), NautilusScript(launcher), true) &&
         ok;
    ok = Replace(NemoActionPath(), NemoAction(launcher), NemoAction(launcher), false) && ok;
    bool read = false;
    const QByteArray existing = ReadFile(ThunarActionsPath(), &read);
    const QByteArray merged =
        read ? MergeThunarAction(existing, ThunarAction(launcher)) : QByteArray();
    // A file we cannot read or make sense of is left as it is.
    if (merged.isEmpty())
        std::fprintf(stderr, "Zoravel: %s is no action list it can read; left as it is\n",
                     qPrintable(ThunarActionsPath()));
    ok = !merged.isEmpty() &&
         (merged == existing || WriteFile(ThunarActionsPath(), merged, false)) && ok;
    return ok;
}

bool RemoveFileManagerEntries(const QString& launcher) {
    // Without the launcher, what we wrote is not known, and each file is taken as ours.
    const auto ours = [&](const QString& path, const QByteArray& text) {
        if (!launcher.isEmpty())
            return text;
        bool read = false;
        return ReadFile(path, &read);
    };
    bool ok = Replace(DolphinServiceMenuPath(),
                      ours(DolphinServiceMenuPath(), DolphinServiceMenu(launcher)), {}, true);
    ok = Replace(NautilusScriptPath(), ours(NautilusScriptPath(), NautilusScript(launcher)), {},
                 true) &&
         ok;
    ok = Replace(NemoActionPath(), ours(NemoActionPath(), NemoAction(launcher)), {}, false) && ok;
    bool read = false;
    const QByteArray existing = ReadFile(ThunarActionsPath(), &read);
    if (!read)
        return false;
    const std::optional<QByteArray> rest = RemoveThunarAction(existing);
    if (!rest) {
        std::fprintf(stderr, "Zoravel: %s is no action list it can read; left as it is\n",
                     qPrintable(ThunarActionsPath()));
        return false;
    }
    // A file that held our action alone, as registering made it, goes with it.
    if (*rest == ThunarFileHead + ThunarFileTail)
        ok = (!QFileInfo::exists(ThunarActionsPath()) || QFile::remove(ThunarActionsPath())) && ok;
    else if (*rest != existing)
        ok = WriteFile(ThunarActionsPath(), *rest, false) && ok;
    return ok;
}
