#pragma once

#include <QString>
#include <QStringList>

// Output formats beyond the four every build writes, offered only when the bound image
// library has an encoder for them. Asked once at start-up; empty until then.

// The extra output formats in the order the format list offers them.
const QStringList& ExtraOutputFormats();

// Whether the bound library can write the format (library name, any case). The four formats
// every build writes are not asked here.
bool CanEncodeFormat(const QString& name);

// Keeps what the library said it can write; called at start-up, and by tests.
void SetEncodableFormats(const QStringList& names);
