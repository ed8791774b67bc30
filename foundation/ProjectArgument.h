// How the programs are told their project: a bare project name or a ".dcp" file name, both under
// the install's "User/" folder, or a full ".dcp" path. A '\' is taken as '/'; ".dcp" is searched
// case-sensitively.
#pragma once

#include "mfc/CString.h"

class CProjectArgument
{
public:
    // What a "main.dat" gave.
    enum LastLineState
    {
        lastLineMissing,    // there is no such file
        lastLineNone,       // it holds no line of more than blanks
        lastLineFound,      // its project line
        lastLineUnreadable, // it is there and cannot be read (a folder, no permission, a read error)
    };

    static BOOL IsBareProjectName(const CString& strText);
    static BOOL IsProjectFileName(const CString& strText);
    static BOOL IsFullProjectPath(const CString& strText);

    // The project's folder (with its trailing '/') and file name; FALSE when the text names no
    // project: none of the three shapes, a control character, or longer than any path. The outputs
    // are as found, neither trimmed nor lower-cased.
    static BOOL Split(const CString& strArgument, const CString& strUserFolder, CString& strFolder,
                      CString& strFile);
    // Split, with the message "Invalid argument = %s" when it fails.
    static BOOL Parse(const CString& strArgument, const CString& strUserFolder, CString& strFolder,
                      CString& strFile);
    // The text as a message can show it: control characters as their visible pictures, and a text
    // longer than nMaxChars cut there, "..." marking the cut.
    static CString Printable(const CString& strText, int nMaxChars = 200);

    // The project line of a "main.dat": its last line that holds more than blanks, so a blank line
    // after the project does not hide it; the blanks around the name are not part of it (NUL bytes
    // count as blanks there). FALSE when the file cannot be read or holds no such line. Read shared
    // with writers, or denying them (bSharedRead FALSE).
    static BOOL ReadLastProjectLine(const CString& strPath, CString& strLine, BOOL bSharedRead = TRUE);
    // The same, telling a missing file from one that cannot be read (pstrReason, when given, says
    // why) and from one without a project line.
    static LastLineState ReadLastProjectLineState(const CString& strPath, CString& strLine, BOOL bSharedRead,
                                                  CString* pstrReason);
};
