// liblnk, an independent implementation of the format, reads what we write: its lnkinfo tool
// (for the items of the identifier list) and its Python binding (for the structured fields).

#include "platform/lnk/ShellLink.h"
#include "tests/lnk/QStringPrinter.h"

#include "tests/lnk/LinkKinds.h"
#include "tests/support/LnkinfoText.h"
#include "tests/support/PeerCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Pellavo::Platform::LnkTest {
namespace {

// Pairs each link kind with the path of the .lnk file written for it, so the peer's reading of
// that file can be compared with the kind's expected fields.
struct Written
{
    LinkKind kind;
    QString file;
};

// Creates the targets under dir through MakeLinkKinds and writes one file per kind, named after
// its label. A failed write is only a non-fatal expectation, so the entry is still returned and
// the peer is then run on a missing or partial file.
std::vector<Written> WriteAll(const QTemporaryDir& dir)
{
    std::vector<Written> written;
    for (const LinkKind& kind : MakeLinkKinds(dir.path())) {
        const QString file = dir.filePath(QString::fromLatin1(kind.label) + ".lnk");
        EXPECT_TRUE(WriteShellLinkFile(file, kind.link));
        written.push_back({kind, file});
    }
    return written;
}

// Returns standard output only; standard error is dropped. If the process does not finish within
// 60 seconds, or never starts, the result is an empty string and exitCode is left as the caller
// seeded it.
QString RunPeer(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// lnkinfo walks the identifier list: its volume and long names spell the target.
TEST(LnkinfoPeer, ReadsTheIdListOfEveryKind)
{
    // findExecutable searches PATH, and an empty result means lnkinfo is absent.
    const QString lnkinfo = QStandardPaths::findExecutable(QStringLiteral("lnkinfo"));
    if (lnkinfo.isEmpty())
        PELLAVO_PEER_MISSING("lnkinfo (liblnk-utils) is not installed");
    QTemporaryDir dir;
    // MultilineOption lets ^ and $ match at each line of lnkinfo's report rather than only at the
    // ends of the whole text.
    static const QRegularExpression volume(QStringLiteral("^\\s*Volume name\\s*: (.*)$"),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression longName(QStringLiteral("^\\s*Long name\\s*: (.*)$"),
                                             QRegularExpression::MultilineOption);
    for (const Written& written : WriteAll(dir)) {
        SCOPED_TRACE(written.kind.label);
        int exitCode = -1;
        const QString output = RunPeer(lnkinfo, {written.file}, &exitCode);
        EXPECT_EQ(exitCode, 0) << output.toStdString();
        // A URI target has no Windows path, so lnkinfo is only expected to name the 0x61 item
        // type.
        if (!written.kind.link.uri.isEmpty()) {
            EXPECT_TRUE(output.contains(QStringLiteral("0x61 (URI)"))) << output.toStdString();
            continue;
        }
        // The expected path goes through AsLnkinfoPrints with the output before it is matched
        // against lnkinfo's tab-aligned "Local path" line.
        const QString localPath = QStringLiteral("Local path\t\t\t: ") +
                                  Testing::AsLnkinfoPrints(written.kind.windowsPath, output);
        EXPECT_TRUE(output.contains(localPath)) << output.toStdString();
        // A UNC kind has no IDList, so only its LinkInfo local path can be checked.
        if (!written.kind.hasIdList)
            continue;
        // The volume name and the long names in order spell the path: a volume "Z:\" with long
        // names "tmp" and "a.txt" gives "Z:\tmp\a.txt".
        QString path = volume.match(output).captured(1);
        QStringList names;
        for (const auto& match : longName.globalMatch(output))
            names << match.captured(1);
        path += names.join(u'\\');
        EXPECT_EQ(path, written.kind.windowsPath) << output.toStdString();
    }
}

TEST(LnkinfoPeer, ReadsTheFieldsOfEveryKind)
{
    // An empty build-time interpreter path means no Python 3 was found.
    const QString python = QStringLiteral(PELLAVO_LNK_PYTHON);
    if (python.isEmpty())
        PELLAVO_PEER_MISSING("no Python 3 found");
    QTemporaryDir dir;
    const std::vector<Written> written = WriteAll(dir);
    // All files go to one run of the script, and the loop below pairs result i with file i, so the
    // script's JSON array must keep the argument order.
    QStringList arguments{QStringLiteral(PELLAVO_LNK_FIELDS_SCRIPT)};
    for (const Written& w : written)
        arguments << w.file;
    int exitCode = -1;
    const QString output = RunPeer(python, arguments, &exitCode);
    if (exitCode == 77)
        PELLAVO_PEER_MISSING("the liblnk Python binding (python3-liblnk) is not installed");
    ASSERT_EQ(exitCode, 0);
    // Output that is not a JSON array yields an empty array, which the size assertion then
    // reports.
    const QJsonArray results = QJsonDocument::fromJson(output.toUtf8()).array();
    ASSERT_EQ(results.size(), qsizetype(written.size()));
    for (size_t i = 0; i < written.size(); ++i) {
        const LinkKind& kind = written[i].kind;
        SCOPED_TRACE(kind.label);
        const QJsonObject fields = results.at(qsizetype(i)).toObject();
        EXPECT_EQ(fields.value(QStringLiteral("local_path")).toString(), kind.windowsPath);
        EXPECT_EQ(fields.value(QStringLiteral("command_line_arguments")).toString(),
                  kind.link.arguments);
        EXPECT_EQ(fields.value(QStringLiteral("working_directory")).toString(),
                  kind.link.workingDirectory);
        EXPECT_EQ(fields.value(QStringLiteral("icon_location")).toString(), kind.link.iconLocation);
        EXPECT_EQ(fields.value(QStringLiteral("icon_index")).toInt(), kind.link.iconIndex);
        EXPECT_EQ(fields.value(QStringLiteral("description")).toString(), kind.link.name);
        // Only kinds with a local target have a relative path to check.
        if (!kind.link.localPath.isEmpty()) {
            // The relative path leads from the shortcut's folder (here: dir) to the target.
            QString relative = fields.value(QStringLiteral("relative_path")).toString();
            // Backslashes become slashes so that cleanPath can resolve "." and ".." parts. For
            // example, ".\targets\plain.txt" under dir cleans to dir + "/targets/plain.txt".
            relative.replace(u'\\', u'/');
            EXPECT_EQ(QDir::cleanPath(dir.path() + u'/' + relative), kind.link.localPath);
        }
    }
}

} // namespace
} // namespace Pellavo::Platform::LnkTest
