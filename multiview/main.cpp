#include "mfc/Terminate.h"
#include "mfc/WinApp.h"
#include "script/ScriptControl.h"
#include "multiview/QYRMViewApp.h"
#include "symbols/HeadlessAnswers.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    qtApp.setQuitOnLastWindowClosed(false);
    AfxAnswerBoxesWhenHeadless("QYRMView");
    AfxEndSessionOnTerminate();
    AfxSetTerminateInterrupt(&QyrInterruptRunningScripts);
    CQYRMViewApp theApp;
    return AfxWinMain(argc, argv);
}
