/*
 * Converts parameter values between FO_VALUE and text, and runs two dialogs built on that
 * conversion: CParamSetDlg edits one parameter, and CParamManager lists the workspace's parameters
 * filtered by kind, where they can be added, edited and removed. CParamText is the shared text
 * layer: ListValue feeds the list columns, EditValue fills the edit box, and Parse reads typed
 * text back. The manager either hands CParamSetDlg a new CParamObj or loads an existing one into
 * it. On OK the dialog writes its fields into that object, and the manager then sets the object's
 * kind from the dialog's m_nParamType. Removals wait in m_removed and reach the workspace only in
 * the manager's OnOK.
 */
#include "editor/ParamManager.h"

#include "mfc/ModalHook.h"
#include "mfc/Notify.h"
#include "model/ParamObj.h"
#include "model/WorkSpaceObj.h"
#include "win32/System.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <string>

// --- Texts ---------------------------------------------------------------------------------------------

namespace
{
// The shortest text that reads back as the same number.
template <class T> CString Shortest(T value)
{
    // std::to_chars with no format argument writes the shortest text that round-trips for the
    // argument's own type, so 0.1f gives "0.1" rather than the digits of its widening to double.
    // 64 bytes is far above the longest such text.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof(buf), value);
    // to_chars writes no terminator, so the length comes from r.ptr, the end of what it wrote.
    return CString::FromUtf8(std::string_view(buf, size_t(r.ptr - buf)));
}

// The text is trimmed first because neither reader below accepts trailing blanks, and from_chars
// accepts no leading ones either. The std parsers then take the UTF-8 bytes.
std::string Narrow(const CString& text)
{
    CString t = text;
    t.Trim();
    return t.ToUtf8();
}

// Accepts only a text that strtod consumes entirely and that gives a finite number: "1.5" passes,
// "1.5x" stops at the x, and "inf", "nan" or an overflowing "1e400" fail the isfinite test. out is
// written even when FALSE comes back.
BOOL ReadDouble(const CString& text, double& out)
{
    const std::string s = Narrow(text);
    if (s.empty())
        return FALSE;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// from_chars takes decimal digits with an optional minus and must reach the end. "42" and "-7"
// pass, while "+5" and "0x10" fail (the latter stops after the 0). A value beyond long long gives
// an error code and fails.
BOOL ReadInteger(const CString& text, long long& out)
{
    const std::string s = Narrow(text);
    if (s.empty())
        return FALSE;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The calendar parts of an OLE date.
void CivilOf(double dt, int& y, unsigned& m, unsigned& d, int& hh, int& mm, int& ss, int& weekday)
{
    // Splits whole days from the time of day. unixDays is the count that the CivilFromDays and
    // DayOfWeekFromDays helpers take, and OleDate adds the same 25569 back, so the two conversions
    // stay inverse.
    const double days = std::floor(dt);
    const long long unixDays = (long long)(days)-25569;
    int64_t yy = 0;
    CivilFromDays(unixDays, yy, m, d);
    y = int(yy);
    // The fraction of a day becomes rounded seconds. A fraction that rounds up to 86400 is held at
    // 86399, so 0.999996 gives 23:59:59 of the same day instead of an hour of 24.
    int secs = int(std::lround((dt - days) * 86400.0));
    if (secs >= 86400)
        secs = 86399;
    // For 45296 seconds: 45296 / 3600 = 12 hours, 45296 / 60 = 754 and 754 % 60 = 34 minutes,
    // 45296 % 60 = 56 seconds, giving 12:34:56.
    hh = secs / 3600;
    mm = secs / 60 % 60;
    ss = secs % 60;
    weekday = DayOfWeekFromDays(unixDays);
}
} // namespace

double CParamText::OleDate(int y, int m, int d, int hh, int mm, int ss)
{
    // The inverse of CivilOf: whole days plus the time as a fraction of 86400 seconds, so 12:00:00
    // adds 0.5. No field is range-checked here; Parse checks them before calling.
    return double(DaysFromCivil(y, unsigned(m), unsigned(d)) + 25569) + (hh * 3600 + mm * 60 + ss) / 86400.0;
}

CString CParamText::KindName(int nKind)
{
    // Any kind outside the three known ones shows as "U-Param".
    switch (nKind)
    {
    case PARAM_KIND_RUNTIME:
        return L"R-Param";
    case PARAM_KIND_GLOBAL:
        return L"G-Param";
    case PARAM_KIND_SYSTEM:
        return L"S-Param";
    default:
        return L"U-Param";
    }
}

CString CParamText::TypeName(int nType)
{
    static const wchar_t* const kNames[] = {L"BOOL",   L"String", L"int",      L"float",
                                            L"double", L"DWORD",  L"DateTime", L"Color"};
    // The table is indexed directly by the type number. Anything outside 0 to 7 gives an empty
    // string, which the list shows as a blank cell.
    return nType >= 0 && nType < 8 ? CString(kNames[nType]) : CString();
}

CString CParamText::ListValue(const FO_VALUE& v)
{
    CString s;
    switch (v.m_nValueType)
    {
    case FO_VALUE_BOOL:
        return v.m_bValue ? L"TRUE" : L"FALSE";
    case FO_VALUE_STRING:
        return v.m_strValue;
    case FO_VALUE_INT:
        s.Format(L"%d", v.m_nValue);
        return s;
    // "%.f" has precision zero, so float and double show as whole numbers in the list (2.7 shows
    // as 3). EditValue gives the full form for editing.
    case FO_VALUE_FLOAT:
        s.Format(L"%.f", double(v.m_fValue));
        return s;
    case FO_VALUE_DOUBLE:
        s.Format(L"%.f", v.m_dValue);
        return s;
    case FO_VALUE_DWORD:
        s.Format(L"%u", unsigned(v.m_dwValue));
        return s;
    case FO_VALUE_DATETIME:
    {
        // A null date shows blank and any other non-valid status shows a fixed text; only a valid
        // date is converted.
        if (v.m_dtValue.m_status == FO_DATETIME::null)
            return CString();
        if (v.m_dtValue.m_status != FO_DATETIME::valid)
            return L"Invalid DateTime";
        int y = 0, hh = 0, mm = 0, ss = 0, wd = 0;
        unsigned m = 1, d = 1;
        CivilOf(v.m_dtValue.m_dt, y, m, d, hh, mm, ss, wd);
        // Only the date fields and the weekday are filled, because the format names just the
        // weekday (%A), month, day and year. The time of day never shows in the list.
        std::tm tm = {};
        tm.tm_year = y - 1900;
        tm.tm_mon = int(m) - 1;
        tm.tm_mday = int(d);
        tm.tm_wday = wd;
        wchar_t buf[128] = {};
        // At most 127 characters go into the 128-wide buffer, which starts zeroed.
        std::wcsftime(buf, 127, L"%A, %B %d, %Y", &tm);
        return buf;
    }
    case FO_VALUE_COLOR:
        // The three channels are written as decimals; Parse reads this same "RGB(r,g,b)" form
        // back.
        s.Format(L"RGB(%u,%u,%u)", unsigned(GetRValue(v.m_crValue)), unsigned(GetGValue(v.m_crValue)),
                 unsigned(GetBValue(v.m_crValue)));
        return s;
    default:
        return CString();
    }
}

// Float and double use the shortest round-trip text, so Parse gives back the same bits. A valid
// date becomes "YYYY-MM-DD hh:mm:ss", the six-field form Parse accepts. Every other type uses the
// list text.
CString CParamText::EditValue(const FO_VALUE& v)
{
    switch (v.m_nValueType)
    {
    case FO_VALUE_FLOAT:
        return Shortest(v.m_fValue);
    case FO_VALUE_DOUBLE:
        return Shortest(v.m_dValue);
    case FO_VALUE_DATETIME:
    {
        // A null date gives an empty text, which Parse reads as the current time. An invalid one
        // gives "Invalid DateTime", which Parse rejects.
        if (v.m_dtValue.m_status != FO_DATETIME::valid)
            return ListValue(v);
        int y = 0, hh = 0, mm = 0, ss = 0, wd = 0;
        unsigned m = 1, d = 1;
        CivilOf(v.m_dtValue.m_dt, y, m, d, hh, mm, ss, wd);
        CString s;
        s.Format(L"%04d-%02u-%02u %02d:%02d:%02d", y, m, d, hh, mm, ss);
        return s;
    }
    default:
        return ListValue(v);
    }
}

// Every type but String reads the trimmed copy t; String keeps the text exactly, blanks included.
// value is assigned only on success.
BOOL CParamText::Parse(int nType, const CString& text, FO_VALUE& value)
{
    long long n = 0;
    double d = 0.0;
    CString t = text;
    t.Trim();
    switch (nType)
    {
    case FO_VALUE_BOOL:
        // Accepts either word in any case, or any integer, where non-zero means true. "True" and
        // "2" give TRUE, "0" gives FALSE, and "yes" fails.
        if (t.CompareNoCase(L"TRUE") == 0 || t.CompareNoCase(L"FALSE") == 0)
            value = FO_VALUE::MakeBool(t.CompareNoCase(L"TRUE") == 0);
        else if (ReadInteger(t, n))
            value = FO_VALUE::MakeBool(n != 0);
        else
            return FALSE;
        return TRUE;
    case FO_VALUE_STRING:
        value = FO_VALUE::MakeString(text);
        return TRUE;
    case FO_VALUE_INT:
        // The text is read as long long and then bounded to 32 bits, so "3000000000" reads but is
        // rejected.
        if (!ReadInteger(t, n) || n < INT32_MIN || n > INT32_MAX)
            return FALSE;
        value = FO_VALUE::MakeInt(int(n));
        return TRUE;
    case FO_VALUE_FLOAT:
        // The bound keeps the narrowing to float inside float's range: "1e39" is rejected and
        // "3e38" accepted.
        if (!ReadDouble(t, d) || std::fabs(d) > 3.4e38)
            return FALSE;
        value = FO_VALUE::MakeFloat(float(d));
        return TRUE;
    case FO_VALUE_DOUBLE:
        if (!ReadDouble(t, d))
            return FALSE;
        value = FO_VALUE::MakeDouble(d);
        return TRUE;
    case FO_VALUE_DWORD:
        // Accepts 0 to 4294967295; "-1" is rejected rather than wrapped.
        if (!ReadInteger(t, n) || n < 0 || n > 0xFFFFFFFFLL)
            return FALSE;
        value = FO_VALUE::MakeDWord(DWORD(n));
        return TRUE;
    case FO_VALUE_DATETIME:
    {
        if (t.IsEmpty())
        {
            // No text: now, as a new date variable starts.
            SYSTEMTIME st = {};
            GetLocalTime(&st);
            value = FO_VALUE::MakeDateTime(
                OleDate(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond));
            return TRUE;
        }
        int y = 0, m = 0, dd = 0, hh = 0, mi = 0, ss = 0;
        wchar_t extra = 0;
        // The trailing %lc catches anything after the seconds, so "... 10:00:00 x" yields 7 fields
        // and fails. Three fields give a date at midnight; four or five fail.
        const int got = std::swscanf(t, L"%d-%d-%d %d:%d:%d %lc", &y, &m, &dd, &hh, &mi, &ss, &extra);
        // Years run from 100 to 9999, and the day is checked against DaysInMonth, so a day beyond
        // the month's length fails.
        if ((got != 3 && got != 6) || y < 100 || y > 9999 || m < 1 || m > 12 || dd < 1 ||
            dd > int(DaysInMonth(y, unsigned(m))) || hh < 0 || hh > 23 || mi < 0 || mi > 59 || ss < 0 ||
            ss > 59)
            return FALSE;
        value = FO_VALUE::MakeDateTime(OleDate(y, m, dd, hh, mi, ss));
        return TRUE;
    }
    case FO_VALUE_COLOR:
    {
        unsigned r = 0, g = 0, b = 0;
        wchar_t close = 0, extra = 0;
        // Needs exactly four fields with ')' as the fourth; a fifth field means text after the
        // bracket. Each channel must be below 256, and the word RGB must match in capitals.
        if (std::swscanf(t, L"RGB(%u,%u,%u%lc %lc", &r, &g, &b, &close, &extra) == 4 && close == L')' &&
            r < 256 && g < 256 && b < 256)
            value = FO_VALUE::MakeColor(RGB(r, g, b));
        else if (ReadInteger(t, n) && n >= 0 && n <= 0xFFFFFF)
            value = FO_VALUE::MakeColor(COLORREF(n));
        else
            return FALSE;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// --- One variable --------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CParamSetDlg, CDialog)
ON_CBN_SELCHANGE(28541, &CParamSetDlg::OnValueTypeChanged)
END_MESSAGE_MAP()

CParamSetDlg::CParamSetDlg(CWnd* pParent) : CDialog(IDD_PARAM_SET, pParent) {}

// m_bNew FALSE tells OnInitDialog to select the stored type and lets OnOK accept the unchanged
// m_strOldName. Subtracting PARAM_KIND_RUNTIME makes the kind 0 for runtime and 1 for global. The
// value text comes from EditValue, so if it is left alone OnOK keeps the stored value.
void CParamSetDlg::LoadFrom(CParamObj* pParam)
{
    m_pParam = pParam;
    m_bNew = FALSE;
    m_strName = pParam->m_strName;
    m_strOldName = m_strName;
    m_strDescription = pParam->m_strDescription;
    m_nParamType = pParam->m_nKind - PARAM_KIND_RUNTIME;
    m_strExtra = pParam->m_strExtra;
    m_dMin = pParam->m_dMinValue;
    m_dMax = pParam->m_dMaxValue;
    m_nValueType = pParam->m_value.m_nValueType;
    m_strValue = CParamText::EditValue(pParam->m_value);
}

void CParamSetDlg::DoDataExchange(CDataExchange* pDX)
{
    // The base OnInitDialog runs this exchange before the combo boxes are filled, so DDX_CBIndex
    // selects nothing then and OnInitDialog selects the kind itself. On OK the same exchange reads
    // the kind index back, and DDX_Text on the two doubles makes UpdateData fail on a text that is
    // not a number.
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 28541, m_cbValueType);
    DDX_Control(pDX, 1123, m_cbParamType);
    DDX_Text(pDX, 1219, m_strDescription);
    DDX_Text(pDX, 1022, m_strName);
    DDX_Text(pDX, 1220, m_strExtra);
    DDX_Text(pDX, 28543, m_strValue);
    DDX_CBIndex(pDX, 1123, m_nParamType);
    DDX_Text(pDX, 1225, m_dMax);
    DDX_Text(pDX, 1224, m_dMin);
}

BOOL CParamSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_cbParamType.ResetContent();
    m_cbParamType.AddString(L"Real Time Parameter");
    m_cbParamType.AddString(L"Globals Parameter");
    // Any value but 1 selects the runtime entry.
    m_cbParamType.SetCurSel(m_nParamType == 1 ? 1 : 0);
    // Each entry carries its type as item data, so the type read back does not depend on the
    // entry's position.
    static const int kOrder[] = {FO_VALUE_STRING, FO_VALUE_BOOL,  FO_VALUE_INT,      FO_VALUE_FLOAT,
                                 FO_VALUE_DOUBLE, FO_VALUE_DWORD, FO_VALUE_DATETIME, FO_VALUE_COLOR};
    m_cbValueType.ResetContent();
    for (int type : kOrder)
    {
        const int i =
            m_cbValueType.AddString(type == FO_VALUE_STRING ? CString(L"Text") : CParamText::TypeName(type));
        m_cbValueType.SetItemData(i, DWORD_PTR(type));
        // A new variable starts on Text; an edited one starts on its stored type.
        if (type == (m_bNew ? FO_VALUE_STRING : m_nValueType))
            m_cbValueType.SetCurSel(i);
    }
    if (m_bNew)
    {
        m_nValueType = FO_VALUE_STRING;
        SetDlgItemText(28543, m_strValue);
    }
    // Records the type and text as the dialog opens, for OnOK's test of an untouched value.
    m_nFirstType = m_nValueType;
    m_strFirstValue = m_strValue;
    return TRUE;
}

void CParamSetDlg::OnValueTypeChanged()
{
    // Replaces the value text with a starting value for the new type. Text and DateTime get a
    // blank (a blank date parses as the current time); the rest get "0", which parses as FALSE,
    // zero or black. Unless the result equals the opening text, the value then counts as touched.
    const int sel = m_cbValueType.GetCurSel();
    if (sel < 0)
        return;
    const int type = int(m_cbValueType.GetItemData(sel));
    SetDlgItemText(28543, type == FO_VALUE_STRING || type == FO_VALUE_DATETIME ? L"" : L"0");
}

void CParamSetDlg::OnOK()
{
    // Checks run in order (fields, name, duplicate, value, prefix), and nothing reaches m_pParam
    // until all of them pass. A failed check leaves the variable as it was and the dialog open.
    if (!UpdateData(TRUE))
        return;
    const int sel = m_cbValueType.GetCurSel();
    // With no selection the dialog keeps the type it had.
    const int type = sel < 0 ? m_nValueType : int(m_cbValueType.GetItemData(sel));
    m_strName.Trim();
    if (m_strName.IsEmpty())
    {
        AfxMessageBox(32868, MB_ICONINFORMATION);
        GetDlgItem(1022)->SetFocus();
        return;
    }
    // An edit may keep its own name, compared without case. A new variable, or a rename onto a
    // name the workspace finds, is refused.
    if (m_pWorkSpace && m_pWorkSpace->FindParamByName(m_strName) &&
        (m_bNew || m_strName.CompareNoCase(m_strOldName) != 0))
    {
        AfxMessageBox(32869, MB_ICONINFORMATION);
        GetDlgItem(1022)->SetFocus();
        return;
    }
    // An untouched value stays exactly as stored; anything typed must read as its type.
    FO_VALUE value;
    // Keeping the stored value also keeps values Parse would refuse: a date with an invalid status
    // shows as "Invalid DateTime", which does not parse.
    const BOOL bUntouched = !m_bNew && m_pParam && type == m_nFirstType && m_strValue == m_strFirstValue;
    if (bUntouched)
        value = m_pParam->m_value;
    else if (!CParamText::Parse(type, m_strValue, value))
    {
        CString text;
        text.Format(
            L"The initial value \"%s\" is not a %s value.", static_cast<LPCWSTR>(m_strValue),
            static_cast<LPCWSTR>(type == FO_VALUE_STRING ? CString(L"Text") : CParamText::TypeName(type)));
        AfxMessageBox(text, MB_ICONINFORMATION);
        GetDlgItem(28543)->SetFocus();
        return;
    }
    // A name's first character chooses the kind that lookups search ('#' global, '$' system, any
    // other a real-time variable): a name that contradicts the chosen kind could never be found.
    const BOOL global = m_nParamType == 1;
    // The name is non-empty here, after the trim and the check above.
    const wchar_t first = m_strName[0];
    // '$' is refused for both kinds; otherwise '#' must go with global. A global "Speed" and a
    // runtime "#Speed" are refused, while a global "#Speed" passes.
    if (first == L'$' || (first == L'#') != bool(global))
    {
        CString text;
        if (first == L'$')
            text = L"A name beginning with \"$\" is a system parameter's. Please choose another name.";
        else if (global)
            text = L"A global parameter's name begins with \"#\", as shapes and scripts name it. Please "
                   L"put \"#\" before the name, or choose \"Real Time Parameter\".";
        else
            text = L"A name beginning with \"#\" is a global parameter's. Please choose \"Globals "
                   L"Parameter\", or a name without \"#\".";
        AfxMessageBox(text, MB_ICONINFORMATION);
        GetDlgItem(1022)->SetFocus();
        return;
    }
    m_nValueType = type;
    // Only the dialog's own fields are written here. The caller sets m_nKind from m_nParamType
    // after DoModal returns IDOK.
    if (m_pParam)
    {
        m_pParam->m_strName = m_strName;
        m_pParam->m_strDescription = m_strDescription;
        m_pParam->m_strExtra = m_strExtra;
        m_pParam->m_dMinValue = m_dMin;
        m_pParam->m_dMaxValue = m_dMax;
        m_pParam->m_value = value;
    }
    EndDialog(IDOK);
}

// --- The manager ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CParamManager, CResizableDialog)
ON_BN_CLICKED(1041, &CParamManager::OnAdd)
ON_BN_CLICKED(1042, &CParamManager::OnRemove)
ON_CBN_SELCHANGE(1124, &CParamManager::OnFilterChanged)
ON_NOTIFY(NM_DBLCLK, 1043, &CParamManager::OnListDblClk)
END_MESSAGE_MAP()

CParamManager::CParamManager(CWorkSpaceObj* pWorkSpace, CWnd* pParent)
    : CResizableDialog(IDD_PARAM_MANAGER, pParent), m_pWorkSpace(pWorkSpace)
{
}

void CParamManager::DoDataExchange(CDataExchange* pDX)
{
    CResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1124, m_cbFilter);
    DDX_Control(pDX, 1043, m_List);
    DDX_Control(pDX, 1041, m_btnAdd);
    DDX_Control(pDX, 1042, m_btnRemove);
}

int CParamManager::KindImage(int nKind)
{
    switch (nKind)
    {
    case PARAM_KIND_RUNTIME:
        return 9;
    case PARAM_KIND_GLOBAL:
        return 10;
    case PARAM_KIND_SYSTEM:
        return 11;
    default:
        return -1;
    }
}

BOOL CParamManager::OnInitDialog()
{
    CResizableDialog::OnInitDialog();
    m_btnRemove.SetImage(150);
    m_btnAdd.SetImage(147);
    m_btnRemove.SetHandCursor(28354);
    m_btnAdd.SetHandCursor(28354);
    for (UINT id : {UINT(IDOK), UINT(IDCANCEL)})
        AddAnchor(id, BOTTOM_RIGHT);
    for (UINT id : {1041u, 1042u})
        AddAnchor(id, TOP_RIGHT);
    AddAnchor(1043, TOP_LEFT, BOTTOM_RIGHT);
    SetMinTrackSize(CSize(400, 280));
    m_ImageList.Create(65, 20, 0, RGB(255, 255, 255));
    m_List.SetImageList(&m_ImageList, LVSIL_SMALL);
    LOGFONT lf = {};
    // The list font copies the stock GUI font at weight 450. If the stock object is not a CFont,
    // the zeroed LOGFONT is used instead.
    CGdiObject* gui = CDC::GetStockObject(DEFAULT_GUI_FONT);
    if (auto* font = dynamic_cast<CFont*>(gui))
        font->GetLogFont(&lf);
    lf.lfWeight = 450;
    // If the font cannot be created, the list keeps its own font.
    if (m_font.CreateFontIndirect(&lf))
        m_List.SetFont(&m_font);
    // Entry order must match the kind numbers: KindOfFilter maps entry n to kind 99 + n, and OnAdd
    // and EditSelected map back by subtracting 99.
    for (const wchar_t* text :
         {L"All Parameters", L"Real Time Parameters", L"Globals Parameters", L"System Parameters"})
        m_cbFilter.AddString(text);
    m_cbFilter.SetCurSel(0);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    static const wchar_t* const kColumns[] = {L"Name",           L"Description",   L"Param Type",
                                              L"Value Type",     L"Initial Value", L"Other",
                                              L"Minimize Value", L"Maximize Value"};
    static const int kWidths[] = {100, 100, 100, 80, 100, 80, 80, 80};
    // Eight columns, the ones SetRow fills by index.
    for (int i = 0; i < 8; ++i)
        m_List.InsertColumn(i, kColumns[i], LVCFMT_LEFT, kWidths[i]);
    FillList();
    m_List.SetFocus();
    return TRUE;
}

int CParamManager::GetFilter() const
{
    const int sel = m_cbFilter.GetCurSel();
    // No selection counts as "All Parameters".
    return sel < 0 ? 0 : sel;
}

void CParamManager::SetFilter(int nFilter)
{
    m_cbFilter.SetCurSel(nFilter);
}

BOOL CParamManager::Shows(int nKind) const
{
    // Filter 0 shows only kinds from runtime to system, so a parameter of any other kind is never
    // listed. Each other filter shows its one kind.
    const int filter = GetFilter();
    if (filter == 0)
        return nKind >= PARAM_KIND_RUNTIME && nKind <= PARAM_KIND_SYSTEM;
    return nKind == KindOfFilter(filter);
}

void CParamManager::SetRow(int nRow, CParamObj* p)
{
    CString s;
    m_List.SetItemText(nRow, 0, p->m_strName);
    m_List.SetItemText(nRow, 1, p->m_strDescription);
    m_List.SetItemText(nRow, 2, CParamText::KindName(p->m_nKind));
    m_List.SetItemText(nRow, 3, CParamText::TypeName(p->m_value.m_nValueType));
    m_List.SetItemText(nRow, 4, CParamText::ListValue(p->m_value));
    m_List.SetItemText(nRow, 5, p->m_strExtra);
    // The limits show to two decimals.
    s.Format(L"%.2f", p->m_dMinValue);
    m_List.SetItemText(nRow, 6, s);
    s.Format(L"%.2f", p->m_dMaxValue);
    m_List.SetItemText(nRow, 7, s);
    // The row keeps the CParamObj pointer, which EditSelected and OnRemove read back; the list
    // does not own it.
    m_List.SetItemData(nRow, DWORD_PTR(p));
}

void CParamManager::AddRow(CParamObj* p)
{
    // Appends the row at the end with its kind's image.
    SetRow(m_List.InsertItem(m_List.GetItemCount(), p->m_strName, KindImage(p->m_nKind)), p);
}

void CParamManager::FillList()
{
    // The list is rebuilt in workspace order each time. Pending removals are skipped, so a removed
    // row stays gone across filter changes until the dialog ends.
    m_List.DeleteAllItems();
    if (!m_pWorkSpace)
        return;
    CParamObjList& list = m_pWorkSpace->GetParamObjects();
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        CParamObj* p = list.GetNext(pos);
        if (Shows(p->m_nKind) && std::find(m_removed.begin(), m_removed.end(), p) == m_removed.end())
            AddRow(p);
    }
}

void CParamManager::OnFilterChanged()
{
    FillList();
}

void CParamManager::OnAdd()
{
    if (!m_pWorkSpace)
        return;
    // The new object belongs to this method until AddParam takes it, and Cancel deletes it. The
    // add reaches the workspace at once; only removals wait for OK.
    auto* param = new CParamObj;
    CParamSetDlg dlg(this);
    dlg.m_pParam = param;
    dlg.m_pWorkSpace = m_pWorkSpace;
    if (dlg.DoModal() != IDOK)
    {
        delete param;
        return;
    }
    param->m_nKind = PARAM_KIND_RUNTIME + dlg.m_nParamType;
    m_pWorkSpace->AddParam(param);
    const int filter = GetFilter();
    // If the filter would hide the new kind, it is switched to the entry for that kind and the
    // list rebuilt; a new global added under entry 1 switches the list to the global entry.
    if (filter != 0 && KindOfFilter(filter) != param->m_nKind)
    {
        SetFilter(param->m_nKind - 99);
        FillList();
    }
    else
        AddRow(param);
}

void CParamManager::EditSelected()
{
    // System parameters are skipped. Each accepted edit sets the kind and marks the workspace
    // modified, and the row is updated in place, so row indices stay valid for the rest of the
    // loop.
    for (int row = 0; row < m_List.GetItemCount(); ++row)
    {
        if (!m_List.GetItemState(row, LVIS_SELECTED))
            continue;
        auto* param = reinterpret_cast<CParamObj*>(m_List.GetItemData(row));
        if (!param || (param->m_nKind != PARAM_KIND_RUNTIME && param->m_nKind != PARAM_KIND_GLOBAL))
            continue;
        CParamSetDlg dlg(this);
        dlg.LoadFrom(param);
        dlg.m_pWorkSpace = m_pWorkSpace;
        if (dlg.DoModal() != IDOK)
            continue;
        param->m_nKind = PARAM_KIND_RUNTIME + dlg.m_nParamType;
        m_pWorkSpace->SetModified();
        const int filter = GetFilter();
        // When an edit moves the parameter out of the filter, the filter follows it and the list
        // is rebuilt. The rebuild drops the selection, so later selected rows are not edited.
        if (filter != 0 && KindOfFilter(filter) != param->m_nKind)
        {
            SetFilter(param->m_nKind - 99);
            FillList();
            return;
        }
        SetRow(row, param);
    }
}

void CParamManager::OnListDblClk(NMHDR*, LRESULT* pResult)
{
    EditSelected();
    if (pResult)
        *pResult = 0;
}

void CParamManager::OnRemove()
{
    // Only the first selected row is taken.
    int row = -1;
    for (int i = 0; i < m_List.GetItemCount() && row < 0; ++i)
        if (m_List.GetItemState(i, LVIS_SELECTED))
            row = i;
    if (row < 0)
        return;
    if (AfxMessageBox(L"Do you want to remove the selected parameter?", MB_YESNO | MB_ICONINFORMATION) !=
        IDYES)
        return;
    auto* param = reinterpret_cast<CParamObj*>(m_List.GetItemData(row));
    m_List.DeleteItem(row);
    // A system parameter, or any parameter when there is no workspace, leaves only the list. It is
    // not queued and comes back the next time FillList runs.
    if (param && param->m_nKind != PARAM_KIND_SYSTEM && m_pWorkSpace)
        m_removed.push_back(param);
}

void CParamManager::OnOK()
{
    // With several rows selected, the last one's name wins; with none, m_strResult keeps its
    // value.
    for (int i = 0; i < m_List.GetItemCount(); ++i)
        if (m_List.GetItemState(i, LVIS_SELECTED))
            m_strResult = m_List.GetItemText(i, 0);
    // Cancel keeps every parameter; OK makes the removals.
    if (m_pWorkSpace)
        for (CParamObj* param : m_removed)
            m_pWorkSpace->RemoveParam(param);
    m_removed.clear();
    EndDialog(IDOK);
}
