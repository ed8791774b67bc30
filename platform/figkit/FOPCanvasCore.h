// CFOPCanvasCore: the canvas that shows a data model, as one of the model's observers. It is not a
// window itself: a window class that is a canvas derives from its window base and from this class
// and hands its message handlers on (CFOPDrawWnd, a plain window; CFODrawView, a scroll view).
//
// At run time the canvas runs its shapes' timers, passes the mouse to its shapes and raises their
// events for the program. In design mode it is the editor's canvas: selection (click, Shift-click,
// rubber band), the resize and rotation handles and the additional handles of a selected shape,
// moving, sizing and turning by mouse and arrow keys, drawing tools, the edit commands (group,
// align, order, clipboard, delete, lock) and zoom, rulers, grid and snap. Every change it makes
// goes through the model's undo history as one action.
//
// Coordinates: canvas (page) points are what shapes store. A client point is the canvas point times
// the zoom scale, less the scroll position, plus the rulers' width when they show.
//
// Shape timers (FOShapeTimers.h): the canvas runs its shapes' timers on one window timer,
// FO_SHAPE_TIMER_PULSE, and calls each due shape's OnTimer with its id. Canvases and timers live on
// the UI thread.
#pragma once

#include "figkit/FODataModelObserver.h"
#include "figkit/FOShapeSet.h"
#include "figkit/FOShapeTimers.h"
#include "mfc/Geometry.h"
#include "mfc/Wnd.h"

#include <memory>
#include <vector>

class CDC;
class CFOAction;
class CFODataModel;
class CFODrawShape;
class CFOPHandleList;
class CFOToolBoxItem;
class CFOWndControlShape;
class CMenu;
struct FOSnapLine;

// What the mouse is doing on the canvas.
enum
{
    FO_TRACK_NONE = 0,
    FO_TRACK_SELECT = 1,
    FO_TRACK_MOVE = 2,
    FO_TRACK_RESIZE = 3,
    FO_TRACK_ROTATE = 4,
    FO_TRACK_RUBBERBAND = 5,
    FO_TRACK_CREATE = 6,
    // A point or a segment's middle handle of a shape made of points is dragged.
    FO_TRACK_POINT = 7,
    // A shape's own anchor handle is dragged.
    FO_TRACK_ANCHOR = 8,
    // A shape is being drawn click by click.
    FO_TRACK_POLYDRAW = 9,
    // A snap line is dragged: a new one from a ruler, or one of the screen's.
    FO_TRACK_SNAPLINE = 10,
};

// Acts on a whole shape that a lock or a protection may refuse.
enum
{
    FO_REFUSE_MOVE = 0,
    FO_REFUSE_RESIZE = 1,
    FO_REFUSE_ROTATE = 2,
    FO_REFUSE_DELETE = 3,
};

// Grid line types.
enum
{
    FO_GRID_NONE = 0,
    FO_GRID_LINES = 1,
    FO_GRID_DOTS = 2,
};

// The rotation handle's kind beside the resize handles of FOPHandle.h.
#define FO_HANDLE_ROTATE 15
// The handles of a shape made of points: point i has kind FO_HANDLE_POINT + i, the middle of the
// segment from point i to the next FO_HANDLE_SEGMENT + i.
#define FO_HANDLE_POINT 1000
#define FO_HANDLE_SEGMENT 1000000
// The drawing action of the tools that draw a shape click by click.
#define FO_DRAW_BY_POINTS 97
// How far (client pixels, in x or y) the pointer must move from a left press before the press
// drags: a shape moved or sized, or a snap line. A click that trembles less changes nothing.
#define FO_DRAG_THRESHOLD 2
// The pop-up menu's point commands of a shape made of points.
#define ID_FO_ADD_POINT 31062
#define ID_FO_DELETE_POINT 31063
// Ids of the additional handles of the library, and the kinds by which the visual proxy draws them.
#define FO_ADDI_KEY_VALUE 31016
#define FO_ADDI_CONNECT 31056
#define FO_ADDI_DRAW_KEY_VALUE 1006
#define FO_ADDI_DRAW_CONNECT 1005
// The side of an additional handle's square, in pixels.
#define FO_ADDI_SIZE 16
// The type armed by StartCustomShapeID.
#define FO_CUSTOM_SHAPE_TYPE 34
// The type armed by the scale-reference tool; what it draws is the scale-reference shape
// (FO_COMP_SCALEREF).
#define FO_SCALEREF_TOOL_TYPE 293
// The type armed by the line tool; what it draws click by click is an open line (FO_COMP_LINE).
#define FO_LINE_TOOL_TYPE 287
// The width of the rulers in pixels.
#define FO_RULER_SIZE 20

// One additional handle shown beside the (first) selected shape; a click on it goes to
// DoWhenClickAddi. The visual proxy draws it by its draw kind and names it by its id.
class CFOPSelectHandleItem
{
public:
    CFOPSelectHandleItem() = default;
    explicit CFOPSelectHandleItem(UINT nId, UINT nDrawType = 0) : m_nId(nId), m_nDrawType(nDrawType) {}
    UINT GetId() const { return m_nId; }
    UINT GetDrawType() const { return m_nDrawType; }

private:
    UINT m_nId = 0;
    UINT m_nDrawType = 0;
};

// The messages the canvas sends its frame (registered by name; wParam the value, lParam the
// canvas window).
UINT FOPGetViewUpdateMessage();
UINT FOPGetViewValidMessage();
UINT FOPGetViewInvalidMessage();
UINT FOPGetShapeChangedMessage();
#define FOP_WM_VIEW_UPDATE FOPGetViewUpdateMessage()
#define FOP_WM_VIEW_VALID FOPGetViewValidMessage()
#define FOP_WM_VIEW_INVALID FOPGetViewInvalidMessage()
#define FOP_WM_SHAPE_CHANGED FOPGetShapeChangedMessage()
// View update values: 100 the selection changed, 200 the zoom changed.
#define FOP_VIEW_UPDATE_SELECTION 100
#define FOP_VIEW_UPDATE_ZOOM 200
// Sends the message to the window's top-level frame (or its parent); nothing without one.
LRESULT FOPMessageSend(CWnd* pWnd, UINT nMessage, WPARAM wParam);

class CFOPCanvasCore : public IFODataModelObserver
{
public:
    // pWnd: the window that this canvas is (the derived class's own window base).
    explicit CFOPCanvasCore(CWnd* pWnd);
    virtual ~CFOPCanvasCore();
    CFOPCanvasCore(const CFOPCanvasCore&) = delete;
    CFOPCanvasCore& operator=(const CFOPCanvasCore&) = delete;

    CWnd* GetCanvasWnd() const { return m_pCanvasWnd; }

    // The model shown; the canvas becomes its observer and the parent window of its shapes.
    CFODataModel* GetCurrentModel() const { return m_pModel; }
    virtual void SetCurrentModel(CFODataModel* pModel);
    // A model was attached (or null): the hook for settings that go with it.
    virtual void DoChangeModel(CFODataModel* pModel) { (void)pModel; }
    // Loads a screen file into the current model; FALSE when there is none or loading fails.
    virtual BOOL LoadXdgFromFile(LPCWSTR lpszPathName, BOOL bAddToRecent = FALSE);
    // Runs once for every screen loaded into the canvas.
    virtual void DoInitFormCreate() {}

    // Design mode (TRUE) or run mode; passed on to the model.
    virtual void SetDesignMode(BOOL bDesign);
    BOOL IsDesignMode() const;

    // Redrawing: exactly the listed shapes, one shape, or a canvas rectangle.
    virtual void UpdateShapes(const FOPContainer* pList, int nReserved1 = 0, int nReserved2 = 0);
    virtual void InvalidateShape(CFODrawShape* pShape);
    virtual void InvalidateCanvasRect(const CRect& rc);
    void InvalidateCanvas();
    // Draws the model, the grid, the selection and the rulers into a DC in client coordinates.
    virtual void OnDraw(CDC* pDC);
    // Draws only the page and shapes, in canvas coordinates (printing, images).
    void DrawCanvasContents(CDC* pDC, const CRect& rcClip);
    // Draws the page fitted into a printed area, keeping its proportions, without editing aids.
    void DrawPageFitted(CDC* pDC, const CRect& rcArea);
    // File export: asks for a picture file (PNG, BMP or JPEG by its extension) and saves the page
    // into it; FALSE when cancelled or not written (then a message says so).
    BOOL OnFoFileExport();
    // Saves the page as a picture file; FALSE when it cannot be written.
    BOOL ExportPageToFile(const CString& strPath);

    // Events of shapes for the program; the base only hides (12) and shows (13) a shape by name.
    virtual void DoButtonClickEvent(CFODrawShape* pShape);
    // The form shapes call for a click they raise themselves (nIndex -1: the shape as a whole).
    void DoButtonClickEvent(CFODrawShape* pShape, int nIndex);
    virtual void DoEditTextChangeEvent(CFODrawShape* pShape, const CString& strText);
    virtual void DoEventAtAllGeometryUp(CFODrawShape* pShape, int nEventKind, const CString& strEvent);
    virtual void DoEventDragSlider(CFODrawShape* pShape, double dValue);
    // The release that ends a drag which reported values: once, with the value let go at.
    virtual void DoEventDragSliderEnd(CFODrawShape* pShape, double dValue);
    virtual void DoCurrentValueChange(CFODrawShape* pShape, double dValue);
    // The shape the operator is dragging to values now (from the press to the release), or null.
    CFODrawShape* GetValueDragShape() const { return m_bDragValue ? m_pDragValueShape : nullptr; }
    BOOL IsDraggingValue(const CFODrawShape* pShape) const { return pShape && pShape == GetValueDragShape(); }

    // Model notifications.
    void OnModelInvalidateRect(CFODataModel* pModel, const CRect& rcCanvas) override;
    void OnModelShapeChanged(CFODataModel* pModel, CFODrawShape* pShape, const CRect& rcDirty) override;
    void OnModelReset(CFODataModel* pModel) override;
    void OnModelUpdate(CFODataModel* pModel, LPARAM lHint, CObject* pHint) override;
    void OnModelDestroyed(CFODataModel* pModel) override;
    CWnd* GetObserverWnd() override { return m_pCanvasWnd; }

    // A handle for this canvas (never 0), and the live canvas of a handle, or null once it has gone.
    DWORD GetCanvasHandle() const { return m_dwCanvasHandle; }
    static CFOPCanvasCore* FromCanvasHandle(DWORD dwHandle);

    // Shape timers (see above).
    static int RegisterShapeTimer(CFOPCanvasCore* pCanvas, CFODrawShape* pShape, int nPeriod);
    static void UnregisterShapeTimer(int nTimerId);
    static void DropShapeTimers(const CFODrawShape* pShape);
    // Calls the shape of timer nTimerId; FALSE when no such timer runs.
    static BOOL DispatchShapeTimer(int nTimerId);
    static BOOL IsShapeTimerRunning(int nTimerId);
    // Timers now running for shapes on this canvas.
    int GetShapeTimerCount() const;

    // --- Coordinates, zoom, rulers, grid ------------------------------------------------------------
    CPoint ClientToCanvas(CPoint point) const;
    CPoint CanvasToClient(CPoint point) const;
    // bMargin: a pixel more on every side when zoomed, for repainting what rounding may reach.
    CRect CanvasToClient(const CRect& rc, BOOL bMargin = TRUE) const;
    // Puts the windows of hosted window shapes on their shapes' client rectangles.
    void PlaceHostedWindows();
    // The scroll position (device units); a plain window has none.
    virtual CPoint GetCanvasScrollPosition() const { return CPoint(0, 0); }
    // Maps a DC so that drawing in canvas coordinates lands in client pixels.
    void PrepareCanvasDC(CDC* pDC) const;

    double GetZoomScale() const { return m_dZoomScale; }
    // Between 0.1 and 8; calls DoZoomScaleChanging.
    virtual void SetZoomScale(double dScale);
    void ZoomIn();
    void ZoomOut();
    virtual void DoZoomScaleChanging() {}

    BOOL IsRulersShow() const { return m_bShowRulers; }
    virtual void ShowRulers(BOOL bShow);
    void SetRulerUnit(int nUnit) { m_nRulerUnit = nUnit > 0 ? nUnit : 10; }
    int GetRulerUnit() const { return m_nRulerUnit; }
    virtual void UpdateRulerMap();
    // The frame window that shows ruler information; the base has none.
    virtual CWnd* DoUpdateRuler() { return nullptr; }
    // Scroll bars follow the page size and zoom (a scroll view sets them).
    virtual void UpdateScrollBarSize() {}

    BOOL IsGridShow() const { return m_bShowGrid; }
    void ShowGrid(BOOL bShow);
    int GetGridLineType() const { return m_nGridType; }
    void SetGridLineType(int nType);
    COLORREF GetGridColor() const { return m_crGrid; }
    void SetGridColor(COLORREF cr);
    double GetGridSpacingX() const { return m_dGridX; }
    double GetGridSpacingY() const { return m_dGridY; }
    void SetGridSpacing(double dx, double dy);
    // A canvas point put on the grid, then on a snap line near it, as far as the model snaps to
    // them.
    CPoint SnapPoint(CPoint point) const;
    CPoint SnapToGrid(CPoint point) const;

    // --- Snap lines (the model's; FOSnapLine) ----------------------------------------------------------
    // Dragged from the top ruler a horizontal line, from the left ruler a vertical one; a line
    // dragged again moves unless locked; one dropped on a ruler or off the page goes (or is not made).
    // The index of the snap line within a few pixels of a client point (only unlocked ones with
    // bUnlocked), the nearest first, or -1.
    int HitSnapLine(CPoint ptClient, BOOL bUnlocked = FALSE) const;
    // The line a left press at a client point would drag, or -1. Shapes come first: none on a
    // shape, a handle of the selection, a ruler, nor while a tool is armed.
    int GetDraggableSnapLine(CPoint ptClient) const;
    // The cursor the canvas shows at a client point for its snap lines: a size cursor across a
    // line that can be dragged there or is being dragged; null elsewhere.
    LPCWSTR GetSnapLineCursor(CPoint ptClient) const;
    // Each one undo step; FALSE when nothing changed (a position off the page, no such line, a
    // line already so).
    BOOL AddSnapLine(BOOL bHorz, int nPos);
    BOOL MoveSnapLine(int nIndex, int nPos);
    BOOL DeleteSnapLine(int nIndex);
    BOOL LockSnapLine(int nIndex, BOOL bLock);
    // The snap line the pop-up menu was asked for on, or -1: the menu's snap-line commands act on it.
    int GetMenuSnapLine() const;
    // The moving selection's offset put so that an edge or the middle of its bounds lies on a snap
    // line near it.
    CSize SnapMoveToLines(CSize offset) const;

    // --- Selection -----------------------------------------------------------------------------------
    const CFOTypedShapeObList& GetSelectShapes() const { return m_listSelect; }
    CFODrawShape* GetFirstSelectShape() const { return m_listSelect.GetHead(); }
    int GetSelectCount() const { return m_listSelect.Count(); }
    BOOL IsSelected(const CFODrawShape* pShape) const { return m_listSelect.Find(pShape) >= 0; }
    virtual void AddToSelection(CFODrawShape* pShape);
    virtual void RemoveFromSelection(CFODrawShape* pShape);
    void ClearSelection();
    // Replaces the selection by the listed shapes of the model.
    void SelectShapes(const FOPContainer& shapes);
    void SelectAll();
    // Puts the list into the model's order.
    virtual void DoCorrectTabOrder(CFOTypedShapeObList& list);
    // The shape whose properties stand for the selection (the first).
    CFODrawShape* GetCorrectSelectPropShape() const { return GetFirstSelectShape(); }
    // Selects every visible shape inside (or, without the option, meeting) a canvas rectangle.
    void SelectInRect(const CRect& rcCanvas, BOOL bAdd);
    BOOL IsSelectWithinRect() const { return m_bSelectWithin; }
    void SetSelectWithinRect(BOOL b) { m_bSelectWithin = b; }
    // The rectangles a move drag shows: each unlocked selected shape at the cursor's offset; a
    // composite as its children's rectangles unless the simple tracking option is on.
    std::vector<CRect> GetMoveTrackRects() const;

    // Handles of one shape, in canvas points: the eight resize handles (for a shape made of points a
    // handle on each point and on each segment's middle instead), the rotation handle and the
    // shape's own anchor handle.
    void GetShapeHandles(CFODrawShape* pShape, CFOPHandleList& list) const;

    // --- Shapes made of points (lines, pipes, polylines, polygons, move paths) -----------------------
    static BOOL IsPointShape(const CFODrawShape* pShape);
    // The fewest points the shape may keep: three for a polygon, else two.
    static int GetMinPointCount(const CFODrawShape* pShape);
    // Each one undo step; FALSE when nothing changed (a locked or resize-protected shape, a point
    // the shape may not lose, a point that is where it was). Canvas points are snapped and, with
    // the model's option, kept on the page.
    BOOL MoveShapePoint(CFODrawShape* pShape, int nIndex, CPoint ptCanvas);
    // A new point after point nAfter.
    BOOL InsertShapePoint(CFODrawShape* pShape, int nAfter, CPoint ptCanvas);
    BOOL RemoveShapePoint(CFODrawShape* pShape, int nIndex);
    // "Add Point" and "Delete Point" of the pop-up menu at a canvas point: a point on the segment
    // nearest to it, or the point nearest to it taken away. A point is added only where the click
    // is on the (single) selected shape's stroke or a few screen pixels beside it.
    BOOL AddPointAt(CPoint ptCanvas);
    // The segment of the selected shape's stroke under a canvas point, and the point of the stroke
    // there; -1 when the point is not on or beside the stroke.
    int FindStrokeSegmentAt(CPoint ptCanvas, CPoint* pOnStroke = nullptr) const;
    BOOL DeletePointAt(CPoint ptCanvas);
    // The points of the shape being drawn click by click (canvas), and its end: made, or dropped.
    const std::vector<CPoint>& GetDrawingPoints() const { return m_drawPoints; }
    void EndPointDrawing(BOOL bCreate);
    // The additional handles of the (single) selected shape: the hook adds them.
    virtual void DoGenInitItems();
    void AddSelectHandleItem(UINT nId, UINT nDrawType = 0) { m_addiItems.emplace_back(nId, nDrawType); }
    const std::vector<CFOPSelectHandleItem>& GetSelectHandleItems() const { return m_addiItems; }
    // Where additional handle i shows, in client pixels: down the right side of the first selected
    // shape.
    CRect GetSelectHandleItemRect(int i) const;
    // An additional handle was clicked.
    virtual void DoWhenClickAddi(UINT nId) { (void)nId; }
    // The index of the additional handle at a client point, or -1.
    int HitSelectHandleItem(CPoint ptClient) const;
    // The visual proxy's tooltip of the additional handle at a client point (empty: none).
    CString GetSelectHandleItemTip(CPoint ptClient) const;
    // The size of a rectangle being drawn or sized in the proxy's words, shown under it.
    CString GetTrackSizeText(const CRect& rc) const;
    // Draws the additional handles through the visual proxy.
    void DrawSelectHandleItems(CDC* pDC);
    // A design-time double-click on a window shape with property pages of its own: runs them and,
    // when its state changed, records that as one undo step. FALSE when the shape has no pages.
    virtual BOOL DoEditControlProperties(CFOWndControlShape* pShape);

    // --- Drawing tools -------------------------------------------------------------------------------
    // Arms a tool: the next drag creates a shape of nType through the model's factory, then the
    // canvas goes back to selecting.
    void SetCurrentDrawShape(UINT nType, int nDrawAction, int nSubKind = 0, UINT nCursorId = 0);
    UINT GetCurDrawShape() const { return m_nDrawShapeType; }
    int GetDrawAction() const { return m_nDrawAction; }
    int GetDrawSubKind() const { return m_nDrawSubKind; }
    UINT GetDrawCursorId() const { return m_nDrawCursor; }
    void StartCustomShapeID(UINT nCustomId);
    UINT GetCustomShapeID() const { return m_nCustomShapeId; }
    // A port at fractions of the next custom shape.
    void AddShapePort(double fx, double fy);
    // A toolbox item dropped at a canvas point: a shape of the item's size centred there; without
    // an item, or for one of no size, the model's factory places it at the point.
    virtual CFODrawShape* DoDropToolBoxItem(UINT nType, CPoint ptCanvas, CFOToolBoxItem* pItem = nullptr);
    // Ends in-place editing (keeping the text) and any tracking; the canvas goes back to selecting.
    virtual void FinishAllBox();

    // --- In-place text ---------------------------------------------------------------------------------
    // Whether a shape's text is typed on the canvas (labels and static texts).
    static BOOL CanEditTextInPlace(const CFODrawShape* pShape);
    // Opens an edit box over the shape with its text; Enter (or a click elsewhere) keeps the typed
    // text as one undo step, Escape drops it. FALSE when the shape has no text to type.
    BOOL StartTextEdit(CFODrawShape* pShape);
    void EndTextEdit(BOOL bApply);
    BOOL IsTextEditing() const { return m_pEditShape != nullptr; }
    CFODrawShape* GetTextEditShape() const { return m_pEditShape; }
    // The edit box while editing, or null.
    CWnd* GetTextEditWnd() const;
    // A shape's text was typed on the canvas; the base fits a static text's box to it.
    virtual void DoTextEdited(CFODrawShape* pShape);
    // Fits the boxes of the static texts among the shapes to their texts.
    void AdjustTextBoxes(const FOPContainer& shapes);
    // Does a property action (taken over) and fits the static texts' boxes to it, as one undo step;
    // FALSE (the action deleted) when it refused.
    BOOL DoPropActionFittingText(class CFOPropAction* pAction, const FOPContainer& shapes);
    // Runs a property dialog (FOPropEditDlgs.h) on the shapes (the first gives the values) and does
    // its changes as one step; TRUE when something changed. Static texts get their boxes fitted.
    BOOL RunPropEditDlg(class CFOPropEditDlg& dlg, const FOPContainer& shapes);
    int GetCurrentAction() const { return m_nAction; }

    // --- Edit commands (each one undo step) ----------------------------------------------------------
    BOOL DoAction(CFOAction* pAction);
    // Deletes the selected shapes that may be deleted; a message says why the others were kept.
    void DeleteSelection();
    void GroupSelection();
    void UngroupSelection();
    // 0 left, 1 centre, 2 right, 3 top, 4 middle, 5 bottom; to the first selected shape.
    void AlignSelection(int nHow);
    // 0 width, 1 height, 2 both; to the first selected shape.
    void SameSizeSelection(int nHow);
    // 0 to front, 1 to back, 2 forward one, 3 backward one.
    void OrderSelection(int nHow);
    // Whether the order command nHow (front, back, forward, backward) would change the stacking.
    BOOL CanOrderSelection(int nHow) const;
    // The model's shapes in the order nHow would give them; FALSE when that changes nothing.
    BOOL OrderedSelection(int nHow, std::vector<CFODrawShape*>& order) const;
    void MoveSelection(CSize offset, BOOL bMerge = FALSE);
    void ResizeSelection(CSize grow);
    void RotateSelection(int nAngle);
    // "Lock" or "Unlock" as one step, on the selected shapes not already so.
    void LockSelection(BOOL bLock);
    // Whether some selected shape is (bLocked) or is not locked: what Unlock and Lock would change.
    BOOL HasSelectedLocked(BOOL bLocked) const;
    // Whether some selected shape may be deleted (neither locked nor protected from deletion).
    BOOL CanDeleteSelection() const;
    // Whether a lock or a protection refuses an act (FO_REFUSE_*) on a whole shape: its own, or one
    // of its parts' at any depth, so that a group is refused what any member is refused. Resizing
    // or turning a group moves its members, so a member kept from moving keeps the group from
    // those too.
    static BOOL IsRefused(const CFODrawShape* pShape, int nAct);
    // The same without the shape's own lock (a locked shape shows its handles, greyed).
    static BOOL IsProtectedFrom(const CFODrawShape* pShape, int nAct);
    // Whether some selected shape other than pExcept may take the act.
    BOOL CanSelectionTake(int nAct, const CFODrawShape* pExcept = nullptr) const;
    // A group the editor can take apart: a composite made by grouping or an import, with children,
    // not locked. Ungroup is for a selection that holds one.
    static BOOL IsUngroupable(const CFODrawShape* pShape);
    BOOL CanUngroupSelection() const;
    void CopySelection();
    // Copies and deletes the shapes that may be deleted; with none, tells why and copies nothing.
    void CutSelection();
    // Shapes from the clipboard (our format), under new names, selected; FALSE when there were none.
    BOOL PasteShapes();
    BOOL CanPaste() const;
    void Undo();
    void Redo();

    // --- Context menu and frame notices --------------------------------------------------------------
    // Makes the context menu object for the current selection; the canvas owns it.
    virtual CMenu* CreateContextMenu();
    CMenu* GetContextMenu() const { return m_pContextMenu.get(); }
    BOOL IsNotifyViewUpdate() const { return m_bNotifyViewUpdate; }
    void SetNotifyViewUpdate(BOOL b) { m_bNotifyViewUpdate = b; }
    void NotifyFrame(UINT nMessage, WPARAM wParam);
    virtual void DoInitCompositeShape(CFODrawShape* pShape) { (void)pShape; }

    // Message handlers the window hands on.
    virtual void OnPaint();
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnDestroy();
    void OnCanvasCreated();

protected:
    // The topmost shape under a canvas point at run time, or null.
    CFODrawShape* ShapeAt(CPoint point) const;
    void SetMouseShape(CFODrawShape* pShape);
    // Outside design mode a shape dragged to a new value raises DoEventDragSlider with it.
    void ReportDragValue(CFODrawShape* pShape);
    // Design-mode mouse.
    void DesignLButtonDown(UINT nFlags, CPoint ptCanvas, CPoint ptClient);
    void DesignMouseMove(UINT nFlags, CPoint ptCanvas);
    void DesignLButtonUp(UINT nFlags, CPoint ptCanvas);
    // The handle kind under a client point of a selected shape, or -1.
    int HitHandle(CPoint ptClient, CFODrawShape** ppShape) const;
    void InvalidateSelection();
    // A canvas rectangle grown by what the selection marks of a shape there take.
    CRect WithSelectionMarks(const CRect& rcCanvas) const;
    void InvalidateTracking();
    CRect GetTrackRect() const;
    void SelectionChanged();
    void DrawGrid(CDC* pDC, const CRect& rcClip);
    void DrawSelection(CDC* pDC);
    void DrawTracking(CDC* pDC);
    void DrawTrackSize(CDC* pDC, const CRect& rc);
    void DrawRulers(CDC* pDC);
    // The selected shapes that may be changed (not locked).
    void GetUnlockedSelection(CFOTypedShapeObList& list) const;
    // The selected shapes that may be moved (not locked, not protected from moving) and those that
    // may be deleted (not locked, not protected from deletion).
    void GetMovableSelection(CFOTypedShapeObList& list) const;
    void GetDeletableSelection(CFOTypedShapeObList& list) const;
    // The selected shapes other than pExcept that may take an act (FO_REFUSE_*).
    void GetSelectionTaking(int nAct, CFOTypedShapeObList& list, const CFODrawShape* pExcept = nullptr) const;
    // Tells the user that nKept of nSelected selected shapes were not deleted, and why.
    void TellKeptFromDeletion(int nKept, int nSelected) const;
    // Says on the frame's status bar that an act kept nKept of nSelected selected shapes back, and
    // why; no box, so that a drag or a key is not held up. With none kept, an earlier such text goes.
    void TellKeptOnStatusBar(int nAct, int nKept, int nSelected);
    // Shows a text in the message pane of the frame's status bar; the next selection clears it.
    virtual void SetStatusText(const CString& strText);
    // Clears what the canvas itself last put on the status bar (a refusal now mended), and nothing else.
    void ClearOwnStatusText()
    {
        if (m_bStatusTextShown)
            SetStatusText(CString());
    }
    // pPoints: the canvas points of a shape drawn click by click.
    CFODrawShape* CreateToolShape(const CRect& rc, CFOToolBoxItem* pItem = nullptr,
                                  const std::vector<CPoint>* pPoints = nullptr);
    // Whether the armed tool draws click by click.
    BOOL IsDrawingByPoints() const;
    // A canvas point on the grid when snapping and on the page with the model's option.
    CPoint PlacePoint(CPoint point) const;
    // The shape's points changed to own (own coordinates) as one undo step.
    BOOL ChangeShapePoints(CFODrawShape* pShape, const std::vector<CPoint>& own, LPCWSTR lpszLabel);
    // The canvas outline a point drag shows.
    std::vector<CPoint> GetPointTrackOutline() const;
    // Snap-line dragging, from the design-mode mouse handlers (client points); the press is taken
    // (TRUE) on a ruler or on a line GetDraggableSnapLine gives. A line moves only once the press
    // has become a drag; a dragging whose release was lost (a menu took it) is dropped.
    BOOL SnapLineButtonDown(CPoint ptClient);
    void SnapLineMouseMove(CPoint ptClient);
    void SnapLineButtonUp(UINT nFlags, CPoint ptClient);
    void CancelSnapLineTrack();
    // Notes whether the left button held since the press has been moved past FO_DRAG_THRESHOLD.
    void NoteDragDistance(CPoint ptClient);
    // Whether a client point is on the top ruler (bHorz TRUE) or the left one.
    BOOL HitRuler(CPoint ptClient, BOOL& bHorz) const;
    void InvalidateSnapLine(BOOL bHorz, int nPos);
    void DrawSnapLines(CDC* pDC);
    BOOL DoSnapLineAction(const CString& strLabel, const std::vector<FOSnapLine>& after);

    CWnd* m_pCanvasWnd;
    CFODataModel* m_pModel = nullptr;
    DWORD m_dwCanvasHandle = 0;
    // The shape that took the last button press; it gets the moves and the release.
    CFOShapePtr<CFODrawShape> m_pMouseShape;
    // The pressed shape is dragged to a value, and the value last reported; whether any was.
    BOOL m_bDragValue = FALSE;
    double m_dDragValue = 0.0;
    BOOL m_bDragReported = FALSE;
    // The shape dragged to values (not owned: the mouse shape, or the released shape, holds it).
    CFODrawShape* m_pDragValueShape = nullptr;

    CFOTypedShapeObList m_listSelect;
    std::vector<CFOPSelectHandleItem> m_addiItems;
    BOOL m_bSelectWithin = FALSE;

    int m_nAction = FO_TRACK_NONE;
    CPoint m_ptDown;
    CPoint m_ptLast;
    int m_nHandle = -1;
    CFOShapePtr<CFODrawShape> m_pTrackShape;
    CRect m_rcTrackStart;
    // Where the dragged point or segment handle was when pressed (canvas).
    CPoint m_ptHandle;

    // The points of a shape drawn click by click, and where the last right click was.
    std::vector<CPoint> m_drawPoints;
    CPoint m_ptMenu;

    UINT m_nDrawShapeType = 0;
    int m_nDrawAction = 0;
    int m_nDrawSubKind = 0;
    UINT m_nDrawCursor = 0;
    UINT m_nCustomShapeId = 0;
    std::vector<std::pair<double, double>> m_customPorts;

    // The snap line being dragged (-1: a new one from a ruler), its direction and where it is now
    // (canvas); the line the last right click was on (-1: none).
    int m_nSnapTrack = -1;
    BOOL m_bSnapTrackHorz = TRUE;
    int m_nSnapTrackPos = 0;
    int m_nMenuSnapLine = -1;
    // Whether the status bar shows a text of the canvas's own.
    BOOL m_bStatusTextShown = FALSE;
    // Where the left button went down (client), and whether it has since moved far enough to drag.
    CPoint m_ptPressClient;
    BOOL m_bDragStarted = FALSE;

    double m_dZoomScale = 1.0;
    BOOL m_bShowRulers = FALSE;
    int m_nRulerUnit = 10;
    // Plain canvases show none; the editing view turns it on.
    BOOL m_bShowGrid = FALSE;
    int m_nGridType = FO_GRID_DOTS;
    COLORREF m_crGrid = 0xC0C0C0;
    double m_dGridX = 10.0;
    double m_dGridY = 10.0;

    std::unique_ptr<CMenu> m_pContextMenu;
    // The in-place edit box and the shape it edits; a box that ended is kept hidden until the next
    // one, since it ends inside its own key handling.
    std::unique_ptr<CWnd> m_pTextEdit;
    std::unique_ptr<CWnd> m_pEndedTextEdit;
    CFOShapePtr<CFODrawShape> m_pEditShape;
    // Drawing for a printer: no grid, page border or selection.
    BOOL m_bPrinting = FALSE;
    BOOL m_bNotifyViewUpdate = TRUE;

private:
    // What was invalidated since the last paint. Past a few rectangles the canvas invalidates whole
    // tiles of an 8 x 8 grid instead, so that a paint clips to a few plain rectangles, which the
    // painter draws far faster than a region of hundreds.
    void InvalidateClientRect(const CRect& rcClient);
    std::vector<CRect> m_dirtyRects;
    unsigned long long m_dirtyTiles = 0;
};

// A plain window that is a canvas.
class CFOPDrawWnd : public CWnd, public CFOPCanvasCore
{
    DECLARE_DYNCREATE(CFOPDrawWnd)
public:
    CFOPDrawWnd();
    ~CFOPDrawWnd() override;

    // A child window of pParent, or a top-level window without a parent.
    BOOL CreateCanvas(CWnd* pParent, const RECT& rect, UINT nID = 0);
    // Hook of the observer list: the base only redraws.
    virtual BOOL UpdateObserver(CObject* pHint);

    afx_msg void OnPaint() override { CFOPCanvasCore::OnPaint(); }
    afx_msg void OnTimer(UINT_PTR nIDEvent) override;
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point) override
    {
        CFOPCanvasCore::OnLButtonDown(nFlags, point);
    }
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point) override
    {
        CFOPCanvasCore::OnLButtonUp(nFlags, point);
    }
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point) override
    {
        CFOPCanvasCore::OnLButtonDblClk(nFlags, point);
    }
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point) override
    {
        CFOPCanvasCore::OnRButtonDown(nFlags, point);
    }
    afx_msg void OnMouseMove(UINT nFlags, CPoint point) override
    {
        CFOPCanvasCore::OnMouseMove(nFlags, point);
    }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    afx_msg void OnDestroy() override;

protected:
    void OnWidgetCreated(const CREATESTRUCT& cs) override;
};
