// The variables road through the editor's own dialogs: a variable made in the Parameter Manager by
// OK on Parameter Setting as it opens, two labels bound to it through Key Values, one of them given
// the operator's entry through Event Setting, and the project saved. The player's half
// (ParameterRoadRunTest.cpp) runs this test with QYR_PARAM_PROJECT naming where the project goes,
// opens it and types into the label.
#include "EditorAppSupport.h"

#include "behaviour/EventSetDlgs.h"
#include "editor/ParamManager.h"
#include "model/ParamObj.h"
#include "support/CopyTree.h"
#include "support/ModalHook.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>

using namespace edapp_test;

namespace
{
// Looks up the dialog item with this ID and casts its Qt widget to T. Returns null both when the
// item is missing and when its widget is not a T.
template <class T> T* Control(CDialog& dlg, int nID)
{
    CWnd* p = dlg.GetDlgItem(nID);
    return p ? qobject_cast<T*>(p->GetWidget()) : nullptr;
}

// Clicks the button with this ID if one exists. It returns whether it found one, so callers can
// wrap it in EXPECT_TRUE or ignore the result.
bool Press(CDialog& dlg, int nID)
{
    auto* button = Control<QAbstractButton>(dlg, nID);
    if (button)
        button->click();
    return button != nullptr;
}

} // namespace

TEST(ParameterRoad, TheParameterSettingDefaultsMakeAGlobalThatLabelsAreBoundTo)
{
    InstallRoot root;
    root.AddProject("Plant", {"Main.xdg"});
    const QString screen = root.ProjectFolder("Plant") + "/XdgFiles/Main.xdg";
    {
        // This app only writes the blank screen. The inner scope ends it before the second app
        // starts with the project file as its argument.
        DrawApp maker(root, {});
        ASSERT_TRUE(maker.Start());
        ASSERT_TRUE(WriteScreen(maker.app, screen, 0));
    }
    DrawApp draw(root, {root.ProjectFile("Plant").toStdString()});
    ASSERT_TRUE(draw.Start());
    CWorkSpaceObj* ws = draw.app.GetWorkSpace();
    ASSERT_NE(ws, nullptr);

    // Parameters: "Add Param...", then OK on Parameter Setting as it opens, then OK.
    std::vector<CString> messages;
    CString shownKind, rowKind;
    int opened = 0;
    {
        // The hook answers every modal request that reaches it while the command runs. Message
        // boxes are recorded and answered OK, so any message shown fails the empty check below.
        CModalHookScope hook(
            [&](const AfxModalRequest& r) -> int
            {
                if (r.kind == AfxModalKind::MessageBox)
                {
                    messages.push_back(r.strText);
                    return IDOK;
                }
                // Modal requests that are neither a message box nor a dialog are cancelled.
                if (r.kind != AfxModalKind::Dialog || !r.pDialog)
                    return IDCANCEL;
                // Counts each dialog the hook sees. Expecting 2 means the manager and exactly one
                // nested dialog opened.
                ++opened;
                if (auto* set = dynamic_cast<CParamSetDlg*>(r.pDialog))
                {
                    // Records the type text at the combo's current selection before anything is
                    // touched, which is the default the test asserts on.
                    set->m_cbParamType.GetLBText(set->m_cbParamType.GetCurSel(), shownKind);
                    // OK with the defaults unchanged. The return value below only matters if the
                    // press did not close the dialog.
                    Press(*set, IDOK);
                    return IDCANCEL; // not reached when OK closed it
                }
                auto* manager = dynamic_cast<CParamManager*>(r.pDialog);
                if (!manager)
                    return IDCANCEL;
                EXPECT_TRUE(Press(*manager, 1041));
                // Reads column 2 of the row named #Param as its kind. If no row matches, rowKind
                // stays empty and the later check on it fails.
                for (int i = 0; i < manager->m_List.GetItemCount(); ++i)
                    if (manager->m_List.GetItemText(i, 0) == L"#Param")
                        rowKind = manager->m_List.GetItemText(i, 2);
                Press(*manager, IDOK);
                return IDCANCEL;
            });
        draw.Frame()->SendMessage(WM_COMMAND, 32854, 0);
        // Runs pending messages before the hook's scope ends, so dialogs raised by posted work
        // still meet the hook.
        AfxPumpMessages();
    }
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(messages, std::vector<CString>());
    EXPECT_EQ(shownKind, CString(L"Globals Parameter"));
    EXPECT_EQ(rowKind, CString(L"G-Param"));
    CParamObj* param = ws->FindParamByName(L"#Param");
    ASSERT_NE(param, nullptr) << "the defaults made no variable that a lookup of its name finds";
    EXPECT_EQ(param->GetKind(), PARAM_KIND_GLOBAL);
    EXPECT_EQ(param->GetValue().m_nValueType, FO_VALUE_STRING);

    // Two labels on the screen, bound to it through Key Values; the first takes the operator's entry.
    auto* doc = dynamic_cast<CQYRDrawDoc*>(draw.app.OpenDocumentFile(ToCString(screen)));
    ASSERT_NE(doc, nullptr);
    AfxPumpMessages();
    auto* view = dynamic_cast<CQYRDrawView*>(DrawApp::FirstView(doc));
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    for (const wchar_t* name : {L"Entry", L"Echo"})
    {
        // "Entry" has 'n' as its second letter and "Echo" does not. So Entry gets the box
        // (100,100)-(260,140) and Echo the box (100,200)-(260,240).
        const int top = name[1] == L'n' ? 100 : 200;
        CRect rc(100, top, 260, top + 40);
        CFODrawShape* label = model->DoCreateShapeByType(FO_COMP_SIMPLELABEL, rc, L"");
        ASSERT_NE(label, nullptr);
        label->SetObjectName(name);
        model->InsertShape(label);
        label->Release();
        // Only this label is selected, so the command sent below applies to it alone.
        view->ClearSelection();
        view->SelectShape(label);
        int keyDialogs = 0;
        {
            CModalHookScope hook(
                [&](const AfxModalRequest& r) -> int
                {
                    if (r.kind != AfxModalKind::Dialog || !r.pDialog)
                        return IDCANCEL;
                    ++keyDialogs;
                    // The variable name typed into field 29319 is what GetKeyId3 is checked
                    // against after the dialog closes.
                    auto* item = Control<QLineEdit>(*r.pDialog, 29319);
                    EXPECT_NE(item, nullptr);
                    if (item)
                        item->setText(QStringLiteral("#Param"));
                    Press(*r.pDialog, IDOK);
                    return IDCANCEL;
                });
            view->SendMessage(WM_COMMAND, 41300, 0);
        }
        EXPECT_EQ(keyDialogs, 1);
        EXPECT_EQ(label->GetKeyId3(), CString(L"#Param"));
    }
    CFODrawShape* entry = model->FindCompWithName(L"Entry");
    ASSERT_NE(entry, nullptr);
    view->ClearSelection();
    view->SelectShape(entry);
    {
        CModalHookScope hook(
            [&](const AfxModalRequest& r) -> int
            {
                if (r.kind != AfxModalKind::Dialog || !r.pDialog)
                    return IDCANCEL;
                // The list item must match "Manual Command..." exactly, and only once. Otherwise
                // the selection is left unchanged and the expectation fails.
                EXPECT_TRUE(Press(*r.pDialog, IDC_EVENT_COMMAND_MODE));
                auto* commands = Control<QListWidget>(*r.pDialog, IDC_EVENT_COMMANDS);
                EXPECT_NE(commands, nullptr);
                if (commands)
                {
                    const auto found =
                        commands->findItems(QStringLiteral("Manual Command..."), Qt::MatchExactly);
                    EXPECT_EQ(found.size(), 1);
                    if (!found.isEmpty())
                        commands->setCurrentItem(found.front());
                }
                Press(*r.pDialog, IDOK);
                return IDCANCEL;
            });
        view->SendMessage(WM_COMMAND, 41137, 0);
    }
    EXPECT_EQ(entry->GetEventType(), 22);

    // File > Save All writes the screen and the project with its variable.
    {
        // Collects messages shown during Save All. An empty log means the save raised no message.
        MessageLog log;
        draw.Frame()->SendMessage(WM_COMMAND, 30044, 0);
        AfxPumpMessages();
        EXPECT_TRUE(log.texts.empty());
    }
    EXPECT_FALSE(doc->IsModified());
    // A fresh workspace reads the project back from disk. This checks what was written, not the
    // editor's copy in memory.
    CWorkSpaceObj saved;
    ASSERT_TRUE(saved.OpenDocument(ToCString(root.ProjectFile("Plant"))));
    // The lookup uses a lowercase name, so it expects name matching to ignore case.
    const CParamObj* again = saved.FindParamByName(L"#param");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetKind(), PARAM_KIND_GLOBAL);

    // Copies the project only when the variable is set, which is how the player's half receives
    // it. Run alone, the test leaves nothing behind.
    if (const QByteArray to = qgetenv("QYR_PARAM_PROJECT"); !to.isEmpty())
        CopyTree(root.ProjectFolder("Plant"), QString::fromLocal8Bit(to));
}
