/*
 * Implements the base drawing shape. Its outline is a list of points in its own coordinates,
 * mapped onto the canvas by an optional matrix, and m_rcPosition caches the canvas bound of that
 * outline. Geometry edits take the old reach from GetMaxRect, change the points or the matrix,
 * rebuild the bound through UpdateComp, then call NotifyChanged with the old rectangle so that the
 * owner can redraw both places. OnDraw saves the DC, applies the matrix as a world transform and
 * calls the flat or 3D hooks, which subclasses fill. Named fields and a property list are reached
 * by property id. Serialize writes and reads a versioned record, checking ranges on load.
 */
#include "figkit/FODrawShape.h"

#include "figkit/FOArchiveHelper.h"
#include "figkit/FOArea.h"
#include "mfc/DocFile.h"
#include "figkit/FODrawHelper.h"
#include "figkit/FOGlobalData.h"
#include "figkit/FOPHandle.h"
#include "figkit/FOShapeState.h"
#include "figkit/FOShapeTimers.h"
#include "figkit/FOPVisualProxy.h"
#include "figkit/FOPortShape.h"
#include "figkit/FOValueProperties.h"
#include "mfc/Archive.h"
#include "mfc/Dc.h"
#include "mfc/File.h"
#include "mfc/FitText.h"
#include "mfc/OpenedFile.h"

#include <QPainter>

#include <algorithm>
#include <limits>
#include <climits>
#include <cmath>

IMPLEMENT_SERIAL(CFODrawShape, CObject, 0)

namespace
{
// Record version of the base shape.
const int kShapeVersion = 1;
// Coordinates beyond this are refused when loading, so arithmetic on them cannot overflow.
const int kMaxCoord = 10000000;

// Loaded doubles pass through this, so a NaN or infinity read from a file falls back to a usable
// default.
double Finite(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

int ReadCoord(CArchive& ar)
{
    int v = 0;
    ar >> v;
    // A coordinate outside ±kMaxCoord aborts the whole load with badSchema rather than being
    // clamped.
    if (v < -kMaxCoord || v > kMaxCoord)
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    return v;
}

// Smallest rectangle holding the points (right and bottom are the largest coordinates), mapped
// first when a matrix is given. Shapes ask for it on every draw, so it builds no polygon.
CRect BoundOf(const std::vector<CPoint>& points, const CFOMatrix* pMatrix)
{
    // An empty list gives an empty rectangle.
    if (points.empty())
        return CRect();
    // The box starts at the first mapped point, not at zero, so an outline away from the origin is
    // not stretched to include it.
    CPoint first = pMatrix ? CPoint(pMatrix->ChangeValue(points[0])) : points[0];
    CRect rc(first.x, first.y, first.x, first.y);
    for (const CPoint& pt : points)
    {
        const CPoint p = pMatrix ? CPoint(pMatrix->ChangeValue(pt)) : pt;
        rc.left = std::min(rc.left, p.x);
        rc.top = std::min(rc.top, p.y);
        rc.right = std::max(rc.right, p.x);
        rc.bottom = std::max(rc.bottom, p.y);
    }
    return rc;
}
} // namespace

CFODrawShape::CFODrawShape() = default;

// A default shape copies the source through operator=, so its ports are new ones owned by this
// shape. The owner, model, window and reference count are not copied.
CFODrawShape::CFODrawShape(const CFODrawShape& src) : CObject()
{
    *this = src;
}

CFODrawShape::~CFODrawShape()
{
    // Timers are dropped first so that none fires into a shape being destroyed. The owner drops
    // the handle only when the shape has an owner and a nonzero handle.
    FODropShapeTimers(this);
    if (m_pOwner && m_dwHandle)
        m_pOwner->DropShapeHandle(this);
    // Ports go first: their links must not reach back into a half-destroyed shape.
    m_aPorts.clear();
}

CFODrawShape& CFODrawShape::operator=(const CFODrawShape& src)
{
    // Self-assignment must return here: clearing m_aPorts below would otherwise destroy the very
    // ports being copied.
    if (this == &src)
        return *this;
    m_nType = src.m_nType;
    m_strObjectName = src.m_strObjectName;
    m_strCaption = src.m_strCaption;
    m_aPoints = src.m_aPoints;
    m_aTrackPoints = src.m_aTrackPoints;
    m_rcPosition = src.m_rcPosition;
    // The matrix is copied deeply, so rotating one shape leaves the other's matrix as it was.
    m_pMatrix.reset(src.m_pMatrix ? new CFOMatrix(*src.m_pMatrix) : nullptr);
    m_dRotateAngle = src.m_dRotateAngle;
    m_ptAnchor = src.m_ptAnchor;
    m_ptTrackAnchor = src.m_ptTrackAnchor;
    m_crLine = src.m_crLine;
    m_crBk = src.m_crBk;
    m_crPattern = src.m_crPattern;
    m_crFont = src.m_crFont;
    m_crShadow = src.m_crShadow;
    m_nLineWidth = src.m_nLineWidth;
    m_nPenStyle = src.m_nPenStyle;
    m_nBrushType = src.m_nBrushType;
    m_bNullPen = src.m_bNullPen;
    m_bTransparent = src.m_bTransparent;
    m_nTransparentValue = src.m_nTransparentValue;
    m_bShadow = src.m_bShadow;
    m_szShadow = src.m_szShadow;
    m_b3DLook = src.m_b3DLook;
    m_strFaceName = src.m_strFaceName;
    m_nPointSize = src.m_nPointSize;
    m_nWeight = src.m_nWeight;
    m_bItalic = src.m_bItalic;
    m_bUnderline = src.m_bUnderline;
    m_bStrikeout = src.m_bStrikeout;
    m_dMinValue = src.m_dMinValue;
    m_dMaxValue = src.m_dMaxValue;
    m_dCurrentValue = src.m_dCurrentValue;
    m_strCurrentText = src.m_strCurrentText;
    m_strKey1 = src.m_strKey1;
    m_strKey2 = src.m_strKey2;
    // Key 3 goes through its setter, so its normalised form is rebuilt and an owner hears of the
    // new key.
    SetKeyId3(src.m_strKey3);
    m_strStateString = src.m_strStateString;
    m_strStateType = src.m_strStateType;
    m_strValueChangeScript = src.m_strValueChangeScript;
    m_aPorts.clear();
    for (const auto& port : src.m_aPorts)
    {
        // Each port is copied and pointed at this shape, not at the source.
        auto copy = std::make_unique<CFOPortShape>(*port);
        copy->SetOwner(this);
        m_aPorts.push_back(std::move(copy));
    }
    m_bShowPorts = src.m_bShowPorts;
    m_bVisible = src.m_bVisible;
    m_bResizeProtect = src.m_bResizeProtect;
    m_bRotateProtect = src.m_bRotateProtect;
    m_bPolyObject = src.m_bPolyObject;
    m_props = src.m_props;
    return *this;
}

CFODrawShape* CFODrawShape::Copy() const
{
    return new CFODrawShape(*this);
}

int CFODrawShape::AddRef()
{
    return ++m_nRefCount;
}

int CFODrawShape::Release()
{
    // The shape deletes itself when the count reaches zero or below. The return is never below 0,
    // and 0 means the shape is gone and must not be touched.
    const int n = --m_nRefCount;
    if (n <= 0)
        delete this;
    return n < 0 ? 0 : n;
}

void CFODrawShape::Create(CRect& rcPos, CString strCaption)
{
    // The caller's rectangle is normalised in place. A shape with no points gets the four corners,
    // clockwise from the top-left. A shape that has points is scaled into the rectangle instead.
    // Track points start as a copy, and the canvas bound is rebuilt.
    rcPos.NormalizeRect();
    if (m_aPoints.empty())
    {
        m_aPoints = {CPoint(rcPos.left, rcPos.top), CPoint(rcPos.right, rcPos.top),
                     CPoint(rcPos.right, rcPos.bottom), CPoint(rcPos.left, rcPos.bottom)};
    }
    else
    {
        FitPointsToRect(rcPos);
    }
    m_aTrackPoints = m_aPoints;
    m_strCaption = strCaption;
    UpdatePosition();
}

void CFODrawShape::SetObjectName(const CString& strName)
{
    // An unchanged name returns without any notice. Otherwise the owner gets the old name before
    // NotifyChanged runs.
    if (strName == m_strObjectName)
        return;
    const CString old = m_strObjectName;
    m_strObjectName = strName;
    if (m_pOwner)
        m_pOwner->OnShapeNameChanged(this, old);
    NotifyChanged();
}

void CFODrawShape::SetModel(IFOShapeOwner* pOwner)
{
    m_pOwner = pOwner;
    // The model comes from the owner; a null owner clears both.
    m_pModel = pOwner ? pOwner->GetOwnerModel() : nullptr;
}

void CFODrawShape::SetParentWnd(CWnd* pWnd)
{
    m_pParentWnd = pWnd;
}

void CFODrawShape::NotifyChanged(const CRect* pOldRect)
{
    // pOldRect, when given, is the reach before the change. Without an owner nobody is told.
    if (m_pOwner)
        m_pOwner->OnShapeChanged(this, pOldRect);
}

void CFODrawShape::SetKeyId3(const CString& key)
{
    // An unchanged key returns without notice. The stored copy is trimmed and lower-cased, so "
    // Pump " and "pump" normalise alike.
    if (key == m_strKey3)
        return;
    m_strKey3 = key;
    CString norm(key);
    norm.Trim();
    norm.MakeLower();
    m_strKey3Norm = norm.str();
    if (m_pOwner)
        m_pOwner->OnShapeKeyChanged(this);
    NotifyChanged();
}

// Points and geometry

void CFODrawShape::AllocMemory(int nCount)
{
    // Negative counts give an empty outline. Every point starts at the origin, and track points
    // copy them.
    m_aPoints.assign(size_t(std::max(0, nCount)), CPoint());
    m_aTrackPoints = m_aPoints;
}

void CFODrawShape::SetPoints(const POINT* points, int nCount)
{
    // A null array or a count of zero or less empties the outline. m_rcPosition stays as it was
    // until UpdatePosition runs.
    if (!points || nCount <= 0)
        m_aPoints.clear();
    else
        m_aPoints.assign(points, points + nCount);
    m_aTrackPoints = m_aPoints;
}

void CFODrawShape::ResetTrackPoints()
{
    // Track points are canvas points: each own point mapped through the matrix.
    m_aTrackPoints.resize(m_aPoints.size());
    for (size_t i = 0; i < m_aPoints.size(); ++i)
        m_aTrackPoints[i] = OwnToCanvas(m_aPoints[i]);
}

CRect CFODrawShape::GetOwnRect() const
{
    // The points' bound without the matrix, in own coordinates.
    return BoundOf(m_aPoints, nullptr);
}

CRect CFODrawShape::GetDrawRect() const
{
    return m_rcPosition;
}

CRect CFODrawShape::GetSnapRect() const
{
    return m_rcPosition;
}

CRect CFODrawShape::GetMaxRect() const
{
    // The whole area the shape may paint on the canvas. It is the position grown by half the line
    // width plus 2, then joined with the shadow, any text spill, the blink frame and the port
    // crosses. Example: line width 5 grows each side by 2 + 2 = 4. Edits take it before and after
    // a change so that both areas are redrawn.
    CRect rc = m_rcPosition;
    const int grow = m_nLineWidth / 2 + 2;
    rc.InflateRect(grow, grow);
    if (m_bShadow)
    {
        // The shadow is the outline moved by the offset in own coordinates, so it turns with the
        // shape: its own box moved, on the canvas (a pixel more for the ellipse's filled edge).
        CRect shadow = GetOwnRect();
        shadow.NormalizeRect();
        shadow.OffsetRect(m_szShadow);
        shadow.InflateRect(1, 1);
        const CRect box = GetOwnBoundOnCanvas(shadow);
        rc.UnionRect(&rc, &box);
    }
    if (!m_rcTextSpill.IsRectEmpty())
        rc.UnionRect(&rc, &m_rcTextSpill);
    if (m_bBlinkMark && !ShowsBkColor())
    {
        // The frame stands on the own box, whose turned corners may lie outside the points' bound.
        const CRect frame = GetOwnBoundOnCanvas(GetOwnRect());
        rc.UnionRect(&rc, &frame);
    }
    if (m_bShowPorts)
    {
        const CRect crosses = GetPortCrossesReach();
        if (!crosses.IsRectEmpty())
            rc.UnionRect(&rc, &crosses);
    }
    return rc;
}

CRect CFODrawShape::GetOwnBoundOnCanvas(const CRect& rcOwn) const
{
    // All four corners are mapped, because the extreme points of a turned rectangle are its
    // corners, not just its mapped top-left and bottom-right.
    if (!m_pMatrix)
        return rcOwn;
    const std::vector<CPoint> corners = {rcOwn.TopLeft(), CPoint(rcOwn.right, rcOwn.top), rcOwn.BottomRight(),
                                         CPoint(rcOwn.left, rcOwn.bottom)};
    CRect rc = BoundOf(corners, m_pMatrix.get());
    // The corners are rounded to whole pixels on the way.
    rc.InflateRect(1, 1);
    return rc;
}

CRect CFODrawShape::GetPortCrossesReach() const
{
    if (m_aPorts.empty())
        return CRect();
    // Each port stands at its fractions of the own box. Example: fractions 0.5, 0.5 on 0,0,100,40
    // put it at 50,20, and its cross spans kPortCrossReach pixels round that before mapping.
    const CRect own = GetOwnRect();
    CRect reach;
    for (const auto& port : m_aPorts)
    {
        // A port read from a damaged file may stand anywhere: far enough in that its cross stays
        // countable.
        constexpr int kFar = std::numeric_limits<int>::max() / 2;
        const int x =
            std::clamp(CFODrawHelper::RoundValue(own.left + port->GetFractionX() * own.Width()), -kFar, kFar);
        const int y =
            std::clamp(CFODrawHelper::RoundValue(own.top + port->GetFractionY() * own.Height()), -kFar, kFar);
        // The cross of OnDrawPorts, with its pen's width.
        const CRect cross = GetOwnBoundOnCanvas(CRect(x - kPortCrossReach, y - kPortCrossReach,
                                                      x + kPortCrossReach + 1, y + kPortCrossReach + 1));
        if (reach.IsRectEmpty())
            reach = cross;
        else
            reach.UnionRect(&reach, &cross);
    }
    return reach;
}

CPoint CFODrawShape::OwnToCanvas(const CPoint& pt) const
{
    return m_pMatrix ? CPoint(m_pMatrix->ChangeValue(pt)) : pt;
}

CPoint CFODrawShape::CanvasToOwn(const CPoint& pt) const
{
    return m_pMatrix ? CPoint(m_pMatrix->ChangeValueBack(pt)) : pt;
}

void CFODrawShape::DoGenPoints(CArray<CPoint, CPoint>& points) const
{
    // The array is resized to the outline's count and filled with canvas points.
    points.SetSize(INT_PTR(m_aPoints.size()));
    for (size_t i = 0; i < m_aPoints.size(); ++i)
        points[INT_PTR(i)] = OwnToCanvas(m_aPoints[i]);
}

void CFODrawShape::SetMatrixData(const CFOMatrix* pMatrix)
{
    // A null or identity matrix is dropped. The bound is rebuilt either way.
    if (!pMatrix || pMatrix->IsIdentity())
        m_pMatrix.reset();
    else
        m_pMatrix = std::make_unique<CFOMatrix>(*pMatrix);
    UpdatePosition();
}

void CFODrawShape::TransformPoints(const CFOMatrix& m)
{
    // Own points, track points and both anchors all move alike. The stored matrix is left alone,
    // and the bound is not rebuilt here.
    for (CPoint& pt : m_aPoints)
        pt = m.ChangeValue(pt);
    for (CPoint& pt : m_aTrackPoints)
        pt = m.ChangeValue(pt);
    m_ptAnchor = m.ChangeValue(m_ptAnchor);
    m_ptTrackAnchor = m.ChangeValue(m_ptTrackAnchor);
}

void CFODrawShape::FitPointsToRect(const CRect& rc)
{
    // Scales the own bound onto rc by x' = rc.left + (x - own.left) * sx, and the same for y.
    // Example: own 0,0,10,10 into 100,50,120,70 gives sx 2 and sy 2 and maps (10,10) to (120,70).
    // A side of zero size keeps scale 1.
    const CRect own = GetOwnRect();
    const double sx = own.Width() ? double(rc.Width()) / own.Width() : 1.0;
    const double sy = own.Height() ? double(rc.Height()) / own.Height() : 1.0;
    CFOMatrix m(sx, 0, 0, sy, rc.left - own.left * sx, rc.top - own.top * sy);
    TransformPoints(m);
}

void CFODrawShape::OffsetShape(CSize offset)
{
    const CRect old = GetMaxRect();
    // With a matrix only its translation moves and the own points keep their values; without one
    // the points themselves move.
    if (m_pMatrix)
        m_pMatrix->Translate(offset.cx, offset.cy);
    else
        TransformPoints(CFOMatrix(1, 0, 0, 1, offset.cx, offset.cy));
    UpdateComp();
    NotifyChanged(&old);
}

void CFODrawShape::PositionShape(const CRect& rcTarget)
{
    // Maps the current canvas bound onto the normalised target with the same scale and shift as
    // FitPointsToRect. A shape with a matrix has the transform combined into it through Then,
    // leaving its own points as they are. m_rcPrev keeps the reach before the move.
    CRect rc = rcTarget;
    rc.NormalizeRect();
    const CRect cur = GetDrawRect();
    const CRect old = GetMaxRect();
    m_rcPrev = old;
    const double sx = cur.Width() ? double(rc.Width()) / cur.Width() : 1.0;
    const double sy = cur.Height() ? double(rc.Height()) / cur.Height() : 1.0;
    const CFOMatrix t(sx, 0, 0, sy, rc.left - cur.left * sx, rc.top - cur.top * sy);
    if (m_pMatrix)
        *m_pMatrix = m_pMatrix->Then(t);
    else
        TransformPoints(t);
    UpdateComp();
    NotifyChanged(&old);
}

void CFODrawShape::RotateShape(int nAngle, double x, double y)
{
    // The angle is in whole degrees; a multiple of 360 changes nothing and returns before any
    // notice.
    if (nAngle % 360 == 0)
        return;
    const CRect old = GetMaxRect();
    const CFOMatrix r = CFOMatrix::Rotation(nAngle, x, y);
    const CFOMatrix m = m_pMatrix ? m_pMatrix->Then(r) : r;
    // fmod keeps the sign, so the stored angle lies strictly between -360 and 360.
    m_dRotateAngle = std::fmod(m_dRotateAngle + nAngle, 360.0);
    // A turn that brings the matrix back to identity drops it.
    if (m.IsIdentity())
        m_pMatrix.reset();
    else
        m_pMatrix = std::make_unique<CFOMatrix>(m);
    UpdateComp();
    NotifyChanged(&old);
}

void CFODrawShape::RotateTrackShape(int nAngle, double x, double y)
{
    // Only track points move, each own point mapped to the canvas and then turned about x, y. The
    // shape, its matrix and its bound stay unchanged.
    const CFOMatrix r = CFOMatrix::Rotation(nAngle, x, y);
    m_aTrackPoints.resize(m_aPoints.size());
    for (size_t i = 0; i < m_aPoints.size(); ++i)
        m_aTrackPoints[i] = r.ChangeValue(OwnToCanvas(m_aPoints[i]));
}

BOOL CFODrawShape::PtInShape(CPoint point) const
{
    // With fewer than three points there is no area to test, and the canvas bound stands in.
    if (m_aPoints.size() < 3)
        return GetDrawRect().PtInRect(point);
    // The canvas point is taken back into own coordinates, so the test runs against the outline as
    // stored.
    const CPoint own = CanvasToOwn(point);
    return FOPSimplePolygon(m_aPoints.data(), int(m_aPoints.size())).IsInside(own);
}

void CFODrawShape::GetPathSimplePolygon(FOPSimpleCompositePolygon& polygon) const
{
    // The outline goes in as one polygon of canvas points.
    FOPSimplePolygon p;
    for (const CPoint& pt : m_aPoints)
        p.Add(OwnToCanvas(pt));
    polygon.Append(p);
}

void CFODrawShape::UpdatePosition()
{
    m_rcPosition = BoundOf(m_aPoints, m_pMatrix.get());
}

void CFODrawShape::UpdateComp()
{
    // GeometryUpdated sets m_rcPosition from the own points. UpdatePosition then overwrites it
    // with the mapped bound, so the matrix counts whatever a subclass's GeometryUpdated leaves
    // there.
    CFOArea area;
    GeometryUpdated(&area);
    UpdatePosition();
}

void CFODrawShape::GeometryUpdated(CFOArea* pArea)
{
    if (!pArea)
        return;
    pArea->SetPoints(m_aPoints.data(), int(m_aPoints.size()));
    m_rcPosition = pArea->GetBoundingRect();
}

// Anchors and handles

int CFODrawShape::OffsetAnchorPoint(CPoint)
{
    // The base shape has no anchor points: each of these anchor methods returns 0 and changes
    // nothing.
    return 0;
}
int CFODrawShape::TrackOffsetAnchorPoint(CPoint)
{
    return 0;
}
int CFODrawShape::OffsetExtAnchorPoint(CPoint)
{
    return 0;
}
int CFODrawShape::TrackOffsetExtAnchorPoint(CPoint)
{
    return 0;
}
int CFODrawShape::OffsetThirdAnchorPoint(CPoint)
{
    return 0;
}
int CFODrawShape::TrackOffsetThirdAnchorPoint(CPoint)
{
    return 0;
}
int CFODrawShape::OffsetFourAnchorPoint(CPoint)
{
    return 0;
}
int CFODrawShape::TrackOffsetFourAnchorPoint(CPoint)
{
    return 0;
}
int CFODrawShape::OffsetFiveAnchorPoint(CPoint)
{
    return 0;
}
int CFODrawShape::TrackOffsetFiveAnchorPoint(CPoint)
{
    return 0;
}

void CFODrawShape::GetNormalSpotLocation(CFOPHandleList& list)
{
    // Handles come from the shared visual proxy, built on the snap rectangle and the shape type.
    CFOPVisualProxy::GetInstance()->GenNormalHandles(list, GetSnapRect(), GetType(), 0, 0);
}

void CFODrawShape::GetPlusSpotLocation(CFOPHandleList&) {}

void CFODrawShape::SetCurrentValue(double dValue)
{
    // A real, finite value ends the wait for a value. FO_NO_VALUE, NaN or an infinity leaves the
    // flag as it was.
    if (dValue != FO_NO_VALUE && std::isfinite(dValue))
        m_bAwaitingValue = FALSE;
    SetAndNotify(m_dCurrentValue, dValue);
}

double CFODrawShape::GetValueFraction() const
{
    const double v = GetCurrentValue();
    // An infinity stands past its end as a huge value does; NaN leaves the fill undrawn.
    if (v == FO_NO_VALUE || std::isnan(v) || m_dMaxValue == m_dMinValue)
        return 0.0;
    // Maps the value onto min to max as 0 to 1, clamped at both ends. Example: min 0, max 200 and
    // value 50 give 0.25. A reversed range works too: min 100, max 0 and value 25 give 0.75.
    const double f = (v - m_dMinValue) / (m_dMaxValue - m_dMinValue);
    // A NaN quotient, as infinite limits can give, becomes 1 when the value is above the maximum
    // and 0 otherwise.
    return std::isnan(f) ? (v > m_dMaxValue ? 1.0 : 0.0) : std::clamp(f, 0.0, 1.0);
}

// States

int CFODrawShape::GetStateList(CStringArray& list) const
{
    CStringArray records;
    // Records are separated by "@", and a state's name is what comes before the first "$".
    // Example: "Open$1@Shut" adds "Open" and "Shut". The list is appended to, not cleared, and the
    // count added is returned.
    FOStringToStringArray(m_strStateString, L"@", records);
    int count = 0;
    for (INT_PTR i = 0; i < records.GetSize(); ++i)
    {
        const CString& record = records[i];
        const int at = record.Find(L'$');
        list.Add(at < 0 ? record : record.Left(at));
        ++count;
    }
    return count;
}

int CFODrawShape::GetEventType() const
{
    int type = 0;
    // 0 when neither a field nor the property list holds an event type.
    return GetPropIntValue(type, FO_PROP_EVENT_TYPE) ? type : 0;
}

CString CFODrawShape::GetEventString() const
{
    CString text;
    GetPropStringValue(text, FO_PROP_EVENT_STRING);
    return text;
}

void CFODrawShape::SaveCurrentData()
{
    // Only the fill and pattern colours are kept.
    m_crSavedBk = m_crBk;
    m_crSavedPattern = m_crPattern;
    m_bDataSaved = TRUE;
}

void CFODrawShape::RestoreCurrentData()
{
    if (!m_bDataSaved)
        return;
    // The flag is cleared first, so a second call does nothing. The colours go back through their
    // setters.
    m_bDataSaved = FALSE;
    SetBkColor(m_crSavedBk);
    SetPatternColor(m_crSavedPattern);
}

// Ports

CFOPortShape* CFODrawShape::CreateDefaultPort(double fx, double fy)
{
    // The shape owns the port. The pointer returned stays valid when more ports are added, because
    // each port lives in its own allocation; it stays valid until the ports are cleared or the
    // shape is destroyed.
    auto port = std::make_unique<CFOPortShape>(fx, fy);
    port->SetOwner(this);
    m_aPorts.push_back(std::move(port));
    return m_aPorts.back().get();
}

void CFODrawShape::RemoveAllPorts()
{
    m_aPorts.clear();
}

CFOPortShape* CFODrawShape::GetPort(int i) const
{
    // An index out of range gives null.
    if (i < 0 || size_t(i) >= m_aPorts.size())
        return nullptr;
    return m_aPorts[size_t(i)].get();
}

// Properties

void CFODrawShape::AddNewProperty(const CFOBaseProperties* pProp)
{
    // A null property is ignored.
    if (pProp)
        m_props.Add(*pProp);
}

BOOL CFODrawShape::GetPropBoolValue(BOOL& bValue, int nPropId) const
{
    FO_VALUE v;
    if (!GetPropValue(v, nPropId))
        return FALSE;
    // A string counts as true when it is not empty, and any other type when its number is nonzero.
    // Like the getters below, it leaves the output untouched and returns FALSE when no field or
    // property has the id.
    bValue = v.m_nValueType == FO_VALUE_STRING ? !v.m_strValue.IsEmpty() : v.GetAsDouble() != 0.0;
    return TRUE;
}

BOOL CFODrawShape::GetPropIntValue(int& nValue, int nPropId) const
{
    FO_VALUE v;
    if (!GetPropValue(v, nPropId))
        return FALSE;
    // A value that is not an int is rounded half away from zero: 2.5 gives 3.
    nValue = v.m_nValueType == FO_VALUE_INT ? v.m_nValue : CFODrawHelper::RoundValue(v.GetAsDouble());
    return TRUE;
}

BOOL CFODrawShape::GetPropFloatValue(float& fValue, int nPropId) const
{
    FO_VALUE v;
    if (!GetPropValue(v, nPropId))
        return FALSE;
    fValue = v.m_nValueType == FO_VALUE_FLOAT ? v.m_fValue : float(v.GetAsDouble());
    return TRUE;
}

BOOL CFODrawShape::GetPropDoubleValue(double& dValue, int nPropId) const
{
    FO_VALUE v;
    if (!GetPropValue(v, nPropId))
        return FALSE;
    dValue = v.GetAsDouble();
    return TRUE;
}

BOOL CFODrawShape::GetPropDWordValue(DWORD& dwValue, int nPropId) const
{
    FO_VALUE v;
    if (!GetPropValue(v, nPropId))
        return FALSE;
    dwValue =
        v.m_nValueType == FO_VALUE_DWORD ? v.m_dwValue : DWORD(CFODrawHelper::RoundValue(v.GetAsDouble()));
    return TRUE;
}

BOOL CFODrawShape::GetPropStringValue(CString& strValue, int nPropId) const
{
    FO_VALUE v;
    if (!GetPropValue(v, nPropId))
        return FALSE;
    strValue = v.GetAsString();
    return TRUE;
}

BOOL CFODrawShape::GetPropColorValue(COLORREF& crValue, int nPropId) const
{
    FO_VALUE v;
    if (!GetPropValue(v, nPropId))
        return FALSE;
    switch (v.m_nValueType)
    {
    case FO_VALUE_COLOR:
        crValue = v.m_crValue;
        break;
    case FO_VALUE_DWORD:
        crValue = v.m_dwValue;
        break;
    case FO_VALUE_INT:
        // An int's bits are taken as the colour; other types are rounded first.
        crValue = COLORREF(v.m_nValue);
        break;
    default:
        crValue = COLORREF(CFODrawHelper::RoundValue(v.GetAsDouble()));
        break;
    }
    return TRUE;
}

void CFODrawShape::PutPropValue(int nPropId, const FO_VALUE& value)
{
    // Named fields come first: an id that PutFieldValue handles goes to its setter and never into
    // the property list.
    if (PutFieldValue(nPropId, value))
        return;
    // Otherwise the value replaces an existing entry or is added as a new one. Then the hook gets
    // the stored entry and the owner is told.
    if (!m_props.PutValue(nPropId, value))
        m_props.Add(CFOValueProperties(nPropId, value));
    OnPropertyChange(nPropId, m_props.Find(nPropId));
    NotifyChanged();
}

void CFODrawShape::OnPropertyChange(int, CFOBaseProperties*) {}

void CFODrawShape::SetMinValue(double d)
{
    // An unchanged limit returns without notice. The hook gets null because the limit lives in a
    // field, not in the list.
    if (m_dMinValue == d)
        return;
    m_dMinValue = d;
    OnPropertyChange(FO_PROP_MIN_VALUE, nullptr);
    NotifyChanged();
}

void CFODrawShape::SetMaxValue(double d)
{
    if (m_dMaxValue == d)
        return;
    m_dMaxValue = d;
    OnPropertyChange(FO_PROP_MAX_VALUE, nullptr);
    NotifyChanged();
}

void CFODrawShape::SetStateType(const CString& str)
{
    if (m_strStateType == str)
        return;
    // The designed state is kept before a running shape leaves it.
    const BOOL running = FOIsShapeRunning(this);
    if (running)
        FOKeepDesignLook(this);
    m_strStateType = str;
    NotifyChanged();
    // The running look is rebuilt only after the new type is stored.
    if (running)
        FORefreshShapeState(this);
}

void CFODrawShape::DoSubMenuChange(const int&, const CString& strState)
{
    SetStateType(strState);
}

// Drawing

void CFODrawShape::OnDraw(CDC* pDC)
{
    // Drawing order is shadow, then the body (3D or flat), then ports, then the blink frame on
    // top. An invisible shape draws nothing.
    if (!pDC || !m_bVisible)
        return;
    QPainter* painter = pDC->GetPainter();
    const qreal opacity = painter ? painter->opacity() : 1.0;
    // The matrix is applied after SaveDC, so RestoreDC takes it off again. Painter opacity is put
    // back separately at the end.
    const int saved = pDC->SaveDC();
    PrepareDC(pDC);
    // Example: transparency 51 at full opacity draws at (255 - 51) / 255 = 0.8.
    if (painter && m_nTransparentValue > 0)
        painter->setOpacity(opacity * (255 - m_nTransparentValue) / 255.0);
    if (m_bShadow)
        OnDrawShadow(pDC);
    if (m_b3DLook)
        OnDraw3d(pDC);
    else
        OnDrawFlat(pDC);
    if (m_bShowPorts)
        OnDrawPorts(pDC, TRUE);
    if (m_bBlinkMark && !ShowsBkColor())
        DrawBlinkMark(pDC);
    ClearDC(pDC);
    pDC->RestoreDC(saved);
    if (painter)
        painter->setOpacity(opacity);
}

void CFODrawShape::SetBlinkMark(BOOL bMark)
{
    if (m_bBlinkMark == bMark)
        return;
    // The frame widens the reach of a turned shape: a mark taken away is cleared where it stood.
    const CRect old = GetMaxRect();
    m_bBlinkMark = bMark;
    NotifyChanged(&old);
}

BOOL CFODrawShape::ShowsBkColor() const
{
    return m_nBrushType != FO_BRUSH_NONE;
}

void CFODrawShape::DrawBlinkMark(CDC* pDC) const
{
    // Inside the shape's box, so that a redraw of the shape covers it; drawn under the shape's
    // matrix, so in its own coordinates.
    const CRect rc = GetOwnRect();
    // Four bands in the fill colour. The width is the mark width, capped at a quarter of the
    // smaller side and never below 1. Example: a box 20 by 12 gives a width of at most 3.
    const int w = std::max(1, std::min({int(kBlinkMarkWidth), int(rc.Width() / 4), int(rc.Height() / 4)}));
    pDC->FillSolidRect(rc.left, rc.top, rc.Width(), w, m_crBk);
    pDC->FillSolidRect(rc.left, rc.bottom - w, rc.Width(), w, m_crBk);
    pDC->FillSolidRect(rc.left, rc.top, w, rc.Height(), m_crBk);
    pDC->FillSolidRect(rc.right - w, rc.top, w, rc.Height(), m_crBk);
}

void CFODrawShape::PrepareDC(CDC* pDC)
{
    if (!pDC || !m_pMatrix)
        return;
    pDC->SetGraphicsMode(GM_ADVANCED);
    const XFORM x = {FLOAT(m_pMatrix->m_11), FLOAT(m_pMatrix->m_12), FLOAT(m_pMatrix->m_21),
                     FLOAT(m_pMatrix->m_22), FLOAT(m_pMatrix->m_dx), FLOAT(m_pMatrix->m_dy)};
    // Left-multiplying applies the shape's matrix before the DC's current transform, so own points
    // pass through the shape first and then through the view.
    pDC->ModifyWorldTransform(&x, MWT_LEFTMULTIPLY);
}

void CFODrawShape::ClearDC(CDC*) {}

void CFODrawShape::OnDrawShadow(CDC* pDC)
{
    // Drawn in own coordinates under the matrix, so the shadow offset turns with the shape.
    if (m_aPoints.size() >= 3)
        FillShadowPoly(pDC, m_aPoints.data(), int(m_aPoints.size()));
}

void CFODrawShape::OnDrawFlat(CDC*) {}

void CFODrawShape::OnDraw3d(CDC*) {}

void CFODrawShape::OnDrawPorts(CDC* pDC, BOOL bShow)
{
    if (!pDC || !bShow || m_aPorts.empty())
        return;
    const CRect rc = GetOwnRect();
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* old = pDC->SelectObject(&pen);
    for (const auto& port : m_aPorts)
    {
        // Kept clear of the int limits: the cross reaches four pixels beyond the port.
        const int x = std::clamp(CFODrawHelper::RoundValue(rc.left + port->GetFractionX() * rc.Width()),
                                 INT_MIN + 8, INT_MAX - 8);
        const int y = std::clamp(CFODrawHelper::RoundValue(rc.top + port->GetFractionY() * rc.Height()),
                                 INT_MIN + 8, INT_MAX - 8);
        // Each port draws an X of two one-pixel diagonals. The lines run from -3 to +4 because
        // LineTo leaves out its end point. The previous pen is selected back afterwards.
        pDC->MoveTo(x - 3, y - 3);
        pDC->LineTo(x + 4, y + 4);
        pDC->MoveTo(x + 3, y - 3);
        pDC->LineTo(x - 4, y + 4);
    }
    pDC->SelectObject(old);
}

void CFODrawShape::OnDrawTrackCustom(CDC* pDC)
{
    if (!pDC || m_aTrackPoints.size() < 2)
        return;
    std::vector<CPoint> pts = m_aTrackPoints;
    // The first point is repeated to close the outline.
    pts.push_back(pts.front());
    pDC->Polyline(pts.data(), int(pts.size()));
}

void CFODrawShape::DoDrawVisioOrderLine(CDC* pDC)
{
    if (!pDC)
        return;
    CArray<CPoint, CPoint> points;
    DoGenPoints(points);
    if (points.GetSize() < 2)
        return;
    // Canvas points from DoGenPoints, closed back to the first. The main object gets its own pen,
    // and the old pen is selected back.
    CPen* old = pDC->SelectObject(IsMainObj() ? &gfxData.m_penMainOrderLine : &gfxData.m_penOrderLine);
    std::vector<CPoint> pts(points.GetData(), points.GetData() + points.GetSize());
    pts.push_back(pts.front());
    pDC->Polyline(pts.data(), int(pts.size()));
    pDC->SelectObject(old);
}

void CFODrawShape::FillPoly(CDC* pDC, const POINT* points, int nCount, COLORREF crBk, COLORREF crPattern,
                            int nBrushType)
{
    CFODrawHelper::FillPoly(pDC, points, nCount, crBk, crPattern, nBrushType);
}

void CFODrawShape::FillShadowPoly(CDC* pDC, const POINT* points, int nCount)
{
    if (!pDC || !points || nCount < 3)
        return;
    // The points are copied before shifting, so the caller's outline is untouched. The shadow
    // colour fills with a solid brush.
    std::vector<CPoint> shadow(points, points + nCount);
    for (CPoint& pt : shadow)
        pt.Offset(m_szShadow);
    CFODrawHelper::FillPoly(pDC, shadow.data(), nCount, m_crShadow, m_crShadow, FO_BRUSH_SOLID);
}

CPen* CFODrawShape::SelectLinePen(CDC* pDC, CPen& pen) const
{
    const int style = CFODrawHelper::PenStyleToGdi(m_nPenStyle);
    // Either null setting gives an invisible pen, whatever the width.
    if (m_bNullPen || m_nPenStyle == FO_PEN_NONE)
    {
        pen.CreatePen(PS_NULL, 1, m_crLine);
    }
    else if (m_nLineWidth > 1 && style != PS_SOLID)
    {
        // A plain pen wider than a pixel draws solid; a dashed wide line keeps its dashes with a
        // geometric pen, flat-ended so that the gaps stay open.
        const LOGBRUSH brush = {BS_SOLID, m_crLine, 0};
        pen.CreatePen(PS_GEOMETRIC | style | PS_ENDCAP_FLAT | PS_JOIN_ROUND, m_nLineWidth, &brush);
    }
    else
    {
        // A one-pixel pen of any style, or a solid pen of any width.
        pen.CreatePen(style, m_nLineWidth, m_crLine);
    }
    // Returns the pen selected before, for the caller to select back; pen must outlive its
    // selection.
    return pDC->SelectObject(&pen);
}

void CFODrawShape::DrawCaptionText(CDC* pDC, const CRect& rc, const CString& text, BOOL bKeepInside) const
{
    if (!pDC || text.IsEmpty())
        return;
    CFont font;
    // The point size is clamped to 1 to 500 and given in tenths, as CreatePointFont takes it. The
    // LOGFONT of that font then gets the shape's weight and style, and a new font is made from it.
    font.CreatePointFont(std::clamp(m_nPointSize, 1, 500) * 10,
                         m_strFaceName.IsEmpty() ? nullptr : m_strFaceName.GetString());
    LOGFONT lf;
    font.GetLogFont(&lf);
    lf.lfWeight = m_nWeight;
    lf.lfItalic = m_bItalic ? 1 : 0;
    lf.lfUnderline = m_bUnderline ? 1 : 0;
    lf.lfStrikeOut = m_bStrikeout ? 1 : 0;
    font.CreateFontIndirect(&lf);
    CFont* oldFont = pDC->SelectObject(&font);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(m_crFont);
    const UINT horz = GetTextAlignFlags() & (DT_LEFT | DT_CENTER | DT_RIGHT);
    // A box of no width has nothing to wrap within: measured and drawn as the lines it holds.
    const UINT wrap = rc.Width() > 0 ? DT_WORDBREAK : 0;
    CRect box = rc;
    CRect calc = rc;
    // DT_CALCRECT only measures: calc gets the wrapped text's extent, height its height, and
    // nothing is drawn.
    const int height = pDC->DrawText(text, &calc, horz | wrap | DT_NOPREFIX | DT_CALCRECT);
    // Kept inside: text that fits is placed vertically by hand from the measured height and drawn
    // clipped to the box. Text that does not fit goes to AfxDrawFitText on one line.
    if (bKeepInside)
    {
        CRect box = rc;
        if (height <= rc.Height() && calc.Width() <= rc.Width())
        {
            // Example: box height 40, text height 16, centred: the top moves down by 12.
            if (GetTextAlignment(FO_PROP_TEXT_VALIGN) == 2)
                box.top = rc.bottom - height;
            else if (GetTextAlignment(FO_PROP_TEXT_VALIGN) != 0)
                box.top += (rc.Height() - height) / 2;
            pDC->DrawText(text, &box, horz | wrap | DT_NOPREFIX);
        }
        else
        {
            // On one line: the whole value, smaller where it must be, or a sign that it does not fit.
            AfxDrawFitText(pDC, text, box, GetTextAlignFlags());
        }
        // Nothing reaches past the shape now; a text that did before was covered by the redraw
        // that brought this one.
        m_rcTextSpill.SetRectEmpty();
        pDC->SetTextColor(oldColor);
        pDC->SetBkMode(oldMode);
        pDC->SelectObject(oldFont);
        return;
    }
    // Otherwise the text may run past the box (DT_NOCLIP). Its drawn extent is placed by the same
    // alignment and recorded, so that GetMaxRect covers the overflow.
    switch (GetTextAlignment(FO_PROP_TEXT_VALIGN))
    {
    case 0:
        break;
    case 2:
        box.top = rc.bottom - height;
        break;
    default:
        box.top += (rc.Height() - height) / 2;
        break;
    }
    pDC->DrawText(text, &box, horz | wrap | DT_NOPREFIX | DT_NOCLIP);
    // Centred by default. Example: a box 0 to 100 with text 60 wide gives left 20; left and right
    // alignment use the box's edges.
    int left = rc.CenterPoint().x - calc.Width() / 2;
    if (horz == DT_LEFT)
        left = rc.left;
    else if (horz == DT_RIGHT)
        left = rc.right - calc.Width();
    NoteTextExtent(rc, CRect(left, box.top, left + calc.Width() + 1, box.top + height), text);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(oldFont);
}

int CFODrawShape::GetTextAlignment(int nPropId) const
{
    DWORD value = 0;
    // A stored value above 2 is ignored in favour of the default, so the result can index the
    // three-entry tables of GetTextAlignFlags.
    if (GetPropDWordValue(value, nPropId) && value <= 2)
        return int(value);
    return GetDefaultTextAlignment(nPropId);
}

int CFODrawShape::GetDefaultTextAlignment(int) const
{
    return 1;
}

BOOL CFODrawShape::GetDrawnPropValue(FO_VALUE& value, int nPropId) const
{
    // The alignment ids have a value even when none is stored: the default then.
    if (GetPropValue(value, nPropId))
        return TRUE;
    if (nPropId != FO_PROP_TEXT_HALIGN && nPropId != FO_PROP_TEXT_VALIGN)
        return FALSE;
    value = FO_VALUE::MakeDWord(DWORD(GetTextAlignment(nPropId)));
    return TRUE;
}

UINT CFODrawShape::GetTextAlignFlags() const
{
    static const UINT horz[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    static const UINT vert[] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
    return horz[GetTextAlignment(FO_PROP_TEXT_HALIGN)] | vert[GetTextAlignment(FO_PROP_TEXT_VALIGN)];
}

void CFODrawShape::NoteTextExtent(const CRect& rcShape, const CRect& rcText, const CString& text) const
{
    // A glyph's overhang and antialiasing reach a little past its advance.
    CRect drawn = rcText;
    drawn.InflateRect(3, 2);
    const CRect old = GetMaxRect();
    CRect spill;
    // Measured in the shape's own coordinates, kept in the canvas's, where the reach is.
    if (drawn.left < rcShape.left || drawn.top < rcShape.top || drawn.right > rcShape.right ||
        drawn.bottom > rcShape.bottom)
        spill = GetOwnBoundOnCanvas(drawn);
    // An empty spill means the text stays within the shape.
    m_rcTextSpill = spill;
    // A text that now reaches further than the region being painted shows whole on the next paint;
    // told once per text, so that painters measuring differently do not repaint each other forever.
    const CRect now = GetMaxRect();
    CRect grown;
    grown.UnionRect(&old, &now);
    // m_strSpillTold holds the last text reported, so a text already reported is not reported
    // again even if its reach grows.
    if (grown != old && text != m_strSpillTold && m_pOwner)
    {
        m_strSpillTold = text;
        m_pOwner->OnShapeChanged(const_cast<CFODrawShape*>(this), &old);
    }
}

// Mouse

BOOL CFODrawShape::OnLButtonDown(UINT, CPoint)
{
    // The base shape handles no mouse input: each of these mouse handlers returns FALSE.
    return FALSE;
}
BOOL CFODrawShape::OnLButtonUp(UINT, CPoint)
{
    return FALSE;
}
BOOL CFODrawShape::OnLButtonDblClk(UINT, CPoint)
{
    return FALSE;
}
BOOL CFODrawShape::OnRButtonDown(UINT, CPoint)
{
    return FALSE;
}
BOOL CFODrawShape::OnRButtonUp(UINT, CPoint)
{
    return FALSE;
}
BOOL CFODrawShape::OnMouseMove(UINT, CPoint)
{
    return FALSE;
}

// Timers and redraw

int CFODrawShape::RegisterTimerEvent(CFODrawShape* pShape, int nPeriod)
{
    // The window set on the shape comes first, then the owner's timer window. The timer may be for
    // a shape other than this one.
    CWnd* wnd = m_pParentWnd;
    if (!wnd && m_pOwner)
        wnd = m_pOwner->GetTimerWnd();
    return FORegisterShapeTimer(wnd, pShape, nPeriod);
}

void CFODrawShape::UnregisterTimerEvent(int nTimerId)
{
    FOUnregisterShapeTimer(nTimerId);
}

void CFODrawShape::OnTimer(int) {}

void CFODrawShape::UpdateControl()
{
    // Without an owner nothing is invalidated, here or in InvalRect.
    if (m_pOwner)
        m_pOwner->InvalidateShape(this);
}

void CFODrawShape::InvalRect(const CRect& rc)
{
    if (m_pOwner)
        m_pOwner->InvalidateRect(rc);
}

// Shape files

CFile* CFODrawShape::GetFile(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    return AfxOpenFile(lpszFileName, nOpenFlags, pError);
}

void CFODrawShape::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    AfxReleaseFile(pFile, bAbort);
}

BOOL CFODrawShape::SaveDocument(LPCWSTR lpszPathName)
{
    // The file holds this shape's record alone.
    return AfxSaveArchiveFile(lpszPathName, [this](CArchive& ar) { Serialize(ar); });
}

BOOL CFODrawShape::OpenDocument(LPCWSTR lpszPathName)
{
    return AfxLoadArchiveFile(
        lpszPathName, [this](CArchive& ar) { Serialize(ar); }, afxLoadEmptyAsNothing);
}

// Record

void CFODrawShape::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // Fields go out and come back in one fixed order. Changing either branch means changing
        // the other and the version.
        ar << kShapeVersion;
        ar << m_nType << m_strObjectName << m_strCaption;
        ar.WriteCount(m_aPoints.size());
        for (const CPoint& pt : m_aPoints)
            ar << int(pt.x) << int(pt.y);
        ar << BYTE(m_pMatrix ? 1 : 0);
        if (m_pMatrix)
            m_pMatrix->Serialize(ar);
        ar << m_dRotateAngle;
        // What is saved is the designed look, never what a running screen made of it.
        const FOShapeLook look = m_pDesignLook ? *m_pDesignLook : FOGetShapeLook(this);
        ar << look.crLine << look.crBk << look.crPattern << look.crFont << m_crShadow;
        ar << look.nLineWidth << m_nPenStyle << look.nBrushType;
        // The shadow offset is written as two ints.
        ar << m_bNullPen << m_bTransparent << m_nTransparentValue << m_bShadow << int(m_szShadow.cx)
           << int(m_szShadow.cy) << m_b3DLook;
        ar << m_strFaceName << m_nPointSize << m_nWeight << m_bItalic << m_bUnderline << m_bStrikeout;
        ar << m_dMinValue << m_dMaxValue << m_dCurrentValue << m_strCurrentText;
        ar << m_strKey1 << m_strKey2 << m_strKey3;
        ar << m_strStateString << look.strStateType << m_strValueChangeScript;
        ar << look.bVisible << m_bResizeProtect << m_bRotateProtect << m_bPolyObject << m_bShowPorts;
        m_props.Serialize(ar);
        // The port count comes first, then each port's own record.
        ar.WriteCount(m_aPorts.size());
        for (const auto& port : m_aPorts)
            FOWriteOwnedObject(ar, *port);
        return;
    }

    int version = 0;
    ar >> version;
    // Only versions 1 to kShapeVersion load; any other aborts.
    if (version < 1 || version > kShapeVersion)
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    ar >> m_nType >> m_strObjectName >> m_strCaption;
    // As with the ports below, the count is checked against a least size per item, here two ints
    // per point.
    const DWORD_PTR nPoints = ar.ReadCount(8);
    std::vector<CPoint> points(nPoints);
    for (CPoint& pt : points)
    {
        pt.x = ReadCoord(ar);
        pt.y = ReadCoord(ar);
    }
    // The points go into a local vector first and are swapped in only when all are in range, so a
    // bad coordinate leaves the old point list in place.
    m_aPoints.swap(points);
    m_aTrackPoints = m_aPoints;
    BYTE hasMatrix = 0;
    ar >> hasMatrix;
    if (hasMatrix)
    {
        CFOMatrix m;
        m.Serialize(ar);
        // The turned outline must stay within the coordinates the rest of the code can handle.
        for (const CPoint& pt : m_aPoints)
        {
            double x = pt.x, y = pt.y;
            m.ChangeValue(x, y);
            // A mapped point may reach twice kMaxCoord; beyond that the load aborts.
            if (std::fabs(x) > 2.0 * kMaxCoord || std::fabs(y) > 2.0 * kMaxCoord)
                AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
        }
        m_pMatrix = std::make_unique<CFOMatrix>(m);
    }
    else
    {
        m_pMatrix.reset();
    }
    ar >> m_dRotateAngle;
    m_dRotateAngle = Finite(m_dRotateAngle, 0.0);
    ar >> m_crLine >> m_crBk >> m_crPattern >> m_crFont >> m_crShadow;
    ar >> m_nLineWidth >> m_nPenStyle >> m_nBrushType;
    // Line width, font size and weight are clamped to the ranges the drawing code uses.
    m_nLineWidth = std::clamp(m_nLineWidth, 0, 1000);
    int sx = 0, sy = 0;
    ar >> m_bNullPen >> m_bTransparent >> m_nTransparentValue >> m_bShadow >> sx >> sy >> m_b3DLook;
    SetTransparentValue(m_nTransparentValue);
    // Clamped per axis to ±kShadowReach, as SetShadowOffset does.
    m_szShadow = CSize(std::clamp(sx, -int(kShadowReach), int(kShadowReach)),
                       std::clamp(sy, -int(kShadowReach), int(kShadowReach)));
    ar >> m_strFaceName >> m_nPointSize >> m_nWeight >> m_bItalic >> m_bUnderline >> m_bStrikeout;
    m_nPointSize = std::clamp(m_nPointSize, 1, 500);
    m_nWeight = std::clamp(m_nWeight, 0, 1000);
    ar >> m_dMinValue >> m_dMaxValue >> m_dCurrentValue >> m_strCurrentText;
    m_dMinValue = Finite(m_dMinValue, 0.0);
    m_dMaxValue = Finite(m_dMaxValue, 100.0);
    // A non-finite current value loads as FO_NO_VALUE.
    m_dCurrentValue = Finite(m_dCurrentValue, FO_NO_VALUE);
    CString key3;
    ar >> m_strKey1 >> m_strKey2 >> key3;
    // Key 3 goes through its setter, so the normalised key is rebuilt.
    SetKeyId3(key3);
    ar >> m_strStateString >> m_strStateType >> m_strValueChangeScript;
    ar >> m_bVisible >> m_bResizeProtect >> m_bRotateProtect >> m_bPolyObject >> m_bShowPorts;
    m_props.Serialize(ar);
    // A port record takes its class tag, version and two doubles at least.
    const DWORD_PTR nPorts = ar.ReadCount(22);
    m_aPorts.clear();
    for (DWORD_PTR i = 0; i < nPorts; ++i)
    {
        std::unique_ptr<CFOPortShape> port(
            static_cast<CFOPortShape*>(FOReadOwnedObject(ar, RUNTIME_CLASS(CFOPortShape))));
        // Each port read is pointed at this shape.
        port->SetOwner(this);
        m_aPorts.push_back(std::move(port));
    }
    // The bound is rebuilt last, from the points and matrix just read.
    UpdatePosition();
}

// Fields by property id

BOOL CFODrawShape::GetPropValue(FO_VALUE& value, int nPropId) const
{
    // Fields come first and then the list, so an id held by a field never reads the list.
    return GetFieldValue(value, nPropId) || m_props.GetValue(value, nPropId);
}

BOOL CFODrawShape::GetFieldValue(FO_VALUE& value, int nPropId) const
{
    // An id outside this list returns FALSE and leaves value as it was.
    switch (nPropId)
    {
    case FO_PROP_NAME:
        value = FO_VALUE::MakeString(m_strObjectName);
        return TRUE;
    case FO_PROP_CAPTION:
        value = FO_VALUE::MakeString(m_strCaption);
        return TRUE;
    case FO_PROP_KEY1:
        value = FO_VALUE::MakeString(m_strKey1);
        return TRUE;
    case FO_PROP_KEY2:
        value = FO_VALUE::MakeString(m_strKey2);
        return TRUE;
    case FO_PROP_KEY3:
        value = FO_VALUE::MakeString(m_strKey3);
        return TRUE;
    case FO_PROP_FACE_NAME:
        value = FO_VALUE::MakeString(m_strFaceName);
        return TRUE;
    case FO_PROP_POINT_SIZE:
        value = FO_VALUE::MakeInt(m_nPointSize);
        return TRUE;
    case FO_PROP_FONT_COLOR:
        value = FO_VALUE::MakeColor(m_crFont);
        return TRUE;
    case FO_PROP_WEIGHT:
        value = FO_VALUE::MakeInt(m_nWeight);
        return TRUE;
    case FO_PROP_ITALIC:
        value = FO_VALUE::MakeBool(m_bItalic);
        return TRUE;
    case FO_PROP_UNDERLINE:
        value = FO_VALUE::MakeBool(m_bUnderline);
        return TRUE;
    case FO_PROP_LINE_WIDTH:
        value = FO_VALUE::MakeInt(m_nLineWidth);
        return TRUE;
    case FO_PROP_LINE_COLOR:
        value = FO_VALUE::MakeColor(m_crLine);
        return TRUE;
    case FO_PROP_PEN_STYLE:
        value = FO_VALUE::MakeInt(m_nPenStyle);
        return TRUE;
    case FO_PROP_NULL_PEN:
        value = FO_VALUE::MakeBool(m_bNullPen);
        return TRUE;
    case FO_PROP_FILL_COLOR:
        value = FO_VALUE::MakeColor(m_crBk);
        return TRUE;
    case FO_PROP_BRUSH_TYPE:
        value = FO_VALUE::MakeInt(m_nBrushType);
        return TRUE;
    case FO_PROP_SHADOW:
        value = FO_VALUE::MakeBool(m_bShadow);
        return TRUE;
    case FO_PROP_SHADOW_COLOR:
        value = FO_VALUE::MakeColor(m_crShadow);
        return TRUE;
    case FO_PROP_SHADOW_OFFSET_X:
        value = FO_VALUE::MakeInt(m_szShadow.cx);
        return TRUE;
    case FO_PROP_SHADOW_OFFSET_Y:
        value = FO_VALUE::MakeInt(m_szShadow.cy);
        return TRUE;
    case FO_PROP_RESIZE_PROTECT:
        value = FO_VALUE::MakeBool(m_bResizeProtect);
        return TRUE;
    case FO_PROP_ROTATE_PROTECT:
        value = FO_VALUE::MakeBool(m_bRotateProtect);
        return TRUE;
    default:
        return FALSE;
    }
}

namespace
{
COLORREF ColorOf(const FO_VALUE& v)
{
    if (v.m_nValueType == FO_VALUE_COLOR)
        return v.m_crValue;
    if (v.m_nValueType == FO_VALUE_DWORD)
        return v.m_dwValue;
    // Colours and DWORDs keep their bits; other types are rounded.
    return COLORREF(CFODrawHelper::RoundValue(v.GetAsDouble()));
}
int IntOf(const FO_VALUE& v)
{
    if (v.m_nValueType == FO_VALUE_INT)
        return v.m_nValue;
    if (v.m_nValueType == FO_VALUE_DWORD || v.m_nValueType == FO_VALUE_COLOR)
        return int(v.m_nValueType == FO_VALUE_DWORD ? v.m_dwValue : v.m_crValue);
    return CFODrawHelper::RoundValue(v.GetAsDouble());
}
BOOL BoolOf(const FO_VALUE& v)
{
    return v.m_nValueType == FO_VALUE_STRING ? !v.m_strValue.IsEmpty() : v.GetAsDouble() != 0.0;
}
} // namespace

BOOL CFODrawShape::PutFieldValue(int nPropId, const FO_VALUE& v)
{
    // Each id goes through its setter, so the setter's checks and notices apply. A shadow offset
    // id changes one axis and keeps the other.
    switch (nPropId)
    {
    case FO_PROP_NAME:
        SetObjectName(v.GetAsString());
        return TRUE;
    case FO_PROP_CAPTION:
        SetObjectCaption(v.GetAsString());
        return TRUE;
    case FO_PROP_KEY1:
        SetKeyId1(v.GetAsString());
        return TRUE;
    case FO_PROP_KEY2:
        SetKeyId2(v.GetAsString());
        return TRUE;
    case FO_PROP_KEY3:
        SetKeyId3(v.GetAsString());
        return TRUE;
    case FO_PROP_FACE_NAME:
        SetFaceName(v.GetAsString());
        return TRUE;
    case FO_PROP_POINT_SIZE:
        SetPointSize(IntOf(v));
        return TRUE;
    case FO_PROP_FONT_COLOR:
        SetFontColor(ColorOf(v));
        return TRUE;
    case FO_PROP_WEIGHT:
        SetWeight(IntOf(v));
        return TRUE;
    case FO_PROP_ITALIC:
        SetItalic(BoolOf(v));
        return TRUE;
    case FO_PROP_UNDERLINE:
        SetUnderline(BoolOf(v));
        return TRUE;
    case FO_PROP_LINE_WIDTH:
        SetLineWidth(IntOf(v));
        return TRUE;
    case FO_PROP_LINE_COLOR:
        SetLineColor(ColorOf(v));
        return TRUE;
    case FO_PROP_PEN_STYLE:
        SetPenStyle(IntOf(v));
        return TRUE;
    case FO_PROP_NULL_PEN:
        SetNullPen(BoolOf(v));
        return TRUE;
    case FO_PROP_FILL_COLOR:
        SetBkColor(ColorOf(v));
        return TRUE;
    case FO_PROP_BRUSH_TYPE:
        SetBrushType(IntOf(v));
        return TRUE;
    case FO_PROP_SHADOW:
        SetShadow(BoolOf(v));
        return TRUE;
    case FO_PROP_SHADOW_COLOR:
        SetShadowColor(ColorOf(v));
        return TRUE;
    case FO_PROP_SHADOW_OFFSET_X:
        SetShadowOffset(CSize(IntOf(v), m_szShadow.cy));
        return TRUE;
    case FO_PROP_SHADOW_OFFSET_Y:
        SetShadowOffset(CSize(m_szShadow.cx, IntOf(v)));
        return TRUE;
    case FO_PROP_RESIZE_PROTECT:
        SetResizeProtect(BoolOf(v));
        return TRUE;
    case FO_PROP_ROTATE_PROTECT:
        SetRotateProtect(BoolOf(v));
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CFODrawShape::IsLock() const
{
    BOOL locked = FALSE;
    // FALSE both when the property is missing and when it is false.
    return GetPropBoolValue(locked, FO_PROP_LOCKED) && locked;
}

BOOL CFODrawShape::IsMoveProtect() const
{
    BOOL on = FALSE;
    return GetPropBoolValue(on, FO_PROP_MOVE_PROTECT) && on;
}

BOOL CFODrawShape::IsDeleteProtect() const
{
    BOOL on = FALSE;
    return GetPropBoolValue(on, FO_PROP_DELETE_PROTECT) && on;
}

void CFODrawShape::SetShadow(BOOL bShadow)
{
    if (m_bShadow == bShadow)
        return;
    // The old reach is taken before the change, so a shadow that is taken away is cleared where it
    // stood.
    const CRect old = GetMaxRect();
    m_bShadow = bShadow;
    NotifyChanged(&old);
}

void CFODrawShape::SetShadowOffset(CSize sz)
{
    // Each axis is clamped to ±kShadowReach before the comparison, so an offset that clamps to the
    // current one changes nothing.
    const CSize kept(std::clamp(int(sz.cx), -int(kShadowReach), int(kShadowReach)),
                     std::clamp(int(sz.cy), -int(kShadowReach), int(kShadowReach)));
    if (m_szShadow == kept)
        return;
    const CRect old = GetMaxRect();
    m_szShadow = kept;
    NotifyChanged(&old);
}

void CFODrawShape::CopyGeometryFrom(const CFODrawShape& src)
{
    // Only the outline, track points, matrix, angle and anchors come over. Looks, ports and
    // properties stay as they were.
    const CRect old = GetMaxRect();
    m_aPoints = src.m_aPoints;
    m_aTrackPoints = src.m_aTrackPoints;
    if (src.m_pMatrix)
        m_pMatrix = std::make_unique<CFOMatrix>(*src.m_pMatrix);
    else
        m_pMatrix.reset();
    m_dRotateAngle = src.m_dRotateAngle;
    m_ptAnchor = src.m_ptAnchor;
    m_ptTrackAnchor = src.m_ptTrackAnchor;
    UpdateComp();
    NotifyChanged(&old);
}

BOOL CFODrawShape::IsSameGeometry(const CFODrawShape& src) const
{
    const bool sameMatrix =
        (!m_pMatrix && !src.m_pMatrix) || (m_pMatrix && src.m_pMatrix && *m_pMatrix == *src.m_pMatrix);
    // Points, matrix and the first anchor are compared. Track points, angle and the track anchor
    // are not.
    return m_aPoints == src.m_aPoints && sameMatrix && m_ptAnchor == src.m_ptAnchor;
}
