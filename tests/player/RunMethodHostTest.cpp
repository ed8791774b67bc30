// "app" of the player: scripts read and reset the timer procedure's step counter, and the script
// window offers every method it has.
#include "com/ComUtil.h"
#include "mfc/Wnd.h"
#include "model/ScriptObject.h"
#include "player/RunMethodHost.h"

#include <gtest/gtest.h>

#include <QString>

#include <fstream>
#include <set>
#include <string>

TEST(RunMethodHost, ScriptsReadTheStepAsA32BitNumberAndResetIt)
{
    AfxEnsureApplication();
    auto* host = new CRunMethodHost;
    int step = 0;
    host->SetTimerStepCounter(&step);
    {
        CScriptObject script;
        script.SetTimeout(-1);
        script.AddObject(L"app", host->GetIDispatch(FALSE));
        ASSERT_TRUE(script.AddScript(L"function Read() { return app.GetCurTimerStep(); }\n"
                                     L"function Reset() { app.SetCurTimerStep(-1); }\n"
                                     L"function Base() { return app.GetGVarValue('#none') > 0; }\n"));
        const int counts[] = {0, 1, 32767, 40000, 9000000, -5};
        for (int count : counts)
        {
            step = count;
            VARIANT r;
            VariantInit(&r);
            ASSERT_TRUE(script.RunProcedure(L"Read", nullptr, &r)) << script.GetErrorString();
            _variant_t result;
            result.Attach(r);
            EXPECT_EQ(long(result), count);
        }
        // After a reset to -1 the view's next count is 0.
        step = 40000;
        ASSERT_TRUE(script.RunProcedure(L"Reset", nullptr, nullptr));
        EXPECT_EQ(step, -1);
        EXPECT_EQ(step + 1, 0);
        // The base's methods stay reachable.
        EXPECT_TRUE(script.RunProcedure(L"Base", nullptr, nullptr)) << script.GetErrorString();
    }
    // Without a counter the step reads 0 and setting it changes nothing.
    host->SetTimerStepCounter(nullptr);
    EXPECT_EQ(host->GetCurTimerStep(), 0);
    host->SetCurTimerStep(7);
    host->ExternalRelease();
}

// The script window's method list ("methods.dat" beside the programs) offers every method that
// "app" answers at run time, and nothing it does not.
TEST(RunMethodHost, TheScriptWindowsMethodListOffersEveryMethodOfApp)
{
    AfxEnsureApplication();
    std::set<std::wstring> listed;
    std::ifstream file(QYR_BIN_DIR "/methods.dat");
    ASSERT_TRUE(file.is_open());
    for (std::string line; std::getline(file, line);)
        if (line.rfind("xx ", 0) == 0)
        {
            const std::string call = line.substr(3);
            listed.insert(QString::fromStdString(call.substr(0, call.find('('))).toStdWString());
        }
    auto* host = new CRunMethodHost;
    std::set<std::wstring> members;
    for (DISPID id = host->NextMemberID(DISPID_STARTENUM); id != DISPID_UNKNOWN; id = host->NextMemberID(id))
        if (LPCWSTR name = host->MemberNameFromID(id))
            members.insert(name);
    host->ExternalRelease();
    EXPECT_GE(members.size(), 15u);
    EXPECT_EQ(listed, members);
}
