/*
 * LoadFrom records the shadow as loaded: a three-state check, the first shape's colour, and each
 * offset as text only when every shape shares it. OnInitDialog shows these values and subclasses
 * the colour control. OnOK checks both offsets and records the choices. MakeAction turns the
 * differences into entries of one action. OnCommand notes any colour pick, so a picked colour
 * applies even when it equals the loaded one.
 */
#include "figkit/FOShadowDlg.h"

#include "figkit/FOAction.h"
#include "figkit/FODrawShape.h"
#include "figkit/FOPDropDownColorPickerButton.h"
#include "figkit/FOSelectionValues.h"
#include "mfc/ButtonCtl.h"
#include "mfc/ModalHook.h"

#include <cwchar>

namespace
{
// The offset's text when the shapes share it, else empty.
CString OffsetText(const FOPContainer& shapes, int nPropId)
{
    // No shapes, or shapes that differ, give empty text, which ReadOffset takes as leaving each
    // shape's own offset.
    if (shapes.Count() == 0 || !FOIsCommonValue(shapes, nPropId))
        return CString();
    int n = 0;
    // Every shape holds the same value here, so the head's value stands for all of them.
    shapes.GetHead()->GetPropIntValue(n, nPropId);
    CString s;
    s.Format(L"%d", n);
    return s;
}
} // namespace

CFOShadowDlg::CFOShadowDlg(CWnd* pParent) : CDialog(L"FOSHADOWDLG", pParent) {}

CFOShadowDlg::~CFOShadowDlg() = default;

void CFOShadowDlg::LoadFrom(const FOPContainer& shapes)
{
    m_nShadowState = FOCheckStateOf(shapes, FO_PROP_SHADOW);
    // With no shapes the colour stays 0.
    if (shapes.Count() > 0)
        m_crLoaded = shapes.GetHead()->GetShadowColor();
    m_strOffsetX = OffsetText(shapes, FO_PROP_SHADOW_OFFSET_X);
    m_strOffsetY = OffsetText(shapes, FO_PROP_SHADOW_OFFSET_Y);
}

BOOL CFOShadowDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckDlgButton(FO_PROP_SHADOW, UINT(m_nShadowState));
    auto button = std::make_unique<FOPDropDownColorPickerButton>();
    // The button is kept only when subclassing worked. Otherwise m_pColor stays null and OnOK
    // falls back to the loaded colour.
    if (button->SubclassDlgItem(FO_PROP_SHADOW_COLOR, this))
    {
        button->SetOpensDialog(TRUE);
        button->SetColor(m_crLoaded);
        m_pColor = std::move(button);
    }
    SetDlgItemText(FO_PROP_SHADOW_OFFSET_X, m_strOffsetX);
    SetDlgItemText(FO_PROP_SHADOW_OFFSET_Y, m_strOffsetY);
    // Cleared on every opening, so a pick from an earlier run of the dialog does not count.
    m_bColorPicked = FALSE;
    return TRUE;
}

BOOL CFOShadowDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A colour picked counts even when it is the first shape's: the others take it too.
    if (LOWORD(wParam) == FO_PROP_SHADOW_COLOR && HIWORD(wParam) == CPN_SELENDOK)
        m_bColorPicked = TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CFOShadowDlg::ReadOffset(int nId, const CString& strName, const CString& strLoaded, int& nValue,
                              BOOL& bSet)
{
    CString text;
    GetDlgItemText(nId, text);
    text.Trim();
    bSet = FALSE;
    // Left empty for shapes that differ, or as it was: each shape keeps its own.
    if (text == strLoaded || (text.IsEmpty() && strLoaded.IsEmpty()))
        return TRUE;
    wchar_t* end = nullptr;
    // An emptied box whose loaded text was not empty falls through to the refusal below.
    const long v = text.IsEmpty() ? 0 : std::wcstol(text.GetString(), &end, 10);
    const long reach = CFODrawShape::kShadowReach;
    // wcstol stops at the first non-digit, so "12a" leaves end on 'a' and is refused, as is any
    // value beyond kShadowReach either way.
    if (text.IsEmpty() || !end || *end != L'\0' || v < -reach || v > reach)
    {
        CString msg;
        msg.Format(L"%s: please enter a whole number between %ld and %ld.", strName.GetString(), -reach,
                   reach);
        AfxMessageBox(msg, MB_ICONEXCLAMATION);
        if (CWnd* box = GetDlgItem(nId))
            box->SetFocus();
        // FALSE makes OnOK return before CDialog::OnOK, so the dialog stays open with the focus on
        // the bad box.
        return FALSE;
    }
    nValue = int(v);
    bSet = TRUE;
    return TRUE;
}

void CFOShadowDlg::OnOK()
{
    int x = 0, y = 0;
    // Y is read only when X passed, so at most one message shows per OK.
    if (!ReadOffset(FO_PROP_SHADOW_OFFSET_X, L"Offset right", m_strOffsetX, x, m_bSetX) ||
        !ReadOffset(FO_PROP_SHADOW_OFFSET_Y, L"Offset down", m_strOffsetY, y, m_bSetY))
        return;
    m_szChosen = CSize(x, y);
    m_nShadowChosen = int(IsDlgButtonChecked(FO_PROP_SHADOW));
    m_crChosen = m_pColor ? m_pColor->GetColor() : m_crLoaded;
    CDialog::OnOK();
}

CFOPropAction* CFOShadowDlg::MakeAction(CFODataModel* pModel, const FOPContainer& shapes) const
{
    // The action is always made and then deleted below if no entry was added.
    auto* action = new CFOPropAction(pModel);
    action->SetLabel(L"Shadow");
    // A box the user left half-checked keeps each shape's own shadow flag.
    if (m_nShadowChosen != m_nShadowState && m_nShadowChosen != BST_INDETERMINATE)
        action->AddEntry(FO_PROP_SHADOW, FO_VALUE::MakeBool(m_nShadowChosen == BST_CHECKED), shapes);
    // A colour counts when it was picked or when it differs from the first shape's colour.
    if (m_bColorPicked || m_crChosen != m_crLoaded)
        action->AddEntry(FO_PROP_SHADOW_COLOR, FO_VALUE::MakeColor(m_crChosen), shapes);
    if (m_bSetX)
        action->AddEntry(FO_PROP_SHADOW_OFFSET_X, FO_VALUE::MakeInt(m_szChosen.cx), shapes);
    if (m_bSetY)
        action->AddEntry(FO_PROP_SHADOW_OFFSET_Y, FO_VALUE::MakeInt(m_szChosen.cy), shapes);
    if (action->GetEntryCount() == 0)
    {
        delete action;
        return nullptr;
    }
    return action;
}
