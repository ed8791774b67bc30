/*
 * Pickers fill a list or combo box in OnInitDialog, from a caller's pairs or from the shapes of a
 * model (m_pModel, or the active one when it is null). They preselect the entry that equals the
 * current value and copy the selection back on OK. CListPickerDlg and CShapeKeyDlg hold these
 * shared steps, while subclasses supply FillList or SkippedType. CMyTestDlg also hands back the
 * chosen shape, stored as item data.
 */
#include "behaviour/ShapeChooserDlgs.h"

#include "behaviour/BehaviourCommon.h"
#include "figkit/FODataModel.h"
#include "figkit/FODrawShape.h"
#include "mfc/ModalHook.h"

// --- List pickers ------------------------------------------------------------------------------------

void CListPickerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHOOSER_LIST, m_List);
}

BOOL CListPickerDlg::OnInitDialog()
{
    // The base call runs DDX_Control first, so m_List is attached before it is emptied and filled.
    CDialog::OnInitDialog();
    m_List.ResetContent();
    FillList();
    behaviour::SelectExact(m_List, m_strValue);
    return TRUE;
}

void CListPickerDlg::OnOK()
{
    const int sel = m_List.GetCurSel();
    // With nothing selected, m_strValue stays as it was passed in, and the dialog still ends with
    // IDOK.
    if (sel >= 0)
        m_List.GetText(sel, m_strValue);
    EndDialog(IDOK);
}

void MBEventEditDlg2::FillList()
{
    for (const auto& pair : m_pairs)
        m_List.AddString(pair.first);
}

void CMBEventEditDlg7::FillList()
{
    // Without any model the list stays empty.
    CFODataModel* model = m_pModel ? m_pModel : behaviour::ActiveModel();
    if (!model)
        return;
    // Each name goes on top, so the list shows the shapes last first.
    for (CFODrawShape* shape : *model->GetShapes())
        m_List.InsertString(0, shape->GetObjectName());
}

// --- Shapes by key 1 ---------------------------------------------------------------------------------

void CShapeKeyDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SHAPE_COMBO, m_combo);
}

BOOL CShapeKeyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CFODataModel* model = m_pModel ? m_pModel : behaviour::ActiveModel())
    {
        // The default of -1 skips only a shape whose type is -1.
        const int skipped = SkippedType();
        for (CFODrawShape* shape : *model->GetShapes())
            if (int(shape->GetType()) != skipped)
                m_combo.AddString(shape->GetKeyId1());
    }
    behaviour::SelectExact(m_combo, m_strKey);
    return TRUE;
}

void CShapeKeyDlg::TakeSelection()
{
    const int sel = m_combo.GetCurSel();
    if (sel >= 0)
        m_combo.GetLBText(sel, m_strKey);
}

void CMBCustomMoveDlg::OnOK()
{
    TakeSelection();
    EndDialog(IDOK);
}

void CMyTestDlg::DoDataExchange(CDataExchange* pDX)
{
    CShapeKeyDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TEST_VALUE, m_dValue);
    DDX_Text(pDX, IDC_TEST_TEXT, m_strText);
}

BOOL CMyTestDlg::OnInitDialog()
{
    // This calls CDialog::OnInitDialog, not CShapeKeyDlg's, so the key-only fill is bypassed and
    // every shape is listed, with no type skipped.
    CDialog::OnInitDialog();
    BOOL named = FALSE;
    if (CFODataModel* model = m_pModel ? m_pModel : behaviour::ActiveModel())
        for (CFODrawShape* shape : *model->GetShapes())
        {
            // A keyed entry is looked up by its key, so of two shapes with one key the first counts.
            const CString& key = shape->GetKeyId1();
            const int index = m_combo.AddString(key.IsEmpty() ? shape->GetObjectName() : key);
            // Only entries listed by name carry their shape; keyed entries keep the combo box's
            // default item data of 0.
            if (key.IsEmpty() && index >= 0)
            {
                m_combo.SetItemData(index, DWORD_PTR(shape));
                named = TRUE;
            }
        }
    behaviour::SelectExact(m_combo, m_strKey);
    if (named)
    {
        CString note;
        note.LoadString(IDS_TEST_NAMES_LISTED);
        SetDlgItemText(IDC_TEST_NOTE, note);
    }
    return TRUE;
}

void CMyTestDlg::OnOK()
{
    TakeSelection();
    const int sel = m_combo.GetCurSel();
    // A keyed entry yields null here, so m_pShape is set only for an entry listed by name.
    m_pShape = sel >= 0 ? reinterpret_cast<CFODrawShape*>(m_combo.GetItemData(sel)) : nullptr;
    // This refuses, for example, when nothing is selected and no key was passed in.
    if (m_strKey.IsEmpty() && !m_pShape)
    {
        AfxMessageBox(IDS_TEST_NO_SHAPE, MB_OK | MB_ICONINFORMATION);
        m_combo.SetFocus();
        return;
    }
    // A bad value or text keeps the dialog open, with m_strKey and m_pShape already taken.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}
