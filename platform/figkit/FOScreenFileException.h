// A file read as a screen that does not begin as one: the reader says it is not a screen file,
// rather than calling it a version it does not know.
#pragma once

#include "mfc/Exceptions.h"

class CFOScreenFileException : public CArchiveException
{
public:
    explicit CFOScreenFileException(LPCWSTR lpszArchiveName = nullptr)
        : CArchiveException(badIndex, lpszArchiveName)
    {
    }

protected:
    CString GetMessageText() const override;
};
