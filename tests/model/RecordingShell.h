#pragma once

// A desktop that answers from tables and records every request: for counting how often the
// model asks, without depending on the installed icon theme.

#include "model/IDesktopShell.h"

#include <QPixmap>

#include <vector>

namespace Pellavo::Model::Testing {

class RecordingShell final : public IDesktopShell
{
public:
    RecordingShell()
    {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::red);
        mIcon = QIcon(pixmap);
    }

    QIcon TargetIcon(const QString& target, int size) override
    {
        mIconRequests.push_back({target, size});
        return mIcon;
    }
    QString TargetDisplayName(const QString& target) override
    {
        return mDisplayName.isEmpty() ? target : mDisplayName;
    }
    void Launch(const LaunchTarget& target) override { mLaunches.push_back(target); }
    bool ShowProperties(const QString& path) override
    {
        mProperties.push_back(path);
        return true;
    }
    void OpenFileLocation(const QString& path) override { mLocations.push_back(path); }

    struct IconRequest
    {
        QString target;
        int size;
    };

    QIcon mIcon;
    QString mDisplayName;
    std::vector<IconRequest> mIconRequests;
    std::vector<LaunchTarget> mLaunches;
    std::vector<QString> mProperties;
    std::vector<QString> mLocations;
};

} // namespace Pellavo::Model::Testing
