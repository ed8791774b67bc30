/*
 * Keeps one replaceable proxy object that supplies visual defaults: resize handles, pixel-size
 * text, default ports, default property values and descriptions, add-in marks and tiled bitmap
 * fills. The free helpers always go through GetInstance, so a subclass installed by FOInit or
 * SetInstance changes their results everywhere. The base class creates no ports, no default values
 * and no named bitmaps. It describes only the two scale-reference properties.
 */
#include "figkit/FOPVisualProxy.h"

#include "figkit/FODrawShape.h"
#include "figkit/FOGlobalData.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOPHandle.h"
#include "figkit/FOPValueDriverShapes.h"
#include "figkit/FOValueProperties.h"
#include "mfc/Dc.h"
#include "mfc/Gdi.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <memory>

IMPLEMENT_DYNCREATE(CFOPVisualProxy, CObject)

namespace
{
std::unique_ptr<CFOPVisualProxy>& Instance()
{
    // The instance is created lazily by the first GetInstance and owned here.
    static std::unique_ptr<CFOPVisualProxy> instance;
    return instance;
}
} // namespace

CFOPVisualProxy::CFOPVisualProxy() = default;
CFOPVisualProxy::~CFOPVisualProxy() = default;

CFOPVisualProxy* CFOPVisualProxy::GetInstance()
{
    if (!Instance())
        Instance() = std::make_unique<CFOPVisualProxy>();
    return Instance().get();
}

void CFOPVisualProxy::SetInstance(CFOPVisualProxy* pProxy)
{
    // Takes ownership and deletes the previous proxy. Passing null makes the next GetInstance
    // create a plain default proxy.
    Instance().reset(pProxy);
}

void CFOPVisualProxy::GenNormalHandles(CFOPHandleList& list, const CRect& rc, UINT, int, int)
{
    const int cx = (rc.left + rc.right) / 2;
    const int cy = (rc.top + rc.bottom) / 2;
    // The eight handles go clockwise from the top-left, and their ids are FO_HANDLE_TOPLEFT plus
    // the index, so this order must match the handle ids. For rc (0,0,10,20), the middles are at x
    // 5 and y 10.
    const FOPPoint pts[8] = {{rc.left, rc.top},     {cx, rc.top},    {rc.right, rc.top},   {rc.right, cy},
                             {rc.right, rc.bottom}, {cx, rc.bottom}, {rc.left, rc.bottom}, {rc.left, cy}};
    for (int i = 0; i < 8; ++i)
        list.AddHandle(CFOPHandle(pts[i], FO_HANDLE_TOPLEFT + i), 0);
}

CString CFOPVisualProxy::GetPixelSizeText(UINT nValue)
{
    CString text;
    text.Format(L"%u", nValue);
    return text;
}

void CFOPVisualProxy::GenerateDefaultPorts(CArray<CPoint, CPoint>&) {}

void FOGenerateDefaultPorts(CFODrawShape* pShape, std::initializer_list<CPoint> ports)
{
    if (!pShape)
        return;
    CArray<CPoint, CPoint> positions;
    for (const CPoint& pt : ports)
        positions.Add(pt);
    // The proxy may change or replace the list. Positions are in thousandths of the shape, so
    // (500,1000) becomes a port at (0.5, 1.0).
    CFOPVisualProxy::GetInstance()->GenerateDefaultPorts(positions);
    for (int i = 0; i < positions.GetSize(); ++i)
        pShape->CreateDefaultPort(positions[i].x / 1000.0, positions[i].y / 1000.0);
}

void FOAddDefaultPropValues(CFODrawShape* pShape)
{
    if (!pShape)
        return;
    std::vector<FO_PROP_DEFAULT> defaults;
    CFOPVisualProxy::GetInstance()->DoAddDefaultPropValues(defaults);
    // A property the shape already has keeps its value.
    for (const FO_PROP_DEFAULT& d : defaults)
        if (!pShape->FindProperty(d.nPropId))
        {
            const CFOValueProperties prop(d.nPropId, d.value);
            pShape->AddNewProperty(&prop);
        }
}

CString FOGetPropDescription(int nPropId)
{
    FO_PROP_DESCRIPTION d{nPropId, CString()};
    // A property with no description yields an empty string.
    return FOFindPropDescription(nPropId, d) ? d.strDescription : CString();
}

BOOL FOFindPropDescription(int nPropId, FO_PROP_DESCRIPTION& description)
{
    std::vector<FO_PROP_DESCRIPTION> descriptions;
    // The proxy rebuilds the whole list on every lookup.
    CFOPVisualProxy::GetInstance()->DoInitDefaultPropDescription(descriptions);
    for (const FO_PROP_DESCRIPTION& d : descriptions)
        if (d.nPropId == nPropId)
        {
            description = d;
            return TRUE;
        }
    return FALSE;
}

BOOL CFOPVisualProxy::LoadNamedBitmap(const CString&, CBitmap&)
{
    return FALSE;
}

void CFOPVisualProxy::DoGenAddiToolTips(CString&, UINT) {}

void CFOPVisualProxy::DoDrawAddiWithType(CDC* pDC, CPoint point, UINT)
{
    if (!pDC)
        return;
    // The mark is a FO_ADDI_SIZE square with its top-left at point, filled pale yellow and framed
    // in black.
    const CRect rc(point, CSize(FO_ADDI_SIZE, FO_ADDI_SIZE));
    CBrush fill(RGB(255, 255, 225));
    CBrush frame(RGB(0, 0, 0));
    pDC->FillRect(&rc, &fill);
    pDC->FrameRect(&rc, &frame);
}

void CFOPVisualProxy::DoAddDefaultPropValues(std::vector<FO_PROP_DEFAULT>&) {}

void CFOPVisualProxy::DoInitDefaultPropDescription(std::vector<FO_PROP_DESCRIPTION>& descriptions)
{
    descriptions.push_back({FO_PROP_SCALE_DIRECTION,
                            CString(L"P_SCALE_DIRECTION: Scale Direction : int (0 height, 1 width, 2 both)"),
                            0, 2});
    descriptions.push_back(
        {FO_PROP_SCALE_ANCHOR,
         CString(L"P_SCALE_ANCHOR: Scale Anchor : int (0 top or left, 1 bottom or right, 2 centre)"), 0, 2});
}

BOOL CFOPVisualProxy::FillWithBitmap(CDC* pDC, const CRect& rect, CBitmap* pBitmap)
{
    QPainter* painter = pDC ? pDC->GetPainter() : nullptr;
    const QImage* image = pBitmap ? pBitmap->GetImage() : nullptr;
    // The fill is refused, returning FALSE, without a painter, without a non-null image, or for an
    // empty rectangle.
    if (!painter || !image || image->isNull() || rect.IsRectEmpty())
        return FALSE;
    // The tiling starts at the rectangle's top-left corner.
    painter->drawTiledPixmap(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                             QPixmap::fromImage(*image));
    return TRUE;
}

void FOInit(CRuntimeClass* pProxyClass, int nGUIType)
{
    // The GUI type is set even when no proxy class is given. In that case the current proxy stays.
    FO_GLOBAL::InitGUIType(nGUIType);
    if (!pProxyClass)
        return;
    CObject* ob = pProxyClass->CreateObject();
    // An object that is not a CFOPVisualProxy is deleted, and the current proxy is kept.
    if (auto* proxy = dynamic_cast<CFOPVisualProxy*>(ob))
        CFOPVisualProxy::SetInstance(proxy);
    else
        delete ob;
}
