/*
 * Runs the property dialog of one instrument control. OnInitDialog fills the fields from a copy of
 * the settings. OnOK reads every field back, checks each in turn, and stores the result in
 * m_settings only when all of them pass. A refused field shows a message, takes the focus and
 * keeps the dialog open. Number fields use ReadNumber, which keeps the exact stored value when a
 * field's text was not edited; colours use the #RRGGBB text of FormatColour and ParseColour.
 */
#include "activex/InstrumentPropPage.h"

#include "mfc/ModalHook.h"
#include "mfc/NumberText.h"

#include <cmath>
#include <cwchar>

namespace
{
CString LoadText(UINT nID)
{
    CString s;
    s.LoadString(nID);
    return s;
}

BOOL ParseNumber(const CString& text, double& d)
{
    CString t = text;
    t.Trim();
    if (t.IsEmpty())
        return FALSE;
    wchar_t* end = nullptr;
    d = std::wcstod(t.GetString(), &end);
    // The whole trimmed text must be consumed and the result must be finite: "1e3" gives 1000,
    // while "12abc", "inf" and "nan" are refused.
    return end && *end == 0 && std::isfinite(d);
}

// A field left as it was shown keeps the exact number behind its text, digits past the sixth too.
BOOL ReadNumber(const CString& text, double dShown, double& d)
{
    CString t = text;
    // Example: a minimum stored with more digits than AfxFormatNumber shows comes back exactly
    // when its text is untouched, not as the rounded value the field displays.
    if (t.Trim() == AfxFormatNumber(dShown))
    {
        d = dShown;
        return TRUE;
    }
    // ParseNumber trims its own copy, so the untrimmed text can be passed.
    return ParseNumber(text, d);
}
} // namespace

CInstrumentPropPage::CInstrumentPropPage(const INSTRUMENT_CONTROL_INFO& info,
                                         const CInstrumentSettings& settings, CWnd* pParent)
    : CDialog(IDD_INSTRUMENT_PROPS, pParent), m_settings(settings), m_info(info)
{
}

CString CInstrumentPropPage::FormatColour(COLORREF cr)
{
    CString s;
    // Red comes first and each channel is two uppercase hex digits, so ParseColour reads the text
    // back to the same COLORREF.
    s.Format(L"#%02X%02X%02X", unsigned(GetRValue(cr)), unsigned(GetGValue(cr)), unsigned(GetBValue(cr)));
    return s;
}

BOOL CInstrumentPropPage::ParseColour(const CString& text, COLORREF& cr)
{
    CString t = text;
    t.Trim();
    // Example: " #FF8000 " trims to seven characters, the digits build rgb = 0xFF8000, and the
    // shifts give RGB(255, 128, 0). Lower-case digits also work; short forms such as "#F80" do
    // not.
    if (t.GetLength() != 7 || t[0] != L'#')
        return FALSE;
    unsigned rgb = 0;
    for (int i = 1; i < 7; ++i)
    {
        const wchar_t c = t[i];
        const int digit = c >= L'0' && c <= L'9'   ? c - L'0'
                          : c >= L'a' && c <= L'f' ? c - L'a' + 10
                          : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                                   : -1;
        if (digit < 0)
            return FALSE;
        rgb = rgb * 16 + unsigned(digit);
    }
    cr = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    return TRUE;
}

BOOL CInstrumentPropPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString caption;
    caption.Format(LoadText(IDS_INSTR_CAPTION), m_info.lpszName);
    SetWindowText(caption);
    SetDlgItemText(IDC_INSTR_CAPTION, m_settings.strCaption);
    SetDlgItemText(IDC_INSTR_MIN, AfxFormatNumber(m_settings.dMin));
    SetDlgItemText(IDC_INSTR_MAX, AfxFormatNumber(m_settings.dMax));
    SetDlgItemText(IDC_INSTR_COUNT_LABEL, InstrumentCountRange(m_info.renderer).lpszLabel);
    SetDlgItemInt(IDC_INSTR_COUNT, UINT(m_settings.nCount));
    SetDlgItemText(IDC_INSTR_FORE, FormatColour(m_settings.crFore));
    SetDlgItemText(IDC_INSTR_BACK, FormatColour(m_settings.crBack));
    SetDlgItemText(IDC_INSTR_ACTIVE, FormatColour(m_settings.crActive));
    // Returning TRUE lets the dialog put the focus on its first control.
    return TRUE;
}

BOOL CInstrumentPropPage::Refuse(int nIDC, const CString& strText)
{
    AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
    if (CWnd* field = GetDlgItem(nIDC))
        GotoDlgCtrl(field);
    // OnOK ignores this FALSE and returns on its own to keep the dialog open.
    return FALSE;
}

void CInstrumentPropPage::OnOK()
{
    CInstrumentSettings s = m_settings;
    CString text;
    GetDlgItemText(IDC_INSTR_CAPTION, s.strCaption);
    // Captions longer than 255 characters are cut to 255.
    s.strCaption = s.strCaption.Left(255);
    GetDlgItemText(IDC_INSTR_MIN, text);
    const BOOL minOk = ReadNumber(text, m_settings.dMin, s.dMin);
    GetDlgItemText(IDC_INSTR_MAX, text);
    // Both texts are read before any check. A bad minimum is refused first, then a maximum that
    // fails to read or does not exceed the minimum.
    if (!minOk)
    {
        Refuse(IDC_INSTR_MIN, LoadText(IDS_INSTR_BAD_RANGE));
        return;
    }
    if (!ReadNumber(text, m_settings.dMax, s.dMax) || !(s.dMax > s.dMin))
    {
        Refuse(IDC_INSTR_MAX, LoadText(IDS_INSTR_BAD_RANGE));
        return;
    }
    const INSTRUMENT_COUNT_RANGE& range = InstrumentCountRange(m_info.renderer);
    GetDlgItemText(IDC_INSTR_COUNT, text);
    double count = 0;
    // The count must be a whole number inside the renderer's range: "5.0" passes as 5, "5.5" does
    // not.
    if (!ParseNumber(text, count) || count != std::floor(count) || count < range.nMin || count > range.nMax)
    {
        CString msg;
        msg.Format(LoadText(IDS_INSTR_BAD_COUNT), range.nMin, range.nMax);
        Refuse(IDC_INSTR_COUNT, msg);
        return;
    }
    s.nCount = int(count);
    const struct
    {
        int nIDC;
        COLORREF* pcr;
    } colours[] = {{IDC_INSTR_FORE, &s.crFore}, {IDC_INSTR_BACK, &s.crBack}, {IDC_INSTR_ACTIVE, &s.crActive}};
    // Colours are checked in the order fore, back, active, and the first bad one is refused.
    for (const auto& c : colours)
    {
        GetDlgItemText(c.nIDC, text);
        if (!ParseColour(text, *c.pcr))
        {
            Refuse(c.nIDC, LoadText(IDS_INSTR_BAD_COLOUR));
            return;
        }
    }
    // m_settings changes only here, after every check has passed, so DoVerb reads the edited
    // settings only after IDOK.
    m_settings = s;
    CDialog::OnOK();
}
