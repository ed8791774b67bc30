// Script error boxes wait their turn: the box of a failing timer procedure does not open over the
// operator's keypad, and opens once the keypad is closed. A player that is stopping opens none: a
// failing close procedure goes to the log.
#include "PlayerTestSupport.h"
#include "RunningDemo.h"
#include "ScriptFailureCases.h"
#include "support/LeftClick.h"
#include "support/ModalHook.h"

#include "logvane/Logvane.h"
#include "mfc/Dialog.h"
#include "mfc/Terminate.h"
#include "model/ParamObj.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace player_test;

namespace
{
bool LoggedPart(const wchar_t* part)
{
    const std::vector<std::wstring> lines = Logvane_GetCapturedLines();
    return std::any_of(lines.begin(), lines.end(),
                       [part](const std::wstring& line) { return line.find(part) != std::wstring::npos; });
}
} // namespace

// The operator types into the keypad while the timer procedure starts failing behind it (the plant
// moved "#Screen" to 9): its box waits for the keypad, then opens.
TEST(PlayerScriptBox, ATimerProcedureBoxWaitsForTheOpenKeypadAndOpensOnceItIsClosed)
{
    // What the player asks as it is torn down.
    CModalRecorder teardown(IDOK);
    RunningDemo demo(
        [](const InstallRoot& root)
        {
            WriteScript(root,
                        Utf16("function OnStart(text, n) {}\n"
                              "function OnTimer(text, n)\n"
                              "{ if (app.GetGVarValue('#Screen') == 9) throw new Error('valve stuck'); }\n"
                              "function OnClose(text, n) {}\n"
                              "function OnReset(text, n) {}\n"));
            WriteMainScreenAs(root, "Main", {"OnStart", "OnTimer", 200, "OnClose", "OnReset"});
        });
    ASSERT_NE(demo.view, nullptr);
    CFODrawShape* setpoint = demo.ByKey3(L"Memory.R8");
    ASSERT_NE(setpoint, nullptr);
    ASSERT_TRUE(
        PumpUntil([&] { return dynamic_cast<CItem*>(static_cast<CObject*>(setpoint->GetItemData())); }));
    std::vector<CString> boxes;
    bool keypadOpen = false;
    int failuresBehindKeypad = 0;
    CModalHookScope hook(
        [&](const AfxModalRequest& r)
        {
            if (r.kind == AfxModalKind::MessageBox)
            {
                EXPECT_FALSE(keypadOpen) << "a box over the keypad: " << r.strText.ToUtf8();
                boxes.push_back(r.strText);
                return IDOK;
            }
            if (r.kind != AfxModalKind::Dialog)
                return int(IDCANCEL);
            keypadOpen = true;
            demo.WorkSpace()->FindParamByName(L"#Screen")->SetValue(FO_VALUE::MakeInt(9));
            const int failures = demo.view->GetTimerProcedureFailures();
            EXPECT_TRUE(PumpUntil([&] { return demo.view->GetTimerProcedureFailures() >= failures + 3; }));
            failuresBehindKeypad = demo.view->GetTimerProcedureFailures() - failures;
            LeftClick(r.pDialog->GetDlgItem(IDCANCEL)->GetWidget());
            keypadOpen = false;
            return int(IDCANCEL);
        });
    demo.Click(setpoint);
    EXPECT_GE(failuresBehindKeypad, 3);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }));
    EXPECT_NE(boxes[0].Find(L"valve stuck"), -1) << boxes[0].ToUtf8();
    EXPECT_EQ(boxes.size(), 1u);
}

// The session ends while the screen's close procedure fails: nothing is asked, the failure is in the
// log, and the player ends.
TEST(PlayerScriptBox, AStoppingPlayerLogsAFailingCloseProcedureAndOpensNoBox)
{
    Logvane_ClearCaptured();
    RunningDemo demo(
        [](const InstallRoot& root)
        {
            WriteScript(root, Utf16("function OnStart(text, n) {}\n"
                                    "function OnTimer(text, n) {}\n"
                                    "function OnClose(text, n) { throw new Error('drain valve stuck'); }\n"
                                    "function OnReset(text, n) {}\n"));
        });
    ASSERT_NE(demo.view, nullptr);
    CModalRecorder boxes(IDOK);
    AfxEndSession();
    EXPECT_TRUE(PumpUntil([&] { return demo.player.app.m_pMainWnd == nullptr; }));
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front().ToUtf8();
    EXPECT_TRUE(LoggedPart(L"drain valve stuck"));
}
