// The design view driven as the engineer drives it: tools, mouse, handles, the frame's undo list,
// saving and reopening.
#include "EditorTestSupport.h"

#include "behaviour/EventSetDlgs.h"
#include "editor/KeyValueDlg.h"
#include "figkit/FOAction.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FODataModel.h"
#include "mfc/CmdUI.h"
#include "model/ColorListCtrl.h"
#include "model/MyListCtrlShape.h"
#include "opc/InfoServerExplorerDoc.h"
#include "support/FileDialogWork.h"
#include "support/LeftClick.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>

#include <functional>

using namespace editortest;

namespace
{
// Client point of a canvas point while the rulers show (zoom 100%, not scrolled).
CPoint At(int x, int y)
{
    // Turns a canvas point into a client point by shifting both axes past the ruler strip, so
    // At(40, 40) becomes (40 + FO_RULER_SIZE, 40 + FO_RULER_SIZE); it holds only while rulers
    // show, at 100 % zoom and unscrolled.
    return CPoint(x + FO_RULER_SIZE, y + FO_RULER_SIZE);
}

// Answers the event dialog with "Hide object..." (12) of the action list and the shape "Pump".
int AnswerHidePump(const AfxModalRequest& r, int answer)
{
    // Popup menus, file dialogs and message boxes are all cancelled, so only a real dialog gets
    // the scripted answer.
    if (r.kind != AfxModalKind::Dialog)
        return IDCANCEL;
    // The tests that use this answer then read event type 12 back from the shapes, so this row is
    // what they expect to be stored.
    qobject_cast<QListWidget*>(r.pDialog->GetDlgItem(1037)->GetWidget())->setCurrentRow(2);
    r.pDialog->GetDlgItem(1011)->SetWindowText(L"Pump");
    // The caller chooses whether the filled-in dialog ends with OK or Cancel; the fields are
    // filled either way.
    return answer;
}
} // namespace

TEST_F(CDesignTest, HostedWindowsFollowTheViewsZoomAndScroll)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    ASSERT_NE(model, nullptr);
    model->SetCanvasSize(CSize(2000, 1500));
    auto* list = new CMyListCtrlShape;
    CRect rc(300, 200, 620, 420);
    list->Create(rc);
    model->InsertShape(list);
    ASSERT_NE(list->GetListCtrl(), nullptr);
    QWidget* hosted = list->GetListCtrl()->GetWidget();
    // Rebuilds the hosted widget's rectangle from Qt's x, y, width and height, with right = x +
    // width and bottom = y + height, so it compares directly with a CRect.
    auto geometry = [&] {
        return CRect(hosted->x(), hosted->y(), hosted->x() + hosted->width(), hosted->y() + hosted->height());
    };
    // Works out where the shape should sit in client pixels: canvas coordinates scaled by zoom,
    // minus the device scroll, plus the ruler strip. At zoom 2.0 and scroll (250, 180), left 300
    // gives 600 - 250 + FO_RULER_SIZE.
    auto device = [&]
    {
        const CPoint scroll = view->GetDeviceScrollPosition();
        const double zoom = view->GetZoomScale();
        const CRect r = list->GetDrawRect();
        return CRect(
            int(r.left * zoom) - scroll.x + FO_RULER_SIZE, int(r.top * zoom) - scroll.y + FO_RULER_SIZE,
            int(r.right * zoom) - scroll.x + FO_RULER_SIZE, int(r.bottom * zoom) - scroll.y + FO_RULER_SIZE);
    };
    // At 100 % and unscrolled, the widget corners fall exactly on At() of the shape's corners
    // (300, 200) and (620, 420).
    EXPECT_EQ(geometry(), CRect(At(300, 200), At(620, 420)));

    // Zoomed to 200 % and scrolled: on the shape as the view shows it, through the scroll bar too.
    view->SetZoomScale(2.0);
    view->ScrollToPosition(CPoint(250, 180));
    // The 2000 by 1500 canvas, doubled to 4000 by 3000, is large enough for this scroll to be
    // taken exactly rather than clamped.
    ASSERT_EQ(view->GetDeviceScrollPosition(), CPoint(250, 180));
    EXPECT_EQ(geometry(), device());
    // The scroll code SB_LINEDOWN sits in the high byte; the test only asks that the vertical
    // position grows past 180 while the widget keeps matching the shape.
    view->OnScroll(MAKEWORD(0xFF, SB_LINEDOWN), 0);
    EXPECT_GT(view->GetDeviceScrollPosition().y, 180);
    EXPECT_EQ(geometry(), device());
    // Moved on the canvas, it follows as well.
    list->OffsetShape(CSize(40, 20));
    // The check runs after UpdateComp, so the widget is expected to be in place once the shape has
    // updated after the offset.
    list->UpdateComp();
    EXPECT_EQ(geometry(), device());
    // Pending messages are handled first, so the grab shows the painted state.
    AfxPumpMessages();
    const QImage shot = view->GetClientWidget()->grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(QYR_HOSTED_PNG)));
    CRect cell;
    // Cell (0, 2) comes in list coordinates; adding the device rectangle's left and top turns it
    // into a pixel of the grab, taken 4 pixels in from the cell's right edge and 2 below its top.
    ASSERT_TRUE(list->GetListCtrl()->GetCellRect(0, 2, cell, FALSE));
    const CRect at = device();
    EXPECT_EQ(QColor(0, 0, 0), shot.pixelColor(at.left + cell.right - 4, at.top + cell.top + 2))
        << "the list's black cells where the shape shows";

    // Back to 100 % and to the top left.
    view->SetZoomScale(1.0);
    view->ScrollToPosition(CPoint(0, 0));
    EXPECT_EQ(geometry(), device());
}

TEST_F(CDesignTest, ShapesDrawnMovedResizedGroupedUndoneInOneGoAndReopened)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    ASSERT_NE(model, nullptr);
    model->SetCanvasSize(CSize(800, 600));
    // Every At() point in this test relies on the rulers showing, so a screen without them would
    // make all the drags miss.
    ASSERT_TRUE(view->IsRulersShow()) << "a new screen shows its rulers";

    // Two shapes with the rectangle and ellipse tools; each tool makes one shape and goes back.
    Command(view, 32823);
    // The tool sets 601 as the shape to draw; after one drag it drops back to 0, so every further
    // shape needs the command again.
    EXPECT_EQ(601u, view->GetCurDrawShape());
    Drag(view, At(40, 40), At(140, 100));
    EXPECT_EQ(0u, view->GetCurDrawShape());
    Command(view, 32824);
    Drag(view, At(200, 40), At(280, 120));
    ASSERT_EQ(2, model->GetShapeCount());
    // Shapes are read back by index in the order they were drawn: the rectangle first, then the
    // ellipse.
    CFODrawShape* rect = model->GetShapes()->GetObject(0);
    CFODrawShape* ellipse = model->GetShapes()->GetObject(1);
    EXPECT_EQ(601u, rect->GetType());
    EXPECT_EQ(602u, ellipse->GetType());
    EXPECT_EQ(CRect(40, 40, 140, 100), rect->GetDrawRect());
    EXPECT_EQ(CRect(200, 40, 280, 120), ellipse->GetDrawRect());

    // Move the rectangle by dragging it.
    Drag(view, At(90, 70), At(110, 90));
    // Pressing inside at (90, 70) and releasing at (110, 90) moves the shape by (20, 20): 40 → 60,
    // 140 → 160, 100 → 120.
    EXPECT_EQ(CRect(60, 60, 160, 120), rect->GetDrawRect());

    // Resize the ellipse by its bottom-right handle.
    Click(view, At(240, 80));
    ASSERT_EQ(ellipse, view->GetFirstSelectShape());
    // The drag starts on the bottom-right corner (280, 120) and ends at (300, 150); the top-left
    // corner stays at (200, 40).
    Drag(view, At(280, 120), At(300, 150));
    EXPECT_EQ(CRect(200, 40, 300, 150), ellipse->GetDrawRect());

    // Rubber band round both, then group.
    Drag(view, At(5, 5), At(320, 170));
    EXPECT_EQ(2, view->GetSelectCount());
    Command(view, ID_FOP_GROUP);
    ASSERT_EQ(1, model->GetShapeCount());
    auto* group = dynamic_cast<CFOCompositeShape*>(model->GetShapes()->GetHead());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(2, group->GetCompCount());

    // The frame's undo list follows the history.
    view->OnUpdate(nullptr, 0, nullptr);
    ASSERT_EQ(5, m_pMain->undoTexts.GetSize());
    EXPECT_EQ(CString(L"Group"), m_pMain->undoTexts[0]);

    // Three steps back at once, as the undo drop-down asks, and forward again.
    view->SendMessage(WM_USER + 500, 3, 5000);
    ASSERT_EQ(2, model->GetShapeCount());
    EXPECT_EQ(CRect(40, 40, 140, 100), rect->GetDrawRect());
    EXPECT_EQ(CRect(200, 40, 280, 120), ellipse->GetDrawRect());
    // The same count with lParam 0 redoes the three steps, so the group returns with the moved and
    // resized children.
    view->SendMessage(WM_USER + 500, 3, 0);
    ASSERT_EQ(1, model->GetShapeCount());
    EXPECT_EQ(CRect(60, 60, 160, 120), rect->GetDrawRect());
    EXPECT_EQ(CRect(200, 40, 300, 150), ellipse->GetDrawRect());

    // The canvas with rulers, grid and a selection with its handles.
    view->SelectShapes(*model->GetShapes());
    const QImage shot = view->GetClientWidget()->grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(QYR_CANVAS_PNG)));
    const QPoint handle = QPoint(At(300, 150).x, At(300, 150).y);
    // The group's bottom-right corner is the ellipse's resized corner (300, 150), where a handle
    // is drawn.
    EXPECT_EQ(QColor(0, 160, 0), shot.pixelColor(handle)) << "a resize handle at the group's corner";
    // x = 5 lies in the left ruler strip, well below the canvas content.
    EXPECT_EQ(QColor(236, 236, 236), shot.pixelColor(5, 300)) << "the left ruler";

    // Saved, the screen is clean; reopened, it holds the same shapes.
    auto* doc = view->GetDocument();
    const CString path = Path("screen.xdg");
    // Saving has to clear both the document's modified flag and the undo history's clean mark.
    ASSERT_TRUE(doc->DoSave(path));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(model->GetUndoHistory()->IsClean());
    // The close is completed by pumping messages before the file is opened again.
    doc->OnCloseDocument();
    AfxPumpMessages();

    CQYRDrawView* again = Open(&path);
    ASSERT_NE(again, nullptr);
    CFODataModel* reopened = again->GetEditModel();
    // The library's model adds its demo shape (698) to every screen it loads.
    std::vector<CFODrawShape*> drawn;
    // Shapes of type 698 are skipped, so only the shapes drawn here are counted.
    for (CFODrawShape* s : *reopened->GetShapes())
        if (s->GetType() != 698)
            drawn.push_back(s);
    ASSERT_EQ(1u, drawn.size());
    auto* loaded = dynamic_cast<CFOCompositeShape*>(drawn.front());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(2, loaded->GetCompCount());
    // The children keep their order and their rectangles through the file: the rectangle first,
    // then the ellipse.
    EXPECT_EQ(CRect(60, 60, 160, 120), loaded->GetCompList().GetObject(0)->GetDrawRect());
    EXPECT_EQ(CRect(200, 40, 300, 150), loaded->GetCompList().GetObject(1)->GetDrawRect());
    EXPECT_EQ(602u, loaded->GetCompList().GetObject(1)->GetType());
    EXPECT_FALSE(again->GetDocument()->IsModified());
}

TEST_F(CDesignTest, RulersFlagTravelsInTheScreenFileAndScreensShareOneExplorerDocument)
{
    // Before any screen opens there is no explorer document, so the counts below start from
    // nothing.
    ASSERT_EQ(GetExplorerActiveDocument(FALSE), nullptr);
    CQYRDrawView* first = Open();
    ASSERT_NE(first, nullptr);
    CInfoServerExplorerDoc* explorer = GetExplorerActiveDocument(FALSE);
    ASSERT_NE(explorer, nullptr);
    CQYRDrawView* second = Open();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(explorer, static_cast<CQYRDrawDoc*>(second->GetDocument())->GetExplorerDocument(FALSE));
    // Each open screen holds one reference on the single explorer document.
    EXPECT_EQ(2, explorer->GetRefCount());

    // After this command both the view and the document's m_bShowRulers say the rulers are off;
    // the saved file has to carry that flag.
    Command(first, 32771);
    EXPECT_FALSE(first->IsRulersShow());
    EXPECT_EQ(0, first->GetDocument()->m_bShowRulers);
    const CString path = Path("norulers.xdg");
    ASSERT_TRUE(first->GetDocument()->DoSave(path));
    first->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
    // Closing one screen only drops its reference, from 2 to 1; the document survives for the
    // other.
    EXPECT_EQ(explorer, GetExplorerActiveDocument(FALSE)) << "the other screen keeps it";
    EXPECT_EQ(1, explorer->GetRefCount());

    CQYRDrawView* reopened = Open(&path);
    ASSERT_NE(reopened, nullptr);
    // A screen opened from the file starts without rulers, so the flag was read back from the
    // file.
    EXPECT_FALSE(reopened->IsRulersShow());
    reopened->GetDocument()->OnCloseDocument();
    second->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
    // When the last reference is gone, no active explorer document is left.
    EXPECT_EQ(GetExplorerActiveDocument(FALSE), nullptr) << "the last screen frees it";
}

TEST_F(CDesignTest, EventHandleChangesAllSelectedShapesInOneStepAndCancelChangesNothing)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    // The tool command is sent again for each rectangle because a tool draws one shape and then
    // drops back.
    for (int i = 0; i < 3; ++i)
    {
        Command(view, 32823);
        Drag(view, At(40 + 120 * i, 200), At(120 + 120 * i, 260));
    }
    ASSERT_EQ(3, model->GetShapeCount());
    view->SelectAll();
    // Three handle items sit beside the selection, and the third (index 2) carries the events
    // command.
    ASSERT_EQ(3, int(view->GetSelectHandleItems().size()));
    EXPECT_EQ(UINT(ID_ADDI_EVENTS), view->GetSelectHandleItems()[2].GetId());
    const CRect handle = view->GetSelectHandleItemRect(2);
    // The undo count is taken before the clicks, so the step count can be compared afterwards.
    const int steps = model->GetUndoHistory()->GetUndoCount();

    // Cancel is tried first, then OK; each hook ends with its pass of the loop, so the two answers
    // never mix.
    for (int answer : {IDCANCEL, IDOK})
    {
        CModalHookScope hook([answer](const AfxModalRequest& r) { return AnswerHidePump(r, answer); });
        Click(view, handle.CenterPoint());
    }
    EXPECT_EQ(steps + 1, model->GetUndoHistory()->GetUndoCount()) << "OK made one step; Cancel none";
    for (CFODrawShape* shape : *model->GetShapes())
    {
        int type = 0;
        CString text;
        EXPECT_TRUE(shape->GetPropIntValue(type, FO_PROP_EVENT_TYPE));
        EXPECT_EQ(12, type);
        EXPECT_TRUE(shape->GetPropStringValue(text, FO_PROP_EVENT_STRING));
        EXPECT_EQ(CString(L"Pump"), text);
    }
    // Undoing that one step removes the property altogether: GetPropIntValue then returns false
    // instead of an older value.
    model->UndoMacro(1);
    int type = 0;
    EXPECT_FALSE(model->GetShapes()->GetObject(2)->GetPropIntValue(type, FO_PROP_EVENT_TYPE));
}

// The library's second handle beside a selected shape is the way to "Connect a parameter": a click
// on it opens the dialog on the shape, whose keys take what was typed there.
TEST_F(CDesignTest, AClickOnTheConnectHandleOpensConnectAParameterOnTheShape)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    Command(view, 32823);
    Drag(view, At(60, 200), At(160, 260));
    ASSERT_EQ(1, model->GetShapeCount());
    CFODrawShape* shape = model->GetShapes()->GetObject(0);
    ASSERT_EQ(1, view->GetSelectCount());
    ASSERT_EQ(3, int(view->GetSelectHandleItems().size()));
    EXPECT_EQ(UINT(FO_ADDI_CONNECT), view->GetSelectHandleItems()[1].GetId());
    std::vector<std::string> opened;
    CModalHookScope hook(
        [&](const AfxModalRequest& r)
        {
            // Any request without a dialog gets Cancel and is not recorded.
            if (r.kind != AfxModalKind::Dialog || !r.pDialog)
                return int(IDCANCEL);
            // Each dialog that opens is recorded by its type name, so a second dialog or a wrong
            // one shows up in the size check.
            opened.push_back(typeid(*r.pDialog).name());
            CWnd* key3 = r.pDialog->GetDlgItem(IDC_PARAM_KEY3);
            CWnd* ok = r.pDialog->GetDlgItem(IDOK);
            if (!dynamic_cast<CKeyValueDlg*>(r.pDialog) || !key3 || !ok)
                return int(IDCANCEL);
            auto* edit = qobject_cast<QLineEdit*>(key3->GetWidget());
            if (!edit)
                return int(IDCANCEL);
            // The text goes into the widget and OK is clicked, as a person would; the key is
            // checked on the shape afterwards, so the OK click is what is expected to store it,
            // whatever this hook returns.
            edit->setText(QStringLiteral("#Setpoint"));
            LeftClick(ok->GetWidget());
            return int(IDCANCEL);
        });
    // The centre of the second handle item (index 1) is clicked; the test checks above that this
    // item carries FO_ADDI_CONNECT.
    Click(view, view->GetSelectHandleItemRect(1).CenterPoint());
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ(CString(L"#Setpoint"), shape->GetKeyId3());
}

TEST_F(CDesignTest, OutOfDesignModeEventsTwelveAndThirteenHideAndShowAShapeByName)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    for (int i = 0; i < 3; ++i)
    {
        Command(view, 32823);
        Drag(view, At(40 + 120 * i, 40), At(120 + 120 * i, 100));
    }
    CFODrawShape* hide = model->GetShapes()->GetObject(0);
    CFODrawShape* show = model->GetShapes()->GetObject(1);
    CFODrawShape* target = model->GetShapes()->GetObject(2);
    hide->PutPropIntValue(FO_PROP_EVENT_TYPE, 12);
    hide->PutPropStringValue(FO_PROP_EVENT_STRING, target->GetObjectName());
    show->PutPropIntValue(FO_PROP_EVENT_TYPE, 13);
    show->PutPropStringValue(FO_PROP_EVENT_STRING, target->GetObjectName());
    // Out of design mode a click fires the shape's event instead of selecting it; without rulers,
    // client points equal canvas points, which is why the clicks below use plain CPoint values.
    model->SetDesignMode(FALSE);
    view->ShowRulers(FALSE);

    // (80, 70) lies in the first rectangle (40..120, 40..100) and (200, 70) in the second
    // (160..240), so each click fires one shape's event.
    Click(view, CPoint(80, 70));
    EXPECT_FALSE(target->IsVisible());
    Click(view, CPoint(200, 70));
    EXPECT_TRUE(target->IsVisible());
    // A name that no shape has, or none at all, does nothing.
    for (const wchar_t* name : {L"", L"NoSuchShape"})
    {
        hide->PutPropStringValue(FO_PROP_EVENT_STRING, name);
        Click(view, CPoint(80, 70));
        EXPECT_TRUE(target->IsVisible()) << CString(name).ToUtf8();
    }
}

TEST_F(CDesignTest, TheScreenPrintsToAPdfFileWithoutADesktop)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    view->GetEditModel()->SetCanvasSize(CSize(800, 600));
    Command(view, 32823);
    Drag(view, At(40, 40), At(240, 140));
    ASSERT_EQ(1, view->GetEditModel()->GetShapeCount());
    // Brush type 1 with a red background fills the rectangle red, which the preview checks later.
    view->GetEditModel()->GetShapes()->GetHead()->SetBrushType(1);
    view->GetEditModel()->GetShapes()->GetHead()->SetBkColor(RGB(255, 0, 0));
    const CString pdf = Path("screen.pdf");
    {
        // The hook expects the print command to ask for a file with default extension pdf and
        // answers with the path.
        CModalHookScope hook(
            [&pdf](const AfxModalRequest& r)
            {
                EXPECT_EQ(AfxModalKind::FileDialog, r.kind);
                EXPECT_EQ(CString(L"pdf"), r.strDefExt);
                r.paths.push_back(pdf);
                return IDOK;
            });
        Command(view, ID_FILE_PRINT);
    }
    QFile file(QString::fromStdString(pdf.ToUtf8()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF starts with "%PDF-"; more than 500 bytes means more than an empty header was written.
    EXPECT_TRUE(file.read(5) == "%PDF-");
    EXPECT_GT(file.size(), 500);

    // A cancelled choice prints nothing; the preview draws its one page.
    {
        // Every modal request is answered with Cancel.
        CModalHookScope cancel([](const AfxModalRequest&) { return IDCANCEL; });
        const CString other = Path("other.pdf");
        Command(view, ID_FILE_PRINT);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(other.ToUtf8())));
    }
    Command(view, ID_FILE_PRINT_PREVIEW);
    ASSERT_EQ(1, view->GetPreviewPageCount());
    // The page as printed: the screen fitted to the paper's width, the red rectangle where the
    // scale puts it, nothing of the grid or the selection, paper below the screen.
    const QImage* page = view->GetPreviewPage(0);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->save(QStringLiteral(QYR_PRINTED_PNG)));
    // The page is scaled from the 800-pixel canvas width; for a 1600-pixel-wide page the scale is
    // 2 and canvas point (140, 90) reads pixel (280, 180).
    const double scale = page->width() / 800.0;
    auto at = [&](int x, int y) { return page->pixelColor(int(x * scale), int(y * scale)); };
    EXPECT_EQ(QColor(255, 0, 0), at(140, 90)) << "inside the rectangle";
    // The rectangle spans 40..240 by 40..140, so (45, 45) and (140, 90) are inside it and (250,
    // 90) is just to its right.
    EXPECT_EQ(QColor(255, 0, 0), at(45, 45));
    EXPECT_NE(QColor(255, 0, 0), at(250, 90)) << "right of it";
    // A point 10 pixels above the bottom, halfway across, is expected to be white paper below the
    // screen.
    EXPECT_EQ(QColor(255, 255, 255), page->pixelColor(page->width() / 2, page->height() - 10));
    EXPECT_EQ(nullptr, view->GetPreviewPage(1));
}

TEST_F(CDesignTest, EventLinkFromTheContextMenuOpensTheEventDialogOfTheOneSelectedShape)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    for (int i = 0; i < 2; ++i)
    {
        Command(view, 32823);
        Drag(view, At(40 + 160 * i, 200), At(140 + 160 * i, 260));
    }
    ASSERT_EQ(2, model->GetShapeCount());
    CFODrawShape* first = model->GetShapes()->GetObject(0);
    CFODrawShape* second = model->GetShapes()->GetObject(1);

    // Enabled for exactly one selected shape in design mode.
    struct CProbeUI : CCmdUI
    {
        BOOL enabled = TRUE;
        void Enable(BOOL bOn) override { enabled = bOn; }
    } state;
    // The same id is what the popup hook returns later, so the enabled check and the menu choice
    // concern one command.
    state.m_nID = 41137;
    CFOTypedShapeObList one;
    one.AddTail(first);
    struct Case
    {
        const char* selection;
        std::function<void()> select;
        BOOL design;
        BOOL enabled;
    } cases[] = {
        {"none", [&] { view->ClearSelection(); }, TRUE, FALSE},
        {"two", [&] { view->SelectAll(); }, TRUE, FALSE},
        {"one, test mode", [&] { view->SelectShapes(one); }, FALSE, FALSE},
        {"one", [&] { view->SelectShapes(one); }, TRUE, TRUE},
    };
    // The cases run in order on one view; each one sets both selection and design mode, so none
    // depends on the case before.
    for (const Case& c : cases)
    {
        c.select();
        model->SetDesignMode(c.design);
        state.DoUpdate(view, FALSE);
        EXPECT_EQ(c.enabled, state.enabled) << c.selection;
    }

    // The context menu's "&Event Link..." edits the one shape in one undo step.
    const int steps = model->GetUndoHistory()->GetUndoCount();
    bool eventDialog = false;
    CModalHookScope hook(
        [&](const AfxModalRequest& r)
        {
            // The popup menu is answered with the event link command; each dialog request goes on
            // to the shared hide-pump answer with OK.
            if (r.kind == AfxModalKind::PopupMenu)
                return 41137;
            eventDialog = eventDialog || dynamic_cast<CQYREventSetDlg*>(r.pDialog) != nullptr;
            return AnswerHidePump(r, IDOK);
        });
    // The right press lands inside the first rectangle (40..140, 200..260), so only that shape is
    // affected.
    Mouse(view, QEvent::MouseButtonPress, At(90, 230), Qt::RightButton);
    // Pending messages are handled before the checks, so the chosen menu command has run.
    AfxPumpMessages();
    EXPECT_TRUE(eventDialog);
    EXPECT_EQ(steps + 1, model->GetUndoHistory()->GetUndoCount());
    int type = 0;
    CString text;
    EXPECT_TRUE(first->GetPropIntValue(type, FO_PROP_EVENT_TYPE));
    EXPECT_EQ(12, type);
    EXPECT_TRUE(first->GetPropStringValue(text, FO_PROP_EVENT_STRING));
    EXPECT_EQ(CString(L"Pump"), text);
    // The second rectangle never got the property, so the edit touched only the shape under the
    // menu.
    EXPECT_FALSE(second->GetPropIntValue(type, FO_PROP_EVENT_TYPE));
}

TEST_F(CDesignTest, OutOfDesignModeTheExportEventWritesThePageAsAPicture)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    model->SetCanvasSize(CSize(800, 600));
    Command(view, 32823);
    Drag(view, At(40, 40), At(120, 100));
    ASSERT_EQ(1, model->GetShapeCount());
    CFODrawShape* shape = model->GetShapes()->GetHead();
    shape->SetBrushType(1);
    shape->SetBkColor(RGB(255, 0, 0));
    // Event type 16 makes the click out of design mode open the save box, as the cases below
    // check.
    shape->PutPropIntValue(FO_PROP_EVENT_TYPE, 16);
    model->SetDesignMode(FALSE);
    view->ShowRulers(FALSE);

    // The save box is worked as a person works it: a name typed, Save clicked (or nothing typed
    // and the box cancelled); a name without an extension is saved as a PNG picture.
    const struct
    {
        const char* typed; // null: the box is cancelled
        const char* written;
        const char* format;
        bool refused; // the picture cannot be written: one message, no file
    } cases[] = {
        {nullptr, nullptr, nullptr, false},        {"page.png", "page.png", "png", false},
        {"typed", "typed.png", "png", false},      {"shot.bmp", "shot.bmp", "bmp", false},
        {"wrong.xyz", "wrong.xyz", nullptr, true},
    };
    for (const auto& c : cases)
    {
        // The label names each case in failure messages; a null name marks the cancelled box.
        const std::string label = c.typed ? c.typed : "(cancelled)";
        int asked = 0, told = 0;
        CModalHookScope hook(
            [&](const AfxModalRequest& r)
            {
                if (r.kind == AfxModalKind::MessageBox)
                {
                    ++told;
                    return IDOK;
                }
                // Any other request is cancelled without being counted; each case must raise
                // exactly one file dialog.
                if (r.kind != AfxModalKind::FileDialog || !r.pFileDialog)
                    return IDCANCEL;
                ++asked;
                EXPECT_FALSE(r.bOpenFileDialog);
                // The person goes to the folder, then types the name.
                if (auto* dialog = qobject_cast<QFileDialog*>(r.pFileDialog))
                    dialog->setDirectory(QString::fromStdString(m_dir));
                if (c.typed)
                {
                    EXPECT_TRUE(TypeFileNameAndAccept(r.pFileDialog, QString::fromUtf8(c.typed))) << label;
                }
                return c.typed ? IDOK : IDCANCEL;
            });
        // (80, 70) lies in the shape (40..120, 40..100); with rulers off it is the same point in
        // client and canvas.
        Click(view, CPoint(80, 70));
        EXPECT_EQ(1, asked) << label;
        EXPECT_EQ(c.refused ? 1 : 0, told) << label;
        // A cancelled box writes nothing, so there is no file to check.
        if (!c.written)
            continue;
        const QString file = QString::fromStdString(m_dir + "/" + c.written);
        const QImage picture(file);
        // For the refused name the file must not load as a picture, whether it is missing or
        // unreadable.
        EXPECT_EQ(c.refused, picture.isNull()) << label;
        if (c.refused)
            continue;
        // The picture is checked at canvas point (80, 70), so the page is expected to be written
        // at one pixel per canvas unit.
        EXPECT_EQ(QColor(255, 0, 0), picture.pixelColor(80, 70)) << label;
        QFile bytes(file);
        ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
        // PNG files start with byte 0x89 then "PNG", BMP files with "BM", so the bytes show the
        // format actually written, not just the name.
        EXPECT_TRUE(bytes.read(4).startsWith(std::string(c.format) == "png" ? "\x89PNG" : "BM")) << label;
    }
}
