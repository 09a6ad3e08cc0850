/*
 * Keeps certain file-name characters out of a prefix box by swallowing their key presses before
 * the box sees them.
 */
#include "settings/dialogs/PrefixKeyFilter.h"

#include <QKeyEvent>
#include <QString>

bool IsRefusedPrefixKey(QChar typed) {
    const char16_t code = typed.unicode();
    if (code < 32 || code > 127)
        return false;
    return QStringView(u"\"*/:<>?\\|").contains(typed);
}

bool TPrefixKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys with empty or several characters of text, such as arrows or composed input, always
        // pass through.
        if (text.size() == 1 && IsRefusedPrefixKey(text.front()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
