// QYRView as the stop-signal test starts it: the program's own start, with the driver that brings it
// to a moment: "idle", "timer" (its timer procedure has run), "switch" (a screen switch begins),
// "close" (its window is closed), "real-box" (a script error box is open), "real-keypad" (the
// operator's keypad is open).
#include "StopProbe.h"

#include "player/ExtDataModel.h"
#include "figkit/FODrawShape.h"
#include "mfc/WinApp.h"
#include "opc/Item.h"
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
// A click of the mouse on the shape: at its middle, or where the canvas finds it when another shape
// lies over the middle.
void ClickShape(CQYRViewView* view, CFODrawShape* shape)
{
    CExtDataModel* model = view->GetCurrentModel();
    const CRect rc = shape->GetSnapRect();
    CPoint at = rc.CenterPoint();
    for (CPoint p(rc.left + 1, rc.top + 1); model->HitTest(at, TRUE) != shape && p.y < rc.bottom - 1;
         p.y += 3)
        for (p.x = rc.left + 1; p.x < rc.right - 1 && model->HitTest(at, TRUE) != shape; p.x += 3)
            at = p;
    CRunCanvas* canvas = view->GetCanvas();
    canvas->OnLButtonDown(MK_LBUTTON, canvas->CanvasToClient(at));
    canvas->OnLButtonUp(0, canvas->CanvasToClient(at));
}

CFODrawShape* ShapeWithEvent(CQYRViewView* view, int kind, const wchar_t* text, const wchar_t* key3 = nullptr)
{
    for (CFODrawShape* shape : *view->GetCurrentModel()->GetShapes())
        if (shape->GetEventType() == kind && shape->GetEventString() == text &&
            (!key3 || shape->GetKeyId3() == key3))
            return shape;
    return nullptr;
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
            // The keypad opens for an item that the server has given.
            CFODrawShape* entry = ShapeWithEvent(view, 22, L"", L"Memory.R8");
            if (!entry || !dynamic_cast<CItem*>(static_cast<CObject*>(entry->GetItemData())))
                return false;
            clicked = true;
            QTimer::singleShot(0, [view, entry] { ClickShape(view, entry); });
        }
        if (!QApplication::activeModalWidget())
            return false;
    }
    Say("moment " + moment.toStdString());
    if (moment == "switch")
        ClickShape(view, ShapeWithEvent(view, 5, L"Trends.xdg"));
    else if (moment == "close")
        frame->PostMessage(WM_CLOSE, 0, 0);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    return RunProbe<CQYRViewApp>(argc, argv, "QYRView", &Step);
}
