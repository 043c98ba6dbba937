#pragma once

// Real groups on real files for the view tests: shortcut files in a temporary folder that
// point at small target files; the desktop is the shared recording one.

#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "model/ShellUtilities.h"
#include "platform/shell/IDesktopShell.h"
#include "tests/support/RecordingShell.h"
#include "views/DragDropManager.h"
#include "views/FrameDecorator.h"
#include "views/LinkGroupView.h"
#include "views/Rect.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Pellavo::Views::Testing {

using Pellavo::Testing::RecordingShell;

/** A group folder with n shortcuts named Item0.lnk ... to targets Item0.txt ... . */
class GroupOnDisk
{
public:
    GroupOnDisk(const QString& root, const QString& name, Platform::IDesktopShell* shell, int n,
                bool isLarge = true, bool isTitleVisible = false, int column = 5)
        : mGroup(shell)
    {
        QDir(root).mkpath(name);
        mFolder = QDir(root).filePath(name);
        QDir(root).mkpath(name + QStringLiteral("-targets"));
        mTargets = QDir(root).filePath(name + QStringLiteral("-targets"));
        {
            // Settings first, so that Load finds them.
            Model::LinkGroupSettings settings;
            settings.FilePath = QDir(mFolder).filePath(QStringLiteral("settings.txt"));
            settings.IsLarge = isLarge;
            settings.IsTitleVisible = isTitleVisible;
            settings.Column = column;
            settings.BackgroundIndex = 0;
            settings.Save();
        }
        mGroup.Load(mFolder);
        for (int i = 0; i < n; ++i)
            mGroup.AddLinkAndSave(MakeShortcut(QStringLiteral("Item%1").arg(i)));
    }

    /** A shortcut file in the group's folder (not yet listed) to a new target file. */
    QString MakeShortcut(const QString& name)
    {
        const QString target = QDir(mTargets).filePath(name + QStringLiteral(".txt"));
        QFile file(target);
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
        const QString link = QDir(mFolder).filePath(name + QStringLiteral(".lnk"));
        EXPECT_TRUE(Model::CreateShortcutToPath(link, target));
        return link;
    }

    /** The shortcut file names in display order. */
    QStringList Names() const
    {
        QStringList names;
        for (const auto& item : mGroup.mItems)
            names << QFileInfo(item->mPath).completeBaseName();
        return names;
    }

    Model::LinkGroupModel mGroup;
    QString mFolder;
    QString mTargets;
};

/** A group view over a group, laid out at its preferred size at (x, y). */
inline void PlaceView(LinkGroupView& view, Model::LinkGroupModel& group, int x, int y,
                      const QImage* background = nullptr)
{
    group.mSettings.X = x;
    group.mSettings.Y = y;
    view.mGroup = &group;
    view.mBackground = background;
    view.mIsLeftButtonDown = [] { return false; };
    view.ReloadFromModel();
    view.SetRect(view.GetPreferredRect());
    view.LayoutItems();
}

/** An image of one solid colour. */
inline QImage SolidImage(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

inline QColor Pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

/** One Small group of four shortcuts, Item0 ... Item3, at (20, 20) on a green picture and
    framed by the panel's decorator: what the painting tests paint. */
class PaintedGroup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mDisk = std::make_unique<GroupOnDisk>(mRoot.path(), "g", &mShell, 4, false, false, 5);
        mView.mOnDecorate = [this](QPainter& canvas, const TRect& inner) {
            mDecorator.DecorateRect(canvas, inner);
        };
        mView.SetDragDropManager(&mManager);
        PlaceView(mView, mDisk->mGroup, 20, 20, &mBackground);
    }

    QTemporaryDir mRoot;
    RecordingShell mShell;
    std::unique_ptr<GroupOnDisk> mDisk;
    FrameDecorator mDecorator;
    DragDropManager mManager;
    QImage mBackground = SolidImage(10, 50, QColor(0, 200, 0));
    LinkGroupView mView;
};

} // namespace Pellavo::Views::Testing
