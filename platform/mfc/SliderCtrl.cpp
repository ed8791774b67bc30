/*
 * Provides the Win32 trackbar on a QSlider subclass, registered with the control registry during
 * static initialisation. TrackBarProc answers the TBM_ messages that CSliderCtrl sends. The
 * subclass reports left-button releases to the window as WM_LBUTTONUP.
 */
#include "mfc/SliderCtrl.h"

#include "mfc/ControlsPrivate.h"
#include "mfc/WndPrivate.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>

using namespace ControlPriv;

namespace
{
class CTrackBarWidget : public QSlider
{
public:
    CTrackBarWidget(Qt::Orientation o, QWidget* pParent) : QSlider(o, pParent) {}

protected:
    // Qt handles the release first, so the slider's value is final when WM_LBUTTONUP reaches the
    // nearest window handle at or above the widget. The point is given in the slider's own
    // coordinates.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QSlider::mouseReleaseEvent(e);
        if (e->button() != Qt::LeftButton)
            return;
        if (const HWND h = AfxWindowAtOrAbove(this))
        {
            AfxQtEntry entry;
            const QPoint p = e->position().toPoint();
            AfxSendFromQt(h, WM_LBUTTONUP, 0, MAKELPARAM(p.x(), p.y()));
        }
    }
};

QWidget* CreateTrackBar(const CString&, DWORD dwStyle, QWidget* pParent)
{
    auto* slider = new CTrackBarWidget((dwStyle & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, pParent);
    slider->setRange(0, 100);
    slider->setPageStep(20);
    slider->setSingleStep(1);
    // Ticks appear only with TBS_AUTOTICKS and without TBS_NOTICKS, one for each unit of the
    // range.
    if ((dwStyle & TBS_AUTOTICKS) && !(dwStyle & TBS_NOTICKS))
    {
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(1);
    }
    return slider;
}

BOOL TrackBarProc(HWND, QWidget* pWidget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* slider = qobject_cast<QSlider*>(pWidget);
    if (!slider)
        return FALSE;
    // Signals are blocked for the whole message, so a position or range set by message raises no
    // Qt valueChanged signal.
    const QSignalBlocker block(slider);
    switch (message)
    {
    case TBM_GETPOS:
        *pResult = slider->value();
        return TRUE;
    case TBM_GETRANGEMIN:
        *pResult = slider->minimum();
        return TRUE;
    case TBM_GETRANGEMAX:
        *pResult = slider->maximum();
        return TRUE;
    case TBM_SETPOS:
        slider->setValue(int(lParam));
        *pResult = 0;
        return TRUE;
    case TBM_SETRANGE:
        // The two halves are read as signed 16-bit numbers. For example, a low word of 0xFFF6
        // gives a minimum of -10.
        slider->setRange(short(LOWORD(lParam)), short(HIWORD(lParam)));
        *pResult = 0;
        return TRUE;
    case TBM_SETRANGEMIN:
        slider->setMinimum(int(lParam));
        *pResult = 0;
        return TRUE;
    case TBM_SETRANGEMAX:
        slider->setMaximum(int(lParam));
        *pResult = 0;
        return TRUE;
    case TBM_SETTICFREQ:
        slider->setTickInterval(int(wParam));
        *pResult = 0;
        return TRUE;
    case TBM_SETPAGESIZE:
        *pResult = slider->pageStep();
        slider->setPageStep(int(lParam));
        return TRUE;
    case TBM_GETPAGESIZE:
        *pResult = slider->pageStep();
        return TRUE;
    default:
        return FALSE;
    }
}

AFX_CONTROL_CLASS TrackBarClass()
{
    AFX_CONTROL_CLASS cls;
    cls.strClassName = TRACKBAR_CLASSW;
    cls.styleWords = {
        {L"TBS_AUTOTICKS", TBS_AUTOTICKS}, {L"TBS_VERT", TBS_VERT}, {L"TBS_NOTICKS", TBS_NOTICKS}};
    cls.pfnCreate = CreateTrackBar;
    cls.pfnWindowProc = TrackBarProc;
    cls.pfnNewObject = &AfxNewControlObject<CSliderCtrl>;
    return cls;
}

[[maybe_unused]] const BOOL g_bSliderCtrlRegistered = AfxRegisterControlClass(TrackBarClass());
} // namespace

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(TRACKBAR_CLASSW, L"", dwStyle, rect, pParentWnd, nID);
}

void CSliderCtrl::GetRange(int& nMin, int& nMax) const
{
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL)
{
    // The minimum is sent first, then the maximum. QSlider raises the maximum to meet a new
    // minimum above it, so the later maximum settles the final range. The redraw flag is not used.
    Send(TBM_SETRANGEMIN, FALSE, nMin);
    Send(TBM_SETRANGEMAX, FALSE, nMax);
}
