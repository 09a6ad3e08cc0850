#pragma once

#include <QLabel>
#include <QLatin1String>
#include <QString>
#include <QWidget>

// Small helpers the option forms build their controls with.

// The widget, named so that tests and style sheets find it.
template <class T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A caption whose mnemonic moves the focus to `buddy`.
inline QLabel* MakeLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}
