/*
 * Maps the connection type list to fixed speeds in bits per second, in both directions. Index 11,
 * "Other...", has no speed of its own; any speed with no matching entry maps to it.
 */
#include "settings/options/OptionsRules.h"

#include <array>

namespace {

// Holds one speed for each of the first eleven list entries, in list order.
constexpr std::array<int, OtherConnectionType> ConnectionSpeeds = {
    14400, 28800, 33600, 56000, 64000, 128000, 256000, 300000, 512000, 1500000, 10000000,
};

} // namespace

const QStringList& ConnectionTypeItems() {
    static const QStringList items = {
        QStringLiteral("14.4K"),
        QStringLiteral("28.8K"),
        QStringLiteral("33.6K"),
        QStringLiteral("56K"),
        QStringLiteral("ISDN 64K"),
        QStringLiteral("ISDN 128K"),
        QStringLiteral("256K Cable/DSL/Other"),
        QStringLiteral("300K Cable/DSL/Other"),
        QStringLiteral("512K Cable/DSL/Other"),
        QStringLiteral("T1"),
        QStringLiteral("LAN 10Mbs"),
        QStringLiteral("Other..."),
    };
    return items;
}

// For example, type 3 gives 56000; type 11 and negative types give none.
std::optional<int> ConnectionTypeSpeed(int type) {
    if (type < 0 || type >= OtherConnectionType)
        return std::nullopt;
    return ConnectionSpeeds[static_cast<size_t>(type)];
}

// Searches in list order and returns the first match, so 33600 gives type 2.
int ConnectionTypeForSpeed(int speed) {
    for (int type = 0; type < OtherConnectionType; ++type)
        if (ConnectionSpeeds[static_cast<size_t>(type)] == speed)
            return type;
    return OtherConnectionType;
}
