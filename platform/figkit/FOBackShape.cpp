/*
 * Draws a screen's page background. OnDraw fills the page rectangle with the page colour, then
 * adds a grid when m_bShowGrid is set and a dotted margin frame when m_bShowMargin is set. The
 * page rectangle and colour come from the owner when there is one; otherwise the shape's own draw
 * rect and background colour are used. Copying goes through operator=, and Serialize stores the
 * base data, a version and the four grid and margin fields.
 */
#include "figkit/FOBackShape.h"

#include "figkit/FOArchiveHelper.h"
#include "mfc/Archive.h"
#include "mfc/Dc.h"

IMPLEMENT_SERIAL(CFOBackShape, CFODrawShape, 0)

namespace
{
const int kBackShapeVersion = 1;
}

CFOBackShape::CFOBackShape(IFOShapeOwner* pOwner)
{
    SetType(FO_COMP_BACK);
    SetModel(pOwner);
}

// The initializer copies the base, and operator= copies it again along with the grid and margin
// fields, so those fields are copied in one place only.
CFOBackShape::CFOBackShape(const CFOBackShape& src) : CFODrawShape(src)
{
    *this = src;
}

CFOBackShape::~CFOBackShape() = default;

CFOBackShape& CFOBackShape::operator=(const CFOBackShape& src)
{
    CFODrawShape::operator=(src);
    m_bShowGrid = src.m_bShowGrid;
    m_nGridSize = src.m_nGridSize;
    m_crGrid = src.m_crGrid;
    m_bShowMargin = src.m_bShowMargin;
    return *this;
}

CFODrawShape* CFOBackShape::Copy() const
{
    return new CFOBackShape(*this);
}

void CFOBackShape::OnDraw(CDC* pDC)
{
    if (!pDC || !IsVisible())
        return;
    // With an owner, the whole page is used rather than the shape's own rectangle.
    const CRect page = GetOwner() ? GetOwner()->GetPagePosition() : GetDrawRect();
    OnDrawBack(pDC, page);
    if (m_bShowGrid)
        OnDrawGrid(pDC, page);
    if (m_bShowMargin)
        OnDrawPageMargin(pDC, page);
}

void CFOBackShape::OnDrawBack(CDC* pDC, const CRect& rcPage)
{
    const COLORREF back = GetOwner() ? GetOwner()->GetPageBkColor() : GetBkColor();
    pDC->FillSolidRect(&rcPage, back);
}

void CFOBackShape::OnDrawPageMargin(CDC* pDC, const CRect& rcPage)
{
    CPen pen(PS_DOT, 1, RGB(128, 128, 128));
    CPen* old = pDC->SelectObject(&pen);
    // The null brush makes Rectangle draw only the outline, so the background fill stays visible;
    // both objects are restored afterwards.
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    CRect rc = rcPage;
    rc.DeflateRect(10, 10);
    pDC->Rectangle(&rc);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(old);
}

void CFOBackShape::OnDrawGrid(CDC* pDC, const CRect& rcPage)
{
    CPen pen(PS_SOLID, 1, m_crGrid);
    CPen* old = pDC->SelectObject(&pen);
    // Lines start one step in from the edge, so none falls on the page border: left 0, right 100
    // and a grid of 20 give lines at 20, 40, 60 and 80.
    for (int x = rcPage.left + m_nGridSize; x < rcPage.right; x += m_nGridSize)
    {
        pDC->MoveTo(x, rcPage.top);
        pDC->LineTo(x, rcPage.bottom);
    }
    for (int y = rcPage.top + m_nGridSize; y < rcPage.bottom; y += m_nGridSize)
    {
        pDC->MoveTo(rcPage.left, y);
        pDC->LineTo(rcPage.right, y);
    }
    pDC->SelectObject(old);
}

void CFOBackShape::Serialize(CArchive& ar)
{
    CFODrawShape::Serialize(ar);
    FOSerializeVersion(ar, kBackShapeVersion);
    if (ar.IsStoring())
    {
        ar << m_bShowGrid << m_nGridSize << m_crGrid << m_bShowMargin;
        return;
    }
    // The size is read into a local and passed through SetGridSize, so a loaded value gets the
    // same handling as one set in the editor.
    int grid = 20;
    ar >> m_bShowGrid >> grid >> m_crGrid >> m_bShowMargin;
    SetGridSize(grid);
}
