/*
 * Implements dockable panes as Qt dock widgets placed in the frame's main window. Create records
 * the alignment and bar style, then creates the window through CreateWidget, which wraps a client
 * area in a QDockWidget and docks it to the initial side. After that, Create sizes the dock and
 * applies its features. ApplyFeatures derives the closable, floatable and allowed-area settings
 * from the pane's flags and is rerun by EnableDocking. The docking queries and moves translate
 * between CBRS alignment bits and Qt dock areas.
 */
#include "mfc/DockablePane.h"

#include "mfc/WndPrivate.h"

#include <QDockWidget>
#include <QMainWindow>

namespace
{
// Picks one side, with left winning over right, top and bottom: CBRS_ALIGN_ANY gives the left
// area.
Qt::DockWidgetArea AreaOf(DWORD dwAlignment)
{
    if (dwAlignment & CBRS_ALIGN_LEFT)
        return Qt::LeftDockWidgetArea;
    if (dwAlignment & CBRS_ALIGN_RIGHT)
        return Qt::RightDockWidgetArea;
    if (dwAlignment & CBRS_ALIGN_TOP)
        return Qt::TopDockWidgetArea;
    if (dwAlignment & CBRS_ALIGN_BOTTOM)
        return Qt::BottomDockWidgetArea;
    return Qt::NoDockWidgetArea;
}

Qt::DockWidgetAreas AreasOf(DWORD dwAlignment)
{
    Qt::DockWidgetAreas areas;
    // Every side present is added, so CBRS_ALIGN_ANY allows all four areas.
    for (DWORD side :
         {DWORD(CBRS_ALIGN_LEFT), DWORD(CBRS_ALIGN_RIGHT), DWORD(CBRS_ALIGN_TOP), DWORD(CBRS_ALIGN_BOTTOM)})
    {
        if (dwAlignment & side)
            areas |= AreaOf(side);
    }
    return areas;
}

DWORD AlignmentOf(Qt::DockWidgetArea area)
{
    switch (area)
    {
    case Qt::LeftDockWidgetArea:
        return CBRS_ALIGN_LEFT;
    case Qt::RightDockWidgetArea:
        return CBRS_ALIGN_RIGHT;
    case Qt::TopDockWidgetArea:
        return CBRS_ALIGN_TOP;
    case Qt::BottomDockWidgetArea:
        return CBRS_ALIGN_BOTTOM;
    default:
        return 0;
    }
}

QMainWindow* FrameOf(QDockWidget* dock)
{
    // Null unless the dock sits directly in a main window, as it does when CreateWidget found a
    // bar host.
    return dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
}
} // namespace

IMPLEMENT_DYNAMIC(CDockablePane, CControlBar)

CDockablePane::~CDockablePane() = default;

QWidget* CDockablePane::CreateWidget(const CREATESTRUCT& cs, QWidget* pParentWidget)
{
    CWnd* pParent = CWnd::FromHandle(cs.hwndParent);
    QMainWindow* main = AfxBarHostOf(pParent);
    // Without a bar host the dock is only a child of the parent widget and is docked nowhere.
    auto* dock = new CWndHost<QDockWidget>(main ? static_cast<QWidget*>(main) : pParentWidget);
    dock->setObjectName(QStringLiteral("QyrDockablePane"));
    auto* client = new CWndClientArea(dock);
    dock->setWidget(client);
    if (cs.cx > 0 && cs.cy > 0)
        client->resize(cs.cx, cs.cy);
    // Docked at creation so that Create can size it within the dock area.
    if (main)
        main->addDockWidget(AreaOf(m_dwInitialAlignment), dock);
    return dock;
}

QDockWidget* CDockablePane::Dock() const
{
    return qobject_cast<QDockWidget*>(GetWidget());
}

QWidget* CDockablePane::GetClientWidget() const
{
    QDockWidget* dock = Dock();
    // Falls back to the pane's own widget when there is no dock or client.
    return dock && dock->widget() ? dock->widget() : GetWidget();
}

BOOL CDockablePane::Create(LPCWSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, BOOL, UINT nID,
                           DWORD dwStyle, DWORD, DWORD dwControlBarStyle)
{
    if (!pParentWnd || !pParentWnd->m_hWnd)
        return FALSE;
    m_dwControlBarStyle = dwControlBarStyle;
    // No alignment bits means the left side.
    m_dwInitialAlignment = dwStyle & CBRS_ALIGN_ANY ? dwStyle & CBRS_ALIGN_ANY : CBRS_ALIGN_LEFT;
    // Alignment, float and gripper bits are bar flags and are removed from the window style;
    // WS_CHILD is forced, and visibility is applied only after setup.
    const DWORD windowStyle = (dwStyle & ~CBRS_ALIGN_ANY & ~(CBRS_FLOAT_MULTI | CBRS_GRIPPER)) | WS_CHILD;
    if (!CWnd::CreateEx(0, L"QyrDockablePane", lpszCaption, windowStyle & ~WS_VISIBLE, rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top, pParentWnd->m_hWnd,
                        reinterpret_cast<HMENU>(UINT_PTR(nID))))
        return FALSE;
    if (QDockWidget* dock = Dock())
    {
        dock->setWindowTitle(QString::fromWCharArray(lpszCaption ? lpszCaption : L""));
        // The frame's dock area starts the pane at the size asked for.
        if (QMainWindow* main = FrameOf(dock))
        {
            // Left and right panes take the rect's width, top and bottom ones its height: a
            // 200x300 rect docked left starts 200 wide.
            const bool across = m_dwInitialAlignment & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
            const int extent = across ? rect.right - rect.left : rect.bottom - rect.top;
            if (extent > 0)
                main->resizeDocks({dock}, {extent}, across ? Qt::Horizontal : Qt::Vertical);
        }
    }
    ApplyFeatures();
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

void CDockablePane::ApplyFeatures()
{
    QDockWidget* dock = Dock();
    if (!dock)
        return;
    QDockWidget::DockWidgetFeatures features = QDockWidget::DockWidgetMovable;
    if (CanBeClosed())
        features |= QDockWidget::DockWidgetClosable;
    if (CanFloat())
        features |= QDockWidget::DockWidgetFloatable;
    dock->setFeatures(features);
    // Uses the sides passed to EnableDocking when there were any, otherwise only the initial side.
    dock->setAllowedAreas(m_dwEnabledAlignment ? AreasOf(m_dwEnabledAlignment)
                                               : AreasOf(m_dwInitialAlignment));
}

void CDockablePane::EnableDocking(DWORD dwAlignment)
{
    m_dwEnabledAlignment = dwAlignment & CBRS_ALIGN_ANY;
    ApplyFeatures();
}

DWORD CDockablePane::GetCurrentAlignment() const
{
    QDockWidget* dock = Dock();
    QMainWindow* main = FrameOf(dock);
    // A floating pane, or one with no main window, reports 0.
    if (!main || dock->isFloating())
        return 0;
    return AlignmentOf(main->dockWidgetArea(dock));
}

BOOL CDockablePane::DockToSide(DWORD dwAlignment)
{
    QDockWidget* dock = Dock();
    QMainWindow* main = FrameOf(dock);
    const Qt::DockWidgetArea area = AreaOf(dwAlignment);
    // Refuses sides that the allowed areas exclude, so a side EnableDocking did not allow fails.
    if (!main || area == Qt::NoDockWidgetArea || !dock->isAreaAllowed(area))
        return FALSE;
    dock->setFloating(false);
    main->addDockWidget(area, dock);
    return TRUE;
}

BOOL CDockablePane::IsFloating() const
{
    QDockWidget* dock = Dock();
    return dock && dock->isFloating();
}

BOOL CDockablePane::FloatPane(const RECT& rectFloat)
{
    QDockWidget* dock = Dock();
    if (!dock || !CanFloat())
        return FALSE;
    dock->setFloating(true);
    dock->setGeometry(rectFloat.left, rectFloat.top, rectFloat.right - rectFloat.left,
                      rectFloat.bottom - rectFloat.top);
    return TRUE;
}

BOOL CDockablePane::SetAutoHideMode(BOOL bMode)
{
    QDockWidget* dock = Dock();
    // Turning auto-hide on needs CanAutoHide; it only hides or shows the client while the dock's
    // title bar stays.
    if (!dock || (bMode && !CanAutoHide()))
        return FALSE;
    m_bAutoHide = bMode;
    if (QWidget* client = dock->widget())
        client->setVisible(!bMode);
    return TRUE;
}

void CDockablePane::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    (bBigIcon ? m_hIconBig : m_hIconSmall) = hIcon;
}

void CDockablePane::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

void CDockablePane::OnClose()
{
    // Closing hides the pane rather than destroying it, so it can be shown again.
    ShowWindow(SW_HIDE);
}
