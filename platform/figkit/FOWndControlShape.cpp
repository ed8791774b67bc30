/*
 * Lets a shape on the drawing canvas stand for a child window control. The shape owns the
 * control's window object in m_pWnd and keeps its control ID. Setting or changing the parent
 * through SetParentWnd creates the window with CreateWnd, and UpdateComp then moves it onto the
 * shape's drawn rectangle. Visibility is passed on to the window. While no live window exists,
 * OnDrawFlat paints a framed box with the caption in its place. Only the control ID is archived,
 * after the version.
 */
#include "figkit/FOWndControlShape.h"

#include "figkit/FOArchiveHelper.h"
#include "figkit/FODrawHelper.h"
#include "figkit/FOPCanvasCore.h"
#include "mfc/Archive.h"
#include "mfc/Dc.h"
#include "mfc/Wnd.h"

IMPLEMENT_SERIAL(CFOWndControlShape, CFODrawPortsShape, 0)

namespace
{
const int kWndControlShapeVersion = 1;
}

CFOWndControlShape::CFOWndControlShape()
{
    SetType(FO_COMP_WNDCONTROL);
}

CFOWndControlShape::CFOWndControlShape(UINT nCtrlID) : CFOWndControlShape()
{
    m_nCtrlID = nCtrlID;
}

// Of this class's own state, only the control ID is copied; the new shape makes its own window
// once it gets a parent.
CFOWndControlShape::CFOWndControlShape(const CFOWndControlShape& src) : CFODrawPortsShape(src)
{
    m_nCtrlID = src.m_nCtrlID;
}

CFOWndControlShape::~CFOWndControlShape()
{
    DestroyWnd();
}

CFOWndControlShape& CFOWndControlShape::operator=(const CFOWndControlShape& src)
{
    CFODrawPortsShape::operator=(src);
    // The window object is left alone, so the assigned shape keeps its own window.
    m_nCtrlID = src.m_nCtrlID;
    return *this;
}

CFODrawShape* CFOWndControlShape::Copy() const
{
    return new CFOWndControlShape(*this);
}

// The base makes no window: it only records the ID and returns 0, so m_pWnd stays as it was.
int CFOWndControlShape::CreateWnd(CWnd*, int nID)
{
    m_nCtrlID = UINT(nID);
    return 0;
}

void CFOWndControlShape::DestroyWnd()
{
    // The member is cleared before the window is destroyed, so a call made during destruction
    // finds no window. The shape owns the object and deletes it.
    CWnd* wnd = m_pWnd;
    m_pWnd = nullptr;
    if (!wnd)
        return;
    if (wnd->GetSafeHwnd())
        wnd->DestroyWindow();
    delete wnd;
}

void CFOWndControlShape::SetWnd(CWnd* pWnd)
{
    if (pWnd == m_pWnd)
        return;
    // The shape takes ownership of pWnd, and the window it held before is destroyed and deleted.
    DestroyWnd();
    m_pWnd = pWnd;
    UpdateComp();
}

void CFOWndControlShape::Serialize(CArchive& ar)
{
    CFODrawPortsShape::Serialize(ar);
    FOSerializeVersion(ar, kWndControlShapeVersion);
    if (ar.IsStoring())
        ar << m_nCtrlID;
    else
        ar >> m_nCtrlID;
}

void CFOWndControlShape::SetParentWnd(CWnd* pWnd)
{
    CWnd* old = GetParentWnd();
    CFODrawPortsShape::SetParentWnd(pWnd);
    // Moving to a different parent, or to none, destroys the window, so that it is made again
    // under the new parent.
    if (!pWnd || (old && old != pWnd))
        DestroyWnd();
    // A window object without its window (a new shape keeps one ready) is no window yet.
    if (pWnd && pWnd->GetSafeHwnd() && !(m_pWnd && m_pWnd->GetSafeHwnd()))
    {
        CreateWnd(pWnd, int(m_nCtrlID));
        UpdateComp();
        if (m_pWnd && m_pWnd->GetSafeHwnd() && !IsVisible())
            m_pWnd->ShowWindow(SW_HIDE);
    }
}

void CFOWndControlShape::PlaceWnd()
{
    if (!m_pWnd || !m_pWnd->GetSafeHwnd())
        return;
    // The draw rectangle is in canvas coordinates, and it is turned into the parent's client
    // pixels only when the parent is a canvas.
    CRect rc = GetDrawRect();
    if (const auto* canvas = dynamic_cast<const CFOPCanvasCore*>(GetParentWnd()))
        rc = canvas->CanvasToClient(rc, FALSE);
    m_pWnd->MoveWindow(&rc);
}

void CFOWndControlShape::UpdateComp()
{
    CFODrawPortsShape::UpdateComp();
    PlaceWnd();
}

void CFOWndControlShape::SetVisible(BOOL bVisible)
{
    CFODrawPortsShape::SetVisible(bVisible);
    if (m_pWnd && m_pWnd->GetSafeHwnd())
        m_pWnd->ShowWindow(bVisible ? SW_SHOW : SW_HIDE);
}

void CFOWndControlShape::OnDrawFlat(CDC* pDC)
{
    CFODrawPortsShape::OnDrawFlat(pDC);
    // A live window draws itself, so the placeholder box is skipped.
    if (m_pWnd && m_pWnd->GetSafeHwnd())
        return;
    const CRect rc = GetOwnRect();
    CFODrawHelper::FillRectangle(pDC, CRect(rc.left, rc.top, rc.right + 1, rc.bottom + 1), GetBkColor(),
                                 GetPatternColor(), FO_BRUSH_SOLID);
    CPen pen;
    CPen* oldPen = SelectLinePen(pDC, pen);
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(rc.left, rc.top, rc.right + 1, rc.bottom + 1);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    DrawCaptionText(pDC, rc, GetObjectCaption());
}
