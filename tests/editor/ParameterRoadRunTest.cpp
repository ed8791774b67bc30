// A variable made on Parameter Setting's defaults and labels bound to it in the editor work in the
// player: the operator's entry into one label is the variable's value, and every label bound to it
// shows it. The editor's half (ParameterRoadTest.cpp) saves the project where this test says.
#include "RunningDemo.h"
#include "support/CopyTree.h"
#include "support/ModalHook.h"
#include "support/TestProgramRun.h"

#include "player/EntryDlgs.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>

using namespace player_test;

TEST(ParameterRoadRun, AnEntryIntoTheDefaultsVariableShowsOnEveryLabelBoundToIt)
{
    QTemporaryDir made;
    const QString project = made.path() + "/Plant";
    ASSERT_TRUE(RunTestWriting(
        QStringLiteral(QYR_EDAPP_TESTS),
        QStringLiteral("ParameterRoad.TheParameterSettingDefaultsMakeAGlobalThatLabelsAreBoundTo"),
        "QYR_PARAM_PROJECT", project));

    RunningDemo demo([&](const InstallRoot& root) { CopyTree(project, root.root + "/User/Plant"); },
                     {"Plant"});
    ASSERT_NE(demo.view, nullptr);
    CFODrawShape* entry = demo.Model()->FindCompWithName(L"Entry");
    CFODrawShape* echo = demo.Model()->FindCompWithName(L"Echo");
    ASSERT_TRUE(entry && echo);
    ASSERT_NE(demo.WorkSpace()->FindParamByName(L"#Param"), nullptr);

    // The operator clicks the label and types into the text entry it opens.
    int entries = 0;
    {
        CModalHookScope hook(
            [&](const AfxModalRequest& r) -> int
            {
                auto* dlg =
                    r.kind == AfxModalKind::Dialog ? dynamic_cast<CStringEntryDlg*>(r.pDialog) : nullptr;
                if (!dlg)
                    return IDCANCEL;
                ++entries;
                CWnd* edit = dlg->GetDlgItem(1001);
                auto* line = edit ? qobject_cast<QLineEdit*>(edit->GetWidget()) : nullptr;
                EXPECT_NE(line, nullptr);
                if (line)
                    line->setText(QStringLiteral("on air"));
                return IDOK;
            });
        demo.Click(entry);
    }
    EXPECT_EQ(entries, 1);
    const CParamObj* param = demo.WorkSpace()->FindParamByName(L"#Param");
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->GetValue().m_strValue, CString(L"on air"));
    EXPECT_EQ(entry->GetCurrentTextValue(), CString(L"on air"));
    EXPECT_TRUE(PumpUntil([&] { return echo->GetCurrentTextValue() == L"on air"; }));
}
