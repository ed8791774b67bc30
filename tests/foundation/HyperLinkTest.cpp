/*
 * Tests the hyperlink control: handing an address to the desktop opener, falling back to the
 * browser command registered for .htm when the opener fails, the error texts and message box, and
 * how a subclassed static looks and behaves. CStartRecorder hooks every program start for its
 * lifetime. It records each start and answers success, except for the xdg-open program, which gets
 * the answer the test chose. Each fixture test first ensures an application exists and gets a
 * fresh registry kept in its own temporary folder. The window tests click by sending mouse events
 * straight to the widget and read colours, fonts and focus policy back.
 */
#include "foundation/HyperLink.h"

#include "mfc/ModalHook.h"
#include "mfc/SysColor.h"
#include "support/FreshRegistry.h"
#include "support/ModalHook.h"
#include "support/TestDir.h"
#include "win32/Registry.h"
#include "win32/Shell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One hooked start: the program path and the argument vector exactly as passed, so a test can
// check that an address was never split or requoted.
struct Started
{
    std::wstring program;
    std::vector<std::wstring> args;
};

// Sees every program start; the desktop's opener answers `openerWorks`.
class CStartRecorder
{
public:
    // The lambda captures this, so each start lands in this recorder's vector; the recorder must
    // outlive every call made while it is installed.
    explicit CStartRecorder(bool openerWorks)
    {
        Win32SetStartHook(
            [this, openerWorks](const std::wstring& program, const std::vector<std::wstring>& args)
            {
                // Failed starts are recorded too, so a fallback run shows two entries: the opener
                // at index 0 and the browser at index 1.
                starts.push_back({program, args});
                return QString::fromStdWString(program).endsWith(QLatin1String("xdg-open")) ? openerWorks
                                                                                            : true;
            });
    }
    // Removing the hook keeps later starts from reaching a destroyed recorder.
    ~CStartRecorder() { Win32SetStartHook(nullptr); }
    std::vector<Started> starts;
};

// Writes the unnamed default value of a key under HKEY_CLASSES_ROOT, creating the key if needed; a
// failing ASSERT returns from this function early and leaves the key unclosed.
void SetDefault(LPCWSTR key, const std::wstring& value)
{
    HKEY h = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr));
    // The size counts the terminator: "htmlfile" is 8 characters, so 9 * sizeof(wchar_t) bytes are
    // written.
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             DWORD((value.size() + 1) * sizeof(wchar_t))));
    RegCloseKey(h);
}

// The space, quotes, semicolons and tilde would split the address or be read by a shell if it
// passed through a command line; each test expects it back as one unchanged argument.
const wchar_t kHostile[] = L"https://example.com/a b?q=\"x\";rm -rf ~ ; echo 'y'";

class HyperLink : public ::testing::Test
{
protected:
    // Windows and widgets below need the application object, so a test stops here if none can be
    // made.
    void SetUp() override { ASSERT_NE(AfxEnsureApplication(), nullptr); }
    // m_dir is declared before m_registry, so it is built first and outlives the registry that
    // keeps its data in it.
    CTestDir m_dir;
    CFreshRegistry m_registry{m_dir};
};
} // namespace

TEST_F(HyperLink, TheDesktopOpenerGetsTheAddressAsOneArgument)
{
    CStartRecorder rec(true);
    CFOHyperLink link;
    const HINSTANCE result = link.GotoURL(kHostile, SW_SHOW);
    // ShellExecute's convention: a result above 32 means success.
    EXPECT_GT(reinterpret_cast<intptr_t>(result), 32);
    ASSERT_EQ(1u, rec.starts.size());
    EXPECT_TRUE(QString::fromStdWString(rec.starts[0].program).endsWith(QLatin1String("xdg-open")));
    EXPECT_EQ(std::vector<std::wstring>{kHostile}, rec.starts[0].args);
}

TEST_F(HyperLink, TheRegisteredBrowserGetsTheAddressAsOneArgumentWhenTheOpenerFails)
{
    // Maps .htm to htmlfile so the fallback can find htmlfile\shell\open\command.
    SetDefault(L".htm", L"htmlfile");
    struct Case
    {
        std::wstring command;
        std::wstring program;
        std::vector<std::wstring> args;
    } cases[] = {
        // Cut before the quoted %1 (quotes and all), or before a bare %1; none: appended at the end.
        {L"\"/opt/web browser/bin/browse\" -nohome \"%1\" -extra",
         L"/opt/web browser/bin/browse",
         {L"-nohome", kHostile}},
        {L"/usr/bin/browse %1", L"/usr/bin/browse", {kHostile}},
        {L"/usr/bin/browse --new-tab", L"/usr/bin/browse", {L"--new-tab", kHostile}},
    };
    for (const Case& c : cases)
    {
        SetDefault(L"htmlfile\\shell\\open\\command", c.command);
        // A fresh recorder per case restarts the count; the failing opener forces the registry
        // fallback each time.
        CStartRecorder rec(false);
        CFOHyperLink link;
        EXPECT_GT(reinterpret_cast<intptr_t>(link.GotoURL(kHostile, SW_SHOW)), 32);
        ASSERT_EQ(2u, rec.starts.size());
        EXPECT_EQ(c.program, rec.starts[1].program);
        EXPECT_EQ(c.args, rec.starts[1].args);
    }
}

TEST_F(HyperLink, WithNoOpenerAndNoBrowserTheShellsErrorComesBack)
{
    // With no opener and nothing registered for .htm in the fresh registry, GotoURL returns
    // SE_ERR_NOASSOC instead of a success handle.
    CStartRecorder rec(false);
    CFOHyperLink link;
    EXPECT_EQ(SE_ERR_NOASSOC, reinterpret_cast<intptr_t>(link.GotoURL(L"https://example.com", SW_SHOW)));
    wchar_t value[MAX_PATH];
    EXPECT_NE(ERROR_SUCCESS, link.GetRegKey(HKEY_CLASSES_ROOT, L".htm", value));
}

// Known codes map to fixed texts, matched exactly, including the trailing space after code 26; any
// other code, negative ones too, becomes "Unknown Error (n) occurred."
TEST_F(HyperLink, ErrorTexts)
{
    struct Case
    {
        int code;
        LPCWSTR text;
    } cases[] = {
        {0, L"The operating system is out\nof memory or resources."},
        {26, L"A sharing violation occurred. "},
        {31, L"There is no application associated\nwith the given filename extension."},
        {4, L"Unknown Error (4) occurred."},
        {-7, L"Unknown Error (-7) occurred."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.text), CFOHyperLink::ErrorText(c.code)) << c.code;
    // CModalRecorder collects the text of each box instead of showing it, so ReportError can be
    // checked without blocking.
    CModalRecorder boxes;
    CFOHyperLink link;
    link.ReportError(26);
    ASSERT_EQ(1u, boxes.texts.size());
    EXPECT_EQ(CString(L"Unable to open hyperlink:\n\nA sharing violation occurred. "), boxes.texts[0]);
}

namespace
{
// Press then release at (2, 2), sent synchronously; the release reports no buttons held, as a real
// release does.
void Click(QWidget* w)
{
    const QPointF p(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}
} // namespace

TEST_F(HyperLink, SubclassedStaticShowsOpensAndColoursItsLink)
{
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, nullptr, L"Links", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
    // The statics start as plain windows; after subclassing, the test deletes their original
    // wrappers and keeps using the windows through a and b.
    CStatic* plainA = new CStatic;
    ASSERT_TRUE(plainA->Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 30), &parent, 1002));
    CStatic* plainB = new CStatic;
    ASSERT_TRUE(plainB->Create(L"https://text.example/", WS_CHILD | WS_VISIBLE | SS_RIGHT,
                               CRect(10, 40, 290, 60), &parent, 1003));

    // Empty text: shows its URL; no URL: opens its text.
    CFOHyperLink a, b;
    // The URL is set before subclassing, so a's empty text is replaced by it.
    a.SetURL(L"https://url.example/");
    ASSERT_TRUE(a.SubclassWindow(plainA->m_hWnd));
    ASSERT_TRUE(b.SubclassWindow(plainB->m_hWnd));
    delete plainA;
    delete plainB;
    CString text;
    a.GetWindowText(text);
    EXPECT_EQ(CString(L"https://url.example/"), text);
    EXPECT_EQ(CString(L"https://text.example/"), b.GetURL());
    // SS_NOTIFY is added so the static receives the clicks that open the link.
    EXPECT_TRUE(a.GetStyle() & SS_NOTIFY);
    EXPECT_EQ(CString(L"https://url.example/"), CString(a.GetWidget()->toolTip().toStdWString().c_str()));
    LOGFONT lf;
    ASSERT_TRUE(a.GetFont() && a.GetFont()->GetLogFont(&lf));
    EXPECT_TRUE(lf.lfUnderline);
    EXPECT_EQ(LoadCursor(nullptr, IDC_HAND), a.GetLinkCursor());
    // Auto-size: as high as its text; SS_RIGHT keeps the right edge.
    CRect rb;
    // Converted to parent client coordinates; the right edge stays at 290 while the width shrinks
    // below the original 280 (10 to 290).
    b.GetWindowRect(&rb);
    parent.ScreenToClient(&rb);
    EXPECT_EQ(290, rb.right);
    EXPECT_LT(rb.Width(), 280);

    // Unvisited links start in RGB(0, 0, 238); a successful open switches to the visited colour in
    // both the stored colour and the widget palette.
    EXPECT_EQ(RGB(0, 0, 238), a.GetTextColor());
    {
        CStartRecorder rec(true);
        Click(b.GetWidget());
        ASSERT_EQ(1u, rec.starts.size());
        EXPECT_EQ(std::vector<std::wstring>{L"https://text.example/"}, rec.starts[0].args);
    }
    EXPECT_TRUE(b.GetVisited());
    EXPECT_EQ(RGB(85, 26, 139), b.GetTextColor());
    EXPECT_EQ(AfxColorFromRef(RGB(85, 26, 139)), b.GetWidget()->palette().color(QPalette::WindowText));

    // Hover colour while the mouse is over it.
    a.SetColors(RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9));
    // (1, 1) is inside the control, so the third colour shows; (-1, -1) is outside, and the first
    // colour returns.
    a.OnMouseMove(0, CPoint(1, 1));
    EXPECT_EQ(RGB(7, 8, 9), a.GetTextColor());
    a.OnMouseMove(0, CPoint(-1, -1));
    EXPECT_EQ(RGB(1, 2, 3), a.GetTextColor());

    // A failure: a beep and the error box; not visited.
    {
        // The opener fails and no browser is registered, so the click ends in the SE_ERR_NOASSOC
        // box and the link stays unvisited.
        CStartRecorder rec(false);
        CModalRecorder boxes;
        Click(a.GetWidget());
        ASSERT_EQ(1u, boxes.texts.size());
        EXPECT_EQ(CString(L"Unable to open hyperlink:\n\n") + CFOHyperLink::ErrorText(SE_ERR_NOASSOC),
                  boxes.texts[0]);
    }
    EXPECT_FALSE(a.GetVisited());
    parent.DestroyWindow();
}

// Blank text, or a scheme with only slashes and spaces after it, counts as empty; "://" has no
// scheme and counts as an address.
TEST_F(HyperLink, AnEmptyAddressIsNoLinkTakesNoFocusAndOpensNothing)
{
    struct Case
    {
        LPCWSTR url;
        bool empty;
    } cases[] = {
        {L"", true},
        {L"   ", true},
        {L"https://", true},
        {L" http:// ", true},
        {L"mailto:", true},
        {L"ftp:///", true},
        {L"https://www.quendrel.example/", false},
        {L"www.quendrel.example", false},
        {L"mailto:ops@quendrel.example", false},
        {L"/home/ops/readme.txt", false},
        {L"C:\\readme.txt", false},
        {L"://", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.empty, bool(CFOHyperLink::IsEmptyAddress(c.url))) << CString(c.url).ToUtf8();

    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, nullptr, L"Links", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
    CStatic* plain = new CStatic;
    ASSERT_TRUE(plain->Create(L"https://", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 200, 30),
                              &parent, 1002));
    CFOHyperLink link;
    ASSERT_TRUE(link.SubclassWindow(plain->m_hWnd));
    delete plain;
    QWidget* w = link.GetWidget();
    EXPECT_FALSE(link.IsLink());
    EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(w->toolTip().isEmpty());
    EXPECT_FALSE(w->testAttribute(Qt::WA_SetCursor)) << "no hand over plain text";
    LOGFONT lf;
    ASSERT_TRUE(link.GetFont() && link.GetFont()->GetLogFont(&lf));
    EXPECT_FALSE(lf.lfUnderline);
    // A non-link is drawn in the system window-text colour, not the link colour.
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), link.GetTextColor());
    {
        // A click or Enter opens nothing and says nothing; Enter is left to the dialog.
        CStartRecorder rec(true);
        CModalRecorder boxes;
        Click(w);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        EXPECT_TRUE(rec.starts.empty());
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_FALSE(link.GetVisited());
    }

    // Given an address, it is a link again.
    link.SetURL(L"https://www.quendrel.example/");
    EXPECT_TRUE(link.IsLink());
    EXPECT_EQ(w->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(w->toolTip(), QStringLiteral("https://www.quendrel.example/"));
    ASSERT_TRUE(link.GetFont() && link.GetFont()->GetLogFont(&lf));
    EXPECT_TRUE(lf.lfUnderline);
    {
        CStartRecorder rec(true);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        ASSERT_EQ(1u, rec.starts.size());
        EXPECT_EQ(std::vector<std::wstring>{L"https://www.quendrel.example/"}, rec.starts[0].args);
    }
    parent.DestroyWindow();
}
