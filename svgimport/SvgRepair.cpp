// Loading an SVG file: the passes, the repairs that mend a file the DOM refuses, the work files and
// the placing of the converted shapes.
#include "svgimport/SvgConvert.h"

#include "figkit/FODataModel.h"
#include "foundation/NewConvertXML.h"
#include "foundation/XDXml.h"
#include "mfc/File.h"
#include "mfc/ModalHook.h"
#include "mfc/WaitCursor.h"
#include "mfc/WinApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

namespace
{
// Source files larger than this are not repaired.
constexpr qint64 kMaxRepairInput = 256LL * 1024 * 1024;

// Splits the file's bytes at each LF; a CR stays in the line until StripLineEnds removes it. Empty
// lines in between are kept, a last line without LF is kept, and nothing is added after a final
// LF. Fails when the file cannot be opened or is larger than kMaxRepairInput.
bool ReadLines(const CString& path, std::vector<std::string>& lines)
{
    QFile f(QString::fromStdWString(path.str()));
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxRepairInput)
        return false;
    const QByteArray all = f.readAll();
    lines.clear();
    std::string line;
    for (char c : all)
    {
        if (c == '\n')
        {
            lines.push_back(std::move(line));
            line.clear();
        }
        else
            line += c;
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return true;
}

void StripLineEnds(std::string& s)
{
    // Removes every CR and LF anywhere in the line, not only at its end.
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; }), s.end());
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to)
{
    // The next search starts after the inserted text, so a replacement that contains from is not
    // found again and the loop ends.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Cuts every "<!" construct from the line, appending following lines while one is open. An
// unclosed one at the end of the input is cut to the end.
void CutDeclarations(std::string& line, const std::vector<std::string>& lines, size_t& i)
{
    // After an erase the search resumes at the same index, which now holds the text that followed
    // the cut; each construct ends at the first > after its <!.
    for (size_t at = line.find("<!"); at != std::string::npos; at = line.find("<!", at))
    {
        size_t close = line.find('>', at);
        // While no > is found, following lines are appended and i moves past them, so EditLines
        // does not visit them again.
        while (close == std::string::npos && i + 1 < lines.size())
        {
            std::string next = lines[++i];
            StripLineEnds(next);
            line += next;
            close = line.find('>', at);
        }
        if (close == std::string::npos)
        {
            line.erase(at);
            return;
        }
        line.erase(at, close - at + 1);
    }
}

// Cuts the document type declaration that begins in the line, with the lines it spans; it ends at a
// ">" outside its internal subset (or, unclosed, at the end of the input).
void CutDoctype(std::string& line, const std::vector<std::string>& lines, size_t& i)
{
    // Callers use this only on a line holding "<!DOCTYPE"; the text before it stays.
    const size_t start = line.find("<!DOCTYPE");
    const std::string before = line.substr(0, start);
    std::string rest = line.substr(start);
    // bracket counts [ and ] nesting and never drops below zero, so a > inside the internal
    // subset, such as an <!ENTITY ...> between the brackets, does not end the declaration.
    int bracket = 0;
    size_t k = 0;
    for (;;)
    {
        // k is not reset when a line is appended, so the scan resumes where it stopped.
        for (; k < rest.size(); ++k)
        {
            if (rest[k] == '[')
                ++bracket;
            else if (rest[k] == ']')
                bracket = std::max(0, bracket - 1);
            else if (rest[k] == '>' && bracket == 0)
            {
                line = before + rest.substr(k + 1);
                return;
            }
        }
        if (i + 1 >= lines.size())
        {
            line = before;
            return;
        }
        std::string next = lines[++i];
        StripLineEnds(next);
        rest += next;
    }
}

// Cuts "name..." up to the next space; a cut with no space after it takes the rest of the tag.
void CutAttribute(std::string& line, const std::string& name, size_t from = 0)
{
    size_t at = line.find(name, from);
    while (at != std::string::npos)
    {
        // The space itself is kept: cutting xmlns= from <svg xmlns="a" w="1"> leaves <svg  w="1">
        // with two spaces.
        size_t end = line.find(' ', at);
        if (end == std::string::npos)
        {
            // With no space after it, the cut stops at the first / or >, so the tag's end is kept.
            end = line.find_first_of("/>", at);
            if (end == std::string::npos)
                end = line.size();
        }
        line.erase(at, end - at);
        at = line.find(name, at);
    }
}

// One pass over the source's lines: each line, without its line end, goes to edit (which may take
// following lines too, through i); a line edit refuses or leaves empty is not written.
using LineEdit = std::function<bool(std::string& line, const std::vector<std::string>& lines, size_t& i)>;
// Returns false only when the source cannot be read; what edit returns just filters lines.
bool EditLines(const CString& source, std::vector<std::string>& out, const LineEdit& edit)
{
    std::vector<std::string> lines;
    if (!ReadLines(source, lines))
        return false;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line = lines[i];
        StripLineEnds(line);
        if (edit(line, lines, i) && !line.empty())
            out.push_back(std::move(line));
    }
    return true;
}

bool WriteLines(const CString& path, const std::vector<std::string>& out)
{
    // The file is truncated first and every line ends in CRLF; the result is the stream's state
    // after all writes.
    std::ofstream f(path.ToUtf8(), std::ios::binary | std::ios::trunc);
    for (const std::string& l : out)
        f << l << "\r\n";
    return bool(f);
}
// The file as it stands, unrepaired, is XML whose root is an svg element.
bool IsWellFormedSvg(const CString& path)
{
    // The XPath matches by local name, so an svg root with any prefix or namespace counts.
    CXDXml doc;
    return doc.Load(path) && !doc.GetNode(L"/*[local-name()='svg']").IsEmpty();
}
} // namespace

const wchar_t* CFOPSvgConvert::FailureMessage()
{
    return L"Sorry, we had tried many times for opening this svg file, but all of them failed, so please "
           L"check it is "
           L"a correct svg file!";
}

const wchar_t* CFOPSvgConvert::NothingMessage()
{
    return L"This svg file was read, but it holds nothing to import.";
}

CFOPSvgConvert::CFOPSvgConvert(CFODataModel* pModel, const CString& strPath)
    : m_pModel(pModel), m_strPath(strPath)
{
    m_shapeSet.Reserve(16);
}

// Removes the work folder together with every repair file in it.
CFOPSvgConvert::~CFOPSvgConvert()
{
    m_result.RemoveAll();
    m_fills.RemoveAll();
    m_progress.Hide();
    DeleteTempFile();
}

BOOL CFOPSvgConvert::EnsureWorkFolder()
{
    // The folder is reused while it still exists; once it has gone from disk, a new one is made.
    if (!m_strWorkFolder.IsEmpty() && QDir(QString::fromStdWString(m_strWorkFolder.str())).exists())
        return TRUE;
    // Qt replaces the XXXXXX with unique characters; auto-removal is switched off so the folder
    // outlives dir and stays until DeleteTempFile.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/qyrsvg-XXXXXX"));
    if (!dir.isValid())
        return FALSE;
    dir.setAutoRemove(false);
    m_strWorkFolder = CString(dir.path().toStdWString());
    return TRUE;
}

// Gives an empty string when no folder can be made, which callers treat as failure. Names are
// fixed, so each repair overwrites its own earlier file.
CString CFOPSvgConvert::WorkFile(const wchar_t* name)
{
    if (!EnsureWorkFolder())
        return CString();
    return m_strWorkFolder + L"/" + name;
}

void CFOPSvgConvert::DeleteTempFile()
{
    if (m_strWorkFolder.IsEmpty())
        return;
    QDir(QString::fromStdWString(m_strWorkFolder.str())).removeRecursively();
    // Clearing both paths makes the next WorkFile create a fresh folder.
    m_strWorkFolder.Empty();
    m_strWorkPath.Empty();
}

// Parses the source with CNewConvertXML and writes the tree back as text, behind a UTF-8
// declaration, into rewrite.xml. A CException thrown by the read is deleted and counts as failure.
CString CFOPSvgConvert::RewriteXmlFile(const CString& source)
{
    CFile in;
    if (!in.Open(source, CFile::modeRead))
        return CString();
    CNewConvertXML tree;
    // A file that cannot be read is told of once, by the import.
    tree.m_bShowWarnings = FALSE;
    BOOL ok = FALSE;
    try
    {
        ok = tree.XMLRead(&in);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    if (!ok)
        return CString(); // an unread file is never replaced by an older work file
    const CString path = WorkFile(L"rewrite.xml");
    if (path.IsEmpty())
        return CString();
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";
    text += tree.ToXmlText(-1);
    std::ofstream f(path.ToUtf8(), std::ios::binary | std::ios::trunc);
    f << text;
    // The path is returned only when every write succeeded.
    return f ? path : CString();
}

// Writes doctype.xml: the first document type declaration and the lines it spans are cut, and on
// every line xlink:href= loses its colon.
CString CFOPSvgConvert::RemoveDoctype(const CString& source)
{
    std::vector<std::string> out;
    bool dropped = false;
    const bool read =
        EditLines(source, out,
                  [&dropped](std::string& line, const std::vector<std::string>& lines, size_t& i)
                  {
                      if (!dropped && line.find("<!DOCTYPE") != std::string::npos)
                      {
                          dropped = true;
                          CutDoctype(line, lines, i);
                          // A line left with two characters or fewer after the cut is dropped.
                          if (line.size() <= 2)
                              return false;
                      }
                      ReplaceAll(line, "xlink:href=", "xlinkhref=");
                      return true;
                  });
    if (!read)
        return CString();
    const CString path = WorkFile(L"doctype.xml");
    return !path.IsEmpty() && WriteLines(path, out) ? path : CString();
}

// Writes namespaces.xml: every <! construct, comments and doctype included, is cut, and on lines
// holding <svg the default and xlink namespace declarations are removed.
CString CFOPSvgConvert::RepairNamespaces(const CString& source)
{
    std::vector<std::string> out;
    const bool read = EditLines(source, out,
                                [](std::string& line, const std::vector<std::string>& lines, size_t& i)
                                {
                                    if (line.find("<!") != std::string::npos)
                                    {
                                        CutDeclarations(line, lines, i);
                                        if (line.size() <= 2)
                                            return false;
                                    }
                                    if (line.find("<svg") != std::string::npos)
                                    {
                                        CutAttribute(line, "xmlns=");
                                        CutAttribute(line, "xmlns:xlink=");
                                    }
                                    ReplaceAll(line, "xlink:href=", "xlinkhref=");
                                    return true;
                                });
    if (!read)
        return CString();
    const CString path = WorkFile(L"namespaces.xml");
    return !path.IsEmpty() && WriteLines(path, out) ? path : CString();
}

// Writes declarations.xml: every <! construct and every attribute starting with xmlns, on any
// line, is cut.
CString CFOPSvgConvert::StripDeclarations(const CString& source)
{
    std::vector<std::string> out;
    const bool read = EditLines(source, out,
                                [](std::string& line, const std::vector<std::string>& lines, size_t& i)
                                {
                                    CutDeclarations(line, lines, i);
                                    // Every namespace declaration, with the space before it.
                                    for (size_t at = line.find("xmlns"); at != std::string::npos;
                                         at = line.find("xmlns", at))
                                    {
                                        // The character before xmlns goes too. Example: in <svg
                                        // xmlns="a" width="1">, from is the space before xmlns and
                                        // end the space before width, which leaves <svg
                                        // width="1">.
                                        const size_t from = at > 0 ? at - 1 : 0;
                                        size_t end = line.find(' ', at);
                                        if (end == std::string::npos)
                                            end = line.find_first_of("/>", at);
                                        if (end == std::string::npos)
                                            end = line.size();
                                        line.erase(from, end - from);
                                        // Searching again from the cut point finds a declaration
                                        // that has moved into its place.
                                        at = from;
                                    }
                                    return true;
                                });
    if (!read)
        return CString();
    const CString path = WorkFile(L"declarations.xml");
    return !path.IsEmpty() && WriteLines(path, out) ? path : CString();
}

// Each repair reads the original file, m_strPath, never the output of another repair.
CString CFOPSvgConvert::RunRepair(Repair repair)
{
    switch (repair)
    {
    case Repair::Rewrite:
        return RewriteXmlFile(m_strPath);
    case Repair::Doctype:
        return RemoveDoctype(m_strPath);
    case Repair::Namespaces:
        return RepairNamespaces(m_strPath);
    default:
        return StripDeclarations(m_strPath);
    }
}

// Tries the repairs in order and converts the first result the DOM loads; the repairs after it are
// not run. Returns FALSE only when none loads and TRUE once one loads, whatever the conversion
// produced, so ImportToModel judges by m_result.
BOOL CFOPSvgConvert::RunPass(std::initializer_list<Repair> tries)
{
    CWaitCursor wait;
    bool loaded = false;
    for (Repair r : tries)
    {
        // m_strWorkPath is left at the last repair tried, and is empty when that repair failed.
        m_strWorkPath = RunRepair(r);
        if (!m_strWorkPath.IsEmpty() && m_doc.Load(m_strWorkPath))
        {
            static const wchar_t* names[] = {L"RewriteXmlFile", L"RemoveDoctype", L"RepairNamespaces",
                                             L"StripDeclarations"};
            // Looked up by the Repair's integer value, so the order of this array has to follow
            // the enumeration's.
            m_strRepair = names[int(r)];
            loaded = true;
            break;
        }
    }
    if (!loaded)
        return FALSE;
    m_progress.SetTitle(L"Loading svg data...");
    m_progress.SetMessage(L"This is a progress window to see how it turns out.");
    CXDXmlNode list = m_doc.GetNodeList(L"svg");
    // The scale allows five steps per svg node plus ten more, and five are shown at once.
    m_progress.SetFullScale(UINT((list.GetNodeListSize() + 2) * 5));
    m_progress.SetCanCancelFlag(FALSE);
    m_progress.SetCancelMessage(9999);
    m_progress.Show(AfxGetMainWnd());
    m_progress.UpdateProgress(5);
    // Fills left from an earlier pass are dropped before converting.
    m_fills.RemoveAll();
    ConvertDocument(m_doc);
    m_progress.Hide();
    return TRUE;
}

BOOL CFOPSvgConvert::ConvertPassOne()
{
    return RunPass({Repair::Rewrite, Repair::Doctype, Repair::Namespaces});
}

BOOL CFOPSvgConvert::ConvertPassTwo()
{
    return RunPass({Repair::Doctype, Repair::Namespaces});
}

BOOL CFOPSvgConvert::ConvertPassThree()
{
    return RunPass({Repair::Namespaces, Repair::Declarations});
}

// Runs up to three passes, each only while the ones before it have left m_result empty, then
// places the shapes in the model. When nothing comes out, or there is no model, one message box
// says whether the file was a readable but empty svg or could not be opened.
void CFOPSvgConvert::ImportToModel()
{
    CWaitCursor wait;
    m_added.clear();
    m_result.RemoveAll();
    ConvertPassOne();
    if (m_result.IsEmpty())
        ConvertPassTwo();
    if (m_result.IsEmpty())
        ConvertPassThree();
    if (m_result.IsEmpty() || !m_pModel)
    {
        m_result.RemoveAll();
        // A well-formed drawing that holds nothing to draw is not a broken file.
        AfxMessageBox(m_pModel && IsWellFormedSvg(m_strPath) ? NothingMessage() : FailureMessage(),
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Finds the smallest left and top over all shapes' normalized snap rectangles, starting from
    // 50000, so shapes lying beyond that are placed as if their corner were there.
    LONG left = 50000, top = 50000;
    for (CFODrawShape* shape : m_result)
    {
        CRect rc = shape->GetSnapRect();
        rc.NormalizeRect();
        left = std::min(left, rc.left);
        top = std::min(top, rc.top);
    }
    // Shifts the group so that its top-left lands at (20, 20). Example: minima of left 100 and top
    // -30 give an offset of (-80, 50).
    const CSize offset(20 - left, 20 - top);
    for (CFODrawShape* shape : m_result)
    {
        if (left != 0 || top != 0)
            shape->OffsetShape(offset);
        m_pModel->InsertShape(shape);
        m_added.push_back(shape);
    }
    // m_added keeps the inserted shapes, and m_result is emptied now that the model has them.
    m_result.RemoveAll();
}
