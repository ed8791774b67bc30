/*
 * Looks up a dialog template in resource script text and returns it. Each module's text is parsed
 * once, under a mutex, and the parsed script is cached for the rest of the run, so later calls for
 * that module ignore their text argument.
 */
#include "mfc/FrameworkTemplates.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

const AFX_DLG_TEMPLATE* AfxFindFrameworkDialog(const char* module, const char* text, WORD nID)
{
    static std::mutex lock;
    // Kept for the run: the templates are read while the dialogs live.
    static auto* scripts = new std::map<std::string, std::unique_ptr<CResourceScript>>;
    std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<CResourceScript>& script = (*scripts)[module];
    if (!script)
    {
        script = std::make_unique<CResourceScript>();
        script->Parse(module, text, nullptr, 0);
    }
    return script->FindDialog(CResourceName(nID));
}
