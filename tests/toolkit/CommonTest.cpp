#include "toolkit/common/DateTime.h"
#include "toolkit/common/HeapTuning.h"
#include "toolkit/common/PagePrefault.h"
#include "toolkit/common/WindowsFileVersionInfoReader.h"
#include "toolkit/common/WindowsPrecisionTimer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Corvex::Common;

namespace {

TEST(PrecisionTimerTest, MeasuresSuccessiveLapsInMilliseconds)
{
    WindowsPrecisionTimer timer;
    timer.Start();
    ::usleep(20 * 1000);
    const double first = timer.ElapsedMilliseconds();
    const double second = timer.ElapsedMilliseconds();
    EXPECT_GE(first, 19.0);
    EXPECT_LT(first, 5000.0);
    EXPECT_GE(second, 0.0);
    EXPECT_LT(second, first);
}

TEST(FileVersionTest, TextIsTheFourPartsJoinedByPoints)
{
    EXPECT_EQ((FileVersion{1, 0, 12, 345}.ToString()), QStringLiteral("1.0.12.345"));
    EXPECT_EQ((FileVersion{4294967295u, 0, 0, 0}.ToString()), QStringLiteral("4294967295.0.0.0"));
}

TEST(FileVersionInfoReaderTest, RunningProgramHasTheBuiltVersion)
{
    WindowsFileVersionInfoReader reader;
    FileVersion version;
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    ASSERT_TRUE(reader.ReadFileVersion(QString::fromLocal8Bit(self, length), version));
    EXPECT_EQ(version, WindowsFileVersionInfoReader::BuiltVersion());
    EXPECT_NE(version, FileVersion{});
}

TEST(FileVersionInfoReaderTest, OtherFilesHaveNoVersionAndLeaveTheRecord)
{
    WindowsFileVersionInfoReader reader;
    QTemporaryDir dir;
    const FileVersion untouched{9, 8, 7, 6};
    for (const QString& path :
         {QStringLiteral("/bin/sh"), dir.filePath(QStringLiteral("none")), dir.path(), QString()}) {
        FileVersion version = untouched;
        EXPECT_FALSE(reader.ReadFileVersion(path, version)) << path.toStdString();
        EXPECT_EQ(version, untouched);
    }
    FileVersion version = untouched;
    EXPECT_FALSE(reader.ReadFileVersion(static_cast<const wchar_t*>(nullptr), version));
}

TEST(DateTimeTest, FormatsLocalTimeCutToSixtyThreeCharacters)
{
    DateTime dateTime;
    const std::int64_t now = dateTime.Now();
    EXPECT_LE(std::abs(now - static_cast<std::int64_t>(std::time(nullptr))), 1);

    std::tm local{};
    const std::time_t t = static_cast<std::time_t>(now);
    ASSERT_NE(localtime_r(&t, &local), nullptr);
    const QString name = dateTime.Format(now, QStringLiteral("%y%m%d-%H%M%S.log"));
    EXPECT_EQ(name.size(), 17);
    EXPECT_EQ(name.left(2).toInt(), local.tm_year % 100);
    EXPECT_EQ(name.mid(7, 2).toInt(), local.tm_hour);

    EXPECT_EQ(dateTime.Format(now, QString(100, QLatin1Char('x'))).size(), 63);
    EXPECT_EQ(dateTime.Format(now, QStringLiteral("Grüße %Y")).left(6), QStringLiteral("Grüße "));
}

TEST(DateTimeTest, DayNumberCountsFromThirtiethDecember1899)
{
    EXPECT_EQ(DateTime::DayNumber(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(DateTime::DayNumber(QDate(1900, 1, 1)), 2);
    EXPECT_EQ(DateTime::DayNumber(QDate(2011, 2, 25)), 40599);
    EXPECT_EQ(DateTime::DayNumber(), DateTime::DayNumber(QDate::currentDate()));
}

TEST(PagePrefaultTest, MapsInEveryPageOfTheRangeAndKeepsWhatIsWritten)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    constexpr std::size_t kPages = 16;
    auto* base = static_cast<unsigned char*>(
        mmap(nullptr, kPages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(base, MAP_FAILED);
    if (madvise(base, page, MADV_POPULATE_WRITE) != 0 && errno == EINVAL) {
        munmap(base, kPages * page);
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "this kernel cannot populate pages (before 5.14)";
        GTEST_SKIP() << "this kernel cannot populate pages (before 5.14)";
    }
    // Written before: the page already there and a byte in the range's first page.
    base[3 * page + 7] = 0x5A;
    base[150] = 0xA5;
    // A range that starts and ends inside pages, as a heap block does.
    Corvex::Common::PrefaultForWriting(base + 100, kPages * page - 200);

    std::vector<unsigned char> resident(kPages);
    ASSERT_EQ(mincore(base, kPages * page, resident.data()), 0);
    for (std::size_t i = 0; i < kPages; ++i)
        EXPECT_TRUE(resident[i] & 1) << "page " << i;
    EXPECT_EQ(base[3 * page + 7], 0x5A);
    EXPECT_EQ(base[150], 0xA5);
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < kPages * page; ++i)
        nonZero += base[i] != 0 ? 1 : 0;
    EXPECT_EQ(nonZero, 2u);
    munmap(base, kPages * page);

    // Nothing to map in.
    Corvex::Common::PrefaultForWriting(nullptr, 4096);
}

// A repaint's buffers, freed and taken again at the next repaint, stay mapped: the second
// round touches no new page.
TEST(HeapTuningTest, FreedRepaintBuffersAreReusedWithoutPageFaults)
{
// gcc says so with a macro of its own, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define PELLAVO_ADDRESS_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLAVO_ADDRESS_CHECKER 1
#endif
#endif
#if defined(PELLAVO_ADDRESS_CHECKER)
    GTEST_SKIP() << "the address checker's allocator stands in for the C library's here";
#endif
    Corvex::Common::KeepFreedHeapForReuse();
    const auto faults = [] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_minflt;
    };
    const auto round = [] {
        std::vector<std::vector<char>> buffers;
        for (const std::size_t size : {300u * 1024, 700u * 1024, 2u * 1024 * 1024})
            buffers.emplace_back(size, 'x');
        return buffers.size();
    };
    round();
    const long before = faults();
    EXPECT_EQ(round(), 3u);
    // A few for the bookkeeping at most, not the 700 pages of the buffers.
    EXPECT_LT(faults() - before, 20);
}

} // namespace
