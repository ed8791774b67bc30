/*
 * Starts the editor: installs stop-signal handling, creates the Qt application (which keeps
 * running when its last window closes), sets headless box answers, builds the app and runs
 * AfxWinMain.
 */
#include "editor/QYRDrawApp.h"
#include "mfc/WinApp.h"
#include "symbols/HeadlessAnswers.h"
#include "symbols/StopSignals.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QyrEndOnStopSignals();
    QApplication qtApp(argc, argv);
    qtApp.setQuitOnLastWindowClosed(false);
    AfxAnswerBoxesWhenHeadless("QYRDraw");
    CQYRDrawApp theApp;
    return AfxWinMain(argc, argv);
}
