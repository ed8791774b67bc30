// The design view's commands as a user reaches them: each is looked up on the real menu bar, the
// real toolbars or the canvas's context menu of the editor's frame (never sent by its id), chosen,
// and its effect on the screen read back. The table the test prints is the list of where each
// command stands and what it did.
#include "EditorAppSupport.h"

#include "behaviour/KeyValueDlg.h"
#include "behaviour/ShapeChooserDlgs.h"
#include "behaviour/StateSetDlgs.h"
#include "behaviour/VisibleExpertDlg.h"
#include "editor/EditorDialogs.h"
#include "editor/KeyValueDlg.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FODataModel.h"
#include "figkit/FOGlobalData.h"
#include "figkit/FOLinkShape.h"
#include "figkit/FOPropEditDlgs.h"
#include "figkit/FORectShape.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "foundation/MyDrawWnd.h"
#include "mfc/ButtonCtl.h"
#include "mfc/ComboBoxCtl.h"
#include "mfc/Menu.h"
#include "support/ModalHook.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>

#include <cstdio>
#include <functional>
#include <typeinfo>

using namespace edapp_test;

namespace
{
QString Plain(QString text)
{
    return text.remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
}

// A menu of the menu bar, opened as a person opens it (its items updated first), searched for the
// command; the path of menu texts to it.
QAction* FindInMenu(QMenu* menu, UINT nID, const QString& path, QString& found)
{
    Q_EMIT menu->aboutToShow();
    for (QAction* a : menu->actions())
    {
        if (a->menu())
        {
            if (QAction* sub = FindInMenu(a->menu(), nID, path + " > " + Plain(a->text()), found))
                return sub;
        }
        else if (!a->isSeparator() && a->data().toUInt() == nID)
        {
            found = path + " > " + Plain(a->text());
            return a;
        }
    }
    return nullptr;
}

QAction* FindOnMenuBar(CFrameWnd* frame, UINT nID, QString& found)
{
    auto* main = qobject_cast<QMainWindow*>(frame->GetWidget());
    for (QAction* top : main ? main->menuBar()->actions() : QList<QAction*>())
        if (top->menu())
            if (QAction* a = FindInMenu(top->menu(), nID, Plain(top->text()), found))
                return a;
    return nullptr;
}

// The button of the command on a shown toolbar of the frame, its state as the update handlers left
// it.
QAction* FindOnToolBars(CQYRDrawApp& app, CFrameWnd* frame, UINT nID, QString& found)
{
    app.OnIdle(0);
    auto* main = qobject_cast<QMainWindow*>(frame->GetWidget());
    for (QToolBar* bar : main ? main->findChildren<QToolBar*>() : QList<QToolBar*>())
    {
        if (!bar->isVisible())
            continue;
        for (QAction* a : bar->actions())
            if (a->data().toUInt() == nID && !a->isSeparator())
            {
                found = bar->windowTitle() + " toolbar: " + a->toolTip();
                return a;
            }
    }
    return nullptr;
}

// Where a command stands in the canvas's context menu (empty when not there or disabled); a
// submenu is opened (its items updated by their owner) before it is read.
QString FindInPopup(HMENU hMenu, UINT nID, const QString& path, HWND hOwner)
{
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
    {
        wchar_t text[256] = {};
        ::GetMenuStringW(hMenu, UINT(i), text, 255, MF_BYPOSITION);
        if (HMENU sub = ::GetSubMenu(hMenu, i))
        {
            ::SendMessageW(hOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(i, 0));
            const QString inner =
                FindInPopup(sub, nID, path + " > " + Plain(QString::fromWCharArray(text)), hOwner);
            if (!inner.isEmpty())
                return inner;
        }
        else if (::GetMenuItemID(hMenu, i) == nID &&
                 !(::GetMenuState(hMenu, nID, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)))
            return path + " > " + Plain(QString::fromWCharArray(text));
    }
    return QString();
}

void Mouse(CView* view, QEvent::Type type, CPoint pt, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QWidget* w = view->GetClientWidget();
    const QPointF local(pt.x, pt.y);
    QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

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
    InstallRoot root;
    std::unique_ptr<DrawApp> draw;
    CQYRDrawDoc* doc = nullptr;
    CQYRDrawView* view = nullptr;
    CFODataModel* model = nullptr;
    CFODrawShape* rect = nullptr;
    CFOPSimpleLabelShape* label = nullptr;
    CFOLinkShape* link = nullptr;
    CFOCompositeShape* comp = nullptr;

    DesignEditor()
    {
        root.AddProject("Plant", {"Main.xdg"});
        {
            DrawApp maker(root, {});
            EXPECT_TRUE(maker.Start());
            EXPECT_TRUE(WriteScreen(maker.app, Screen(), 3));
        }
        draw = std::make_unique<DrawApp>(root, std::vector<std::string>{root.ProjectFile("Plant").toStdString()});
        EXPECT_TRUE(draw->Start());
        Frame()->MoveWindow(0, 0, 1200, 800);
        Frame()->ShowWindow(SW_SHOW);
        Frame()->GetWidget()->activateWindow();
        AfxPumpMessages();
        doc = dynamic_cast<CQYRDrawDoc*>(App().OpenDocumentFile(ToCString(Screen())));
        AfxPumpMessages();
        view = dynamic_cast<CQYRDrawView*>(DrawApp::FirstView(doc));
        if (!view)
            return;
        model = view->GetCurrentModel();
        rect = model->GetShapes()->GetObject(0);
        label = new CFOPSimpleLabelShape;
        CRect rc(100, 300, 220, 330);
        label->Create(rc, L"Tank level");
        label->PutPropValue(FO_PROP_POINT_SIZE, FO_VALUE::MakeInt(12));
        model->InsertShape(label);
        link = new CFOLinkShape;
        const POINT points[] = {{300, 300}, {420, 340}};
        link->Create(points, 2, nullptr, nullptr);
        model->InsertShape(link);
        comp = new CFOCompositeShape;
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
        if (doc)
            doc->SetModifiedFlag(FALSE);
    }
    QString Screen() const { return root.ProjectFolder("Plant") + "/XdgFiles/Main.xdg"; }
    CQYRDrawApp& App() { return draw->app; }
    CDrawMainFrame* Frame() { return draw->Frame(); }
    void Select(std::initializer_list<CFODrawShape*> shapes)
    {
        view->ClearSelection();
        for (CFODrawShape* s : shapes)
            view->SelectShape(s);
    }
    std::vector<CFODrawShape*> Selection()
    {
        std::vector<CFODrawShape*> list;
        for (CFODrawShape* s : view->GetSelectShapes())
            list.push_back(s);
        return list;
    }
};

enum class Place
{
    Menu,
    Toolbar,
    Context,
};

struct Row
{
    UINT nID;
    Place place;
    std::function<void(DesignEditor&)> arrange;
    // The effect, in words, when it took place; an empty text when it did not.
    std::function<std::string(DesignEditor&)> effect;
};

template <class T> bool Is(const std::string& name)
{
    return name == typeid(T).name();
}
} // namespace

TEST(DesignCommands, EveryCommandIsFoundOnItsMenuOrToolbarAndDoesWhatItSays)
{
    DesignEditor ed;
    ASSERT_NE(ed.view, nullptr);
    CFODataModel* model = ed.model;
    // Dialogs: their class is noted; the Options dialog gets "Select within rectangle" ticked, the
    // bullet dialog a bullet, "Connect a parameter" a name; the others are cancelled.
    std::vector<std::string> dialogs;
    UINT popupChoice = 0;
    QString popupPath;
    CModalHookScope hook(
        [&](const AfxModalRequest& r) -> int
        {
            if (r.kind == AfxModalKind::PopupMenu)
            {
                popupPath = FindInPopup(r.hMenu, popupChoice, "Canvas context menu",
                                        r.pParent ? r.pParent->m_hWnd : nullptr);
                return popupPath.isEmpty() ? 0 : int(popupChoice);
            }
            if (r.kind != AfxModalKind::Dialog || !r.pDialog)
                return IDCANCEL;
            dialogs.push_back(typeid(*r.pDialog).name());
            if (dynamic_cast<COptionDlg*>(r.pDialog))
            {
                auto* box = static_cast<CButton*>(r.pDialog->GetDlgItem(1004));
                box->SetCheck(BST_CHECKED);
                return IDOK;
            }
            if (dynamic_cast<CFOTextBulletDlg*>(r.pDialog))
            {
                static_cast<CComboBox*>(r.pDialog->GetDlgItem(FO_PROP_BULLET_TYPE))->SetCurSel(1);
                return IDOK;
            }
            if (dynamic_cast<CKeyValueDlg*>(r.pDialog))
            {
                r.pDialog->SetDlgItemText(1022, L"Pump");
                return IDOK;
            }
            return IDCANCEL;
        });
    const auto opened = [&](auto isClass, const char* what)
    {
        return [isClass, what, &dialogs](DesignEditor&) -> std::string
        { return dialogs.size() == 1 && isClass(dialogs[0]) ? std::string("opens ") + what : std::string(); };
    };
    const auto tool = [](UINT nType, const char* what)
    {
        return [nType, what](DesignEditor& e) -> std::string
        {
            const bool armed = e.view->GetCurDrawShape() == nType;
            e.view->FinishAllBox();
            return armed ? std::string("arms the ") + what + " tool" : std::string();
        };
    };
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
    const auto labelProp = [](int nPropId, double value, const char* what)
    {
        return [=](DesignEditor& e) -> std::string
        { return Prop(e.label, nPropId) == value ? std::string(what) : std::string(); };
    };

    const Row rows[] = {
        // The Font toolbar, on the label (12 points, weight 400).
        {32804, Place::Toolbar, selectLabel, labelProp(FO_PROP_WEIGHT, 700, "weight 400 -> 700")},
        {32805, Place::Toolbar, selectLabel, labelProp(FO_PROP_ITALIC, 1, "italic on")},
        {32781, Place::Toolbar, selectLabel, labelProp(FO_PROP_UNDERLINE, 1, "underline on")},
        {32784, Place::Toolbar, selectLabel, labelProp(FO_PROP_TEXT_HALIGN, 2, "horizontal alignment 2 (right)")},
        {32782, Place::Toolbar, selectLabel, labelProp(FO_PROP_TEXT_HALIGN, 0, "horizontal alignment 0 (left)")},
        {32783, Place::Toolbar, selectLabel, labelProp(FO_PROP_TEXT_HALIGN, 1, "horizontal alignment 1 (centre)")},
        {32820, Place::Toolbar, selectLabel, labelProp(FO_PROP_TEXT_VALIGN, 0, "vertical alignment 0 (top)")},
        {32821, Place::Toolbar, selectLabel, labelProp(FO_PROP_TEXT_VALIGN, 2, "vertical alignment 2 (bottom)")},
        {32822, Place::Toolbar, selectLabel, labelProp(FO_PROP_TEXT_VALIGN, 1, "vertical alignment 1 (middle)")},
        {32786, Place::Toolbar, selectLabel, labelProp(FO_PROP_POINT_SIZE, 14, "font 12 -> 14 points")},
        {32787, Place::Toolbar, selectLabel, labelProp(FO_PROP_POINT_SIZE, 12, "font 14 -> 12 points")},
        {32785, Place::Toolbar, selectLabel,
         [&](DesignEditor& e) -> std::string
         {
             return dialogs.size() == 1 && Is<CFOTextBulletDlg>(dialogs[0]) && Prop(e.label, FO_PROP_BULLET_TYPE) == 1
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
             const auto sel = e.Selection();
             const bool shapes = sel.size() == 5 && std::find(sel.begin(), sel.end(), e.link) == sel.end();
             return shapes ? "selects the 3 rectangles, the composite and the label, not the link" : "";
         }},
        {32858, Place::Menu, none, opened(Is<CMyTestDlg>, "the value change test dialog")},
        // The View menu.
        {32771, Place::Menu, none,
         [](DesignEditor& e) -> std::string { return e.view->IsRulersShow() ? "" : "hides the rulers"; }},
        {32827, Place::Menu,
         [](DesignEditor& e) { e.model->SetBorderShow(TRUE); },
         [](DesignEditor& e) -> std::string { return e.model->IsBorderShow() ? "" : "hides the page border"; }},
        {32829, Place::Menu,
         [](DesignEditor& e) { e.model->SetSnapFlag(FO_SNAP_GRID | FO_SNAP_HELP_LINES, TRUE); },
         [](DesignEditor& e) -> std::string { return e.model->GetSnapFlags() == 0 ? "all eight snaps off" : ""; }},
        {32830, Place::Menu, none,
         [&](DesignEditor& e) -> std::string
         {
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
             const bool armed = e.view->GetCurDrawShape() == 34 && e.view->GetCustomShapeID() == 103;
             e.view->FinishAllBox();
             return armed ? "arms custom shape 103" : "";
         }},
        {30085, Place::Toolbar, none, inserted(L"Real time chart")},
        {30086, Place::Toolbar, none, inserted(L"Grid")},
        {30087, Place::Toolbar, none, inserted(L"List Control")},
        // The Link toolbar.
        {32810, Place::Toolbar, selectRect,
         [&](DesignEditor& e) -> std::string
         {
             return dialogs.size() == 1 && Is<CKeyValueDlg>(dialogs[0]) && e.rect->GetObjectName() == L"Pump"
                        ? "\"Connect a parameter\"; name set to Pump"
                        : "";
         }},
        {41300, Place::Toolbar, selectRect, opened(Is<CQYRKeyValueDlg>, "the key value dialog")},
        {32856, Place::Toolbar, selectRect, opened(Is<CValueStateMgrDlg>, "the value-state dialog")},
        {30089, Place::Toolbar, selectRect, opened(Is<CVisibleExpertDlg>, "the visibility condition dialog")},
        {32831, Place::Toolbar, selectComp, opened(Is<CStateSetDlg>, "the state building dialog")},
        // The test run from the Standard toolbar.
        {32813, Place::Toolbar, none,
         [](DesignEditor& e) -> std::string
         {
             const bool running = e.view->m_pPreviewWnd != nullptr && !e.model->IsDesignMode();
             if (e.view->m_pPreviewWnd)
             {
                 QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                 QApplication::sendEvent(e.view->m_pPreviewWnd->GetClientWidget(), &escape);
                 AfxPumpMessages();
             }
             return running ? "runs the screen in a window" : "";
         }},
        // The locks last: they leave shapes locked.
        {32842, Place::Menu, none,
         [](DesignEditor& e) -> std::string { return e.label->IsLock() ? "selects and locks the label" : ""; }},
        {32833, Place::Menu, none,
         [](DesignEditor& e) -> std::string { return e.link->IsLock() ? "selects and locks the link" : ""; }},
        {32844, Place::Menu, none,
         [](DesignEditor& e) -> std::string
         {
             return e.rect->IsLock() && e.comp->IsLock() ? "selects and locks the shapes" : "";
         }},
    };

    std::string table = "| id | where it is found | effect |\n|---|---|---|\n";
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.nID);
        ed.view->GetParentFrame()->ActivateFrame();
        AfxPumpMessages();
        row.arrange(ed);
        dialogs.clear();
        QString where;
        if (row.place == Place::Context)
        {
            popupChoice = row.nID;
            popupPath.clear();
            CFODrawShape* at = ed.Selection().empty() ? nullptr : ed.Selection().front();
            const CPoint pt = at ? ed.view->CanvasToClient(at->GetSnapRect().CenterPoint()) : CPoint(20, 500);
            Mouse(ed.view, QEvent::MouseButtonPress, pt, Qt::RightButton, Qt::RightButton);
            Mouse(ed.view, QEvent::MouseButtonRelease, pt, Qt::RightButton, Qt::NoButton);
            AfxPumpMessages();
            where = popupPath;
        }
        else
        {
            QAction* action = row.place == Place::Menu ? FindOnMenuBar(ed.Frame(), row.nID, where)
                                                       : FindOnToolBars(ed.App(), ed.Frame(), row.nID, where);
            ASSERT_NE(action, nullptr) << "not on the " << (row.place == Place::Menu ? "menus" : "toolbars");
            ASSERT_TRUE(action->isEnabled()) << where.toStdString();
            action->trigger();
            AfxPumpMessages();
        }
        ASSERT_FALSE(where.isEmpty()) << "not on the context menu, or disabled there";
        const std::string effect = row.effect(ed);
        EXPECT_FALSE(effect.empty()) << where.toStdString();
        table += "| " + std::to_string(row.nID) + " | " + where.toStdString() + " | " + effect + " |\n";
    }
    std::printf("%s", table.c_str());
    // Each command was one change the screen remembers.
    EXPECT_TRUE(ed.doc->IsModified());
    (void)model;
}
