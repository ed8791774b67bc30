/*
 * Implements a toolbox: CFOMultiToolBoxWnd owns a list of pages, stacks their caption bars above
 * and below one shared CFOToolBoxPageWnd, and points that window at the active page. The page
 * window lays the page's items out as tiles or rows according to the view style, scrolls by whole
 * rows, and paints each item with a preview. It builds each preview by creating the item's shape
 * through a lazily made factory model and caching the result per type, size and side. Pressing and
 * then dragging an item starts an OLE drag carrying the item's drag text under a registered
 * clipboard format. Because the page window holds a raw pointer into the toolbox's pages, every
 * path that removes pages first resets it with SetPage.
 */
#include "figkit/FOToolBoxWnd.h"

#include "figkit/FODataModel.h"
#include "figkit/FODrawShape.h"
#include "figkit/FOGlobalData.h"
#include "figkit/FOPVisualProxy.h"
#include "figkit/FOShapePtr.h"
#include "mfc/Dc.h"
#include "mfc/OleDragDrop.h"
#include "mfc/SysColor.h"
#include "mfc/View.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_DYNCREATE(CFOToolBoxPageWnd, CWnd)
IMPLEMENT_DYNCREATE(CFOMultiToolBoxWnd, CWnd)

UINT FOGetToolBoxItemFormat()
{
    // Registered once on first use; drag sources and drop targets that call this function get the
    // same format id.
    static const UINT format = RegisterClipboardFormatW(L"FOToolBoxItem");
    return format;
}

namespace
{
// How far the mouse moves with the button down before an item is dragged.
constexpr int nDragDistance = 4;

// When low exceeds high, low wins: Clamp(5, 0, -1) is 0.
int Clamp(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

// A colour for a type, so that items of one type look alike from page to page.
COLORREF TypeColour(UINT nType)
{
    static const COLORREF colours[] = {RGB(70, 130, 180), RGB(60, 160, 90), RGB(200, 120, 40),
                                       RGB(150, 80, 170), RGB(190, 60, 70), RGB(40, 150, 160),
                                       RGB(120, 120, 40), RGB(90, 100, 200)};
    // Only the type modulo 8 counts, so types 1 and 9 share a colour.
    return colours[nType % (sizeof colours / sizeof colours[0])];
}

// A null image has height 0 and so counts as blank. Reading the rows as QRgb relies on 32-bit
// pixels, which DrawShapeImage produces.
bool IsBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
    {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                return false;
    }
    return true;
}

// The first letter of at most two words, split at spaces, underscores and hyphens. "Push_button"
// gives "Pb"; a caption made only of separators gives "?".
CString Initials(const CString& caption)
{
    CString out;
    bool wordStart = true;
    for (int i = 0; i < caption.GetLength() && out.GetLength() < 2; ++i)
    {
        const wchar_t ch = caption[i];
        const bool blank = ch == L' ' || ch == L'_' || ch == L'-';
        if (!blank && wordStart)
            out += ch;
        wordStart = blank;
    }
    return out.IsEmpty() ? CString(L"?") : out;
}
} // namespace

// --- Page window ------------------------------------------------------------------------------------

CFOToolBoxPageWnd::CFOToolBoxPageWnd() = default;
CFOToolBoxPageWnd::~CFOToolBoxPageWnd() = default;

BOOL CFOToolBoxPageWnd::Create(CWnd* pParent, const RECT& rect, UINT nID, DWORD dwStyle)
{
    // Mouse tracking delivers OnMouseMove without a button held, which the tooltip needs.
    if (!CWnd::Create(nullptr, L"", dwStyle, rect, pParent, nID))
        return FALSE;
    if (QWidget* w = GetClientWidget())
        w->setMouseTracking(true);
    // Runs after creation, because UpdateScrollBar does nothing without a window.
    UpdateScrollBar();
    return TRUE;
}

QWidget* CFOToolBoxPageWnd::CreateWidget(const CREATESTRUCT& cs, QWidget* pParentWidget)
{
    // Only a child with a vertical scroll bar gets the host that AfxCreateScrollBarHost makes.
    if ((cs.style & WS_CHILD) && (cs.style & WS_VSCROLL))
        return AfxCreateScrollBarHost(pParentWidget);
    return CWnd::CreateWidget(cs, pParentWidget);
}

void CFOToolBoxPageWnd::SetPage(CFOToolBoxPage* pPage)
{
    // Setting the same page again is a no-op, so it keeps the scroll position and selection.
    if (m_pPage == pPage)
        return;
    m_pPage = pPage;
    m_nSelected = -1;
    m_nPressed = -1;
    m_nTopRow = 0;
    MakePageImages();
    UpdateScrollBar();
    if (GetSafeHwnd())
        Invalidate();
}

// The page window keeps the result in m_pFactory and creates it only when the first preview is
// needed.
CFODataModel* CFOToolBoxPageWnd::CreateFactoryModel()
{
    return new CFODataModel;
}

int CFOToolBoxPageWnd::GetIconSide() const
{
    // 32 suits the 40-high detail rows; 40 suits the icon tiles.
    return m_nViewStyle == FO_TOOLBOX_ICONS_DETAILS ? 32 : 40;
}

QImage CFOToolBoxPageWnd::RenderItem(const CFOToolBoxItem& item, int nSide)
{
    if (!m_pFactory)
        m_pFactory.reset(CreateFactoryModel());
    if (!m_pFactory || nSide <= 2)
        return QImage();
    // An item with no default width is created from an empty rect.
    const CSize size = item.GetDefaultSize();
    CRect rc = size.cx > 0 ? CRect(CPoint(0, 0), size) : CRect(0, 0, 0, 0);
    // The factory receives a copy, so the page's own item is never altered.
    CFOToolBoxItem made = item;
    // Adopt hands the new shape's ownership to the smart pointer.
    CFOShapePtr<CFODrawShape> shape = CFOShapePtr<CFODrawShape>::Adopt(
        m_pFactory->DoCreateShapeByType(item.GetType(), rc, CString(), &made));
    if (!shape)
        return QImage();
    // The shape as a drop makes it, but on no window: it draws what it stores, nothing live.
    shape->SetModel(m_pFactory.get());
    shape->DoAddCustProp();
    FOAddDefaultPropValues(shape);
    CRect box = shape->GetDrawRect();
    box.NormalizeRect();
    // One extra pixel on each side keeps edge strokes inside the image.
    box.InflateRect(1, 1);
    if (box.Width() <= 0 || box.Height() <= 0)
        return QImage();
    QImage image = DrawShapeImage(shape, box, nSide);
    if (IsBlank(image) && shape->GetObjectCaption().IsEmpty())
    {
        // A shape that is only its text (a label) shows the item's name.
        shape->SetObjectCaption(item.GetCaption());
        image = DrawShapeImage(shape, box, nSide);
    }
    // Every failure ends in a null image, which DrawItemIcon answers with its drawn fallback tile.
    return IsBlank(image) ? QImage() : image;
}

QImage CFOToolBoxPageWnd::DrawShapeImage(CFODrawShape* pShape, const CRect& box, int nSide)
{
    QImage image(nSide, nSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        CImageDC dc(image);
        if (QPainter* p = dc.GetPainter())
            p->setRenderHint(QPainter::Antialiasing, true);
        // Fitted into the square, kept in proportion and centred; never drawn larger than it is.
        const double scale =
            std::min(1.0, std::min(double(nSide) / box.Width(), double(nSide) / box.Height()));
        const int cx = int(std::lround(box.Width() * scale));
        const int cy = int(std::lround(box.Height() * scale));
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowOrg(box.left, box.top);
        dc.SetWindowExt(box.Width(), box.Height());
        dc.SetViewportExt(std::max(1, cx), std::max(1, cy));
        dc.SetViewportOrg((nSide - cx) / 2, (nSide - cy) / 2);
        pShape->OnDraw(&dc);
    }
    // The inner braces end the CImageDC's lifetime before the image is returned.
    return image;
}

const QImage& CFOToolBoxPageWnd::GetItemImage(const CFOToolBoxItem& item, int nSide)
{
    const CSize size = item.GetDefaultSize();
    // The caption is not part of the key, so items of one type and default size share one image.
    // Null results are cached as well and are never re-rendered.
    const auto key = std::make_tuple(item.GetType(), int(size.cx), int(size.cy), nSide);
    auto it = m_images.find(key);
    if (it == m_images.end())
        it = m_images.emplace(key, RenderItem(item, nSide)).first;
    return it->second;
}

void CFOToolBoxPageWnd::MakePageImages()
{
    // The names-only style draws no icons, so nothing is rendered for it.
    if (!m_pPage || m_nViewStyle == FO_TOOLBOX_NAMES)
        return;
    const int side = GetIconSide();
    for (const CFOToolBoxItem& item : m_pPage->GetItems())
        GetItemImage(item, side);
}

int CFOToolBoxPageWnd::GetVisibleRowCount() const
{
    CRect rc;
    if (GetSafeHwnd())
        GetClientRect(&rc);
    // At least 1, even with no window or a client area shorter than one row.
    return std::max(1, int(rc.Height()) / int(GetCellSize().cy));
}

void CFOToolBoxPageWnd::UpdateScrollBar()
{
    if (!GetSafeHwnd())
        return;
    // The bar showing or going narrows or widens the client area, and so may change the columns:
    // once more with the new width.
    for (int pass = 0; pass < 2; ++pass)
    {
        // The range is rows 0..rows-1 with a page of the visible row count. If either count
        // changed after the bar was set, the top row is clamped again and the bar is set once
        // more.
        const int rows = GetRowCount();
        const int visible = GetVisibleRowCount();
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = std::max(0, rows - 1);
        si.nPage = UINT(visible);
        si.nPos = m_nTopRow;
        SetScrollInfo(SB_VERT, &si, TRUE);
        if (rows == GetRowCount() && visible == GetVisibleRowCount())
            break;
        m_nTopRow = Clamp(m_nTopRow, 0, std::max(0, GetRowCount() - GetVisibleRowCount()));
    }
}

LRESULT CFOToolBoxPageWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only scroll messages are handled here, and each one is answered with 0.
    if (message != WM_VSCROLL)
        return CWnd::WindowProc(message, wParam, lParam);
    switch (LOWORD(wParam))
    {
    case SB_LINEUP:
        SetTopRow(m_nTopRow - 1);
        break;
    case SB_LINEDOWN:
        SetTopRow(m_nTopRow + 1);
        break;
    case SB_PAGEUP:
        SetTopRow(m_nTopRow - GetVisibleRowCount());
        break;
    case SB_PAGEDOWN:
        SetTopRow(m_nTopRow + GetVisibleRowCount());
        break;
    case SB_TOP:
        SetTopRow(0);
        break;
    case SB_BOTTOM:
        // The row count is past the end on purpose; SetTopRow clamps it to the last full page.
        SetTopRow(GetRowCount());
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The thumb position comes from the 16-bit HIWORD.
        SetTopRow(int(HIWORD(wParam)));
        break;
    default:
        break;
    }
    return 0;
}

void CFOToolBoxPageWnd::SetViewStyle(int nStyle)
{
    // An unknown style is ignored and changes nothing.
    if (nStyle != FO_TOOLBOX_ICONS_NAMES && nStyle != FO_TOOLBOX_NAMES && nStyle != FO_TOOLBOX_ICONS_DETAILS)
        return;
    m_nViewStyle = nStyle;
    MakePageImages();
    // The style changes the cell size and column count, so the top row is clamped again before the
    // bar is updated.
    SetTopRow(m_nTopRow);
    UpdateScrollBar();
    if (GetSafeHwnd())
        Invalidate();
}

BOOL CFOToolBoxPageWnd::LoadResFile(const CString& strPath)
{
    // On failure, selection, scroll and images stay as they were.
    if (!m_pPage || !m_pPage->OpenDocument(strPath))
        return FALSE;
    m_nSelected = -1;
    m_nTopRow = 0;
    MakePageImages();
    UpdateScrollBar();
    if (GetSafeHwnd())
        Invalidate();
    return TRUE;
}

BOOL CFOToolBoxPageWnd::SaveResFile(const CString& strPath)
{
    return m_pPage && m_pPage->SaveDocument(strPath);
}

BOOL CFOToolBoxPageWnd::SaveFile()
{
    if (!m_pPage || m_pPage->GetFilePath().IsEmpty())
        return FALSE;
    // An unmodified page counts as saved without writing anything.
    if (!m_pPage->IsModified())
        return TRUE;
    return m_pPage->SaveDocument(m_pPage->GetFilePath());
}

BOOL CFOToolBoxPageWnd::SavePageAs()
{
    // Writes to the page's current path, exactly as SaveFile does.
    return SaveFile();
}

CSize CFOToolBoxPageWnd::GetCellSize() const
{
    CRect rc;
    if (GetSafeHwnd())
        GetClientRect(&rc);
    // Widths are at least 1, so HitTest and GetColumnCount never divide by zero.
    switch (m_nViewStyle)
    {
    case FO_TOOLBOX_NAMES:
        return CSize(std::max(1, int(rc.Width())), 20);
    case FO_TOOLBOX_ICONS_DETAILS:
        return CSize(std::max(1, int(rc.Width())), 40);
    default:
        // Icon tiles have a fixed size of 76x66.
        return CSize(76, 66);
    }
}

int CFOToolBoxPageWnd::GetColumnCount() const
{
    if (m_nViewStyle != FO_TOOLBOX_ICONS_NAMES)
        return 1;
    CRect rc;
    if (GetSafeHwnd())
        GetClientRect(&rc);
    // Only the icons style wraps. Example: a 200 px wide client holds 2 columns.
    return std::max(1, int(rc.Width()) / int(GetCellSize().cx));
}

int CFOToolBoxPageWnd::GetRowCount() const
{
    if (!m_pPage)
        return 0;
    const int columns = GetColumnCount();
    // Rounds up: 5 items in 2 columns make 3 rows.
    return (m_pPage->GetItemCount() + columns - 1) / columns;
}

CRect CFOToolBoxPageWnd::GetItemRect(int nIndex) const
{
    if (!m_pPage || nIndex < 0 || nIndex >= m_pPage->GetItemCount())
        return CRect();
    const CSize cell = GetCellSize();
    const int columns = GetColumnCount();
    // The position is relative to the top row, so rows scrolled above get a negative y.
    const int row = nIndex / columns - m_nTopRow;
    const int column = nIndex % columns;
    return CRect(CPoint(column * cell.cx, row * cell.cy), cell);
}

int CFOToolBoxPageWnd::HitTest(CPoint point) const
{
    // Returns -1 for negative coordinates, for a column past the last, and for a point past the
    // last item.
    if (!m_pPage || point.x < 0 || point.y < 0)
        return -1;
    const CSize cell = GetCellSize();
    const int column = point.x / cell.cx;
    if (column >= GetColumnCount())
        return -1;
    const int index = (point.y / cell.cy + m_nTopRow) * GetColumnCount() + column;
    return index < m_pPage->GetItemCount() ? index : -1;
}

void CFOToolBoxPageWnd::SetSelectedItem(int nIndex)
{
    // Any invalid index deselects.
    if (!m_pPage || nIndex < -1 || nIndex >= m_pPage->GetItemCount())
        nIndex = -1;
    if (nIndex == m_nSelected)
        return;
    m_nSelected = nIndex;
    if (GetSafeHwnd())
        Invalidate();
}

void CFOToolBoxPageWnd::SetTopRow(int nRow)
{
    // The allowed range is 0..rows-visible. With 10 rows and 4 visible, the top row stays within
    // 0..6.
    const int top = Clamp(nRow, 0, std::max(0, GetRowCount() - GetVisibleRowCount()));
    if (top == m_nTopRow)
        return;
    m_nTopRow = top;
    if (!GetSafeHwnd())
        return;
    SetScrollPos(SB_VERT, m_nTopRow, TRUE);
    Invalidate();
}

DWORD CFOToolBoxPageWnd::DoDragItem(int nIndex)
{
    const CFOToolBoxItem* item = m_pPage ? m_pPage->GetItem(nIndex) : nullptr;
    if (!item)
        return DROPEFFECT_NONE;
    const CString text = item->ToDragText();
    // The text plus its terminating null, in wchar_t units.
    const size_t bytes = size_t(text.GetLength() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block)
        return DROPEFFECT_NONE;
    std::memcpy(GlobalLock(block), text.GetString(), bytes);
    GlobalUnlock(block);
    COleDataSource source;
    source.CacheGlobalData(CLIPFORMAT(FOGetToolBoxItemFormat()), block);
    // Only copying is offered; the caller receives whatever effect DoDragDrop reports.
    return source.DoDragDrop(DROPEFFECT_COPY);
}

void CFOToolBoxPageWnd::DrawItemIcon(CDC* pDC, const CRect& rcIcon, const CFOToolBoxItem& item)
{
    // The preview is rendered at the square side of the given rect and centred in it.
    const int side = std::min(rcIcon.Width(), rcIcon.Height());
    // A preview is drawn only on a DC that has a painter; otherwise the drawn tile is used.
    if (QPainter* painter = pDC->GetPainter())
    {
        const QImage& image = GetItemImage(item, side);
        if (!image.isNull())
        {
            const int x = rcIcon.left + (rcIcon.Width() - side) / 2;
            const int y = rcIcon.top + (rcIcon.Height() - side) / 2;
            painter->drawImage(QPoint(x, y), image);
            return;
        }
    }
    const COLORREF colour = TypeColour(item.GetType());
    CRect body = rcIcon;
    body.DeflateRect(2, 2);
    pDC->FillSolidRect(&body, colour);
    pDC->Draw3dRect(&body, RGB(255, 255, 255), RGB(40, 40, 40));
    // Tiles 24 px or taller get the item's initials; smaller ones get a glyph chosen by type
    // modulo 3.
    if (body.Height() >= 24)
    {
        // Large icons carry the item's initials, small ones a glyph by type.
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(255, 255, 255));
        pDC->DrawText(Initials(item.GetCaption()), &body,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return;
    }
    CRect inner = body;
    inner.DeflateRect(body.Width() / 5, body.Height() / 5);
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    switch (item.GetType() % 3)
    {
    case 0:
        pDC->Rectangle(&inner);
        break;
    case 1:
        pDC->Ellipse(&inner);
        break;
    default:
        pDC->MoveTo(inner.left, inner.bottom);
        pDC->LineTo(inner.right, inner.top);
        break;
    }
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

void CFOToolBoxPageWnd::DrawItem(CDC* pDC, int nIndex, const CRect& rcCell)
{
    // OnPaint passes only indices inside the page, so the pointer is not checked here.
    const CFOToolBoxItem& item = *m_pPage->GetItem(nIndex);
    const bool selected = nIndex == m_nSelected;
    CRect cell = rcCell;
    cell.DeflateRect(2, 1);
    // The selection look depends on whether the global style is flat or classic.
    if (selected && gfxData.m_bXPStyle)
    {
        // Flat: a tinted face in a one-colour frame.
        pDC->FillSolidRect(&cell, RGB(204, 224, 250));
        pDC->Draw3dRect(&cell, RGB(90, 140, 210), RGB(90, 140, 210));
    }
    else if (selected)
    {
        // Classic: the item sunk into the page.
        pDC->FillSolidRect(&cell, GetSysColor(COLOR_BTNFACE));
        pDC->Draw3dRect(&cell, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    switch (m_nViewStyle)
    {
    case FO_TOOLBOX_NAMES:
    {
        CRect text = cell;
        text.left += 6;
        pDC->DrawText(item.GetCaption(), &text,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        break;
    }
    case FO_TOOLBOX_ICONS_DETAILS:
    {
        // A 32x32 icon, matching GetIconSide for this style. The name sits beside it, with the
        // details line below.
        const CRect icon(cell.left + 4, cell.top + 3, cell.left + 36, cell.top + 35);
        DrawItemIcon(pDC, icon, item);
        // Reset after DrawItemIcon, because its fallback tile sets white text.
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
        CRect name(icon.right + 6, cell.top + 2, cell.right - 2, cell.top + 19);
        pDC->DrawText(item.GetCaption(), &name, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        CString details = item.GetDescription();
        if (details.IsEmpty())
            details.Format(L"Type %u", item.GetType());
        CRect line(icon.right + 6, cell.top + 19, cell.right - 2, cell.bottom);
        pDC->SetTextColor(RGB(96, 96, 96));
        pDC->DrawText(details, &line, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        break;
    }
    default:
    {
        // A 40x40 icon centred in the tile, matching GetIconSide; the caption fills what remains
        // below it.
        const int x = cell.left + (cell.Width() - 40) / 2;
        DrawItemIcon(pDC, CRect(x, cell.top + 1, x + 40, cell.top + 41), item);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
        CRect name(cell.left, cell.top + 41, cell.right, cell.bottom);
        pDC->DrawText(item.GetCaption(), &name, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        break;
    }
    }
}

void CFOToolBoxPageWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(250, 250, 250));
    if (!m_pPage)
        return;
    CFont* oldFont = dc.SelectObject(&gfxData.m_fontRegular);
    for (int i = 0; i < m_pPage->GetItemCount(); ++i)
    {
        const CRect rc = GetItemRect(i);
        // GetItemRect places rows scrolled out of view outside the client area, so their cells are
        // skipped.
        if (rc.bottom <= client.top || rc.top >= client.bottom)
            continue;
        DrawItem(&dc, i, rc);
    }
    dc.SelectObject(oldFont);
}

void CFOToolBoxPageWnd::OnLButtonDown(UINT, CPoint point)
{
    // A press on empty space gives -1, which deselects and arms no drag.
    m_nPressed = HitTest(point);
    m_ptPress = point;
    SetSelectedItem(m_nPressed);
}

void CFOToolBoxPageWnd::OnLButtonUp(UINT, CPoint)
{
    m_nPressed = -1;
}

void CFOToolBoxPageWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    // The full name of the item under the mouse, which a tile may show cut.
    if (QWidget* w = GetClientWidget())
    {
        const CFOToolBoxItem* item = m_pPage ? m_pPage->GetItem(HitTest(point)) : nullptr;
        const QString tip =
            item ? QString::fromWCharArray(item->GetCaption().GetString(), item->GetCaption().GetLength())
                 : QString();
        // The tooltip is set only when it changes.
        if (w->toolTip() != tip)
            w->setToolTip(tip);
    }
    if (m_nPressed < 0 || !(nFlags & MK_LBUTTON))
        return;
    // A drag starts only after a move of at least 4 px on either axis with the button still down.
    if (std::abs(point.x - m_ptPress.x) < nDragDistance && std::abs(point.y - m_ptPress.y) < nDragDistance)
        return;
    const int index = m_nPressed;
    // Cleared before the drag, so one press starts at most one drag.
    m_nPressed = -1;
    DoDragItem(index);
}

BOOL CFOToolBoxPageWnd::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // One 120-unit notch scrolls one row, down for a negative delta, so -240 moves down 2. Deltas
    // under 120 truncate to no move.
    SetTopRow(m_nTopRow - zDelta / 120);
    return TRUE;
}

void CFOToolBoxPageWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A new size changes the visible rows and columns, so the top row is clamped again before the
    // scroll bar is updated.
    SetTopRow(m_nTopRow);
    UpdateScrollBar();
    Invalidate();
}

// --- The toolbox -------------------------------------------------------------------------------------

CFOMultiToolBoxWnd::CFOMultiToolBoxWnd() = default;

CFOMultiToolBoxWnd::~CFOMultiToolBoxWnd()
{
    // The page window stops pointing at a page before the toolbox's pages are destroyed along with
    // its members.
    if (m_pPageWnd)
        m_pPageWnd->SetPage(nullptr);
}

CFOToolBoxPageWnd* CFOMultiToolBoxWnd::CreatePageWnd()
{
    return new CFOToolBoxPageWnd;
}

BOOL CFOMultiToolBoxWnd::Create(CWnd* pParent, const RECT& rect, UINT nID, DWORD dwStyle)
{
    // Without a parent, the toolbox becomes a top-level overlapped window with WS_CHILD removed.
    const BOOL created = pParent
                             ? CWnd::Create(nullptr, L"", dwStyle, rect, pParent, nID)
                             : CreateEx(0, nullptr, L"", (dwStyle & ~DWORD(WS_CHILD)) | WS_OVERLAPPEDWINDOW,
                                        rect, nullptr, nID);
    if (!created)
        return FALSE;
    m_pPageWnd.reset(CreatePageWnd());
    if (!m_pPageWnd)
        return FALSE;
    m_pPageWnd->SetToolBox(this);
    // The placeholder rect is replaced by RecalcLayout below. The style is set before the page, so
    // previews are rendered once and at the right size.
    if (!m_pPageWnd->Create(this, CRect(0, 0, 10, 10), 1))
        return FALSE;
    m_pPageWnd->SetViewStyle(m_nViewStyle);
    m_pPageWnd->SetPage(GetCurrentPage());
    RecalcLayout();
    return TRUE;
}

CFOToolBoxPage* CFOMultiToolBoxWnd::GetPage(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetPageCount())
        return nullptr;
    return m_pages[size_t(nIndex)].get();
}

void CFOMultiToolBoxWnd::SetActivePage(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetPageCount())
        return;
    m_nActive = nIndex;
    if (m_pPageWnd)
        m_pPageWnd->SetPage(GetCurrentPage());
    // The page window gets the page in any case; the toolbox repaints only when its layout moved.
    if (RecalcLayout() && GetSafeHwnd())
        Invalidate();
}

CFOToolBoxPage* CFOMultiToolBoxWnd::AddPage(const CString& strCaption, BOOL bActivate)
{
    m_pages.push_back(std::make_unique<CFOToolBoxPage>(strCaption));
    CFOToolBoxPage* page = m_pages.back().get();
    // The first page added becomes active even when bActivate is FALSE.
    if (bActivate || m_nActive < 0)
        m_nActive = GetPageCount() - 1;
    if (m_pPageWnd)
        m_pPageWnd->SetPage(GetCurrentPage());
    RecalcLayout();
    if (GetSafeHwnd())
        Invalidate();
    return page;
}

BOOL CFOMultiToolBoxWnd::RemovePage(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetPageCount())
        return FALSE;
    // The page window is detached before erase, while it may still point at the page being
    // removed.
    if (m_pPageWnd && m_pPageWnd->GetPage() == GetPage(nIndex))
        m_pPageWnd->SetPage(nullptr);
    m_pages.erase(m_pages.begin() + nIndex);
    // Example: with page 2 active, removing page 0 makes the active index 1. Removing the active
    // page 0 leaves index 0, which opens the next page.
    if (m_nActive >= nIndex && m_nActive > 0)
        --m_nActive;
    if (m_pages.empty())
        m_nActive = -1;
    if (m_pPageWnd)
        m_pPageWnd->SetPage(GetCurrentPage());
    RecalcLayout();
    if (GetSafeHwnd())
        Invalidate();
    return TRUE;
}

void CFOMultiToolBoxWnd::RemoveAllPages()
{
    if (m_pPageWnd)
        m_pPageWnd->SetPage(nullptr);
    m_pages.clear();
    m_nActive = -1;
    RecalcLayout();
    if (GetSafeHwnd())
        Invalidate();
}

// m_layout holds one caption rect per page, followed by the page area as its last entry. Example:
// three pages, page 0 active, caption height h and a client 300 high give captions at 0..h,
// 300-2h..300-h and 300-h..300, with the page area from h to 300-2h.
int CFOMultiToolBoxWnd::RecalcLayout()
{
    CRect client;
    if (GetSafeHwnd())
        GetClientRect(&client);
    std::vector<CRect> layout;
    const int count = GetPageCount();
    // Pages up to the open one stack at the top, the rest at the bottom; the page window between.
    for (int i = 0; i < count; ++i)
    {
        if (i <= m_nActive)
            layout.emplace_back(0, i * nCaptionHeight, client.Width(), (i + 1) * nCaptionHeight);
        else
        {
            const int fromBottom = count - i;
            layout.emplace_back(0, client.Height() - fromBottom * nCaptionHeight, client.Width(),
                                client.Height() - (fromBottom - 1) * nCaptionHeight);
        }
    }
    const int top = (m_nActive + 1) * nCaptionHeight;
    const int bottom = client.Height() - (count - m_nActive - 1) * nCaptionHeight;
    // max keeps the page area from inverting when the captions overflow the client.
    const CRect page(0, top, client.Width(), std::max(top, bottom));
    layout.push_back(page);
    const bool changed = layout != m_layout;
    m_layout = std::move(layout);
    if (m_pPageWnd && m_pPageWnd->GetSafeHwnd())
    {
        // The page window is hidden when no page is active or its area is empty.
        const bool show = m_nActive >= 0 && !page.IsRectEmpty();
        m_pPageWnd->MoveWindow(&page);
        m_pPageWnd->ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
    // Callers use the 1 to decide whether to repaint.
    return changed ? 1 : 0;
}

CRect CFOMultiToolBoxWnd::GetCaptionRect(int nIndex) const
{
    // Caption rects come from the last RecalcLayout; out-of-range indices yield an empty rect.
    if (nIndex < 0 || nIndex >= GetPageCount() || size_t(nIndex) >= m_layout.size())
        return CRect();
    return m_layout[size_t(nIndex)];
}

int CFOMultiToolBoxWnd::HitTestCaption(CPoint point) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (GetCaptionRect(i).PtInRect(point))
            return i;
    return -1;
}

void CFOMultiToolBoxWnd::SetViewStyle(int nStyle)
{
    if (nStyle != FO_TOOLBOX_ICONS_NAMES && nStyle != FO_TOOLBOX_NAMES && nStyle != FO_TOOLBOX_ICONS_DETAILS)
        return;
    m_nViewStyle = nStyle;
    if (m_pPageWnd)
        m_pPageWnd->SetViewStyle(nStyle);
}

void CFOMultiToolBoxWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Captions fill their own rects, so the background shows only outside them and the page
    // window.
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    CFont* oldFont = dc.SelectObject(&gfxData.m_fontRegular);
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetPageCount(); ++i)
    {
        CRect rc = GetCaptionRect(i);
        const bool active = i == m_nActive;
        if (gfxData.m_bXPStyle)
        {
            // Flat: a face and a one-pixel line under it.
            dc.FillSolidRect(&rc, active ? RGB(222, 232, 246) : GetSysColor(COLOR_BTNFACE));
            dc.FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, GetSysColor(COLOR_BTNSHADOW));
        }
        else
        {
            // Classic: a raised button, two edges deep.
            dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
            CRect edge = rc;
            dc.Draw3dRect(&edge, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
            edge.DeflateRect(1, 1);
            dc.Draw3dRect(&edge, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
        }
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        rc.DeflateRect(8, 0);
        dc.DrawText(GetPage(i)->GetObjectCaption(), &rc,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    dc.SelectObject(oldFont);
}

void CFOMultiToolBoxWnd::OnLButtonDown(UINT, CPoint point)
{
    const int hit = HitTestCaption(point);
    // Clicking the caption of the open page does nothing.
    if (hit >= 0 && hit != m_nActive)
        SetActivePage(hit);
}

void CFOMultiToolBoxWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
    Invalidate();
}
