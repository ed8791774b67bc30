/*
 * Sets up stop-signal handling, a Qt application that outlives its last window, and headless box
 * answers, then enters AfxWinMain.
 */
#include "mfc/WinApp.h"
#include "player/QYRViewApp.h"
#include "symbols/HeadlessAnswers.h"
#include "symbols/StopSignals.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QyrEndOnStopSignals();
    QApplication qtApp(argc, argv);
    qtApp.setQuitOnLastWindowClosed(false);
    AfxAnswerBoxesWhenHeadless("QYRView");
    CQYRViewApp theApp;
    return AfxWinMain(argc, argv);
}
