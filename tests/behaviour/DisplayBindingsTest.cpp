// The display table (DisplayKinds.h) bound in the editor: each kind dropped from its toolbox page
// and bound through its dialogs, saved with the screen. The player's test (test_behaviour_run) runs
// this test with QYR_DISPLAY_SCREEN naming where the screen is saved. Value Change Test on shapes
// fresh from the toolbox.
#include "DisplayBinding.h"

#include "figkit/FOPSimpleLabelShape.h"

using namespace displaybinding;

TEST_F(CEventsTest, DisplaysBoundThroughTheirDialogsSavedWithTheScreen)
{
    OpcStandInServers_Register();
    OpcStandIn::Reset();
    CInfoServer::SetStatusWaitStep(5);
    COPCDialogs::RegisterDialogs();
    const CString pages = CString::FromUtf8(m_dir + "/Shapes/");
    ASSERT_TRUE(WriteDefaultToolBoxPages(pages));
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    BindDisplays(view, DisplayKinds(), pages);

    const char* wanted = std::getenv("QYR_DISPLAY_SCREEN");
    const CString path =
        wanted ? CString::FromUtf8(wanted) : CString::FromUtf8(m_project + "XdgFiles/Displays.xdg");
    ASSERT_TRUE(view->GetDocument()->DoSave(path));
    view->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
    COPCDialogs::SetConnectDialog({});
    OpcStandIn::Reset();
    CInfoServer::SetStatusWaitStep(1000);
}

// Shapes fresh from the toolbox have no key 1: Value Change Test lists them by name, says how to give
// a shape a key 1, and tries the value on the one chosen; a keyed shape is listed by its key.
TEST_F(CEventsTest, ValueChangeTestListsToolboxShapesByNameAndSaysHowToKeyThem)
{
    const CString pages = CString::FromUtf8(m_dir + "/Shapes/");
    ASSERT_TRUE(WriteDefaultToolBoxPages(pages));
    const std::map<UINT, CFOToolBoxItem> items = ToolboxItems(pages);
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    std::vector<CFODrawShape*> shapes;
    for (UINT type : {607u, 257u, 610u})
    {
        CFOToolBoxItem item = items.at(type);
        shapes.push_back(view->DoDropToolBoxItem(type, Cell(int(shapes.size())), &item));
        ASSERT_NE(shapes.back(), nullptr);
        ASSERT_TRUE(shapes.back()->GetKeyId1().IsEmpty());
        ASSERT_FALSE(shapes.back()->GetObjectName().IsEmpty());
    }
    shapes[2]->SetKeyId1(L"Tank1");
    const double before = shapes[1]->GetCurrentValue();
    std::vector<QString> listed;
    QString note;
    CModalScript modal;
    modal.Then(
        [&](CDialog& d)
        {
            auto* combo = Widget<QComboBox>(d, 1121);
            for (int i = 0; i < combo->count(); ++i)
                listed.push_back(combo->itemText(i));
            note = QString::fromStdWString(Text(d, 1130).GetString());
            combo->setCurrentIndex(1);
            Type(d, 1129, L"37");
            Press(d, IDOK);
            return IDCANCEL;
        });
    Command(view, 32858);
    const std::vector<QString> expected = {QString::fromStdWString(shapes[0]->GetObjectName().GetString()),
                                           QString::fromStdWString(shapes[1]->GetObjectName().GetString()),
                                           QStringLiteral("Tank1")};
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(note.contains(QStringLiteral("Key Value(S)"))) << note.toStdString();
    EXPECT_EQ(modal.opened, 1);
    // The chosen shape shows the value while a note names it; nothing refused.
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_NE(modal.messages[0].Find(L"\"" + shapes[1]->GetObjectName() + L"\""), -1)
        << modal.messages[0].ToUtf8();
    // Afterwards the design is as it was.
    EXPECT_DOUBLE_EQ(shapes[1]->GetCurrentValue(), before);
    EXPECT_TRUE(view->GetEditModel()->IsModified()) << "by the drops";
    view->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
}

// The editor's Value Change Test shows a bound label's value as the players show it: a whole
// number with every digit, others in six significant digits.
TEST_F(CEventsTest, ValueChangeTestShowsALabelsValueAsThePlayersDo)
{
    const CString pages = CString::FromUtf8(m_dir + "/Shapes/");
    ASSERT_TRUE(WriteDefaultToolBoxPages(pages));
    const std::map<UINT, CFOToolBoxItem> items = ToolboxItems(pages);
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFOToolBoxItem item = items.at(257);
    CFODrawShape* label = view->DoDropToolBoxItem(257, Cell(0), &item);
    ASSERT_NE(label, nullptr);
    label->SetKeyId1(L"Counter");
    label->SetKeyId3(L"#Counter");
    CFODrawShapeSet* shapes = view->GetCurrentModel()->GetShapes();
    const int index = shapes->Find(label);
    const struct
    {
        const wchar_t* typed;
        const wchar_t* shown;
    } cases[] = {{L"2147483647", L"2147483647"}, {L"-2147483648", L"-2147483648"},
                 {L"4294967295", L"4294967295"}, {L"1000000000000000", L"1e+15"},
                 {L"3.14159265", L"3.14159"},    {L"-0", L"0"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(CString(c.typed).ToUtf8());
        CString shown;
        CModalHookScope hook(
            [&](const AfxModalRequest& r) -> int
            {
                if (r.kind == AfxModalKind::MessageBox)
                {
                    // While the note is up, the label in the screen shows the value tried.
                    if (auto* look = dynamic_cast<CFOPSimpleLabelShape*>(shapes->GetObject(index)))
                        shown = look->GetDisplayText();
                    return IDOK;
                }
                if (r.kind != AfxModalKind::Dialog || !r.pDialog)
                    return IDCANCEL;
                auto* combo = Widget<QComboBox>(*r.pDialog, 1121);
                combo->setCurrentIndex(combo->findText(QStringLiteral("Counter")));
                Type(*r.pDialog, 1129, c.typed);
                Press(*r.pDialog, IDOK);
                return IDCANCEL;
            });
        Command(view, 32858);
        EXPECT_EQ(shown, CString(c.shown));
    }
    view->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
}
