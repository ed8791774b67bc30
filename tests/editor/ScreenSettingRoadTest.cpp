// A screen's start, timer and close procedures and its period, given through the editor's own
// windows: Screen Setting opened from the screen's node in the project tree and from its toolbar
// button, filled through its controls and saved. The player's half (ScreenSettingRoadRunTest.cpp)
// runs this test with QYR_SCREENSET_PROJECT naming where the project goes and runs the screen.
#include "EditorAppSupport.h"

#include "behaviour/ScreenSetDlg.h"
#include "editor/EditTreeCtrl.h"
#include "editor/MethodChooseDlg.h"
#include "editor/ProjectDialogs.h"
#include "mfc/Menu.h"
#include "model/ParamObj.h"
#include "support/CopyTree.h"
#include "support/LeftClick.h"
#include "support/ModalHook.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <deque>

using namespace edapp_test;

namespace
{
// Command id that ToolButton uses to find the Screen Setting button on the frame's toolbar; the
// tree's popup menu offers ID_TREE_SCREEN_SETTING instead.
constexpr UINT ID_SCREEN_SETTING = 30048;
// Control id of the list in the script chooser, reached through Control<QListWidget> in the hook
// below.
constexpr int IDC_SCRIPT_LIST = 1090;

// Each procedure takes (text, n) and moves one global: OnOpen adds one to #Started, OnTick adds
// one to #Ticks, and OnShut sets #Closed to 1. The player's half checks these counts after it runs
// the saved project.
const char* const kScript = "function OnOpen(text, n)\r\n"
                            "{\r\n"
                            "    app.SetGVarValue(\"#Started\", app.GetGVarValue(\"#Started\") + 1);\r\n"
                            "}\r\n"
                            "function OnTick(text, n)\r\n"
                            "{\r\n"
                            "    app.SetGVarValue(\"#Ticks\", app.GetGVarValue(\"#Ticks\") + 1);\r\n"
                            "}\r\n"
                            "function OnShut(text, n)\r\n"
                            "{\r\n"
                            "    app.SetGVarValue(\"#Closed\", 1);\r\n"
                            "}\r\n";

// Gives the Qt widget behind a dialog control. It returns null when the dialog has no control with
// that id, or when qobject_cast finds that the widget is not a T.
template <class T> T* Control(CDialog& dlg, int nID)
{
    CWnd* p = dlg.GetDlgItem(nID);
    return p ? qobject_cast<T*>(p->GetWidget()) : nullptr;
}

// Clicks through Qt so that the dialog's own handler runs, as it would for a user. A missing
// control fails the test, but the ASSERT only returns from Press, so the caller carries on.
void Press(CDialog& dlg, int nID)
{
    auto* button = Control<QAbstractButton>(dlg, nID);
    ASSERT_NE(button, nullptr) << nID;
    button->click();
}

// Leaves the text a user's typing would leave, decoded from UTF-8. A missing control is handled
// the same way as in Press.
void Type(CDialog& dlg, int nID, const char* text)
{
    auto* edit = Control<QLineEdit>(dlg, nID);
    ASSERT_NE(edit, nullptr) << nID;
    edit->setText(QString::fromUtf8(text));
}

// Reads through the dialog's GetDlgItemText rather than the widget, which is the same path the
// dialog's own code reads its controls by.
CString Text(CDialog& dlg, int nID)
{
    CString text;
    dlg.GetDlgItemText(nID, text);
    return text;
}

// Keeps only command items. Separators (id 0), entries whose id is UINT(-1) and submenus are left
// out, so the list holds only the ids a click could return.
std::vector<UINT> MenuIds(HMENU hMenu)
{
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
        if (UINT id = ::GetMenuItemID(hMenu, i); id && id != UINT(-1) && !::GetSubMenu(hMenu, i))
            ids.push_back(id);
    return ids;
}

// Used for the frame title checks: an edited document's title ends in " *", and a saved one has no
// asterisk.
CString TitleOf(CWnd* pWnd)
{
    CString text;
    pWnd->GetWindowText(text);
    return text;
}

// The dialogs of the road, answered through their controls: the script chooser picks the next
// script of `scripts`, the method chooser the next procedure of `methods` (an empty name leaves
// the one it preselected); Screen Setting runs `screen`. Message boxes are noted and answered OK.
struct CRoad
{
    // Each script chooser takes the front name. Names are consumed in order, one per chooser that
    // opens, so a test that ends with this queue empty saw every chooser it expected.
    std::deque<CString> scripts;
    // Consumed one per method chooser, in the same order as scripts.
    std::deque<CString> methods;
    // Runs while Screen Setting is modal, so its Press and Type calls act on the live dialog.
    std::function<void(CScreenSetDlg&)> screen;
    // Text of each message box, in the order shown. The tests clear it between steps so that each
    // count covers one action.
    std::vector<CString> messages;
    // Item ids of the last popup menu shown, as MenuIds collected them.
    std::vector<UINT> menu;
    // Returned as the popup menu's result, so the menu acts as if this command were picked. With
    // 0, no command is picked.
    UINT choose = 0;
    // Counts Screen Setting dialogs, so a test can tell that a path opened none.
    int screenDialogs = 0;
    // Every modal request the application makes is answered here instead of in a real modal loop;
    // the int returned is that request's result. Message boxes and popup menus are handled first,
    // then dialogs by their type, and anything else is cancelled.
    CModalHookScope scope{[this](const AfxModalRequest& r) -> int
                          {
                              if (r.kind == AfxModalKind::MessageBox)
                              {
                                  messages.push_back(r.strText);
                                  return IDOK;
                              }
                              if (r.kind == AfxModalKind::PopupMenu)
                              {
                                  menu = MenuIds(r.hMenu);
                                  return int(choose);
                              }
                              if (r.kind != AfxModalKind::Dialog || !r.pDialog)
                                  return IDCANCEL;
                              if (auto* dlg = dynamic_cast<CScreenSetDlg*>(r.pDialog))
                              {
                                  // Counted before the steps run, so a dialog whose steps fail
                                  // part way still counts.
                                  ++screenDialogs;
                                  if (screen)
                                      screen(*dlg);
                                  return IDCANCEL; // what the steps' own OK did not end
                              }
                              if (auto* chooser = dynamic_cast<MBScriptChooseDlg*>(r.pDialog))
                              {
                                  // An unexpected chooser fails the test and is cancelled, so the
                                  // application never waits on it.
                                  EXPECT_FALSE(scripts.empty());
                                  auto* list = Control<QListWidget>(*chooser, IDC_SCRIPT_LIST);
                                  EXPECT_NE(list, nullptr);
                                  if (scripts.empty() || !list)
                                      return IDCANCEL;
                                  // The name must match exactly one entry. Zero or several matches
                                  // fail the test and cancel the chooser.
                                  const auto found = list->findItems(
                                      QString::fromStdWString(scripts.front().GetString()), Qt::MatchExactly);
                                  // Popped before the match is checked, so a failed match still
                                  // uses up its name and later choosers stay paired with their own
                                  // entries.
                                  scripts.pop_front();
                                  EXPECT_EQ(found.size(), 1);
                                  if (found.size() != 1)
                                      return IDCANCEL;
                                  // Pressing OK ends the chooser through its own handler; the
                                  // IDCANCEL returned after it stands only if that did not end it.
                                  list->setCurrentItem(found.front());
                                  Press(*chooser, IDOK);
                                  return IDCANCEL;
                              }
                              if (auto* chooser = dynamic_cast<CMethodChooseDlg*>(r.pDialog))
                              {
                                  EXPECT_FALSE(methods.empty());
                                  if (methods.empty())
                                      return IDCANCEL;
                                  // Copied before pop_front, which drops the front element.
                                  const CString name = methods.front();
                                  methods.pop_front();
                                  auto* combo = Control<QComboBox>(*chooser, IDC_METHOD_COMBO);
                                  EXPECT_NE(combo, nullptr);
                                  // If the combo is missing, OK is still pressed, leaving whatever
                                  // the chooser preselected.
                                  if (combo && !name.IsEmpty())
                                  {
                                      const int at =
                                          combo->findText(QString::fromStdWString(name.GetString()));
                                      // findText gives -1 for a name that is not listed.
                                      // setCurrentIndex(-1) then clears the selection, and OK runs
                                      // with nothing chosen.
                                      EXPECT_GE(at, 0) << name.ToUtf8();
                                      combo->setCurrentIndex(at);
                                  }
                                  Press(*chooser, IDOK);
                                  return IDCANCEL;
                              }
                              return IDCANCEL;
                          }};
};

// The defaulted == compares all seven fields, so one EXPECT_EQ checks the whole setting at once.
struct ScreenProps
{
    CString start, close, timer;
    // Starts at -1, outside the 2 to 5000 the dialog accepts, so a read that leaves it untouched
    // cannot pass for a saved period.
    int period = -1;
    CString startMethod, closeMethod, timerMethod;
    bool operator==(const ScreenProps&) const = default;
};

// Property ids 15001 to 15007 fill the fields in declaration order. Because it takes any
// CFODataModel, the same comparison checks the view's editing model and a model read back from the
// file.
ScreenProps Props(CFODataModel* model)
{
    ScreenProps p;
    model->GetPropStringValue(p.start, 15001);
    model->GetPropStringValue(p.close, 15002);
    model->GetPropStringValue(p.timer, 15003);
    model->GetPropIntValue(p.period, 15004);
    model->GetPropStringValue(p.startMethod, 15005);
    model->GetPropStringValue(p.closeMethod, 15006);
    model->GetPropStringValue(p.timerMethod, 15007);
    return p;
}

} // namespace

// The project is built and edited first through the tree's menu, then through the toolbar button.
// After each round the edit is saved, and at the end it is read back from disk.
TEST(ScreenSettingRoad, TheTreeAndTheToolbarOpenScreenSettingWhoseProceduresAreSaved)
{
    InstallRoot root;
    root.AddProject("Plant", {"Main.xdg"}, QString::fromUtf8(kScript));
    const QString scripts = root.ProjectFolder("Plant") + "/ScriptFiles/";
    // A second script that lacks the close procedure.
    WriteBytes(scripts + "old.uscp", Utf16(QStringLiteral("function OnOpen(text, n)\r\n{\r\n}\r\n")));
    {
        // The three globals start at 0 and are saved into the project before the editor opens it.
        // The scope closes the workspace first.
        CWorkSpaceObj ws;
        ASSERT_TRUE(ws.OpenDocument(ToCString(root.ProjectFile("Plant"))));
        for (const wchar_t* name : {L"#Started", L"#Ticks", L"#Closed"})
            ws.AddParam(new CParamObj(name, FO_VALUE::MakeInt(0), CParamObj::KindFromName(name)));
        ASSERT_TRUE(ws.SaveDocument(ToCString(root.ProjectFile("Plant"))));
    }
    const QString screen = root.ProjectFolder("Plant") + "/XdgFiles/Main.xdg";
    {
        // A separate app instance writes Main.xdg and is gone before the editor under test starts.
        DrawApp maker(root, {});
        ASSERT_TRUE(maker.Start());
        ASSERT_TRUE(WriteScreen(maker.app, screen, 1));
    }
    DrawApp draw(root, {root.ProjectFile("Plant").toStdString()});
    ASSERT_TRUE(draw.Start());
    CDrawMainFrame* frame = draw.Frame();
    ASSERT_NE(frame, nullptr);
    frame->ShowWindow(SW_SHOW);
    // Pumped so that the frame and its project tree are built before the tree is read.
    AfxPumpMessages();
    CEditTreeCtrl& tree = frame->GetWorkspaceBar().GetTree();
    HTREEITEM main = nullptr;
    // Finds the Main screen node by its text among the screens item's children; if several match,
    // the last one wins.
    for (HTREEITEM h = tree.GetChildItem(frame->GetWorkspaceBar().GetScreensItem()); h;
         h = tree.GetNextSiblingItem(h))
        if (tree.GetItemText(h) == L"Main")
            main = h;
    ASSERT_NE(main, nullptr);

    // The tree: a right click on the screen offers Screen Setting, which opens the screen and the
    // dialog. Start and close procedures through the groups' buttons; refused periods, then 250.
    CRoad road;
    // Makes the popup menu answer with the Screen Setting command, as a user choosing it would.
    road.choose = ID_TREE_SCREEN_SETTING;
    // One script and one method per button press: first the start group's button, then the close
    // group's.
    road.scripts = {L"system.uscp", L"system.uscp"};
    road.methods = {L"OnOpen", L"OnShut"};
    struct Refusal
    {
        const char* period;
        const wchar_t* message;
    };
    // Non-integer text, empty text and a number too large to be an integer get one message.
    // Integers outside 2 to 5000, such as 0, -5 and 5001, get the other. Each refusal leaves the
    // dialog open, so the next try runs in the same dialog.
    const Refusal refusals[] = {
        {"0", L"Please enter an integer between 2 and 5000."},
        {"-5", L"Please enter an integer between 2 and 5000."},
        {"5001", L"Please enter an integer between 2 and 5000."},
        {"99999999999", L"Please enter an integer."},
        {"fast", L"Please enter an integer."},
        {"", L"Please enter an integer."},
    };
    road.screen = [&](CScreenSetDlg& d)
    {
        // The period shows 1000 before anything is set.
        EXPECT_EQ(Text(d, IDC_SCREEN_PERIOD), CString(L"1000"));
        Press(d, IDC_SCREEN_START_BUTTON);
        Press(d, IDC_SCREEN_CLOSE_BUTTON);
        EXPECT_EQ(Text(d, IDC_SCREEN_START_METHOD), CString(L"Method:  OnOpen"));
        EXPECT_EQ(Text(d, IDC_SCREEN_CLOSE_METHOD), CString(L"Method:  OnShut"));
        EXPECT_EQ(Text(d, IDC_SCREEN_CLOSE_SCRIPT), CString(L"system.uscp"));
        for (const Refusal& r : refusals)
        {
            SCOPED_TRACE(r.period);
            road.messages.clear();
            Type(d, IDC_SCREEN_PERIOD, r.period);
            Press(d, IDOK);
            // Exactly one message box per refusal; a second box would mean one press was answered
            // twice.
            ASSERT_EQ(road.messages.size(), 1u);
            EXPECT_EQ(road.messages[0], CString(r.message));
        }
        // The 250 case expects no message and lets OK end the dialog.
        road.messages.clear();
        Type(d, IDC_SCREEN_PERIOD, "250");
        Press(d, IDOK);
    };
    const CRect label = [&]
    {
        CRect rc;
        // TRUE asks for the rectangle of the label's text alone, so its centre falls on the node.
        EXPECT_TRUE(tree.GetItemRect(main, &rc, TRUE));
        return rc;
    }();
    TreeMouse(tree, QEvent::MouseButtonPress, label.CenterPoint(), Qt::RightButton, Qt::RightButton);
    TreeMouse(tree, QEvent::MouseButtonRelease, label.CenterPoint(), Qt::RightButton, Qt::NoButton);
    AfxPumpMessages();
    EXPECT_NE(std::find(road.menu.begin(), road.menu.end(), UINT(ID_TREE_SCREEN_SETTING)), road.menu.end());
    EXPECT_EQ(road.screenDialogs, 1);
    // The message is streamed only when the check fails, and then messages holds at least one
    // entry, so messages[0] exists.
    EXPECT_TRUE(road.messages.empty()) << road.messages[0].ToUtf8();
    EXPECT_TRUE(road.scripts.empty() && road.methods.empty());

    // The first document of the screen template is the one that Screen Setting opened for Main.
    auto* doc = dynamic_cast<CQYRDrawDoc*>(DrawApp::Docs(draw.app.m_pScreenTemplate).empty()
                                               ? nullptr
                                               : DrawApp::Docs(draw.app.m_pScreenTemplate).front());
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CQYRDrawView*>(DrawApp::FirstView(doc));
    ASSERT_NE(view, nullptr);
    // The timer fields stay empty because only the start and close procedures were chosen.
    ScreenProps expected{L"system.uscp", L"system.uscp", L"", 250, L"OnOpen", L"OnShut", L""};
    EXPECT_EQ(Props(view->GetEditModel()), expected);
    EXPECT_TRUE(doc->IsModified());
    CFrameWnd* child = view->GetParentFrame();
    // The title is pumped for because it may change after the flag is set; an edited document's
    // title ends in " *".
    EXPECT_TRUE(PumpUntil([&] { return TitleOf(child) == doc->GetTitle() + L" *"; }))
        << TitleOf(child).ToUtf8();

    // A screen node whose file is gone says so and opens nothing.
    {
        road.screenDialogs = 0;
        // The file is written so that the refresh lists a Gone node, then removed, which leaves a
        // node whose file no longer exists.
        WriteBytes(root.ProjectFolder("Plant") + "/XdgFiles/Gone.xdg", QByteArray());
        frame->GetWorkspaceBar().RefreshProjectTree();
        QFile::remove(root.ProjectFolder("Plant") + "/XdgFiles/Gone.xdg");
        HTREEITEM gone = nullptr;
        for (HTREEITEM h = tree.GetChildItem(frame->GetWorkspaceBar().GetScreensItem()); h;
             h = tree.GetNextSiblingItem(h))
            if (tree.GetItemText(h) == L"Gone")
                gone = h;
        ASSERT_NE(gone, nullptr);
        CRect rc;
        ASSERT_TRUE(tree.GetItemRect(gone, &rc, TRUE));
        TreeMouse(tree, QEvent::MouseButtonPress, rc.CenterPoint(), Qt::RightButton, Qt::RightButton);
        TreeMouse(tree, QEvent::MouseButtonRelease, rc.CenterPoint(), Qt::RightButton, Qt::NoButton);
        AfxPumpMessages();
        // Only the message box is expected: no Screen Setting dialog, and the box names the
        // missing file.
        EXPECT_EQ(road.screenDialogs, 0);
        ASSERT_EQ(road.messages.size(), 1u);
        EXPECT_NE(road.messages[0].Find(L"Gone.xdg"), -1) << road.messages[0].ToUtf8();
        road.messages.clear();
        frame->GetWorkspaceBar().RefreshProjectTree();
    }

    // Save, on the toolbar: written, the asterisk goes.
    view->GetParentFrame()->ActivateFrame();
    AfxPumpMessages();
    // ToolButton finds the frame's toolbar button by its command id.
    QToolButton* save = ToolButton(frame, ID_FILE_SAVE);
    ASSERT_NE(save, nullptr);
    LeftClick(save);
    AfxPumpMessages();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(PumpUntil([&] { return TitleOf(child).Find(L'*') < 0; })) << TitleOf(child).ToUtf8();

    // The toolbar's button shows what was saved. A script without the close procedure kept says so
    // and keeps the name; then the close procedure is chosen again, the timer procedure and 100 ms.
    QToolButton* button = ToolButton(frame, ID_SCREEN_SETTING);
    ASSERT_NE(button, nullptr);
    // The button is waited for until it is enabled, since the test depends on it being usable
    // before the click.
    ASSERT_TRUE(PumpUntil([&] { return button->isEnabled(); }));
    // The first close press picks old.uscp, whose script lacks OnShut, and keeps the preselected
    // method. The second picks system.uscp with OnShut, and the timer press picks system.uscp with
    // OnTick.
    road.scripts = {L"old.uscp", L"system.uscp", L"system.uscp"};
    road.methods = {L"", L"OnShut", L"OnTick"};
    std::vector<CString> lacking;
    road.screen = [&](CScreenSetDlg& d)
    {
        EXPECT_EQ(Text(d, IDC_SCREEN_PERIOD), CString(L"250"));
        EXPECT_EQ(Text(d, IDC_SCREEN_START_METHOD), CString(L"Method:  OnOpen"));
        EXPECT_EQ(Text(d, IDC_SCREEN_START_SCRIPT), CString(L"system.uscp"));
        Press(d, IDC_SCREEN_CLOSE_BUTTON);
        // The first close press's messages are kept before clearing, so they can be checked after
        // the dialog is gone.
        lacking = road.messages;
        road.messages.clear();
        // The script name moves to old.uscp while the method stays OnShut, even though that script
        // lacks it.
        EXPECT_EQ(Text(d, IDC_SCREEN_CLOSE_SCRIPT), CString(L"old.uscp"));
        EXPECT_EQ(Text(d, IDC_SCREEN_CLOSE_METHOD), CString(L"Method:  OnShut"));
        Press(d, IDC_SCREEN_CLOSE_BUTTON);
        Press(d, IDC_SCREEN_TIMER_BUTTON);
        EXPECT_EQ(Text(d, IDC_SCREEN_TIMER_METHOD), CString(L"Method:  OnTick"));
        // The 100 ms that the player's half times its five steps against.
        Type(d, IDC_SCREEN_PERIOD, "100");
        Press(d, IDOK);
    };
    road.screenDialogs = 0;
    LeftClick(button);
    AfxPumpMessages();
    EXPECT_EQ(road.screenDialogs, 1);
    ASSERT_EQ(lacking.size(), 1u);
    EXPECT_NE(lacking[0].Find(L"old.uscp"), -1) << lacking[0].ToUtf8();
    EXPECT_NE(lacking[0].Find(L"OnShut"), -1) << lacking[0].ToUtf8();
    EXPECT_TRUE(road.messages.empty());
    expected = {L"system.uscp", L"system.uscp", L"system.uscp", 100, L"OnOpen", L"OnShut", L"OnTick"};
    EXPECT_EQ(Props(view->GetEditModel()), expected);
    EXPECT_TRUE(doc->IsModified());

    // Saved and read back from the file.
    LeftClick(save);
    AfxPumpMessages();
    EXPECT_FALSE(doc->IsModified());
    // A fresh model is read from the file, independent of the editor's in-memory state.
    CMyExtDataModel saved;
    ASSERT_TRUE(saved.OpenDocument(ToCString(screen)));
    EXPECT_EQ(Props(&saved), expected);

    // The project is copied only when QYR_SCREENSET_PROJECT is set. The player's half sets it to
    // the folder it runs the screen from.
    if (const QByteArray to = qgetenv("QYR_SCREENSET_PROJECT"); !to.isEmpty())
        CopyTree(root.ProjectFolder("Plant"), QString::fromLocal8Bit(to));
}
