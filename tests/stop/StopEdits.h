// The edits that the editor's probe makes at the moment "modified", and that the stop-signal test
// looks for in the saved files.
#pragma once

#include <string>

// Shapes added to each screen, lines added to the script: enough that saving them all takes a while.
constexpr int kStopEditShapes = 400;
constexpr int kStopEditLines = 4000;

inline std::wstring StopEditName(int n)
{
    return L"stop edit " + std::to_wstring(n);
}

inline std::wstring StopEditLine(int n)
{
    return L"// stop edit " + std::to_wstring(n);
}
