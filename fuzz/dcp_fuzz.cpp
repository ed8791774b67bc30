// Project files (".dcp"): any bytes given to CWorkSpaceObj::OpenDocument give TRUE or FALSE, never a
// crash, and leave a usable workspace with its system variables; a file accepted is a project.
#include "mfc/ModalHook.h"
#include "model/WorkSpaceObj.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
std::string g_path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_path = "/tmp/fuzz_dcp_" + std::to_string(getpid()) + ".dcp";
    AfxSetModalHook([](const AfxModalRequest&) { return IDOK; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(g_path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    CWorkSpaceObj ws;
    const BOOL ok = ws.OpenDocument(CString::FromUtf8(g_path));
    if (!ok && ws.GetParamObjects().GetCount() != 6)
        __builtin_trap();
    if (ok)
    {
        // An accepted file names its main screen, or has none by design: the empty name that the
        // editor asks to have set before a run, in a project whose page and window have a size.
        // Zeros read as a project (no sizes, texts of NULs) are neither.
        const CString main = ws.m_strMainScreen;
        if (main.Find(L'\0') >= 0)
            __builtin_trap();
        if (main.IsEmpty() && (ws.m_nCanvasWidth < 1 || ws.m_nCanvasHeight < 1 || ws.m_nWindowWidth < 1 ||
                               ws.m_nWindowHeight < 1))
            __builtin_trap();
        // What was accepted survives a save: it opens again with the same main screen.
        const std::string again = g_path + ".again";
        if (ws.SaveDocument(CString::FromUtf8(again)))
        {
            CWorkSpaceObj back;
            if (!back.OpenDocument(CString::FromUtf8(again)) || back.m_strMainScreen != main)
                __builtin_trap();
        }
        std::remove(again.c_str());
    }
    if (!ws.FindParamByName(L"$Second"))
        __builtin_trap();
    // The lookups of every loaded variable answer without touching freed memory.
    POSITION pos = ws.GetParamObjects().GetHeadPosition();
    while (pos)
    {
        CParamObj* p = ws.GetParamObjects().GetNext(pos);
        ws.FindParamByName(p->m_strName);
    }
    return 0;
}
