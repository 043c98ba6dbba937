#pragma once

#include "platform/shell/IDesktopActions.h"

namespace Pellavo::Platform {

/** The real actions: QProcess::startDetached and QDesktopServices::openUrl. */
class DesktopActions final : public IDesktopActions
{
public:
    bool StartDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory) override;
    bool OpenUrl(const QUrl& url) override;
};

} // namespace Pellavo::Platform
