/*
 * Prepares a run's inputs: the run flags with each switched-on decoration's bit OR-ed in, and the
 * watermark picture loaded from a file.
 */
#include "processing/RunSetup.h"

#include "engine/MagickImage.h"
#include "processing/ImageThread.h"
#include "settings/Settings.h"

#include <QFileInfo>

#include <exception>

quint8 AddDecorationFlags(quint8 flags, bool border, bool watermark, bool annotation) {
    if (border)
        flags |= RunBorder;
    if (watermark)
        flags |= RunWatermark;
    if (annotation)
        flags |= RunAnnotation;
    return flags;
}

quint8 SettingsRunFlags(quint8 flags, const TSettings& settings) {
    return AddDecorationFlags(flags, settings.BORDER_USE, settings.WATERMARK_ACTIVE,
                              settings.ANNOTATION_ACTIVE);
}

std::unique_ptr<TMagickImage> LoadWatermarkImage(const QString& file) {
    if (!QFileInfo(file).isFile())
        return nullptr;
    // A load that throws, or a picture that loads empty, gives nullptr just like a missing file,
    // so the caller cannot tell them apart.
    try {
        auto watermark = std::make_unique<TMagickImage>();
        watermark->LoadFromFile(file);
        if (!watermark->GetEmpty())
            return watermark;
    } catch (const std::exception&) {
    }
    return nullptr;
}
