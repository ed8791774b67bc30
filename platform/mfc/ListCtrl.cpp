/*
 * Builds a report-style list view as a custom QWidget that paints its own header, rows and scroll
 * bars. Columns and rows live in the widget's vectors, and ListViewProc turns LVM_ messages into
 * direct edits of them. CListCtrl members fill LVITEMW and LVCOLUMNW structures and Send them to
 * the widget. For layout and painting, the widget finds its CListCtrl through AfxWindowAtOrAbove
 * to read the header control, owner-draw style, background colour and small image list. Selection
 * and focus are bits in each Row's state, set by mouse clicks and by LVM_SETITEMSTATE; clicks also
 * send NM_CLICK and NM_DBLCLK.
 */
#include "mfc/ListCtrl.h"

#include "mfc/Notify.h"

#include "mfc/ControlsPrivate.h"
#include "mfc/Dc.h"
#include "mfc/HeaderCtrl.h"
#include "mfc/ImageList.h"
#include "mfc/WndPrivate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cwchar>
#include <vector>

using namespace ControlPriv;

namespace
{
// Width is in pixels and kept non-negative by insert and set. fmt is stored and returned, but the
// fallback header and the rows always draw text left-aligned.
struct Column
{
    QString text;
    int width = 0;
    int fmt = LVCFMT_LEFT;
};

// texts are indexed by subitem, with texts[0] as the item label, and a row may hold fewer texts
// than there are columns. state holds LVIS_ bits, and an image of -1 means none.
struct Row
{
    std::vector<QString> texts;
    LPARAM data = 0;
    UINT state = 0;
    int image = -1;
};

class CListViewWidget : public QWidget
{
public:
    // Both scroll bars are children that stay hidden until LayoutScrollBars needs them. A repaint
    // on valueChanged is needed because paint reads the scroll positions.
    explicit CListViewWidget(QWidget* pParent)
        : QWidget(pParent), m_pHBar(new QScrollBar(Qt::Horizontal, this)),
          m_pVBar(new QScrollBar(Qt::Vertical, this))
    {
        // Background autofill is off because paintEvent fills the whole widget itself.
        setAutoFillBackground(false);
        setFocusPolicy(Qt::StrongFocus);
        for (QScrollBar* bar : {m_pHBar, m_pVBar})
        {
            bar->hide();
            QObject::connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
        }
    }

    // These are public so ListViewProc can edit them, and each edit is followed by update() so the
    // change is painted.
    std::vector<Column> columns;
    std::vector<Row> rows;
    // Extended styles are only stored and returned here; painting never reads them.
    DWORD exStyle = 0;

    CListCtrl* List() const
    {
        // Returns null when no permanent CListCtrl is found at or above the widget.
        return dynamic_cast<CListCtrl*>(CWnd::FromHandlePermanent(AfxWindowAtOrAbove(this)));
    }
    int HeaderHeight() const
    {
        // The default is the font height plus 6, for example 19 for a 13-pixel font. If the
        // CListCtrl has a header control, its OnLayout decides the height instead, clamped to at
        // least 0.
        const int height = fontMetrics().height() + 6;
        CListCtrl* list = List();
        CHeaderCtrl* header = list ? list->GetHeaderCtrl() : nullptr;
        return header ? std::max(0, header->OnLayout(height)) : height;
    }
    int RowHeight() const
    {
        // The default is the font height plus 4. With LVS_OWNERDRAWFIXED, MeasureItem is asked on
        // every call, and a zero answer falls back to the default.
        const int height = fontMetrics().height() + 4;
        CListCtrl* list = List();
        if (!list || !(list->GetStyle() & LVS_OWNERDRAWFIXED))
            return height;
        // The positional fields are CtlType, CtlID, itemID 0, itemWidth, the default itemHeight,
        // and itemData 0.
        MEASUREITEMSTRUCT mis = {ODT_LISTVIEW, UINT(list->GetDlgCtrlID()), 0, UINT(width()), UINT(height), 0};
        list->MeasureItem(&mis);
        return mis.itemHeight > 0 ? int(mis.itemHeight) : height;
    }
    int ColumnLeft(int c) const
    {
        // Sums the widths of the columns before c. With widths 100, 50 and 80, ColumnLeft(2) is
        // 150, and any c past the end gives the total.
        int x = 0;
        for (int i = 0; i < c && i < int(columns.size()); ++i)
            x += columns[size_t(i)].width;
        return x;
    }
    int TotalWidth() const
    {
        int w = 0;
        for (const Column& c : columns)
            w += c.width;
        return w;
    }
    // The first row shown, and how far the columns are scrolled to the left.
    int TopIndex() const { return m_pVBar->isHidden() ? 0 : m_pVBar->value(); }
    int ScrollX() const { return m_pHBar->isHidden() ? 0 : m_pHBar->value(); }
    QRect RowRect(int i) const
    {
        // Rows above the top row get a negative y; with a 19-pixel header, 17-pixel rows and top
        // 3, row 5 starts at 19 + 2*17 = 53. The width is at least the widget's, so selection
        // fills span the whole control.
        return QRect(0, HeaderHeight() + (i - TopIndex()) * RowHeight(), std::max(TotalWidth(), width()),
                     RowHeight());
    }
    // Scroll bars where the columns are wider or the rows taller than the control, as a report
    // list shows them.
    void LayoutScrollBars()
    {
        // The two bars depend on each other, so horizontal is decided twice. For example, with
        // width 200, total column width 190 and a 16-pixel extent, horizontal starts false, but
        // once vertical is needed, 190 > 184 makes it true.
        const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const int header = HeaderHeight();
        // Clamped to at least 1 so the division below can never be by zero.
        const int rowHeight = std::max(1, RowHeight());
        const int count = int(rows.size());
        bool horizontal = TotalWidth() > width();
        const bool vertical = header + count * rowHeight > height() - (horizontal ? extent : 0);
        horizontal = TotalWidth() > width() - (vertical ? extent : 0);
        const int viewWidth = std::max(0, width() - (vertical ? extent : 0));
        const int viewHeight = std::max(0, height() - (horizontal ? extent : 0));
        m_pHBar->setRange(0, horizontal ? TotalWidth() - viewWidth : 0);
        m_pHBar->setPageStep(std::max(1, viewWidth));
        m_pHBar->setSingleStep(20);
        m_pHBar->setGeometry(0, height() - extent, viewWidth, extent);
        m_pHBar->setHidden(!horizontal);
        // With 50 rows and 10 shown, the vertical range is 0..40 with a page step of 10. It is
        // clamped to at least 1 so EnsureVisible never works with a zero-row page.
        const int shown = std::max(1, (viewHeight - header) / rowHeight);
        m_pVBar->setRange(0, vertical ? std::max(0, count - shown) : 0);
        m_pVBar->setPageStep(shown);
        m_pVBar->setGeometry(width() - extent, 0, extent, viewHeight);
        m_pVBar->setHidden(!vertical);
    }
    bool Valid(int i) const { return i >= 0 && i < int(rows.size()); }
    // Scrolls the least distance that shows the whole row.
    bool EnsureVisible(int i)
    {
        if (!Valid(i))
            return false;
        // Layout runs first so the range and page step match the current size and row count, which
        // rows can change without any resize.
        LayoutScrollBars();
        if (m_pVBar->isHidden())
            return true;
        const int top = TopIndex();
        const int shown = std::max(1, m_pVBar->pageStep());
        // Scrolls only as far as needed: with top 0 and 10 rows shown, asking for row 12 sets the
        // value to 3, showing rows 3 to 12.
        if (i < top)
            m_pVBar->setValue(i);
        else if (i >= top + shown)
            m_pVBar->setValue(i - shown + 1);
        return true;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        CDC dc(&painter);
        const HWND h = AfxWindowAtOrAbove(this);
        auto* list = dynamic_cast<CListCtrl*>(CWnd::FromHandlePermanent(h));
        // Layout runs on every paint because row and column edits only call update(), not resize.
        LayoutScrollBars();
        dc.FillSolidRect(0, 0, width(), height(), list ? list->GetBkColor() : RGB(255, 255, 255));
        // Horizontal scrolling shifts the viewport origin for both header and rows, while vertical
        // scrolling goes through TopIndex in RowRect.
        dc.SetViewportOrg(-ScrollX(), 0);
        PaintHeader(dc);
        for (int i = TopIndex(); i < int(rows.size()); ++i)
        {
            const QRect r = RowRect(i);
            // Painting stops at the first row that starts below the widget.
            if (r.top() >= height())
                break;
            if (list && (list->GetStyle() & LVS_OWNERDRAWFIXED))
            {
                DRAWITEMSTRUCT dis = {};
                dis.CtlType = ODT_LISTVIEW;
                dis.CtlID = UINT(::GetDlgCtrlID(h));
                dis.itemID = UINT(i);
                dis.itemAction = ODA_DRAWENTIRE;
                dis.itemState = ((rows[size_t(i)].state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                                ((rows[size_t(i)].state & LVIS_FOCUSED) ? ODS_FOCUS : 0);
                dis.hwndItem = h;
                dis.hDC = dc.GetSafeHdc();
                dis.rcItem = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
                dis.itemData = ULONG_PTR(rows[size_t(i)].data);
                list->DrawItem(&dis);
            }
            else
                PaintRow(dc, i, r);
        }
        // OnDrawAfterItems is called after every visible row has been drawn, whether owner-drawn
        // or not.
        if (list)
            list->OnDrawAfterItems(&dc);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        setFocus();
        // Maps y to a row as (y - header) / rowHeight + top. For example, with a 19-pixel header,
        // 17-pixel rows, top 2 and y 60, (60 - 19) / 17 = 2, so row 4. A click on the header or
        // below the last row changes nothing and sends no NM_CLICK.
        const int y = int(e->position().y()) - HeaderHeight();
        const int i = y < 0 ? -1 : y / RowHeight() + TopIndex();
        if (!Valid(i))
            return;
        // Ctrl adds a row to the selection (or takes it away) unless the list is single-selection.
        const HWND h = AfxWindowAtOrAbove(this);
        CWnd* self = CWnd::FromHandle(h);
        const bool bMulti = self && !(self->GetStyle() & LVS_SINGLESEL);
        const bool bAdd = (e->modifiers() & Qt::ControlModifier) && bMulti;
        // Shift selects the run from the focused row (the anchor) to this one.
        int anchor = -1;
        // The anchor is the last row carrying LVIS_FOCUSED, or -1 when no row has focus.
        for (int k = 0; k < int(rows.size()); ++k)
            if (rows[size_t(k)].state & LVIS_FOCUSED)
                anchor = k;
        // Shift selects exactly the rows from the anchor to the clicked row and clears the rest.
        // Focus is not moved, so the anchor stays put for the next Shift-click.
        if ((e->modifiers() & Qt::ShiftModifier) && bMulti && anchor >= 0)
        {
            for (int k = 0; k < int(rows.size()); ++k)
            {
                const bool in = k >= std::min(anchor, i) && k <= std::max(anchor, i);
                rows[size_t(k)].state = in ? (rows[size_t(k)].state | LVIS_SELECTED)
                                           : (rows[size_t(k)].state & ~UINT(LVIS_SELECTED));
            }
        }
        else if (bAdd)
        {
            for (Row& r : rows)
                r.state &= ~UINT(LVIS_FOCUSED);
            // Ctrl toggles the clicked row's selection and moves focus to it, leaving the other
            // rows selected as they were.
            rows[size_t(i)].state ^= LVIS_SELECTED;
            rows[size_t(i)].state |= LVIS_FOCUSED;
        }
        else
        {
            // A plain click leaves only the clicked row selected and focused.
            for (Row& r : rows)
                r.state &= ~UINT(LVIS_SELECTED | LVIS_FOCUSED);
            rows[size_t(i)].state |= LVIS_SELECTED | LVIS_FOCUSED;
        }
        update();
        if (h)
        {
            AfxQtEntry entry;
            NMHDR hdr = {};
            AfxSendNotify(h, NM_CLICK, &hdr);
        }
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // Running the press handler again means NM_CLICK is sent before NM_DBLCLK, and NM_DBLCLK
        // is sent even when the double-click lands outside every row.
        mousePressEvent(e);
        if (const HWND h = AfxWindowAtOrAbove(this))
        {
            AfxQtEntry entry;
            NMHDR hdr = {};
            AfxSendNotify(h, NM_DBLCLK, &hdr);
        }
    }

    void resizeEvent(QResizeEvent*) override { LayoutScrollBars(); }

    void wheelEvent(QWheelEvent* e) override
    {
        if (m_pVBar->isHidden())
            return QWidget::wheelEvent(e);
        // Each 40 units of angle delta moves one row, so a 120-unit notch scrolls 3 rows;
        // QScrollBar clamps the new value to its range.
        m_pVBar->setValue(m_pVBar->value() - e->angleDelta().y() / 40);
        e->accept();
    }

private:
    QScrollBar* m_pHBar;
    QScrollBar* m_pVBar;

    void PaintHeader(CDC& dc)
    {
        // With a header control, the header paints itself, clipped to the visible header strip.
        // The clip is offset by ScrollX because the viewport origin is already shifted; without a
        // header control, grey column cells are drawn instead.
        if (CListCtrl* list = List())
            if (CHeaderCtrl* header = list->GetHeaderCtrl())
            {
                dc.SaveDC();
                dc.IntersectClipRect(ScrollX(), 0, ScrollX() + width(), HeaderHeight());
                header->OnPaint(&dc);
                dc.RestoreDC(-1);
                return;
            }
        int x = 0;
        const int hh = HeaderHeight();
        for (const Column& c : columns)
        {
            CRect cell(x, 0, x + c.width, hh);
            dc.FillSolidRect(&cell, RGB(240, 240, 240));
            dc.Draw3dRect(&cell, RGB(255, 255, 255), RGB(160, 160, 160));
            CRect text = cell;
            text.DeflateRect(4, 0);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(0);
            dc.DrawText(FromQt(c.text), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            x += c.width;
        }
    }

    void PaintRow(CDC& dc, int i, const QRect& r)
    {
        // The image comes from the small image list, drawn at x 2 and centred vertically. When
        // there is an image, the first column's text is pushed right by the image width plus 2,
        // each cell is inset 2 pixels, and columns with no text are skipped.
        const Row& row = rows[size_t(i)];
        const bool selected = row.state & LVIS_SELECTED;
        CRect box(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
        if (selected)
            dc.FillSolidRect(&box, RGB(0, 120, 215));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(selected ? RGB(255, 255, 255) : 0);
        int x = 0;
        int imageWidth = 0;
        CListCtrl* list = List();
        if (CImageList* images = list ? list->GetImageList(LVSIL_SMALL) : nullptr)
        {
            SIZE size = {0, 0};
            if (row.image >= 0 && images->GetImageSize(&size))
            {
                if (const QPixmap* pm = CImageList::GetImage(images->GetSafeHandle(), row.image))
                    if (QPainter* p = dc.GetPainter())
                        p->drawPixmap(2, box.top + (box.Height() - pm->height()) / 2, *pm);
                imageWidth = int(size.cx) + 2;
            }
        }
        for (size_t c = 0; c < columns.size(); ++c)
        {
            CRect cell(x + 2 + (c == 0 ? imageWidth : 0), box.top, x + columns[c].width - 2, box.bottom);
            if (c < row.texts.size())
                dc.DrawText(FromQt(row.texts[c]), &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            x += columns[c].width;
        }
    }
};

QWidget* CreateListView(const CString&, DWORD, QWidget* pParent)
{
    // The caption and style are ignored; all state is kept inside the widget.
    return new CListViewWidget(pParent);
}

BOOL ListViewProc(HWND, QWidget* pWidget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Returns FALSE for a widget of another type or for an unhandled message; every handled
    // message writes *pResult and returns TRUE.
    auto* w = dynamic_cast<CListViewWidget*>(pWidget);
    if (!w)
        return FALSE;
    const int index = int(wParam);
    switch (message)
    {
    case LVM_INSERTCOLUMNW:
    {
        const auto* col = reinterpret_cast<const LVCOLUMNW*>(lParam);
        if (!col)
        {
            *pResult = -1;
            return TRUE;
        }
        // The index is clamped, so with 3 columns an index of 99 appends at 3 and -1 inserts at 0.
        const int at = std::clamp(index, 0, int(w->columns.size()));
        w->columns.insert(w->columns.begin() + at,
                          Column{ToQt(col->pszText), std::max(0, col->cx), col->fmt});
        // A blank is inserted only in rows that already have a text at position at or beyond it,
        // so their later subitems shift right. A row holding 2 texts gets a blank at 1 when a
        // column is inserted at 1, while shorter rows are left as they are.
        for (Row& r : w->rows)
            if (int(r.texts.size()) > at)
                r.texts.insert(r.texts.begin() + at, QString());
        w->update();
        *pResult = at;
        return TRUE;
    }
    case LVM_GETCOLUMNW:
    {
        auto* col = reinterpret_cast<LVCOLUMNW*>(lParam);
        *pResult = col && index >= 0 && index < int(w->columns.size());
        if (*pResult)
        {
            const Column& c = w->columns[size_t(index)];
            col->fmt = c.fmt;
            col->cx = c.width;
            if (col->pszText && col->cchTextMax > 0)
            {
                // The heading is cut to cchTextMax - 1 characters and copied together with its
                // terminator.
                const std::wstring text = c.text.left(col->cchTextMax - 1).toStdWString();
                std::wmemcpy(col->pszText, text.c_str(), text.size() + 1);
            }
        }
        return TRUE;
    }
    case LVM_GETSUBITEMRECT:
    {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        // The subitem number arrives in rc->top, as GetSubItemRect packs it, and the area in left
        // is ignored. The result is in widget coordinates, not adjusted for horizontal scroll.
        const int sub = rc ? int(rc->top) : -1;
        *pResult = rc && w->Valid(index) && sub >= 0 && sub < int(w->columns.size());
        if (*pResult)
        {
            const QRect r = w->RowRect(index);
            const int left = w->ColumnLeft(sub);
            *rc = {left, r.top(), left + w->columns[size_t(sub)].width, r.top() + r.height()};
        }
        return TRUE;
    }
    case LVM_GETCOLUMNCOUNT:
        *pResult = LRESULT(w->columns.size());
        return TRUE;
    case LVM_GETCOLUMNWIDTH:
        *pResult = (index >= 0 && index < int(w->columns.size())) ? w->columns[size_t(index)].width : 0;
        return TRUE;
    case LVM_SETCOLUMNWIDTH:
        *pResult = index >= 0 && index < int(w->columns.size());
        if (*pResult)
        {
            w->columns[size_t(index)].width = std::max(0, int(lParam));
            w->update();
        }
        return TRUE;
    case LVM_GETHEADERHEIGHT:
        *pResult = w->HeaderHeight();
        return TRUE;
    case LVM_GETITEMCOUNT:
        *pResult = LRESULT(w->rows.size());
        return TRUE;
    case LVM_INSERTITEMW:
    {
        const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        if (!item)
        {
            *pResult = -1;
            return TRUE;
        }
        // Compared unsigned: a negative index appends.
        const int at = unsigned(item->iItem) > w->rows.size() ? int(w->rows.size()) : item->iItem;
        Row row;
        // Texts are sized to the column count, and at least 1 so texts[0] always exists for the
        // label.
        row.texts.resize(std::max<size_t>(1, w->columns.size()));
        if (item->mask & LVIF_TEXT)
            row.texts[0] = ToQt(item->pszText);
        if (item->mask & LVIF_PARAM)
            row.data = item->lParam;
        if (item->mask & LVIF_IMAGE)
            row.image = item->iImage;
        if (item->mask & LVIF_STATE)
            row.state = item->state & item->stateMask;
        w->rows.insert(w->rows.begin() + at, std::move(row));
        w->update();
        *pResult = at;
        return TRUE;
    }
    case LVM_SETITEMW:
    case LVM_GETITEMW:
    {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        // A negative subitem is rejected. A subitem beyond the columns is allowed: setting it
        // grows texts, and getting it reads an empty string.
        if (!item || !w->Valid(item->iItem) || item->iSubItem < 0)
        {
            *pResult = FALSE;
            return TRUE;
        }
        Row& row = w->rows[size_t(item->iItem)];
        const size_t sub = size_t(item->iSubItem);
        if (message == LVM_SETITEMW)
        {
            if (item->mask & LVIF_TEXT)
            {
                if (row.texts.size() <= sub)
                    row.texts.resize(sub + 1);
                row.texts[sub] = ToQt(item->pszText);
            }
            if (item->mask & LVIF_PARAM)
                row.data = item->lParam;
            if (item->mask & LVIF_IMAGE)
                row.image = item->iImage;
            // Only bits in stateMask change. For example, with SELECTED|FOCUSED set, a FOCUSED
            // mask and a state of 0, the row is left SELECTED.
            if (item->mask & LVIF_STATE)
                row.state = (row.state & ~item->stateMask) | (item->state & item->stateMask);
            w->update();
        }
        else
        {
            if ((item->mask & LVIF_TEXT) && item->pszText && item->cchTextMax > 0)
            {
                const CString s = FromQt(sub < row.texts.size() ? row.texts[sub] : QString());
                // Copies at most cchTextMax - 1 characters and always writes the terminator.
                const size_t n = std::min(size_t(s.GetLength()), size_t(item->cchTextMax) - 1);
                std::wmemcpy(item->pszText, s.GetString(), n);
                item->pszText[n] = L'\0';
            }
            if (item->mask & LVIF_PARAM)
                item->lParam = row.data;
            if (item->mask & LVIF_IMAGE)
                item->iImage = row.image;
            if (item->mask & LVIF_STATE)
                item->state = row.state & item->stateMask;
        }
        *pResult = TRUE;
        return TRUE;
    }
    case LVM_SETITEMSTATE:
    {
        const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        *pResult = FALSE;
        if (!item)
            return TRUE;
        for (int i = 0; i < int(w->rows.size()); ++i)
        {
            // An index of -1 applies the change to every row. The result is TRUE only if at least
            // one row was touched, so an empty list or a bad index gives FALSE. LVS_SINGLESEL is
            // not checked here.
            if (index != -1 && i != index)
                continue;
            Row& row = w->rows[size_t(i)];
            row.state = (row.state & ~item->stateMask) | (item->state & item->stateMask);
            *pResult = TRUE;
        }
        w->update();
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        *pResult = w->Valid(index) ? LRESULT(w->rows[size_t(index)].state & UINT(lParam)) : 0;
        return TRUE;
    case LVM_DELETEITEM:
        *pResult = w->Valid(index);
        if (*pResult)
        {
            w->rows.erase(w->rows.begin() + index);
            w->update();
        }
        return TRUE;
    case LVM_DELETEALLITEMS:
        w->rows.clear();
        w->update();
        *pResult = TRUE;
        return TRUE;
    case LVM_GETITEMRECT:
    {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        *pResult = rc && w->Valid(index);
        if (*pResult)
        {
            const QRect r = w->RowRect(index);
            *rc = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        }
        return TRUE;
    }
    case LVM_REDRAWITEMS:
        w->update();
        *pResult = TRUE;
        return TRUE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
    {
        // A wParam of 0 means every bit is replaced; the result is the previous extended style.
        const DWORD mask = wParam ? DWORD(wParam) : 0xFFFFFFFF;
        *pResult = w->exStyle;
        w->exStyle = (w->exStyle & ~mask) | (DWORD(lParam) & mask);
        return TRUE;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        *pResult = w->exStyle;
        return TRUE;
    case LVM_GETSELECTEDCOUNT:
        *pResult = LRESULT(std::count_if(w->rows.begin(), w->rows.end(),
                                         [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; }));
        return TRUE;
    case LVM_GETNEXTITEM:
    {
        // Builds the wanted state from the LVNI flags, and with neither flag set, the next row
        // matches. The search starts after index, so -1 starts at row 0; with rows 1 and 4
        // selected, starting after 1 finds 4.
        const UINT want = (UINT(lParam) & LVNI_SELECTED ? LVIS_SELECTED : 0) |
                          (UINT(lParam) & LVNI_FOCUSED ? LVIS_FOCUSED : 0);
        *pResult = -1;
        for (int i = std::max(0, index + 1); i < int(w->rows.size()); ++i)
            if ((w->rows[size_t(i)].state & want) == want)
            {
                *pResult = i;
                break;
            }
        return TRUE;
    }
    case LVM_ENSUREVISIBLE:
        *pResult = w->EnsureVisible(index);
        return TRUE;
    case LVM_FINDITEMW:
    {
        const auto* find = reinterpret_cast<const LVFINDINFOW*>(lParam);
        *pResult = -1;
        const int count = int(w->rows.size());
        if (!find || count == 0)
            return TRUE;
        const QString text = ToQt(find->psz);
        // The search starts after a valid index, or at 0 otherwise. With LVFI_WRAP it covers every
        // row in turn, so with 5 rows starting after index 3 it checks 4, 0, 1, 2, 3; without the
        // flag it stops at the last row.
        const int first = (index < 0 || index >= count) ? 0 : index + 1;
        const int span = (find->flags & LVFI_WRAP) ? count : count - first;
        for (int k = 0; k < span; ++k)
        {
            const int i = (first + k) % count;
            const Row& row = w->rows[size_t(i)];
            bool match = false;
            // LVFI_PARAM takes precedence over text matching. Text is compared case-insensitively
            // against the first column only, LVFI_PARTIAL matches a prefix, and with none of these
            // flags nothing matches.
            if (find->flags & LVFI_PARAM)
                match = row.data == find->lParam;
            else if (find->flags & (LVFI_STRING | LVFI_PARTIAL))
            {
                const QString t = row.texts.empty() ? QString() : row.texts[0];
                match = (find->flags & LVFI_PARTIAL) ? t.startsWith(text, Qt::CaseInsensitive)
                                                     : QString::compare(t, text, Qt::CaseInsensitive) == 0;
            }
            if (match)
            {
                *pResult = i;
                break;
            }
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

AFX_CONTROL_CLASS ListViewClass()
{
    // This class has no connect function or keyword styles; its notifications are sent by the
    // widget itself.
    AFX_CONTROL_CLASS cls;
    cls.strClassName = WC_LISTVIEWW;
    cls.styleWords = {{L"LVS_REPORT", LVS_REPORT},
                      {L"LVS_SINGLESEL", LVS_SINGLESEL},
                      {L"LVS_SHOWSELALWAYS", LVS_SHOWSELALWAYS},
                      {L"LVS_EDITLABELS", LVS_EDITLABELS},
                      {L"LVS_OWNERDRAWFIXED", LVS_OWNERDRAWFIXED}};
    cls.pfnCreate = CreateListView;
    cls.pfnWindowProc = ListViewProc;
    cls.pfnNewObject = &AfxNewControlObject<CListCtrl>;
    return cls;
}

[[maybe_unused]] const BOOL g_bListCtrlRegistered = AfxRegisterControlClass(ListViewClass());
} // namespace

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

CListCtrl::CListCtrl()
{
    // The list creates its own header control, linked back to the list, and m_pHeader starts out
    // pointing at it.
    m_pOwnHeader = new CHeaderCtrl;
    m_pOwnHeader->m_pList = this;
    m_pHeader = m_pOwnHeader;
}

CListCtrl::~CListCtrl()
{
    // A header that is not the list's own is unlinked so it no longer points at this list; only
    // the list's own header is deleted.
    if (m_pHeader && m_pHeader != m_pOwnHeader)
        m_pHeader->m_pList = nullptr;
    delete m_pOwnHeader;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl()
{
    return m_pHeader;
}

BOOL CListCtrl::GetSubItemRect(int nItem, int nSubItem, int nArea, CRect& ref) const
{
    // nArea is packed into left and nSubItem into top, as LVM_GETSUBITEMRECT expects; the handler
    // overwrites rc with the result.
    RECT rc = {nArea, nSubItem, 0, 0};
    if (!Send(LVM_GETSUBITEMRECT, WPARAM(nItem), reinterpret_cast<LPARAM>(&rc)))
        return FALSE;
    ref = rc;
    return TRUE;
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_LISTVIEWW, L"", dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, LPCWSTR lpszHeading, int nFormat, int nWidth)
{
    // A negative width becomes 0 and a null heading becomes an empty string. The fields are mask,
    // fmt, cx, pszText and cchTextMax, in that order.
    LVCOLUMNW col = {0, nFormat, nWidth < 0 ? 0 : nWidth, const_cast<LPWSTR>(lpszHeading ? lpszHeading : L""),
                     0};
    return int(Send(LVM_INSERTCOLUMNW, WPARAM(nCol), reinterpret_cast<LPARAM>(&col)));
}

int CListCtrl::InsertItem(int nItem, LPCWSTR lpszItem)
{
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.pszText = const_cast<LPWSTR>(lpszItem ? lpszItem : L"");
    return int(Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCWSTR lpszText)
{
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPWSTR>(lpszText ? lpszText : L"");
    return BOOL(Send(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // Text longer than 1023 characters comes back cut short, and a bad item or negative subitem
    // gives an empty string.
    std::vector<wchar_t> buf(1024, L'\0');
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.pszText = buf.data();
    item.cchTextMax = int(buf.size());
    if (!Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return CString();
    return CString(buf.data());
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = LPARAM(dwData);
    return BOOL(Send(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    if (!Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return 0;
    return DWORD_PTR(item.lParam);
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEMW item = {};
    item.state = nState;
    item.stateMask = nMask;
    // An nItem of -1 applies the state to every row.
    return BOOL(Send(LVM_SETITEMSTATE, WPARAM(nItem), reinterpret_cast<LPARAM>(&item)));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    return UINT(Send(LVM_GETITEMSTATE, WPARAM(nItem), LPARAM(nMask)));
}

// The third argument is ignored; the result is always the whole row rectangle.
BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT) const
{
    return BOOL(Send(LVM_GETITEMRECT, WPARAM(nItem), reinterpret_cast<LPARAM>(lpRect)));
}

// The default handler draws nothing, so LVS_OWNERDRAWFIXED rows stay blank unless a subclass
// overrides DrawItem.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

int CListCtrl::InsertItem(int nItem, LPCWSTR lpszItem, int nImage)
{
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.pszText = const_cast<LPWSTR>(lpszItem ? lpszItem : L"");
    item.iImage = nImage;
    return int(Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::SetItemImage(int nItem, int nImage)
{
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    item.iImage = nImage;
    return BOOL(Send(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

int CListCtrl::GetItemImage(int nItem) const
{
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    item.iImage = -1;
    return Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) ? item.iImage : -1;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    const int first = GetNextItem(-1, LVNI_SELECTED);
    // The position stores the row plus 1, so row 0 is not mistaken for the null end position.
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(intptr_t(first) + 1);
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    // Returns the row held in pos and moves pos to the next selected row, or to null. With rows 2
    // and 5 selected, a pos of 3 returns 2 and leaves pos at 6.
    const int item = int(reinterpret_cast<intptr_t>(pos)) - 1;
    const int next = item < 0 ? -1 : GetNextItem(item, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(intptr_t(next) + 1);
    return item;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL) const
{
    // The second argument is ignored.
    return BOOL(Send(LVM_ENSUREVISIBLE, WPARAM(nItem)));
}

BOOL CListCtrl::SwapItems(int nFirst, int nSecond)
{
    const int count = GetItemCount();
    if (nFirst < 0 || nSecond < 0 || nFirst >= count || nSecond >= count)
        return FALSE;
    if (nFirst == nSecond)
        return TRUE;
    // At least one column is read so the item label is swapped even when the list has no columns.
    // Texts go through GetItemText, so each one is limited to 1023 characters.
    const int columns = std::max(1, GetColumnCount());
    auto take = [&](int row)
    {
        std::vector<CString> texts;
        for (int c = 0; c < columns; ++c)
            texts.push_back(GetItemText(row, c));
        return texts;
    };
    const std::vector<CString> a = take(nFirst);
    const std::vector<CString> b = take(nSecond);
    const DWORD_PTR dataA = GetItemData(nFirst), dataB = GetItemData(nSecond);
    const int imageA = GetItemImage(nFirst), imageB = GetItemImage(nSecond);
    // The full mask swaps every state bit, so selection and focus move along with the row
    // contents.
    const UINT stateA = GetItemState(nFirst, 0xFFFFFFFF), stateB = GetItemState(nSecond, 0xFFFFFFFF);
    for (int c = 0; c < columns; ++c)
    {
        SetItemText(nFirst, c, b[size_t(c)]);
        SetItemText(nSecond, c, a[size_t(c)]);
    }
    SetItemData(nFirst, dataB);
    SetItemData(nSecond, dataA);
    SetItemImage(nFirst, imageB);
    SetItemImage(nSecond, imageA);
    SetItemState(nFirst, stateB, 0xFFFFFFFF);
    SetItemState(nSecond, stateA, 0xFFFFFFFF);
    return TRUE;
}

BOOL CListCtrl::SetBkColor(COLORREF cr)
{
    // Paint reads the colour through GetBkColor; repainting is requested only if the window
    // already exists.
    m_crBk = cr;
    if (GetSafeHwnd())
        Invalidate();
    return TRUE;
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // Only the normal and small types are accepted, and only the pointer is stored. Rows draw
    // their images from the small list alone.
    if (nImageListType != LVSIL_NORMAL && nImageListType != LVSIL_SMALL)
        return nullptr;
    CImageList* previous = m_pImageLists[nImageListType];
    m_pImageLists[nImageListType] = pImageList;
    return previous;
}

CImageList* CListCtrl::GetImageList(int nImageListType) const
{
    // Any other type gives null.
    return nImageListType == LVSIL_NORMAL || nImageListType == LVSIL_SMALL ? m_pImageLists[nImageListType]
                                                                           : nullptr;
}
