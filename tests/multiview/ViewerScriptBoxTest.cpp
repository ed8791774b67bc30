// The box of a child's failing timer procedure waits while "Quit application?" is open: Yes closes
// the viewer, and the box goes with its child (its text is in the log); No leaves them, and the box
// opens once the question has closed.
#include "ScriptFailureCases.h"
#include "ViewerTestSupport.h"

#include "logvane/Logvane.h"
#include "model/ParamObj.h"
#include "model/WorkSpaceObj.h"
#include "opc/EventServer.h"
#include "opc/InfoServer.h"
#include "opcsdk/servers/OpcStandIn.h"
#include "support/ModalHook.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>

using namespace viewer_test;

namespace
{
// Looks through every line Logvane has captured since the last clear and returns true at the first
// one containing the part; with nothing captured it returns false.
bool LoggedPart(const wchar_t* part)
{
    const std::vector<std::wstring> lines = Logvane_GetCapturedLines();
    return std::any_of(lines.begin(), lines.end(),
                       [part](const std::wstring& line) { return line.find(part) != std::wstring::npos; });
}

// Returns the view of the first MDI child whose top-left splitter pane is a CQYRViewView currently
// showing the given screen file. Children of another frame type, or with another kind of pane, are
// skipped, and nullptr means no child matches.
CQYRViewView* ViewShowing(CMainFrame* frame, const wchar_t* screen)
{
    std::vector<CWnd*> children;
    frame->GetMDIChildren(children);
    for (CWnd* w : children)
        if (auto* child = dynamic_cast<CChildFrame*>(w))
            if (auto* view = dynamic_cast<CQYRViewView*>(child->GetSplitter().GetPane(0, 0));
                view && view->GetCurrentScreen() == screen)
                return view;
    return nullptr;
}
} // namespace

TEST(ViewerScriptBox, AChildsBoxWaitsForTheQuitQuestionAndGoesWithTheChildOnYes)
{
    // The whole scenario runs once for each answer, each pass with its own install root, cleared
    // log capture and viewer, so the Yes pass's teardown cannot reach the No pass.
    for (const int answer : {IDYES, IDNO})
    {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        Logvane_ClearCaptured();
        InstallRoot root;
        // What the viewer asks as it is torn down.
        CModalRecorder teardown(IDOK);
        ViewerApp viewer(root, {});
        // Only OnSecondTimer can throw, and only once '#Screen' is 9, so the second screen's timer
        // runs cleanly until the hook below sets that value.
        WriteScript(root,
                    Utf16("function OnStart(text, n) {}\n"
                          "function OnTimer(text, n) {}\n"
                          "function OnClose(text, n) {}\n"
                          "function OnReset(text, n) {}\n"
                          "function OnSecondStart(text, n) {}\n"
                          "function OnSecondTimer(text, n)\n"
                          "{ if (app.GetGVarValue('#Screen') == 9) throw new Error('valve stuck'); }\n"));
        WriteMainScreenAs(root, "Second", {"OnSecondStart", "OnSecondTimer", 200, "", "OnReset"});
        OpcStandIn::Reset();
        OpcStandIn::SetEventInterval(0);
        CInfoServer::SetStatusWaitStep(20);
        CEventServer::SetStatusWaitStep(1);
        ASSERT_TRUE(viewer.Start());
        CMainFrame* frame = MainFrame(viewer);
        ASSERT_EQ(frame->GetFileView().SendMessage(0x603, reinterpret_cast<WPARAM>(L"Second"), 0), 0);
        CQYRViewView* second = ViewShowing(frame, L"Second.xdg");
        ASSERT_NE(second, nullptr);

        // boxes gathers the text of every modal except the quit question; questionOpen is true
        // only while the question's handler runs, so any box opened in that window fails the
        // expectation.
        std::vector<CString> boxes;
        bool questionOpen = false;
        int failuresBehindQuestion = 0;
        // While the hook is in scope, each modal request comes here instead of being shown, and
        // the returned int stands for the button pressed.
        CModalHookScope hook(
            [&](const AfxModalRequest& r)
            {
                if (r.strText != L"Quit application?")
                {
                    EXPECT_FALSE(questionOpen) << "a box over the question: " << r.strText.ToUtf8();
                    boxes.push_back(r.strText);
                    return int(IDOK);
                }
                // The operator reads the question while the child's timer procedure starts failing
                // (the plant moved "#Screen" to 9).
                questionOpen = true;
                viewer.app.GetWorkSpace()->FindParamByName(L"#Screen")->SetValue(FO_VALUE::MakeInt(9));
                // PumpUntil keeps pumping messages inside the handler, so the child's timer keeps
                // firing and failing as though the question were on screen; three more failures
                // must be counted before the handler answers.
                const int failures = second->GetTimerProcedureFailures();
                EXPECT_TRUE(PumpUntil([&] { return second->GetTimerProcedureFailures() >= failures + 3; }));
                failuresBehindQuestion = second->GetTimerProcedureFailures() - failures;
                questionOpen = false;
                return answer;
            });
        // Posted rather than sent, so the close and the question it raises run from the pumping
        // loop below.
        frame->PostMessage(WM_CLOSE, 0, 0);
        // failuresBehindQuestion turns positive only once the handler has finished, so this wait
        // covers the whole time the question is open.
        ASSERT_TRUE(PumpUntil([&] { return failuresBehindQuestion > 0; }));
        EXPECT_GE(failuresBehindQuestion, 3);
        if (answer == IDYES)
        {
            EXPECT_TRUE(PumpUntil([&] { return viewer.app.m_pMainWnd == nullptr; }));
            // The waiting box's next turns come and go.
            QElapsedTimer turns;
            turns.start();
            // Pumps for 600 ms more, so any box still waiting behind the question would get its
            // turn to open; none may.
            while (turns.elapsed() < 600)
                AfxPumpMessages();
            EXPECT_TRUE(boxes.empty()) << boxes.front().ToUtf8();
            // The failure's text still reaches the log even though its box never opens.
            EXPECT_TRUE(LoggedPart(L"valve stuck"));
        }
        else
        {
            // With No, the failure's box that waited opens once the question has closed, and it
            // carries the thrown error's message.
            ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }));
            EXPECT_NE(boxes[0].Find(L"valve stuck"), -1) << boxes[0].ToUtf8();
            EXPECT_NE(viewer.app.m_pMainWnd, nullptr) << "No keeps the viewer";
        }
        CEventServer::SetStatusWaitStep(1000);
        OpcStandIn::Reset();
    }
}
