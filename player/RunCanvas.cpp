/*
 * Forwards the canvas's screen loads, form creation, shape events, wheel and key input to the
 * owning CPlexrunView. Only window work stays here: giving loaded shapes the canvas window, and
 * sending the view to its top after a reset of this canvas's own model.
 */
#include "player/RunCanvas.h"

#include "figkit/FODataModel.h"
#include "figkit/FODrawShape.h"
#include "player/PlexrunView.h"

BOOL CRunCanvas::LoadXdgFromFile(LPCWSTR lpszPathName, BOOL bAddToRecent)
{
    return m_pView->LoadXdgFromFile(lpszPathName, bAddToRecent);
}

void CRunCanvas::BindLoadedModel()
{
    if (!m_pModel)
        return;
    // Only shapes without a parent window get the canvas window; shapes that already have one keep
    // it.
    for (CFODrawShape* shape : *m_pModel->GetShapes())
        if (!shape->GetParentWnd())
            shape->SetParentWnd(m_pCanvasWnd);
    // Runs the view's form creation as a file load would, then repaints.
    DoInitFormCreate();
    InvalidateCanvas();
}

void CRunCanvas::DoInitFormCreate()
{
    m_pView->DoInitFormCreate();
}

void CRunCanvas::OnModelReset(CFODataModel* pModel)
{
    CFOPDrawWnd::OnModelReset(pModel);
    // Only a reset of this canvas's own model moves the view.
    if (pModel && pModel == m_pModel)
        m_pView->ShowScreenFromTop();
}

void CRunCanvas::DoEventAtAllGeometryUp(CFODrawShape* pShape, int nEventKind, const CString& strEvent)
{
    m_pView->DoEventAtAllGeometryUp(pShape, nEventKind, strEvent);
}

void CRunCanvas::DoEventDragSlider(CFODrawShape* pShape, double dValue)
{
    m_pView->DoEventDragSlider(pShape, dValue);
}

void CRunCanvas::DoEventDragSliderEnd(CFODrawShape* pShape, double dValue)
{
    m_pView->DoEventDragSliderEnd(pShape, dValue);
}

void CRunCanvas::DoCurrentValueChange(CFODrawShape* pShape, double dValue)
{
    m_pView->DoCurrentValueChange(pShape, dValue);
}

void CRunCanvas::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // In design mode, or when the view does not scroll for the key, the library handles the key.
    if (!IsDesignMode() && m_pView->ScrollByKey(nChar))
        return;
    CFOPDrawWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CRunCanvas::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    return m_pView->OnMouseWheel(nFlags, zDelta, pt);
}

void CRunCanvas::OnMouseHWheel(UINT nFlags, short zDelta, CPoint pt)
{
    m_pView->OnMouseHWheel(nFlags, zDelta, pt);
}
