#include "forms/ModelPreload.h"

#include "model/PellavoModel.h"
#include "toolkit/common/WriteRoot.h"

namespace Pellavo::Forms {

QString DataRootOf(const QString& appDataFolder)
{
    QString dataRoot = appDataFolder;
    if (!dataRoot.endsWith(QLatin1Char('/')))
        dataRoot += QLatin1Char('/');
    return dataRoot + QStringLiteral("Data");
}

ModelPreload::ModelPreload(Platform::IDesktopShell* shell, const QString& appDataFolder)
    : mAppDataFolder(appDataFolder)
{
    mLoaded = std::async(std::launch::async, [shell, appDataFolder] {
        auto model = std::make_unique<Model::PellavoModel>(shell);
        // Nothing is written outside the application folder, even where Data is a link.
        model->Open(DataRootOf(appDataFolder), Corvex::Common::WriteRoot(appDataFolder));
        model->LoadGroups();
        return model;
    });
}

ModelPreload::~ModelPreload()
{
    if (mLoaded.valid())
        mLoaded.wait();
}

std::unique_ptr<Model::PellavoModel> ModelPreload::Take()
{
    if (!mLoaded.valid())
        return nullptr;
    return mLoaded.get();
}

} // namespace Pellavo::Forms
