// QYRDraw as the stop-signal test starts it: the program's own start, with the driver that brings it
// to a moment, its project open: "idle", "real-dialog" (the About box is open), "real-question"
// (closing, it asks whether to save the changed project).
#include "StopProbe.h"

#include "editor/EditorApp.h"
#include "editor/MainFrame.h"
#include "editor/QYRDrawApp.h"
#include "mfc/Messages.h"
#include "mfc/WinApp.h"
#include "model/WorkSpaceObj.h"
#include "symbols/StopSignals.h"

#include <QApplication>
#include <QTimer>

using namespace stop_probe;

namespace
{
bool Step(const QByteArray& moment)
{
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    IEditorApp* app = GetEditorApp();
    if (!frame || !frame->IsWindowVisible() || !app || !app->IsProjectOpen())
        return false;
    if (moment.startsWith("real-"))
    {
        // The window's own loop holds the command: it comes from a timer of its own.
        static bool asked = false;
        if (!asked)
        {
            asked = true;
            if (moment == "real-question")
                app->GetWorkSpace()->SetModified(TRUE);
            const UINT message = moment == "real-question" ? WM_CLOSE : WM_COMMAND;
            const WPARAM command = moment == "real-question" ? 0 : ID_APP_ABOUT;
            QTimer::singleShot(0, [frame, message, command] { frame->SendMessage(message, command, 0); });
        }
        if (!QApplication::activeModalWidget())
            return false;
    }
    Say("moment " + moment.toStdString());
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    return RunProbe<CQYRDrawApp>(argc, argv, "QYRDraw", &Step);
}
