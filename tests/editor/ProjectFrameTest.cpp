// The project commands through the editor's real frame: menus and keys, the project tree's screens
// (new, renamed, deleted, opened), its menus and right-button drag, a new project, Run and Build.
#include "EditorAppSupport.h"
#include "PlayerProcess.h"

#include "editor/EditTreeCtrl.h"
#include "editor/MyExtDataModel.h"
#include "editor/NewProjectWizard.h"
#include "editor/ParamManager.h"
#include "model/ParamObj.h"
#include "editor/ProjectCommands.h"
#include "editor/ProjectDialogs.h"
#include "mfc/CmdUI.h"
#include "mfc/EditCtl.h"
#include "mfc/Menu.h"
#include "support/ColourPicker.h"
#include "support/CopyTree.h"
#include "support/FileDialogWork.h"
#include "support/LeftClick.h"
#include "support/ModalHook.h"
#include "support/InstallCopy.h"
#include "symbols/LinkOpener.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QMap>
#include <QMouseEvent>
#include <QUrl>

#include <deque>
#include <set>

using namespace edapp_test;
using namespace playertest;

namespace
{
// The editor that records the steps of its builds and saves a picture of the progress window.
class CBuildWatchApp : public CQYRDrawApp
{
public:
    void OnBuildProgress(const CString& strStep, int nDone, int nTotal) override
    {
        CQYRDrawApp::OnBuildProgress(strStep, nDone, nTotal);
        steps.push_back(strStep);
        // The project is copied by now: the watch sees the player's opening only.
        if (strStep.Find(L"main.dat") >= 0 && !watchPath.empty())
            watch = std::make_unique<COpenWatch>(watchPath);
        if (GetBuildProgress().GetSafeHwnd() && GetBuildProgress().IsWindowVisible())
        {
            ++shown;
            if (steps.size() == 2)
                GetBuildProgress().GetWidget()->grab().toImage().save(QStringLiteral(QYR_BUILD_PROGRESS_PNG));
        }
    }
    std::vector<CString> steps;
    int shown = 0;
    std::string watchPath;
    std::unique_ptr<COpenWatch> watch;
};

// An editor started on User/Plant1 (screens Main and A) of its own install root.
struct CProjectEditor
{
    InstallRoot root;
    std::unique_ptr<DrawAppT<CBuildWatchApp>> draw;

    CProjectEditor()
    {
        root.AddProject("Plant1", {});
        WriteBytes(root.MainDat(), Utf16(root.ProjectFile("Plant1")));
        draw = std::make_unique<DrawAppT<CBuildWatchApp>>(root, std::vector<std::string>{});
    }
    bool Start()
    {
        if (!draw->Start() || !draw->Frame())
            return false;
        for (const char* screen : {"Main", "A"})
            if (!WriteScreen(draw->app, root.ProjectFolder("Plant1") + "/XdgFiles/" + screen + ".xdg", 2))
                return false;
        Bar().RefreshProjectTree();
        draw->Frame()->ShowWindow(SW_SHOW);
        AfxPumpMessages();
        return true;
    }
    // The runtime beside the editor: the player as a file of its own (it records its project beside
    // itself), our libraries as links to the built ones.
    void LinkRuntime() const { CopyProgramInto(QStringLiteral(QYR_BIN_DIR), root.root, "QYRView"); }
    CQYRDrawApp& App() { return draw->app; }
    CTableBar& Bar() { return draw->Frame()->GetWorkspaceBar(); }
    CEditTreeCtrl& Tree() { return Bar().GetTree(); }
    QString Screens() const { return root.ProjectFolder("Plant1") + "/XdgFiles/"; }
    void Command(UINT nID) { draw->Frame()->SendMessage(WM_COMMAND, nID, 0); }
    HTREEITEM Item(const CString& text) const
    {
        CTreeCtrl& tree = const_cast<CProjectEditor*>(this)->Tree();
        std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM h) -> HTREEITEM
        {
            for (; h; h = tree.GetNextSiblingItem(h))
            {
                if (tree.GetItemText(h) == text)
                    return h;
                if (HTREEITEM f = find(tree.GetChildItem(h)))
                    return f;
            }
            return nullptr;
        };
        return find(tree.GetRootItem());
    }
    std::vector<CString> ScreenLabels()
    {
        std::vector<CString> labels;
        for (HTREEITEM h = Tree().GetChildItem(Bar().GetScreensItem()); h; h = Tree().GetNextSiblingItem(h))
            labels.push_back(Tree().GetItemText(h));
        return labels;
    }
};

void DoubleClick(CTreeCtrl& tree, CPoint at)
{
    TreeMouse(tree, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    TreeMouse(tree, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    TreeMouse(tree, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    TreeMouse(tree, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

CPoint LabelCentre(CTreeCtrl& tree, HTREEITEM h)
{
    CRect rc;
    EXPECT_TRUE(tree.GetItemRect(h, &rc, TRUE));
    return rc.CenterPoint();
}

std::vector<UINT> MenuIds(HMENU hMenu)
{
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
    {
        if (HMENU sub = ::GetSubMenu(hMenu, i))
            for (UINT id : MenuIds(sub))
                ids.push_back(id);
        else if (UINT id = ::GetMenuItemID(hMenu, i); id && id != UINT(-1))
            ids.push_back(id);
    }
    return ids;
}

// What the update handlers say of a command.
class CProbe : public CCmdUI
{
public:
    explicit CProbe(UINT nID) { m_nID = nID; }
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        enabled = bOn;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCWSTR) override {}
    BOOL enabled = TRUE;
};

BOOL Enabled(CFrameWnd* frame, UINT nID)
{
    CProbe probe(nID);
    probe.DoUpdate(frame, TRUE);
    return probe.enabled;
}

// Answers the name box with the names in turn (Cancel when none is left); other boxes answer
// as `other` says (OK for message boxes by default).
struct CNameAnswers
{
    std::deque<CString> names;
    std::vector<CString> messages;
    std::function<int(const AfxModalRequest&)> other;
    CModalHookScope scope{[this](const AfxModalRequest& r) -> int
                          {
                              if (r.kind == AfxModalKind::MessageBox)
                                  messages.push_back(r.strText);
                              if (other)
                                  return other(r);
                              if (r.kind == AfxModalKind::Dialog && dynamic_cast<CMyRenameDlg*>(r.pDialog))
                              {
                                  if (names.empty())
                                      return IDCANCEL;
                                  r.pDialog->SetDlgItemText(IDC_TREE_RENAME_EDIT, names.front());
                                  names.pop_front();
                                  return IDOK;
                              }
                              return r.kind == AfxModalKind::MessageBox ? IDOK : IDCANCEL;
                          }};
};

bool Exists(const QString& path)
{
    return QFileInfo::exists(path);
}

} // namespace

TEST(ProjectFrame, MenusAndKeysReachTheProjectCommandsWhichFollowTheOpenProject)
{
    CProjectEditor ed;
    ASSERT_TRUE(ed.Start());
    CDrawMainFrame* frame = ed.draw->Frame();
    std::set<UINT> ids;
    for (UINT id : MenuIds(frame->GetMenu()->GetSafeHmenu()))
        ids.insert(id);
    for (UINT id : std::initializer_list<UINT>{ID_PROJECT_NEW, ID_PROJECT_OPEN, ID_PROJECT_SAVE,
                                               ID_PROJECT_CLOSE, ID_PROJECT_SAVE_ALL, ID_PROJECT_SETTINGS,
                                               ID_PROJECT_TEST_SAMPLE, ID_PROJECT_NEW_SCREEN_FILE,
                                               ID_PROJECT_OPEN_FILE, ID_PROJECT_RUN, ID_PROJECT_BUILD, 30052})
        EXPECT_TRUE(ids.count(id)) << id;
    // The frame trims what the editor does not offer from its menus.
    for (UINT id : std::initializer_list<UINT>{ID_PARAMETER_MANAGER, ID_PROJECT_SAVE_TEMPLATE,
                                               ID_PROJECT_NEW_SCRIPT_FILE})
        EXPECT_FALSE(ids.count(id)) << id;

    const UINT loaded[] = {
        ID_PROJECT_SAVE,          ID_PROJECT_CLOSE, ID_PROJECT_SETTINGS, ID_PARAMETER_MANAGER,
        ID_PROJECT_SAVE_TEMPLATE, ID_PROJECT_RUN,   ID_PROJECT_BUILD,    UINT(30052)};
    for (UINT id : loaded)
        EXPECT_TRUE(Enabled(frame, id)) << id;
    EXPECT_TRUE(Enabled(frame, ID_PROJECT_SAVE_ALL));

    // F5 and F8 save first and, without a main screen, say so and start nothing.
    MessageLog log;
    ed.App().GetWorkSpace()->m_strMainScreen.Empty();
    for (WPARAM key : {WPARAM(VK_F5), WPARAM(VK_F8)})
    {
        MSG msg = {frame->GetSafeHwnd(), WM_KEYDOWN, key, 0, 0, {0, 0}};
        EXPECT_TRUE(frame->PreTranslateMessage(&msg)) << key;
    }
    ASSERT_EQ(log.texts.size(), 2u);
    for (const CString& text : log.texts)
        EXPECT_NE(text.Find(L"Please set the main screen"), -1);
    EXPECT_EQ(ed.App().GetLastPlayerPid(), 0u);

    // Closing the project (nothing changed: no question) disables them; Save All has nothing left.
    ed.App().GetWorkSpace()->SetModified(FALSE);
    log.texts.clear();
    ed.Command(ID_PROJECT_CLOSE);
    EXPECT_TRUE(log.texts.empty());
    EXPECT_FALSE(ed.App().IsProjectLoaded());
    EXPECT_EQ(ed.Tree().GetCount(), 0u);
    for (UINT id : loaded)
        EXPECT_FALSE(Enabled(frame, id)) << id;
    EXPECT_FALSE(Enabled(frame, ID_PROJECT_SAVE_ALL));
}

TEST(ProjectFrame, NewScreenRefusesNamesThatAreNoFreeFileNamesAndAddsTheScreen)
{
    CProjectEditor ed;
    ASSERT_TRUE(ed.Start());
    struct Case
    {
        const wchar_t* name;
        const wchar_t* message; // empty: taken
    };
    const Case cases[] = {
        {L"", L"Please enter a name for the screen."},
        {L"   ", L"Please enter a name for the screen."},
        {L".xdg", L"Please enter a name for the screen."},
        {L"..", L"cannot be used"},
        {L"../Pump", L"cannot be used"},
        {L"a/b", L"cannot be used"},
        {L"a\\b", L"cannot be used"},
        {L"Main", L"already exists"},
        {L"main.XDG", L"already exists"},
        {L"Pump", L""},
    };
    CNameAnswers answers;
    for (const Case& c : cases)
        answers.names.push_back(c.name);
    ed.Command(30052);
    ASSERT_EQ(answers.messages.size(), std::size(cases) - 1);
    for (size_t i = 0; i + 1 < std::size(cases); ++i)
        EXPECT_NE(answers.messages[i].Find(cases[i].message), -1) << answers.messages[i].ToUtf8();
    // The name box was asked again after every refusal, and nothing else was written.
    EXPECT_TRUE(answers.names.empty());
    EXPECT_EQ(QDir(ed.Screens()).entryList(QDir::Files).size(), 3);
    EXPECT_FALSE(Exists(ed.root.ProjectFolder("Plant1") + "/Pump.xdg"));

    // The new screen is a file and an item, selected and in label editing.
    EXPECT_TRUE(Exists(ed.Screens() + "Pump.xdg"));
    HTREEITEM pump = ed.Item(L"Pump");
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(ed.Tree().GetItemData(pump), DWORD_PTR(TREE_ITEM_SCREEN));
    EXPECT_EQ(ed.Tree().GetParentItem(pump), ed.Bar().GetScreensItem());
    EXPECT_EQ(ed.Tree().GetSelectedItem(), pump);
    EXPECT_NE(ed.Tree().GetEditControl(), nullptr);
    ed.Tree().EndEditLabelNow(FALSE);
    EXPECT_TRUE(ed.App().GetWorkSpace()->IsModified());

    // A name ending in ".xdg" in any case keeps it for the file and drops it from the label.
    answers.names = {L"Gauge.XDG"};
    ed.Command(30052);
    ed.Tree().EndEditLabelNow(FALSE);
    EXPECT_TRUE(QDir(ed.Screens()).entryList(QDir::Files).contains("Gauge.XDG"));
    EXPECT_NE(ed.Item(L"Gauge"), nullptr);
    // Cancel adds nothing.
    const int before = QDir(ed.Screens()).entryList(QDir::Files).size();
    ed.Command(30052);
    EXPECT_EQ(QDir(ed.Screens()).entryList(QDir::Files).size(), before);

    // The project tree with its new screens, for a look.
    AfxPumpMessages();
    EXPECT_TRUE(ed.Bar().GetWidget()->grab().toImage().save(QStringLiteral(QYR_PROJECT_TREE_PNG)));
}

TEST(ProjectFrame, ALabelEditRenamesTheScreensFileOrTheLabelReverts)
{
    CProjectEditor ed;
    ASSERT_TRUE(ed.Start());
    CNameAnswers answers;
    struct Case
    {
        const wchar_t* from;
        const wchar_t* typed;
        const wchar_t* label; // the label after the edit
        const char* file;     // the file that exists after it
        bool message;
    };
    const Case cases[] = {
        {L"A", L"", L"A", "A.xdg", true},
        {L"A", L"..", L"A", "A.xdg", true},
        {L"A", L"x/y", L"A", "A.xdg", true},
        {L"A", L"x\\y", L"A", "A.xdg", true},
        {L"A", L"Main", L"A", "A.xdg", true},
        {L"A", L"A", L"A", "A.xdg", false},
        {L"A", L"Valve", L"Valve", "Valve.xdg", false},
        {L"Valve", L"Tank.XDG", L"Tank", "Tank.XDG", false},
        // The project's start screen goes with its file.
        {L"Main", L"Start", L"Start", "Start.xdg", false},
    };
    for (const Case& c : cases)
    {
        answers.messages.clear();
        HTREEITEM h = ed.Item(c.from);
        ASSERT_NE(h, nullptr) << CString(c.from).ToUtf8();
        ed.Tree().EditLabel(h);
        CEdit* edit = ed.Tree().GetEditControl();
        ASSERT_NE(edit, nullptr);
        edit->SetWindowText(c.typed);
        ed.Tree().EndEditLabelNow(FALSE);
        EXPECT_EQ(ed.Tree().GetItemText(h), CString(c.label)) << CString(c.typed).ToUtf8();
        EXPECT_TRUE(QDir(ed.Screens()).entryList(QDir::Files).contains(c.file)) << c.file;
        EXPECT_EQ(answers.messages.size(), c.message ? 1u : 0u) << CString(c.typed).ToUtf8();
    }
    EXPECT_FALSE(Exists(ed.Screens() + "A.xdg"));
    EXPECT_FALSE(Exists(ed.Screens() + "Main.xdg"));
    EXPECT_EQ(ed.App().GetWorkSpace()->m_strMainScreen, CString(L"Start.xdg"));
    // A cancelled edit keeps the label.
    HTREEITEM tank = ed.Item(L"Tank");
    ed.Tree().EditLabel(tank);
    ed.Tree().GetEditControl()->SetWindowText(L"Other");
    ed.Tree().EndEditLabelNow(TRUE);
    EXPECT_EQ(ed.Tree().GetItemText(tank), CString(L"Tank"));

    // A double click on the renamed screen opens its file.
    CPoint at = LabelCentre(ed.Tree(), tank);
    DoubleClick(ed.Tree(), at);
    AfxPumpMessages();
    std::vector<CDocument*> docs = DrawApp::Docs(ed.App().m_pScreenTemplate);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(QFileInfo(ToQ(docs[0]->GetPathName())).fileName(), QString("Tank.XDG"));
}

TEST(ProjectFrame, DeleteAsksAndRemovesFileAndItemAndTheContextMenuNeedsAProject)
{
    CProjectEditor ed;
    ASSERT_TRUE(ed.Start());
    CNameAnswers answers;
    int answer = IDNO;
    std::vector<UINT> menu;
    int settingsDialogs = 0;
    UINT choose = 0;
    answers.other = [&](const AfxModalRequest& r) -> int
    {
        if (r.kind == AfxModalKind::MessageBox)
            return answer;
        if (r.kind == AfxModalKind::PopupMenu)
        {
            menu = MenuIds(r.hMenu);
            return int(choose);
        }
        if (r.kind == AfxModalKind::Dialog && dynamic_cast<CProjectSetDlg*>(r.pDialog))
            ++settingsDialogs;
        return IDCANCEL;
    };
    HTREEITEM a = ed.Item(L"A");
    ASSERT_NE(a, nullptr);
    // The screen is open with an edit not saved.
    DoubleClick(ed.Tree(), LabelCentre(ed.Tree(), a));
    AfxPumpMessages();
    std::vector<CDocument*> open = DrawApp::Docs(ed.App().m_pScreenTemplate);
    ASSERT_EQ(open.size(), 1u);
    open[0]->SetModifiedFlag(TRUE);

    // A right click on a screen selects it and offers the tree's commands; Delete (2) asks first.
    CPoint at = LabelCentre(ed.Tree(), a);
    choose = ID_TREE_DELETE;
    TreeMouse(ed.Tree(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    TreeMouse(ed.Tree(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    AfxPumpMessages();
    // "New Script" is not offered: the project holds one script only. A screen's node offers its
    // Screen Setting.
    EXPECT_EQ(menu,
              (std::vector<UINT>{ID_TREE_RENAME, ID_TREE_DELETE, ID_TREE_NEW_SCREEN, ID_TREE_SETTINGS,
                                 ID_TREE_EXPLORE, ID_TREE_REFRESH, ID_TREE_PUBLISH, ID_PARAMETER_MANAGER,
                                 ID_PROJECT_SAVE_TEMPLATE, ID_TREE_SCREEN_SETTING}));
    EXPECT_EQ(ed.Tree().GetSelectedItem(), a);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_NE(answers.messages[0].Find(L"Do you really need to delete this file from disk?"), -1);
    // No keeps both.
    EXPECT_TRUE(Exists(ed.Screens() + "A.xdg"));
    EXPECT_EQ(ed.Item(L"A"), a);

    EXPECT_EQ(DrawApp::Docs(ed.App().m_pScreenTemplate).size(), 1u);

    // Yes deletes the file and closes its window unsaved: saving everything writes nothing back.
    answer = IDYES;
    answers.messages.clear();
    TreeMouse(ed.Tree(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    TreeMouse(ed.Tree(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    AfxPumpMessages();
    EXPECT_EQ(answers.messages.size(), 1u);
    EXPECT_FALSE(Exists(ed.Screens() + "A.xdg"));
    EXPECT_EQ(ed.Item(L"A"), nullptr);
    EXPECT_TRUE(ed.App().GetWorkSpace()->IsModified());
    EXPECT_TRUE(DrawApp::Docs(ed.App().m_pScreenTemplate).empty());
    ed.Command(ID_PROJECT_SAVE_ALL);
    AfxPumpMessages();
    EXPECT_FALSE(Exists(ed.Screens() + "A.xdg"));

    // A screen whose file is gone stays in the tree; nothing is asked.
    QFile::remove(ed.Screens() + "Main.xdg");
    answers.messages.clear();
    ed.Tree().SelectItem(ed.Item(L"Main"));
    ed.Tree().SendMessage(WM_COMMAND, ID_TREE_DELETE, 0);
    EXPECT_TRUE(answers.messages.empty());
    EXPECT_NE(ed.Item(L"Main"), nullptr);

    // Rename and New Script say they are not supported; Project Setting opens the settings.
    for (UINT id : {UINT(ID_TREE_RENAME), UINT(ID_TREE_NEW_SCRIPT)})
        ed.Tree().SendMessage(WM_COMMAND, id, 0);
    ASSERT_EQ(answers.messages.size(), 2u);
    EXPECT_NE(answers.messages[0].Find(L"not supported"), -1);
    EXPECT_NE(answers.messages[1].Find(L"multiple script files"), -1);
    ed.Tree().SendMessage(WM_COMMAND, ID_TREE_SETTINGS, 0);
    EXPECT_EQ(settingsDialogs, 1);

    // Refresh reads the folder again; without a project the menu does not appear.
    ed.Tree().SendMessage(WM_COMMAND, ID_TREE_REFRESH, 0);
    EXPECT_EQ(ed.Item(L"Main"), nullptr);
    ed.App().GetWorkSpace()->SetModified(FALSE);
    ed.Command(ID_PROJECT_CLOSE);
    menu.clear();
    ed.Tree().SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    AfxPumpMessages();
    EXPECT_TRUE(menu.empty());
}

TEST(ProjectFrame, RightDragCopiesOrMovesAfterItsDropMenuAndAHoveredNodeOpens)
{
    CProjectEditor ed;
    ASSERT_TRUE(ed.Start());
    CNameAnswers answers;
    UINT choose = 0;
    int menus = 0;
    answers.other = [&](const AfxModalRequest& r) -> int
    {
        if (r.kind == AfxModalKind::PopupMenu)
        {
            ++menus;
            EXPECT_EQ(MenuIds(r.hMenu),
                      (std::vector<UINT>{ID_TREE_DROP_COPY, ID_TREE_DROP_MOVE, ID_TREE_DROP_NONE}));
            return int(choose);
        }
        return IDCANCEL;
    };
    CEditTreeCtrl& tree = ed.Tree();
    // Drags item `from` onto item `to` with `moves` moves over it, and releases there.
    auto drag = [&](const CString& from, const CString& to, int moves)
    {
        const CPoint start = LabelCentre(tree, ed.Item(from));
        TreeMouse(tree, QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
        const CPoint end = LabelCentre(tree, ed.Item(to));
        for (int i = 0; i < moves; ++i)
            TreeMouse(tree, QEvent::MouseMove, CPoint(end.x, end.y - 2), Qt::NoButton, Qt::RightButton);
    };
    auto release = [&](const CString& at)
    {
        const CPoint end = LabelCentre(tree, ed.Item(at));
        TreeMouse(tree, QEvent::MouseButtonRelease, CPoint(end.x, end.y - 2), Qt::RightButton, Qt::NoButton);
        AfxPumpMessages();
    };

    // "&Add New Screen" drops a copy before the target and keeps the dragged item.
    choose = ID_TREE_DROP_COPY;
    drag(L"A", L"Application Publisher", 3);
    ASSERT_NE(tree.GetDragData(), nullptr);
    EXPECT_TRUE(tree.GetDragData()->m_bRight);
    EXPECT_EQ(tree.GetDropHilightItem(), ed.Item(L"Application Publisher"));
    EXPECT_TRUE(CImageList::IsDragImageVisible());
    release(L"Application Publisher");
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(tree.GetDragData(), nullptr);
    EXPECT_FALSE(CImageList::IsDragImageVisible());
    EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
    HTREEITEM publisher = ed.Item(L"Application Publisher");
    HTREEITEM copy = tree.GetPrevSiblingItem(publisher);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(tree.GetItemText(copy), CString(L"A"));
    EXPECT_EQ(tree.GetItemData(copy), DWORD_PTR(TREE_ITEM_SCREEN));
    EXPECT_EQ(ed.ScreenLabels(), (std::vector<CString>{L"A", L"Main"}));
    // The tree changes only: no file moved.
    EXPECT_TRUE(Exists(ed.Screens() + "A.xdg"));

    // "Open" changes nothing; "Add New &Script" moves.
    choose = ID_TREE_DROP_NONE;
    drag(L"Main", L"Project Setting", 3);
    release(L"Project Setting");
    EXPECT_EQ(ed.ScreenLabels(), (std::vector<CString>{L"A", L"Main"}));
    choose = ID_TREE_DROP_MOVE;
    drag(L"Main", L"Project Setting", 3);
    release(L"Project Setting");
    EXPECT_EQ(ed.ScreenLabels(), (std::vector<CString>{L"A"}));
    EXPECT_EQ(tree.GetItemText(tree.GetNextSiblingItem(ed.Item(L"Main"))), CString(L"Project Setting"));

    // Dropping an item into its own branch does nothing: no menu.
    menus = 0;
    drag(L"Screens", L"A", 3);
    release(L"A");
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(tree.GetDragData(), nullptr);

    // Hovering over a closed node opens it after 15 reports in a row there.
    tree.Expand(ed.Bar().GetScreensItem(), TVE_COLLAPSE);
    drag(L"Project Setting", L"Screens", 14);
    EXPECT_FALSE(tree.GetItemState(ed.Bar().GetScreensItem(), TVIS_EXPANDED) & TVIS_EXPANDED);
    for (int i = 0; i < 2; ++i)
        TreeMouse(tree, QEvent::MouseMove, LabelCentre(tree, ed.Bar().GetScreensItem()), Qt::NoButton,
                  Qt::RightButton);
    EXPECT_TRUE(tree.GetItemState(ed.Bar().GetScreensItem(), TVIS_EXPANDED) & TVIS_EXPANDED);
    // Escape ends the drag.
    MSG esc = {tree.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(tree.PreTranslateMessage(&esc));
    EXPECT_EQ(tree.GetDragData(), nullptr);
    TreeMouse(tree, QEvent::MouseButtonRelease, CPoint(5, 5), Qt::RightButton, Qt::NoButton);
}

TEST(ProjectFrame, ANewProjectSavesTheOpenScreensFirstAndOpensTheNewOne)
{
    CProjectEditor ed;
    ASSERT_TRUE(ed.Start());
    CQYRDrawApp& app = ed.App();
    const QString screenA = ed.Screens() + "A.xdg";
    auto* doc = dynamic_cast<CQYRDrawDoc*>(app.OpenDocumentFile(ToCString(screenA)));
    ASSERT_NE(doc, nullptr);
    // An edit: one more shape, not saved.
    CRect rc(300, 300, 340, 340);
    CFOShapePtr<CFODrawShape> shape =
        CFOShapePtr<CFODrawShape>::Adopt(doc->GetModel()->DoCreateShapeByType(FO_COMP_RECTANGLE, rc, L""));
    doc->GetModel()->InsertShape(shape.Get());
    doc->SetModifiedFlag(TRUE);
    const QByteArray before = ReadBytes(screenA);

    CNameAnswers answers;
    answers.other = [&](const AfxModalRequest& r) -> int
    {
        if (auto* main = dynamic_cast<CNewProjectMain*>(r.pDialog))
        {
            main->GetPage(0)->SetDlgItemText(1234, L"Fresh");
            main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_WIZNEXT, BN_CLICKED), 0);
            main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_WIZNEXT, BN_CLICKED), 0);
            return ID_WIZFINISH;
        }
        return r.kind == AfxModalKind::MessageBox ? IDOK : IDCANCEL;
    };
    ed.Command(ID_PROJECT_NEW);
    EXPECT_TRUE(answers.messages.empty()) << (answers.messages.empty() ? "" : answers.messages[0].ToUtf8());

    // The edit reached the old project's file before its screens were closed.
    EXPECT_NE(ReadBytes(screenA), before);
    EXPECT_TRUE(DrawApp::Docs(app.m_pScreenTemplate).empty());
    // The new project is open, named in "main.dat" and shown in the tree with its main screen.
    const QString fresh = ed.root.root + "/User/fresh/fresh.dcp";
    EXPECT_TRUE(Exists(fresh));
    EXPECT_TRUE(app.IsProjectLoaded());
    EXPECT_EQ(app.GetProjectTitle(), CString(L"fresh"));
    EXPECT_EQ(ReadBytes(ed.root.MainDat()), Utf16(fresh.toLower()));
    EXPECT_NE(ed.Item(L"Plexdraft Editor -- fresh.dcp"), nullptr);
    EXPECT_EQ(ed.ScreenLabels(), (std::vector<CString>{L"Main"}));
    EXPECT_EQ(app.GetRecentList()[0], ToCString(fresh.toLower()));
}

TEST(ProjectFrame, TheWizardsColourReachesTheNewProjectsScreensAndEveryListedTemplateIsMade)
{
    CProjectEditor ed;
    ASSERT_TRUE(ed.Start());
    CQYRDrawApp& app = ed.App();
    // "Boiler" holds "Steam.dcp", "Pair" two projects, "Broken" a file that is no project.
    const QString tmpl = ed.root.root + "/Template/";
    for (const char* file : {"Boiler/Steam.dcp", "Pair/A.dcp", "Pair/B.dcp"})
    {
        QDir().mkpath(QFileInfo(tmpl + file).path() + "/XdgFiles");
        CWorkSpaceObj ws;
        ws.AddParam(
            new CParamObj(L"#From", FO_VALUE::MakeString(CString::FromUtf8(file)), PARAM_KIND_GLOBAL));
        ws.m_strMainScreen = L"Main.xdg";
        ASSERT_TRUE(ws.SaveDocument(ToCString(tmpl + file)));
        ASSERT_TRUE(WriteScreen(app, QFileInfo(tmpl + file).path() + "/XdgFiles/Main.xdg", 1));
    }
    WriteBytes(tmpl + "Broken/Broken.dcp", "no project");

    struct Case
    {
        const wchar_t* entry;
        const char* name;
        const char* from; // the template's variable, or none for the empty project
        COLORREF colour;
    } cases[] = {
        {L"Empty Project", "Fresh", nullptr, RGB(10, 20, 30)},
        {L"Steam", "Heat", "Boiler/Steam.dcp", RGB(200, 100, 0)},
        {L"B", "Second", "Pair/B.dcp", RGB(0, 90, 180)},
    };
    for (const Case& c : cases)
    {
        CNameAnswers answers;
        std::vector<COLORREF> opened;
        answers.other = [&](const AfxModalRequest& r) -> int
        {
            if (r.kind == AfxModalKind::ColorDialog)
            {
                opened.push_back(r.crColor);
                r.crColor = c.colour;
                return IDOK;
            }
            auto* main = dynamic_cast<CNewProjectMain*>(r.pDialog);
            if (!main)
                return r.kind == AfxModalKind::MessageBox ? IDOK : IDCANCEL;
            auto* page0 = dynamic_cast<CNewProjectPage0*>(main->GetPage(0));
            for (int i = 0; i < page0->m_List.GetItemCount(); ++i)
                page0->m_List.SetItemState(i, page0->m_List.GetItemText(i, 0) == c.entry ? LVIS_SELECTED : 0,
                                           LVIS_SELECTED);
            page0->SetDlgItemText(1234, CString::FromUtf8(c.name));
            main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_WIZNEXT, BN_CLICKED), 0);
            // "Default Back Color", then "More Colors..." of its palette.
            auto* page1 = dynamic_cast<CNewProjectPage1*>(main->GetPage(1));
            EXPECT_NE(page1, nullptr);
            if (!page1)
                return IDCANCEL;
            page1->m_btnColor.Click();
            AfxPumpMessages();
            QWidget* palette = page1->m_btnColor.GetPalette();
            EXPECT_NE(palette, nullptr);
            if (auto* more =
                    palette ? palette->findChild<QPushButton*>(QStringLiteral("moreColors")) : nullptr)
                more->click();
            AfxPumpMessages();
            main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_WIZNEXT, BN_CLICKED), 0);
            return ID_WIZFINISH;
        };
        ed.Command(ID_PROJECT_NEW);
        EXPECT_TRUE(answers.messages.empty())
            << (answers.messages.empty() ? "" : answers.messages[0].ToUtf8());
        EXPECT_EQ(opened, std::vector<COLORREF>{RGB(255, 255, 255)});

        const QString folder = ed.root.root + "/User/" + QString(c.name).toLower() + "/";
        const QString project = folder + QString(c.name).toLower() + ".dcp";
        EXPECT_TRUE(Exists(project)) << c.name;
        EXPECT_EQ(QDir(folder).entryList({"*.dcp"}, QDir::Files), QStringList{QFileInfo(project).fileName()});
        ASSERT_TRUE(app.IsProjectLoaded());
        CWorkSpaceObj* ws = app.GetWorkSpace();
        EXPECT_EQ(ws->m_crBack, c.colour);
        CParamObj* from = ws->FindParamByName(L"#from");
        EXPECT_EQ(from != nullptr, c.from != nullptr) << c.name;
        if (from && c.from)
        {
            EXPECT_EQ(from->m_value.m_strValue, CString::FromUtf8(c.from));
        }

        // A screen added to the new project takes the colour, as the empty project's first does.
        answers.other = nullptr;
        answers.names = {L"Added"};
        ed.Command(30052);
        ed.Tree().EndEditLabelNow(FALSE);
        QStringList screens = {folder + "XdgFiles/Added.xdg"};
        if (!c.from)
            screens.append(folder + "XdgFiles/Main.xdg");
        for (const QString& screen : screens)
        {
            CMyExtDataModel model;
            ASSERT_TRUE(model.OpenDocument(ToCString(screen))) << screen.toStdString();
            EXPECT_EQ(model.GetBkColor(), c.colour) << screen.toStdString();
        }
    }

    // A template that is no project: one message, nothing made, the open project stays open.
    const CString before = app.GetProjectFilePath();
    CNameAnswers answers;
    answers.other = [&](const AfxModalRequest& r) -> int
    {
        auto* main = dynamic_cast<CNewProjectMain*>(r.pDialog);
        if (!main)
            return r.kind == AfxModalKind::MessageBox ? IDOK : IDCANCEL;
        auto* page0 = dynamic_cast<CNewProjectPage0*>(main->GetPage(0));
        for (int i = 0; i < page0->m_List.GetItemCount(); ++i)
            page0->m_List.SetItemState(i, page0->m_List.GetItemText(i, 0) == L"Broken" ? LVIS_SELECTED : 0,
                                       LVIS_SELECTED);
        page0->SetDlgItemText(1234, L"Spoilt");
        main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_WIZNEXT, BN_CLICKED), 0);
        main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_WIZNEXT, BN_CLICKED), 0);
        return ID_WIZFINISH;
    };
    ed.Command(ID_PROJECT_NEW);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_NE(answers.messages[0].Find(L"cannot be read"), -1) << answers.messages[0].ToUtf8();
    EXPECT_FALSE(Exists(ed.root.root + "/User/spoilt"));
    EXPECT_TRUE(app.IsProjectLoaded());
    EXPECT_EQ(app.GetProjectFilePath(), before);
}

// The wizard makes a project from each template it lists, here the templates the build installs.
// With QYR_WIZARD_PROJECTS set, the projects are copied there for the player's half of the test.
TEST(ProjectFrame, TheWizardMakesAProjectFromEachInstalledTemplate)
{
    CProjectEditor ed;
    CopyTree(QStringLiteral(QYR_BIN_DIR "/../Template"), ed.root.root + "/Template");
    ASSERT_TRUE(ed.Start());
    CQYRDrawApp& app = ed.App();
    const auto chooseEntry = [](CNewProjectMain* main, const CString& entry, const CString& name)
    {
        auto* page0 = dynamic_cast<CNewProjectPage0*>(main->GetPage(0));
        for (int i = 0; i < page0->m_List.GetItemCount(); ++i)
            page0->m_List.SetItemState(i, page0->m_List.GetItemText(i, 0) == entry ? LVIS_SELECTED : 0,
                                       LVIS_SELECTED);
        page0->SetDlgItemText(1234, name);
        main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_WIZNEXT, BN_CLICKED), 0);
        main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_WIZNEXT, BN_CLICKED), 0);
    };

    // The entries the wizard lists as templates.
    std::vector<CString> templates;
    {
        CNameAnswers answers;
        answers.other = [&](const AfxModalRequest& r) -> int
        {
            if (auto* main = dynamic_cast<CNewProjectMain*>(r.pDialog))
            {
                auto* page0 = dynamic_cast<CNewProjectPage0*>(main->GetPage(0));
                for (int i = 0; page0 && i < page0->m_List.GetItemCount(); ++i)
                    if (page0->m_List.GetItemData(i) == 200)
                        templates.push_back(page0->m_List.GetItemText(i, 0));
            }
            return IDCANCEL;
        };
        ed.Command(ID_PROJECT_NEW);
    }
    ASSERT_FALSE(templates.empty());

    const QString copyTo = qEnvironmentVariable("QYR_WIZARD_PROJECTS");
    for (const CString& entry : templates)
    {
        const CString name = L"From" + entry;
        CNameAnswers answers;
        answers.other = [&](const AfxModalRequest& r) -> int
        {
            auto* main = dynamic_cast<CNewProjectMain*>(r.pDialog);
            if (!main)
                return r.kind == AfxModalKind::MessageBox ? IDOK : IDCANCEL;
            chooseEntry(main, entry, name);
            return ID_WIZFINISH;
        };
        ed.Command(ID_PROJECT_NEW);
        EXPECT_TRUE(answers.messages.empty())
            << (answers.messages.empty() ? "" : answers.messages[0].ToUtf8());
        const QString lower = QString::fromStdString(CString(name).MakeLower().ToUtf8());
        const QString folder = ed.root.root + "/User/" + lower;
        ASSERT_TRUE(Exists(folder + "/" + lower + ".dcp")) << entry.ToUtf8();
        EXPECT_TRUE(app.IsProjectLoaded());
        EXPECT_FALSE(QDir(folder + "/ScriptFiles").entryList({"*.uscp"}, QDir::Files).isEmpty());
        if (!copyTo.isEmpty())
            CopyTree(folder, copyTo + "/" + lower);
    }
}

TEST(ProjectFrame, RunAndBuildStartTheRealPlayerOnTheProjectAndItsCopy)
{
    CProjectEditor ed;
    ed.LinkRuntime();
    ASSERT_TRUE(ed.Start());
    CQYRDrawApp& app = ed.App();
    CPlayerEnv env(fs::path(ed.root.dir.path().toStdString()) / "home");

    // Run (F5): the player beside the editor on the project file, lower-cased as the editor keeps it.
    {
        // The project's folder is watched: saving the project may give its file a new inode.
        COpenWatch watch(ed.root.ProjectFolder("Plant1").toStdString());
        ASSERT_TRUE(watch.Valid());
        MessageLog log;
        MSG f5 = {ed.draw->Frame()->GetSafeHwnd(), WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
        ed.draw->Frame()->PreTranslateMessage(&f5);
        // The editor saved the project first: only the player's opening counts.
        watch.Drain();
        CPlayerStop stop;
        stop.pid = app.GetLastPlayerPid();
        EXPECT_TRUE(log.texts.empty());
        ASSERT_NE(stop.pid, 0u);
        EXPECT_TRUE(watch.WaitOpened(30000));
    }

    // Build (F8) into a folder of our choice, with its progress window, then the built player.
    const QString out = ed.root.dir.path() + "/Out";
    CString location = ToCString(out);
    MessageLog log;
    log.answer = [&](const AfxModalRequest& r) -> int
    {
        if (auto* build = dynamic_cast<CMBBuildDlg*>(r.pDialog))
        {
            build->SetDlgItemText(1078, L"plant.exe");
            build->SetDlgItemText(1079, location);
            return IDOK;
        }
        return r.kind == AfxModalKind::MessageBox ? IDOK : IDCANCEL;
    };
    auto& watcher = static_cast<CBuildWatchApp&>(app);
    {
        // The copy keeps the project file's name as it is on disk.
        watcher.watchPath = (out + "/User/plant1/Plant1.dcp").toStdString();
        ed.Command(ID_PROJECT_BUILD);
        CPlayerStop stop;
        stop.pid = app.GetLastPlayerPid();
        EXPECT_TRUE(log.texts.empty()) << (log.texts.empty() ? "" : log.texts[0].ToUtf8());
        EXPECT_TRUE(Exists(out + "/Bin/plant"));
        EXPECT_EQ(ReadBytes(out + "/Bin/main.dat"), Utf16("plant1"));
        EXPECT_TRUE(Exists(out + "/User/plant1/XdgFiles/A.xdg"));
        EXPECT_GE(watcher.steps.size(), 3u);
        EXPECT_EQ(watcher.shown, int(watcher.steps.size()));
        EXPECT_FALSE(app.GetBuildProgress().IsShowing());
        EXPECT_TRUE(ed.draw->Frame()->IsIconic());
        EXPECT_NE(stop.pid, 0u);
        ASSERT_TRUE(watcher.watch && watcher.watch->Valid());
        EXPECT_TRUE(watcher.watch->WaitOpened(30000));
    }

    // An output folder inside the project: one message, nothing built or started.
    const DWORD last = app.GetLastPlayerPid();
    location = ToCString(ed.root.ProjectFolder("Plant1") + "/out");
    ed.Command(ID_PROJECT_BUILD);
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_NE(log.texts[0].Find(L"inside the project folder"), -1);
    EXPECT_FALSE(Exists(ed.root.ProjectFolder("Plant1") + "/out"));
    EXPECT_EQ(app.GetLastPlayerPid(), last);
}

// Run, Build and Save As Template save everything first; what cannot be saved has said why and stops
// them, so neither the player nor a template gets files without the edits as if they were the
// engineer's. Cancelling the build box half way builds nothing either.
TEST(ProjectFrame, RunBuildAndTemplateStopWhenTheProjectCannotBeSavedFirstAndACancelledBuildMakesNothing)
{
    CProjectEditor ed;
    ed.LinkRuntime();
    ASSERT_TRUE(ed.Start());
    CQYRDrawApp& app = ed.App();
    DoubleClick(ed.Tree(), LabelCentre(ed.Tree(), ed.Item(L"A")));
    AfxPumpMessages();
    CDocTemplate* screens = app.GetScreenTemplate();
    POSITION pos = screens->GetFirstDocPosition();
    ASSERT_NE(pos, nullptr);
    CDocument* doc = screens->GetNextDoc(pos);

    const QString out = ed.root.dir.path() + "/Out";
    int boxes = 0;
    MessageLog log;
    log.answer = [&](const AfxModalRequest& r) -> int
    {
        if (r.kind == AfxModalKind::PopupMenu)
            return int(ID_PROJECT_SAVE_TEMPLATE);
        if (auto* build = dynamic_cast<CMBBuildDlg*>(r.pDialog))
        {
            ++boxes;
            build->SetDlgItemText(1079, ToCString(out));
            return IDCANCEL;
        }
        if (dynamic_cast<CSVSaveAsTemplateDlg*>(r.pDialog))
            ++boxes;
        return r.kind == AfxModalKind::MessageBox ? IDOK : IDCANCEL;
    };
    auto key = [&](UINT vk)
    {
        MSG msg = {ed.draw->Frame()->GetSafeHwnd(), WM_KEYDOWN, vk, 0, 0, {0, 0}};
        ed.draw->Frame()->PreTranslateMessage(&msg);
    };
    const CPoint root = LabelCentre(ed.Tree(), ed.Tree().GetRootItem());
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Run", [&] { key(VK_F5); }},
        {"Build", [&] { key(VK_F8); }},
        {"Save As Template",
         [&]
         {
             TreeMouse(ed.Tree(), QEvent::MouseButtonPress, root, Qt::RightButton, Qt::RightButton);
             TreeMouse(ed.Tree(), QEvent::MouseButtonRelease, root, Qt::RightButton, Qt::NoButton);
         }},
    };
    // A folder where the file should be cannot be written over, whoever runs the test.
    auto blocked = [](const QString& file)
    {
        QFile::remove(file);
        QDir().mkpath(file + "/in-the-way");
    };
    const QString screen = ed.Screens() + "A.xdg";
    const QString project = ed.root.ProjectFile("Plant1");
    const QByteArray projectBytes = ReadBytes(project);
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"a screen", [&] { blocked(screen); }},
        {"the project file", [&] { blocked(project); }},
    };
    for (const auto& [what, arrange] : failures)
        for (const auto& [command, run] : commands)
        {
            SCOPED_TRACE(std::string(what) + ", " + command);
            doc->SetModifiedFlag(TRUE);
            arrange();
            log.texts.clear();
            boxes = 0;
            run();
            AfxPumpMessages();
            EXPECT_FALSE(log.texts.empty());
            EXPECT_EQ(boxes, 0);
            EXPECT_EQ(app.GetLastPlayerPid(), 0u);
            EXPECT_FALSE(Exists(out));
            QDir(screen).removeRecursively();
            QDir(project).removeRecursively();
            WriteBytes(project, projectBytes);
        }

    // The install's template folder cannot be made: one message naming it, no template box.
    QDir(ed.root.root + "/Template").removeRecursively();
    WriteBytes(ed.root.root + "/Template", "a file");
    log.texts.clear();
    boxes = 0;
    commands[2].second();
    AfxPumpMessages();
    EXPECT_EQ(boxes, 0);
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_NE(log.texts[0].Find(L"Failed to create the template folder"), -1) << log.texts[0].ToUtf8();
    EXPECT_NE(log.texts[0].Find(L"/Template"), -1) << log.texts[0].ToUtf8();
    QFile::remove(ed.root.root + "/Template");

    // Saved, the build box comes; cancelled, nothing is built or started and nothing is said.
    doc->SetModifiedFlag(TRUE);
    log.texts.clear();
    key(VK_F8);
    AfxPumpMessages();
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(log.texts.empty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(app.GetLastPlayerPid(), 0u);
    EXPECT_FALSE(Exists(out));
}

TEST(ProjectFrame, TheFileAndProjectCommandsOpenSaveAndCopyAsTheirMenusSay)
{
    CProjectEditor ed;
    ASSERT_TRUE(ed.Start());
    CQYRDrawApp& app = ed.App();
    CWorkSpaceObj* ws = app.GetWorkSpace();
    const CString plant = ToCString(ed.root.ProjectFile("Plant1")).MakeLower();
    std::vector<CString> chosen;
    int templates = 0;
    CNameAnswers answers;
    answers.other = [&](const AfxModalRequest& r) -> int
    {
        if (r.kind == AfxModalKind::FileDialog)
        {
            r.paths = chosen;
            return IDOK;
        }
        if (auto* dlg = dynamic_cast<CSVSaveAsTemplateDlg*>(r.pDialog))
        {
            ++templates;
            dlg->SetDlgItemText(32861, L"Line");
            return IDOK;
        }
        if (dynamic_cast<CParamManager*>(r.pDialog))
            return IDOK;
        return r.kind == AfxModalKind::MessageBox ? IDYES : IDCANCEL;
    };

    // Save Project clears the modified flag; Save All saves the screens and keeps it.
    ws->SetModified();
    ed.Command(ID_PROJECT_SAVE);
    EXPECT_FALSE(ws->IsModified());
    EXPECT_EQ(app.GetRecentList()[0], plant);
    chosen = {ToCString(ed.Screens() + "A.xdg")};
    ed.Command(ID_PROJECT_OPEN_FILE);
    std::vector<CDocument*> docs = DrawApp::Docs(app.m_pScreenTemplate);
    ASSERT_EQ(docs.size(), 1u);
    docs[0]->SetModifiedFlag(TRUE);
    ws->SetModified();
    ed.Command(ID_PROJECT_SAVE_ALL);
    EXPECT_FALSE(docs[0]->IsModified());
    EXPECT_TRUE(ws->IsModified());

    // OK in the parameter manager marks the project changed; a template is a copy of the project.
    ws->SetModified(FALSE);
    ed.Command(ID_PARAMETER_MANAGER);
    EXPECT_TRUE(ws->IsModified());
    ed.Command(ID_PROJECT_SAVE_TEMPLATE);
    EXPECT_EQ(templates, 1);
    EXPECT_TRUE(Exists(ed.root.root + "/Template/Line/Line.dcp"));
    EXPECT_TRUE(Exists(ed.root.root + "/Template/Line/XdgFiles/A.xdg"));

    // The sample project: the open one is closed first (its changes saved after Yes), then opened.
    ed.root.AddProject("newproject", {});
    QDir().mkpath(ed.root.root + "/Demo");
    QDir().rename(ed.root.ProjectFolder("newproject"), ed.root.root + "/Demo/newproject");
    ws->SetModified();
    answers.messages.clear();
    ed.Command(ID_PROJECT_TEST_SAMPLE);
    ASSERT_FALSE(answers.messages.empty());
    EXPECT_EQ(answers.messages[0], CString(L"Save all modified documents?"));
    EXPECT_EQ(app.GetProjectTitle(), CString(L"newproject"));
    EXPECT_NE(ed.Item(L"Plexdraft Editor -- newproject.dcp"), nullptr);
    EXPECT_EQ(ReadBytes(ed.root.MainDat()), Utf16(ToQ(app.GetProjectFilePath())));

    // Open Project takes the chosen ".dcp" back.
    chosen = {ToCString(ed.root.ProjectFile("Plant1"))};
    ed.Command(ID_PROJECT_OPEN);
    EXPECT_EQ(app.GetProjectFilePath(), plant);
    EXPECT_EQ(ed.ScreenLabels(), (std::vector<CString>{L"A", L"Main"}));
}

TEST(ProjectFrame, ADoubleClickOnANodeRunsItsCommand)
{
    CProjectEditor ed;
    ASSERT_TRUE(ed.Start());
    std::vector<std::string> seen;
    CNameAnswers answers;
    answers.other = [&](const AfxModalRequest& r) -> int
    {
        if (dynamic_cast<CProjectSetDlg*>(r.pDialog))
            seen.push_back("settings");
        else if (dynamic_cast<CMBBuildDlg*>(r.pDialog))
            seen.push_back("build");
        return IDCANCEL;
    };
    LinkOpenerFn previous = SetLinkOpener(
        [&](const CString& address)
        {
            seen.push_back(address.ToUtf8());
            return TRUE;
        });
    struct Case
    {
        const wchar_t* node;
        std::string request;
    };
    const Case cases[] = {
        {L"Project Setting", "settings"},
        {L"Application Publisher", "build"},
        // The desktop gets the folder as it is on disk.
        {L"Explore Project Folder", QUrl::fromLocalFile(ed.root.ProjectFolder("Plant1") + "/")
                                        .toString(QUrl::FullyEncoded)
                                        .toStdString()},
        {L"Screens", ""},
    };
    for (const Case& c : cases)
    {
        seen.clear();
        const CPoint at = LabelCentre(ed.Tree(), ed.Item(c.node));
        TreeMouse(ed.Tree(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        TreeMouse(ed.Tree(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        TreeMouse(ed.Tree(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        TreeMouse(ed.Tree(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        AfxPumpMessages();
        EXPECT_EQ(seen, c.request.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.request})
            << CString(c.node).ToUtf8();
    }
    EXPECT_TRUE(answers.messages.empty());

    // A desktop that cannot show the folder: the double click and the tree's menu say so, once each.
    SetLinkOpener([](const CString&) { return FALSE; });
    const CPoint at = LabelCentre(ed.Tree(), ed.Item(L"Explore Project Folder"));
    DoubleClick(ed.Tree(), at);
    AfxPumpMessages();
    answers.other = [&](const AfxModalRequest& r) -> int
    { return r.kind == AfxModalKind::PopupMenu ? int(ID_TREE_EXPLORE) : int(IDOK); };
    TreeMouse(ed.Tree(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    TreeMouse(ed.Tree(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    AfxPumpMessages();
    ASSERT_EQ(answers.messages.size(), 2u);
    for (const CString& text : answers.messages)
    {
        EXPECT_EQ(text.Find(L"Failed to run the command: '"), 0) << text.ToUtf8();
        EXPECT_NE(text.Find(ToCString(ed.root.ProjectFolder("Plant1"))), -1) << text.ToUtf8();
    }
    SetLinkOpener(previous);
}

// The Parameters node opens the parameter manager on a double click; the tree's menu offers it and
// "Save As Template", which the main menu leaves out.
TEST(ProjectFrame, TheParametersNodeAndTheTreesMenuReachTheParameterManagerAndSaveAsTemplate)
{
    CProjectEditor ed;
    ASSERT_TRUE(ed.Start());
    std::vector<const char*> opened;
    std::vector<UINT> menu;
    UINT choose = 0;
    CModalHookScope hook(
        [&](const AfxModalRequest& r) -> int
        {
            if (r.kind == AfxModalKind::PopupMenu)
            {
                menu = MenuIds(r.hMenu);
                return int(choose);
            }
            if (r.kind == AfxModalKind::Dialog && dynamic_cast<CParamManager*>(r.pDialog))
                opened.push_back("CParamManager");
            else if (r.kind == AfxModalKind::Dialog && dynamic_cast<CSVSaveAsTemplateDlg*>(r.pDialog))
                opened.push_back("CSVSaveAsTemplateDlg");
            return IDCANCEL;
        });
    HTREEITEM params = ed.Item(L"Parameters");
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(ed.Tree().GetItemData(params), DWORD_PTR(TREE_ITEM_PARAMETERS));
    CPoint at = LabelCentre(ed.Tree(), params);
    DoubleClick(ed.Tree(), at);
    AfxPumpMessages();
    ASSERT_EQ(opened, std::vector<const char*>{"CParamManager"});

    for (UINT id : {UINT(ID_PARAMETER_MANAGER), UINT(ID_PROJECT_SAVE_TEMPLATE)})
    {
        opened.clear();
        choose = id;
        TreeMouse(ed.Tree(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        TreeMouse(ed.Tree(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
        AfxPumpMessages();
        EXPECT_NE(std::find(menu.begin(), menu.end(), id), menu.end()) << id;
        ASSERT_EQ(opened.size(), 1u) << id;
        EXPECT_STREQ(opened[0], id == ID_PARAMETER_MANAGER ? "CParamManager" : "CSVSaveAsTemplateDlg");
    }
}

TEST(ProjectFrame, TheCaptionSetInProjectSettingIsTheTitleThePlayerShows)
{
    CProjectEditor ed;
    ASSERT_TRUE(ed.Start());
    CNameAnswers answers;
    answers.other = [&](const AfxModalRequest& r) -> int
    {
        if (auto* dlg = dynamic_cast<CProjectSetDlg*>(r.pDialog))
        {
            dlg->SetDlgItemText(1077, L"Line 1 HMI");
            return IDOK;
        }
        return IDCANCEL;
    };
    ed.Command(ID_PROJECT_SETTINGS);
    CWorkSpaceObj* ws = ed.App().GetWorkSpace();
    ASSERT_NE(ws, nullptr);
    // The player titles its window with the project name.
    EXPECT_EQ(ws->m_strProjectName, CString(L"Line 1 HMI"));
    EXPECT_TRUE(ws->IsModified());
    // Opened again, the dialog shows it.
    CString shown;
    answers.other = [&](const AfxModalRequest& r) -> int
    {
        if (auto* dlg = dynamic_cast<CProjectSetDlg*>(r.pDialog))
            dlg->GetDlgItemText(1077, shown);
        return IDCANCEL;
    };
    ed.Command(ID_PROJECT_SETTINGS);
    EXPECT_EQ(shown, CString(L"Line 1 HMI"));
}

// Run starts the real player at the window size and with the caption set in Project Setting. The
// player reports what it shows (QYRVIEW_WINDOW_REPORT): its caption, its size, and scroll bars only
// where the screen is larger than the view. Its pictures are saved for a person to look at.
TEST(ProjectFrame, RunStartsThePlayerAtTheProjectsWindowSizeAndCaption)
{
    CProjectEditor ed;
    ed.LinkRuntime();
    ASSERT_TRUE(ed.Start());
    CPlayerEnv env(fs::path(ed.root.dir.path().toStdString()) / "home");
    const struct
    {
        const wchar_t* caption;
        int width, height;
    } cases[] = {{L"Line 1 HMI", 800, 600}, {L"Tank farm", 1100, 1060}, {L"Small", 480, 320}};
    int n = 0;
    for (const auto& c : cases)
    {
        const std::string name = CString(c.caption).ToUtf8();
        CNameAnswers answers;
        answers.other = [&](const AfxModalRequest& r) -> int
        {
            auto* dlg = dynamic_cast<CProjectSetDlg*>(r.pDialog);
            if (!dlg)
                return r.kind == AfxModalKind::MessageBox ? IDOK : IDCANCEL;
            dlg->SetDlgItemText(1077, c.caption);
            dlg->SetDlgItemInt(1005, UINT(c.width));
            dlg->SetDlgItemInt(1007, UINT(c.height));
            return IDOK;
        };
        ed.Command(ID_PROJECT_SETTINGS);
        ASSERT_EQ(ed.App().GetWorkSpace()->m_nWindowWidth, c.width) << name;

        const QString report = ed.root.dir.path() + QString("/window-%1.txt").arg(++n);
        qputenv("QYRVIEW_WINDOW_REPORT", report.toUtf8());
        MSG f5 = {ed.draw->Frame()->GetSafeHwnd(), WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
        ed.draw->Frame()->PreTranslateMessage(&f5);
        qunsetenv("QYRVIEW_WINDOW_REPORT");
        CPlayerStop stop;
        stop.pid = ed.App().GetLastPlayerPid();
        ASSERT_NE(stop.pid, 0u) << name;
        ASSERT_TRUE(PumpUntil([&] { return QFile::exists(report); }, 30000)) << name;
        EXPECT_TRUE(answers.messages.empty()) << name;

        const QString text = QString::fromUtf8(ReadBytes(report));
        SCOPED_TRACE(name + "\n" + text.toStdString());
        QMap<QString, QString> shown;
        for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
            shown[line.section('=', 0, 0)] = line.section('=', 1);
        EXPECT_EQ(shown["caption"].toStdString(), name);
        // The size set is the client's with the edges around the view; the window manager's caption
        // and border lie outside it, so the frame encloses that size and the picture (the client) is
        // exactly that size.
        const int w = c.width + 2 * GetSystemMetrics(SM_CXEDGE);
        const int h = c.height + 2 * GetSystemMetrics(SM_CYEDGE);
        const QStringList frame = shown["frame"].split('x'), view = shown["view"].split('x'),
                          screen = shown["screen"].split('x');
        ASSERT_EQ(frame.size(), 2);
        ASSERT_EQ(view.size(), 2);
        ASSERT_EQ(screen.size(), 2);
        EXPECT_GE(frame[0].toInt(), w);
        EXPECT_GE(frame[1].toInt(), h);
        EXPECT_EQ(shown["hbar"] == "1", screen[0].toInt() > view[0].toInt());
        EXPECT_EQ(shown["vbar"] == "1", screen[1].toInt() > view[1].toInt());
        const QImage shot(report + ".png");
        EXPECT_EQ(shot.width(), w);
        EXPECT_EQ(shot.height(), h);
        QFile::remove(QStringLiteral(QYR_RUN_WINDOW_PNG).arg(n));
        EXPECT_TRUE(QFile::copy(report + ".png", QStringLiteral(QYR_RUN_WINDOW_PNG).arg(n)));
    }
}

// The road of a new screen to the player, through the editor's own controls: a new screen from the
// Standard toolbar, a rectangle drawn on it, Save (its dialog opens in the project's XdgFiles/, as
// the folder is spelled on disk), the main screen chosen in Project Setting with "..." and a click on
// its row, then F5: the player opens that screen (its picture is kept for a person to look at).
TEST(ProjectFrame, ANewScreenSavedAndChosenAsMainScreenIsTheOneRunShows)
{
    CProjectEditor ed;
    ed.LinkRuntime();
    ASSERT_TRUE(ed.Start());
    CPlayerEnv env(fs::path(ed.root.dir.path().toStdString()) / "home");
    CQYRDrawApp& app = ed.App();
    MessageLog log;

    QToolButton* newScreen = ToolButton(ed.draw->Frame(), ID_PROJECT_NEW_SCREEN_FILE);
    ASSERT_NE(newScreen, nullptr);
    LeftClick(newScreen);
    AfxPumpMessages();
    const std::vector<CDocument*> docs = DrawApp::Docs(app.m_pScreenTemplate);
    ASSERT_EQ(docs.size(), 1u);
    CDocument* doc = docs.front();
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    auto* view = dynamic_cast<CQYRDrawView*>(DrawApp::FirstView(doc));
    ASSERT_NE(view, nullptr);
    QToolButton* rect = ToolButton(ed.draw->Frame(), 32823);
    ASSERT_NE(rect, nullptr);
    LeftClick(rect);
    AfxPumpMessages();
    const CRect drawn(200, 150, 400, 300);
    CanvasDrag(view, view->CanvasToClient(drawn.TopLeft()), view->CanvasToClient(drawn.BottomRight()));
    AfxPumpMessages();
    ASSERT_EQ(view->GetCurrentModel()->GetShapeCount(), 1);

    // Save: the dialog opens in the project's screen folder, where the name is typed.
    const QString screens = ed.root.ProjectFolder("Plant1") + "/XdgFiles";
    QString opened;
    log.answer = [&](const AfxModalRequest& r) -> int
    {
        if (r.kind != AfxModalKind::FileDialog || r.bOpenFileDialog)
            return r.kind == AfxModalKind::MessageBox ? IDOK : IDCANCEL;
        opened = FileDialogFolder(r.pFileDialog);
        return TypeFileNameAndAccept(r.pFileDialog, QStringLiteral("Journey")) ? IDOK : IDCANCEL;
    };
    QToolButton* save = ToolButton(ed.draw->Frame(), ID_FILE_SAVE);
    ASSERT_NE(save, nullptr);
    LeftClick(save);
    AfxPumpMessages();
    EXPECT_EQ(opened, screens);
    ASSERT_TRUE(Exists(screens + "/Journey.xdg"));
    EXPECT_FALSE(doc->IsModified());

    // Project Setting: "..." lists the project's screens; a click on the new one and OK, twice.
    std::vector<CString> listed;
    CString field;
    log.answer = [&](const AfxModalRequest& r) -> int
    {
        if (auto* chooser = dynamic_cast<MBScriptChooseDlg*>(r.pDialog))
        {
            listed.clear();
            int row = -1;
            for (int i = 0; i < chooser->m_List.GetCount(); ++i)
            {
                CString text;
                chooser->m_List.GetText(i, text);
                listed.push_back(text);
                if (text == L"Journey.xdg")
                    row = i;
            }
            if (row < 0)
                return IDCANCEL;
            RECT rc = {};
            chooser->m_List.GetItemRect(row, &rc);
            auto* list = qobject_cast<QAbstractItemView*>(chooser->m_List.GetWidget());
            LeftClick(list ? list->viewport() : chooser->m_List.GetWidget(),
                      QPointF((rc.left + rc.right) / 2.0, (rc.top + rc.bottom) / 2.0));
            return IDOK;
        }
        if (auto* settings = dynamic_cast<CProjectSetDlg*>(r.pDialog))
        {
            LeftClick(settings->GetDlgItem(1116)->GetWidget());
            AfxPumpMessages();
            settings->GetDlgItemText(1117, field);
            return IDOK;
        }
        return r.kind == AfxModalKind::MessageBox ? IDOK : IDCANCEL;
    };
    ed.Command(ID_PROJECT_SETTINGS);
    EXPECT_EQ(listed, (std::vector<CString>{L"A.xdg", L"Journey.xdg", L"Main.xdg"}));
    EXPECT_EQ(field, CString(L"Journey.xdg"));
    ASSERT_EQ(app.GetWorkSpace()->m_strMainScreen, CString(L"Journey.xdg"));

    // F5: the project is saved with its main screen, and the player shows that screen.
    const QString report = ed.root.dir.path() + "/journey.txt";
    qputenv("QYRVIEW_WINDOW_REPORT", report.toUtf8());
    MSG f5 = {ed.draw->Frame()->GetSafeHwnd(), WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
    ed.draw->Frame()->PreTranslateMessage(&f5);
    qunsetenv("QYRVIEW_WINDOW_REPORT");
    CPlayerStop stop;
    stop.pid = app.GetLastPlayerPid();
    ASSERT_NE(stop.pid, 0u);
    EXPECT_TRUE(log.texts.empty()) << (log.texts.empty() ? "" : log.texts[0].ToUtf8());
    CWorkSpaceObj saved;
    ASSERT_TRUE(saved.OpenDocument(ToCString(ed.root.ProjectFile("Plant1"))));
    EXPECT_EQ(saved.m_strMainScreen, CString(L"Journey.xdg"));
    ASSERT_TRUE(PumpUntil([&] { return QFile::exists(report); }, 30000));
    const QString text = QString::fromUtf8(ReadBytes(report));
    EXPECT_TRUE(text.contains("\ncurrent=Journey.xdg\n")) << text.toStdString();
    QFile::remove(QStringLiteral(QYR_RUN_WINDOW_PNG).arg("journey"));
    QFile::copy(report + ".png", QStringLiteral(QYR_RUN_WINDOW_PNG).arg("journey"));
}

TEST(ProjectFrame, AScreenSavedAsANewFileOfTheProjectJoinsTheTreeAndOpensFromIt)
{
    CProjectEditor ed;
    ASSERT_TRUE(ed.Start());
    CQYRDrawApp& app = ed.App();
    MessageLog log;
    DoubleClick(ed.Tree(), LabelCentre(ed.Tree(), ed.Item(L"A")));
    AfxPumpMessages();
    ASSERT_EQ(DrawApp::Docs(app.m_pScreenTemplate).size(), 1u);
    CDocument* doc = DrawApp::Docs(app.m_pScreenTemplate).front();

    // Save As: the name typed into the file dialog, as a person types it.
    QString typed;
    log.answer = [&](const AfxModalRequest& r) -> int
    {
        if (r.kind != AfxModalKind::FileDialog || r.bOpenFileDialog)
            return r.kind == AfxModalKind::MessageBox ? IDOK : IDCANCEL;
        // The person goes to the folder, then types the name.
        if (auto* dialog = qobject_cast<QFileDialog*>(r.pFileDialog))
            dialog->setDirectory(QFileInfo(typed).path());
        return TypeFileNameAndAccept(r.pFileDialog, QFileInfo(typed).fileName()) ? IDOK : IDCANCEL;
    };
    const QString elsewhere = ed.root.dir.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const struct
    {
        const char* what;
        UINT command;
        QString name;
        QString file;
        std::vector<CString> labels;
    } saves[] = {
        {"outside the project",
         ID_FILE_SAVE_AS,
         elsewhere + "/Out.xdg",
         elsewhere + "/Out.xdg",
         {L"A", L"Main"}},
        {"into the screen folder",
         ID_FILE_SAVE_AS,
         ed.Screens() + "Pump.xdg",
         ed.Screens() + "Pump.xdg",
         {L"A", L"Main", L"Pump"}},
        // Saved again under the name it has: nothing new, the tree stays as it is.
        {"again under its name",
         ID_FILE_SAVE,
         QString(),
         ed.Screens() + "Pump.xdg",
         {L"A", L"Main", L"Pump"}},
    };
    for (const auto& s : saves)
    {
        SCOPED_TRACE(s.what);
        typed = s.name;
        doc->SetModifiedFlag(TRUE);
        ed.Command(s.command);
        AfxPumpMessages();
        EXPECT_TRUE(Exists(s.file));
        EXPECT_EQ(ed.ScreenLabels(), s.labels);
    }
    EXPECT_TRUE(log.texts.empty()) << (log.texts.empty() ? "" : log.texts[0].ToUtf8());

    // The new item opens the file it names.
    doc->OnCloseDocument();
    AfxPumpMessages();
    HTREEITEM pump = ed.Item(L"Pump");
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(ed.Tree().GetItemData(pump), DWORD_PTR(2001));
    DoubleClick(ed.Tree(), LabelCentre(ed.Tree(), pump));
    AfxPumpMessages();
    const std::vector<CDocument*> docs = DrawApp::Docs(app.m_pScreenTemplate);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(QFileInfo(ToQ(docs[0]->GetPathName())).fileName(), QStringLiteral("Pump.xdg"));
}
