/*
 * Dialogs that edit shape properties, plus a few plain settings. CFOPropEditDlg works over a list
 * of rows; each row has a property id, which also serves as its control id, and a row kind. It
 * keeps two parallel value vectors: m_first, as loaded from a shape, and m_values, as accepted by
 * OK. MakeAction turns the rows whose values differ into one property action. Calls run in order:
 * LoadFrom, then OnInitDialog, which shows m_first, then OnOK, which reads every row and runs the
 * key check, and finally IsModified or MakeAction. Choice lists and the key check that the program
 * sets are held in statics shared by every dialog.
 */
#include "figkit/FOPropEditDlgs.h"

#include "figkit/FOAction.h"
#include "figkit/FODataModel.h"
#include "figkit/FODrawShape.h"
#include "figkit/FOPDropDownColorPickerButton.h"
#include "figkit/FOPVisualProxy.h"
#include "figkit/FOPropertyList.h"
#include "mfc/Dc.h"
#include "mfc/EditCtl.h"
#include "mfc/StaticCtl.h"
#include "mfc/ButtonCtl.h"
#include "mfc/ComboBoxCtl.h"
#include "mfc/ListBoxCtl.h"
#include "mfc/ModalHook.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cwchar>
#include <memory>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QWidget>

namespace
{
// Bullet properties are unsigned like the alignments the format bar writes.
bool IsUnsignedProp(int nPropId)
{
    return nPropId == FO_PROP_TEXT_HALIGN || nPropId == FO_PROP_TEXT_VALIGN || nPropId == FO_PROP_BULLET_TYPE;
}

// Every number a row holds is made here, whether it is a default, loaded or read back, so a row's
// values carry the same value type on both sides of the m_values and m_first comparison.
FO_VALUE MakeNumber(int nPropId, int n)
{
    return IsUnsignedProp(nPropId) ? FO_VALUE::MakeDWord(DWORD(n)) : FO_VALUE::MakeInt(n);
}

int ValueInt(const FO_VALUE& v)
{
    // Colours and DWORDs are reinterpreted bit for bit as int. Any other type goes through
    // GetAsDouble and is rounded to the nearest whole number, with halves going away from zero, so
    // 2.5 becomes 3.
    switch (v.m_nValueType)
    {
    case FO_VALUE_INT:
        return v.m_nValue;
    case FO_VALUE_DWORD:
        return int(v.m_dwValue);
    case FO_VALUE_COLOR:
        return int(v.m_crValue);
    default:
        return int(std::lround(v.GetAsDouble()));
    }
}

COLORREF ValueColor(const FO_VALUE& v)
{
    // A DWORD is taken bit for bit as a colour; every other non-colour type goes through ValueInt.
    if (v.m_nValueType == FO_VALUE_COLOR)
        return v.m_crValue;
    if (v.m_nValueType == FO_VALUE_DWORD)
        return v.m_dwValue;
    return COLORREF(ValueInt(v));
}

// The name of a property in the messages.
CString LabelOf(int nPropId)
{
    switch (nPropId)
    {
    case FO_PROP_NAME:
        return L"Name";
    case FO_PROP_CAPTION:
        return L"Text";
    case FO_PROP_KEY1:
        return L"Key 1";
    case FO_PROP_KEY2:
        return L"Key 2";
    case FO_PROP_KEY3:
        return L"Key 3";
    case FO_PROP_FACE_NAME:
        return L"Font";
    case FO_PROP_POINT_SIZE:
        return L"Font size";
    case FO_PROP_FONT_COLOR:
        return L"Font colour";
    case FO_PROP_WEIGHT:
        return L"Font weight";
    case FO_PROP_LINE_WIDTH:
        return L"Line width";
    case FO_PROP_LINE_COLOR:
        return L"Line colour";
    case FO_PROP_START_ARROW:
        return L"Start arrow";
    case FO_PROP_END_ARROW:
        return L"End arrow";
    case FO_PROP_ARROW_SIZE:
        return L"Arrow size";
    case FO_PROP_FILL_COLOR:
        return L"Fill colour";
    case FO_PROP_BRUSH_TYPE:
        return L"Fill type";
    case FO_PROP_BULLET_COLOR:
        return L"Bullet colour";
    case FO_PROP_EVENT_TYPE:
        return L"Event type";
    case FO_PROP_CURSOR_TYPE:
        return L"Cursor";
    default:
    {
        // A shape's own property goes by the name its description gives it.
        if (const CString description = FOGetPropDescription(nPropId); !description.IsEmpty())
            return CFOPropHelpLine::LabelOf(description);
        // An id with neither a name here nor a description is shown by number, for example
        // "Property 5012".
        CString s;
        s.Format(L"Property %d", nPropId);
        return s;
    }
    }
}

// Reads a whole number; FALSE for anything else.
BOOL ParseInt(const CString& strText, int& n)
{
    // White space at either end is trimmed, and the remaining text must be the whole number: "12a"
    // and "1.5" are refused. A value outside int range is refused too, even where long is wider
    // than int.
    CString s = strText;
    s.Trim();
    if (s.IsEmpty())
        return FALSE;
    wchar_t* end = nullptr;
    errno = 0;
    const long v = std::wcstol(s.GetString(), &end, 10);
    if (!end || *end != L'\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return FALSE;
    n = int(v);
    return TRUE;
}

CString IntRangeMessage(const CString& strName, int nMin, int nMax)
{
    CString msg;
    msg.Format(L"%s: please enter a whole number between %d and %d.", strName.GetString(), nMin, nMax);
    return msg;
}

CString FromQt(const QString& s)
{
    return CString(s.toStdWString().c_str());
}

std::map<int, std::vector<FOPropChoice>>& ProgramChoices()
{
    // One table for the whole program, made on first use, so choices set through SetChoices are
    // seen by every dialog opened afterwards.
    static std::map<int, std::vector<FOPropChoice>> choices;
    return choices;
}

CFOPropEditDlg::KeyCheck& ProgramKeyCheck()
{
    // Null until the program sets a check; while it is null, CheckKeys accepts any keys.
    static CFOPropEditDlg::KeyCheck check = nullptr;
    return check;
}

// The brush types by what they fill with (the numbers are stored in the screen files).
std::vector<FOPropChoice> BrushChoices()
{
    std::vector<FOPropChoice> out = {{0, L"None"},
                                     {1, L"Solid"},
                                     {2, L"Horizontal hatch"},
                                     {3, L"Vertical hatch"},
                                     {4, L"Forward diagonal hatch"},
                                     {5, L"Backward diagonal hatch"},
                                     {6, L"Cross hatch"},
                                     {7, L"Diagonal cross hatch"}};
    static const wchar_t* const gradients[] = {L"Gradient top to bottom", L"Gradient left to right",
                                               L"Gradient corner to corner", L"Gradient from the centre"};
    static const wchar_t* const gradients2[] = {
        L"Shade bottom to top",           L"Shade top to bottom",           L"Shade left to right",
        L"Shade right to left",           L"Shade from the middle, up",     L"Shade corner to corner",
        L"Shade corner to corner 2",      L"Shade from the middle, across", L"Shade from the top left",
        L"Shade from the top right",      L"Shade from the bottom right",   L"Shade from the bottom left",
        L"Shade from the centre",         L"Shade from the centre 2",       L"Shade round the centre",
        L"Shade round the centre 2",      L"Shade from the top left 2",     L"Shade from the bottom left 2",
        L"Shade from the bottom right 2", L"Shade round the centre 3"};
    // Entries 8 to 68 follow the eight fixed ones. 34 and 68 have names of their own, 42 to 61
    // take the second name table in order, and the rest cycle through the four gradient names with
    // the number appended. For example, 9 gives "Gradient left to right (9)" and 38 gives
    // "Gradient corner to corner (38)".
    for (int n = 8; n <= 68; ++n)
    {
        CString name;
        if (n == 34)
            name = L"Pattern";
        else if (n == 68)
            name = L"Texture";
        else if (n >= 42 && n <= 61)
            name = gradients2[n - 42];
        else
            name.Format(L"%s (%d)", gradients[(n - 8) % 4], n);
        out.push_back({n, name});
    }
    return out;
}

// The combo box entry of a value, or -1.
int FindChoice(CComboBox& combo, int nValue)
{
    for (int i = 0; i < combo.GetCount(); ++i)
        if (int(combo.GetItemData(i)) == nValue)
            return i;
    return -1;
}

// Fills a drop-down with named choices and selects the value; a value the list does not name gets
// an entry of its own, so that a shape's value is shown and kept as it is.
void FillChoices(CComboBox& combo, const std::vector<FOPropChoice>& choices, int nValue)
{
    combo.ResetContent();
    for (const FOPropChoice& c : choices)
        combo.SetItemData(combo.AddString(c.strName), DWORD_PTR(c.nValue));
    int sel = FindChoice(combo, nValue);
    if (sel < 0)
    {
        CString text;
        text.Format(L"%d", nValue);
        // The extra entry shows the bare number and carries the value as item data, just as the
        // named entries do, so ChosenValue reads it back unchanged.
        sel = combo.AddString(text);
        combo.SetItemData(sel, DWORD_PTR(nValue));
    }
    combo.SetCurSel(sel);
}

// The value of a drop-down's chosen entry; FALSE when none is chosen.
BOOL ChosenValue(const CComboBox* combo, int& nValue)
{
    // A null combo box counts as having nothing chosen.
    const int sel = combo ? combo->GetCurSel() : -1;
    if (sel < 0)
        return FALSE;
    nValue = int(combo->GetItemData(sel));
    return TRUE;
}

// Tells what is wrong and puts the focus on the control that holds it.
void RefuseField(CWnd& dlg, int nId, const CString& strMessage)
{
    AfxMessageBox(strMessage, MB_ICONEXCLAMATION);
    if (CWnd* ctl = dlg.GetDlgItem(nId))
        ctl->SetFocus();
}

BOOL ReadIntField(CWnd& dlg, int nId, int nMin, int nMax, const CString& strName, int& n)
{
    CString text;
    dlg.GetDlgItemText(nId, text);
    // Both bounds are inclusive. On refusal, n may already hold the parsed out-of-range number,
    // the message names the range, and the focus moves to the field.
    if (ParseInt(text, n) && n >= nMin && n <= nMax)
        return TRUE;
    RefuseField(dlg, nId, IntRangeMessage(strName, nMin, nMax));
    return FALSE;
}

void SetIntField(CWnd& dlg, int nId, int n)
{
    CString s;
    s.Format(L"%d", n);
    dlg.SetDlgItemText(nId, s);
}
} // namespace

CFOPropEditDlg::CFOPropEditDlg(LPCWSTR lpszTemplate, std::vector<FOPropRow> rows, CWnd* pParent)
    : CDialog(lpszTemplate, pParent), m_rows(std::move(rows))
{
    // Each row starts with a value of the type its kind is read back as: an empty string, false,
    // black, or a zero made by MakeNumber. m_first and m_values thus hold one entry per row, in
    // row order, from the start.
    for (const FOPropRow& row : m_rows)
    {
        switch (row.nKind)
        {
        case FO_ROW_TEXT:
        case FO_ROW_NAME:
        case FO_ROW_FONT:
            m_first.push_back(FO_VALUE::MakeString(CString()));
            break;
        case FO_ROW_BOOL:
            m_first.push_back(FO_VALUE::MakeBool(FALSE));
            break;
        case FO_ROW_COLOR:
            m_first.push_back(FO_VALUE::MakeColor(0));
            break;
        default:
            m_first.push_back(MakeNumber(row.nPropId, 0));
            break;
        }
    }
    m_values = m_first;
}

CFOPropEditDlg::~CFOPropEditDlg() = default;

void CFOPropEditDlg::LoadFrom(const CFODrawShape* pShape)
{
    // m_absent is rebuilt on every load. When there is no shape, every row keeps its default and
    // every shape-own row is marked absent.
    m_absent.clear();
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        const FOPropRow& row = m_rows[i];
        FO_VALUE v;
        if (pShape && (row.nPropId == FO_PROP_TEXT_HALIGN || row.nPropId == FO_PROP_TEXT_VALIGN))
        {
            // An unset alignment is the one the shape draws with.
            m_first[i] = MakeNumber(row.nPropId, pShape->GetTextAlignment(row.nPropId));
            continue;
        }
        // A row whose property the shape does not hold keeps its default value. Only shape-own
        // rows are marked absent, which later greys them out and keeps OnOK from reading them.
        if (!pShape || !pShape->GetPropValue(v, row.nPropId))
        {
            if (row.bShapeOwn)
                m_absent.insert(row.nPropId);
            continue;
        }
        switch (row.nKind)
        {
        case FO_ROW_TEXT:
        case FO_ROW_NAME:
        case FO_ROW_FONT:
            m_first[i] = FO_VALUE::MakeString(v.GetAsString());
            break;
        case FO_ROW_BOOL:
            // A string counts as true when it is not empty; any other type counts as true when its
            // number is not zero.
            m_first[i] = FO_VALUE::MakeBool(v.m_nValueType == FO_VALUE_STRING ? !v.m_strValue.IsEmpty()
                                                                              : v.GetAsDouble() != 0.0);
            break;
        case FO_ROW_COLOR:
            m_first[i] = FO_VALUE::MakeColor(ValueColor(v));
            break;
        default:
            m_first[i] = MakeNumber(row.nPropId, ValueInt(v));
            break;
        }
    }
    // Properties the shape carries beyond the fixed rows are appended as shape-own rows when the
    // proxy gives them a non-empty description. Int values become INT rows checked against the
    // description's bounds, bools and colours get their own kinds, strings become text rows, and
    // other types are left out. The known check keeps a second LoadFrom with the same shape from
    // adding a row twice.
    if (m_bShapeProperties && pShape)
    {
        const CFOPropertyList& props = pShape->GetPropertyList();
        for (int i = 0; i < props.GetCount(); ++i)
        {
            const int id = props.GetAt(i)->GetPropId();
            FO_VALUE v;
            const bool known = std::any_of(m_rows.begin(), m_rows.end(),
                                           [id](const FOPropRow& row) { return row.nPropId == id; });
            FO_PROP_DESCRIPTION description{id, CString()};
            if (known || !FOFindPropDescription(id, description) || description.strDescription.IsEmpty() ||
                !pShape->GetPropValue(v, id))
                continue;
            FOPropRow row{id, FO_ROW_TEXT, 0, 0, true};
            if (v.m_nValueType == FO_VALUE_INT)
                row = {id, FO_ROW_INT, description.nMin, description.nMax, true};
            else if (v.m_nValueType == FO_VALUE_BOOL)
                row.nKind = FO_ROW_BOOL;
            else if (v.m_nValueType == FO_VALUE_COLOR)
                row.nKind = FO_ROW_COLOR;
            else if (v.m_nValueType != FO_VALUE_STRING)
                continue;
            m_rows.push_back(row);
            m_first.push_back(v);
        }
    }
    // Copying at the end means a freshly loaded dialog reports no change until OnOK accepts edited
    // values.
    m_values = m_first;
}

const FO_VALUE* CFOPropEditDlg::GetValue(int nPropId) const
{
    // Returns the accepted value of the first row with this id, or null when no row has it. The
    // pointer points into m_values and is valid until m_values is next assigned.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].nPropId == nPropId)
            return &m_values[i];
    return nullptr;
}

BOOL CFOPropEditDlg::IsModified() const
{
    return m_values != m_first;
}

CFOPropAction* CFOPropEditDlg::MakeAction(CFODataModel* pModel, const FOPContainer& shapes) const
{
    // Returns null when there is no model, no shape or no entry; otherwise the caller takes
    // ownership of the new action.
    if (!pModel || shapes.Count() == 0)
        return nullptr;
    std::unique_ptr<CFOPropAction> action(pModel->GetShapesPropAction());
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        // Only rows whose accepted value differs from the loaded one become entries. Absent rows
        // keep their loaded value in OnOK, so they are skipped here.
        if (m_values[i] == m_first[i])
            continue;
        if (!m_rows[i].bShapeOwn)
        {
            action->AddEntry(m_rows[i].nPropId, m_values[i], shapes);
            continue;
        }
        // A shape-own row is applied one shape at a time, and only to shapes that already hold the
        // property, so a shape without it is not given one.
        FO_VALUE held;
        for (CFODrawShape* shape : shapes)
            if (shape->GetPropValue(held, m_rows[i].nPropId))
                action->AddEntry(m_rows[i].nPropId, m_values[i], shape);
    }
    if (action->GetEntryCount() == 0)
        return nullptr;
    return action.release();
}

std::vector<FOPropChoice> CFOPropEditDlg::ChoicesOf(int nPropId)
{
    // A list set by the program replaces the built-in list for that id. An id with neither kind of
    // list gets an empty list, so FillChoices shows only the current value, as a number.
    const auto& program = ProgramChoices();
    if (auto it = program.find(nPropId); it != program.end())
        return it->second;
    switch (nPropId)
    {
    case FO_PROP_TEXT_HALIGN:
        return {{0, L"Left"}, {1, L"Centre"}, {2, L"Right"}};
    case FO_PROP_TEXT_VALIGN:
        return {{0, L"Top"}, {1, L"Middle"}, {2, L"Bottom"}};
    case FO_PROP_PEN_STYLE:
        return {{0, L"None"}, {1, L"Solid"},    {2, L"Dash"},
                {3, L"Dot"},  {4, L"Dash Dot"}, {5, L"Dash Dot Dot"}};
    case FO_PROP_START_ARROW:
    case FO_PROP_END_ARROW:
        return {{0, L"None"}, {1, L"Triangle"}, {3, L"Long arrow"}};
    case FO_PROP_BULLET_TYPE:
        return {{0, L"None"}, {1, L"Bullet"}, {2, L"Square"}, {3, L"Arrow"}, {4, L"Number"}};
    case FO_PROP_WEIGHT:
        return {{100, L"Thin"},   {200, L"Extra Light"}, {300, L"Light"},
                {400, L"Normal"}, {500, L"Medium"},      {600, L"Semi Bold"},
                {700, L"Bold"},   {800, L"Extra Bold"},  {900, L"Black"}};
    case FO_PROP_BRUSH_TYPE:
        return BrushChoices();
    default:
        return {};
    }
}

void CFOPropEditDlg::AddShapeRowControls()
{
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    // Runs only for dialogs that show a shape's own properties, and needs the OK button, whose top
    // edge is where the first new row goes.
    if (!m_bShapeProperties || !ok)
        return;
    // The new rows and the help line go where the buttons were; the buttons and the dialog move down.
    CRect rcOk;
    ok->GetWindowRect(&rcOk);
    ScreenToClient(&rcOk);
    // A 15-unit rectangle mapped to pixels gives the row pitch in the dialog's own font.
    CRect step(0, 0, 0, 15);
    MapDialogRect(&step);
    int y = rcOk.top;
    std::vector<int> ids;
    for (const FOPropRow& row : m_rows)
    {
        ids.push_back(row.nPropId);
        // Every row's id goes to the help line, but controls are made only for shape-own rows that
        // the template lacks. Each control gets the property id as its control id, so the later
        // code finds it by id.
        if (!row.bShapeOwn || GetDlgItem(row.nPropId))
            continue;
        CRect label(8, 0, 86, 10), field(88, 0, 394, 12);
        MapDialogRect(&label);
        MapDialogRect(&field);
        label.OffsetRect(0, y + 2);
        field.OffsetRect(0, y);
        const CString description = FOGetPropDescription(row.nPropId);
        auto text = std::make_unique<CStatic>();
        // Bool rows get no separate label, because the check box carries the text itself.
        if (row.nKind != FO_ROW_BOOL &&
            text->Create(CFOPropHelpLine::LabelOf(description) + L":", WS_CHILD | WS_VISIBLE, label, this))
            m_shapeRowControls.push_back(std::move(text));
        std::unique_ptr<CWnd> control;
        if (row.nKind == FO_ROW_BOOL)
        {
            auto check = std::make_unique<CButton>();
            if (check->Create(CFOPropHelpLine::LabelOf(description),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, field, this,
                              UINT(row.nPropId)))
                control = std::move(check);
        }
        else if (row.nKind == FO_ROW_COLOR)
        {
            // A colour button is narrower than the other fields. A button that cannot be made
            // takes no row height; a button that is made is kept in m_colorButtons, where
            // OnInitDialog finds it instead of subclassing a template control.
            CRect rc(88, 0, 148, 12);
            MapDialogRect(&rc);
            rc.OffsetRect(0, y);
            auto button = std::make_unique<FOPDropDownColorPickerButton>();
            if (!button->Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rc, this, UINT(row.nPropId)))
                continue;
            button->SetFont(GetFont(), FALSE);
            m_colorButtons[row.nPropId] = std::move(button);
            y += step.Height();
            continue;
        }
        else
        {
            auto edit = std::make_unique<CEdit>();
            if (edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, field, this,
                             UINT(row.nPropId)))
                control = std::move(edit);
        }
        if (!control)
            continue;
        control->SetFont(GetFont(), FALSE);
        m_shapeRowControls.push_back(std::move(control));
        y += step.Height();
    }
    for (auto& ctl : m_shapeRowControls)
        ctl->SetFont(GetFont(), FALSE);
    CRect line(8, 0, 0, 10);
    MapDialogRect(&line);
    // The help line runs from the left margin to the OK button's old left edge, just under the
    // last added row.
    line = CRect(line.left, y + 2, rcOk.left - line.left, y + 2 + line.Height());
    // down is the height the added rows used; it is 0 when no row was added, and then the buttons
    // and the window stay where they are.
    const int down = y - rcOk.top;
    for (CWnd* button : {ok, cancel})
    {
        if (!button)
            continue;
        CRect rc;
        button->GetWindowRect(&rc);
        ScreenToClient(&rc);
        rc.OffsetRect(0, down);
        button->MoveWindow(&rc);
    }
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + down, SWP_NOMOVE | SWP_NOZORDER);
    m_helpLine.Create(this, line, ids);
}

void CFOPropEditDlg::SetChoices(int nPropId, std::vector<FOPropChoice> choices)
{
    // An empty list removes the program's list for the id, which brings the built-in list back.
    if (choices.empty())
        ProgramChoices().erase(nPropId);
    else
        ProgramChoices()[nPropId] = std::move(choices);
}

void CFOPropEditDlg::SetKeyCheck(KeyCheck check)
{
    ProgramKeyCheck() = check;
}

CString CFOPropEditDlg::DefaultFaceName()
{
    // The family that a font made with no face name resolves to, as the shapes make theirs.
    CFont font;
    font.CreatePointFont(100, nullptr);
    return FromQt(QFontInfo(font.ToQFont()).family());
}

FOPDropDownColorPickerButton* CFOPropEditDlg::GetColorButton(int nPropId) const
{
    auto it = m_colorButtons.find(nPropId);
    return it == m_colorButtons.end() ? nullptr : it->second.get();
}

void CFOPropEditDlg::ShowFace(const CString& strFace)
{
    // m_strFace keeps the empty name that stands for the default font; only the button shows the
    // resolved family name, and it draws that name in that family.
    m_strFace = strFace;
    CWnd* button = GetDlgItem(FO_PROP_FACE_NAME);
    if (!button)
        return;
    const CString shown = strFace.IsEmpty() ? DefaultFaceName() : strFace;
    button->SetWindowText(shown);
    if (QWidget* w = button->GetWidget())
    {
        QFont f = w->font();
        f.setFamily(QString::fromWCharArray(shown.GetString(), shown.GetLength()));
        w->setFont(f);
    }
}

BOOL CFOPropEditDlg::ChooseFont()
{
    CFOFontDlg dlg(this);
    // The chooser starts from the current face and from the size, weight, italic and underline
    // controls; a size that does not parse leaves the chooser's own starting size. Cancelling
    // returns FALSE with nothing changed.
    dlg.m_strFace = m_strFace.IsEmpty() ? DefaultFaceName() : m_strFace;
    int n = 0;
    CString text;
    GetDlgItemText(FO_PROP_POINT_SIZE, text);
    if (ParseInt(text, n))
        dlg.m_nPointSize = n;
    if (ChosenValue(static_cast<CComboBox*>(GetDlgItem(FO_PROP_WEIGHT)), n))
        dlg.m_nWeight = n;
    dlg.m_bItalic = IsDlgButtonChecked(FO_PROP_ITALIC) == BST_CHECKED;
    dlg.m_bUnderline = IsDlgButtonChecked(FO_PROP_UNDERLINE) == BST_CHECKED;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // The default face chosen again stays the default.
    ShowFace(m_strFace.IsEmpty() && dlg.m_strFace == DefaultFaceName() ? CString() : dlg.m_strFace);
    SetIntField(*this, FO_PROP_POINT_SIZE, dlg.m_nPointSize);
    // The weight list is refilled so that the chosen weight is selected, even when it is not one
    // of the named weights.
    if (auto* weight = static_cast<CComboBox*>(GetDlgItem(FO_PROP_WEIGHT)))
        FillChoices(*weight, ChoicesOf(FO_PROP_WEIGHT), dlg.m_nWeight);
    CheckDlgButton(FO_PROP_ITALIC, dlg.m_bItalic ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(FO_PROP_UNDERLINE, dlg.m_bUnderline ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

BOOL CFOPropEditDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The face button opens the font chooser only in dialogs that have a font row; every other
    // command goes to the base class.
    if (LOWORD(wParam) == FO_PROP_FACE_NAME && HIWORD(wParam) == BN_CLICKED &&
        std::any_of(m_rows.begin(), m_rows.end(), [](const FOPropRow& r) { return r.nKind == FO_ROW_FONT; }))
    {
        ChooseFont();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CFOPropEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Shape rows are added first so that the loop below finds their controls by id. Each row is
    // shown from m_first, not from m_values.
    AddShapeRowControls();
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        const FOPropRow& row = m_rows[i];
        const FO_VALUE& v = m_first[i];
        switch (row.nKind)
        {
        case FO_ROW_TEXT:
        case FO_ROW_NAME:
            SetDlgItemText(row.nPropId, v.m_strValue);
            break;
        case FO_ROW_BOOL:
            CheckDlgButton(row.nPropId, v.m_bValue ? BST_CHECKED : BST_UNCHECKED);
            break;
        case FO_ROW_COLOR:
        {
            // A shape's own colour has its button made already; the template's are subclassed.
            if (!m_colorButtons.count(row.nPropId))
            {
                auto button = std::make_unique<FOPDropDownColorPickerButton>();
                // Without a template control for this colour, the row has no button, and ReadRow
                // later refuses it.
                if (!button->SubclassDlgItem(UINT(row.nPropId), this))
                    break;
                m_colorButtons[row.nPropId] = std::move(button);
            }
            FOPDropDownColorPickerButton* button = m_colorButtons[row.nPropId].get();
            button->SetOpensDialog(TRUE);
            button->SetColor(v.m_crValue);
            break;
        }
        case FO_ROW_FONT:
            ShowFace(v.m_strValue);
            break;
        case FO_ROW_INT:
            SetIntField(*this, row.nPropId, ValueInt(v));
            break;
        case FO_ROW_CHOICE:
            if (auto* combo = static_cast<CComboBox*>(GetDlgItem(row.nPropId)))
                FillChoices(*combo, ChoicesOf(row.nPropId), ValueInt(v));
            break;
        }
        // What the shape does not hold is shown greyed and empty, and left as it is.
        if (CWnd* control = GetDlgItem(row.nPropId); control && m_absent.count(row.nPropId))
        {
            if (row.nKind == FO_ROW_INT || row.nKind == FO_ROW_TEXT)
                control->SetWindowText(L"");
            control->EnableWindow(FALSE);
        }
    }
    return TRUE;
}

BOOL CFOPropEditDlg::ReadRow(const FOPropRow& row, FO_VALUE& value, CString& strError) const
{
    // Reads one row's control into a value of the row's kind. It returns FALSE, with a message in
    // strError, when the input is refused.
    CString text;
    switch (row.nKind)
    {
    case FO_ROW_TEXT:
        GetDlgItemText(row.nPropId, text);
        value = FO_VALUE::MakeString(text);
        return TRUE;
    case FO_ROW_NAME:
        GetDlgItemText(row.nPropId, text);
        // A name row must not be empty; a text row accepts any text, including empty text.
        if (text.IsEmpty())
        {
            strError.Format(L"%s may not be empty.", LabelOf(row.nPropId).GetString());
            return FALSE;
        }
        value = FO_VALUE::MakeString(text);
        return TRUE;
    case FO_ROW_BOOL:
        value = FO_VALUE::MakeBool(IsDlgButtonChecked(row.nPropId) == BST_CHECKED);
        return TRUE;
    case FO_ROW_COLOR:
    {
        const FOPDropDownColorPickerButton* button = GetColorButton(row.nPropId);
        if (!button)
        {
            strError.Format(L"%s: no colour was chosen.", LabelOf(row.nPropId).GetString());
            return FALSE;
        }
        value = FO_VALUE::MakeColor(button->GetColor());
        return TRUE;
    }
    case FO_ROW_FONT:
        // The font row gives m_strFace, which may be empty to mean the default font.
        value = FO_VALUE::MakeString(m_strFace);
        return TRUE;
    case FO_ROW_INT:
    {
        int n = 0;
        GetDlgItemText(row.nPropId, text);
        // An int row must parse as a whole number within the row's inclusive bounds, for example 1
        // to 1000 for the font size.
        if (!ParseInt(text, n) || n < row.nMin || n > row.nMax)
        {
            strError = IntRangeMessage(LabelOf(row.nPropId), row.nMin, row.nMax);
            return FALSE;
        }
        value = MakeNumber(row.nPropId, n);
        return TRUE;
    }
    case FO_ROW_CHOICE:
    {
        int n = 0;
        if (!ChosenValue(static_cast<CComboBox*>(GetDlgItem(row.nPropId)), n))
        {
            strError.Format(L"%s: please choose an entry of the list.", LabelOf(row.nPropId).GetString());
            return FALSE;
        }
        value = MakeNumber(row.nPropId, n);
        return TRUE;
    }
    }
    return FALSE;
}

void CFOPropEditDlg::OnOK()
{
    // All rows are checked before any is taken, so a refused value leaves the values as loaded.
    std::vector<FO_VALUE> values(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        CString error;
        // Absent rows are not read, because their controls are empty and disabled; they keep the
        // loaded value.
        if (m_absent.count(m_rows[i].nPropId))
        {
            values[i] = m_first[i];
            continue;
        }
        if (!ReadRow(m_rows[i], values[i], error))
        {
            RefuseField(*this, m_rows[i].nPropId, error);
            return;
        }
    }
    // The key check may refuse the values, which leaves the dialog open with m_values unchanged.
    if (!CheckKeys(values))
        return;
    m_values = std::move(values);
    EndDialog(IDOK);
}

BOOL CFOPropEditDlg::CheckKeys(std::vector<FO_VALUE>& values)
{
    // The program's check runs only when all three key rows exist and at least one key text has
    // changed from the loaded one.
    const KeyCheck check = ProgramKeyCheck();
    if (!check)
        return TRUE;
    const int ids[3] = {FO_PROP_KEY1, FO_PROP_KEY2, FO_PROP_KEY3};
    size_t rows[3] = {};
    bool edited = false;
    for (int k = 0; k < 3; ++k)
    {
        const auto it = std::find_if(m_rows.begin(), m_rows.end(),
                                     [&](const FOPropRow& row) { return row.nPropId == ids[k]; });
        // The rule is on the three keys together.
        if (it == m_rows.end())
            return TRUE;
        rows[k] = size_t(it - m_rows.begin());
        edited = edited || values[rows[k]].m_strValue != m_first[rows[k]].m_strValue;
    }
    if (!edited)
        return TRUE;
    CString keys[3] = {values[rows[0]].m_strValue, values[rows[1]].m_strValue, values[rows[2]].m_strValue};
    if (!check(keys[0], keys[1], keys[2]))
        return FALSE;
    // Once the check passes, the three key texts, as they stand after the call, are written back
    // both to the values and to the edit fields.
    for (int k = 0; k < 3; ++k)
    {
        values[rows[k]] = FO_VALUE::MakeString(keys[k]);
        SetDlgItemText(ids[k], keys[k]);
    }
    return TRUE;
}

// --- The dialogs over property ids --------------------------------------------------------------------

namespace
{
// Rows shared by the dialogs below. Rows given a range carry the inclusive bounds that ReadRow
// enforces, and the rows marked true are shape-own.
const FOPropRow kName{FO_PROP_NAME, FO_ROW_NAME};
const FOPropRow kCaption{FO_PROP_CAPTION, FO_ROW_TEXT};
const FOPropRow kHAlign{FO_PROP_TEXT_HALIGN, FO_ROW_CHOICE};
const FOPropRow kVAlign{FO_PROP_TEXT_VALIGN, FO_ROW_CHOICE};
// An empty face name is the default font.
const FOPropRow kFace{FO_PROP_FACE_NAME, FO_ROW_FONT};
const FOPropRow kSize{FO_PROP_POINT_SIZE, FO_ROW_INT, 1, 1000};
const FOPropRow kFontColor{FO_PROP_FONT_COLOR, FO_ROW_COLOR};
const FOPropRow kWeight{FO_PROP_WEIGHT, FO_ROW_CHOICE};
const FOPropRow kItalic{FO_PROP_ITALIC, FO_ROW_BOOL};
const FOPropRow kUnderline{FO_PROP_UNDERLINE, FO_ROW_BOOL};
const FOPropRow kLineWidth{FO_PROP_LINE_WIDTH, FO_ROW_INT, 0, 100};
const FOPropRow kLineColor{FO_PROP_LINE_COLOR, FO_ROW_COLOR};
const FOPropRow kPenStyle{FO_PROP_PEN_STYLE, FO_ROW_CHOICE};
const FOPropRow kNullPen{FO_PROP_NULL_PEN, FO_ROW_BOOL};
const FOPropRow kFillColor{FO_PROP_FILL_COLOR, FO_ROW_COLOR};
const FOPropRow kBrushType{FO_PROP_BRUSH_TYPE, FO_ROW_CHOICE};
// Only shapes with line ends have arrow heads.
const FOPropRow kStartArrow{FO_PROP_START_ARROW, FO_ROW_CHOICE, 0, 0, true};
const FOPropRow kEndArrow{FO_PROP_END_ARROW, FO_ROW_CHOICE, 0, 0, true};
// Arrow size is shape-own like the arrow heads, so only shapes that hold it are changed.
const FOPropRow kArrowSize{FO_PROP_ARROW_SIZE, FO_ROW_INT, 1, 200, true};
} // namespace

// The full dialog lists every shared property, and through m_bShapeProperties it also adds rows
// for a shape's own described properties.
CFOPropManagerDlg::CFOPropManagerDlg(CWnd* pParent)
    : CFOPropEditDlg(L"FOPROPMANAGERDLG",
                     {kName,
                      {FO_PROP_KEY1, FO_ROW_TEXT},
                      {FO_PROP_KEY2, FO_ROW_TEXT},
                      {FO_PROP_KEY3, FO_ROW_TEXT},
                      kCaption,
                      kHAlign,
                      kVAlign,
                      kFace,
                      kSize,
                      kFontColor,
                      kWeight,
                      kItalic,
                      kUnderline,
                      kLineWidth,
                      kLineColor,
                      kPenStyle,
                      kNullPen,
                      kFillColor,
                      kBrushType,
                      {FO_PROP_VISIBLE_COND_ON, FO_ROW_BOOL},
                      {FO_PROP_VISIBLE_COND, FO_ROW_TEXT},
                      {FO_PROP_EVENT_TYPE, FO_ROW_CHOICE},
                      {FO_PROP_EVENT_STRING, FO_ROW_TEXT},
                      {FO_PROP_CURSOR_TYPE, FO_ROW_CHOICE},
                      {FO_PROP_TOOLTIP, FO_ROW_TEXT}},
                     pParent)
{
    m_bShapeProperties = TRUE;
}

CFOTextPropDlg::CFOTextPropDlg(CWnd* pParent)
    : CFOPropEditDlg(L"FOTEXTPROPDLG",
                     {kCaption, kFace, kSize, kFontColor, kWeight, kItalic, kUnderline, kHAlign, kVAlign},
                     pParent)
{
}

CFOLinePropDlg::CFOLinePropDlg(CWnd* pParent)
    : CFOPropEditDlg(L"FOLINEPROPDLG",
                     {kLineWidth, kLineColor, kPenStyle, kNullPen, kStartArrow, kEndArrow, kArrowSize},
                     pParent)
{
}

CFOFillPropDlg::CFOFillPropDlg(CWnd* pParent)
    : CFOPropEditDlg(L"FOFILLPROPDLG", {kFillColor, kBrushType}, pParent)
{
}

CFOTextBulletDlg::CFOTextBulletDlg(CWnd* pParent)
    : CFOPropEditDlg(L"FOTEXTBULLETDLG",
                     {{FO_PROP_BULLET_TYPE, FO_ROW_CHOICE}, {FO_PROP_BULLET_COLOR, FO_ROW_COLOR}}, pParent)
{
}

// --- Position and size ---------------------------------------------------------------------------------

CFOPositionDlg::CFOPositionDlg(CWnd* pParent) : CDialog(L"FOPOSITIONDLG", pParent) {}

BOOL CFOPositionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The fields show left, top, width and height, taken from m_rcShape, which the caller sets
    // before the dialog opens.
    SetIntField(*this, IDC_LEFT, m_rcShape.left);
    SetIntField(*this, IDC_TOP, m_rcShape.top);
    SetIntField(*this, IDC_WIDTH, m_rcShape.Width());
    SetIntField(*this, IDC_HEIGHT, m_rcShape.Height());
    return TRUE;
}

void CFOPositionDlg::OnOK()
{
    // The shape may stand anywhere the editor put it (beside the page, or where a drag left it);
    // only what was typed anew is held to the canvas.
    const auto read = [this](int nId, int nOwn, int nMin, LPCWSTR lpszName, int& n)
    {
        CString text;
        GetDlgItemText(nId, text);
        if (ParseInt(text, n) && n == nOwn)
            return TRUE;
        return ReadIntField(*this, nId, nMin, nMin == 0 ? FO_CANVAS_EXTENT - 1 : FO_CANVAS_EXTENT, lpszName,
                            n);
    };
    int left = 0, top = 0, width = 0, height = 0;
    // Fields are read in order, and the first refusal stops the rest, leaving m_rcShape unchanged.
    if (!read(IDC_LEFT, m_rcShape.left, 0, L"Left", left) || !read(IDC_TOP, m_rcShape.top, 0, L"Top", top) ||
        !read(IDC_WIDTH, m_rcShape.Width(), 1, L"Width", width) ||
        !read(IDC_HEIGHT, m_rcShape.Height(), 1, L"Height", height))
        return;
    m_rcShape = CRect(left, top, left + width, top + height);
    EndDialog(IDOK);
}

// --- Page -------------------------------------------------------------------------------------------------

CFOPageSetupDlg::CFOPageSetupDlg(CWnd* pParent) : CDialog(L"FOPAGESETUPDLG", pParent) {}
CFOPageSetupDlg::~CFOPageSetupDlg() = default;

BOOL CFOPageSetupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetIntField(*this, IDC_PAGE_WIDTH, m_sizePage.cx);
    SetIntField(*this, IDC_PAGE_HEIGHT, m_sizePage.cy);
    // A colour button is kept only if its template control could be subclassed; when it is
    // missing, OnOK leaves that colour as it was.
    const std::pair<int, COLORREF> colours[] = {{IDC_BACK_COLOR, m_crBack}, {IDC_PAGE_COLOR, m_crPage}};
    for (const auto& [id, cr] : colours)
    {
        auto button = std::make_unique<FOPDropDownColorPickerButton>();
        if (!button->SubclassDlgItem(UINT(id), this))
            continue;
        button->SetOpensDialog(TRUE);
        button->SetColor(cr);
        m_colorButtons[id] = std::move(button);
    }
    CheckDlgButton(IDC_BORDER, m_bBorder ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CFOPageSetupDlg::OnOK()
{
    int width = 0, height = 0;
    // Width and height must each be whole numbers from 1 to FO_CANVAS_EXTENT inclusive, or nothing
    // is taken.
    if (!ReadIntField(*this, IDC_PAGE_WIDTH, 1, FO_CANVAS_EXTENT, L"Width", width) ||
        !ReadIntField(*this, IDC_PAGE_HEIGHT, 1, FO_CANVAS_EXTENT, L"Height", height))
        return;
    m_sizePage = CSize(width, height);
    if (auto it = m_colorButtons.find(IDC_BACK_COLOR); it != m_colorButtons.end())
        m_crBack = it->second->GetColor();
    if (auto it = m_colorButtons.find(IDC_PAGE_COLOR); it != m_colorButtons.end())
        m_crPage = it->second->GetColor();
    m_bBorder = IsDlgButtonChecked(IDC_BORDER) == BST_CHECKED;
    EndDialog(IDOK);
}

// --- Layer ------------------------------------------------------------------------------------------------

CFOLayerDlg::CFOLayerDlg(CWnd* pParent) : CDialog(L"FOLAYERDLG", pParent) {}

BOOL CFOLayerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // m_nOrder is clamped to the range 0 to 3 and picks one of four consecutive radio button ids
    // starting at IDC_TO_FRONT.
    CheckDlgButton(IDC_TO_FRONT + std::clamp(m_nOrder, 0, 3), BST_CHECKED);
    return TRUE;
}

void CFOLayerDlg::OnOK()
{
    // If several buttons are checked, the last one wins; if none is checked, m_nOrder keeps its
    // value.
    for (int i = 0; i < 4; ++i)
        if (IsDlgButtonChecked(IDC_TO_FRONT + i) == BST_CHECKED)
            m_nOrder = i;
    EndDialog(IDOK);
}

// --- Components -------------------------------------------------------------------------------------------

CFOComponentsDlg::CFOComponentsDlg(CWnd* pParent) : CDialog(L"FOCOMPONENTSDLG", pParent) {}

BOOL CFOComponentsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_SHAPE_LIST));
    if (!list)
        return TRUE;
    // Each line shows the shape's name and type number. The entries of m_chosen are list
    // positions, which match the shape positions in m_shapes.
    for (const CFODrawShape* shape : m_shapes)
    {
        CString line;
        line.Format(L"%s (%u)", shape->GetObjectName().GetString(), shape->GetType());
        list->AddString(line);
    }
    for (int i : m_chosen)
        list->SetSel(i, TRUE);
    return TRUE;
}

void CFOComponentsDlg::OnOK()
{
    // m_chosen is cleared first, so an empty selection or a missing list gives an empty choice.
    m_chosen.clear();
    if (auto* list = static_cast<CListBox*>(GetDlgItem(IDC_SHAPE_LIST)))
    {
        const int n = list->GetSelCount();
        if (n > 0)
        {
            m_chosen.resize(size_t(n));
            list->GetSelItems(n, m_chosen.data());
        }
    }
    EndDialog(IDOK);
}

// --- Font chooser -----------------------------------------------------------------------------------------

CFOFontDlg::CFOFontDlg(CWnd* pParent) : CDialog(L"FOFONTDLG", pParent) {}

BOOL CFOFontDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* faces = static_cast<CComboBox*>(GetDlgItem(IDC_FONT_FACE)))
    {
        faces->ResetContent();
        // The face list holds every family Qt reports; a face that is not among them is put in the
        // edit text so that it still shows.
        for (const QString& family : QFontDatabase::families())
            faces->AddString(FromQt(family));
        const int index = faces->FindStringExact(-1, m_strFace);
        if (index >= 0)
            faces->SetCurSel(index);
        else
            faces->SetWindowText(m_strFace);
    }
    SetIntField(*this, IDC_FONT_SIZE, m_nPointSize);
    if (auto* weight = static_cast<CComboBox*>(GetDlgItem(IDC_FONT_WEIGHT)))
        FillChoices(*weight, CFOPropEditDlg::ChoicesOf(FO_PROP_WEIGHT), m_nWeight);
    CheckDlgButton(IDC_FONT_ITALIC, m_bItalic ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_FONT_UNDERLINE, m_bUnderline ? BST_CHECKED : BST_UNCHECKED);
    UpdateSample();
    return TRUE;
}

BOOL CFOFontDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The base class handles the command first; any command from a font control then redraws the
    // sample.
    const BOOL handled = CDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam))
    {
    case IDC_FONT_FACE:
    case IDC_FONT_SIZE:
    case IDC_FONT_WEIGHT:
    case IDC_FONT_ITALIC:
    case IDC_FONT_UNDERLINE:
        UpdateSample();
        break;
    default:
        break;
    }
    return handled;
}

void CFOFontDlg::UpdateSample()
{
    CWnd* sample = GetDlgItem(IDC_FONT_SAMPLE);
    QWidget* w = sample ? sample->GetWidget() : nullptr;
    if (!w)
        return;
    CString face;
    GetDlgItemText(IDC_FONT_FACE, face);
    QFont f = w->font();
    f.setFamily(QString::fromWCharArray(face.GetString(), face.GetLength()));
    int size = 0;
    CString text;
    GetDlgItemText(IDC_FONT_SIZE, text);
    // A size being typed may be out of range: the sample keeps to what can be shown.
    if (ParseInt(text, size) && size >= 1 && size <= 1000)
        f.setPointSize(std::min(size, 36));
    int weight = 400;
    if (ChosenValue(static_cast<CComboBox*>(GetDlgItem(IDC_FONT_WEIGHT)), weight))
        f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    f.setItalic(IsDlgButtonChecked(IDC_FONT_ITALIC) == BST_CHECKED);
    f.setUnderline(IsDlgButtonChecked(IDC_FONT_UNDERLINE) == BST_CHECKED);
    w->setFont(f);
}

void CFOFontDlg::OnOK()
{
    auto* faces = static_cast<CComboBox*>(GetDlgItem(IDC_FONT_FACE));
    CString face;
    GetDlgItemText(IDC_FONT_FACE, face);
    face.Trim();
    // Only a face of this system: a typed name that is none would draw in another font.
    const int index = faces ? faces->FindStringExact(-1, face) : -1;
    if (index < 0)
    {
        CString msg;
        msg.Format(L"Font: \"%s\" is not a font of this system. Please choose one from the list.",
                   face.GetString());
        RefuseField(*this, IDC_FONT_FACE, msg);
        return;
    }
    // The name stored is the text of the list entry that matched, not the typed text.
    faces->GetLBText(index, face);
    int size = 0;
    if (!ReadIntField(*this, IDC_FONT_SIZE, 1, 1000, L"Font size", size))
        return;
    // When no weight entry is chosen, the weight the dialog opened with is kept.
    int weight = m_nWeight;
    ChosenValue(static_cast<CComboBox*>(GetDlgItem(IDC_FONT_WEIGHT)), weight);
    m_strFace = face;
    m_nPointSize = size;
    m_nWeight = weight;
    m_bItalic = IsDlgButtonChecked(IDC_FONT_ITALIC) == BST_CHECKED;
    m_bUnderline = IsDlgButtonChecked(IDC_FONT_UNDERLINE) == BST_CHECKED;
    EndDialog(IDOK);
}
