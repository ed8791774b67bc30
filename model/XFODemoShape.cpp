/*
 * A composite of two coloured labels that runs its own timer once it is drawn. On every
 * TICKS_PER_JUMP-th tick it jumps to a random spot on the page and takes a random colour; on other
 * ticks it only changes its transparency. Create builds the labels and locks size and rotation.
 * Each draw clips to the shape's max rect and asks the timer to start, SetParentWnd tells the
 * timer which window it runs in, and the destructor stops the timer.
 */
#include "model/XFODemoShape.h"

#include "figkit/FODataModel.h"
#include "figkit/FODrawHelper.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "mfc/Dc.h"

#include <cstdlib>

IMPLEMENT_SERIAL(CXFODemoShape, CFOCompositeShape, 0)

namespace
{
const wchar_t kTitle[] = L"Quendrel Solutions";
const wchar_t kLink[] = L"www.quendrel.example";
} // namespace

CXFODemoShape::CXFODemoShape()
{
    SetType(XFO_DEMO_SHAPE_TYPE);
}

CXFODemoShape::CXFODemoShape(const CXFODemoShape& src) : CFOCompositeShape()
{
    SetType(XFO_DEMO_SHAPE_TYPE);
    CFOCompositeShape::operator=(src);
}

CXFODemoShape::~CXFODemoShape()
{
    // The timer is stopped so no tick reaches the shape after it is gone.
    m_timer.Stop(this);
}

CXFODemoShape& CXFODemoShape::operator=(const CXFODemoShape& src)
{
    CFOCompositeShape::operator=(src);
    return *this;
}

CFODrawShape* CXFODemoShape::Copy() const
{
    return new CXFODemoShape(*this);
}

COLORREF CXFODemoShape::RandomColor()
{
    const int r = std::rand() % 255;
    const int g = std::rand() % 255;
    const int b = std::rand() % 255;
    return RGB(BYTE(r), BYTE(g), BYTE(b));
}

CRect CXFODemoShape::GetRandomPosition(const CRect& r) const
{
    // Without a model the page is empty, both spans are not positive, and the box lands at 0,0.
    const CRect page = GetModel() ? GetModel()->GetPagePosition() : CRect();
    const int spanX = page.Width() - r.Width();
    const int spanY = page.Height() - r.Height();
    // For example, a 1000-wide page and a 140-wide box give x from 0 to 859, which keeps the box
    // inside the page.
    const int x = spanX > 0 ? std::rand() % spanX : 0;
    const int y = spanY > 0 ? std::rand() % spanY : 0;
    return CRect(x, y, x + r.Width(), y + r.Height());
}

void CXFODemoShape::Create(CRect& rcPos, CString strCaption)
{
    CRect rc = rcPos;
    // An empty rectangle means no place was given, so a 140 x 40 box is placed at random.
    if (rc.IsRectEmpty())
        rc = GetRandomPosition(CRect(0, 0, 140, 40));
    CFOCompositeShape::Create(rc, strCaption);
    const COLORREF c = RandomColor();
    // The title fills the top 40 units of the shape and the link the 36 below it.
    CFOPSimpleLabelShape* title = AddText(L"Title", kTitle, CRect(0, 0, 140, 40));
    title->SetBrushType(1);
    title->SetBkColor(RGB(255, BYTE(std::rand() % 255), 0));
    title->SetPenStyle(0);
    title->SetNullPen(FALSE);
    CFOPSimpleLabelShape* link = AddText(L"Link", kLink, CRect(0, 40, 140, 76));
    link->SetBrushType(1);
    link->SetBkColor(c);
    link->SetPenStyle(0);
    link->SetNullPen(FALSE);
    // Removing the ports leaves nothing for connectors to attach to.
    RemoveAllPorts();
    PositionShape(rc);
    SetResizeProtect(TRUE);
    SetRotateProtect(TRUE);
    SetTransparent(TRUE);
}

void CXFODemoShape::Serialize(CArchive& ar)
{
    CFOCompositeShape::Serialize(ar);
}

void CXFODemoShape::ChangeShapeLook()
{
    // The old rectangle is taken before the move so its area can be invalidated and repainted.
    const CRect old = GetSnapRect();
    PositionShape(GetRandomPosition(old));
    InvalRect(old);
    SetBkColor(RandomColor());
}

void CXFODemoShape::AnimateShapeLook()
{
    // The low eight bits of the tick count set the transparency, so it cycles from 0 to 255 and
    // wraps; tick 300 gives 44.
    SetTransparentValue(m_nTickCount & 0xFF);
}

void CXFODemoShape::DoStartTimer()
{
    m_timer.Start(this, TIMER_PERIOD, TRUE);
}

void CXFODemoShape::SetParentWnd(CWnd* pWnd)
{
    m_timer.OnParentWnd(this, pWnd);
    CFOCompositeShape::SetParentWnd(pWnd);
}

void CXFODemoShape::OnTimer(int nTimerId)
{
    // Ticks from other timers go to the base unchanged.
    if (!m_timer.IsMine(nTimerId))
    {
        CFOCompositeShape::OnTimer(nTimerId);
        return;
    }
    ++m_nTickCount;
    // If TICKS_PER_JUMP were 10, ticks 10, 20 and 30 would move and recolour the shape, and the
    // rest would only animate it.
    if (m_nTickCount % TICKS_PER_JUMP == 0)
    {
        ++m_nChangeCount;
        ChangeShapeLook();
    }
    else
    {
        AnimateShapeLook();
    }
    // The shape is redrawn after either change.
    UpdateControl();
}

// The labels' texts may be wider than their boxes: what the mark draws is kept inside the rectangle
// that is repainted where it was, so that a jump leaves nothing behind.
void CXFODemoShape::OnDrawFlat(CDC* pDC)
{
    // The DC state is saved so the clip is undone before the timer call and does not affect later
    // drawing.
    const int saved = pDC->SaveDC();
    const CRect box = GetMaxRect();
    pDC->IntersectClipRect(&box);
    CFOCompositeShape::OnDrawFlat(pDC);
    pDC->RestoreDC(saved);
    // Starting the timer from the draw ties it to the shape actually being shown.
    DoStartTimer();
}

void CXFODemoShape::OnDraw3d(CDC* pDC)
{
    // The clipping works the same way as in OnDrawFlat.
    const int saved = pDC->SaveDC();
    const CRect box = GetMaxRect();
    pDC->IntersectClipRect(&box);
    CFOCompositeShape::OnDraw3d(pDC);
    pDC->RestoreDC(saved);
    DoStartTimer();
}
