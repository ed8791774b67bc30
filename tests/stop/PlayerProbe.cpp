// QYRView as the stop-signal test starts it: the program's own start, with the driver that brings it
// to a moment: "idle", "timer" (its timer procedure has run), "switch" (a screen switch begins),
// "close" (its window is closed), "real-box" (a script error box is open), "real-keypad" (the
// operator's keypad is open).
#include "StopProbe.h"

#include "player/ExtDataModel.h"
#include "figkit/FODrawShape.h"
#include "mfc/WinApp.h"
#include "player/MainFrm.h"
#include "player/QYRViewApp.h"
#include "player/QYRViewView.h"
#include "player/RunCanvas.h"
#include "symbols/StopSignals.h"

#include <QApplication>
#include <QTimer>

using namespace stop_probe;

namespace
{
// A click of the mouse on the first shape with that event, where the canvas finds the shape.
bool ClickEventShape(CQYRViewView* view, int kind, const wchar_t* text)
{
    CExtDataModel* model = view->GetCurrentModel();
    for (CFODrawShape* shape : *model->GetShapes())
    {
        if (shape->GetEventType() != kind || shape->GetEventString() != text)
            continue;
        const CRect rc = shape->GetSnapRect();
        for (CPoint at(rc.left + 1, rc.top + 1); at.y < rc.bottom - 1; at.y += 3)
            for (at.x = rc.left + 1; at.x < rc.right - 1; at.x += 3)
                if (model->HitTest(at, TRUE) == shape)
                {
                    CRunCanvas* canvas = view->GetCanvas();
                    canvas->OnLButtonDown(MK_LBUTTON, canvas->CanvasToClient(at));
                    canvas->OnLButtonUp(0, canvas->CanvasToClient(at));
                    return true;
                }
    }
    return false;
}

bool Step(const QByteArray& moment)
{
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    auto* view =
        frame && frame->IsWindowVisible() ? dynamic_cast<CQYRViewView*>(frame->GetActiveView()) : nullptr;
    if (!view || !view->GetCurrentModel())
        return false;
    if (moment == "timer" && view->GetTimerStep() < 2)
        return false;
    if (moment == "real-box" || moment == "real-keypad")
    {
        // The keypad's own loop holds the click: it comes from a timer of its own.
        static bool clicked = false;
        if (moment == "real-keypad" && !clicked)
        {
            clicked = true;
            QTimer::singleShot(0, [view] { ClickEventShape(view, 22, L""); });
        }
        if (!QApplication::activeModalWidget())
            return false;
    }
    Say("moment " + moment.toStdString());
    if (moment == "switch")
        ClickEventShape(view, 5, L"Trends.xdg");
    else if (moment == "close")
        frame->PostMessage(WM_CLOSE, 0, 0);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QyrEndOnStopSignals();
    QApplication qtApp(argc, argv);
    qtApp.setQuitOnLastWindowClosed(false);
    CProbe probe("QYRView", &Step);
    CQYRViewApp theApp;
    return AfxWinMain(argc, argv);
}
