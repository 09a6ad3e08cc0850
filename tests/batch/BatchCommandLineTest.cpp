// The batch program's command line and its progress line.
#include "batch/BatchCommandLine.h"
#include "batch/BatchProgress.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Options are accepted both as a separate value and in the "=value" form. The preset is optional
// because no preset differs from an empty one, whereas the settings file and output folder read as
// empty strings when absent.
TEST(BatchCommandLine, OptionsAndPaths) {
    struct TCase {
        QStringList Arguments;
        QString Settings;
        std::optional<QString> Preset;
        QString Output;
        bool Quiet;
        QStringList Paths;
    };
    const TCase cases[] = {
        {{"a.jpg"}, {}, std::nullopt, {}, false, {"a.jpg"}},
        {{"--settings", "s.ini", "--preset", "Web large", "--output", "out", "--quiet", "a", "b"},
         "s.ini",
         QStringLiteral("Web large"),
         "out",
         true,
         {"a", "b"}},
        {{"--preset=Print", "--output=/o", "a"}, {}, QStringLiteral("Print"), "/o", false, {"a"}},
        // After "--" everything is a path.
        {{"--", "--quiet", "-x"}, {}, std::nullopt, {}, false, {"--quiet", "-x"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments.join(QLatin1Char(' ')).toStdString());
        QString error;
        const std::optional<TBatchOptions> options = ParseBatchArguments(c.Arguments, error);
        ASSERT_TRUE(options) << error.toStdString();
        EXPECT_EQ(options->SettingsFile, c.Settings);
        EXPECT_EQ(options->Preset, c.Preset);
        EXPECT_EQ(options->OutputFolder, c.Output);
        EXPECT_EQ(options->Quiet, c.Quiet);
        EXPECT_EQ(options->Paths, c.Paths);
    }
    // Usage errors: no path, an option without its value, an unknown option.
    const QList<QStringList> wrong = {
        {"--quiet"},        {},
        {"--preset"},       {"--preset", "Web", "--settings"},
        {"--output=", "a"}, {"--verbose", "a"},
        {"--quiet=1", "a"},
    };
    for (const QStringList& arguments : wrong) {
        QString error;
        EXPECT_FALSE(ParseBatchArguments(arguments, error)) << arguments.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    QString error;
    // Help parses successfully even though no path is given.
    const std::optional<TBatchOptions> help = ParseBatchArguments({"--help"}, error);
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->Help);
}

TEST(BatchProgress, CountRateAndTimeLeft) {
    struct TCase {
        int Done;
        int Total;
        qint64 Elapsed;
        const char* Line;
    };
    const TCase cases[] = {
        {0, 120, 0, "0 of 120 images"},
        {3, 120, 0, "3 of 120 images"},
        {30, 120, 10000, "30 of 120 images, 3.0 per second, 0:30 left"},
        {1, 7201, 1000, "1 of 7201 images, 1.0 per second, 2:00:00 left"},
        {120, 120, 60000, "120 of 120 images, 2.0 per second, 0:00 left"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(BatchProgressLine(c.Done, c.Total, c.Elapsed), QString::fromUtf8(c.Line));
}

} // namespace
