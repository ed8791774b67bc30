/*
 * Screen settings: a start, a timer and a close script, each with a procedure, and a timer period
 * of 2..5000. Each script button calls ChooseScript. It opens the script chooser and, for a name
 * that IsScriptName accepts, a procedure chooser. Chosen values go straight into the members and
 * their controls. The period edit is exchanged by DDX, and OnInitDialog gives its spin control the
 * same range.
 */
#include "behaviour/ScreenSetDlg.h"

#include "behaviour/BehaviourCommon.h"
#include "editor/MethodChooseDlg.h"
#include "editor/ProjectDialogs.h"
#include "mfc/ModalHook.h"

BEGIN_MESSAGE_MAP(CScreenSetDlg, CDialog)
ON_BN_CLICKED(IDC_SCREEN_START_BUTTON, &CScreenSetDlg::OnStartScript)
ON_BN_CLICKED(IDC_SCREEN_TIMER_BUTTON, &CScreenSetDlg::OnTimerScript)
ON_BN_CLICKED(IDC_SCREEN_CLOSE_BUTTON, &CScreenSetDlg::OnCloseScript)
END_MESSAGE_MAP()

CScreenSetDlg::CScreenSetDlg(CWnd* pParent) : CDialog(IDD_SCREEN_SET, pParent) {}

void CScreenSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SCREEN_START_BUTTON, m_start);
    DDX_Control(pDX, IDC_SCREEN_TIMER_BUTTON, m_timer);
    DDX_Control(pDX, IDC_SCREEN_CLOSE_BUTTON, m_close);
    DDX_Control(pDX, IDC_SCREEN_PERIOD_SPIN, m_spin);
    DDX_Text(pDX, IDC_SCREEN_START_SCRIPT, m_strStartScript);
    DDX_Text(pDX, IDC_SCREEN_TIMER_SCRIPT, m_strTimerScript);
    DDX_Text(pDX, IDC_SCREEN_CLOSE_SCRIPT, m_strCloseScript);
    DDX_Text(pDX, IDC_SCREEN_PERIOD, m_nPeriod);
    // The spin control gets this same range in OnInitDialog, so its arrows cannot reach a period
    // that OK would refuse.
    DDV_MinMaxInt(pDX, m_nPeriod, 2, 5000);
}

BOOL CScreenSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    behaviour::SetGuiFont(
        this, {IDC_SCREEN_START_SCRIPT, IDC_SCREEN_TIMER_SCRIPT, IDC_SCREEN_CLOSE_SCRIPT, IDC_SCREEN_PERIOD});
    // The three buttons share one image, cursor and caption style.
    for (CFOImageButton* button : {&m_start, &m_timer, &m_close})
    {
        button->SetImage(IDB_SCREEN_SCRIPT);
        button->SetHandCursor(IDC_HAND_CURSOR);
        button->SetCaptionFont(12, 700);
        // A COLORREF: blue.
        button->SetCaptionColor(0xFF0000);
    }
    SetDlgItemText(IDC_SCREEN_START_METHOD, L"Method:  " + m_strStartMethod);
    SetDlgItemText(IDC_SCREEN_TIMER_METHOD, L"Method:  " + m_strTimerMethod);
    SetDlgItemText(IDC_SCREEN_CLOSE_METHOD, L"Method:  " + m_strCloseMethod);
    m_spin.SetBase(10);
    m_spin.SetRange32(2, 5000);
    // The position is set after the range, so a stored period within 2..5000 shows unchanged.
    m_spin.SetPos32(m_nPeriod);
    return TRUE;
}

void CScreenSetDlg::ChooseScript(CString& strScript, CString& strMethod, int nScriptEdit, int nMethodLabel)
{
    // The members are changed through the references without UpdateData, so nothing is validated
    // here and the other fields' controls are left alone.
    MBScriptChooseDlg chooser(this);
    chooser.m_bListScreens = FALSE;
    chooser.m_strProjectFolder = behaviour::ProjectFolder();
    chooser.m_strValue = strScript;
    // On Cancel the script, the procedure and their controls all stay unchanged.
    if (chooser.DoModal() != IDOK)
        return;
    strScript = chooser.m_strValue;
    // A value that IsScriptName rejects skips the procedure step, and the old procedure name stays
    // beside the new script.
    if (behaviour::IsScriptName(strScript, TRUE))
    {
        CMethodChooseDlg methods(this);
        methods.m_strScriptFile = strScript;
        methods.m_strMethod = strMethod;
        // Cancelling the procedure chooser keeps the old procedure, but the new script is still
        // written below.
        if (methods.DoModal() == IDOK)
        {
            strMethod = methods.m_strMethod;
            SetDlgItemText(nMethodLabel, L"Method:  " + strMethod);
            // A name the script lacks (one kept from before): the player could not run it.
            const CStringArray& listed = methods.GetListedMethods();
            bool bListed = false;
            // The loop stops at the first listed name equal to the chosen one.
            for (INT_PTR i = 0; i < listed.GetSize() && !bListed; ++i)
                bListed = listed[i] == strMethod;
            // An empty procedure name brings no notice.
            if (!strMethod.IsEmpty() && !bListed)
                AfxMessageBox(
                    L"The script \"" + strScript + L"\" has no procedure \"" + strMethod +
                        L"\". The screen keeps the name; the player reports it each time it should run.",
                    MB_OK | MB_ICONINFORMATION);
        }
    }
    // Only this group's edit: a period being typed stays as it is.
    SetDlgItemText(nScriptEdit, strScript);
}

void CScreenSetDlg::OnStartScript()
{
    ChooseScript(m_strStartScript, m_strStartMethod, IDC_SCREEN_START_SCRIPT, IDC_SCREEN_START_METHOD);
}

void CScreenSetDlg::OnTimerScript()
{
    ChooseScript(m_strTimerScript, m_strTimerMethod, IDC_SCREEN_TIMER_SCRIPT, IDC_SCREEN_TIMER_METHOD);
}

void CScreenSetDlg::OnCloseScript()
{
    ChooseScript(m_strCloseScript, m_strCloseMethod, IDC_SCREEN_CLOSE_SCRIPT, IDC_SCREEN_CLOSE_METHOD);
}
