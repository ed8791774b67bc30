// The design view's commands as a user reaches them: each is looked up on the real menu bar, the
// real toolbars or the canvas's context menu of the editor's frame (never sent by its id), chosen,
// and its effect on the screen read back. The table the test prints is the list of where each
// command stands and what it did.
#include "EditorAppSupport.h"

#include "behaviour/KeyValueDlg.h"
#include "behaviour/ScreenSetDlg.h"
#include "behaviour/ShapeChooserDlgs.h"
#include "behaviour/StateSetDlgs.h"
#include "behaviour/VisibleExpertDlg.h"
#include "editor/EditorDialogs.h"
#include "editor/EditTreeCtrl.h"
#include "editor/KeyValueDlg.h"
#include "figkit/FOAction.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FODataModel.h"
#include "figkit/FOGlobalData.h"
#include "figkit/FOLinkShape.h"
#include "figkit/FOPVisualProxy.h"
#include "figkit/FOPropEditDlgs.h"
#include "figkit/FORectShape.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "foundation/MyDrawWnd.h"
#include "mfc/ButtonCtl.h"
#include "mfc/ComboBoxCtl.h"
#include "mfc/Menu.h"
#include "support/FileDialogWork.h"
#include "svgimport/SvgConvert.h"
#include "support/ModalHook.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolBar>
#include <QUrl>

#include <cstdio>
#include <functional>
#include <typeinfo>

using namespace edapp_test;

namespace
{
// The button of the command on a shown toolbar of the frame, its state as the update handlers left
// it.
QAction* FindOnToolBars(CQYRDrawApp& app, CFrameWnd* frame, UINT nID, QString& found)
{
    // The idle pass runs the update handlers first, so each toolbar button's enabled and checked
    // state reflects the row's arrange step and the current selection, not whatever state it had
    // before.
    app.OnIdle(0);
    // When the frame's widget is not a QMainWindow, the loop runs over an empty list and nullptr
    // comes back, the same as a command that is on no toolbar.
    auto* main = qobject_cast<QMainWindow*>(frame->GetWidget());
    for (QToolBar* bar : main ? main->findChildren<QToolBar*>() : QList<QToolBar*>())
    {
        // Hidden bars are skipped, so a command counts as found only where a person could actually
        // click it.
        if (!bar->isVisible())
            continue;
        // Each button carries its command id in the action's data. Separators are excluded because
        // an action with no data converts to 0 and could otherwise match.
        for (QAction* a : bar->actions())
            if (a->data().toUInt() == nID && !a->isSeparator())
            {
                // The place is recorded as the bar's window title, then " toolbar: ", then the
                // button's tooltip. This is the text that ends up in the test's table.
                found = bar->windowTitle() + " toolbar: " + a->toolTip();
                return a;
            }
    }
    // No shown toolbar carries the id. Callers assert on this result, or return nullptr
    // themselves.
    return nullptr;
}

// Where a command stands in the canvas's context menu (empty when not there or disabled); a
// submenu is opened (its items updated by their owner) before it is read.
QString FindInPopup(HMENU hMenu, UINT nID, const QString& path, HWND hOwner)
{
    // The walk is depth-first by position, and the first enabled item with the id wins, even when
    // it sits inside a submenu that comes before a top-level item with the same id.
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
    {
        // The buffer holds 256 characters but 255 is passed as the limit, which leaves room for
        // the terminator; a longer label is cut short.
        wchar_t text[256] = {};
        ::GetMenuStringW(hMenu, UINT(i), text, 255, MF_BYPOSITION);
        // Before the submenu is searched, WM_INITMENUPOPUP goes to the owner with the submenu's
        // position, so the owner's update handlers set its items' enabled state before the
        // recursion reads it.
        if (HMENU sub = ::GetSubMenu(hMenu, i))
        {
            ::SendMessageW(hOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(i, 0));
            // The path grows by the submenu's label as Plain leaves it, joined with " > ", so a
            // hit two levels down reads "Canvas context menu > submenu > item".
            const QString inner =
                FindInPopup(sub, nID, path + " > " + Plain(QString::fromWCharArray(text)), hOwner);
            if (!inner.isEmpty())
                return inner;
        }
        else if (::GetMenuItemID(hMenu, i) == nID &&
                 !(::GetMenuState(hMenu, nID, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)))
            return path + " > " + Plain(QString::fromWCharArray(text));
    }
    // Absent and disabled give the same empty result. The popup hook then returns 0, so nothing is
    // chosen.
    return QString();
}

// Delivers one synthetic mouse event straight to the view's client widget, in that widget's
// coordinates, with the global position taken from mapToGlobal. In Qt, button is the one that
// changed and buttons is the state after the event, which is why callers pass NoButton with a
// release and LeftButton with a drag move.
void Mouse(CView* view, QEvent::Type type, CPoint pt, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QWidget* w = view->GetClientWidget();
    const QPointF local(pt.x, pt.y);
    QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Returns -1 when the shape is null or the property cannot be read. Every value the rows expect is
// zero or more, so a failed read never passes as an effect.
double Prop(CFODrawShape* shape, int nPropId)
{
    FO_VALUE v;
    return shape && shape->GetPropValue(v, nPropId) ? v.GetAsDouble() : -1;
}

// The editor on User/Plant, its screen Main.xdg open: three rectangles K1..K3, a label, a link and a
// composite of two rectangles. (The property editor, user properties and screen setting are on no
// menu of this editor: its frame and its context menu leave them out.)
struct DesignEditor
{
    // The install folder holding the Plant project, which every test reads and writes through.
    InstallRoot root;
    // The running editor application. The shape pointers below point into its open document.
    std::unique_ptr<DrawApp> draw;
    // These pointers stay null when no view could be found for the opened screen; each test
    // asserts on view before using them.
    CQYRDrawDoc* doc = nullptr;
    CQYRDrawView* view = nullptr;
    CFODataModel* model = nullptr;
    CFODrawShape* rect = nullptr;
    CFOPSimpleLabelShape* label = nullptr;
    CFOLinkShape* link = nullptr;
    CFOCompositeShape* comp = nullptr;

    // First a separate app is started only to write Main.xdg, and it is destroyed at the end of
    // the inner block. Then the editor is started on the project file, the frame is sized, shown
    // and activated, and the screen is opened. Finally a label, a link and a composite are
    // appended after the screen's own shapes, so the tests can find them through the member
    // pointers.
    DesignEditor()
    {
        root.AddProject("Plant", {"Main.xdg"});
        {
            DrawApp maker(root, {});
            EXPECT_TRUE(maker.Start());
            EXPECT_TRUE(WriteScreen(maker.app, Screen(), 3));
        }
        draw = std::make_unique<DrawApp>(root,
                                         std::vector<std::string>{root.ProjectFile("Plant").toStdString()});
        EXPECT_TRUE(draw->Start());
        // The frame has to be shown, because FindOnToolBars skips bars that are not visible and
        // the canvas needs real geometry for the mouse events the tests send.
        Frame()->MoveWindow(0, 0, 1200, 800);
        Frame()->ShowWindow(SW_SHOW);
        Frame()->GetWidget()->activateWindow();
        AfxPumpMessages();
        doc = dynamic_cast<CQYRDrawDoc*>(App().OpenDocumentFile(ToCString(Screen())));
        AfxPumpMessages();
        view = dynamic_cast<CQYRDrawView*>(DrawApp::FirstView(doc));
        // With no view, the remaining pointers stay null. Tests stop at their ASSERT on view
        // rather than here.
        if (!view)
            return;
        model = view->GetCurrentModel();
        // The screen's first shape is the target for the rectangle rows and the lock check.
        rect = model->GetShapes()->GetObject(0);
        label = new CFOPSimpleLabelShape;
        CRect rc(100, 300, 220, 330);
        // A 120 by 30 label at (100,300). Its point size is set to 12 here because the font size
        // rows expect 14 after one step up and 12 after one step down.
        label->Create(rc, L"Tank level");
        label->PutPropValue(FO_PROP_POINT_SIZE, FO_VALUE::MakeInt(12));
        model->InsertShape(label);
        link = new CFOLinkShape;
        const POINT points[] = {{300, 300}, {420, 340}};
        // A two-point link from (300,300) to (420,340), not attached to any shape at either end.
        link->Create(points, 2, nullptr, nullptr);
        model->InsertShape(link);
        comp = new CFOCompositeShape;
        // Two 50 by 50 parts side by side, at x 500 and 550, keyed A and B. Moving the composite
        // therefore tracks two rectangles until the Options test switches to tracking it as one.
        for (int i = 0; i < 2; ++i)
        {
            auto* part = new CFORectShape;
            CRect prc(500 + i * 50, 300, 550 + i * 50, 350);
            part->Create(prc);
            part->SetKeyId1(i == 0 ? L"A" : L"B");
            comp->AddShape(part);
        }
        model->InsertShape(comp);
        view->Invalidate();
        AfxPumpMessages();
    }
    ~DesignEditor()
    {
        // Marks the document as saved, so the changes the test made are not left as unsaved edits
        // when the application is torn down.
        if (doc)
            doc->SetModifiedFlag(FALSE);
    }
    QString Screen() const { return root.ProjectFolder("Plant") + "/XdgFiles/Main.xdg"; }
    CQYRDrawApp& App() { return draw->app; }
    CDrawMainFrame* Frame() { return draw->Frame(); }
    // Replaces the whole selection with the given shapes, selecting them in the order they are
    // listed.
    void Select(std::initializer_list<CFODrawShape*> shapes)
    {
        view->ClearSelection();
        for (CFODrawShape* s : shapes)
            view->SelectShape(s);
    }
    // Copies the view's selection into a vector, so a row can compare it with an exact, ordered
    // list of shapes.
    std::vector<CFODrawShape*> Selection()
    {
        std::vector<CFODrawShape*> list;
        for (CFODrawShape* s : view->GetSelectShapes())
            list.push_back(s);
        return list;
    }
};

// How a row's command is reached: the frame's menu bar, a shown toolbar, or the popup that a right
// click on the canvas opens.
enum class Place
{
    Menu,
    Toolbar,
    Context,
};

// One command to check: its id, where it is looked for, a step that sets up the selection or state
// before it is chosen, and the check of its effect afterwards.
struct Row
{
    UINT nID;
    Place place;
    std::function<void(DesignEditor&)> arrange;
    // The effect, in words, when it took place; an empty text when it did not.
    std::function<std::string(DesignEditor&)> effect;
};

// The recorded name is the dialog's dynamic type from typeid. A subclass therefore never matches
// its base class here, unlike the dynamic_casts in the hook.
template <class T> bool Is(const std::string& name)
{
    return name == typeid(T).name();
}
} // namespace

// All rows run in order against one editor and one screen, so each row starts from the state the
// rows before it left behind.
TEST(DesignCommands, EveryCommandIsFoundOnItsMenuOrToolbarAndDoesWhatItSays)
{
    DesignEditor ed;
    ASSERT_NE(ed.view, nullptr);
    CFODataModel* model = ed.model;
    // Dialogs: their class is noted; the Options dialog gets "Select within rectangle" ticked, the
    // bullet dialog a bullet, "Connect a parameter" a name; the others are cancelled.
    std::vector<std::string> dialogs;
    // The id the popup hook looks for the next time a context menu opens, and the path where it
    // found that id.
    UINT popupChoice = 0;
    QString popupPath;
    // While this scope lives, every modal request (popup, dialog or other) is answered here
    // instead of waiting for a person.
    CModalHookScope hook(
        [&](const AfxModalRequest& r) -> int
        {
            // For a popup, the returned value is the chosen command: the row's id when FindInPopup
            // found it enabled, otherwise 0, meaning no choice.
            if (r.kind == AfxModalKind::PopupMenu)
            {
                popupPath = FindInPopup(r.hMenu, popupChoice, "Canvas context menu",
                                        r.pParent ? r.pParent->m_hWnd : nullptr);
                return popupPath.isEmpty() ? 0 : int(popupChoice);
            }
            // Every other kind of request, and a dialog request without a dialog object, is
            // cancelled without being recorded.
            if (r.kind != AfxModalKind::Dialog || !r.pDialog)
                return IDCANCEL;
            // The class is recorded before the dialog is answered, so effect checks can require
            // exactly one dialog of one class.
            dialogs.push_back(typeid(*r.pDialog).name());
            if (dynamic_cast<COptionDlg*>(r.pDialog))
            {
                // Item 1004 is ticked and the dialog accepted. The 32830 row then reads the
                // outcome through IsSelectWithinRect.
                auto* box = static_cast<CButton*>(r.pDialog->GetDlgItem(1004));
                box->SetCheck(BST_CHECKED);
                return IDOK;
            }
            if (dynamic_cast<CFOTextBulletDlg*>(r.pDialog))
            {
                // The combo's control id is the property id itself. Choosing index 1 is what the
                // bullet row later checks for as bullet type 1.
                static_cast<CComboBox*>(r.pDialog->GetDlgItem(FO_PROP_BULLET_TYPE))->SetCurSel(1);
                return IDOK;
            }
            if (dynamic_cast<CKeyValueDlg*>(r.pDialog))
            {
                // Item 1022 gets the text "Pump". The 32810 row passes only if the selected
                // rectangle ends up with that name.
                r.pDialog->SetDlgItemText(1022, L"Pump");
                return IDOK;
            }
            return IDCANCEL;
        });
    // Builds an effect that is non-empty only when exactly one dialog opened during the command
    // and isClass accepts its recorded name. A row that opens two dialogs, or none, fails.
    const auto opened = [&](auto isClass, const char* what)
    {
        return [isClass, what, &dialogs](DesignEditor&) -> std::string
        { return dialogs.size() == 1 && isClass(dialogs[0]) ? std::string("opens ") + what : std::string(); };
    };
    // Builds an effect that reads which draw tool the view has armed and then drops it with
    // FinishAllBox, so the next row does not start with a tool still armed.
    const auto tool = [](UINT nType, const char* what)
    {
        return [nType, what](DesignEditor& e) -> std::string
        {
            // The armed state is read before FinishAllBox, because that call clears it.
            const bool armed = e.view->GetCurDrawShape() == nType;
            e.view->FinishAllBox();
            return armed ? std::string("arms the ") + what + " tool" : std::string();
        };
    };
    // Builds an effect that looks only at the model's last shape. This relies on insertion
    // appending at the end, and an empty model gives no effect.
    const auto inserted = [](const wchar_t* caption)
    {
        return [caption](DesignEditor& e) -> std::string
        {
            const int n = e.model->GetShapeCount();
            CFODrawShape* last = n > 0 ? e.model->GetShapes()->GetObject(n - 1) : nullptr;
            return last && last->GetObjectCaption() == caption
                       ? "inserts \"" + CString(caption).ToUtf8() + "\""
                       : std::string();
        };
    };
    const auto selectLabel = [](DesignEditor& e) { e.Select({e.label}); };
    const auto selectRect = [](DesignEditor& e) { e.Select({e.rect}); };
    const auto selectComp = [](DesignEditor& e) { e.Select({e.comp}); };
    const auto none = [](DesignEditor& e) { e.view->ClearSelection(); };
    // The comparison is exact. The expected values are small whole numbers read back as doubles,
    // so no rounding is involved.
    const auto labelProp = [](int nPropId, double value, const char* what)
    {
        return [=](DesignEditor& e) -> std::string
        { return Prop(e.label, nPropId) == value ? std::string(what) : std::string(); };
    };

    // Order matters here: the alignment rows each expect a value different from the one the
    // previous row set, and the size rows step 12 up to 14 and back to 12.
    const Row rows[] = {
        // The Font toolbar, on the label (12 points, weight 400).
        {32804, Place::Toolbar, selectLabel, labelProp(FO_PROP_WEIGHT, 700, "weight 400 -> 700")},
        {32805, Place::Toolbar, selectLabel, labelProp(FO_PROP_ITALIC, 1, "italic on")},
        {32781, Place::Toolbar, selectLabel, labelProp(FO_PROP_UNDERLINE, 1, "underline on")},
        {32784, Place::Toolbar, selectLabel,
         labelProp(FO_PROP_TEXT_HALIGN, 2, "horizontal alignment 2 (right)")},
        {32782, Place::Toolbar, selectLabel,
         labelProp(FO_PROP_TEXT_HALIGN, 0, "horizontal alignment 0 (left)")},
        {32783, Place::Toolbar, selectLabel,
         labelProp(FO_PROP_TEXT_HALIGN, 1, "horizontal alignment 1 (centre)")},
        {32820, Place::Toolbar, selectLabel, labelProp(FO_PROP_TEXT_VALIGN, 0, "vertical alignment 0 (top)")},
        {32821, Place::Toolbar, selectLabel,
         labelProp(FO_PROP_TEXT_VALIGN, 2, "vertical alignment 2 (bottom)")},
        {32822, Place::Toolbar, selectLabel,
         labelProp(FO_PROP_TEXT_VALIGN, 1, "vertical alignment 1 (middle)")},
        {32786, Place::Toolbar, selectLabel, labelProp(FO_PROP_POINT_SIZE, 14, "font 12 -> 14 points")},
        {32787, Place::Toolbar, selectLabel, labelProp(FO_PROP_POINT_SIZE, 12, "font 14 -> 12 points")},
        {32785, Place::Toolbar, selectLabel,
         [&](DesignEditor& e) -> std::string
         {
             // Needs exactly one dialog, of the bullet class, and the label's bullet type at 1,
             // the index the hook chose in its combo.
             return dialogs.size() == 1 && Is<CFOTextBulletDlg>(dialogs[0]) &&
                            Prop(e.label, FO_PROP_BULLET_TYPE) == 1
                        ? "bullet dialog; bullet type 1 set"
                        : "";
         }},
        // The Edit menu's selections and locks.
        {32841, Place::Menu, none,
         [](DesignEditor& e) -> std::string
         { return e.Selection() == std::vector<CFODrawShape*>{e.label} ? "selects the one label" : ""; }},
        {32832, Place::Menu, none,
         [](DesignEditor& e) -> std::string
         { return e.Selection() == std::vector<CFODrawShape*>{e.link} ? "selects the one link" : ""; }},
        {32843, Place::Menu, none,
         [](DesignEditor& e) -> std::string
         {
             // The label, the screen's three rectangles and the composite make five. The
             // composite's two parts are not selected on their own, and the link must be absent.
             const auto sel = e.Selection();
             const bool shapes = sel.size() == 5 && std::find(sel.begin(), sel.end(), e.link) == sel.end();
             return shapes ? "selects the 3 rectangles, the composite and the label, not the link" : "";
         }},
        {32858, Place::Menu, none, opened(Is<CMyTestDlg>, "the value change test dialog")},
        // The View menu.
        {32771, Place::Menu, none,
         [](DesignEditor& e) -> std::string { return e.view->IsRulersShow() ? "" : "hides the rulers"; }},
        {32827, Place::Menu, [](DesignEditor& e) { e.model->SetBorderShow(TRUE); },
         [](DesignEditor& e) -> std::string
         { return e.model->IsBorderShow() ? "" : "hides the page border"; }},
        {32829, Place::Menu,
         [](DesignEditor& e) { e.model->SetSnapFlag(FO_SNAP_GRID | FO_SNAP_HELP_LINES, TRUE); },
         [](DesignEditor& e) -> std::string
         { return e.model->GetSnapFlags() == 0 ? "all eight snaps off" : ""; }},
        {32830, Place::Menu, none,
         [&](DesignEditor& e) -> std::string
         {
             // Reads the view's select-within-rectangle state, which is on only if the Options
             // dialog applied the tick the hook made on item 1004.
             return dialogs.size() == 1 && Is<COptionDlg>(dialogs[0]) && e.view->IsSelectWithinRect()
                        ? "Options dialog; \"Select within rectangle\" now on"
                        : "";
         }},
        // The canvas's context menu.
        {32819, Place::Context, selectComp, opened(Is<MBEventEditDlg2>, "the state dialog")},
        {41031, Place::Context, selectRect, opened(Is<CFOPropManagerDlg>, "the shape's property dialog")},
        // The Draw toolbar's tools and inserted controls.
        {32823, Place::Toolbar, none, tool(601, "rectangle")},
        {32824, Place::Toolbar, none, tool(602, "ellipse")},
        {32825, Place::Toolbar, none, tool(603, "polygon")},
        {32890, Place::Toolbar, none, tool(285, "move path")},
        {32859, Place::Toolbar, none, tool(287, "line")},
        {32860, Place::Toolbar, none, tool(284, "polyline")},
        {30088, Place::Toolbar, none, tool(293, "scale reference")},
        {32772, Place::Toolbar, none,
         [](DesignEditor& e) -> std::string
         {
             // Both the draw type and the custom shape id have to match before the row counts the
             // tool as armed.
             const bool armed = e.view->GetCurDrawShape() == 34 && e.view->GetCustomShapeID() == 103;
             e.view->FinishAllBox();
             return armed ? "arms custom shape 103" : "";
         }},
        {30085, Place::Toolbar, none, inserted(L"Real time chart")},
        {30086, Place::Toolbar, none, inserted(L"Grid")},
        {30087, Place::Toolbar, none,
         [](DesignEditor& e) -> std::string
         {
             // The List tool: the next click places the list with its corner at the mouse.
             const CPoint at(150, 520);
             // A press and a release at the same client point make a single click, with no drag
             // between them.
             Mouse(e.view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
             Mouse(e.view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
             AfxPumpMessages();
             const int n = e.model->GetShapeCount();
             // The placed list is expected as the model's last shape, with its top-left at the
             // canvas point converted from the click.
             CFODrawShape* last = e.model->GetShapes()->GetObject(n - 1);
             return last->GetObjectCaption() == L"List Control" &&
                            last->GetSnapRect().TopLeft() == e.view->ClientToCanvas(at)
                        ? "arms the List tool; a click places \"List Control\" at the mouse"
                        : "";
         }},
        // The Link toolbar.
        {32810, Place::Toolbar, selectRect,
         [&](DesignEditor& e) -> std::string
         {
             // Needs exactly one dialog, of the key value class, and the rectangle's name set to
             // the text the hook typed into item 1022.
             return dialogs.size() == 1 && Is<CKeyValueDlg>(dialogs[0]) && e.rect->GetObjectName() == L"Pump"
                        ? "\"Connect a parameter\"; name set to Pump"
                        : "";
         }},
        {41300, Place::Toolbar, selectRect, opened(Is<CQYRKeyValueDlg>, "the key value dialog")},
        {32856, Place::Toolbar, selectRect, opened(Is<CValueStateMgrDlg>, "the value-state dialog")},
        {30089, Place::Toolbar, selectRect, opened(Is<CVisibleExpertDlg>, "the visibility condition dialog")},
        {32831, Place::Toolbar, selectComp, opened(Is<CStateSetDlg>, "the state building dialog")},
        {30048, Place::Toolbar, none, opened(Is<CScreenSetDlg>, "the screen setting dialog")},
        // The test run from the Standard toolbar.
        {32813, Place::Toolbar, none,
         [](DesignEditor& e) -> std::string
         {
             // Counts as running only when a preview window exists and the model is out of design
             // mode. This is read before the preview is closed.
             const bool running = e.view->m_pPreviewWnd != nullptr && !e.model->IsDesignMode();
             if (e.view->m_pPreviewWnd)
             {
                 // Escape goes to the preview's client widget, so the preview closes and the
                 // remaining rows act on the design view again.
                 QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                 QApplication::sendEvent(e.view->m_pPreviewWnd->GetClientWidget(), &escape);
                 AfxPumpMessages();
             }
             return running ? "runs the screen in a window" : "";
         }},
        // The locks last: they leave shapes locked.
        {32842, Place::Menu, none,
         [](DesignEditor& e) -> std::string
         { return e.label->IsLock() ? "selects and locks the label" : ""; }},
        {32833, Place::Menu, none,
         [](DesignEditor& e) -> std::string { return e.link->IsLock() ? "selects and locks the link" : ""; }},
        {32844, Place::Menu, none,
         [](DesignEditor& e) -> std::string
         { return e.rect->IsLock() && e.comp->IsLock() ? "selects and locks the shapes" : ""; }},
    };

    // The header of a Markdown table; each row later appends its id, where it was found and what
    // it did.
    std::string table = "| id | where it is found | effect |\n|---|---|---|\n";
    for (const Row& row : rows)
    {
        // Any failure inside this iteration is labelled with the row's command id.
        SCOPED_TRACE(row.nID);
        // Activates the design view's frame again, since a dialog, popup or preview from the
        // previous row may have left another window active.
        ed.view->GetParentFrame()->ActivateFrame();
        AfxPumpMessages();
        // Runs before dialogs is cleared, so only dialogs opened by the command itself are
        // counted.
        row.arrange(ed);
        dialogs.clear();
        QString where;
        if (row.place == Place::Context)
        {
            popupChoice = row.nID;
            popupPath.clear();
            // The right click lands on the centre of the first selected shape, converted from
            // canvas to client coordinates, or at (20,500) when nothing is selected.
            CFODrawShape* at = ed.Selection().empty() ? nullptr : ed.Selection().front();
            const CPoint pt = at ? ed.view->CanvasToClient(at->GetSnapRect().CenterPoint()) : CPoint(20, 500);
            Mouse(ed.view, QEvent::MouseButtonPress, pt, Qt::RightButton, Qt::RightButton);
            Mouse(ed.view, QEvent::MouseButtonRelease, pt, Qt::RightButton, Qt::NoButton);
            AfxPumpMessages();
            where = popupPath;
        }
        else
        {
            // A menu or toolbar command must be present and enabled. It is then triggered the way
            // a click would trigger it.
            QAction* action = row.place == Place::Menu ? FindOnMenuBar(ed.Frame(), row.nID, where)
                                                       : FindOnToolBars(ed.App(), ed.Frame(), row.nID, where);
            ASSERT_NE(action, nullptr) << "not on the " << (row.place == Place::Menu ? "menus" : "toolbars");
            ASSERT_TRUE(action->isEnabled()) << where.toStdString();
            action->trigger();
            AfxPumpMessages();
        }
        // For menu and toolbar rows, where was already filled by the finder. In practice this
        // check catches a context command the popup did not offer, or offered only disabled.
        ASSERT_FALSE(where.isEmpty()) << "not on the context menu, or disabled there";
        const std::string effect = row.effect(ed);
        EXPECT_FALSE(effect.empty()) << where.toStdString();
        // Each row adds a line such as "| id | Canvas context menu > item | opens the state dialog
        // |".
        table += "| " + std::to_string(row.nID) + " | " + where.toStdString() + " | " + effect + " |\n";
    }
    // The table is printed even when rows failed EXPECT checks. Any failed ASSERT has already left
    // the test before this line.
    std::printf("%s", table.c_str());
    // Each command was one change the screen remembers.
    EXPECT_TRUE(ed.doc->IsModified());
    (void)model;
}

namespace
{
// Chooses a command on the menu bar as a person does; FALSE when it is not there or disabled.
bool ChooseOnMenuBar(CFrameWnd* frame, UINT nID)
{
    // FindOnMenuBar fills where, but it is not needed here; only finding the action and whether it
    // is enabled matter.
    QString where;
    QAction* action = FindOnMenuBar(frame, nID, where);
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    AfxPumpMessages();
    return true;
}

// File dialogs are worked by typing the name given and pressing Open; message boxes are noted.
struct OpenFileHook
{
    // The file name the next file dialog gets typed into it. Tests change it between commands.
    QString typed;
    // The folder the last file dialog started in, captured before the name is typed.
    QString folder;
    // The text of every message box, answered with OK, in the order they appeared.
    std::vector<CString> messages;
    // Handles requests that are neither message boxes nor file dialogs. When it is empty, they are
    // cancelled.
    std::function<int(const AfxModalRequest&)> other;
    // A member declared after the fields it uses through this. Members are built in declaration
    // order, so those fields exist before the hook can fire, and the hook ends when the struct
    // does.
    CModalHookScope scope{[this](const AfxModalRequest& r) -> int
                          {
                              if (r.kind == AfxModalKind::MessageBox)
                              {
                                  messages.push_back(r.strText);
                                  return IDOK;
                              }
                              if (r.kind == AfxModalKind::FileDialog)
                              {
                                  folder = FileDialogFolder(r.pFileDialog);
                                  // Returns cancel when typing the name and pressing Open did not
                                  // succeed, so the command sees the dialog as dismissed.
                                  const bool ok = TypeFileNameAndAccept(r.pFileDialog, typed);
                                  return ok ? IDOK : IDCANCEL;
                              }
                              return other ? other(r) : int(IDCANCEL);
                          }};
};

// Finds the first child whose text matches exactly. A null parent searches the top-level items,
// and nullptr comes back when nothing matches.
HTREEITEM TreeChild(CTreeCtrl& tree, HTREEITEM parent, const CString& text)
{
    for (HTREEITEM h = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); h;
         h = tree.GetNextSiblingItem(h))
        if (tree.GetItemText(h) == text)
            return h;
    return nullptr;
}

} // namespace

// File > Open File starts in the project's folder; an SVG file typed there is drawn into the open
// screen beside its shapes, which stay where they were, and one Undo takes the whole drawing out.
// A file that is no drawing says so once and leaves the screen alone; with no screen open the
// editor asks for one.
TEST(DesignCommands, AnSvgOpenedThroughFileOpenFileJoinsTheScreenAsOneUndoStep)
{
    DesignEditor ed;
    ASSERT_NE(ed.view, nullptr);
    CFODataModel* model = ed.model;
    // The position of every existing shape is recorded, to show the import moves none of them.
    std::vector<CRect> before;
    for (CFODrawShape* shape : *model->GetShapes())
        before.push_back(shape->GetSnapRect());
    // The undo count before any import. The test expects one step after a good import and none
    // after a broken one.
    const int steps = model->GetUndoHistory()->GetUndoCount();
    const QString good = ed.root.ProjectFolder("Plant") + "/two.svg";
    // Two shapes in the file. The check is only at least two, because each SVG element may become
    // more than one shape.
    WriteBytes(good, "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
                     "<rect x='10' y='10' width='50' height='30' fill='red'/>"
                     "<ellipse cx='120' cy='50' rx='30' ry='20' fill='blue'/></svg>");
    const QString broken = ed.root.ProjectFolder("Plant") + "/broken.svg";
    WriteBytes(broken, "this is <no drawing");

    OpenFileHook hook;
    hook.typed = "two.svg";
    ASSERT_TRUE(ChooseOnMenuBar(ed.Frame(), ID_FILE_OPEN));
    // The paths are compared as QDir objects rather than as strings.
    EXPECT_EQ(QDir(hook.folder), QDir(ed.root.ProjectFolder("Plant")));
    EXPECT_TRUE(hook.messages.empty());
    const int imported = model->GetShapeCount() - int(before.size());
    EXPECT_GE(imported, 2);
    // Index i still holds the same rectangle it held before, so imported shapes were appended
    // after the old ones and nothing was moved.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(model->GetShapes()->GetObject(int(i))->GetSnapRect(), before[i]) << i;
    EXPECT_EQ(model->GetUndoHistory()->GetUndoCount(), steps + 1);
    // A single Undo brings the count back to the starting number, which removes every imported
    // shape at once.
    ASSERT_TRUE(ChooseOnMenuBar(ed.Frame(), ID_EDIT_UNDO));
    EXPECT_EQ(model->GetShapeCount(), int(before.size()));

    // A broken file: the import's one message, nothing added, no step recorded.
    hook.typed = "broken.svg";
    ASSERT_TRUE(ChooseOnMenuBar(ed.Frame(), ID_FILE_OPEN));
    ASSERT_EQ(hook.messages.size(), 1u);
    EXPECT_EQ(hook.messages[0], CString(CFOPSvgConvert::FailureMessage()));
    EXPECT_EQ(model->GetShapeCount(), int(before.size()));
    // Back at the baseline count: the earlier Undo took the good import's step off, and the broken
    // file added no step of its own.
    EXPECT_EQ(model->GetUndoHistory()->GetUndoCount(), steps);

    // No screen open.
    ed.doc->SetModifiedFlag(FALSE);
    ed.doc->OnCloseDocument();
    ed.doc = nullptr;
    AfxPumpMessages();
    hook.messages.clear();
    hook.typed = "two.svg";
    ASSERT_TRUE(ChooseOnMenuBar(ed.Frame(), ID_FILE_OPEN));
    ASSERT_EQ(hook.messages.size(), 1u);
    // Only part of the message is checked, namely that it asks for a screen to be opened. The
    // typed file is never imported.
    EXPECT_GE(hook.messages[0].Find(L"open a screen"), 0) << hook.messages[0].ToUtf8();
}

// The project tree lists "system" under Scripts; a double click opens it, typed text goes in and
// File > Save writes it.
TEST(DesignCommands, TheScriptOpensFromTheProjectTreeIsEditedAndSaved)
{
    DesignEditor ed;
    ASSERT_NE(ed.view, nullptr);
    CTreeCtrl& tree = ed.Frame()->GetWorkspaceBar().GetTree();
    // The search starts under the tree's root item and finds the Scripts folder by its exact text.
    HTREEITEM scripts = TreeChild(tree, tree.GetRootItem(), L"Scripts");
    ASSERT_NE(scripts, nullptr);
    HTREEITEM system = TreeChild(tree, scripts, L"system");
    ASSERT_NE(system, nullptr);
    CRect rc;
    ASSERT_TRUE(tree.GetItemRect(system, &rc, TRUE));
    const CPoint at = rc.CenterPoint();
    // Press, release, double click, release: the event order a real double click produces.
    TreeMouse(tree, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    TreeMouse(tree, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    TreeMouse(tree, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    TreeMouse(tree, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    AfxPumpMessages();
    // Exactly one document from the script template must be open, namely the one the double click
    // opened.
    const std::vector<CDocument*> scriptsOpen = DrawApp::Docs(ed.App().m_pScriptTemplate);
    ASSERT_EQ(scriptsOpen.size(), 1u);
    CView* view = DrawApp::FirstView(scriptsOpen[0]);
    ASSERT_NE(view, nullptr);
    view->GetParentFrame()->ActivateFrame();
    view->SetFocus();
    // Each character is sent as a press and a release carrying its text. '\r' becomes the Return
    // key, and every other character uses Key_unknown, so only the text is delivered.
    for (const QChar ch : QStringLiteral("// level alarm\r"))
    {
        QKeyEvent press(QEvent::KeyPress, ch == u'\r' ? Qt::Key_Return : Qt::Key_unknown, Qt::NoModifier,
                        QString(ch));
        QApplication::sendEvent(view->GetWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, ch == u'\r' ? Qt::Key_Return : Qt::Key_unknown, Qt::NoModifier,
                          QString(ch));
        QApplication::sendEvent(view->GetWidget(), &release);
    }
    AfxPumpMessages();
    EXPECT_TRUE(scriptsOpen[0]->IsModified());
    ASSERT_TRUE(ChooseOnMenuBar(ed.Frame(), ID_FILE_SAVE));
    EXPECT_FALSE(scriptsOpen[0]->IsModified());
    // The file is read back from disk, to show the save wrote the typed line and did not just
    // clear the flag.
    const QByteArray saved = ReadBytes(ed.root.ProjectFolder("Plant") + "/ScriptFiles/system.uscp");
    EXPECT_TRUE(
        QString::fromUtf16(reinterpret_cast<const char16_t*>(saved.constData() + 2), (saved.size() - 2) / 2)
            .contains(QStringLiteral("// level alarm")));
}

// The new-screen name box opens on the screen over the frame, also when the frame stands partly
// off the screen's left edge.
TEST(DesignCommands, TheNewScreenNameBoxOpensOnTheScreen)
{
    DesignEditor ed;
    ASSERT_NE(ed.view, nullptr);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // x = 0 has the frame fully on the screen; x = -300 puts its left 300 pixels past the screen's
    // left edge.
    for (int x : {0, -300})
    {
        SCOPED_TRACE(x);
        ed.Frame()->GetWidget()->move(x, 0);
        AfxPumpMessages();
        QRect shown;
        OpenFileHook hook;
        // The name box's frame geometry is noted and the box is cancelled. A null rectangle
        // afterwards means the box never opened.
        hook.other = [&](const AfxModalRequest& r) -> int
        {
            if (dynamic_cast<CMyRenameDlg*>(r.pDialog))
                shown = r.pDialog->GetWidget()->frameGeometry();
            return IDCANCEL;
        };
        ASSERT_TRUE(ChooseOnMenuBar(ed.Frame(), 30052));
        ASSERT_FALSE(shown.isNull());
        // The name box's whole frame, title bar included, has to lie inside the screen's available
        // area.
        EXPECT_TRUE(screen->availableGeometry().contains(shown)) << shown.x() << "," << shown.y();
    }
}

// The Options dialog's choices take effect: new shapes with default ports again, moves kept on the
// page, a composite tracked as one rectangle, a rubber band that takes only what lies inside it.
TEST(DesignCommands, TheOptionsChoicesTakeEffect)
{
    DesignEditor ed;
    ASSERT_NE(ed.view, nullptr);
    CQYRDrawView* view = ed.view;
    // Arms the toolbar tool with id 32823, then presses at from, moves in four equal steps and
    // releases at to. For (700,450) to (760,490), the moves land on (715,460), (730,470),
    // (745,480) and (760,490). The new shape is returned only when exactly one shape was added,
    // and it is taken from index n.
    const auto drawRect = [&](CPoint from, CPoint to) -> CFODrawShape*
    {
        QString where;
        QAction* tool = FindOnToolBars(ed.App(), ed.Frame(), 32823, where);
        if (!tool)
            return nullptr;
        tool->trigger();
        AfxPumpMessages();
        const int n = ed.model->GetShapeCount();
        Mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            Mouse(view, QEvent::MouseMove, from + CPoint((to.x - from.x) * i / 4, (to.y - from.y) * i / 4),
                  Qt::NoButton, Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        AfxPumpMessages();
        return ed.model->GetShapeCount() == n + 1 ? ed.model->GetShapes()->GetObject(n) : nullptr;
    };
    // Drags the composite 10 pixels right and down, and counts the tracking rectangles while the
    // button is still held. Each call moves the composite by (10,10).
    const auto trackRects = [&]
    {
        ed.Select({ed.comp});
        const CPoint at = view->CanvasToClient(ed.comp->GetSnapRect().CenterPoint());
        Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Mouse(view, QEvent::MouseMove, at + CPoint(10, 10), Qt::NoButton, Qt::LeftButton);
        const size_t n = view->GetMoveTrackRects().size();
        Mouse(view, QEvent::MouseButtonRelease, at + CPoint(10, 10), Qt::LeftButton, Qt::NoButton);
        AfxPumpMessages();
        return n;
    };

    // A new rectangle as the model makes one for the toolbox or the canvas.
    const auto newRect = [&]
    {
        // The shape comes straight from the model's factory, without being inserted, so its port
        // count shows the defaults new shapes get.
        CRect rc(700, 450, 760, 490);
        return CFOShapePtr<CFODrawShape>::Adopt(ed.model->DoCreateShapeByType(FO_COMP_RECTANGLE, rc, L""));
    };
    // As the editor starts: no default ports, tracking of each child.
    EXPECT_EQ(newRect()->GetPortCount(), 0);
    EXPECT_NE(drawRect(CPoint(700, 450), CPoint(760, 490)), nullptr);
    EXPECT_EQ(trackRects(), 2u);

    OpenFileHook hook;
    hook.other = [](const AfxModalRequest& r) -> int
    {
        if (!dynamic_cast<COptionDlg*>(r.pDialog))
            return IDCANCEL;
        // Item 1001 is unticked and items 1002 to 1004 are ticked, then the dialog is accepted.
        // The checks after it show what those choices changed.
        for (int id : {1001, 1002, 1003, 1004})
            static_cast<CButton*>(r.pDialog->GetDlgItem(id))
                ->SetCheck(id == 1001 ? BST_UNCHECKED : BST_CHECKED);
        return IDOK;
    };
    ASSERT_TRUE(ChooseOnMenuBar(ed.Frame(), 32830));

    // From 0 ports to 4, and from one tracking rectangle per child (2) to a single one for the
    // composite.
    EXPECT_EQ(newRect()->GetPortCount(), 4);
    EXPECT_EQ(trackRects(), 1u);
    // A drag far past the page's left and top edge stops at the edge.
    ed.Select({ed.rect});
    const CPoint at = view->CanvasToClient(ed.rect->GetSnapRect().CenterPoint());
    Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // Drags the rectangle 200 pixels left and 200 up from its centre, enough to pass the page's
    // top-left corner.
    Mouse(view, QEvent::MouseMove, at - CPoint(200, 200), Qt::NoButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, at - CPoint(200, 200), Qt::LeftButton, Qt::NoButton);
    AfxPumpMessages();
    const CRect page = ed.model->GetPagePosition();
    EXPECT_GE(ed.rect->GetDrawRect().left, page.left);
    EXPECT_GE(ed.rect->GetDrawRect().top, page.top);
    // A rubber band over half of the composite takes nothing.
    view->ClearSelection();
    const CRect comp = ed.comp->GetSnapRect();
    // The band starts 10 units above and left of the composite and ends 10 units below it, at its
    // centre x, so it covers only the left half.
    const CPoint from = view->CanvasToClient(CPoint(comp.left - 10, comp.top - 10));
    const CPoint to = view->CanvasToClient(CPoint(comp.CenterPoint().x, comp.bottom + 10));
    Mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    AfxPumpMessages();
    EXPECT_EQ(view->GetSelectCount(), 0);
    // The Options choice was stored in the global data the editor shares. It is set back so later
    // tests start with children tracked one by one.
    gfxData.m_bSimpleTrackComposite = FALSE;
}

// The property editor shows the chart's own described property (its points, 15009) as a row whose
// tooltip is the description, and the help line shows the description while the row has the focus;
// a changed value goes to the chart and not to another selected shape that lacks the property.
// (This editor's menus leave the property editor out; the command is sent to the view.)
TEST(DesignCommands, ThePropertyEditorShowsTheChartPointsDescription)
{
    DesignEditor ed;
    ASSERT_NE(ed.view, nullptr);
    QString where;
    // The chart is inserted through its toolbar button, which the table shows adds "Real time
    // chart".
    QAction* chart = FindOnToolBars(ed.App(), ed.Frame(), 30085, where);
    ASSERT_NE(chart, nullptr);
    chart->trigger();
    AfxPumpMessages();
    CFODrawShape* shape = nullptr;
    // The last shape of type 632 is kept, which is the chart just inserted.
    for (CFODrawShape* s : *ed.model->GetShapes())
        if (s->GetType() == 632)
            shape = s;
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(shape->FindProperty(15009), nullptr);
    const CString description = FOGetPropDescription(15009);
    ASSERT_EQ(description, CString(L"P_CHART_POINTS: Chart Points : CString"));
    // The rectangle is selected together with the chart. It lacks property 15009, so the test can
    // show an edited value reaches only the chart.
    ed.Select({shape, ed.rect});

    QString tip;
    CString helpBefore, helpAfter, label;
    OpenFileHook hook;
    hook.other = [&](const AfxModalRequest& r) -> int
    {
        auto* dlg = dynamic_cast<CFOPropManagerDlg*>(r.pDialog);
        CWnd* points = dlg ? dlg->GetDlgItem(15009) : nullptr;
        if (!points)
            return IDCANCEL;
        // The tooltip and the help line are read before the row gets focus. The help line has to
        // be empty at that point.
        tip = points->GetWidget()->toolTip();
        dlg->GetDlgItemText(CFOPropHelpLine::IDC_PROP_HELP, helpBefore);
        points->GetWidget()->setFocus();
        // The focus-in event is sent directly, because setFocus alone delivers no focus event
        // while the dialog's window is not active.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(points->GetWidget(), &in);
        dlg->GetDlgItemText(CFOPropHelpLine::IDC_PROP_HELP, helpAfter);
        // The row's text is changed before OK, so the dialog applies it to the selection when it
        // closes.
        dlg->SetDlgItemText(15009, L"Level,0,100,FF0000");
        return IDOK;
    };
    // Sent by id straight to the view, since neither the frame's menus nor the canvas menu carry
    // this command.
    ed.view->SendMessage(WM_COMMAND, 32837, 0);
    AfxPumpMessages();
    EXPECT_EQ(tip, QString::fromWCharArray(description.GetString()));
    EXPECT_TRUE(helpBefore.IsEmpty());
    EXPECT_EQ(helpAfter, description);
    CString value;
    EXPECT_TRUE(shape->GetPropStringValue(value, 15009));
    EXPECT_EQ(value, CString(L"Level,0,100,FF0000"));
    // The rectangle still has no such property after OK; the value went to the chart only.
    EXPECT_EQ(ed.rect->FindProperty(15009), nullptr);
    // The label is the part between the first and second colon with the spaces trimmed:
    // "P_CHART_POINTS: Chart Points : CString" gives "Chart Points".
    EXPECT_EQ(CFOPropHelpLine::LabelOf(description), CString(L"Chart Points"));
}

// An SVG file dragged from the desktop and dropped on the screen is imported into it as one undo
// step.
TEST(DesignCommands, AnSvgDroppedOnTheScreenIsImportedIntoIt)
{
    DesignEditor ed;
    ASSERT_NE(ed.view, nullptr);
    const QString svg = ed.root.ProjectFolder("Plant") + "/dropped.svg";
    WriteBytes(svg, "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                    "<rect x='10' y='10' width='50' height='30' fill='red'/>"
                    "<ellipse cx='70' cy='60' rx='20' ry='10' fill='blue'/></svg>");
    const int n = ed.model->GetShapeCount();
    const int steps = ed.model->GetUndoHistory()->GetUndoCount();
    // While the hook lives, any message box the import raises is recorded instead of blocking. The
    // test expects none.
    OpenFileHook hook;
    QMimeData mime;
    // The drag carries a single local file URL, as a drag from the desktop would.
    mime.setUrls({QUrl::fromLocalFile(svg)});
    QWidget* target = ed.view->GetClientWidget();
    const QPointF at(300, 450);
    // The enter event comes first, at the same client point, and the drop follows it. Both are
    // delivered synchronously to the canvas's client widget.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    AfxPumpMessages();
    EXPECT_TRUE(hook.messages.empty());
    // At least two new shapes and exactly one new undo step. One Undo then removes them all.
    EXPECT_GE(ed.model->GetShapeCount(), n + 2);
    EXPECT_EQ(ed.model->GetUndoHistory()->GetUndoCount(), steps + 1);
    ASSERT_TRUE(ChooseOnMenuBar(ed.Frame(), ID_EDIT_UNDO));
    EXPECT_EQ(ed.model->GetShapeCount(), n);
}
