/*
 * Builds the "Edit" control class on Qt: plain edits become a QLineEdit and ES_MULTILINE edits a
 * QPlainTextEdit. Registering the class during static initialization hooks creation, text get and
 * set, change notification and the message procedure into the control framework. EditProc turns
 * edit and clipboard messages into calls on whichever of the two widgets it has, and returns FALSE
 * for any other message. CEdit's methods send those messages, so their results come from EditProc.
 * SetEditText and GetEditText share a widget property that records whether multiline text used
 * "\r\n" line breaks.
 */
#include "mfc/EditCtl.h"

#include "mfc/ControlsPrivate.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>

using namespace ControlPriv;

namespace
{
// A read-only edit shows the face colour behind its text, as the system's edits do, so that nobody
// types into it expecting the text to be taken.
void SetReadOnlyLook(QWidget* w, bool bReadOnly)
{
    // Read-only copies the window colour into the text background. Writable restores the
    // application's base colour for this widget, undoing an earlier read-only look.
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, bReadOnly ? palette.color(QPalette::Window)
                                               : QApplication::palette(w).color(QPalette::Base));
    w->setPalette(palette);
}

QWidget* CreateEdit(const CString& strText, DWORD dwStyle, QWidget* pParent)
{
    const QString text = ToQt(strText);
    if (dwStyle & ES_MULTILINE)
    {
        auto* edit = new QPlainTextEdit(text, pParent);
        edit->setReadOnly(dwStyle & ES_READONLY);
        if (dwStyle & ES_READONLY)
            SetReadOnlyLook(edit, true);
        return edit;
    }
    auto* edit = new QLineEdit(text, pParent);
    edit->setReadOnly(dwStyle & ES_READONLY);
    if (dwStyle & ES_READONLY)
        SetReadOnlyLook(edit, true);
    if (dwStyle & ES_PASSWORD)
        edit->setEchoMode(QLineEdit::Password);
    // ES_RIGHT is checked first, so it wins when ES_CENTER is also set. Password echo and
    // alignment apply only to single-line edits.
    if (dwStyle & ES_RIGHT)
        edit->setAlignment(Qt::AlignRight);
    else if (dwStyle & ES_CENTER)
        edit->setAlignment(Qt::AlignHCenter);
    return edit;
}

BOOL EditProc(HWND, QWidget* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // For an edit widget exactly one of these casts succeeds. For any other widget both are null,
    // and the handled messages succeed without effect.
    auto* line = qobject_cast<QLineEdit*>(w);
    auto* plain = qobject_cast<QPlainTextEdit*>(w);
    switch (message)
    {
    case EM_SETSEL:
    {
        // A start of -1 removes the selection, and an end of -1 or past the text means its end.
        // For example, on "hello" with (1, -1), s=1 and e=5, so setSelection(1, 4) selects "ello".
        // A reversed pair such as (4, 1) selects the same span as (1, 4).
        const int start = int(wParam);
        const int end = int(lParam);
        if (line)
        {
            const int len = int(line->text().size());
            if (start < 0)
                line->deselect();
            else
            {
                const int s = std::min(start, len);
                const int e = (end < 0 || end > len) ? len : end;
                line->setSelection(std::min(s, e), std::abs(e - s));
            }
        }
        else if (plain)
        {
            QTextCursor c = plain->textCursor();
            const int len = int(plain->toPlainText().size());
            // In a multiline edit a negative start collapses the selection to the caret instead of
            // keeping it.
            const int s = start < 0 ? c.position() : std::min(start, len);
            const int e = (start < 0) ? s : ((end < 0 || end > len) ? len : end);
            c.setPosition(s);
            c.setPosition(e, QTextCursor::KeepAnchor);
            plain->setTextCursor(c);
        }
        *pResult = 0;
        return TRUE;
    }
    case EM_GETSEL:
    {
        int s = 0;
        int e = 0;
        if (line)
        {
            // Without a selection, both ends report the caret position.
            s = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            e = line->hasSelectedText() ? s + int(line->selectedText().size()) : s;
        }
        else if (plain)
        {
            const QTextCursor c = plain->textCursor();
            s = c.selectionStart();
            e = c.selectionEnd();
        }
        // A non-null wParam or lParam points to a DWORD that receives the start or end. The packed
        // result keeps only 16 bits of each.
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = DWORD(s);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = DWORD(e);
        *pResult = MAKELRESULT(s, e);
        return TRUE;
    }
    case EM_REPLACESEL:
    {
        // lParam is a wide string, and the inserted text replaces the selection, if any, at the
        // caret.
        const QString text = ToQt(reinterpret_cast<LPCWSTR>(lParam));
        if (line)
            line->insert(text);
        else if (plain)
            plain->insertPlainText(text);
        *pResult = 0;
        return TRUE;
    }
    case EM_LIMITTEXT:
        // A limit of zero or above 32767 becomes 32767. Multiline edits accept the message but
        // keep no limit.
        if (line)
            line->setMaxLength(wParam == 0 || wParam > 32767 ? 32767 : int(wParam));
        *pResult = 0;
        return TRUE;
    case EM_GETMODIFY:
        *pResult = line ? LRESULT(line->isModified()) : plain ? LRESULT(plain->document()->isModified()) : 0;
        return TRUE;
    case EM_SETMODIFY:
        if (line)
            line->setModified(wParam != 0);
        else if (plain)
            plain->document()->setModified(wParam != 0);
        *pResult = 0;
        return TRUE;
    case EM_CANUNDO:
        *pResult = line    ? LRESULT(line->isUndoAvailable())
                   : plain ? LRESULT(plain->document()->isUndoAvailable())
                           : 0;
        return TRUE;
    case EM_UNDO:
    case WM_UNDO:
        *pResult = FALSE;
        // The result is TRUE only when there was an undo step to take.
        if (line && line->isUndoAvailable())
        {
            line->undo();
            *pResult = TRUE;
        }
        else if (plain && plain->document()->isUndoAvailable())
        {
            plain->undo();
            *pResult = TRUE;
        }
        return TRUE;
    case EM_EMPTYUNDOBUFFER:
        if (line)
        {
            // A new text forgets the history; the flag, caret and selection are put back.
            const bool modified = line->isModified();
            const int start = line->selectionStart();
            const int length = int(line->selectedText().size());
            const int caret = line->cursorPosition();
            line->setText(line->text());
            line->setModified(modified);
            // The selection is set back so the caret stays on the end it was on. For example,
            // start 2, length 3 and caret 2 gives setSelection(5, -3), which leaves the caret at
            // 2.
            if (start >= 0 && length > 0)
                line->setSelection(caret == start ? start + length : start,
                                   caret == start ? -length : length);
            else
                line->setCursorPosition(caret);
        }
        else if (plain)
            plain->document()->clearUndoRedoStacks();
        *pResult = 0;
        return TRUE;
    case EM_POSFROMCHAR:
    {
        *pResult = -1;
        // Only single-line edits answer. Other edits, and indexes below 0 or past the text, give
        // -1. An index equal to the length gives the position after the last character.
        if (!line)
            return TRUE;
        const QString text = line->text();
        const int n = int(wParam);
        if (n < 0 || n > text.size())
            return TRUE;
        // The text's left edge inside the frame, then the advance of the characters before.
        const QRect cr = line->contentsRect();
        const QMargins m = line->textMargins();
        const QFontMetrics fm(line->font());
        const int x = cr.left() + m.left() + 2 + fm.horizontalAdvance(text.left(n));
        // The text is taken as vertically centred in the contents rectangle, and never placed
        // above its top.
        const int y = cr.top() + m.top() + std::max(0, (cr.height() - fm.height()) / 2);
        *pResult = MAKELRESULT(WORD(x), WORD(y));
        return TRUE;
    }
    case EM_CHARFROMPOS:
    {
        *pResult = 0;
        if (!line)
            return TRUE;
        const QString text = line->text();
        // Only x is used, and y is ignored. The loop keeps the index whose left edge lies nearest
        // x; on a tie the lower index stays, since only a strictly nearer edge replaces it.
        const int x = GET_X_LPARAM(lParam);
        const QFontMetrics fm(line->font());
        const int left = line->contentsRect().left() + line->textMargins().left() + 2;
        int best = 0;
        for (int i = 0; i <= text.size(); ++i)
            if (std::abs(left + fm.horizontalAdvance(text.left(i)) - x) <
                std::abs(left + fm.horizontalAdvance(text.left(best)) - x))
                best = i;
        *pResult = best;
        return TRUE;
    }
    case WM_CUT:
        if (line)
            line->cut();
        else if (plain)
            plain->cut();
        *pResult = 0;
        return TRUE;
    case WM_COPY:
        if (line)
            line->copy();
        else if (plain)
            plain->copy();
        *pResult = 0;
        return TRUE;
    case WM_PASTE:
        if (line)
            line->paste();
        else if (plain)
            plain->paste();
        *pResult = 0;
        return TRUE;
    case WM_CLEAR:
        // Only single-line edits act. The selection is deleted, or, with none, the character right
        // of the caret.
        if (line)
            line->del();
        *pResult = 0;
        return TRUE;
    case EM_SETREADONLY:
        if (line)
            line->setReadOnly(wParam != 0);
        else if (plain)
            plain->setReadOnly(wParam != 0);
        // The look follows the flag for both kinds of edit, and the result is TRUE whether or not
        // the widget was an edit.
        if (line || plain)
            SetReadOnlyLook(w, wParam != 0);
        *pResult = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}

void ConnectEdit(HWND hWnd, QWidget* pWidget)
{
    // Every text change, including one made by SetEditText, sends EN_CHANGE to the parent.
    if (auto* line = qobject_cast<QLineEdit*>(pWidget))
        QObject::connect(line, &QLineEdit::textChanged, line, [hWnd] { AfxNotifyParent(hWnd, EN_CHANGE); });
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(pWidget))
        QObject::connect(plain, &QPlainTextEdit::textChanged, plain,
                         [hWnd] { AfxNotifyParent(hWnd, EN_CHANGE); });
}

void SetEditText(QWidget* pWidget, const CString& strText)
{
    if (auto* line = qobject_cast<QLineEdit*>(pWidget))
        line->setText(ToQt(strText));
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(pWidget))
    {
        // Lines broken with "\r\n" come back so, with the lines typed since: the text read equals
        // the text given.
        QString text = ToQt(strText);
        // The flag records whether the given text had any "\r\n". For example, "a\r\nb" is shown
        // as "a\nb" and read back as "a\r\nb", with any line typed later also ending in "\r\n".
        plain->setProperty("qyrCrLf", text.contains(QStringLiteral("\r\n")));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        plain->setPlainText(text);
    }
}

// Returns FALSE and leaves rText unchanged for a widget that is neither kind of edit.
BOOL GetEditText(const QWidget* pWidget, CString& rText)
{
    if (auto* line = qobject_cast<const QLineEdit*>(pWidget))
        rText = FromQt(line->text());
    else if (auto* plain = qobject_cast<const QPlainTextEdit*>(pWidget))
    {
        QString text = plain->toPlainText();
        if (plain->property("qyrCrLf").toBool())
            text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        rText = FromQt(text);
    }
    else
        return FALSE;
    return TRUE;
}

AFX_CONTROL_CLASS EditClass()
{
    AFX_CONTROL_CLASS cls;
    cls.strClassName = L"Edit";
    cls.styleWords = {
        {L"ES_LEFT", ES_LEFT},
        {L"ES_CENTER", ES_CENTER},
        {L"ES_RIGHT", ES_RIGHT},
        {L"ES_MULTILINE", ES_MULTILINE},
        {L"ES_UPPERCASE", ES_UPPERCASE},
        {L"ES_LOWERCASE", ES_LOWERCASE},
        {L"ES_PASSWORD", ES_PASSWORD},
        {L"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
        {L"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
        {L"ES_NOHIDESEL", ES_NOHIDESEL},
        {L"ES_READONLY", ES_READONLY},
        {L"ES_WANTRETURN", ES_WANTRETURN},
        {L"ES_NUMBER", ES_NUMBER},
    };
    // A resource EDITTEXT item gets these styles besides those it names.
    cls.keywordStyles = {{L"EDITTEXT", ES_LEFT | WS_BORDER | WS_TABSTOP}};
    cls.pfnCreate = CreateEdit;
    cls.pfnConnect = ConnectEdit;
    cls.pfnWindowProc = EditProc;
    cls.pfnSetText = SetEditText;
    cls.pfnGetText = GetEditText;
    cls.pfnNewObject = &AfxNewControlObject<CEdit>;
    return cls;
}

// The call runs during static initialization; the value is kept only so that the call is made.
[[maybe_unused]] const BOOL g_bEditCtlRegistered = AfxRegisterControlClass(EditClass());
} // namespace

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL)
{
    // The third argument is ignored; start and end go to EditProc unchanged, with -1 as described
    // there.
    SendMessage(EM_SETSEL, WPARAM(nStartChar), nEndChar);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD s = 0;
    DWORD e = 0;
    ::SendMessageW(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    nStartChar = int(s);
    nEndChar = int(e);
}

CPoint CEdit::PosFromChar(UINT nChar) const
{
    const LRESULT r = Send(EM_POSFROMCHAR, WPARAM(nChar));
    if (r == -1)
        return CPoint(-1, -1);
    // Casting each word to short brings negative coordinates back, for example 0xFFFE gives -2.
    return CPoint(short(LOWORD(r)), short(HIWORD(r)));
}

int CEdit::CharFromPos(CPoint pt) const
{
    // Only the low word is read, so an index above 65535 is cut to 16 bits.
    return int(LOWORD(Send(EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y))));
}

void CEdit::ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo)
{
    // bCanUndo travels in wParam, which EditProc does not read for EM_REPLACESEL.
    SendMessage(EM_REPLACESEL, WPARAM(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
}
