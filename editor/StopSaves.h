// What the editor's stop still has to save. The frame's end of session lists it before its saves and
// strikes each off as it is done; should the process end before the saves are over (their time is
// bounded), the word it leaves names what was not saved. That word is said on another thread, so the
// list is kept under a lock.
#pragma once

#include "mfc/CString.h"

#include <vector>

// The documents about to be saved (paths, or titles of documents without one) and the project when
// it is changed (it is not saved at a stop).
void EditorStopSavesBegin(const std::vector<CString>& documents, const CString& strProject);
// The document's save is over (saved or failed, the frame logs which); the project's line is logged.
void EditorStopSaveOver(const CString& strDocument);
void EditorStopProjectSaid();
// Logs, for what the stop had not finished, that it was not saved (the hook the platform calls when
// the process ends before the saves are over).
void EditorSayUnsavedAtStop();
