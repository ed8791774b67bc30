/*
 * Implements GDI-style pens, brushes, fonts and device contexts on top of QPainter. The pen, brush
 * and font objects hold only their logical description, and set their handle to their own address
 * as a mark that they were created. A CDC keeps copies of its selected objects plus a prepared Qt
 * pen, pushes them to the attached painter, and turns each figure into a QPainterPath, with exact
 * pixel fills on raster painters where they apply. Text goes through cached measuring and cached
 * static layouts. CImageDC and CPaintDC own a painter over an image or a widget, attach it when
 * constructed and detach and end it when destroyed.
 */
#include "mfc/Dc.h"

#include "mfc/Wnd.h"
#include "mfc/WndPrivate.h"
#include "mfc/DcImpl.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QStaticText>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CImageDC, CDC)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)

QColor AfxColorFromRef(COLORREF cr)
{
    // Only the low three bytes of the COLORREF are read; the result is always opaque.
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

COLORREF AfxRefFromColor(const QColor& color)
{
    return RGB(BYTE(color.red()), BYTE(color.green()), BYTE(color.blue()));
}

namespace
{
// Live DCs, so that a handle is only turned back into a DC while that DC exists.
std::mutex& DcTableMutex()
{
    static std::mutex m;
    return m;
}
// Holds the address of every CDC alive: the constructor inserts and the destructor erases, each
// under DcTableMutex.
std::unordered_set<const CDC*>& DcTable()
{
    static std::unordered_set<const CDC*> table;
    return table;
}

// A cell height of this many pixels when a font asks for the default size.
const int kDefaultFontPixels = 13;
// Used by ToQFont for a font without a face name and by the stock font.
const wchar_t kDefaultFace[] = L"Sans Serif";
} // namespace

// CPen

CPen::CPen() = default;

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    CreatePen(nPenStyle, nWidth, crColor);
}

CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle)
{
    CreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle);
}

CPen::CPen(const CPen& src) : CGdiObject()
{
    *this = src;
}

// The copy gets a handle only if the source was created, and then it is the copy's own address,
// not the source's.
CPen& CPen::operator=(const CPen& src)
{
    m_nStyle = src.m_nStyle;
    m_nWidth = src.m_nWidth;
    m_crColor = src.m_crColor;
    m_aUserStyle = src.m_aUserStyle;
    m_hObject = src.m_hObject ? this : nullptr;
    return *this;
}

// The handle is only a mark that the object was created; nothing is freed through it.
CPen::~CPen()
{
    m_hObject = nullptr;
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    m_nStyle = UINT(nPenStyle);
    // A negative width is stored as 0.
    m_nWidth = std::max(0, nWidth);
    m_crColor = crColor;
    m_aUserStyle.clear();
    m_hObject = this;
    return TRUE;
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount,
                     const DWORD* lpStyle)
{
    m_nStyle = UINT(nPenStyle);
    m_nWidth = std::max(0, nWidth);
    // Without a brush the colour is 0, black.
    m_crColor = pLogBrush ? pLogBrush->lbColor : 0;
    m_aUserStyle.clear();
    // A user dash pattern is kept only for PS_USERSTYLE and only up to 16 entries.
    if ((m_nStyle & PS_STYLE_MASK) == PS_USERSTYLE && lpStyle && nStyleCount > 0)
        m_aUserStyle.assign(lpStyle, lpStyle + std::min(nStyleCount, 16));
    // A BS_NULL brush turns the pen into PS_NULL but keeps its type, end-cap and join bits.
    if (pLogBrush && pLogBrush->lbStyle == BS_NULL)
        m_nStyle = (m_nStyle & ~UINT(PS_STYLE_MASK)) | PS_NULL;
    m_hObject = this;
    return TRUE;
}

BOOL CPen::CreatePenIndirect(const LOGPEN* lpLogPen)
{
    if (!lpLogPen)
        return FALSE;
    // Only the x part of lopnWidth is used.
    return CreatePen(int(lpLogPen->lopnStyle), int(lpLogPen->lopnWidth.x), lpLogPen->lopnColor);
}

int CPen::GetLogPen(LOGPEN* pLogPen) const
{
    if (!pLogPen || !m_hObject)
        return 0;
    pLogPen->lopnStyle = m_nStyle;
    pLogPen->lopnWidth = {m_nWidth, 0};
    pLogPen->lopnColor = m_crColor;
    return int(sizeof(LOGPEN));
}

BOOL CPen::DeleteObject()
{
    m_hObject = nullptr;
    return TRUE;
}

QPen CPen::ToQPen() const
{
    const UINT style = m_nStyle & PS_STYLE_MASK;
    if (style == PS_NULL)
        return QPen(Qt::NoPen);
    const bool geometric = (m_nStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
    QPen pen(AfxColorFromRef(m_crColor));
    // Widths 0 and 1 become a cosmetic zero-width pen, which Qt draws one device pixel wide
    // whatever the transform.
    if (m_nWidth <= 1)
    {
        pen.setWidth(0);
        pen.setCosmetic(true);
    }
    else
    {
        pen.setWidth(m_nWidth);
    }
    // Plain pens wider than one pixel are always solid; geometric pens keep their dashes.
    const bool dashes = m_nWidth <= 1 || geometric;
    switch (style)
    {
    case PS_DASH:
        pen.setStyle(dashes ? Qt::DashLine : Qt::SolidLine);
        break;
    case PS_DOT:
    case PS_ALTERNATE:
        pen.setStyle(dashes ? Qt::DotLine : Qt::SolidLine);
        break;
    case PS_DASHDOT:
        pen.setStyle(dashes ? Qt::DashDotLine : Qt::SolidLine);
        break;
    case PS_DASHDOTDOT:
        pen.setStyle(dashes ? Qt::DashDotDotLine : Qt::SolidLine);
        break;
    case PS_USERSTYLE:
        if (!m_aUserStyle.empty())
        {
            // Qt counts dash lengths in pen widths; GDI in logical units.
            const double unit = std::max(1, m_nWidth);
            // A dash of length 0 draws nothing (a gap of 0 joins its neighbours); a pattern of
            // nothing but zeros would never advance, so it draws solid.
            QList<qreal> pattern;
            double total = 0.0;
            for (DWORD len : m_aUserStyle)
            {
                // Example: width 2 and pattern {6, 2} give Qt {3, 1}. The small minimum keeps zero
                // entries positive.
                pattern.append(std::max(0.0001, double(len) / unit));
                total += double(len);
            }
            // Qt wants dash-and-gap pairs, so an odd count repeats its last entry: {4, 2, 2} at
            // width 1 becomes {4, 2, 2, 2}.
            if (pattern.size() % 2)
                pattern.append(pattern.back());
            // total is in logical units, so a pattern of only zeros falls back to a solid line.
            if (total >= 1.0)
                pen.setDashPattern(pattern);
            else
                pen.setStyle(Qt::SolidLine);
        }
        // A user-style pen without a pattern keeps the solid style QPen starts with.
        break;
    default:
        pen.setStyle(Qt::SolidLine);
        break;
    }
    // Thin pens get flat caps and mitre joins; wide geometric pens read their end-cap and join
    // bits, round when unset; other wide pens are round.
    if (m_nWidth <= 1)
    {
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
    }
    else if (geometric)
    {
        switch (m_nStyle & PS_ENDCAP_MASK)
        {
        case PS_ENDCAP_FLAT:
            pen.setCapStyle(Qt::FlatCap);
            break;
        case PS_ENDCAP_SQUARE:
            pen.setCapStyle(Qt::SquareCap);
            break;
        default:
            pen.setCapStyle(Qt::RoundCap);
            break;
        }
        switch (m_nStyle & PS_JOIN_MASK)
        {
        case PS_JOIN_BEVEL:
            pen.setJoinStyle(Qt::BevelJoin);
            break;
        case PS_JOIN_MITER:
            pen.setJoinStyle(Qt::MiterJoin);
            break;
        default:
            pen.setJoinStyle(Qt::RoundJoin);
            break;
        }
    }
    else
    {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
}

// CBrush

CBrush::CBrush() = default;

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}

CBrush::CBrush(int nIndex, COLORREF crColor)
{
    CreateHatchBrush(nIndex, crColor);
}

CBrush::CBrush(const CBrush& src) : CGdiObject()
{
    *this = src;
}

CBrush& CBrush::operator=(const CBrush& src)
{
    m_nStyle = src.m_nStyle;
    m_crColor = src.m_crColor;
    m_nHatch = src.m_nHatch;
    m_hObject = src.m_hObject ? this : nullptr;
    return *this;
}

CBrush::~CBrush()
{
    m_hObject = nullptr;
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    m_nStyle = BS_SOLID;
    m_crColor = crColor;
    m_nHatch = 0;
    m_hObject = this;
    return TRUE;
}

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor)
{
    // The index must lie between HS_HORIZONTAL and HS_DIAGCROSS; otherwise the brush is left
    // unchanged and the call fails.
    if (nIndex < HS_HORIZONTAL || nIndex > HS_DIAGCROSS)
        return FALSE;
    m_nStyle = BS_HATCHED;
    m_crColor = crColor;
    m_nHatch = nIndex;
    m_hObject = this;
    return TRUE;
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush)
{
    if (!lpLogBrush)
        return FALSE;
    switch (lpLogBrush->lbStyle)
    {
    case BS_SOLID:
        return CreateSolidBrush(lpLogBrush->lbColor);
    case BS_HATCHED:
        return CreateHatchBrush(int(lpLogBrush->lbHatch), lpLogBrush->lbColor);
    case BS_NULL:
        // A null brush is still created, with colour 0, so selecting it fills nothing.
        m_nStyle = BS_NULL;
        m_crColor = 0;
        m_nHatch = 0;
        m_hObject = this;
        return TRUE;
    default:
        return FALSE;
    }
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const
{
    if (!pLogBrush || !m_hObject)
        return 0;
    pLogBrush->lbStyle = m_nStyle;
    pLogBrush->lbColor = m_crColor;
    pLogBrush->lbHatch = ULONG_PTR(m_nHatch);
    return int(sizeof(LOGBRUSH));
}

BOOL CBrush::DeleteObject()
{
    m_hObject = nullptr;
    return TRUE;
}

// CFont

CFont::CFont()
{
    // A fresh font has a zeroed description, so ToQFont gives it the default face and size.
    std::memset(&m_logFont, 0, sizeof(m_logFont));
}

CFont::CFont(const CFont& src) : CGdiObject()
{
    *this = src;
}

CFont& CFont::operator=(const CFont& src)
{
    m_logFont = src.m_logFont;
    m_hObject = src.m_hObject ? this : nullptr;
    return *this;
}

CFont::~CFont()
{
    m_hObject = nullptr;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    if (!lpLogFont)
        return FALSE;
    m_logFont = *lpLogFont;
    // The last face character is forced to zero, so the face name is always terminated.
    m_logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    m_hObject = this;
    return TRUE;
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision,
                       BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily, LPCWSTR lpszFacename)
{
    LOGFONT lf;
    std::memset(&lf, 0, sizeof(lf));
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    // At most LF_FACESIZE - 1 characters are copied; the zeroed last slot keeps the name
    // terminated.
    if (lpszFacename)
        std::wcsncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC)
{
    LOGFONT lf;
    std::memset(&lf, 0, sizeof(lf));
    // lfHeight holds tenths of a point here; CreatePointFontIndirect converts it.
    lf.lfHeight = nPointSize;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfWeight = FW_NORMAL;
    if (lpszFaceName)
        std::wcsncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC*)
{
    if (!lpLogFont)
        return FALSE;
    LOGFONT lf = *lpLogFont;
    // Tenths of a point to pixels at the devices' fixed resolution.
    lf.lfHeight = -std::abs(int(std::lround(double(lf.lfHeight) * AFX_DC_LOGPIXELS / 720.0)));
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    if (!pLogFont || !m_hObject)
        return 0;
    *pLogFont = m_logFont;
    return int(sizeof(LOGFONT));
}

BOOL CFont::DeleteObject()
{
    m_hObject = nullptr;
    return TRUE;
}

QFont CFont::ToQFont() const
{
    QFont font;
    // An uncreated font or one with an empty face uses kDefaultFace.
    const CString face =
        m_hObject && m_logFont.lfFaceName[0] ? CString(m_logFont.lfFaceName) : CString(kDefaultFace);
    // The system's fixed-pitch face is the desktop's fixed-pitch font here.
    if (face.CompareNoCase(L"FixedSys") == 0)
    {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
    }
    else
        font.setFamily(QString::fromStdWString(face.str()));
    int pixels = kDefaultFontPixels;
    // A negative height is the pixel size itself; a positive cell height is scaled by 0.8, so
    // lfHeight 20 gives 16 pixels; 0 keeps 13. The result is clamped to 1 to 2000.
    if (m_hObject && m_logFont.lfHeight < 0)
        pixels = -m_logFont.lfHeight;
    else if (m_hObject && m_logFont.lfHeight > 0)
        pixels = std::max(1, int(std::lround(m_logFont.lfHeight * 0.8)));
    font.setPixelSize(std::clamp(pixels, 1, 2000));
    if (m_hObject)
    {
        // Weight 0 means FW_NORMAL; other weights are clamped to 100 to 900, the same scale
        // QFont::Weight uses.
        const int weight =
            m_logFont.lfWeight == 0 ? FW_NORMAL : std::clamp(int(m_logFont.lfWeight), 100, 900);
        font.setWeight(QFont::Weight(weight));
        font.setItalic(m_logFont.lfItalic != 0);
        font.setUnderline(m_logFont.lfUnderline != 0);
        font.setStrikeOut(m_logFont.lfStrikeOut != 0);
    }
    return font;
}

// CDC

namespace
{
// b's width is clamped as CreatePen would store it, so a negative width matches a stored 0.
bool SamePen(const CPen& a, const CPen& b)
{
    return a.m_nStyle == b.m_nStyle && a.m_nWidth == std::max(0, b.m_nWidth) && a.m_crColor == b.m_crColor &&
           a.m_aUserStyle == b.m_aUserStyle;
}

} // namespace

// Built once, on first use, as a function-local static. The brush array follows the stock index
// order from WHITE_BRUSH to NULL_BRUSH, and every font index in range returns the same font; other
// indices give nullptr.
CGdiObject* CDC::GetStockObject(int nIndex)
{
    struct Stock
    {
        CBrush brushes[6] = {CBrush(RGB(255, 255, 255)), CBrush(RGB(192, 192, 192)),
                             CBrush(RGB(128, 128, 128)), CBrush(RGB(64, 64, 64)),
                             CBrush(RGB(0, 0, 0)),       CBrush()};
        CPen pens[3] = {CPen(PS_SOLID, 1, RGB(255, 255, 255)), CPen(PS_SOLID, 1, RGB(0, 0, 0)),
                        CPen(PS_NULL, 1, RGB(0, 0, 0))};
        CFont font;
        Stock()
        {
            LOGBRUSH lb = {BS_NULL, 0, 0};
            // The sixth brush is default-constructed and therefore not created, so it is made a
            // null brush here.
            brushes[5].CreateBrushIndirect(&lb);
            font.CreateFont(-kDefaultFontPixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                            kDefaultFace);
        }
    };
    static Stock stock;
    if (nIndex >= WHITE_BRUSH && nIndex <= NULL_BRUSH)
        return &stock.brushes[nIndex];
    if (nIndex >= WHITE_PEN && nIndex <= NULL_PEN)
        return &stock.pens[nIndex - WHITE_PEN];
    if (nIndex >= OEM_FIXED_FONT && nIndex <= DEFAULT_GUI_FONT)
        return &stock.font;
    return nullptr;
}

CDC::CDC()
{
    // The handle is the DC's own address; FromHandle gives it back only while the address is in
    // DcTable.
    m_hDC = reinterpret_cast<HDC>(this);
    m_hAttribDC = m_hDC;
    {
        std::lock_guard<std::mutex> lock(DcTableMutex());
        DcTable().insert(this);
    }
    // Starts with the stock black pen, white brush and system font. The m_cur copies are what
    // drawing reads, so it never goes back to the caller's objects.
    m_pCurPen = static_cast<CPen*>(GetStockObject(BLACK_PEN));
    m_pCurBrush = static_cast<CBrush*>(GetStockObject(WHITE_BRUSH));
    m_pCurFont = static_cast<CFont*>(GetStockObject(SYSTEM_FONT));
    m_curPen.CreatePen(PS_SOLID, 1, COLORREF(0));
    m_curBrush.CreateSolidBrush(RGB(255, 255, 255));
    LOGFONT lf;
    m_pCurFont->GetLogFont(&lf);
    m_curFont.CreateFontIndirect(&lf);
    m_impl = std::make_unique<Impl>();
    // The Qt pen is prepared once here and rebuilt only when a different pen is selected.
    m_impl->pen = m_curPen.ToQPen();
}

CDC::CDC(QPainter* pPainter) : CDC()
{
    Attach(pPainter);
}

CDC::~CDC()
{
    std::lock_guard<std::mutex> lock(DcTableMutex());
    DcTable().erase(this);
}

CDC* CDC::FromHandle(HDC hDC)
{
    std::lock_guard<std::mutex> lock(DcTableMutex());
    CDC* pDC = reinterpret_cast<CDC*>(hDC);
    return DcTable().count(pDC) ? pDC : nullptr;
}

BOOL CDC::Attach(QPainter* pPainter)
{
    if (!pPainter)
        return FALSE;
    m_pPainter = pPainter;
    // Antialiasing is off for figures, so lines land on whole pixels.
    m_pPainter->setRenderHint(QPainter::Antialiasing, false);
    m_pPainter->setRenderHint(QPainter::TextAntialiasing, true);
    Impl& impl = *m_impl;
    // A new painter may hold any font, so the applied-font record is dropped and ApplyFont sets
    // the font again.
    impl.fontApplied = false;
    impl.ClipChanged();
    QPaintEngine* engine = m_pPainter->paintEngine();
    impl.raster = engine && engine->type() == QPaintEngine::Raster;
    impl.rasterImage = false;
    // rasterImage is true only for an image painter in RGB32 or premultiplied ARGB32 format.
    if (impl.raster && engine->paintDevice() && engine->paintDevice()->devType() == QInternal::Image)
    {
        const QImage::Format format = static_cast<QImage*>(engine->paintDevice())->format();
        impl.rasterImage = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
    }
    ApplyTransform();
    ApplyPen();
    ApplyBrush();
    ApplyFont();
    return TRUE;
}

// The painter is only released, not ended; whoever owns it ends it.
QPainter* CDC::Detach()
{
    QPainter* p = m_pPainter;
    m_pPainter = nullptr;
    return p;
}

CPen* CDC::SelectObject(CPen* pPen)
{
    if (!pPen)
        return nullptr;
    CPen* old = m_pCurPen;
    m_pCurPen = pPen;
    // Selecting an equal pen, such as the same stock pen again, skips rebuilding the Qt pen.
    if (!SamePen(m_curPen, *pPen))
    {
        LOGBRUSH lb = {BS_SOLID, pPen->m_crColor, 0};
        m_curPen.CreatePen(int(pPen->m_nStyle), pPen->m_nWidth, &lb, int(pPen->m_aUserStyle.size()),
                           pPen->m_aUserStyle.empty() ? nullptr : pPen->m_aUserStyle.data());
        m_impl->pen = m_curPen.ToQPen();
    }
    ApplyPen();
    return old;
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    if (!pBrush)
        return nullptr;
    CBrush* old = m_pCurBrush;
    m_pCurBrush = pBrush;
    LOGBRUSH lb;
    // Only a created brush is copied into m_curBrush.
    if (pBrush->GetLogBrush(&lb))
        m_curBrush.CreateBrushIndirect(&lb);
    ApplyBrush();
    return old;
}

CFont* CDC::SelectObject(CFont* pFont)
{
    if (!pFont)
        return nullptr;
    CFont* old = m_pCurFont;
    m_pCurFont = pFont;
    LOGFONT lf;
    // An uncreated font clears the copy, so text uses the default face and size.
    if (pFont->GetLogFont(&lf))
        m_curFont.CreateFontIndirect(&lf);
    else
        m_curFont.DeleteObject();
    ApplyFont();
    return old;
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    // The runtime class answers as well as a dynamic_cast and costs less, which counts for the stock
    // objects selected around every figure.
    if (!pObject)
        return nullptr;
    if (pObject->IsKindOf(RUNTIME_CLASS(CPen)))
        return SelectObject(static_cast<CPen*>(pObject));
    if (pObject->IsKindOf(RUNTIME_CLASS(CBrush)))
        return SelectObject(static_cast<CBrush*>(pObject));
    if (pObject->IsKindOf(RUNTIME_CLASS(CFont)))
        return SelectObject(static_cast<CFont*>(pObject));
    // Objects of any other class select nothing and return nullptr.
    return nullptr;
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return SelectObject(GetStockObject(nIndex));
}

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    const COLORREF old = m_state.crText;
    m_state.crText = crColor;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    const COLORREF old = m_state.crBk;
    m_state.crBk = crColor;
    return old;
}

int CDC::SetBkMode(int nBkMode)
{
    const int old = m_state.nBkMode;
    // Any other mode is ignored; the old mode is still returned.
    if (nBkMode == TRANSPARENT || nBkMode == OPAQUE)
        m_state.nBkMode = nBkMode;
    return old;
}

int CDC::SetPolyFillMode(int nPolyFillMode)
{
    const int old = m_state.nFillMode;
    if (nPolyFillMode == ALTERNATE || nPolyFillMode == WINDING)
        m_state.nFillMode = nPolyFillMode;
    return old;
}

UINT CDC::SetTextAlign(UINT nFlags)
{
    const UINT old = m_state.nTextAlign;
    m_state.nTextAlign = nFlags;
    return old;
}

void CDC::ApplyPen()
{
    // The painter compares and keeps an equal pen as it is.
    if (m_pPainter)
        m_pPainter->setPen(m_impl->pen);
}

void CDC::ApplyBrush()
{
    // Brushes are applied per figure (hatches need the background first).
}

void CDC::ApplyFont()
{
    if (!m_pPainter)
        return;
    // Setting a font makes the painter resolve it again; skip that when nothing changed.
    Impl& impl = *m_impl;
    // The painter's current font is compared too, so a font set on the painter by other code is
    // replaced.
    if (impl.fontApplied && impl.appliedCreated == (m_curFont.IsCreated() != FALSE) &&
        std::memcmp(&impl.appliedLf, &m_curFont.m_logFont, sizeof(LOGFONT)) == 0 &&
        m_pPainter->font() == impl.appliedFont)
        return;
    m_pPainter->setFont(impl.FontFor(m_curFont));
    impl.appliedFont = m_pPainter->font();
    impl.appliedLf = m_curFont.m_logFont;
    impl.appliedCreated = m_curFont.IsCreated() != FALSE;
    impl.fontApplied = true;
}

void CDC::FillWithBrush(const QPainterPath& path, const CBrush& brush)
{
    if (!m_pPainter || !brush.IsCreated() || brush.m_nStyle == BS_NULL)
        return;
    // A hatched brush on an OPAQUE background paints the background colour first and the hatch
    // lines over it.
    if (brush.m_nStyle == BS_HATCHED)
    {
        if (m_state.nBkMode == OPAQUE)
            m_pPainter->fillPath(path, AfxColorFromRef(m_state.crBk));
        static const Qt::BrushStyle hatch[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                               Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // The table follows the HS_ order, and the clamp keeps the index inside its six entries.
        QBrush qb(AfxColorFromRef(brush.m_crColor), hatch[std::clamp(brush.m_nHatch, 0, 5)]);
        m_pPainter->fillPath(path, qb);
        return;
    }
    m_pPainter->fillPath(path, AfxColorFromRef(brush.m_crColor));
}

// The fast forms below draw exactly the pixels of the figures they stand for, and only where that
// was shown to hold: the raster engine puts pixels down, and the painter maps logical units 1:1
// onto whole pixels, without antialiasing. Filling a box then is filling whole pixels; a one-pixel
// solid outline of a box is its four edges. (A printer would draw a hairline differently from four
// thin boxes, so it keeps the paths.) Each returns false when it does not apply, and the caller
// draws the figure as a path.

bool CDC::FillBoxFast(const RECT& rc, const CBrush& brush)
{
    // Returning true tells the caller the fill is done, so it draws no fallback path.
    if (!brush.IsCreated() || brush.m_nStyle == BS_NULL)
        return true; // nothing to fill
    const Impl& impl = *m_impl;
    // Anything other than a solid brush on an untransformed, whole-pixel raster painter without
    // antialiasing goes back to the path.
    if (brush.m_nStyle != BS_SOLID || rc.right < rc.left || rc.bottom < rc.top || !impl.raster ||
        !impl.wholePixels || m_pPainter->worldTransform() != impl.transform ||
        m_pPainter->testRenderHint(QPainter::Antialiasing))
        return false;
    m_pPainter->fillRect(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top),
                         AfxColorFromRef(brush.m_crColor));
    return true;
}

// The outline of the box [l, l + w] x [t, t + h] (both ends included) with the current pen.
bool CDC::FrameBoxFast(int l, int t, int w, int h)
{
    const Impl& impl = *m_impl;
    if (w < 1 || h < 1 || !AfxOnePixelSolid(impl.pen) || !impl.raster || !impl.wholePixels ||
        m_pPainter->worldTransform() != impl.transform ||
        m_pPainter->testRenderHint(QPainter::Antialiasing) || !AfxPainterOpaque(*m_pPainter))
        return false;
    const QColor color = impl.pen.color();
    // Example: l 10, t 20, w 4, h 3 fills rows 20 and 23 from x 10 to 14, then columns 10 and 14
    // for rows 21 and 22. With h 1 only the two rows are drawn.
    m_pPainter->fillRect(QRect(l, t, w + 1, 1), color);
    m_pPainter->fillRect(QRect(l, t + h, w + 1, 1), color);
    if (h > 1)
    {
        m_pPainter->fillRect(QRect(l, t + 1, 1, h - 1), color);
        m_pPainter->fillRect(QRect(l + w, t + 1, 1, h - 1), color);
    }
    return true;
}

void CDC::StrokeAndFill(const QPainterPath& path, bool fill)
{
    if (!m_pPainter)
        return;
    // The fill goes first, so the outline is drawn over it.
    if (fill)
        FillWithBrush(path, m_curBrush);
    const QPen& pen = m_impl->pen;
    if (pen.style() != Qt::NoPen)
        m_pPainter->strokePath(path, pen);
}

// Only moves the current point; nothing is drawn.
CPoint CDC::MoveTo(int x, int y)
{
    const CPoint old = m_ptCurrent;
    m_ptCurrent = CPoint(x, y);
    return old;
}

BOOL CDC::LineTo(int x, int y)
{
    if (!Ready())
        return FALSE;
    const QPen& pen = m_impl->pen;
    if (pen.style() != Qt::NoPen)
    {
        m_pPainter->setPen(pen);
        m_pPainter->drawLine(QPoint(m_ptCurrent.x, m_ptCurrent.y), QPoint(x, y));
    }
    m_ptCurrent = CPoint(x, y);
    return TRUE;
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount)
{
    // Fewer than two points draws nothing and fails.
    if (!Ready() || !lpPoints || nCount < 2)
        return FALSE;
    QPolygon poly;
    poly.reserve(nCount);
    for (int i = 0; i < nCount; ++i)
        poly << QPoint(lpPoints[i].x, lpPoints[i].y);
    const QPen& pen = m_impl->pen;
    if (pen.style() != Qt::NoPen)
    {
        m_pPainter->setPen(pen);
        m_pPainter->drawPolyline(poly);
    }
    return TRUE;
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    if (!Ready() || !lpPoints || nCount < 2)
        return FALSE;
    QPolygon poly;
    poly.reserve(nCount);
    for (int i = 0; i < nCount; ++i)
        poly << QPoint(lpPoints[i].x, lpPoints[i].y);
    QPainterPath path;
    // ALTERNATE maps to Qt's odd-even rule and WINDING to the winding rule.
    path.setFillRule(m_state.nFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    path.addPolygon(poly);
    path.closeSubpath();
    StrokeAndFill(path, true);
    return TRUE;
}

BOOL CDC::PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount)
{
    if (!Ready() || !lpPoints || !lpPolyCounts || nCount <= 0)
        return FALSE;
    QPainterPath path;
    path.setFillRule(m_state.nFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    const POINT* p = lpPoints;
    for (int k = 0; k < nCount; ++k)
    {
        QPolygon poly;
        // Each polygon takes the next lpPolyCounts[k] points, so the counts must add up to the
        // points given.
        for (int i = 0; i < lpPolyCounts[k]; ++i, ++p)
            poly << QPoint(p->x, p->y);
        path.addPolygon(poly);
        path.closeSubpath();
    }
    StrokeAndFill(path, true);
    return TRUE;
}

namespace
{
// The figure of a GDI box: its outline runs through the last column and row it covers.
QRectF OutlineBox(int x1, int y1, int x2, int y2)
{
    const int l = std::min(x1, x2);
    const int t = std::min(y1, y2);
    const int r = std::max(x1, x2);
    const int b = std::max(y1, y2);
    // Example: (10, 10, 20, 15) gives a 9 by 4 rectangle at (10, 10); a one-pixel outline of it
    // covers columns 10 to 19 and rows 10 to 14, just inside the exclusive right and bottom edges.
    return QRectF(l, t, std::max(0, r - l - 1), std::max(0, b - t - 1));
}

double AngleOf(const QRectF& box, POINT pt)
{
    const QPointF c = box.center();
    // Screen y grows downward; angles count counter-clockwise on the screen.
    return std::atan2(-(pt.y - c.y()), pt.x - c.x()) * 180.0 / std::numbers::pi;
}
} // namespace

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    if (!Ready())
        return FALSE;
    const QRectF box = OutlineBox(x1, y1, x2, y2);
    const int l = int(box.left()), t = int(box.top()), w = int(box.width()), h = int(box.height());
    const QPen& pen = m_impl->pen;
    if (pen.style() == Qt::NoPen)
    {
        // Without an outline the box is filled to its full size less the last row and column.
        if (!FillBoxFast(RECT{l, t, l + w, t + h}, m_curBrush))
        {
            QPainterPath fill;
            fill.addRect(box);
            FillWithBrush(fill, m_curBrush);
        }
        return TRUE;
    }
    // Fill covers the outline's pixels too; the pen draws over it.
    if (!FillBoxFast(RECT{l, t, l + w + 1, t + h + 1}, m_curBrush))
    {
        QPainterPath fill;
        fill.addRect(box.adjusted(0, 0, 1, 1));
        FillWithBrush(fill, m_curBrush);
    }
    if (FrameBoxFast(l, t, w, h))
        return TRUE;
    // Fallback when the four-edge form does not apply: the outline is drawn as a path with no
    // brush.
    m_pPainter->setPen(pen);
    m_pPainter->setBrush(Qt::NoBrush);
    m_pPainter->drawRect(box);
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT lpRect)
{
    return lpRect && Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    if (!Ready())
        return FALSE;
    QPainterPath path;
    // GDI gives the width and height of the corner ellipse, Qt the radii, hence the halving.
    path.addRoundedRect(OutlineBox(x1, y1, x2, y2), x3 / 2.0, y3 / 2.0);
    StrokeAndFill(path, true);
    return TRUE;
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    if (!Ready())
        return FALSE;
    const QRectF box = OutlineBox(x1, y1, x2, y2);
    if (EllipseFast(int(box.left()), int(box.top()), int(box.width()), int(box.height())))
        return TRUE;
    QPainterPath path;
    path.addEllipse(box);
    StrokeAndFill(path, true);
    return TRUE;
}

BOOL CDC::Ellipse(LPCRECT lpRect)
{
    return lpRect && Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::Arc(LPCRECT lpRect, POINT ptStart, POINT ptEnd)
{
    if (!Ready() || !lpRect)
        return FALSE;
    const QRectF box = OutlineBox(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    const double a0 = AngleOf(box, ptStart);
    double span = AngleOf(box, ptEnd) - a0;
    // A negative or zero span is wrapped, so the arc always runs counter-clockwise from start to
    // end; start 90 and end 0 give 270 degrees, and equal points give a full circle.
    if (span <= 0)
        span += 360.0;
    QPainterPath path;
    path.arcMoveTo(box, a0);
    path.arcTo(box, a0, span);
    const QPen& pen = m_impl->pen;
    // An arc is only stroked, never filled.
    if (pen.style() != Qt::NoPen)
        m_pPainter->strokePath(path, pen);
    return TRUE;
}

BOOL CDC::Chord(LPCRECT lpRect, POINT ptStart, POINT ptEnd)
{
    if (!Ready() || !lpRect)
        return FALSE;
    const QRectF box = OutlineBox(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    const double a0 = AngleOf(box, ptStart);
    double span = AngleOf(box, ptEnd) - a0;
    if (span <= 0)
        span += 360.0;
    QPainterPath path;
    path.arcMoveTo(box, a0);
    path.arcTo(box, a0, span);
    // The chord closes with a straight line between the two ends.
    path.closeSubpath();
    StrokeAndFill(path, true);
    return TRUE;
}

BOOL CDC::Pie(LPCRECT lpRect, POINT ptStart, POINT ptEnd)
{
    if (!Ready() || !lpRect)
        return FALSE;
    const QRectF box = OutlineBox(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    const double a0 = AngleOf(box, ptStart);
    double span = AngleOf(box, ptEnd) - a0;
    if (span <= 0)
        span += 360.0;
    QPainterPath path;
    // Starting at the centre makes closing the path draw both radii.
    path.moveTo(box.center());
    path.arcTo(box, a0, span);
    path.closeSubpath();
    StrokeAndFill(path, true);
    return TRUE;
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!Ready() || !lpRect || !pBrush)
        return;
    // Unlike Rectangle, the rectangle is used as given, with right and bottom excluded.
    if (FillBoxFast(*lpRect, *pBrush))
        return;
    QPainterPath path;
    path.addRect(
        QRectF(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top));
    FillWithBrush(path, *pBrush);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    if (!Ready() || !lpRect)
        return;
    m_pPainter->fillRect(
        QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top),
        AfxColorFromRef(clr));
    // GDI's FillSolidRect leaves the colour as the background colour.
    m_state.crBk = clr;
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    const RECT rc = {x, y, x + cx, y + cy};
    FillSolidRect(&rc, clr);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!Ready() || !lpRect || !pBrush)
        return;
    const int l = lpRect->left, t = lpRect->top, r = lpRect->right, b = lpRect->bottom;
    if (r <= l || b <= t)
        return;
    // Example: (0, 0, 4, 3) gives rows 0 and 2 and columns 0 and 3, each one pixel thick inside
    // the rectangle.
    const RECT edges[4] = {{l, t, r, t + 1}, {l, b - 1, r, b}, {l, t, l + 1, b}, {r - 1, t, r, b}};
    for (const RECT& e : edges)
        FillRect(&e, pBrush);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    if (lpRect)
        Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                   clrTopLeft, clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    if (!Ready())
        return;
    // FillSolidRect overwrites the background colour, so it is saved here and restored after the
    // four edges.
    const COLORREF bk = m_state.crBk;
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
    m_state.crBk = bk;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    if (!Ready())
        return CLR_INVALID;
    m_pPainter->fillRect(QRect(x, y, 1, 1), AfxColorFromRef(crColor));
    // Returns the requested colour, not one read back from the device.
    return crColor;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    QImage* image = GetImage();
    if (!image)
        return CLR_INVALID;
    POINT pt = {x, y};
    // The point is converted from logical to device coordinates before the image is read.
    LPtoDP(&pt);
    if (!image->rect().contains(int(pt.x), int(pt.y)))
        return CLR_INVALID;
    return AfxRefFromColor(image->pixelColor(int(pt.x), int(pt.y)));
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    if (!Ready())
        return FALSE;
    // Escapement is in tenths of a degree, so any multiple of 3600 draws level.
    if (m_curFont.IsCreated() && m_curFont.m_logFont.lfEscapement % 3600 != 0)
    {
        TextOutRotated(x, y, str, int(m_curFont.m_logFont.lfEscapement % 3600));
        return TRUE;
    }
    const QString text = QString::fromStdWString(str.str());
    const QFontMetrics fm(m_pPainter->font());
    const int width = fm.horizontalAdvance(text);
    int left = x;
    // TA_CENTER shares a bit with TA_RIGHT, so it is tested in full first; example: width 40, x
    // 100 gives left 80.
    if ((m_state.nTextAlign & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (m_state.nTextAlign & TA_RIGHT)
        left = x - width;
    int baseline = y + fm.ascent();
    // In the same way TA_BASELINE contains the TA_BOTTOM bit and is tested first; by default y is
    // the top of the text.
    if ((m_state.nTextAlign & TA_BASELINE) == TA_BASELINE)
        baseline = y;
    else if (m_state.nTextAlign & TA_BOTTOM)
        baseline = y - fm.descent();
    if (m_state.nBkMode == OPAQUE)
        m_pPainter->fillRect(QRect(left, baseline - fm.ascent(), width, fm.height()),
                             AfxColorFromRef(m_state.crBk));
    // The text colour is set as the painter's pen, and ApplyPen then puts the drawing pen back.
    m_pPainter->setPen(AfxColorFromRef(m_state.crText));
    m_pPainter->drawText(QPoint(left, baseline), text);
    ApplyPen();
    return TRUE;
}

namespace
{
// Where a text falls in a box. Laying a text out is the dearest part of drawing a caption, and a
// running screen measures the same captions on every repaint: the answers are kept, relative to the
// box's corner, a few hundred per thread.
QRect MeasureText(const QFont& font, const QRect& box, int flags, const QString& text)
{
    struct Key
    {
        QFont font;
        QString text;
        QSize size;
        int flags;
        bool operator==(const Key& o) const
        {
            return flags == o.flags && size == o.size && text == o.text && font == o.font;
        }
    };
    struct KeyHash
    {
        size_t operator()(const Key& k) const
        {
            return qHashMulti(0, k.font, k.text, k.size.width(), k.size.height(), k.flags);
        }
    };
    constexpr size_t kKept = 512;
    thread_local std::unordered_map<Key, QRect, KeyHash> kept;
    // The key holds the box's size, not its position: a result measured at (100, 50) is stored
    // shifted by (-100, -50) and reused for a box of the same size anywhere.
    Key key{font, text, box.size(), flags};
    if (auto it = kept.find(key); it != kept.end())
        return it->second.translated(box.topLeft());
    const QRect bound = QFontMetrics(font).boundingRect(box, flags, text);
    // When full, the whole cache is cleared rather than single entries evicted.
    if (kept.size() >= kKept)
        kept.clear();
    kept.emplace(std::move(key), bound.translated(-box.topLeft()));
    return bound;
}

// A text of one line that fits its box, drawn from a layout kept between paints: shaping it again
// on every paint was most of what a running screen spends on its captions and values. FALSE leaves
// the text to QPainter's own layout: several lines, tabs, a mnemonic, decorations, a turned or
// scaled painter, edge blanks, or a text the box would clip or wrap.
bool DrawKeptText(QPainter& painter, const QRect& box, int flags, const QString& text)
{
    if (text.isEmpty() || box.isEmpty() || painter.worldTransform().type() > QTransform::TxTranslate ||
        (flags & Qt::TextJustificationForced))
        return false;
    const QFont& font = painter.font();
    if (font.underline() || font.strikeOut() || font.overline() || text.front().isSpace() ||
        text.back().isSpace())
        return false;
    for (QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
            (c == QLatin1Char('&') && (flags & Qt::TextShowMnemonic)))
            return false;
    struct Key
    {
        QFont font;
        QString text;
        bool unbreakable = false;
        // unbreakable is left out of equality and hashing because it depends only on the text.
        bool operator==(const Key& o) const { return text == o.text && font == o.font; }
    };
    struct KeyHash
    {
        size_t operator()(const Key& k) const { return qHashMulti(0, k.font, k.text); }
    };
    struct Laid
    {
        QStaticText text;
        qreal width = 0;
        qreal height = 0;
    };
    constexpr size_t kKept = 512;
    thread_local std::unordered_map<Key, Laid, KeyHash> kept;
    Key key{font, text};
    auto it = kept.find(key);
    if (it == kept.end())
    {
        // Letters and digits of the alphabetic scripts, with a decimal point, give no place to break.
        key.unbreakable =
            std::all_of(text.begin(), text.end(),
                        [](QChar c) {
                            return c.unicode() < 0x2E80 &&
                                   (c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char(','));
                        });
        if (kept.size() >= kKept)
            kept.clear();
        Laid laid;
        laid.text.setText(text);
        laid.text.setTextFormat(Qt::PlainText);
        laid.text.setPerformanceHint(QStaticText::ModerateCaching);
        // Laid out with an identity transform; the check at the top lets only translated painters
        // get here.
        laid.text.prepare(QTransform(), font);
        const QFontMetricsF fm(font);
        laid.width = laid.text.size().width();
        // QPainter's own layout stands a line its ascent and descent high, without the leading.
        laid.height = fm.ascent() + fm.descent();
        it = kept.emplace(std::move(key), std::move(laid)).first;
    }
    const Laid& laid = it->second;
    const bool clips = !(flags & Qt::TextDontClip);
    // When clipping, a text wider or taller than the box goes back to QPainter.
    if (clips && (laid.width > box.width() || laid.height > box.height()))
        return false;
    // Wrapping breaks a line that is too wide only where it may break: one word stays one line.
    if ((flags & Qt::TextWordWrap) && laid.width > box.width() && !it->first.unbreakable)
        return false;
    qreal x = box.left();
    // Without a right or centre flag the text starts at the left edge, and without a bottom or
    // centre flag at the top.
    if (flags & Qt::AlignRight)
        x += box.width() - laid.width;
    else if (flags & Qt::AlignHCenter)
        x += (box.width() - laid.width) / 2;
    qreal y = box.top();
    if (flags & Qt::AlignBottom)
        y += box.height() - laid.height;
    else if (flags & Qt::AlignVCenter)
        y += (box.height() - laid.height) / 2;
    painter.drawStaticText(QPointF(x, y), laid.text);
    return true;
}
} // namespace

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    if (!lpRect)
        return 0;
    QString text = QString::fromStdWString(str.str());
    QFont font = m_pPainter ? m_pPainter->font() : m_curFont.ToQFont();
    const QFontMetrics fm(font);
    int flags = 0;
    // Vertical alignment is honoured only for DT_SINGLELINE; other text always starts at the top.
    if (nFormat & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (nFormat & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (nFormat & DT_SINGLELINE)
    {
        flags |= Qt::TextSingleLine;
        if (nFormat & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (nFormat & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    }
    else
    {
        flags |= Qt::AlignTop;
    }
    if (nFormat & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (nFormat & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    // Without DT_NOPREFIX an ampersand marks a mnemonic.
    if (!(nFormat & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    if (nFormat & DT_NOCLIP)
        flags |= Qt::TextDontClip;
    const QRect box(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top);
    // Only single-line text is elided, to the box's width.
    if ((nFormat & DT_END_ELLIPSIS) && (nFormat & DT_SINGLELINE))
        text = fm.elidedText(text, Qt::ElideRight, std::max(0, box.width()));
    // One line drawn without a background needs no measuring: it is one line high. Tables draw
    // many such cells.
    if (!(nFormat & (DT_CALCRECT | DT_WORDBREAK)) && m_state.nBkMode != OPAQUE &&
        !text.contains(QLatin1Char('\n')))
    {
        if (!Ready())
            return 0;
        m_pPainter->setPen(AfxColorFromRef(m_state.crText));
        if (!DrawKeptText(*m_pPainter, box, flags, text))
            m_pPainter->drawText(box, flags, text);
        ApplyPen();
        // The reply is one line's height.
        return fm.height();
    }
    // Measuring: a word-wrapped text keeps the rectangle's width and grows down; without a width
    // nothing wraps.
    QRect measure = box;
    // Example: DT_CALCRECT with DT_WORDBREAK in a 200-wide box is measured in 200 by 100000; an
    // empty box is measured in 100000 square, so nothing wraps.
    if ((nFormat & DT_CALCRECT) && (nFormat & DT_WORDBREAK) && box.width() > 0)
        measure.setHeight(100000);
    else if (box.isEmpty())
        measure = QRect(box.topLeft(), QSize(100000, 100000));
    const QRect bound = MeasureText(font, measure, flags & ~Qt::TextDontClip, text);
    if (nFormat & DT_CALCRECT)
    {
        // DT_CALCRECT only writes the extent back into the rectangle and draws nothing.
        lpRect->right = lpRect->left + bound.width();
        lpRect->bottom = lpRect->top + bound.height();
        return bound.height();
    }
    if (!Ready())
        return 0;
    if (m_state.nBkMode == OPAQUE)
        m_pPainter->fillRect(bound.intersected(box), AfxColorFromRef(m_state.crBk));
    m_pPainter->setPen(AfxColorFromRef(m_state.crText));
    if (!DrawKeptText(*m_pPainter, box, flags, text))
        m_pPainter->drawText(box, flags, text);
    ApplyPen();
    return bound.height();
}

CSize CDC::GetTextExtent(const CString& str) const
{
    // Uses the attached painter's font, otherwise the selected font converted.
    const QFontMetrics fm(m_pPainter ? m_pPainter->font() : m_curFont.ToQFont());
    return CSize(fm.horizontalAdvance(QString::fromStdWString(str.str())), fm.height());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    if (!lpMetrics)
        return FALSE;
    const QFont font = m_pPainter ? m_pPainter->font() : m_curFont.ToQFont();
    const QFontMetrics fm(font);
    lpMetrics->tmHeight = fm.height();
    lpMetrics->tmAscent = fm.ascent();
    lpMetrics->tmDescent = fm.descent();
    lpMetrics->tmInternalLeading = std::max(0, fm.height() - font.pixelSize());
    lpMetrics->tmExternalLeading = fm.leading();
    lpMetrics->tmAveCharWidth = fm.averageCharWidth();
    lpMetrics->tmMaxCharWidth = fm.maxWidth();
    lpMetrics->tmWeight = font.weight();
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // Only SRCCOPY is supported, and only from a source DC that has an image.
    if (!Ready() || !pSrcDC || dwRop != SRCCOPY)
        return FALSE;
    QImage* src = pSrcDC->GetImage();
    if (!src)
        return FALSE;
    POINT pt = {xSrc, ySrc};
    pSrcDC->LPtoDP(&pt);
    // The destination is in this DC's logical units; the source is converted to the image's device
    // pixels.
    m_pPainter->drawImage(QRect(x, y, nWidth, nHeight), *src, QRect(int(pt.x), int(pt.y), nWidth, nHeight));
    return TRUE;
}

// CImageDC

CImageDC::CImageDC(QImage& image) : m_pImage(&image), m_painter(std::make_unique<QPainter>(&image))
{
    // The DC owns its painter on the image and attaches it at once.
    Attach(m_painter.get());
}

CImageDC::~CImageDC()
{
    Detach();
    // The painter is ended after the detach, which finishes drawing into the image.
    m_painter->end();
}

// CPaintDC

CPaintDC::CPaintDC(CWnd* pWnd) : m_pWnd(pWnd)
{
    // The paint structure is filled even without a widget, with an empty paint rectangle.
    m_ps.hdc = m_hDC;
    m_ps.fErase = FALSE;
    m_ps.rcPaint = {0, 0, 0, 0};
    QWidget* widget = pWnd ? pWnd->GetClientWidget() : nullptr;
    if (!widget)
        return;
    m_painter = std::make_unique<QPainter>(widget);
    // A painter that could not begin on the widget is dropped, so no painter is attached.
    if (!m_painter->isActive())
    {
        m_painter.reset();
        return;
    }
    // Inside a paint event only its region is drawn: the painter is clipped to it, so GetClipBox
    // tells the window what it may skip.
    QRect rc = widget->rect();
    if (const QRegion* region = AfxPaintScope::Find(widget))
    {
        m_painter->setClipRegion(*region);
        rc = region->boundingRect();
    }
    // Qt's right() and bottom() are inclusive, so a 100-wide region from 0 has right 99, stored
    // here as an exclusive 100.
    m_ps.rcPaint = {rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1};
    Attach(m_painter.get());
}

CPaintDC::~CPaintDC()
{
    Detach();
    // Only a painter that was attached is ended.
    if (m_painter)
        m_painter->end();
}
