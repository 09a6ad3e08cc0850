#pragma once

#include <QStringList>

// Item texts of the watermark compose operator choice; the index is the operator number
// stored in WATERMARK_OPERATOR.
const QStringList& ComposeOperatorNames();

// Item texts of the annotation anchor choice; the index is the gravity number stored in
// ANNOTATION_GRAVITY.
const QStringList& GravityNames();

// The output formats, whose text is stored as OUTPUT_FORMAT: the four every build writes, then
// WEBP and AVIF when the bound image library can encode them.
QStringList OutputFormatItems();
// The format list's item equal to the format without regard to case; -1 when none is.
int OutputFormatIndex(const QString& format);
