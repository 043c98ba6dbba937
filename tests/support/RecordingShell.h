#pragma once

// The desktop of every test and benchmark: it answers from tables and records every request,
// so tests count what the model asks and never start a program, and icons never depend on the
// installed icon theme. Icons are solid red at 16 and 32 pixels and solid blue at 64, so a
// test can tell which size was painted.

#include "platform/shell/IDesktopShell.h"

#include <QColor>
#include <QFileInfo>
#include <QHash>
#include <QPixmap>

#include <utility>
#include <vector>

namespace Pellavo::Testing {

class RecordingShell final : public Platform::IDesktopShell
{
public:
    RecordingShell()
    {
        for (const auto& [size, colour] :
             {std::pair{16, QColor(Qt::red)}, {32, QColor(Qt::red)}, {64, QColor(Qt::blue)}}) {
            QPixmap pixmap(size, size);
            pixmap.fill(colour);
            mIcon.addPixmap(pixmap);
        }
    }

    QIcon TargetIcon(const QString& target, int size) override
    {
        mIconRequests.push_back({target, size});
        return mIcon;
    }
    /** mDisplayName when set, else the target's file name. */
    QString TargetDisplayName(const QString& target) override
    {
        return mDisplayName.isEmpty() ? QFileInfo(target).fileName() : mDisplayName;
    }
    /** The terms listed for the target in mSearchTerms; every request is counted. */
    QStringList TargetSearchTerms(const QString& target) override
    {
        ++mSearchTermRequests;
        return mSearchTerms.value(target);
    }
    void Launch(const Platform::LaunchTarget& target) override { mLaunches.push_back(target); }
    bool ShowProperties(const QString& path) override
    {
        mProperties.push_back(path);
        return mAnswersProperties;
    }
    void OpenFileLocation(const QString& path) override { mLocations.push_back(path); }

    struct IconRequest
    {
        QString target;
        int size;
    };

    QIcon mIcon;
    QString mDisplayName;
    /** Search terms by target, as a desktop entry's GenericName and Keywords would give. */
    QHash<QString, QStringList> mSearchTerms;
    int mSearchTermRequests = 0;
    /** What ShowProperties answers: whether a file manager showed them. */
    bool mAnswersProperties = true;
    std::vector<IconRequest> mIconRequests;
    std::vector<Platform::LaunchTarget> mLaunches;
    std::vector<QString> mProperties;
    std::vector<QString> mLocations;
};

} // namespace Pellavo::Testing
