// A drag source for end-to-end tests: a small window that starts an XDND drag of the file URIs
// given on its command line (text/uri-list) when pressed, so xdotool can drop them anywhere.
//
//   DragSource [--copy-or-move] URI...
//
// It offers copy, move and link, proposing copy. With --copy-or-move it offers only copy and
// move, proposing move, and deletes the dragged local files when the target answers move, as
// a file manager does.
//
// Prints "ready <window id>" once its window is mapped, and "finished <action>" (copy, move,
// link or ignore) after every drag. It ends when its window is closed or it is killed.
//
// xdotool must pause between the steps, or the drag sees no motion and drops nothing. This
// sequence works under Xvfb and openbox (source at S, target at T):
//   xdotool mousemove --sync Sx Sy ; xdotool mousedown 1 ; sleep 0.2
//   xdotool mousemove --sync Sx+20 Sy+20 ; sleep 0.2
//   xdotool mousemove --sync Tx Ty ; sleep 0.2
//   xdotool mousemove --sync Tx+4 Ty+4 ; sleep 0.2
//   xdotool mouseup 1
// The second move over the target gives it a position message it can answer before the drop;
// one chained xdotool command with the same steps but no pauses drops nothing.

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

const char* ActionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return "copy";
    case Qt::MoveAction:
        return "move";
    case Qt::LinkAction:
        return "link";
    default:
        return "ignore";
    }
}

class DragSourceWindow final : public QWidget
{
public:
    DragSourceWindow(QList<QUrl> urls, bool copyOrMove)
        : mUrls(std::move(urls)), mCopyOrMove(copyOrMove)
    {
        setWindowTitle(QStringLiteral("DragSource"));
        setFixedSize(120, 120);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::darkGreen);
        setPalette(palette);
        setAutoFillBackground(true);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(mUrls);
        drag->setMimeData(data);
        const Qt::DropAction action =
            mCopyOrMove
                ? drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction)
                : drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        if (mCopyOrMove && action == Qt::MoveAction) {
            for (const QUrl& url : std::as_const(mUrls)) {
                if (url.isLocalFile())
                    QFile::remove(url.toLocalFile());
            }
        }
        std::printf("finished %s\n", ActionName(action));
        std::fflush(stdout);
    }

    void showEvent(QShowEvent*) override
    {
        // Once: under Debian 13's mutter the window is shown a second time.
        if (mShown)
            return;
        mShown = true;
        QTimer::singleShot(0, this, [this] {
            std::printf("ready %llu\n", static_cast<unsigned long long>(winId()));
            std::fflush(stdout);
        });
    }

private:
    QList<QUrl> mUrls;
    bool mCopyOrMove;
    bool mShown = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<QUrl> urls;
    QStringList arguments = QApplication::arguments().mid(1);
    const bool copyOrMove = arguments.removeAll(QStringLiteral("--copy-or-move")) > 0;
    for (const QString& argument : std::as_const(arguments))
        urls.append(QUrl(argument));
    if (urls.isEmpty()) {
        std::fprintf(stderr, "usage: DragSource [--copy-or-move] URI...\n");
        return 2;
    }
    DragSourceWindow window(urls, copyOrMove);
    window.show();
    return app.exec();
}
