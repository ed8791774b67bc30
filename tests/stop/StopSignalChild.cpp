// A program that takes the stop signals as the suite's programs do, for the test of the signals' own
// thread: "held" (its stop waits up to ten seconds for saves that have not begun, its own thread held
// inside the kernel), "child" (it starts /bin/sleep as the programs start a process and says
// "child <pid>", then its own thread is held as for "held", under the plain deadline). Either says
// "moment held" once its thread is held.
#include "KernelHold.h"

#include "mfc/Terminate.h"
#include "win32/Shell.h"

#include <QCoreApplication>

#include <cstring>
#include <string>

#include <unistd.h>

int main(int argc, char** argv)
{
    // Before any thread starts, as the programs do.
    AfxEndSessionOnTerminate();
    QCoreApplication app(argc, argv);
    AfxSetTerminateDeadline(350);
    const bool child = argc > 1 && std::strcmp(argv[1], "child") == 0;
    if (child)
    {
        DWORD pid = 0;
        if (!Win32StartProcess(L"/bin/sleep", {L"300"}, &pid))
            return 2;
        const std::string line = "child " + std::to_string(pid) + "\n";
        [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, line.data(), line.size());
    }
    else
    {
        // Started up, with saves to wait for at a stop.
        AfxSetTerminateSavesFirst(10000);
        AfxSetStartingUp(TRUE);
        AfxSetStartingUp(FALSE);
    }
    stop_hold::HoldInKernel("moment held");
    return 3;
}
