#include "forms/ModelPreload.h"

#include "model/PellavoModel.h"
#include "toolkit/common/WriteRoot.h"
#include "toolkit/logging/StartupTimeline.h"

#include <QFontDatabase>
#include <QStringList>

#include <exception>

namespace Pellavo::Forms {

QString DataRootOf(const QString& appDataFolder)
{
    QString dataRoot = appDataFolder;
    if (!dataRoot.endsWith(QLatin1Char('/')))
        dataRoot += QLatin1Char('/');
    return dataRoot + QStringLiteral("Data");
}

ModelPreload::ModelPreload(Platform::IDesktopShell* shell, const QString& appDataFolder)
    : mAppDataFolder(appDataFolder), mLoaded(mLoadedPromise.get_future())
{
    mThread = std::thread([this, shell] { Run(shell); });
}

ModelPreload::~ModelPreload()
{
    if (!mApplicationTold)
        mApplication.set_value(false);
    mThread.join();
}

void ModelPreload::Run(Platform::IDesktopShell* shell)
{
    try {
        auto model = std::make_unique<Model::PellavoModel>(shell);
        // Nothing is written outside the application folder, even where Data is a link.
        model->Open(DataRootOf(mAppDataFolder), Corvex::Common::WriteRoot(mAppDataFolder));
        model->LoadGroups();
        mLoadedPromise.set_value(std::move(model));
        Corvex::Common::Logging::StartupTimeline::Run().MarkDone("model_thread");
    } catch (...) {
        mLoadedPromise.set_exception(std::current_exception());
    }
    // Reading the font configuration and listing the fonts is most of what the first text
    // measured costs; the database is shared by all threads and guarded by Qt.
    if (!mApplication.get_future().get())
        return;
    try {
        (void)QFontDatabase::families();
        Corvex::Common::Logging::StartupTimeline::Run().MarkDone("fonts_thread");
    } catch (...) {
        // Nothing lost: the window thread sets the fonts up at its first text instead.
    }
}

void ModelPreload::ApplicationMade()
{
    if (mApplicationTold)
        return;
    mApplicationTold = true;
    mApplication.set_value(true);
}

std::unique_ptr<Model::PellavoModel> ModelPreload::Take()
{
    if (!mLoaded.valid())
        return nullptr;
    return mLoaded.get();
}

} // namespace Pellavo::Forms
