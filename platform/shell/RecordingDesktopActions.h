#pragma once

#include "platform/shell/IDesktopActions.h"

#include <vector>

namespace Pellavo::Platform {

/** Records what would have been started or opened, and starts nothing: the test seam. */
class RecordingDesktopActions final : public IDesktopActions
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };

    bool StartDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory) override
    {
        mStarts.push_back(Start{program, arguments, workingDirectory});
        // Always true, so the code under test takes its success path for every start.
        return true;
    }

    bool OpenUrl(const QUrl& url) override
    {
        mOpenedUrls.push_back(url);
        return true;
    }

    const std::vector<Start>& Starts() const { return mStarts; }
    const std::vector<QUrl>& OpenedUrls() const { return mOpenedUrls; }
    void Clear()
    {
        mStarts.clear();
        mOpenedUrls.clear();
    }

private:
    std::vector<Start> mStarts;
    std::vector<QUrl> mOpenedUrls;
};

} // namespace Pellavo::Platform
