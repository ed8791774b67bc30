#include "mfc/Terminate.h"
#include "mfc/WinApp.h"
#include "script/ScriptControl.h"
#include "player/QYRViewApp.h"
#include "symbols/HeadlessAnswers.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    qtApp.setQuitOnLastWindowClosed(false);
    AfxAnswerBoxesWhenHeadless("QYRView");
    AfxEndSessionOnTerminate();
    AfxSetTerminateInterrupt(&QyrInterruptRunningScripts);
    CQYRViewApp theApp;
    return AfxWinMain(argc, argv);
}
