/*
 * Writes a number into a project variable at run time after checking that the variable can take
 * it. A refused write is logged once per variable until a write to it succeeds. A process-wide set
 * of (kind, name) keys holds the variables whose last refusal was logged. RunWriteVariable clears
 * a variable's key on success, and RunTellRefusedWrite logs every refusal it finds.
 */
#include "player/RunVariableWrite.h"

#include "logvane/Logvane.h"
#include "model/ParamObj.h"
#include "model/XVKMethodHost.h"

#include <set>
#include <string>
#include <utility>

namespace
{
using RefusedKey = std::pair<int, std::wstring>;

// The variables (kind, name) whose last run-time write was refused and logged.
std::set<RefusedKey>& RefusedVariables()
{
    // A function-local static, built on first use, gives one set for the whole process.
    static std::set<RefusedKey> refused;
    return refused;
}

RefusedKey KeyOf(const CParamObj* pParam)
{
    // Kind and name together, so equal names of different kinds are kept apart.
    return RefusedKey(pParam->GetKind(), pParam->GetName().GetString());
}

void LogRefusal(const CParamObj* pParam, const CString& strRefusal, LPCWSTR lpszSource)
{
    XVKLOG_ERROR(L"%s's value was not written: %s; the variable keeps %s.", lpszSource,
                 strRefusal.GetString(), CXVKMethodHost::ReadText(pParam).GetString());
}
} // namespace

BOOL RunWriteVariable(CParamObj* pParam, double dValue, LPCWSTR lpszSource, BOOL bQuiet)
{
    if (!pParam)
        return FALSE;
    CString refusal;
    if (!CXVKMethodHost::FitsVariable(pParam, dValue, &refusal))
    {
        // insert gives .second FALSE when the key is already present, so a repeated refusal of one
        // variable is logged once. With bQuiet nothing is logged or recorded.
        if (!bQuiet && RefusedVariables().insert(KeyOf(pParam)).second)
            LogRefusal(pParam, refusal, lpszSource);
        return FALSE;
    }
    // A value that fits clears the key, so the next refusal of this variable is logged again.
    RefusedVariables().erase(KeyOf(pParam));
    return CXVKMethodHost::WriteNumber(pParam, dValue);
}

void RunTellRefusedWrite(const CParamObj* pParam, double dValue, LPCWSTR lpszSource)
{
    CString refusal;
    // Nothing is logged for a null variable or a value that fits. Unlike RunWriteVariable, every
    // refusal found here is logged, and the key is only marked.
    if (!pParam || CXVKMethodHost::FitsVariable(pParam, dValue, &refusal))
        return;
    RefusedVariables().insert(KeyOf(pParam));
    LogRefusal(pParam, refusal, lpszSource);
}
