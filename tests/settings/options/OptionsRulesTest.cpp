/*
 * Checks the connection-type table both ways. Each of the twelve items maps to its speed in bits
 * per second, and each speed maps back to its index. "Other..." and indexes outside 0 to 11 carry
 * no speed.
 */
#include "settings/options/OptionsRules.h"

#include <gtest/gtest.h>

TEST(OptionsRules, ConnectionTypesAndTheirSpeeds) {
    struct TRow {
        const char* Item;
        std::optional<int> Speed;
    };
    const TRow rows[] = {{"14.4K", 14400},
                         {"28.8K", 28800},
                         {"33.6K", 33600},
                         {"56K", 56000},
                         {"ISDN 64K", 64000},
                         {"ISDN 128K", 128000},
                         {"256K Cable/DSL/Other", 256000},
                         {"300K Cable/DSL/Other", 300000},
                         {"512K Cable/DSL/Other", 512000},
                         {"T1", 1500000},
                         {"LAN 10Mbs", 10000000},
                         {"Other...", std::nullopt}};
    ASSERT_EQ(ConnectionTypeItems().size(), 12);
    for (int type = 0; type < 12; ++type) {
        const TRow& row = rows[type];
        EXPECT_EQ(ConnectionTypeItems()[type], QLatin1String(row.Item));
        EXPECT_EQ(ConnectionTypeSpeed(type), row.Speed) << row.Item;
        // Only rows with a speed can be looked up in reverse; the Other row has none.
        if (row.Speed) {
            EXPECT_EQ(ConnectionTypeForSpeed(*row.Speed), type) << row.Item;
        }
    }
    EXPECT_EQ(ConnectionTypeItems()[OtherConnectionType], QStringLiteral("Other..."));
    EXPECT_EQ(ConnectionTypeSpeed(-1), std::nullopt);
    EXPECT_EQ(ConnectionTypeSpeed(12), std::nullopt);
}

TEST(OptionsRules, ASpeedOfNoTypeIsOther) {
    // These speeds match no listed type, whether zero, negative, huge or one above 14400, and each
    // falls to the Other index.
    for (int speed : {0, 1, 100000, 14401, 1000000000, -56000})
        EXPECT_EQ(ConnectionTypeForSpeed(speed), OtherConnectionType) << speed;
}
