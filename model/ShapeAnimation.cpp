/*
 * Shared helpers for animated shapes: the animation property, a rectangular outline, the size test
 * and a holder for one timer id per shape. Start is called again and again and brings that id in
 * line with the model's mode, the shape's awaiting state and, on request, the size test. Stop
 * unregisters the timer and resets the id. XVKAwaitValue marks the shape as awaiting and then
 * calls DoStartTimer, so that the shape's own Start path stops any timer that runs.
 */
#include "model/ShapeAnimation.h"

#include "figkit/FODataModel.h"
#include "figkit/FODrawShape.h"
#include "figkit/FOLineShape.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOValueProperties.h"

#include <algorithm>

BOOL XVKIsAnimationOn(const CFODrawShape* pShape)
{
    // Starts TRUE, so a null shape counts as animated.
    BOOL on = TRUE;
    if (pShape)
        pShape->GetPropBoolValue(on, XVK_PROP_ANIMATION);
    return on;
}

void XVKSetCornerPoints(CFODrawShape* pShape, CRect& rc)
{
    rc.NormalizeRect();
    const CPoint pts[4] = {
        {rc.left, rc.top}, {rc.right, rc.top}, {rc.right, rc.bottom}, {rc.left, rc.bottom}};
    // Room for four points is allocated before SetPoints copies them in.
    pShape->AllocMemory(4);
    pShape->SetPoints(pts, 4);
}

void XVKAddAnimationProp(CFODrawShape* pShape, BOOL bValue)
{
    if (!pShape)
        return;
    const CFOValueProperties prop(XVK_PROP_ANIMATION, FO_VALUE::MakeBool(bValue));
    pShape->AddNewProperty(&prop);
}

void XVKAwaitValue(CFODrawShape* pShape)
{
    if (!pShape)
        return;
    pShape->SetAwaitingValue(TRUE);
    // Every animated shape starts and stops its timer here; awaiting, it only stops.
    pShape->DoStartTimer();
}

BOOL XVKPositionCorrect(const CFODrawShape* pShape, int nStroke)
{
    if (!pShape)
        return FALSE;
    CRect rc = pShape->GetDrawRect();
    rc.NormalizeRect();
    if (dynamic_cast<const CFOLineShape*>(pShape))
    {
        // A straight horizontal or vertical line has a box 0 high or wide: across, what shows is its
        // stroke; along, it needs the length a box needs.
        const int stroke = std::max(nStroke, pShape->GetLineWidth());
        const int across = std::max(std::min(rc.Width(), rc.Height()), stroke);
        const int along = std::max(rc.Width(), rc.Height()) - 2;
        return across > 0 && along >= 20;
    }
    rc.DeflateRect(1, 1);
    return rc.Height() >= 20 && rc.Width() >= 20;
}

void CXVKShapeTimer::Start(CFODrawShape* pShape, int nPeriod, BOOL bCheckSize, int nStroke)
{
    CFODataModel* model = pShape ? pShape->GetModel() : nullptr;
    if (!model)
        return;
    // A timer whose canvas went away is no timer any more.
    if (m_nTimerId != NO_TIMER && !CFOPCanvasCore::IsShapeTimerRunning(m_nTimerId))
        m_nTimerId = NO_TIMER;
    // A registered timer is stopped here and the shape redrawn; with none registered, nothing
    // changes.
    if (model->IsDesignMode() || pShape->IsAwaitingValue())
    {
        if (m_nTimerId != NO_TIMER)
        {
            Stop(pShape);
            pShape->UpdateControl();
        }
        return;
    }
    if (m_nTimerId != NO_TIMER)
    {
        // A timer that already runs is kept unless the size check now fails.
        if (bCheckSize && !XVKPositionCorrect(pShape, nStroke))
            Stop(pShape);
        return;
    }
    if (!bCheckSize || XVKPositionCorrect(pShape, nStroke))
        m_nTimerId = pShape->RegisterTimerEvent(pShape, nPeriod);
}

void CXVKShapeTimer::Stop(CFODrawShape* pShape)
{
    if (m_nTimerId == NO_TIMER)
        return;
    // Without a shape, the id is unregistered on the canvas core directly.
    if (pShape)
        pShape->UnregisterTimerEvent(m_nTimerId);
    else
        CFOPCanvasCore::UnregisterShapeTimer(m_nTimerId);
    m_nTimerId = NO_TIMER;
}

void CXVKShapeTimer::OnParentWnd(CFODrawShape* pShape, CWnd* pNewWnd)
{
    if (!pNewWnd && pShape && pShape->GetParentWnd() && m_nTimerId != NO_TIMER)
        Stop(pShape);
}
