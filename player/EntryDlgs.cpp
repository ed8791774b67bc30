/*
 * Implements the three entry dialogs. The analog dialog edits a number's text through keypad
 * buttons (OnCommand) and through characters typed outside its edit (PreTranslateMessage); both
 * paths go through Insert, ToggleSign or BackSpace and then SetEditText. When the dialog closes
 * with OK, DoDataExchange reads the edit and checks it with CEntryValue::Parse against m_vtItem,
 * filling m_dValue. The digital dialog shows m_nState on two check buttons and reads it back on
 * OK. The string dialog exchanges m_strValue with its edit.
 */
#include "player/EntryDlgs.h"

#include "mfc/ButtonCtl.h"
#include "mfc/EditCtl.h"
#include "mfc/Messages.h"
#include "mfc/ModalHook.h"
#include "mfc/NumberText.h"
#include "player/EntryValue.h"

#include <cwchar>
#include <cwctype>

namespace
{
enum
{
    IDC_VALUE = 1001,
    IDC_KEY_7 = 1193,
    IDC_KEY_0 = 1202,
    IDC_KEY_POINT = 1203,
    IDC_KEY_SIGN = 1204,
    IDC_KEY_BACK = 1283,
    IDC_KEY_CLEAR = 1284,
    IDC_OFF = 1614,
    IDC_ON = 1615,
};

// The digits of the keypad buttons 1193 to 1202.
const wchar_t kKeyDigits[] = L"7894561230";
} // namespace

// Analog entry

CAnalogEntryDlg::CAnalogEntryDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CString CAnalogEntryDlg::InsertText(const CString& strText, int nSelStart, int nSelEnd,
                                    const CString& strInsert)
{
    // A lone "0" is replaced by anything but a point: "0" plus "5" gives "5", while "0" plus "."
    // falls through and gives "0.".
    if (strText == L"0" && strInsert != L".")
        return strInsert;
    if (nSelStart > nSelEnd)
        std::swap(nSelStart, nSelEnd);
    // With no selection the insert goes to the end, not to the caret: "12" with the caret at 1,
    // plus "3", gives "123".
    if (nSelStart < 0 || nSelEnd > strText.GetLength() || nSelStart == nSelEnd)
        return strText + strInsert;
    // A selection is replaced: "1234" with [1,3) selected, plus "9", gives "194".
    return strText.Left(nSelStart) + strInsert + strText.Mid(nSelEnd);
}

CString CAnalogEntryDlg::ToggleSign(const CString& strText)
{
    // "" gives "-", "-5" gives "+5", "+5" gives "-5" and "5" gives "-5".
    if (strText.IsEmpty())
        return L"-";
    if (strText[0] == L'-')
        return L"+" + strText.Mid(1);
    if (strText[0] == L'+')
        return L"-" + strText.Mid(1);
    return L"-" + strText;
}

CString CAnalogEntryDlg::BackSpace(const CString& strText)
{
    // The last character is dropped, and an empty result becomes "0": both "7" and "" give "0".
    const CString text = strText.Left(strText.GetLength() > 0 ? strText.GetLength() - 1 : 0);
    return text.IsEmpty() ? CString(L"0") : text;
}

void CAnalogEntryDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate)
    {
        m_strText = GetEditText();
        CString message;
        // On failure, pDX->Fail aborts the exchange, so OnOK does not close the dialog.
        if (!CEntryValue::Parse(m_strText, m_vtItem, m_dValue, message))
        {
            // The text stays, selected, for the operator to mend.
            AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
            if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_VALUE)))
            {
                edit->SetFocus();
                edit->SetSel(0, -1);
            }
            pDX->Fail();
        }
    }
    else
    {
        // On load, the edit shows the current m_dValue as text.
        SetEditText(AfxFormatNumber(m_dValue));
    }
}

BOOL CAnalogEntryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* edit = GetDlgItem(IDC_VALUE))
        edit->SetFocus();
    // FALSE keeps the focus set above; TRUE would let the dialog move focus to its first control.
    return FALSE;
}

void CAnalogEntryDlg::OnOK()
{
    // The base OnOK runs the save exchange in DoDataExchange, which is where a refused number
    // keeps the dialog open.
    CDialog::OnOK();
}

CString CAnalogEntryDlg::GetEditText() const
{
    CString text;
    if (CWnd* edit = GetDlgItem(IDC_VALUE))
        edit->GetWindowText(text);
    return text;
}

void CAnalogEntryDlg::SetEditText(const CString& strText)
{
    if (CWnd* edit = GetDlgItem(IDC_VALUE))
        edit->SetWindowText(strText);
}

void CAnalogEntryDlg::Insert(const CString& strInsert, BOOL bFromButton)
{
    const CString text = GetEditText();
    // The point button does nothing when the text already has a point.
    if (bFromButton && strInsert == L"." && text.Find(L'.') >= 0)
        return;
    int start = 0, end = 0;
    // If the control is not a CEdit, start and end stay 0, which InsertText treats as "append".
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_VALUE)))
        edit->GetSel(start, end);
    SetEditText(InsertText(text, start, end, strInsert));
}

BOOL CAnalogEntryDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id >= IDC_KEY_7 && id <= IDC_KEY_0)
    {
        // Each button id indexes kKeyDigits: 1196 gives index 3, which is '4'.
        Insert(CString(kKeyDigits[id - IDC_KEY_7]), TRUE);
        return TRUE;
    }
    switch (id)
    {
    case IDC_KEY_POINT:
        Insert(L".", TRUE);
        return TRUE;
    case IDC_KEY_SIGN:
        SetEditText(ToggleSign(GetEditText()));
        return TRUE;
    case IDC_KEY_BACK:
        SetEditText(BackSpace(GetEditText()));
        return TRUE;
    case IDC_KEY_CLEAR:
        // Clear leaves an empty text, unlike BackSpace, which never leaves one.
        SetEditText(CString());
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CAnalogEntryDlg::PreTranslateMessage(MSG* pMsg)
{
    CWnd* edit = GetDlgItem(IDC_VALUE);
    const BOOL inEdit = edit && pMsg->hwnd == edit->GetSafeHwnd();
    // Only keys sent to other controls are handled here; keys sent to the edit are left to the
    // edit itself.
    if (!inEdit && pMsg->message == WM_CHAR)
    {
        const wchar_t ch = wchar_t(pMsg->wParam);
        if (ch >= L'0' && ch <= L'9')
            Insert(CString(ch), FALSE);
        else if (ch == L'.')
            Insert(L".", FALSE);
        else if (ch == VK_BACK)
            SetEditText(BackSpace(GetEditText()));
    }
    else if (!inEdit && pMsg->message == WM_KEYDOWN &&
             (pMsg->wParam == VK_DELETE || pMsg->wParam == VK_CLEAR))
        SetEditText(CString());
    // The message always goes on to the base class, even after it was handled above.
    return CDialog::PreTranslateMessage(pMsg);
}

// Digital entry

CDigitalEntryDlg::CDigitalEntryDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDigitalEntryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Any nonzero state checks ON.
    if (auto* off = dynamic_cast<CButton*>(GetDlgItem(IDC_OFF)))
        off->SetCheck(m_nState == 0);
    if (auto* on = dynamic_cast<CButton*>(GetDlgItem(IDC_ON)))
        on->SetCheck(m_nState != 0);
    return TRUE;
}

void CDigitalEntryDlg::OnOK()
{
    // If the ON control is missing, m_nState keeps its previous value.
    if (auto* on = dynamic_cast<CButton*>(GetDlgItem(IDC_ON)))
        m_nState = on->GetCheck() ? 1 : 0;
    CDialog::OnOK();
}

// String entry

CStringEntryDlg::CStringEntryDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CStringEntryDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VALUE, m_strValue);
}
