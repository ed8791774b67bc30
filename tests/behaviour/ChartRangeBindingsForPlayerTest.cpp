// Charts, a value range, a hide rule and hide/show events given to toolbox shapes through the
// editor's own dialogs, as an engineer does, and saved with the screen. The player's test
// (test_behaviour_run) runs this test with QYR_CHART_RANGE_SCREEN naming where the screen goes and
// watches every one of them follow its value. A test run that hides a shape by its event leaves
// the design and the saved screen as they were.
#include "EventsTestSupport.h"
#include "KeyValueBinding.h"

#include "behaviour/EventSetDlgs.h"
#include "behaviour/RealTimeDlgs.h"
#include "behaviour/ShapeChooserDlgs.h"
#include "behaviour/StateColorDlg.h"
#include "behaviour/VisibleExpertDlg.h"
#include "editor/ToolBoxDefaults.h"
#include "figkit/FOPDropDownColorPickerButton.h"
#include "figkit/FOToolBoxPage.h"
#include "foundation/MyDrawWnd.h"
#include "mfc/ComboBoxCtl.h"

#include <QMouseEvent>

#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace eventstest;
using behaviourtest::BindThroughKeyValues;

namespace
{
const wchar_t kOwnServer[] = L"'Quendrel.OpcDaServer.1'";
// A server that no other shape of the player's screens names: the range's shape connects it.
const wchar_t kDa10Server[] = L"Quendrel.OpcTestDa10.1";

// The toolbox item of a type, from the editor's default pages.
std::optional<CFOToolBoxItem> ToolBoxItem(const std::string& pages, UINT type)
{
    for (const auto& entry : std::filesystem::directory_iterator(pages))
    {
        if (entry.path().extension() != ".trs")
            continue;
        CFOToolBoxPage page(L"");
        if (!page.OpenDocument(CString::FromUtf8(entry.path().string())))
            continue;
        for (CFOToolBoxItem item : page.GetItems())
            if (item.GetType() == type)
                return item;
    }
    return std::nullopt;
}

// One line of a chart, as typed into the line dialog.
struct Line
{
    const wchar_t* id;
    const wchar_t* parameter;
    COLORREF colour;
};

// Custom Properties on the chart: " Add New Chart Line..." once a line, each line dialog typed in.
void GiveLines(CQYRDrawView* view, CFODrawShape* chart, std::vector<Line> lines)
{
    view->ClearSelection();
    view->SelectShape(chart);
    CModalScript modal;
    modal.Then(
        [n = lines.size()](CDialog& d)
        {
            for (size_t i = 0; i < n; ++i)
                Press(d, 1041);
            return IDOK;
        });
    for (const Line& line : lines)
        modal.Then(
            [line](CDialog& d)
            {
                Type(d, 1035, line.id);
                Type(d, 1025, line.parameter);
                static_cast<CRealTimeSubDlg&>(d).m_btnColor.SetColor(line.colour);
                return IDOK;
            });
    view->SendMessage(WM_COMMAND, 41031, 0);
    EXPECT_TRUE(modal.dialogs.empty());
    EXPECT_EQ(modal.messages, std::vector<CString>());
}

// Value Change Animate: one new range (it proposes 25 to 75) that fills the shape with the colour,
// the one shape the colour editor offers chosen. The name offered for the shape.
CString GiveRange(CQYRDrawView* view, CFODrawShape* shape, COLORREF colour)
{
    view->ClearSelection();
    view->SelectShape(shape);
    CString offered;
    CModalScript modal;
    modal
        .Then(
            [](CDialog& d)
            {
                Press(d, 1041);
                return IDOK;
            })
        .Then(
            [](CDialog& d)
            {
                EXPECT_EQ(CString(L"25,75"), Text(d, 1035));
                Press(d, 1056);
                return IDOK;
            })
        .Then(
            [&](CDialog& d)
            {
                auto* shapes = static_cast<CComboBox*>(d.GetDlgItem(IDC_ITEM_SHAPE));
                EXPECT_EQ(1, shapes->GetCount());
                shapes->SetCurSel(0);
                shapes->GetLBText(0, offered);
                static_cast<CStateColorDlg&>(d).m_btnColor.SetColor(colour);
                return IDOK;
            });
    view->SendMessage(WM_COMMAND, 32856, 0);
    EXPECT_TRUE(modal.dialogs.empty());
    EXPECT_TRUE(modal.messages.empty());
    return offered;
}

// Sets an event through the event settings and the shape chooser.
void GiveEvent(CQYRDrawView* view, CFODrawShape* shape, const wchar_t* action, const wchar_t* target)
{
    view->ClearSelection();
    view->SelectShape(shape);
    CModalScript modal;
    modal
        .Then(
            [action](CDialog& d)
            {
                Choose(d, IDC_EVENT_ACTIONS, action);
                Press(d, IDC_EVENT_BROWSE);
                return IDOK;
            })
        .Then(
            [target](CDialog& d)
            {
                Choose(d, IDC_CHOOSER_LIST, target);
                return IDOK;
            });
    view->DoWhenClickAddi(ID_ADDI_EVENTS);
    EXPECT_TRUE(modal.messages.empty());
    EXPECT_TRUE(modal.dialogs.empty());
}
} // namespace

TEST_F(CEventsTest, ChartLinesRangeAndHideRuleGivenThroughTheDialogsSavedWithTheScreen)
{
    const std::string pages = m_dir + "/Shapes/";
    ASSERT_TRUE(WriteDefaultToolBoxPages(CString::FromUtf8(pages)));
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    const auto drop = [&](UINT type, CPoint at, const wchar_t* name)
    {
        std::optional<CFOToolBoxItem> item = ToolBoxItem(pages, type);
        CFODrawShape* shape = item ? view->DoDropToolBoxItem(type, at, &*item) : nullptr;
        if (shape)
            shape->SetObjectName(name);
        return shape;
    };

    // A time chart with two tags and a global variable, a push chart with a line of no parameter,
    // a tag, a system and a global variable: lines only, no keys.
    CFODrawShape* timeChart = drop(FO_COMP_TIMECHART, CPoint(270, 180), L"TTime");
    CFODrawShape* pushChart = drop(615, CPoint(270, 530), L"TPush");
    ASSERT_TRUE(timeChart && pushChart);
    GiveLines(view, timeChart,
              {{L"Ramp", L"Simulation.Ramp", RGB(255, 0, 0)},
               {L"Sine", L"Simulation.Sine", RGB(0, 255, 255)},
               {L"Level", L"#Setpoint", RGB(255, 255, 0)}});
    GiveLines(view, pushChart,
              {{L"Spare", L"", RGB(255, 255, 255)},
               {L"Ramp", L"Simulation.Ramp", RGB(255, 0, 0)},
               {L"Second", L"$Second", RGB(0, 0, 255)},
               {L"Level", L"#Setpoint", RGB(0, 160, 0)}});
    CString lines;
    timeChart->GetPropStringValue(lines, 15009);
    EXPECT_EQ(CString(L"Ramp$FF0000,0,100,Ramp,Simulation.Ramp@Sine$00FFFF,0,100,Sine,Simulation.Sine@"
                      L"Level$FFFF00,0,100,Level,#Setpoint"),
              lines);

    // A rectangle on a ramp, filled yellow, green while the ramp lies from 25 to 75: bound first,
    // then the range given; the range keeps the binding as it was.
    CFODrawShape* ranged = drop(601, CPoint(650, 100), L"TRange");
    ASSERT_NE(ranged, nullptr);
    ranged->SetBrushType(1);
    ranged->SetBkColor(RGB(255, 255, 0));
    ASSERT_TRUE(BindThroughKeyValues(view, ranged, {CString(), kDa10Server, L"Ramp"}));
    const CString offered = GiveRange(view, ranged, RGB(0, 255, 0));
    CString range;
    ranged->GetValueChangeScript(range);
    EXPECT_EQ(L"25,75$C_C," + offered + L",00FF00", range);
    EXPECT_FALSE(offered.IsEmpty());
    // Key 1 is the OPC computer: the range did not put a name there.
    EXPECT_EQ(CString(), ranged->GetKeyId1());
    EXPECT_EQ(CString(kDa10Server), ranged->GetKeyId2());

    // A motor on the ramp, hidden while the ramp is above 50.
    CFODrawShape* motor = drop(608, CPoint(800, 100), L"TMotor");
    ASSERT_NE(motor, nullptr);
    ASSERT_TRUE(BindThroughKeyValues(view, motor, {CString(), kOwnServer, L"Simulation.Ramp"}));
    view->ClearSelection();
    view->SelectShape(motor);
    {
        CModalScript modal;
        modal.Then(
            [](CDialog& d)
            {
                Widget<QComboBox>(d, IDC_VISIBLE_OPERATOR)->setCurrentIndex(1);
                Type(d, IDC_VISIBLE_VALUE, L"50");
                Press(d, IDC_VISIBLE_ENABLE);
                return IDOK;
            });
        view->SendMessage(WM_COMMAND, 30089, 0);
        EXPECT_EQ(1, modal.opened);
    }
    CString condition;
    motor->GetPropStringValue(condition, FO_PROP_VISIBLE_COND);
    EXPECT_EQ(CString(L"1,50"), condition);

    // A shape on the ramp that two buttons hide and show.
    CFODrawShape* target = drop(601, CPoint(650, 250), L"TTarget");
    CFODrawShape* hider = drop(601, CPoint(780, 250), L"Hider");
    CFODrawShape* shower = drop(601, CPoint(880, 250), L"Shower");
    ASSERT_TRUE(target && hider && shower);
    target->SetBrushType(1);
    target->SetBkColor(RGB(255, 0, 255));
    ASSERT_TRUE(BindThroughKeyValues(view, target, {CString(), kOwnServer, L"Simulation.Ramp"}));
    // With a range its look is worked out on every value.
    GiveRange(view, target, RGB(0, 0, 255));
    GiveEvent(view, hider, L"Hide object...", L"TTarget");
    GiveEvent(view, shower, L"Show object...", L"TTarget");
    EXPECT_EQ(12, hider->GetEventType());
    EXPECT_EQ(13, shower->GetEventType());

    const char* wanted = std::getenv("QYR_CHART_RANGE_SCREEN");
    const CString path =
        wanted ? CString::FromUtf8(wanted) : CString::FromUtf8(m_project + "XdgFiles/ChartRange.xdg");
    ASSERT_TRUE(view->GetDocument()->DoSave(path));
    view->GetDocument()->OnCloseDocument();
    AfxPumpMessages();

    // Beside it, a screen with nothing but a time chart given two tags.
    CQYRDrawView* alone = Open();
    ASSERT_NE(alone, nullptr);
    std::optional<CFOToolBoxItem> item = ToolBoxItem(pages, FO_COMP_TIMECHART);
    ASSERT_TRUE(item);
    CFODrawShape* chart = alone->DoDropToolBoxItem(FO_COMP_TIMECHART, CPoint(270, 180), &*item);
    ASSERT_NE(chart, nullptr);
    chart->SetObjectName(L"TAlone");
    GiveLines(
        alone, chart,
        {{L"Ramp", L"Simulation.Ramp", RGB(255, 0, 0)}, {L"Sine", L"Simulation.Sine", RGB(0, 255, 255)}});
    ASSERT_TRUE(alone->GetDocument()->DoSave(path.Left(path.ReverseFind(L'/') + 1) + L"ChartAlone.xdg"));
    alone->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
}

TEST_F(CEventsTest, ATestRunThatHidesAShapeByItsEventLeavesTheDesignAndTheSavedScreenAsTheyWere)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODrawShape* hider = AddShape(view, L"Hider", L"Hider", 601, CRect(20, 20, 100, 60));
    CFODrawShape* target = AddShape(view, L"Target", L"Target", 601, CRect(140, 20, 220, 60));
    AddShape(view, L"Hidden", L"Hidden", 601, CRect(260, 20, 340, 60))->SetVisible(FALSE);
    CFODrawShape* shower = AddShape(view, L"Shower", L"Shower", 601, CRect(20, 100, 100, 140));
    GiveEvent(view, hider, L"Hide object...", L"Target");
    GiveEvent(view, shower, L"Show object...", L"Hidden");

    view->SendMessage(WM_COMMAND, 32813, 0);
    CMyDrawWnd* run = view->m_pPreviewWnd;
    ASSERT_NE(run, nullptr);
    const auto click = [run](CFODrawShape* shape)
    {
        QWidget* w = run->GetClientWidget();
        const CPoint at = run->CanvasToClient(shape->GetSnapRect().CenterPoint());
        const QPointF local(at.x, at.y);
        QMouseEvent press(QEvent::MouseButtonPress, local, w->mapToGlobal(local), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, w->mapToGlobal(local), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
        AfxPumpMessages();
    };
    CFODrawShape* hidden = view->GetEditModel()->FindCompWithName(L"Hidden");
    click(hider);
    click(shower);
    EXPECT_FALSE(target->IsVisible());
    EXPECT_TRUE(hidden->IsVisible());

    // Saved while the run shows it so: the file holds the design.
    const CString during = CString::FromUtf8(m_project + "XdgFiles/During.xdg");
    ASSERT_TRUE(view->GetDocument()->DoSave(during));
    EXPECT_FALSE(target->IsVisible());

    // Escape ends the run: the design is back, and so is it when saved and reopened.
    run->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    AfxPumpMessages();
    EXPECT_TRUE(target->IsVisible());
    EXPECT_FALSE(hidden->IsVisible());
    const CString after = CString::FromUtf8(m_project + "XdgFiles/After.xdg");
    ASSERT_TRUE(view->GetDocument()->DoSave(after));
    view->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
    for (const CString& path : {during, after})
    {
        CQYRDrawView* again = Open(&path);
        ASSERT_NE(again, nullptr);
        CFODataModel* model = again->GetEditModel();
        ASSERT_TRUE(model->FindCompWithName(L"Target") && model->FindCompWithName(L"Hidden"));
        EXPECT_TRUE(model->FindCompWithName(L"Target")->IsVisible()) << path.ToUtf8();
        EXPECT_FALSE(model->FindCompWithName(L"Hidden")->IsVisible()) << path.ToUtf8();
        again->GetDocument()->OnCloseDocument();
        AfxPumpMessages();
    }
}
