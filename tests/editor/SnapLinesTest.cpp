// Snap lines as the engineer uses them: dragged from the rulers onto the canvas, moved, dropped
// back on a ruler or out of the window, shapes moved, sized and drawn onto them, the pop-up menu's
// "Snap Lines" commands on the line clicked, undo and redo, and the lines kept in the screen file.
#include "EditorTestSupport.h"

#include "editor/PlexdraftViewIds.h"
#include "figkit/FOAction.h"
#include "figkit/FODataModel.h"
#include "figkit/FOPCanvasCore.h"
#include "mfc/Menu.h"

#include <QImage>

#include <map>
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

    // A right click on a line over a shape is about the line: the shape is not selected.
    Command(view, ID_TOOL_RECT);
    Drag(view, At(350, 250), At(450, 350));
    Click(view, At(100, 500));
    ASSERT_EQ(0, view->GetSelectCount());
    RightClick(view, At(400, 300), 0);
    EXPECT_EQ(0, view->GetSelectCount());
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

    CDocument* doc = view->GetDocument();
    const CString path = Path("guides.xdg");
    ASSERT_TRUE(doc->DoSave(path));
    doc->OnCloseDocument();
    AfxPumpMessages();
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
