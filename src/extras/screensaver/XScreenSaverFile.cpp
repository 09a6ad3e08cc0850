#include "extras/screensaver/XScreenSaverFile.h"

#include <QRegularExpression>

namespace {

using TLines = QList<QByteArray>;

// The file's lines, each with its own line end.
TLines SplitLines(const QByteArray& text) {
    TLines lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        lines.append(text.mid(start, end - start));
        start = end;
    }
    return lines;
}

// A line without its line end.
QByteArray Content(const QByteArray& line) {
    QByteArray content = line;
    if (content.endsWith('\n'))
        content.chop(1);
    if (content.endsWith('\r'))
        content.chop(1);
    return content;
}

QByteArray LineEnd(const QByteArray& line) {
    if (line.endsWith("\r\n"))
        return "\r\n";
    return line.endsWith('\n') ? "\n" : "";
}

// A line that ends with an odd run of backslashes goes on in the next.
bool Continues(const QByteArray& line) {
    const QByteArray content = Content(line);
    qsizetype count = 0;
    for (qsizetype i = content.size() - 1; i >= 0 && content[i] == '\\'; --i)
        ++count;
    return count % 2 == 1;
}

// One resource: its key and the lines it spans.
struct TResource {
    QByteArray Key;
    qsizetype First = 0;
    qsizetype Last = 0;
};

QList<TResource> Resources(const TLines& lines) {
    QList<TResource> resources;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TResource resource;
        resource.First = i;
        while (i + 1 < lines.size() && Continues(lines[i]))
            ++i;
        resource.Last = i;
        const QByteArray head = Content(lines[resource.First]).trimmed();
        const qsizetype colon = head.indexOf(':');
        if (head.startsWith('!') || head.startsWith('#') || colon < 0)
            continue;
        resource.Key = head.left(colon).trimmed();
        resources.append(resource);
    }
    return resources;
}

// A key the file gives twice takes its last value, as xscreensaver reads it.
std::optional<TResource> FindResource(const TLines& lines, const QByteArray& key) {
    std::optional<TResource> found;
    for (const TResource& resource : Resources(lines))
        if (resource.Key == key)
            found = resource;
    return found;
}

// The value as written: the text after the colon and the lines it goes on in, without the
// line ends and the backslashes that join them.
QByteArray RawValue(const TLines& lines, const TResource& resource) {
    QByteArray raw;
    for (qsizetype i = resource.First; i <= resource.Last; ++i) {
        QByteArray content = Content(lines[i]);
        if (i == resource.First)
            content = content.mid(content.indexOf(':') + 1);
        if (i < resource.Last && Continues(lines[i]))
            content.chop(1);
        raw += content;
    }
    return raw;
}

// The value with its escapes read: "\n" a line break, "\\" a backslash, "\ooo" octal.
QByteArray Unescape(const QByteArray& raw) {
    QByteArray text;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            text += raw[i];
            continue;
        }
        const char next = raw[++i];
        if (next == 'n') {
            text += '\n';
        } else if (i + 2 < raw.size() && next >= '0' && next <= '7' && raw[i + 1] >= '0' &&
                   raw[i + 1] <= '7' && raw[i + 2] >= '0' && raw[i + 2] <= '7') {
            text += char(((next - '0') << 6) | ((raw[i + 1] - '0') << 3) | (raw[i + 2] - '0'));
            i += 2;
        } else {
            text += next;
        }
    }
    return text;
}

QByteArray ValueOf(const TLines& lines, const QByteArray& key) {
    const std::optional<TResource> resource = FindResource(lines, key);
    return resource ? Unescape(RawValue(lines, *resource)).trimmed() : QByteArray();
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// One entry of the programs list; none for a blank one.
std::optional<TSaverProgram> ParseEntry(const QByteArray& text) {
    qsizetype i = 0;
    auto skipSpace = [&] {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
    };
    skipSpace();
    if (i == text.size())
        return std::nullopt;
    TSaverProgram program;
    if (text[i] == '-') {
        program.Enabled = false;
        ++i;
        skipSpace();
    }
    // A visual ("GL:", "default:") is a first word ending in a colon.
    qsizetype word = i;
    while (word < text.size() && !IsSpace(text[word]) && text[word] != ':' && text[word] != '"')
        ++word;
    if (word < text.size() && text[word] == ':') {
        i = word + 1;
        skipSpace();
    }
    if (i < text.size() && text[i] == '"') {
        const qsizetype close = text.indexOf('"', i + 1);
        i = close < 0 ? text.size() : close + 1;
        skipSpace();
    }
    program.Command = QString::fromUtf8(text.mid(i)).trimmed();
    return program;
}

// Replaces the value of a one-line resource, keeping the key and the space after the colon.
QByteArray WithValue(const QByteArray& line, const QByteArray& value) {
    const QByteArray content = Content(line);
    qsizetype start = content.indexOf(':') + 1;
    while (start < content.size() && (content[start] == ' ' || content[start] == '\t'))
        ++start;
    QByteArray replaced = content.left(start);
    if (start == content.indexOf(':') + 1)
        replaced += '\t';
    return replaced + value + (LineEnd(line).isEmpty() ? QByteArray("\n") : LineEnd(line));
}

// Writes a command as a resource value: backslashes doubled.
QByteArray EscapedCommand(const QString& command) {
    return command.toUtf8().replace('\\', "\\\\");
}

} // namespace

QList<TSaverProgram> SaverPrograms(const QByteArray& config) {
    QList<TSaverProgram> programs;
    const TLines lines = SplitLines(config);
    const std::optional<TResource> resource = FindResource(lines, "programs");
    if (!resource)
        return programs;
    for (const QByteArray& entry : Unescape(RawValue(lines, *resource)).split('\n'))
        if (std::optional<TSaverProgram> program = ParseEntry(entry))
            programs.append(*program);
    return programs;
}

QString CurrentScreenSaver(const QByteArray& config) {
    const TLines lines = SplitLines(config);
    if (ValueOf(lines, "mode").toLower() != "one")
        return QLatin1String(NotAvailable);
    bool ok = false;
    const int selected = ValueOf(lines, "selected").toInt(&ok);
    const QList<TSaverProgram> programs = SaverPrograms(config);
    if (!ok || selected < 0 || selected >= programs.size() || programs[selected].Command.isEmpty())
        return QLatin1String(NotAvailable);
    return programs[selected].Command;
}

QString CommandFileName(const QString& command) {
    // The first word as the shell reads it.
    QString program;
    QChar quote;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else if (c == QLatin1Char('\\') && quote == QLatin1Char('"') && i + 1 < command.size())
                program += command[++i];
            else
                program += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('\\') && i + 1 < command.size()) {
            program += command[++i];
        } else if (c.isSpace()) {
            if (!program.isEmpty())
                break;
        } else {
            program += c;
        }
    }
    return program.mid(program.lastIndexOf(QLatin1Char('/')) + 1);
}

bool IsOwnScreenSaverCurrent(const QByteArray& config) {
    return CommandFileName(CurrentScreenSaver(config)) == QLatin1String(OwnSaverName);
}

std::optional<QString> SaverCommand(const QString& saverPath) {
    if (saverPath.contains(QLatin1Char('\n')) || saverPath.contains(QLatin1Char('\r')))
        return std::nullopt;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+,@%=-]+$"));
    if (plain.match(saverPath).hasMatch())
        return saverPath;
    QString quoted = saverPath;
    quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QByteArray WithOwnScreenSaver(const QByteArray& config, const QString& command) {
    TLines lines = SplitLines(config);
    const QByteArray escaped = EscapedCommand(command);
    const QByteArray entry = "\t\t\t\t\"Zoravel\" " + escaped + "\t\t\t\t    \\n";

    if (std::optional<TResource> programs = FindResource(lines, "programs")) {
        // An earlier entry of ours on a line of its own goes (never the block's last line,
        // which ends the value).
        for (qsizetype i = programs->Last - 1; i > programs->First; --i) {
            QByteArray content = Content(lines[i]);
            if (!content.endsWith("\\n\\"))
                continue;
            content.chop(3);
            const std::optional<TSaverProgram> program = ParseEntry(Unescape(content));
            if (program && program->Command == QString::fromUtf8(Unescape(escaped))) {
                lines.removeAt(i);
                --programs->Last;
            }
        }
        const QByteArray head = Content(lines[programs->First]);
        const QByteArray end =
            LineEnd(lines[programs->First]).isEmpty() ? "\n" : LineEnd(lines[programs->First]);
        const qsizetype colon = head.indexOf(':');
        QByteArray rest = head.mid(colon + 1);
        const bool continues = Continues(lines[programs->First]);
        if (continues)
            rest.chop(1);
        if (rest.trimmed().isEmpty() && continues) {
            // The usual layout: the key alone on its line, one program per line after it.
            lines.insert(programs->First + 1, entry + "\\" + end);
        } else {
            // The first program stands on the key's line, or the value is one line: the key
            // gets a line of its own, ours comes next, and the rest follows unchanged.
            const bool hadPrograms = !rest.trimmed().isEmpty();
            lines[programs->First] = head.left(colon + 1) + "\t\\" + end;
            QByteArray ours = entry;
            if (hadPrograms || continues)
                ours += "\\";
            lines.insert(programs->First + 1, ours + end);
            if (hadPrograms)
                lines.insert(programs->First + 2,
                             "\t\t\t\t" + rest.trimmed() + (continues ? "\\" : "") + end);
        }
    } else {
        if (!lines.isEmpty() && LineEnd(lines.last()).isEmpty())
            lines.last() += '\n';
        lines.append("programs:\t\\\n");
        lines.append(entry + "\n");
    }

    for (const auto& [key, value] : {std::pair<QByteArray, QByteArray>{"mode", "one"},
                                     std::pair<QByteArray, QByteArray>{"selected", "0"}}) {
        if (std::optional<TResource> resource = FindResource(lines, key)) {
            // A value spread over lines becomes one line.
            lines[resource->First] = WithValue(lines[resource->First], value);
            for (qsizetype i = resource->Last; i > resource->First; --i)
                lines.removeAt(i);
        } else {
            if (!lines.isEmpty() && LineEnd(lines.last()).isEmpty())
                lines.last() += '\n';
            lines.append(key + ":\t\t" + value + "\n");
        }
    }
    return lines.join();
}
