#include "platform/FolderFiles.h"

#include "platform/FileAccess.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

void Walk(const QString& folder, QStringList& paths, QSet<QString>& entered) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || entered.contains(canonical))
        return;
    entered.insert(canonical);
    const QDir dir(folder);
    QStringList names = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::sort(names.begin(), names.end(), FolderNameLess);
    for (const QString& name : names) {
        const QString path = folder + name;
        const QFileInfo info(path);
        if (info.isFile())
            paths.append(path);
        else if (info.isDir())
            Walk(path + QLatin1Char('/'), paths, entered);
    }
}

} // namespace

bool FolderNameLess(const QString& a, const QString& b) {
    // Built once per thread: a collator reads the locale's tables. Digits are compared here
    // rather than by the collator's numeric mode, which the C locale does not have.
    thread_local const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // The run of digits or of other characters that starts at `from`.
    const auto runEnd = [&](const QString& s, qsizetype from) {
        const bool digits = isDigit(s[from]);
        qsizetype end = from;
        while (end < s.size() && isDigit(s[end]) == digits)
            ++end;
        return end;
    };
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const qsizetype iEnd = runEnd(a, i);
        const qsizetype jEnd = runEnd(b, j);
        if (isDigit(a[i]) && isDigit(b[j])) {
            // As numbers: without leading zeros, the longer run is the larger number.
            qsizetype iSig = i;
            while (iSig + 1 < iEnd && a[iSig] == QLatin1Char('0'))
                ++iSig;
            qsizetype jSig = j;
            while (jSig + 1 < jEnd && b[jSig] == QLatin1Char('0'))
                ++jSig;
            if (iEnd - iSig != jEnd - jSig)
                return iEnd - iSig < jEnd - jSig;
            const int order = QStringView(a)
                                  .mid(iSig, iEnd - iSig)
                                  .compare(QStringView(b).mid(jSig, jEnd - jSig));
            if (order != 0)
                return order < 0;
        } else if (isDigit(a[i]) != isDigit(b[j])) {
            // A number against text: as the locale sorts their first characters.
            const int order = collator.compare(QStringView(a).mid(i, 1), QStringView(b).mid(j, 1));
            if (order != 0)
                return order < 0;
            return isDigit(a[i]);
        } else {
            // Text: as the locale sorts it. Where one run is the start of the other, the longer
            // one goes on with text where the shorter one goes on with a number or ends, and
            // the next round compares those.
            const qsizetype common = std::min(iEnd - i, jEnd - j);
            const int order =
                collator.compare(QStringView(a).mid(i, common), QStringView(b).mid(j, common));
            if (order != 0)
                return order < 0;
            i += common;
            j += common;
            continue;
        }
        i = iEnd;
        j = jEnd;
    }
    if ((i < a.size()) != (j < b.size()))
        return j < b.size();
    // Names the rules find equal ("a" and "A", "7" and "07"): by code points, so the order is
    // total.
    return a < b;
}

void CollectFolderFiles(const QString& folder, QStringList& paths) {
    QSet<QString> entered;
    Walk(WithTrailingSlash(folder), paths, entered);
}

QStringList ExpandDroppedPaths(const QStringList& paths, QStringList* folders) {
    QStringList result;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const qsizetype before = result.size();
        if (info.isDir())
            CollectFolderFiles(path, result);
        else if (info.isFile())
            result.append(path);
        if (folders)
            for (qsizetype i = before; i < result.size(); ++i)
                folders->append(info.isDir() ? WithTrailingSlash(path) : QString());
    }
    return result;
}
