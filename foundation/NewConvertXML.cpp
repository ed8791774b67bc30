/*
 * Keeps an XML element as a tree of nodes, each with a name, trimmed text, an ordered attribute
 * list and owned children, and converts that tree to and from files, strings, DOM nodes and
 * archives. Reading goes either through a DOM document or through a streaming reader that cuts the
 * file into tags and text runs; ParseBlock then builds one element from them, recursing for
 * children, and tolerates broken input. A parent owns its children: removal detaches without
 * deleting, while ResetContents, the destructor and SetCurrentChild delete. Child and attribute
 * cursors (m_posChild, m_posAttr) are shared state for the walking calls and are reset when the
 * lists are emptied.
 */
#include "foundation/NewConvertXML.h"

#include "foundation/MabString.h"
#include "mfc/Archive.h"
#include "mfc/File.h"
#include "mfc/ModalHook.h"
#include "xml/XmlDom.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <cwctype>

// Registers the class with schema 1 so an archive can create it by run-time class.
IMPLEMENT_SERIAL(CNewConvertXML, CObject, 1)

// Units of a file: a whole tag (a ">" in quotes does not end it; comments, CDATA and declarations
// with an internal subset end where they end), or the character data before the next "<".
class CNewConvertXML::CUnitReader
{
public:
    // The start position is remembered so Position can report an absolute file offset even after
    // the buffer has been trimmed.
    explicit CUnitReader(CFile* pFile) : m_pFile(pFile), m_start(pFile->GetPosition()) {}

    // Takes the unit at m_pos and gives false only when no byte is left; for example "<a
    // x='1'>hi<b>" yields "<a x='1'>", then "hi", then "<b>".
    bool Next(std::string& unit)
    {
        unit.clear();
        // At least one byte must exist at m_pos, otherwise the input is exhausted.
        if (!Fill(m_pos + 1))
            return false;
        size_t end;
        if (m_buf[m_pos] == '<')
            end = TagEnd();
        else
        {
            // A text run reaches the next "<", or the end of the file when none follows, because
            // Find then returns the buffer size.
            end = Find('<', m_pos);
        }
        unit.assign(m_buf, m_pos, end - m_pos);
        m_pos = end;
        // Once more than 64 KiB has been taken and that is over half the buffer, the taken part is
        // dropped; for example m_pos 70000 in a 120000-byte buffer gives m_consumed += 70000 and
        // m_pos 0.
        if (m_pos > 65536 && m_pos * 2 > m_buf.size())
        {
            m_buf.erase(0, m_pos);
            m_consumed += m_pos;
            m_pos = 0;
        }
        return true;
    }
    // Looks ahead without taking a unit.
    bool AtEnd() { return !Fill(m_pos + 1); }
    // Where the file stands after the units taken.
    ULONGLONG Position() const { return m_start + m_consumed + m_pos; }
    // These flags are shared by the whole recursive parse, so each kind of warning is shown at
    // most once per read.
    bool warnedTerminator = false;
    bool warnedIncomplete = false;

private:
    // Makes at least n bytes available from the buffer start; false when the file has fewer.
    bool Fill(size_t n)
    {
        char block[8192];
        while (m_buf.size() < n && !m_eof)
        {
            // Reads in 8 KiB blocks until n bytes are buffered; a zero-byte read marks the end of
            // the file for good.
            const UINT got = m_pFile->Read(block, sizeof block);
            if (got == 0)
                m_eof = true;
            else
                m_buf.append(block, got);
        }
        return m_buf.size() >= n;
    }
    size_t Find(char c, size_t from)
    {
        for (;;)
        {
            const size_t at = m_buf.find(c, from);
            if (at != std::string::npos)
                return at;
            // Only the newly filled bytes are searched on the next round, since the older ones are
            // known not to hold c.
            from = m_buf.size();
            if (!Fill(m_buf.size() + 1))
                return m_buf.size();
        }
    }
    // Gives the index just past the first match of text, or the buffer size when the file ends
    // without one.
    size_t FindText(const char* text, size_t from)
    {
        const size_t len = std::strlen(text);
        for (;;)
        {
            const size_t at = m_buf.find(text, from);
            if (at != std::string::npos)
                return at + len;
            // The search restarts len-1 bytes before the old end, so a terminator split across two
            // reads is still found; with len 3 and 100 bytes it restarts at 98.
            from = m_buf.size() >= len ? m_buf.size() - len + 1 : 0;
            if (!Fill(m_buf.size() + 1))
                return m_buf.size();
        }
    }
    size_t TagEnd()
    {
        // Nine bytes cover the longest prefix, "<![CDATA["; near the end of the file fewer remain,
        // and the comparisons then simply fail to match.
        Fill(m_pos + 9);
        if (m_buf.compare(m_pos, 4, "<!--") == 0)
            return FindText("-->", m_pos + 4);
        if (m_buf.compare(m_pos, 9, "<![CDATA[") == 0)
            return FindText("]]>", m_pos + 9);
        if (m_buf.compare(m_pos, 2, "<?") == 0)
            return FindText("?>", m_pos + 2);
        // Other "<!" declarations may carry a bracketed internal subset, and a ">" inside it does
        // not end the unit; in "<!DOCTYPE a [<!ENTITY b 'c'>]>" only the last ">" does.
        const bool decl = m_buf.compare(m_pos, 2, "<!") == 0;
        char quote = 0;
        int bracket = 0;
        for (size_t i = m_pos + 1;; ++i)
        {
            // A tag still open at the end of the file takes everything that is left.
            if (i >= m_buf.size() && !Fill(i + 1))
                return m_buf.size();
            const char c = m_buf[i];
            if (quote)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (decl && c == '[')
                ++bracket;
            else if (decl && c == ']')
                bracket = std::max(0, bracket - 1);
            else if (c == '>' && bracket == 0)
                return i + 1;
            else if (c == '<' && !decl)
                return i; // an unclosed tag ends where the next one begins
        }
    }

    CFile* m_pFile;
    ULONGLONG m_start;
    size_t m_consumed = 0;
    std::string m_buf;
    size_t m_pos = 0;
    bool m_eof = false;
};

namespace
{
CString FromUtf8(const std::string& s)
{
    return CString::FromUtf8(s);
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The tag name of a start-tag unit: after "<" up to white space, "/" or ">".
std::string TagName(const std::string& unit)
{
    // Starting at 1 with "/" stopping only after the first character lets end tags keep their
    // slash: "</b>" gives "/b", while "<b/>" gives "b".
    size_t end = 1;
    while (end < unit.size() && !IsSpace(unit[end]) && unit[end] != '>' && !(unit[end] == '/' && end > 1))
        ++end;
    return unit.substr(1, end - 1);
}

void Warn(bool& warned, const CString& text)
{
    // Once the flag is set, later warnings of the same kind are dropped.
    if (warned)
        return;
    warned = true;
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

CString FormatNumber(double value, int width)
{
    // The number goes through CMabString's formatting at the given width and the padding is
    // trimmed.
    CMabString s;
    s.SetDouble(value, width, L'E');
    s.Trim();
    return s;
}
} // namespace

namespace
{
enum class Walk
{
    First,
    Next,
    Prev,
    Last
};

// Moves a list cursor and gives the element it then stands on.
template <class T> T* WalkList(CList<T*, T*>& list, POSITION& pos, Walk walk)
{
    switch (walk)
    {
    case Walk::First:
        pos = list.GetHeadPosition();
        break;
    case Walk::Last:
        pos = list.GetTailPosition();
        break;
    case Walk::Next:
    case Walk::Prev:
        // Next or Prev with no current position gives null instead of restarting; past either end
        // pos becomes null, and only First or Last starts the walk again.
        if (!pos)
            return nullptr;
        if (walk == Walk::Next)
            list.GetNext(pos);
        else
            list.GetPrev(pos);
        break;
    }
    return pos ? list.GetAt(pos) : nullptr;
}

bool IdGreater(const CNewConvertXML* a, const CNewConvertXML* b)
{
    // A missing or non-numeric ID reads as 0 and sorts first.
    return a->GetAttrLong(L"ID") > b->GetAttrLong(L"ID");
}

bool NameGreater(const CNewConvertXML* a, const CNewConvertXML* b)
{
    return a->GetAttr(L"NAME").CompareNoCase(b->GetAttr(L"NAME")) > 0;
}
} // namespace

CNewConvertXML::CNewConvertXML() = default;

CNewConvertXML::~CNewConvertXML()
{
    // Detaching from the parent first keeps the parent's list from holding a pointer to a deleted
    // node; ResetContents then deletes the whole subtree.
    if (m_pParent)
        m_pParent->RemoveChild(this);
    ResetContents();
}

// Deep copy with no parent; cursors and the field position are not copied. Children pass through
// AddChild, so one with an empty name comes out named "Unknown".
CNewConvertXML* CNewConvertXML::Copy() const
{
    auto* copy = new CNewConvertXML;
    copy->m_strName = m_strName;
    copy->m_strText = m_strText;
    copy->m_strPath = m_strPath;
    for (POSITION pos = m_attributes.GetHeadPosition(); pos;)
    {
        const CAttribute* a = m_attributes.GetNext(pos);
        copy->m_attributes.AddTail(new CAttribute(a->m_strName, a->m_strValue));
    }
    for (POSITION pos = m_children.GetHeadPosition(); pos;)
        copy->AddChild(m_children.GetNext(pos)->Copy());
    return copy;
}

void CNewConvertXML::ResetContents()
{
    while (!m_children.IsEmpty())
    {
        CNewConvertXML* child = m_children.RemoveHead();
        // The parent link is cleared first so the child's destructor does not call RemoveChild on
        // this list while it is being emptied.
        child->m_pParent = nullptr;
        delete child;
    }
    while (!m_attributes.IsEmpty())
        delete m_attributes.RemoveHead();
    // Both cursors pointed into the lists just emptied, so they are cleared.
    m_posChild = m_posAttr = nullptr;
    m_strText.Empty();
}

void CNewConvertXML::AddToText(const CString& text)
{
    const int len = text.GetLength();
    if (len == 0)
        return;
    // Text of at most two characters that begins with a line break adds nothing.
    if (len <= 2 && (text[0] == L'\r' || text[0] == L'\n'))
        return;
    if (len > 2 && (text[0] == L'\r' || text[1] == L'\n'))
        m_strText += text.Left(len - 2);
    else
        m_strText += text;
}

void CNewConvertXML::AddToTextTrim(const CString& text)
{
    CString t = text;
    t.Trim();
    m_strText += t;
}

// Children

void CNewConvertXML::AddChild(CNewConvertXML* pChild)
{
    if (!pChild)
        return;
    // An empty name becomes "Unknown", so a written tag always has a name. The node takes
    // ownership of pChild.
    if (pChild->m_strName.IsEmpty())
        pChild->m_strName = L"Unknown";
    m_children.AddTail(pChild);
    pChild->m_pParent = this;
}

void CNewConvertXML::InsertChild(CNewConvertXML* pChild)
{
    if (!pChild)
        return;
    // The new child goes before the one the cursor stands on, or last when there is no cursor; the
    // cursor keeps standing on the same child.
    if (m_posChild)
        m_children.InsertBefore(m_posChild, pChild);
    else
        m_children.AddTail(pChild);
    pChild->m_pParent = this;
}

void CNewConvertXML::InsertChildBefore(int index, CNewConvertXML* pChild)
{
    if (!pChild)
        return;
    // A negative or out-of-range index appends instead.
    POSITION pos = index >= 0 ? m_children.FindIndex(index) : nullptr;
    if (pos)
        m_children.InsertBefore(pos, pChild);
    else
        m_children.AddTail(pChild);
    pChild->m_pParent = this;
}

// Only a strictly greater child stops the scan, so equal keys land after the existing ones; with
// IDs 1, 3, 5, inserting 4 puts it before 5, and inserting 3 puts it after the existing 3.
void CNewConvertXML::InsertOrdered(CNewConvertXML* pChild,
                                   bool (*greater)(const CNewConvertXML*, const CNewConvertXML*))
{
    if (!pChild)
        return;
    // Before the first child that is greater than the new one.
    for (POSITION pos = m_children.GetHeadPosition(); pos;)
    {
        POSITION here = pos;
        if (greater(m_children.GetNext(pos), pChild))
        {
            m_children.InsertBefore(here, pChild);
            pChild->m_pParent = this;
            return;
        }
    }
    m_children.AddTail(pChild);
    pChild->m_pParent = this;
}

void CNewConvertXML::AddChildById(CNewConvertXML* pChild)
{
    InsertOrdered(pChild, IdGreater);
}

void CNewConvertXML::AddChildByName(CNewConvertXML* pChild)
{
    InsertOrdered(pChild, NameGreater);
}

CNewConvertXML* CNewConvertXML::GetChildAt(int index) const
{
    POSITION pos = index >= 0 ? m_children.FindIndex(index) : nullptr;
    return pos ? m_children.GetAt(pos) : nullptr;
}

CNewConvertXML* CNewConvertXML::GetTopWindow()
{
    // Moves the child cursor to the first child and gives it; null when there are no children.
    return WalkList(m_children, m_posChild, Walk::First);
}

CNewConvertXML* CNewConvertXML::GetNextChild()
{
    return WalkList(m_children, m_posChild, Walk::Next);
}

CNewConvertXML* CNewConvertXML::GetPrevChild()
{
    return WalkList(m_children, m_posChild, Walk::Prev);
}

CNewConvertXML* CNewConvertXML::GetLastChild()
{
    return WalkList(m_children, m_posChild, Walk::Last);
}

CNewConvertXML* CNewConvertXML::GetCurrentChild() const
{
    return m_posChild ? m_children.GetAt(m_posChild) : nullptr;
}

void CNewConvertXML::SetCurrentChild(CNewConvertXML* pChild)
{
    // Without a cursor nothing happens and pChild stays the caller's; otherwise the node takes
    // pChild and deletes the replaced child unless it is the same one.
    if (!m_posChild || !pChild)
        return;
    CNewConvertXML* old = m_children.GetAt(m_posChild);
    m_children.SetAt(m_posChild, pChild);
    pChild->m_pParent = this;
    if (old && old != pChild)
    {
        old->m_pParent = nullptr;
        delete old;
    }
}

void CNewConvertXML::RemoveChild(CNewConvertXML* pChild)
{
    // Removal only detaches: the caller owns the child afterwards. A child that is not in the list
    // is ignored.
    POSITION pos = pChild ? m_children.Find(pChild) : nullptr;
    if (!pos)
        return;
    if (pos == m_posChild)
        m_posChild = nullptr;
    m_children.RemoveAt(pos);
    pChild->m_pParent = nullptr;
}

void CNewConvertXML::RemoveCurrentChild()
{
    if (!m_posChild)
        return;
    POSITION here = m_posChild;
    // The cursor moves on to the next child before removal, so repeated calls detach successive
    // children until it runs past the end.
    CNewConvertXML* child = m_children.GetNext(m_posChild);
    m_children.RemoveAt(here);
    child->m_pParent = nullptr;
}

void CNewConvertXML::RemoveAt(int index)
{
    POSITION pos = index >= 0 ? m_children.FindIndex(index) : nullptr;
    if (!pos)
        return;
    // When the removed child is the cursor's, the cursor moves on to the next one rather than
    // being left on a removed position.
    if (pos == m_posChild)
        m_children.GetNext(m_posChild);
    CNewConvertXML* child = m_children.GetAt(pos);
    m_children.RemoveAt(pos);
    child->m_pParent = nullptr;
}

// Each pass finds the first child smaller than its predecessor, takes it out and reinserts it
// before the first greater child, which lies in the sorted part before it; passes repeat until
// none moves. Names B, A, C: A moves before B, the next pass finds no pair and stops.
void CNewConvertXML::SortBy(bool (*greater)(const CNewConvertXML*, const CNewConvertXML*))
{
    // One step at a time: the first child smaller than the one before it moves into place.
    for (bool moved = true; moved;)
    {
        moved = false;
        CNewConvertXML* prev = nullptr;
        for (POSITION pos = m_children.GetHeadPosition(); pos;)
        {
            POSITION here = pos;
            CNewConvertXML* c = m_children.GetNext(pos);
            if (prev && greater(prev, c))
            {
                m_children.RemoveAt(here);
                InsertOrdered(c, greater);
                moved = true;
                break;
            }
            prev = c;
        }
    }
}

void CNewConvertXML::SortById()
{
    SortBy(IdGreater);
}

void CNewConvertXML::SortByName()
{
    SortBy(NameGreater);
}

// Depth-first search in document order over the descendants only, never this node; a node must
// actually carry an ID attribute, so an absent ID reading as 0 does not match id 0.
CNewConvertXML* CNewConvertXML::FindByID(long id)
{
    for (POSITION pos = m_children.GetHeadPosition(); pos;)
    {
        CNewConvertXML* c = m_children.GetNext(pos);
        if (c->GetAttributePointer(L"ID") && c->GetAttrLong(L"ID") == id)
            return c;
        if (CNewConvertXML* found = c->FindByID(id))
            return found;
    }
    return nullptr;
}

CNewConvertXML* CNewConvertXML::FindByName(const CString& name)
{
    for (POSITION pos = m_children.GetHeadPosition(); pos;)
    {
        CNewConvertXML* c = m_children.GetNext(pos);
        if (c->GetAttributePointer(L"NAME") && c->GetAttr(L"NAME").CompareNoCase(name) == 0)
            return c;
        if (CNewConvertXML* found = c->FindByName(name))
            return found;
    }
    return nullptr;
}

// Attributes

void CNewConvertXML::SetAttr(const CString& name, const CString& value)
{
    // Names compare case-sensitively; the first match gets the new value, otherwise the attribute
    // is appended.
    if (CAttribute* a = GetAttributePointer(name))
        a->m_strValue = value;
    else
        m_attributes.AddTail(new CAttribute(name, value));
}

void CNewConvertXML::SetAttr(const CString& name, int value)
{
    CMabString s;
    s.SetLong(value, 12);
    s.Trim();
    SetAttr(name, CString(s));
}

void CNewConvertXML::SetAttr(const CString& name, long value)
{
    CMabString s;
    s.SetLong(value, 12);
    s.Trim();
    SetAttr(name, CString(s));
}

void CNewConvertXML::SetAttr(const CString& name, float value)
{
    SetAttr(name, FormatNumber(value, 10));
}

void CNewConvertXML::SetAttr(const CString& name, double value)
{
    SetAttr(name, FormatNumber(value, 12));
}

void CNewConvertXML::SetAttrUS(const CString& name, double value)
{
    CString s;
    // Always two decimals, for example 3.14159 gives "3.14".
    s.Format(L"%.2f", value);
    SetAttr(name, s);
}

CString CNewConvertXML::GetAttr(const CString& name) const
{
    const CAttribute* a = GetAttributePointer(name);
    return a ? a->m_strValue : CString();
}

int CNewConvertXML::GetAttrInt(const CString& name) const
{
    return int(GetAttrLong(name));
}

long CNewConvertXML::GetAttrLong(const CString& name) const
{
    const CString v = GetAttr(name);
    // Values of 32 or more characters read as 0; otherwise wcstol takes the leading base-10
    // number, so "12abc" gives 12 and "abc" gives 0.
    if (v.GetLength() >= 32)
        return 0;
    return std::wcstol(v.GetString(), nullptr, 10);
}

float CNewConvertXML::GetAttrFloat(const CString& name) const
{
    return float(GetAttrDouble(name));
}

double CNewConvertXML::GetAttrDouble(const CString& name) const
{
    return CMabString(GetAttr(name)).GetDouble();
}

CAttribute* CNewConvertXML::GetAttributePointer(const CString& name) const
{
    for (POSITION pos = m_attributes.GetHeadPosition(); pos;)
    {
        CAttribute* a = m_attributes.GetNext(pos);
        if (a->m_strName == name)
            return a;
    }
    return nullptr;
}

CAttribute* CNewConvertXML::GetFirstAttribute()
{
    return WalkList(m_attributes, m_posAttr, Walk::First);
}

CAttribute* CNewConvertXML::GetNextAttribute()
{
    return WalkList(m_attributes, m_posAttr, Walk::Next);
}

CAttribute* CNewConvertXML::GetPrevAttribute()
{
    return WalkList(m_attributes, m_posAttr, Walk::Prev);
}

CAttribute* CNewConvertXML::GetLastAttribute()
{
    return WalkList(m_attributes, m_posAttr, Walk::Last);
}

CAttribute* CNewConvertXML::GetCurrentAttribute() const
{
    return m_posAttr ? m_attributes.GetAt(m_posAttr) : nullptr;
}

void CNewConvertXML::SetCurrentAttr(CAttribute* pAttr)
{
    // A pointer that is not in the list clears the cursor.
    m_posAttr = pAttr ? m_attributes.Find(pAttr) : nullptr;
}

void CNewConvertXML::AddAttr(const CString& name, const CString& value)
{
    // Appends even when the name already exists, unlike SetAttr; lookups then find the first one.
    m_attributes.AddTail(new CAttribute(name, value));
}

void CNewConvertXML::RemoveAttr(const CString& name)
{
    // Only the first attribute with the name is removed and deleted.
    for (POSITION pos = m_attributes.GetHeadPosition(); pos;)
    {
        POSITION here = pos;
        CAttribute* a = m_attributes.GetNext(pos);
        if (a->m_strName == name)
        {
            if (here == m_posAttr)
                m_posAttr = nullptr;
            m_attributes.RemoveAt(here);
            delete a;
            return;
        }
    }
}

void CNewConvertXML::RemoveCurrentAttr()
{
    if (!m_posAttr)
        return;
    POSITION here = m_posAttr;
    // The cursor moves on to the next attribute before the current one is removed and deleted.
    CAttribute* a = m_attributes.GetNext(m_posAttr);
    m_attributes.RemoveAt(here);
    delete a;
}

// Fields

CString CNewConvertXML::GetField(wchar_t delim, int index) const
{
    return CMabString(m_strText).GetField(delim, index);
}

int CNewConvertXML::GetFieldCount(wchar_t delim) const
{
    return CMabString(m_strText).GetFieldCount(delim);
}

CString CNewConvertXML::FirstField(wchar_t delim)
{
    // Starts the field walk at field 0; NextField gives the field at m_nFieldPos and then advances
    // it, so the call after this gives field 1.
    m_nFieldPos = 0;
    return NextField(delim);
}

CString CNewConvertXML::NextField(wchar_t delim)
{
    return GetField(delim, m_nFieldPos++);
}

BOOL CNewConvertXML::IsAlpha(wchar_t ch)
{
    return std::iswalpha(wint_t(ch)) ? TRUE : FALSE;
}

// Text conversion

CString CNewConvertXML::XmlizeString(const CString& text)
{
    // Each of the five markup characters becomes its entity, so "a<b" gives "a&lt;b"; an existing
    // entity is escaped again, since its "&" becomes "&amp;".
    std::wstring out;
    out.reserve(size_t(text.GetLength()) + 16);
    for (wchar_t c : text.str())
    {
        switch (c)
        {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'\'':
            out += L"&apos;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        default:
            out += c;
        }
    }
    return CString(std::move(out));
}

CString CNewConvertXML::UnXmlizeString(const CString& text)
{
    const std::wstring& s = text.str();
    // Text without "&" holds no reference and is returned as it is.
    if (s.find(L'&') == std::wstring::npos)
        return text;
    static const struct
    {
        const wchar_t* name;
        wchar_t ch;
    } named[] = {{L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&apos;", L'\''}, {L"&quot;", L'"'}};
    std::wstring out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();)
    {
        if (s[i] != L'&')
        {
            out += s[i++];
            continue;
        }
        bool done = false;
        for (const auto& n : named)
        {
            const size_t len = std::wcslen(n.name);
            if (s.compare(i, len, n.name) == 0)
            {
                out += n.ch;
                i += len;
                done = true;
                break;
            }
        }
        // Numeric references span at most ten characters from "&" to ";" and must hold a number
        // from 1 to 0x10FFFF outside the surrogate range: "&#65;" and "&#x41;" both give "A".
        // Anything else is not a reference; its "&" is copied and the scan goes on at the next
        // character.
        if (!done && i + 3 < s.size() && s[i + 1] == L'#')
        {
            const size_t semi = s.find(L';', i + 2);
            if (semi != std::wstring::npos && semi - i <= 10)
            {
                const bool hex = s[i + 2] == L'x' || s[i + 2] == L'X';
                const std::wstring digits = s.substr(i + (hex ? 3 : 2), semi - i - (hex ? 3 : 2));
                wchar_t* end = nullptr;
                const unsigned long v =
                    digits.empty() ? 0 : std::wcstoul(digits.c_str(), &end, hex ? 16 : 10);
                // The digits must be used up entirely, so "&#6a;" stays as literal text.
                if (!digits.empty() && end && *end == 0 && v > 0 && v <= 0x10FFFF &&
                    (v < 0xD800 || v > 0xDFFF))
                {
                    out += wchar_t(v);
                    i = semi + 1;
                    done = true;
                }
            }
        }
        if (!done)
            out += s[i++];
    }
    return CString(std::move(out));
}

int CNewConvertXML::FindQuote(const CString& text, int start) const
{
    const int len = text.GetLength();
    // Gives the first index from start of either quote character, or -1; a negative start counts
    // from 0.
    for (int i = std::max(0, start); i < len; ++i)
        if (text[i] == m_chQuote || text[i] == m_chApos)
            return i;
    return -1;
}

// Reading

BOOL CNewConvertXML::XMLRead(CFile* pFile, const CString& wanted)
{
    if (!pFile)
        return FALSE;
    m_strName = wanted;
    m_bEndOfInput = FALSE;
    const std::string want = wanted.ToUtf8();
    CUnitReader reader(pFile);
    // With warnings off, both flags start as already shown.
    reader.warnedTerminator = reader.warnedIncomplete = !m_bShowWarnings;
    std::string unit;
    bool have = reader.Next(unit);
    // A leading prolog of declarations, processing instructions and comments is passed over.
    while (have && unit.size() > 1 && (unit[1] == '?' || unit[1] == '!'))
        have = reader.Next(unit);
    for (;; have = reader.Next(unit))
    {
        if (!have)
        {
            m_bEndOfInput = TRUE;
            // The reader reads ahead in blocks, so the file is moved back to the end of the last
            // unit taken.
            pFile->Seek(LONGLONG(reader.Position()), CFile::begin);
            return FALSE;
        }
        if (unit.size() < 2 || unit[0] != '<' || unit[1] == '/' || unit[1] == '!' || unit[1] == '?')
            continue;
        if (want.empty() || TagName(unit) == want)
            break;
    }
    ParseBlock(unit, reader, 0);
    // Tells callers that read element after element whether anything is left.
    m_bEndOfInput = reader.AtEnd();
    pFile->Seek(LONGLONG(reader.Position()), CFile::begin);
    return !m_strName.IsEmpty();
}

void CNewConvertXML::ParseBlock(const std::string& lineIn, CUnitReader& reader, int depth)
{
    // The node is cleared first; on any early return its name stays empty, which is what tells the
    // caller to discard it.
    ResetContents();
    m_strName.Empty();
    // Empty input becomes a blank, so line[0] is always valid and the element comes out unnamed.
    const std::string line = lineIn.empty() ? std::string(" ") : lineIn;
    if (line[0] != '<')
        return;
    std::string name = TagName(line);
    // An end tag where an element should start is warned about and gives no element.
    if (!name.empty() && name[0] == '/')
    {
        Warn(reader.warnedTerminator, TerminatorWarning() + FromUtf8(name.substr(1)));
        return;
    }
    m_strName = FromUtf8(name);
    if (line.back() != '>')
        Warn(reader.warnedIncomplete, IncompleteWarning());
    // For "<a x='1'/>" (10 characters) end drops to 9 for the ">" and to 8 for the "/", so the
    // attributes end before "/>".
    size_t end = line.size();
    if (line.back() == '>')
        --end;
    bool empty = false;
    if (end > 1 && line[end - 1] == '/')
    {
        empty = true;
        --end;
    }
    // Attributes: name = "value" or name = 'value'.
    size_t p = 1 + name.size();
    while (p < end)
    {
        while (p < end && IsSpace(line[p]))
            ++p;
        const size_t nameStart = p;
        while (p < end && line[p] != '=' && !IsSpace(line[p]))
            ++p;
        const std::string attrName = line.substr(nameStart, p - nameStart);
        while (p < end && IsSpace(line[p]))
            ++p;
        // A name with no "=" after it is dropped; a lone character that forms no name is stepped
        // over so the loop always advances.
        if (p >= end || line[p] != '=')
        {
            if (p == nameStart)
                ++p; // a stray character is passed over
            continue;
        }
        ++p;
        while (p < end && IsSpace(line[p]))
            ++p;
        std::string value;
        if (p < end && (line[p] == '"' || line[p] == '\''))
        {
            const char q = line[p];
            const size_t close = line.find(q, p + 1);
            const size_t stop = close == std::string::npos || close > end ? end : close;
            value = line.substr(p + 1, stop - p - 1);
            p = stop + 1;
        }
        else
        {
            const size_t start = p;
            while (p < end && !IsSpace(line[p]))
                ++p;
            value = line.substr(start, p - start);
        }
        if (!attrName.empty())
            SetAttr(FromUtf8(attrName), UnXmlizeString(FromUtf8(value)));
    }
    // A self-closing or unfinished start tag has no content to read.
    if (empty || line.back() != '>')
        return;
    // Content, up to the matching end tag or the end of the input.
    const std::string endTag = "</" + name;
    std::string text;
    std::string unit;
    while (reader.Next(unit))
    {
        if (unit.empty())
            continue;
        if (unit[0] != '<')
        {
            // Text runs on either side of children are joined into one text.
            text += unit;
            continue;
        }
        if (unit.compare(0, endTag.size(), endTag) == 0)
        {
            size_t k = endTag.size();
            while (k < unit.size() && IsSpace(unit[k]))
                ++k;
            if (k < unit.size() && unit[k] == '>')
                break;
        }
        if (unit.size() > 1 && (unit[1] == '!' || unit[1] == '?'))
        {
            // CDATA content is escaped here so the final UnXmlizeString gives it back literally:
            // "<![CDATA[a<b]]>" becomes "a&lt;b" and then "a<b"; 12 is the 9-character opening
            // plus the 3-character closing.
            if (unit.compare(0, 9, "<![CDATA[") == 0 && unit.size() >= 12)
                text += XmlizeString(FromUtf8(unit.substr(9, unit.size() - 12))).ToUtf8();
            continue;
        }
        // A stray end tag is warned about and passed over instead of closing this element.
        if (unit.size() > 1 && unit[1] == '/')
        {
            Warn(reader.warnedTerminator, TerminatorWarning() + FromUtf8(TagName(unit).substr(1)));
            continue;
        }
        // kMaxDepth bounds the recursion; the passed-over element's start and end tags are counted
        // until they balance, and self-closing tags leave the count unchanged.
        if (depth + 1 >= kMaxDepth)
        {
            // Too deep: the element is passed over with its content.
            if (unit.size() >= 2 && unit[unit.size() - 2] == '/')
                continue;
            const std::string skipName = TagName(unit);
            int open = 1;
            while (open > 0 && reader.Next(unit))
            {
                if (unit.size() < 2 || unit[0] != '<' || unit[1] == '!' || unit[1] == '?')
                    continue;
                if (unit[1] == '/')
                    --open;
                else if (unit[unit.size() - 2] != '/')
                    ++open;
            }
            continue;
        }
        auto* child = new CNewConvertXML;
        child->ParseBlock(unit, reader, depth + 1);
        // A child that ended up unnamed (a stray end tag, empty input) is deleted instead of
        // added.
        if (child->m_strName.IsEmpty())
            delete child;
        else
            AddChild(child);
    }
    // The text is trimmed before unescaping, so blanks written as references survive.
    CString t = FromUtf8(text);
    t.Trim();
    m_strText = UnXmlizeString(t);
}

// Writing

void CNewConvertXML::WriteTo(std::string& out, int indent, int level) const
{
    // A negative indent writes no padding; otherwise each line gets 2*(indent+level) spaces, so
    // indent 1 at level 2 gives 6.
    const std::string pad = indent >= 0 ? std::string(size_t(2 * (indent + level)), ' ') : std::string();
    out += pad;
    out += '<';
    out += m_strName.ToUtf8();
    for (POSITION pos = m_attributes.GetHeadPosition(); pos;)
    {
        const CAttribute* a = m_attributes.GetNext(pos);
        CString v = a->m_strValue;
        // Values are trimmed, escaped and always put in double quotes.
        v.Trim();
        out += ' ';
        out += a->m_strName.ToUtf8();
        out += "=\"";
        out += XmlizeString(v).ToUtf8();
        out += '"';
    }
    // An element with neither children nor text is written self-closing.
    if (m_children.IsEmpty() && m_strText.IsEmpty())
    {
        out += "/>\n";
        return;
    }
    if (m_strText.IsEmpty())
        out += ">\n";
    else
    {
        out += '>';
        out += XmlizeString(m_strText).ToUtf8();
        // Text follows the ">" directly and gets a line break when it lacks one, so the end tag
        // starts on its own line; reading trims that break again.
        if (m_strText[m_strText.GetLength() - 1] != L'\n')
            out += '\n';
    }
    for (POSITION pos = m_children.GetHeadPosition(); pos;)
        m_children.GetNext(pos)->WriteTo(out, indent, indent >= 0 ? level + 1 : 0);
    out += pad;
    out += "</";
    out += m_strName.ToUtf8();
    out += ">\n";
}

std::string CNewConvertXML::ToXmlText(int indent) const
{
    std::string out;
    // Any negative indent is passed on as -1.
    WriteTo(out, indent < 0 ? -1 : indent, 0);
    return out;
}

void CNewConvertXML::XMLWrite(CFile* pFile, int indent)
{
    if (!pFile)
        return;
    const std::string text = ToXmlText(indent);
    // CFile::Write reports failure by throwing; WriteFile catches it.
    pFile->Write(text.data(), UINT(text.size()));
}

// Files

namespace
{
BOOL AskPath(BOOL bOpen, CString& path)
{
    AfxModalRequest r;
    r.kind = AfxModalKind::FileDialog;
    r.bOpenFileDialog = bOpen;
    r.strDefExt = L"xml";
    r.strFilter = L"XML Files (*.xml)|*.xml|All Files (*.*)|*.*||";
    int result = IDCANCEL;
    // False when the hook does not handle the request, the dialog is cancelled or no path comes
    // back.
    if (!AfxCallModalHook(r, result) || result != IDOK || r.paths.empty())
        return FALSE;
    path = r.paths.front();
    return TRUE;
}
} // namespace

BOOL CNewConvertXML::Open()
{
    CString path;
    if (!AskPath(TRUE, path) || !XMLReadDOM(path))
        return FALSE;
    // The path is kept only after a successful read.
    m_strPath = path;
    return TRUE;
}

BOOL CNewConvertXML::WriteFile(const CString& path)
{
    CFile file;
    // modeCreate empties an existing file before it is written.
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    try
    {
        // Saved files carry no indentation.
        XMLWrite(&file, -1);
        file.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
    m_strPath = path;
    return TRUE;
}

BOOL CNewConvertXML::SaveAs()
{
    CString path;
    return AskPath(FALSE, path) && WriteFile(path);
}

BOOL CNewConvertXML::Save()
{
    // A node never loaded or saved asks for a path first.
    return m_strPath.IsEmpty() ? SaveAs() : WriteFile(m_strPath);
}

BOOL CNewConvertXML::Load(const CString& path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return FALSE;
    try
    {
        // On a DOM failure the element reader takes the file from its start, and the file
        // exceptions it throws end the load with FALSE.
        const BOOL ok = XMLRead(&file);
        if (ok)
            m_strPath = path;
        return ok;
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
}

BOOL CNewConvertXML::XMLReadDOM(const CString& path)
{
    // The DOM first; a file it cannot parse is read by the element reader, which mends what it can.
    CXmlDocument doc;
    // The node is cleared only once the DOM has loaded; a root that is not an element also falls
    // through to the element reader.
    if (doc.Load(path))
    {
        ResetContents();
        if (LoadNode(doc.GetRoot(), 0))
        {
            m_strPath = path;
            return TRUE;
        }
    }
    return Load(path);
}

BOOL CNewConvertXML::LoadXML(const CString& text, const CString& name)
{
    CXmlDocument doc;
    if (!doc.LoadXml(text))
        return FALSE;
    CXmlNode node = doc.GetRoot();
    if (!name.IsEmpty())
    {
        node = CXmlNode();
        // The first element in document order whose local name matches is used, so namespace
        // prefixes do not matter.
        for (const CXmlNode& n : doc.SelectNodes(L"//*"))
            if (n.GetLocalName() == name)
            {
                node = n;
                break;
            }
        if (node.IsNull())
            return FALSE;
    }
    ResetContents();
    return LoadNode(node, 0);
}

BOOL CNewConvertXML::LoadXML(const CXmlNode& node)
{
    ResetContents();
    return LoadNode(node, 0);
}

BOOL CNewConvertXML::LoadNode(const CXmlNode& node, int depth)
{
    if (node.IsNull() || node.GetType() != CXmlNode::XML_ELEMENT)
        return FALSE;
    m_strName = node.GetLocalName();
    // Attribute names drop any namespace prefix, and a repeated local name overwrites the earlier
    // value.
    for (const CXmlNode& a : node.GetAttributes())
        SetAttr(a.GetLocalName(), a.GetText());
    CString text;
    for (CXmlNode c = node.GetFirstChild(); !c.IsNull(); c = c.GetNextSibling())
    {
        const CXmlNode::Type type = c.GetType();
        // Text and CDATA children are joined; comments and processing instructions are ignored.
        // The DOM has already resolved references, so no unescaping follows.
        if (type == CXmlNode::XML_TEXT || type == CXmlNode::XML_CDATA)
            text += c.GetText();
        else if (type == CXmlNode::XML_ELEMENT && depth + 1 < kMaxDepth)
        {
            auto* child = new CNewConvertXML;
            child->LoadNode(c, depth + 1);
            AddChild(child);
        }
    }
    text.Trim();
    m_strText = text;
    return TRUE;
}

// Splits on character 30 into records and each record on character 28 into name and value; record
// 0 is skipped. Existing attributes stay, and a repeated name is overwritten.
void CNewConvertXML::LoadQuickBooks(const CString& text)
{
    CMabString s(text);
    const int n = s.GetFieldCount(wchar_t(30));
    for (int i = 1; i < n; ++i)
    {
        CMabString record(s.GetField(wchar_t(30), i));
        SetAttr(record.GetField(wchar_t(28), 0), record.GetField(wchar_t(28), 1));
    }
}

void CNewConvertXML::Serialize(CArchive& ar)
{
    SerializeDepth(ar, 0);
}

void CNewConvertXML::SerializeDepth(CArchive& ar, int depth)
{
    if (ar.IsStoring())
    {
        // Stored layout: name, text, attribute count and name/value pairs, then child count and
        // each child the same way, recursively.
        ar << m_strName << m_strText;
        ar.WriteCount(m_attributes.GetCount());
        for (POSITION pos = m_attributes.GetHeadPosition(); pos;)
        {
            const CAttribute* a = m_attributes.GetNext(pos);
            ar << a->m_strName << a->m_strValue;
        }
        ar.WriteCount(m_children.GetCount());
        for (POSITION pos = m_children.GetHeadPosition(); pos;)
            m_children.GetNext(pos)->SerializeDepth(ar, depth + 1);
        return;
    }
    // A nesting deeper than kMaxDepth stops the load with an archive exception instead of
    // recursing further.
    if (depth >= kMaxDepth)
        AfxThrowArchiveException(CArchiveException::badIndex);
    ResetContents();
    ar >> m_strName >> m_strText;
    const DWORD_PTR nAttrs = ar.ReadCount(2);
    for (DWORD_PTR i = 0; i < nAttrs; ++i)
    {
        CString name, value;
        ar >> name >> value;
        m_attributes.AddTail(new CAttribute(name, value));
    }
    const DWORD_PTR nChildren = ar.ReadCount(6);
    for (DWORD_PTR i = 0; i < nChildren; ++i)
    {
        auto* child = new CNewConvertXML;
        // The child is attached before it is read, so a load that throws leaves it owned by the
        // tree; the "Unknown" name AddChild sets is then overwritten by the stored one.
        AddChild(child);
        child->SerializeDepth(ar, depth + 1);
    }
}
