// The real program, started with a temporary home, checked on the log file it writes.

#include "tests/support/PeerCheck.h"
#include "tests/support/PrivateHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <optional>

namespace {

struct LogLine
{
    QString thread;
    QString time;
    QString level;
    QString function;
    QString message;
};

QString UserName()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

class StartUpEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHome.IsValid());
        ASSERT_TRUE(QDir().mkpath(RuntimeFolder()));
        ASSERT_EQ(::chmod(QFile::encodeName(RuntimeFolder()).constData(), 0700), 0);
        // The home is the test's own, and the program inherits it.
        mEnvironment = QProcessEnvironment::systemEnvironment();
        mEnvironment.insert("XDG_RUNTIME_DIR", RuntimeFolder());
        mEnvironment.insert("QT_QPA_PLATFORM", "offscreen");
    }

    QString RuntimeFolder() const { return mHome.FilePath("run"); }
    QString LogFolder() const { return mHome.AppFolder() + "/Log"; }

    int Run()
    {
        QProcess process;
        process.setProcessEnvironment(mEnvironment);
        process.setWorkingDirectory(mHome.Path());
        process.start(QStringLiteral(PELLAVO_BINARY), {});
        EXPECT_TRUE(process.waitForFinished(60000)) << "the program did not end";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit)
            << process.readAllStandardError().toStdString();
        return process.exitCode();
    }

    QStringList LogFiles(const QString& folder) const
    {
        return QDir(folder).entryList({"*.log"}, QDir::Files, QDir::Name);
    }

    /** Every line of every log file, in file-name order; each must have the log's form. */
    std::vector<LogLine> ReadLog(const QString& folder)
    {
        static const QRegularExpression form(QStringLiteral(
            "^T(\\d+), (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}), (INF|DBG|ERR), "
            "(\\S+)\\(\\) # (.*)$"));
        std::vector<LogLine> lines;
        for (const QString& name : LogFiles(folder)) {
            QFile file(QDir(folder).filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (QString line : text.split(u'\n', Qt::SkipEmptyParts)) {
                if (line.endsWith(u'\r'))
                    line.chop(1);
                const QRegularExpressionMatch match = form.match(line);
                EXPECT_TRUE(match.hasMatch()) << line.toStdString();
                if (match.hasMatch())
                    lines.push_back({match.captured(1), match.captured(2), match.captured(3),
                                     match.captured(4), match.captured(5)});
            }
        }
        return lines;
    }

    static std::vector<LogLine> Level(const std::vector<LogLine>& lines, const QString& level)
    {
        std::vector<LogLine> picked;
        for (const LogLine& line : lines) {
            if (line.level == level)
                picked.push_back(line);
        }
        return picked;
    }

    /** Checks the INF lines of one start-up up to and including the monitor lines; answers
        the index after them. */
    static size_t ExpectStartUpLines(const std::vector<LogLine>& inf, size_t at)
    {
        utsname names{};
        ::uname(&names);
        const QStringList expectedStart = {
            "WinMain|============================== App Starts ==============================",
#ifdef NDEBUG
            "LogProductInfo|Release version",
#else
            "LogProductInfo|Debug version",
#endif
            "LogProductInfo|" PELLAVO_VERSION,
            QStringLiteral("LogRuntimeEnvironmentInfo|OS : Platform ID = %1, Version = %2 %3")
                .arg(QString::fromLocal8Bit(names.sysname), QString::fromLocal8Bit(names.release),
                     QString::fromLocal8Bit(names.version)),
        };
        for (const QString& expected : expectedStart) {
            if (at >= inf.size()) {
                ADD_FAILURE() << "log ends before " << expected.toStdString();
                return at;
            }
            EXPECT_EQ(inf[at].function + u'|' + inf[at].message, expected);
            ++at;
        }
        const char* folderLines[] = {"Windows Directory : ", "System Directory : "};
        for (const char* prefix : folderLines) {
            EXPECT_TRUE(inf.at(at).message.startsWith(QLatin1String(prefix)));
            EXPECT_TRUE(QFileInfo(inf.at(at).message.mid(qstrlen(prefix))).isDir())
                << inf.at(at).message.toStdString();
            ++at;
        }
        EXPECT_EQ(inf.at(at++).message, "User : " + UserName());
        EXPECT_TRUE(inf.at(at++).message.startsWith("Working Directory : "));
        const QString count = inf.at(at++).message;
        EXPECT_TRUE(count.startsWith("Monitor Count : ")) << count.toStdString();
        const int monitors = count.mid(16).toInt();
        static const QRegularExpression monitorLine(
            QStringLiteral("^  Monitor\\[(\\d+)\\] : \\d+, \\d+$"));
        for (int i = 0; i < monitors; ++i) {
            const QRegularExpressionMatch match = monitorLine.match(inf.at(at).message);
            EXPECT_TRUE(match.hasMatch()) << inf.at(at).message.toStdString();
            EXPECT_EQ(match.captured(1).toInt(), i);
            ++at;
        }
        for (size_t i = 0; i < at; ++i)
            EXPECT_EQ(inf[i].level, "INF");
        return at;
    }

    Pellavo::Testing::PrivateHome mHome;
    QProcessEnvironment mEnvironment;
};

TEST_F(StartUpEndToEndTest, FirstStartWritesTheStartUpLog)
{
    EXPECT_EQ(Run(), 0);

    const QStringList files = LogFiles(LogFolder());
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{6}-\\d{6}\\.log$")).match(files[0]).hasMatch());
    const std::vector<LogLine> lines = ReadLog(LogFolder());
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(Level(lines, "DBG").empty());
    EXPECT_TRUE(Level(lines, "ERR").empty());

    size_t at = ExpectStartUpLines(lines, 0);
    ASSERT_EQ(lines.size(), at + 2);
    // Offscreen there is no screen to hang the button from.
    EXPECT_EQ(lines[at].message, "No display: nothing to show");
    EXPECT_EQ(lines[at + 1].function, "WinMain");
    EXPECT_EQ(lines[at + 1].message,
              "============================== App Ends ==============================");

    // The file is named by the start time: yymmdd-HHMMSS of the first line, give or take the
    // second that may have passed between naming the file and writing the line.
    const QDateTime first = QDateTime::fromString(lines[0].time, "yyyy-MM-dd hh:mm:ss.zzz");
    const QDateTime named = QDateTime::fromString("20" + files[0].left(13), "yyyyMMdd-hhmmss");
    ASSERT_TRUE(named.isValid());
    EXPECT_LE(named.secsTo(first), 1);
    EXPECT_GE(named.secsTo(first), 0);
    EXPECT_GT(lines[0].thread.toLongLong(), 0);
}

TEST_F(StartUpEndToEndTest, DebugSwitchAddsTimedEnterAndExitLines)
{
    ASSERT_TRUE(QDir().mkpath(LogFolder()));
    QFile debugSwitch(QDir(LogFolder()).filePath("debug.txt"));
    ASSERT_TRUE(debugSwitch.open(QIODevice::WriteOnly));
    debugSwitch.close();

    EXPECT_EQ(Run(), 0);

    const std::vector<LogLine> lines = ReadLog(LogFolder());
    static const QRegularExpression exitLine(QStringLiteral("^ExitFunc \\d+(\\.\\d+)?(e-\\d+)?$"));
    for (const char* function : {"LogProductInfo", "LogRuntimeEnvironmentInfo"}) {
        std::vector<size_t> own;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].function == QLatin1String(function))
                own.push_back(i);
        }
        ASSERT_GE(own.size(), 3u) << function;
        EXPECT_EQ(lines[own.front()].level, "DBG");
        EXPECT_EQ(lines[own.front()].message, "EnterFunc");
        EXPECT_EQ(lines[own.back()].level, "DBG");
        EXPECT_TRUE(exitLine.match(lines[own.back()].message).hasMatch())
            << lines[own.back()].message.toStdString();
        // The function's own lines sit between its enter and exit lines, nothing else does.
        EXPECT_EQ(own.back() - own.front() + 1, own.size()) << function;
    }
    ExpectStartUpLines(Level(lines, "INF"), 0);
}

TEST_F(StartUpEndToEndTest, SecondInstanceLogsAlreadyRunningAndEndsWithZero)
{
    // Hold the lock as a first instance on the same display would: the lock file of this
    // user and display, flock()ed. A screen number names the same display.
    mEnvironment.insert("DISPLAY", ":7.1");
    const QByteArray lockPath =
        QFile::encodeName(RuntimeFolder() + "/Pellavo" + UserName() + "-display-7");
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(Run(), 0);
    ::close(fd);

    const std::vector<LogLine> lines = ReadLog(LogFolder());
    const size_t at = ExpectStartUpLines(lines, 0);
    ASSERT_EQ(lines.size(), at + 2);
    EXPECT_EQ(lines[at].message,
              "============================== Already running ==============================");
    EXPECT_EQ(lines[at + 1].message,
              "============================== App Ends ==============================");
}

TEST_F(StartUpEndToEndTest, LockIsReleasedWhenTheProgramEnds)
{
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Run(), 0);

    const std::vector<LogLine> lines = ReadLog(LogFolder());
    int starts = 0;
    for (const LogLine& line : lines) {
        EXPECT_FALSE(line.message.contains("Already running"));
        starts += line.message.contains("App Starts") ? 1 : 0;
    }
    // Two runs in the same second share one file, appended to; otherwise there are two.
    EXPECT_EQ(starts, 2);
}

TEST_F(StartUpEndToEndTest, WithoutADisplayNoMonitorsAreCounted)
{
    mEnvironment.remove("QT_QPA_PLATFORM");
    mEnvironment.remove("DISPLAY");
    mEnvironment.remove("WAYLAND_DISPLAY");

    EXPECT_EQ(Run(), 0);

    const std::vector<LogLine> lines = ReadLog(LogFolder());
    const size_t at = ExpectStartUpLines(lines, 0);
    EXPECT_EQ(lines.at(at - 1).message, "Monitor Count : 0");
}

TEST_F(StartUpEndToEndTest, DocumentsFolderComesFromTheUserDirectories)
{
    ASSERT_TRUE(QDir().mkpath(mHome.FilePath(".config")));
    QFile dirs(mHome.FilePath(".config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    dirs.close();

    EXPECT_EQ(Run(), 0);

    EXPECT_EQ(LogFiles(mHome.FilePath("Dokumente/Pellavo/Log")).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(mHome.FilePath("Documents")));
}

TEST_F(StartUpEndToEndTest, WithoutRuntimeFolderTheLockLivesInAPrivateTempFolder)
{
    mEnvironment.remove("XDG_RUNTIME_DIR");
    const QString temp = mHome.FilePath("tmp");
    ASSERT_TRUE(QDir().mkpath(temp));
    mEnvironment.insert("TMPDIR", temp);
    mEnvironment.insert("DISPLAY", ":7");

    EXPECT_EQ(Run(), 0);

    const QString folder = temp + "/pellavo-" + QString::number(::geteuid());
    struct stat st
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo::exists(folder + "/Pellavo" + UserName() + "-display-7"));
}

// A real X server with two screens: one line per monitor, with its size.
TEST_F(StartUpEndToEndTest, UnderXvfbEachScreenIsAMonitor)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        PELLAVO_PEER_MISSING("Xvfb is not installed (scripts/install-deps.sh installs it)");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.setChildProcessModifier([fd = pipeFds[1]] { ::dup2(fd, 9); });
    server.start(xvfb, {"-displayfd", "9", "-screen", "0", "1280x1024x24", "-screen", "1",
                        "800x600x24", "-nolisten", "tcp"});
    ::close(pipeFds[1]);
    ASSERT_TRUE(server.waitForStarted());
    QByteArray display;
    char c = 0;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n')
        display.append(c);
    ::close(pipeFds[0]);
    ASSERT_FALSE(display.isEmpty());

    // A desktop session has its own bus. Without one, libdbus would start one through a fork
    // of this threaded program, and under the address sanitizer that child can hang for good.
    const QString busDaemon = QStandardPaths::findExecutable("dbus-daemon");
    if (busDaemon.isEmpty())
        PELLAVO_PEER_MISSING("dbus-daemon is not installed (scripts/install-deps.sh installs it)");
    QProcess bus;
    bus.start(busDaemon, {"--session", "--nofork", "--print-address"});
    ASSERT_TRUE(bus.waitForStarted());
    while (!bus.canReadLine())
        ASSERT_TRUE(bus.waitForReadyRead(10000)) << "the session bus gave no address";
    const QString busAddress = QString::fromUtf8(bus.readLine()).trimmed();

    mEnvironment.remove("QT_QPA_PLATFORM");
    mEnvironment.insert("DISPLAY", ":" + QString::fromLatin1(display));
    mEnvironment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
    // With a screen the program runs until it is told to stop; SIGTERM closes it as Exit does.
    QProcess process;
    process.setProcessEnvironment(mEnvironment);
    process.setWorkingDirectory(mHome.Path());
    process.start(QStringLiteral(PELLAVO_BINARY), {});
    ASSERT_TRUE(process.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(mHome.FilePath("Documents/Pellavo/Settings.ini")) ||
           !QFileInfo::exists(mHome.FilePath("Documents/Pellavo/Data/groups.txt"))) {
        ASSERT_LT(waited.elapsed(), 60000) << "the panel was never shown";
        QThread::msleep(50);
    }
    process.terminate();
    EXPECT_TRUE(process.waitForFinished(30000)) << "SIGTERM did not end the program";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    server.terminate();
    server.waitForFinished(10000);
    bus.terminate();
    bus.waitForFinished(10000);

    const std::vector<LogLine> lines = ReadLog(LogFolder());
    const size_t at = ExpectStartUpLines(lines, 0);
    EXPECT_EQ(lines.at(at - 3).message, "Monitor Count : 2");
    EXPECT_EQ(lines.at(at - 2).message, "  Monitor[0] : 1280, 1024");
    EXPECT_EQ(lines.at(at - 1).message, "  Monitor[1] : 800, 600");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().message,
              "============================== Close Loggers ==============================");
}

} // namespace
