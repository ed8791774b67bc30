// The templates of the framework's own dialogs (the windows list, the toolbar customisation, Print
// Setup): each source writes its dialogs as resource script text, parsed once for the run.
#pragma once

#include "mfc/ResourceScript.h"

// The dialog nID of the script text; the script is named by module (one text per module).
const AFX_DLG_TEMPLATE* AfxFindFrameworkDialog(const char* module, const char* text, WORD nID);
