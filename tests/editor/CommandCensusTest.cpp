// The census of every command the editor shows: each item of the menu bar, of the canvas's pop-up
// menu (a right-click on the selection, or on empty canvas) and each button of the toolbars, in six
// selection states made with the mouse (nothing; a rectangle; a pipe; a label; two shapes; a
// group). Each item's state is read through the update handlers as a person opening the menu sees
// it; an enabled one is chosen (menus and buttons triggered, the pop-up answered with it), every
// dialog and box cancelled through the modal hook, and what changed is written down: the undo
// step, the modified flag, the selection, the shapes, the views and windows, the check, the
// dialogs. The screen is reopened fresh whenever a command changed anything, so each is judged
// alone. What none of the six states has (a step to redo, a snap line, a second window, a locked
// shape, a zoom other than 100%, a closed screen or project) an item gets from its own set-up, made
// the same way in one state's case, and there it must act. The table goes to stdout and to
// command-census-<state>.md beside the build; a command that is greyed where it should act, acts on
// nothing, or acts in no state and after no set-up, fails the case unless one of the lists below
// names it: allowed in a state (with the reason it cannot act there), cannot act anywhere (with the
// reason), pending (being fixed now) or found and not yet fixed.
//
// Runs under the offscreen platform (CI) and on a real X server:
//   QT_QPA_PLATFORM=xcb DISPLAY=:18 build-asan/tests/editor/test_census
#include "EditorAppSupport.h"

#include "editor/MyToolBoxWnd.h"
#include "figkit/FOAction.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FODataModel.h"
#include "figkit/FOLinkShape.h"
#include "figkit/FOToolBoxPage.h"
#include "figkit/FOToolBoxWnd.h"
#include "mfc/Dialog.h"
#include "mfc/File.h"
#include "mfc/Menu.h"
#include "mfc/OleDragDrop.h"
#include "support/ModalHook.h"
#include "symbols/LinkOpener.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QDockWidget>
#include <QFileInfo>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>

using namespace edapp_test;

namespace
{
enum class State
{
    Nothing,
    Rectangle,
    Pipe,
    Label,
    TwoShapes,
    Group,
};
const char* Name(State s)
{
    static const char* const names[] = {"nothing", "rectangle", "pipe", "label", "two shapes", "group"};
    return names[int(s)];
}

// What a command needs to act; where a state lacks it, greyed is right.
enum class Need
{
    Always,
    Selection, // one shape or more
    OneShape,  // exactly one shape
    TwoShapes, // two or more
    Group,     // a group selected
    UndoStep,  // a step to undo (only the group state has one: the Group that made it)
    SnapOn,    // a snap feature switched on in the screen
    Shadow,    // a selected shape that draws a shadow (lines and groups draw none)
    Link,      // a link (connector) shown on the screen
    SetUp,     // what none of the six states has: the item's own set-up below gives it
};

const std::map<UINT, Need>& Needs()
{
    static const std::map<UINT, Need> needs = []
    {
        std::map<UINT, Need> m;
        for (UINT id : {57635u, 57634u, 57632u, 37000u, // Cut, Copy, Delete
                        32804u, 32805u, 32781u, 32782u, 32783u, 32784u, 32820u, 32821u, 32822u,
                        32785u, 32786u, 32787u, // the Font bar
                        32788u, 32806u, 32807u, 32808u, 32809u, 32793u, 32794u, 32795u, 32796u,
                        32797u, 32810u, 41300u, 32856u, 30089u, 41137u, 32837u, 32836u,  // the Link bar
                        32873u, 32874u, 32875u, 32876u, 32877u, 32878u, 41031u,          // Properties
                        32879u,                                                          // Layer... (order)
                        35339u, 35340u, 35341u, 35342u, 35343u, 35344u, 35350u, 35351u}) // Layout
            m[id] = Need::Selection;
        for (UINT id : {30089u, 32856u, 41137u, 32877u})
            m[id] = Need::OneShape; // Visible Set, Value Change Animate, Event Link, Position and Size
        for (UINT id : {35328u, 35330u, 35331u, 35332u, 35333u, 35334u, 35335u, 35336u, 35337u, 35338u})
            m[id] = Need::TwoShapes; // Group, the Align bar
        for (UINT id : {35329u, 32831u, 32819u})
            m[id] = Need::Group; // UnGroup, Multiple States, State...
        m[57643] = Need::UndoStep;
        m[32829] = Need::SnapOn; // Hide all default snap feature
        m[32878] = Need::Shadow; // Shadow...
        for (UINT id : {32832u, 32833u})
            m[id] = Need::Link; // Select all Links, Lock All Links
        for (UINT id :
             {57644u, 32870u, 32871u, 32872u, 32845u, 32846u, 33040u, 57616u, 31063u, 35344u, 35347u})
            m[id] = Need::SetUp; // Redo, the Snap Lines, Next/Previous window, the recent project and file,
                                 // Delete Point, Unlock, Zoom 100%
        return m;
    }();
    return needs;
}

// What the screen holds in the state, beside the selection; the same in every run, so that each
// state's case can tell where else an item has what it needs.
struct Facts
{
    bool undoable = false;
    bool snapOn = false;
    bool link = false;
    bool operator==(const Facts&) const = default;
};

Facts Expected(State s)
{
    return {s == State::Group, true, false};
}

bool ShouldAct(UINT id, State s)
{
    const Facts facts = Expected(s);
    const auto it = Needs().find(id);
    switch (it == Needs().end() ? Need::Always : it->second)
    {
    case Need::Always:
        return true;
    case Need::Selection:
        return s != State::Nothing;
    case Need::OneShape:
        return s != State::Nothing && s != State::TwoShapes;
    case Need::TwoShapes:
        return s == State::TwoShapes;
    case Need::Group:
        return s == State::Group;
    case Need::UndoStep:
        return facts.undoable;
    case Need::SnapOn:
        return facts.snapOn;
    case Need::Shadow:
        return s == State::Rectangle || s == State::Label || s == State::TwoShapes;
    case Need::Link:
        return facts.link;
    case Need::SetUp:
        return false;
    }
    return true;
}

// Not chosen: what it does ends the census with the program.
const std::map<UINT, const char*> kNotTried = {
    {57665, "Exit ends the program"},
};

// Enabled where it cannot act: (id, state or -1 for every state) -> why not there. Each of these acts
// in another state or after its set-up.
const std::map<std::pair<UINT, int>, const char*> kAllowed = {
    {{33040, -1}, "the first recent project is the one open: choosing it keeps it"},
    {{57616, -1}, "the first recent file is the screen open: choosing it keeps it in front"},
    {{32841, int(State::Label)}, "the one label is already the selection"},
    // A group stands where its members stood: when the state is made anew it may stand in front already.
    {{35339, int(State::Group)}, "the group made anew may stand in front already (greyed then)"},
    {{35341, int(State::Group)}, "the group made anew may stand in front already (greyed then)"},
    // A well's face holds the value of the first selected shape (with nothing selected, the canvas's
    // colour): pressed, it gives every selected shape the value it has. It acts where two shapes differ.
    {{32788, -1}, "the Font Colour face holds the selection's own colour"},
    {{32794, -1}, "the Line Width face holds the selection's own width"},
    {{32796, -1}, "the Line Style face holds the selection's own style"},
    {{32807, -1}, "the Line Colour face holds the selection's own colour"},
    {{32809, -1}, "the Fill Colour face holds the selection's (or the canvas's) own colour"},
    // A shape's text stands centred and in the middle of its box until it is aligned otherwise.
    {{32783, -1}, "the text is centred already: Centre keeps it"},
    {{32822, -1}, "the text stands in the middle already: Align Middle keeps it"},
};

// Items that cannot act in any state, with the reason; none today.
const std::map<UINT, const char*> kCannotAct = {};

// Known dead commands being fixed elsewhere now; this list empties as their work lands.
// (id, state or -1 for every state) -> what is wrong.
const std::map<std::pair<UINT, int>, const char*> kPendingFixes = {};

// Dead commands this census found that no one is fixing yet; each is a fault to fix, listed so that
// the census guards everything else meanwhile. (id, state or -1) -> what is wrong and where.
const std::map<std::pair<UINT, int>, const char*> kFoundNotYetFixed = {};

const char* Listed(const std::map<std::pair<UINT, int>, const char*>& list, UINT id, State s)
{
    for (int key : {int(s), -1})
        if (auto it = list.find({id, key}); it != list.end())
            return it->second;
    return nullptr;
}

enum class Place
{
    Menu,
    Popup,
    Toolbar,
};

struct Item
{
    Place place;
    UINT id;
    QString caption;
    QString where;
    bool enabled = false;
    bool checked = false;
    UINT well = 0;        // a drop well's id (a colour, line width or line style on the Font bar)
    bool chooser = false; // the well's list (its arrow) rather than its face
};

// The state of the editor that a command may change, taken before and after it.
struct Snapshot
{
    bool projectOpen = false;
    int documents = 0;
    QStringList windows; // visible top-level windows, by class and title
    quintptr active = 0; // the window in front in the frame, and its title
    QString activeTitle;
    QStringList bars;       // the frame's bars, shown or hidden; full screen
    QByteArray barsPicture; // the toolbars and menu bar as drawn
    QByteArray clipboard;
    std::map<QString, QByteArray> files; // under the install root, by path: a hash of each
    // The screen's document (the first), its model and view.
    bool modified = false;
    int undo = 0, redo = 0;
    QString undoText;
    QByteArray model;
    std::vector<int> selection;
    UINT tool = 0;
    QString viewState;
    int previewPages = 0; // the print preview's pages, drawn as images where there is no desktop
};

QString Q(const CString& s)
{
    return QString::fromWCharArray(s.GetString());
}

QByteArray ModelBytes(CFODataModel* model)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        model->Serialize(ar);
        ar.Close();
    }
    QByteArray bytes(int(file.GetLength()), 0);
    file.SeekToBegin();
    if (!bytes.isEmpty())
        file.Read(bytes.data(), UINT(bytes.size()));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

void Mouse(CView* view, QEvent::Type type, CPoint pt, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* w = view->GetClientWidget();
    const QPointF local(pt.x, pt.y);
    QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

void Click(CView* view, CPoint pt, Qt::KeyboardModifiers mods = Qt::NoModifier,
           Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(view, QEvent::MouseButtonPress, pt, button, button, mods);
    Mouse(view, QEvent::MouseButtonRelease, pt, button, Qt::NoButton, mods);
    AfxPumpMessages();
}

struct Census : ToolBoxEditor
{
    Census() : ToolBoxEditor(1400, 1000)
    {
        Frame()->ShowWindow(SW_SHOW);
        Frame()->GetWidget()->activateWindow();
        AfxPumpMessages();
        for (CControlBar* bar : Bars())
            barsShown.push_back(bar->IsWindowVisible());
    }

    // The frame's bars a command may hide or show, and whether each was shown at the start.
    std::vector<CControlBar*> Bars()
    {
        std::vector<CControlBar*> bars = {&Frame()->GetWorkspaceBar(), &Frame()->GetPanPlace(),
                                          &Frame()->GetStatusBar()};
        for (int i = 0; i < 7; ++i)
            if (CFOPToolBar* bar = Frame()->GetToolBar(i))
                bars.push_back(bar);
        return bars;
    }
    std::vector<bool> barsShown;

    // The editor's copy of a shape, put back on the clipboard before each command with a mark of its
    // own, so that a Copy or Cut shows as a change and Paste has what it needs.
    std::vector<std::pair<QString, QByteArray>> clip;
    int clipMark = 0;
    void KeepClipboard()
    {
        if (const QMimeData* mime = QGuiApplication::clipboard()->mimeData())
            for (const QString& f : mime->formats())
                clip.emplace_back(f, mime->data(f));
    }
    void PrimeClipboard()
    {
        auto* mime = new QMimeData;
        for (const auto& [format, bytes] : clip)
            mime->setData(format, bytes);
        mime->setData("application/x-census-mark", QByteArray::number(++clipMark));
        QGuiApplication::clipboard()->setMimeData(mime);
    }

    QByteArray baseScreen;
    CQYRDrawDoc* doc = nullptr;
    CQYRDrawView* view = nullptr;
    CFODataModel* model = nullptr;
    UINT types[4] = {}; // the rectangle's, the ellipse's, the label's and the pipe's
    CPoint centres[4];  // and where each stands
    // What the modal hook saw while a command ran, and the pop-up's work.
    QStringList seen;
    enum class PopupMode
    {
        None,
        Read,
        Choose,
    } popupMode = PopupMode::None;
    std::vector<Item> popupItems;
    UINT popupChoice = 0;
    bool popupChoiceEnabled = false;

    CDrawMainFrame* Frame() { return draw->Frame(); }
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Frame()->GetWidget()); }

    // --- The screen ---------------------------------------------------------------------------------

    void OpenScreen()
    {
        doc = dynamic_cast<CQYRDrawDoc*>(App().OpenDocumentFile(ToCString(Screen())));
        AfxPumpMessages();
        view = doc ? dynamic_cast<CQYRDrawView*>(DrawApp::FirstView(doc)) : nullptr;
        model = view ? view->GetCurrentModel() : nullptr;
        if (view)
        {
            view->GetParentFrame()->MoveWindow(0, 0, 1000, 720);
            view->GetParentFrame()->ActivateFrame();
            AfxPumpMessages();
        }
    }

    // The shape i (rectangle, ellipse, label, pipe): of its type, the one nearest its place.
    CFODrawShape* Find(int i) const
    {
        CFODrawShape* best = nullptr;
        for (CFODrawShape* s : *model->GetShapes())
        {
            const CPoint d = s->GetSnapRect().CenterPoint() - centres[i];
            if (s->GetType() == types[i] && (!best || std::abs(d.x) + std::abs(d.y) < 20))
                best = s;
        }
        return best;
    }

    // The rectangle and ellipse drawn with the Draw bar's tools, the label and the pipe dragged from
    // the toolbox; saved as the screen every command starts from.
    bool DrawBaseScreen()
    {
        OpenScreen();
        if (!view)
            return false;
        const auto draw = [&](UINT tool, CPoint from, CPoint to) -> CFODrawShape*
        {
            QAction* button = ToolBarAction(tool);
            if (!button)
                return nullptr;
            button->trigger();
            AfxPumpMessages();
            const int n = model->GetShapeCount();
            const CPoint a = view->CanvasToClient(from), b = view->CanvasToClient(to);
            Mouse(view, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
            for (int i = 1; i <= 4; ++i)
                Mouse(view, QEvent::MouseMove, a + CPoint((b.x - a.x) * i / 4, (b.y - a.y) * i / 4),
                      Qt::NoButton, Qt::LeftButton);
            Mouse(view, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
            AfxPumpMessages();
            return model->GetShapeCount() == n + 1 ? model->GetShapes()->GetTail() : nullptr;
        };
        // A shape under the others and one over them, so that every order command has somewhere to go;
        // the ellipse of another size and height than the rectangle, so that aligning moves them.
        CFODrawShape* under = draw(32823, CPoint(600, 260), CPoint(660, 300));
        CFODrawShape* ellipse = draw(32824, CPoint(300, 130), CPoint(460, 230));
        CFODrawShape* rect = draw(32823, CPoint(100, 100), CPoint(220, 180));
        CFODrawShape* label = DragTile(L"Basic", FO_COMP_SIMPLELABEL, CPoint(160, 320));
        CFODrawShape* pipe = DragTile(L"Symbols", 697, CPoint(400, 320));
        CFODrawShape* over = draw(32823, CPoint(600, 100), CPoint(680, 160));
        if (!under || !rect || !ellipse || !label || !pipe || !over)
            return false;
        for (int i = 0; CFODrawShape * shape : {rect, ellipse, label, pipe})
            centres[i++] = shape->GetSnapRect().CenterPoint();
        types[0] = rect->GetType();
        types[1] = ellipse->GetType();
        types[2] = label->GetType();
        types[3] = pipe->GetType();
        if (!doc->DoSave(ToCString(Screen())))
            return false;
        baseScreen = ReadBytes(Screen());
        CloseAll();
        return !baseScreen.isEmpty();
    }

    CFODrawShape* DragTile(const CString& page, UINT type, CPoint ptCanvas)
    {
        CMyToolBoxWnd& box = Frame()->GetToolBox();
        for (int i = 0; i < box.GetPageCount(); ++i)
            if (box.GetPage(i)->GetObjectCaption() == page)
            {
                const CPoint at = box.GetCaptionRect(i).CenterPoint();
                SendMouse(box.GetClientWidget(), QEvent::MouseButtonPress, at, Qt::LeftButton,
                          Qt::LeftButton);
                SendMouse(box.GetClientWidget(), QEvent::MouseButtonRelease, at, Qt::LeftButton,
                          Qt::NoButton);
                AfxPumpMessages();
            }
        CFOToolBoxPage* current = box.GetCurrentPage();
        int tile = -1;
        for (int i = 0; current && current->GetObjectCaption() == page && i < current->GetItemCount(); ++i)
            if (current->GetItem(i)->GetType() == type)
                tile = i;
        if (tile < 0)
            return nullptr;
        CFOToolBoxPageWnd* pageWnd = box.GetToolBoxWnd();
        const CRect shown(CPoint(0, 0), CSize(pageWnd->GetWidget()->width(), pageWnd->GetWidget()->height()));
        for (int row = 0; row < 64 && !shown.PtInRect(pageWnd->GetItemRect(tile).BottomRight()); ++row)
            pageWnd->SetTopRow(row);
        const CPoint from = pageWnd->GetItemRect(tile).CenterPoint();
        const int before = model->GetShapeCount();
        AfxDragDropHookFn old = AfxSetDragDropHook(
            [&](COleDataSource& source, DWORD allowed)
            { return AfxDragOverWindow(view, view->CanvasToClient(ptCanvas), source, allowed, 0, TRUE); });
        SendMouse(pageWnd->GetClientWidget(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(pageWnd->GetClientWidget(), QEvent::MouseMove, CPoint(from.x + 12, from.y + 12),
                  Qt::NoButton, Qt::LeftButton);
        AfxSetDragDropHook(old);
        AfxPumpMessages();
        return model->GetShapeCount() == before + 1 ? model->GetShapes()->GetTail() : nullptr;
    }

    void CloseAll()
    {
        for (POSITION pos = App().GetFirstDocTemplatePosition(); pos;)
        {
            CDocTemplate* t = App().GetNextDocTemplate(pos);
            for (CDocument* d : DrawApp::Docs(t))
                d->SetModifiedFlag(FALSE);
        }
        App().CloseAllDocuments(FALSE);
        AfxPumpMessages();
        doc = nullptr;
        view = nullptr;
        model = nullptr;
    }

    // Back to the saved screen alone, opened afresh in the project, and the state made on it. The
    // maker's mark lands at a random place of each screen loaded: where it covers the shapes, the
    // screen is loaded again.
    State made = State::Nothing; // the state last made
    bool Reset(State s)
    {
        made = s;
        popupAt.reset();
        for (int attempt = 0; attempt < 10; ++attempt)
        {
            CloseAll();
            if (Frame()->IsFullScreen())
                Frame()->ShowFullScreen(TRUE);
            const std::vector<CControlBar*> bars = Bars();
            for (size_t i = 0; i < bars.size(); ++i)
                if (bool(bars[i]->IsWindowVisible()) != barsShown[i])
                    Frame()->ShowControlBar(bars[i], barsShown[i], FALSE);
            if (!App().IsProjectOpen() || App().IsDifferentProject(ToCString(root.ProjectFile("Plant"))))
                App().OpenProject(ToCString(root.ProjectFile("Plant")), FALSE);
            WriteBytes(Screen(), baseScreen);
            OpenScreen();
            if (!view)
            {
                std::printf("census: the screen did not open again (project open: %d)\n",
                            App().IsProjectOpen());
                return false;
            }
            if (Make(s))
                return true;
        }
        std::printf("census: the state was not made: %d selected\n", view->GetSelectCount());
        return false;
    }

    // A point on the shape that a click selects it by: its outline's left middle for an unfilled
    // shape, its middle otherwise (the pipe, a line, has only its middle).
    CPoint ClickPoint(CFODrawShape* shape) const
    {
        const CRect rc = shape->GetSnapRect();
        if (shape->GetType() == types[0] || shape->GetType() == types[1])
            return view->CanvasToClient(CPoint(rc.left, rc.CenterPoint().y));
        return view->CanvasToClient(rc.CenterPoint());
    }

    CPoint EmptyPoint() const { return view->CanvasToClient(CPoint(700, 560)); }

    bool Make(State s)
    {
        Click(view, EmptyPoint());
        CFODrawShape* rect = Find(0);
        CFODrawShape* ellipse = Find(1);
        switch (s)
        {
        case State::Nothing:
            return view->GetSelectCount() == 0;
        case State::Rectangle:
        case State::Pipe:
        case State::Label:
        {
            CFODrawShape* shape = Find(s == State::Rectangle ? 0 : s == State::Label ? 2 : 3);
            Click(view, ClickPoint(shape));
            if (view->GetSelectCount() != 1 || view->GetSelectShapes().GetHead() != shape)
                Band(shape->GetSnapRect());
            return view->GetSelectCount() == 1 && view->GetSelectShapes().GetHead() == shape;
        }
        case State::TwoShapes:
        case State::Group:
        {
            Click(view, ClickPoint(rect));
            Click(view, ClickPoint(ellipse), Qt::ShiftModifier);
            if (view->GetSelectCount() != 2)
                Band(rect->GetSnapRect() | ellipse->GetSnapRect());
            if (view->GetSelectCount() != 2)
                return false;
            if (s == State::TwoShapes)
                return true;
            QString where;
            QAction* group = FindOnMenuBar(Frame(), 35328, where);
            if (!group || !group->isEnabled())
                return false;
            group->trigger();
            AfxPumpMessages();
            return view->GetSelectCount() == 1 &&
                   dynamic_cast<CFOCompositeShape*>(view->GetSelectShapes().GetHead()) != nullptr;
        }
        }
        return false;
    }

    // The armed tool used on empty canvas as a person draws: what it made.
    QString TryTool()
    {
        const int n = model->GetShapeCount();
        const CPoint a = view->CanvasToClient(CPoint(520, 430)), b = view->CanvasToClient(CPoint(660, 520));
        Mouse(view, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            Mouse(view, QEvent::MouseMove, a + CPoint((b.x - a.x) * i / 4, (b.y - a.y) * i / 4), Qt::NoButton,
                  Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
        AfxPumpMessages();
        if (model->GetShapeCount() == n)
        {
            // A shape of points: a click for each further corner, a double click on the last.
            const CPoint c = view->CanvasToClient(CPoint(560, 540)),
                         d = view->CanvasToClient(CPoint(720, 460));
            Click(view, c);
            Click(view, d);
            Mouse(view, QEvent::MouseButtonPress, d, Qt::LeftButton, Qt::LeftButton);
            Mouse(view, QEvent::MouseButtonDblClick, d, Qt::LeftButton, Qt::LeftButton);
            Mouse(view, QEvent::MouseButtonRelease, d, Qt::LeftButton, Qt::NoButton);
            AfxPumpMessages();
        }
        if (model->GetShapeCount() == n)
            return "its tool draws nothing on a drag or clicks";
        return QString("its tool draws a shape of type %1").arg(model->GetShapes()->GetTail()->GetType());
    }

    // The armed tool clicked once on empty canvas, without a drag: it may make no shape, or one of its
    // own size, never one too small to see or to click.
    QString TryClick()
    {
        const int n = model->GetShapeCount();
        Click(view, view->CanvasToClient(CPoint(300, 600)));
        if (model->GetShapeCount() == n)
            return {};
        const CRect rc = model->GetShapes()->GetTail()->GetSnapRect();
        return rc.Width() < 2 && rc.Height() < 2 ? "a click draws a shape too small to see"
                                                 : "a click draws a shape";
    }

    // A rubber band dragged from empty canvas round a rectangle of the canvas.
    void Band(CRect rc)
    {
        Click(view, EmptyPoint());
        rc.InflateRect(12, 12);
        const CPoint a = view->CanvasToClient(rc.TopLeft()), b = view->CanvasToClient(rc.BottomRight());
        Mouse(view, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            Mouse(view, QEvent::MouseMove, a + CPoint((b.x - a.x) * i / 4, (b.y - a.y) * i / 4), Qt::NoButton,
                  Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
        AfxPumpMessages();
    }

    // Where a right-click opens the pop-up: where a set-up asked for it, on the selection, or on empty
    // canvas.
    std::optional<CPoint> popupAt;
    CPoint PopupPoint()
    {
        if (popupAt)
            return *popupAt;
        if (view->GetSelectCount() == 0)
            return EmptyPoint();
        CFODrawShape* first = view->GetSelectShapes().GetHead();
        if (auto* comp = dynamic_cast<CFOCompositeShape*>(first))
            return view->CanvasToClient(
                CPoint(comp->GetSnapRect().left, comp->GetSnapRect().CenterPoint().y));
        return ClickPoint(first);
    }

    // --- The items ------------------------------------------------------------------------------------

    QAction* ToolBarAction(UINT id)
    {
        App().OnIdle(0);
        for (int i = 0; i < 7; ++i)
            if (CFOPToolBar* bar = Frame()->GetToolBar(i))
                if (QAction* a = bar->GetButtonAction(id))
                    return a;
        return nullptr;
    }

    void ReadMenu(QMenu* menu, const QString& path, std::vector<Item>& items)
    {
        Q_EMIT menu->aboutToShow();
        for (QAction* a : menu->actions())
        {
            if (a->isSeparator())
                continue;
            if (a->menu())
                ReadMenu(a->menu(), path + " > " + Plain(a->text()), items);
            else
                items.push_back({Place::Menu, a->data().toUInt(), Plain(a->text()), path, a->isEnabled(),
                                 a->isChecked()});
        }
    }

    QAction* MenuAction(const Item& item)
    {
        std::vector<QAction*> found;
        std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& path)
        {
            Q_EMIT menu->aboutToShow();
            for (QAction* a : menu->actions())
                if (a->menu())
                    walk(a->menu(), path + " > " + Plain(a->text()));
                else if (!a->isSeparator() && path == item.where && a->data().toUInt() == item.id)
                    found.push_back(a);
        };
        for (QAction* top : Main()->menuBar()->actions())
            if (top->menu())
                walk(top->menu(), Plain(top->text()));
        return found.empty() ? nullptr : found.front();
    }

    void ReadToolBars(std::vector<Item>& items)
    {
        App().OnIdle(0);
        for (int i = 0; i < 7; ++i)
        {
            CFOPToolBar* bar = Frame()->GetToolBar(i);
            auto* qbar = bar ? qobject_cast<QToolBar*>(bar->GetWidget()) : nullptr;
            if (!qbar)
                continue;
            for (QAction* a : qbar->actions())
            {
                if (a->isSeparator() || a->data().toUInt() == 0)
                    continue;
                items.push_back({Place::Toolbar, a->data().toUInt(), a->toolTip(),
                                 qbar->windowTitle() + " toolbar", a->isEnabled() && qbar->isVisible(),
                                 a->isChecked()});
            }
            // The drop wells: the face applies the well's value, a choice in its list sets and applies one.
            for (UINT id = 1; id < 0xE000; ++id)
                if (auto* face = bar->GetWell(id) ? qobject_cast<QToolButton*>(bar->GetWell(id)->GetWidget())
                                                  : nullptr)
                {
                    const QString where = qbar->windowTitle() + " toolbar";
                    Item item{Place::Toolbar, id, face->toolTip(), where,
                              face->isEnabled() && qbar->isVisible()};
                    item.well = id;
                    items.push_back(item);
                    item.id = bar->GetWell(id)->GetChooserID();
                    item.caption += " (its list)";
                    item.chooser = true;
                    items.push_back(item);
                }
        }
    }

    QToolButton* WellButton(UINT id)
    {
        for (int i = 0; i < 7; ++i)
            if (CFOPToolBar* bar = Frame()->GetToolBar(i))
                if (CFOPDropWell* well = bar->GetWell(id))
                    return qobject_cast<QToolButton*>(well->GetWidget());
        return nullptr;
    }

    void ReadPopup(HMENU hMenu, const QString& path, HWND hOwner)
    {
        for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
        {
            wchar_t text[256] = {};
            ::GetMenuStringW(hMenu, UINT(i), text, 255, MF_BYPOSITION);
            const QString caption = Plain(QString::fromWCharArray(text));
            if (HMENU sub = ::GetSubMenu(hMenu, i))
            {
                ::SendMessageW(hOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(i, 0));
                ReadPopup(sub, path + " > " + caption, hOwner);
                continue;
            }
            const UINT id = ::GetMenuItemID(hMenu, i);
            if (id == 0 || caption.isEmpty())
                continue;
            const UINT state = ::GetMenuState(hMenu, id, MF_BYCOMMAND);
            Item item{Place::Popup,
                      id,
                      caption,
                      path,
                      !(state & (MF_GRAYED | MF_DISABLED)),
                      (state & MF_CHECKED) != 0};
            if (popupMode == PopupMode::Choose && id == popupChoice)
                popupChoiceEnabled = item.enabled;
            popupItems.push_back(item);
        }
    }

    void RightClick() { Click(view, PopupPoint(), Qt::NoModifier, Qt::RightButton); }

    // --- Set-ups: what an item needs that none of the states has, made as a person makes it ----------

    // A command chosen from the menu bar, or else from a toolbar; FALSE when it is not there enabled.
    bool Command(UINT id)
    {
        QString where;
        QAction* a = FindOnMenuBar(Frame(), id, where);
        if (!a || !a->isEnabled())
            a = ToolBarAction(id);
        if (!a || !a->isEnabled())
            return false;
        a->trigger();
        AfxPumpMessages();
        return true;
    }

    // Whether the screen is still open; its pointers forgotten when it is not.
    bool StillOpen()
    {
        for (CDocument* d : DrawApp::Docs(App().m_pScreenTemplate))
            if (doc && d == doc)
                return true;
        doc = nullptr, view = nullptr, model = nullptr;
        return false;
    }

    bool ZoomedIn(UINT) { return Command(35345) && view->GetZoomScale() > 1.0; }
    bool GroupUndone(UINT) { return Command(57643) && model->GetUndoHistory()->CanRedo(); }
    bool ProjectClosed(UINT) { return Command(32852) && !App().IsProjectOpen() && !StillOpen(); }
    bool ScreenClosed(UINT) { return Command(57602) && !StillOpen(); }
    bool SecondScreen(UINT)
    {
        return Command(57600) && DrawApp::Docs(App().m_pScreenTemplate).size() == 2 && StillOpen() &&
               Frame()->MDIGetActive() != view->GetParentFrame();
    }
    // The label's text aligned to one side first, so that Centre or Align Middle has somewhere to bring it.
    bool TextAlignedLeft(UINT) { return TextAlignedBy(32782); }
    bool TextAlignedTop(UINT) { return TextAlignedBy(32820); }
    bool TextAlignedBy(UINT side)
    {
        const QByteArray before = ModelBytes(model);
        return Command(side) && ModelBytes(model) != before;
    }
    bool SelectionLocked(UINT) { return Command(35343) && view->GetSelectShapes().GetHead()->IsLock(); }
    // A point added where the pop-up is asked for on the pipe.
    bool PointAdded(UINT)
    {
        CFODrawShape* pipe = Find(3);
        const int points = pipe->GetPointCount();
        return Choose({Place::Popup, ID_FO_ADD_POINT, "Add Point", "Canvas pop-up"}) &&
               pipe->GetPointCount() == points + 1;
    }
    // An animated link dragged from the toolbox's Controls page, the state's selection made again.
    bool LinkShown(UINT) { return DragTile(L"Controls", 622, CPoint(250, 440)) && Make(made); }
    // The ellipse alone given another value from the well's list; then the rectangle and the ellipse
    // selected, so that the well's face holds the rectangle's value and the ellipse can take it.
    bool EllipseOtherValue(UINT well)
    {
        Click(view, EmptyPoint());
        Click(view, ClickPoint(Find(1)));
        Item list{Place::Toolbar, well, "", ""};
        list.well = well;
        list.chooser = true;
        const QByteArray before = ModelBytes(model);
        return view->GetSelectCount() == 1 && Choose(list) && ModelBytes(model) != before &&
               Make(State::TwoShapes);
    }
    // A snap line dragged from the left ruler to the canvas below the shapes; the pop-up asked for on it.
    bool GuideMade(UINT)
    {
        if (!view->IsRulersShow())
            return false;
        const CPoint on = view->CanvasToClient(CPoint(520, 430)), ruler(FO_RULER_SIZE / 2, on.y);
        Mouse(view, QEvent::MouseButtonPress, ruler, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            Mouse(view, QEvent::MouseMove, ruler + CPoint((on.x - ruler.x) * i / 4, 0), Qt::NoButton,
                  Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, on, Qt::LeftButton, Qt::NoButton);
        AfxPumpMessages();
        popupAt = on;
        return model->GetSnapLines().size() == 1 && !model->GetSnapLines()[0].bHorz;
    }
    bool GuideLocked(UINT)
    {
        return GuideMade(0) && Choose({Place::Popup, 32871, "Lock Snap Line", "Canvas pop-up"}) &&
               model->GetSnapLines()[0].bLocked;
    }

    std::vector<Item> ReadItems()
    {
        std::vector<Item> items;
        for (QAction* top : Main()->menuBar()->actions())
            if (top->menu())
                ReadMenu(top->menu(), Plain(top->text()), items);
        popupItems.clear();
        popupMode = PopupMode::Read;
        if (view)
            RightClick();
        popupMode = PopupMode::None;
        items.insert(items.end(), popupItems.begin(), popupItems.end());
        ReadToolBars(items);
        return items;
    }

    // The item's state now, read again through its update route (the pop-up opened anew).
    bool Refresh(Item& item)
    {
        if (item.place == Place::Menu)
        {
            QAction* a = MenuAction(item);
            item.enabled = a && a->isEnabled();
            item.checked = a && a->isChecked();
            return a != nullptr;
        }
        if (item.well)
        {
            QToolButton* face = WellButton(item.well);
            item.enabled = face && face->isEnabled();
            return face != nullptr;
        }
        if (item.place == Place::Toolbar)
        {
            QAction* a = ToolBarAction(item.id);
            item.checked = a && a->isChecked();
            return a != nullptr;
        }
        return true;
    }

    // Chooses the item as a click would; FALSE when it could not be reached enabled.
    bool Choose(const Item& item)
    {
        if (item.place == Place::Popup)
        {
            if (!view)
                return false;
            popupItems.clear();
            popupMode = PopupMode::Choose;
            popupChoice = item.id;
            popupChoiceEnabled = false;
            RightClick();
            popupMode = PopupMode::None;
            return popupChoiceEnabled;
        }
        if (item.well)
        {
            QToolButton* face = WellButton(item.well);
            if (!face || !face->isEnabled())
                return false;
            if (!item.chooser)
                face->click();
            else
            {
                // The list opened and its second entry clicked (the first is often the well's own), or
                // the next one not checked (a checked row is the style the selection already has).
                Q_EMIT face->menu()->aboutToShow();
                QList<QToolButton*> cells;
                for (QToolButton* cell : face->menu()->findChildren<QToolButton*>())
                    if (cell->objectName().startsWith("value"))
                        cells << cell;
                if (cells.size() < 2)
                    return false;
                int pick = 1;
                while (pick + 1 < cells.size() && cells[pick]->isChecked())
                    ++pick;
                cells[pick]->click();
            }
            AfxPumpMessages();
            return true;
        }
        QAction* a = item.place == Place::Menu ? MenuAction(item) : ToolBarAction(item.id);
        if (!a || !a->isEnabled())
            return false;
        a->trigger();
        AfxPumpMessages();
        return true;
    }

    // --- What a command changed ---------------------------------------------------------------------

    Snapshot Take()
    {
        Snapshot s;
        s.projectOpen = App().IsProjectOpen();
        for (POSITION pos = App().GetFirstDocTemplatePosition(); pos;)
            s.documents += int(DrawApp::Docs(App().GetNextDocTemplate(pos)).size());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                s.windows << QString(w->metaObject()->className()) + " \"" + w->windowTitle().remove(" *") +
                                 "\"";
        s.windows.sort();
        if (CMDIChildWnd* child = Frame()->MDIGetActive())
        {
            CString title;
            child->GetWindowText(title);
            s.active = quintptr(child);
            s.activeTitle = Q(title);
        }
        for (QToolBar* bar : Main()->findChildren<QToolBar*>())
            s.bars << bar->windowTitle() + (bar->isVisible() ? " shown" : " hidden");
        for (QDockWidget* dock : Main()->findChildren<QDockWidget*>())
            s.bars << dock->windowTitle() + (dock->isVisible() ? " shown" : " hidden");
        s.bars << (Main()->statusBar()->isVisible() ? "status bar shown" : "status bar hidden");
        QCryptographicHash picture(QCryptographicHash::Sha1);
        App().OnIdle(0);
        // The buttons only: a box's caret blinks.
        for (QWidget* w : Main()->findChildren<QToolButton*>())
            if (w->isVisible() && qobject_cast<QToolBar*>(w->parentWidget()))
            {
                const QImage image = w->grab().toImage();
                picture.addData(
                    QByteArrayView(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
            }
        s.barsPicture = picture.result();
        s.bars << (Main()->isFullScreen() ? "full screen" : "not full screen");
        for (QDirIterator it(root.root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        {
            const QString path = it.next();
            s.files[path.mid(root.root.size() + 1)] =
                QCryptographicHash::hash(ReadBytes(path), QCryptographicHash::Sha1) +
                QByteArray::number(QFileInfo(path).lastModified().toMSecsSinceEpoch());
        }
        if (const QMimeData* mime = QGuiApplication::clipboard()->mimeData())
            for (const QString& f : mime->formats())
                s.clipboard += f.toUtf8() + QCryptographicHash::hash(mime->data(f), QCryptographicHash::Sha1);
        if (!model)
            return s;
        s.modified = doc->IsModified();
        s.undo = model->GetUndoHistory()->GetUndoCount();
        s.redo = model->GetUndoHistory()->GetRedoCount();
        if (const CFOAction* last = model->GetUndoHistory()->GetLastAction())
            s.undoText = Q(last->GetLabel());
        s.model = ModelBytes(model);
        for (CFODrawShape* sel : view->GetSelectShapes())
        {
            int index = 0;
            for (CFODrawShape* shape : *model->GetShapes())
            {
                if (shape == sel)
                    break;
                ++index;
            }
            s.selection.push_back(index);
        }
        s.tool = view->GetCurDrawShape();
        s.previewPages = view->GetPreviewPageCount();
        s.viewState = QString("zoom %1 rulers %2 grid %3 snaps %4")
                          .arg(view->GetZoomScale())
                          .arg(view->IsRulersShow())
                          .arg(view->IsGridShow())
                          .arg(model->GetSnapFlags());
        return s;
    }

    // The change in words; empty when nothing visible changed.
    static QStringList Diff(const Snapshot& a, const Snapshot& b, bool stillOpen)
    {
        QStringList out;
        if (a.projectOpen != b.projectOpen)
            out << (b.projectOpen ? "project opened" : "project closed");
        if (a.documents != b.documents)
            out << QString("documents %1 -> %2").arg(a.documents).arg(b.documents);
        for (const QString& w : b.windows)
            if (!a.windows.contains(w))
                out << "window " + w + " shown";
        for (const QString& w : a.windows)
            if (!b.windows.contains(w))
                out << "window " + w + " hidden";
        if (a.active != b.active)
            out << "window " + b.activeTitle + " in front";
        for (const QString& bar : b.bars)
            if (!a.bars.contains(bar))
                out << bar;
        if (a.bars == b.bars && a.barsPicture != b.barsPicture)
            out << "toolbar buttons drawn anew";
        if (a.clipboard != b.clipboard)
            out << "clipboard";
        for (const auto& [path, hash] : b.files)
            if (auto it = a.files.find(path); it == a.files.end() || it->second != hash)
                out << "wrote " + path;
        for (const auto& [path, hash] : a.files)
            if (!b.files.count(path))
                out << "removed " + path;
        if (!stillOpen)
            return out << "screen closed";
        if (b.undo != a.undo || b.undoText != a.undoText)
            out << QString("undo %1 -> %2 \"%3\"").arg(a.undo).arg(b.undo).arg(b.undoText);
        if (b.redo != a.redo)
            out << QString("redo %1 -> %2").arg(a.redo).arg(b.redo);
        if (a.modified != b.modified)
            out << (b.modified ? "modified" : "saved");
        if (a.model != b.model)
            out << "shapes changed";
        if (a.selection != b.selection)
            out << QString("selection %1 -> %2").arg(a.selection.size()).arg(b.selection.size());
        if (a.previewPages != b.previewPages)
            out << QString("print preview of %1 page(s)").arg(b.previewPages);
        if (a.tool != b.tool)
            out << QString("tool %1 armed").arg(b.tool);
        if (a.viewState != b.viewState)
            out << b.viewState;
        return out;
    }
};

// Answers every box and dialog with its escape and notes it; a real modal window or pop-up that
// the hook never heard of is noted and closed (it would wait for a person).
struct Watch
{
    Census& c;
    CModalHookScope hook;
    LinkOpenerFn previousOpener;
    QTimer timer;
    Watch(Census& census)
        : c(census),
          hook(
              [this](const AfxModalRequest& r) -> int
              {
                  switch (r.kind)
                  {
                  case AfxModalKind::PopupMenu:
                      if (c.popupMode != Census::PopupMode::None)
                      {
                          c.ReadPopup(r.hMenu, "Canvas pop-up", r.pParent ? r.pParent->m_hWnd : nullptr);
                          return c.popupMode == Census::PopupMode::Choose && c.popupChoiceEnabled
                                     ? int(c.popupChoice)
                                     : 0;
                      }
                      c.seen << "pop-up menu";
                      return 0;
                  case AfxModalKind::MessageBox:
                      c.seen << "box \"" + Q(r.strText).left(70) + "\"";
                      return (r.nType & 0xF) == MB_OK ? IDOK : (r.nType & 0xF) == MB_YESNO ? IDNO : IDCANCEL;
                  case AfxModalKind::Dialog:
                  {
                      CString title = r.strCaption;
                      if (title.IsEmpty() && r.pDialog)
                          r.pDialog->GetWindowText(title);
                      c.seen << "dialog \"" + Q(title) + "\"";
                      return IDCANCEL;
                  }
                  case AfxModalKind::FileDialog:
                      c.seen << QString(r.bOpenFileDialog ? "open" : "save") + " file dialog";
                      return IDCANCEL;
                  case AfxModalKind::FolderDialog:
                      c.seen << "folder dialog";
                      return IDCANCEL;
                  case AfxModalKind::Help:
                      c.seen << "help " + Q(r.strText).section('/', -1);
                      return 0;
                  case AfxModalKind::PageSetupDialog:
                      c.seen << "page setup dialog";
                      return IDCANCEL;
                  case AfxModalKind::PrintDialog:
                      c.seen << "print dialog";
                      return IDCANCEL;
                  case AfxModalKind::ColorDialog:
                      c.seen << "colour dialog";
                      return IDCANCEL;
                  }
                  return IDCANCEL;
              })
    {
        previousOpener = SetLinkOpener(
            [this](const CString& address)
            {
                c.seen << "link " + Q(address);
                return TRUE;
            });
        QObject::connect(&timer, &QTimer::timeout,
                         [this]
                         {
                             if (QWidget* popup = QApplication::activePopupWidget())
                             {
                                 c.seen << QString("pop-up %1").arg(popup->metaObject()->className());
                                 popup->close();
                             }
                             if (QWidget* modal = QApplication::activeModalWidget())
                             {
                                 c.seen << QString("unhooked modal %1").arg(modal->metaObject()->className());
                                 modal->close();
                             }
                         });
        timer.start(100);
    }
    ~Watch() { SetLinkOpener(previousOpener); }
};

struct Row
{
    Item item;
    bool enabled = false;
    QString effect;
    QString verdict; // empty: fine
    QString setUp;   // what was made for it first, when tried after its set-up
};

QString PlaceName(const Item& item)
{
    return item.place == Place::Menu ? "menu " + item.where
           : item.place == Place::Popup
               ? "pop-up " + item.where.mid(QString("Canvas pop-up").size()).prepend("Canvas")
               : item.where;
}

// What an item needs that none of the six states has, made in one of them as a person makes it; there
// the item must be enabled and act.
struct ItemSetUp
{
    State state;
    const char* what;
    bool (Census::*make)(UINT id);
};

const std::map<UINT, ItemSetUp>& SetUps()
{
    static const ItemSetUp guide{
        State::Nothing, "a snap line dragged from the ruler, the pop-up asked for on it", &Census::GuideMade};
    static const ItemSetUp link{State::Rectangle, "an animated link dragged from the toolbox",
                                &Census::LinkShown};
    static const ItemSetUp other{
        State::TwoShapes, "the ellipse alone given another value from the well's list, then both selected",
        &Census::EllipseOtherValue};
    static const ItemSetUp second{State::TwoShapes, "a second screen opened with File > New",
                                  &Census::SecondScreen};
    static const std::map<UINT, ItemSetUp> setUps = {
        {57644, {State::Group, "the Group undone with Edit > Undo", &Census::GroupUndone}},
        {35347, {State::Nothing, "the view zoomed in with Zoom In", &Census::ZoomedIn}},
        {33040, {State::Label, "the project closed with File > Close Project", &Census::ProjectClosed}},
        {57616, {State::Label, "the screen closed with File > Close", &Census::ScreenClosed}},
        {32845, second},
        {32846, second},
        {32870, guide},
        {32871, guide},
        {32872,
         {State::Nothing, "a snap line dragged from the ruler and locked from the pop-up",
          &Census::GuideLocked}},
        {31063, {State::Pipe, "a point added to the pipe with the pop-up's Add Point", &Census::PointAdded}},
        {35344, {State::Rectangle, "the rectangle locked with Lock", &Census::SelectionLocked}},
        {32783, {State::Label, "the label's text aligned left with Align Left", &Census::TextAlignedLeft}},
        {32822,
         {State::Label, "the label's text aligned to the top with Align Top", &Census::TextAlignedTop}},
        {32832, link},
        {32833, link},
        {32788, other},
        {32794, other},
        {32796, other},
        {32807, other},
        {32809, other},
    };
    return setUps;
}

// Whether some state, or the item's set-up, gives the item what it needs to act.
bool HasHome(UINT id)
{
    if (SetUps().count(id))
        return true;
    for (State s :
         {State::Nothing, State::Rectangle, State::Pipe, State::Label, State::TwoShapes, State::Group})
        if (ShouldAct(id, s) && !Listed(kAllowed, id, s))
            return true;
    return false;
}

class CommandCensus : public ::testing::TestWithParam<State>
{
};
} // namespace

// Every item shown in the state is chosen (or noted greyed), judged alone, and the table written:
// nothing greyed where it should act and nothing enabled that does nothing, but for the lists above.
// Every item acts somewhere: in a state that has what it needs, or after its set-up, which is tried
// in its state's case.
TEST_P(CommandCensus, EveryCommandShownActsOrIsGreyedByItsUpdateHandler)
{
    const State state = GetParam();
    Census c;
    ASSERT_TRUE(c.DrawBaseScreen());
    Watch watch(c);
    // Something of the editor's own on the clipboard, so that Paste has what it needs.
    ASSERT_TRUE(c.Reset(State::Rectangle));
    QAction* copy = c.MenuAction({Place::Menu, 57634, "", "Edit"});
    ASSERT_TRUE(copy && copy->isEnabled());
    copy->trigger();
    AfxPumpMessages();
    c.KeepClipboard();
    ASSERT_FALSE(c.clip.empty());
    ASSERT_TRUE(c.Reset(state)) << "the state " << Name(state) << " could not be made with the mouse";
    Facts facts;
    facts.undoable = c.model->GetUndoHistory()->CanUndo();
    facts.snapOn = c.model->GetSnapFlags() != 0;
    for (CFODrawShape* shape : *c.model->GetShapes())
        facts.link = facts.link || (shape->IsVisible() && dynamic_cast<CFOLinkShape*>(shape));
    std::printf("census: state %s: undo step %d, a snap on %d, a link %d\n", Name(state), facts.undoable,
                facts.snapOn, facts.link);
    // Where else an item may act is judged from what every state is known to hold.
    ASSERT_TRUE(facts == Expected(state)) << "the screen holds other than the census expects";
    // Run is chosen too: with no player beside the program it can only say why.
    ASSERT_FALSE(QFileInfo::exists(c.root.Bin() + "/QYRView"));
    const std::vector<Item> items = c.ReadItems();
    ASSERT_GT(items.size(), 100u);

    // The item chosen as it stands now, when enabled: what it did, in words.
    struct Trial
    {
        bool enabled = false;
        QString effect;
        bool changed = false;   // anything at all, so that the screen is made anew
        bool emptyStep = false; // an undo step made with the screen's shapes as they were
    };
    const auto attempt = [&c](Item& item) -> Trial
    {
        Trial t;
        c.Refresh(item);
        t.enabled = item.enabled;
        if (auto skip = kNotTried.find(item.id); skip != kNotTried.end())
            return {t.enabled, QString("not tried: ") + skip->second};
        if (!item.enabled)
            return {false, "greyed"};
        c.PrimeClipboard();
        const Snapshot before = c.Take();
        const bool checkedBefore = item.checked;
        c.seen.clear();
        if (!c.Choose(item))
            return {true, "could not be chosen", true};
        // The screen may have been closed or replaced by the command (or closed by the set-up before).
        const bool hadScreen = c.doc != nullptr;
        const bool stillOpen = c.StillOpen();
        QStringList effect = c.seen;
        const Snapshot after = c.Take();
        effect << Census::Diff(before, after, stillOpen || !hadScreen);
        t.emptyStep = stillOpen && hadScreen && after.undo > before.undo && after.model == before.model;
        if (stillOpen && c.Refresh(item) && item.checked != checkedBefore)
            effect << (item.checked ? "checked" : "unchecked");
        // A tool armed is tried on empty canvas: a drag, then a double click to end a shape of points.
        if (stillOpen && c.view->GetCurDrawShape() != before.tool && c.view->GetCurDrawShape() != 0)
        {
            effect << c.TryTool();
            // Armed again, then a click without a drag.
            if (c.view->GetCurDrawShape() != 0 || c.Choose(item))
                if (const QString click = c.TryClick(); !click.isEmpty())
                    effect << click;
        }
        // A toolbar button's picture turns with its own check mark, which alone is no effect; one left
        // pressed may wait for a click that places what it inserts, which is tried the same way.
        else if (stillOpen && item.place == Place::Toolbar && effect.size() == 2 &&
                 effect[0] == "toolbar buttons drawn anew" && effect[1].endsWith("checked"))
        {
            effect.removeFirst();
            if (item.checked)
                effect << c.TryTool();
        }
        t.changed = !effect.isEmpty() || !stillOpen;
        // Its own check mark turning and nothing else is no effect.
        if (effect == QStringList{"checked"} || effect == QStringList{"unchecked"})
            effect.prepend("nothing but its own check mark:");
        t.effect = effect.join("; ");
        return t;
    };

    std::vector<Row> rows;
    // Dead: greyed where it should act, or enabled and doing nothing. Outside its set-up, an item may be
    // allowed so in this state for a reason.
    const auto judge = [&](Row& row, bool should, bool emptyStep, const ItemSetUp* setUp)
    {
        const Item& item = row.item;
        const bool greyed = !row.enabled;
        // A step to undo that leaves every shape as it was: the undo list and the modified mark say that
        // something changed where nothing did. No state excuses it.
        if (emptyStep)
            row.effect += "; no shape changed";
        const bool dead =
            !kNotTried.count(item.id) &&
            ((greyed && should) ||
             (!greyed && (row.effect.isEmpty() || row.effect.startsWith("nothing but") ||
                          row.effect.contains("draws nothing") || row.effect.contains("too small to see") ||
                          row.effect == "could not be chosen" || emptyStep)));
        if (!HasHome(item.id) && !kNotTried.count(item.id))
        {
            if (const char* why = kCannotAct.count(item.id) ? kCannotAct.at(item.id) : nullptr)
                row.verdict = QString("cannot act in any state: %1").arg(why);
            else
            {
                row.verdict = "ACTS IN NO STATE";
                ADD_FAILURE() << "acts in no state: no state has what it needs and it has no set-up: "
                              << item.id << " " << PlaceName(item).toStdString() << " > "
                              << item.caption.toStdString();
            }
        }
        if (!dead)
        {
            rows.push_back(row);
            return;
        }
        const char* allowed = setUp || emptyStep ? nullptr : Listed(kAllowed, item.id, state);
        const char* pending = Listed(kPendingFixes, item.id, state);
        const char* found = Listed(kFoundNotYetFixed, item.id, state);
        QString verdict = greyed ? "GREYED where it should act" : "NO EFFECT";
        if (!greyed && row.effect.contains("draws nothing"))
            verdict = "ITS TOOL DRAWS NOTHING";
        if (!greyed && row.effect.contains("too small to see"))
            verdict = "ITS TOOL CLICKED MAKES A SHAPE TOO SMALL TO SEE";
        if (emptyStep)
            verdict = "A STEP THAT CHANGES NOTHING";
        if (allowed)
            verdict += QString(" (allowed: %1)").arg(allowed);
        else if (pending)
            verdict += QString(" (pending fix: %1)").arg(pending);
        else if (found)
            verdict += QString(" (found, not yet fixed: %1)").arg(found);
        else
            ADD_FAILURE() << verdict.toStdString() << ": " << item.id << " " << PlaceName(item).toStdString()
                          << " > " << item.caption.toStdString() << " in state " << Name(state)
                          << (setUp ? std::string(", after its set-up: ") + setUp->what : std::string());
        row.verdict = row.verdict.isEmpty() ? verdict : row.verdict + "; " + verdict;
        rows.push_back(row);
    };

    bool dirty = false;
    for (Item item : items)
    {
        SCOPED_TRACE(item.where.toStdString() + " > " + item.caption.toStdString());
        if (dirty)
        {
            ASSERT_TRUE(c.Reset(state));
        }
        Row row{item, false, {}, {}, {}};
        const Trial t = attempt(row.item);
        dirty = t.changed;
        row.enabled = t.enabled;
        row.effect = t.effect;
        judge(row, ShouldAct(item.id, state), t.emptyStep, nullptr);
    }

    // The items whose set-up is made in this state: each place that shows one chosen after it.
    for (const auto& entry : SetUps())
    {
        const UINT id = entry.first;
        const ItemSetUp& setUp = entry.second;
        if (setUp.state != state)
            continue;
        SCOPED_TRACE(std::to_string(id) + " after " + setUp.what);
        const auto make = [&c, &setUp, id] { return c.Reset(setUp.state) && (c.*setUp.make)(id); };
        ASSERT_TRUE(make()) << "the set-up could not be made";
        // The set-up as it shows, beside the tables, to look at.
        QDir().mkpath(QYR_CENSUS_SHOTS);
        c.Main()->grab().save(
            QString("%1/%2-%3.png").arg(QYR_CENSUS_SHOTS, QString(Name(state)).replace(' ', '-')).arg(id));
        std::vector<Item> shown;
        for (const Item& item : c.ReadItems())
            if (item.id == id)
                shown.push_back(item);
        EXPECT_FALSE(shown.empty()) << "not shown after its set-up";
        for (size_t i = 0; i < shown.size(); ++i)
        {
            if (i > 0)
            {
                ASSERT_TRUE(make()) << "the set-up could not be made again";
            }
            Row row{shown[i], false, {}, {}, setUp.what};
            const Trial t = attempt(row.item);
            row.enabled = t.enabled;
            row.effect = t.effect;
            judge(row, true, t.emptyStep, &setUp);
        }
    }

    QString table = QString("## State: %1\n\n| id | caption | where | enabled | effect | verdict |\n"
                            "|---|---|---|---|---|---|\n")
                        .arg(Name(state));
    int flagged = 0;
    for (const Row& r : rows)
    {
        flagged += r.verdict.isEmpty() ? 0 : 1;
        table += QString("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
                     .arg(r.item.id)
                     .arg(r.setUp.isEmpty() ? r.item.caption : r.item.caption + " (after " + r.setUp + ")",
                          PlaceName(r.item), r.enabled ? "yes" : "no", r.effect, r.verdict);
    }
    table += QString("\n%1 items, %2 flagged\n").arg(rows.size()).arg(flagged);
    std::printf("%s\n", table.toUtf8().constData());
    QString file = QStringLiteral(QYR_CENSUS_TABLE);
    file.replace(".md", QString("-%1.md").arg(QString(Name(state)).replace(' ', '-')));
    std::ofstream(file.toStdString()) << table.toStdString();
    c.CloseAll();
}

INSTANTIATE_TEST_SUITE_P(States, CommandCensus,
                         ::testing::Values(State::Nothing, State::Rectangle, State::Pipe, State::Label,
                                           State::TwoShapes, State::Group),
                         [](const ::testing::TestParamInfo<State>& info)
                         {
                             std::string n = Name(info.param);
                             for (char& ch : n)
                                 ch = ch == ' ' ? '_' : ch;
                             return n;
                         });
