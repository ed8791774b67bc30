/*
 * Implements the docking list bars. CBarListCtrl installs a Qt event filter that turns left clicks
 * into a row selection plus an LVN_ITEMCHANGED or NM_DBLCLK notification to the bar. CListBarBase
 * creates the bar and its list, makes the list fill the bar and gives it a common look, then asks
 * the subclass for its columns. CExtListBar observes one CFODataModel and keeps a reference to
 * each listed shape in m_rowShapes and a shape-to-row map in m_rowOf; structural changes are
 * folded into one posted WM_SHAPE_LIST_REFRESH. CMethodListBar reads methods.dat beside the help
 * file and turns a double-clicked entry into script text.
 */
#include "editor/ListBars.h"

#include "editor/PlexdraftView.h"
#include "editor/SampleView.h"
#include "editor/TableBar.h"
#include "figkit/FODataModel.h"
#include "figkit/FODrawShape.h"
#include "foundation/StdioFileEx.h"
#include "mfc/FrameWnd.h"
#include "mfc/SysColor.h"
#include "mfc/WinApp.h"

#include <QEvent>
#include <QMouseEvent>
#include <QDockWidget>
#include <QMainWindow>
#include <QObject>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace
{
constexpr UINT kListBitmap = 65;
constexpr int kMethodImage = 5;
constexpr int kShapeImage = 6;
// Widest the method column gets; OnSize narrows it to the list's client width.
constexpr int kMethodColumnWidth = 600;
// The library's bar creation value that the editor's bars pass.
constexpr DWORD kBarExStyle = 0x3C8;
// The header and about two rows.
constexpr int kMinListSize = 80;
// How far across a list bar opens at a side.
constexpr int kBarExtent = 150;

// Clicks and double clicks on the list become the notifications the bar handles.
class CListClickFilter : public QObject
{
public:
    explicit CListClickFilter(CBarListCtrl* pList) : m_pList(pList) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Only presses and double clicks are handled here, and only with the left button; every
        // other event passes on to the widget unchanged.
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick)
            return false;
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton)
            return false;
        // The event position is in the list widget's own coordinates, the same ones HitTestRow
        // compares against the row rectangles.
        const CPoint pt(int(me->position().x()), int(me->position().y()));
        const int row = m_pList->HitTestRow(pt);
        const HWND hList = m_pList->GetSafeHwnd();
        // A click below the last row selects nothing but still notifies, so the bar re-reads
        // whatever selection is left.
        if (row >= 0)
            m_pList->SelectRow(row);
        NMHDR hdr = {};
        // The window may go while its parent handles the notice.
        AfxSendNotify(hList, e->type() == QEvent::MouseButtonDblClick ? NM_DBLCLK : LVN_ITEMCHANGED, &hdr);
        // Returning true consumes the event, so the widget never sees the click; single selection
        // therefore rests entirely on SelectRow.
        return true;
    }

private:
    CBarListCtrl* m_pList;
};

// The main frame's active child frame, or null when the main window is not a CFrameWnd or no child
// is active.
CFrameWnd* ActiveChildFrame()
{
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return main ? main->GetActiveFrame() : nullptr;
}

// The view of the active child frame; each bar casts it to the view type it serves and ignores any
// other.
CView* ActiveView()
{
    CFrameWnd* frame = ActiveChildFrame();
    return frame ? frame->GetActiveView() : nullptr;
}
} // namespace

// --- CBarListCtrl ----------------------------------------------------------------------------------

CBarListCtrl::CBarListCtrl() = default;
// Defaulted here, where QObject is a complete type, so the unique_ptr holding the filter can
// delete it.
CBarListCtrl::~CBarListCtrl() = default;

BOOL CBarListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CExtListCtrl::Create(dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // No widget means no filter is made, and the list then sends none of the click notifications
    // above.
    if (QWidget* w = GetWidget())
    {
        m_pFilter = std::make_unique<CListClickFilter>(this);
        w->installEventFilter(m_pFilter.get());
    }
    return TRUE;
}

// A linear scan that compares only y, so a point anywhere across a row hits it. For example, if
// row 1's bounds run from y 22 to 43, a point at y 30 returns 1, and a point below every row
// returns -1.
int CBarListCtrl::HitTestRow(CPoint pt) const
{
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i)
    {
        CRect rc;
        if (GetItemRect(i, &rc, LVIR_BOUNDS) && pt.y >= rc.top && pt.y < rc.bottom)
            return i;
    }
    return -1;
}

// Asks each row for its state, so the cost grows with the row count.
int CBarListCtrl::GetSelectedCount() const
{
    int n = 0;
    for (int i = 0, count = GetItemCount(); i < count; ++i)
        if (GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
            ++n;
    return n;
}

// Pass -1 to get the first selected row. The result is -1 after the last one, which ends the
// callers' loops.
int CBarListCtrl::GetNextSelected(int nAfter) const
{
    for (int i = nAfter + 1, count = GetItemCount(); i < count; ++i)
        if (GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
            return i;
    return -1;
}

// Clears selection and focus from every other row, then selects and focuses nRow, so at most one
// row is ever selected.
void CBarListCtrl::SelectRow(int nRow)
{
    for (int i = 0, count = GetItemCount(); i < count; ++i)
        if (i != nRow && (GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED))
            SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// --- CListBarBase ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CListBarBase, CFOPControlBar)

BOOL CListBarBase::CreateBar(CWnd* pParentWnd, LPCWSTR lpszCaption, DWORD dwStyle, UINT nID)
{
    // The bar starts kBarExtent square. The list is created at the client size of that moment and
    // is later kept sized by OnSize or the layout.
    if (!CFOPControlBar::Create(lpszCaption, pParentWnd, dwStyle, kBarExStyle, nID,
                                CSize(kBarExtent, kBarExtent)))
        return FALSE;
    CRect client;
    GetClientRect(&client);
    if (!m_wndList.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL, client, this,
                          IDC_LISTBAR_LIST))
        return FALSE;
    m_wndList.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // The list fills the bar whatever size the dock gives it; docked at another side or floated,
    // the bar keeps room for the header and some rows.
    if (QWidget* area = GetClientWidget())
    {
        // The layout is parented to the client area widget, which then owns it.
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_wndList.GetWidget());
        m_wndList.GetWidget()->setMinimumSize(kMinListSize, kMinListSize);
    }
    // Docked at another side, the bar opens as far across as at first, once the side is laid out.
    if (auto* dock = qobject_cast<QDockWidget*>(GetWidget()))
        QObject::connect(
            dock, &QDockWidget::dockLocationChanged, dock,
            [dock](Qt::DockWidgetArea area)
            {
                QMetaObject::invokeMethod(
                    dock,
                    [dock, area]
                    {
                        auto* sides = qobject_cast<QMainWindow*>(dock->parentWidget());
                        // By the time the queued call runs, the dock may have floated or moved
                        // again; only a dock still at the side that was signalled is resized.
                        if (!sides || dock->isFloating() || sides->dockWidgetArea(dock) != area)
                            return;
                        // Left and right docks are measured by width, top and bottom docks by
                        // height. Only a dock smaller than kBarExtent grows: 90 pixels wide at the
                        // left becomes 150, while 200 stays 200.
                        const bool across = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
                        if ((across ? dock->width() : dock->height()) < kBarExtent)
                            sides->resizeDocks({dock}, {kBarExtent}, across ? Qt::Horizontal : Qt::Vertical);
                    },
                    Qt::QueuedConnection);
            });
    // Cuts 20-pixel images from the bitmap, with white as the mask colour; if that fails the list
    // simply has no icons.
    if (m_images.Create(kListBitmap, 20, 0, RGB(255, 255, 255)))
        m_wndList.SetImageList(&m_images, LVSIL_SMALL);
    // The look and the columns come last, once the list window exists; AddColumns is the
    // subclass's hook.
    SetListLook();
    AddColumns();
    return TRUE;
}

// The column and cell indices here follow the shape list's columns (0 Name to 5 Tooltips); the
// method list makes the same calls.
void CListBarBase::SetListLook()
{
    m_wndList.SetHeaderHeight(1.5f);
    m_wndList.SetColBkColor(0, GetSysColor(COLOR_3DFACE));
    m_wndList.SetColBkColor(2, GetSysColor(COLOR_3DLIGHT));
    m_wndList.SetBkColor(RGB(255, 254, 228));
    m_wndList.SetCellBkColor(1, 1, RGB(100, 100, 10));
    m_wndList.SetRowHeight(22);
    m_wndList.SetHeaderHeight(1.5f);
    m_wndList.SetHeaderTextColor(RGB(0, 0, 0));
    m_wndList.SetTextColor(RGB(0, 255, 255));
    m_wndList.SetHeaderBkColor(255, 215, 105, 4);
    m_wndList.SetFontSize(15, 0);
    m_wndList.SetColTextColor(2, RGB(255, 255, 100));
    m_wndList.SetCellTextColor(3, 1, RGB(255, 0, 0));
}

// The guard matters because a size notice can come before CreateBar has created the list.
void CListBarBase::OnSize(UINT nType, int cx, int cy)
{
    CFOPControlBar::OnSize(nType, cx, cy);
    if (m_wndList.GetSafeHwnd())
        m_wndList.MoveWindow(0, 0, cx, cy);
}

// --- CExtListBar -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CExtListBar, CListBarBase)

BEGIN_MESSAGE_MAP(CExtListBar, CListBarBase)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_LISTBAR_LIST, &CExtListBar::OnItemChanged)
ON_MESSAGE(WM_SHAPE_LIST_REFRESH, &CExtListBar::OnRefreshList)
END_MESSAGE_MAP()

CExtListBar::~CExtListBar()
{
    // Unregisters from the model, so the model never calls back into a destroyed bar.
    WatchModel(nullptr);
}

void CExtListBar::AddColumns()
{
    // The column order must match the texts array in FillRow.
    m_wndList.InsertColumn(0, L"Name", LVCFMT_CENTER, 80);
    m_wndList.InsertColumn(1, L"Key ID 1", LVCFMT_CENTER, 80);
    m_wndList.InsertColumn(2, L"Key ID 2", LVCFMT_LEFT, 80);
    m_wndList.InsertColumn(3, L"Key ID 3", LVCFMT_LEFT, 120);
    m_wndList.InsertColumn(4, L"Caption", LVCFMT_LEFT, 160);
    m_wndList.InsertColumn(5, L"Tooltips", LVCFMT_LEFT, 280);
}

// Calling it again with the same model does nothing, so repeated listings never register the
// observer twice.
void CExtListBar::WatchModel(CFODataModel* pModel)
{
    if (pModel == m_pModel)
        return;
    if (m_pModel)
        m_pModel->RemoveObserver(this);
    m_pModel = pModel;
    if (m_pModel)
        m_pModel->AddObserver(this);
}

void CExtListBar::UpdateShapeList(CFODataModel* pModel)
{
    WatchModel(pModel);
    // Cleared first, so changes that arrive after this listing can schedule a new one.
    m_bRefreshPending = false;
    // A null model, or a list that has no window, still changes the watched model but leaves the
    // existing rows untouched.
    if (!pModel || !m_wndList.GetSafeHwnd())
        return;
    m_wndList.DeleteAllItems();
    m_rowShapes.clear();
    m_rowOf.clear();
    const CFODrawShapeSet* shapes = pModel->GetShapes();
    m_rowShapes.reserve(size_t(shapes->GetCount()));
    int row = 0;
    for (CFODrawShape* shape : *shapes)
    {
        // Rows are inserted at the count added so far, which keeps the model's shape order. A
        // failed insert skips that shape and leaves row unchanged.
        const int item = m_wndList.InsertItem(row, shape->GetObjectName(), kShapeImage);
        if (item < 0)
            continue;
        FillRow(item, shape);
        // The row's data is the index of its reference, so a row never points at a freed shape.
        m_wndList.SetItemData(item, DWORD_PTR(m_rowShapes.size()));
        // The item data and the m_rowShapes index agree because both use size() before the push.
        m_rowShapes.emplace_back(shape);
        // Lets OnModelShapeChanged find a shape's row without a scan; a shape met twice maps to
        // its later row.
        m_rowOf[shape] = item;
        ++row;
    }
    m_wndList.ShowWindow(SW_SHOW);
}

void CExtListBar::FillRow(int nRow, CFODrawShape* pShape)
{
    CString tip;
    pShape->GetPropStringValue(tip, FO_PROP_TOOLTIP);
    const CString texts[] = {pShape->GetObjectName(), pShape->GetKeyId1(),        pShape->GetKeyId2(),
                             pShape->GetKeyId3(),     pShape->GetObjectCaption(), tip};
    // texts follows the column order set in AddColumns; 6 is that column count.
    for (int column = 0; column < 6; ++column)
        if (m_wndList.GetItemText(nRow, column) != texts[column])
            m_wndList.SetItemText(nRow, column, texts[column]);
}

// At most one refresh message is pending at a time: a paste of 50 shapes posts a single message.
// Without a window nothing is posted, since PostMessage needs one.
void CExtListBar::ScheduleRefresh()
{
    if (m_bRefreshPending || !GetSafeHwnd())
        return;
    m_bRefreshPending = true;
    PostMessage(WM_SHAPE_LIST_REFRESH, 0, 0);
}

LRESULT CExtListBar::OnRefreshList(WPARAM, LPARAM)
{
    // A pending flag cleared in the meantime (by UpdateShapeList, OnModelDestroyed or OnDestroy)
    // makes a late message do nothing.
    if (m_bRefreshPending)
        UpdateShapeList(m_pModel);
    return 0;
}

void CExtListBar::OnModelShapeChanged(CFODataModel* pModel, CFODrawShape* pShape, const CRect&)
{
    // While a refresh is pending the rows may be stale, so the full listing handles them.
    // Otherwise only the changed shape's row is rewritten, and a shape that is not listed is
    // ignored.
    if (pModel != m_pModel || m_bRefreshPending || !m_wndList.GetSafeHwnd())
        return;
    const auto it = m_rowOf.find(pShape);
    if (it != m_rowOf.end())
        FillRow(it->second, pShape);
}

void CExtListBar::OnModelReset(CFODataModel* pModel)
{
    if (pModel == m_pModel)
        ScheduleRefresh();
}

void CExtListBar::OnModelUpdate(CFODataModel* pModel, LPARAM lHint, CObject*)
{
    if (pModel != m_pModel)
        return;
    // Added, removed or reordered shapes; the other hints leave the list as it is.
    if (lHint == FO_HINT_SHAPE_ADDED || lHint == FO_HINT_SHAPE_REMOVED || lHint == FO_HINT_UPDATE_ALL)
        ScheduleRefresh();
}

void CExtListBar::OnModelDestroyed(CFODataModel* pModel)
{
    if (pModel != m_pModel)
        return;
    // Cleared directly rather than through WatchModel, which would call RemoveObserver on a model
    // that is being destroyed.
    m_pModel = nullptr;
    m_bRefreshPending = false;
    m_rowOf.clear();
    if (m_wndList.GetSafeHwnd())
        m_wndList.DeleteAllItems();
    m_rowShapes.clear();
}

void CExtListBar::OnDestroy()
{
    // Stops observing before the window goes, and drops any pending refresh so a late message
    // cannot rebuild the list.
    WatchModel(nullptr);
    m_bRefreshPending = false;
    CListBarBase::OnDestroy();
}

CFODrawShape* CExtListBar::GetRowShape(int nRow) const
{
    // Goes through the row's item data rather than the row number, so it stays right after
    // insertions. An out-of-range row or index gives null.
    if (nRow < 0 || nRow >= m_wndList.GetItemCount())
        return nullptr;
    const size_t index = size_t(m_wndList.GetItemData(nRow));
    return index < m_rowShapes.size() ? m_rowShapes[index].Get() : nullptr;
}

void CExtListBar::OnItemChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // A multiple selection is ignored; otherwise the loop visits the one selected row, if there is
    // one.
    if (m_wndList.GetSelectedCount() > 1)
        return;
    for (int row = m_wndList.GetNextSelected(-1); row >= 0; row = m_wndList.GetNextSelected(row))
    {
        auto* view = dynamic_cast<CPlexdraftView*>(ActiveView());
        CFODrawShape* shape = GetRowShape(row);
        // A row may outlive its shape's place in the model until the list follows.
        if (!view || !shape || view->GetCurrentModel() != m_pModel || shape->GetModel() != m_pModel)
            continue;
        view->SelectShape(shape);
        // Centre the canvas on the shape.
        const CRect rc = shape->GetSnapRect();
        const double zoom = view->GetZoomScale();
        CRect client;
        view->GetClientRect(&client);
        const CPoint centre(int(rc.CenterPoint().x * zoom) - client.Width() / 2,
                            int(rc.CenterPoint().y * zoom) - client.Height() / 2);
        view->ScrollToPosition(CPoint(std::max(0, centre.x), std::max(0, centre.y)));
        view->Invalidate();
    }
}

// --- CMethodListBar --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMethodListBar, CListBarBase)

BEGIN_MESSAGE_MAP(CMethodListBar, CListBarBase)
ON_NOTIFY(NM_DBLCLK, IDC_LISTBAR_LIST, &CMethodListBar::OnDblClick)
END_MESSAGE_MAP()

BOOL CMethodListBar::CreateBar(CWnd* pParentWnd, LPCWSTR lpszCaption, DWORD dwStyle, UINT nID)
{
    // The base bar and its list must exist before the font can be set on the list.
    if (!CListBarBase::CreateBar(pParentWnd, lpszCaption, dwStyle, nID))
        return FALSE;
    // The default GUI font at weight 450, kept for the bar's lifetime.
    if (CTableBar::CreateGuiFont(m_font, 450))
        m_wndList.SetFont(&m_font);
    // Reads the entries once, when the bar is created.
    LoadMethods();
    return TRUE;
}

void CMethodListBar::AddColumns()
{
    m_wndList.InsertColumn(0, L"Methods", LVCFMT_CENTER, kMethodColumnWidth);
}

void CMethodListBar::LoadMethods()
{
    m_wndList.DeleteAllItems();
    CWinApp* app = AfxGetApp();
    CString help = app && app->m_pszHelpFilePath ? app->m_pszHelpFilePath : L"";
    help.Replace(L'\\', L'/');
    // methods.dat is looked for in the folder of the help file path, with backslashes turned into
    // slashes: C:\App\help.chm gives C:/App/methods.dat.
    const CString path = help.Left(std::max(0, help.ReverseFind(L'/'))) + L"/methods.dat";
    CStdioFileEx file;
    // A file that cannot be opened leaves the list empty and skips the ShowWindow call.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText))
        return;
    // A read error stops the listing at the lines already added; the caught MFC exception must be
    // deleted by its catcher.
    try
    {
        CString line;
        int row = 0;
        while (file.ReadString(line))
        {
            // Only spaces are trimmed from both ends; empty lines still become rows.
            line.Trim(L" ");
            m_wndList.InsertItem(row++, line, kMethodImage);
        }
    }
    catch (CException* e)
    {
        e->Delete();
    }
    file.Close();
    m_wndList.ShowWindow(SW_SHOW);
}

void CMethodListBar::OnSize(UINT nType, int cx, int cy)
{
    CListBarBase::OnSize(nType, cx, cy);
    if (!m_wndList.GetSafeHwnd())
        return;
    CRect client;
    m_wndList.GetClientRect(&client);
    // A list with no width, such as a collapsed bar, keeps its current column width.
    if (client.Width() > 0)
        m_wndList.SetColumnWidth(0, std::min(kMethodColumnWidth, client.Width()));
}

// Everything after the first blank is the call. Entries starting with xx become an app call and
// the others an assignment to x: "xx Beep()" gives "app.Beep() " and "fn Max(a,b)" gives "var x =
// Max(a,b) ". An entry without a blank is used whole.
CString CMethodListBar::CallTextOf(const CString& strEntry)
{
    const int blank = strEntry.Find(L' ');
    const CString text = blank < 0 ? strEntry : strEntry.Mid(blank + 1);
    return strEntry.Left(2) == L"xx" ? L"app." + text + L" " : L"var x = " + text + L" ";
}

void CMethodListBar::OnDblClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // Acts on at most one selected row. The text is inserted only when the active view is a script
    // view (CSampleView).
    if (m_wndList.GetSelectedCount() > 1)
        return;
    for (int row = m_wndList.GetNextSelected(-1); row >= 0; row = m_wndList.GetNextSelected(row))
        if (auto* view = dynamic_cast<CSampleView*>(ActiveView()))
        {
            view->InsertTemplate(CallTextOf(m_wndList.GetItemText(row, 0)));
            // The engineer goes on typing, or undoes the insert, in the text.
            view->SetFocus();
        }
}
