/*
 * Builds the message that names the file, or says "The file" when no name was given.
 */
#include "figkit/FOScreenFileException.h"

CString CFOScreenFileException::GetMessageText() const
{
    CString text;
    text.Format(L"%s is not a screen file.",
                m_strFileName.IsEmpty() ? L"The file" : m_strFileName.GetString());
    return text;
}
