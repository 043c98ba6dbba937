// pellavo-render: paints the panel of a data folder into a PNG file, offscreen, with the same
// views, pictures and decoration as the panel window (its buttons and label excepted).
//
//     pellavo-render DATA_ROOT OUT.png [WIDTH HEIGHT [SCALE]]
//
// The default size is the panel's design size, 1284 x 762, at scale 1 (or at the scale
// QT_SCALE_FACTOR asks for). Like the panel's first run, a DATA_ROOT without a group list gets
// the six preset groups. Set PELLAVO_RENDER_REFLECTION=1 to draw the groups' reflections.

#include "model/LinkGroupModel.h"
#include "model/PellavoModel.h"
#include "platform/shell/LinuxDesktopShell.h"
#include "settings/CultureManager.h"
#include "toolkit/common/WriteRoot.h"
#include "views/DragDropManager.h"
#include "views/FrameDecorator.h"
#include "views/GroupViewFactory.h"
#include "views/LinkGroupView.h"
#include "views/PanelPictures.h"
#include "views/PellavoView.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace Pellavo;

int Usage()
{
    std::fprintf(stderr, "usage: pellavo-render DATA_ROOT OUT.png [WIDTH HEIGHT [SCALE]]\n");
    return 2;
}

bool ParsePositive(const char* text, double& value)
{
    bool ok = false;
    value = QString::fromLocal8Bit(text).toDouble(&ok);
    return ok && value > 0 && value <= 16384;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    if (argc != 3 && argc != 5 && argc != 6)
        return Usage();
    const QString dataRoot = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    double width = 1284;
    double height = 762;
    double scale = app.devicePixelRatio();
    if (argc >= 5 && (!ParsePositive(argv[3], width) || !ParsePositive(argv[4], height)))
        return Usage();
    if (argc == 6 && (!ParsePositive(argv[5], scale) || scale > 8))
        return Usage();

    Platform::LinuxDesktopShell shell;
    Model::PellavoModel model(&shell);
    // Whatever the model writes (the first run's groups) stays inside the folder given.
    model.Open(dataRoot, Corvex::Common::WriteRoot(dataRoot));
    model.LoadGroups();

    Settings::CultureManager culture;
    culture.Initialize();
    Settings::LoadCultureTexts(culture, QStringLiteral("CultureText"));

    const bool reflection = qEnvironmentVariableIntValue("PELLAVO_RENDER_REFLECTION") != 0;
    const Views::FrameDecorator decorator([reflection] { return reflection; });
    const Views::PanelPictures pictures;
    if (!decorator.IsComplete() || !pictures.IsComplete()) {
        std::fprintf(stderr, "pellavo-render: built-in pictures are missing\n");
        return 1;
    }

    // The same wiring as the panel's show sequence.
    Views::DragDropManager dragDrop;
    Views::PellavoView root;
    root.mIsBuffered = false;
    root.mBackground = &pictures.PanelBackground();
    root.SetDragDropManager(&dragDrop);
    root.mEmptyHint = culture.GetText(QStringLiteral("MainWindow_AddNewGroupTip"));
    root.mEmptyGroupHint = culture.GetText(QStringLiteral("MainWindow_EmptyGroupTip"));
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    root.SetRect({0, 0, w, h});

    const Views::GroupViewFactory factory(
        pictures, &dragDrop, [&decorator](QPainter& canvas, const Views::TRect& inner) {
            decorator.DecorateRect(canvas, inner);
        },
        &root.mEmptyGroupHint);
    for (const auto& group : model.Groups()) {
        // Offscreen, no button is ever held.
        auto view = factory.Create(group.get(), [](Views::LinkGroupView& created) {
            created.mIsLeftButtonDown = [] { return false; };
        });
        root.AddChild(std::move(view));
        root.UpdateLayout();
    }

    QImage image(qRound(w * scale), qRound(h * scale), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(QColor(166, 202, 240)); // the panel window's own colour, hidden by the views
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        root.Paint(painter, {0, 0, w, h});
    }
    if (!image.save(output, "PNG")) {
        std::fprintf(stderr, "pellavo-render: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
