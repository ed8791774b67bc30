// Shapes made of points reshaped and drawn by mouse as the engineer does it: a pipe bent through the
// middles of its segments, points moved and taken away, the pop-up menu's "Add Point" and "Delete
// Point" (offered only on the stroke), shapes drawn click by click (the line tool's open line), the
// anchor's handle and Page Setting's undo step; each saved and opened again.
#include "EditorTestSupport.h"

#include "figkit/FOAction.h"
#include "figkit/FODataModel.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOLineShape.h"
#include "figkit/FOPHandle.h"
#include "figkit/FOPolygonShape.h"
#include "figkit/FOPropEditDlgs.h"
#include "editor/PlexdraftViewIds.h"
#include "mfc/Menu.h"
#include "model/AnchorShape.h"
#include "model/MyNewPipeShape.h"

#include <QKeyEvent>

#include <functional>
#include <vector>

using namespace editortest;

namespace
{
CPoint At(int x, int y)
{
    return CPoint(x + FO_RULER_SIZE, y + FO_RULER_SIZE);
}

std::vector<CPoint> PointsOf(const CFODrawShape* shape)
{
    std::vector<CPoint> points;
    for (int i = 0; i < shape->GetPointCount(); ++i)
        points.push_back(shape->OwnToCanvas(shape->GetPoint(i)));
    return points;
}

std::vector<CPoint> Pts(std::initializer_list<std::pair<int, int>> list)
{
    std::vector<CPoint> points;
    for (const auto& p : list)
        points.emplace_back(p.first, p.second);
    return points;
}

void Key(CView* view, int key)
{
    QWidget* w = view->GetClientWidget();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    AfxPumpMessages();
}

// The shapes of a screen other than the demo shape the library's model adds on loading.
std::vector<CFODrawShape*> Drawn(CFODataModel* model)
{
    std::vector<CFODrawShape*> shapes;
    for (CFODrawShape* s : *model->GetShapes())
        if (s->GetType() != 698)
            shapes.push_back(s);
    return shapes;
}

class CPointEditTest : public CDesignTest
{
protected:
    // A press, release, press, double click and release at one point, as a double click comes.
    static void DoubleClick(CView* view, CPoint pt)
    {
        Click(view, pt);
        Mouse(view, QEvent::MouseButtonPress, pt, Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonDblClick, pt, Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, pt, Qt::NoButton);
    }

    // A straight pipe drawn from one canvas point to another with the pipe armed as its tile arms
    // it, selected.
    CFODrawShape* StraightPipe(CQYRDrawView* view, CPoint from, CPoint to)
    {
        CMyExtDataModel* model = view->GetEditModel();
        view->SetCurrentDrawShape(697, FO_TRACK_CREATE);
        Drag(view, At(from.x, from.y), At(to.x, to.y));
        if (model->GetShapeCount() == 0)
            return nullptr;
        CFODrawShape* pipe = model->GetShapes()->GetTail();
        if (view->GetFirstSelectShape() != pipe)
            Click(view, At((from.x * 3 + to.x) / 4, (from.y * 3 + to.y) / 4));
        return pipe;
    }
    CFODrawShape* StraightPipe(CQYRDrawView* view, int x0, int x1, int y)
    {
        return StraightPipe(view, CPoint(x0, y), CPoint(x1, y));
    }

    CQYRDrawView* NewScreen()
    {
        CQYRDrawView* view = Open();
        if (!view)
            return nullptr;
        CMyExtDataModel* model = view->GetEditModel();
        model->SetCanvasSize(CSize(800, 600));
        model->SetSnapFlag(FO_SNAP_GRID, TRUE);
        view->SetGridSpacing(10, 10);
        return view;
    }

    int Steps(CFODataModel* model) const { return model->GetUndoHistory()->GetUndoCount(); }
};
} // namespace

TEST_F(CPointEditTest, PipeBentIntoAUAndAnLThroughItsHandlesUndoneRedoneSavedAndReopened)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    CFODrawShape* pipe = StraightPipe(view, 100, 300, 100);
    ASSERT_NE(pipe, nullptr);
    ASSERT_EQ(697u, pipe->GetType());
    ASSERT_EQ(pipe, view->GetFirstSelectShape());
    ASSERT_EQ(Pts({{100, 100}, {300, 100}}), PointsOf(pipe));

    // Its handles: one on each point and one on the segment's middle, no box handles.
    CFOPHandleList handles;
    view->GetShapeHandles(pipe, handles);
    std::vector<int> kinds;
    for (int i = 0; i < handles.GetCount(); ++i)
        kinds.push_back(handles.GetAt(i).m_nKind);
    EXPECT_EQ((std::vector<int>{FO_HANDLE_POINT, FO_HANDLE_POINT + 1, FO_HANDLE_SEGMENT, FO_HANDLE_ROTATE}),
              kinds);

    // The segment's middle pulled down to the left: a bend; snapped to the grid on the way.
    int steps = Steps(model);
    Drag(view, At(200, 100), At(102, 248));
    EXPECT_EQ(Pts({{100, 100}, {100, 250}, {300, 100}}), PointsOf(pipe));
    EXPECT_EQ(steps + 1, Steps(model));

    // The middle of the new second segment pulled to the right: a U.
    Drag(view, At(200, 175), At(300, 250));
    const std::vector<CPoint> u = Pts({{100, 100}, {100, 250}, {300, 250}, {300, 100}});
    EXPECT_EQ(u, PointsOf(pipe));
    EXPECT_EQ(steps + 2, Steps(model));
    EXPECT_EQ(CRect(100, 100, 300, 250), pipe->GetDrawRect()) << "the pipe's box follows its points";

    // Undo gives back exactly the points before, redo the new ones.
    view->Undo();
    EXPECT_EQ(Pts({{100, 100}, {100, 250}, {300, 100}}), PointsOf(pipe));
    view->Redo();
    EXPECT_EQ(u, PointsOf(pipe));

    // A double click on the last point takes it away: an L.
    DoubleClick(view, At(300, 100));
    const std::vector<CPoint> l = Pts({{100, 100}, {100, 250}, {300, 250}});
    EXPECT_EQ(l, PointsOf(pipe));
    EXPECT_EQ(steps + 3, Steps(model));
    view->Undo();
    EXPECT_EQ(u, PointsOf(pipe));
    view->Redo();
    EXPECT_EQ(l, PointsOf(pipe));

    // A point moved alone.
    Drag(view, At(100, 100), At(60, 100));
    const std::vector<CPoint> moved = Pts({{60, 100}, {100, 250}, {300, 250}});
    EXPECT_EQ(moved, PointsOf(pipe));
    EXPECT_EQ(steps + 4, Steps(model));

    // A click on a handle without a move changes nothing.
    Click(view, At(100, 250));
    EXPECT_EQ(moved, PointsOf(pipe));
    EXPECT_EQ(steps + 4, Steps(model));

    // Saved and opened again: the same points.
    CDocument* doc = view->GetDocument();
    const CString path = Path("bent.xdg");
    ASSERT_TRUE(doc->DoSave(path));
    doc->OnCloseDocument();
    AfxPumpMessages();
    CQYRDrawView* again = Open(&path);
    ASSERT_NE(again, nullptr);
    const std::vector<CFODrawShape*> shapes = Drawn(again->GetEditModel());
    ASSERT_EQ(1u, shapes.size());
    EXPECT_EQ(697u, shapes.front()->GetType());
    EXPECT_EQ(moved, PointsOf(shapes.front()));
    EXPECT_FALSE(again->GetDocument()->IsModified());
}

TEST_F(CPointEditTest, StraightPipeBentIntoAnLThroughItsSegmentsMiddleUndoneRedoneSavedAndReopened)
{
    // A pipe running down to the right; its one segment's middle pulled to either free corner.
    const struct
    {
        const char* corner;
        CPoint to;
        std::vector<CPoint> l;
    } cases[] = {
        {"bottom left", CPoint(102, 248), Pts({{100, 100}, {100, 250}, {300, 250}})},
        {"top right", CPoint(297, 104), Pts({{100, 100}, {300, 100}, {300, 250}})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.corner);
        CQYRDrawView* view = NewScreen();
        ASSERT_NE(view, nullptr);
        CMyExtDataModel* model = view->GetEditModel();
        CFODrawShape* pipe = StraightPipe(view, CPoint(100, 100), CPoint(300, 250));
        ASSERT_NE(pipe, nullptr);
        ASSERT_EQ(pipe, view->GetFirstSelectShape());
        const std::vector<CPoint> straight = Pts({{100, 100}, {300, 250}});
        ASSERT_EQ(straight, PointsOf(pipe));
        const int steps = Steps(model);

        Drag(view, At(200, 175), At(c.to.x, c.to.y));
        EXPECT_EQ(c.l, PointsOf(pipe));
        EXPECT_EQ(steps + 1, Steps(model));
        EXPECT_EQ(CRect(100, 100, 300, 250), pipe->GetDrawRect());
        // The L offers its own handles: three points and the middles of its two segments.
        CFOPHandleList handles;
        view->GetShapeHandles(pipe, handles);
        std::vector<int> kinds;
        for (int i = 0; i < handles.GetCount(); ++i)
            kinds.push_back(handles.GetAt(i).m_nKind);
        EXPECT_EQ((std::vector<int>{FO_HANDLE_POINT, FO_HANDLE_POINT + 1, FO_HANDLE_POINT + 2,
                                    FO_HANDLE_SEGMENT, FO_HANDLE_SEGMENT + 1, FO_HANDLE_ROTATE}),
                  kinds);

        view->Undo();
        EXPECT_EQ(straight, PointsOf(pipe));
        EXPECT_EQ(steps, Steps(model));
        view->Redo();
        EXPECT_EQ(c.l, PointsOf(pipe));

        CDocument* doc = view->GetDocument();
        const CString path = Path("l.xdg");
        ASSERT_TRUE(doc->DoSave(path));
        doc->OnCloseDocument();
        AfxPumpMessages();
        CQYRDrawView* again = Open(&path);
        ASSERT_NE(again, nullptr);
        const std::vector<CFODrawShape*> shapes = Drawn(again->GetEditModel());
        ASSERT_EQ(1u, shapes.size());
        EXPECT_EQ(697u, shapes.front()->GetType());
        EXPECT_EQ(c.l, PointsOf(shapes.front()));
        EXPECT_FALSE(again->GetDocument()->IsModified());
        again->GetDocument()->OnCloseDocument();
        AfxPumpMessages();
    }
}

TEST_F(CPointEditTest, PointsKeepTheirLeastCountMergeOnANeighbourStayOnThePageAndEscapeDropsADrag)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    CFODrawShape* pipe = StraightPipe(view, 100, 300, 100);
    ASSERT_NE(pipe, nullptr);
    Drag(view, At(200, 100), At(200, 200));
    ASSERT_EQ(Pts({{100, 100}, {200, 200}, {300, 100}}), PointsOf(pipe));
    const int steps = Steps(model);

    // Escape in the middle of a drag leaves the point where it was.
    Mouse(view, QEvent::MouseButtonPress, At(200, 200), Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, At(250, 260), Qt::LeftButton);
    Key(view, Qt::Key_Escape);
    Mouse(view, QEvent::MouseButtonRelease, At(250, 260), Qt::NoButton);
    EXPECT_EQ(Pts({{100, 100}, {200, 200}, {300, 100}}), PointsOf(pipe));
    EXPECT_EQ(steps, Steps(model));

    // A point dragged onto its neighbour becomes one with it.
    Drag(view, At(200, 200), At(300, 100));
    EXPECT_EQ(Pts({{100, 100}, {300, 100}}), PointsOf(pipe));
    EXPECT_EQ(steps + 1, Steps(model));

    // The last two points stay: a double click takes none.
    DoubleClick(view, At(300, 100));
    EXPECT_EQ(Pts({{100, 100}, {300, 100}}), PointsOf(pipe));
    EXPECT_EQ(steps + 1, Steps(model));

    // With "Limit point within canvas", a point dragged off the page stops at its edge.
    model->SetPointLimitWithPage(TRUE);
    Drag(view, At(300, 100), At(300, -15));
    EXPECT_EQ(Pts({{100, 100}, {300, 0}}), PointsOf(pipe));
    EXPECT_EQ(steps + 2, Steps(model));

    // Locked, its point handles move nothing; resize-protected, it shows none.
    view->LockSelection(TRUE);
    ASSERT_TRUE(pipe->IsLock());
    const int locked = Steps(model);
    Drag(view, At(100, 100), At(150, 150));
    DoubleClick(view, At(100, 100));
    EXPECT_EQ(Pts({{100, 100}, {300, 0}}), PointsOf(pipe));
    EXPECT_EQ(locked, Steps(model));
    view->LockSelection(FALSE);
    pipe->SetResizeProtect(TRUE);
    CFOPHandleList handles;
    view->GetShapeHandles(pipe, handles);
    for (int i = 0; i < handles.GetCount(); ++i)
        EXPECT_LT(handles.GetAt(i).m_nKind, FO_HANDLE_POINT);
    EXPECT_FALSE(view->MoveShapePoint(pipe, 0, CPoint(50, 50)));
}

TEST_F(CPointEditTest, PopUpMenuAddsAndDeletesPointsWhereClickedOnATurnedPipe)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    CFODrawShape* pipe = StraightPipe(view, 100, 300, 200);
    ASSERT_NE(pipe, nullptr);
    // Turned a quarter about its middle: it runs from (200, 100) down to (200, 300).
    view->RotateSelection(90);
    ASSERT_EQ(Pts({{200, 100}, {200, 300}}), PointsOf(pipe));
    const int steps = Steps(model);

    // The handles are where the points are drawn: the bottom point dragged to the right.
    Drag(view, At(200, 300), At(300, 300));
    EXPECT_EQ(Pts({{200, 100}, {300, 300}}), PointsOf(pipe));
    EXPECT_EQ(steps + 1, Steps(model));

    // "Add Point" on the segment puts a point where the menu was asked for.
    UINT choice = ID_FO_ADD_POINT;
    bool offered = false;
    CModalHookScope hook(
        [&](const AfxModalRequest& r)
        {
            if (r.kind != AfxModalKind::PopupMenu)
                return IDCANCEL;
            CMenu* menu = CMenu::FromHandle(r.hMenu);
            CString add, del;
            menu->GetMenuString(ID_FO_ADD_POINT, add, MF_BYCOMMAND);
            menu->GetMenuString(ID_FO_DELETE_POINT, del, MF_BYCOMMAND);
            offered = add == L"Add Point" && del == L"Delete Point";
            return int(choice);
        });
    Mouse(view, QEvent::MouseButtonPress, At(250, 200), Qt::RightButton);
    AfxPumpMessages();
    EXPECT_TRUE(offered);
    EXPECT_EQ(Pts({{200, 100}, {250, 200}, {300, 300}}), PointsOf(pipe));
    EXPECT_EQ(steps + 2, Steps(model));
    EXPECT_EQ(90.0, pipe->GetRotateAngle()) << "the pipe stays turned";

    // "Delete Point" takes the point nearest to the click.
    choice = ID_FO_DELETE_POINT;
    Mouse(view, QEvent::MouseButtonPress, At(205, 110), Qt::RightButton);
    AfxPumpMessages();
    EXPECT_EQ(Pts({{250, 200}, {300, 300}}), PointsOf(pipe));
    EXPECT_EQ(steps + 3, Steps(model));
    view->Undo();
    EXPECT_EQ(Pts({{200, 100}, {250, 200}, {300, 300}}), PointsOf(pipe));
}

TEST_F(CPointEditTest, APipeOfTwoHundredPointsBendsAtOneSegment)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CFODrawShape* pipe = StraightPipe(view, 100, 300, 100);
    ASSERT_NE(pipe, nullptr);
    // A serpentine of 200 points: ten rows of twenty, 35 apart along a row and 50 between rows.
    std::vector<CPoint> snake;
    for (int i = 0; i < 200; ++i)
    {
        const int row = i / 20, col = row % 2 ? 19 - i % 20 : i % 20;
        snake.emplace_back(40 + col * 35, 40 + row * 50);
    }
    CFOShapePtr<CFODrawShape> copy(pipe->Copy());
    copy->SetPoints(snake.data(), int(snake.size()));
    pipe->CopyGeometryFrom(*copy);
    ASSERT_EQ(200, pipe->GetPointCount());
    view->GetEditModel()->SetSnapFlag(FO_SNAP_GRID, FALSE);
    // The middle of segment 150, on row 7, pulled down towards row 8.
    const CPoint mid((snake[150].x + snake[151].x) / 2, snake[150].y);
    const int steps = Steps(view->GetEditModel());
    Drag(view, At(mid.x, mid.y), At(mid.x, mid.y + 30));
    ASSERT_EQ(201, pipe->GetPointCount());
    const std::vector<CPoint> now = PointsOf(pipe);
    EXPECT_EQ(snake[150], now[150]);
    EXPECT_EQ(CPoint(mid.x, mid.y + 30), now[151]);
    EXPECT_EQ(snake[151], now[152]);
    EXPECT_EQ(snake[199], now[200]);
    EXPECT_EQ(steps + 1, Steps(view->GetEditModel()));
    view->Undo();
    EXPECT_EQ(snake, PointsOf(pipe));
}

TEST_F(CPointEditTest, PolygonAndMovePathDrawnClickByClickWithBackspaceEscapeUndoAndReopen)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    const int steps = Steps(model);

    // The polygon tool: a click for each corner, a double click on the last one.
    Command(view, 32825);
    ASSERT_EQ(603u, view->GetCurDrawShape());
    Click(view, At(100, 100));
    Mouse(view, QEvent::MouseMove, At(160, 100), Qt::NoButton);
    EXPECT_EQ(1u, view->GetDrawingPoints().size()) << "the pointer is followed, not added";
    Click(view, At(200, 100));
    Click(view, At(200, 200));
    DoubleClick(view, At(100, 200));
    ASSERT_EQ(1, model->GetShapeCount());
    CFODrawShape* polygon = model->GetShapes()->GetHead();
    EXPECT_EQ(603u, polygon->GetType());
    const std::vector<CPoint> square = Pts({{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    EXPECT_EQ(square, PointsOf(polygon));
    EXPECT_EQ(steps + 1, Steps(model));
    EXPECT_EQ(0u, view->GetCurDrawShape()) << "one shape per arming";
    EXPECT_EQ(polygon, view->GetFirstSelectShape());
    // A closed figure: the handle on the middle of the closing side pulls a bend out of it.
    Drag(view, At(100, 150), At(60, 150));
    EXPECT_EQ(Pts({{100, 100}, {200, 100}, {200, 200}, {100, 200}, {60, 150}}), PointsOf(polygon));
    view->Undo();
    EXPECT_EQ(square, PointsOf(polygon));

    // The move-path tool: Backspace takes the last point back, Enter ends the path.
    Command(view, 32890);
    ASSERT_EQ(285u, view->GetCurDrawShape());
    Click(view, At(300, 300));
    Click(view, At(400, 300));
    Click(view, At(400, 400));
    Click(view, At(500, 500));
    Key(view, Qt::Key_Backspace);
    ASSERT_EQ(3u, view->GetDrawingPoints().size());
    Key(view, Qt::Key_Return);
    ASSERT_EQ(2, model->GetShapeCount());
    CFODrawShape* path = model->GetShapes()->GetTail();
    EXPECT_EQ(285u, path->GetType());
    const std::vector<CPoint> bent = Pts({{300, 300}, {400, 300}, {400, 400}});
    EXPECT_EQ(bent, PointsOf(path));
    EXPECT_EQ(steps + 2, Steps(model));
    view->Undo();
    EXPECT_EQ(1, model->GetShapeCount());
    view->Redo();
    ASSERT_EQ(2, model->GetShapeCount());

    // Escape drops the shape being drawn; too few points make none.
    Command(view, 32890);
    Click(view, At(500, 100));
    Click(view, At(600, 100));
    Key(view, Qt::Key_Escape);
    EXPECT_EQ(2, model->GetShapeCount());
    EXPECT_EQ(0u, view->GetCurDrawShape());
    Command(view, 32825);
    Click(view, At(500, 100));
    DoubleClick(view, At(600, 100));
    EXPECT_EQ(2, model->GetShapeCount()) << "two points make no polygon";
    EXPECT_EQ(steps + 2, Steps(model));

    // Saved and opened again.
    CDocument* doc = view->GetDocument();
    const CString file = Path("drawn.xdg");
    ASSERT_TRUE(doc->DoSave(file));
    doc->OnCloseDocument();
    AfxPumpMessages();
    CQYRDrawView* again = Open(&file);
    ASSERT_NE(again, nullptr);
    const std::vector<CFODrawShape*> shapes = Drawn(again->GetEditModel());
    ASSERT_EQ(2u, shapes.size());
    EXPECT_EQ(square, PointsOf(shapes[0]));
    EXPECT_EQ(bent, PointsOf(shapes[1]));
    EXPECT_EQ(285u, shapes[1]->GetType());
}

TEST_F(CPointEditTest, TheOtherClickByClickToolsDrawTheirShapesThroughTheClickedPoints)
{
    // The line tool draws an open line; the level-polygon tool a closed figure that fills to its
    // value.
    const struct
    {
        UINT command;
        UINT armed;
        UINT made;
        bool closed;
    } tools[] = {{32859, 287, FO_COMP_LINE, false}, {32860, 284, FO_COMP_WATERHIGH, true}};
    for (const auto& tool : tools)
    {
        SCOPED_TRACE(tool.armed);
        CQYRDrawView* view = NewScreen();
        ASSERT_NE(view, nullptr);
        CMyExtDataModel* model = view->GetEditModel();
        Command(view, tool.command);
        ASSERT_EQ(tool.armed, view->GetCurDrawShape());
        Click(view, At(100, 100));
        Click(view, At(300, 120));
        Click(view, At(200, 300));
        Key(view, Qt::Key_Return);
        ASSERT_EQ(1, model->GetShapeCount());
        CFODrawShape* shape = model->GetShapes()->GetHead();
        EXPECT_EQ(tool.made, shape->GetType());
        EXPECT_EQ(Pts({{100, 100}, {300, 120}, {200, 300}}), PointsOf(shape));
        EXPECT_EQ(tool.closed, dynamic_cast<CFOPolygonShape*>(shape) != nullptr);
        // A closed figure has a handle on the middle of its closing side too.
        CFOPHandleList handles;
        view->GetShapeHandles(shape, handles);
        int segments = 0;
        for (int i = 0; i < handles.GetCount(); ++i)
            if (handles.GetAt(i).m_nKind >= FO_HANDLE_SEGMENT)
                ++segments;
        EXPECT_EQ(tool.closed ? 3 : 2, segments);
        view->GetDocument()->OnCloseDocument();
        AfxPumpMessages();
    }
}

TEST_F(CPointEditTest, LineToolDrawsAnOpenZReshapedByItsPointsUndoneRedoneSavedAndReopened)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    const int steps = Steps(model);

    Command(view, 32859);
    Click(view, At(100, 100));
    Click(view, At(300, 100));
    Click(view, At(100, 300));
    DoubleClick(view, At(300, 300));
    ASSERT_EQ(1, model->GetShapeCount());
    auto* line = dynamic_cast<CFOLineShape*>(model->GetShapes()->GetHead());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(nullptr, dynamic_cast<CFOPolygonShape*>(line)) << "a line, not a closed figure";
    EXPECT_EQ(unsigned(FO_COMP_LINE), line->GetType());
    const std::vector<CPoint> z = Pts({{100, 100}, {300, 100}, {100, 300}, {300, 300}});
    EXPECT_EQ(z, PointsOf(line));
    EXPECT_EQ(steps + 1, Steps(model));
    EXPECT_EQ(line, view->GetFirstSelectShape());
    EXPECT_EQ(0u, view->GetCurDrawShape());
    // Open and unfilled: inside the triangles its strokes enclose is not the line.
    EXPECT_FALSE(line->PtInShape(CPoint(200, 130)));
    EXPECT_FALSE(line->PtInShape(CPoint(200, 270)));
    EXPECT_TRUE(line->PtInShape(CPoint(200, 100)));
    view->Undo();
    EXPECT_EQ(0, model->GetShapeCount());
    view->Redo();
    ASSERT_EQ(1, model->GetShapeCount());
    line = dynamic_cast<CFOLineShape*>(model->GetShapes()->GetHead());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(z, PointsOf(line));

    // Reshaped by its points as the pipe is: the last point dragged up, the top stroke bent down.
    Click(view, At(200, 100));
    ASSERT_EQ(line, view->GetFirstSelectShape());
    Drag(view, At(300, 300), At(300, 260));
    const std::vector<CPoint> moved = Pts({{100, 100}, {300, 100}, {100, 300}, {300, 260}});
    EXPECT_EQ(moved, PointsOf(line));
    Drag(view, At(200, 100), At(200, 140));
    const std::vector<CPoint> bent = Pts({{100, 100}, {200, 140}, {300, 100}, {100, 300}, {300, 260}});
    EXPECT_EQ(bent, PointsOf(line));
    EXPECT_EQ(steps + 3, Steps(model));
    view->Undo();
    EXPECT_EQ(moved, PointsOf(line));
    view->Undo();
    EXPECT_EQ(z, PointsOf(line));
    view->Redo();
    view->Redo();
    EXPECT_EQ(bent, PointsOf(line));

    CDocument* doc = view->GetDocument();
    const CString path = Path("z.xdg");
    ASSERT_TRUE(doc->DoSave(path));
    doc->OnCloseDocument();
    AfxPumpMessages();
    CQYRDrawView* again = Open(&path);
    ASSERT_NE(again, nullptr);
    const std::vector<CFODrawShape*> shapes = Drawn(again->GetEditModel());
    ASSERT_EQ(1u, shapes.size());
    EXPECT_NE(nullptr, dynamic_cast<CFOLineShape*>(shapes.front()));
    EXPECT_EQ(nullptr, dynamic_cast<CFOPolygonShape*>(shapes.front()));
    EXPECT_EQ(unsigned(FO_COMP_LINE), shapes.front()->GetType());
    EXPECT_EQ(bent, PointsOf(shapes.front()));
    EXPECT_FALSE(again->GetDocument()->IsModified());
}

TEST_F(CPointEditTest, LineToolEndsByEnterOrDoubleClickDropsByEscapeAndMakesNothingOfOnePlace)
{
    // What the user does with the line tool armed, and the line it leaves (none: nothing made).
    const struct
    {
        const char* what;
        std::function<void(CQYRDrawView*)> input;
        std::vector<CPoint> made;
    } cases[] = {
        {"a double click on its first point", [](CQYRDrawView* v) { DoubleClick(v, At(100, 100)); }, {}},
        {"two clicks on one spot and Enter",
         [](CQYRDrawView* v)
         {
             Click(v, At(100, 100));
             Click(v, At(100, 100));
             Key(v, Qt::Key_Return);
         },
         {}},
        {"a double click that snaps onto the first point",
         [](CQYRDrawView* v)
         {
             Click(v, At(100, 100));
             DoubleClick(v, At(103, 102));
         },
         {}},
        {"Escape after two points",
         [](CQYRDrawView* v)
         {
             Click(v, At(100, 100));
             Click(v, At(200, 100));
             Key(v, Qt::Key_Escape);
         },
         {}},
        {"two points and Enter",
         [](CQYRDrawView* v)
         {
             Click(v, At(100, 100));
             Click(v, At(200, 150));
             Key(v, Qt::Key_Return);
         },
         Pts({{100, 100}, {200, 150}})},
        {"Backspace takes back the third point",
         [](CQYRDrawView* v)
         {
             Click(v, At(100, 100));
             Click(v, At(200, 150));
             Click(v, At(300, 100));
             Key(v, Qt::Key_Backspace);
             Key(v, Qt::Key_Return);
         },
         Pts({{100, 100}, {200, 150}})},
        {"there and back onto the first point",
         [](CQYRDrawView* v)
         {
             Click(v, At(100, 100));
             Click(v, At(200, 100));
             DoubleClick(v, At(100, 100));
         },
         Pts({{100, 100}, {200, 100}, {100, 100}})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CQYRDrawView* view = NewScreen();
        ASSERT_NE(view, nullptr);
        CMyExtDataModel* model = view->GetEditModel();
        const int steps = Steps(model);
        Command(view, 32859);
        c.input(view);
        EXPECT_EQ(0u, view->GetCurDrawShape()) << "the tool is done either way";
        EXPECT_TRUE(view->GetDrawingPoints().empty());
        if (c.made.empty())
        {
            EXPECT_EQ(0, model->GetShapeCount());
            EXPECT_EQ(steps, Steps(model));
        }
        else
        {
            ASSERT_EQ(1, model->GetShapeCount());
            EXPECT_EQ(unsigned(FO_COMP_LINE), model->GetShapes()->GetHead()->GetType());
            EXPECT_EQ(c.made, PointsOf(model->GetShapes()->GetHead()));
            EXPECT_EQ(steps + 1, Steps(model));
        }
        view->GetDocument()->OnCloseDocument();
        AfxPumpMessages();
    }
}

TEST_F(CPointEditTest, AddPointIsOfferedOnlyOnOrBesideTheStrokeAtAnyZoomAndPutsThePointOnIt)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    model->SetSnapFlag(FO_SNAP_GRID, FALSE);
    Command(view, 32859);
    Click(view, At(20, 40));
    Click(view, At(200, 40));
    Key(view, Qt::Key_Return);
    ASSERT_EQ(1, model->GetShapeCount());
    CFODrawShape* line = model->GetShapes()->GetHead();
    ASSERT_EQ(line, view->GetFirstSelectShape());
    const std::vector<CPoint> straight = Pts({{20, 40}, {200, 40}});
    const int steps = Steps(model);

    bool offered = false;
    CModalHookScope hook(
        [&](const AfxModalRequest& r)
        {
            if (r.kind != AfxModalKind::PopupMenu)
                return IDCANCEL;
            const UINT state = CMenu::FromHandle(r.hMenu)->GetMenuState(ID_FO_ADD_POINT, MF_BYCOMMAND);
            offered = state != 0xFFFFFFFF && !(state & (MF_GRAYED | MF_DISABLED));
            // Chosen even when greyed: the canvas must not take it either.
            return int(ID_FO_ADD_POINT);
        });
    // A right click below the line's middle, by canvas units: a few screen pixels count at any zoom.
    const struct
    {
        double zoom;
        int below;
        bool offered;
    } cases[] = {{1.0, 0, true}, {1.0, 3, true},  {1.0, 15, false}, {1.0, 150, false},
                 {4.0, 1, true}, {4.0, 6, false}, {0.5, 8, true},   {0.5, 30, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", " << c.below << " below");
        view->SetZoomScale(c.zoom);
        offered = !c.offered;
        Mouse(view, QEvent::MouseButtonPress, view->CanvasToClient(CPoint(110, 40 + c.below)),
              Qt::RightButton);
        AfxPumpMessages();
        EXPECT_EQ(c.offered, offered);
        ASSERT_EQ(line, view->GetFirstSelectShape());
        if (c.offered)
        {
            // On the stroke where it was clicked: the line keeps its course.
            EXPECT_EQ(Pts({{20, 40}, {110, 40}, {200, 40}}), PointsOf(line));
            EXPECT_EQ(steps + 1, Steps(model));
            view->Undo();
        }
        EXPECT_EQ(straight, PointsOf(line));
        EXPECT_EQ(steps, Steps(model));
    }
    view->SetZoomScale(1.0);

    // A pipe's stroke is its walls: a click on a wall is on it.
    auto* pipe = dynamic_cast<CMyNewPipeShape*>(StraightPipe(view, 100, 400, 300));
    ASSERT_NE(pipe, nullptr);
    const int wall = pipe->GetPipeLineWidth();
    ASSERT_GE(wall, 4);
    Mouse(view, QEvent::MouseButtonPress, At(250, 300 + wall), Qt::RightButton);
    AfxPumpMessages();
    EXPECT_TRUE(offered);
    EXPECT_EQ(Pts({{100, 300}, {250, 300}, {400, 300}}), PointsOf(pipe));
    view->Undo();
    Mouse(view, QEvent::MouseButtonPress, At(250, 300 + 4 * wall + 20), Qt::RightButton);
    AfxPumpMessages();
    EXPECT_FALSE(offered);
    EXPECT_EQ(Pts({{100, 300}, {400, 300}}), PointsOf(pipe));

    // The line's point added, undone, redone, saved and opened again.
    Click(view, At(110, 40));
    ASSERT_EQ(line, view->GetFirstSelectShape());
    Mouse(view, QEvent::MouseButtonPress, At(150, 42), Qt::RightButton);
    AfxPumpMessages();
    const std::vector<CPoint> added = Pts({{20, 40}, {150, 40}, {200, 40}});
    EXPECT_EQ(added, PointsOf(line));
    view->Undo();
    EXPECT_EQ(straight, PointsOf(line));
    view->Redo();
    EXPECT_EQ(added, PointsOf(line));
    CDocument* doc = view->GetDocument();
    const CString path = Path("added.xdg");
    ASSERT_TRUE(doc->DoSave(path));
    doc->OnCloseDocument();
    AfxPumpMessages();
    CQYRDrawView* again = Open(&path);
    ASSERT_NE(again, nullptr);
    const std::vector<CFODrawShape*> shapes = Drawn(again->GetEditModel());
    ASSERT_EQ(2u, shapes.size());
    EXPECT_EQ(added, PointsOf(shapes[0]));
}

TEST_F(CPointEditTest, AnchorHandleDragsThePlungerWithinTheBarrelInOneStep)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    view->SetCurrentDrawShape(620, FO_TRACK_CREATE);
    Drag(view, At(100, 100), At(220, 260));
    ASSERT_EQ(1, model->GetShapeCount());
    auto* anchor = dynamic_cast<CAnchorShape*>(model->GetShapes()->GetHead());
    ASSERT_NE(anchor, nullptr);
    ASSERT_EQ(anchor, view->GetFirstSelectShape());
    const CPoint start = anchor->GetDisplayAnchorPoint();
    ASSERT_EQ(CPoint(160, 200), start);
    const int plunger = anchor->GetPoint(10).y;
    const int steps = Steps(model);

    Drag(view, At(start.x, start.y), At(start.x, start.y - 30));
    EXPECT_EQ(CPoint(160, 170), anchor->GetDisplayAnchorPoint());
    EXPECT_EQ(plunger - 30, anchor->GetPoint(10).y);
    EXPECT_EQ(steps + 1, Steps(model));

    // Far below the barrel it stops at the barrel's bottom.
    Drag(view, At(160, 170), At(160, 400));
    EXPECT_EQ(260, anchor->GetDisplayAnchorPoint().y);
    EXPECT_EQ(steps + 2, Steps(model));
    view->Undo();
    EXPECT_EQ(CPoint(160, 170), anchor->GetDisplayAnchorPoint());
    view->Undo();
    EXPECT_EQ(start, anchor->GetDisplayAnchorPoint());
    EXPECT_EQ(plunger, anchor->GetPoint(10).y);
}

TEST_F(CPointEditTest, PageSettingIsOneUndoStepAndOkWithoutAChangeIsNone)
{
    CQYRDrawView* view = NewScreen();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    view->SetCurrentDrawShape(601, 23);
    Drag(view, At(40, 40), At(100, 100));
    CDocument* doc = view->GetDocument();
    ASSERT_TRUE(doc->DoSave(Path("page.xdg")));
    ASSERT_FALSE(doc->IsModified());
    const int steps = Steps(model);

    CString width = L"800";
    CModalHookScope hook(
        [&](const AfxModalRequest& r)
        {
            if (r.kind != AfxModalKind::Dialog || !dynamic_cast<CFOPageSetupDlg*>(r.pDialog))
                return IDCANCEL;
            r.pDialog->GetDlgItem(CFOPageSetupDlg::IDC_PAGE_WIDTH)->SetWindowText(width);
            return IDOK;
        });
    Command(view, PlexdraftViewIds::ID_PAGE_SETTING);
    EXPECT_EQ(steps, Steps(model));
    EXPECT_FALSE(doc->IsModified());

    width = L"1200";
    Command(view, PlexdraftViewIds::ID_PAGE_SETTING);
    EXPECT_EQ(CSize(1200, 600), model->GetCanvasSize());
    EXPECT_EQ(steps + 1, Steps(model));
    EXPECT_TRUE(doc->IsModified());

    // Undo takes the page back, not the rectangle drawn before it.
    view->Undo();
    EXPECT_EQ(CSize(800, 600), model->GetCanvasSize());
    EXPECT_EQ(1, model->GetShapeCount());
    view->Redo();
    EXPECT_EQ(CSize(1200, 600), model->GetCanvasSize());
}
