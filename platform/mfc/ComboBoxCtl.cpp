/*
 * Registers a combo-box control class that maps Win32 CB_ messages onto a Qt QComboBox, and
 * implements CComboBox as thin wrappers that send those messages. ComboBoxClass gathers the hooks
 * (creation, signal wiring, message procedure, text get and set) and AfxRegisterControlClass
 * registers them once, at static initialisation, through g_bComboBoxCtlRegistered. ComboBoxProc
 * answers each message from the widget's item list and gives CB_ERR for an out-of-range index.
 * Each item's data is stored as a qulonglong in its Qt item data and starts at 0 when the item is
 * inserted.
 */
#include "mfc/ComboBoxCtl.h"

#include "mfc/ControlsPrivate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

using namespace ControlPriv;

namespace
{
// The low two style bits choose the kind of combo: only CBS_DROPDOWNLIST gives a non-editable box.
// Both drop-down kinds are capped at their size hint, so a tall template rectangle cannot stretch
// the visible field.
QWidget* CreateComboBox(const CString&, DWORD dwStyle, QWidget* pParent)
{
    auto* combo = new QComboBox(pParent);
    combo->setEditable((dwStyle & 0x3) != CBS_DROPDOWNLIST);
    // A template gives a drop-down combo the height of its opened list; the box itself keeps one
    // line's height.
    if ((dwStyle & 0x3) != CBS_SIMPLE)
        combo->setMaximumHeight(combo->sizeHint().height());
    return combo;
}

// A text put into the edit field shows its start rather than its end: a chosen entry all selected,
// a set text with the caret before it, as the edit control has them.
void ShowTextStart(QComboBox* combo, bool bSelect = true)
{
    if (QLineEdit* edit = combo->lineEdit())
    {
        // Moving to the end first and then home with selection selects the whole text from end
        // back to start, which leaves the caret and the scroll position at the first character;
        // with bSelect false only the caret moves.
        edit->end(false);
        edit->home(bSelect);
    }
}

// InsertPosition chooses the slot from the current count, the requested index (-1 from
// CB_ADDSTRING) and whether the widget has CBS_SORT. The item's data starts at 0, so
// CB_GETITEMDATA on a fresh item reads 0. Returns the index actually used, which may differ from
// the one asked for.
int ComboInsert(QComboBox* combo, int index, const QString& text)
{
    index = InsertPosition(
        combo->count(), index, WidgetStyle(combo) & CBS_SORT, [combo](int i) { return combo->itemText(i); },
        text);
    combo->insertItem(index, text, QVariant::fromValue<qulonglong>(0));
    return index;
}

// Returns FALSE, leaving *pResult untouched, when the widget is not a QComboBox or the message is
// not one of the cases below. Every handled message writes r to *pResult.
BOOL ComboBoxProc(HWND, QWidget* pWidget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* combo = qobject_cast<QComboBox*>(pWidget);
    if (!combo)
        return FALSE;
    // Blocks the combo's Qt signals while the message runs, so changes made by messages do not
    // reach connected slots; user choices still arrive through the activated connection.
    const QSignalBlocker block(combo);
    const int count = combo->count();
    // A WPARAM of -1 becomes -1 here, so valid is false for it as well as for any index at or past
    // count.
    const int index = int(wParam);
    const bool valid = index >= 0 && index < count;
    // Each case that fails its index check falls through with this CB_ERR.
    LRESULT r = CB_ERR;
    switch (message)
    {
    case CB_SHOWDROPDOWN:
        if (wParam)
            combo->showPopup();
        else
            combo->hidePopup();
        r = TRUE;
        break;
    case CB_GETDROPPEDSTATE:
        // The drop-down counts as open exactly while its popup view is visible.
        r = combo->view() && combo->view()->isVisible() ? TRUE : FALSE;
        break;
    case CB_ADDSTRING:
        r = ComboInsert(combo, -1, ToQt(reinterpret_cast<LPCWSTR>(lParam)));
        break;
    case CB_INSERTSTRING:
        r = ComboInsert(combo, index, ToQt(reinterpret_cast<LPCWSTR>(lParam)));
        break;
    case CB_DELETESTRING:
        if (valid)
        {
            combo->removeItem(index);
            // After a removal the reply is the number of items that remain.
            r = combo->count();
        }
        break;
    case CB_RESETCONTENT:
        combo->clear();
        r = CB_OKAY;
        break;
    case CB_GETCOUNT:
        r = count;
        break;
    case CB_GETCURSEL:
        r = combo->currentIndex();
        break;
    case CB_SETCURSEL:
        // An invalid index, -1 included, clears the selection and answers CB_ERR.
        combo->setCurrentIndex(valid ? index : -1);
        ShowTextStart(combo);
        r = valid ? index : CB_ERR;
        break;
    case CB_GETLBTEXT:
        if (valid)
            r = CopyWhole(combo->itemText(index), lParam);
        break;
    case CB_GETLBTEXTLEN:
        if (valid)
            r = FromQt(combo->itemText(index)).GetLength();
        break;
    case CB_GETITEMDATA:
        if (valid)
            r = LRESULT(combo->itemData(index).toULongLong());
        break;
    case CB_SETITEMDATA:
        if (valid)
        {
            combo->setItemData(index, QVariant::fromValue<qulonglong>(qulonglong(lParam)));
            r = CB_OKAY;
        }
        break;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING:
    {
        const QString find = ToQt(reinterpret_cast<LPCWSTR>(lParam));
        // index is the start position for the search. Only CB_FINDSTRINGEXACT asks for a
        // whole-text match; CB_SELECTSTRING searches like CB_FINDSTRING and then selects what it
        // found.
        r = FindItem(
            count, [combo](int i) { return combo->itemText(i); }, index, find, message == CB_FINDSTRINGEXACT);
        if (message == CB_SELECTSTRING && r >= 0)
        {
            combo->setCurrentIndex(int(r));
            ShowTextStart(combo);
        }
        break;
    }
    default:
        return FALSE;
    }
    *pResult = r;
    return TRUE;
}

void ConnectComboBox(HWND hWnd, QWidget* pWidget)
{
    auto* combo = qobject_cast<QComboBox*>(pWidget);
    if (!combo)
        return;
    // activated is emitted only when the user picks an entry, so CBN_SELCHANGE reaches the parent
    // for user choices but not for CB_SETCURSEL.
    QObject::connect(combo, &QComboBox::activated, combo, [hWnd] { AfxNotifyParent(hWnd, CBN_SELCHANGE); });
    // Only editable combos have a line edit whose keys need filtering.
    if (combo->lineEdit())
        FilterKeys(combo->lineEdit());
}

void SetComboBoxText(QWidget* pWidget, const CString& strText)
{
    // A drop-down list has no editable text, so setting text on it does nothing.
    if (auto* combo = qobject_cast<QComboBox*>(pWidget); combo && combo->isEditable())
    {
        combo->setEditText(ToQt(strText));
        ShowTextStart(combo, false);
    }
}

BOOL GetComboBoxText(const QWidget* pWidget, CString& rText)
{
    auto* combo = qobject_cast<const QComboBox*>(pWidget);
    if (!combo)
        return FALSE;
    // For a drop-down list currentText is the selected item's text; for editable kinds it is the
    // edit field's text.
    rText = FromQt(combo->currentText());
    return TRUE;
}

AFX_CONTROL_CLASS ComboBoxClass()
{
    AFX_CONTROL_CLASS cls;
    cls.strClassName = L"ComboBox";
    cls.styleWords = {
        {L"CBS_SIMPLE", CBS_SIMPLE},
        {L"CBS_DROPDOWN", CBS_DROPDOWN},
        {L"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
        {L"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL},
        {L"CBS_SORT", CBS_SORT},
        {L"CBS_HASSTRINGS", CBS_HASSTRINGS},
    };
    // The COMBOBOX template keyword defaults to a simple, tab-stop combo.
    cls.keywordStyles = {{L"COMBOBOX", CBS_SIMPLE | WS_TABSTOP}};
    // The mask covers the same two bits that CreateComboBox tests to pick the kind.
    cls.dwTypeMask = CBS_SIMPLE | CBS_DROPDOWN | CBS_DROPDOWNLIST;
    cls.pfnCreate = CreateComboBox;
    cls.pfnConnect = ConnectComboBox;
    cls.pfnWindowProc = ComboBoxProc;
    cls.pfnSetText = SetComboBoxText;
    cls.pfnGetText = GetComboBoxText;
    cls.pfnNewObject = &AfxNewControlObject<CComboBox>;
    return cls;
}

[[maybe_unused]] const BOOL g_bComboBoxCtlRegistered = AfxRegisterControlClass(ComboBoxClass());
} // namespace

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Created by class name, so the registered class supplies the widget and its hooks.
    return CWnd::Create(L"COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::AddString(LPCWSTR lpszString)
{
    return int(Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
}

int CComboBox::InsertString(int nIndex, LPCWSTR lpszString)
{
    return int(Send(CB_INSERTSTRING, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszString)));
}

int CComboBox::DeleteString(UINT nIndex)
{
    return int(Send(CB_DELETESTRING, nIndex));
}

void CComboBox::ResetContent()
{
    Send(CB_RESETCONTENT);
}

int CComboBox::GetCount() const
{
    return int(Send(CB_GETCOUNT));
}

int CComboBox::GetCurSel() const
{
    return int(Send(CB_GETCURSEL));
}

int CComboBox::SetCurSel(int nSelect)
{
    return int(Send(CB_SETCURSEL, WPARAM(nSelect)));
}

int CComboBox::GetLBText(int nIndex, LPWSTR lpszText) const
{
    return int(Send(CB_GETLBTEXT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    // The caller's string is emptied first, so every failure path leaves it empty.
    rString.Empty();
    const int len = GetLBTextLen(nIndex);
    if (len < 0)
        return;
    // One extra character leaves room for the terminator the copy writes.
    std::wstring buf(size_t(len) + 1, L'\0');
    const int got = GetLBText(nIndex, buf.data());
    // Clamping keeps the buffer within 0 to len: a CB_ERR reply of -1 gives an empty string, and a
    // reply above len cannot grow it.
    buf.resize(size_t(std::clamp(got, 0, len)));
    rString = CString(std::move(buf));
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    return int(Send(CB_GETLBTEXTLEN, WPARAM(nIndex)));
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    return DWORD_PTR(Send(CB_GETITEMDATA, WPARAM(nIndex)));
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return int(Send(CB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData)));
}

int CComboBox::FindString(int nStartAfter, LPCWSTR lpszString) const
{
    return int(Send(CB_FINDSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}

int CComboBox::FindStringExact(int nIndexStart, LPCWSTR lpszFind) const
{
    return int(Send(CB_FINDSTRINGEXACT, WPARAM(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}

int CComboBox::SelectString(int nStartAfter, LPCWSTR lpszString)
{
    return int(Send(CB_SELECTSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}
