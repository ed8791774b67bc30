/*
 * Builds the click-event dialogs on one base class whose virtual hooks pick the variant: a
 * numbered command with a spin or a command list, an optional cursor choice, and extra checks on
 * OK. OnInitDialog snapshots the incoming values and fills the lists from the static tables. List
 * picks go through TakeCode to ApplyLiveRule, which enables the controls a code needs. OnOK
 * settles the code, checks the parameter and sets m_bModified against the snapshot. The same
 * tables name event types and cursors in the property editor when statics are initialised.
 */
#include "behaviour/EventSetDlgs.h"

#include "behaviour/BehaviourCommon.h"
#include "behaviour/ShapeChooserDlgs.h"
#include "editor/MethodChooseDlg.h"
#include "editor/ProjectDialogs.h"
#include "figkit/FODrawShape.h"
#include "figkit/FOPropEditDlgs.h"
#include "model/StateString.h"
#include "mfc/ModalHook.h"

#include <iterator>

namespace
{
// Item data holds each entry's code, so list order can change freely; code 7 has no entry and is
// shown as 18 through ListCode.
const EventListEntry kActions[] = {
    {L"None", EVENT_NONE},
    {L"Open page...", EVENT_OPEN_PAGE},
    {L"Hide object...", EVENT_HIDE},
    {L"Show object...", EVENT_SHOW},
    {L"Execute file...", EVENT_EXECUTE},
    {L"Print Document", EVENT_PRINT},
    {L"Export data to image", EVENT_EXPORT},
    {L"Exit Application.", EVENT_EXIT},
    {L"Send Email...", EVENT_SEND_MAIL},
    {L"Open URL...", EVENT_OPEN_URL},
    {L"Open file...", EVENT_OPEN_FILE},
    // The players run a procedure for 18; 7 was the editor's older code for the same choice.
    {L"Run procedure...", EVENT_RUN_PROCEDURE},
};

// Codes from 20 up; picking one of these puts the dialog in command mode.
const EventListEntry kCommands[] = {
    {L"None", EVENT_COMMAND_NONE},
    {L"Toggle Command...", EVENT_TOGGLE},
    {L"Manual Command...", EVENT_MANUAL},
};

// Cursor code 0 is the actual cursor, chosen by its radio button, so the combo lists only codes 1
// to 4.
const EventListEntry kCursors[] = {
    {L"HANDLE", 1},
    {L"CROSS", 2},
    {L"HANDLE1", 3},
    {L"ROUND", 4},
};

// The property editor names the event types and cursors as these dialogs do.
const bool kChoicesSet = []
{
    // Code 7 is added by hand because the action list lacks it. Command 20 is renamed so the
    // editor does not show two entries called None.
    std::vector<FOPropChoice> events;
    for (const EventListEntry& e : kActions)
        events.push_back({e.code, e.text});
    events.push_back({EVENT_PROCEDURE_OLD, L"Run procedure (older code)"});
    for (const EventListEntry& e : kCommands)
        events.push_back({e.code, e.code == EVENT_COMMAND_NONE ? L"No command" : e.text});
    CFOPropEditDlg::SetChoices(FO_PROP_EVENT_TYPE, std::move(events));
    std::vector<FOPropChoice> cursors = {{0, L"Actual cursor"}};
    for (const EventListEntry& c : kCursors)
        cursors.push_back({c.code, c.text});
    CFOPropEditDlg::SetChoices(FO_PROP_CURSOR_TYPE, std::move(cursors));
    return true;
}();

// The entry a code selects in the action list: 7 opens on "Run procedure...".
int ListCode(int nCode)
{
    // Every other code maps to itself, so TakeCode treats a switch between 7 and 18 as no change
    // and keeps the parameter.
    return nCode == EVENT_PROCEDURE_OLD ? EVENT_RUN_PROCEDURE : nCode;
}

void Enable(CWnd* pDlg, int nID, BOOL bEnable)
{
    // A missing control is skipped, because each template has only some of the ids, such as the
    // command list or the command number.
    if (CWnd* ctrl = pDlg->GetDlgItem(nID))
        ctrl->EnableWindow(bEnable);
}
} // namespace

EventParamKind GetEventParamKind(int nCode)
{
    // Codes not listed, such as 20 or a numbered command like 35, give NoRule; they leave the
    // parameter edit and "..." as they were.
    switch (nCode)
    {
    case 0:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
    case 14:
    case 15:
    case 16:
    case 17:
    case 19:
    case 21:
    case 22:
        return EventParamKind::None;
    case 1:
    case 2:
        return EventParamKind::Typed;
    case 3:
    case 4:
    case 5:
    case 7:
    case 12:
    case 13:
    case 18:
        return EventParamKind::Browsed;
    default:
        return EventParamKind::NoRule;
    }
}

BOOL IsCodeWithoutParam(int nCode)
{
    return GetEventParamKind(nCode) == EventParamKind::None;
}

const EventListEntry* GetEventActions(int& nCount)
{
    nCount = int(std::size(kActions));
    return kActions;
}

const EventListEntry* GetEventCommands(int& nCount)
{
    nCount = int(std::size(kCommands));
    return kCommands;
}

// --- Shared base -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEventSetBaseDlg, CDialog)
ON_LBN_SELCHANGE(IDC_EVENT_ACTIONS, &CEventSetBaseDlg::OnActionChange)
ON_LBN_SELCHANGE(IDC_EVENT_COMMANDS, &CEventSetBaseDlg::OnCommandChange)
ON_BN_CLICKED(IDC_EVENT_LIST_MODE, &CEventSetBaseDlg::OnListMode)
ON_BN_CLICKED(IDC_EVENT_COMMAND_MODE, &CEventSetBaseDlg::OnCommandMode)
ON_BN_CLICKED(IDC_EVENT_ACTUAL_CURSOR, &CEventSetBaseDlg::OnActualCursor)
ON_BN_CLICKED(IDC_EVENT_CUSTOM_CURSOR, &CEventSetBaseDlg::OnCustomCursor)
ON_BN_CLICKED(IDC_EVENT_BROWSE, &CEventSetBaseDlg::OnBrowse)
END_MESSAGE_MAP()

CEventSetBaseDlg::CEventSetBaseDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

void CEventSetBaseDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EVENT_ACTIONS, m_actions);
    // The bound controls follow the virtual hooks. A command number outside 20 to 100 makes
    // UpdateData(TRUE) fail, so OnOK returns early.
    if (HasCommandNumber())
    {
        DDX_Control(pDX, IDC_EVENT_COMMAND_SPIN, m_spin);
        DDX_Text(pDX, IDC_EVENT_COMMAND_NO, m_nCommandCode);
        DDV_MinMaxInt(pDX, m_nCommandCode, 20, 100);
    }
    else
    {
        DDX_Control(pDX, IDC_EVENT_COMMANDS, m_commands);
    }
    if (HasCursor())
    {
        DDX_Control(pDX, IDC_EVENT_CURSORS, m_cursors);
        DDX_Text(pDX, IDC_EVENT_TOOLTIP, m_strToolTip);
    }
    DDX_Text(pDX, IDC_EVENT_PARAM, m_strEventString);
}

BOOL CEventSetBaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The snapshot is taken before any handler runs, so OnOK compares against what the caller
    // passed in.
    m_nSavedEventType = m_nEventType;
    m_strSavedEventString = m_strEventString;
    m_nSavedCursorType = m_nCursorType;
    m_strSavedToolTip = m_strToolTip;
    m_strSavedMethod = m_strMethod;
    m_bModified = FALSE;
    behaviour::SetGuiFont(this, {IDC_EVENT_PARAM, IDC_EVENT_TOOLTIP, IDC_EVENT_COMMAND_NO, IDC_EVENT_STATE_ID,
                                 IDC_EVENT_METHOD, IDC_EVENT_PARAM_CAPTION});

    if (HasCursor())
    {
        m_cursors.ResetContent();
        for (const EventListEntry& c : kCursors)
            m_cursors.SetItemData(m_cursors.AddString(c.text), DWORD_PTR(c.code));
        // Any non-zero cursor code counts as custom. The first entry is selected beforehand, so an
        // unknown code such as 9 shows HANDLE.
        const BOOL custom = m_nCursorType != 0;
        CheckDlgButton(IDC_EVENT_ACTUAL_CURSOR, custom ? 0 : 1);
        CheckDlgButton(IDC_EVENT_CUSTOM_CURSOR, custom ? 1 : 0);
        m_cursors.SetCurSel(0);
        if (custom)
            for (int i = 0; i < m_cursors.GetCount(); ++i)
                if (int(m_cursors.GetItemData(i)) == m_nCursorType)
                    m_cursors.SetCurSel(i);
        m_cursors.EnableWindow(custom);
    }

    SetDlgItemText(IDC_EVENT_PARAM, m_strEventString);
    m_actions.ResetContent();
    for (const EventListEntry& a : kActions)
        m_actions.SetItemData(m_actions.AddString(a.text), DWORD_PTR(a.code));
    // Only list codes select an action: 7 selects "Run procedure...", and a command code leaves
    // the action list without a selection.
    if (m_nEventType < 20)
        SelectCode(ListCode(m_nEventType));
    ShowMethod();

    if (HasCommandNumber())
    {
        m_spin.SetBase(10);
        m_spin.SetRange32(20, 100);
        m_spin.SetPos32(m_nCommandCode);
    }
    else
    {
        m_commands.ResetContent();
        for (const EventListEntry& c : kCommands)
            m_commands.SetItemData(m_commands.AddString(c.text), DWORD_PTR(c.code));
        // Only codes in the command table get selected; a code like 35 leaves the list without a
        // selection.
        if (m_nEventType >= 20)
            for (int i = 0; i < m_commands.GetCount(); ++i)
                if (int(m_commands.GetItemData(i)) == m_nEventType)
                    m_commands.SetCurSel(i);
    }
    ApplyLiveRule(m_nEventType);
    return TRUE;
}

void CEventSetBaseDlg::ApplyLiveRule(int nCode)
{
    // NoRule changes neither the parameter edit nor "..."; both keep the state the last rule gave
    // them.
    switch (GetEventParamKind(nCode))
    {
    case EventParamKind::None:
        Enable(this, IDC_EVENT_PARAM, FALSE);
        Enable(this, IDC_EVENT_BROWSE, FALSE);
        break;
    case EventParamKind::Typed:
        Enable(this, IDC_EVENT_PARAM, TRUE);
        Enable(this, IDC_EVENT_BROWSE, FALSE);
        break;
    case EventParamKind::Browsed:
        Enable(this, IDC_EVENT_PARAM, FALSE);
        Enable(this, IDC_EVENT_BROWSE, TRUE);
        break;
    case EventParamKind::NoRule:
        break;
    }
    m_bCommandMode = nCode >= 20;
    CheckDlgButton(IDC_EVENT_LIST_MODE, m_bCommandMode ? 0 : 1);
    CheckDlgButton(IDC_EVENT_COMMAND_MODE, m_bCommandMode ? 1 : 0);
    Enable(this, IDC_EVENT_ACTIONS, !m_bCommandMode);
    if (HasCommandNumber())
    {
        Enable(this, IDC_EVENT_COMMAND_NO, m_bCommandMode);
        Enable(this, IDC_EVENT_COMMAND_SPIN, m_bCommandMode);
        if (m_bCommandMode)
            SetDlgItemInt(IDC_EVENT_COMMAND_NO, UINT(nCode));
    }
    // A list code leaves m_nCommandCode at the last command, so OnOK in command mode still finds
    // that command.
    if (m_bCommandMode)
        m_nCommandCode = nCode;
}

int CEventSetBaseDlg::SelectedAction() const
{
    const int sel = m_actions.GetCurSel();
    return sel < 0 ? -1 : int(m_actions.GetItemData(sel));
}

int CEventSetBaseDlg::SelectedCommand() const
{
    // In the numbered twin the command list is never bound to a window, so GetSafeHwnd is null and
    // the result is -1.
    const int sel = m_commands.GetSafeHwnd() ? m_commands.GetCurSel() : -1;
    return sel < 0 ? -1 : int(m_commands.GetItemData(sel));
}

void CEventSetBaseDlg::SelectCode(int nCode)
{
    // Cleared first, so a code with no entry leaves nothing selected rather than the previous
    // entry.
    m_actions.SetCurSel(-1);
    for (int i = 0; i < m_actions.GetCount(); ++i)
        if (int(m_actions.GetItemData(i)) == nCode)
            m_actions.SetCurSel(i);
}

void CEventSetBaseDlg::ShowMethod()
{
    SetDlgItemText(IDC_EVENT_METHOD, L"Method:" + m_strMethod);
}

void CEventSetBaseDlg::TakeCode(int nCode)
{
    // The -1 of an empty selection is ignored, and the stored code stays.
    if (nCode < 0)
        return;
    // Compared through ListCode: moving from 7 to 18 keeps the typed parameter, while moving from
    // 4 to 3 clears it.
    if (ListCode(nCode) != ListCode(m_nEventType))
        SetDlgItemText(IDC_EVENT_PARAM, L"");
    m_nEventType = nCode;
    ApplyLiveRule(nCode);
}

void CEventSetBaseDlg::OnActionChange()
{
    TakeCode(SelectedAction());
}

void CEventSetBaseDlg::OnCommandChange()
{
    TakeCode(SelectedCommand());
}

void CEventSetBaseDlg::OnListMode()
{
    // The mode radios only switch which controls are live. The stored code changes on the next
    // list pick, and OnOK reads the code according to the mode.
    m_bCommandMode = FALSE;
    Enable(this, IDC_EVENT_ACTIONS, TRUE);
    Enable(this, IDC_EVENT_COMMANDS, FALSE);
    Enable(this, IDC_EVENT_COMMAND_NO, FALSE);
    Enable(this, IDC_EVENT_COMMAND_SPIN, FALSE);
}

void CEventSetBaseDlg::OnCommandMode()
{
    m_bCommandMode = TRUE;
    Enable(this, IDC_EVENT_ACTIONS, FALSE);
    Enable(this, IDC_EVENT_COMMANDS, TRUE);
    Enable(this, IDC_EVENT_COMMAND_NO, TRUE);
    Enable(this, IDC_EVENT_COMMAND_SPIN, TRUE);
    // Command mode opens the parameter edit whatever the code's rule says.
    Enable(this, IDC_EVENT_PARAM, TRUE);
}

void CEventSetBaseDlg::OnActualCursor()
{
    m_nCursorType = 0;
    Enable(this, IDC_EVENT_CURSORS, FALSE);
}

void CEventSetBaseDlg::OnCustomCursor()
{
    // The 1 is provisional; OnOK replaces it with the code of the selected combo entry.
    m_nCursorType = 1;
    Enable(this, IDC_EVENT_CURSORS, TRUE);
}

void CEventSetBaseDlg::OnBrowse()
{
    // Keyed on the stored code, so Send Email and Open URL, whose parameters are typed, do nothing
    // here. Codes 7 and 18 both browse for a procedure.
    switch (m_nEventType)
    {
    case EVENT_OPEN_FILE:
        BrowseFile(L"Open Files(*.*)|*.*||");
        break;
    case EVENT_EXECUTE:
        BrowseFile(L"Exe Files(*.exe)|*.exe|All Files(*.*)|*.*||");
        break;
    case EVENT_OPEN_PAGE:
        BrowseScript(FALSE);
        break;
    case EVENT_PROCEDURE_OLD:
    case EVENT_RUN_PROCEDURE:
        BrowseScript(TRUE);
        break;
    case EVENT_HIDE:
    case EVENT_SHOW:
        BrowseShape();
        break;
    default:
        break;
    }
}

void CEventSetBaseDlg::BrowseFile(LPCWSTR lpszFilter)
{
    CString path;
    // A cancelled file dialog leaves both the member and the edit as they were.
    if (!behaviour::ChooseFileToOpen(this, lpszFilter, path))
        return;
    m_strEventString = path;
    SetDlgItemText(IDC_EVENT_PARAM, path);
}

void CEventSetBaseDlg::BrowseScript(BOOL bProcedure)
{
    CString current;
    GetDlgItemText(IDC_EVENT_PARAM, current);
    // The chooser opens on the text currently in the edit rather than on m_strEventString, which
    // may be older.
    MBScriptChooseDlg chooser(this);
    chooser.m_strProjectFolder = behaviour::ProjectFolder();
    chooser.m_strValue = current;
    if (chooser.DoModal() != IDOK)
        return;
    const CString choice = chooser.m_strValue;
    // The method chooser opens only for procedure codes and for a choice that names a script.
    // Cancelling it keeps the old method, but the script is still taken.
    if (bProcedure && behaviour::IsScriptName(choice))
    {
        CMethodChooseDlg methods(this);
        methods.m_strScriptFile = choice;
        methods.m_strMethod = m_strMethod;
        if (methods.DoModal() == IDOK)
        {
            m_strMethod = methods.m_strMethod;
            ShowMethod();
        }
    }
    m_strEventString = choice;
    SetDlgItemText(IDC_EVENT_PARAM, choice);
}

void CEventSetBaseDlg::BrowseShape()
{
    CString current;
    GetDlgItemText(IDC_EVENT_PARAM, current);
    CMBEventEditDlg7 shapes(this);
    shapes.m_strValue = current;
    if (shapes.DoModal() != IDOK)
        return;
    m_strEventString = shapes.m_strValue;
    SetDlgItemText(IDC_EVENT_PARAM, shapes.m_strValue);
}

void CEventSetBaseDlg::OnOK()
{
    // A failed range check, such as a command number of 150, keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    if (HasCursor())
        GetDlgItemText(IDC_EVENT_TOOLTIP, m_strToolTip);
    // The code is settled first because the empty-parameter check depends on it; with Print picked
    // in list mode, code becomes 6.
    int code = m_nEventType;
    if (m_bCommandMode)
        code = m_nCommandCode;
    else if (SelectedAction() >= 0)
        code = SelectedAction();
    // With no action selected the stored code stays.
    m_nEventType = code;

    // An empty parameter passes only for codes whose rule is None. The numbered variants then
    // store "None", so code 6 with an empty edit saves "None".
    if (m_strEventString.IsEmpty())
    {
        if (!IsCodeWithoutParam(code))
        {
            AfxMessageBox(IDS_EVENT_STRING_EMPTY, MB_OK | MB_ICONINFORMATION);
            if (CWnd* edit = GetDlgItem(IDC_EVENT_PARAM))
                edit->SetFocus();
            return;
        }
        if (HasCommandNumber())
            m_strEventString = L"None";
    }
    // With the actual-cursor radio checked, m_nCursorType keeps the 0 set by its handler or by the
    // incoming value.
    if (HasCursor() && IsDlgButtonChecked(IDC_EVENT_CUSTOM_CURSOR))
    {
        const int sel = m_cursors.GetCurSel();
        if (sel >= 0)
            m_nCursorType = int(m_cursors.GetItemData(sel));
    }
    // The members already hold the new values when CheckMore refuses, but m_bModified and the
    // dialog result are not set.
    if (!CheckMore())
        return;
    // Compared with the OnInitDialog snapshot, so changing a value and then changing it back
    // counts as unmodified.
    m_bModified = m_nEventType != m_nSavedEventType || m_strEventString != m_strSavedEventString ||
                  m_nCursorType != m_nSavedCursorType || m_strToolTip != m_strSavedToolTip ||
                  m_strMethod != m_strSavedMethod;
    EndDialog(IDOK);
}

// --- Sub-menu item -----------------------------------------------------------------------------------

CEFSubMenuSetDlg::CEFSubMenuSetDlg(CWnd* pParent) : CEventSetBaseDlg(IDD_SUBMENU_SET, pParent) {}

void CEFSubMenuSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CEventSetBaseDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EVENT_STATE_ID, m_strStateId);
}

BOOL CEFSubMenuSetDlg::CheckMore()
{
    struct Refusal
    {
        BOOL bRefused;
        UINT nMessage;
        int nFocus;
    };
    // The menu's state string takes "@", "$" and "#" as separators: an id or text holding them
    // would come back as other items.
    const Refusal refusals[] = {
        {m_strStateId.IsEmpty(), IDS_MENU_STATE_ID_EMPTY, IDC_EVENT_STATE_ID},
        {m_strStateId.FindOneOf(L"@$") >= 0, IDS_MENU_STATE_ID_CHARS, IDC_EVENT_STATE_ID},
        {m_strEventString.FindOneOf(L"@#") >= 0, IDS_MENU_EVENT_CHARS, IDC_EVENT_PARAM},
    };
    // Rules are tried in table order and only the first failure is shown, so an empty id is
    // reported before any bad character.
    for (const Refusal& r : refusals)
        if (r.bRefused)
        {
            AfxMessageBox(r.nMessage, MB_OK | MB_ICONINFORMATION);
            if (CWnd* ctrl = GetDlgItem(r.nFocus))
                ctrl->SetFocus();
            return FALSE;
        }
    return TRUE;
}

CString CEFSubMenuSetDlg::GetItemText() const
{
    CString event = m_strEventString;
    event.Trim();
    CString method = m_strMethod;
    method.Trim();
    // Only code 18 joins the method; code 7, an empty method or an event of None keeps the plain
    // event. Both are trimmed first, so " Main " joins as "Main".
    if (m_nEventType == EVENT_RUN_PROCEDURE && !method.IsEmpty() && !event.IsEmpty() && event != L"None")
        event = StateString::JoinProcedureEvent(event, method);
    return StateString::FormatMenuBody(UINT(m_nEventType), event);
}
