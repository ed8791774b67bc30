#include "player/RunVariableWrite.h"

#include "logvane/Logvane.h"
#include "model/ParamObj.h"
#include "model/XVKMethodHost.h"

#include <set>
#include <string>
#include <utility>

namespace
{
// The variables (kind, name) whose last run-time write was refused and logged.
std::set<std::pair<int, std::wstring>>& RefusedVariables()
{
    static std::set<std::pair<int, std::wstring>> refused;
    return refused;
}
} // namespace

BOOL RunWriteVariable(CParamObj* pParam, double dValue, LPCWSTR lpszSource)
{
    if (!pParam)
        return FALSE;
    const std::pair<int, std::wstring> key(pParam->GetKind(), pParam->GetName().GetString());
    CString refusal;
    if (!CXVKMethodHost::FitsVariable(pParam, dValue, &refusal))
    {
        if (RefusedVariables().insert(key).second)
            XVKLOG_ERROR(L"%s's value was not written: %s; the variable keeps %s.", lpszSource,
                         refusal.GetString(), CXVKMethodHost::ReadText(pParam).GetString());
        return FALSE;
    }
    RefusedVariables().erase(key);
    return CXVKMethodHost::WriteNumber(pParam, dValue);
}
