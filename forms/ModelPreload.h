#pragma once

// The start-up work that needs no window, done on a second thread while the windows are
// made: the panel's groups (with many groups their lists and settings are the largest part of
// a start), then, once the application object exists, the font database, which the first
// text measured on a window would otherwise set up on the window thread.

#include <QString>

#include <future>
#include <memory>
#include <thread>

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
    /** Waits for the thread to end; without ApplicationMade the fonts are left alone. */
    ~ModelPreload();

    ModelPreload(const ModelPreload&) = delete;
    ModelPreload& operator=(const ModelPreload&) = delete;

    /** The application object exists: after the groups, the thread sets up the font
        database (which needs it). Called on the thread that made the application; later
        calls change nothing. */
    void ApplicationMade();

    /** The loaded model, once the reading has ended; null on later calls. What the reading
        threw is thrown here, on the caller's thread. Does not wait for the fonts. */
    std::unique_ptr<Model::PellavoModel> Take();

    const QString& AppDataFolder() const { return mAppDataFolder; }

private:
    void Run(Platform::IDesktopShell* shell);

    QString mAppDataFolder;
    std::promise<std::unique_ptr<Model::PellavoModel>> mLoadedPromise;
    std::future<std::unique_ptr<Model::PellavoModel>> mLoaded;
    /** True: set up the fonts; false: the program ends without an application. */
    std::promise<bool> mApplication;
    bool mApplicationTold = false;
    std::thread mThread;
};

} // namespace Pellavo::Forms
