/*
 * Makes a static control behave as a clickable link on a Qt widget. PreSubclassWindow pairs the
 * text with the address, builds the font and size, and installs an event filter that turns Qt
 * mouse and key events into OnMouseMove and OnClicked calls. ApplyAddress uses IsLink to choose
 * between link behaviour and plain text. Hover and visited state feed GetTextColor, which
 * ApplyLook puts into the widget's palette. OnClicked opens the address through ShellExecute,
 * falls back to the browser registered for ".htm", and shows an error text when both fail.
 */
#include "foundation/HyperLink.h"

#include "mfc/ModalHook.h"
#include "mfc/SysColor.h"
#include "win32/Registry.h"
#include "win32/Shell.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

#include <cwctype>

namespace
{
// The link's widget events: clicks, hover and the keyboard's activation.
class CHyperLinkEvents : public QObject
{
public:
    // Keeps the handle rather than a pointer, and each event looks the link up again, so events
    // pass through untouched once no CFOHyperLink is mapped to it.
    explicit CHyperLinkEvents(HWND hWnd) : m_hWnd(hWnd) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* link = dynamic_cast<CFOHyperLink*>(CWnd::FromHandlePermanent(m_hWnd));
        auto* w = qobject_cast<QWidget*>(watched);
        if (!link || !w)
            return false;
        switch (e->type())
        {
        case QEvent::MouseButtonRelease:
        {
            auto* me = static_cast<QMouseEvent*>(e);
            // Only a left-button release inside the widget counts as a click, so pressing and then
            // dragging off the link opens nothing.
            if (me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint()))
                link->OnClicked();
            break;
        }
        case QEvent::MouseMove:
        {
            const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
            link->OnMouseMove(0, CPoint(p.x(), p.y()));
            break;
        }
        case QEvent::Enter:
            // Entering reports (0,0), which lies inside the client rect, and leaving reports
            // (-1,-1), which lies outside. This switches hover on and off through OnMouseMove.
            link->OnMouseMove(0, CPoint(0, 0));
            break;
        case QEvent::Leave:
            link->OnMouseMove(0, CPoint(-1, -1));
            break;
        case QEvent::KeyPress:
        {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // Space, Return and Enter activate only a link. The key is then consumed; for plain
            // text it goes on to the widget.
            if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && link->IsLink())
            {
                link->OnClicked();
                return true;
            }
            break;
        }
        default:
            break;
        }
        // Every other event, including handled mouse events, still reaches the widget.
        return false;
    }

private:
    HWND m_hWnd;
};

QString ToQt(const CString& s)
{
    return QString::fromWCharArray(s.GetString(), s.GetLength());
}
} // namespace

IMPLEMENT_DYNAMIC(CFOHyperLink, CStatic)

CFOHyperLink::CFOHyperLink()
    : m_crLinkColour(RGB(0, 0, 238)), m_crVisitedColour(RGB(85, 26, 139)),
      m_crHoverColour(GetSysColor(COLOR_HIGHLIGHT))
{
}

CFOHyperLink::~CFOHyperLink()
{
    // Detached here because m_pEvents, which owns the filter, is destroyed after this body runs.
    if (QWidget* w = m_hWnd ? GetWidget() : nullptr; w && m_pEvents)
        w->removeEventFilter(m_pEvents.get());
}

void CFOHyperLink::PreSubclassWindow()
{
    // SS_NOTIFY is added to the control's style.
    ModifyStyle(0, SS_NOTIFY);
    // A link is one line, sized to its text: broken at "//" its box would show only the scheme.
    if (auto* label = qobject_cast<QLabel*>(GetWidget()))
        label->setWordWrap(false);
    CString text;
    GetWindowText(text);
    // Text and address fill each other in: an empty address takes the text, and empty text shows
    // the address.
    if (m_strURL.IsEmpty())
        m_strURL = text;
    if (text.IsEmpty())
        SetWindowText(m_strURL);
    // The font comes before PositionWindow, which measures the text with m_Font; ApplyAddress runs
    // last, once the filter is installed.
    MakeFont();
    PositionWindow();
    if (QWidget* w = GetWidget())
    {
        w->setMouseTracking(true);
        m_pEvents = std::make_unique<CHyperLinkEvents>(m_hWnd);
        w->installEventFilter(m_pEvents.get());
    }
    ApplyAddress();
}

BOOL CFOHyperLink::IsEmptyAddress(const CString& strURL)
{
    CString text = strURL;
    text.Trim();
    const int colon = text.Find(L':');
    if (colon > 0)
    {
        // A scheme is letters, digits, '+', '-' and '.' after a first letter.
        bool scheme = iswalpha(text[0]) != 0;
        for (int i = 1; scheme && i < colon; ++i)
            scheme = iswalnum(text[i]) || text[i] == L'+' || text[i] == L'-' || text[i] == L'.';
        if (scheme)
        {
            text = text.Mid(colon + 1);
            text.TrimLeft(L'/');
            text.Trim();
        }
    }
    return text.IsEmpty();
}

void CFOHyperLink::ApplyAddress()
{
    QWidget* w = m_hWnd ? GetWidget() : nullptr;
    if (!w)
        return;
    // A link gets its address as tooltip, the hand cursor and possibly tab focus. Plain text loses
    // all three and any hover state.
    const BOOL link = IsLink();
    m_strToolTip = link ? m_strURL : CString();
    w->setToolTip(ToQt(m_strToolTip));
    if (link)
    {
        SetDefaultCursor();
        // Tab focus is granted only to a link whose style has WS_TABSTOP and whose widget has no
        // focus policy yet.
        if (w->focusPolicy() == Qt::NoFocus && (GetStyle() & WS_TABSTOP))
            w->setFocusPolicy(Qt::TabFocus);
    }
    else
    {
        // Plain text: a hand or the focus would promise a link that opens nothing.
        w->unsetCursor();
        w->setFocusPolicy(Qt::NoFocus);
        if (w->hasFocus())
            w->clearFocus();
        m_bOverControl = FALSE;
    }
    MakeFont();
    ApplyLook();
}

BOOL CFOHyperLink::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip is the widget's own and follows the mouse without being told.
    return CStatic::PreTranslateMessage(pMsg);
}

void CFOHyperLink::MakeFont()
{
    LOGFONT lf{};
    CFont* pFont = GetFont();
    // Without a usable control font, one is built from the widget's or the application's font.
    // CreatePointFont takes tenths of a point, so 9 pt becomes 90.
    if (!pFont || !pFont->GetLogFont(&lf))
    {
        const QFont f = GetWidget() ? GetWidget()->font() : QApplication::font();
        CFont base;
        base.CreatePointFont(int(f.pointSizeF() * 10), QString(f.family()).toStdWString().c_str());
        base.GetLogFont(&lf);
    }
    // The underline shows only when it is wanted and the control is a link.
    lf.lfUnderline = BYTE(m_bUnderline && IsLink() ? 1 : 0);
    // The old font is released before the new one is created, and the control is then pointed at
    // m_Font.
    m_Font.DeleteObject();
    m_Font.CreateFontIndirect(&lf);
    SetFont(&m_Font);
}

COLORREF CFOHyperLink::GetTextColor() const
{
    // Priority is plain text colour, then hover, then visited, then the normal link colour.
    if (!IsLink())
        return GetSysColor(COLOR_WINDOWTEXT);
    if (m_bOverControl)
        return m_crHoverColour;
    return m_bVisited ? m_crVisitedColour : m_crLinkColour;
}

void CFOHyperLink::ApplyLook()
{
    QWidget* w = m_hWnd ? GetWidget() : nullptr;
    if (!w)
        return;
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, AfxColorFromRef(GetTextColor()));
    w->setPalette(palette);
    // The background is not filled, so the parent shows through behind the text.
    w->setAutoFillBackground(false);
    w->update();
}

void CFOHyperLink::SetURL(CString strURL)
{
    m_strURL = strURL;
    // Before the window exists the address is only stored; PreSubclassWindow applies it later.
    if (m_hWnd)
    {
        PositionWindow();
        ApplyAddress();
    }
}

CString CFOHyperLink::GetURL() const
{
    return m_strURL;
}

void CFOHyperLink::SetColors(COLORREF crLinkColour, COLORREF crVisitedColour, COLORREF crHoverColour)
{
    m_crLinkColour = crLinkColour;
    m_crVisitedColour = crVisitedColour;
    // Passing 0xFFFFFFFF as the hover colour selects the system highlight colour.
    m_crHoverColour = crHoverColour == 0xFFFFFFFF ? GetSysColor(COLOR_HIGHLIGHT) : crHoverColour;
    ApplyLook();
}

COLORREF CFOHyperLink::GetLinkColor() const
{
    return m_crLinkColour;
}

COLORREF CFOHyperLink::GetVisitedColor() const
{
    return m_crVisitedColour;
}

COLORREF CFOHyperLink::GetHoverColor() const
{
    return m_crHoverColour;
}

void CFOHyperLink::SetVisited(BOOL bVisited)
{
    m_bVisited = bVisited;
    ApplyLook();
}

BOOL CFOHyperLink::GetVisited() const
{
    return m_bVisited;
}

void CFOHyperLink::SetLinkCursor(HCURSOR hCursor)
{
    m_hLinkCursor = hCursor;
    // Clearing the cursor makes SetDefaultCursor load the system hand instead.
    if (!m_hLinkCursor)
        SetDefaultCursor();
}

HCURSOR CFOHyperLink::GetLinkCursor() const
{
    return m_hLinkCursor;
}

void CFOHyperLink::SetUnderline(BOOL bUnderline)
{
    m_bUnderline = bUnderline;
    if (m_hWnd)
    {
        MakeFont();
        PositionWindow();
        ApplyLook();
    }
}

BOOL CFOHyperLink::GetUnderline() const
{
    return m_bUnderline;
}

void CFOHyperLink::SetAutoSize(BOOL bAutoSize)
{
    m_bAdjustToFit = bAutoSize;
    if (m_hWnd)
        PositionWindow();
}

BOOL CFOHyperLink::GetAutoSize() const
{
    return m_bAdjustToFit;
}

void CFOHyperLink::SetDefaultCursor()
{
    // The system's hand stands for the help program's link cursor.
    if (!m_hLinkCursor)
        m_hLinkCursor = LoadCursor(nullptr, IDC_HAND);
    if (QWidget* w = m_hWnd ? GetWidget() : nullptr)
    {
        // Any non-null handle shows as Qt's pointing hand; the handle's own image is not applied
        // to the widget.
        if (m_hLinkCursor)
            w->setCursor(Qt::PointingHandCursor);
        else
            w->unsetCursor();
    }
}

void CFOHyperLink::PositionWindow()
{
    // Resizes only when auto-size is on. The height becomes the font's line height, and the width
    // becomes the text's advance.
    if (!m_hWnd || !m_bAdjustToFit)
        return;
    CString text;
    GetWindowText(text);
    const QFontMetrics metrics(m_Font.GetSafeHandle() ? m_Font.ToQFont() : QApplication::font());
    const int cx = metrics.horizontalAdvance(ToQt(text));
    const int cy = metrics.height();
    CRect rc;
    GetWindowRect(&rc);
    // The window rect is in screen coordinates, so it is converted to the parent's client
    // coordinates before moving.
    if (CWnd* pParent = GetParent())
        pParent->ScreenToClient(&rc);
    const DWORD style = GetStyle();
    if (style & SS_CENTERIMAGE)
    {
        // Example: top 20 and bottom 60 with cy 16 give mid 40, so the top becomes 32 and the
        // bottom 48.
        const int mid = (rc.top + rc.bottom) / 2;
        rc.top = mid - cy / 2;
    }
    rc.bottom = rc.top + cy;
    if (style & SS_CENTER)
    {
        // Example: left 10 and right 110 with cx 40 give mid 60, so the left becomes 40 and the
        // right 80.
        const int mid = (rc.left + rc.right) / 2;
        rc.left = mid - cx / 2;
        rc.right = rc.left + cx;
    }
    else if (style & SS_RIGHT)
        rc.left = rc.right - cx;
    else
        rc.right = rc.left + cx;
    SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER);
}

void CFOHyperLink::OnMouseMove(UINT, CPoint point)
{
    if (!IsLink())
        return;
    CRect rc;
    GetClientRect(&rc);
    // Hover state changes only when the point crosses the client rect, and each change repaints at
    // once.
    if (!m_bOverControl)
    {
        if (!rc.PtInRect(point))
            return;
        m_bOverControl = TRUE;
        ApplyLook();
        if (QWidget* w = GetWidget())
            w->repaint();
    }
    else if (!rc.PtInRect(point))
    {
        m_bOverControl = FALSE;
        ApplyLook();
        if (QWidget* w = GetWidget())
            w->repaint();
    }
}

void CFOHyperLink::OnClicked()
{
    if (!IsLink())
        return;
    // The result follows ShellExecute's convention: values above 32 mean success, and anything
    // else is an error code.
    const HINSTANCE result = GotoURL(m_strURL, SW_SHOW);
    const intptr_t code = reinterpret_cast<intptr_t>(result);
    // Success marks the link visited and recolours it; failure beeps and shows ErrorText for the
    // code.
    if (code > 32)
        SetVisited();
    else
    {
        QApplication::beep();
        ReportError(int(code));
    }
}

HINSTANCE CFOHyperLink::GotoURL(LPCWSTR url, int showcmd)
{
    // The shell's "open" is tried first; the registry fallback runs only when it returns 32 or
    // less.
    HINSTANCE result = ShellExecute(nullptr, L"open", url, nullptr, nullptr, showcmd);
    if (reinterpret_cast<intptr_t>(result) > 32)
        return result;
    // The browser the registry names for web pages; its command line is cut before "%1" and the
    // address is handed to it as one argument, never spliced into a command line.
    wchar_t key[MAX_PATH + MAX_PATH];
    if (GetRegKey(HKEY_CLASSES_ROOT, L".htm", key) != ERROR_SUCCESS)
        return result;
    std::wstring sub(key);
    sub += L"\\shell\\open\\command";
    if (GetRegKey(HKEY_CLASSES_ROOT, sub.c_str(), key) != ERROR_SUCCESS)
        return result;
    std::wstring command(key);
    // Example: a command of "\"prog.exe\" -x \"%1\"" is cut to "\"prog.exe\" -x ", which splits
    // into program "prog.exe" and arguments "-x" and the address.
    size_t cut = command.find(L"\"%1\"");
    if (cut == std::wstring::npos)
        cut = command.find(L"%1");
    if (cut != std::wstring::npos)
        command.resize(cut);
    std::vector<std::wstring> words = Win32SplitCommandLine(command);
    // An empty command yields 0, which OnClicked treats as failure.
    if (words.empty())
        return reinterpret_cast<HINSTANCE>(intptr_t(0));
    const std::wstring program = words.front();
    words.erase(words.begin());
    words.emplace_back(url ? url : L"");
    // 33 and 0 are returned so that callers can apply the same above-32 test as for ShellExecute.
    return reinterpret_cast<HINSTANCE>(intptr_t(Win32StartProcess(program, words) ? 33 : 0));
}

LONG CFOHyperLink::GetRegKey(HKEY key, LPCWSTR subkey, LPWSTR retdata)
{
    HKEY hkey = nullptr;
    // Reads the key's default value. On any failure retdata is left untouched and the registry
    // error is returned.
    LONG retval = RegOpenKeyExW(key, subkey, 0, KEY_QUERY_VALUE, &hkey);
    if (retval != ERROR_SUCCESS)
        return retval;
    wchar_t data[MAX_PATH] = {};
    // Room for MAX_PATH - 1 characters, so the forced terminator below never cuts into the data
    // read.
    DWORD size = DWORD((MAX_PATH - 1) * sizeof(wchar_t));
    DWORD type = 0;
    retval = RegQueryValueExW(hkey, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(data), &size);
    if (retval == ERROR_SUCCESS)
    {
        data[MAX_PATH - 1] = L'\0';
        // Copies at most MAX_PATH characters, so retdata must hold at least MAX_PATH; the caller's
        // buffer holds twice that.
        wcsncpy(retdata, data, MAX_PATH);
        retdata[MAX_PATH - 1] = L'\0';
    }
    RegCloseKey(hkey);
    return retval;
}

CString CFOHyperLink::ErrorText(int nError)
{
    // Codes are the shell's error values. Any code not listed gives "Unknown Error (n) occurred."
    // with the number filled in.
    switch (nError)
    {
    case 0:
        return L"The operating system is out\nof memory or resources.";
    case 2:
        return L"The specified file was not found.";
    case 3:
        return L"The specified path was not found.";
    case 5:
        return L"The operating system denied\naccess to the specified file.";
    case 8:
        return L"There was not enough memory to complete the operation.";
    case 11:
        return L"The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case 26:
        return L"A sharing violation occurred. ";
    case 27:
        return L"The filename association is\nincomplete or invalid.";
    case 28:
        return L"The DDE transaction could not\nbe completed because the request timed out.";
    case 29:
        return L"The DDE transaction failed.";
    case 30:
        return L"The DDE transaction could not\nbe completed because other DDE transactions\nwere being "
               L"processed.";
    case 31:
        return L"There is no application associated\nwith the given filename extension.";
    case 32:
        return L"The specified dynamic-link library was not found.";
    default:
    {
        CString text;
        text.Format(L"Unknown Error (%d) occurred.", nError);
        return text;
    }
    }
}

void CFOHyperLink::ReportError(int nError)
{
    // Shows an exclamation box with a fixed heading followed by ErrorText's explanation.
    AfxMessageBox(L"Unable to open hyperlink:\n\n" + ErrorText(nError), MB_ICONEXCLAMATION);
}
