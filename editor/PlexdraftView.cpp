/*
 * The editor's drawing view. On top of CFOScriptView it keeps the format bar in step with the
 * selection and serves undo history, rulers, snap and page options, draw tools and control
 * insertion. It also runs the dialogs that edit shape behaviour, and the value test. The behaviour
 * dialogs share one order: copy the selection, open a CSettingsStep over it, run the dialog, check
 * the shapes are still on the screen, write only what changed, and call Commit last. CQYRDrawView
 * swaps in its own event dialog, adds key editing against the document's info server and trims the
 * context menu.
 */
#include "editor/PlexdraftView.h"

#include "behaviour/EventSetDlgs.h"
#include "behaviour/KeyValueDlg.h"
#include "behaviour/ScreenSetDlg.h"
#include "behaviour/ShapeChooserDlgs.h"
#include "behaviour/StateSetDlgs.h"
#include "behaviour/VisibleExpertDlg.h"
#include "editor/DesignFrame.h"
#include "editor/EditorApp.h"
#include "editor/EditorDialogs.h"
#include "editor/KeyValueDlg.h"
#include "editor/MyExtDataModel.h"
#include "editor/PlexdraftDoc.h"
#include "editor/PlexdraftViewIds.h"
#include "editor/SettingsStep.h"
#include "figkit/FOAction.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FOGlobalData.h"
#include "figkit/FODataModel.h"
#include "figkit/FOLinkShape.h"
#include "figkit/FOMenuButtonShape.h"
#include "figkit/FOPHandle.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "figkit/FOPropEditDlgs.h"
#include "figkit/FOShapeState.h"
#include "figkit/FOWndControlShape.h"
#include "foundation/MyDrawWnd.h"
#include "activex/OleControlWnd.h"
#include "instruments/FOiControlShape.h"
#include "mfc/CmdUI.h"
#include "mfc/ComboBoxCtl.h"
#include "mfc/File.h"
#include "mfc/Menu.h"
#include "mfc/ModalHook.h"
#include "mfc/NumberText.h"
#include "mfc/WaitCursor.h"
#include "mfc/WinApp.h"
#include "model/ServerKey.h"
#include "opc/InfoServer.h"
#include "opc/InfoServerExplorerDoc.h"
#include "symbols/LinkOpener.h"

#include <QDesktopServices>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

IMPLEMENT_DYNCREATE(CPlexdraftView, CFOScriptView)
IMPLEMENT_DYNCREATE(CQYRDrawView, CPlexdraftView)

using namespace PlexdraftViewIds;

namespace
{
struct ToolEntry
{
    UINT nID;
    UINT nType;
    int nAction;
    int nSubKind;
    UINT nCursor;
};
// Each row gives the command id, then the shape type, action, sub kind and cursor passed to
// SetCurrentDrawShape. OnUpdateDrawTool checks a button by the same row's type.
const ToolEntry kTools[] = {
    {ID_TOOL_RECT, 601, 23, 0, 28293},    {ID_TOOL_ELLIPSE, 602, 18, 0, 28322},
    {ID_TOOL_POLYGON, 603, 97, 0, 28342}, {ID_TOOL_285, 285, 94, 0, 28346},
    {ID_TOOL_287, 287, 97, 0, 28346},     {ID_TOOL_284, 284, 97, 0, 28342},
    {ID_TOOL_293, 293, 94, 1, 28346},
};

// Property ids of the event dialog and the composite's hit switch.
constexpr int kPropClickMethod = 15008;
constexpr int kPropAllowHitChild = 1231;
constexpr UINT ID_EVENT_LINK = 41137;
} // namespace

BOOL CPlexdraftView::IsNoDefaultPorts()
{
    IEditorApp* app = GetEditorApp();
    // Without an editor app, default ports count as off.
    return app ? app->IsNoDefaultPorts() : TRUE;
}

BEGIN_MESSAGE_MAP(CPlexdraftView, CFOScriptView)
ON_MESSAGE(WM_UNDO_REDO_STEPS, &CPlexdraftView::OnUndoRedoSteps)
ON_COMMAND(ID_EDIT_UNDO, &CPlexdraftView::OnUndo)
ON_COMMAND(ID_EDIT_REDO, &CPlexdraftView::OnRedo)
ON_COMMAND(ID_UNDO_HISTORY_ARROW, &CPlexdraftView::OnHistoryArrow)
ON_COMMAND(ID_REDO_HISTORY_ARROW, &CPlexdraftView::OnHistoryArrow)
ON_CBN_SELCHANGE(ID_FONT_NAME_BOX, &CPlexdraftView::OnFontNameChange)
ON_CBN_SELCHANGE(ID_FONT_SIZE_BOX, &CPlexdraftView::OnFontSizeChange)
ON_CBN_SELCHANGE(ID_ZOOM_BOX, &CPlexdraftView::OnZoomChange)
ON_CBN_KILLFOCUS(ID_ZOOM_BOX, &CPlexdraftView::OnZoomBoxLeft)
ON_COMMAND(ID_BOLD, &CPlexdraftView::OnBold)
ON_UPDATE_COMMAND_UI(ID_BOLD, &CPlexdraftView::OnUpdateBold)
ON_COMMAND(ID_ITALIC, &CPlexdraftView::OnItalic)
ON_UPDATE_COMMAND_UI(ID_ITALIC, &CPlexdraftView::OnUpdateItalic)
ON_COMMAND(ID_UNDERLINE, &CPlexdraftView::OnUnderline)
ON_UPDATE_COMMAND_UI(ID_UNDERLINE, &CPlexdraftView::OnUpdateUnderline)
ON_COMMAND_RANGE(ID_ALIGN_LEFT, ID_ALIGN_RIGHT, &CPlexdraftView::OnAlignText)
ON_COMMAND_RANGE(ID_ALIGN_TOP, ID_ALIGN_MIDDLE, &CPlexdraftView::OnAlignText)
ON_UPDATE_COMMAND_UI_RANGE(ID_ALIGN_LEFT, ID_ALIGN_RIGHT, &CPlexdraftView::OnUpdateAlignText)
ON_UPDATE_COMMAND_UI_RANGE(ID_ALIGN_TOP, ID_ALIGN_MIDDLE, &CPlexdraftView::OnUpdateAlignText)
ON_COMMAND(ID_LARGER_FONT, &CPlexdraftView::OnLargerFont)
ON_COMMAND(ID_SMALLER_FONT, &CPlexdraftView::OnSmallerFont)
ON_UPDATE_COMMAND_UI(ID_LARGER_FONT, &CPlexdraftView::OnUpdateSelectionFormat)
ON_UPDATE_COMMAND_UI(ID_SMALLER_FONT, &CPlexdraftView::OnUpdateSelectionFormat)
ON_COMMAND(ID_BULLETS, &CPlexdraftView::OnBullets)
ON_UPDATE_COMMAND_UI(ID_BULLETS, &CPlexdraftView::OnUpdateBullets)
ON_UPDATE_COMMAND_UI(ID_WELL_FONT_COLOR, &CPlexdraftView::OnUpdateSelectionFormat)
ON_UPDATE_COMMAND_UI(ID_WELL_LINE_COLOR, &CPlexdraftView::OnUpdateSelectionFormat)
ON_UPDATE_COMMAND_UI(ID_WELL_FILL_COLOR, &CPlexdraftView::OnUpdateFillColor)
ON_UPDATE_COMMAND_UI(ID_WELL_LINE_WIDTH, &CPlexdraftView::OnUpdateSelectionFormat)
ON_UPDATE_COMMAND_UI(ID_WELL_PEN_STYLE, &CPlexdraftView::OnUpdateSelectionFormat)
ON_COMMAND(ID_SELECT_LABELS, &CPlexdraftView::OnSelectAllLabels)
ON_COMMAND(ID_SELECT_SHAPES, &CPlexdraftView::OnSelectAllShapes)
ON_COMMAND(ID_SELECT_LINKS, &CPlexdraftView::OnSelectAllLinks)
ON_COMMAND(ID_LOCK_LABELS, &CPlexdraftView::OnLockAllLabels)
ON_COMMAND(ID_LOCK_SHAPES, &CPlexdraftView::OnLockAllShapes)
ON_COMMAND(ID_LOCK_LINKS, &CPlexdraftView::OnLockAllLinks)
ON_UPDATE_COMMAND_UI(ID_SELECT_LABELS, &CPlexdraftView::OnUpdateSelectAll)
ON_UPDATE_COMMAND_UI(ID_SELECT_SHAPES, &CPlexdraftView::OnUpdateSelectAll)
ON_UPDATE_COMMAND_UI(ID_SELECT_LINKS, &CPlexdraftView::OnUpdateSelectLinks)
ON_UPDATE_COMMAND_UI(ID_LOCK_LABELS, &CPlexdraftView::OnUpdateSelectAll)
ON_UPDATE_COMMAND_UI(ID_LOCK_SHAPES, &CPlexdraftView::OnUpdateSelectAll)
ON_UPDATE_COMMAND_UI(ID_LOCK_LINKS, &CPlexdraftView::OnUpdateSelectLinks)
ON_COMMAND(ID_RULER, &CPlexdraftView::OnRuler)
ON_UPDATE_COMMAND_UI(ID_RULER, &CPlexdraftView::OnUpdateRuler)
ON_COMMAND(ID_PAGE_BORDER, &CPlexdraftView::OnPageBorder)
ON_UPDATE_COMMAND_UI(ID_PAGE_BORDER, &CPlexdraftView::OnUpdatePageBorder)
ON_COMMAND(ID_HIDE_SNAP, &CPlexdraftView::OnHideAllSnap)
ON_UPDATE_COMMAND_UI(ID_HIDE_SNAP, &CPlexdraftView::OnUpdateHideAllSnap)
ON_COMMAND(ID_SNAP_TO_LINES, &CPlexdraftView::OnSnapToLines)
ON_UPDATE_COMMAND_UI(ID_SNAP_TO_LINES, &CPlexdraftView::OnUpdateSnapToLines)
ON_COMMAND_RANGE(ID_SNAPLINE_DELETE, ID_SNAPLINE_UNLOCK, &CPlexdraftView::OnSnapLineCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_SNAPLINE_DELETE, ID_SNAPLINE_UNLOCK, &CPlexdraftView::OnUpdateSnapLineCommand)
ON_COMMAND(ID_OPTIONS, &CPlexdraftView::OnOptions)
ON_COMMAND(ID_TEST_RUN, &CPlexdraftView::OnTestRun)
ON_UPDATE_COMMAND_UI(ID_TEST_RUN, &CPlexdraftView::OnUpdateDesignMode)
ON_UPDATE_COMMAND_UI(ID_INSERT_OBJECTS, &CPlexdraftView::OnUpdateDisabled)
ON_COMMAND(ID_PROPERTY_EDITOR, &CPlexdraftView::OnFOPFoPropManager)
ON_UPDATE_COMMAND_UI(ID_PROPERTY_EDITOR, &CPlexdraftView::OnUpdateFOPFoPropManager)
ON_COMMAND(ID_USER_PROPERTIES, &CPlexdraftView::OnFOPFoPropManager)
ON_UPDATE_COMMAND_UI(ID_USER_PROPERTIES, &CPlexdraftView::OnUpdateFOPFoPropManager)
ON_COMMAND(ID_PROP_TEXT, &CPlexdraftView::OnFOPTextProp)
ON_UPDATE_COMMAND_UI(ID_PROP_TEXT, &CPlexdraftView::OnUpdateFOPFoPropManager)
ON_COMMAND(ID_PROP_LINE, &CPlexdraftView::OnFOPLineProp)
ON_UPDATE_COMMAND_UI(ID_PROP_LINE, &CPlexdraftView::OnUpdateFOPFoPropManager)
ON_COMMAND(ID_PROP_FILL, &CPlexdraftView::OnFOPFillProp)
ON_UPDATE_COMMAND_UI(ID_PROP_FILL, &CPlexdraftView::OnUpdateFOPFoPropManager)
ON_COMMAND(ID_PROP_PROTECTION, &CPlexdraftView::OnFOPProtectionProp)
ON_UPDATE_COMMAND_UI(ID_PROP_PROTECTION, &CPlexdraftView::OnUpdateFOPFoPropManager)
ON_COMMAND(ID_PROP_SHADOW, &CPlexdraftView::OnFOPShadowProp)
ON_UPDATE_COMMAND_UI(ID_PROP_SHADOW, &CPlexdraftView::OnUpdateFOPShadowProp)
ON_COMMAND(ID_PROP_POSITION, &CPlexdraftView::OnFOPPositionProp)
ON_UPDATE_COMMAND_UI(ID_PROP_POSITION, &CPlexdraftView::OnUpdateFOPOneSelected)
ON_COMMAND(ID_LAYER, &CPlexdraftView::OnFOPLayer)
ON_UPDATE_COMMAND_UI(ID_LAYER, &CPlexdraftView::OnUpdateFOPFoPropManager)
ON_COMMAND(ID_PAGE_SETTING, &CPlexdraftView::OnFOPPageSetup)
ON_UPDATE_COMMAND_UI(ID_PAGE_SETTING, &CPlexdraftView::OnUpdateFOPDesignMode)
ON_COMMAND(ID_COMPONENTS, &CPlexdraftView::OnFOPComponents)
ON_UPDATE_COMMAND_UI(ID_COMPONENTS, &CPlexdraftView::OnUpdateFOPComponents)
ON_COMMAND_RANGE(ID_TOOL_CUSTOM, ID_TOOL_CUSTOM, &CPlexdraftView::OnDrawTool)
ON_COMMAND_RANGE(ID_TOOL_RECT, ID_TOOL_ELLIPSE, &CPlexdraftView::OnDrawTool)
ON_COMMAND_RANGE(ID_TOOL_POLYGON, ID_TOOL_POLYGON, &CPlexdraftView::OnDrawTool)
ON_COMMAND_RANGE(ID_TOOL_285, ID_TOOL_285, &CPlexdraftView::OnDrawTool)
ON_COMMAND_RANGE(ID_TOOL_287, ID_TOOL_287, &CPlexdraftView::OnDrawTool)
ON_COMMAND_RANGE(ID_TOOL_284, ID_TOOL_284, &CPlexdraftView::OnDrawTool)
ON_COMMAND_RANGE(ID_TOOL_293, ID_TOOL_293, &CPlexdraftView::OnDrawTool)
ON_UPDATE_COMMAND_UI(ID_TOOL_CUSTOM, &CPlexdraftView::OnUpdateDrawTool)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_RECT, ID_TOOL_ELLIPSE, &CPlexdraftView::OnUpdateDrawTool)
ON_UPDATE_COMMAND_UI(ID_TOOL_POLYGON, &CPlexdraftView::OnUpdateDrawTool)
ON_UPDATE_COMMAND_UI(ID_TOOL_285, &CPlexdraftView::OnUpdateDrawTool)
ON_UPDATE_COMMAND_UI(ID_TOOL_287, &CPlexdraftView::OnUpdateDrawTool)
ON_UPDATE_COMMAND_UI(ID_TOOL_284, &CPlexdraftView::OnUpdateDrawTool)
ON_UPDATE_COMMAND_UI(ID_TOOL_293, &CPlexdraftView::OnUpdateDrawTool)
ON_COMMAND_RANGE(ID_INSERT_CHART, ID_INSERT_LIST, &CPlexdraftView::OnInsertControl)
ON_UPDATE_COMMAND_UI_RANGE(ID_INSERT_CHART, ID_INSERT_LIST, &CPlexdraftView::OnUpdateInsertControl)
ON_COMMAND(ID_CONNECT_PARAM, &CPlexdraftView::OnConnectParam)
ON_UPDATE_COMMAND_UI(ID_CONNECT_PARAM, &CPlexdraftView::OnUpdateNeedSelectionDesign)
ON_COMMAND(ID_VISIBLE_SET, &CPlexdraftView::OnVisibleSet)
ON_UPDATE_COMMAND_UI(ID_VISIBLE_SET, &CPlexdraftView::OnUpdateOneSelected)
ON_COMMAND(ID_EVENT_LINK, &CPlexdraftView::OnEventLink)
ON_UPDATE_COMMAND_UI(ID_EVENT_LINK, &CPlexdraftView::OnUpdateEventLink)
ON_COMMAND(ID_MULTI_STATES, &CPlexdraftView::OnMultipleStates)
ON_UPDATE_COMMAND_UI(ID_MULTI_STATES, &CPlexdraftView::OnUpdateMultipleStates)
ON_COMMAND(ID_SCREEN_SETTING, &CPlexdraftView::OnScreenSetting)
ON_UPDATE_COMMAND_UI(ID_SCREEN_SETTING, &CPlexdraftView::OnUpdateScreenSetting)
ON_COMMAND(ID_VALUE_TEST, &CPlexdraftView::OnValueChangeTest)
ON_COMMAND(ID_VALUE_ANIMATE, &CPlexdraftView::OnValueChangeAnimate)
ON_UPDATE_COMMAND_UI(ID_VALUE_ANIMATE, &CPlexdraftView::OnUpdateValueChangeAnimate)
ON_COMMAND(ID_STATE, &CPlexdraftView::OnShapeState)
ON_UPDATE_COMMAND_UI(ID_STATE, &CPlexdraftView::OnUpdateShapeState)
ON_COMMAND(ID_CUSTOM, &CPlexdraftView::OnCustomProperties)
ON_UPDATE_COMMAND_UI(ID_CUSTOM, &CPlexdraftView::OnUpdateCustomProperties)
ON_COMMAND(ID_IMPORT_SVG, &CPlexdraftView::OnImportSvg)
ON_UPDATE_COMMAND_UI(ID_IMPORT_SVG, &CPlexdraftView::OnUpdateImportSvg)
ON_UPDATE_COMMAND_UI(ID_HIDDEN_32775, &CPlexdraftView::OnUpdateDisabled)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CQYRDrawView, CPlexdraftView)
ON_COMMAND(ID_KEY_VALUE, &CQYRDrawView::OnKeyValue)
ON_UPDATE_COMMAND_UI(ID_KEY_VALUE, &CQYRDrawView::OnUpdateKeyValue)
END_MESSAGE_MAP()

CPlexdraftView::CPlexdraftView() = default;

CPlexdraftView::~CPlexdraftView()
{
    // The view owns the run window made by RunTestWindow.
    delete m_pPreviewWnd;
}

CPlexdraftDoc* CPlexdraftView::GetDocument() const
{
    // Returns null for a document of another class; callers check.
    return dynamic_cast<CPlexdraftDoc*>(m_pDocument);
}

CMyExtDataModel* CPlexdraftView::GetEditModel() const
{
    return dynamic_cast<CMyExtDataModel*>(m_pModel);
}

IDesignFrame* CPlexdraftView::GetDesignFrame()
{
    return dynamic_cast<IDesignFrame*>(AfxGetMainWnd());
}

// --- Set-up and updates ------------------------------------------------------------------------------

void CPlexdraftView::OnInitialUpdate()
{
    // The document's model is set before the base update so that the base sets up on it.
    CPlexdraftDoc* doc = GetDocument();
    if (doc)
        SetCurrentModel(doc->GetModel());
    CFOScriptView::OnInitialUpdate();
    SetRulerUnit(10);
    if (m_pModel)
        m_pModel->SetUIUnit(10);
    SetGridSpacing(10.0, 10.0);
    // The rulers follow the saved flag, and show when there is no document.
    ShowRulers(doc ? doc->m_bShowRulers != 0 : TRUE);
    UpdateScrollBarSize();
    UpdateRulerMap();
    InvalidateCanvas();
    if (IDesignFrame* frame = GetDesignFrame())
        if (CWnd* pan = frame->GetPanBar(); pan && pan->GetSafeHwnd())
        {
            // Hidden and shown again so that it follows this view.
            m_bBarWasVisible = pan->IsWindowVisible();
            pan->ShowWindow(SW_HIDE);
            pan->ShowWindow(m_bBarWasVisible ? SW_SHOW : SW_HIDE);
        }
}

void CPlexdraftView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    CFOScriptView::OnUpdate(pSender, lHint, pHint);
    SyncFormatBar();
    IDesignFrame* frame = GetDesignFrame();
    if (!frame)
        return;
    // The frame's shape list is refreshed for this view's child frame.
    if (CFrameWnd* child = GetParentFrame())
        frame->RefreshShapeList(child);
    CWnd* main = AfxGetMainWnd();
    // The history lists are refreshed only while the main window is visible.
    if (main && main->IsWindowVisible())
        OnHistoryArrow();
}

void CPlexdraftView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CFOScriptView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    // The zoom box updates only for the view that becomes active.
    if (bActivate && pActivateView == this)
        ShowZoomInBox();
}

void CPlexdraftView::OnHistoryArrow()
{
    IDesignFrame* frame = GetDesignFrame();
    if (!frame || !m_pModel)
        return;
    // The frame's undo and redo lists are refilled from the model's history, each only if the
    // frame has that list.
    if (CStringArray* undo = frame->GetUndoTexts())
        m_pModel->GetUndoHistory()->GetUndoActionText(*undo);
    if (CStringArray* redo = frame->GetRedoTexts())
        m_pModel->GetUndoHistory()->GetRedoActionText(*redo);
}

void CPlexdraftView::OnDraw(CDC* pDC)
{
    CFOScriptView::OnDraw(pDC);
}

BOOL CPlexdraftView::OnDrop(UINT nType, CPoint ptClient)
{
    const BOOL result = CFOScriptView::OnDrop(nType, ptClient);
    SyncFormatBar();
    return result;
}

void CPlexdraftView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL CQYRDrawView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return CFOScriptView::OnPreparePrinting(pInfo);
}

void CQYRDrawView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    CFOScriptView::OnBeginPrinting(pDC, pInfo);
}

void CQYRDrawView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    CFOScriptView::OnPrint(pDC, pInfo);
}

void CPlexdraftView::OpenShellFile(LPCWSTR lpszFile, LPCWSTR)
{
    // The file goes to the desktop as a local-file URL built through UTF-8; the second argument is
    // not used.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(CString(lpszFile).ToUtf8())));
}

void CPlexdraftView::DoChangeModel(CFODataModel* pModel)
{
    if (!pModel)
        return;
    SetGridLineType(FO_GRID_LINES);
    SetGridColor(0);
    // Ports are hidden on every model change while the option is on.
    if (IsNoDefaultPorts())
        pModel->ShowPort(FALSE);
}

void CPlexdraftView::DoZoomScaleChanging()
{
    ShowZoomInBox();
    // The zoom notice is sent only while m_bNotifyViewUpdate is set.
    if (m_bNotifyViewUpdate)
        FOPMessageSend(this, FOP_WM_VIEW_UPDATE, FOP_VIEW_UPDATE_ZOOM);
}

CWnd* CPlexdraftView::DoUpdateRuler()
{
    // The ruler follows the active MDI child; the result is null when the main window is not an
    // MDI frame.
    if (auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()))
        return main->MDIGetActive();
    return nullptr;
}

void CPlexdraftView::SelectShape(CFODrawShape* pShape)
{
    // The selection is copied before ClearSelection, the shape is added if absent, and the list is
    // put in tab order. The shape then moves to the end, so with A and B selected and C added, the
    // result ends with C.
    CFOTypedShapeObList copy;
    for (CFODrawShape* shape : GetSelectShapes())
        copy.AddTail(shape);
    ClearSelection();
    AddToSelection(pShape);
    if (pShape && copy.Find(pShape) < 0)
        copy.AddTail(pShape);
    DoCorrectTabOrder(copy);
    // The new shape goes last whatever its place in the model.
    if (pShape && copy.Remove(pShape))
        copy.AddTail(pShape);
    SelectShapes(copy);
}

void CPlexdraftView::SyncFormatBar()
{
    IDesignFrame* frame = GetDesignFrame();
    if (!frame)
        return;
    CWnd* bar = frame->GetFormatBar();
    // Nothing is sent while the bar is missing or hidden.
    if (!bar || !bar->GetSafeHwnd() || !bar->IsWindowVisible())
        return;
    CFODrawShape* shape = GetFirstSelectShape();
    if (!shape)
    {
        // With no selection, the fill well shows the model's background.
        if (m_pModel)
            frame->SendToFormatButtons(ID_WELL_FILL_COLOR, FOP_BUTTON_SETVALUE, m_pModel->GetBkColor(), 0);
        return;
    }
    CString text;
    // The point size, as a whole number, selects the entry in the size box.
    text.Format(L"%u", UINT(shape->GetPointSize()));
    if (CComboBox* size = frame->GetFontSizeBox())
        size->SelectString(-1, text);
    if (CComboBox* name = frame->GetFontNameBox())
    {
        // A shape with no face name draws with the default face; a face the list lacks is shown as
        // written rather than leaving the previous shape's.
        const CString face =
            shape->GetFaceName().IsEmpty() ? CFOPropEditDlg::DefaultFaceName() : shape->GetFaceName();
        if (name->SelectString(-1, face) == CB_ERR)
            name->SetWindowText(face);
    }
    // Each well gets the same value through both set codes.
    const std::pair<UINT, DWORD> values[] = {{ID_WELL_FONT_COLOR, shape->GetFontColor()},
                                             {ID_WELL_LINE_COLOR, shape->GetLineColor()},
                                             {ID_WELL_FILL_COLOR, shape->GetBkColor()},
                                             {ID_WELL_LINE_WIDTH, DWORD(shape->GetLineWidth())},
                                             {ID_WELL_PEN_STYLE, DWORD(shape->GetPenStyle())}};
    for (const auto& v : values)
    {
        frame->SendToFormatButtons(v.first, FOP_BUTTON_SETVALUE, v.second, 0);
        frame->SendToFormatButtons(v.first, FOP_BUTTON_SETVALUE2, v.second, 0);
    }
}

void CPlexdraftView::ExportOutputHtml(const CString& strFolder, int, int)
{
    // strFolder must end with a separator, because the file name is appended directly.
    const CString path = strFolder + L"output.htm";
    // Only a stub: an existing page is left as it is.
    CFileStatus status;
    // An empty file is made only when none exists; the message shows either way unless creating
    // the file fails.
    if (!CFile::GetStatus(path, status))
    {
        CFile file;
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
            return;
        file.Close();
    }
    AfxMessageBox(L"Not implemented yet!", MB_OK);
}

// --- Mouse and the undo message ----------------------------------------------------------------------

void CPlexdraftView::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Any left click clears the flag set by OnInsertControl. Only in design mode does the click
    // place the list instead of going to the base.
    if (m_bPlacingList)
    {
        m_bPlacingList = FALSE;
        if (IsDesignMode())
        {
            // The list's top-left corner at the mouse, in the list's own size.
            const CPoint at = ClientToCanvas(point);
            // The list gets 500 by 200 canvas units from the click point.
            InsertControlAt(ID_INSERT_LIST, CRect(at, CSize(500, 200)));
            return;
        }
    }
    CFOScriptView::OnLButtonDown(nFlags, point);
}

void CPlexdraftView::OnLButtonUp(UINT nFlags, CPoint point)
{
    CFOScriptView::OnLButtonUp(nFlags, point);
    SyncFormatBar();
}

void CPlexdraftView::OnRButtonDown(UINT nFlags, CPoint point)
{
    CFOScriptView::OnRButtonDown(nFlags, point);
    SyncFormatBar();
}

LRESULT CPlexdraftView::OnUndoRedoSteps(WPARAM wParam, LPARAM lParam)
{
    // The wait cursor shows for the whole multi-step undo or redo.
    CWaitCursor wait;
    if (!m_pModel)
        return 0;
    // Steps are clamped to int range before the cast, so a huge WPARAM cannot turn negative.
    const int steps = int(std::min<WPARAM>(wParam, 0x7FFFFFFF));
    // Only UNDO_STEPS_CODE undoes; any other lParam redoes.
    if (lParam == UNDO_STEPS_CODE)
        m_pModel->UndoMacro(steps);
    else
        m_pModel->RedoMacro(steps);
    SyncFormatBar();
    return 0;
}

// Undo and Redo give the selection back its earlier look: the format bar shows it again.
void CPlexdraftView::OnUndo()
{
    Undo();
    SyncFormatBar();
}

void CPlexdraftView::OnRedo()
{
    Redo();
    SyncFormatBar();
}

// --- Shape events and handles ------------------------------------------------------------------------

void CPlexdraftView::RunEventDialog(const FOPContainer& shapes, CEventSetBaseDlg& dlg)
{
    CFODrawShape* first = shapes.GetHead();
    if (!first || !m_pModel)
        return;
    // The first shape alone fills the dialog, even when several are given, and its values are kept
    // below as the baseline.
    first->GetPropIntValue(dlg.m_nEventType, FO_PROP_EVENT_TYPE);
    first->GetPropStringValue(dlg.m_strEventString, FO_PROP_EVENT_STRING);
    first->GetPropIntValue(dlg.m_nCursorType, FO_PROP_CURSOR_TYPE);
    first->GetPropStringValue(dlg.m_strToolTip, FO_PROP_TOOLTIP);
    first->GetPropStringValue(dlg.m_strMethod, kPropClickMethod);
    // The dialog leaves hit-testing of a composite's children off once it writes an event.
    auto* comp = dynamic_cast<CFOCompositeShape*>(first);
    const int firstType = dlg.m_nEventType;
    const CString firstString = dlg.m_strEventString;
    const int firstCursor = dlg.m_nCursorType;
    const CString firstTip = dlg.m_strToolTip;
    const CString firstMethod = dlg.m_strMethod;
    // The shapes as they are now: the selection may change while the dialog is open.
    CFOTypedShapeObList targets;
    for (CFODrawShape* shape : shapes)
        targets.AddTail(shape);
    CSettingsStep step(m_pModel, L"Event Setting");
    step.AddShapes(targets);
    // Cancel, no change, or shapes gone from the screen end the method before anything is written.
    if (dlg.DoModal() != IDOK || !dlg.m_bModified || !step.CheckShapesOnScreen())
        return;
    // Only fields that differ from the first shape's values are written, and then to every shape.
    // With two shapes of different tooltips, changing only the cursor writes the cursor and leaves
    // each tooltip alone.
    for (CFODrawShape* shape : targets)
    {
        if (dlg.m_nCursorType != firstCursor)
            shape->PutPropIntValue(FO_PROP_CURSOR_TYPE, dlg.m_nCursorType);
        if (dlg.m_strEventString != firstString)
            shape->PutPropStringValue(FO_PROP_EVENT_STRING, dlg.m_strEventString);
        if (dlg.m_nEventType != firstType)
            shape->PutPropIntValue(FO_PROP_EVENT_TYPE, dlg.m_nEventType);
        if (dlg.m_strToolTip != firstTip)
            shape->PutPropStringValue(FO_PROP_TOOLTIP, dlg.m_strToolTip);
        if (dlg.m_strMethod != firstMethod)
            shape->PutPropStringValue(kPropClickMethod, dlg.m_strMethod);
    }
    // The hit flag is written only to the first shape, and only when it is a composite.
    if (comp)
        comp->PutPropBoolValue(kPropAllowHitChild, dlg.m_bAllowHitChild);
    step.Commit();
}

void CPlexdraftView::DoShowEventPropDlg(CFODrawShape* pShape)
{
    // The one-shape path builds a list of one and shares RunEventDialog with the selection path.
    CFOTypedShapeObList list;
    list.AddTail(pShape);
    CEFEventSetDlg dlg(this);
    RunEventDialog(list, dlg);
}

void CPlexdraftView::DoShowEventPropDlgForSelection()
{
    CEFEventSetDlg dlg(this);
    RunEventDialog(GetSelectShapes(), dlg);
}

CMenu* CPlexdraftView::CreateContextMenu()
{
    // Each call replaces the menu made by the previous one, which the view keeps alive while it
    // shows.
    m_pContextMenu = std::make_unique<CMenu>();
    CMenu bar;
    if (!bar.LoadMenu(115))
        return CFOScriptView::CreateContextMenu();
    // The first popup becomes the context menu.
    HMENU popup = ::GetSubMenu(bar.GetSafeHmenu(), 0);
    // The popup is removed from the bar before the bar is destroyed at return. RemoveMenu detaches
    // a submenu without destroying it, so the popup survives for m_pContextMenu to own.
    bar.RemoveMenu(0, MF_BYPOSITION);
    m_pContextMenu->Attach(popup);
    // OLE verbs are not offered: there are no OLE objects here.
    return m_pContextMenu.get();
}

void CPlexdraftView::DoEventAtAllGeometryUp(CFODrawShape* pShape, int nEventType, const CString& strEvent)
{
    // Types listed with a bare break do nothing here and never reach the base; any type not listed
    // goes to the base handler.
    switch (nEventType)
    {
    // A link that nothing opens says so: the click must not go unanswered.
    case 1:
        OpenLinkOrSay(strEvent, TRUE, 1);
        break;
    case 2:
        OpenLinkOrSay(strEvent, FALSE, 5);
        break;
    case 3:
    case 4:
    {
        // File events open only an existing file; a missing one does nothing.
        CFileStatus status;
        if (!strEvent.IsEmpty() && CFile::GetStatus(strEvent, status))
            OpenShellFile(strEvent, L"");
        break;
    }
    case 6:
        OnFilePrint();
        break;
    case 12:
    case 13:
        // Shows or hides the named shape: type 13 passes TRUE, type 12 passes FALSE.
        if (!strEvent.IsEmpty() && m_pModel)
            if (CFODrawShape* target = m_pModel->FindCompWithName(strEvent))
            {
                // As a state does: saved screens and design mode keep the designed visibility.
                FOShowShapeByEvent(target, nEventType == 13);
                target->UpdateControl();
            }
        break;
    case 16:
        OnFoFileExport();
        break;
    case 0:
    case 8:
    case 9:
    case 10:
    case 11:
    case 14:
    case 15:
    case 17:
    case 23:
        break;
    default:
        CFOScriptView::DoEventAtAllGeometryUp(pShape, nEventType, strEvent);
        break;
    }
}

BOOL CPlexdraftView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The drop buttons send their notifications 1 to 3 as commands of their own id.
    if (nCode >= 1 && nCode <= 3 && !pHandlerInfo)
    {
        // A null pHandlerInfo means the command is being run, not probed. Codes 1 to 3 lie outside
        // MFC's command (0) and update (-1) codes, so only these buttons use them.
        const UINT notify = UINT(nCode);
        switch (nID)
        {
        case ID_BTN_FONT_COLOR:
            OnFontColor(notify);
            return TRUE;
        case ID_BTN_LINE_COLOR:
            OnLineColor(notify);
            return TRUE;
        case ID_BTN_FILL_COLOR:
            OnFillColor(notify);
            return TRUE;
        case ID_BTN_LINE_WIDTH:
            OnLineWidth(notify);
            return TRUE;
        case ID_BTN_PEN_STYLE:
            OnPenStyle(notify);
            return TRUE;
        default:
            break;
        }
    }
    return CFOScriptView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// --- Edit and view -----------------------------------------------------------------------------------

void CPlexdraftView::OnSelectAllLabels()
{
    // Outside design mode, or without a model, nothing is selected.
    if (!m_pModel || !IsDesignMode())
        return;
    CWaitCursor wait;
    SelectAllLabels(*m_pModel->GetShapes());
}

void CPlexdraftView::OnSelectAllShapes()
{
    if (!m_pModel || !IsDesignMode())
        return;
    CWaitCursor wait;
    SelectAllShapes(*m_pModel->GetShapes());
}

void CPlexdraftView::OnSelectAllLinks()
{
    if (!m_pModel || !IsDesignMode())
        return;
    CWaitCursor wait;
    SelectAllLinks(*m_pModel->GetShapes());
}

void CPlexdraftView::OnLockAllLabels()
{
    // Selects every label, then locks the selection; the selection stays changed afterwards.
    OnSelectAllLabels();
    OnFOPFOLockcomp();
}

void CPlexdraftView::OnLockAllShapes()
{
    OnSelectAllShapes();
    OnFOPFOLockcomp();
}

void CPlexdraftView::OnLockAllLinks()
{
    OnSelectAllLinks();
    OnFOPFOLockcomp();
}

void CPlexdraftView::OnUpdateSelectAll(CCmdUI* pCmdUI)
{
    // Enabled only in design mode with at least one shape.
    pCmdUI->Enable(IsDesignMode() && m_pModel && m_pModel->GetShapeCount() > 0);
}

void CPlexdraftView::OnRuler()
{
    ShowRulers(!IsRulersShow());
    // The scroll size, ruler map and canvas are redone after the toggle.
    UpdateScrollBarSize();
    UpdateRulerMap();
    InvalidateCanvas();
    // The rulers flag is saved with the screen.
    if (CPlexdraftDoc* doc = GetDocument())
    {
        // The document is marked modified, so the new flag is written on save.
        doc->m_bShowRulers = IsRulersShow() ? 1 : 0;
        doc->SetModifiedFlag(TRUE);
    }
}

void CPlexdraftView::OnUpdateRuler(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(IsRulersShow());
}

void CPlexdraftView::OnPageBorder()
{
    if (m_pModel)
    {
        // The border flag lives in the model and is saved with it.
        m_pModel->SetBorderShow(!m_pModel->IsBorderShow());
        m_pModel->SetModifiedFlag(TRUE);
    }
    InvalidateCanvas();
}

void CPlexdraftView::OnUpdatePageBorder(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pModel != nullptr);
    pCmdUI->SetCheck(m_pModel && m_pModel->IsBorderShow());
}

void CPlexdraftView::OnHideAllSnap()
{
    if (m_pModel)
    {
        // FO_SNAP_ALL clears every snap flag at once.
        m_pModel->SetSnapFlag(FO_SNAP_ALL, FALSE);
        m_pModel->SetModifiedFlag(TRUE);
    }
}

void CPlexdraftView::OnUpdateHideAllSnap(CCmdUI* pCmdUI)
{
    // Enabled only while some snap flag is on.
    pCmdUI->Enable(m_pModel && (m_pModel->GetSnapFlags() & FO_SNAP_ALL) != 0);
}

void CPlexdraftView::OnSnapToLines()
{
    if (m_pModel)
    {
        m_pModel->SetSnapFlag(FO_SNAP_HELP_LINES, !m_pModel->IsSnapOn(FO_SNAP_HELP_LINES));
        m_pModel->SetModifiedFlag(TRUE);
    }
}

void CPlexdraftView::OnUpdateSnapToLines(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pModel != nullptr);
    pCmdUI->SetCheck(m_pModel && m_pModel->IsSnapOn(FO_SNAP_HELP_LINES));
}

void CPlexdraftView::OnSnapLineCommand(UINT nID)
{
    // GetMenuSnapLine gives the line under the context menu, or -1 for none; outside design mode
    // nothing happens.
    const int line = IsDesignMode() ? GetMenuSnapLine() : -1;
    if (line < 0)
        return;
    if (nID == ID_SNAPLINE_DELETE)
        DeleteSnapLine(line);
    else
        LockSnapLine(line, nID == ID_SNAPLINE_LOCK);
}

void CPlexdraftView::OnUpdateSnapLineCommand(CCmdUI* pCmdUI)
{
    // Only on a snap line; lock for a free line, unlock for a locked one.
    const int line = IsDesignMode() ? GetMenuSnapLine() : -1;
    const BOOL locked = line >= 0 && m_pModel->GetSnapLines()[size_t(line)].bLocked;
    switch (pCmdUI->m_nID)
    {
    case ID_SNAPLINE_LOCK:
        pCmdUI->Enable(line >= 0 && !locked);
        break;
    case ID_SNAPLINE_UNLOCK:
        pCmdUI->Enable(locked);
        break;
    default:
        pCmdUI->Enable(line >= 0);
        break;
    }
}

void CPlexdraftView::OnOptions()
{
    if (!m_pModel)
        return;
    COptionDlg dlg(this);
    dlg.m_bNoDefaultPort = IsNoDefaultPorts();
    dlg.m_bLimitPoint = m_pModel->IsPointLimitWithPage();
    dlg.m_bSimpleTrack = gfxData.m_bSimpleTrackComposite;
    dlg.m_bSelectWithin = IsSelectWithinRect();
    if (dlg.DoModal() != IDOK)
        return;
    if (IEditorApp* app = GetEditorApp())
        app->SetNoDefaultPorts(dlg.m_bNoDefaultPort);
    // Simple tracking is a global setting, not the screen's.
    gfxData.m_bSimpleTrackComposite = dlg.m_bSimpleTrack;
    SetSelectWithinRect(dlg.m_bSelectWithin);
    // Of the four only the page limit is saved with the screen: the screen changes when it does.
    if (!dlg.m_bLimitPoint != !m_pModel->IsPointLimitWithPage())
    {
        m_pModel->SetPointLimitWithPage(dlg.m_bLimitPoint);
        m_pModel->SetModifiedFlag(TRUE);
    }
}

void CPlexdraftView::OnTestRun()
{
    RunTestWindow();
}

void CPlexdraftView::RunTestWindow()
{
    // A run window that is already open is destroyed before a new one is made. The model leaves
    // design mode before the window takes it.
    FinishAllBox();
    delete m_pPreviewWnd;
    m_pPreviewWnd = nullptr;
    if (!m_pModel)
        return;
    m_pPreviewWnd = new CMyDrawWnd;
    m_pModel->SetDesignMode(FALSE);
    m_pPreviewWnd->SetCurrentModel(m_pModel);
    const BOOL created = m_pPreviewWnd->CreateEx(0, L"XVKDrawCanvasClass", L"XVKDraw Canvas",
                                                 WS_POPUP | WS_VISIBLE, CRect(0, 0, 0, 0), nullptr, 0);
    if (created)
    {
        m_pPreviewWnd->ShowRulers(FALSE);
        return;
    }
    // A run window that cannot be made must not leave the screen out of design mode.
    m_pPreviewWnd->SetCurrentModel(nullptr);
    m_pModel->SetDesignMode(TRUE);
    delete m_pPreviewWnd;
    m_pPreviewWnd = nullptr;
}

// --- Tools and insertion -----------------------------------------------------------------------------

void CPlexdraftView::OnDrawTool(UINT nID)
{
    if (nID == ID_TOOL_CUSTOM)
    {
        // The custom tool starts custom shape 103 with one port at the relative point 0.5, 0.5.
        StartCustomShapeID(103);
        AddShapePort(0.5, 0.5);
        return;
    }
    for (const ToolEntry& t : kTools)
        if (t.nID == nID)
            SetCurrentDrawShape(t.nType, t.nAction, t.nSubKind, t.nCursor);
}

void CPlexdraftView::OnUpdateDrawTool(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsDesignMode());
    const UINT id = pCmdUI->m_nID;
    if (id == ID_TOOL_CUSTOM)
    {
        pCmdUI->SetCheck(GetCurDrawShape() == FO_CUSTOM_SHAPE_TYPE && GetCustomShapeID() == 103);
        // The custom button is checked only while the custom shape id is 103.
        return;
    }
    for (const ToolEntry& t : kTools)
        if (t.nID == id)
        {
            BOOL check = GetCurDrawShape() == t.nType;
            // Rectangle and ellipse count as checked only with sub kind 0.
            if (t.nType == 601 || t.nType == 602)
                check = check && GetDrawSubKind() == 0;
            pCmdUI->SetCheck(check);
        }
}

UINT CPlexdraftView::FirstFreeChildId() const
{
    std::set<UINT> used;
    if (m_pModel)
        for (CFODrawShape* shape : *m_pModel->GetShapes())
            if (auto* wnd = dynamic_cast<CFOWndControlShape*>(shape))
                used.insert(wnd->GetCtrlID());
    // Ids start at 100 and skip both control-shape ids and the view's child windows: with 100 and
    // 101 in use, 102 comes back.
    UINT id = 100;
    while (used.count(id) || GetDlgItem(int(id)))
        ++id;
    return id;
}

void CPlexdraftView::OnInsertControl(UINT nID)
{
    if (!GetEditModel())
        return;
    if (nID == ID_INSERT_LIST)
    {
        // The list lands where the next click on the canvas puts it.
        m_bPlacingList = !m_bPlacingList;
        return;
    }
    // The chart and the other controls get fixed canvas rectangles.
    InsertControlAt(nID, nID == ID_INSERT_CHART ? CRect(300, 200, 800, 400) : CRect(200, 200, 700, 400));
}

void CPlexdraftView::OnUpdateInsertControl(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(pCmdUI->m_nID == ID_INSERT_LIST && m_bPlacingList);
}

void CPlexdraftView::InsertControlAt(UINT nID, const CRect& rcCanvas)
{
    CMyExtDataModel* model = GetEditModel();
    if (!model)
        return;
    const UINT child = FirstFreeChildId();
    const int before = model->GetShapeCount();
    switch (nID)
    {
    case ID_INSERT_CHART:
        model->CreateRealTimeChartShape(rcCanvas, L"Real time chart", child);
        break;
    case ID_INSERT_GRID:
        model->CreateGridShape(rcCanvas, L"Grid", child);
        break;
    default:
        model->CreateListCtrlShape(rcCanvas, L"List Control", child);
        break;
    }
    // Without exactly one new shape, no undo step is made. The new shape is taken as the last one
    // in the list.
    if (model->GetShapeCount() != before + 1)
        return;
    // The shape is in: its undo step removes it again.
    CFODrawShape* added = model->GetShapes()->GetTail();
    auto action = std::make_unique<CFOAddRemoveAction>(model, L"New Shape", TRUE);
    action->AddShape(added, before);
    // The model takes the action only when Do succeeds; otherwise the unique_ptr deletes it.
    if (model->Do(action.get(), FALSE))
        action.release();
    CFOTypedShapeObList list;
    list.AddTail(added);
    // The new shape alone is selected.
    SelectShapes(list);
}

// --- Behaviour ---------------------------------------------------------------------------------------

namespace
{
// A key as the binding dialogs save it: without blanks around it, key 2 in the form that binds.
CString SavedKeyForm(int nPropId, const CString& value)
{
    if (nPropId == FO_PROP_KEY2)
        return SavedServerKey(value);
    CString key = value;
    // Only keys 1 and 3 lose spaces and tabs; other properties stay as given.
    if (nPropId == FO_PROP_KEY1 || nPropId == FO_PROP_KEY3)
        key.Trim(L" \t");
    return key;
}

CString KeyOf(CFODrawShape* shape, int nPropId)
{
    switch (nPropId)
    {
    case FO_PROP_KEY1:
        return shape->GetKeyId1();
    case FO_PROP_KEY2:
        return shape->GetKeyId2();
    case FO_PROP_KEY3:
        return shape->GetKeyId3();
    default:
        return CString();
    }
}
} // namespace

void CPlexdraftView::ApplyKeyEntries(const FOPContainer& shapes,
                                     const std::vector<std::pair<int, std::pair<CString, CString>>>& entries)
{
    for (const auto& e : entries)
    {
        // Each entry is (property, (old, new)); an unchanged entry is skipped.
        if (e.second.first == e.second.second)
            continue;
        // A new text other than the old text's saved form is a real edit, and it goes to every
        // shape.
        if (SavedKeyForm(e.first, e.second.first) != e.second.second)
        {
            for (CFODrawShape* shape : shapes)
                shape->PutPropStringValue(e.first, e.second.second);
            continue;
        }
        // The dialog only wrote the first shape's key in its saved form: each shape's own key is
        // put in that form, none takes the first one's.
        for (CFODrawShape* shape : shapes)
        {
            // If " K1 " became "K1", each shape trims its own key 1 and none is set to "K1". Name
            // and tooltip never get here: their saved form is the text itself, and equal texts
            // were skipped.
            const CString own = KeyOf(shape, e.first);
            const CString saved = SavedKeyForm(e.first, own);
            if (saved != own)
                shape->PutPropStringValue(e.first, saved);
        }
    }
}

void CPlexdraftView::OnConnectParam()
{
    CFODrawShape* first = GetFirstSelectShape();
    if (!first || !m_pModel)
        return;
    // The shapes as they are now: the selection may change while the dialog is open.
    CFOTypedShapeObList shapes;
    for (CFODrawShape* shape : GetSelectShapes())
        shapes.AddTail(shape);
    CSettingsStep step(m_pModel, L"Connect to Parameter");
    step.AddShapes(shapes);
    CKeyValueDlg dlg(this);
    // The first shape's values fill both the dialog's fields and its old values, for the
    // comparison in ApplyKeyEntries.
    dlg.m_strName = dlg.m_strOldName = first->GetObjectName();
    first->GetPropStringValue(dlg.m_strToolTip, FO_PROP_TOOLTIP);
    dlg.m_strOldToolTip = dlg.m_strToolTip;
    dlg.m_strKey1 = dlg.m_strOldKey1 = first->GetKeyId1();
    dlg.m_strKey2 = dlg.m_strOldKey2 = first->GetKeyId2();
    dlg.m_strKey3 = dlg.m_strOldKey3 = first->GetKeyId3();
    if (dlg.DoModal() != IDOK || !dlg.m_bModified || !step.CheckShapesOnScreen())
        return;
    ApplyKeyEntries(shapes, {{FO_PROP_NAME, {dlg.m_strOldName, dlg.m_strName}},
                             {FO_PROP_TOOLTIP, {dlg.m_strOldToolTip, dlg.m_strToolTip}},
                             {FO_PROP_KEY1, {dlg.m_strOldKey1, dlg.m_strKey1}},
                             {FO_PROP_KEY2, {dlg.m_strOldKey2, dlg.m_strKey2}},
                             {FO_PROP_KEY3, {dlg.m_strOldKey3, dlg.m_strKey3}}});
    step.Commit();
}

void CPlexdraftView::OnUpdateNeedSelectionDesign(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsDesignMode() && GetSelectCount() > 0);
}

void CPlexdraftView::OnVisibleSet()
{
    // Needs exactly one shape. Both fields are written on OK, changed or not.
    if (GetSelectCount() != 1 || !m_pModel)
        return;
    CFODrawShape* shape = GetFirstSelectShape();
    CSettingsStep step(m_pModel, L"Visible Set");
    step.AddShape(shape);
    CVisibleExpertDlg dlg(this);
    shape->GetPropBoolValue(dlg.m_bEnable, FO_PROP_VISIBLE_COND_ON);
    shape->GetPropStringValue(dlg.m_strCondition, FO_PROP_VISIBLE_COND);
    if (dlg.DoModal() != IDOK || !step.CheckShapesOnScreen())
        return;
    shape->PutPropStringValue(FO_PROP_VISIBLE_COND, dlg.m_strCondition);
    shape->PutPropBoolValue(FO_PROP_VISIBLE_COND_ON, dlg.m_bEnable);
    step.Commit();
}

void CPlexdraftView::OnEventLink()
{
    if (GetSelectCount() == 1 && IsDesignMode())
        DoShowEventPropDlg(GetFirstSelectShape());
}

void CPlexdraftView::OnUpdateEventLink(CCmdUI* pCmdUI)
{
    // The one-shape event dialog: several shapes take theirs from the event handle.
    pCmdUI->Enable(IsDesignMode() && GetSelectCount() == 1);
}

void CPlexdraftView::OnUpdateOneSelected(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetSelectCount() == 1);
}

void CPlexdraftView::MakeUniqueKeys(std::vector<CString>& keys)
{
    // Keys are compared exactly, case included. A key already met is renamed to the first K<n>
    // that is neither met nor anywhere in keys, so {"A","A","K1"} becomes {"A","K2","K1"}. Two
    // empty keys also count as duplicates.
    std::vector<CString> taken;
    const auto isTaken = [&taken](const CString& k)
    { return std::find(taken.begin(), taken.end(), k) != taken.end(); };
    for (CString& key : keys)
    {
        if (isTaken(key))
        {
            for (unsigned n = 1;; ++n)
            {
                CString candidate;
                candidate.Format(L"K%u", n);
                if (!isTaken(candidate) && std::find(keys.begin(), keys.end(), candidate) == keys.end())
                {
                    key = candidate;
                    break;
                }
            }
        }
        taken.push_back(key);
    }
}

void CPlexdraftView::OnMultipleStates()
{
    if (GetSelectCount() != 1 || !m_pModel)
        return;
    // One step for the keys made unique and the states; Cancel leaves nothing.
    CSettingsStep step(m_pModel, L"Multiple States");
    step.AddShape(GetFirstSelectShape());
    // An option-menu button: its entries are its state string.
    if (auto* menu = dynamic_cast<CFOMenuButtonShape*>(GetFirstSelectShape()))
    {
        CMenuEditorDlg dlg(this);
        dlg.m_strState = menu->GetStateString();
        if (dlg.DoModal() != IDOK || !step.CheckShapesOnScreen())
            return;
        menu->SetStateString(dlg.m_strState);
        menu->UpdateControl();
        step.Commit();
        return;
    }
    auto* comp = dynamic_cast<CFOCompositeShape*>(GetFirstSelectShape());
    if (!comp)
        return;
    std::vector<CString> keys;
    std::vector<CFODrawShape*> children;
    for (CFODrawShape* child : comp->GetCompList())
    {
        keys.push_back(child->GetKeyId1());
        children.push_back(child);
    }
    // Keys are made unique and written to the children before the dialog, which names each child
    // by its key.
    MakeUniqueKeys(keys);
    // Only children whose key changed are written.
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]->GetKeyId1() != keys[i])
            children[i]->SetKeyId1(keys[i]);
    if (IDesignFrame* frame = GetDesignFrame())
        frame->RefreshShapeList(GetParentFrame());
    CStateSetDlg dlg(this);
    dlg.m_strState = comp->GetStateString();
    for (size_t i = 0; i < children.size(); ++i)
    {
        // Names and shapes are added in the same order, so name i belongs to children[i].
        dlg.m_arChildNames.Add(keys[i]);
        dlg.m_listChildShapes.AddTail(children[i]);
    }
    // The players choose "True"/"False" by value only for the switch types; any other shape reaches
    // its states through a value range.
    CString byRange;
    byRange.LoadString(IDS_STATES_BY_RANGE);
    const BOOL switchType = FOIsSwitchShapeType(comp->GetType());
    // Non-switch types get the range note in the dialog.
    if (!switchType)
        dlg.m_strNote = byRange;
    if (dlg.DoModal() != IDOK || !step.CheckShapesOnScreen())
        return;
    comp->SetStateString(dlg.m_strState);
    comp->UpdateControl();
    step.Commit();
    // States no value reaches yet would never show: say how they are reached.
    if (!dlg.m_strState.IsEmpty() && !FOStatesShowByValue(comp))
        AfxMessageBox(byRange, MB_OK | MB_ICONINFORMATION);
}

void CPlexdraftView::OnUpdateMultipleStates(CCmdUI* pCmdUI)
{
    // Enabled for exactly one selected composite or menu button.
    CFODrawShape* shape = GetSelectCount() == 1 ? GetFirstSelectShape() : nullptr;
    BOOL bEnable = dynamic_cast<CFOCompositeShape*>(shape) != nullptr;
    bEnable = bEnable || dynamic_cast<CFOMenuButtonShape*>(shape) != nullptr;
    pCmdUI->Enable(bEnable);
}

BOOL CPlexdraftView::IsProjectLoaded()
{
    const auto* app = dynamic_cast<const IDesignProjectApp*>(AfxGetApp());
    // Screen settings need a project app with a project loaded.
    return app && app->IsProjectLoaded();
}

void CPlexdraftView::OnScreenSetting()
{
    if (!m_pModel || !IsDesignMode() || !IsProjectLoaded())
        return;
    CScreenSetDlg dlg(this);
    m_pModel->GetPropStringValue(dlg.m_strStartScript, 15001);
    m_pModel->GetPropStringValue(dlg.m_strCloseScript, 15002);
    m_pModel->GetPropStringValue(dlg.m_strTimerScript, 15003);
    dlg.m_nPeriod = 1000;
    m_pModel->GetPropIntValue(dlg.m_nPeriod, 15004);
    m_pModel->GetPropStringValue(dlg.m_strStartMethod, 15005);
    m_pModel->GetPropStringValue(dlg.m_strCloseMethod, 15006);
    m_pModel->GetPropStringValue(dlg.m_strTimerMethod, 15007);
    // The action is created before the dialog opens. On Cancel, or when it is not handed to the
    // model, the unique_ptr deletes it.
    auto action = std::make_unique<CFOUserPropsAction>(m_pModel, L"Screen Setting");
    if (dlg.DoModal() != IDOK)
        return;
    // All seven, changed or not.
    m_pModel->PutPropStringValue(15001, dlg.m_strStartScript);
    m_pModel->PutPropStringValue(15002, dlg.m_strCloseScript);
    m_pModel->PutPropStringValue(15003, dlg.m_strTimerScript);
    m_pModel->PutPropIntValue(15004, dlg.m_nPeriod);
    m_pModel->PutPropStringValue(15005, dlg.m_strStartMethod);
    m_pModel->PutPropStringValue(15006, dlg.m_strCloseMethod);
    m_pModel->PutPropStringValue(15007, dlg.m_strTimerMethod);
    // One undo step when they differ from what they were.
    if (action->End() && m_pModel->Do(action.get(), FALSE))
        action.release();
}

void CPlexdraftView::OnUpdateScreenSetting(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsDesignMode() && m_pModel != nullptr && IsProjectLoaded());
}

void CPlexdraftView::OnValueChangeTest()
{
    if (!m_pModel)
        return;
    CMyTestDlg dlg(this);
    dlg.m_pModel = m_pModel;
    if (dlg.DoModal() != IDOK)
        return;
    // The shape of the chosen entry; a key typed over the list is looked up.
    CFODrawShape* shape = dlg.m_pShape ? dlg.m_pShape : m_pModel->FindShapeWithKey1(dlg.m_strKey);
    if (!shape)
        return;
    // In a test run the value takes effect as a bound value would, until design mode comes back.
    if (!m_pModel->IsDesignMode())
    {
        // The test value is set and applied to the shape; nothing here restores it.
        shape->SetCurrentValue(dlg.m_dValue);
        FOApplyShapeValue(shape, dlg.m_dValue);
        shape->UpdateControl();
        return;
    }
    ShowTestValue(shape, dlg.m_dValue);
}

void CPlexdraftView::ShowTestValue(CFODrawShape* pShape, double dValue)
{
    // The modified flag is saved here and put back at the end, so a test leaves the document's
    // flag as it was.
    const BOOL modified = m_pModel->IsModified();
    CFODrawShapeSet* shapes = m_pModel->GetShapes();
    const int index = shapes->Find(pShape);
    // A stand-in takes the shape's place while the test shows, so nothing of the design changes.
    // A shape that hosts a window is tried in place and given its value back.
    CFODrawShape* shown = pShape;
    auto* control = dynamic_cast<CFOWndControlShape*>(pShape);
    // An instrument: the state its screen saves, and the state its running control holds now.
    auto* instrument = dynamic_cast<CFOiControlShape*>(pShape);
    // The saved state is copied before any change. The live state is fetched only when the control
    // can give it.
    const CExtOcx savedState = instrument ? instrument->GetOcxData() : CExtOcx();
    CExtOcx liveState;
    const BOOL live = instrument && instrument->FetchOcxData(&liveState);
    const CString text = pShape->GetCurrentTextValue();
    // A shape not found in the set (index -1) is also tried in place.
    if (index >= 0 && !control)
    {
        // The copy takes the original's slot; the AddRef here is balanced by the Release after the
        // original goes back.
        shown = pShape->Copy();
        pShape->AddRef();
        shapes->SetAt(index, shown);
        shown->SetModel(m_pModel);
    }
    // As kept by the shape, not as a hosted control reports it.
    const double before = pShape->CFODrawShape::GetCurrentValue();
    shown->SetCurrentValue(dValue);
    FOTryShapeValue(shown, dValue);
    shown->UpdateControl();

    const CString& key = pShape->GetKeyId1();
    // The note names the shape by its key 1, or by its object name when the key is empty.
    const CString number = AfxFormatNumber(dValue);
    CString format;
    format.LoadString(IDS_TEST_SHOWN);
    CString note;
    note.Format(format, (key.IsEmpty() ? pShape->GetObjectName() : key).GetString(), number.GetString());
    // The test value shows while this modal box is up; everything after it restores.
    AfxMessageBox(note, MB_OK | MB_ICONINFORMATION);

    if (shown != pShape)
    {
        // The original goes back into its slot and drops its extra reference.
        shapes->SetAt(index, pShape);
        pShape->Release();
    }
    else
    {
        // The value and text go back as they were kept, not through the shape's own setters, which
        // would hand them to the hosted control; the control gets back what it held.
        FORestoreDesignLook(pShape);
        // The control's value is not part of its state: it is given the kept value again.
        if (instrument)
            instrument->SetCurrentValue(before);
        pShape->CFODrawShape::SetCurrentValue(before);
        pShape->CFODrawShape::SetCurrentTextValue(text);
        // The live state is reloaded only if it was fetched, and the control is repainted when it
        // has a control window.
        if (live && instrument->LoadOcxData(&liveState) && instrument->GetCtrl())
            instrument->GetCtrl()->Invalidate(FALSE);
        // Last, the saved screen state is put back, whatever the live control held.
        if (instrument)
            instrument->SetOcxData(savedState);
    }
    pShape->UpdateControl();
    m_pModel->SetModifiedFlag(modified);
}

// --- CQYRDrawView ------------------------------------------------------------------------------------

void CQYRDrawView::DoGenInitItems()
{
    CPlexdraftView::DoGenInitItems();
    // Adds the event item to the selection handles.
    AddSelectHandleItem(ID_ADDI_EVENTS, ID_ADDI_DRAW_EVENTS);
}

void CQYRDrawView::DoWhenClickAddi(UINT nId)
{
    // The key-value handle opens OnKeyValue; other handles go to the base.
    if (nId == FO_ADDI_KEY_VALUE)
    {
        OnKeyValue();
        return;
    }
    CPlexdraftView::DoWhenClickAddi(nId);
}

void CQYRDrawView::DoShowEventPropDlg(CFODrawShape* pShape)
{
    CFOTypedShapeObList list;
    list.AddTail(pShape);
    CQYREventSetDlg dlg(this);
    RunEventDialog(list, dlg);
}

void CQYRDrawView::DoShowEventPropDlgForSelection()
{
    CQYREventSetDlg dlg(this);
    RunEventDialog(GetSelectShapes(), dlg);
}

CMenu* CQYRDrawView::CreateContextMenu()
{
    CMenu* menu = CPlexdraftView::CreateContextMenu();
    if (!menu)
        return nullptr;
    // Screen settings, connect-to-parameter and user properties are always removed; the property
    // editor is removed unless the frame enables it.
    menu->RemoveMenu(ID_SCREEN_SETTING, MF_BYCOMMAND);
    menu->RemoveMenu(ID_CONNECT_PARAM, MF_BYCOMMAND);
    menu->RemoveMenu(ID_USER_PROPERTIES, MF_BYCOMMAND);
    IDesignFrame* frame = GetDesignFrame();
    if (!frame || !frame->GetPropertyEditorEnable())
        menu->RemoveMenu(ID_PROPERTY_EDITOR, MF_BYCOMMAND);
    return menu;
}

void CQYRDrawView::OnKeyValue()
{
    CFODrawShape* first = GetFirstSelectShape();
    if (!first || !m_pModel)
        return;
    // server stays null without a QYR document or explorer document, and the dialog is then given
    // null.
    CInfoServer* server = nullptr;
    if (auto* doc = dynamic_cast<CQYRDrawDoc*>(GetDocument()))
        if (CInfoServerExplorerDoc* explorer = doc->GetExplorerDocument(FALSE))
            server = explorer->GetInfoServer();
    // Key 1 is the server's computer, key 2 names it by its ProgID.
    if (server)
        server->SetServer(first->GetKeyId1(), ServerKeyProgID(first->GetKeyId2()));
    CQYRKeyValueDlg dlg(server, this);
    dlg.m_strObjectName = first->GetObjectName();
    dlg.m_strKey1 = first->GetKeyId1();
    dlg.m_strKey2 = first->GetKeyId2();
    dlg.m_strKey3 = first->GetKeyId3();
    // The opening values become the old values for ApplyKeyEntries; the tooltip is not edited
    // here.
    const CString name = dlg.m_strObjectName;
    const CString k1 = dlg.m_strKey1;
    const CString k2 = dlg.m_strKey2;
    const CString k3 = dlg.m_strKey3;
    CFOTypedShapeObList shapes;
    for (CFODrawShape* shape : GetSelectShapes())
        shapes.AddTail(shape);
    CSettingsStep step(m_pModel, L"Key Value");
    step.AddShapes(shapes);
    if (dlg.DoModal() != IDOK || !dlg.m_bModified || !step.CheckShapesOnScreen())
        return;
    ApplyKeyEntries(shapes, {{FO_PROP_NAME, {name, dlg.m_strObjectName}},
                             {FO_PROP_KEY1, {k1, dlg.m_strKey1}},
                             {FO_PROP_KEY2, {k2, dlg.m_strKey2}},
                             {FO_PROP_KEY3, {k3, dlg.m_strKey3}}});
    step.Commit();
}

void CQYRDrawView::OnUpdateKeyValue(CCmdUI* pCmdUI)
{
    // Enabled in design mode with at least one shape selected.
    pCmdUI->Enable(IsDesignMode() && GetSelectCount() > 0);
}
