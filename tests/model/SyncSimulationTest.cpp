// Two machines kept in step by a simulated sync engine, driven at random: the real model and
// its reload code on two data folders, a user on each adding, deleting, reordering and moving
// shortcuts and adding, deleting and reordering groups, and an engine between them that
// delivers files in any order, late, cut short or as an unlink and a new file, makes conflict
// copies with either side winning, replaces whole folders by renames and goes offline. Once
// the engine has settled, both machines must show the same groups with the same shortcuts in
// the same order, every shortcut added and not deleted must be there and nothing deleted may
// come back, each list must name what is shown in the order shown, and a restart of both
// programs must show the same.
//
//   PELLAVO_SYNC_HISTORIES=N   how many seeded histories (default 2000)
//   PELLAVO_SYNC_SEED=S        replays history S alone and prints every step of it

#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "model/PellavoModel.h"
#include "model/SyncEngineFiles.h"
#include "platform/shell/FileStamp.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/QtTestMain.h"
#include "toolkit/ini/IniFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace Pellavo::Model {
namespace {

using Corvex::Common::IniDocument;
using Content = std::optional<QByteArray>;

const QString kGroups = QStringLiteral("groups.txt");

/** What an engine's scan sees of a file, as Syncthing's does: whether it is there, its size
    and the time of its last write, which tells a file written anew (a shortcut deleted and
    made again) from one left alone. */
struct Version
{
    bool exists = false;
    qint64 size = -1;
    qint64 changed = -1;
    bool operator==(const Version&) const = default;
};

/** One shortcut added by a user (or copied in by another program): the file it made. */
struct AddEvent
{
    QString path; // relative to Data: "group/name.lnk"
    bool covered = false;
};

/** Whether a path relative to Data is a shortcut file of a group. */
bool IsShortcutPath(const QString& relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    return parts.size() == 2 && parts[1].endsWith(QStringLiteral(".lnk"), Qt::CaseInsensitive) &&
           !parts[0].startsWith(QLatin1Char('.')) && !SyncEngineFile::IsEngineFile(parts[0]) &&
           !SyncEngineFile::IsEngineFile(parts[1]);
}

QStringList ListedIn(const QString& path, const QString& section)
{
    const IniDocument list = IniDocument::Load(path);
    QStringList names;
    for (int i = 0; i < list.ReadInteger(section, QStringLiteral("Count"), 0); ++i)
        names << list.ReadString(section, QString::number(i), QString());
    return names;
}

class World
{
public:
    World(std::uint64_t seed, const QString& dir, bool verbose)
        : mRandom(seed), mDir(dir), mVerbose(verbose)
    {}

    /** Runs the history; false with the reason in failure when an invariant broke. */
    bool Run(int steps, std::string& failure)
    {
        Prepare();
        for (int step = 0; step < steps && mFailure.empty(); ++step)
            Step();
        if (mFailure.empty())
            Settle();
        if (mFailure.empty())
            Check("after the engine settled");
        if (mFailure.empty()) {
            const auto before = Shown(0);
            for (int side = 0; side < 2; ++side)
                Restart(side);
            Check("after both programs restarted");
            if (mFailure.empty() && Shown(0) != before)
                Fail("a restart changed what is shown");
        }
        failure = mFailure;
        return mFailure.empty();
    }

    std::string History() const
    {
        std::ostringstream out;
        const std::size_t from = mVerbose || mHistory.size() < 120 ? 0 : mHistory.size() - 120;
        if (from > 0)
            out << "  ... " << from << " steps before\n";
        for (std::size_t i = from; i < mHistory.size(); ++i)
            out << "  " << mHistory[i] << "\n";
        return out.str();
    }

private:
    struct Side
    {
        QString data;
        std::unique_ptr<PellavoModel> model;
        // The add events each file on this side carries.
        std::map<QString, std::set<int>> carried;
    };

    struct Finish
    {
        int side;
        QString path;
        QByteArray content;
        bool wasRemoved;
        Version partial;
    };

    // ---- set-up -------------------------------------------------------------------------

    void Prepare()
    {
        QDir().mkpath(mDir + QStringLiteral("/src"));
        for (int side = 0; side < 2; ++side) {
            mSide[side].data = mDir + (side == 0 ? QStringLiteral("/A") : QStringLiteral("/B")) +
                               QStringLiteral("/Data");
            QDir().mkpath(mSide[side].data);
        }
        // Both machines start from the same two groups of two shortcuts, in step.
        QByteArray groups = "[Group]\nCount=2\n0=g1\n1=g2\n";
        for (const QString group : {QStringLiteral("g1"), QStringLiteral("g2")}) {
            QByteArray config = "[Link]\nCount=2\n";
            for (int i = 0; i < 2; ++i) {
                const QString name = NewSourceName();
                config += QByteArray::number(i) + "=" + name.toUtf8() + "\n";
                const QString path = group + QLatin1Char('/') + name;
                const int event = static_cast<int>(mEvents.size());
                mEvents.push_back({path, false});
                for (int side = 0; side < 2; ++side) {
                    WriteFile(side, path, SourceBytes(name));
                    mSide[side].carried[path] = {event};
                }
            }
            for (int side = 0; side < 2; ++side) {
                WriteFile(side, group + QStringLiteral("/config.txt"), config);
                WriteFile(side, group + QStringLiteral("/settings.txt"),
                          "[Rect]\nX=10\nY=10\nColumn=0\n");
            }
        }
        for (int side = 0; side < 2; ++side)
            WriteFile(side, kGroups, groups);
        for (const QString& path : AllPaths()) {
            for (int side = 0; side < 2; ++side)
                mSeen[side][path] = Scan(side, path);
        }
        for (int side = 0; side < 2; ++side)
            Restart(side);
    }

    QString NewSourceName() { return QStringLiteral("s%1.lnk").arg(mNextSource++); }

    static QByteArray SourceBytes(const QString& name)
    {
        return "shortcut " + name.toUtf8() + "\n";
    }

    // ---- files --------------------------------------------------------------------------

    QString Abs(int side, const QString& relative) const
    {
        return mSide[side].data + QLatin1Char('/') + relative;
    }

    Version Scan(int side, const QString& relative) const
    {
        const Platform::FileStamp stamp = Platform::FileStamp::Of(Abs(side, relative));
        if (!stamp.IsRegularFile())
            return {};
        return {true, stamp.size, stamp.changedSeconds * 1000000000 + stamp.changedNanoseconds};
    }

    /** Whether the side changed the path since the engine last saw or wrote it. */
    bool Changed(int side, const QString& path) const
    {
        const auto seen = mSeen[side].find(path);
        return Scan(side, path) != (seen == mSeen[side].end() ? Version() : seen->second);
    }

    Content Read(int side, const QString& relative) const
    {
        QFile file(Abs(side, relative));
        if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    void WriteFile(int side, const QString& relative, const QByteArray& bytes)
    {
        const QString path = Abs(side, relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // As an engine does: a temporary name, renamed into place once whole.
        const QString temporary = QFileInfo(path).absolutePath() + QStringLiteral("/.syncthing.") +
                                  QFileInfo(path).fileName() + QStringLiteral(".tmp");
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            Fail("the engine could not write " + path.toStdString());
        file.close();
        if (::rename(QFile::encodeName(temporary).constData(),
                     QFile::encodeName(path).constData()) != 0)
            Fail("the engine could not rename into " + path.toStdString());
    }

    void RemoveFile(int side, const QString& relative)
    {
        QFile::remove(Abs(side, relative));
        // A folder the other side no longer has goes once it is empty.
        const QString folder = QFileInfo(relative).path();
        if (folder != QStringLiteral(".") && !QFileInfo(Abs(1 - side, folder)).isDir())
            QDir().rmdir(Abs(side, folder));
    }

    /** Every file below both data folders and every path the engine agreed on, relative. */
    std::set<QString> AllPaths() const
    {
        std::set<QString> paths;
        for (int side = 0; side < 2; ++side) {
            QDirIterator it(mSide[side].data, QDir::Files | QDir::Hidden,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString relative = QDir(mSide[side].data).relativeFilePath(it.next());
                if (!relative.contains(QStringLiteral(".syncthing.")))
                    paths.insert(relative);
            }
        }
        for (const auto& seen : mSeen) {
            for (const auto& [path, version] : seen)
                paths.insert(path);
        }
        return paths;
    }

    std::map<QString, QByteArray> Snapshot(int side) const
    {
        std::map<QString, QByteArray> files;
        QDirIterator it(mSide[side].data, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                files[QDir(mSide[side].data).relativeFilePath(path)] = file.readAll();
        }
        return files;
    }

    // ---- the engine ---------------------------------------------------------------------

    bool Pending(const QString& path) const
    {
        return std::any_of(mFinishes.begin(), mFinishes.end(),
                           [&](const Finish& finish) { return finish.path == path; });
    }

    std::vector<QString> OutOfStep() const
    {
        std::vector<QString> paths;
        for (const QString& path : AllPaths()) {
            if (!Pending(path) && (Changed(0, path) || Changed(1, path)))
                paths.push_back(path);
        }
        return paths;
    }

    /** Brings one path in step, as an engine that knows what it last saw on each side. */
    void SyncPath(const QString& path)
    {
        const bool changedA = Changed(0, path);
        const bool changedB = Changed(1, path);
        const Content a = Read(0, path);
        const Content b = Read(1, path);
        int from;
        if (!changedA && !changedB)
            return;
        if (changedA && changedB && a == b) {
            for (int side = 0; side < 2; ++side)
                mSeen[side][path] = Scan(side, path);
            std::set<int> both = mSide[0].carried[path];
            both.insert(mSide[1].carried[path].begin(), mSide[1].carried[path].end());
            mSide[0].carried[path] = mSide[1].carried[path] = both;
            return;
        }
        if (!changedB)
            from = 0;
        else if (!changedA)
            from = 1;
        else if (!a)
            from = 1; // a change wins over a deletion
        else if (!b)
            from = 0;
        else {
            // Both changed: one wins, the loser's version stays beside it as a conflict copy.
            const int winner = static_cast<int>(mRandom() % 2);
            const int loser = 1 - winner;
            const QFileInfo info(path);
            const QString suffix =
                info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
            QString copy =
                (info.path() == QStringLiteral(".") ? QString() : info.path() + QLatin1Char('/')) +
                info.completeBaseName() +
                QStringLiteral(".sync-conflict-20240131-1010%1-ABCDEF%2")
                    .arg(mNextConflict % 100, 2, 10, QLatin1Char('0'))
                    .arg(loser == 0 ? QLatin1Char('A') : QLatin1Char('B')) +
                suffix;
            ++mNextConflict;
            WriteFile(loser, copy, *(loser == 0 ? a : b));
            mSide[loser].carried[copy] = mSide[loser].carried[path];
            Log(QStringLiteral("engine: conflict on %1, %2 wins, copy %3")
                    .arg(path, winner == 0 ? "A" : "B", copy));
            from = winner;
        }
        mSeen[from][path] = Scan(from, path);
        Deliver(from, path, from == 0 ? a : b);
    }

    void Deliver(int from, const QString& path, const Content& content)
    {
        const int to = 1 - from;
        if (!content) {
            Log(QStringLiteral("engine: %1 deleted on %2").arg(path, to == 0 ? "A" : "B"));
            mSide[to].carried.erase(path);
            RemoveFile(to, path);
            mSeen[to][path] = Version();
            return;
        }
        mSide[to].carried[path] = mSide[from].carried[path];
        const bool isList = path.endsWith(QStringLiteral("config.txt")) || path == kGroups;
        // A list not delivered whole at once: cut to nothing, or unlinked, first.
        if (isList && Read(to, path) && mRandom() % 5 == 0) {
            const bool remove = mRandom() % 2 == 0;
            if (remove)
                QFile::remove(Abs(to, path));
            else
                WriteFile(to, path, QByteArray());
            mFinishes.push_back({to, path, *content, remove, Scan(to, path)});
            Log(QStringLiteral("engine: %1 %2 on %3, the rest comes later")
                    .arg(path, remove ? "unlinked" : "emptied", to == 0 ? "A" : "B"));
            return;
        }
        Log(QStringLiteral("engine: %1 delivered to %2").arg(path, to == 0 ? "A" : "B"));
        WriteFile(to, path, *content);
        mSeen[to][path] = Scan(to, path);
    }

    void FinishOne()
    {
        if (mFinishes.empty())
            return;
        const std::size_t at = mRandom() % mFinishes.size();
        const Finish finish = mFinishes[at];
        mFinishes.erase(mFinishes.begin() + static_cast<std::ptrdiff_t>(at));
        // What the program wrote meanwhile is its own change, for the next sync to carry.
        if (Scan(finish.side, finish.path) == finish.partial) {
            WriteFile(finish.side, finish.path, finish.content);
            mSeen[finish.side][finish.path] = Scan(finish.side, finish.path);
            Log(QStringLiteral("engine: %1 finished on %2")
                    .arg(finish.path, finish.side == 0 ? "A" : "B"));
        } else {
            mSeen[finish.side][finish.path] = Version{true, -2, -2};
            Log(QStringLiteral("engine: %1 on %2 was written over before it finished")
                    .arg(finish.path, finish.side == 0 ? "A" : "B"));
        }
    }

    /** A group folder replaced by renames, as a restore or some engines do. */
    void ReplaceFolder(int side)
    {
        const QStringList folders =
            QDir(mSide[side].data).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (folders.isEmpty())
            return;
        const QString name = folders[static_cast<int>(mRandom() % folders.size())];
        const QString folder = mSide[side].data + QLatin1Char('/') + name;
        const QString fresh =
            mSide[side].data + QStringLiteral("/.") + name + QStringLiteral(".new");
        const QString old = mSide[side].data + QStringLiteral("/.") + name + QStringLiteral(".old");
        QDir().mkpath(fresh);
        // Copied as a restore does, times kept: an engine sees nothing changed.
        for (const QString& file : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            const QByteArray from = QFile::encodeName(folder + QLatin1Char('/') + file);
            const QByteArray to = QFile::encodeName(fresh + QLatin1Char('/') + file);
            QFile::copy(QString::fromUtf8(from), QString::fromUtf8(to));
            struct stat status
            {
            };
            if (::stat(from.constData(), &status) == 0) {
                const struct timespec times[2] = {status.st_atim, status.st_mtim};
                ::utimensat(AT_FDCWD, to.constData(), times, 0);
            }
        }
        QDir().rename(folder, old);
        QDir().rename(fresh, folder);
        QDir(old).removeRecursively();
        Log(QStringLiteral("engine: folder %1 replaced on %2").arg(name, side == 0 ? "A" : "B"));
    }

    // ---- the programs and their users ---------------------------------------------------

    void Restart(int side)
    {
        Side& s = mSide[side];
        s.model = std::make_unique<PellavoModel>(nullptr);
        // One clock for both machines, a millisecond a step: a history replays alike.
        s.model->mNow = [this] { return mClock; };
        s.model->Open(s.data);
        s.model->LoadGroups();
        Log(QStringLiteral("%1: program started").arg(side == 0 ? "A" : "B"));
    }

    /** What the watcher's burst does: the group list, then each group that changed. */
    void Reload(int side, bool whole)
    {
        PellavoModel& model = *mSide[side].model;
        const int kind = whole ? 0 : static_cast<int>(mRandom() % 3);
        if (kind != 2)
            model.ReloadGroupsIfChanged();
        if (model.Groups().empty())
            return;
        if (kind == 1) {
            model.Groups()[mRandom() % model.Groups().size()]->ReloadIfChanged();
        } else {
            for (const auto& group : model.Groups())
                group->ReloadIfChanged();
        }
    }

    static QString NameOf(const QString& path) { return QFileInfo(path).fileName(); }

    QString Relative(int side, const QString& path) const
    {
        return QDir(mSide[side].data).relativeFilePath(path);
    }

    LinkGroupModel* RandomGroup(int side)
    {
        const auto& groups = mSide[side].model->Groups();
        if (groups.empty())
            return nullptr;
        return groups[mRandom() % groups.size()].get();
    }

    void CoverFile(int side, const QString& relative)
    {
        for (const int event : mSide[side].carried[relative])
            mEvents[static_cast<std::size_t>(event)].covered = true;
        mSide[side].carried.erase(relative);
    }

    void UserStep(int side)
    {
        PellavoModel& model = *mSide[side].model;
        const QString who = side == 0 ? QStringLiteral("A") : QStringLiteral("B");
        const int choice = static_cast<int>(mRandom() % 100);
        LinkGroupModel* group = RandomGroup(side);
        if (choice < 30 && group != nullptr) {
            const QString name = NewSourceName();
            const QString source = mDir + QStringLiteral("/src/") + name;
            QFile file(source);
            file.open(QIODevice::WriteOnly);
            file.write(SourceBytes(name));
            file.close();
            const int position = static_cast<int>(mRandom() % (group->Count() + 1));
            LinkItemModel* item = group->AddLinkFile(source, position);
            if (item == nullptr) {
                // Only into a folder the engine took away meanwhile.
                if (QFileInfo(group->mFolder).isDir())
                    Fail("AddLinkFile failed");
                Log(QStringLiteral("%1: could not add to %2, its folder went")
                        .arg(who, NameOf(group->mFolder)));
                return;
            }
            const QString relative = Relative(side, item->mPath);
            const int event = static_cast<int>(mEvents.size());
            mEvents.push_back({relative, false});
            mSide[side].carried[relative].insert(event);
            Log(QStringLiteral("%1: added %2 at %3").arg(who, relative).arg(position));
        } else if (choice < 45 && group != nullptr && group->Count() > 0) {
            const int index = static_cast<int>(mRandom() % group->Count());
            const QString relative = Relative(side, group->Item(index)->mPath);
            CoverFile(side, relative);
            group->RemoveLink(index,
                              mRandom() % 2 == 0 ? LinkRemoval::ToTrash : LinkRemoval::ForGood);
            Log(QStringLiteral("%1: deleted %2").arg(who, relative));
        } else if (choice < 60 && group != nullptr && group->Count() > 1) {
            const int from = static_cast<int>(mRandom() % group->Count());
            const int to = static_cast<int>(mRandom() % (group->Count() + 1));
            group->MoveLink(from, to);
            Log(QStringLiteral("%1: moved item %2 to %3 in %4")
                    .arg(who)
                    .arg(from)
                    .arg(to)
                    .arg(NameOf(group->mFolder)));
        } else if (choice < 72 && group != nullptr && group->Count() > 0 &&
                   model.Groups().size() > 1) {
            LinkGroupModel* target = RandomGroup(side);
            if (target == group)
                return;
            const int index = static_cast<int>(mRandom() % group->Count());
            LinkItemModel* item = group->Item(index);
            const QString source = item->mPath;
            const int position = static_cast<int>(mRandom() % (target->Count() + 1));
            // As a drag between groups: the copy first, the source only once it is there.
            LinkItemModel* copy = target->AddLinkFile(source, position);
            if (copy == nullptr || !QFileInfo::exists(copy->mPath)) {
                if (QFileInfo(target->mFolder).isDir() && QFileInfo::exists(source))
                    Fail("a move's copy failed");
                Log(QStringLiteral("%1: could not move %2, a folder or the file went")
                        .arg(who, Relative(side, source)));
                return;
            }
            const QString relative = Relative(side, copy->mPath);
            const int event = static_cast<int>(mEvents.size());
            mEvents.push_back({relative, false});
            mSide[side].carried[relative].insert(event);
            const int now = group->IndexOf(item);
            if (now < 0) {
                Fail("the moved item left its group during the copy");
                return;
            }
            CoverFile(side, Relative(side, source));
            group->RemoveLink(now, LinkRemoval::ForGood);
            Log(QStringLiteral("%1: moved %2 to %3").arg(who, Relative(side, source), relative));
        } else if (choice < 80) {
            LinkGroupModel* added = model.CreateGroup();
            Log(QStringLiteral("%1: added group %2")
                    .arg(who, added ? NameOf(added->mFolder) : "-"));
        } else if (choice < 86 && group != nullptr && model.Groups().size() > 1) {
            const QString name = NameOf(group->mFolder);
            for (const QString& file : QDir(group->mFolder).entryList(QDir::Files | QDir::Hidden)) {
                if (IsShortcutPath(name + QLatin1Char('/') + file))
                    CoverFile(side, name + QLatin1Char('/') + file);
            }
            model.DeleteGroup(group);
            Log(QStringLiteral("%1: deleted group %2").arg(who, name));
        } else if (choice < 94 && group != nullptr) {
            model.BringToFront(group);
            Log(QStringLiteral("%1: brought %2 to the front").arg(who, NameOf(group->mFolder)));
        } else if (group != nullptr) {
            // Another program copies a shortcut in (a file manager, a crash between the copy
            // and the list's write).
            if (!QFileInfo(group->mFolder).isDir())
                return;
            const QString name = NewSourceName();
            const QString relative = NameOf(group->mFolder) + QLatin1Char('/') + name;
            QFile file(Abs(side, relative));
            file.open(QIODevice::WriteOnly);
            file.write(SourceBytes(name));
            file.close();
            const int event = static_cast<int>(mEvents.size());
            mEvents.push_back({relative, false});
            mSide[side].carried[relative].insert(event);
            Log(QStringLiteral("%1: another program copied in %2").arg(who, relative));
        }
    }

    void Step()
    {
        ++mClock;
        const int side = static_cast<int>(mRandom() % 2);
        const int choice = static_cast<int>(mRandom() % 100);
        if (choice < 35) {
            UserStep(side);
        } else if (choice < 72) {
            if (mLinkDown)
                return;
            const std::vector<QString> paths = OutOfStep();
            if (!paths.empty())
                SyncPath(paths[mRandom() % paths.size()]);
        } else if (choice < 86) {
            Reload(side, false);
        } else if (choice < 89) {
            Restart(side);
        } else if (choice < 93) {
            mLinkDown = !mLinkDown;
            Log(mLinkDown ? QStringLiteral("engine: link down")
                          : QStringLiteral("engine: link up"));
        } else if (choice < 97) {
            FinishOne();
        } else {
            ReplaceFolder(side);
        }
    }

    void Settle()
    {
        mLinkDown = false;
        Log(QStringLiteral("engine: settling"));
        for (int round = 0; round < 60; ++round) {
            const auto before0 = Snapshot(0);
            const auto before1 = Snapshot(1);
            while (!mFinishes.empty())
                FinishOne();
            // One scan per pass, its paths carried in a random order: a scan per path made
            // the settling cost the square of the files.
            for (int pass = 0; pass < 100; ++pass) {
                std::vector<QString> paths = OutOfStep();
                if (paths.empty())
                    break;
                std::shuffle(paths.begin(), paths.end(), mRandom);
                for (const QString& path : paths)
                    SyncPath(path);
            }
            for (int side = 0; side < 2; ++side)
                Reload(side, true);
            if (OutOfStep().empty() && Snapshot(0) == before0 && Snapshot(1) == before1 &&
                before0 == before1)
                return;
        }
        Fail("the engine and the programs never settled");
    }

    // ---- the checks ---------------------------------------------------------------------

    /** Group names, and per group its shortcut names, in the order shown. */
    std::vector<std::pair<QString, QStringList>> Shown(int side) const
    {
        std::vector<std::pair<QString, QStringList>> shown;
        for (const auto& group : mSide[side].model->Groups()) {
            QStringList names;
            for (const auto& item : group->mItems)
                names << NameOf(item->mPath);
            shown.emplace_back(NameOf(group->mFolder), names);
        }
        return shown;
    }

    static std::string Describe(const std::vector<std::pair<QString, QStringList>>& shown)
    {
        std::string text;
        for (const auto& [group, names] : shown)
            text += group.toStdString() + "[" + names.join(QLatin1Char(' ')).toStdString() + "] ";
        return text;
    }

    void Check(const std::string& when)
    {
        if (Snapshot(0) != Snapshot(1))
            return Fail(when + ": the two data folders differ");
        const auto shownA = Shown(0);
        const auto shownB = Shown(1);
        if (shownA != shownB)
            return Fail(when + ": A shows " + Describe(shownA) + "but B shows " + Describe(shownB));
        for (int side = 0; side < 2; ++side) {
            const QString& data = mSide[side].data;
            const QStringList listedGroups =
                ListedIn(data + QLatin1Char('/') + kGroups, QStringLiteral("Group"));
            QStringList shownGroups;
            for (const auto& [group, names] : Shown(side)) {
                shownGroups << group;
                // Every shortcut file of the group is shown, and nothing else.
                QStringList files;
                for (const QString& file :
                     QDir(data + QLatin1Char('/') + group).entryList(QDir::Files | QDir::Hidden)) {
                    if (IsShortcutPath(group + QLatin1Char('/') + file))
                        files << file;
                }
                QStringList sortedNames = names;
                sortedNames.sort();
                files.sort();
                if (sortedNames != files)
                    return Fail(when + ": group " + group.toStdString() + " shows [" +
                                names.join(' ').toStdString() + "] but holds [" +
                                files.join(' ').toStdString() + "]");
                // The list names what is shown, in the order shown.
                QStringList listed =
                    ListedIn(data + QLatin1Char('/') + group + QStringLiteral("/config.txt"),
                             QStringLiteral("Link"));
                listed.removeIf([&shown = names](const QString& name) { return !shown.contains(name); });
                if (listed != names)
                    return Fail(when + ": config.txt of " + group.toStdString() + " lists [" +
                                listed.join(' ').toStdString() + "] for [" +
                                names.join(' ').toStdString() + "]");
            }
            // Every folder that holds a shortcut or a settings.txt is shown as a group.
            for (const QString& folder : QDir(data).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                const QString path = data + QLatin1Char('/') + folder;
                const bool isGroup =
                    QFileInfo::exists(path + QStringLiteral("/settings.txt")) ||
                    !QDir(path).entryList({QStringLiteral("*.lnk")}, QDir::Files).isEmpty();
                if (isGroup && !shownGroups.contains(folder))
                    return Fail(when + ": folder " + folder.toStdString() + " is no group shown");
            }
            QStringList listed = listedGroups;
            listed.removeIf([&](const QString& name) { return !shownGroups.contains(name); });
            if (listed != shownGroups)
                return Fail(when + ": groups.txt lists [" + listed.join(' ').toStdString() +
                            "] for [" + shownGroups.join(' ').toStdString() + "]");
        }
        // Every shortcut added and not deleted is there; nothing deleted came back.
        std::map<QString, bool> anyLive;
        for (const AddEvent& event : mEvents)
            anyLive[event.path] = anyLive[event.path] || !event.covered;
        std::set<QString> shownPaths;
        for (const auto& [group, names] : shownA) {
            for (const QString& name : names)
                shownPaths.insert(group + QLatin1Char('/') + name);
        }
        for (const auto& [path, live] : anyLive) {
            if (live && !shownPaths.count(path))
                return Fail(when + ": " + path.toStdString() +
                            " was added, never deleted, and is gone");
            if (!live && shownPaths.count(path))
                return Fail(when + ": " + path.toStdString() + " was deleted and came back");
        }
    }

    void Fail(const std::string& reason)
    {
        if (mFailure.empty())
            mFailure = reason;
    }

    void Log(const QString& line)
    {
        mHistory.push_back(line.toStdString());
        if (mVerbose)
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    }

    std::mt19937_64 mRandom;
    QString mDir;
    bool mVerbose;
    Side mSide[2];
    // What the engine last saw or wrote on each side.
    std::map<QString, Version> mSeen[2];
    std::vector<AddEvent> mEvents;
    std::vector<Finish> mFinishes;
    std::vector<std::string> mHistory;
    std::string mFailure;
    bool mLinkDown = false;
    int mNextSource = 0;
    int mNextConflict = 0;
    qint64 mClock = 1700000000000;
};

int Setting(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

TEST(SyncSimulationTest, TwoMachinesConvergeWithoutLoss)
{
    const bool replay = qEnvironmentVariableIsSet("PELLAVO_SYNC_SEED");
    const int first = Setting("PELLAVO_SYNC_SEED", 1);
    const int count = replay ? 1 : Setting("PELLAVO_SYNC_HISTORIES", 2000);
    int failed = 0;
    for (int seed = first; seed < first + count && failed < 3; ++seed) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        World world(static_cast<std::uint64_t>(seed), dir.path(), replay);
        std::string failure;
        const int steps = 20 + seed % 60;
        if (!world.Run(steps, failure)) {
            ++failed;
            ADD_FAILURE() << "history " << seed << " (" << steps << " steps): " << failure
                          << "\nreplay with PELLAVO_SYNC_SEED=" << seed << "\n"
                          << world.History();
        }
        // Emptied after each history: a Trash that fills up makes every later trashing look
        // for a free name among thousands.
        QDir(Testing::PrivateHome::TrashFolder()).removeRecursively();
    }
    std::printf("%d histories run, %d failed\n", count, failed);
}

} // namespace
} // namespace Pellavo::Model

int main(int argc, char** argv)
{
    // Files on a memory file system when there is one: a history writes hundreds of files.
    if (qEnvironmentVariableIsEmpty("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    // Deleted groups and shortcuts go to a Trash of the test's own.
    const Pellavo::Testing::PrivateHome home;
    return Pellavo::Testing::RunQtTests<QGuiApplication>(argc, argv);
}
