/*
 * Builds dialogs from resource templates on Qt widgets, and moves values between dialog members
 * and their controls. CreateFromTemplate turns the template's style words into bits and measures
 * the template font to get the base units for dialog units. It then creates the hidden window and
 * each control in template order, and sends WM_INITDIALOG, whose default handler loads member
 * values into the controls through DoDataExchange. DoModal runs the dialog either through an
 * installed modal hook or through QDialog::exec, then destroys it; EndDialog records
 * m_nModalResult and m_bEnded, which DoModal reads afterwards. A validation failure travels as a
 * private exception from CDataExchange::Fail to UpdateData, which turns it into FALSE.
 */
#include "mfc/Dialog.h"
#include "mfc/Terminate.h"

#include "mfc/Dc.h"
#include "mfc/ModalHook.h"
#include "mfc/ResourceModule.h"
#include "mfc/WinApp.h"
#include "mfc/WndPrivate.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cmath>
#include <cwchar>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace
{
// Thrown by CDataExchange::Fail, caught by UpdateData.
struct CDataExchangeFailure
{
};

// Dialog style bits, defined here so the style-word table below can name them.
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_SETFONT 0x0040L
#define DS_MODALFRAME 0x0080L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L

// The style words of resource scripts that the controls here care about.
DWORD StyleWordBits(const CString& word)
{
    // Built once on first use; lookup is by the exact, case-sensitive text of the word.
    static const std::unordered_map<std::wstring, DWORD> table = {
        {L"WS_POPUP", WS_POPUP},
        {L"WS_CHILD", WS_CHILD},
        {L"WS_VISIBLE", WS_VISIBLE},
        {L"WS_DISABLED", WS_DISABLED},
        {L"WS_CAPTION", WS_CAPTION},
        {L"WS_BORDER", WS_BORDER},
        {L"WS_DLGFRAME", WS_DLGFRAME},
        {L"WS_VSCROLL", WS_VSCROLL},
        {L"WS_HSCROLL", WS_HSCROLL},
        {L"WS_SYSMENU", WS_SYSMENU},
        {L"WS_THICKFRAME", WS_THICKFRAME},
        {L"WS_GROUP", WS_GROUP},
        {L"WS_TABSTOP", WS_TABSTOP},
        {L"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
        {L"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
        {L"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
        {L"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
        {L"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW},
        {L"WS_POPUPWINDOW", WS_POPUPWINDOW},
        {L"DS_MODALFRAME", DS_MODALFRAME},
        {L"DS_SETFONT", DS_SETFONT},
        {L"DS_FIXEDSYS", DS_FIXEDSYS},
        {L"DS_3DLOOK", DS_3DLOOK},
        {L"DS_CONTROL", DS_CONTROL},
        {L"DS_CENTER", DS_CENTER},
    };
    auto it = table.find(word.str());
    if (it != table.end())
        return it->second;
    // Words missing from the table are tried as control-class style words; a word neither source
    // knows adds no bits and is ignored.
    DWORD bits = 0;
    return AfxControlStyleWord(word, &bits) ? bits : 0;
}

// Starts from the default and the template's numeric bits, adds every named word, then clears
// every NOT word. Clearing runs last so it can remove a bit the default supplied: default
// WS_CHILD|WS_VISIBLE with notWords {WS_VISIBLE} gives WS_CHILD.
DWORD StyleBits(const AFX_STYLE_WORDS& style, DWORD dwDefault)
{
    DWORD bits = dwDefault | style.dwBits;
    for (const CString& w : style.words)
        bits |= StyleWordBits(w);
    for (const CString& w : style.notWords)
        bits &= ~StyleWordBits(w);
    return bits;
}

// The style a control keyword stands for, from the family of the class it makes. A template that
// names a type of its own (CBS_DROPDOWN after COMBOBOX) replaces the keyword's type bits rather than
// adding to them, or a drop-down would read as a drop-down list.
DWORD KeywordStyle(const AFX_DLG_CONTROL& c)
{
    if (const AFX_CONTROL_CLASS* cls = AfxFindControlClass(c.strClass))
    {
        for (const auto& [keyword, bits] : cls->keywordStyles)
        {
            // If the template's own bits touch the class's type mask, only the keyword's non-type
            // bits are kept. An unknown class, or a keyword its class does not list, gives 0.
            if (keyword == c.strKeyword)
                return (StyleBits(c.style, 0) & cls->dwTypeMask) ? (bits & ~cls->dwTypeMask) : bits;
        }
    }
    return 0;
}

// Dialog units to pixels, rounded half away from zero as the templates' own arithmetic does.
int DluToPixels(int dlu, int base, int units)
{
    // Example: 10 dlu with base 7 across 4 units is 17.5, which rounds to 18.
    return int(std::lround(double(dlu) * base / units));
}

// The faces dialog templates name for the interface font of their desktop; here they stand for
// this desktop's interface font.
bool IsInterfaceFace(const CString& face)
{
    static const wchar_t* const faces[] = {L"MS Shell Dlg", L"MS Shell Dlg 2",       L"MS Sans Serif",
                                           L"Tahoma",       L"Microsoft Sans Serif", L"Segoe UI",
                                           L"System"};
    // Compared case-insensitively, and an empty face counts as well, so a template without a font
    // gets the interface font.
    return face.IsEmpty() || std::any_of(std::begin(faces), std::end(faces),
                                         [&](LPCWSTR f) { return face.CompareNoCase(f) == 0; });
}

// The dialog's window: Escape and the close button cancel through IDCANCEL.
class CDialogHost : public CWndHost<QDialog>
{
public:
    explicit CDialogHost(QWidget* parent) : CWndHost<QDialog>(parent) {}

    // Routing Escape and the close button as an IDCANCEL click lets OnCancel or an override decide
    // whether the dialog ends, because this override does not call QDialog's own reject. A widget
    // without a handle ignores them.
    void reject() override
    {
        if (const HWND h = AfxHandleFromWidget(this))
        {
            AfxQtEntry entry;
            AfxSendFromQt(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    }
    // Same routing for accept, as an IDOK click that goes through OnOK and its validation.
    void accept() override
    {
        if (const HWND h = AfxHandleFromWidget(this))
        {
            AfxQtEntry entry;
            AfxSendFromQt(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
    }
};

// Shows the message first, then throws through Fail, so this function never returns normally.
void FailWithText(CDataExchange* pDX, LPCWSTR text)
{
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    pDX->Fail();
}

CString ControlText(CDataExchange* pDX, int nIDC)
{
    CString text;
    // PrepareEditCtrl marks the control as an edit so that a failure selects its text; a missing
    // control throws before any text is read.
    if (CWnd* p = CWnd::FromHandle(pDX->PrepareEditCtrl(nIDC)))
        p->GetWindowText(text);
    return text;
}

void SetControlText(CDataExchange* pDX, int nIDC, LPCWSTR text)
{
    if (CWnd* p = CWnd::FromHandle(pDX->PrepareEditCtrl(nIDC)))
        p->SetWindowText(text);
}

// The whole number typed into the control; outside lo to hi, or not a whole number, the exchange
// fails with the message.
long long TypedWholeNumber(CDataExchange* pDX, int nIDC, long long lo, long long hi, LPCWSTR message)
{
    // Example: " 42 " trims to "42" and parses. "42x" leaves end on 'x' and fails. An empty string
    // fails even though wcstoll returns 0. errno is cleared first so a stale ERANGE is not
    // mistaken for overflow.
    CString s = ControlText(pDX, nIDC);
    s.Trim();
    wchar_t* end = nullptr;
    errno = 0;
    const long long v = std::wcstoll(s, &end, 10);
    if (s.IsEmpty() || !end || *end != L'\0' || errno == ERANGE || v < lo || v > hi)
        FailWithText(pDX, message);
    return v;
}

// A number a control answers to one message and takes with another (a check state, a selection).
void ExchangeNumber(CDataExchange* pDX, int nIDC, int& value, UINT nGet, UINT nSet)
{
    // PrepareCtrl throws for a missing control, so p is not null past this line. The value goes
    // out as WPARAM and comes back truncated to int.
    CWnd* p = CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate)
        value = int(p->SendMessage(nGet));
    else
        p->SendMessage(nSet, WPARAM(value));
}
} // namespace

// --- Data exchange ---------------------------------------------------------------------------------

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

// A missing control throws before the last-control fields change, so Fail focuses the previously
// prepared control. The edit flag is reset here and set again only by PrepareEditCtrl.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    CWnd* p = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    if (!p)
    {
        std::fprintf(stderr, "platform/mfc: no control %d for data exchange\n", nIDC);
        Fail();
    }
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return p->m_hWnd;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND h = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return h;
}

// Only in the save direction does it focus the last prepared control, and select all of its text
// if it was an edit, so the person sees which field was rejected; loading just throws. An id of 0
// means no control has been prepared yet.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_pDlgWnd && m_idLastControl)
    {
        if (CWnd* p = m_pDlgWnd->GetDlgItem(m_idLastControl))
        {
            p->SetFocus();
            if (m_bEditLastControl)
                p->SendMessage(EM_SETSEL, 0, -1);
        }
    }
    throw CDataExchangeFailure();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    if (pDX->m_bSaveAndValidate)
        value = ControlText(pDX, nIDC);
    else
        SetControlText(pDX, nIDC, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    if (!pDX->m_bSaveAndValidate)
    {
        CString s;
        s.Format(L"%d", value);
        SetControlText(pDX, nIDC, s);
        return;
    }
    // Accepts the whole int range; any other text fails with the message before value is touched.
    value = int(TypedWholeNumber(pDX, nIDC, INT_MIN, INT_MAX, L"Please enter an integer."));
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    if (!pDX->m_bSaveAndValidate)
    {
        CString s;
        s.Format(L"%u", value);
        SetControlText(pDX, nIDC, s);
        return;
    }
    // Negative text is below the 0 lower bound and fails, so "-1" never wraps to UINT_MAX.
    value = UINT(TypedWholeNumber(pDX, nIDC, 0, UINT_MAX, L"Please enter a positive integer."));
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    if (!pDX->m_bSaveAndValidate)
    {
        CString s;
        // DBL_DIG significant digits, so 0.1 shows as "0.1" rather than with trailing noise.
        s.Format(L"%.*g", DBL_DIG, value);
        SetControlText(pDX, nIDC, s);
        return;
    }
    CString s = ControlText(pDX, nIDC);
    s.Trim();
    wchar_t* end = nullptr;
    errno = 0;
    const double v = std::wcstod(s, &end);
    // No range check beyond what a double holds; on failure value keeps its old contents because
    // Fail throws first.
    if (s.IsEmpty() || !end || *end != L'\0' || errno == ERANGE)
        FailWithText(pDX, L"Please enter a number.");
    value = v;
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeNumber(pDX, nIDC, value, BM_GETCHECK, BM_SETCHECK);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    ExchangeNumber(pDX, nIDC, index, LB_GETCURSEL, LB_SETCURSEL);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    ExchangeNumber(pDX, nIDC, index, CB_GETCURSEL, CB_SETCURSEL);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // A control already attached is left alone, so repeated UpdateData calls subclass it only
    // once; a failed subclass aborts the exchange.
    if (rControl.m_hWnd)
        return;
    const HWND h = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(h))
        pDX->Fail();
}

// --- Dialog font and units -------------------------------------------------------------------------

namespace
{
// The template's font as a GDI font, one per face, size, weight and slant for the life of the
// process: controls keep its address as their font (GetFont), as the dialog manager gives it them.
CFont* DialogFont(const AFX_DLG_TEMPLATE& tmpl)
{
    LOGFONT lf;
    // Zeroed so every field left unset, and the tail of the face name, is zero.
    std::memset(&lf, 0, sizeof(lf));
    // A template without a font has the interface font at the size templates are drawn for.
    lf.lfHeight = (tmpl.nFontSize > 0 ? std::min(tmpl.nFontSize, 200) : 8) * 10;
    lf.lfWeight = tmpl.nFontWeight > 0 ? std::clamp(tmpl.nFontWeight, 100, 900) : FW_NORMAL;
    lf.lfItalic = tmpl.bFontItalic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    // Interface faces resolve to the application's font family, so different interface names share
    // one cached font.
    const std::wstring face = IsInterfaceFace(tmpl.strFontName) ? QApplication::font().family().toStdWString()
                                                                : tmpl.strFontName.str();
    // Copies at most LF_FACESIZE-1 characters; the memset left the last slot zero, so a truncated
    // name is still terminated.
    std::wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);

    // Keyed by the resolved face. Fonts are never removed, so the addresses handed to controls
    // stay valid, and the mutex serialises lookups and creation.
    static std::map<std::tuple<std::wstring, LONG, LONG, BYTE>, std::unique_ptr<CFont>> fonts;
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<CFont>& font = fonts[{face, lf.lfHeight, lf.lfWeight, lf.lfItalic}];
    if (!font)
    {
        font = std::make_unique<CFont>();
        font->CreatePointFontIndirect(&lf);
    }
    return font.get();
}
} // namespace
QFont AfxGetDialogFont(const AFX_DLG_TEMPLATE& tmpl)
{
    return DialogFont(tmpl)->ToQFont();
}

CSize AfxGetDialogBaseUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    const int width =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Average width of the 52 letters, rounded to nearest: a total advance of 338 pixels gives
    // (338+26)/52 = 7. Both units are at least 1.
    return CSize(std::max(1, (width + 26) / 52), std::max(1, fm.height()));
}

// --- CDialog ---------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

// A numeric template id doubles as the help id.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd)
{
    // A name string is copied into m_strTemplateName so the pointer outlives the caller's buffer;
    // an integer resource id is stored as it is and becomes the help id.
    if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName))
    {
        m_strTemplateName = lpszTemplateName;
        m_lpszTemplateName = m_strTemplateName;
    }
    else
    {
        m_lpszTemplateName = lpszTemplateName;
        m_nIDHelp = UINT(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
    }
}

CDialog::~CDialog() = default;

const AFX_DLG_TEMPLATE* CDialog::FindTemplate() const
{
    if (!m_lpszTemplateName)
        return nullptr;
    return AfxFindDialogTemplate(m_lpszTemplateName);
}

QWidget* CDialog::CreateWidget(const CREATESTRUCT& cs, QWidget* pParentWidget)
{
    // A child-style template becomes a plain widget inside the parent; every other dialog gets the
    // QDialog host, so Escape and closing become IDCANCEL.
    if (cs.style & WS_CHILD)
        return new CWndHost<QWidget>(pParentWidget);
    return new CDialogHost(pParentWidget);
}

BOOL CDialog::CreateFromTemplate(const AFX_DLG_TEMPLATE& tmpl, CWnd* pParentWnd)
{
    DWORD style = StyleBits(tmpl.style, 0);
    // A template naming neither popup nor child becomes a bordered popup with a system menu.
    if (!(style & (WS_POPUP | WS_CHILD)))
        style |= WS_POPUP | WS_BORDER | WS_SYSMENU;
    if (!tmpl.strCaption.IsEmpty())
        style |= WS_CAPTION;
    const bool bChild = style & WS_CHILD;
    if (bChild && !pParentWnd)
        return FALSE;
    // Created hidden; the callers show it only after WM_INITDIALOG has run.
    const DWORD dwCreate = style & ~DWORD(WS_VISIBLE);
    // The template is laid out in units of its own font, so the dialog and its controls show that
    // font.
    // Measuring the font needs the application, which window creation would make only later.
    if (!AfxEnsureApplication())
        return FALSE;
    CFont* pFont = DialogFont(tmpl);
    // Set before CreateEx because DluX and DluY read these units for the window's own size.
    m_sizeBaseUnits = AfxGetDialogBaseUnits(pFont->ToQFont());
    if (!CreateEx(StyleBits(tmpl.exStyle, 0), L"#32770", tmpl.strCaption, dwCreate, DluX(tmpl.x),
                  DluY(tmpl.y), std::max(1, DluX(tmpl.cx)), std::max(1, DluY(tmpl.cy)),
                  pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr))
        return FALSE;
    const HWND h = m_hWnd;
    SetFont(pFont, FALSE);
    // Only popups are centred, before any control is added.
    if (!bChild)
        CenterWindow(pParentWnd);

    QObject* pRun = nullptr;
    for (const AFX_DLG_CONTROL& c : tmpl.controls)
    {
        // A control's creation can run handlers; if one destroyed the dialog the handle differs
        // and creation stops with FALSE.
        if (m_hWnd != h)
            return FALSE;
        // Controls default to child and visible plus the keyword's style, and the template's NOT
        // words can still take these away.
        const DWORD cstyle = StyleBits(c.style, WS_CHILD | WS_VISIBLE | KeywordStyle(c));
        // Edges are converted separately, so right is the converted x plus the converted width:
        // x=10, cx=20 at base 7 gives left 18 and right 18+35=53.
        const RECT rc = {DluX(c.x), DluY(c.y), DluX(c.x) + DluX(c.cx), DluY(c.y) + DluY(c.cy)};
        const HWND hCtl = AfxCreateControl(c.strClass, c.strText, cstyle, rc, this, UINT(c.nID));
        if (CWnd* pCtl = hCtl ? CWnd::FromHandlePermanent(hCtl) : nullptr)
            pCtl->SetFont(pFont, FALSE);
        const AFX_CONTROL_CLASS* cls = hCtl ? AfxFindControlClass(c.strClass) : nullptr;
        // A class with a follow-in-template hook receives pRun, which carries state across
        // consecutive controls; any other control, or a failed creation, ends the run by resetting
        // it.
        if (cls && cls->pfnFollowInTemplate)
            cls->pfnFollowInTemplate(hCtl, cstyle, pRun);
        else
            pRun = nullptr;
    }
    SendMessage(WM_INITDIALOG, 0, 0);
    // FALSE if WM_INITDIALOG handling destroyed the window.
    return m_hWnd == h;
}

INT_PTR CDialog::DoModal()
{
    const AFX_DLG_TEMPLATE* tmpl = FindTemplate();
    // -1 for a missing template or a dialog that already has a window.
    if (!tmpl || m_hWnd)
        return -1;
    // A program told to stop opens no dialog: it is cancelled before it shows.
    if (AfxIsStopping())
        return IDCANCEL;
    // Falls back to the main window; a parent whose window is gone is dropped rather than used.
    CWnd* pParent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (pParent && !::IsWindow(pParent->m_hWnd))
        pParent = nullptr;
    // Reset before creation because OnInitDialog may call EndDialog, in which case the dialog is
    // never shown and that result is returned.
    m_nModalResult = -1;
    m_bEnded = FALSE;
    if (!CreateFromTemplate(*tmpl, pParent))
        return m_bEnded ? m_nModalResult : -1;
    const HWND h = m_hWnd;
    if (!m_bEnded)
    {
        AfxModalRequest request;
        request.kind = AfxModalKind::Dialog;
        request.pParent = pParent;
        request.pDialog = this;
        GetWindowText(request.strCaption);
        // What the dialog did to its size or place while it initialised keeps it on the screen.
        if (QWidget* w = GetWidget(); w && w->isWindow())
            AfxKeepWindowOnScreen(w);
        // A window's modality takes effect when it is shown, so the real dialog is made modal
        // first; shown without it, the windows below took input and a closing program found no
        // modal window to cancel.
        auto* modal = AfxHasModalHook() ? nullptr : qobject_cast<QDialog*>(GetWidget());
        if (modal)
        {
            if (modal->isVisible())
                modal->hide();
            modal->setWindowModality(Qt::ApplicationModal);
        }
        ShowWindow(SW_SHOW);
        int answer = 0;
        // With a hook installed, the hook supplies a button id in place of an event loop.
        if (AfxCallModalHook(request, answer))
        {
            // The answer is a button being pressed; one that does not end the dialog leaves it to
            // be cancelled, as a person would have to.
            if (!m_bEnded && ::IsWindow(h))
                SendMessage(WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
            // Example: a hook answers IDOK but OnOK fails validation, so IDCANCEL is sent; if even
            // that leaves the dialog open, the result is forced to IDCANCEL.
            if (!m_bEnded && ::IsWindow(h) && answer != IDCANCEL)
                SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            if (!m_bEnded)
            {
                m_nModalResult = IDCANCEL;
                m_bEnded = TRUE;
            }
        }
        else if (auto* dlg = qobject_cast<QDialog*>(GetWidget()))
        {
            // exec runs a nested loop until QDialog::done, which EndDialog calls; a loop that ends
            // any other way counts as a cancel.
            dlg->exec();
            if (!m_bEnded)
            {
                m_nModalResult = IDCANCEL;
                m_bEnded = TRUE;
            }
        }
    }
    // Read before destruction, and the window is destroyed only if it is still the one this call
    // created, since a handler may already have destroyed it.
    const int result = m_nModalResult;
    if (::IsWindow(h) && m_hWnd == h)
        DestroyWindow();
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd)
{
    // Unlike the constructor, a help id already set is kept, and a null parent keeps the parent
    // given at construction.
    if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName))
    {
        m_strTemplateName = lpszTemplateName;
        m_lpszTemplateName = m_strTemplateName;
    }
    else
    {
        m_lpszTemplateName = lpszTemplateName;
        if (!m_nIDHelp)
            m_nIDHelp = UINT(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
    }
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    const AFX_DLG_TEMPLATE* tmpl = FindTemplate();
    if (!tmpl || m_hWnd)
        return FALSE;
    m_bEnded = FALSE;
    if (!CreateFromTemplate(*tmpl, m_pParentWnd))
        return FALSE;
    // Shown only when the template asks for WS_VISIBLE, since CreateFromTemplate always creates
    // hidden.
    if (StyleBits(tmpl->style, 0) & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

// Records the result before touching the widget, so DoModal sees it even without a widget. done is
// called only on a modal or visible QDialog; child dialogs are just hidden, not destroyed.
void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bEnded = TRUE;
    if (auto* dlg = qobject_cast<QDialog*>(GetWidget()))
    {
        if (dlg->isModal() || dlg->isVisible())
            dlg->QDialog::done(nResult);
    }
    else if (QWidget* w = GetWidget())
        w->hide();
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    // Loads member values into the controls when the dialog starts.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A validation failure keeps the dialog open; Fail has already shown the message and focused
    // the field.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

// Without a window there is nothing to exchange. Only the exchange failure is caught, and members
// saved before the failing control keep their new values.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    if (!m_hWnd)
        return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    try
    {
        DoDataExchange(&dx);
    }
    catch (const CDataExchangeFailure&)
    {
        return FALSE;
    }
    return TRUE;
}

// Before the dialog is made its units are those of a template's default font.
int CDialog::DluX(int x) const
{
    // A zero base means the dialog's font is not measured yet, so the default template font is
    // measured on every call. Horizontal dlu are quarters of the base width.
    const int base = m_sizeBaseUnits.cx ? m_sizeBaseUnits.cx : AfxGetDialogBaseUnits(AfxGetDialogFont({})).cx;
    return DluToPixels(x, base, 4);
}

int CDialog::DluY(int y) const
{
    // Vertical dlu are eighths of the base height: 8 dlu at height 16 gives 16 pixels.
    const int base = m_sizeBaseUnits.cy ? m_sizeBaseUnits.cy : AfxGetDialogBaseUnits(AfxGetDialogFont({})).cy;
    return DluToPixels(y, base, 8);
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    // Each edge is converted as a coordinate, not as a width measured from left.
    lpRect->left = DluX(lpRect->left);
    lpRect->right = DluX(lpRect->right);
    lpRect->top = DluY(lpRect->top);
    lpRect->bottom = DluY(lpRect->bottom);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (!pWndCtrl)
        return;
    pWndCtrl->SetFocus();
    // A line edit's text is selected so typing replaces it; other controls only take focus.
    if (qobject_cast<QLineEdit*>(pWndCtrl->GetWidget()))
        pWndCtrl->SendMessage(EM_SETSEL, 0, -1);
}

void CDialog::NextDlgCtrl() const
{
    QWidget* focus = QApplication::focusWidget();
    QWidget* w = GetWidget();
    // Moves focus only when it is already inside this dialog; the neighbour in the focus chain is
    // taken as it is.
    if (w && focus && w->isAncestorOf(focus))
        focus->nextInFocusChain()->setFocus(Qt::TabFocusReason);
}

void CDialog::PrevDlgCtrl() const
{
    QWidget* focus = QApplication::focusWidget();
    QWidget* w = GetWidget();
    if (w && focus && w->isAncestorOf(focus))
        focus->previousInFocusChain()->setFocus(Qt::BacktabFocusReason);
}

void CDialog::SetDefID(UINT nID)
{
    std::vector<CWnd*> children;
    GetChildWindows(children);
    // Each push button becomes default only when its id matches, so an id no button has clears
    // every default.
    for (CWnd* c : children)
    {
        if (auto* push = qobject_cast<QPushButton*>(c->GetWidget()))
            push->setDefault(UINT(c->GetDlgCtrlID()) == nID);
    }
}

DWORD CDialog::GetDefID() const
{
    std::vector<CWnd*> children;
    GetChildWindows(children);
    for (CWnd* c : children)
    {
        // The first default push button in child order wins, its id in the low word; the result is
        // 0 when there is none.
        if (auto* push = qobject_cast<QPushButton*>(c->GetWidget()); push && push->isDefault())
            return DWORD(MAKELONG(c->GetDlgCtrlID(), 0x534B));
    }
    return 0;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Closing becomes an IDCANCEL click so OnCancel decides whether the dialog goes away; the base
    // window's close handling does not run.
    if (message == WM_CLOSE)
    {
        // Closing a dialog cancels it.
        AfxMarkDefault(m_hWnd, message);
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Commands (not control ids) go on to the application.
    if ((nCode != CN_COMMAND && nCode != int(CN_UPDATE_COMMAND_UI)) || nID < 0x8000 || nID >= 0xF000)
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
