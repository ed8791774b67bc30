// The pop-up menu's Protection... and Shadow..., UnGroup, and Lock and Unlock as a user meets them:
// each edit through the menu and the dialog's own controls, one named undo step, taken back and
// done again, kept through saving; and what each protection and a lock stop the mouse and the edit
// commands from doing.
#include "EditorTestSupport.h"
#include "../behaviour/DialogScript.h"

#include "figkit/FOAction.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FODataModel.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOPDropDownColorPickerButton.h"
#include "figkit/FOPHandle.h"
#include "figkit/FOProtectionDlg.h"
#include "figkit/FORectShape.h"
#include "mfc/ButtonCtl.h"
#include "mfc/CmdUI.h"
#include "mfc/Controls.h"
#include "mfc/Menu.h"
#include "support/LeftClick.h"

#include <QImage>
#include <QKeyEvent>

#include <algorithm>
#include <filesystem>
#include <map>

using namespace editortest;
using behaviourtest::CDialogScript;

namespace
{
const UINT kProtection = 32874;
const UINT kShadow = 32878;
const UINT kGroup = 35328;
const UINT kUngroup = 35329;
const UINT kLock = 35343;
const UINT kUnlock = 35344;
const UINT kAlignLeft = 35330;
const UINT kSameSize = 35338;
const UINT kRotateLeft = 35350;
const UINT kRotateRight = 35351;

// Runs a command as a menu does: only when its update handler shows it enabled.
bool Choose(CWnd* view, UINT nID)
{
    if (!CommandEnabled(view, nID))
        return false;
    view->SendMessage(WM_COMMAND, nID, 0);
    AfxPumpMessages();
    return true;
}

// Answers the canvas's pop-up menu with a command when the menu shows it enabled (submenus
// included), and notes how it showed each command; other boxes go to the hook that was there.
class CPopupChooser
{
public:
    explicit CPopupChooser(UINT nChoose)
        : m_nChoose(nChoose), m_outer(AfxSetModalHook([this](const AfxModalRequest& r) { return Answer(r); }))
    {
    }
    ~CPopupChooser() { AfxSetModalHook(std::move(m_outer)); }
    CPopupChooser(const CPopupChooser&) = delete;
    CPopupChooser& operator=(const CPopupChooser&) = delete;

    UINT m_nChoose;
    // Each command the last menu showed: enabled or not.
    std::map<UINT, bool> shown;

private:
    int Answer(const AfxModalRequest& r)
    {
        if (r.kind != AfxModalKind::PopupMenu)
            return m_outer ? m_outer(r) : IDCANCEL;
        shown.clear();
        // The canvas brought the menu's items, submenus too, up to date before it showed it.
        Note(CMenu::FromHandle(r.hMenu));
        const auto it = shown.find(m_nChoose);
        return it != shown.end() && it->second ? int(m_nChoose) : 0;
    }
    void Note(CMenu* menu)
    {
        for (int i = 0; menu && i < int(menu->GetMenuItemCount()); ++i)
        {
            const UINT id = menu->GetMenuItemID(i);
            if (id == UINT(-1))
                Note(menu->GetSubMenu(i));
            else if (id != 0)
                shown[id] = (menu->GetMenuState(UINT(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) == 0;
        }
    }
    AfxModalHookFn m_outer;
};

CFODrawShape* AddWhiteRect(CFODataModel* model, const CRect& rc, const CString& name)
{
    auto* shape = new CFORectShape;
    CRect pos = rc;
    shape->Create(pos, L"");
    shape->SetObjectName(name);
    shape->SetBkColor(RGB(255, 255, 255));
    model->InsertShape(shape);
    return shape;
}

CString LastStep(CFODataModel* model)
{
    const CFOAction* action = model->GetUndoHistory()->GetLastAction();
    return action ? action->GetLabel() : CString(L"(none)");
}

// A click on a dialog's control as a person makes it.
void ClickControl(CDialog& d, int nID)
{
    CWnd* control = d.GetDlgItem(nID);
    ASSERT_NE(control, nullptr) << nID;
    LeftClick(control->GetWidget());
    AfxPumpMessages();
}

// Clicks a check box until it shows the state wanted (a half-checked box goes on to checked).
void ClickUntil(CDialog& d, int nID, UINT state)
{
    CWnd* box = d.GetDlgItem(nID);
    ASSERT_NE(box, nullptr) << nID;
    // On its square: a check box takes clicks on its square and its text, not the space after.
    QWidget* w = box->GetWidget();
    for (int i = 0; i < 3 && d.IsDlgButtonChecked(nID) != state; ++i)
    {
        LeftClick(w, QPointF(6, w->height() / 2.0));
        AfxPumpMessages();
    }
    EXPECT_EQ(state, d.IsDlgButtonChecked(nID)) << nID;
}

// Types into an edit box as a person does: what it held selected and typed over.
void TypeInto(CDialog& d, int nID, const QString& text)
{
    CWnd* box = d.GetDlgItem(nID);
    ASSERT_NE(box, nullptr) << nID;
    QWidget* w = box->GetWidget();
    LeftClick(w);
    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(w, &all);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(w, &del);
    for (const QChar c : text)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// The kinds of the handles the canvas offers on a shape.
std::vector<int> HandleKinds(CQYRDrawView* view, CFODrawShape* shape)
{
    CFOPHandleList list;
    view->GetShapeHandles(shape, list);
    std::vector<int> kinds;
    for (int i = 0; i < list.GetCount(); ++i)
        kinds.push_back(list.GetAt(i).m_nKind);
    return kinds;
}
bool Selected(CQYRDrawView* view, CFODrawShape* shape)
{
    return static_cast<CFOPCanvasCore*>(view)->IsSelected(shape);
}
bool HasKind(const std::vector<int>& kinds, int kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}
// The group of the screen that holds the named shape (a screen read from a file holds its demo
// shape too).
CFOCompositeShape* GroupHolding(CFODataModel* model, const CString& name)
{
    for (CFODrawShape* shape : *model->GetShapes())
        if (auto* group = dynamic_cast<CFOCompositeShape*>(shape); group && group->FindShapeWithName(name))
            return group;
    return nullptr;
}
} // namespace

class CProtectionShadowTest : public CDesignTest
{
protected:
    void SetUp() override
    {
        CDesignTest::SetUp();
        std::filesystem::create_directories(QYR_PROPERTY_SHOTS);
    }
    // Right-clicks the shape's middle on the canvas, choosing the command from the pop-up menu.
    static void PopUp(CQYRDrawView* view, CFODrawShape* shape)
    {
        const CPoint at = view->CanvasToClient(shape->GetSnapRect().CenterPoint());
        Mouse(view, QEvent::MouseButtonPress, at, Qt::RightButton);
        Mouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
        AfxPumpMessages();
    }
    // The frame's status bar, where the canvas says what it kept from an act.
    void AddStatusBar()
    {
        auto* bar = new CStatusBar;
        bar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(bar->Create(m_pMain));
        const UINT panes[] = {ID_SEPARATOR};
        ASSERT_TRUE(bar->SetIndicators(panes, 1));
    }
    CString StatusText()
    {
        auto* bar = dynamic_cast<CStatusBar*>(m_pMain->GetMessageBar());
        return bar ? bar->GetPaneText(0) : CString(L"(no status bar)");
    }
    void ClearStatus() { m_pMain->SetMessageText(L""); }
    // A screen with a status bar beside it, a tank and a valve on it.
    CQYRDrawView* OpenPlant()
    {
        AddStatusBar();
        CQYRDrawView* view = Open();
        if (view)
        {
            AddWhiteRect(view->GetCurrentModel(), CRect(100, 100, 200, 160), L"Tank");
            AddWhiteRect(view->GetCurrentModel(), CRect(260, 100, 320, 160), L"Valve");
        }
        return view;
    }
    // Clicks one shape, Shift-clicks the other (or the groups they are in) and chooses Group; the
    // group made.
    static CFODrawShape* GroupByClicks(CQYRDrawView* view, CFODrawShape* a, CFODrawShape* b)
    {
        Click(view, view->CanvasToClient(a->GetSnapRect().CenterPoint()));
        Click(view, view->CanvasToClient(b->GetSnapRect().CenterPoint()), Qt::ShiftModifier);
        EXPECT_EQ(2, view->GetSelectCount());
        EXPECT_TRUE(Choose(view, kGroup));
        return view->GetSelectCount() == 1 ? view->GetFirstSelectShape() : nullptr;
    }
    // A key pressed on the canvas.
    static void Key(CQYRDrawView* view, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(view->GetClientWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(view->GetClientWidget(), &release);
        AfxPumpMessages();
    }
    // Saves the document and opens it again; the reopened view.
    CQYRDrawView* SaveAndReopen(CQYRDrawView* view, const char* name)
    {
        auto* doc = view->GetDocument();
        const CString path = Path(name);
        EXPECT_TRUE(doc->DoSave(path));
        doc->OnCloseDocument();
        AfxPumpMessages();
        return Open(&path);
    }
};

TEST_F(CProtectionShadowTest, ProtectionFromThePopUpMenuStopsWhatItNamesInOneStepThatIsSaved)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    CFODrawShape* tank = AddWhiteRect(model, CRect(100, 100, 200, 160), L"Tank");
    const CRect home = tank->GetSnapRect();
    Click(view, view->CanvasToClient(home.CenterPoint()));
    ASSERT_TRUE(Selected(view, tank));
    const int steps = model->GetUndoHistory()->GetUndoCount();

    CDialogScript script;
    script.Then(
        [&](CDialog& d)
        {
            for (int id : CFOProtectionDlg::FlagIds())
            {
                EXPECT_EQ(UINT(BST_UNCHECKED), d.IsDlgButtonChecked(id)) << id;
                ClickUntil(d, id, BST_CHECKED);
            }
            EXPECT_TRUE(
                d.GetWidget()->grab().toImage().save(QStringLiteral(QYR_PROPERTY_SHOTS "/protection.png")));
            return IDOK;
        });
    CPopupChooser menu(kProtection);
    PopUp(view, tank);
    EXPECT_TRUE(menu.shown[kProtection]) << "Protection... is offered";
    ASSERT_EQ(1u, script.titles.size());
    EXPECT_EQ(CString(L"Protection"), script.titles[0]);
    EXPECT_EQ(steps + 1, model->GetUndoHistory()->GetUndoCount());
    EXPECT_EQ(CString(L"Protection"), LastStep(model));

    // What the protections stop, and what they do not when taken back.
    const auto check = [&](CQYRDrawView* v, CFODrawShape* shape, bool on)
    {
        SCOPED_TRACE(on ? "protected" : "not protected");
        const std::vector<int> kinds = HandleKinds(v, shape);
        EXPECT_EQ(!on, HasKind(kinds, FO_HANDLE_TOPLEFT)) << "box handles";
        EXPECT_EQ(!on, HasKind(kinds, FO_HANDLE_ROTATE)) << "rotation handle";
        EXPECT_EQ(on, bool(shape->IsMoveProtect()));
        EXPECT_EQ(on, bool(shape->IsDeleteProtect()));
        EXPECT_EQ(!on, CommandEnabled(v, ID_EDIT_CLEAR)) << "Delete";
        EXPECT_EQ(!on, CommandEnabled(v, ID_EDIT_CUT)) << "Cut";
    };
    check(view, tank, true);

    // Dragged, it stays; Delete (the key) keeps it and says why.
    const CPoint grip = view->CanvasToClient(home.CenterPoint());
    Drag(view, grip, CPoint(grip.x + 60, grip.y + 40));
    EXPECT_EQ(home, tank->GetSnapRect());
    {
        CDialogScript refused;
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(view->GetClientWidget(), &del);
        AfxPumpMessages();
        EXPECT_EQ(1, model->GetShapeCount());
        ASSERT_EQ(1u, refused.messages.size());
        EXPECT_NE(-1, refused.messages[0].Find(L"protected from deletion")) << refused.messages[0].ToUtf8();
    }
    EXPECT_EQ(steps + 1, model->GetUndoHistory()->GetUndoCount()) << "nothing moved or went";

    ASSERT_TRUE(Choose(view, ID_EDIT_UNDO));
    check(view, tank, false);
    ASSERT_TRUE(Choose(view, ID_EDIT_REDO));
    check(view, tank, true);

    CQYRDrawView* again = SaveAndReopen(view, "protected.xdg");
    ASSERT_NE(again, nullptr);
    CFODrawShape* reopened = again->GetCurrentModel()->FindCompWithName(L"Tank");
    ASSERT_NE(reopened, nullptr);
    again->ClearSelection();
    Click(again, again->CanvasToClient(reopened->GetSnapRect().CenterPoint()));
    ASSERT_TRUE(Selected(again, reopened));
    check(again, reopened, true);
}

TEST_F(CProtectionShadowTest, AMixedSelectionShowsHalfCheckedBoxesAndChangesOnlyWhatTheUserChanged)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    CFODrawShape* a = AddWhiteRect(model, CRect(100, 100, 180, 160), L"A");
    CFODrawShape* b = AddWhiteRect(model, CRect(260, 100, 340, 160), L"B");
    a->SetResizeProtect(TRUE);
    a->SetShadow(TRUE);
    a->SetShadowOffset(CSize(6, 6));
    b->SetShadowOffset(CSize(9, 2));
    Click(view, view->CanvasToClient(a->GetSnapRect().CenterPoint()));
    Click(view, view->CanvasToClient(b->GetSnapRect().CenterPoint()), Qt::ShiftModifier);
    ASSERT_EQ(2, view->GetSelectCount());

    // Protection: resizing differs (half-checked, left so); deleting is set for both.
    CDialogScript script;
    script.Then(
        [&](CDialog& d)
        {
            EXPECT_EQ(UINT(BST_INDETERMINATE), d.IsDlgButtonChecked(FO_PROP_RESIZE_PROTECT));
            EXPECT_EQ(UINT(BST_UNCHECKED), d.IsDlgButtonChecked(FO_PROP_DELETE_PROTECT));
            ClickUntil(d, FO_PROP_DELETE_PROTECT, BST_CHECKED);
            return IDOK;
        });
    ASSERT_TRUE(Choose(view, kProtection));
    EXPECT_TRUE(a->IsResizeProtect());
    EXPECT_FALSE(b->IsResizeProtect());
    EXPECT_TRUE(a->IsDeleteProtect() && b->IsDeleteProtect());
    EXPECT_FALSE(CommandEnabled(view, ID_EDIT_CLEAR)) << "neither may be deleted";

    // Shadow: shown differs, offsets differ (empty); a colour picked goes to both, the rest stays.
    script.colours.push_back(RGB(0, 128, 0));
    script.Then(
        [&](CDialog& d)
        {
            EXPECT_EQ(UINT(BST_INDETERMINATE), d.IsDlgButtonChecked(FO_PROP_SHADOW));
            EXPECT_EQ(CString(), behaviourtest::ItemText(d, FO_PROP_SHADOW_OFFSET_X));
            EXPECT_EQ(CString(), behaviourtest::ItemText(d, FO_PROP_SHADOW_OFFSET_Y));
            ClickControl(d, FO_PROP_SHADOW_COLOR);
            return IDOK;
        });
    ASSERT_TRUE(Choose(view, kShadow));
    EXPECT_EQ(CString(L"Shadow"), LastStep(model));
    for (CFODrawShape* s : {a, b})
    {
        EXPECT_EQ(RGB(0, 128, 0), s->GetShadowColor()) << s->GetObjectName().ToUtf8();
    }
    EXPECT_TRUE(a->IsShadow());
    EXPECT_FALSE(b->IsShadow());
    EXPECT_EQ(CSize(6, 6), a->GetShadowOffset());
    EXPECT_EQ(CSize(9, 2), b->GetShadowOffset());
    EXPECT_TRUE(script.messages.empty());
}

TEST_F(CProtectionShadowTest, AShadowSetInTheDialogShowsOnTheCanvasInsideTheShapesReach)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    view->ShowRulers(FALSE);
    CFODataModel* model = view->GetCurrentModel();
    CFODrawShape* tank = AddWhiteRect(model, CRect(150, 120, 250, 180), L"Tank");
    Click(view, view->CanvasToClient(tank->GetSnapRect().CenterPoint()));
    ASSERT_TRUE(Selected(view, tank));
    const COLORREF red = RGB(220, 0, 0);

    // Offsets typed as a user types them: 0, negative, far larger than the shape, and refused ones.
    const struct
    {
        const char* x;
        const char* y;
        CSize offset;       // what the shape takes
        const char* refuse; // the start of the message of a refused one
    } cases[] = {
        {"12", "8", CSize(12, 8), nullptr},
        {"0", "0", CSize(0, 0), nullptr},
        {"-20", "-15", CSize(-20, -15), nullptr},
        {"300", "250", CSize(300, 250), nullptr},
        {"5000", "4", CSize(), "Offset right: please enter a whole number between -1000 and 1000"},
        {"7", "x", CSize(), "Offset down: please enter a whole number"},
    };
    bool first = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.x) + ", " + c.y);
        const int steps = model->GetUndoHistory()->GetUndoCount();
        const CSize before = tank->GetShadowOffset();
        CDialogScript script;
        if (first)
            script.colours.push_back(red);
        script.Then(
            [&](CDialog& d)
            {
                if (first)
                {
                    EXPECT_EQ(UINT(BST_UNCHECKED), d.IsDlgButtonChecked(FO_PROP_SHADOW));
                    ClickUntil(d, FO_PROP_SHADOW, BST_CHECKED);
                    ClickControl(d, FO_PROP_SHADOW_COLOR);
                }
                TypeInto(d, FO_PROP_SHADOW_OFFSET_X, QString::fromUtf8(c.x));
                TypeInto(d, FO_PROP_SHADOW_OFFSET_Y, QString::fromUtf8(c.y));
                if (first)
                {
                    EXPECT_TRUE(d.GetWidget()->grab().toImage().save(
                        QStringLiteral(QYR_PROPERTY_SHOTS "/shadow.png")));
                }
                d.SendMessage(WM_COMMAND, IDOK, 0);
                AfxPumpMessages();
                // A refused value keeps the dialog open; Cancel then leaves the shape.
                return IDCANCEL;
            });
        CPopupChooser menu(kShadow);
        PopUp(view, tank);
        EXPECT_TRUE(menu.shown[kShadow]) << "Shadow... is offered";
        if (c.refuse)
        {
            ASSERT_EQ(1u, script.messages.size());
            EXPECT_EQ(0, script.messages[0].Find(CString::FromUtf8(c.refuse))) << script.messages[0].ToUtf8();
            EXPECT_EQ(before, tank->GetShadowOffset());
            EXPECT_EQ(steps, model->GetUndoHistory()->GetUndoCount());
            continue;
        }
        EXPECT_TRUE(script.messages.empty());
        EXPECT_EQ(steps + 1, model->GetUndoHistory()->GetUndoCount());
        EXPECT_EQ(CString(L"Shadow"), LastStep(model));
        EXPECT_TRUE(tank->IsShadow());
        EXPECT_EQ(red, tank->GetShadowColor());
        EXPECT_EQ(c.offset, tank->GetShadowOffset());

        // On the canvas: the shadow's colour where the offset puts it, inside the shape's reach.
        view->ClearSelection();
        view->InvalidateCanvas();
        AfxPumpMessages();
        const QImage shown = view->GetClientWidget()->grab().toImage();
        const CRect reach = view->CanvasToClient(tank->GetMaxRect());
        int inside = 0, outside = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) == qRgb(220, 0, 0))
                    ++(reach.PtInRect(CPoint(x, y)) ? inside : outside);
        EXPECT_EQ(0, outside) << "shadow painted outside the reach";
        if (c.offset != CSize(0, 0))
        {
            EXPECT_GT(inside, 200) << "the shadow shows";
        }
        Click(view, view->CanvasToClient(tank->GetSnapRect().CenterPoint()));
        first = false;
    }

    // Undo takes back the last offset, then the earlier ones, then the shadow itself.
    ASSERT_TRUE(Choose(view, ID_EDIT_UNDO));
    EXPECT_EQ(CSize(-20, -15), tank->GetShadowOffset());
    ASSERT_TRUE(Choose(view, ID_EDIT_UNDO));
    ASSERT_TRUE(Choose(view, ID_EDIT_UNDO));
    ASSERT_TRUE(Choose(view, ID_EDIT_UNDO));
    EXPECT_FALSE(tank->IsShadow());
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(Choose(view, ID_EDIT_REDO));
    }
    EXPECT_EQ(CSize(300, 250), tank->GetShadowOffset());

    CQYRDrawView* again = SaveAndReopen(view, "shadow.xdg");
    ASSERT_NE(again, nullptr);
    CFODrawShape* reopened = again->GetCurrentModel()->FindCompWithName(L"Tank");
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->IsShadow());
    EXPECT_EQ(red, reopened->GetShadowColor());
    EXPECT_EQ(CSize(300, 250), reopened->GetShadowOffset());
}

TEST_F(CProtectionShadowTest, UnGroupIsOfferedOnlyForAGroupAndLockAndUnlockAreNamedSteps)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    CFODrawShape* a = AddWhiteRect(model, CRect(100, 100, 180, 160), L"A");
    CFODrawShape* b = AddWhiteRect(model, CRect(260, 100, 340, 160), L"B");

    // One rectangle: no UnGroup in the pop-up menu (nor the Edit menu's and the Layout bar's
    // command, which is the same).
    CPopupChooser menu(kUngroup);
    PopUp(view, a);
    ASSERT_TRUE(Selected(view, a));
    EXPECT_FALSE(menu.shown[kUngroup]);
    EXPECT_FALSE(CommandEnabled(view, kUngroup));

    // Grouped, the group may be taken apart; locked, it may not.
    Click(view, view->CanvasToClient(b->GetSnapRect().CenterPoint()), Qt::ShiftModifier);
    ASSERT_TRUE(Choose(view, kGroup));
    ASSERT_EQ(1, model->GetShapeCount());
    CFODrawShape* group = model->GetShapes()->GetHead();
    EXPECT_TRUE(CommandEnabled(view, kUngroup));

    // Lock: one step named so; Lock is then greyed, Unlock offered, Delete and Cut greyed, and
    // the Delete key says why it does nothing.
    EXPECT_FALSE(CommandEnabled(view, kUnlock));
    ASSERT_TRUE(Choose(view, kLock));
    EXPECT_TRUE(group->IsLock());
    EXPECT_EQ(CString(L"Lock"), LastStep(model));
    const struct
    {
        UINT id;
        bool enabled;
    } locked[] = {{kLock, false},         {kUnlock, true},      {kUngroup, false},
                  {ID_EDIT_CLEAR, false}, {ID_EDIT_CUT, false}, {ID_EDIT_COPY, true}};
    for (const auto& c : locked)
    {
        EXPECT_EQ(c.enabled, CommandEnabled(view, c.id)) << c.id;
    }
    {
        CDialogScript refused;
        // The Delete key says why it does nothing; the greyed Cut is not routed at all.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(view->GetClientWidget(), &press);
        AfxPumpMessages();
        EXPECT_FALSE(Choose(view, ID_EDIT_CUT));
        Command(view, ID_EDIT_CUT);
        AfxPumpMessages();
        EXPECT_EQ(1, model->GetShapeCount());
        ASSERT_EQ(1u, refused.messages.size());
        EXPECT_NE(-1, refused.messages[0].Find(L"locked")) << refused.messages[0].ToUtf8();
    }

    ASSERT_TRUE(Choose(view, ID_EDIT_UNDO));
    EXPECT_FALSE(group->IsLock());
    ASSERT_TRUE(Choose(view, ID_EDIT_REDO));
    EXPECT_TRUE(group->IsLock());
    ASSERT_TRUE(Choose(view, kUnlock));
    EXPECT_EQ(CString(L"Unlock"), LastStep(model));
    EXPECT_FALSE(group->IsLock());
    EXPECT_TRUE(CommandEnabled(view, ID_EDIT_CLEAR));

    // UnGroup through the pop-up menu gives the two rectangles back.
    CPopupChooser again(kUngroup);
    PopUp(view, group);
    EXPECT_TRUE(again.shown[kUngroup]);
    EXPECT_EQ(2, model->GetShapeCount());
    EXPECT_EQ(CString(L"Ungroup"), LastStep(model));
}

TEST_F(CProtectionShadowTest, AGroupOfGroupsIsRefusedWhatAShapeDeepInsideIsRefusedThroughUndoAndSaving)
{
    CQYRDrawView* view = OpenPlant();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    CFODrawShape* tank = model->FindCompWithName(L"Tank");
    CFODrawShape* valve = model->FindCompWithName(L"Valve");
    CFODrawShape* pump = AddWhiteRect(model, CRect(100, 240, 180, 300), L"Pump");
    const CRect home = tank->GetSnapRect();

    // The tank protected from moving and from deletion, through the pop-up menu's Protection...
    CDialogScript script;
    script.Then(
        [&](CDialog& d)
        {
            ClickUntil(d, FO_PROP_MOVE_PROTECT, BST_CHECKED);
            ClickUntil(d, FO_PROP_DELETE_PROTECT, BST_CHECKED);
            return IDOK;
        });
    {
        CPopupChooser menu(kProtection);
        PopUp(view, tank);
    }
    ASSERT_TRUE(tank->IsMoveProtect() && tank->IsDeleteProtect());

    // Grouped with the valve; that group grouped with the pump.
    CFODrawShape* inner = GroupByClicks(view, tank, valve);
    ASSERT_NE(inner, nullptr);
    // A click on the tank takes its group.
    CFODrawShape* outer = GroupByClicks(view, pump, tank);
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(1, model->GetShapeCount());
    ASSERT_EQ(CString(L"Group"), LastStep(model));

    // What the outer group, taken by a click on its free member the pump, refuses as the tank
    // itself would: each said, the drag on the status bar without a box, Delete in its box; the
    // tank stays where it was.
    const auto check = [&](CQYRDrawView* v, CFODrawShape* group, CFODrawShape* kept, CFODrawShape* member)
    {
        CFODataModel* m = v->GetCurrentModel();
        const CPoint grip = v->CanvasToClient(member->GetSnapRect().CenterPoint());
        Click(v, grip);
        ASSERT_EQ(1, v->GetSelectCount());
        ASSERT_TRUE(Selected(v, group));
        const CRect at = kept->GetSnapRect();
        const int steps = m->GetUndoHistory()->GetUndoCount();
        const int count = m->GetShapeCount();
        const std::vector<int> kinds = HandleKinds(v, group);
        EXPECT_FALSE(HasKind(kinds, FO_HANDLE_TOPLEFT)) << "resizing would move the tank";
        EXPECT_FALSE(HasKind(kinds, FO_HANDLE_ROTATE)) << "turning would move the tank";
        for (UINT id : {UINT(ID_EDIT_CLEAR), UINT(ID_EDIT_CUT), kRotateLeft, kRotateRight})
        {
            EXPECT_FALSE(CommandEnabled(v, id)) << id;
        }
        CDialogScript boxes;
        ClearStatus();
        Drag(v, grip, CPoint(grip.x + 80, grip.y + 50));
        AfxPumpMessages();
        EXPECT_EQ(at, kept->GetSnapRect()) << "dragged";
        EXPECT_TRUE(Selected(v, group));
        EXPECT_NE(-1, StatusText().Find(L"protected from moving")) << StatusText().ToUtf8();
        EXPECT_TRUE(boxes.messages.empty()) << "no box for a drag";
        ClearStatus();
        Key(v, Qt::Key_Right);
        EXPECT_EQ(at, kept->GetSnapRect()) << "nudged";
        EXPECT_NE(-1, StatusText().Find(L"protected from moving")) << StatusText().ToUtf8();
        Key(v, Qt::Key_Delete);
        EXPECT_EQ(count, m->GetShapeCount());
        EXPECT_TRUE(Selected(v, group));
        ASSERT_EQ(1u, boxes.messages.size());
        EXPECT_NE(-1, boxes.messages[0].Find(L"protected from deletion")) << boxes.messages[0].ToUtf8();
        EXPECT_EQ(steps, m->GetUndoHistory()->GetUndoCount()) << "nothing moved or went";
    };
    {
        SCOPED_TRACE("grouped");
        check(view, outer, tank, pump);
    }
    EXPECT_EQ(home, tank->GetSnapRect());

    // Undo takes both groupings back with every flag; Redo groups again, still refused.
    ASSERT_TRUE(Choose(view, ID_EDIT_UNDO));
    ASSERT_TRUE(Choose(view, ID_EDIT_UNDO));
    EXPECT_EQ(3, model->GetShapeCount());
    EXPECT_TRUE(tank->IsMoveProtect() && tank->IsDeleteProtect());
    EXPECT_FALSE(valve->IsMoveProtect() || valve->IsDeleteProtect() || pump->IsMoveProtect());
    ASSERT_TRUE(Choose(view, ID_EDIT_REDO));
    ASSERT_TRUE(Choose(view, ID_EDIT_REDO));
    ASSERT_EQ(1, model->GetShapeCount());
    {
        SCOPED_TRACE("redone");
        check(view, outer, tank, pump);
    }

    // UnGroup keeps the flags where they were; its Undo gives back a group that is refused.
    ASSERT_TRUE(Choose(view, kUngroup));
    EXPECT_EQ(2, model->GetShapeCount());
    EXPECT_TRUE(tank->IsMoveProtect() && tank->IsDeleteProtect());
    EXPECT_FALSE(pump->IsMoveProtect() || pump->IsDeleteProtect());
    ASSERT_TRUE(Choose(view, ID_EDIT_UNDO));
    ASSERT_EQ(1, model->GetShapeCount());
    {
        SCOPED_TRACE("ungrouping undone");
        check(view, outer, tank, pump);
    }

    CQYRDrawView* again = SaveAndReopen(view, "grouped.xdg");
    ASSERT_NE(again, nullptr);
    CFOCompositeShape* reopened = GroupHolding(again->GetCurrentModel(), L"Tank");
    ASSERT_NE(reopened, nullptr);
    CFODrawShape* reTank = reopened->FindShapeWithName(L"Tank");
    ASSERT_NE(reTank, nullptr);
    EXPECT_EQ(home, reTank->GetSnapRect());
    CFODrawShape* rePump = reopened->FindShapeWithName(L"Pump");
    ASSERT_NE(rePump, nullptr);
    {
        SCOPED_TRACE("reopened");
        check(again, reopened, reTank, rePump);
    }
}

TEST_F(CProtectionShadowTest, AMixedSelectionMovesAndDeletesTheFreeShapesAndSaysHowManyWereKept)
{
    CQYRDrawView* view = OpenPlant();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    CFODrawShape* tank = model->FindCompWithName(L"Tank");
    tank->PutPropBoolValue(FO_PROP_MOVE_PROTECT, TRUE);
    tank->PutPropBoolValue(FO_PROP_DELETE_PROTECT, TRUE);
    ASSERT_NE(GroupByClicks(view, tank, model->FindCompWithName(L"Valve")), nullptr);
    CFODrawShape* b = AddWhiteRect(model, CRect(100, 300, 160, 340), L"B");
    CFODrawShape* c = AddWhiteRect(model, CRect(300, 300, 360, 340), L"C");
    const CRect home = tank->GetSnapRect();
    const CRect bHome = b->GetSnapRect(), cHome = c->GetSnapRect();

    ASSERT_TRUE(Choose(view, ID_EDIT_SELECT_ALL));
    ASSERT_EQ(3, view->GetSelectCount());
    EXPECT_TRUE(CommandEnabled(view, ID_EDIT_CLEAR)) << "two of them may go";

    // Dragged by a free shape: the free ones move, the group keeps its place, the note counts it.
    CDialogScript boxes;
    const CPoint grip = view->CanvasToClient(bHome.CenterPoint());
    Drag(view, grip, CPoint(grip.x + 40, grip.y + 30));
    AfxPumpMessages();
    const CSize moved(b->GetSnapRect().left - bHome.left, b->GetSnapRect().top - bHome.top);
    EXPECT_GT(moved.cx, 0);
    EXPECT_GT(moved.cy, 0);
    EXPECT_EQ(
        CRect(cHome.left + moved.cx, cHome.top + moved.cy, cHome.right + moved.cx, cHome.bottom + moved.cy),
        c->GetSnapRect());
    EXPECT_EQ(home, tank->GetSnapRect());
    EXPECT_EQ(0, StatusText().Find(L"1 of the selected shapes is locked or protected from moving"))
        << StatusText().ToUtf8();
    EXPECT_TRUE(boxes.messages.empty());
    ClearStatus();
    const CRect bDragged = b->GetSnapRect();
    Key(view, Qt::Key_Down);
    EXPECT_GT(b->GetSnapRect().top, bDragged.top);
    EXPECT_EQ(home, tank->GetSnapRect());
    EXPECT_EQ(0, StatusText().Find(L"1 of the selected shapes")) << StatusText().ToUtf8();

    // Delete: the free two go, the box says one was kept.
    Key(view, Qt::Key_Delete);
    EXPECT_EQ(1, model->GetShapeCount());
    ASSERT_EQ(1u, boxes.messages.size());
    EXPECT_EQ(0, boxes.messages[0].Find(L"1 of the selected shapes is locked or protected from deletion"))
        << boxes.messages[0].ToUtf8();
    EXPECT_EQ(CString(L"Delete"), LastStep(model));

    ASSERT_TRUE(Choose(view, ID_EDIT_UNDO));
    EXPECT_EQ(3, model->GetShapeCount());
    ASSERT_TRUE(Choose(view, ID_EDIT_REDO));
    EXPECT_EQ(1, model->GetShapeCount());
    CQYRDrawView* again = SaveAndReopen(view, "mixed.xdg");
    ASSERT_NE(again, nullptr);
    CFOCompositeShape* group = GroupHolding(again->GetCurrentModel(), L"Tank");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(nullptr, again->GetCurrentModel()->FindCompWithName(L"B"));
    CFODrawShape* reTank = group->FindShapeWithName(L"Tank");
    ASSERT_NE(reTank, nullptr);
    EXPECT_EQ(home, reTank->GetSnapRect());
    EXPECT_TRUE(reTank->IsMoveProtect() && reTank->IsDeleteProtect());
}

TEST_F(CProtectionShadowTest, CommandsAreGreyedAndKeysSayWhyWhenNoSelectedShapeMayTakeThem)
{
    AddStatusBar();
    // A shape with one protection or a lock, alone or grouped; beside it a free reference shape.
    const struct
    {
        const char* name;
        int prop;
        bool grouped;
        bool move, resize, rotate; // what it refuses
    } cases[] = {
        {"protected from moving", FO_PROP_MOVE_PROTECT, false, true, false, false},
        {"protected from resizing", FO_PROP_RESIZE_PROTECT, false, false, true, false},
        {"protected from rotating", FO_PROP_ROTATE_PROTECT, false, false, false, true},
        {"locked", FO_PROP_LOCKED, false, true, true, true},
        // Resizing or turning a group moves its members.
        {"grouped, protected from moving", FO_PROP_MOVE_PROTECT, true, true, true, true},
        {"grouped, protected from resizing", FO_PROP_RESIZE_PROTECT, true, false, true, false},
        {"grouped, protected from rotating", FO_PROP_ROTATE_PROTECT, true, false, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CQYRDrawView* view = Open();
        ASSERT_NE(view, nullptr);
        CFODataModel* model = view->GetCurrentModel();
        CFODrawShape* ref = AddWhiteRect(model, CRect(60, 60, 140, 120), L"Ref");
        CFODrawShape* shape = AddWhiteRect(model, CRect(240, 80, 300, 160), L"S");
        shape->PutPropBoolValue(c.prop, TRUE);
        CFODrawShape* target = shape;
        if (c.grouped)
        {
            target = GroupByClicks(view, shape, AddWhiteRect(model, CRect(340, 80, 400, 160), L"T"));
            ASSERT_NE(target, nullptr);
        }
        // The reference first, then the shape.
        Click(view, view->CanvasToClient(ref->GetSnapRect().CenterPoint()));
        // The shape's middle: a group's is between its members.
        Click(view, view->CanvasToClient(shape->GetSnapRect().CenterPoint()), Qt::ShiftModifier);
        ASSERT_EQ(2, view->GetSelectCount());
        for (UINT id = kAlignLeft; id < kAlignLeft + 6; ++id)
        {
            EXPECT_EQ(!c.move, bool(CommandEnabled(view, id))) << "Align " << id;
        }
        for (UINT id = kSameSize - 2; id <= kSameSize; ++id)
        {
            EXPECT_EQ(!c.resize, bool(CommandEnabled(view, id))) << "Same size " << id;
        }
        EXPECT_TRUE(CommandEnabled(view, kRotateLeft)) << "the reference may turn";

        // The shape alone: Rotate, and the keys that move, size and turn it.
        Click(view, view->CanvasToClient(CPoint(500, 400)));
        Click(view, view->CanvasToClient(shape->GetSnapRect().CenterPoint()));
        ASSERT_EQ(1, view->GetSelectCount());
        ASSERT_TRUE(Selected(view, target));
        EXPECT_EQ(!c.rotate, bool(CommandEnabled(view, kRotateLeft)));
        EXPECT_EQ(!c.rotate, bool(CommandEnabled(view, kRotateRight)));
        const struct
        {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            bool refused;
            const wchar_t* says;
        } keys[] = {{Qt::Key_Right, Qt::NoModifier, c.move, L"from moving"},
                    {Qt::Key_Right, Qt::ShiftModifier, c.resize, L"from resizing"},
                    {Qt::Key_Right, Qt::ControlModifier, c.rotate, L"from rotating"}};
        for (const auto& k : keys)
        {
            SCOPED_TRACE(CString(k.says).ToUtf8());
            ClearStatus();
            const int steps = model->GetUndoHistory()->GetUndoCount();
            const CRect before = target->GetSnapRect();
            Key(view, k.key, k.mods);
            EXPECT_EQ(k.refused ? steps : steps + 1, model->GetUndoHistory()->GetUndoCount());
            if (k.refused)
            {
                EXPECT_EQ(before, target->GetSnapRect());
                EXPECT_NE(-1, StatusText().Find(k.says)) << StatusText().ToUtf8();
                EXPECT_NE(-1, StatusText().Find(c.prop == FO_PROP_LOCKED ? L"locked" : L"protected"));
            }
            else
            {
                EXPECT_EQ(CString(), StatusText());
            }
        }
        view->GetDocument()->SetModifiedFlag(FALSE);
        view->GetDocument()->OnCloseDocument();
        AfxPumpMessages();
    }
}
