/*
 * Implements the helpers the symbol shapes share. Part lookup is lazy and cached in a pointer the
 * caller keeps. The file also builds a symbol from its composite resource, moves and toggles
 * parts, and reads the animation switch and run mode. Each animated symbol's timer id lives in the
 * caller: -1 means none runs and a positive value is a registered timer. StartOrStopTimer decides
 * between the two by using IsRunMode and StopTimer.
 */
#include "symbols/SymbolParts.h"

#include "figkit/FODataModel.h"

#include <cmath>

namespace SymbolParts
{
CFODrawShape* Get(const CFOCompositeShape* pComp, CFODrawShape*& rpCache, LPCWSTR lpszPart, FindBy by)
{
    // A lookup that finds nothing leaves the cache null, so the lookup is repeated on the next
    // call.
    if (!rpCache && pComp)
        rpCache =
            by == FindBy::Name ? pComp->FindShapeWithName(lpszPart) : pComp->FindShapeWithKey1(lpszPart);
    return rpCache;
}

void CreateFromResource(CFOCompositeShape* pComp, CRect& rcPos, const CString& strCaption, UINT nResId,
                        void (*pHideFirst)(CFOCompositeShape*))
{
    // Normalised first, so that the four corners below go clockwise from the top-left even when
    // the rectangle came in inverted.
    rcPos.NormalizeRect();
    const POINT corners[4] = {{rcPos.left, rcPos.top},
                              {rcPos.right, rcPos.top},
                              {rcPos.right, rcPos.bottom},
                              {rcPos.left, rcPos.bottom}};
    pComp->SetPoints(corners, 4);
    // The qualified call runs the base Create directly and bypasses any override of Create.
    pComp->CFODrawPortsShape::Create(rcPos, strCaption);
    pComp->UpdatePosition();
    // A missing resource leaves the composite empty; it is placed all the same.
    pComp->LoadFromResource(nResId, SYMBOL_RES_TYPE, FALSE);
    if (pHideFirst)
        pHideFirst(pComp);
    CRect rc = pComp->GetSnapRect();
    // Moves the loaded children's box so its top-left meets rcPos's. For example, rcPos at (100,
    // 50) and a loaded box at (3, 7) give an offset of (97, 43).
    rc.OffsetRect(rcPos.left - rc.left, rcPos.top - rc.top);
    pComp->SetObjectCaption(strCaption);
    pComp->PositionShape(rc);
}

void AddTankPorts(CFODrawShape* pShape)
{
    pShape->CreateDefaultPort(0.5, 0.5);
    pShape->CreateDefaultPort(0.0, 0.5);
    pShape->CreateDefaultPort(1.0, 0.5);
    pShape->CreateDefaultPort(0.5, 0.0);
    pShape->CreateDefaultPort(0.5, 1.0);
}

CPoint CenterOf(const CFODrawShape* pShape)
{
    return pShape->GetSnapRect().CenterPoint();
}

void MoveCenterTo(CFODrawShape* pShape, CPoint pt)
{
    const CPoint c = CenterOf(pShape);
    // A shape already centred on pt is not offset at all.
    if (c != pt)
        pShape->OffsetShape(CSize(pt.x - c.x, pt.y - c.y));
}

BOOL ShowState(CFODrawShape* pOn, CFODrawShape* pOff, BOOL bOn)
{
    if (!pOn || !pOff)
        return FALSE;
    pOn->SetVisible(bOn);
    pOff->SetVisible(!bOn);
    return TRUE;
}

BOOL IsRunValue(const CFODrawShape* pShape, double dValue)
{
    // Refuses outside run mode, refuses the FO_NO_VALUE mark, and refuses NaN or infinite values.
    return IsRunMode(pShape) && dValue != FO_NO_VALUE && std::isfinite(dValue);
}

BOOL IsAnimationOn(const CFODrawShape* pShape)
{
    // Starts as TRUE, so the result stays TRUE when the shape has no such property.
    BOOL bOn = TRUE;
    pShape->GetPropBoolValue(bOn, SYMBOL_PROP_ANIMATION);
    return bOn;
}

BOOL IsRunMode(const CFODrawShape* pShape)
{
    const CFODataModel* model = pShape->GetModel();
    return model && !model->IsDesignMode();
}
} // namespace SymbolParts

namespace SymbolParts
{
void StartOrStopTimer(CFODrawShape* pShape, int& rnTimerId, int nPeriod, void (*pfnStarting)(CFODrawShape*),
                      void (*pfnStopping)(CFODrawShape*))
{
    // A bound symbol that awaits its value stands still, as in design mode.
    if (IsRunMode(pShape) && !pShape->IsAwaitingValue())
    {
        // A timer already runs, so nothing is restarted. An id of 0 is neither positive nor -1, so
        // it leads to a new registration.
        if (rnTimerId > 0)
            return;
        if (pfnStarting)
            pfnStarting(pShape);
        rnTimerId = pShape->RegisterTimerEvent(pShape, nPeriod);
        return;
    }
    // Without a timer id there is nothing to stop. An id of 0 still reaches StopTimer, which sets
    // it to -1 without unregistering anything.
    if (rnTimerId == -1)
        return;
    if (pfnStopping)
        pfnStopping(pShape);
    StopTimer(pShape, rnTimerId);
    pShape->UpdateControl();
}

BOOL StopTimer(CFODrawShape* pShape, int& rnTimerId)
{
    if (rnTimerId == -1)
        return FALSE;
    if (rnTimerId > 0)
        pShape->UnregisterTimerEvent(rnTimerId);
    rnTimerId = -1;
    return TRUE;
}
} // namespace SymbolParts
