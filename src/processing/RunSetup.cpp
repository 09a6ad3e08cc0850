#include "processing/RunSetup.h"

#include "engine/MagickImage.h"
#include "processing/ImageThread.h"
#include "settings/Settings.h"

#include <QFileInfo>

#include <exception>

quint8 SettingsRunFlags(quint8 flags, const TSettings& settings) {
    if (settings.BORDER_USE)
        flags |= RunBorder;
    if (settings.WATERMARK_ACTIVE)
        flags |= RunWatermark;
    if (settings.ANNOTATION_ACTIVE)
        flags |= RunAnnotation;
    return flags;
}

std::unique_ptr<TMagickImage> LoadWatermarkImage(const QString& file) {
    if (!QFileInfo(file).isFile())
        return nullptr;
    try {
        auto watermark = std::make_unique<TMagickImage>();
        watermark->LoadFromFile(file);
        if (!watermark->GetEmpty())
            return watermark;
    } catch (const std::exception&) {
    }
    return nullptr;
}
