/*
 * Turns a toolbar template into a Qt toolbar that behaves as a control bar inside a frame.
 * LoadToolBar makes one action per command, with an icon cut from the resource bitmap or drawn,
 * and keeps m_items parallel to the template, separators included. Later calls look buttons up by
 * command in m_items and can replace them in place with combo boxes or drop wells, or give them
 * drop-down history lists or menus; they need LoadToolBar to have run first. OnUpdateCmdUI updates
 * enable and check state, and OnCommand forwards child notifications to the frame. CFOPDropWell is
 * a tool button with a chooser popup whose value is set and read through window messages and whose
 * choices reach its parent as WM_COMMAND carrying the chooser ID.
 */
#include "figkit/FOPToolBar.h"

#include "figkit/FODrawHelper.h"
#include "figkit/FODrawShape.h"
#include "figkit/FODrawView.h"
#include "figkit/FOGlobalData.h"
#include "figkit/FOPropEditDlgs.h"

#include "mfc/ColorDialog.h"
#include "mfc/CommandActions.h"
#include "mfc/CommandIcons.h"
#include "mfc/ControlsPrivate.h"
#include "mfc/Dc.h"
#include "mfc/FrameWnd.h"
#include "mfc/Menu.h"
#include "mfc/ResourceModule.h"
#include "mfc/WndPrivate.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QIcon>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

using ControlPriv::ToQt;

namespace
{
QColor ToColor(COLORREF cr)
{
    // The alpha channel is always opaque; COLORREF carries no alpha.
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// The tool tip of a command: the second line of its string ("prompt\ntip"), else the first.
QString TipOf(UINT nID)
{
    CString text;
    // With no string resource the tip is empty, so callers set no tool tip and a drawn tile shows
    // digits instead of a letter.
    if (!text.LoadString(nID))
        return QString();
    // "Create a new page\nNew" gives "New"; a string without a newline is used whole.
    const int nl = text.Find(L'\n');
    return ToQt(nl >= 0 ? CString(text.Mid(nl + 1)) : text);
}

Qt::ToolBarAreas AreasOf(DWORD dwDockStyle)
{
    // Each alignment bit maps to one area; a style with none of them gives an empty set, so the
    // bar can dock nowhere.
    Qt::ToolBarAreas areas;
    if (dwDockStyle & CBRS_ALIGN_TOP)
        areas |= Qt::TopToolBarArea;
    if (dwDockStyle & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomToolBarArea;
    if (dwDockStyle & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftToolBarArea;
    if (dwDockStyle & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightToolBarArea;
    return areas;
}

void PaintLines(QPainter& p, const QRect& r, int align)
{
    // Text lines set left, centred or right.
    for (int i = 0; i < 4; ++i)
    {
        // Lines alternate full width (width-2) and two-thirds width, 3 px apart from top+3; for
        // width 13 they are 11 and 8 px long.
        const int w = (i % 2) ? r.width() * 2 / 3 : r.width() - 2;
        const int x = align == 0 ? r.left() + 1 : align == 1 ? r.center().x() - w / 2 : r.right() - 1 - w;
        p.drawLine(x, r.top() + 3 + i * 3, x + w, r.top() + 3 + i * 3);
    }
}
} // namespace

UINT FOPGetToolBarNotifyMessage()
{
    // Registered on the first call only, so every caller gets the same message number for the
    // process.
    static const UINT nMsg = ::RegisterWindowMessageW(L"WM_CFOPTOOLBARWNDNOTIFY");
    return nMsg;
}

// --- Drawn command images ---------------------------------------------------------------------------

QImage CFOPToolBar::DrawCommandImage(UINT nID, int cx, int cy)
{
    // The picture is drawn on a transparent image inside r, inset 1 px and 3 px smaller than the
    // image so strokes stay inside: 16x15 gives r at (1,1) of size 13x12.
    QImage image(cx, cy, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRect r(1, 1, cx - 3, cy - 3);
    const QPen ink(QColor(40, 40, 40), 1.2);
    p.setPen(ink);
    // Known command IDs get a fixed picture; any other ID falls to the coloured letter tile in
    // default.
    switch (nID)
    {
    case 57600: // new
    {
        QPainterPath page;
        page.moveTo(r.left() + 2, r.top());
        page.lineTo(r.right() - 4, r.top());
        page.lineTo(r.right() - 1, r.top() + 3);
        page.lineTo(r.right() - 1, r.bottom());
        page.lineTo(r.left() + 2, r.bottom());
        page.closeSubpath();
        p.fillPath(page, Qt::white);
        p.drawPath(page);
        break;
    }
    case 57601: // open
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(QRect(r.left(), r.top() + 3, r.width() - 1, r.height() - 4));
        p.drawLine(r.left() + 1, r.top() + 3, r.left() + 4, r.top() + 1);
        break;
    case 57603: // save
        p.setBrush(QColor(60, 90, 170));
        p.drawRect(r.adjusted(0, 0, -1, 0));
        p.setBrush(Qt::white);
        p.drawRect(QRect(r.left() + 3, r.top(), r.width() - 7, r.height() / 2 - 1));
        break;
    case 57635: // cut
        p.drawEllipse(QPoint(r.left() + 3, r.bottom() - 2), 2, 2);
        p.drawEllipse(QPoint(r.right() - 3, r.bottom() - 2), 2, 2);
        p.drawLine(r.left() + 4, r.bottom() - 4, r.right() - 3, r.top());
        p.drawLine(r.right() - 4, r.bottom() - 4, r.left() + 3, r.top());
        break;
    case 57634: // copy
        p.setBrush(Qt::white);
        p.drawRect(QRect(r.left(), r.top(), r.width() * 2 / 3, r.height() * 2 / 3));
        p.drawRect(QRect(r.left() + r.width() / 3, r.top() + r.height() / 3, r.width() * 2 / 3 - 1,
                         r.height() * 2 / 3 - 1));
        break;
    case 57637: // paste
        p.setBrush(QColor(200, 160, 90));
        p.drawRect(QRect(r.left(), r.top() + 1, r.width() - 4, r.height() - 1));
        p.setBrush(Qt::white);
        p.drawRect(
            QRect(r.left() + r.width() / 2 - 1, r.top() + r.height() / 3, r.width() / 2, r.height() * 2 / 3));
        break;
    case 57643: // undo
    case 57644: // redo
    {
        const bool undo = nID == 57643;
        QPainterPath arc;
        const QRectF box(r.left() + 2, r.top() + 3, r.width() - 4, r.height() - 3);
        // Undo starts at 150 degrees and sweeps back to 0; redo starts at 30 and sweeps on to 180.
        // The arrow head sits on the arc's start point.
        arc.arcMoveTo(box, undo ? 150 : 30);
        arc.arcTo(box, undo ? 150 : 30, undo ? -150 : 150);
        p.setPen(QPen(QColor(30, 80, 160), 1.6));
        p.drawPath(arc);
        const QPointF tip = arc.pointAtPercent(0);
        p.drawLine(tip, tip + QPointF(undo ? 0 : 0, 4));
        p.drawLine(tip, tip + QPointF(undo ? 4 : -4, 0));
        break;
    }
    case 57607: // print
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRect(r.left(), r.top() + r.height() / 3, r.width() - 1, r.height() / 2));
        p.setBrush(Qt::white);
        p.drawRect(QRect(r.left() + 3, r.top(), r.width() - 7, r.height() / 3));
        break;
    case 32823: // rectangle
        p.setBrush(QColor(120, 170, 230));
        p.drawRect(r.adjusted(1, 3, -1, -2));
        break;
    case 32824: // ellipse
        p.setBrush(QColor(120, 200, 140));
        p.drawEllipse(r.adjusted(0, 2, -1, -1));
        break;
    case 32825: // polygon
    {
        p.setBrush(QColor(230, 170, 110));
        const QPointF pts[] = {{double(r.left()), double(r.bottom())},
                               {double(r.left() + 3), double(r.top() + 2)},
                               {double(r.right() - 2), double(r.top())},
                               {double(r.right()), double(r.bottom() - 3)}};
        p.drawPolygon(pts, 4);
        break;
    }
    case 32859: // line: an open zigzag
    {
        p.setPen(QPen(QColor(40, 40, 40), 1.5));
        const QPointF pts[] = {{double(r.left() + 1), double(r.top() + 2)},
                               {double(r.right() - 1), double(r.top() + 2)},
                               {double(r.left() + 1), double(r.bottom() - 1)},
                               {double(r.right() - 1), double(r.bottom() - 1)}};
        p.drawPolyline(pts, 4);
        p.setPen(ink);
        break;
    }
    case 32860: // level polygon: a closed figure filled to a level
    {
        const QPointF pts[] = {{double(r.left() + 1), double(r.top() + 1)},
                               {double(r.right() - 1), double(r.top() + 3)},
                               {double(r.right()), double(r.bottom())},
                               {double(r.left()), double(r.bottom())}};
        p.setBrush(Qt::white);
        p.drawPolygon(pts, 4);
        p.save();
        // Clipping to the lower half makes the second, blue fill show only below the centre line,
        // as the level.
        p.setClipRect(QRectF(r.left(), r.center().y(), r.width() + 1, r.height()));
        p.setBrush(QColor(0, 128, 255));
        p.drawPolygon(pts, 4);
        p.restore();
        break;
    }
    case 32782:
    case 32783:
    case 32784:
        // These three IDs map to alignments 0, 1 and 2 of PaintLines: left, centre, right.
        PaintLines(p, r, int(nID - 32782));
        break;
    case 32820: // text to the top, middle, bottom of its box
    case 32822:
    case 32821:
    {
        p.setPen(QColor(150, 150, 150));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(ink);
        // The IDs are not in numeric order: 32820 is top, 32822 middle and 32821 bottom.
        const int at = nID == 32820 ? 0 : nID == 32822 ? 1 : 2;
        const int top = at == 0 ? r.top() + 2 : at == 1 ? r.center().y() - 2 : r.bottom() - 6;
        for (int i = 0; i < 2; ++i)
            p.drawLine(r.left() + 3, top + i * 3, r.right() - 3 - i * 3, top + i * 3);
        break;
    }
    case 32785: // bullets
        for (int i = 0; i < 3; ++i)
        {
            const int y = r.top() + 2 + i * 4;
            p.setBrush(QColor(40, 40, 40));
            p.drawEllipse(QPointF(r.left() + 2, y), 1.2, 1.2);
            p.drawLine(r.left() + 5, y, r.right() - 1, y);
        }
        break;
    case 32786: // larger and smaller font: a letter with an arrow
    case 32787:
    {
        QFont f = p.font();
        f.setPixelSize(nID == 32786 ? cy - 3 : cy - 6);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(r.left(), r.top(), r.width() - 4, r.height()), Qt::AlignLeft | Qt::AlignBottom,
                   QStringLiteral("A"));
        const int x = r.right() - 2;
        const bool up = nID == 32786;
        const int tip = up ? r.top() + 1 : r.bottom() - 1;
        const int base = up ? r.top() + 5 : r.bottom() - 5;
        p.setBrush(QColor(40, 40, 40));
        const QPointF arrow[] = {
            {double(x), double(tip)}, {double(x - 3), double(base)}, {double(x + 3), double(base)}};
        p.drawPolygon(arrow, 3);
        break;
    }
    case 35330: // align left, centre, right
    case 35331:
    case 35332:
    case 35333: // align top, middle, bottom
    case 35334:
    case 35335:
    {
        // Two boxes of different size against a guide line.
        const int kind = int(nID - 35330);
        const bool across = kind >= 3;
        const int at = kind % 3;
        p.setBrush(QColor(120, 170, 230));
        QRect big, small;
        if (!across)
        {
            const int x = at == 0 ? r.left() + 1 : at == 1 ? r.center().x() : r.right() - 1;
            big = QRect(0, r.top() + 2, r.width() - 4, 4);
            small = QRect(0, r.top() + 8, r.width() / 2, 4);
            for (QRect* b : {&big, &small})
                b->moveLeft(at == 0 ? x + 1 : at == 1 ? x - b->width() / 2 : x - b->width());
            p.drawRect(big);
            p.drawRect(small);
            p.drawLine(x, r.top(), x, r.bottom());
        }
        else
        {
            const int y = at == 0 ? r.top() + 1 : at == 1 ? r.center().y() : r.bottom() - 1;
            big = QRect(r.left() + 2, 0, 4, r.height() - 4);
            small = QRect(r.left() + 8, 0, 4, r.height() / 2);
            for (QRect* b : {&big, &small})
                b->moveTop(at == 0 ? y + 1 : at == 1 ? y - b->height() / 2 : y - b->height());
            p.drawRect(big);
            p.drawRect(small);
            p.drawLine(r.left(), y, r.right(), y);
        }
        break;
    }
    case 35345: // zoom in, out, 100%
    case 35346:
    case 35347:
    {
        const QRectF lens(r.left(), r.top(), r.width() * 0.65, r.height() * 0.65);
        p.setBrush(QColor(235, 245, 255));
        p.drawEllipse(lens);
        p.setPen(QPen(QColor(40, 40, 40), 2));
        p.drawLine(lens.bottomRight() - QPointF(1, 1), QPointF(r.right(), r.bottom()));
        p.setPen(ink);
        const QPointF c = lens.center();
        // Zoom in and out both get the minus stroke, zoom in also gets the vertical one to make a
        // plus, and 100% gets a dot.
        if (nID != 35347)
            p.drawLine(c - QPointF(2.5, 0), c + QPointF(2.5, 0));
        if (nID == 35345)
            p.drawLine(c - QPointF(0, 2.5), c + QPointF(0, 2.5));
        if (nID == 35347)
            p.drawPoint(c);
        break;
    }
    case 32804:
    case 32805:
    case 32781:
    {
        QFont f = p.font();
        f.setPixelSize(cy - 3);
        // Exactly one of bold, italic and underline is set, matching the letter drawn.
        f.setBold(nID == 32804);
        f.setItalic(nID == 32805);
        f.setUnderline(nID == 32781);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter,
                   nID == 32804   ? QStringLiteral("B")
                   : nID == 32805 ? QStringLiteral("I")
                                  : QStringLiteral("U"));
        break;
    }
    default:
    {
        // A tile in a colour of its own with the first letter of the command's tip.
        const int hue = int((nID * 47u) % 360u);
        p.setBrush(QColor::fromHsv(hue, 90, 235));
        p.setPen(QColor::fromHsv(hue, 160, 140));
        p.drawRoundedRect(QRectF(r), 3, 3);
        QString tip = TipOf(nID).trimmed();
        // Without a tip the tile shows the ID's last two digits as a number, such as 1 for 32901.
        QString letter = tip.isEmpty() ? QString::number(nID % 100) : tip.left(1).toUpper();
        QFont f = p.font();
        // The letter is never below 6 px, even on very small images.
        f.setPixelSize(std::max(6, cy - 6));
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(30, 30, 30));
        p.drawText(r, Qt::AlignCenter, letter);
        break;
    }
    }
    return image;
}

QIcon CFOPToolBar::CommandIcon(UINT nID, const QImage& drawn)
{
    // The canvas's commands with a standard icon name; named once, before the first lookup.
    static const bool named = []
    {
        const std::pair<UINT, LPCWSTR> names[] = {
            {ID_FOP_ALIGN_LEFT, L"align-horizontal-left"},
            {ID_FOP_ALIGN_CENTER, L"align-horizontal-center"},
            {ID_FOP_ALIGN_RIGHT, L"align-horizontal-right"},
            {ID_FOP_ALIGN_TOP, L"align-vertical-top"},
            {ID_FOP_ALIGN_MIDDLE, L"align-vertical-center"},
            {ID_FOP_ALIGN_BOTTOM, L"align-vertical-bottom"},
            {ID_FOP_ZOOM_IN, L"zoom-in"},
            {ID_FOP_ZOOM_OUT, L"zoom-out"},
            {ID_FOP_ZOOM_100, L"zoom-original"},
            {ID_FOP_ROTATE_LEFT, L"object-rotate-left"},
            {ID_FOP_ROTATE_RIGHT, L"object-rotate-right"},
        };
        for (const auto& [id, name] : names)
            if (AfxGetCommandIconNames(id).IsEmpty())
                AfxSetCommandIconNames(id, name);
        return true;
    }();
    (void)named;
    // The drawn image goes along with the names registered above for every command.
    return AfxCommandIcon(nID, QPixmap::fromImage(drawn));
}

std::vector<std::pair<UINT, QImage>> CFOPToolBar::LoadButtonImages(UINT nIDResource)
{
    std::vector<std::pair<UINT, QImage>> images;
    // No template gives an empty list, so LoadToolBar sets no icons.
    const AFX_TOOLBAR_TEMPLATE* t = AfxFindToolBarTemplate(nIDResource);
    if (!t)
        return images;
    QImage strip;
    if (const AFX_RESOURCE_DATA* data = AfxFindBitmapData(nIDResource))
        strip.loadFromData(data->pData, int(data->nSize));
    int index = 0;
    // Separators are skipped without advancing index, so the nth button takes the nth cx-wide
    // slice of the strip.
    for (UINT id : t->items)
    {
        if (id == 0)
            continue;
        QImage image;
        // A slice is used only if it lies wholly inside the strip: with cx 16 and a 100 px strip,
        // index 5 needs 96 px and fits, index 6 needs 112 and is drawn.
        if (!strip.isNull() && (index + 1) * t->cx <= strip.width())
            image = strip.copy(index * t->cx, 0, t->cx, std::min(t->cy, strip.height()));
        if (image.isNull())
            image = DrawCommandImage(id, t->cx, t->cy);
        images.emplace_back(id, image);
        ++index;
    }
    return images;
}

namespace
{
// The library's look on the buttons of its bars, read at every paint so that a change shows at the
// next repaint: the XP look is flat (a button shows a face only under the mouse, pressed or on),
// the classic look raised (every button on a raised face).
class CFOLookStyle : public QProxyStyle
{
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        // In the classic look the AutoRaise flag is cleared on a copy of the option, so every
        // button paints raised; gfxData is read at each paint.
        if (control == CC_ToolButton && button && !gfxData.m_bXPStyle)
        {
            QStyleOptionToolButton raised(*button);
            raised.state &= ~QStyle::State(QStyle::State_AutoRaise);
            QProxyStyle::drawComplexControl(control, &raised, painter, widget);
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

QStyle* LookStyle()
{
    // One style instance, created on first use and never deleted, is shared by every bar's buttons
    // and every well.
    static CFOLookStyle* style = new CFOLookStyle;
    return style;
}
} // namespace

// --- CFOPToolBar -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFOPToolBar, CControlBar)

CFOPToolBar::CFOPToolBar() = default;

CFOPToolBar::~CFOPToolBar()
{
    // The combos and wells are windows inside the bar's widget: they go first.
    m_wells.clear();
    m_combos.clear();
}

QWidget* CFOPToolBar::CreateWidget(const CREATESTRUCT& cs, QWidget* pParentWidget)
{
    CWnd* pParent = CWnd::FromHandle(cs.hwndParent);
    QMainWindow* main = AfxBarHostOf(pParent);
    // Hosted in the frame's main window when there is one and added to its top area; otherwise the
    // widget sits under the given parent.
    auto* bar = new CWndHost<QToolBar>(main ? static_cast<QWidget*>(main) : pParentWidget);
    bar->setObjectName(QStringLiteral("QyrToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (main)
        main->addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

BOOL CFOPToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID, UINT)
{
    // Fails without a created parent window, and if this bar already has a window.
    if (!pParentWnd || !pParentWnd->m_hWnd || m_hWnd)
        return FALSE;
    m_dwCtrlStyle = dwCtrlStyle;
    // Only the high word of dwStyle (window styles) is kept; the window is created hidden and
    // shown or hidden after setup.
    const DWORD windowStyle = (dwStyle & 0xFFFF0000u) | WS_CHILD;
    if (!CWnd::CreateEx(0, L"QyrToolBar", nullptr, windowStyle & ~WS_VISIBLE, 0, 0, 0, 0, pParentWnd->m_hWnd,
                        reinterpret_cast<HMENU>(UINT_PTR(nID))))
        return FALSE;
    if (auto* bar = qobject_cast<QToolBar*>(GetWidget()))
        bar->setAllowedAreas(Qt::NoToolBarArea);
    ShowWindow((dwStyle & WS_VISIBLE) ? SW_SHOW : SW_HIDE);
    return TRUE;
}

HWND CFOPToolBar::FrameHandle() const
{
    CWnd* pParent = GetParent();
    // The parent window is the frame: commands, history requests and notifications are sent there.
    return pParent ? pParent->m_hWnd : nullptr;
}

BOOL CFOPToolBar::LoadToolBar(UINT nIDResource)
{
    auto* bar = qobject_cast<QToolBar*>(GetWidget());
    const AFX_TOOLBAR_TEMPLATE* t = AfxFindToolBarTemplate(nIDResource);
    if (!bar || !t)
        return FALSE;
    const HWND hFrame = FrameHandle();
    bar->clear();
    m_items.clear();
    // The button size is kept for AddWell, which sizes wells from it.
    m_sizeButton = CSize(t->cx, t->cy);
    bar->setIconSize(QSize(t->cx, t->cy));
    const auto images = LoadButtonImages(nIDResource);
    // Both this loop and LoadButtonImages skip separators in the same order, so images[k] belongs
    // to the kth button.
    size_t image = 0;
    for (UINT id : t->items)
    {
        if (id == 0)
        {
            bar->addSeparator();
            // A separator keeps an entry with no action, so m_items indexes match template
            // positions and GetItemID gives 0 there.
            m_items.push_back({0, nullptr});
            continue;
        }
        // The action comes from the frame's command actions; the first command without one makes
        // the whole load return FALSE.
        QAction* action = AfxEnsureCommandAction(hFrame, id);
        if (!action)
            return FALSE;
        if (image < images.size())
            action->setIcon(CFOPToolBar::CommandIcon(id, images[image++].second));
        const QString tip = TipOf(id);
        if (!tip.isEmpty())
            action->setToolTip(tip);
        bar->addAction(action);
        m_items.push_back({id, action});
    }
    // The look style is applied to the tool buttons the bar has at this point.
    for (QToolButton* button : bar->findChildren<QToolButton*>())
        button->setStyle(LookStyle());
    return TRUE;
}

void CFOPToolBar::SetWindowText(LPCWSTR lpszString)
{
    CWnd::SetWindowText(lpszString);
    // The Qt title follows the window text; a null string becomes empty.
    if (QWidget* w = GetWidget())
        w->setWindowTitle(ToQt(lpszString ? lpszString : L""));
}

void CFOPToolBar::EnableDocking(DWORD dwDockStyle)
{
    // Only the alignment bits are kept, and AreasOf turns them into allowed areas.
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
    if (auto* bar = qobject_cast<QToolBar*>(GetWidget()))
        bar->setAllowedAreas(AreasOf(m_dwDockStyle));
}

UINT CFOPToolBar::GetItemID(int nIndex) const
{
    // An out-of-range index gives 0, the same as a separator.
    return nIndex >= 0 && nIndex < int(m_items.size()) ? m_items[size_t(nIndex)].nID : 0;
}

int CFOPToolBar::CommandToIndex(UINT nID) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].nID == nID && nID != 0)
            return int(i);
    return -1;
}

QAction* CFOPToolBar::ButtonAt(UINT nID) const
{
    const int i = CommandToIndex(nID);
    // Null also for an entry whose button AddWell removed.
    return i < 0 ? nullptr : m_items[size_t(i)].pAction;
}

QAction* CFOPToolBar::GetButtonAction(UINT nID) const
{
    return ButtonAt(nID);
}

QToolButton* CFOPToolBar::ButtonWidget(UINT nID) const
{
    auto* bar = qobject_cast<QToolBar*>(GetWidget());
    QAction* action = ButtonAt(nID);
    // widgetForAction yields the QToolButton of a plain action; for a combo or well entry the cast
    // gives null.
    return bar && action ? qobject_cast<QToolButton*>(bar->widgetForAction(action)) : nullptr;
}

BOOL CFOPToolBar::SetDropHistory(UINT nID, UINT nArrowID, CStringArray* pList, BOOL bUndo, int nMaxShown)
{
    // pList is kept by pointer and read each time the menu opens, so it must live as long as the
    // button.
    QToolButton* button = ButtonWidget(nID);
    if (!button || !pList)
        return FALSE;
    auto* menu = new QMenu(button);
    auto* holder = new QWidgetAction(menu);
    auto* list = new QListWidget(menu);
    list->setObjectName(QStringLiteral("history"));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    holder->setDefaultWidget(list);
    menu->addAction(holder);
    const HWND hFrame = FrameHandle();
    // At least one row is shown, even for nMaxShown of zero or less.
    const int shown = std::max(1, nMaxShown);
    QObject::connect(menu, &QMenu::aboutToShow, list,
                     [list, pList, hFrame, nArrowID, shown]
                     {
                         AfxQtEntry entry;
                         // The arrow command is sent synchronously before the list is read, so the
                         // frame can refill pList first.
                         if (nArrowID)
                             ::SendMessageW(hFrame, WM_COMMAND, MAKEWPARAM(nArrowID, 0), 0);
                         list->clear();
                         for (INT_PTR i = 0; i < pList->GetSize() && i < shown; ++i)
                             list->addItem(ToQt(pList->GetAt(i)));
                         // Height is rows times (font height + 4) plus 4, with at least one row: 3
                         // rows of a 13 px font give 55.
                         list->setFixedHeight(
                             std::max(1, list->count()) * (list->fontMetrics().height() + 4) + 4);
                     });
    // Choosing an entry takes back (or forward) that many steps at once.
    QObject::connect(list, &QListWidget::itemClicked, menu,
                     [list, menu, hFrame, bUndo](QListWidgetItem* item)
                     {
                         AfxQtEntry entry;
                         // Row 0 means one step; the message is posted after the menu closes, with
                         // lParam 5000 for undo and 0 otherwise.
                         const int steps = list->row(item) + 1;
                         menu->close();
                         ::PostMessageW(hFrame, WM_USER + 500, WPARAM(steps), bUndo ? 5000 : 0);
                     });
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    return TRUE;
}

BOOL CFOPToolBar::SetDropMenu(UINT nID, UINT nArrowID)
{
    QToolButton* button = ButtonWidget(nID);
    if (!button)
        return FALSE;
    auto* menu = new QMenu(button);
    const HWND hFrame = FrameHandle();
    // The menu is rebuilt at every opening from menu resource nArrowID, using its first submenu
    // when it has one.
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [menu, hFrame, nID, nArrowID]
                     {
                         AfxQtEntry entry;
                         menu->clear();
                         CMenu resource;
                         if (resource.LoadMenu(nArrowID))
                         {
                             CMenu* popup = resource.GetSubMenu(0);
                             CMenu* items = popup ? popup : &resource;
                             for (int i = 0; i < int(items->GetMenuItemCount()); ++i)
                             {
                                 const UINT id = items->GetMenuItemID(i);
                                 // Separators (ID 0) and submenus (-1) are left out.
                                 if (id == 0 || id == UINT(-1))
                                     continue;
                                 CString text;
                                 items->GetMenuString(UINT(i), text, MF_BYPOSITION);
                                 QAction* a = menu->addAction(ToQt(text));
                                 QObject::connect(a, &QAction::triggered, a,
                                                  [hFrame, id]
                                                  {
                                                      AfxQtEntry inner;
                                                      ::PostMessageW(hFrame, WM_COMMAND, MAKEWPARAM(id, 0),
                                                                     0);
                                                  });
                             }
                             return;
                         }
                         // Without that menu resource the drop-down offers just the button's own
                         // command action.
                         QAction* own = AfxFindCommandAction(hFrame, nID);
                         if (own)
                             menu->addAction(own);
                     });
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    return TRUE;
}

namespace
{
// The edit field of a toolbar combo: Enter takes what was typed as the box's choice (the entry of
// that text, else the text itself) and tells the frame CBN_SELCHANGE; the text never joins the
// list. Leaving the box tells the frame CBN_KILLFOCUS, so that it shows what is in force again.
class CToolBarComboEditFilter : public QObject
{
public:
    CToolBarComboEditFilter(QComboBox* pCombo, HWND hCombo)
        : QObject(pCombo), m_pCombo(pCombo), m_hCombo(hCombo)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
        {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter)
                return false;
            // The text is matched without regard to case; a match selects that entry, otherwise
            // the typed text stays current. Returning true consumes Enter so the box does not
            // handle it.
            const int at = m_pCombo->findText(m_pCombo->currentText(), Qt::MatchFixedString);
            if (at >= 0)
                m_pCombo->setCurrentIndex(at);
            Notify(CBN_SELCHANGE);
            return true;
        }
        // Focus lost to the combo's own popup list does not count as leaving.
        if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
            Notify(CBN_KILLFOCUS);
        return false;
    }

private:
    // As the combo's own notifications go: to the bar, which passes them to its frame.
    void Notify(WORD wCode)
    {
        AfxQtEntry entry;
        // The combo's parent window is the bar, whose OnCommand passes the message to the frame.
        if (CWnd* bar = CWnd::FromHandlePermanent(::GetParent(m_hCombo)))
            bar->SendMessage(WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hCombo), wCode),
                             reinterpret_cast<LPARAM>(m_hCombo));
    }

    QComboBox* m_pCombo;
    HWND m_hCombo;
};
} // namespace

CComboBox* CFOPToolBar::AddComboBox(UINT nButtonID, UINT nCtrlID, DWORD dwStyle, int cx, int cy,
                                    int nListHeight)
{
    auto* bar = qobject_cast<QToolBar*>(GetWidget());
    const int index = CommandToIndex(nButtonID);
    if (!bar || index < 0)
        return nullptr;
    // The combo is owned here until it is moved into m_combos; on failure it is destroyed.
    auto combo = std::make_unique<CComboBox>();
    // Created hidden, cx wide with nListHeight as its list height, as a child of the bar.
    if (!combo->Create((dwStyle & ~WS_VISIBLE) | WS_CHILD, CRect(0, 0, cx, nListHeight), this, nCtrlID))
        return nullptr;
    QWidget* widget = combo->GetWidget();
    widget->setFixedWidth(cx);
    // The minimum height is capped at 24: cy 30 gives 24, cy 20 gives 20.
    widget->setMinimumHeight(std::min(cy, 24));
    QAction* old = m_items[size_t(index)].pAction;
    // Inserted before the old action, which is then removed, so the combo takes the button's
    // place. The entry keeps its nID, so CommandToIndex still finds it and OnUpdateCmdUI skips it
    // by m_combos.
    QAction* placed = bar->insertWidget(old, widget);
    bar->removeAction(old);
    widget->show();
    m_items[size_t(index)].pAction = placed;
    CComboBox* result = combo.get();
    // Only an editable combo has a line edit to watch.
    if (auto* box = qobject_cast<QComboBox*>(widget); box && box->lineEdit())
    {
        box->setInsertPolicy(QComboBox::NoInsert);
        // The keys reach the box, which hands them to its edit field: both are watched.
        auto* filter = new CToolBarComboEditFilter(box, result->m_hWnd);
        box->installEventFilter(filter);
        box->lineEdit()->installEventFilter(filter);
    }
    m_combos[nCtrlID] = std::move(combo);
    // The frame is told only after the combo is in m_combos, so GetComboBox finds it from the
    // handler.
    if (CWnd* pFrame = CWnd::FromHandlePermanent(FrameHandle()))
        pFrame->SendMessage(FOPGetToolBarNotifyMessage(), MAKEWPARAM(nCtrlID, FOP_TOOLBAR_COMBO_CREATED),
                            reinterpret_cast<LPARAM>(result->m_hWnd));
    return result;
}

CComboBox* CFOPToolBar::GetComboBox(UINT nCtrlID) const
{
    auto it = m_combos.find(nCtrlID);
    return it == m_combos.end() ? nullptr : it->second.get();
}

BOOL CFOPToolBar::AddWell(CFOPDropWell::WellKind kind, UINT nWellID, UINT nChooserID, int nArrowWidth)
{
    auto* bar = qobject_cast<QToolBar*>(GetWidget());
    const int index = CommandToIndex(nWellID);
    if (!bar || index < 0)
        return FALSE;
    auto well = std::make_unique<CFOPDropWell>(kind, nChooserID, nArrowWidth);
    // The well is a child of the bar with nWellID as control ID, sized from the button: 16x15 with
    // a 12 px arrow gives 36x23.
    if (!well->CreateEx(0, L"QyrDropWell", nullptr, WS_CHILD, 0, 0, m_sizeButton.cx + nArrowWidth + 8,
                        m_sizeButton.cy + 8, m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(nWellID))))
        return FALSE;
    QAction* old = m_items[size_t(index)].pAction;
    QAction* placed = bar->insertWidget(old, well->GetWidget());
    bar->removeAction(old);
    // The tip of the well's own string says what it sets, as a button's does.
    well->GetWidget()->setToolTip(TipOf(nWellID));
    well->GetWidget()->show();
    m_items[size_t(index)].pAction = placed;
    // The chooser's own button goes: the well's arrow stands for it.
    if (const int chooser = CommandToIndex(nChooserID); chooser >= 0)
    {
        // The chooser's entry stays with a null action, so indexes are unchanged and ButtonAt
        // returns null for it.
        bar->removeAction(m_items[size_t(chooser)].pAction);
        m_items[size_t(chooser)].pAction = nullptr;
    }
    m_wells[nWellID] = std::move(well);
    return TRUE;
}

BOOL CFOPToolBar::SetColorWells(const UINT* pPairs, int nPairs, int nArrowWidth)
{
    // pPairs holds well and chooser IDs in turn; adding stops at the first failure, keeping the
    // wells already added. nPairs 0 with non-null pPairs gives TRUE.
    BOOL ok = pPairs != nullptr;
    for (int i = 0; ok && i < nPairs; ++i)
        ok = AddWell(CFOPDropWell::Colour, pPairs[2 * i], pPairs[2 * i + 1], nArrowWidth);
    return ok;
}

BOOL CFOPToolBar::SetLineWidthWell(UINT nWellID, UINT nChooserID, int nArrowWidth)
{
    return AddWell(CFOPDropWell::LineWidth, nWellID, nChooserID, nArrowWidth);
}

BOOL CFOPToolBar::SetLineStyleWell(UINT nWellID, UINT nChooserID, int nArrowWidth)
{
    return AddWell(CFOPDropWell::LineStyle, nWellID, nChooserID, nArrowWidth);
}

CFOPDropWell* CFOPToolBar::GetWell(UINT nWellID) const
{
    auto it = m_wells.find(nWellID);
    return it == m_wells.end() ? nullptr : it->second.get();
}

namespace
{
// The update of one toolbar button: its action.
class CToolCmdUI : public CCmdUI
{
public:
    // Set before every DoUpdate; Enable and SetCheck use it.
    QAction* m_pAction = nullptr;
    void Enable(BOOL bOn) override
    {
        // m_bEnableChanged tells DoUpdate that a handler answered, so it does not disable the
        // button for lack of one.
        m_bEnableChanged = TRUE;
        m_pAction->setEnabled(bOn != FALSE);
    }
    void SetCheck(int nCheck) override
    {
        // A button becomes checkable on its first SetCheck; buttons never checked stay plain.
        m_pAction->setCheckable(true);
        m_pAction->setChecked(nCheck != 0);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    // Buttons show icons only, so text updates are ignored.
    void SetText(LPCWSTR) override {}
};
} // namespace

void CFOPToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = UINT(m_items.size());
    // m_hWnd is checked at each step, so the loop stops if a handler destroys the bar.
    for (size_t i = 0; i < m_items.size() && m_hWnd; ++i)
    {
        const CItem& item = m_items[i];
        // A well is a window of its own, enabled as a control is (its face and its list together):
        // it has no command of its own, so with no update handler it is greyed.
        if (auto well = m_wells.find(item.nID); well != m_wells.end())
        {
            // A plain CCmdUI with the well as m_pOther, so its Enable acts on the well's window.
            CCmdUI wellState;
            wellState.m_nID = item.nID;
            wellState.m_nIndex = UINT(i);
            wellState.m_nIndexMax = state.m_nIndexMax;
            wellState.m_pOther = well->second.get();
            wellState.DoUpdate(pTarget, bDisableIfNoHndler);
            continue;
        }
        // Combos are windows of their own too; the rest are command buttons.
        if (item.nID == 0 || !item.pAction || m_combos.count(item.nID) ||
            item.pAction != AfxFindCommandAction(FrameHandle(), item.nID))
            continue;
        state.m_nIndex = UINT(i);
        state.m_nID = item.nID;
        state.m_pAction = item.pAction;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

BOOL CFOPToolBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The notifications of the combos and wells are the frame's (and its active view's).
    if (CWnd* pFrame = CWnd::FromHandlePermanent(FrameHandle()))
    {
        // Every command reaching the bar goes to the frame when it has one, and counts as handled.
        pFrame->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CControlBar::OnCommand(wParam, lParam);
}

// --- CFOPDropWell ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFOPDropWell, CWnd)

CFOPDropWell::CFOPDropWell(WellKind kind, UINT nChooserID, int nArrowWidth)
    : m_kind(kind), m_nChooserID(nChooserID), m_nArrowWidth(nArrowWidth)
{
    // Initial values: colour 0 (black), width 1, solid style, both as value and as shown colour.
    m_dwValue = m_dwShown = kind == Colour ? 0 : (kind == LineWidth ? 1 : DWORD(FO_PEN_SOLID));
}

namespace
{
// How a shape pen style (FO_PEN_...) draws.
Qt::PenStyle QtPenStyle(DWORD dwStyle)
{
    // Unknown styles draw solid.
    switch (dwStyle)
    {
    case FO_PEN_NONE:
        return Qt::NoPen;
    case FO_PEN_DASH:
        return Qt::DashLine;
    case FO_PEN_DOT:
        return Qt::DotLine;
    case FO_PEN_DASHDOT:
        return Qt::DashDotLine;
    case FO_PEN_DASHDOTDOT:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}
} // namespace

std::vector<DWORD> CFOPDropWell::ChooserValues(WellKind kind)
{
    switch (kind)
    {
    case Colour:
        // 20 colours in the 5-column grid make 4 rows.
        return {RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
                RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
                RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
                RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
                RGB(255, 153, 0),   RGB(255, 204, 153), RGB(153, 204, 255), RGB(204, 255, 204)};
    case LineWidth:
        return {1, 2, 3, 4, 5, 6, 8, 10};
    case LineStyle:
    {
        // The shape's own pen styles, the ones the line dialog offers, in its order.
        std::vector<DWORD> values;
        for (const FOPropChoice& c : CFOPropEditDlg::ChoicesOf(FO_PROP_PEN_STYLE))
            values.push_back(DWORD(c.nValue));
        return values;
    }
    }
    // A kind outside the three gets an empty chooser.
    return {};
}

QWidget* CFOPDropWell::CreateWidget(const CREATESTRUCT& cs, QWidget* pParentWidget)
{
    auto* button = new CWndHost<QToolButton>(pParentWidget);
    button->setObjectName(QStringLiteral("well"));
    button->setAutoRaise(true);
    button->setStyle(LookStyle());
    button->setPopupMode(QToolButton::MenuButtonPopup);
    // The icon is the widget size less the arrow and an 8 px margin, at least 16x15: 36x23 with a
    // 12 px arrow gives 16x15.
    button->setIconSize(QSize(std::max(16, cs.cx - m_nArrowWidth - 8), std::max(15, cs.cy - 8)));
    m_pButton = button;
    // Clicking the face, not the arrow, applies the well's current value.
    QObject::connect(button, &QToolButton::clicked, button,
                     [this]
                     {
                         AfxQtEntry entry;
                         Notify(FOP_WELL_APPLY);
                     });
    // The chooser is built before UpdateFace, so the rows exist when the face sets their checks.
    BuildChooser(button);
    UpdateFace();
    return button;
}

void CFOPDropWell::BuildChooser(QToolButton* button)
{
    auto* menu = new QMenu(button);
    auto* holder = new QWidgetAction(menu);
    auto* panel = new QWidget(menu);
    panel->setObjectName(QStringLiteral("chooser"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    layout->addLayout(grid);
    const std::vector<DWORD> values = ChooserValues(m_kind);
    const int columns = m_kind == Colour ? 5 : 1;
    for (size_t i = 0; i < values.size(); ++i)
    {
        auto* cell = new QToolButton(panel);
        // The object name carries the value, such as "value3"; UpdateFace matches on it to check
        // the current row.
        cell->setObjectName(QStringLiteral("value%1").arg(values[i]));
        cell->setAutoRaise(true);
        const DWORD value = values[i];
        // Colour cells are 16x16 swatches; width and style cells are 60x12 with a line across.
        QPixmap face(m_kind == Colour ? 16 : 60, m_kind == Colour ? 16 : 12);
        face.fill(Qt::white);
        {
            QPainter p(&face);
            if (m_kind == Colour)
            {
                p.fillRect(face.rect(), ToColor(value));
                p.setPen(Qt::gray);
                p.drawRect(face.rect().adjusted(0, 0, -1, -1));
            }
            else
            {
                // A width cell draws its line at the value in pixels; a style cell uses a 1 px
                // pen.
                QPen pen(Qt::black, m_kind == LineWidth ? int(value) : 1);
                if (m_kind == LineStyle)
                    pen.setStyle(QtPenStyle(value));
                p.setPen(pen);
                p.drawLine(2, face.height() / 2, face.width() - 3, face.height() / 2);
            }
        }
        cell->setIcon(QIcon(face));
        cell->setIconSize(face.size());
        if (m_kind != Colour)
        {
            // A row of the list: the style or width drawn and named, checked while it is the well's.
            if (m_kind == LineWidth)
                cell->setText(QStringLiteral("%1 px").arg(value));
            for (const FOPropChoice& c : CFOPropEditDlg::ChoicesOf(FO_PROP_PEN_STYLE))
                if (m_kind == LineStyle && DWORD(c.nValue) == value)
                    cell->setText(QString::fromWCharArray(c.strName.GetString()));
            cell->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            cell->setCheckable(true);
            m_rows.push_back(cell);
        }
        QObject::connect(cell, &QToolButton::clicked, menu,
                         [this, menu, value]
                         {
                             AfxQtEntry entry;
                             menu->close();
                             SelectValue(value);
                         });
        // Cells run row by row: colour i = 7 sits at row 1, column 2; other kinds use one column.
        grid->addWidget(cell, int(i) / columns, int(i) % columns);
    }
    auto addSpecial = [&](const QString& text, const QString& name, int code)
    {
        auto* special = new QToolButton(panel);
        special->setObjectName(name);
        special->setText(text);
        special->setAutoRaise(true);
        QObject::connect(special, &QToolButton::clicked, menu,
                         [this, menu, code]
                         {
                             AfxQtEntry entry;
                             menu->close();
                             SelectSpecial(code);
                         });
        layout->addWidget(special);
    };
    // More Colors, Automatic and None appear only on colour wells.
    if (m_kind == Colour)
    {
        auto* more = new QToolButton(panel);
        more->setObjectName(QStringLiteral("moreColors"));
        more->setText(QStringLiteral("More Colors..."));
        more->setAutoRaise(true);
        QObject::connect(more, &QToolButton::clicked, menu,
                         [this, menu]
                         {
                             AfxQtEntry entry;
                             menu->close();
                             ChooseMoreColors();
                         });
        layout->addWidget(more);
        addSpecial(QStringLiteral("Automatic"), QStringLiteral("automatic"), FOP_WELL_AUTOMATIC);
    }
    if (m_kind == Colour)
        addSpecial(QStringLiteral("None"), QStringLiteral("none"), FOP_WELL_NONE);
    holder->setDefaultWidget(panel);
    menu->addAction(holder);
    button->setMenu(menu);
}

void CFOPDropWell::UpdateFace()
{
    if (!m_pButton)
        return;
    const QSize size = m_pButton->iconSize();
    QPixmap face(size);
    face.fill(Qt::transparent);
    QPainter p(&face);
    if (m_kind == Colour)
    {
        // A bar in the well's colour under a letter of what it colours.
        p.fillRect(QRect(0, size.height() - 5, size.width(), 5), ToColor(m_dwValue));
        p.setPen(QColor(40, 40, 40));
        QFont f = p.font();
        f.setPixelSize(std::max(6, size.height() - 6));
        f.setBold(true);
        p.setFont(f);
        // The letter depends on the well's control ID: "A" for one, "/" for another, a filled
        // square for any other.
        const UINT id = UINT(GetDlgCtrlID());
        p.drawText(QRect(0, 0, size.width(), size.height() - 5), Qt::AlignCenter,
                   id == 32788   ? QStringLiteral("A")
                   : id == 32807 ? QStringLiteral("/")
                                 : QStringLiteral("\u25A0"));
    }
    else
    {
        // The pen width is clamped to 1..6 so wide values still fit: 10 draws as 6.
        QPen pen(Qt::black, m_kind == LineWidth ? int(std::clamp<DWORD>(m_dwValue, 1, 6)) : 1);
        if (m_kind == LineStyle)
            pen.setStyle(QtPenStyle(m_dwValue));
        p.setPen(pen);
        for (int i = 0; i < 3; ++i)
            p.drawLine(1, 3 + i * (size.height() - 4) / 3, size.width() - 2, 3 + i * (size.height() - 4) / 3);
    }
    p.end();
    m_pButton->setIcon(QIcon(face));
    for (QToolButton* row : m_rows)
        row->setChecked(row->objectName() == QStringLiteral("value%1").arg(m_dwValue));
}

void CFOPDropWell::Notify(int nCode)
{
    CWnd* pParent = GetParent();
    // Sent to the bar with the chooser ID and the code, the well's window in lParam; the bar
    // forwards it to the frame.
    if (pParent)
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(m_nChooserID, nCode), reinterpret_cast<LPARAM>(m_hWnd));
}

void CFOPDropWell::SelectValue(DWORD dwValue)
{
    // A choice sets both value and shown colour, repaints, then tells the frame.
    m_dwValue = m_dwShown = dwValue;
    UpdateFace();
    Notify(FOP_WELL_APPLY);
}

void CFOPDropWell::SelectSpecial(int nCode)
{
    // Special codes leave the value alone; the frame decides what they mean.
    Notify(nCode);
}

BOOL CFOPDropWell::ChooseMoreColors()
{
    if (m_kind != Colour)
        return FALSE;
    // The dialog starts from m_dwShown, which FOP_BUTTON_SETVALUE2 sets, not from m_dwValue.
    CColorDialog dlg(COLORREF(m_dwShown), CC_FULLOPEN | CC_RGBINIT, GetParent());
    if (dlg.DoModal() != IDOK)
        return FALSE;
    SelectValue(dlg.GetColor());
    return TRUE;
}

LRESULT CFOPDropWell::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    // Setting the value repaints the face but sends no notification; SETVALUE2 changes only the
    // shown colour, without a repaint.
    case FOP_BUTTON_SETVALUE:
        m_dwValue = DWORD(wParam);
        UpdateFace();
        return 0;
    case FOP_BUTTON_SETVALUE2:
        m_dwShown = DWORD(wParam);
        return 0;
    case FOP_BUTTON_GETVALUE:
        return LRESULT(m_dwValue);
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
