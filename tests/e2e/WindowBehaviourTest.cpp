// The edge windows on a real X server with a window manager (run by run-under-x.sh): exact
// placement above the screen, activation on a press, word of other applications becoming
// active, staying above later windows, and XDND drops from a separate drag source.

#include "platform/x11/IWindowSystem.h"
#include "platform/x11/WindowSystemChoice.h"
#include "tests/e2e/support/ForeignWindow.h"
#include "tests/e2e/support/Tools.h"
#include "tests/e2e/support/XTestRun.h"
#include "tests/e2e/support/XWindows.h"
#include "tests/support/PeerCheck.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Pellavo::Platform::IWindowSystem;
using Pellavo::Platform::WindowSystemChoice;
using namespace Pellavo::Testing;

constexpr QSize kButtonSize(100, 77);
constexpr QSize kPanelSize(600, 600);
constexpr int kButtonLeft = 300;
constexpr int kPanelLeft = 200;
constexpr int kButtonTop = 5 - 77;
constexpr int kPanelHiddenTop = -10 - 600;
// Longer than Qt's wait before it believes a focus-out (it waits for a focus-in elsewhere).
constexpr int kSettleMs = 800;

xcb_connection_t* Connection()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

/** The root window's children, bottom to top. */
std::vector<xcb_window_t> StackingOrder()
{
    xcb_connection_t* c = Connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

/** The top-level child of the root that holds the window (its frame when it is managed). */
xcb_window_t TopLevelOf(xcb_window_t window)
{
    xcb_connection_t* c = Connection();
    for (;;) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
        if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
}

QWidget* NewEdgeWindow(IWindowSystem& system, QSize size, QColor colour, QPoint at)
{
    auto* window = new QWidget;
    window->setFixedSize(size);
    QPalette palette;
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    system.MakeEdgeWindow(window);
    window->move(at);
    return window;
}

/** A client area that takes its own presses, as the panel's does: none reaches the window. */
class PressTakingClient final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

class WindowBehaviourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto missing = MissingXFixture({"xdotool", "xwininfo", "xprop", "xlogo"}))
            PELLAVO_PEER_MISSING(*missing);
        mSystem = WindowSystemChoice::Create();
        ASSERT_EQ(mSystem->Name(), QStringLiteral("x11"));
        mButton.reset(NewEdgeWindow(*mSystem, kButtonSize, Qt::yellow, {kButtonLeft, kButtonTop}));
        mPanel.reset(NewEdgeWindow(*mSystem, kPanelSize, QColor(166, 202, 240),
                                   {kPanelLeft, kPanelHiddenTop}));
        // Inside a 4-pixel border, as on the real panel.
        (new PressTakingClient(mPanel.get()))->setGeometry(mPanel->rect().adjusted(4, 4, -4, -4));
        mButton->show();
        mPanel->show();
        ASSERT_TRUE(QTest::qWaitFor([this] {
            const auto button = Xwininfo(mButton->winId());
            const auto panel = Xwininfo(mPanel->winId());
            return button && button->viewable && panel && panel->viewable;
        })) << "the edge windows were not mapped";
    }

    void TearDown() override
    {
        mPanel.reset();
        mButton.reset();
        mSystem.reset();
        QTest::qWait(100);
    }

    /** Shows the panel below the button, as a finished slide leaves it. */
    void ShowPanel() { mSystem->MoveTo(mPanel.get(), {kPanelLeft, kButtonTop + 77}); }

    /** Clicks the button's visible strip and waits until it holds the X focus. */
    void ActivateButton()
    {
        ASSERT_TRUE(ClickAt({kButtonLeft + 50, 2}));
        ASSERT_TRUE(QTest::qWaitFor([this] { return FocusedWindow() == mButton->winId(); }))
            << "a press on the button did not give it the focus";
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }));
    }

    std::unique_ptr<IWindowSystem> mSystem;
    std::unique_ptr<QWidget> mButton;
    std::unique_ptr<QWidget> mPanel;
};

TEST_F(WindowBehaviourTest, WindowsSitWhereMovedAsTheServerReportsIt)
{
    const auto button = Xwininfo(mButton->winId());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->topLeft, QPoint(kButtonLeft, kButtonTop));

    // A hide and a show of a 600-pixel panel below a button showing 5 pixels, step by step.
    const int tops[] = {5, -195, -395, -595, kPanelHiddenTop, 5, 300, 5, kPanelHiddenTop};
    for (const int top : tops) {
        const QPoint wanted(kPanelLeft, top);
        EXPECT_EQ(mSystem->MoveTo(mPanel.get(), wanted), wanted);
        const auto panel = Xwininfo(mPanel->winId());
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->topLeft, wanted) << "xwininfo after a move to " << top;
        EXPECT_EQ(mSystem->ActualPosition(mPanel.get()), wanted);
    }

    // Sideways moves of the button keep its top above the screen.
    for (const int left : {-50, 0, 1180, 1230, kButtonLeft}) {
        const QPoint wanted(left, kButtonTop);
        EXPECT_EQ(mSystem->MoveTo(mButton.get(), wanted), wanted);
        const auto moved = Xwininfo(mButton->winId());
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->topLeft, wanted);
    }
}

TEST_F(WindowBehaviourTest, PressActivatesAndFocusBetweenOurWindowsIsNotReported)
{
    ShowPanel();
    QSignalSpy others(mSystem.get(), &IWindowSystem::OtherApplicationActivated);
    ActivateButton();
    EXPECT_EQ(QApplication::activeWindow(), mButton.get());

    ASSERT_TRUE(ClickAt({kPanelLeft + 300, 300}));
    EXPECT_TRUE(QTest::qWaitFor([this] { return FocusedWindow() == mPanel->winId(); }))
        << "a press on the panel did not give it the focus";
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == mPanel.get(); }));

    ASSERT_TRUE(ClickAt({kButtonLeft + 50, 2}));
    EXPECT_TRUE(QTest::qWaitFor([this] { return FocusedWindow() == mButton->winId(); }));
    QTest::qWait(kSettleMs);
    EXPECT_EQ(others.count(), 0);
    EXPECT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
}

struct Activation
{
    const char* name;
    bool needsWindowManager;
    // How the other application's window becomes active.
    std::function<bool(unsigned long window)> activate;
};

TEST_F(WindowBehaviourTest, AnotherApplicationBecomingActiveIsReportedOnce)
{
    const Activation activations[] = {
        {"a click in it", true,
         [](unsigned long w) {
             const auto topLeft = Xwininfo(w);
             return topLeft && ClickAt(topLeft->topLeft + QPoint(100, 75));
         }},
        {"a request to the window manager", true,
         [](unsigned long w) {
             return Xdo({"windowactivate", "--sync", QString::number(w)});
         }},
        {"a plain focus change", false,
         [](unsigned long w) {
             return Xdo({"windowfocus", "--sync", QString::number(w)});
         }},
    };
    int started = 0;
    for (const Activation& activation : activations) {
        SCOPED_TRACE(activation.name);
        // Without a manager nobody focuses a clicked window or honours a request.
        if (activation.needsWindowManager && !WindowManagerRuns())
            continue;
        // A window of its own for each way: a manager that still counts the window of the
        // previous way as active (ours, taken by a bypassing window, is not managed) may
        // ignore a request to activate it again.
        ForeignWindow other;
        ASSERT_TRUE(other.Start(QStringLiteral("OtherApplication%1").arg(++started)));
        ActivateButton();
        QTest::qWait(kSettleMs);
        QSignalSpy others(mSystem.get(), &IWindowSystem::OtherApplicationActivated);
        ASSERT_TRUE(activation.activate(other.Id()));
        // Now and then xfwm4 leaves the request unanswered after our bypassing window took
        // the focus, asked again or not (the focus stays with us, no window is active): with
        // no activation there is nothing to report. Other managers and ways cover the report.
        if (!QTest::qWaitFor([&other] { return FocusedWindow() == other.Id(); }, 3000)) {
            EXPECT_EQ(others.count(), 0);
            std::printf("note: the window manager did not activate the window (%s)\n",
                        activation.name);
            continue;
        }
        EXPECT_TRUE(QTest::qWaitFor([&others] { return others.count() > 0; }, 3000));
        QTest::qWait(kSettleMs);
        EXPECT_EQ(others.count(), 1);
    }
}

TEST_F(WindowBehaviourTest, ActivationWithoutAPressTakesTheFocusBack)
{
    ShowPanel();
    ForeignWindow other;
    ASSERT_TRUE(other.Start(QStringLiteral("ActiveApplication")));
    ActivateButton();
    ASSERT_TRUE(Xdo({"windowfocus", "--sync", QString::number(other.Id())}));
    ASSERT_TRUE(QTest::qWaitFor([&other] { return FocusedWindow() == other.Id(); }));
    QTest::qWait(kSettleMs);

    mSystem->Activate(mPanel.get());
    EXPECT_TRUE(QTest::qWaitFor([this] { return FocusedWindow() == mPanel->winId(); }));
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == mPanel.get(); }));
}

TEST_F(WindowBehaviourTest, StaysAboveAWindowRaisedLater)
{
    ShowPanel();
    ForeignWindow other;
    ASSERT_TRUE(other.Start(QStringLiteral("CoveringApplication")));
    // Over the button's strip and the panel, then raised by a click.
    ASSERT_TRUE(Xdo({"windowmove", "--sync", QString::number(other.Id()), "250", "0"}));
    const auto otherTopLeft = Xwininfo(other.Id());
    ASSERT_TRUE(otherTopLeft);
    ASSERT_TRUE(ClickAt(otherTopLeft->topLeft + QPoint(150, 100)));
    // Some managers raise a clicked frame to the very top (openbox keeps its frames below the
    // windows it does not manage); do what they do.
    const xcb_window_t frame = TopLevelOf(static_cast<xcb_window_t>(other.Id()));
    ASSERT_TRUE(Xdo({"windowraise", QString::number(frame)}));
    auto above = [&](WId ours) {
        const std::vector<xcb_window_t> order = StackingOrder();
        const auto at = [&order](xcb_window_t w) {
            return std::find(order.begin(), order.end(), w) - order.begin();
        };
        return at(static_cast<xcb_window_t>(ours)) > at(frame);
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return above(mButton->winId()); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return above(mPanel->winId()); }, 2000));
}

/** A window that takes a dropped URI list and answers a link, as the panel does. */
class DropTarget final : public QWidget
{
public:
    QList<QUrl> mDropped;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasUrls()) {
            event->setDropAction(Qt::LinkAction);
            event->accept();
        }
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    }
    void dropEvent(QDropEvent* event) override
    {
        mDropped = event->mimeData()->urls();
        event->setDropAction(Qt::LinkAction);
        event->accept();
    }
};

TEST_F(WindowBehaviourTest, UriListDragFromAnotherProgramDrops)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QList<QUrl> urls = {QUrl::fromLocalFile(folder.filePath("a file.txt")),
                              QUrl::fromLocalFile(folder.filePath("ünï.desktop")),
                              QUrl(QStringLiteral("trash:///"))};
    QStringList arguments;
    for (const QUrl& url : urls)
        arguments.append(url.toString(QUrl::FullyEncoded));

    struct Target
    {
        const char* name;
        bool edge;
    };
    for (const Target& kind : {Target{"a managed window", false}, Target{"an edge window", true}}) {
        SCOPED_TRACE(kind.name);
        QProcess source;
        source.start(QStringLiteral(PELLAVO_DRAG_SOURCE), arguments);
        ASSERT_TRUE(source.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor([&source] { return source.canReadLine(); }, 10000));
        const QString ready = QString::fromLocal8Bit(source.readLine()).trimmed();
        ASSERT_TRUE(ready.startsWith(QStringLiteral("ready ")));
        const WId sourceId = ready.section(' ', 1).toULong();
        // The manager may still be placing it; wait until it stays put.
        std::optional<XwininfoReport> sourceAt;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const auto before = Xwininfo(sourceId);
            QTest::qWait(100);
            sourceAt = Xwininfo(sourceId);
            return before && sourceAt && sourceAt->viewable && before->topLeft == sourceAt->topLeft;
        }));

        DropTarget target;
        target.setAcceptDrops(true);
        target.setFixedSize(300, 300);
        if (kind.edge)
            mSystem->MakeEdgeWindow(&target);
        target.move(700, 500);
        target.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
        QTest::qWait(300);
        const auto targetAt = Xwininfo(target.winId());
        ASSERT_TRUE(targetAt);

        const QPoint s = sourceAt->topLeft + QPoint(60, 60);
        const QPoint t = targetAt->topLeft + QPoint(150, 150);
        const auto move = MovePointer;
        ASSERT_TRUE(move(s));
        ASSERT_TRUE(Xdo({"mousedown", "1"}));
        QTest::qWait(200);
        ASSERT_TRUE(move(s + QPoint(20, 20)));
        QTest::qWait(200);
        ASSERT_TRUE(move(t));
        QTest::qWait(200);
        ASSERT_TRUE(move(t + QPoint(4, 4)));
        QTest::qWait(200);
        ASSERT_TRUE(Xdo({"mouseup", "1"}));

        EXPECT_TRUE(QTest::qWaitFor([&] { return !target.mDropped.isEmpty(); }, 5000));
        EXPECT_EQ(QUrl::toStringList(target.mDropped).join(' ').toStdString(),
                  QUrl::toStringList(urls).join(' ').toStdString());
        EXPECT_TRUE(QTest::qWaitFor([&source] { return source.canReadLine(); }, 5000));
        EXPECT_EQ(source.readLine().trimmed().toStdString(), "finished link");
        source.kill();
        source.waitForFinished(2000);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return Pellavo::Testing::RunXTests<QApplication>(argc, argv);
}
