/*
 * Draws a polyline as a pipe: an optional outer wall pen in the line colour, then a hollow pen 4
 * pixels narrower in the background colour, then, unless the flow frame is -1, a dashed flow pen
 * in the pipe colour whose pattern moves one pipe width per frame. Width, flow colour and open
 * ends live in shape properties, which the getters read with a fallback. The shape's timer calls
 * OnTimer, which runs DoAnimate to advance m_nFlowFrame modulo FRAMES and then repaints.
 * GetMaxRect caches the widest stroke's box until the points or that width change.
 */
#include "model/MyNewPipeShape.h"

#include "figkit/FODrawHelper.h"
#include "figkit/FOGlobalData.h"
#include "figkit/FOOwnReach.h"
#include "figkit/FOValueProperties.h"
#include "mfc/Dc.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_SERIAL(CMyNewPipeShape, CFOLineShape, 0)

namespace
{
// Widths beyond this draw at it: a wider pipe covers any screen.
const int kMaxPipeWidth = 2000;

// Shared by both constructors; the state list offers two states and starts at the second.
void Defaults(CMyNewPipeShape& p)
{
    p.SetType(697);
    p.SetBkColor(0xFFFFFF);
    p.SetStateString(L"Open@Close");
    p.SetStateType(L"Close");
}

CPen MakePipePen(int nWidth, COLORREF cr, int nJoin)
{
    LOGBRUSH lb = {BS_SOLID, cr, 0};
    CPen pen;
    pen.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | nJoin, std::max(1, nWidth), &lb);
    return pen;
}
} // namespace

CMyNewPipeShape::CMyNewPipeShape()
{
    Defaults(*this);
}

// Starts with no flow (frame -1); the assignment copies only the line and the timer speed, so the
// timer and the cached stroke box stay this object's own.
CMyNewPipeShape::CMyNewPipeShape(const CMyNewPipeShape& src) : CFOLineShape()
{
    Defaults(*this);
    m_nFlowFrame = -1;
    *this = src;
}

CMyNewPipeShape::~CMyNewPipeShape()
{
    m_timer.Stop(this);
}

CMyNewPipeShape& CMyNewPipeShape::operator=(const CMyNewPipeShape& src)
{
    // m_nFlowFrame, m_nStepSwitch and the stroke cache are left as they are.
    CFOLineShape::operator=(src);
    m_nTimerSpeed = src.m_nTimerSpeed;
    return *this;
}

CFODrawShape* CMyNewPipeShape::Copy() const
{
    return new CMyNewPipeShape(*this);
}

void CMyNewPipeShape::Serialize(CArchive& ar)
{
    CFOLineShape::Serialize(ar);
    if (ar.IsLoading())
    {
        // A loaded pipe shows no flow until DoAnimate runs, and the step switch of 2 lets that
        // call advance the frame.
        m_nFlowFrame = -1;
        m_nStepSwitch = 2;
    }
}

int CMyNewPipeShape::GetPipeLineWidth() const
{
    // 8 stands only when the lookup leaves w unwritten.
    int w = 8;
    GetPropIntValue(w, PROP_PIPE_WIDTH);
    return w;
}

void CMyNewPipeShape::SetPipeLineWidth(int nWidth)
{
    PutPropIntValue(PROP_PIPE_WIDTH, nWidth);
}

COLORREF CMyNewPipeShape::GetPipeLineColor() const
{
    COLORREF cr = 0x0000FF;
    GetPropColorValue(cr, PROP_FLOW_COLOR);
    return cr;
}

void CMyNewPipeShape::SetPipeLineColor(COLORREF cr)
{
    PutPropColorValue(PROP_FLOW_COLOR, cr);
}

BOOL CMyNewPipeShape::IsOpenEnds() const
{
    BOOL open = FALSE;
    GetPropBoolValue(open, PROP_OPEN_ENDS);
    return open;
}

// The timer restarts with the new period only while animation is on; otherwise it stays stopped.
void CMyNewPipeShape::SetTimerSpeed(int nMilliseconds)
{
    m_nTimerSpeed = nMilliseconds;
    m_timer.Stop(this);
    if (XVKIsAnimationOn(this))
        DoStartTimer();
}

// Each frame's four lengths sum to 12 pipe widths, and the 2u gap moves u per frame. Example:
// frame 3, width 4 gives 12, 8, 28, 0 (48 in all); frame 11 splits the gap across the wrap as 0,
// 4, 40, 4.
void CMyNewPipeShape::FlowPattern(int f, int w, DWORD pattern[4])
{
    const DWORD u = DWORD(std::max(1, w));
    if (f >= 11)
    {
        pattern[0] = 0;
        pattern[1] = u;
        pattern[2] = 10 * u;
        pattern[3] = u;
        return;
    }
    f = std::max(0, f);
    pattern[0] = DWORD(f) * u;
    pattern[1] = 2 * u;
    pattern[2] = DWORD(10 - f) * u;
    pattern[3] = 0;
}

// Each end moves d along its end segment divided by the segment's Manhattan length, so a diagonal
// end moves less than d. Example: end (0,0), next (10,0), d 3 gives (3,0). A zero-length end
// segment leaves that end in place.
std::vector<CPoint> CMyNewPipeShape::InnerPoints(const CPoint* points, int nCount, BOOL bOpenEnds, int d)
{
    std::vector<CPoint> pts(points, points + std::max(0, nCount));
    if (bOpenEnds || nCount < 2 || d == 0)
        return pts;
    auto pull = [d](CPoint& end, const CPoint& next)
    {
        const FOPPoint v(next.x - end.x, next.y - end.y);
        const int len = v.ManhattanLength();
        if (len == 0)
            return;
        end.x += CFODrawHelper::RoundValue(double(v.x) / len * d);
        end.y += CFODrawHelper::RoundValue(double(v.y) / len * d);
    };
    pull(pts.front(), pts[1]);
    // With two points, both ends move toward each other.
    pull(pts.back(), pts[size_t(nCount) - 2]);
    return pts;
}

int CMyNewPipeShape::DrawnPipeWidth() const
{
    return std::clamp(GetPipeLineWidth(), 1, kMaxPipeWidth);
}

int CMyNewPipeShape::DrawnWallWidth() const
{
    return std::clamp(GetLineWidth(), 0, kMaxPipeWidth);
}

// Example: width 8 without a wall gives outer 16 and hollow 12, so 12; width 1 without a wall
// gives a hollow of -2, so the flow's 1 wins.
int CMyNewPipeShape::WidestStroke() const
{
    const int w = DrawnPipeWidth();
    const int lw = DrawnWallWidth();
    const int outer = (w + lw) * 2;
    // The outer wall, or without it the hollow; the flow is never wider than w.
    return std::max(lw > 0 ? outer : outer - 4, w);
}

CRect CMyNewPipeShape::GetMaxRect() const
{
    CRect rc = CFOLineShape::GetMaxRect();
    if (GetPointCount() < 2)
        return rc;
    const int widest = WidestStroke();
    // m_aPoints is compared whole, so any moved point recomputes the box.
    if (widest != m_nStrokeKeyWidth || m_strokeKeyPoints != m_aPoints)
    {
        // The outer wall's pen: mitred joins reach furthest of the pens drawn.
        const CPen pen = MakePipePen(widest, 0, PS_JOIN_MITER);
        // Only the width and the joins shape the box; the pen's colour is irrelevant.
        m_rcStroke = CFODrawHelper::GetPolylineStrokeRect(GetPoints(), GetPointCount(), pen);
        m_strokeKeyPoints = m_aPoints;
        m_nStrokeKeyWidth = widest;
    }
    // A turned pipe: the box of the stroke's turned corners.
    const CRect stroke = FOOwnRectOnCanvas(*this, m_rcStroke);
    rc.UnionRect(&rc, &stroke);
    return rc;
}

void CMyNewPipeShape::DoDrawPipeLine(CDC* pDC, const CPoint* points, int nCount, int nLineWidth,
                                     int nPipeWidth, COLORREF crLine, COLORREF crBack, COLORREF)
{
    if (!pDC || nCount < 2)
        return;
    // Example: pipe 8, wall 1 gives a wall pen of 18 and a hollow of 14, so the wall shows 2
    // pixels on each side. With closed ends the hollow stops 2 pixels short of each end, leaving
    // the wall across it.
    const int outer = (nPipeWidth + nLineWidth) * 2;
    if (nLineWidth > 0)
    {
        CPen wall = MakePipePen(outer, crLine, PS_JOIN_MITER);
        CPen* old = pDC->SelectObject(&wall);
        pDC->Polyline(points, nCount);
        pDC->SelectObject(old);
    }
    const std::vector<CPoint> inner = InnerPoints(points, nCount, IsOpenEnds(), nLineWidth + 1);
    // When pipe and wall widths sum to 2 or less, no hollow is drawn.
    if (outer - 4 < 1)
        return;
    CPen hollow = MakePipePen(outer - 4, crBack, PS_JOIN_MITER);
    CPen* old = pDC->SelectObject(&hollow);
    pDC->Polyline(inner.data(), int(inner.size()));
    pDC->SelectObject(old);
}

void CMyNewPipeShape::OnDrawFlat(CDC* pDC)
{
    CFOLineShape::OnDrawFlat(pDC);
    const int w = DrawnPipeWidth();
    // Every paint restarts the timer while animation is on.
    if (XVKIsAnimationOn(this))
        DoStartTimer();
    const int count = GetPointCount();
    if (count < 2)
        return;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    DoDrawPipeLine(pDC, GetPoints(), count, DrawnWallWidth(), w, GetLineColor(), GetBkColor(),
                   GetPatternColor());
    pDC->SetBkMode(oldMode);
    // Frame -1 means the flow is hidden, as after loading or copying.
    if (m_nFlowFrame == -1)
        return;
    CPen flow;
    if (gfxData.m_bRandomFlowColor)
    {
        // Each channel is 0 to 254, and each paint picks a new colour.
        LOGBRUSH lb = {BS_SOLID, RGB(std::rand() % 255, std::rand() % 255, std::rand() % 255), 0};
        flow.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, w, &lb);
    }
    else
    {
        DWORD pattern[4];
        FlowPattern(m_nFlowFrame, w, pattern);
        LOGBRUSH lb = {BS_SOLID, GetPipeLineColor(), 0};
        flow.CreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, w, &lb, 4, pattern);
    }
    CPen* old = pDC->SelectObject(&flow);
    // The flow runs on the original points, not the pulled-in inner ones, at the drawn pipe width.
    pDC->Polyline(GetPoints(), count);
    pDC->SelectObject(old);
}

void CMyNewPipeShape::DoSubMenuChange(const int& nIndex, const CString& strState)
{
    SetStateType(strState);
    // Index 0 opens the ends; any other index closes them.
    PutPropBoolValue(PROP_OPEN_ENDS, nIndex == 0);
}

void CMyNewPipeShape::DoAddCustProp()
{
    CFOLineShape::DoAddCustProp();
    const CFOValueProperties props[] = {
        {PROP_PIPE_WIDTH, FO_VALUE::MakeInt(4)},
        {PROP_OPEN_ENDS, FO_VALUE::MakeBool(FALSE)},
        {PROP_FLOW_COLOR, FO_VALUE::MakeColor(0xFF0000)},
        {XVK_PROP_ANIMATION, FO_VALUE::MakeBool(FALSE)},
    };
    for (const CFOValueProperties& p : props)
        AddNewProperty(&p);
}

void CMyNewPipeShape::SetParentWnd(CWnd* pWnd)
{
    m_timer.OnParentWnd(this, pWnd);
    CFOLineShape::SetParentWnd(pWnd);
}

void CMyNewPipeShape::DoStartTimer()
{
    CFODataModel* model = GetModel();
    if (!model)
        return;
    const BOOL wasRunning = m_timer.IsRegistered();
    // The pipe is as thick as its outer wall.
    m_timer.Start(this, std::max(1, m_nTimerSpeed), TRUE, (DrawnPipeWidth() + DrawnWallWidth()) * 2);
    // A timer that stopped leaves the pattern standing at frame 2.
    if (wasRunning && !m_timer.IsRegistered())
        m_nFlowFrame = 2;
}

void CMyNewPipeShape::OnTimer(int nTimerId)
{
    if (!m_timer.IsMine(nTimerId))
    {
        CFOLineShape::OnTimer(nTimerId);
        return;
    }
    // UpdateComp and UpdateControl repaint the shape after the frame changes.
    DoAnimate();
    UpdateComp();
    UpdateControl();
}

BOOL CMyNewPipeShape::DoAnimate()
{
    // Example: frame 11 becomes 0, and a hidden flow (-1) becomes 0. A step switch of 1 or less
    // hides the flow, and the call returns TRUE only if a flow had been showing.
    const int f = m_nFlowFrame;
    m_nFlowFrame = -1;
    if (m_nStepSwitch > 1)
        m_nFlowFrame = (f + 1) % FRAMES;
    return m_nFlowFrame != -1 ? TRUE : f != -1;
}
