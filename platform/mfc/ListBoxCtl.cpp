/*
 * Builds the list box control on a QListWidget. A control class registered during static
 * initialisation creates the widget, choosing its selection mode and owner-draw delegate from the
 * style bits. ListBoxProc turns LB_ messages into QListWidget calls, and ConnectListBox turns
 * user-driven Qt signals into LBN_ notifications to the parent. The CListBox members mostly just
 * Send those messages. Each row keeps its item data as a qulonglong in Qt::UserRole, which
 * ListInsert sets to 0 and LB_SETITEMDATA replaces.
 */
#include "mfc/ListBoxCtl.h"

#include "mfc/ControlsPrivate.h"
#include "mfc/Dc.h"
#include "mfc/WndPrivate.h"

#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

using namespace ControlPriv;

namespace
{
// Hands the rows of an owner-drawn list box to its object.
class COwnerDrawDelegate : public QStyledItemDelegate
{
public:
    // The delegate is parented to the list, so Qt deletes it along with the list; m_pList is that
    // same list.
    explicit COwnerDrawDelegate(QListWidget* pList) : QStyledItemDelegate(pList), m_pList(pList) {}

    // Finds the CListBox owning the nearest window at or above the list. Without one, the row is
    // painted the default Qt way; with one, the painter is wrapped in a CDC and the row is
    // described to DrawItem.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const HWND h = AfxWindowAtOrAbove(m_pList);
        auto* box = dynamic_cast<CListBox*>(CWnd::FromHandlePermanent(h));
        if (!box)
            return QStyledItemDelegate::paint(painter, option, index);
        // Saving and restoring the painter keeps whatever DrawItem changes from leaking into the
        // next row.
        painter->save();
        CDC dc(painter);
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = UINT(::GetDlgCtrlID(h));
        dis.itemID = UINT(index.row());
        dis.itemAction = ODA_DRAWENTIRE;
        // Only the selected and focus states are passed on; other Qt states are not mapped.
        dis.itemState = ((option.state & QStyle::State_Selected) ? ODS_SELECTED : 0) |
                        ((option.state & QStyle::State_HasFocus) ? ODS_FOCUS : 0);
        dis.hwndItem = h;
        dis.hDC = dc.GetSafeHdc();
        const QRect r = option.rect;
        // RECT's right and bottom are exclusive, so they are computed as left + width. For a row
        // at x 0 that is 100 wide, right is 100, whereas QRect::right() would give 99.
        dis.rcItem = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        // The data written by ListInsert or LB_SETITEMDATA is handed to the drawer as itemData.
        dis.itemData = ULONG_PTR(index.data(Qt::UserRole).toULongLong());
        box->DrawItem(&dis);
        dc.Detach();
        painter->restore();
    }

    // The height is measured only on the first call and cached in the mutable m_nHeight, so every
    // row gets that one height. MeasureItem starts from Qt's own hint, and that hint is kept if no
    // CListBox is found.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (m_nHeight < 0)
        {
            const HWND h = AfxWindowAtOrAbove(m_pList);
            auto* box = dynamic_cast<CListBox*>(CWnd::FromHandlePermanent(h));
            MEASUREITEMSTRUCT mis = {};
            mis.CtlType = ODT_LISTBOX;
            mis.CtlID = UINT(::GetDlgCtrlID(h));
            mis.itemID = UINT(index.row());
            // The width reported is the viewport width at the moment of the first measure.
            mis.itemWidth = UINT(m_pList->viewport()->width());
            mis.itemHeight = UINT(size.height());
            if (box)
                box->MeasureItem(&mis);
            m_nHeight = int(mis.itemHeight);
        }
        size.setHeight(m_nHeight);
        return size;
    }

private:
    QListWidget* m_pList;
    // A value of -1 means the height has not been measured yet.
    mutable int m_nHeight = -1;
};

// The caption is ignored. The selection styles are checked in order: LBS_EXTENDEDSEL wins over
// LBS_MULTIPLESEL, which wins over LBS_NOSEL. For example, EXTENDEDSEL|MULTIPLESEL gives
// ExtendedSelection, and no bits give SingleSelection.
QWidget* CreateListBox(const CString&, DWORD dwStyle, QWidget* pParent)
{
    auto* list = new QListWidget(pParent);
    if (dwStyle & LBS_OWNERDRAWFIXED)
    {
        list->setItemDelegate(new COwnerDrawDelegate(list));
        // Uniform sizes let Qt use a single hint for every row, which matches the delegate's one
        // cached height.
        list->setUniformItemSizes(true);
    }
    if (dwStyle & LBS_EXTENDEDSEL)
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (dwStyle & LBS_MULTIPLESEL)
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    else if (dwStyle & LBS_NOSEL)
        list->setSelectionMode(QAbstractItemView::NoSelection);
    else
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// InsertPosition picks the row from the count, the requested index, whether LBS_SORT is set, and a
// reader for each row's text. The row actually used is returned, and the item data starts at 0.
int ListInsert(QListWidget* list, int index, const QString& text)
{
    index = InsertPosition(
        list->count(), index, WidgetStyle(list) & LBS_SORT, [list](int i) { return list->item(i)->text(); },
        text);
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(0));
    list->insertItem(index, item);
    return index;
}

// Returns FALSE when the widget is not a QListWidget or the message is not handled, leaving
// *pResult untouched. Otherwise it writes the result and returns TRUE, with LB_ERR as the result
// whenever an index check fails.
BOOL ListBoxProc(HWND, QWidget* pWidget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* list = qobject_cast<QListWidget*>(pWidget);
    if (!list)
        return FALSE;
    // Signals are blocked while a message changes the list. Without this, a selection made by code
    // would reach ConnectListBox's connection and send LBN_SELCHANGE to the parent.
    const QSignalBlocker block(list);
    // The count is read before any change, and valid checks wParam as a row index; the messages
    // that don't use an index ignore it.
    const int count = list->count();
    const int index = int(wParam);
    const bool valid = index >= 0 && index < count;
    LRESULT r = LB_ERR;
    switch (message)
    {
    case LB_ADDSTRING:
        r = ListInsert(list, -1, ToQt(reinterpret_cast<LPCWSTR>(lParam)));
        break;
    case LB_INSERTSTRING:
        r = ListInsert(list, index, ToQt(reinterpret_cast<LPCWSTR>(lParam)));
        break;
    case LB_DELETESTRING:
        if (valid)
        {
            delete list->takeItem(index);
            // On success the result is the number of rows left.
            r = list->count();
        }
        break;
    case LB_RESETCONTENT:
        list->clear();
        r = 0;
        break;
    case LB_GETCOUNT:
        r = count;
        break;
    case LB_GETCURSEL:
    {
        const int row = list->currentRow();
        // Returns the current row if it is selected. Failing that, it returns the first entry of
        // selectedItems(), and LB_ERR if nothing is selected.
        r = (row >= 0 && row < count && list->item(row)->isSelected()) ? row : LB_ERR;
        if (r == LB_ERR && !list->selectedItems().isEmpty())
            r = list->row(list->selectedItems().front());
        break;
    }
    case LB_SETCURSEL:
        // An out-of-range index such as -1 clears the selection and the current row, and the
        // result stays LB_ERR.
        if (valid)
        {
            list->setCurrentRow(index);
            // The row is also marked selected explicitly, not only made current.
            list->item(index)->setSelected(true);
            r = index;
        }
        else
        {
            list->clearSelection();
            list->setCurrentRow(-1);
        }
        break;
    case LB_GETSEL:
        // Gives 1 for a selected row, 0 for an unselected one, and LB_ERR for a bad index.
        r = (valid && list->item(index)->isSelected()) ? 1 : (valid ? 0 : LB_ERR);
        break;
    case LB_SETSEL:
        // Here wParam is the select flag and lParam the index, the reverse of most messages (see
        // SetSel). An index of -1 applies the flag to every row, and any other out-of-range index
        // leaves LB_ERR.
        if (lParam == -1)
        {
            for (int i = 0; i < count; ++i)
                list->item(i)->setSelected(wParam != 0);
            r = 0;
        }
        else if (lParam >= 0 && lParam < count)
        {
            list->item(int(lParam))->setSelected(wParam != 0);
            r = 0;
        }
        break;
    case LB_GETSELCOUNT:
        r = list->selectedItems().size();
        break;
    case LB_GETSELITEMS:
    {
        // Here wParam is the buffer's capacity, and selected rows are written in ascending order
        // until it is full. For example, with rows 1, 3 and 4 selected and a capacity of 2, out
        // gets {1, 3} and the result is 2. A null buffer gives 0.
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        for (int i = 0; i < count && out && n < index; ++i)
        {
            if (list->item(i)->isSelected())
                out[n++] = i;
        }
        r = n;
        break;
    }
    case LB_GETTEXT:
        if (valid)
            r = CopyWhole(list->item(index)->text(), lParam);
        break;
    case LB_GETTEXTLEN:
        // The length is that of the converted CString, the same conversion GetText(CString&)
        // relies on to size its buffer.
        if (valid)
            r = FromQt(list->item(index)->text()).GetLength();
        break;
    case LB_GETITEMDATA:
        if (valid)
            r = LRESULT(list->item(index)->data(Qt::UserRole).toULongLong());
        break;
    case LB_SETITEMDATA:
        if (valid)
        {
            list->item(index)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(qulonglong(lParam)));
            r = LB_OKAY;
        }
        break;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING:
    {
        const QString find = ToQt(reinterpret_cast<LPCWSTR>(lParam));
        // The search starts after index; only LB_FINDSTRINGEXACT asks FindItem for an exact match,
        // so LB_SELECTSTRING matches the same way LB_FINDSTRING does.
        r = FindItem(
            count, [list](int i) { return list->item(i)->text(); }, index, find,
            message == LB_FINDSTRINGEXACT);
        if (message == LB_SELECTSTRING && r >= 0)
        {
            list->setCurrentRow(int(r));
            list->item(int(r))->setSelected(true);
        }
        break;
    }
    case LB_GETTOPINDEX:
    {
        // Takes the item under viewport point (1,1) as the top row, and gives 0 when nothing is
        // there, for example in an empty list.
        QListWidgetItem* top = list->itemAt(QPoint(1, 1));
        r = top ? list->row(top) : 0;
        break;
    }
    case LB_SETTOPINDEX:
        if (valid)
        {
            list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
            r = 0;
        }
        break;
    default:
        return FALSE;
    }
    *pResult = r;
    return TRUE;
}

// Signals arrive here only for changes made outside ListBoxProc, since its blocker silences them.
// Using the list as the connection context drops both connections when the list is destroyed.
void ConnectListBox(HWND hWnd, QWidget* pWidget)
{
    auto* list = qobject_cast<QListWidget*>(pWidget);
    if (!list)
        return;
    QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                     [hWnd] { AfxNotifyParent(hWnd, LBN_SELCHANGE); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [hWnd] { AfxNotifyParent(hWnd, LBN_DBLCLK); });
}

// Maps the style words to their bits; the LISTBOX keyword entry adds LBS_NOTIFY and WS_BORDER to
// the styles it carries.
AFX_CONTROL_CLASS ListBoxClass()
{
    AFX_CONTROL_CLASS cls;
    cls.strClassName = L"ListBox";
    cls.styleWords = {
        {L"LBS_NOTIFY", LBS_NOTIFY},
        {L"LBS_OWNERDRAWFIXED", LBS_OWNERDRAWFIXED},
        {L"LBS_SORT", LBS_SORT},
        {L"LBS_NOREDRAW", LBS_NOREDRAW},
        {L"LBS_MULTIPLESEL", LBS_MULTIPLESEL},
        {L"LBS_HASSTRINGS", LBS_HASSTRINGS},
        {L"LBS_USETABSTOPS", LBS_USETABSTOPS},
        {L"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT},
        {L"LBS_WANTKEYBOARDINPUT", LBS_WANTKEYBOARDINPUT},
        {L"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL},
        {L"LBS_DISABLENOSCROLL", LBS_DISABLENOSCROLL},
        {L"LBS_NOSEL", LBS_NOSEL},
        {L"LBS_STANDARD", LBS_STANDARD},
    };
    cls.keywordStyles = {{L"LISTBOX", LBS_NOTIFY | WS_BORDER}};
    cls.pfnCreate = CreateListBox;
    cls.pfnConnect = ConnectListBox;
    cls.pfnWindowProc = ListBoxProc;
    cls.pfnNewObject = &AfxNewControlObject<CListBox>;
    return cls;
}

// The initialiser registers the class during static initialisation; the stored value is never
// read.
[[maybe_unused]] const BOOL g_bListBoxCtlRegistered = AfxRegisterControlClass(ListBoxClass());
} // namespace

IMPLEMENT_DYNAMIC(CListBox, CWnd)

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::AddString(LPCWSTR lpszItem)
{
    return int(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)));
}

int CListBox::InsertString(int nIndex, LPCWSTR lpszItem)
{
    return int(Send(LB_INSERTSTRING, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
}

int CListBox::DeleteString(UINT nIndex)
{
    return int(Send(LB_DELETESTRING, nIndex));
}
void CListBox::ResetContent()
{
    Send(LB_RESETCONTENT);
}
int CListBox::GetCount() const
{
    return int(Send(LB_GETCOUNT));
}
int CListBox::GetCurSel() const
{
    return int(Send(LB_GETCURSEL));
}
int CListBox::SetCurSel(int nSelect)
{
    return int(Send(LB_SETCURSEL, WPARAM(nSelect)));
}
int CListBox::GetSel(int nIndex) const
{
    return int(Send(LB_GETSEL, WPARAM(nIndex)));
}
int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    // The select flag goes in wParam and the index in lParam, matching LB_SETSEL in ListBoxProc;
    // an nIndex of -1 selects or deselects every row.
    return int(Send(LB_SETSEL, WPARAM(bSelect), nIndex));
}
int CListBox::GetSelCount() const
{
    return int(Send(LB_GETSELCOUNT));
}

int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const
{
    return int(Send(LB_GETSELITEMS, WPARAM(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}

int CListBox::GetText(int nIndex, LPWSTR lpszBuffer) const
{
    return int(Send(LB_GETTEXT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

// Reads the length first and sizes the buffer one larger for the terminator. The copy is then cut
// to clamp(got, 0, len): if len is 5 and 5 characters are copied, the string holds 5, and a
// negative result leaves it empty.
void CListBox::GetText(int nIndex, CString& rString) const
{
    rString.Empty();
    const int len = GetTextLen(nIndex);
    // A bad index gives LB_ERR, which is negative, so the string stays empty.
    if (len < 0)
        return;
    std::wstring buf(size_t(len) + 1, L'\0');
    const int got = GetText(nIndex, buf.data());
    buf.resize(size_t(std::clamp(got, 0, len)));
    rString = CString(std::move(buf));
}

int CListBox::GetTextLen(int nIndex) const
{
    return int(Send(LB_GETTEXTLEN, WPARAM(nIndex)));
}
DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    return DWORD_PTR(Send(LB_GETITEMDATA, WPARAM(nIndex)));
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return int(Send(LB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData)));
}

int CListBox::FindString(int nStartAfter, LPCWSTR lpszItem) const
{
    return int(Send(LB_FINDSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}

int CListBox::FindStringExact(int nIndexStart, LPCWSTR lpszFind) const
{
    return int(Send(LB_FINDSTRINGEXACT, WPARAM(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}

int CListBox::SelectString(int nStartAfter, LPCWSTR lpszItem)
{
    return int(Send(LB_SELECTSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}

int CListBox::GetTopIndex() const
{
    return int(Send(LB_GETTOPINDEX));
}
int CListBox::SetTopIndex(int nIndex)
{
    return int(Send(LB_SETTOPINDEX, WPARAM(nIndex)));
}

int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const
{
    // Reads the widget directly instead of sending a message. The rectangle is the row's visual
    // rect in viewport coordinates, with an exclusive right and bottom.
    auto* list = qobject_cast<QListWidget*>(GetWidget());
    if (!list || !lpRect || nIndex < 0 || nIndex >= list->count())
        return LB_ERR;
    const QRect r = list->visualItemRect(list->item(nIndex));
    *lpRect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return 0;
}

int CListBox::GetItemHeight(int nIndex) const
{
    RECT rc;
    // The height is the row's visual rectangle height, or LB_ERR for a bad index.
    return GetItemRect(nIndex, &rc) == LB_ERR ? LB_ERR : int(rc.bottom - rc.top);
}

// These default handlers do nothing: an owner-drawn row paints nothing unless a subclass overrides
// DrawItem, and MeasureItem leaves Qt's default height in place.
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}
