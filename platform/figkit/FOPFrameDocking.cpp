// The docking layout of the library's frames: toolbars in rows along the MDI frame's sides, docking
// bars at the sides with their size, the bars of an MDI child at its own sides, menu images and full
// screen.
#include "figkit/FOPToolBar.h"
#include "figkit/FrameWnds.h"

#include "mfc/CommandActions.h"
#include "mfc/WndPrivate.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QToolBar>

#include <algorithm>

namespace
{
// Any id other than left, right or bottom, zero included, maps to the top toolbar area.
Qt::ToolBarArea ToolAreaOf(UINT nDockBarID)
{
    switch (nDockBarID)
    {
    case AFX_IDW_DOCKBAR_LEFT:
        return Qt::LeftToolBarArea;
    case AFX_IDW_DOCKBAR_RIGHT:
        return Qt::RightToolBarArea;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return Qt::BottomToolBarArea;
    default:
        return Qt::TopToolBarArea;
    }
}

// Gives the CBRS_ALIGN_* flag a docking pane takes for a dock bar id, using the same sides as
// ToolAreaOf, so an unknown id gives top.
DWORD AlignmentOf(UINT nDockBarID)
{
    switch (nDockBarID)
    {
    case AFX_IDW_DOCKBAR_LEFT:
        return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT:
        return CBRS_ALIGN_RIGHT;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return CBRS_ALIGN_BOTTOM;
    default:
        return CBRS_ALIGN_TOP;
    }
}

// Picks the first allowed side in the order top, bottom, left, right; e.g. CBRS_ALIGN_LEFT |
// CBRS_ALIGN_BOTTOM gives the bottom bar. With no side bit set it still gives the top bar.
UINT FirstDockBar(DWORD dwAlign)
{
    if (dwAlign & CBRS_ALIGN_TOP)
        return AFX_IDW_DOCKBAR_TOP;
    if (dwAlign & CBRS_ALIGN_BOTTOM)
        return AFX_IDW_DOCKBAR_BOTTOM;
    if (dwAlign & CBRS_ALIGN_LEFT)
        return AFX_IDW_DOCKBAR_LEFT;
    if (dwAlign & CBRS_ALIGN_RIGHT)
        return AFX_IDW_DOCKBAR_RIGHT;
    return AFX_IDW_DOCKBAR_TOP;
}

QMainWindow* MainOf(const CWnd* pFrame)
{
    return AfxBarHostOf(pFrame);
}

// A docking bar at a side of the frame, nSize pixels across; FALSE when pBar is no docking bar.
// Docking does not show a hidden bar.
BOOL DockPaneEx(const CWnd* pFrame, CControlBar* pBar, UINT nDockBarID, float fProportion, int nSize)
{
    auto* pane = dynamic_cast<CDockablePane*>(pBar);
    QMainWindow* main = MainOf(pFrame);
    // Only a dockable pane with a window whose widget is a QDockWidget passes; any other bar makes
    // this return FALSE, and the callers then dock it as a plain bar.
    auto* dock = pane && pane->m_hWnd ? qobject_cast<QDockWidget*>(pane->GetWidget()) : nullptr;
    if (!main || !dock)
        return FALSE;
    // Id zero docks the pane on the left.
    const DWORD align = AlignmentOf(nDockBarID ? nDockBarID : AFX_IDW_DOCKBAR_LEFT);
    const bool hidden = dock->isHidden();
    pane->DockToSide(align);
    dock->setHidden(hidden);
    // The proportion is kept on the dock widget, clamped to [0.05, 1]; e.g. 0 is stored as 0.05
    // and 1.5 as 1. DockControlBarBottomOf reads it back to share a side.
    dock->setProperty("qyr.proportion", double(std::clamp(fProportion, 0.05f, 1.0f)));
    if (nSize > 0)
    {
        // For a left or right dock nSize is the width, for top or bottom the height; zero or less
        // keeps the size Qt gives.
        const bool across = align & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
        main->resizeDocks({dock}, {nSize}, across ? Qt::Horizontal : Qt::Vertical);
    }
    return TRUE;
}
} // namespace

void CFOPMDIFrameWnd::ShowMenuImage(BOOL bShow)
{
    // The flag is stored even without a window; it reaches the menus only when a window exists at
    // the call.
    m_bMenuImage = bShow;
    if (m_hWnd)
        AfxShowCommandImagesInMenus(m_hWnd, bShow);
}

BOOL CFOPMDIFrameWnd::SetMenuImageRes(UINT nToolBarID)
{
    if (!m_hWnd)
        return FALSE;
    // FALSE without a window or when the toolbar resource yields no images.
    const auto images = CFOPToolBar::LoadButtonImages(nToolBarID);
    if (images.empty())
        return FALSE;
    for (const auto& [id, image] : images)
    {
        QAction* action = AfxEnsureCommandAction(m_hWnd, id);
        // A toolbar's own image stays.
        if (action && action->icon().isNull())
            action->setIcon(CFOPToolBar::CommandIcon(id, image));
    }
    return TRUE;
}

void CFOPMDIFrameWnd::LayoutToolBars(UINT nDockBarID)
{
    QMainWindow* main = MainOf(this);
    if (!main)
        return;
    // Each side holds rows of toolbar handles in left-to-right order; operator[] makes an empty
    // entry for a side not seen before.
    auto& rows = m_toolRows[nDockBarID];
    const Qt::ToolBarArea area = ToolAreaOf(nDockBarID);
    // Re-adding every bar of the side in row order rebuilds its rows.
    std::vector<std::pair<QToolBar*, bool>> bars;
    // First pass: every bar of the side is taken out of the main window along with any break
    // before it, and its shown state is remembered for the second pass. Handles with no permanent
    // window are skipped.
    for (auto& row : rows)
        for (HWND h : row)
            if (CWnd* p = CWnd::FromHandlePermanent(h))
                if (auto* bar = qobject_cast<QToolBar*>(p->GetWidget()))
                {
                    bars.emplace_back(bar, !bar->isHidden());
                    main->removeToolBarBreak(bar);
                    main->removeToolBar(bar);
                }
    // Second pass: a break goes before the first bar of each row but the first, so rows
    // [[A,B],[C]] give A B, break, C. A row whose handles all fail adds no break.
    bool first = true;
    for (auto& row : rows)
    {
        bool rowStarted = false;
        for (HWND h : row)
        {
            CWnd* p = CWnd::FromHandlePermanent(h);
            auto* bar = p ? qobject_cast<QToolBar*>(p->GetWidget()) : nullptr;
            if (!bar)
                continue;
            if (!rowStarted && !first)
                main->addToolBarBreak(area);
            rowStarted = true;
            first = false;
            main->addToolBar(area, bar);
            auto it = std::find_if(bars.begin(), bars.end(), [bar](const auto& b) { return b.first == bar; });
            // A bar not met in the first pass is shown; the others get their earlier shown state
            // back.
            bar->setVisible(it == bars.end() || it->second);
        }
    }
}

void CFOPMDIFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    if (auto* pane = dynamic_cast<CDockablePane*>(pBar))
    {
        // With id zero the pane's own enabled alignment is narrowed to one side by FirstDockBar.
        const DWORD align = nDockBarID ? AlignmentOf(nDockBarID) : pane->GetEnabledAlignment();
        pane->DockToSide(nDockBarID ? align : AlignmentOf(FirstDockBar(align)));
        return;
    }
    auto* toolBar = dynamic_cast<CFOPToolBar*>(pBar);
    if (!toolBar)
        return;
    // With id zero the side is the first one allowed by both the toolbar's alignment and the
    // frame's dock style, a zero dock style counting as any side; e.g. toolbar CBRS_ALIGN_ANY and
    // dock style CBRS_ALIGN_LEFT give the left bar.
    if (nDockBarID == 0)
        nDockBarID =
            FirstDockBar(toolBar->GetEnabledAlignment() & (m_dwDockStyle ? m_dwDockStyle : CBRS_ALIGN_ANY));
    // The bar is first removed from every row of every side, so docking again moves it instead of
    // listing it twice.
    for (auto& [side, rows] : m_toolRows)
        for (auto& row : rows)
            row.erase(std::remove(row.begin(), row.end(), pBar->m_hWnd), row.end());
    // The bar gets a new row of its own at the end of the side.
    m_toolRows[nDockBarID].push_back({pBar->m_hWnd});
    // Rows left empty are dropped and every side is laid out again, since the bar may have come
    // from another side.
    for (auto& [side, rows] : m_toolRows)
    {
        rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& row) { return row.empty(); }),
                   rows.end());
        LayoutToolBars(side);
    }
}

void CFOPMDIFrameWnd::DockControlBarLeftOf(CControlBar* pBar, CControlBar* pLeftOf)
{
    // Nothing happens for a null bar, a bar without a window, or a bar docked beside itself.
    if (!pBar || !pLeftOf || !pBar->m_hWnd || pBar == pLeftOf)
        return;
    for (auto& [side, rows] : m_toolRows)
        for (auto& row : rows)
            row.erase(std::remove(row.begin(), row.end(), pBar->m_hWnd), row.end());
    for (auto& [side, rows] : m_toolRows)
        for (auto& row : rows)
        {
            auto at = std::find(row.begin(), row.end(), pLeftOf->m_hWnd);
            if (at == row.end())
                continue;
            // The bar goes straight after pLeftOf in pLeftOf's row, on whatever side that row is.
            row.insert(at + 1, pBar->m_hWnd);
            for (auto& [s, r] : m_toolRows)
            {
                r.erase(std::remove_if(r.begin(), r.end(), [](const auto& x) { return x.empty(); }), r.end());
                LayoutToolBars(s);
            }
            return;
        }
    // When pLeftOf is in no row, the bar is docked alone in a new row by its own alignment.
    DockControlBar(pBar, 0);
}

void CFOPMDIFrameWnd::DockControlBarEx(CControlBar* pBar, UINT nDockBarID, float fProportion, int nSize)
{
    // Only docking panes use the proportion and size; any other bar is docked without them.
    if (!DockPaneEx(this, pBar, nDockBarID, fProportion, nSize))
        DockControlBar(pBar, nDockBarID);
}

void CFOPMDIFrameWnd::DockControlBarBottomOf(CControlBar* pBar, CControlBar* pTopOf)
{
    QMainWindow* main = MainOf(this);
    auto* below = pBar ? qobject_cast<QDockWidget*>(pBar->GetWidget()) : nullptr;
    auto* above = pTopOf ? qobject_cast<QDockWidget*>(pTopOf->GetWidget()) : nullptr;
    if (!main || !below || !above)
        return;
    const bool hidden = below->isHidden();
    // The lower dock is split under the upper one on the upper one's side; its hidden state is put
    // back after the split.
    main->splitDockWidget(above, below, Qt::Vertical);
    below->setHidden(hidden);
    // The two share the side by their proportions.
    const double top =
        above->property("qyr.proportion").isValid() ? above->property("qyr.proportion").toDouble() : 0.5;
    // Heights come from the main window's height, taken as at least 200; e.g. 600 with a
    // proportion of 0.3 gives 180 above and 420 below.
    const int height = std::max(200, main->height());
    main->resizeDocks({above, below}, {int(height * top), int(height * (1.0 - top))}, Qt::Vertical);
}

void CFOPMDIFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL)
{
    // The third argument is ignored; a bar without a window is left alone.
    if (pBar && pBar->m_hWnd)
        pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CFOPMDIFrameWnd::ShowFullScreen(BOOL bFullScreen)
{
    QMainWindow* main = MainOf(this);
    if (!main)
        return;
    if (bFullScreen && !m_bFullScreen)
    {
        m_bFullScreen = TRUE;
        main->showFullScreen();
    }
    else if (m_bFullScreen)
    {
        m_bFullScreen = FALSE;
        main->showNormal();
        // showNormal first leaves full screen, then the window is maximized, whatever state it had
        // before.
        main->showMaximized();
    }
}

BOOL CFOPMDIFrameWnd::IsFullScreen() const
{
    return m_bFullScreen;
}

// Rows come back as control bars in row order. Handles that no longer resolve to a control bar are
// dropped, rows left empty are omitted, and an unknown side gives an empty result.
std::vector<std::vector<CControlBar*>> CFOPMDIFrameWnd::GetToolBarRows(UINT nDockBarID) const
{
    std::vector<std::vector<CControlBar*>> result;
    auto it = m_toolRows.find(nDockBarID);
    if (it == m_toolRows.end())
        return result;
    for (const auto& row : it->second)
    {
        std::vector<CControlBar*> bars;
        for (HWND h : row)
            if (auto* p = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(h)))
                bars.push_back(p);
        if (!bars.empty())
            result.push_back(bars);
    }
    return result;
}

// --- CFOPMDIChildWnd -------------------------------------------------------------------------------

void CFOPMDIChildWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    auto* pane = dynamic_cast<CDockablePane*>(pBar);
    auto* toolBar = dynamic_cast<CFOPToolBar*>(pBar);
    if (nDockBarID == 0)
    {
        // A child with id zero takes its allowed sides from the pane or toolbar, any side when
        // that is zero, intersected with its dock style; e.g. allowed 0 and dock style
        // CBRS_ALIGN_BOTTOM give the bottom bar.
        const DWORD allowed = pane      ? pane->GetEnabledAlignment()
                              : toolBar ? toolBar->GetEnabledAlignment()
                                        : 0;
        nDockBarID = FirstDockBar((allowed ? allowed : CBRS_ALIGN_ANY) &
                                  (m_dwDockStyle ? m_dwDockStyle : CBRS_ALIGN_ANY));
    }
    if (pane)
    {
        pane->DockToSide(AlignmentOf(nDockBarID));
        return;
    }
    QMainWindow* main = MainOf(this);
    auto* bar = toolBar ? qobject_cast<QToolBar*>(toolBar->GetWidget()) : nullptr;
    if (!main || !bar)
        return;
    const bool hidden = bar->isHidden();
    // Unlike the MDI frame, the child keeps no rows: the toolbar is simply added to the area, and
    // its hidden state is restored afterwards.
    main->addToolBar(ToolAreaOf(nDockBarID), bar);
    bar->setHidden(hidden);
}

void CFOPMDIChildWnd::DockControlBarEx(CControlBar* pBar, UINT nDockBarID, float fProportion, int nSize)
{
    if (!DockPaneEx(this, pBar, nDockBarID, fProportion, nSize))
        DockControlBar(pBar, nDockBarID);
}

void CFOPMDIChildWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL)
{
    if (pBar && pBar->m_hWnd)
        pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}
