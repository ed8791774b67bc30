// The tag picker against the stand-in servers: the whole address space listed, filtered, and the
// chosen items added to a group in one call.
#include "OpcDialogTestSupport.h"

#include "opc/AddItemDlg.h"
#include "opc/Group.h"

#include <chrono>
#include <thread>

using namespace opcdlgtest;

namespace
{
// Control IDs of the picker that the tests type into, click or read.
const int IDC_TAG = 12500;
const int IDC_FILTER = 12503;
const int IDC_FIND_NOW = 12539;
const int IDC_ADD_TAGS = 12502;
const int IDC_STATUS = 12544;
const int IDC_ADD = 12538;
// Leaves of the hierarchical stand-in: 9 simulated, 18 memory, 6 plant and 10,000 bulk tags.
const int kAllLeaves = 10033;

// Unlike the shared helper, this version checks pred before each sleep and once more at the end.
bool WaitFor(const std::function<bool()>& pred, int ms = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return pred();
}

class AddItemDlgTest : public OpcDialogTest
{
protected:
    // Adds group "G1" at 50 ms with data change on; returns null when there is no explorer server
    // or it will not connect.
    CGroup* ConnectedGroup()
    {
        CInfoServer* server = ExplorerServer();
        if (!server || !server->Connect())
            return nullptr;
        LONG bias = 0;
        FLOAT band = 0.0f;
        return server->SafeAddGroup(L"G1", 0, 50, TRUE, TRUE, bias, band);
    }

    // Filters on "Tag00*", selects every line and presses "Add"; the cancel button's text after.
    static CString AddBulkTags(CDialog* dlg)
    {
        // "Tag00*" matches Bulk.Tag00000 to Bulk.Tag00999, which gives the 1000 lines the tests
        // expect.
        Type(dlg, IDC_FILTER, "Tag00*");
        Click(dlg, IDC_FIND_NOW);
        Widget<QListWidget>(dlg, IDC_ADD_TAGS)->selectAll();
        Click(dlg, IDC_ADD);
        // After Add, the tests expect this button to read "Close" when something was added and
        // "Cancel" when nothing was.
        return Text(dlg, IDCANCEL);
    }
};
} // namespace

TEST_F(AddItemDlgTest, ListsEveryLeafAsItsFullPathSortedAndFilters)
{
    ASSERT_NE(ExplorerServer(), nullptr);
    std::vector<std::wstring> all;
    std::vector<std::wstring> filtered;
    CString status;
    CString tag;
    // m_work runs while the dialog is shown; its return value is the code meant to end it.
    m_work = [&](CDialog* dlg)
    {
        all = Lines(dlg, IDC_ADD_TAGS);
        status = Text(dlg, IDC_STATUS);
        Shoot(dlg, "picker");
        Type(dlg, IDC_FILTER, "Tag00*");
        Click(dlg, IDC_FIND_NOW);
        filtered = Lines(dlg, IDC_ADD_TAGS);
        // The filtered list is sorted, so row 5 is Bulk.Tag00005, and selecting it copies that
        // path into the tag field.
        Widget<QListWidget>(dlg, IDC_ADD_TAGS)->setCurrentRow(5);
        tag = Text(dlg, IDC_TAG);
        return IDOK;
    };
    COPCPickTagDlgData data;
    data.strServer = QUENDREL_OPCDASERVER_PROGID;
    EXPECT_EQ(COPCDialogs::DoPickTagDialog(data), IDOK);
    ASSERT_EQ(all.size(), size_t(kAllLeaves));
    EXPECT_EQ(status, CString(L"10033 Tag(s) Retrieved."));
    // The order is checked case-insensitively through QString, the same way the list is expected
    // to sort.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](const std::wstring& a, const std::wstring& b) {
                                   return QString::fromStdWString(a).compare(QString::fromStdWString(b),
                                                                             Qt::CaseInsensitive) < 0;
                               }));
    EXPECT_NE(std::find(all.begin(), all.end(), L"Plant.Area1.Tank1.Level"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), L"Memory.ArrayI4"), all.end());
    // Every line is a full dotted path, never a bare leaf name.
    for (const std::wstring& line : all)
        ASSERT_NE(line.find(L'.'), std::wstring::npos) << line;
    ASSERT_EQ(filtered.size(), 1000u);
    for (const std::wstring& line : filtered)
        ASSERT_EQ(line.rfind(L"Bulk.Tag00", 0), 0u) << line;
    EXPECT_EQ(tag, CString(L"Bulk.Tag00005"));
    // After IDOK the selected tag is handed back in data.
    EXPECT_EQ(data.strTag, CString(L"Bulk.Tag00005"));
}

TEST_F(AddItemDlgTest, AddPutsTheSelectedTagsIntoTheGroupInOneCallInReverseOrder)
{
    CGroup* group = ConnectedGroup();
    ASSERT_NE(group, nullptr);
    CString cancelText;
    m_work = [&](CDialog* dlg)
    {
        cancelText = AddBulkTags(dlg);
        EXPECT_TRUE(Widget<QListWidget>(dlg, IDC_ADD_TAGS)->selectedItems().isEmpty());
        Shoot(dlg, "picker-added");
        return IDCANCEL;
    };
    // The call count is taken before the dialog opens, so the difference shows that all 1000 tags
    // went in one AddItems call.
    const int callsBefore = OpcStandIn::CallCount(CLSID_QuendrelOpcDaServer, "IOPCItemMgt::AddItems");
    EXPECT_TRUE(group->AddItem());
    EXPECT_EQ(OpcStandIn::CallCount(CLSID_QuendrelOpcDaServer, "IOPCItemMgt::AddItems") - callsBefore, 1);
    EXPECT_EQ(cancelText, CString(L"Close"));
    CItemArray* items = nullptr;
    ASSERT_EQ(group->GetItems(&items), 1000u);
    for (int i = 0; i < 1000; ++i)
    {
        // Reverse order: Bulk.Tag00000 sits at index 999 and Bulk.Tag00999 at index 0.
        CItem* item = items->GetAt(999 - i);
        wchar_t id[32];
        std::swprintf(id, 32, L"Bulk.Tag%05d", i);
        ASSERT_EQ(item->GetName(), CString(id));
        ASSERT_EQ(item->GetDataType(), VT_R8);
        ASSERT_EQ(item->GetGroup(), group);
        // Each item is registered in the client handle table under its own handle.
        ASSERT_EQ(CItem::FromClientHandle(item->GetClientHandle()), item);
    }
    // Qualities turn good only once the 50 ms group has reported values, so this polls for up to
    // 30 s.
    EXPECT_TRUE(WaitFor(
        [&]
        {
            for (int i = 0; i < 1000; ++i)
            {
                if (!items->GetAt(i)->IsQualityGood())
                    return false;
            }
            return true;
        }));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(AddItemDlgTest, ARefusedItemIsReportedAndDeletedAlone)
{
    CGroup* group = ConnectedGroup();
    ASSERT_NE(group, nullptr);
    OpcStandIn::FailItem(CLSID_QuendrelOpcDaServer, L"Bulk.Tag00500");
    const size_t handlesBefore = CItem::GetHandleTable().GetCount();
    m_work = [&](CDialog* dlg)
    {
        AddBulkTags(dlg);
        return IDOK;
    };
    EXPECT_TRUE(group->AddItem());
    CItemArray* items = nullptr;
    ASSERT_EQ(group->GetItems(&items), 999u);
    for (int i = 0; i < items->GetSize(); ++i)
        ASSERT_NE(items->GetAt(i)->GetName(), CString(L"Bulk.Tag00500"));
    // The refused item left the client's table with its deletion.
    EXPECT_EQ(CItem::GetHandleTable().GetCount(), handlesBefore + 999);
    // The refusal leaves at least one line in the captured log.
    EXPECT_GE(Logvane_GetCapturedLines().size(), 1u);
}

TEST_F(AddItemDlgTest, TypedTagWithoutSelectionAndNothingAtAll)
{
    CGroup* group = ConnectedGroup();
    ASSERT_NE(group, nullptr);
    m_work = [&](CDialog* dlg)
    {
        // With no selection and an empty tag field, Add adds nothing and the button keeps its
        // "Cancel" text.
        Widget<QListWidget>(dlg, IDC_ADD_TAGS)->clearSelection();
        Type(dlg, IDC_TAG, "");
        Click(dlg, IDC_ADD);
        EXPECT_EQ(Text(dlg, IDCANCEL), CString(L"Cancel"));
        // A typed tag with no selection is added by itself, and the field is cleared afterwards.
        Type(dlg, IDC_TAG, "Memory.R8");
        Widget<QListWidget>(dlg, IDC_ADD_TAGS)->clearSelection();
        Click(dlg, IDC_ADD);
        EXPECT_TRUE(Text(dlg, IDC_TAG).IsEmpty());
        return IDCANCEL;
    };
    EXPECT_TRUE(group->AddItem());
    CItemArray* items = nullptr;
    ASSERT_EQ(group->GetItems(&items), 1u);
    EXPECT_EQ(items->GetAt(0)->GetName(), CString(L"Memory.R8"));
}

TEST_F(AddItemDlgTest, APickerThatCannotLoadEndsAtOnceWithAbort)
{
    // No explorer document: nothing to list.
    COPCPickTagDlgData data;
    data.strServer = QUENDREL_OPCDASERVER_PROGID;
    // Without an explorer document the picker gives IDABORT and is never shown, so m_dialogs stays
    // 0.
    EXPECT_EQ(COPCDialogs::DoPickTagDialog(data), IDABORT);
    EXPECT_EQ(m_dialogs, 0);
    EXPECT_TRUE(m_boxes.empty());
    // A server that cannot be created: the same.
    ASSERT_NE(ExplorerServer(), nullptr);
    // With a document present, a server that cannot be created also ends in IDABORT before
    // anything is shown.
    OpcStandIn::FailCreation(CLSID_QuendrelOpcDaServer);
    EXPECT_EQ(COPCDialogs::DoPickTagDialog(data), IDABORT);
    EXPECT_EQ(m_dialogs, 0);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(AddItemDlgTest, AFailedLeafEnumerationIsReportedAndTheDialogStaysUsable)
{
    // The flat server (listed as DA 2.0, so it is found by name): its first browse lists leaves.
    OpcStandIn::ListDa10AsDa20(TRUE);
    CInfoServer* server = ExplorerServer(QUENDREL_OPCTESTDA10_PROGID);
    ASSERT_NE(server, nullptr);
    // Only the first BrowseOPCItemIDs call fails, with E_OUTOFMEMORY; later calls succeed.
    OpcStandIn::FailCall(CLSID_QuendrelOpcTestDa10, "IOPCBrowseServerAddressSpace::BrowseOPCItemIDs",
                         E_OUTOFMEMORY, 1);
    std::vector<std::wstring> first;
    std::vector<std::wstring> again;
    HRESULT reported = S_OK;
    m_work = [&](CDialog* dlg)
    {
        first = Lines(dlg, IDC_ADD_TAGS);
        reported = server->GetLastError();
        // Find Now browses again, and this time the flat server's leaves, such as Ramp and
        // MemBOOL, appear.
        Click(dlg, IDC_FIND_NOW);
        again = Lines(dlg, IDC_ADD_TAGS);
        return IDCANCEL;
    };
    COPCPickTagDlgData data;
    data.strServer = QUENDREL_OPCTESTDA10_PROGID;
    EXPECT_EQ(COPCDialogs::DoPickTagDialog(data), IDCANCEL);
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(reported, E_OUTOFMEMORY);
    EXPECT_NE(std::find(again.begin(), again.end(), L"Ramp"), again.end());
    EXPECT_NE(std::find(again.begin(), again.end(), L"MemBOOL"), again.end());
}

TEST_F(AddItemDlgTest, AccessAndTypeFiltersNarrowTheList)
{
    ASSERT_NE(ExplorerServer(), nullptr);
    struct Case
    {
        const char* name;
        int access;
        int type; // position in the filter-type list
        size_t count;
        std::function<bool(const std::wstring&)> each;
    };
    const Case cases[] = {
        {"Read", 1, 0, size_t(kAllLeaves), [](const std::wstring&) { return true; }},
        // "ReadWrite" asks for writable tags only: the memory tags and the tank's valve.
        {"ReadWrite", 2, 0, 19u,
         [](const std::wstring& s)
         { return s.rfind(L"Memory.", 0) == 0 || s == L"Plant.Area1.Tank1.Valve"; }},
        // A scalar type: every tag converts to it except the arrays.
        {"Boolean", 0, 16, size_t(kAllLeaves - 2),
         [](const std::wstring& s) { return s.find(L"Array") == std::wstring::npos; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::wstring> lines;
        m_work = [&](CDialog* dlg)
        {
            // The combo with ID 12533 takes the access filter at position c.access.
            Widget<QComboBox>(dlg, 12533)->setCurrentIndex(c.access);
            if (c.type)
            {
                QComboBox* types = Widget<QComboBox>(dlg, 12529);
                types->setCurrentIndex(c.type);
                // setCurrentIndex alone does not emit activated in Qt, so the signal is emitted
                // here to make the dialog filter by type.
                emit types->activated(c.type);
            }
            else
            {
                // With no type chosen, Find Now applies the access filter.
                Click(dlg, IDC_FIND_NOW);
            }
            lines = Lines(dlg, IDC_ADD_TAGS);
            return IDCANCEL;
        };
        COPCPickTagDlgData data;
        data.strServer = QUENDREL_OPCDASERVER_PROGID;
        EXPECT_EQ(COPCDialogs::DoPickTagDialog(data), IDCANCEL);
        EXPECT_EQ(lines.size(), c.count);
        for (const std::wstring& line : lines)
            ASSERT_TRUE(c.each(line)) << line;
    }
}
