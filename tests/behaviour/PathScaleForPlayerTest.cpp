// The editor's half of the path and scale animation road: a marker and a bar drawn with the tools,
// named through "Connect a parameter", a move path and a scale reference drawn with their tools,
// each given its target in "Custom Animations" and bound to the ramp through "Key Values", the
// scale's anchor set in the property editor, and the screen saved. The player's half (PathScaleRunTest.cpp)
// runs this test with QYR_PATHSCALE_SCREEN naming where the screen goes.
#include "EventsTestSupport.h"
#include "KeyValueBinding.h"

#include "figkit/FOPCanvasCore.h"
#include "figkit/FOPValueDriverShapes.h"
#include "mfc/ComboBoxCtl.h"

#include <cstdlib>
#include <vector>

using namespace eventstest;
using behaviourtest::BindThroughKeyValues;

namespace
{
// Client point of a canvas point while the rulers show (zoom 100%, not scrolled).
CPoint At(int x, int y)
{
    return CPoint(x + FO_RULER_SIZE, y + FO_RULER_SIZE);
}

// "Connect a parameter" on the shape alone, with key value 1 typed in.
void NameByKey1(CQYRDrawView* view, CFODrawShape* shape, const CString& key1)
{
    view->ClearSelection();
    view->SelectShape(shape);
    CModalScript script;
    script.Then(
        [&](CDialog& d)
        {
            Type(d, 1067, key1);
            return IDOK;
        });
    view->SendMessage(WM_COMMAND, 32810, 0);
    EXPECT_EQ(1, script.opened);
}

// "Value Change Animate" on the driver alone: "Custom Animations", the target chosen in its list.
CString LinkThroughCustomAnimations(CQYRDrawView* view, CFODrawShape* driver, const CString& target)
{
    view->ClearSelection();
    view->SelectShape(driver);
    CString offered;
    CModalScript script;
    script.Then(
        [&](CDialog& d)
        {
            auto* combo = static_cast<CComboBox*>(d.GetDlgItem(1121));
            for (int i = 0; combo && i < combo->GetCount(); ++i)
            {
                CString key;
                combo->GetLBText(i, key);
                offered += key + L";";
            }
            if (combo)
                combo->SetCurSel(combo->FindStringExact(-1, target));
            return IDOK;
        });
    view->SendMessage(WM_COMMAND, 32856, 0);
    EXPECT_EQ(1, script.opened) << "Custom Animations opens";
    return offered;
}
// The design view's fixture with the tools' drawing.
class CPathScaleTest : public CEventsTest
{
protected:
    // The tool's button, then a drag on the canvas: the shape the tool drew.
    static CFODrawShape* DrawWith(CQYRDrawView* view, UINT nTool, CPoint from, CPoint to)
    {
        CMyExtDataModel* model = view->GetEditModel();
        const int before = model->GetShapeCount();
        view->SendMessage(WM_COMMAND, nTool, 0);
        Drag(view, At(from.x, from.y), At(to.x, to.y));
        return model->GetShapeCount() == before + 1 ? model->GetShapes()->GetTail() : nullptr;
    }
    // The tool's button, then a click on each point and a double click on the last: the shape the
    // tool drew through them.
    static CFODrawShape* DrawThrough(CQYRDrawView* view, UINT nTool, const std::vector<CPoint>& points)
    {
        CMyExtDataModel* model = view->GetEditModel();
        const int before = model->GetShapeCount();
        view->SendMessage(WM_COMMAND, nTool, 0);
        for (const CPoint& p : points)
            Click(view, At(p.x, p.y));
        const CPoint last = At(points.back().x, points.back().y);
        Mouse(view, QEvent::MouseButtonPress, last, Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonDblClick, last, Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, last, Qt::NoButton);
        return model->GetShapeCount() == before + 1 ? model->GetShapes()->GetTail() : nullptr;
    }
};
} // namespace

TEST_F(CPathScaleTest, PathAndScaleDrawnWithTheToolsLinkedAndBoundSavedWithTheScreen)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    view->GetEditModel()->SetCanvasSize(CSize(800, 600));

    CFODrawShape* marker = DrawWith(view, 32824, CPoint(40, 40), CPoint(60, 60));
    ASSERT_NE(marker, nullptr);
    NameByKey1(view, marker, L"Marker");
    CFODrawShape* bar = DrawWith(view, 32823, CPoint(500, 100), CPoint(540, 300));
    ASSERT_NE(bar, nullptr);
    NameByKey1(view, bar, L"Bar");
    ASSERT_EQ(CString(L"Marker"), marker->GetKeyId1());
    ASSERT_EQ(CString(L"Bar"), bar->GetKeyId1());

    // The move path's tool draws a move path, bent, click by click; the scale reference's tool a scale
    // reference.
    CFODrawShape* path = DrawThrough(view, 32890, {CPoint(100, 200), CPoint(250, 120), CPoint(400, 260)});
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(UINT(FO_COMP_MOVEPATH), path->GetType());
    CFODrawShape* scale = DrawWith(view, 30088, CPoint(440, 100), CPoint(480, 300));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(UINT(FO_COMP_SCALEREF), scale->GetType());
    ASSERT_NE(dynamic_cast<CFOPScaleRefShape*>(scale), nullptr) << "the scale tool drew a plain shape";

    EXPECT_NE(-1, LinkThroughCustomAnimations(view, path, L"Marker").Find(L"Marker;Bar;"));
    EXPECT_EQ(CString(L"Marker"), static_cast<CFOPMovePathShape*>(path)->GetLinkPathShape());
    LinkThroughCustomAnimations(view, scale, L"Bar");
    EXPECT_EQ(CString(L"Bar"), static_cast<CFOPScaleRefShape*>(scale)->GetLinkPathShape());

    EXPECT_TRUE(BindThroughKeyValues(view, path, {L"Path", L"'Quendrel.OpcDaServer.1'", L"Simulation.Ramp"}));
    EXPECT_TRUE(
        BindThroughKeyValues(view, scale, {L"Scale", L"'Quendrel.OpcDaServer.1'", L"Simulation.Ramp"}));

    // The bar grows from the reference's bottom edge: the anchor typed into the property editor.
    view->ClearSelection();
    view->SelectShape(scale);
    CModalScript properties;
    properties.Then(
        [&](CDialog& d)
        {
            Type(d, FO_PROP_SCALE_ANCHOR, L"1");
            return IDOK;
        });
    view->SendMessage(WM_COMMAND, 41031, 0);
    EXPECT_EQ(1, properties.opened) << "the property editor opens";
    int anchor = -1;
    EXPECT_TRUE(scale->GetPropIntValue(anchor, FO_PROP_SCALE_ANCHOR));
    EXPECT_EQ(1, anchor);

    const char* wanted = std::getenv("QYR_PATHSCALE_SCREEN");
    const CString where =
        wanted ? CString::FromUtf8(wanted) : CString::FromUtf8(m_project + "XdgFiles/PathScale.xdg");
    ASSERT_TRUE(view->GetDocument()->DoSave(where));
    view->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
}
