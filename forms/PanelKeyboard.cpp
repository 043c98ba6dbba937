// Keys of the panel: the query, the selection, the focused group, launching and menus.

#include "forms/PanelKeyboard.h"

#include "forms/FindField.h"
#include "forms/IPanelHost.h"
#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "toolkit/logging/Log.h"
#include "toolkit/logging/ScopeTrace.h"
#include "views/LinkGroupView.h"
#include "views/PellavoView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegion>
#include <QToolButton>

namespace Pellavo::Forms {

using Views::PanelFinder;

namespace {

// Where the field stands: its right edge this far left of the client's right edge (left of
// the stick button), its bottom edge on the buttons' bottom edge.
constexpr int kFieldRightMargin = 37 + 23 + 8;
constexpr int kFieldBottomMargin = 2;

/** The query without its last character (a surrogate pair counts as one). */
QString WithoutLastCharacter(const QString& text)
{
    qsizetype size = text.size() - 1;
    if (size > 0 && text.at(size).isLowSurrogate() && text.at(size - 1).isHighSurrogate())
        --size;
    return text.left(qMax<qsizetype>(0, size));
}

/** Calls the slot when it goes out of scope, after every way out of a key's handling. */
class ChangeNotice final
{
public:
    explicit ChangeNotice(const Corvex::Lang::CallableSlot<void()>& slot) : mSlot(slot) {}
    ~ChangeNotice()
    {
        if (mSlot)
            mSlot();
    }
    ChangeNotice(const ChangeNotice&) = delete;
    ChangeNotice& operator=(const ChangeNotice&) = delete;

private:
    const Corvex::Lang::CallableSlot<void()>& mSlot;
};

bool IsTypedText(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!c.isPrint() && !c.isSurrogate())
            return false;
    }
    return true;
}

} // namespace

PanelKeyboard::PanelKeyboard(IPanelHost& panel, Views::PellavoView& root)
    : mPanel(panel), mFinder(root), mField(new FindField(panel.Client()))
{
    mFinder.mOnInvalidate = [this](const QRegion& area) { mPanel.Client()->update(area); };
}

bool PanelKeyboard::KeyPress(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const bool shift = (modifiers & Qt::ShiftModifier) != 0;
    const int key = event->key();
    const bool isMenuKey = key == Qt::Key_Menu || (key == Qt::Key_F10 && shift);
    const bool isKnown = key == Qt::Key_Escape || key == Qt::Key_Backspace ||
                         key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Left ||
                         key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
                         key == Qt::Key_Tab || key == Qt::Key_Backtab || isMenuKey ||
                         IsTypedText(event->text());
    if (!isKnown)
        return false;

    SCOPE_TRACE("TMainForm::FormKeyDown");
    Corvex::Common::Logging::LogInf("TMainForm::FormKeyDown", Corvex::Common::Logging::kUserMarker);
    // Whatever the key changed is told once it is done.
    const ChangeNotice notice(mOnChanged);
    switch (key) {
    case Qt::Key_Escape:
        if (!mFinder.Query().isEmpty()) {
            SetQuery(QString());
        } else {
            // A second Esc asks for the panel to go as a click does: a pinned panel stays.
            Reset();
            if (mOnHiding)
                mOnHiding();
            mPanel.RequestToHide();
        }
        return true;
    case Qt::Key_Backspace:
        SetQuery(WithoutLastCharacter(mFinder.Query()));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Launch();
        return true;
    case Qt::Key_Left:
        mFinder.MoveSelection(PanelFinder::Move::Left);
        return true;
    case Qt::Key_Right:
        mFinder.MoveSelection(PanelFinder::Move::Right);
        return true;
    case Qt::Key_Up:
        mFinder.MoveSelection(PanelFinder::Move::Up);
        return true;
    case Qt::Key_Down:
        mFinder.MoveSelection(PanelFinder::Move::Down);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        mFinder.MoveFocus(key == Qt::Key_Tab && !shift);
        if (mOnTab)
            mOnTab();
        return true;
    default:
        break;
    }
    if (isMenuKey) {
        ShowContextMenu();
        return true;
    }
    InputMethodCommit(event->text());
    return true;
}

void PanelKeyboard::InputMethodCommit(const QString& text)
{
    // Blanks before the first word find nothing and would only show an empty field.
    if (mFinder.Query().isEmpty() && text.trimmed().isEmpty())
        return;
    const ChangeNotice notice(mOnChanged);
    SetQuery(mFinder.Query() + text);
}

void PanelKeyboard::SetQuery(const QString& query)
{
    mFinder.SetQuery(query);
    mField->SetQuery(query, mFinder.HasMatch());
    PlaceField();
}

void PanelKeyboard::Reset()
{
    mFinder.Reset();
    mField->SetQuery(QString(), true);
}

void PanelKeyboard::PlaceField()
{
    const QWidget* client = mPanel.Client();
    mField->move(client->width() - kFieldRightMargin - mField->width(),
                 client->height() - kFieldBottomMargin - mField->height());
}

void PanelKeyboard::Launch()
{
    const PanelFinder::Target target = mFinder.LaunchTarget();
    LaunchShortcut(target.view, target.index);
}

void PanelKeyboard::LaunchShortcut(Views::LinkGroupView* view, int index)
{
    if (view == nullptr || view->mGroup == nullptr || index < 0 || index >= view->mGroup->Count())
        return;
    Model::LinkItemModel* item = view->mGroup->Item(index);
    // As a click on the shortcut does: the panel is asked to go, then the target starts.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    mPanel.RequestToHide();
    item->Launch();
    QGuiApplication::restoreOverrideCursor();
    Reset();
}

void PanelKeyboard::ShowContextMenu()
{
    const PanelFinder::Target selected = mFinder.Selection();
    if (selected.view != nullptr) {
        OpenShortcutMenu(selected.view, selected.index);
        return;
    }
    if (Views::LinkGroupView* group = mFinder.FocusedGroup()) {
        OpenGroupMenu(group);
        return;
    }
    const QWidget* client = mPanel.Client();
    mPanel.OnPellavoViewContextMenu(&mPanel.RootView(),
                                    {client->width() / 2, client->height() / 2});
}

void PanelKeyboard::OpenShortcutMenu(Views::LinkGroupView* view, int index)
{
    const Views::TRect cell = view->GetCellRect(index);
    // Below the cell, so the menu leaves the shortcut in sight.
    mPanel.OnLinkItemContextMenu(view, index, {cell.Left, cell.Bottom});
}

void PanelKeyboard::OpenGroupMenu(Views::LinkGroupView* view)
{
    const Views::TRect inner = view->GetInnerRect();
    mPanel.OnLinkGroupViewContextMenu(view, {inner.Left + 8, inner.Top + 8});
}

} // namespace Pellavo::Forms
