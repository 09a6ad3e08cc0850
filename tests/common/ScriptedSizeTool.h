#pragma once

#include "settings/dialogs/VisualSizerForm.h"

#include <QSize>

#include <optional>
#include <vector>

namespace ZVTest {

// Stands in for the size tool: answers from a script and notes what it was shown.
class TScriptedSizeTool : public TSizeTool {
public:
    std::optional<QSize> Answer;
    std::vector<QSize> Shown;

    bool ShowSizeTool(int& width, int& height) override {
        Shown.emplace_back(width, height);
        if (!Answer)
            return false;
        width = Answer->width();
        height = Answer->height();
        return true;
    }
};

} // namespace ZVTest
