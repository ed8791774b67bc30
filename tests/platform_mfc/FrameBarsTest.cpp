// The extended MDI frame's bars and helpers: a toolbar made from a menu and a picture strip that
// sends its commands and follows their updates, the customise button, user toolbars in their id
// range through the customisation dialog, the context-menu manager, the windows dialog, tabbed
// groups and the dynamic splitter of a child frame.
#include "WndTestSupport.h"

#include "mfc/ContextMenuManager.h"
#include "mfc/DocTemplate.h"
#include "mfc/Document.h"
#include "mfc/FrameWndEx.h"
#include "mfc/Menu.h"
#include "mfc/SplitterWnd.h"
#include "mfc/ToolBarEx.h"
#include "mfc/View.h"
#include "mfc/WinApp.h"
#include "mfc/WindowsDialog.h"
#include "support/LeftClick.h"
#include "support/ModalHook.h"

#include <QAction>
#include <QMdiArea>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

using namespace wndtest;

namespace
{
const UINT ID_PROBE_RUN = 33000;
const UINT ID_PROBE_OTHER = 33001;
const UINT ID_PROBE_NOHANDLER = 33002;
const UINT IDR_BAR = 740;
const UINT IDR_EDIT_POPUP = 741;
const UINT IDS_EDIT_NAME = 742;
const UINT IDR_SHEETDOC = 711;
const UINT ID_CUSTOMIZE = 126;
const UINT IDR_DOC_BAR = 745;

// Records the id of every WM_COMMAND that reaches the frame, in arrival order, and counts the run
// and customise commands. It also disables ID_PROBE_OTHER in every update pass, so the tests can
// tell what each route delivered.
class CBarsFrame : public CMDIFrameWndEx
{
public:
    int m_nRuns = 0;
    int m_nCustomize = 0;
    std::vector<UINT> m_commands;
    void OnRun() { ++m_nRuns; }
    void OnCustomize() { ++m_nCustomize; }
    void OnUpdateOther(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    // Logs only the low word, which is the command id, then hands the message to the base class so
    // the message-map handlers still run. The context-menu test reads this list to see that
    // exactly one chosen command arrived.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_commands.push_back(LOWORD(wParam));
        return CMDIFrameWndEx::OnCommand(wParam, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBarsFrame, CMDIFrameWndEx)
ON_COMMAND(ID_PROBE_RUN, &CBarsFrame::OnRun)
ON_COMMAND(ID_CUSTOMIZE, &CBarsFrame::OnCustomize)
ON_UPDATE_COMMAND_UI(ID_PROBE_OTHER, &CBarsFrame::OnUpdateOther)
END_MESSAGE_MAP()

int g_nViewsAlive = 0;

// The template creates this document by its runtime class, which is why it only needs DYNCREATE
// and nothing else.
class CPaneDoc : public CDocument
{
    DECLARE_DYNCREATE(CPaneDoc)
};
IMPLEMENT_DYNCREATE(CPaneDoc, CDocument)

class CPaneView : public CView
{
    DECLARE_DYNCREATE(CPaneView)
public:
    // The live count goes up here and down in the destructor. TearDown checks it is zero, and the
    // splitter test checks it against the number of panes.
    CPaneView() { ++g_nViewsAlive; }
    ~CPaneView() override { --g_nViewsAlive; }
    // Counts initial updates, so the test can show that a pane added by a split is updated exactly
    // once before the base class runs.
    void OnInitialUpdate() override
    {
        ++m_nInitial;
        CView::OnInitialUpdate();
    }
    void OnDraw(CDC*) override {}
    int m_nInitial = 0;
};
IMPLEMENT_DYNCREATE(CPaneView, CView)

class CSplitChild : public CMDIChildWndEx
{
    DECLARE_DYNCREATE(CSplitChild)
public:
    CSplitterWndEx m_wndSplitter;
    // Makes the client a dynamic splitter of at most 2 rows by 2 columns, with a 10 by 10 minimum
    // pane. Passing the create context is what makes the first pane a view of the template's
    // document.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        return m_wndSplitter.Create(this, 2, 2, CSize(10, 10), pContext);
    }
};
IMPLEMENT_DYNCREATE(CSplitChild, CMDIChildWndEx)

class FrameBarsTest : public CWndTestBase
{
protected:
    // AfxWinInit has to run before the frame exists. Setting m_pMainWnd last makes this frame the
    // one that idle updates and application-level routing reach.
    void SetUp() override
    {
        CWndTestBase::SetUp();
        ASSERT_TRUE(AfxWinInit(0, nullptr));
        m_frame = new CBarsFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, L"Bars"));
        m_frame->MoveWindow(0, 0, 640, 420);
        m_frame->ShowWindow(SW_SHOW);
        m_app.m_pMainWnd = m_frame;
    }
    // Documents are closed first, so their child frames and views go before the main frame is
    // destroyed. The pump lets deferred deletions finish before the live-view count is checked,
    // and AfxWinTerm comes last.
    void TearDown() override
    {
        m_app.CloseAllDocuments(TRUE);
        if (m_app.m_pMainWnd)
            m_app.m_pMainWnd->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        AfxPumpMessages();
        EXPECT_EQ(g_nViewsAlive, 0);
        AfxWinTerm();
        CWndTestBase::TearDown();
    }
    // Each call registers a fresh template with the application and opens an untitled document
    // through it. It returns nullptr when the created document is not a CPaneDoc.
    CPaneDoc* OpenSplitDocument()
    {
        auto* pTemplate = new CMultiDocTemplate(IDR_SHEETDOC, RUNTIME_CLASS(CPaneDoc),
                                                RUNTIME_CLASS(CSplitChild), RUNTIME_CLASS(CPaneView));
        m_app.AddDocTemplate(pTemplate);
        return dynamic_cast<CPaneDoc*>(pTemplate->OpenDocumentFile(nullptr));
    }
    // Collects the document's views in the order its view list yields them.
    static std::vector<CView*> Views(CDocument* pDoc)
    {
        std::vector<CView*> views;
        for (POSITION pos = pDoc->GetFirstViewPosition(); pos;)
            views.push_back(pDoc->GetNextView(pos));
        return views;
    }

    CWinAppEx m_app;
    CBarsFrame* m_frame = nullptr;
};
} // namespace

TEST_F(FrameBarsTest, AToolbarOfAMenuSendsItsCommandsFollowsTheirUpdatesAndEndsWithTheCustomiseButton)
{
    CMFCToolBar bar;
    ASSERT_TRUE(bar.CreateEx(m_frame));
    // No toolbar resource has id 999, so the load fails and leaves the bar free for the real load.
    EXPECT_FALSE(bar.LoadToolBar(999)) << "no toolbar of that id";
    ASSERT_TRUE(bar.LoadToolBar(IDR_BAR));
    ASSERT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.GetItemID(0), ID_PROBE_RUN);
    EXPECT_EQ(bar.GetItemID(1), 0u) << "the separator";
    // The bar's four items are: the run command, a separator, the command with an update handler,
    // and the command with no handler at index 3.
    EXPECT_EQ(bar.CommandToIndex(ID_PROBE_NOHANDLER), 3);
    auto* qbar = qobject_cast<QToolBar*>(bar.GetWidget());
    ASSERT_NE(qbar, nullptr);
    EXPECT_EQ(qobject_cast<QMainWindow*>(m_frame->GetWidget())->toolBarArea(qbar), Qt::TopToolBarArea);
    EXPECT_FALSE(qbar->actions().at(0)->icon().isNull()) << "the strip's first picture";

    bar.EnableCustomizeButton(TRUE, ID_CUSTOMIZE, L"Customize...");
    QAction* customize = qbar->findChild<QAction*>(QStringLiteral("customize"));
    ASSERT_NE(customize, nullptr);
    EXPECT_EQ(customize->text(), QStringLiteral("Customize..."));

    // Idle updates: a handler that disables, no handler at all, and a command that is handled.
    m_frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    // The frame's idle pass runs first, then the bar's own update with disable-if-no-handler TRUE.
    // Button 2 is greyed by OnUpdateOther and button 3 because nothing handles its command, while
    // button 0 stays enabled.
    bar.OnUpdateCmdUI(m_frame, TRUE);
    EXPECT_TRUE(bar.IsButtonEnabled(0));
    EXPECT_FALSE(bar.IsButtonEnabled(2));
    EXPECT_FALSE(bar.IsButtonEnabled(3));
    // A click on a greyed button returns FALSE and sends nothing, which is why the run count
    // waited for below is exactly 1.
    EXPECT_FALSE(bar.ClickButton(2));

    ASSERT_TRUE(bar.ClickButton(0));
    customize->trigger();
    // Both the button click and the triggered action are delivered through the message queue, so
    // the test pumps until both counters reach one.
    EXPECT_TRUE(PumpUntil([&] { return m_frame->m_nRuns == 1 && m_frame->m_nCustomize == 1; }));
}

// A button whose command only a document handles follows the active document at every idle
// update: greyed while none is open (as at start-up), usable once one is, greyed again after it
// closes. A click while usable reaches the document (Save of an untitled one asks for a name).
TEST_F(FrameBarsTest, AButtonOfADocumentCommandIsUsableExactlyWhileADocumentIsActive)
{
    CMFCToolBar bar;
    ASSERT_TRUE(bar.CreateEx(m_frame));
    ASSERT_TRUE(bar.LoadToolBar(IDR_DOC_BAR));
    auto* qbar = qobject_cast<QToolBar*>(bar.GetWidget());
    ASSERT_NE(qbar, nullptr);
    auto* save = qobject_cast<QToolButton*>(qbar->widgetForAction(qbar->actions().at(0)));
    ASSERT_NE(save, nullptr);
    int asked = 0;
    // Cancels every modal request and counts only file dialogs. Saving an untitled document asks
    // for a name, so one file dialog stands for one Save that reached the document.
    CModalHookScope hook(
        [&](const AfxModalRequest& r)
        {
            asked += r.kind == AfxModalKind::FileDialog;
            return int(IDCANCEL);
        });

    // OnIdle(0) runs the idle command-UI pass, which is what sets the button's enabled state from
    // whether a document is active.
    m_app.OnIdle(0);
    EXPECT_FALSE(save->isEnabled()) << "no document";
    LeftClick(save);
    // Pumping shows that nothing was queued either: the click on the greyed button asked for no
    // file.
    AfxPumpMessages();
    EXPECT_EQ(asked, 0);

    CPaneDoc* doc = OpenSplitDocument();
    ASSERT_NE(doc, nullptr);
    m_app.OnIdle(0);
    EXPECT_TRUE(save->isEnabled()) << "a document is active";
    LeftClick(save);
    EXPECT_TRUE(PumpUntil([&] { return asked == 1; }));

    // Closing the document destroys its frame. The pump lets that finish before the next idle pass
    // looks for an active document.
    doc->OnCloseDocument();
    AfxPumpMessages();
    m_app.OnIdle(0);
    EXPECT_FALSE(save->isEnabled()) << "the document closed";
}

TEST_F(FrameBarsTest, UserToolbarsTakeTheirIdRangeThroughTheCustomiseDialog)
{
    // The range from 0xE828 to 0xE831 holds ten ids, so at most ten user toolbars can be made.
    ASSERT_TRUE(m_frame->InitUserToolbars(nullptr, 0xE828, 0xE831));
    std::vector<CString> messages;
    int dialogs = 0;
    BOOL newEnabled = TRUE;
    // Message boxes are collected and answered OK. For the dialog, the hook records whether the
    // New button is enabled and, only if it is, presses it 11 times: ten presses fill the id range
    // and the eleventh gets the message. Every dialog is then cancelled.
    CHookScope hook(
        [&](const AfxModalRequest& r)
        {
            if (r.kind == AfxModalKind::MessageBox)
            {
                messages.push_back(r.strText);
                return IDOK;
            }
            ++dialogs;
            CWnd* newButton = r.pDialog->GetDlgItem(CMFCToolBarsCustomizeDialog::IDC_NEW_TOOLBAR);
            newEnabled = newButton->IsWindowEnabled();
            for (int i = 0; i < 11 && newEnabled; ++i)
                r.pDialog->SendMessage(WM_COMMAND,
                                       MAKEWPARAM(CMFCToolBarsCustomizeDialog::IDC_NEW_TOOLBAR, 0), 0);
            return IDCANCEL;
        });
    {
        // Without user toolbars enabled the dialog offers none.
        CMFCToolBarsCustomizeDialog dlg(m_frame, TRUE);
        dlg.DoModal();
        EXPECT_FALSE(newEnabled);
    }
    CMFCToolBarsCustomizeDialog dlg(m_frame, TRUE);
    dlg.EnableUserDefinedToolbars();
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Two dialogs in total: the one without user toolbars and the one with them.
    EXPECT_EQ(dialogs, 2);
    ASSERT_EQ(m_frame->GetUserToolBarCount(), 10);
    for (int i = 0; i < 10; ++i)
    {
        CMFCToolBar* bar = m_frame->GetUserToolBarByIndex(i);
        ASSERT_NE(bar, nullptr);
        // Ids are handed out in order from the start of the range, and each toolbar is named by
        // its 1-based position.
        EXPECT_EQ(UINT(bar->GetDlgCtrlID()), 0xE828u + UINT(i));
        CString name, expected;
        bar->GetWindowText(name);
        expected.Format(L"Custom %d", i + 1);
        EXPECT_EQ(name, expected);
    }
    EXPECT_EQ(m_frame->GetUserToolBarByIndex(10), nullptr);
    // Only the eleventh press produced a message, and nothing else showed one.
    EXPECT_EQ(messages, std::vector<CString>{L"No more user toolbars can be made."});

    // A freed id is taken again.
    ASSERT_TRUE(m_frame->DeleteToolBar(m_frame->GetUserToolBarByIndex(3)));
    CMFCToolBar* again = m_frame->CreateNewToolBar(L"Again");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(UINT(again->GetDlgCtrlID()), 0xE82Bu);
}

TEST_F(FrameBarsTest, TheContextMenuManagerShowsItsNamedMenusAndSendsTheChoice)
{
    CContextMenuManager* menus = m_app.GetContextMenuManager();
    ASSERT_NE(menus, nullptr);
    // The menu is registered under the name held in the string resource IDS_EDIT_NAME. The next
    // line shows that this name is "Edit".
    EXPECT_TRUE(menus->AddMenu(IDS_EDIT_NAME, IDR_EDIT_POPUP));
    EXPECT_FALSE(menus->AddMenu(L"Edit", IDR_EDIT_POPUP)) << "the name is taken";
    // Adding fails when no menu resource has the given id.
    EXPECT_FALSE(menus->AddMenu(L"Missing", 998));
    UINT resId = 0;
    const HMENU hPopup = menus->GetMenuByName(L"Edit", &resId);
    ASSERT_NE(hPopup, nullptr);
    EXPECT_EQ(resId, IDR_EDIT_POPUP);
    EXPECT_EQ(::GetMenuItemCount(hPopup), 2);
    EXPECT_EQ(menus->GetMenuById(IDR_EDIT_POPUP), hPopup);

    HMENU shown = nullptr;
    // The hook records which menu was shown. For a popup it returns a command id as the user's
    // choice; every other request is cancelled.
    CHookScope hook(
        [&](const AfxModalRequest& r)
        {
            shown = r.hMenu;
            return r.kind == AfxModalKind::PopupMenu ? 57634 : IDCANCEL;
        });
    EXPECT_TRUE(menus->ShowPopupMenu(IDR_EDIT_POPUP, 10, 10, m_frame));
    EXPECT_EQ(shown, hPopup);
    // ShowPopupMenu delivers the choice to the frame through the queue, so the test pumps until
    // OnCommand has logged it.
    EXPECT_TRUE(PumpUntil([&] { return !m_frame->m_commands.empty(); }));
    EXPECT_EQ(m_frame->m_commands, std::vector<UINT>{57634});
    // TrackPopupMenu hands the hook's choice back as its return value.
    EXPECT_EQ(menus->TrackPopupMenu(hPopup, 0, 0, m_frame), 57634u);
    EXPECT_FALSE(menus->ShowPopupMenu(998, 0, 0, m_frame));
}

TEST_F(FrameBarsTest, TabbedGroupsAndTheWindowsDialogActivateAndCloseChildren)
{
    CMDITabInfo tabs;
    tabs.m_style = CMFCTabCtrl::STYLE_3D_ONENOTE;
    tabs.m_bActiveTabCloseButton = TRUE;
    tabs.m_bAutoColor = TRUE;
    // With m_bActiveTabCloseButton set, enabling tabbed groups switches the Qt MDI area to tabbed
    // view with closable tabs.
    m_frame->EnableMDITabbedGroups(TRUE, tabs);
    EXPECT_TRUE(m_frame->AreMDITabs());
    auto* area = qobject_cast<QMdiArea*>(qobject_cast<QMainWindow*>(m_frame->GetWidget())->centralWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->viewMode(), QMdiArea::TabbedView);
    EXPECT_TRUE(area->tabsClosable());

    CPaneDoc* first = OpenSplitDocument();
    CPaneDoc* second = OpenSplitDocument();
    ASSERT_TRUE(first && second);
    CFrameWnd* firstFrame = Views(first).front()->GetParentFrame();
    // The document opened last has the active child frame.
    EXPECT_EQ(m_frame->MDIGetActive(), Views(second).front()->GetParentFrame());

    // Both argument lists pass menu id 131. The second one fails because string 997 does not
    // exist, so no menu text can be found.
    ASSERT_TRUE(m_frame->EnableWindowsDialog(131, IDS_EDIT_NAME, TRUE, FALSE));
    EXPECT_FALSE(m_frame->EnableWindowsDialog(131, 997)) << "no such menu text";
    std::vector<CString> listed;
    BOOL helpShown = TRUE;
    int step = 0;
    // On each call the hook lists the dialog's windows, records whether Help is visible, then
    // selects one entry and returns an action button. step is incremented before the return, so
    // the first call sees step == 1 and activates, and the second closes.
    CHookScope hook(
        [&](const AfxModalRequest& r)
        {
            auto* list =
                static_cast<CListBox*>(r.pDialog->GetDlgItem(CMFCWindowsManagerDialog::IDC_WINDOWS_LIST));
            listed.clear();
            for (int i = 0; i < list->GetCount(); ++i)
            {
                CString text;
                list->GetText(i, text);
                listed.push_back(text);
            }
            helpShown = r.pDialog->GetDlgItem(IDHELP)->IsWindowVisible();
            // First the older child is activated, then the active one is closed.
            list->SetCurSel(step++ == 0 ? 1 : 0);
            return step == 1 ? int(CMFCWindowsManagerDialog::IDC_ACTIVATE)
                             : int(CMFCWindowsManagerDialog::IDC_CLOSE_WINDOW);
        });
    m_frame->ShowWindowsDialog();
    EXPECT_EQ(listed.size(), 2u);
    // The Help button is hidden, matching the FALSE passed for it to EnableWindowsDialog.
    EXPECT_FALSE(helpShown);
    EXPECT_EQ(m_frame->MDIGetActive(), firstFrame);
    m_frame->ShowWindowsDialog();
    // The pump lets the closed child's destruction finish before the remaining children are
    // counted.
    AfxPumpMessages();
    std::vector<CWnd*> children;
    m_frame->GetMDIChildren(children);
    EXPECT_EQ(children.size(), 1u);
}

TEST_F(FrameBarsTest, TheDynamicSplitterAddsViewsOfTheDocumentAndDraggingADividerAwayRemovesThem)
{
    CPaneDoc* doc = OpenSplitDocument();
    ASSERT_NE(doc, nullptr);
    auto* child = dynamic_cast<CSplitChild*>(Views(doc).front()->GetParentFrame());
    ASSERT_NE(child, nullptr);
    child->MoveWindow(0, 0, 400, 300);
    // The pump lets the resize take effect before the splitter's client rectangle is read.
    PumpFor(100);
    CSplitterWnd& splitter = child->m_wndSplitter;
    ASSERT_EQ(Views(doc).size(), 1u);
    EXPECT_EQ(child->GetActiveView(), splitter.GetPane(0, 0)) << "the first pane is the frame's view";
    EXPECT_EQ(splitter.GetPane(0, 0)->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);

    CRect client;
    splitter.GetClientRect(&client);
    ASSERT_GT(client.Height(), 100);
    EXPECT_FALSE(splitter.SplitRow(5)) << "below the minimum pane height";
    ASSERT_TRUE(splitter.SplitRow(client.Height() / 2));
    ASSERT_TRUE(splitter.SplitColumn(client.Width() / 2));
    // The splitter was created with at most two rows, and a second row already exists.
    EXPECT_FALSE(splitter.SplitRow(40)) << "two rows at most";
    // One row split and one column split give 2 × 2 = 4 panes, all of them views of the same
    // document.
    EXPECT_EQ(Views(doc).size(), 4u);
    EXPECT_EQ(g_nViewsAlive, 4);
    auto* lowerRight = dynamic_cast<CPaneView*>(splitter.GetPane(1, 1));
    ASSERT_NE(lowerRight, nullptr);
    // A pane's id is AFX_IDW_PANE_FIRST + 16 × row + column, so row 1, column 1 gives
    // AFX_IDW_PANE_FIRST + 17.
    EXPECT_EQ(lowerRight->GetDlgCtrlID(), AFX_IDW_PANE_FIRST + 16 + 1);
    EXPECT_EQ(lowerRight->m_nInitial, 1) << "a new pane is updated once";
    EXPECT_EQ(lowerRight->GetDocument(), doc);

    // The row divider dragged to the bottom edge takes the second row away.
    CWnd* upperRight = splitter.GetPane(0, 1);
    // Two pixels below the row split falls inside the divider bar, so pressing there starts a drag
    // of the row divider.
    const int gapY = splitter.GetRowSplit() + 2;
    splitter.OnLButtonDown(MK_LBUTTON, CPoint(5, gapY));
    splitter.OnMouseMove(MK_LBUTTON, CPoint(5, client.Height() - 3));
    splitter.OnLButtonUp(0, CPoint(5, client.Height() - 3));
    EXPECT_EQ(splitter.GetRowCount(), 1);
    EXPECT_EQ(Views(doc).size(), 2u);
    // The left column removed by the same rule at its edge: the right pane moves into its place.
    splitter.DeleteColumn(0);
    EXPECT_EQ(splitter.GetPane(0, 0), upperRight);
    EXPECT_EQ(upperRight->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(child->GetActiveView(), upperRight);
    EXPECT_EQ(Views(doc).size(), 1u);

    // The keyboard split makes all four again.
    EXPECT_TRUE(splitter.DoKeyboardSplit());
    EXPECT_EQ(Views(doc).size(), 4u);
}
