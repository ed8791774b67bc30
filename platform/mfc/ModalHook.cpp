/*
 * Routes every modal interaction through one replaceable hook, and falls back to real Qt windows
 * when no hook is set. The hook sits behind a mutex and is copied out before it runs, so a hook
 * may set another hook or open nested requests. While a counted request is in the hook's hands,
 * its window (null for a box or menu) sits on a stack. AfxIsModalWindowOpen reads that stack
 * together with Qt's own modal and popup widgets. Message boxes turn MB_ flags into QMessageBox
 * buttons and icons and map the pressed button back to an ID answer; help goes to the hook first,
 * then to the desktop's viewer.
 */
#include "mfc/ModalHook.h"
#include "mfc/ControlsPrivate.h"
#include "mfc/Terminate.h"

#include "mfc/Dialog.h"
#include "mfc/ResourceModule.h"
#include "mfc/WinApp.h"
#include "mfc/Wnd.h"
#include "mfc/WndPrivate.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <mutex>
#include <vector>

namespace
{
// Guards both the hook and the stack of held windows, and is never held while the hook itself
// runs.
std::mutex g_hookMutex;
AfxModalHookFn& Hook()
{
    // Allocated once and never freed, so the hook is not destroyed with other statics at exit.
    static AfxModalHookFn* hook = new AfxModalHookFn;
    return *hook;
}

// The windows of the requests the hook holds now, innermost last (none for a box or menu).
std::vector<QPointer<QWidget>>& HookedWindows()
{
    // Allocated the same way as the hook; entries are pushed and popped only by AfxCallModalHook,
    // under g_hookMutex.
    static auto* held = new std::vector<QPointer<QWidget>>;
    return *held;
}

} // namespace

AfxModalHookFn AfxSetModalHook(AfxModalHookFn hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    // Moving out the old hook and then assigning the new one leaves exactly one stored function;
    // the caller gets the old one back to restore later.
    AfxModalHookFn old = std::move(Hook());
    Hook() = std::move(hook);
    return old;
}

BOOL AfxHasModalHook()
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return Hook() ? TRUE : FALSE;
}

namespace
{
// What a cancelled request answers: a box's escape, no menu command, a cancelled dialog.
int RefusedAnswer(const AfxModalRequest& request)
{
    switch (request.kind)
    {
    case AfxModalKind::MessageBox:
        // Only the type bits decide; MB_OKCANCEL, MB_YESNOCANCEL, MB_RETRYCANCEL and
        // MB_CANCELTRYCONTINUE all fall to IDCANCEL.
        switch (request.nType & MB_TYPEMASK)
        {
        case MB_OK:
            return IDOK;
        case MB_YESNO:
            return IDNO;
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        default:
            return IDCANCEL;
        }
    case AfxModalKind::PopupMenu:
        return 0;
    // Dialogs of every kind and help refuse with IDCANCEL.
    default:
        return IDCANCEL;
    }
}
} // namespace

BOOL AfxCallModalHook(const AfxModalRequest& request, int& nResult)
{
    // Checked before the hook is read, so no hook is called once stopping begins; TRUE tells the
    // caller to show nothing either.
    if (AfxIsStopping())
    {
        nResult = RefusedAnswer(request);
        return TRUE;
    }
    AfxModalHookFn hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        // Copied under the lock and called outside it, because std::mutex is not recursive: a hook
        // that set a hook or opened a nested box would otherwise block on itself.
        hook = Hook();
    }
    if (!hook)
        return FALSE;
    // While the hook holds the request, it stands for a modal window that is open.
    QWidget* window = request.pFileDialog;
    // A dialog is held by its widget and a file dialog by the live QFileDialog; a box or menu is
    // held as null.
    if (request.kind == AfxModalKind::Dialog && request.pDialog)
        window = request.pDialog->GetWidget();
    // Pushes on construction and pops in the destructor, so the entry leaves the stack even when
    // the hook throws; nested requests pop innermost first. Help requests are not counted, as no
    // window stands open for them.
    struct CHeld
    {
        bool counted;
        CHeld(bool bCounted, QWidget* pWindow) : counted(bCounted)
        {
            if (!counted)
                return;
            std::lock_guard<std::mutex> lock(g_hookMutex);
            HookedWindows().emplace_back(pWindow);
        }
        ~CHeld()
        {
            if (!counted)
                return;
            std::lock_guard<std::mutex> lock(g_hookMutex);
            HookedWindows().pop_back();
        }
    } held(request.kind != AfxModalKind::Help, window);
    nResult = hook(request);
    return TRUE;
}

BOOL AfxIsModalWindowOpen(const QWidget* pExcept)
{
    // Compared by top-level window, so any widget inside the excepted window excuses that window.
    const QWidget* own = pExcept ? pExcept->window() : nullptr;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        // A null entry (a box, a menu, or a dialog widget already destroyed) always counts as
        // open; any other entry counts unless it is the excepted window.
        for (const QPointer<QWidget>& held : HookedWindows())
            if (!held || held->window() != own)
                return TRUE;
    }
    // Beyond the hook, a Qt popup such as a tracked menu counts, and so does Qt's active modal
    // widget unless it is the excepted one.
    if (QApplication::activePopupWidget())
        return TRUE;
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != own;
}

int AfxShowMessageBox(CWnd* pParent, LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType, UINT nIDHelp)
{
    AfxModalRequest request;
    request.kind = AfxModalKind::MessageBox;
    request.pParent = pParent;
    request.strText = lpszText ? lpszText : L"";
    request.strCaption = lpszCaption ? lpszCaption : L"";
    request.nType = nType;
    request.nIDHelp = nIDHelp;
    int result = 0;
    if (AfxCallModalHook(request, result))
        return result;
    // Without a QApplication no box can be shown, and the caller gets IDCANCEL as if it were
    // dismissed.
    if (!AfxEnsureApplication())
        return IDCANCEL;

    QMessageBox box(pParent ? pParent->GetWidget() : nullptr);
    box.setWindowTitle(ControlPriv::ToQt(lpszCaption));
    box.setText(ControlPriv::ToQt(lpszText));
    const UINT buttons = nType & MB_TYPEMASK;
    const UINT icon = nType & MB_ICONMASK;
    switch (icon)
    {
    case MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONASTERISK:
        box.setIcon(QMessageBox::Information);
        break;
    // With no icon flag, a yes/no question still gets the question icon.
    default:
        box.setIcon(buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? QMessageBox::Question
                                                                     : QMessageBox::NoIcon);
        break;
    }
    struct CButtonDef
    {
        QMessageBox::StandardButton button;
        int id;
    };
    std::vector<CButtonDef> defs;
    switch (buttons)
    {
    case MB_OKCANCEL:
        defs = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        defs = {
            {QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        defs = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        defs = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_RETRYCANCEL:
        defs = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_CANCELTRYCONTINUE:
        defs = {{QMessageBox::Cancel, IDCANCEL},
                {QMessageBox::Retry, IDTRYAGAIN},
                {QMessageBox::Ignore, IDCONTINUE}};
        break;
    // MB_OK and any type not listed show a single OK.
    default:
        defs = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::StandardButtons all;
    for (const CButtonDef& d : defs)
        all |= d.button;
    box.setStandardButtons(all);
    // Shifting by 8 makes the default-button bits a zero-based index: MB_YESNO | MB_DEFBUTTON2
    // gives 1, the No button; an index past the buttons leaves Qt's own default.
    const size_t nDefault = (nType & MB_DEFMASK) >> 8;
    if (nDefault < defs.size())
        box.setDefaultButton(defs[nDefault].button);
    // Answer for a box closed without a listed button: Cancel when present, else the lone button
    // of a one-button box, else 0. MB_YESNO thus gets 0 here and IDCANCEL at the end.
    const int escape = [&]
    {
        for (const CButtonDef& d : defs)
        {
            if (d.id == IDCANCEL)
                return d.id;
        }
        return defs.size() == 1 ? defs[0].id : 0;
    }();
    // exec returns the StandardButton pressed, which is mapped back through defs to its ID answer.
    const auto chosen = QMessageBox::StandardButton(box.exec());
    for (const CButtonDef& d : defs)
    {
        if (d.button == chosen)
            return d.id;
    }
    return escape ? escape : IDCANCEL;
}

int AfxMessageBox(LPCWSTR lpszText, UINT nType, UINT nIDHelp)
{
    // The application's DoMessageBox chooses the caption; without an application the caption is
    // empty.
    if (CWinApp* pApp = AfxGetApp())
        return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    return AfxShowMessageBox(nullptr, lpszText, L"", nType, nIDHelp);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    // UINT(-1) is the default argument, and it makes the prompt's own id serve as the help
    // context.
    if (nIDHelp == UINT(-1))
        nIDHelp = nIDPrompt;
    return AfxMessageBox(text, nType, nIDHelp);
}

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    return AfxShowMessageBox(CWnd::FromHandle(hWnd), lpText, lpCaption ? lpCaption : L"Error", uType, 0);
}

void AfxShowHelp(CWnd* pWnd, LPCWSTR lpszHelpFile, UINT nCmd, DWORD_PTR dwData)
{
    AfxModalRequest request;
    request.kind = AfxModalKind::Help;
    request.pParent = pWnd;
    request.strText = lpszHelpFile ? lpszHelpFile : L"";
    request.nType = nCmd;
    request.dwData = dwData;
    int ignored = 0;
    // The hook hears every help command and its answer is ignored; hooked records only whether a
    // hook was there.
    const bool hooked = AfxCallModalHook(request, ignored);
    // Only the display commands go on to open the file; every other command ends after the hook.
    if (nCmd != HH_DISPLAY_TOPIC && nCmd != HH_DISPLAY_TOC && nCmd != HH_DISPLAY_INDEX &&
        nCmd != HH_DISPLAY_SEARCH && nCmd != HH_HELP_CONTEXT)
        return;
    const QString path = ControlPriv::ToQt(lpszHelpFile);
    // Checked even when hooked, so a test receives the missing-file box through the hook as a
    // MessageBox request.
    if (path.isEmpty() || !QFileInfo::exists(path))
    {
        // As the help viewer does: a help file that is not there is said so, not passed over.
        const std::wstring text = L"Cannot open the help file:\n" + request.strText.str();
        const CWinApp* app = AfxGetApp();
        AfxShowMessageBox(pWnd, text.c_str(), app && app->m_pszAppName ? app->m_pszAppName : L"",
                          MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    // A hook stands in for the viewer: tests open no outside program.
    if (!hooked && AfxEnsureApplication())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
