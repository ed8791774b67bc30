// Snap lines as the engineer uses them: dragged from the rulers onto the canvas, moved, dropped
// back on a ruler or out of the window, shapes moved, sized and drawn onto them, the pop-up menu's
// "Snap Lines" commands on the line clicked, undo and redo, and the lines kept in the screen file.
// Shapes come first: a press on a shape lying on a line is the shape's, a line moves only by a
// drag beside the shapes, and the size cursor shows where a press would take one.
#include "EditorTestSupport.h"

#include "editor/PlexdraftViewIds.h"
#include "figkit/FOAction.h"
#include "figkit/FODataModel.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOToolBoxPage.h"
#include "mfc/Menu.h"
#include "support/Printers.h"

#include <QFile>
#include <QImage>

#include <climits>
#include <map>
#include <utility>
#include <vector>

using namespace editortest;
using namespace PlexdraftViewIds;

// How a failed comparison names a snap line.
static void PrintTo(const FOSnapLine& line, std::ostream* os)
{
    *os << (line.bHorz ? "horizontal at " : "vertical at ") << line.nPos << (line.bLocked ? " locked" : "");
}

namespace
{
// The shapes of a screen other than the demo shape the library's model adds on loading.
std::vector<CFODrawShape*> DrawnShapes(CFODataModel* model)
{
    std::vector<CFODrawShape*> shapes;
    for (CFODrawShape* s : *model->GetShapes())
        if (s->GetType() != 698)
            shapes.push_back(s);
    return shapes;
}

class CSnapLinesTest : public CDesignTest
{
protected:
    // A client point of a canvas point (zoom 1, not scrolled, rulers shown).
    static CPoint At(int x, int y) { return CPoint(x + FO_RULER_SIZE, y + FO_RULER_SIZE); }
    // A point on the top ruler above canvas x, and on the left ruler beside canvas y.
    static CPoint TopRuler(int x) { return CPoint(x + FO_RULER_SIZE, FO_RULER_SIZE / 2); }
    static CPoint LeftRuler(int y) { return CPoint(FO_RULER_SIZE / 2, y + FO_RULER_SIZE); }

    static FOSnapLine Line(BOOL bHorz, int nPos, BOOL bLocked = FALSE)
    {
        FOSnapLine line;
        line.bHorz = bHorz;
        line.nPos = nPos;
        line.bLocked = bLocked;
        return line;
    }

    CQYRDrawView* NewScreen()
    {
        CQYRDrawView* view = Open();
        if (!view)
            return nullptr;
        view->GetEditModel()->SetCanvasSize(CSize(800, 600));
        return view;
    }

    // A rectangle drawn with the rectangle tool, selected.
    static CFODrawShape* DrawRect(CQYRDrawView* view, const CRect& rc)
    {
        Command(view, ID_TOOL_RECT);
        Drag(view, At(rc.left, rc.top), At(rc.right, rc.bottom));
        return view->GetFirstSelectShape();
    }

    // A right click at a client point; the pop-up menu's snap-line items as offered (enabled or
    // not, read when the menu shows), and the item chosen (0: none).
    std::map<UINT, bool> RightClick(CView* view, CPoint pt, UINT nChoice)
    {
        std::map<UINT, bool> offered;
        CModalHookScope hook(
            [&](const AfxModalRequest& r)
            {
                if (r.kind != AfxModalKind::PopupMenu)
                    return IDCANCEL;
                for (UINT id : {ID_SNAPLINE_DELETE, ID_SNAPLINE_LOCK, ID_SNAPLINE_UNLOCK})
                {
                    const UINT state = ::GetMenuState(r.hMenu, id, MF_BYCOMMAND);
                    if (state != UINT(-1))
                        offered[id] = !(state & (MF_GRAYED | MF_DISABLED));
                }
                return int(nChoice);
            });
        Mouse(view, QEvent::MouseButtonPress, pt, Qt::RightButton);
        Mouse(view, QEvent::MouseButtonRelease, pt, Qt::NoButton);
        AfxPumpMessages();
        return offered;
    }

    static int Steps(CFODataModel* model) { return model->GetUndoHistory()->GetUndoCount(); }

    // The view's screen saved under a name and closed; the file's path (empty when not saved).
    CString SaveAndClose(CView* view, const char* name)
    {
        CDocument* doc = view->GetDocument();
        const CString path = Path(name);
        if (!doc->DoSave(path))
            return CString();
        doc->OnCloseDocument();
        AfxPumpMessages();
        return path;
    }

    // The cursor the canvas shows with the mouse moved to a client point, no button held.
    static Qt::CursorShape CursorAt(CView* view, CPoint pt)
    {
        Mouse(view, QEvent::MouseMove, pt, Qt::NoButton);
        return view->GetClientWidget()->cursor().shape();
    }
};
} // namespace

TEST_F(CSnapLinesTest, DraggedFromTheRulersMovedAndDroppedBackOnARulerWithUndoAndRedo)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    ASSERT_TRUE(view->IsRulersShow());
    const int steps = Steps(model);

    // The top ruler gives a horizontal line, the left one a vertical line, where they are dropped.
    Drag(view, TopRuler(300), At(300, 150));
    Drag(view, LeftRuler(200), At(250, 200));
    EXPECT_EQ((std::vector<FOSnapLine>{Line(TRUE, 150), Line(FALSE, 250)}), model->GetSnapLines());
    EXPECT_EQ(steps + 2, Steps(model));
    EXPECT_TRUE(model->IsModified());

    // Drawn as a dashed blue line along the canvas in design mode.
    {
        AfxPumpMessages();
        const QImage shot = view->GetClientWidget()->grab().toImage();
        int blue = 0;
        for (int x = 0; x < shot.width(); ++x)
        {
            const QColor c = shot.pixelColor(x, At(0, 150).y);
            blue += c.blue() > 200 && c.red() < 80 && c.green() > 60 && c.green() < 180;
        }
        EXPECT_GT(blue, 200) << "the horizontal line shows";
    }

    // The horizontal line dragged down moves, one step.
    Drag(view, At(500, 150), At(500, 180));
    EXPECT_EQ((std::vector<FOSnapLine>{Line(TRUE, 180), Line(FALSE, 250)}), model->GetSnapLines());
    EXPECT_EQ(steps + 3, Steps(model));

    // Dropped back onto a ruler, or out of the window: the vertical line goes.
    Drag(view, At(250, 300), LeftRuler(300));
    EXPECT_EQ((std::vector<FOSnapLine>{Line(TRUE, 180)}), model->GetSnapLines());
    EXPECT_EQ(steps + 4, Steps(model));

    // Undo gives it back, then the line where it was before the move; redo goes forward again.
    view->Undo();
    EXPECT_EQ((std::vector<FOSnapLine>{Line(TRUE, 180), Line(FALSE, 250)}), model->GetSnapLines());
    view->Undo();
    EXPECT_EQ((std::vector<FOSnapLine>{Line(TRUE, 150), Line(FALSE, 250)}), model->GetSnapLines());
    view->Redo();
    view->Redo();
    EXPECT_EQ((std::vector<FOSnapLine>{Line(TRUE, 180)}), model->GetSnapLines());
    ASSERT_NE(model->GetUndoHistory()->GetLastAction(), nullptr);
    EXPECT_EQ(CString(L"Delete Snap Line"), model->GetUndoHistory()->GetLastAction()->GetLabel());
}

TEST_F(CSnapLinesTest, ALineDroppedOffTheCanvasIsNotMadeOrGoesAndOneAtZeroStays)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    const struct
    {
        const char* what;
        CPoint from, to;
        std::vector<FOSnapLine> lines;
    } cases[] = {
        {"back on its own ruler", TopRuler(300), TopRuler(320), {}},
        {"on the other ruler", TopRuler(300), LeftRuler(100), {}},
        {"out of the window", LeftRuler(100), CPoint(100, 5000), {}},
        {"past the page's right edge", LeftRuler(100), At(810, 100), {}},
        {"at 0, the page's top edge", TopRuler(300), At(300, 0), {Line(TRUE, 0)}},
        {"at 0, the page's left edge", LeftRuler(100), At(0, 100), {Line(FALSE, 0)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        model->SetSnapLines({});
        const int steps = Steps(model);
        Drag(view, c.from, c.to);
        EXPECT_EQ(c.lines, model->GetSnapLines());
        EXPECT_EQ(steps + int(c.lines.size()), Steps(model)) << "a line not made is no step";
    }

    // A line made at 0 moves off the page's top, over the ruler: it goes.
    model->SetSnapLines({Line(TRUE, 0)});
    Drag(view, At(300, 0), At(300, -3));
    EXPECT_TRUE(model->GetSnapLines().empty());
}

TEST_F(CSnapLinesTest, ShapesMovedSizedAndDrawnSnapToTheLinesUntilSnappingIsSwitchedOff)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    ASSERT_TRUE(model->IsSnapOn(FO_SNAP_HELP_LINES)) << "snapping to the lines is on for a new screen";
    Drag(view, LeftRuler(100), At(300, 100));
    Drag(view, TopRuler(100), At(100, 250));
    ASSERT_EQ(2u, model->GetSnapLines().size());
    CFODrawShape* rect = DrawRect(view, CRect(100, 100, 200, 160));
    ASSERT_NE(rect, nullptr);
    ASSERT_EQ(CRect(100, 100, 200, 160), rect->GetDrawRect());

    const struct
    {
        const char* what;
        CPoint from, to;
        CRect result;
    } cases[] = {
        // Moved right by 97 and down by 93: the right edge comes 3 short of x 300, the bottom 3 past
        // y 250; both snap.
        {"right and bottom edges moved onto the lines", At(150, 130), At(247, 223),
         CRect(200, 190, 300, 250)},
        // Its middle (250, 220) moved to 4 short of the vertical line.
        {"middle moved onto the vertical line", At(250, 220), At(296, 220), CRect(250, 190, 350, 250)},
        // Its right handle pulled to 8 past the vertical line: out of reach, it stays where pulled.
        {"right edge pulled 8 past the line", At(350, 220), At(308, 220), CRect(250, 190, 308, 250)},
        // Its left handle pulled to 3 short of the line is taken onto it.
        {"left edge pulled onto the line", At(250, 220), At(297, 220), CRect(300, 190, 308, 250)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Drag(view, c.from, c.to);
        EXPECT_EQ(c.result, rect->GetDrawRect());
    }

    // A shape drawn from beside the lines' crossing starts on it.
    CFODrawShape* drawn = DrawRect(view, CRect(303, 253, 380, 320));
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(CRect(300, 250, 380, 320), drawn->GetDrawRect());

    // "Hide all default snap feature" switches it off: a move near a line stays where dropped.
    Command(view, ID_HIDE_SNAP);
    EXPECT_FALSE(model->IsSnapOn(FO_SNAP_HELP_LINES));
    Drag(view, At(340, 290), At(337, 287));
    EXPECT_EQ(CRect(297, 247, 377, 317), drawn->GetDrawRect());
}

TEST_F(CSnapLinesTest, PopUpMenuDeletesLocksAndUnlocksTheLineClickedAndALockedLineStays)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    Drag(view, TopRuler(300), At(300, 150));
    Drag(view, LeftRuler(300), At(400, 300));
    ASSERT_EQ((std::vector<FOSnapLine>{Line(TRUE, 150), Line(FALSE, 400)}), model->GetSnapLines());

    // Away from any line the three are greyed.
    const std::map<UINT, bool> none{
        {ID_SNAPLINE_DELETE, false}, {ID_SNAPLINE_LOCK, false}, {ID_SNAPLINE_UNLOCK, false}};
    EXPECT_EQ(none, RightClick(view, At(100, 300), 0));

    // Near the horizontal line: delete and lock, not unlock. Lock it.
    int steps = Steps(model);
    EXPECT_EQ((std::map<UINT, bool>{
                  {ID_SNAPLINE_DELETE, true}, {ID_SNAPLINE_LOCK, true}, {ID_SNAPLINE_UNLOCK, false}}),
              RightClick(view, At(200, 152), ID_SNAPLINE_LOCK));
    EXPECT_EQ((std::vector<FOSnapLine>{Line(TRUE, 150, TRUE), Line(FALSE, 400)}), model->GetSnapLines());
    EXPECT_EQ(steps + 1, Steps(model));

    // A locked line is not dragged: the press goes to the canvas beneath (a rubber band).
    Drag(view, At(200, 150), At(200, 190));
    EXPECT_EQ(150, model->GetSnapLines()[0].nPos);
    EXPECT_EQ(steps + 1, Steps(model));

    // On the locked line unlock is offered and lock is not.
    EXPECT_EQ((std::map<UINT, bool>{
                  {ID_SNAPLINE_DELETE, true}, {ID_SNAPLINE_LOCK, false}, {ID_SNAPLINE_UNLOCK, true}}),
              RightClick(view, At(200, 149), ID_SNAPLINE_UNLOCK));
    EXPECT_FALSE(model->GetSnapLines()[0].bLocked);
    Drag(view, At(200, 150), At(200, 190));
    EXPECT_EQ(190, model->GetSnapLines()[0].nPos);

    // Delete on the vertical line takes that one only; undo brings it back.
    steps = Steps(model);
    RightClick(view, At(401, 500), ID_SNAPLINE_DELETE);
    EXPECT_EQ((std::vector<FOSnapLine>{Line(TRUE, 190)}), model->GetSnapLines());
    EXPECT_EQ(steps + 1, Steps(model));
    view->Undo();
    EXPECT_EQ((std::vector<FOSnapLine>{Line(TRUE, 190), Line(FALSE, 400)}), model->GetSnapLines());

    // A right click on a line over a shape selects the shape, as anywhere on it; the menu's
    // "Snap Lines" commands still act on the line there.
    Command(view, ID_TOOL_RECT);
    Drag(view, At(350, 250), At(450, 350));
    Click(view, At(100, 500));
    ASSERT_EQ(0, view->GetSelectCount());
    RightClick(view, At(400, 300), ID_SNAPLINE_LOCK);
    EXPECT_EQ(1, view->GetSelectCount());
    EXPECT_EQ((std::vector<FOSnapLine>{Line(TRUE, 190), Line(FALSE, 400, TRUE)}), model->GetSnapLines());
}

TEST_F(CSnapLinesTest, LinesAndTheirLocksAreSavedWithTheScreenAndOpenedAgain)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    Drag(view, TopRuler(300), At(300, 150));
    Drag(view, LeftRuler(300), At(400, 300));
    RightClick(view, At(400, 100), ID_SNAPLINE_LOCK);
    const std::vector<FOSnapLine> lines{Line(TRUE, 150), Line(FALSE, 400, TRUE)};
    ASSERT_EQ(lines, view->GetEditModel()->GetSnapLines());

    const CString path = SaveAndClose(view, "guides.xdg");
    ASSERT_FALSE(path.IsEmpty());
    CQYRDrawView* again = Open(&path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(lines, again->GetEditModel()->GetSnapLines());
    EXPECT_TRUE(DrawnShapes(again->GetEditModel()).empty());
    EXPECT_FALSE(again->GetDocument()->IsModified());
    // The reopened locked line still holds; the other one still moves.
    Drag(again, At(400, 300), At(420, 300));
    Drag(again, At(300, 150), At(300, 170));
    EXPECT_EQ((std::vector<FOSnapLine>{Line(TRUE, 170), Line(FALSE, 400, TRUE)}),
              again->GetEditModel()->GetSnapLines());
}

TEST_F(CSnapLinesTest, AShapeOnALineIsSelectedSizedAndDraggedThereAndTheLineIsDraggedBesideIt)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    Drag(view, TopRuler(300), At(300, 150));
    Drag(view, LeftRuler(300), At(200, 300));
    // A rectangle across the horizontal line, its right edge and the handle there on the vertical one.
    CFODrawShape* rect = DrawRect(view, CRect(100, 120, 200, 180));
    ASSERT_NE(rect, nullptr);
    // A pipe from the toolbox, at its size there, moved onto the horizontal line: pressed away
    // from its handles (the middle one of a thin pipe lies on it).
    CFOToolBoxItem pipeTile(697, L"Pipe", CString(), CSize(160, 1));
    CFODrawShape* pipe = view->DoDropToolBoxItem(697, CPoint(500, 400), &pipeTile);
    ASSERT_NE(pipe, nullptr);
    const int grip = pipe->GetDrawRect().left + 40;
    Drag(view, At(grip, pipe->GetDrawRect().top), At(grip, 150 + 2));
    ASSERT_EQ(150, pipe->GetDrawRect().top) << "the pipe snapped onto the line";
    const CRect onLine = pipe->GetDrawRect();
    Click(view, At(300, 500));
    ASSERT_EQ(0, view->GetSelectCount());
    const std::vector<FOSnapLine> lines{Line(TRUE, 150), Line(FALSE, 200)};
    ASSERT_EQ(lines, model->GetSnapLines());
    const int steps = Steps(model);

    // A click on the pipe where it lies on the line selects it; dragged there, the pipe moves.
    Click(view, At(grip, 150));
    EXPECT_TRUE(static_cast<CFOPCanvasCore*>(view)->IsSelected(pipe));
    EXPECT_EQ(1, view->GetSelectCount());
    Drag(view, At(grip, 150), At(grip + 40, 230));
    EXPECT_EQ(CRect(onLine.left + 40, onLine.top + 80, onLine.right + 40, onLine.bottom + 80),
              pipe->GetDrawRect());
    // The rectangle is clicked where the line crosses it, sized by its handle on the other line,
    // and dragged from the line.
    Click(view, At(150, 150));
    EXPECT_TRUE(static_cast<CFOPCanvasCore*>(view)->IsSelected(rect));
    EXPECT_EQ(1, view->GetSelectCount());
    Drag(view, At(200, 150), At(240, 150));
    EXPECT_EQ(CRect(100, 120, 240, 180), rect->GetDrawRect());
    Drag(view, At(150, 150), At(150, 190));
    EXPECT_EQ(CRect(100, 160, 240, 220), rect->GetDrawRect());
    EXPECT_EQ(lines, model->GetSnapLines()) << "no line moved under a shape";
    EXPECT_EQ(steps + 3, Steps(model));

    // Beside the shapes the lines are taken and dragged.
    Drag(view, At(400, 150), At(400, 100));
    Drag(view, At(200, 400), At(260, 400));
    const std::vector<FOSnapLine> moved{Line(TRUE, 100), Line(FALSE, 260)};
    EXPECT_EQ(moved, model->GetSnapLines());
    ASSERT_EQ(steps + 5, Steps(model));
    EXPECT_EQ(CString(L"Move Snap Line"), model->GetUndoHistory()->GetLastAction()->GetLabel());

    // Undone to the start and redone: shapes and lines each step by step.
    for (int i = 0; i < 5; ++i)
        view->Undo();
    EXPECT_EQ(lines, model->GetSnapLines());
    EXPECT_EQ(CRect(100, 120, 200, 180), rect->GetDrawRect());
    EXPECT_EQ(onLine, pipe->GetDrawRect());
    for (int i = 0; i < 5; ++i)
        view->Redo();
    EXPECT_EQ(moved, model->GetSnapLines());
    EXPECT_EQ(CRect(100, 160, 240, 220), rect->GetDrawRect());

    // Saved and opened again: the lines where they were dragged, the shapes where they were put.
    const CRect pipeAt = pipe->GetDrawRect();
    const CString path = SaveAndClose(view, "shapes-on-lines.xdg");
    ASSERT_FALSE(path.IsEmpty());
    CQYRDrawView* again = Open(&path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(moved, again->GetEditModel()->GetSnapLines());
    const std::vector<CFODrawShape*> shapes = DrawnShapes(again->GetEditModel());
    ASSERT_EQ(2u, shapes.size());
    EXPECT_EQ(CRect(100, 160, 240, 220), shapes[0]->GetDrawRect());
    EXPECT_EQ(pipeAt, shapes[1]->GetDrawRect());
}

TEST_F(CSnapLinesTest, AClickOrATremorMovesNoLineNorShapeAndARightClickNeverMovesALine)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    Drag(view, TopRuler(300), At(300, 150));
    Drag(view, LeftRuler(300), At(200, 300));
    // A rectangle whose right edge lies 3 short of the vertical line, in the reach of its snap
    // (drawn with snapping off, which would have taken its edge onto the line).
    Command(view, ID_HIDE_SNAP);
    CFODrawShape* rect = DrawRect(view, CRect(197 - 100, 300, 197, 360));
    ASSERT_NE(rect, nullptr);
    ASSERT_EQ(CRect(197 - 100, 300, 197, 360), rect->GetDrawRect());
    Command(view, ID_SNAP_TO_LINES);
    const std::vector<FOSnapLine> lines{Line(TRUE, 150), Line(FALSE, 200)};
    const CRect placed = rect->GetDrawRect();
    const int steps = Steps(model);

    const struct
    {
        const char* what;
        CPoint press, release;
    } cases[] = {
        {"a click on the horizontal line", At(400, 150), At(400, 150)},
        {"a click 4 pixels beside it", At(400, 154), At(400, 154)},
        {"a press beside it and a release 2 pixels off", At(400, 148), At(402, 150)},
        {"a click on the vertical line", At(201, 500), At(201, 500)},
        {"a click on the rectangle beside the line", At(150, 330), At(150, 330)},
        {"a press on the rectangle and a release 2 pixels off", At(150, 330), At(152, 332)},
        {"a click on the rectangle's right handle", At(197, 330), At(197, 330)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Drag(view, c.press, c.release);
        EXPECT_EQ(lines, model->GetSnapLines());
        EXPECT_EQ(placed, rect->GetDrawRect());
        EXPECT_EQ(steps, Steps(model));
    }

    // A click beside a line is a click on the empty canvas: the selection goes.
    Click(view, At(150, 330));
    ASSERT_EQ(1, view->GetSelectCount());
    Click(view, At(400, 151));
    EXPECT_EQ(0, view->GetSelectCount());

    // A right click on a line, and one while the left button drags it: the line stays, no step.
    RightClick(view, At(400, 151), 0);
    Mouse(view, QEvent::MouseButtonPress, At(400, 150), Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, At(400, 170), Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, At(400, 190), Qt::LeftButton);
    RightClick(view, At(400, 190), 0);
    Mouse(view, QEvent::MouseMove, At(400, 210), Qt::NoButton);
    Mouse(view, QEvent::MouseButtonRelease, At(400, 210), Qt::NoButton);
    EXPECT_EQ(lines, model->GetSnapLines());
    EXPECT_EQ(steps, Steps(model));
    EXPECT_FALSE(model->GetUndoHistory()->GetLastAction() &&
                 model->GetUndoHistory()->GetLastAction()->GetLabel() == CString(L"Move Snap Line"));

    // A line whose release the canvas never saw (a menu took it) is not carried by the next moves.
    Mouse(view, QEvent::MouseButtonPress, At(400, 150), Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, At(400, 180), Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, At(400, 220), Qt::NoButton);
    Click(view, At(400, 260));
    EXPECT_EQ(lines, model->GetSnapLines());
    EXPECT_EQ(steps, Steps(model));

    // A drag past the threshold still moves each: the rectangle snaps onto the line.
    Drag(view, At(150, 330), At(154, 330));
    EXPECT_EQ(CRect(200 - 100, 300, 200, 360), rect->GetDrawRect());
    Drag(view, At(400, 150), At(400, 147));
    EXPECT_EQ(147, model->GetSnapLines()[0].nPos);
    EXPECT_EQ(steps + 2, Steps(model));
}

TEST_F(CSnapLinesTest, ThePressTakesTheNearestFreeLineAmongCloseLinesAndLinesAtThePageEdges)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    ASSERT_EQ(CRect(0, 0, 800, 600), model->GetPagePosition());
    // Two lines 3 pixels apart, and one on the page's top and right edges.
    const std::vector<FOSnapLine> start{Line(TRUE, 150), Line(TRUE, 153), Line(TRUE, 0), Line(FALSE, 800)};
    const struct
    {
        const char* what;
        std::vector<FOSnapLine> lines;
        CPoint from, to;
        std::vector<FOSnapLine> result;
    } cases[] = {
        {"nearer the first",
         start,
         At(300, 151),
         At(300, 120),
         {Line(TRUE, 120), Line(TRUE, 153), Line(TRUE, 0), Line(FALSE, 800)}},
        {"nearer the second",
         start,
         At(300, 152),
         At(300, 190),
         {Line(TRUE, 150), Line(TRUE, 190), Line(TRUE, 0), Line(FALSE, 800)}},
        {"on the first, locked: the free one beside it",
         {Line(TRUE, 150, TRUE), Line(TRUE, 153)},
         At(300, 150),
         At(300, 190),
         {Line(TRUE, 150, TRUE), Line(TRUE, 190)}},
        {"on two locked lines: neither",
         {Line(TRUE, 150, TRUE), Line(TRUE, 153, TRUE)},
         At(300, 151),
         At(300, 190),
         {Line(TRUE, 150, TRUE), Line(TRUE, 153, TRUE)}},
        {"on the page's top edge",
         start,
         At(300, 0),
         At(300, 40),
         {Line(TRUE, 150), Line(TRUE, 153), Line(TRUE, 40), Line(FALSE, 800)}},
        {"on the page's right edge",
         start,
         At(800, 300),
         At(760, 300),
         {Line(TRUE, 150), Line(TRUE, 153), Line(TRUE, 0), Line(FALSE, 760)}},
        {"the right edge's line past the page: it goes",
         start,
         At(800, 300),
         At(830, 300),
         {Line(TRUE, 150), Line(TRUE, 153), Line(TRUE, 0)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        model->SetSnapLines(c.lines);
        const int steps = Steps(model);
        Drag(view, c.from, c.to);
        EXPECT_EQ(c.result, model->GetSnapLines());
        EXPECT_EQ(steps + (c.result == c.lines ? 0 : 1), Steps(model));
        if (c.result != c.lines)
        {
            view->Undo();
            EXPECT_EQ(c.lines, model->GetSnapLines());
            view->Redo();
            EXPECT_EQ(c.result, model->GetSnapLines());
        }
    }
}

TEST_F(CSnapLinesTest, TheSizeCursorShowsAcrossALineAPressWouldDragAndNowhereElse)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    CFODrawShape* rect = DrawRect(view, CRect(100, 120, 200, 180));
    ASSERT_NE(rect, nullptr);
    model->SetSnapLines({Line(TRUE, 150), Line(FALSE, 400), Line(TRUE, 300, TRUE)});
    const struct
    {
        const char* what;
        CPoint at;
        Qt::CursorShape cursor;
    } cases[] = {
        {"on the horizontal line", At(300, 151), Qt::SizeVerCursor},
        {"away from the lines", At(300, 220), Qt::ArrowCursor},
        {"on the vertical line", At(402, 500), Qt::SizeHorCursor},
        {"on the rectangle where the line crosses it", At(150, 150), Qt::ArrowCursor},
        {"on the horizontal line again", At(250, 149), Qt::SizeVerCursor},
        {"on the locked line", At(300, 300), Qt::ArrowCursor},
        {"on the rectangle's handle, on the line", At(200, 150), Qt::ArrowCursor},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.cursor, CursorAt(view, c.at));
    }

    // While a line is dragged its cursor stays, over a shape too; after it the arrow is back.
    Mouse(view, QEvent::MouseButtonPress, At(300, 150), Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, At(150, 140), Qt::LeftButton);
    EXPECT_EQ(Qt::SizeVerCursor, view->GetClientWidget()->cursor().shape());
    Mouse(view, QEvent::MouseButtonRelease, At(150, 140), Qt::NoButton);
    EXPECT_EQ(140, model->GetSnapLines()[0].nPos);
    EXPECT_EQ(Qt::ArrowCursor, CursorAt(view, At(300, 220)));

    // With a drawing tool armed a press draws, and no line offers itself.
    EXPECT_EQ(Qt::SizeVerCursor, CursorAt(view, At(600, 140)));
    Command(view, ID_TOOL_RECT);
    EXPECT_EQ(Qt::ArrowCursor, CursorAt(view, At(600, 141)));
}

TEST_F(CSnapLinesTest, SnappingToTheLinesIsSwitchedOnAgainFromTheViewMenuAndKeptWithTheScreen)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    model->SetSnapLines({Line(FALSE, 300)});
    CFODrawShape* rect = DrawRect(view, CRect(100, 100, 200, 160));
    ASSERT_NE(rect, nullptr);
    struct CSnapUI : CCmdUI
    {
        BOOL enabled = TRUE;
        int checked = -1;
        void Enable(BOOL bOn) override
        {
            m_bEnableChanged = TRUE;
            enabled = bOn;
        }
        void SetCheck(int n) override { checked = n; }
    };
    // What the View menu shows of "Snap to Snap Lines" and "Hide all default snap feature".
    auto shown = [&](UINT nID)
    {
        CSnapUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(view, TRUE);
        return std::make_pair(ui.enabled != FALSE, ui.checked);
    };
    EXPECT_EQ(std::make_pair(true, 1), shown(ID_SNAP_TO_LINES));

    Command(view, ID_HIDE_SNAP);
    EXPECT_EQ(std::make_pair(true, 0), shown(ID_SNAP_TO_LINES));
    EXPECT_FALSE(shown(ID_HIDE_SNAP).first);
    // Moved to 3 short of the line, the rectangle stays there.
    Drag(view, At(150, 130), At(247, 130));
    EXPECT_EQ(CRect(197, 100, 297, 160), rect->GetDrawRect());

    // Switched on again: checked, "Hide all" offered again, and a move snaps.
    Command(view, ID_SNAP_TO_LINES);
    EXPECT_TRUE(model->IsSnapOn(FO_SNAP_HELP_LINES));
    EXPECT_EQ(std::make_pair(true, 1), shown(ID_SNAP_TO_LINES));
    EXPECT_TRUE(shown(ID_HIDE_SNAP).first);
    Drag(view, At(250, 130), At(249, 126));
    EXPECT_EQ(CRect(200, 96, 300, 156), rect->GetDrawRect());
    // Undo and redo take the move back and forth; the switch is the screen's, not a step.
    view->Undo();
    EXPECT_EQ(CRect(197, 100, 297, 160), rect->GetDrawRect());
    view->Redo();
    EXPECT_EQ(CRect(200, 96, 300, 156), rect->GetDrawRect());
    EXPECT_TRUE(model->IsSnapOn(FO_SNAP_HELP_LINES));

    // Off and on are kept with the screen.
    for (const BOOL on : {FALSE, TRUE})
    {
        SCOPED_TRACE(on ? "on" : "off");
        Command(view, ID_SNAP_TO_LINES);
        ASSERT_EQ(on, view->GetEditModel()->IsSnapOn(FO_SNAP_HELP_LINES));
        EXPECT_TRUE(view->GetDocument()->IsModified());
        const CString path = SaveAndClose(view, on ? "snap-on.xdg" : "snap-off.xdg");
        ASSERT_FALSE(path.IsEmpty());
        view = Open(&path);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(on, view->GetEditModel()->IsSnapOn(FO_SNAP_HELP_LINES));
        EXPECT_EQ(std::make_pair(true, on ? 1 : 0), shown(ID_SNAP_TO_LINES));
    }
}

TEST_F(CSnapLinesTest, AScreenWithALineFarOffTheCanvasIsRefusedAsADamagedFileAndOneAtTheLimitOpens)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    // A screen cut short gives the reader's usual error.
    const CString cut = SaveAndClose(view, "cut.xdg");
    ASSERT_FALSE(cut.IsEmpty());
    {
        QFile f(QString::fromStdWString(cut.GetString()));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(f.size() - 3));
    }
    std::vector<CString> said;
    CModalHookScope hook(
        [&](const AfxModalRequest& r)
        {
            if (r.kind == AfxModalKind::MessageBox)
                said.push_back(r.strText);
            return IDOK;
        });
    EXPECT_EQ(nullptr, Open(&cut));
    ASSERT_EQ(1u, said.size());
    const CString damaged = said[0];

    const struct
    {
        const char* what;
        FOSnapLine line;
        bool opens;
    } cases[] = {
        {"at the lowest int", Line(TRUE, INT_MIN), false},
        {"at the highest int", Line(FALSE, INT_MAX), false},
        {"just past the limit", Line(FALSE, 10000001), false},
        {"at the limit", Line(TRUE, 10000000), true},
        {"at the negative limit", Line(FALSE, -10000000), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CQYRDrawView* maker = NewScreen();
        ASSERT_NE(maker, nullptr);
        maker->GetEditModel()->SetSnapLines({Line(TRUE, 150), c.line});
        const CString path = SaveAndClose(maker, "far.xdg");
        ASSERT_FALSE(path.IsEmpty());
        said.clear();
        CQYRDrawView* read = Open(&path);
        if (!c.opens)
        {
            EXPECT_EQ(nullptr, read);
            EXPECT_EQ(std::vector<CString>{damaged}, said);
            continue;
        }
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(said.empty());
        EXPECT_EQ((std::vector<FOSnapLine>{Line(TRUE, 150), c.line}), read->GetEditModel()->GetSnapLines());
        // Drawn at the largest zoom and at 100 %, hovered and dragged beside without harm; the
        // near line still moves.
        read->SetZoomScale(8.0);
        EXPECT_FALSE(read->GetClientWidget()->grab().isNull());
        read->SetZoomScale(1.0);
        EXPECT_FALSE(read->GetClientWidget()->grab().isNull());
        const CPoint on = read->CanvasToClient(CPoint(300, 150));
        EXPECT_EQ(Qt::SizeVerCursor, CursorAt(read, on));
        Drag(read, on, CPoint(on.x, on.y + 20));
        EXPECT_EQ((std::vector<FOSnapLine>{Line(TRUE, 170), c.line}), read->GetEditModel()->GetSnapLines());
        read->GetDocument()->OnCloseDocument();
        AfxPumpMessages();
    }
}
