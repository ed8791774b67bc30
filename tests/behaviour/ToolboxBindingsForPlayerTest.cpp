// Every item of the editor's toolbox pages, dropped on a screen and bound to a tag of the stand-in
// server through the Key Values dialog, and labels bound to the other kinds of source, saved with
// the screen. The player's test (test_behaviour_run) runs this test with QYR_TOOLBOX_SCREEN naming
// where the screen goes, and checks what each shows.
#include "EventsTestSupport.h"
#include "KeyValueBinding.h"

#include "editor/ToolBoxDefaults.h"
#include "figkit/FOToolBoxPage.h"
#include "instruments/FOiControlShape.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace eventstest;
using behaviourtest::BindThroughKeyValues;
using behaviourtest::KeyValues;

namespace
{
// The tag each kind of shape is bound to: the on/off shapes to the boolean, the label to the
// counter, every other one to the ramp.
const wchar_t* TagFor(UINT type)
{
    switch (type)
    {
    case 601:
    case 602:
    case 605:
    case 608:
    case 609:
    case 611:
    case 612:
    case 613:
    case 620:
    case 622:
    case 623:
    case 626:
        return L"Simulation.Bool";
    case FO_COMP_SIMPLELABEL:
        return L"Simulation.Counter";
    default:
        return L"Simulation.Ramp";
    }
}

// A grid of cells 180 by 170, six to a row.
CPoint ToolboxCell(int n)
{
    return CPoint(100 + 180 * (n % 6), 95 + 170 * (n / 6));
}
} // namespace

TEST_F(CEventsTest, ToolboxItemsBoundThroughKeyValuesSavedWithTheScreen)
{
    const CString pages = CString::FromUtf8(m_dir + "/Shapes/");
    ASSERT_TRUE(WriteDefaultToolBoxPages(pages));
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    int n = 0;
    std::vector<CFOToolBoxItem> labels;
    for (const auto& entry : std::filesystem::directory_iterator(pages.ToUtf8()))
    {
        if (entry.path().extension() != ".trs")
            continue;
        CFOToolBoxPage page(L"");
        ASSERT_TRUE(page.OpenDocument(CString::FromUtf8(entry.path().string())));
        for (CFOToolBoxItem item : page.GetItems())
        {
            // Instruments have their own test from the toolbox to the player.
            if (item.GetType() >= 633 && item.GetType() <= 695)
                continue;
            if (item.GetType() == FO_COMP_SIMPLELABEL)
                labels.push_back(item);
            CFODrawShape* shape = view->DoDropToolBoxItem(item.GetType(), ToolboxCell(n++), &item);
            ASSERT_NE(shape, nullptr) << item.GetType();
            CString name;
            name.Format(L"T%u", item.GetType());
            EXPECT_TRUE(BindThroughKeyValues(view, shape,
                                             {name, L"'Quendrel.OpcDaServer.1'", TagFor(item.GetType())}))
                << item.GetType();
        }
    }
    EXPECT_GT(n, 20);

    // More labels, bound to the flat DA 1.0 server's counter and to a global variable of the project.
    ASSERT_FALSE(labels.empty());
    const KeyValues more[] = {
        {L"TLabelDa10", L"Quendrel.OpcTestDa10.1", L"Counter"},
        {L"TLabelGlobal", CString(), L"#Setpoint"},
    };
    for (const KeyValues& keys : more)
    {
        CFODrawShape* shape = view->DoDropToolBoxItem(FO_COMP_SIMPLELABEL, ToolboxCell(n++), &labels.front());
        ASSERT_NE(shape, nullptr);
        EXPECT_TRUE(BindThroughKeyValues(view, shape, keys)) << keys.strName.ToUtf8();
    }

    const char* wanted = std::getenv("QYR_TOOLBOX_SCREEN");
    const CString path =
        wanted ? CString::FromUtf8(wanted) : CString::FromUtf8(m_project + "XdgFiles/Toolbox.xdg");
    ASSERT_TRUE(view->GetDocument()->DoSave(path));
    view->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
}

namespace
{
// The tag an instrument is bound to, by how its value reaches its control: the on/off ones to the
// boolean, the whole-number ones to the counter, the text ones to the text, the rest to the ramp.
const wchar_t* InstrumentTagFor(UINT type)
{
    // Selectors and the image display show a position, which their controls hold within their
    // count: the boolean moves them between their first two.
    switch (type)
    {
    case 648:
    case 663:
    case 683:
    case 684:
    case 686:
    case 687:
    case 688:
        return L"Simulation.Bool";
    // The gradient and the spectrum draw a bar on a scale of 0 to 100, which the counter leaves ten
    // seconds after the program started: the ramp stays on it.
    case 647:
    case 679:
        return L"Simulation.Ramp";
    default:
        break;
    }
    const INSTRUMENT_SHAPE_ROW* row = FindInstrumentShapeRow(type);
    if (!row)
        return L"Simulation.Ramp";
    if (row->bText && row->value == EShapeValue::None)
        return L"Simulation.Text";
    switch (row->value)
    {
    case EShapeValue::Bool:
        return L"Simulation.Bool";
    case EShapeValue::I4:
    case EShapeValue::Hex:
        return L"Simulation.Counter";
    default:
        return L"Simulation.Ramp";
    }
}
} // namespace

TEST_F(CEventsTest, InstrumentsBoundThroughKeyValuesSavedWithTheScreen)
{
    const CString pages = CString::FromUtf8(m_dir + "/Shapes/");
    ASSERT_TRUE(WriteDefaultToolBoxPages(pages));
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFOToolBoxPage page(L"");
    ASSERT_TRUE(page.OpenDocument(pages + L"Instruments.trs"));
    int n = 0;
    for (CFOToolBoxItem item : page.GetItems())
    {
        // Cells 320 by 220, six to a row: the largest instrument fits its cell.
        const CPoint at(170 + 320 * (n % 6), 120 + 220 * (n / 6));
        ++n;
        CFODrawShape* shape = view->DoDropToolBoxItem(item.GetType(), at, &item);
        ASSERT_NE(shape, nullptr) << item.GetType();
        CString name;
        name.Format(L"I%u", item.GetType());
        EXPECT_TRUE(BindThroughKeyValues(
            view, shape, {name, L"'Quendrel.OpcDaServer.1'", InstrumentTagFor(item.GetType())}))
            << item.GetType();
    }
    EXPECT_EQ(n, 63);

    const char* wanted = std::getenv("QYR_INSTRUMENTS_SCREEN");
    const CString path =
        wanted ? CString::FromUtf8(wanted) : CString::FromUtf8(m_project + "XdgFiles/Instruments.xdg");
    ASSERT_TRUE(view->GetDocument()->DoSave(path));
    view->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
}
