/*
 * Implements a Win32-style tree control on a QTreeWidget. The class registered as "SysTreeView32"
 * creates a CTreeWidget, answers TVM_ messages in TreeProc, and reports TVN_ and NM_ notifications
 * to the window through AfxSendNotify. An HTREEITEM is the address of its QTreeWidgetItem, and
 * every handle a message brings is resolved with Find against the widget's set of live items, so a
 * handle of a deleted item fails instead of being followed. Each item keeps its lParam and both
 * image indexes in data roles of column 0, and its icon is refreshed from the image list whenever
 * the current item or the list changes. CTreeCtrl's methods only fill the message structures and
 * Send them.
 */
#include "mfc/TreeCtrl.h"

#include "mfc/ControlsPrivate.h"
#include "mfc/EditCtl.h"
#include "mfc/Gdi.h"
#include "mfc/ImageList.h"
#include "mfc/WndPrivate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <memory>
#include <unordered_set>

using namespace ControlPriv;

namespace
{
// Knows its live items, so a handle of a deleted one is refused rather than followed.
class CTreeWidget : public QTreeWidget
{
public:
    explicit CTreeWidget(QWidget* parent) : QTreeWidget(parent) {}

    // The handle is cast back to an item pointer, but it is returned only when the set holds it;
    // looking it up never dereferences it, so a stale or made-up handle just gives null.
    QTreeWidgetItem* Find(HTREEITEM h) const
    {
        auto* item = reinterpret_cast<QTreeWidgetItem*>(h);
        return m_live.count(item) ? item : nullptr;
    }
    // Drops the item and its whole subtree from the live set, and clears the drop target and the
    // edited item if they are among them, so no field keeps a pointer into a subtree that is about
    // to go. It walks the children, so it must run before the item is deleted.
    void Forget(QTreeWidgetItem* item)
    {
        if (item == dropItem)
            dropItem = nullptr;
        if (item == editItem)
            editItem = nullptr;
        m_live.erase(item);
        for (int i = 0; i < item->childCount(); ++i)
            Forget(item->child(i));
    }
    // Only Insert calls it, once for each item it creates.
    void Remember(QTreeWidgetItem* item) { m_live.insert(item); }

    // The mouse reaches the control's window as messages too (client coordinates); a right
    // click tells the parent NM_RCLICK, and a press dragged beyond the start distance begins a
    // drag (TVN_BEGINDRAG, or TVN_BEGINRDRAG with the right button).
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // The menu request goes to the window as WM_CONTEXTMENU (as after a right click its parent left
    // unanswered), never on to the widgets around the control.
    void contextMenuEvent(QContextMenuEvent* e) override;
    // True when the window asks Qt to go on with the event.
    bool ForwardMouse(QMouseEvent* e, UINT message);
    // In viewport coordinates, as itemAt takes them; the viewport's offset is added only when the
    // point is reported to the window.
    QPoint pressPos;
    // NoButton while no press is held; the release resets it, which also stops any drag from
    // beginning on later moves.
    Qt::MouseButton pressButton = Qt::NoButton;
    // May be null (a press below the last row), and may be deleted before the move that would drag
    // it, so it is checked with Find first.
    QTreeWidgetItem* pressItem = nullptr;
    // Set once the begin-drag notification has gone, so a press begins at most one drag and its
    // release is not taken as a click.
    bool dragBegun = false;
    // Answers TVM_GETCOUNT: items at every depth, not only the top level.
    size_t LiveCount() const { return m_live.size(); }
    HIMAGELIST ImageList() const { return m_hImageList; }
    // Only stores the handle; TVM_SETIMAGELIST then sets the icon size and shows the icons again.
    void SetImageList(HIMAGELIST hList) { m_hImageList = hList; }

    // The label being edited, and its edit control.
    QTreeWidgetItem* editItem = nullptr;
    // Non-null exactly while a label edit is open; EndLabelEdit clears it.
    HWND hEdit = nullptr;
    // Guards EndLabelEdit against being entered again by what it triggers itself (hiding the edit,
    // the parent's handler) while it runs.
    bool ending = false;
    // The drop target shown while dragging.
    QTreeWidgetItem* dropItem = nullptr;

private:
    // The tree never frees it; it is the handle the caller passed.
    HIMAGELIST m_hImageList = nullptr;
    // Every item Insert has made that neither Delete nor a clear has forgotten.
    std::unordered_set<QTreeWidgetItem*> m_live;
};

// The item's address is the handle; Find is the way back, and only for live items.
HTREEITEM Handle(QTreeWidgetItem* item)
{
    return reinterpret_cast<HTREEITEM>(item);
}

// The lParam, kept as a qulonglong in Qt::UserRole; a null item gives 0, so notifications can pass
// a missing old or new item.
DWORD_PTR DataOf(const QTreeWidgetItem* item)
{
    return item ? DWORD_PTR(item->data(0, Qt::UserRole).toULongLong()) : 0;
}

// The two image indexes live in further roles of column 0; an item inserted without them has 0 for
// each.
const int kImageRole = Qt::UserRole + 1;
const int kSelectedImageRole = Qt::UserRole + 2;

// Shows the item's image of the control's list (the selected image while it is current).
void ShowImage(const CTreeWidget* tree, QTreeWidgetItem* item)
{
    // An item with image 3 and selected image 5 shows list image 5 while it is current and 3
    // otherwise; an index with no image in the list (GetImage gives null) clears the icon.
    const int role = item == tree->currentItem() ? kSelectedImageRole : kImageRole;
    const QPixmap* image = CImageList::GetImage(tree->ImageList(), item->data(0, role).toInt());
    item->setIcon(0, image ? QIcon(*image) : QIcon());
}

// The item and its whole subtree, used when the image list changes under the tree.
void ShowImages(const CTreeWidget* tree, QTreeWidgetItem* item)
{
    ShowImage(tree, item);
    for (int i = 0; i < item->childCount(); ++i)
        ShowImages(tree, item->child(i));
}

// Only the bold and expanded bits are applied, each only when its mask bit is set; selection goes
// through TVM_SELECTITEM instead.
void SetState(QTreeWidgetItem* item, UINT state, UINT mask)
{
    if (mask & TVIS_BOLD)
    {
        QFont font = item->font(0);
        font.setBold(state & TVIS_BOLD);
        item->setFont(0, font);
    }
    if (mask & TVIS_EXPANDED)
        item->setExpanded(state & TVIS_EXPANDED);
}

// The window text is ignored, and of the style only TVS_LINESATROOT changes the widget: without it
// top-level items show no expand decoration.
QWidget* CreateTree(const CString&, DWORD dwStyle, QWidget* pParent)
{
    auto* tree = new CTreeWidget(pParent);
    tree->setColumnCount(1);
    tree->header()->hide();
    tree->setRootIsDecorated(dwStyle & TVS_LINESATROOT);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setUniformRowHeights(true);
    return tree;
}

// A null parent stands for the top level, here and in ChildAt.
int ChildCount(QTreeWidget* tree, QTreeWidgetItem* parent)
{
    return parent ? parent->childCount() : tree->topLevelItemCount();
}

QTreeWidgetItem* ChildAt(QTreeWidget* tree, QTreeWidgetItem* parent, int i)
{
    return parent ? parent->child(i) : tree->topLevelItem(i);
}

HTREEITEM Insert(CTreeWidget* tree, const TVINSERTSTRUCTW* ins)
{
    if (!ins)
        return nullptr;
    QTreeWidgetItem* parent = nullptr;
    // Null and TVI_ROOT both mean the top level; a parent handle that is not live makes the insert
    // fail with null.
    if (ins->hParent && ins->hParent != TVI_ROOT)
    {
        parent = tree->Find(ins->hParent);
        if (!parent)
            return nullptr;
    }
    // Without TVIF_TEXT, or with a null pointer, the label is empty.
    const QString text =
        (ins->item.mask & TVIF_TEXT) && ins->item.pszText ? ToQt(ins->item.pszText) : QString();
    const int count = ChildCount(tree, parent);
    // The end is the default, for TVI_LAST and also for an hInsertAfter that is not live or is not
    // a child of this parent. After a sibling at index 2 the new item goes to index 3, right
    // behind it.
    int index = count;
    if (ins->hInsertAfter == TVI_FIRST)
        index = 0;
    else if (ins->hInsertAfter == TVI_SORT)
        index = InsertPosition(
            count, -1, true, [tree, parent](int i) { return ChildAt(tree, parent, i)->text(0); }, text);
    else if (QTreeWidgetItem* after = tree->Find(ins->hInsertAfter); after && after->parent() == parent)
        index = (parent ? parent->indexOfChild(after) : tree->indexOfTopLevelItem(after)) + 1;
    auto* item = new QTreeWidgetItem(QStringList(text));
    // Without TVIF_PARAM the stored lParam is 0.
    item->setData(
        0, Qt::UserRole,
        QVariant::fromValue<qulonglong>((ins->item.mask & TVIF_PARAM) ? qulonglong(ins->item.lParam) : 0));
    item->setData(0, kImageRole, (ins->item.mask & TVIF_IMAGE) ? ins->item.iImage : 0);
    item->setData(0, kSelectedImageRole,
                  (ins->item.mask & TVIF_SELECTEDIMAGE) ? ins->item.iSelectedImage : 0);
    // The expanded bit of the insert struct is masked out, so only bold is taken from it here.
    if (ins->item.mask & TVIF_STATE)
        SetState(item, ins->item.state, ins->item.stateMask & ~TVIS_EXPANDED);
    if (parent)
        parent->insertChild(index, item);
    else
        tree->insertTopLevelItem(index, item);
    // Remembered only once it is in the tree, then given its icon, which depends on whether it is
    // current.
    tree->Remember(item);
    ShowImage(tree, item);
    return Handle(item);
}

BOOL Delete(CTreeWidget* tree, HTREEITEM h)
{
    // Null or TVI_ROOT empties the whole tree and answers TRUE even when it was already empty;
    // every top-level subtree is forgotten before clear deletes them.
    if (!h || h == TVI_ROOT)
    {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            tree->Forget(tree->topLevelItem(i));
        tree->clear();
        return TRUE;
    }
    QTreeWidgetItem* item = tree->Find(h);
    if (!item)
        return FALSE;
    tree->Forget(item);
    // Deleting the item removes it and its children from the tree; Forget has already dropped all
    // of them from the live set.
    delete item;
    return TRUE;
}

QTreeWidgetItem* Next(CTreeWidget* tree, QTreeWidgetItem* item, UINT code)
{
    // A null item answers TVGN_ROOT and TVGN_CHILD with the first top-level item; for the codes
    // that need an item it gives null, as does any unknown code.
    switch (code)
    {
    case TVGN_ROOT:
        return tree->topLevelItem(0);
    case TVGN_CARET:
        return tree->currentItem();
    case TVGN_DROPHILITE:
        return tree->dropItem;
    case TVGN_CHILD:
        if (!item)
            return tree->topLevelItem(0);
        return item->child(0);
    case TVGN_PARENT:
        return item ? item->parent() : nullptr;
    case TVGN_NEXTVISIBLE:
        return item ? tree->itemBelow(item) : nullptr;
    case TVGN_PREVIOUSVISIBLE:
        return item ? tree->itemAbove(item) : nullptr;
    case TVGN_NEXT:
    case TVGN_PREVIOUS:
    {
        if (!item)
            return nullptr;
        QTreeWidgetItem* parent = item->parent();
        const int i = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
        // Siblings by index under the same parent: TVGN_PREVIOUS at index 0 gives j = -1 and
        // TVGN_NEXT on the last child gives j = count, both null.
        const int j = code == TVGN_NEXT ? i + 1 : i - 1;
        return (j >= 0 && j < ChildCount(tree, parent)) ? ChildAt(tree, parent, j) : nullptr;
    }
    default:
        return nullptr;
    }
}

BOOL GetItemFields(CTreeWidget* tree, TVITEMW* tv)
{
    QTreeWidgetItem* item = tv ? tree->Find(tv->hItem) : nullptr;
    if (!item)
        return FALSE;
    // The copy is cut to fit with its terminator: with cchTextMax 4 and text "abcdef", n = 3 and
    // "abc" is written. GetItemText relies on this to tell when to grow its buffer.
    if ((tv->mask & TVIF_TEXT) && tv->pszText && tv->cchTextMax > 0)
    {
        const CString text = FromQt(item->text(0));
        const int n = std::min(text.GetLength(), tv->cchTextMax - 1);
        std::copy_n(text.GetString(), n, tv->pszText);
        tv->pszText[n] = L'\0';
    }
    if (tv->mask & TVIF_PARAM)
        tv->lParam = LPARAM(DataOf(item));
    // The state is built from the item whatever stateMask asks for; selection is Qt's own, and
    // drop highlight is whether it is the current drop target.
    if (tv->mask & TVIF_STATE)
        tv->state = (item == tree->dropItem ? TVIS_DROPHILITED : 0) |
                    (item->isExpanded() ? TVIS_EXPANDED : 0) | (item->isSelected() ? TVIS_SELECTED : 0) |
                    (item->font(0).bold() ? TVIS_BOLD : 0);
    if (tv->mask & TVIF_IMAGE)
        tv->iImage = item->data(0, kImageRole).toInt();
    if (tv->mask & TVIF_SELECTEDIMAGE)
        tv->iSelectedImage = item->data(0, kSelectedImageRole).toInt();
    // 1 for any number of children, 0 for none.
    if (tv->mask & TVIF_CHILDREN)
        tv->cChildren = item->childCount() ? 1 : 0;
    return TRUE;
}

BOOL SetItemFields(CTreeWidget* tree, const TVITEMW* tv)
{
    QTreeWidgetItem* item = tv ? tree->Find(tv->hItem) : nullptr;
    if (!item)
        return FALSE;
    // A null text pointer leaves the label as it is even with TVIF_TEXT.
    if ((tv->mask & TVIF_TEXT) && tv->pszText)
        item->setText(0, ToQt(tv->pszText));
    if (tv->mask & TVIF_PARAM)
        item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(qulonglong(tv->lParam)));
    if (tv->mask & TVIF_IMAGE)
        item->setData(0, kImageRole, tv->iImage);
    if (tv->mask & TVIF_SELECTEDIMAGE)
        item->setData(0, kSelectedImageRole, tv->iSelectedImage);
    if (tv->mask & TVIF_STATE)
        SetState(item, tv->state, tv->stateMask);
    // The icon is shown again in every case, since the image indexes may have changed.
    ShowImage(tree, item);
    return TRUE;
}

// Tells the parent; its answer (nonzero vetoes an opening).
LRESULT NotifyTree(HWND hWnd, UINT code, UINT action, QTreeWidgetItem* oldItem, QTreeWidgetItem* newItem)
{
    // Both items carry a handle and an lParam; a missing item gives a null handle and 0.
    NMTREEVIEWW nm = {};
    nm.action = action;
    nm.itemOld.mask = nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
    nm.itemOld.hItem = Handle(oldItem);
    nm.itemOld.lParam = LPARAM(DataOf(oldItem));
    nm.itemNew.hItem = Handle(newItem);
    nm.itemNew.lParam = LPARAM(DataOf(newItem));
    return AfxSendNotify(hWnd, code, &nm.hdr);
}

bool CTreeWidget::ForwardMouse(QMouseEvent* e, UINT message)
{
    // The window of the control, or the nearest one above it; with none, or with message 0, Qt
    // goes on with the event as usual.
    const HWND hWnd = AfxWindowAtOrAbove(this);
    AfxNoteCursorPos(e->globalPosition().toPoint());
    if (!hWnd || !message)
        return true;
    AfxQtEntry entry;
    // Viewport to client coordinates: with the viewport at (1,1) inside the frame, viewport point
    // (10,5) becomes client (11,6).
    const QPoint p = viewport()->geometry().topLeft() + e->position().toPoint();
    WPARAM keys = 0;
    if (e->buttons() & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (e->modifiers() & Qt::ControlModifier)
        keys |= MK_CONTROL;
    if (e->modifiers() & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    return AfxForwardEvent(hWnd, message, keys, MAKELPARAM(p.x(), p.y()));
}

void CTreeWidget::mousePressEvent(QMouseEvent* e)
{
    // The press is recorded for drag detection before anything else runs.
    pressPos = e->position().toPoint();
    pressButton = e->button();
    pressItem = itemAt(pressPos);
    dragBegun = false;
    const UINT message = e->button() == Qt::RightButton  ? WM_RBUTTONDOWN
                         : e->button() == Qt::LeftButton ? WM_LBUTTONDOWN
                                                         : 0;
    // A right press never reaches QTreeWidget, so it does not move the current item; a left press
    // reaches it only if the window lets it go on, and other buttons go to it without any message.
    if ((!message || ForwardMouse(e, message)) && e->button() != Qt::RightButton)
        QTreeWidget::mousePressEvent(e);
}

void CTreeWidget::mouseMoveEvent(QMouseEvent* e)
{
    const HWND hWnd = AfxWindowAtOrAbove(this);
    // A drag begins once, for a pressed item still live, when the cursor has moved the start-drag
    // distance in Manhattan length: with a distance of 10 a move of (6,4) begins it and (5,4) does
    // not.
    if (pressButton != Qt::NoButton && !dragBegun && pressItem && Find(Handle(pressItem)) &&
        (e->position().toPoint() - pressPos).manhattanLength() >= QApplication::startDragDistance())
    {
        dragBegun = true;
        AfxQtEntry entry;
        NMTREEVIEWW nm = {};
        nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
        nm.itemNew.hItem = Handle(pressItem);
        nm.itemNew.lParam = LPARAM(DataOf(pressItem));
        // ptDrag is the press point, not the current one, in client coordinates.
        const QPoint p = viewport()->geometry().topLeft() + pressPos;
        nm.ptDrag = {p.x(), p.y()};
        if (hWnd)
            AfxSendNotify(hWnd, pressButton == Qt::RightButton ? TVN_BEGINRDRAGW : TVN_BEGINDRAGW, &nm.hdr);
    }
    // Qt's own rubber-band and drag handling stays out: the window drives drags.
    ForwardMouse(e, WM_MOUSEMOVE);
}

void CTreeWidget::mouseReleaseEvent(QMouseEvent* e)
{
    const bool right = e->button() == Qt::RightButton;
    // A click needs the same button that pressed and no drag begun; pressButton is cleared before
    // anything else so no later move begins a drag.
    const bool click = pressButton == e->button() && !dragBegun;
    pressButton = Qt::NoButton;
    const HWND hWnd = AfxWindowAtOrAbove(this);
    if (right && click && hWnd)
    {
        AfxQtEntry entry;
        NMHDR hdr = {};
        // Unanswered, the click asks for the window's menu.
        if (!AfxSendNotify(hWnd, NM_RCLICK, &hdr) && ::IsWindow(hWnd))
        {
            // Screen coordinates, with the control's own handle as wParam.
            const QPoint screen = e->globalPosition().toPoint();
            AfxForwardEvent(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd),
                            MAKELPARAM(screen.x(), screen.y()));
        }
    }
    // The handlers above may have destroyed the window; the release then goes no further.
    if (!::IsWindow(hWnd))
        return;
    const bool base = ForwardMouse(e, right                           ? WM_RBUTTONUP
                                      : e->button() == Qt::LeftButton ? WM_LBUTTONUP
                                                                      : 0);
    // A right release never reaches QTreeWidget, matching the press.
    if (base && !right)
        QTreeWidget::mouseReleaseEvent(e);
}

void CTreeWidget::contextMenuEvent(QContextMenuEvent* e)
{
    // Accepted first, so the request never goes on to the widgets around the control, not even
    // when it is a mouse request that is ignored here.
    e->accept();
    // A right click asks through NM_RCLICK (on its release); only the keyboard asks here.
    if (e->reason() != QContextMenuEvent::Keyboard)
        return;
    if (const HWND hWnd = AfxWindowAtOrAbove(this))
    {
        AfxQtEntry entry;
        // (-1, -1) marks a menu asked from the keyboard, with no point.
        AfxForwardEvent(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(-1, -1));
    }
}

// Opens or closes an item; an opening the parent vetoes leaves it closed.
BOOL ExpandItem(HWND hWnd, CTreeWidget* tree, QTreeWidgetItem* item, UINT action)
{
    // TVE_TOGGLE inverts the current state. Only an opening is asked with TVN_ITEMEXPANDING, a
    // closing never; opening an item that is already open is still notified and answered TRUE.
    const bool open = action == TVE_TOGGLE ? !item->isExpanded() : action == TVE_EXPAND;
    if (action != TVE_TOGGLE && action != TVE_EXPAND && action != TVE_COLLAPSE)
        return FALSE;
    if (open && NotifyTree(hWnd, TVN_ITEMEXPANDINGW, TVE_EXPAND, nullptr, item))
        return FALSE;
    // The handler may have deleted it.
    if (!tree->Find(Handle(item)))
        return FALSE;
    {
        // Blocked so the itemExpanded handler in ConnectTree does not notify the parent a second
        // time.
        const QSignalBlocker block(tree);
        item->setExpanded(open);
    }
    NotifyTree(hWnd, TVN_ITEMEXPANDEDW, open ? TVE_EXPAND : TVE_COLLAPSE, nullptr, item);
    return TRUE;
}

// --- Hit tests, drop target, label editing and sorting ------------------------------------------

// Client coordinates of the tree control (its viewport lies inside its frame).
QPoint ViewportOffset(const CTreeWidget* tree)
{
    return tree->viewport()->geometry().topLeft();
}

RECT ItemRect(const CTreeWidget* tree, QTreeWidgetItem* item, bool textOnly)
{
    // The whole row spans from x 0 across the viewport. Text only: with a visual rect starting at
    // 20, 16-pixel icons and text 50 wide, iconWidth is 20, so left is 40 and width 56.
    QRect r = tree->visualItemRect(item);
    if (!textOnly)
        r = QRect(0, r.top(), tree->viewport()->width(), r.height());
    else
    {
        // The label: after the indent and the icon, as wide as the text.
        const int iconWidth = item->icon(0).isNull() ? 0 : tree->iconSize().width() + 4;
        const int width = tree->fontMetrics().horizontalAdvance(item->text(0)) + 6;
        r = QRect(r.left() + iconWidth, r.top(), width, r.height());
    }
    r.translate(ViewportOffset(tree));
    // Right and bottom are exclusive, as in a RECT.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void HitTestItem(const CTreeWidget* tree, TVHITTESTINFO* info)
{
    info->hItem = nullptr;
    // pt is in client coordinates; above or below the viewport gives TVHT_ABOVE or TVHT_BELOW with
    // no item.
    const QPoint p = QPoint(int(info->pt.x), int(info->pt.y)) - ViewportOffset(tree);
    if (p.y() < 0)
    {
        info->flags = TVHT_ABOVE;
        return;
    }
    if (p.y() >= tree->viewport()->height())
    {
        info->flags = TVHT_BELOW;
        return;
    }
    // x is clamped to 0 for the lookup, so a point left of the viewport still finds its row and
    // then counts as indent.
    QTreeWidgetItem* item = tree->itemAt(QPoint(std::max(0, p.x()), p.y()));
    if (!item)
    {
        info->flags = TVHT_NOWHERE;
        return;
    }
    info->hItem = Handle(item);
    const QRect r = tree->visualItemRect(item);
    const int iconWidth = item->icon(0).isNull() ? 0 : tree->iconSize().width() + 4;
    // The same label geometry as ItemRect: with the rect at 20 and a 16-pixel icon, x 20 to 39 is
    // the icon, from 40 to the end of the text plus 6 the label, and beyond it the right side.
    const int textRight = r.left() + iconWidth + tree->fontMetrics().horizontalAdvance(item->text(0)) + 6;
    if (p.x() < r.left())
        info->flags = TVHT_ONITEMINDENT;
    else if (p.x() < r.left() + iconWidth)
        info->flags = TVHT_ONITEMICON;
    else if (p.x() < textRight)
        info->flags = TVHT_ONITEMLABEL;
    else
        info->flags = TVHT_ONITEMRIGHT;
}

void ShowDropTarget(CTreeWidget* tree, QTreeWidgetItem* item)
{
    // The previous target is cleared only if it is still live; null as the new one just clears.
    if (tree->dropItem && tree->Find(Handle(tree->dropItem)))
        tree->dropItem->setData(0, Qt::BackgroundRole, QVariant());
    tree->dropItem = item;
    if (item)
        item->setData(0, Qt::BackgroundRole, tree->palette().brush(QPalette::Highlight));
}

LRESULT NotifyDispInfo(HWND hWnd, UINT code, QTreeWidgetItem* item, LPWSTR text)
{
    NMTVDISPINFOW nm = {};
    nm.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_TEXT;
    nm.item.hItem = Handle(item);
    nm.item.lParam = LPARAM(DataOf(item));
    nm.item.pszText = text;
    // Counts the terminator; a null text gives 0.
    nm.item.cchTextMax = text ? int(std::wcslen(text)) + 1 : 0;
    return AfxSendNotify(hWnd, code, &nm.hdr);
}

// Ends the label edit: tells the parent the text (null when cancelled) and takes it when the
// parent answers nonzero. The edit control goes once its own signal has returned.
BOOL EndLabelEdit(HWND hWnd, CTreeWidget* tree, bool cancel, bool fromEdit)
{
    // No edit open, or already ending: FALSE and nothing done.
    if (!tree->hEdit || tree->ending)
        return FALSE;
    tree->ending = true;
    const HWND hEdit = tree->hEdit;
    QTreeWidgetItem* item = tree->editItem;
    // The text is read before the edit is hidden; a longer one is cut to fit the buffer.
    wchar_t buffer[1024] = {};
    ::GetWindowTextW(hEdit, buffer, 1023);
    if (QWidget* w = AfxWidgetFromHandle(hEdit))
        w->hide();
    // The item may have been deleted while it was edited; the parent is then not told.
    if (item && tree->Find(Handle(item)))
    {
        const LRESULT keep = NotifyDispInfo(hWnd, TVN_ENDLABELEDITW, item, cancel ? nullptr : buffer);
        // Checked again, because the parent's handler may delete the item.
        if (!cancel && keep && tree->Find(Handle(item)))
            item->setText(0, QString::fromWCharArray(buffer));
    }
    // Cleared only after the notification, so TVM_GETEDITCONTROL from the parent's handler still
    // finds the edit.
    tree->hEdit = nullptr;
    tree->editItem = nullptr;
    tree->ending = false;
    if (fromEdit)
        QTimer::singleShot(0, tree, [hEdit] { ::DestroyWindow(hEdit); });
    else
        ::DestroyWindow(hEdit);
    tree->setFocus();
    return TRUE;
}

// Escape in the label edit cancels it.
class CLabelEditKeys : public QObject
{
public:
    CLabelEditKeys(HWND hTree, CTreeWidget* tree, QObject* parent)
        : QObject(parent), m_hTree(hTree), m_tree(tree)
    {
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Escape is eaten so the line edit does not handle it as well; every other event goes on.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
        {
            AfxQtEntry entry;
            EndLabelEdit(m_hTree, m_tree, true, true);
            return true;
        }
        return false;
    }

private:
    HWND m_hTree;
    CTreeWidget* m_tree;
};

HWND BeginLabelEdit(HWND hWnd, CTreeWidget* tree, QTreeWidgetItem* item)
{
    // An edit still open is ended first, keeping its text; a null item then gives null.
    EndLabelEdit(hWnd, tree, false, false);
    // A nonzero answer to TVN_BEGINLABELEDIT vetoes; the item is looked up again since the handler
    // may have deleted it.
    if (!item || NotifyDispInfo(hWnd, TVN_BEGINLABELEDITW, item, nullptr))
        return nullptr;
    if (!tree->Find(Handle(item)))
        return nullptr;
    tree->scrollToItem(item);
    const RECT rc = ItemRect(tree, item, true);
    RECT edit = rc;
    // At least 120 wide: a label from 40 to 96 gets an edit from 40 to 160.
    edit.right = std::max(LONG(rc.right), LONG(rc.left + 120));
    CWnd* parent = CWnd::FromHandle(hWnd);
    // The edit is a child of the tree's own window, over its label, starting with the label's
    // text.
    const HWND hEdit = AfxCreateControl(L"Edit", item->text(0).toStdWString().c_str(),
                                        WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, edit, parent, 1);
    if (!hEdit)
        return nullptr;
    tree->hEdit = hEdit;
    tree->editItem = item;
    // Focus, Escape and the end of the edit are wired only for a QLineEdit; any other widget stays
    // open until a message ends it.
    if (auto* line = qobject_cast<QLineEdit*>(AfxWidgetFromHandle(hEdit)))
    {
        line->selectAll();
        line->setFocus();
        // The filter is parented to the line edit and goes with it.
        line->installEventFilter(new CLabelEditKeys(hWnd, tree, line));
        // editingFinished (Return, or focus lost) ends keeping the text; the line as context drops
        // the connection with it.
        QObject::connect(line, &QLineEdit::editingFinished, line,
                         [hWnd, tree]
                         {
                             AfxQtEntry entry;
                             EndLabelEdit(hWnd, tree, false, true);
                         });
    }
    return hEdit;
}

void SortItems(QTreeWidgetItem* parent, bool recursive,
               const std::function<bool(QTreeWidgetItem*, QTreeWidgetItem*)>& less)
{
    // The children are taken out and put back in sorted order; stable_sort keeps equal ones in
    // their old order.
    QList<QTreeWidgetItem*> children = parent->takeChildren();
    std::stable_sort(children.begin(), children.end(), less);
    parent->addChildren(children);
    if (recursive)
        for (QTreeWidgetItem* c : children)
            SortItems(c, true, less);
}

BOOL Sort(CTreeWidget* tree, HTREEITEM hParent, bool recursive,
          const std::function<bool(QTreeWidgetItem*, QTreeWidgetItem*)>& less)
{
    // Blocked so neither current-item nor expand signals reach the parent while items are moved.
    const QSignalBlocker block(tree);
    QTreeWidgetItem* current = tree->currentItem();
    // Taking items out closes them: their open state is put back afterwards.
    std::vector<std::pair<QTreeWidgetItem*, bool>> open;
    std::function<void(QTreeWidgetItem*)> note = [&](QTreeWidgetItem* i)
    {
        open.emplace_back(i, i->isExpanded());
        for (int k = 0; k < i->childCount(); ++k)
            note(i->child(k));
    };
    // Null or TVI_ROOT sorts the top level through the invisible root; a handle that is not live
    // gives FALSE with nothing moved.
    QTreeWidgetItem* parent =
        (!hParent || hParent == TVI_ROOT) ? tree->invisibleRootItem() : tree->Find(hParent);
    if (!parent)
        return FALSE;
    // Every item below the parent is noted, the whole depth even when not recursive, since nested
    // items are taken out with their parents.
    for (int k = 0; k < parent->childCount(); ++k)
        note(parent->child(k));
    SortItems(parent, recursive, less);
    for (const auto& [i, wasOpen] : open)
        i->setExpanded(wasOpen);
    // Put back because taking items out can move the current item.
    if (current)
        tree->setCurrentItem(current);
    return TRUE;
}

BOOL TreeProc(HWND hWnd, QWidget* pWidget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Messages it does not handle answer FALSE; handled ones set *pResult.
    auto* tree = dynamic_cast<CTreeWidget*>(pWidget);
    if (!tree)
        return FALSE;
    // lParam is looked up as an item for every message, also where it is a structure pointer; the
    // lookup does not dereference it, and such messages leave item unused.
    auto* item = tree->Find(reinterpret_cast<HTREEITEM>(lParam));
    LRESULT r = 0;
    switch (message)
    {
    case TVM_INSERTITEMW:
    {
        // Blocked so changes Qt makes to the current item during the insert (and the delete below)
        // send no TVN_SELCHANGED.
        const QSignalBlocker block(tree);
        r = LRESULT(Insert(tree, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam)));
        break;
    }
    case TVM_DELETEITEM:
    {
        const QSignalBlocker block(tree);
        r = Delete(tree, reinterpret_cast<HTREEITEM>(lParam));
        break;
    }
    case TVM_EXPAND:
        // Only the low two bits of the code are kept.
        r = item ? ExpandItem(hWnd, tree, item, UINT(wParam) & 0x3) : FALSE;
        break;
    case TVM_GETCOUNT:
        r = LRESULT(tree->LiveCount());
        break;
    case TVM_GETNEXTITEM:
        // A non-null handle that is not live gives 0; a null one is passed on for the codes that
        // need no item.
        if (lParam && !item)
            r = 0;
        else
            r = LRESULT(Handle(Next(tree, item, UINT(wParam))));
        break;
    case TVM_SELECTITEM:
    {
        // For the drop target, null clears it and otherwise only a live item is taken.
        if (wParam == TVGN_DROPHILITE && (!lParam || item))
        {
            ShowDropTarget(tree, item);
            r = TRUE;
            break;
        }
        // Only the caret remains; a null item clears the selection.
        if (wParam != TVGN_CARET || (lParam && !item))
            break;
        QTreeWidgetItem* old = tree->currentItem();
        // The parent may refuse the change (TVN_SELCHANGING answered nonzero).
        if (old != item && NotifyTree(hWnd, TVN_SELCHANGINGW, TVC_UNKNOWN, old, item))
            break;
        // The TVN_SELCHANGING handler may have deleted the item.
        if (lParam && !tree->Find(Handle(item)))
            break;
        {
            // Blocked so currentItemChanged does not send a second TVN_SELCHANGED with
            // TVC_BYMOUSE; the images it would refresh are refreshed here instead.
            const QSignalBlocker block(tree);
            tree->setCurrentItem(item);
            if (!item)
                tree->clearSelection();
            if (old)
                ShowImage(tree, old);
            if (item)
                ShowImage(tree, item);
        }
        if (old != item)
            NotifyTree(hWnd, TVN_SELCHANGEDW, TVC_UNKNOWN, old, item);
        r = TRUE;
        break;
    }
    case TVM_GETITEMW:
        r = GetItemFields(tree, reinterpret_cast<TVITEMW*>(lParam));
        break;
    case TVM_GETIMAGELIST:
        r = wParam == TVSIL_NORMAL ? LRESULT(tree->ImageList()) : 0;
        break;
    case TVM_SETIMAGELIST:
    {
        if (wParam != TVSIL_NORMAL)
            break;
        // Answers the previous list. The icon size follows image 0 of the new list, 16 by 16 when
        // it has none, and every icon is shown again.
        r = LRESULT(tree->ImageList());
        tree->SetImageList(reinterpret_cast<HIMAGELIST>(lParam));
        SIZE size = {16, 16};
        if (const QPixmap* first = CImageList::GetImage(tree->ImageList(), 0))
            size = {first->width(), first->height()};
        tree->setIconSize(QSize(size.cx, size.cy));
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            ShowImages(tree, tree->topLevelItem(i));
        break;
    }
    case TVM_SETITEMW:
        r = SetItemFields(tree, reinterpret_cast<const TVITEMW*>(lParam));
        break;
    case TVM_GETITEMRECT:
    {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        // The RECT comes in holding the handle in its first bytes (GetItemRect puts it there) and
        // goes out holding the rectangle.
        QTreeWidgetItem* target = rc ? tree->Find(*reinterpret_cast<HTREEITEM*>(rc)) : nullptr;
        // An item with an empty visual rect gives FALSE and the RECT is left as it came.
        if (!target || tree->visualItemRect(target).isEmpty())
            break;
        *rc = ItemRect(tree, target, wParam != 0);
        r = TRUE;
        break;
    }
    case TVM_ENSUREVISIBLE:
        if (item)
        {
            // Closed ancestors are opened through ExpandItem, so the parent is asked for each; a
            // veto leaves the item hidden, and the answer is still TRUE.
            for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
                if (!p->isExpanded())
                    ExpandItem(hWnd, tree, p, TVE_EXPAND);
            tree->scrollToItem(item);
            r = TRUE;
        }
        break;
    case TVM_HITTEST:
        if (auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam))
        {
            HitTestItem(tree, info);
            r = LRESULT(info->hItem);
        }
        break;
    case TVM_EDITLABELW:
        // A handle that is not live ends any open edit and answers null.
        r = LRESULT(BeginLabelEdit(hWnd, tree, item));
        break;
    case TVM_GETEDITCONTROL:
        r = LRESULT(tree->hEdit);
        break;
    case TVM_ENDEDITLABELNOW:
        r = EndLabelEdit(hWnd, tree, wParam != 0, false);
        break;
    case TVM_SORTCHILDREN:
        // Case-insensitive comparison of the labels.
        r = Sort(tree, reinterpret_cast<HTREEITEM>(lParam), wParam != 0,
                 [](QTreeWidgetItem* a, QTreeWidgetItem* b)
                 { return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0; });
        break;
    case TVM_SORTCHILDRENCB:
        // The callback gets both lParams and the structure's lParam; a negative result puts a
        // before b.
        if (auto* sort = reinterpret_cast<TVSORTCB*>(lParam); sort && sort->lpfnCompare)
            r = Sort(tree, sort->hParent, wParam != 0,
                     [sort](QTreeWidgetItem* a, QTreeWidgetItem* b)
                     { return sort->lpfnCompare(LPARAM(DataOf(a)), LPARAM(DataOf(b)), sort->lParam) < 0; });
        break;
    default:
        return FALSE;
    }
    *pResult = r;
    return TRUE;
}

void ConnectTree(HWND hWnd, QWidget* pWidget)
{
    auto* tree = dynamic_cast<CTreeWidget*>(pWidget);
    if (!tree)
        return;
    // Changes of the current item made by the user are told with TVC_BYMOUSE, after the fact: no
    // TVN_SELCHANGING is sent for them, so they cannot be refused. The previous item is refreshed
    // only if it is still live.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [hWnd, tree](QTreeWidgetItem* now, QTreeWidgetItem* before)
                     {
                         if (before && tree->Find(Handle(before)))
                             ShowImage(tree, before);
                         if (now)
                             ShowImage(tree, now);
                         NotifyTree(hWnd, TVN_SELCHANGEDW, TVC_BYMOUSE, before, now);
                     });
    // Only openings are connected; a closing by the user sends nothing.
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree,
                     [hWnd, tree](QTreeWidgetItem* item)
                     {
                         // Qt has opened it already: a veto closes it again.
                         if (NotifyTree(hWnd, TVN_ITEMEXPANDINGW, TVE_EXPAND, nullptr, item))
                         {
                             if (tree->Find(Handle(item)))
                             {
                                 const QSignalBlocker block(tree);
                                 item->setExpanded(false);
                             }
                             return;
                         }
                         NotifyTree(hWnd, TVN_ITEMEXPANDEDW, TVE_EXPAND, nullptr, item);
                     });
    // The double click is told without the item; the handler can find it with a hit test.
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree,
                     [hWnd]
                     {
                         NMHDR hdr = {};
                         AfxSendNotify(hWnd, NM_DBLCLK, &hdr);
                     });
}

AFX_CONTROL_CLASS TreeClass()
{
    AFX_CONTROL_CLASS cls;
    cls.strClassName = L"SysTreeView32";
    // Style names and their bits, for the control class.
    cls.styleWords = {
        {L"TVS_HASBUTTONS", TVS_HASBUTTONS},           {L"TVS_HASLINES", TVS_HASLINES},
        {L"TVS_LINESATROOT", TVS_LINESATROOT},         {L"TVS_EDITLABELS", TVS_EDITLABELS},
        {L"TVS_DISABLEDRAGDROP", TVS_DISABLEDRAGDROP}, {L"TVS_SHOWSELALWAYS", TVS_SHOWSELALWAYS},
    };
    cls.pfnCreate = CreateTree;
    cls.pfnConnect = ConnectTree;
    cls.pfnWindowProc = TreeProc;
    cls.pfnNewObject = &AfxNewControlObject<CTreeCtrl>;
    return cls;
}

// Registers the class during static initialisation.
[[maybe_unused]] const BOOL g_bTreeCtrlRegistered = AfxRegisterControlClass(TreeClass());
} // namespace

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    // A null text inserts nothing and gives null without a message.
    if (!lpszItem)
        return nullptr;
    TVINSERTSTRUCTW ins = {};
    ins.hParent = hParent;
    ins.hInsertAfter = hInsertAfter;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<LPWSTR>(lpszItem);
    return InsertItem(&ins);
}

HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCT* lpInsertStruct)
{
    return reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(lpInsertStruct)));
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    return BOOL(Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::DeleteAllItems()
{
    // TVI_ROOT empties the whole tree.
    return DeleteItem(TVI_ROOT);
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    // Only the low two bits of nCode are used.
    return BOOL(Send(TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem)));
}

UINT CTreeCtrl::GetCount() const
{
    return UINT(Send(TVM_GETCOUNT));
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    return reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem)
{
    // Null clears the selection.
    return BOOL(Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::GetItem(TVITEM* pItem) const
{
    return BOOL(Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(pItem)));
}

BOOL CTreeCtrl::SetItem(TVITEM* pItem)
{
    return BOOL(Send(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(pItem)));
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // Grows the buffer until the text fits with room to spare.
    for (int size = 256;; size *= 2)
    {
        std::wstring buf(size_t(size), L'\0');
        TVITEMW tv = {};
        tv.mask = TVIF_TEXT;
        tv.hItem = hItem;
        tv.pszText = buf.data();
        tv.cchTextMax = size;
        // A handle that is not live gives an empty string.
        if (!GetItem(&tv))
            return CString();
        const size_t len = std::wcslen(buf.c_str());
        if (len + 1 < size_t(size))
        {
            buf.resize(len);
            return CString(std::move(buf));
        }
    }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCWSTR lpszItem)
{
    TVITEMW tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = hItem;
    tv.pszText = const_cast<LPWSTR>(lpszItem);
    return SetItem(&tv);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEMW tv = {};
    tv.mask = TVIF_PARAM;
    tv.hItem = hItem;
    return GetItem(&tv) ? DWORD_PTR(tv.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    TVITEMW tv = {};
    tv.mask = TVIF_PARAM;
    tv.hItem = hItem;
    tv.lParam = LPARAM(dwData);
    return SetItem(&tv);
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    TVITEMW tv = {};
    tv.mask = TVIF_STATE;
    tv.hItem = hItem;
    // All of the item's state bits are asked for; nStateMask only filters the answer.
    return GetItem(&tv) ? (tv.state & nStateMask) : 0;
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    if (!lpszItem)
        return nullptr;
    TVINSERTSTRUCTW ins = {};
    ins.hParent = hParent;
    ins.hInsertAfter = hInsertAfter;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = const_cast<LPWSTR>(lpszItem);
    ins.item.iImage = nImage;
    ins.item.iSelectedImage = nSelectedImage;
    return InsertItem(&ins);
}

// SetItem applies bold and expanded. TVIS_SELECTED in the mask then selects the item when set,
// while clearing it selects nothing else.
BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    TVITEMW tv = {};
    tv.mask = TVIF_STATE;
    tv.hItem = hItem;
    tv.state = nState;
    tv.stateMask = nStateMask;
    if (!SetItem(&tv))
        return FALSE;
    if (nStateMask & TVIS_SELECTED)
        return (nState & TVIS_SELECTED) ? SelectItem(hItem) : TRUE;
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    TVITEMW tv = {};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = hItem;
    if (!GetItem(&tv))
        return FALSE;
    nImage = tv.iImage;
    nSelectedImage = tv.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    TVITEMW tv = {};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = hItem;
    tv.iImage = nImage;
    tv.iSelectedImage = nSelectedImage;
    return SetItem(&tv);
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    if (nImageListType != TVSIL_NORMAL)
        return nullptr;
    // The CImageList pointer stays on this object for GetImageList; the widget gets only its
    // handle. Any type but TVSIL_NORMAL gives null with nothing changed.
    CImageList* previous = m_pImageList;
    m_pImageList = pImageList;
    Send(TVM_SETIMAGELIST, TVSIL_NORMAL,
         reinterpret_cast<LPARAM>(pImageList ? pImageList->GetSafeHandle() : nullptr));
    return previous;
}

CImageList* CTreeCtrl::GetImageList(int nImageListType) const
{
    return nImageListType == TVSIL_NORMAL ? m_pImageList : nullptr;
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info = {};
    info.pt = pt;
    const HTREEITEM h = HitTest(&info);
    // The flags are copied out even when no item was hit.
    if (pFlags)
        *pFlags = info.flags;
    return h;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const
{
    return reinterpret_cast<HTREEITEM>(Send(TVM_HITTEST, 0, LPARAM(pHitTestInfo)));
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    if (!lpRect)
        return FALSE;
    *reinterpret_cast<HTREEITEM*>(lpRect) = hItem;
    return BOOL(Send(TVM_GETITEMRECT, WPARAM(bTextOnly), LPARAM(lpRect)));
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM hItem)
{
    // Null when no edit opened or when its object is not a CEdit.
    return dynamic_cast<CEdit*>(
        CWnd::FromHandle(reinterpret_cast<HWND>(Send(TVM_EDITLABELW, 0, LPARAM(hItem)))));
}

CEdit* CTreeCtrl::GetEditControl() const
{
    return dynamic_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(Send(TVM_GETEDITCONTROL))));
}

BOOL CTreeCtrl::EndEditLabelNow(BOOL bCancel)
{
    return BOOL(Send(TVM_ENDEDITLABELNOW, WPARAM(bCancel)));
}

BOOL CTreeCtrl::SelectDropTarget(HTREEITEM hItem)
{
    return BOOL(Send(TVM_SELECTITEM, TVGN_DROPHILITE, LPARAM(hItem)));
}

CImageList* CTreeCtrl::CreateDragImage(HTREEITEM hItem)
{
    RECT rc = {};
    // The label's rectangle only; an item that is not live or has no visual rect gives null.
    if (!GetItemRect(hItem, &rc, TRUE))
        return nullptr;
    QWidget* w = GetWidget();
    if (!w)
        return nullptr;
    // The rectangle is in client coordinates, the widget's own, and grabbed as 32-bit RGB.
    const QImage row =
        w->grab(QRect(int(rc.left), int(rc.top), int(rc.right - rc.left), int(rc.bottom - rc.top)))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    CBitmap bitmap;
    auto list = std::make_unique<CImageList>();
    // On any failure the unique_ptr frees the list; on success the caller owns it.
    if (!bitmap.CreateBitmap(row.width(), row.height(), 1, 32, row.constBits()) ||
        !list->Create(row.width(), row.height(), 0, 1, 0) || list->Add(&bitmap, 0xFFFFFFFF) < 0)
        return nullptr;
    return list.release();
}

BOOL CTreeCtrl::SortChildren(HTREEITEM hItem, BOOL bRecursive)
{
    // wParam nonzero sorts at every depth.
    return BOOL(Send(TVM_SORTCHILDREN, WPARAM(bRecursive), LPARAM(hItem)));
}

BOOL CTreeCtrl::SortChildrenCB(LPTVSORTCB pSort)
{
    return BOOL(Send(TVM_SORTCHILDRENCB, 0, LPARAM(pSort)));
}
