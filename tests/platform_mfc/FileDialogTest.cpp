/*
 * Tests CFileDialog by its static filter parser and by DoModal, which is checked through the
 * lambda given to CHookScope: that lambda receives the AfxModalRequest, may fill its paths, and
 * its return value is what DoModal reports. One test inspects the request fields and the resulting
 * path accessors, one drives the live dialog through helper calls that type a name and press Open,
 * and one checks the name parts and the copy into a caller's fixed buffer.
 */
#include "mfc/FileDialog.h"

#include "WndTestSupport.h"
#include "support/FileDialogWork.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using wndtest::CHookScope;

TEST(FileDialogTest, FilterSplitsIntoTextAndPatterns)
{
    struct Case
    {
        LPCWSTR filter;
        std::vector<std::pair<CString, CString>> expected;
    } cases[] = {
        {L"Screen Files(.xdg)|*.xdg||", {{L"Screen Files(.xdg)", L"*.xdg"}}},
        {L"All (.xdg;.dcp)|*.xdg;*.dcp|Scripts|*.uscp||",
         {{L"All (.xdg;.dcp)", L"*.xdg;*.dcp"}, {L"Scripts", L"*.uscp"}}},
        // A filter without the closing pair still gives its pairs; a text without patterns is dropped.
        {L"Text|*.txt", {{L"Text", L"*.txt"}}},
        {L"Text|*.txt|Lonely", {{L"Text", L"*.txt"}}},
        {L"", {}},
        {nullptr, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CFileDialog::ParseFilter(c.filter))
            << (c.filter ? CString(c.filter).GetString() : L"(null)");
}

TEST(FileDialogTest, HookChoosesAndTheDialogTellsThePaths)
{
    ASSERT_NE(AfxEnsureApplication(), nullptr);
    struct Case
    {
        BOOL bOpen;
        DWORD dwFlags;
        std::vector<CString> chosen;
        int answer;
        INT_PTR expected;
        std::vector<CString> paths;
    } cases[] = {
        {TRUE, OFN_HIDEREADONLY, {L"/p/Main.xdg"}, IDOK, IDOK, {L"/p/Main.xdg"}},
        // Without multiple selection only the first choice counts.
        {TRUE, 0, {L"/p/a.xdg", L"/p/b.xdg"}, IDOK, IDOK, {L"/p/a.xdg"}},
        {TRUE, OFN_ALLOWMULTISELECT, {L"/p/a.xdg", L"/p/b.dcp"}, IDOK, IDOK, {L"/p/a.xdg", L"/p/b.dcp"}},
        // A save choice without an extension gets the default one; '\' is taken as '/'.
        {FALSE, OFN_OVERWRITEPROMPT, {L"\\p\\New"}, IDOK, IDOK, {L"/p/New.xdg"}},
        {FALSE, OFN_OVERWRITEPROMPT, {L"/p/New.txt"}, IDOK, IDOK, {L"/p/New.txt"}},
        {TRUE, 0, {L"/p/a.xdg"}, IDCANCEL, IDCANCEL, {}},
        {TRUE, 0, {}, IDOK, IDCANCEL, {}},
    };
    for (const Case& c : cases)
    {
        AfxModalRequest seen;
        CHookScope hook(
            [&](const AfxModalRequest& r)
            {
                // Fields are copied out one by one because the request is only lent to the hook
                // for the duration of the call.
                seen.kind = r.kind;
                seen.bOpenFileDialog = r.bOpenFileDialog;
                seen.strDefExt = r.strDefExt;
                seen.strFilter = r.strFilter;
                seen.strText = r.strText;
                seen.dwFlags = r.dwFlags;
                // Whatever is put into r.paths becomes the dialog's choice, subject to the
                // multi-select and default-extension handling checked below.
                r.paths = c.chosen;
                return c.answer;
            });
        CFileDialog dlg(c.bOpen, L"xdg", L"Start.xdg", c.dwFlags, L"Screen Files(.xdg)|*.xdg||");
        EXPECT_EQ(c.expected, dlg.DoModal());
        EXPECT_EQ(AfxModalKind::FileDialog, seen.kind);
        EXPECT_EQ(c.bOpen, seen.bOpenFileDialog);
        EXPECT_EQ(CString(L"xdg"), seen.strDefExt);
        EXPECT_EQ(CString(L"Screen Files(.xdg)|*.xdg||"), seen.strFilter);
        EXPECT_EQ(CString(L"Start.xdg"), seen.strText);
        EXPECT_EQ(c.dwFlags, seen.dwFlags);
        std::vector<CString> got;
        // GetNextPathName moves pos on and sets it to null after the last path, which ends the
        // loop.
        for (POSITION pos = dlg.GetStartPosition(); pos;)
            got.push_back(dlg.GetNextPathName(pos));
        EXPECT_EQ(c.paths, got);
        // GetPathName gives the first reported path, or an empty string when there is none.
        EXPECT_EQ(c.paths.empty() ? CString() : c.paths.front(), dlg.GetPathName());
    }
}

// The hook gets the dialog itself, in the caller's folder: a name typed there and Open is the choice;
// a name of no file keeps an open dialog from accepting, and the choice is none.
TEST(FileDialogTest, TheHookWorksTheLiveDialogByTypingANameAndPressingOpen)
{
    ASSERT_NE(AfxEnsureApplication(), nullptr);
    // A fresh folder holding one empty file, so the typed name either exists there or does not.
    QTemporaryDir dir;
    QFile file(dir.path() + "/pump.svg");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const CString folder = CString(dir.path().toStdWString().c_str());
    struct Case
    {
        const char* typed;
        INT_PTR expected;
        CString path;
    } cases[] = {
        {"pump.svg", IDOK, folder + L"/pump.svg"},
        {"missing.svg", IDCANCEL, CString()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        QString shownIn;
        // Starts true so that a case expecting IDCANCEL fails if the hook never ran.
        bool accepted = true;
        CHookScope hook(
            [&](const AfxModalRequest& r)
            {
                shownIn = FileDialogFolder(r.pFileDialog);
                accepted = TypeFileNameAndAccept(r.pFileDialog, QString::fromUtf8(c.typed));
                return accepted ? IDOK : IDCANCEL;
            });
        // OFN_FILEMUSTEXIST is the flag that makes a name of no file unacceptable to the open
        // dialog.
        CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                        L"Screen Files(.xdg)|*.xdg|All Files(*.*)|*.*||");
        dlg.m_ofn.lpstrInitialDir = folder;
        EXPECT_EQ(c.expected, dlg.DoModal());
        EXPECT_EQ(QDir(shownIn), QDir(dir.path()));
        EXPECT_EQ(accepted, c.expected == IDOK);
        EXPECT_EQ(c.path, dlg.GetPathName());
    }
}

TEST(FileDialogTest, NamePartsAndTheCallersBuffer)
{
    ASSERT_NE(AfxEnsureApplication(), nullptr);
    CHookScope hook(
        [](const AfxModalRequest& r)
        {
            r.paths = {L"/home/ann/Plant 1/Main.screen.xdg"};
            return IDOK;
        });
    // Sixteen characters leave room for fifteen plus the terminator, so the longer path is cut to
    // its first fifteen characters.
    wchar_t buffer[16] = L"";
    CFileDialog dlg(TRUE);
    dlg.m_ofn.lpstrFile = buffer;
    dlg.m_ofn.nMaxFile = 16;
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString(L"Main.screen.xdg"), dlg.GetFileName());
    EXPECT_EQ(CString(L"xdg"), dlg.GetFileExt());
    // The title drops only the last extension, so a name with two dots keeps the first.
    EXPECT_EQ(CString(L"Main.screen"), dlg.GetFileTitle());
    // The folder path has no trailing separator.
    EXPECT_EQ(CString(L"/home/ann/Plant 1"), dlg.GetFolderPath());
    // The buffer gets as much of the path as fits, always terminated.
    EXPECT_EQ(std::wstring(L"/home/ann/Plant"), std::wstring(buffer));
}
