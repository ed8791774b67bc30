// The programs' shared services: single instance, link opener, About box, "app" and the visual
// proxy.
#include "SymbolTestSupport.h"

#include "com/ClassRegistry.h"
#include "com/Variant.h"
#include "figkit/FOImageShape.h"
#include "figkit/FOToolBoxPage.h"
#include "figkit/FODrawShape.h"
#include "mfc/ResourceModule.h"
#include "mfc/Dc.h"
#include "mfc/FrameWnd.h"
#include "mfc/Gdi.h"
#include "mfc/ModalHook.h"
#include "mfc/WinApp.h"
#include "symbols/AboutDlg.h"
#include "symbols/FOPSingleInstance.h"
#include "symbols/LinkOpener.h"
#include "symbols/NewMethodHost.h"
#include "symbols/NewVisualProxy.h"
#include "win32/Registry.h"
#include "win32/Shell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QWidget>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace symbols_test;

namespace
{
// A left click pressed at one point of a widget and released at another.
void ClickWidget(QWidget* pWidget, QPoint press, QPoint release)
{
    // ASSERT_NE in a void helper returns only from this helper. The caller's test goes on, but no
    // click is sent.
    ASSERT_NE(pWidget, nullptr);
    // The press reports the left button both as its button and as held. The release point may
    // differ from the press point, so a widget that acts only on a release inside itself can be
    // checked.
    QMouseEvent down(QEvent::MouseButtonPress, press, pWidget->mapToGlobal(press), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the widget has handled the press before the release is built.
    QApplication::sendEvent(pWidget, &down);
    // On release no button is held any more, so the buttons argument is NoButton.
    QMouseEvent up(QEvent::MouseButtonRelease, release, pWidget->mapToGlobal(release), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &up);
}

// A fresh UUID without braces, passed through std::wstring into a CString. Each test gets its own
// instance name, so locks from other tests or earlier runs cannot collide with it.
CString UniqueName()
{
    return CString(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdWString().c_str());
}

// A main window for the application while a test runs.
struct MainWindow
{
    CFrameWnd* frame = new CFrameWnd;
    // The frame is created, shown and made the application's main window. The single-instance
    // tests expect exactly this window to be restored from minimized when a second start is
    // refused.
    MainWindow()
    {
        frame->Create(nullptr, L"Main");
        frame->ShowWindow(SW_SHOW);
        AfxGetApp()->m_pMainWnd = frame;
    }
    ~MainWindow()
    {
        // m_pMainWnd is cleared before the window is destroyed, so nothing later reaches the
        // destroyed frame through the application.
        AfxGetApp()->m_pMainWnd = nullptr;
        frame->DestroyWindow();
    }
};
} // namespace

class SymbolServices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // AfxEnsureApplication runs first. Only if there is still no application object does the
        // fixture make a CWinApp, which m_app keeps for the test's lifetime.
        AfxEnsureApplication();
        if (!AfxGetApp())
            m_app = std::make_unique<CWinApp>();
    }
    std::unique_ptr<CWinApp> m_app;
};

TEST_F(SymbolServices, SecondInstanceIsRefusedAndRaisesTheFirst)
{
    const CString name = UniqueName();
    MainWindow main;
    // The window is minimized first, so the later change to not iconic shows that the refused
    // second instance raised it.
    main.frame->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(main.frame->IsIconic());
    {
        CFOPSingleInstance first;
        // 128 is the resource id passed with the name. With a name given, the window class is the
        // name plus " Class".
        ASSERT_TRUE(first.Create(128, name));
        EXPECT_EQ(first.GetClassName(), name + L" Class");
        CFOPSingleInstance second;
        // While first lives, the same name is refused.
        EXPECT_FALSE(second.Create(128, name));
        // The raising arrives through the event loop, so the test pumps events until the frame is
        // no longer iconic.
        EXPECT_TRUE(PumpUntil([&] { return !main.frame->IsIconic(); }));
    }
    // The lock goes with the first instance.
    CFOPSingleInstance again;
    // The inner block has destroyed first, so the name is free again and a new instance is
    // accepted.
    EXPECT_TRUE(again.Create(128, name));
}

// Run by the test below in a second process: refused means exit code 0.
TEST(SymbolServicesChild, SecondStart)
{
    // Only the parent test below sets this variable. In an ordinary run the test skips itself.
    const QByteArray name = qgetenv("QYR_TEST_INSTANCE_NAME");
    if (name.isEmpty())
        GTEST_SKIP() << "runs only as the second process";
    AfxEnsureApplication();
    CFOPSingleInstance second;
    const bool accepted = second.Create(128, CString(QString::fromUtf8(name).toStdWString().c_str()));
    // std::_Exit does not flush stdio, so the buffers are flushed here for the parent to read the
    // child's output.
    std::fflush(nullptr);
    // _Exit ends the process without gtest's own result handling. The exit code is the only
    // answer: 0 means refused, 1 means accepted.
    std::_Exit(accepted ? 1 : 0);
}

TEST_F(SymbolServices, SecondProcessIsRefusedAndRaisesTheFirst)
{
    const CString name = UniqueName();
    MainWindow main;
    main.frame->ShowWindow(SW_MINIMIZE);
    CFOPSingleInstance first;
    ASSERT_TRUE(first.Create(128, name));
    // The lock is held in this process, while the second start runs in a separate process of the
    // same executable.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QYR_TEST_INSTANCE_NAME", QString::fromStdWString(name.GetString()));
    child.setProcessEnvironment(env);
    // The filter makes the child run only the SymbolServicesChild test, which reads the name from
    // its environment.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SymbolServicesChild.*"});
    // The child gets at most 120000 ms, that is two minutes.
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // If the child was accepted, its standard output is printed with the failure.
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    EXPECT_TRUE(PumpUntil([&] { return !main.frame->IsIconic(); }));
}

TEST_F(SymbolServices, SecondInstanceBeforeTheFirstHasAWindowRaisesNothing)
{
    const CString name = UniqueName();
    // No MainWindow exists here, so a refused second instance has no window to raise.
    CFOPSingleInstance first;
    ASSERT_TRUE(first.Create(128, name));
    CFOPSingleInstance second;
    EXPECT_FALSE(second.Create(128, name));
    // The predicate is never true, so this only pumps events for 100 ms. Anything the refusal
    // posted is handled within this test.
    PumpUntil([] { return false; }, 100);
    // Without a name the string resource names the class; a missing one leaves only " Class".
    CFOPSingleInstance unnamed;
    // 64999 is passed with no name. The expected class name shows that no string is found for it.
    EXPECT_TRUE(unnamed.Create(64999));
    EXPECT_EQ(unnamed.GetClassName(), CString(L" Class"));
}

TEST_F(SymbolServices, LinksGoToTheDesktopOpenerOnlyForTheirSchemes)
{
    std::vector<CString> opened;
    // The recorder replaces the desktop opener. Each accepted link must reach it exactly once, in
    // its final form.
    SetLinkOpener(
        [&](const CString& address)
        {
            opened.push_back(address);
            return TRUE;
        });
    struct Case
    {
        const wchar_t* link;
        const wchar_t* address; // null: refused
    };
    const Case cases[] = {
        {L"http://example.com/a b", L"http://example.com/a%20b"},
        {L"https://example.com/x?q=1&r=2", L"https://example.com/x?q=1&r=2"},
        {L"MAILTO:ann@example.com", L"mailto:ann@example.com"},
        {L"  www.example.com  ", L"http://www.example.com"},
        {L"file:///home/ann/report.pdf", L"file:///home/ann/report.pdf"},
        {L"http://x\" --user-data-dir=/tmp/evil", nullptr},
        {L"javascript:alert(1)", nullptr},
        {L"ftp://example.com/", nullptr},
        {L"vbscript:x", nullptr},
        {L"http://", nullptr},
        {L"", nullptr},
    };
    for (const Case& c : cases)
    {
        // The link's UTF-8 text labels any failure with its case.
        SCOPED_TRACE(CString(c.link).ToUtf8());
        // The recorder is cleared per case, so each case's count stands alone.
        opened.clear();
        EXPECT_EQ(OpenLinkInBrowser(c.link, SW_SHOW), c.address ? TRUE : FALSE);
        if (c.address)
        {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], CString(c.address));
        }
        else
        {
            EXPECT_TRUE(opened.empty());
        }
    }
    // A null link is refused without calling the opener.
    EXPECT_FALSE(OpenLinkInBrowser(nullptr, SW_SHOW));
    // The opener's failure is the caller's answer.
    SetLinkOpener([](const CString&) { return FALSE; });
    EXPECT_FALSE(OpenLinkInBrowser(L"https://example.com", SW_SHOW));
    // The lambdas above capture opened by reference, and it dies with this test. The opener is
    // reset so later links are not recorded into a dead vector.
    SetLinkOpener(nullptr);
}

TEST_F(SymbolServices, AboutBoxShowsItsLinkAndStartsSystemInformation)
{
    QTemporaryDir dir;
    // The key is deleted first, so earlier runs cannot leave a Path behind for the first check.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools\\MSInfo");
    // Without the registry entry "System..." does nothing.
    EXPECT_FALSE(CAboutDlg::StartSystemInfo());

    const QString marker = dir.filePath("started");
    const QString script = dir.filePath("msinfo.sh");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script only creates the marker file. Its appearance at the end proves that system
        // information started the registered program.
        f.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
        // The owner execute bit lets the script run as a program.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools\\MSInfo", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::wstring path = script.toStdWString();
    // The REG_SZ size counts the terminating null in bytes. For example, a 30-character path gives
    // (30 + 1) * sizeof(wchar_t) bytes.
    ASSERT_EQ(RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                             DWORD((path.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);

    CString link;
    std::vector<CString> opened;
    // The link goes to the desktop's opener through the shell's open.
    Win32SetStartHook(
        [&](const std::wstring& program, const std::vector<std::wstring>& args)
        {
            EXPECT_TRUE(QString::fromStdWString(program).endsWith(QLatin1String("xdg-open")));
            for (const std::wstring& a : args)
                opened.push_back(CString(a.c_str()));
            return TRUE;
        });
    bool sawButton = false;
    // The hook answers the modal run, and its return value becomes DoModal's result. Requests that
    // are not a dialog are cancelled.
    AfxSetModalHook(
        [&](const AfxModalRequest& r)
        {
            if (r.kind != AfxModalKind::Dialog)
                return IDCANCEL;
            CWnd* linkWnd = r.pDialog->GetDlgItem(CAboutDlg::IDC_LINK);
            linkWnd->GetWindowText(link);
            // The whole address shows: the box the link is sized to holds its text on one line.
            if (auto* label = qobject_cast<QLabel*>(linkWnd->GetWidget()))
            {
                // heightForWidth at the label's current width is the height its wrapped text
                // needs. A larger value means a second line is cut off.
                const int need = label->heightForWidth(label->width());
                EXPECT_LE(need, label->height()) << "the address breaks onto a line the box cuts off";
            }
            const QImage shot = r.pDialog->GetWidget()->grab().toImage();
            // The picture of the box is saved at the path the build supplies.
            EXPECT_TRUE(shot.save(QStringLiteral(QYR_ABOUT_PNG)));
            // A click on the link opens its address; a click that ends outside it does not.
            ClickWidget(linkWnd->GetWidget(), QPoint(2, 2), QPoint(2, 2));
            ClickWidget(linkWnd->GetWidget(), QPoint(2, 2), QPoint(-20, 2));
            CWnd* button = r.pDialog->GetDlgItem(CAboutDlg::IDC_SYSTEM_INFO);
            sawButton = button != nullptr;
            // BN_CLICKED in a WM_COMMAND stands in for a press of the system information button. A
            // null lParam is sent if the button is missing, and sawButton reports that case.
            r.pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(CAboutDlg::IDC_SYSTEM_INFO, BN_CLICKED),
                                   LPARAM(button ? button->GetSafeHwnd() : nullptr));
            return IDOK;
        });
    CAboutDlg about;
    EXPECT_EQ(about.DoModal(), IDOK);
    // Both hooks are reset before the checks, because they capture this test's locals.
    AfxSetModalHook(nullptr);
    Win32SetStartHook(nullptr);
    EXPECT_TRUE(sawButton);
    EXPECT_EQ(link, CString(L"https://www.quendrel.example/"));
    EXPECT_EQ(opened, std::vector<CString>{CString(L"https://www.quendrel.example/")});
    // The script runs in its own process, so events are pumped until its marker exists.
    EXPECT_TRUE(PumpUntil([&] { return QFile::exists(marker); }));
    // The entry is removed so later tests see no system information program.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools\\MSInfo");
}

// The keys a person presses in the About box: Enter where the box opens closes it and opens
// nothing; the link, once Tab has reached it, opens on Enter.
TEST_F(SymbolServices, AboutBoxEnterClosesItAndTheTabbedLinkOpensOnEnter)
{
    struct Case
    {
        std::vector<Qt::Key> keys;
        // A case expects either an open or a close, never both.
        bool opens;  // the link was handed to the shell
        bool closes; // the keys ended the box
    };
    // From OK, where the box opens, two Tabs or one Backtab reach the link. A Return there opens
    // it and leaves the box open.
    const Case cases[] = {
        {{Qt::Key_Return}, false, true},
        {{Qt::Key_Enter}, false, true},
        {{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, true, false},
        {{Qt::Key_Backtab, Qt::Key_Return}, true, false},
    };
    for (const Case& c : cases)
    {
        // The trace names the case by its key count and its last key.
        SCOPED_TRACE(::testing::Message() << "keys " << c.keys.size() << ", last " << c.keys.back());
        int opened = 0;
        Win32SetStartHook(
            [&](const std::wstring&, const std::vector<std::wstring>&)
            {
                ++opened;
                return TRUE;
            });
        bool focusOnOk = false;
        bool ended = false;
        AfxSetModalHook(
            [&](const AfxModalRequest& r)
            {
                if (r.kind != AfxModalKind::Dialog)
                    return IDCANCEL;
                QWidget* dialog = r.pDialog->GetWidget();
                CWnd* ok = r.pDialog->GetDlgItem(IDOK);
                // The focus is read before any key is sent, so this is where the box opened.
                focusOnOk = ok && dialog->focusWidget() == ok->GetWidget();
                const HWND h = r.pDialog->GetSafeHwnd();
                for (Qt::Key key : c.keys)
                {
                    // Each key goes to the widget holding the focus at that moment, so the Tabs
                    // move the target along. The dialog itself takes the key if nothing has focus.
                    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
                    // Backtab arrives with Shift held, and Return and Enter carry a carriage
                    // return as text. Tab carries a tab, and other keys carry no text.
                    const Qt::KeyboardModifiers mods =
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
                    const QString text = key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r")
                                         : key == Qt::Key_Tab                          ? QStringLiteral("\t")
                                                                                       : QString();
                    QKeyEvent press(QEvent::KeyPress, key, mods, text);
                    QApplication::sendEvent(target, &press);
                    // Once a key has closed the box, no release is sent to a window that is gone
                    // or hidden.
                    if (!::IsWindow(h) || !dialog->isVisible())
                        break;
                    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
                    QApplication::sendEvent(target, &release);
                }
                // This is read after all keys: the box ended only if the keys themselves closed or
                // hid it.
                ended = !::IsWindow(h) || !dialog->isVisible();
                // A box the keys left open is closed as a person would: with OK.
                return IDOK;
            });
        CAboutDlg about;
        EXPECT_EQ(about.DoModal(), IDOK);
        AfxSetModalHook(nullptr);
        Win32SetStartHook(nullptr);
        EXPECT_TRUE(focusOnOk) << "the box opens with the focus on OK";
        EXPECT_EQ(opened, c.opens ? 1 : 0);
        EXPECT_EQ(ended, c.closes);
    }
}

TEST_F(SymbolServices, MethodHostIsCreatableByProgIdAndLocksTheApplication)
{
    // The lock count is recorded before any object exists; the final check compares against it.
    const LONG locks = AfxOleGetLockCount();
    ASSERT_TRUE(CNewMethodHost::RegisterClassFactory());
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(L"Quendrel.MethodHost", &clsid), S_OK);
    EXPECT_TRUE(IsEqualGUID(clsid, CLSID_NewMethodHost));

    IDispatch* app = nullptr;
    ASSERT_EQ(
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&app)),
        S_OK);
    // A live object holds a lock on the application.
    EXPECT_GT(AfxOleGetLockCount(), locks);
    // Its own interface id answers with the same dispatch interface; the base's methods are there.
    IUnknown* own = nullptr;
    ASSERT_EQ(app->QueryInterface(IID_INewMethodHost, reinterpret_cast<void**>(&own)), S_OK);
    // Both interface ids give back the very same pointer, so releasing own once balances its
    // QueryInterface.
    EXPECT_EQ(static_cast<void*>(own), static_cast<void*>(app));
    own->Release();
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"GetGVarValue"), const_cast<LPOLESTR>(L"GetCurTimerStep")};
    DISPID id = 0;
    // GetGVarValue resolves to a DISPID, while GetCurTimerStep does not.
    EXPECT_EQ(app->GetIDsOfNames(IID_NULL, &names[0], 1, 0, &id), S_OK);
    EXPECT_NE(app->GetIDsOfNames(IID_NULL, &names[1], 1, 0, &id), S_OK);
    app->Release();
    // Releasing the last reference brings the lock count back exactly to the starting value.
    EXPECT_EQ(AfxOleGetLockCount(), locks);

    // Only the programs' own forms may stand behind the ProgID.
    EXPECT_FALSE(CNewMethodHost::RegisterClassFactory(RUNTIME_CLASS(CXVKMethodHost)));
    CNewMethodHost::RevokeClassFactory();
    // After the revoke, the ProgID no longer resolves.
    EXPECT_NE(CLSIDFromProgID(L"Quendrel.MethodHost", &clsid), S_OK);
}

TEST_F(SymbolServices, VisualProxyGivesTheEditorsTextsPicturesAndDefaults)
{
    CNewVisualProxy proxy;
    EXPECT_EQ(proxy.GetPixelSizeText(640), CString(L"640 Pixel"));

    CString tip = L"base";
    // 31016 and 31057 each replace the tip. 31056 leaves it as it was, so only some ids have a
    // text of their own.
    proxy.DoGenAddiToolTips(tip, 31016);
    EXPECT_EQ(tip, CString(L"Key Setting..."));
    proxy.DoGenAddiToolTips(tip, 31057);
    EXPECT_EQ(tip, CString(L"Event Setting..."));
    tip = L"base";
    proxy.DoGenAddiToolTips(tip, 31056);
    EXPECT_EQ(tip, CString(L"base"));

    CBitmap bitmap;
    // This name succeeds but yields no image. The returned TRUE alone does not mean a picture was
    // found.
    EXPECT_TRUE(proxy.LoadNamedBitmap(L"5.xxx", bitmap));
    EXPECT_EQ(bitmap.GetImage(), nullptr);
    // "2.XXX" is found like the lower-case names, so the match ignores case. Each found picture is
    // 16 by 16.
    for (const wchar_t* name : {L"1.xxx", L"2.XXX", L"3.xxx", L"4.xxx"})
    {
        CBitmap named;
        EXPECT_TRUE(proxy.LoadNamedBitmap(name, named));
        ASSERT_NE(named.GetImage(), nullptr) << CString(name).ToUtf8();
        EXPECT_EQ(named.GetImage()->size(), QSize(16, 16));
    }

    // The image is 40 by 20, with one tile drawn at x 2 and one at x 22. The pixels (5, 15) and
    // (25, 15) lie inside the first and second tile respectively.
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The DC lives in its own scope, so drawing is finished before the pixels are read.
        CImageDC dc(image);
        proxy.DoDrawAddiWithType(&dc, CPoint(2, 2), 1006);
        proxy.DoDrawAddiWithType(&dc, CPoint(22, 2), 1101);
    }
    // The tiles' colours, away from their white marks.
    EXPECT_NE(QColor(image.pixel(5, 15)), QColor(Qt::white));
    EXPECT_NE(QColor(image.pixel(25, 15)), QColor(Qt::white));
    EXPECT_NE(image.pixel(5, 15), image.pixel(25, 15));

    CArray<CPoint, CPoint> ports;
    ports.Add(CPoint(1, 2));
    // With the option off, the existing port list is kept, here one point.
    proxy.GenerateDefaultPorts(ports);
    EXPECT_EQ(ports.GetSize(), 1);
    // The option is static, so it is set back to FALSE right after use; later shapes get their
    // ports again.
    CNewVisualProxy::SetNoDefaultPorts(TRUE);
    proxy.GenerateDefaultPorts(ports);
    CNewVisualProxy::SetNoDefaultPorts(FALSE);
    // With the option on, the list is emptied: the earlier single port is removed.
    EXPECT_EQ(ports.GetSize(), 0);

    std::vector<FO_PROP_DEFAULT> defaults;
    proxy.DoAddDefaultPropValues(defaults);
    // Exactly one default is added: property 15008, a string that is empty.
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_EQ(defaults[0].nPropId, 15008);
    EXPECT_EQ(defaults[0].value.m_nValueType, FO_VALUE_STRING);
    EXPECT_TRUE(defaults[0].value.m_strValue.IsEmpty());
    std::vector<FO_PROP_DESCRIPTION> descriptions;
    proxy.DoInitDefaultPropDescription(descriptions);
    // The library's own descriptions, then the chart points.
    ASSERT_FALSE(descriptions.empty());
    EXPECT_EQ(descriptions.back().nPropId, 15009);
    EXPECT_EQ(descriptions.back().strDescription, CString(L"P_CHART_POINTS: Chart Points : CString"));

    // The editor installs it through the library's start-up.
    FOInit(RUNTIME_CLASS(CNewVisualProxy), 0);
    EXPECT_NE(dynamic_cast<CNewVisualProxy*>(CFOPVisualProxy::GetInstance()), nullptr);
    // The proxy is uninstalled so later tests do not ask this one.
    CFOPVisualProxy::SetInstance(nullptr);
}

// The canvas asks the installed proxy: the extra handles of a selected shape show its icons and
// tooltips, a new shape gets its default properties and (while the option lets it) its default
// ports, a shape being sized shows its size text, and an image shape takes its named bitmaps.
TEST_F(SymbolServices, TheCanvasDrawsAndNamesThroughTheProxy)
{
    FOInit(RUNTIME_CLASS(CNewVisualProxy), 0);
    Screen screen(CSize(400, 300));
    screen.canvas.ShowWindow(SW_SHOW);
    // A shape is dropped under each setting of the option. The second drop lands 140 pixels
    // further right, at x 200, so the two do not overlap.
    for (BOOL noPorts : {FALSE, TRUE})
    {
        CNewVisualProxy::SetNoDefaultPorts(noPorts);
        CFOToolBoxItem item(FO_COMP_RECTANGLE, L"Rectangle", CString(), CSize(60, 40));
        CFODrawShape* shape =
            screen.canvas.DoDropToolBoxItem(FO_COMP_RECTANGLE, CPoint(60 + noPorts * 140, 100), &item);
        ASSERT_NE(shape, nullptr);
        // A rectangle gets 4 default ports, or none while the option is on.
        EXPECT_EQ(shape->GetPortCount(), noPorts ? 0 : 4);
        CString script = L"unset";
        // The script property exists on a new shape and is empty. The "unset" start shows that the
        // value was overwritten.
        EXPECT_TRUE(shape->GetPropStringValue(script, CNewVisualProxy::PROP_SCRIPT_PROC));
        EXPECT_TRUE(script.IsEmpty());
    }
    CNewVisualProxy::SetNoDefaultPorts(FALSE);
    EXPECT_EQ(FOGetPropDescription(CNewVisualProxy::PROP_CHART_POINTS),
              CString(L"P_CHART_POINTS: Chart Points : CString"));
    // Both sides use the single-size text, joined by " x ": 120 by 80 gives "120 Pixel x 80
    // Pixel".
    EXPECT_EQ(screen.canvas.GetTrackSizeText(CRect(0, 0, 120, 80)), CString(L"120 Pixel x 80 Pixel"));

    // The dropped shape is selected: the library's two handles beside it.
    ASSERT_EQ(screen.canvas.GetSelectCount(), 1);
    ASSERT_EQ(screen.canvas.GetSelectHandleItems().size(), 2u);
    // Events are pumped for 100 ms so the canvas has painted before it is grabbed.
    PumpUntil([] { return false; }, 100);
    const QImage shot = screen.canvas.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const AFX_RESOURCE_DATA* data = AfxFindIconData(CNewVisualProxy::IDI_KEY_SETTING);
    ASSERT_NE(data, nullptr);
    QImage icon;
    ASSERT_TRUE(icon.loadFromData(data->pData, int(data->nSize)));
    icon = icon.convertToFormat(QImage::Format_ARGB32);
    const CRect key = screen.canvas.GetSelectHandleItemRect(0);
    EXPECT_EQ(key.Size(), CSize(16, 16));
    int same = 0, opaque = 0;
    // Only fully opaque icon pixels are compared; partly transparent ones are blended with the
    // background.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (qAlpha(icon.pixel(x, y)) == 255)
            {
                ++opaque;
                same += QColor(shot.pixel(key.left + x, key.top + y)) == QColor(icon.pixel(x, y));
            }
    // More than 64 of the 256 pixels must be opaque, so the equality below cannot pass on an
    // almost empty icon.
    EXPECT_GT(opaque, 64);
    EXPECT_EQ(same, opaque);
    // The connect handle is the library's own framed square.
    const CRect connect = screen.canvas.GetSelectHandleItemRect(1);
    EXPECT_EQ(QColor(shot.pixel(connect.left, connect.top)), QColor(Qt::black));
    // The corner is a black frame, and the centre is filled with (255, 255, 225).
    EXPECT_EQ(QColor(shot.pixel(connect.CenterPoint().x, connect.CenterPoint().y)), QColor(255, 255, 225));

    // Hovering a handle shows the proxy's text as the canvas's tooltip; the connect handle has none.
    QWidget* w = screen.canvas.GetWidget();
    // A move with no button pressed, after which the widget's tooltip is read.
    auto hover = [w](CPoint pt)
    {
        const QPointF local(pt.x, pt.y);
        QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        return w->toolTip();
    };
    EXPECT_EQ(hover(key.CenterPoint()), QStringLiteral("Key Setting..."));
    EXPECT_EQ(hover(connect.CenterPoint()), QString());
    // The key handle is hovered again after the connect handle, so its tip must come back after
    // being cleared.
    EXPECT_EQ(hover(key.CenterPoint()), QStringLiteral("Key Setting..."));
    // (5, 5) is far from the shape and its handles, so no tip is set.
    EXPECT_EQ(hover(CPoint(5, 5)), QString());

    // An image shape named after one of the proxy's bitmaps shows it.
    CFOImageShape image;
    // The image name is one the proxy gives a bitmap for.
    EXPECT_TRUE(image.LoadImageW(L"2.xxx", 0, 0xFFFFFF));
    EXPECT_TRUE(image.HasImage());
    // The proxy returns TRUE for "5.xxx" but no image, and the shape reports the load as failed.
    EXPECT_FALSE(image.LoadImageW(L"5.xxx", 0, 0xFFFFFF));

    CFOPVisualProxy::SetInstance(nullptr);
}
