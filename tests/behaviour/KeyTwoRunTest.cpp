// The player's half of the key 2 table: the screen whose labels the editor bound by typing each
// form of key 2 into "Key Values", "Connect a parameter" and the property editor
// (KeyTwoFormsTest.cpp) runs in the player, and each label binds to the server the table names, or
// to none, and then shows values.
#include "EditorHalf.h"
#include "KeyTwoForms.h"
#include "RunningDemo.h"

#include "logvane/Logvane.h"
#include "opc/Item.h"

#include <vector>

using namespace player_test;

TEST(KeyTwoRun, TheKeyTwoFormsTheEditorSavedBindInThePlayerToTheServerTheyName)
{
    QTemporaryDir made;
    const QString screen = made.path() + "/Key2.xdg";
    ASSERT_TRUE(RunEditorHalf(
        QStringLiteral("CKeyTwoTest.KeyTwoFormsTypedInTheBindingDialogsAreSavedInTheFormThePlayerBinds"),
        "QYR_KEY2_SCREEN", screen));

    Logvane_ClearCaptured();
    RunningDemo demo([&](const InstallRoot& root)
                     { QFile::copy(screen, root.root + "/Demo/demo/XdgFiles/Key2.xdg"); });
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(demo.view->SwitchScreen(L"Key2.xdg"));
    CInfoMultiServerExplorerDoc* servers = GetExplorerMultiActiveDocument(FALSE);
    ASSERT_NE(servers, nullptr);

    std::vector<CFODrawShape*> bound;
    int row = 0;
    for (const keytwo::Form& form : keytwo::kForms)
    {
        for (const wchar_t* prefix : {L"K", L"P", L"E"})
        {
            CString name;
            name.Format(L"%s%d", prefix, row);
            SCOPED_TRACE(testing::Message() << name.ToUtf8() << " " << form.what);
            CFODrawShape* shape = demo.Model()->FindCompWithName(name);
            ASSERT_NE(shape, nullptr);
            // A tag the server does not know leaves the shape unbound, and the player says which.
            if (form.savedKey3 && form.boundServer == nullptr && CString(form.what).Find(L"tag unknown") == 0)
            {
                const std::wstring refused = L"refused the item \"" + std::wstring(form.savedKey3) + L"\"";
                const std::wstring shape = L"\"" + name.str() + L"\"";
                bool told = false;
                for (const std::wstring& line : Logvane_GetCapturedLines())
                    told = told || (line.find(refused) != std::wstring::npos &&
                                    line.find(shape) != std::wstring::npos);
                EXPECT_TRUE(told);
            }
            auto* item = static_cast<CObject*>(shape->GetItemData());
            auto* opcItem = dynamic_cast<CItem*>(item);
            EXPECT_EQ(opcItem != nullptr, form.boundServer != nullptr);
            if (!form.boundServer || !opcItem)
                continue;
            EXPECT_EQ(CQYRViewView::ServerNameFromKey(shape->GetKeyId2()), CString(form.boundServer));
            CInfoServer* server = servers->GetInfoServer(form.boundServer);
            ASSERT_NE(server, nullptr);
            EXPECT_TRUE(server->IsConnected());
            EXPECT_EQ(opcItem->GetName(), CString(form.savedKey3));
            bound.push_back(shape);
        }
        ++row;
    }
    // A server kept although not installed is not connected, and nothing else under its name.
    if (CInfoServer* missing = servers->GetInfoServer(L"No.Such.Server"))
    {
        EXPECT_FALSE(missing->IsConnected());
    }
    ASSERT_FALSE(bound.empty());
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            for (CFODrawShape* shape : bound)
                if (shape->GetCurrentValue() == DBL_MIN)
                    return false;
            return true;
        }))
        << "every bound label has its first value";
}
