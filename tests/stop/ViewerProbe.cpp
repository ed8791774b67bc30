// QYRMView as the stop-signal test starts it: the program's own start, with the driver that brings
// it to a moment: "idle", "timer" (the main screen's timer procedure has run), "child" (a second
// screen is being opened), "close" (its window is closed, the question answered Yes), "real-quit"
// ("Quit application?" is open).
#include "StopProbe.h"

#include "mfc/WinApp.h"
#include "multiview/ChildFrm.h"
#include "multiview/FileView.h"
#include "multiview/MainFrm.h"
#include "multiview/QYRMViewApp.h"
#include "player/QYRViewView.h"
#include "symbols/StopSignals.h"

#include <QApplication>
#include <QTimer>

#include <vector>

using namespace stop_probe;

namespace
{
bool Step(const QByteArray& moment)
{
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!frame || !frame->IsWindowVisible())
        return false;
    std::vector<CWnd*> children;
    frame->GetMDIChildren(children);
    auto* child = children.empty() ? nullptr : dynamic_cast<CChildFrame*>(children.front());
    auto* view = child ? dynamic_cast<CQYRViewView*>(child->GetSplitter().GetPane(0, 0)) : nullptr;
    if (!view || !view->GetCurrentModel())
        return false;
    if (moment == "timer" && view->GetTimerStep() < 2)
        return false;
    if (moment == "real-quit")
    {
        // The question's own loop holds the close: it comes from a timer of its own.
        static bool closing = false;
        if (!closing)
        {
            closing = true;
            QTimer::singleShot(0, [frame] { frame->SendMessage(WM_CLOSE, 0, 0); });
        }
        if (!QApplication::activeModalWidget())
            return false;
    }
    Say("moment " + moment.toStdString());
    if (moment == "child")
        frame->GetFileView().OpenScreen(L"Trends");
    else if (moment == "close")
        frame->PostMessage(WM_CLOSE, 0, 0);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    return RunProbe<CQYRMViewApp>(argc, argv, "QYRMView", &Step);
}
