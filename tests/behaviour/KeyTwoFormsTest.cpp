// Key 2 typed by hand into "Key Values", "Connect a parameter" and the property editor (Custom...):
// what each form leaves on the shape, what the dialog says, and that the item "..." browses the server that
// the keys name even after another server's browse. The player's half (KeyTwoRunTest.cpp) runs the screen
// saved here with QYR_KEY2_SCREEN naming where it goes.
#include "EventsTestSupport.h"
#include "KeyTwoForms.h"

#include "behaviour/KeyValueDlg.h"
#include "editor/KeyValueDlg.h"
#include "model/ServerKey.h"
#include "opc/AddItemDlg.h"
#include "opc/ComputerBrowseDlg.h"
#include "opc/InfoServer.h"
#include "opc/InfoServerExplorerDoc.h"
#include "opc/OPCDialogs.h"
#include "opc/TagBrowseDlg.h"
#include "opcsdk/servers/OpcStandIn.h"
#include "support/LeftClick.h"

#include <QTreeWidget>

#include <cstdlib>

using namespace eventstest;

namespace
{
// Command ids that Command(view, ...) sends to open the three binding dialogs; kDialogs pairs each
// one with the edit controls that the hook types into.
const UINT ID_KEY_VALUE = 41300;
const UINT ID_CONNECT_PARAM = 32810;
const UINT ID_CUSTOM = 41031;

// One binding dialog under test: the command that opens it, the ids of its key 2 and key 3 edits,
// and the prefix that names the shapes it binds. Shapes K0, P0 and E0 all come from form row 0,
// and KeyTwoRunTest.cpp finds them by these names.
struct BindingDialog
{
    const char* name;
    UINT command;
    int key2Edit;
    int key3Edit;
    const wchar_t* prefix;
};
const BindingDialog kDialogs[] = {
    {"Key Values", ID_KEY_VALUE, IDC_KEY_SERVER, IDC_KEY_ITEM, L"K"},
    {"Connect a parameter", ID_CONNECT_PARAM, IDC_PARAM_KEY2, IDC_PARAM_KEY3, L"P"},
    // The property editor's controls have the ids of the properties they edit.
    {"Property editor", ID_CUSTOM, FO_PROP_KEY2, FO_PROP_KEY3, L"E"},
};

// A click on a list row as a person makes it.
void ClickRow(QListWidget* list, QListWidgetItem* row)
{
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list widget itself.
    LeftClick(list->viewport(), list->visualItemRect(row).center());
}

class CKeyTwoTest : public CEventsTest
{
protected:
    void SetUp() override
    {
        CEventsTest::SetUp();
        OpcStandInServers_Register();
        OpcStandIn::Reset();
        // Lowered only while the test runs; TearDown sets it back to 1000.
        CInfoServer::SetStatusWaitStep(5);
        COPCDialogs::RegisterDialogs();
    }
    void TearDown() override
    {
        // An empty value clears any connect dialog a test set.
        COPCDialogs::SetConnectDialog({});
        OpcStandIn::Reset();
        CInfoServer::SetStatusWaitStep(1000);
        CEventsTest::TearDown();
    }
};
} // namespace

// Each of the 16 form rows is typed into each of the three dialogs on a fresh shape, which gives
// 48 labels, so one dialog's result never depends on another's.
TEST_F(CKeyTwoTest, KeyTwoFormsTypedInTheBindingDialogsAreSavedInTheFormThePlayerBinds)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    int row = 0;
    for (const keytwo::Form& form : keytwo::kForms)
    {
        for (size_t d = 0; d < std::size(kDialogs); ++d)
        {
            const BindingDialog& dialog = kDialogs[d];
            SCOPED_TRACE(testing::Message() << dialog.name << ": " << form.what);
            CString name;
            name.Format(L"%s%d", dialog.prefix, row);
            const int top = 20 + 40 * (row / 6) + 200 * int(d);
            CFODrawShape* shape = AddShape(view, name, L"", FO_COMP_SIMPLELABEL,
                                           CRect(20 + 130 * (row % 6), top, 140 + 130 * (row % 6), top + 30));
            ASSERT_NE(shape, nullptr);
            view->ClearSelection();
            view->SelectShape(shape);
            std::vector<CString> messages;
            bool stayedOpen = false;
            int dialogs = 0;
            // Message boxes are recorded and given the form's IDYES or IDNO, or IDOK when it asks
            // nothing. The one binding dialog gets both keys typed and OK pressed from inside the
            // hook, all before Command returns.
            CModalHookScope hook(
                [&](const AfxModalRequest& r) -> int
                {
                    if (r.kind == AfxModalKind::MessageBox)
                    {
                        messages.push_back(r.strText);
                        return form.answer ? form.answer : IDOK;
                    }
                    if (r.kind != AfxModalKind::Dialog || !r.pDialog)
                        return IDCANCEL;
                    ++dialogs;
                    CDialog& d = *r.pDialog;
                    Type(d, dialog.key2Edit, form.typedKey2);
                    Type(d, dialog.key3Edit, form.typedKey3);
                    Press(d, IDOK);
                    // A dialog that refuses the keys is still shown after OK. Checking visibility
                    // right after Press is how the test tells refusal from acceptance.
                    stayedOpen = ::IsWindow(d.m_hWnd) && d.GetWidget()->isVisible();
                    // The shape's keys are checked afterwards, so they come from the OK press, not
                    // from this return value. IDCANCEL only closes a dialog that stayed open.
                    return IDCANCEL;
                });
            Command(view, dialog.command);
            EXPECT_EQ(dialogs, 1);
            if (form.message)
            {
                ASSERT_EQ(messages.size(), 1u);
                EXPECT_NE(messages[0].Find(form.message), -1) << messages[0].ToUtf8();
            }
            else
            {
                EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0].ToUtf8());
            }
            // Example: "opening quote only" has a null savedKey2, so the dialog must stay open and
            // the shape must keep empty keys 2 and 3.
            EXPECT_EQ(stayedOpen, form.savedKey2 == nullptr);
            EXPECT_EQ(shape->GetKeyId2(), CString(form.savedKey2 ? form.savedKey2 : L""));
            EXPECT_EQ(shape->GetKeyId3(), CString(form.savedKey3 ? form.savedKey3 : L""));
            // The players' own rule on what was saved.
            const bool bound =
                IsServerKeyBound(shape->GetKeyId2(), shape->GetKeyId3()) && shape->GetKeyId3()[0] != L'#';
            EXPECT_EQ(bound, form.boundServer != nullptr || CString(form.what).Find(L"kept") >= 0);
            if (form.boundServer)
            {
                // Example: the saved "'Quendrel.OpcDaServer.1'" is expected to give the table's
                // boundServer, which has no quotes.
                EXPECT_EQ(ServerKeyProgID(shape->GetKeyId2()), CString(form.boundServer));
            }
        }
        ++row;
    }

    // KeyTwoRunTest.cpp sets this variable to choose the file. Without it, the screen goes into
    // the project's XdgFiles folder.
    const char* wanted = std::getenv("QYR_KEY2_SCREEN");
    const CString path =
        wanted ? CString::FromUtf8(wanted) : CString::FromUtf8(m_project + "XdgFiles/Key2.xdg");
    ASSERT_TRUE(view->GetDocument()->DoSave(path));
    // Messages left pending by the close are pumped before the test ends.
    view->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
}

// The shape's keys name the server: a flat server browsed for one shape does not answer the browse
// of the next shape, whose keys name the hierarchical one, and its tag is saved under that server.
TEST_F(CKeyTwoTest, TheItemBrowseGoesToTheServerOfTheShapesKeysAfterAnotherServersBrowse)
{
    OpcStandIn::ListDa10AsDa20(TRUE);
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODrawShape* flat = AddShape(view, L"Flat", L"");
    CFODrawShape* tree = AddShape(view, L"Tree", L"", 601, CRect(100, 20, 160, 60));
    // The two shapes name different servers in key 2, so each item browse must reach the server of
    // the selected shape's keys.
    flat->SetKeyId2(QUENDREL_OPCTESTDA10_PROGID);
    tree->SetKeyId2(L"'Quendrel.OpcDaServer.1'");

    std::vector<CString> messages;
    std::vector<std::string> browsers;
    QStringList pickerRows;
    QStringList treeTop;
    // Answers are consumed in queue order. Each command uses up one pair: the Key Values dialog,
    // whose browseItem presses the item "..." and returns IDOK, and then the browser that this
    // press opens. The second pair is queued only after the first command.
    CModalScript modal;
    const auto browseItem = [&](CDialog& d)
    {
        Press(d, IDC_KEY_BROWSE_ITEM);
        return IDOK;
    };
    // The flat server's picker: a click on its "Ramp" row, then OK.
    modal.Then(browseItem)
        .Then(
            [&](CDialog& d)
            {
                // Records which dialog class answered, so the test can check that the flat server
                // got the list picker and the tree server got the tree browser.
                browsers.push_back(dynamic_cast<CAddItemDlg*>(&d) ? "picker" : "other");
                QListWidget* list = Widget<QListWidget>(d, 12502);
                if (!list)
                    return IDCANCEL;
                for (int i = 0; i < list->count(); ++i)
                    pickerRows << list->item(i)->text();
                const auto found = list->findItems("Ramp", Qt::MatchExactly);
                if (found.size() != 1)
                    return IDCANCEL;
                // A real click on the row, instead of setCurrentItem, so the choice reaches the
                // dialog through its mouse handling.
                ClickRow(list, found.front());
                Press(d, IDOK);
                return IDOK;
            });
    view->ClearSelection();
    view->SelectShape(flat);
    Command(view, ID_KEY_VALUE);
    EXPECT_EQ(flat->GetKeyId3(), CString(L"Ramp"));
    EXPECT_TRUE(pickerRows.contains("Ramp"));

    // The hierarchical server's tree: the "Simulation" branch, then its "Sine" leaf, then OK.
    modal.Then(browseItem)
        .Then(
            [&](CDialog& d)
            {
                browsers.push_back(dynamic_cast<CTagBrowseDlg*>(&d) ? "tree" : "other");
                auto* treeView = Widget<QTreeWidget>(d, 11012);
                QListWidget* leaves = Widget<QListWidget>(d, 11010);
                if (!treeView || !leaves || !treeView->topLevelItem(0))
                    return IDCANCEL;
                QTreeWidgetItem* root = treeView->topLevelItem(0);
                QTreeWidgetItem* simulation = nullptr;
                for (int i = 0; i < root->childCount(); ++i)
                {
                    treeTop << root->child(i)->text(0);
                    if (root->child(i)->text(0) == "Simulation")
                        simulation = root->child(i);
                }
                if (!simulation)
                    return IDCANCEL;
                // Scrolling first puts the branch's rect inside the viewport. The Sine leaf is
                // looked up only after the branch has been clicked.
                treeView->scrollToItem(simulation);
                LeftClick(treeView->viewport(), treeView->visualItemRect(simulation).center());
                const auto found = leaves->findItems("Sine", Qt::MatchExactly);
                if (found.size() != 1)
                    return IDCANCEL;
                ClickRow(leaves, found.front());
                Press(d, IDOK);
                return IDOK;
            });
    view->ClearSelection();
    view->SelectShape(tree);
    Command(view, ID_KEY_VALUE);
    // If the picker opened again for the second shape, the first server's browse would have
    // answered it.
    EXPECT_EQ(browsers, (std::vector<std::string>{"picker", "tree"}));
    EXPECT_TRUE(treeTop.contains("Simulation")) << treeTop.join(",").toStdString();
    EXPECT_EQ(tree->GetKeyId2(), CString(L"'Quendrel.OpcDaServer.1'"));
    EXPECT_EQ(tree->GetKeyId3(), CString(L"Simulation.Sine"));
    EXPECT_TRUE(modal.messages.empty()) << (modal.messages.empty() ? "" : modal.messages[0].ToUtf8());
    view->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
}

// The server "..." gives key 2 the chosen row's ProgID in the form that binds, after one click on
// the row and OK; the computer "..." lists this computer and a click and OK put it in key 1.
TEST_F(CKeyTwoTest, ServerAndComputerButtonsTakeTheRowClickedAndOk)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODrawShape* shape = AddShape(view, L"Dial", L"");
    QStringList computers;
    CModalScript modal;
    // Three answers in order: the Key Values dialog, then the computer browser and then the server
    // chooser. The last two open from presses inside the first answer.
    modal
        .Then(
            [&](CDialog& d)
            {
                // Each Press opens a nested modal that the next queued answer handles before Press
                // returns. So key 1 and key 2 are filled before key 3 is typed and OK pressed, and
                // opened ends at 3.
                Press(d, IDC_KEY_BROWSE_COMPUTER);
                Press(d, IDC_KEY_BROWSE_SERVER);
                EXPECT_TRUE(Enabled(d, IDC_KEY_BROWSE_ITEM));
                Type(d, IDC_KEY_ITEM, L"Simulation.Ramp");
                Press(d, IDOK);
                return IDCANCEL;
            })
        .Then(
            [&](CDialog& d)
            {
                EXPECT_NE(dynamic_cast<CComputerBrowseDlg*>(&d), nullptr);
                QListWidget* list = Widget<QListWidget>(d, 12561);
                if (!list || list->count() == 0)
                    return IDCANCEL;
                for (int i = 0; i < list->count(); ++i)
                    computers << list->item(i)->text();
                ClickRow(list, list->item(0));
                Press(d, IDOK);
                return IDCANCEL;
            })
        .Then(
            [&](CDialog& d)
            {
                QListWidget* list = Widget<QListWidget>(d, 12546);
                if (!list)
                    return IDCANCEL;
                // Rows read "ProgID  (description)". Matching the ProgID followed by two blanks
                // and "(" picks exactly one row, the same form as the chooser-line row of kForms.
                const auto found = list->findItems(
                    QString::fromWCharArray(QUENDREL_OPCDASERVER_PROGID) + "  (", Qt::MatchStartsWith);
                if (found.size() != 1)
                    return IDCANCEL;
                // The first row is selected on opening: a click on it changes nothing, OK takes it.
                EXPECT_TRUE(found.front()->isSelected());
                ClickRow(list, found.front());
                Press(d, IDOK);
                return IDCANCEL;
            });
    view->ClearSelection();
    view->SelectShape(shape);
    Command(view, ID_KEY_VALUE);
    EXPECT_EQ(modal.opened, 3);
    EXPECT_TRUE(modal.messages.empty()) << (modal.messages.empty() ? "" : modal.messages[0].ToUtf8());
    const std::vector<CString> here = CComputerBrowseDlg::ReachableComputers();
    ASSERT_FALSE(here.empty());
    // The list's first computer is expected to be the first of ReachableComputers, and key 1
    // receives it.
    EXPECT_EQ(computers.value(0).toStdWString(), here.front().str());
    EXPECT_EQ(shape->GetKeyId1(), here.front());
    // The chooser row's ProgID is saved quoted, which is the form the player binds.
    EXPECT_EQ(shape->GetKeyId2(), CString(L"'Quendrel.OpcDaServer.1'"));
    EXPECT_EQ(shape->GetKeyId3(), CString(L"Simulation.Ramp"));
    view->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
}
