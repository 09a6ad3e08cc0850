/*
 * Tests for the image block allocator. The first test starts a separate program, once with no
 * argument and once with "--plain", and compares the "name value" lines it prints about heaps,
 * block placement and its environment. The other tests call AcquireImageBlock and
 * ReleaseImageBlock in this process and watch MappedImageBlockCount and KeptImageBlockBytes. A
 * mapped block is looked up in /proc/self/smaps, whose VmFlags line shows both that the mapping
 * still exists and whether huge pages were advised. Released large blocks can stay mapped for
 * reuse and carry over between calls, so ReleaseKeptImageBlocks is called wherever the kept amount
 * is checked exactly.
 */
#include "platform/ImageMemory.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// What the start program reports, by name.
std::map<QString, QString> Start(const QString& mode) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Setting glibc.malloc.tcache_count=0 turns off the C library's per-thread cache of freed
    // chunks in the child only; this process's environment is copied, not changed.
    environment.insert(QStringLiteral("GLIBC_TUNABLES"),
                       QStringLiteral("glibc.malloc.tcache_count=0"));
    process.setProcessEnvironment(environment);
    // An empty mode passes no argument at all rather than an empty one.
    process.start(QStringLiteral(ZV_IMAGE_MEMORY_PROGRAM),
                  mode.isEmpty() ? QStringList() : QStringList{mode});
    std::map<QString, QString> report;
    // A timeout after 60 seconds, a crash or a nonzero exit code records a non-fatal failure and
    // returns an empty map, so the caller's at() lookups then throw and end that test.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << "the start program failed: " << process.readAllStandardError().data();
        return report;
    }
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The text before the first space is the name and the rest is the value, so "heaps 1"
        // gives report["heaps"] == "1"; a repeated name joins its values with commas, so two
        // "started x" lines give "x,x".
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        // A second "started" line would be the program starting itself again.
        report[name] += (report.count(name) ? QStringLiteral(",") : QString()) +
                        line.section(QLatin1Char(' '), 1);
    }
    return report;
}

TEST(ImageMemoryTest, SetsUpInsideTheProgramWithItsEnvironmentUntouched) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator stands in for the C library's";
#endif
    const std::map<QString, QString> setUp = Start(QString());
    EXPECT_FALSE(setUp.at(QStringLiteral("started")).contains(QLatin1Char(',')))
        << "started more than once";
    EXPECT_EQ(setUp.at(QStringLiteral("environment")), QStringLiteral("same"));
    EXPECT_EQ(setUp.at(QStringLiteral("heaps")), QStringLiteral("1"));
    EXPECT_EQ(setUp.at(QStringLiteral("large-block-in-heap")), QStringLiteral("1"));
    EXPECT_EQ(setUp.at(QStringLiteral("heap-kept-after-free")), QStringLiteral("1"));
    EXPECT_EQ(setUp.at(QStringLiteral("coefficients-mapped")), QStringLiteral("1"));

    // Without the set-up the same observations tell the difference.
    const std::map<QString, QString> plain = Start(QStringLiteral("--plain"));
    // Without the set-up the program reports more than one heap and the large block outside it,
    // for the same keys the first run must report as "1".
    EXPECT_GT(plain.at(QStringLiteral("heaps")).toInt(), 1);
    EXPECT_EQ(plain.at(QStringLiteral("large-block-in-heap")), QStringLiteral("0"));
}

// The advice flags of the mapping that holds an address ("hg": huge pages advised).
QString MappingFlags(const void* address) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto at = reinterpret_cast<quintptr>(address);
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        // Header lines start with "start-end" in hex and have no ':' before the first space, which
        // field lines such as "Size:" do; each header resets whether the address is inside, so
        // only the VmFlags line of the mapping that holds the address is read.
        if (dash > 0 && space > dash && !line.left(space).contains(':')) {
            bool ok = false;
            const quintptr start = line.left(dash).toULongLong(&ok, 16);
            const quintptr end = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
            inside = ok && start <= at && at < end;
        } else if (inside && line.startsWith("VmFlags:")) {
            return QString::fromLatin1(line.mid(8)).simplified();
        }
    }
    // An address in no mapping, or a file that cannot be read, gives an empty string, which the
    // tests read as unmapped.
    return {};
}

bool HugePagesAvailable() {
    return QDir(QStringLiteral("/sys/kernel/mm/transparent_hugepage")).exists();
}

TEST(ImageMemoryTest, LargeBlocksGetHugePageMappingsOfTheirOwn) {
    struct TCase {
        size_t Size;
        size_t Alignment;
        bool Mapped;
    };
    const TCase cases[] = {
        {1000, 16, false},
        {LargeImageBlockSize - 1, 64, false},
        {LargeImageBlockSize, 64, true},
        {(10u << 20) + 123, 64, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Size);
        const size_t mappedBefore = MappedImageBlockCount();
        void* block = AcquireImageBlock(c.Size, c.Alignment);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % c.Alignment, 0u);
        std::memset(block, 0x5A, c.Size);
        EXPECT_EQ(MappedImageBlockCount(), mappedBefore + (c.Mapped ? 1 : 0));
        if (c.Mapped) {
            // Mapped blocks start on a 2 MiB boundary, because 2u << 20 is 2097152 bytes.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % (2u << 20), 0u);
            const QStringList flags = MappingFlags(block).split(QLatin1Char(' '));
            if (HugePagesAvailable()) {
                EXPECT_TRUE(flags.contains(QStringLiteral("hg"))) << flags.join(' ').toStdString();
            }
        }
        ReleaseImageBlock(block);
        EXPECT_EQ(MappedImageBlockCount(), mappedBefore);
        if (c.Mapped) {
            // A released mapped block stays mapped while it is kept; only ReleaseKeptImageBlocks
            // unmaps it.
            EXPECT_FALSE(MappingFlags(block).isEmpty()) << "a released block is kept";
            ReleaseKeptImageBlocks();
            EXPECT_TRUE(MappingFlags(block).isEmpty()) << "the mapping is still there";
        }
    }
}

TEST(ImageMemoryTest, ReleasedBlocksServeTheNextThatFitsAndNeverAddToAFreshMapping) {
    ReleaseKeptImageBlocks();
    constexpr size_t MiB = 1u << 20;
    void* first = AcquireImageBlock(8 * MiB, 64);
    ASSERT_NE(first, nullptr);
    std::memset(first, 0x5A, 8 * MiB);
    ReleaseImageBlock(first);
    EXPECT_EQ(KeptImageBlockBytes(), 8 * MiB);

    // A smaller request takes the kept block as it is, already written.
    void* second = AcquireImageBlock(6 * MiB, 64);
    // The 6 MiB request is served by the kept 8 MiB block itself, with its 0x5A bytes left in
    // place, and the kept amount drops to zero.
    EXPECT_EQ(second, first);
    EXPECT_EQ(static_cast<unsigned char*>(second)[6 * MiB - 1], 0x5A);
    EXPECT_EQ(KeptImageBlockBytes(), 0u);
    ReleaseImageBlock(second);

    // A larger one finds none that fits: the kept ones go before it is mapped.
    void* third = AcquireImageBlock(10 * MiB, 64);
    ASSERT_NE(third, nullptr);
    // 10 MiB does not fit in the kept 8 MiB block, so that block is released before the new
    // mapping is made, and the kept amount is zero.
    EXPECT_EQ(KeptImageBlockBytes(), 0u);
    ReleaseImageBlock(third);
    EXPECT_EQ(KeptImageBlockBytes(), 10 * MiB);

    // A block larger than those kept goes back at once; the largest kept go first.
    void* large = AcquireImageBlock(30 * MiB, 64);
    ASSERT_NE(large, nullptr);
    ReleaseImageBlock(large);
    EXPECT_TRUE(MappingFlags(large).isEmpty());
    EXPECT_EQ(KeptImageBlockBytes(), 0u);
    void* a = AcquireImageBlock(10 * MiB, 64);
    void* b = AcquireImageBlock(10 * MiB, 64);
    void* c = AcquireImageBlock(6 * MiB, 64);
    ReleaseImageBlock(a);
    ReleaseImageBlock(b);
    EXPECT_EQ(KeptImageBlockBytes(), 20 * MiB);
    ReleaseImageBlock(c);
    // 20 MiB kept plus 6 MiB would be 26 MiB; dropping one 10 MiB block leaves 10 + 6 = 16 MiB, so
    // the largest kept block goes first.
    EXPECT_EQ(KeptImageBlockBytes(), 16 * MiB) << "one of 10 MiB made room";

    ReleaseKeptImageBlocks();
    EXPECT_EQ(KeptImageBlockBytes(), 0u);
}

TEST(ImageMemoryTest, ReleaseTakesBlocksTheCLibraryAlignedToo) {
    // Blocks handed out before the methods were installed come back through them.
    for (const size_t size : {size_t{64}, size_t{8u << 20}}) {
        void* block = nullptr;
        ASSERT_EQ(posix_memalign(&block, 64, size), 0);
        const size_t mappedBefore = MappedImageBlockCount();
        // Blocks that the C library aligned are taken back without changing the mapped count, and
        // a null pointer is accepted too.
        ReleaseImageBlock(block);
        EXPECT_EQ(MappedImageBlockCount(), mappedBefore);
    }
    ReleaseImageBlock(nullptr);
}

} // namespace
