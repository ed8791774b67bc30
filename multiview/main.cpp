/*
 * Starts the viewer: stop signals end the process, and a Qt application that stays alive when
 * windows close hosts the application's main loop.
 */
#include "mfc/WinApp.h"
#include "multiview/QYRMViewApp.h"
#include "symbols/HeadlessAnswers.h"
#include "symbols/StopSignals.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QyrEndOnStopSignals();
    QApplication qtApp(argc, argv);
    qtApp.setQuitOnLastWindowClosed(false);
    AfxAnswerBoxesWhenHeadless("QYRMView");
    CQYRMViewApp theApp;
    return AfxWinMain(argc, argv);
}
