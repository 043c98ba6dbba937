#pragma once

// The panel's groups, read on a second thread while the windows are made: with many groups
// their lists and settings are the largest part of a start, and none of it needs a window.

#include <QString>

#include <future>
#include <memory>

namespace Pellavo::Model {
class PellavoModel;
}

namespace Pellavo::Platform {
class IDesktopShell;
}

namespace Pellavo::Forms {

/** The data root of an application folder: its "Data" subfolder. */
QString DataRootOf(const QString& appDataFolder);

class ModelPreload final
{
public:
    /** Starts opening and loading, on another thread, the model of the application folder's
        data root, with every write confined to the application folder. */
    ModelPreload(Platform::IDesktopShell* shell, const QString& appDataFolder);
    /** Waits for the reading to end when nobody took it. */
    ~ModelPreload();

    ModelPreload(const ModelPreload&) = delete;
    ModelPreload& operator=(const ModelPreload&) = delete;

    /** The loaded model, once the reading has ended; null on later calls. What the reading
        threw is thrown here, on the caller's thread. */
    std::unique_ptr<Model::PellavoModel> Take();

    const QString& AppDataFolder() const { return mAppDataFolder; }

private:
    QString mAppDataFolder;
    std::future<std::unique_ptr<Model::PellavoModel>> mLoaded;
};

} // namespace Pellavo::Forms
