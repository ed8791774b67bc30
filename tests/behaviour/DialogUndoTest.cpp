// Every dialog of the design view that changes shapes or the screen's user properties makes one undo
// step: worked through its own controls and OK, the change is one step named for its command; Undo
// gives back the drawn canvas and the saved file byte for byte, Redo the change, the screen's
// modified mark follows the history, and Cancel adds no step. Also undo and redo across a save, a
// deleted shape, a close and reopen and a full history, and a dialog whose shape another window
// deletes while it is open.
#include "ValueRangeSteps.h"

#include "behaviour/EventSetDlgs.h"
#include "behaviour/KeyValueDlg.h"
#include "behaviour/ScreenSetDlg.h"
#include "behaviour/ShapeChooserDlgs.h"
#include "behaviour/VisibleExpertDlg.h"
#include "editor/KeyValueDlg.h"
#include "figkit/FOAction.h"
#include "figkit/FOMenuButtonShape.h"
#include "figkit/FOPValueDriverShapes.h"
#include "figkit/FORectShape.h"
#include "mfc/DocTemplate.h"

#include <QKeyEvent>

#include <fstream>
#include <functional>

using namespace eventstest;

namespace
{
const COLORREF kYellow = RGB(255, 255, 0);
const UINT ID_VALUE_ANIMATE = 32856;
const UINT ID_STATE = 32819;
const UINT ID_MULTI_STATES = 32831;
const UINT ID_CUSTOM = 41031;
const UINT ID_KEY_VALUE = 41300;
const UINT ID_CONNECT = 32810;
const UINT ID_VISIBLE_SET = 30089;
const UINT ID_SCREEN_SETTING = 30048;
const UINT ID_VALUE_TEST = 32858;
const UINT ID_EVENT_LINK = 41137;
const UINT ID_INSERT_CHART = 30085;
// Not a menu command: the event handle beside the selection.
const UINT BY_EVENT_HANDLE = 0;

class CDialogUndoTest : public CEventsTest
{
public:
    using CEventsTest::AddShape;
};

// The screen saved to its file, and the file's bytes.
std::string Save(CQYRDrawView* view, const std::string& path)
{
    EXPECT_TRUE(view->GetDocument()->DoSave(CString::FromUtf8(path)));
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The canvas as the view draws it, with nothing selected; the selection is given back.
QImage Canvas(CQYRDrawView* view)
{
    CFOTypedShapeObList selection;
    for (CFODrawShape* shape : view->GetSelectShapes())
        selection.AddTail(shape);
    view->ClearSelection();
    AfxPumpMessages();
    QImage image = view->GetClientWidget()->grab().toImage();
    view->SelectShapes(selection);
    return image;
}

void RunCommand(CQYRDrawView* view, UINT nCommand)
{
    if (nCommand == BY_EVENT_HANDLE)
        view->DoWhenClickAddi(ID_ADDI_EVENTS);
    else
        view->SendMessage(WM_COMMAND, nCommand, 0);
    AfxPumpMessages();
}

int Steps(CFODataModel* model)
{
    return model->GetUndoHistory()->GetUndoCount();
}

CString TopUndo(CFODataModel* model)
{
    CStringArray texts;
    model->GetUndoHistory()->GetUndoActionText(texts);
    return texts.GetSize() ? texts[0] : CString();
}

CString Script(CFODrawShape* shape)
{
    CString script;
    shape->GetValueChangeScript(script);
    return script;
}

CString Prop(CFODrawShape* shape, int nPropId)
{
    CString value;
    shape->GetPropStringValue(value, nPropId);
    return value;
}

void SelectOnly(CQYRDrawView* view, CFODrawShape* shape)
{
    view->ClearSelection();
    view->SelectShape(shape);
}

// A shape of the type made by the screen's model, named and keyed.
CFODrawShape* Make(CQYRDrawView* view, const CString& name, const CString& key, UINT type, CRect rc)
{
    return CDialogUndoTest::AddShape(view, name, key, type, rc);
}

template <class T> T* Insert(CQYRDrawView* view, T* shape, CRect rc, const CString& key)
{
    shape->Create(rc);
    shape->SetKeyId1(key);
    view->GetEditModel()->InsertShape(shape);
    return shape;
}

// Two rectangles keyed A grouped into a composite, which stays selected.
CFOCompositeShape* Group(CQYRDrawView* view)
{
    CFOTypedShapeObList parts;
    parts.AddTail(Make(view, L"P1", L"A", 601, CRect(40, 40, 120, 100)));
    parts.AddTail(Make(view, L"P2", L"A", 601, CRect(140, 40, 220, 100)));
    view->SelectShapes(parts);
    view->GroupSelection();
    return dynamic_cast<CFOCompositeShape*>(view->GetFirstSelectShape());
}

// The value-change builder: a range dragged to 40..60 whose colour item turns the shape itself
// yellow, the limits typed when asked.
void AddYellowRange(CDialogScript& script, const wchar_t* own, const wchar_t* min = nullptr,
                    const wchar_t* max = nullptr)
{
    script
        .Then(
            [=](CDialog& d)
            {
                // Each limit typed, then the edit left (the next range dialog takes it).
                for (auto [id, text] : {std::pair{1072, min}, std::pair{1119, max}})
                    if (text)
                    {
                        TypeKeys(Widget<QLineEdit>(d, id), QString::fromWCharArray(text));
                        behaviourtest::Notify(d, id, EN_KILLFOCUS);
                    }
                ClickControl(d, 1041);
                ClickControl(d, IDOK);
                return IDOK;
            })
        .Then(DragRange(40, 60, {IDC_ITEM_COLOR}))
        .Then(PickColour(own, kYellow));
}

// One dialog worked: its controls, then OK.
CDialogScript::Step Ok(std::function<void(CDialog&)> work)
{
    return [work](CDialog& d)
    {
        work(d);
        ClickControl(d, IDOK);
        return IDOK;
    };
}

// The dialogs of a change, in the order they open.
std::function<void(CDialogScript&)> Answers(std::vector<CDialogScript::Step> steps)
{
    return [steps](CDialogScript& script)
    {
        for (const CDialogScript::Step& step : steps)
            script.Then(step);
    };
}

// A list's Add button pressed (its editor, the next dialog, answered), then OK.
const CDialogScript::Step kAddThenOk = Ok([](CDialog& d) { ClickControl(d, 1041); });

// The chart line builder: its minimum typed, one line "Flow" added.
const auto kFlowLine =
    Answers({Ok(
                 [](CDialog& d)
                 {
                     TypeKeys(Widget<QLineEdit>(d, 1072), QStringLiteral("10"));
                     ClickControl(d, 1041);
                 }),
             Ok([](CDialog& d) { TypeKeys(Widget<QLineEdit>(d, 1035), QStringLiteral("Flow")); })});

// A shape chosen by key 1 in the move-target combo box.
CDialogScript::Step ChooseTarget(const wchar_t* key)
{
    return Ok(
        [key](CDialog& d)
        {
            auto* combo = Widget<QComboBox>(d, IDC_SHAPE_COMBO);
            combo->setCurrentIndex(combo->findText(QString::fromWCharArray(key)));
        });
}

CDialogScript::Step SendMail(const wchar_t* tip)
{
    return Ok(
        [tip](CDialog& d)
        {
            Choose(d, IDC_EVENT_ACTIONS, L"Send Email...");
            Type(d, IDC_EVENT_PARAM, L"ops@plant.example");
            Type(d, IDC_EVENT_TOOLTIP, tip);
        });
}

// A shape of the type, named and keyed, alone in the selection.
std::function<CFODrawShape*(CQYRDrawView*)> OneShape(const wchar_t* name, const wchar_t* key, UINT type,
                                                     CRect rc = CRect(40, 40, 200, 140))
{
    return [=](CQYRDrawView* view)
    {
        CFODrawShape* shape = Make(view, name, key, type, rc);
        SelectOnly(view, shape);
        return shape;
    };
}

struct UndoCase
{
    const char* name;
    // Builds the screen and selects what the command works on; returns the shape to check.
    std::function<CFODrawShape*(CQYRDrawView*)> build;
    UINT command;
    std::function<void(CDialogScript&)> answer;
    const wchar_t* label;
    // The change is there.
    std::function<bool(CFODrawShape*, CFODataModel*)> changed;
    // The change shows on the canvas.
    bool drawn = false;
    // The shape draws the time of day (a trend's time labels): its canvas is not compared.
    bool clock = false;
};

// The dialogs of the design view that change shapes or the screen, each on a screen of its own.
std::vector<UndoCase> DialogCases()
{
    // Value Change Animate with ranges and limits on shapes of each kind (a shape with neither key
    // nor name is given one before the dialog: that too goes with Cancel and comes with the step).
    const auto valueStates = [](UINT type, const wchar_t* key, CRect rc, bool drawn) -> UndoCase
    {
        const CString own = *key ? CString(key) : CString(L"K1");
        return UndoCase{"value states",
                        OneShape(*key ? L"Shape" : L"", key, type, rc),
                        ID_VALUE_ANIMATE,
                        [=](CDialogScript& s) { AddYellowRange(s, own, L"20", L"80"); },
                        L"Value Change Animate",
                        [=](CFODrawShape* shape, CFODataModel*)
                        {
                            return Script(shape) == L"40,60$C_C," + own + L",FFFF00" &&
                                   shape->GetMinValue() == 20 && shape->GetMaxValue() == 80;
                        },
                        drawn};
    };
    const auto chartLines = [](CFODrawShape* chart, CFODataModel*)
    { return chart->GetMinValue() == 10 && Prop(chart, 15009).Find(L"Flow$") == 0; };
    return {
        valueStates(601, L"", CRect(40, 40, 200, 140), false),
        valueStates(608, L"Motor", CRect(40, 40, 200, 160), false),
        valueStates(607, L"Meter", CRect(40, 40, 240, 240), true),
        valueStates(616, L"Gauge", CRect(40, 40, 140, 300), true),
        valueStates(633, L"Display", CRect(40, 40, 240, 120), false),
        {"add state change",
         [](CQYRDrawView* view)
         {
             CFODrawShape* motor = OneShape(L"Motor", L"M", 608)(view);
             motor->SetStateString(L"RUN$C_C,M,0000FF");
             return motor;
         },
         ID_VALUE_ANIMATE,
         Answers({kAddThenOk, Ok([](CDialog& d) { ClickControl(d, 1222); }),
                  Ok(
                      [](CDialog& d)
                      {
                          auto* states = Widget<QComboBox>(d, IDC_LINK_STATES);
                          states->setCurrentIndex(states->findText(QStringLiteral("RUN")));
                      })}),
         L"Value Change Animate",
         [](CFODrawShape* shape, CFODataModel*) { return Script(shape) == L"25,75$L_S,RUN"; }},
        {"move target",
         [](CQYRDrawView* view) -> CFODrawShape*
         {
             // Linked to O so far: O forgets the path, T is marked as moved by it.
             auto* path = Insert(view, new CFOPMovePathShape, CRect(10, 10, 300, 20), L"D");
             Insert(view, new CFORectShape, CRect(40, 60, 100, 120), L"O")->PutPropStringValue(1933, L"D");
             Insert(view, new CFORectShape, CRect(140, 60, 200, 120), L"T");
             path->SetLinkPathShape(L"O");
             SelectOnly(view, path);
             return path;
         },
         ID_VALUE_ANIMATE, Answers({ChooseTarget(L"T")}), L"Value Change Animate",
         [](CFODrawShape* path, CFODataModel* model)
         {
             return static_cast<CFOPMovePathShape*>(path)->GetLinkPathShape() == L"T" &&
                    Prop(model->FindShapeWithKey1(L"T"), 1933) == L"D" &&
                    !model->FindShapeWithKey1(L"O")->FindProperty(1933);
         }},
        {"scale target",
         [](CQYRDrawView* view) -> CFODrawShape*
         {
             auto* scale = Insert(view, new CFOPScaleRefShape, CRect(10, 10, 100, 200), L"S");
             Insert(view, new CFORectShape, CRect(140, 60, 200, 120), L"T");
             SelectOnly(view, scale);
             return scale;
         },
         ID_VALUE_ANIMATE, Answers({ChooseTarget(L"T")}), L"Value Change Animate",
         [](CFODrawShape* scale, CFODataModel* model)
         {
             return static_cast<CFOPScaleRefShape*>(scale)->GetLinkPathShape() == L"T" &&
                    Prop(model->FindShapeWithKey1(L"T"), 1933) == L"S";
         }},
        {"real-time chart",
         [](CQYRDrawView* view)
         {
             view->SendMessage(WM_COMMAND, ID_INSERT_CHART, 0);
             return view->GetFirstSelectShape();
         },
         ID_VALUE_ANIMATE, kFlowLine, L"Value Change Animate", chartLines},
        {"push chart", OneShape(L"Trend", L"C", 615, CRect(40, 40, 400, 240)), ID_CUSTOM, kFlowLine,
         L"Custom Properties", chartLines, false, true},
        {"property editor", OneShape(L"R", L"R", 601), ID_CUSTOM,
         Answers({Ok([](CDialog& d)
                     { TypeKeys(d.GetDlgItem(FO_PROP_LINE_WIDTH)->GetWidget(), QStringLiteral("7")); })}),
         L"Property Change", [](CFODrawShape* shape, CFODataModel*) { return shape->GetLineWidth() == 7; },
         true},
        {"state",
         [](CQYRDrawView* view) -> CFODrawShape*
         {
             CFOCompositeShape* group = Group(view);
             group->SetStateString(L"S0$C_C,A,FF0000@S1$C_C,A,00FF00");
             group->SetStateType(L"S0");
             return group;
         },
         ID_STATE, Answers({Ok([](CDialog& d) { Choose(d, IDC_CHOOSER_LIST, L"S1"); })}), L"State",
         [](CFODrawShape* group, CFODataModel*) { return group->GetStateType() == L"S1"; }},
        {"multiple states",
         [](CQYRDrawView* view) -> CFODrawShape*
         {
             // A range already reaches the state the editor makes (no note about reaching it).
             CFOCompositeShape* group = Group(view);
             group->SetValueChangeScript(L"0,50$L_S,RUN");
             return group;
         },
         ID_MULTI_STATES,
         // The second child's key is made unique before the editor opens: that too is the step.
         Answers({kAddThenOk,
                  Ok(
                      [](CDialog& d)
                      {
                          Type(d, 1035, L"RUN");
                          ClickControl(d, IDC_ITEM_COLOR);
                      }),
                  [](CDialog& d) { return ClickColour(d, L"K1", RGB(0, 0, 255)); }}),
         L"Multiple States",
         [](CFODrawShape* group, CFODataModel*)
         {
             auto* comp = static_cast<CFOCompositeShape*>(group);
             return comp->GetStateString() == L"RUN$C_C,K1,0000FF" &&
                    comp->GetCompList().GetObject(1)->GetKeyId1() == L"K1";
         }},
        {"menu entries",
         [](CQYRDrawView* view) -> CFODrawShape*
         {
             auto* menu = Insert(view, new CFOMenuButtonShape, CRect(40, 40, 140, 64), L"M");
             SelectOnly(view, menu);
             return menu;
         },
         ID_MULTI_STATES,
         Answers({kAddThenOk, Ok(
                                  [](CDialog& d)
                                  {
                                      Type(d, IDC_EVENT_STATE_ID, L"Print");
                                      Choose(d, IDC_EVENT_ACTIONS, L"Print Document");
                                  })}),
         L"Multiple States",
         [](CFODrawShape* menu, CFODataModel*) { return menu->GetStateString() == L"Print$6#None"; }},
        {"events of the selection",
         [](CQYRDrawView* view)
         {
             CFOTypedShapeObList both;
             both.AddTail(Make(view, L"A", L"KA", 601, CRect(40, 40, 120, 100)));
             both.AddTail(Make(view, L"B", L"KB", 601, CRect(140, 40, 220, 100)));
             view->SelectShapes(both);
             return both.GetTail();
         },
         BY_EVENT_HANDLE, Answers({SendMail(L"Mail")}), L"Event Setting",
         [](CFODrawShape* shape, CFODataModel* model)
         {
             return shape->GetEventType() == 1 && Prop(shape, FO_PROP_TOOLTIP) == L"Mail" &&
                    model->FindShapeWithKey1(L"KA")->GetEventString() == L"ops@plant.example";
         }},
        {"events of a composite", [](CQYRDrawView* view) -> CFODrawShape* { return Group(view); },
         ID_EVENT_LINK, Answers({SendMail(L"Group mail")}), L"Event Setting",
         [](CFODrawShape* group, CFODataModel*)
         { return group->GetEventType() == 1 && group->FindProperty(1231) != nullptr; }},
        {"key value", OneShape(L"Pump", L"", 601), ID_KEY_VALUE,
         Answers({Ok(
             [](CDialog& d)
             {
                 Type(d, IDC_KEY_NAME, L"Pump2");
                 Type(d, IDC_KEY_ITEM, L"#Setpoint");
             })}),
         L"Key Value",
         [](CFODrawShape* shape, CFODataModel*)
         { return shape->GetObjectName() == L"Pump2" && shape->GetKeyId3() == L"#Setpoint"; }},
        {"connect a parameter", OneShape(L"Valve", L"V", 601), ID_CONNECT,
         Answers({Ok(
             [](CDialog& d)
             {
                 Type(d, IDC_PARAM_NAME, L"Valve2");
                 d.GetDlgItem(IDC_PARAM_TOOLTIP)->SetWindowText(L"Feed valve");
             })}),
         L"Connect to Parameter",
         [](CFODrawShape* shape, CFODataModel*)
         { return shape->GetObjectName() == L"Valve2" && Prop(shape, FO_PROP_TOOLTIP) == L"Feed valve"; }},
        {"visible set", OneShape(L"Lamp", L"L", 601), ID_VISIBLE_SET,
         Answers({Ok(
             [](CDialog& d)
             {
                 Widget<QComboBox>(d, IDC_VISIBLE_OPERATOR)->setCurrentIndex(5);
                 Type(d, IDC_VISIBLE_VALUE, L"5");
                 Press(d, IDC_VISIBLE_ENABLE);
             })}),
         L"Visible Set",
         [](CFODrawShape* shape, CFODataModel*) { return Prop(shape, FO_PROP_VISIBLE_COND) == L"5,5"; }},
        {"screen setting",
         [](CQYRDrawView* view) { return Make(view, L"R", L"R", 601, CRect(40, 40, 200, 140)); },
         ID_SCREEN_SETTING, Answers({Ok([](CDialog& d) { Type(d, IDC_SCREEN_PERIOD, L"250"); })}),
         L"Screen Setting",
         [](CFODrawShape*, CFODataModel* model)
         {
             int period = 0;
             return model->GetPropIntValue(period, 15004) && period == 250;
         }},
    };
}
} // namespace

TEST_F(CDialogUndoTest, EveryDialogsChangeIsOneStepThatUndoGivesBackWholeAndRedoMakesAgain)
{
    int n = 0;
    for (const UndoCase& c : DialogCases())
    {
        const std::string name = std::string(c.name) + " " + std::to_string(++n);
        SCOPED_TRACE(name);
        CQYRDrawView* view = Open();
        ASSERT_NE(view, nullptr);
        CMyExtDataModel* model = view->GetEditModel();
        CFODrawShape* shape = c.build(view);
        ASSERT_NE(shape, nullptr);
        const std::string path = m_project + "XdgFiles/undo" + std::to_string(n) + ".xdg";
        // Drawn first: a chart keeps what its first drawing measured.
        const QImage drawn = Canvas(view);
        const std::string designed = Save(view, path);
        const int steps = Steps(model);

        // Cancel: no step, nothing written, the screen not modified.
        {
            CDialogScript cancel;
            RunCommand(view, c.command);
            EXPECT_EQ(cancel.titles.size(), 1u) << "the dialog opened";
        }
        EXPECT_EQ(Steps(model), steps);
        EXPECT_FALSE(model->IsModified());
        EXPECT_FALSE(c.changed(shape, model));
        EXPECT_TRUE(Save(view, path) == designed) << "Cancel left the screen as it was";

        // OK: one step, named for the command in the frame's Undo list.
        {
            CDialogScript script;
            c.answer(script);
            RunCommand(view, c.command);
            EXPECT_TRUE(script.steps.empty()) << "every dialog of the change opened";
            EXPECT_TRUE(script.messages.empty()) << script.messages.front().ToUtf8();
        }
        ASSERT_TRUE(c.changed(shape, model))
            << Script(shape).ToUtf8() << " " << shape->GetMinValue() << ".." << shape->GetMaxValue();
        EXPECT_EQ(Steps(model), steps + 1);
        EXPECT_TRUE(model->IsModified());
        const CString label = TopUndo(model);
        EXPECT_EQ(label, CString(c.label));
        // As the Undo button's arrow asks before its list shows.
        m_pMain->SendMessage(WM_COMMAND, ID_UNDO_HISTORY_ARROW, 0);
        ASSERT_GT(m_pMain->undoTexts.GetSize(), 0);
        EXPECT_EQ(m_pMain->undoTexts[0], label);
        const QImage changed = Canvas(view);
        if (c.drawn)
        {
            EXPECT_FALSE(changed == drawn) << "the change shows";
        }

        // Undo: the design as it was saved, on the canvas and in the file, and not modified.
        view->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
        EXPECT_FALSE(c.changed(shape, model));
        EXPECT_FALSE(model->IsModified());
        EXPECT_TRUE(c.clock || Canvas(view) == drawn) << "the canvas as it was";
        m_pMain->SendMessage(WM_COMMAND, ID_REDO_HISTORY_ARROW, 0);
        ASSERT_GT(m_pMain->redoTexts.GetSize(), 0);
        EXPECT_EQ(m_pMain->redoTexts[0], label);
        EXPECT_TRUE(Save(view, path) == designed) << "the saved file byte for byte";

        // Redo: the change again; then Undo past the save that holds it: modified again.
        view->SendMessage(WM_COMMAND, ID_EDIT_REDO, 0);
        EXPECT_TRUE(c.changed(shape, model));
        EXPECT_TRUE(model->IsModified());
        EXPECT_TRUE(c.clock || Canvas(view) == changed);
        EXPECT_FALSE(Save(view, path) == designed);
        view->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
        EXPECT_TRUE(model->IsModified());
        EXPECT_TRUE(Save(view, path) == designed);

        view->GetDocument()->OnCloseDocument();
        AfxPumpMessages();
    }
}

// Another view of the same screen deletes the dialog's shape while the dialog is open: OK then
// writes nothing, says why, and records no step; the delete's Undo brings the shape back as it was
// before the dialog (a name the command gave it for the dialog goes too).
TEST_F(CDialogUndoTest, AShapeAnotherWindowDeletesWhileItsDialogIsOpenTakesNoChange)
{
    const std::vector<UndoCase> all = DialogCases();
    for (const char* wanted : {"value states", "events of the selection", "key value"})
    {
        SCOPED_TRACE(wanted);
        const auto c = std::find_if(all.begin(), all.end(),
                                    [&](const UndoCase& u) { return u.name == std::string(wanted); });
        ASSERT_NE(c, all.end());
        CQYRDrawView* view = Open();
        ASSERT_NE(view, nullptr);
        CMyExtDataModel* model = view->GetEditModel();
        CFODrawShape* shape = c->build(view);
        ASSERT_NE(shape, nullptr);
        const std::string path = m_project + "XdgFiles/deleted.xdg";
        const std::string designed = Save(view, path);
        const int steps = Steps(model);

        CDocument* doc = view->GetDocument();
        CFrameWnd* otherFrame = m_pTemplate->CreateNewFrame(doc, nullptr);
        ASSERT_NE(otherFrame, nullptr);
        m_pTemplate->InitialUpdateFrame(otherFrame, doc);
        auto* other = dynamic_cast<CQYRDrawView*>(otherFrame->GetActiveView());
        ASSERT_NE(other, nullptr);

        CDialogScript script;
        c->answer(script);
        // The first dialog's own step runs once the other view has deleted the shape.
        auto first = std::move(script.steps.front());
        script.steps.front() = [&, first](CDialog& d)
        {
            SelectOnly(other, shape);
            other->SendMessage(WM_COMMAND, ID_EDIT_CLEAR, 0);
            return first(d);
        };
        RunCommand(view, c->command);
        EXPECT_TRUE(script.steps.empty());
        EXPECT_EQ(script.messages,
                  std::vector<CString>{
                      L"The shape was deleted while its dialog was open. Its changes were not made."});
        EXPECT_EQ(model->GetShapes()->Find(shape), -1);
        EXPECT_EQ(Steps(model), steps + 1) << "the delete, and nothing of the dialog";
        EXPECT_TRUE(model->IsModified()) << "by the delete";
        EXPECT_NE(TopUndo(model), CString(c->label));
        EXPECT_FALSE(c->changed(shape, model));

        view->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
        EXPECT_GE(model->GetShapes()->Find(shape), 0);
        EXPECT_FALSE(model->IsModified());
        EXPECT_TRUE(Save(view, path) == designed);
        otherFrame->SendMessage(WM_CLOSE, 0, 0);
        AfxPumpMessages();
        doc->OnCloseDocument();
        AfxPumpMessages();
    }
}

// A range given, the screen saved, the shape deleted: each Undo takes back one of them and the
// file and the modified mark follow; Redo goes forward again. A screen closed and reopened has no
// history: Undo finds nothing and the saved change stays.
TEST_F(CDialogUndoTest, UndoAndRedoCrossASaveADeletedShapeAndACloseAndReopen)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    CFODrawShape* tank = Make(view, L"Tank", L"Tank", 601, CRect(40, 40, 200, 140));
    const std::string path = m_project + "XdgFiles/across.xdg";
    const std::string designed = Save(view, path);
    SelectOnly(view, tank);
    {
        CDialogScript script;
        AddYellowRange(script, L"Tank");
        RunCommand(view, ID_VALUE_ANIMATE);
        ASSERT_TRUE(script.steps.empty());
    }
    const CString ranged = L"40,60$C_C,Tank,FFFF00";
    ASSERT_EQ(Script(tank), ranged);
    const std::string withRange = Save(view, path);
    EXPECT_FALSE(model->IsModified());

    view->SendMessage(WM_COMMAND, ID_EDIT_CLEAR, 0);
    ASSERT_EQ(model->GetShapeCount(), 0);
    EXPECT_TRUE(model->IsModified());
    const struct
    {
        UINT command;
        int shapes;
        const wchar_t* script;
        bool modified;
        const std::string* file; // what a save writes, when it is one of the two
    } steps[] = {
        {ID_EDIT_UNDO, 1, L"40,60$C_C,Tank,FFFF00", false, &withRange},
        {ID_EDIT_UNDO, 1, L"", true, &designed},
        {ID_EDIT_REDO, 1, L"40,60$C_C,Tank,FFFF00", true, &withRange},
        {ID_EDIT_REDO, 0, nullptr, true, nullptr},
        {ID_EDIT_UNDO, 1, L"40,60$C_C,Tank,FFFF00", false, nullptr},
    };
    for (const auto& step : steps)
    {
        view->SendMessage(WM_COMMAND, step.command, 0);
        ASSERT_EQ(model->GetShapeCount(), step.shapes);
        if (step.script)
        {
            EXPECT_EQ(Script(tank), CString(step.script));
        }
        EXPECT_EQ(bool(model->IsModified()), step.modified);
        if (step.file)
        {
            EXPECT_TRUE(Save(view, path) == *step.file);
        }
    }
    EXPECT_EQ(model->GetShapes()->GetHead(), tank) << "the same shape came back";

    view->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
    const CString file = CString::FromUtf8(path);
    CQYRDrawView* again = Open(&file);
    ASSERT_NE(again, nullptr);
    CMyExtDataModel* reopened = again->GetEditModel();
    EXPECT_FALSE(reopened->GetUndoHistory()->CanUndo());
    QKeyEvent ctrlZ(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    QApplication::sendEvent(again->GetClientWidget(), &ctrlZ);
    EXPECT_FALSE(reopened->IsModified());
    CFODrawShape* loaded = reopened->FindShapeWithKey1(L"Tank");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Script(loaded), ranged);
}

// A history at its limit drops its oldest step for the dialog's: the dialog's change is still one
// step, and undoing everything kept ends one move short of the saved screen, which stays modified.
TEST_F(CDialogUndoTest, AFullHistoryDropsItsOldestStepAndKeepsTheDialogsStepWhole)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    CFODrawShape* tank = Make(view, L"Tank", L"Tank", 601, CRect(40, 40, 200, 140));
    Save(view, m_project + "XdgFiles/long.xdg");
    SelectOnly(view, tank);
    const int limit = CFOUndoHistory::kUndoLimit;
    for (int i = 0; i < limit; ++i)
        view->MoveSelection(CSize(1, 0), FALSE);
    ASSERT_EQ(Steps(model), limit);
    {
        CDialogScript script;
        AddYellowRange(script, L"Tank");
        RunCommand(view, ID_VALUE_ANIMATE);
        ASSERT_TRUE(script.steps.empty());
    }
    EXPECT_EQ(Steps(model), limit);
    EXPECT_EQ(TopUndo(model), CString(L"Value Change Animate"));

    // All that is kept, at once from the Undo list.
    view->SendMessage(WM_USER + 500, WPARAM(limit + 5), 5000);
    EXPECT_FALSE(model->GetUndoHistory()->CanUndo());
    EXPECT_EQ(Script(tank), CString());
    EXPECT_EQ(tank->GetSnapRect().left, 41) << "the oldest move is no longer in the history";
    EXPECT_TRUE(model->IsModified()) << "the saved screen is out of reach";
    view->SendMessage(WM_USER + 500, WPARAM(limit), 0);
    EXPECT_EQ(Script(tank), CString(L"40,60$C_C,Tank,FFFF00"));
    EXPECT_EQ(tank->GetSnapRect().left, 40 + limit);
}

// The engineer's report: a motor moved, then given a yellow range 40..60 by Value Change Animate.
// Ctrl+Z takes the range (not the move) and the Value Change Test at 50 shows the design; a second
// Ctrl+Z takes the move, and Ctrl+Y gives both back.
TEST_F(CDialogUndoTest, CtrlZTakesTheMotorsRangeFirstAndTheValueTestShowsTheDesign)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    CFOCompositeShape* motor = DropBoundSymbol(view, m_dir, 608, L"Motor");
    ASSERT_NE(motor, nullptr);
    SelectOnly(view, motor);
    const CRect placed = motor->GetSnapRect();
    const CPoint grip = view->CanvasToClient(placed.CenterPoint());
    Drag(view, grip, CPoint(grip.x + 60, grip.y + 40));
    const CRect moved = motor->GetSnapRect();
    ASSERT_EQ(moved.TopLeft(), placed.TopLeft() + CSize(60, 40));
    {
        CDialogScript script;
        AddYellowRange(script, L"Motor");
        RunCommand(view, ID_VALUE_ANIMATE);
        ASSERT_TRUE(script.steps.empty());
    }
    ASSERT_EQ(Script(motor), CString(L"40,60$C_C,Motor,FFFF00"));

    // The share of the motor the Value Change Test at 50 shows yellow.
    const auto yellowAt50 = [&]
    {
        double share = -1;
        CModalHookScope hook(
            [&](const AfxModalRequest& r) -> int
            {
                if (r.kind == AfxModalKind::MessageBox)
                {
                    share = ShareInColour(view, view->GetClientWidget()->grab().toImage(), motor, kYellow);
                    return IDOK;
                }
                if (r.kind != AfxModalKind::Dialog || !r.pDialog)
                    return IDCANCEL;
                CDialog& d = *r.pDialog;
                auto* combo = Widget<QComboBox>(d, IDC_SHAPE_COMBO);
                combo->setCurrentIndex(combo->findText(QStringLiteral("Motor")));
                TypeKeys(Widget<QLineEdit>(d, IDC_TEST_VALUE), QStringLiteral("50"));
                ClickControl(d, IDOK);
                return IDOK;
            });
        RunCommand(view, ID_VALUE_TEST);
        return share;
    };
    const auto key = [&](Qt::Key k, const char* text)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::ControlModifier, QString::fromLatin1(text));
        QApplication::sendEvent(view->GetClientWidget(), &press);
        AfxPumpMessages();
    };
    EXPECT_GT(yellowAt50(), 0.2) << "the range shows in the test";

    key(Qt::Key_Z, "\x1a");
    EXPECT_EQ(Script(motor), CString());
    EXPECT_EQ(motor->GetSnapRect(), moved) << "the move before the range stays";
    const double after = yellowAt50();
    EXPECT_GE(after, 0.0) << "the test ran";
    EXPECT_LT(after, 0.02) << "the test shows the design";

    key(Qt::Key_Z, "\x1a");
    EXPECT_EQ(motor->GetSnapRect(), placed);
    key(Qt::Key_Y, "\x19");
    key(Qt::Key_Y, "\x19");
    EXPECT_EQ(motor->GetSnapRect(), moved);
    EXPECT_EQ(Script(motor), CString(L"40,60$C_C,Motor,FFFF00"));
    EXPECT_TRUE(model->IsModified());
}
