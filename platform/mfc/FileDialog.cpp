/*
 * Presents the framework's open and save file dialog through a Qt file dialog. DoModal builds a
 * non-native QFileDialog from the constructor's arguments and m_ofn, then either runs it itself or
 * hands it, shown, to a modal hook. Whatever paths come back go through Accept, which stores them
 * in m_paths and copies the first into the caller's lpstrFile buffer. All the getters read
 * m_paths, so they return empty strings until a DoModal that ended in IDOK. GetStartPosition and
 * GetNextPathName walk m_paths with 1-based indexes cast to POSITION.
 */
#include "mfc/FileDialog.h"
#include "mfc/ControlsPrivate.h"
#include "mfc/Terminate.h"

#include "mfc/ModalHook.h"
#include "mfc/Wnd.h"

#include <QFileDialog>
#include <QStringList>

namespace
{
// Index of the last '/' or '\\', or -1 when there is neither. Callers add 1, so a bare name such
// as "a.txt" is taken from index 0.
int LastSeparator(const CString& path)
{
    return std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
}
} // namespace

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt, LPCWSTR lpszFileName, DWORD dwFlags,
                         LPCWSTR lpszFilter, CWnd* pParentWnd, DWORD dwSize, BOOL)
    : m_bOpenFileDialog(bOpenFileDialog), m_strFilter(lpszFilter ? lpszFilter : L""),
      m_strDefExt(lpszDefExt ? lpszDefExt : L""), m_strFileName(lpszFileName ? lpszFileName : L"")
{
    // m_ofn points into the member strings, so these pointers stay valid only while the object
    // lives and those strings are not reassigned.
    m_pParentWnd = pParentWnd;
    m_ofn.lStructSize = dwSize;
    m_ofn.Flags = dwFlags;
    m_ofn.lpstrFilter = m_strFilter.GetString();
    // A missing default extension is passed as null, never as an empty string.
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.GetString();
}

// Splits on '|' and pairs the pieces in order. Example: "Text|*.txt;*.log||" gives the parts
// "Text", "*.txt;*.log", "" and so one pair; the lone empty part has no partner and is ignored.
std::vector<std::pair<CString, CString>> CFileDialog::ParseFilter(LPCWSTR lpszFilter)
{
    std::vector<std::pair<CString, CString>> result;
    if (!lpszFilter)
        return result;
    std::vector<CString> parts;
    CString current;
    for (LPCWSTR p = lpszFilter; *p; ++p)
    {
        if (*p == L'|')
        {
            parts.push_back(current);
            current.Empty();
        }
        else
            current += *p;
    }
    // A last piece with no closing '|' still counts, so "Text|*.txt" gives one pair as well.
    if (!current.IsEmpty())
        parts.push_back(current);
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
    {
        // An empty text with empty patterns (a "||" inside the string) ends the list there.
        if (parts[i].IsEmpty() && parts[i + 1].IsEmpty())
            break;
        result.emplace_back(parts[i], parts[i + 1]);
    }
    return result;
}

// Runs on both the hook path and the exec path, so both get the same normalising.
void CFileDialog::Accept(std::vector<CString> paths)
{
    m_paths.clear();
    for (CString& path : paths)
    {
        // Separators are stored as '/' whatever the dialog or hook gave, and LastSeparator-based
        // getters depend on that.
        path.Replace(L'\\', L'/');
        // A name typed without an extension gets the default one, as the system dialog does.
        if (!m_bOpenFileDialog && !m_strDefExt.IsEmpty())
        {
            // Only the last component is tested. "dir/report" with default extension "csv" becomes
            // "dir/report.csv"; "dir/v1.2" has a dot and is kept as typed.
            const CString name = path.Mid(LastSeparator(path) + 1);
            if (!name.IsEmpty() && name.Find(L'.') < 0)
                path += L"." + m_strDefExt;
        }
        if (!path.IsEmpty())
            m_paths.push_back(path);
    }
    // Copies at most nMaxFile - 1 characters and always terminates. For example, nMaxFile 5 and
    // "abcdefg" give "abcd". With no paths the buffer becomes an empty string.
    if (m_ofn.lpstrFile && m_ofn.nMaxFile > 0)
    {
        const CString first = m_paths.empty() ? CString() : m_paths.front();
        const int n = std::min(first.GetLength(), int(m_ofn.nMaxFile) - 1);
        wmemcpy(m_ofn.lpstrFile, first.GetString(), size_t(n));
        m_ofn.lpstrFile[n] = L'\0';
    }
}

INT_PTR CFileDialog::DoModal()
{
    // A non-empty caller buffer overrides the name given to the constructor.
    CString initial = m_strFileName;
    if (m_ofn.lpstrFile && m_ofn.lpstrFile[0])
        initial = m_ofn.lpstrFile;
    // Cleared before the early returns, so a cancelled call leaves the getters empty rather than
    // holding the previous choice.
    m_paths.clear();
    if (!AfxEnsureApplication() || AfxIsStopping())
        return IDCANCEL;

    QFileDialog dialog(m_pParentWnd ? m_pParentWnd->GetWidget() : nullptr);
    // Qt's own widget dialog is used so that a hook can drive it as an ordinary widget.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (m_bOpenFileDialog)
        dialog.setFileMode((m_ofn.Flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                                : QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    // Qt confirms overwrites by default, so that check is turned off unless the flag asks for it.
    if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (m_ofn.lpstrTitle)
        dialog.setWindowTitle(QString::fromWCharArray(m_ofn.lpstrTitle));
    if (m_ofn.lpstrInitialDir)
        dialog.setDirectory(QString::fromWCharArray(m_ofn.lpstrInitialDir));
    QStringList filters;
    // Each pair becomes Qt's "text (patterns)" form with spaces between patterns. Example: "Text"
    // and "*.txt;*.log" give "Text (*.txt *.log)".
    for (const auto& [text, patterns] : ParseFilter(m_strFilter))
    {
        QString list = ControlPriv::ToQt(patterns);
        list.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << ControlPriv::ToQt(text) + QStringLiteral(" (") + list + QLatin1Char(')');
    }
    if (!filters.isEmpty())
    {
        dialog.setNameFilters(filters);
        // nFilterIndex is 1-based. A value of 0 or one past the list leaves Qt's own choice of
        // filter.
        const int index = int(m_ofn.nFilterIndex) - 1;
        if (index >= 0 && index < filters.size())
            dialog.selectNameFilter(filters[index]);
    }
    if (!m_strDefExt.IsEmpty())
        dialog.setDefaultSuffix(ControlPriv::ToQt(m_strDefExt));
    if (!initial.IsEmpty())
        dialog.selectFile(ControlPriv::ToQt(initial));
    if (m_nExtraHeight > 0)
        dialog.resize(dialog.sizeHint().width(), dialog.sizeHint().height() + m_nExtraHeight);

    AfxModalRequest request;
    request.kind = AfxModalKind::FileDialog;
    request.pParent = m_pParentWnd;
    request.strText = initial;
    request.strCaption = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : L"";
    request.bOpenFileDialog = m_bOpenFileDialog;
    request.strDefExt = m_strDefExt;
    request.strFilter = m_strFilter;
    request.dwFlags = m_ofn.Flags;
    request.pFileDialog = &dialog;
    int answer = IDCANCEL;
    bool accepted = false;
    // With a hook the dialog is shown without a nested loop, and the hook decides when it ends. A
    // hook that returns false cancels.
    if (AfxHasModalHook())
    {
        dialog.show();
        if (!AfxCallModalHook(request, answer))
            return IDCANCEL;
        // A hook that pressed the dialog's own buttons to accept falls through to the same reading
        // of the selection as exec.
        accepted = dialog.result() == QDialog::Accepted;
        dialog.hide();
        if (!accepted)
        {
            // The hook chose without working the dialog.
            if (answer != IDOK || request.paths.empty())
                return IDCANCEL;
            std::vector<CString> paths = request.paths;
            // Without multi-select only the hook's first path is kept.
            if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT))
                paths.resize(1);
            Accept(std::move(paths));
            return m_paths.empty() ? IDCANCEL : IDOK;
        }
    }
    else
        accepted = dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return IDCANCEL;
    // Written back 1-based. A filter not found in the list (indexOf gives -1) is reported as 1.
    m_ofn.nFilterIndex = DWORD(std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())) + 1);
    std::vector<CString> paths;
    for (const QString& f : dialog.selectedFiles())
        paths.push_back(ControlPriv::FromQt(f));
    Accept(std::move(paths));
    // IDOK only when at least one non-empty path survived Accept.
    return m_paths.empty() ? IDCANCEL : IDOK;
}

CString CFileDialog::GetPathName() const
{
    return m_paths.empty() ? CString() : m_paths.front();
}

CString CFileDialog::GetFileName() const
{
    const CString path = GetPathName();
    return path.Mid(LastSeparator(path) + 1);
}

// Text after the last dot of the name: "a.tar.gz" gives "gz", and "README" gives an empty string.
CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind(L'.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

// The name up to its last dot: "a.tar.gz" gives "a.tar".
CString CFileDialog::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind(L'.');
    return dot < 0 ? name : name.Left(dot);
}

// With no separator the result is empty. "/x" also gives an empty string, since the separator is
// at index 0.
CString CFileDialog::GetFolderPath() const
{
    const CString path = GetPathName();
    const int sep = LastSeparator(path);
    return sep < 0 ? CString() : path.Left(sep);
}

// Position 1 stands for m_paths[0]; a null position means there is nothing to walk.
POSITION CFileDialog::GetStartPosition() const
{
    return m_paths.empty() ? nullptr : reinterpret_cast<POSITION>(uintptr_t(1));
}

// pos holds a 1-based index. With two paths, 1 returns m_paths[0] and sets pos to 2; then 2
// returns m_paths[1] and sets pos to null. An out-of-range pos returns empty and clears pos.
CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    const uintptr_t index = reinterpret_cast<uintptr_t>(pos);
    if (index == 0 || index > m_paths.size())
    {
        pos = nullptr;
        return CString();
    }
    pos = index < m_paths.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
    return m_paths[index - 1];
}
