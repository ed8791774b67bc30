// The design view's behaviour commands: a shape's states, its value-change animation, custom
// properties and the SVG import, with the selection operations and additional handles of this layer.
#include "editor/PlexdraftView.h"

#include "behaviour/RealTimeDlgs.h"
#include "behaviour/ShapeChooserDlgs.h"
#include "behaviour/StateSetDlgs.h"
#include "editor/DesignFrame.h"
#include "editor/MyExtDataModel.h"
#include "editor/SettingsStep.h"
#include "figkit/FOAction.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FODataModel.h"
#include "figkit/FOGroupShape.h"
#include "figkit/FOLinkShape.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "figkit/FOPValueDriverShapes.h"
#include "figkit/FOStaticShape.h"
#include "mfc/CmdUI.h"
#include "mfc/FileDialog.h"
#include "mfc/FrameWnd.h"
#include "mfc/ModalHook.h"
#include "mfc/WaitCursor.h"
#include "mfc/WinApp.h"
#include "svgimport/SvgConvert.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
bool IsStaticLabel(const CFODrawShape* shape)
{
    return dynamic_cast<const CFOStaticShape*>(shape) || dynamic_cast<const CFOPSimpleLabelShape*>(shape);
}
bool IsLinkShape(const CFODrawShape* shape)
{
    return dynamic_cast<const CFOLinkShape*>(shape) != nullptr;
}

// The shape a move-path or scale-reference shape animates, by key 1; FALSE for other shapes.
BOOL GetLinkKey(const CFODrawShape* shape, CString& key)
{
    if (auto* path = dynamic_cast<const CFOPMovePathShape*>(shape))
        key = path->GetLinkPathShape();
    else if (auto* scale = dynamic_cast<const CFOPScaleRefShape*>(shape))
        key = scale->GetLinkPathShape();
    else
        return FALSE;
    return TRUE;
}
} // namespace

// The property on an animated shape that names (by key 1) the shape animating it.
#define PROP_ANIMATED_BY 1933
// A chart's lines.
#define PROP_CHART_LINES 15009
// The names of the commands' undo steps.
#define LABEL_STATE L"State"
#define LABEL_VALUE_ANIMATE L"Value Change Animate"
#define LABEL_CUSTOM L"Custom Properties"
// Said when an SVG file is opened or dropped while no screen is open.
#define IDS_OPEN_SCREEN_FOR_SVG 33962

void CPlexdraftView::LinkAnimatedShape(CFODrawShape* pDriver, const CString& strKey)
{
    CString old;
    if (!m_pModel || !pDriver || !GetLinkKey(pDriver, old))
        return;
    // The shape that was animated so far forgets this driver, unless the link stays.
    if (!old.IsEmpty() && old != strKey)
        if (CFODrawShape* previous = m_pModel->FindShapeWithKey1(old))
        {
            CString by;
            if (previous->GetPropStringValue(by, PROP_ANIMATED_BY) && by == pDriver->GetKeyId1())
                previous->RemoveProperty(PROP_ANIMATED_BY);
        }
    if (auto* path = dynamic_cast<CFOPMovePathShape*>(pDriver))
        path->SetLinkPathShape(strKey);
    else if (auto* scale = dynamic_cast<CFOPScaleRefShape*>(pDriver))
        scale->SetLinkPathShape(strKey);
    // An empty key unlinks: looking it up would take the first shape without a key.
    if (!strKey.IsEmpty())
        if (CFODrawShape* target = m_pModel->FindShapeWithKey1(strKey))
            target->PutPropStringValue(PROP_ANIMATED_BY, pDriver->GetKeyId1());
    m_pModel->SetModifiedFlag(TRUE);
}

// --- State and Value Change Animate -----------------------------------------------------------------

void CPlexdraftView::OnShapeState()
{
    if (GetSelectCount() != 1 || !m_pModel)
        return;
    auto* comp = dynamic_cast<CFOCompositeShape*>(GetFirstSelectShape());
    if (!comp)
        return;
    CSettingsStep step(m_pModel, LABEL_STATE);
    step.AddShape(comp);
    MBEventEditDlg2 dlg(this);
    CStringArray states;
    comp->GetStateListEx(states);
    for (INT_PTR i = 0; i < states.GetSize(); ++i)
        dlg.m_pairs.emplace_back(states[i], states[i]);
    // The current state is preselected.
    dlg.m_strValue = comp->GetStateType();
    if (dlg.DoModal() != IDOK || !step.CheckShapesOnScreen())
        return;
    if (!dlg.m_strValue.IsEmpty())
        comp->SetStateType(dlg.m_strValue);
    step.Commit();
}

void CPlexdraftView::OnUpdateShapeState(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetSelectCount() == 1 &&
                   dynamic_cast<CFOCompositeShape*>(GetFirstSelectShape()) != nullptr);
}

void CPlexdraftView::OnValueChangeAnimate()
{
    CFODrawShape* shape = GetFirstSelectShape();
    if (GetSelectCount() != 1 || !shape || !m_pModel)
        return;
    if (shape->GetType() == 632)
    {
        RunChartLines(shape, LABEL_VALUE_ANIMATE);
        return;
    }
    // One step for all the command writes, also before the dialog; Cancel leaves nothing.
    CSettingsStep step(m_pModel, LABEL_VALUE_ANIMATE);
    step.AddShape(shape);
    switch (shape->GetType())
    {
    case 285:
    case 294:
    {
        CMBCustomMoveDlg dlg(this);
        dlg.m_pModel = m_pModel;
        GetLinkKey(shape, dlg.m_strKey);
        if (dlg.DoModal() != IDOK || !step.CheckShapesOnScreen())
            return;
        // The shape animated so far and the one chosen now change with the link.
        CString old;
        GetLinkKey(shape, old);
        if (!old.IsEmpty())
            step.AddShape(m_pModel->FindShapeWithKey1(old));
        if (!dlg.m_strKey.IsEmpty())
            step.AddShape(m_pModel->FindShapeWithKey1(dlg.m_strKey));
        LinkAnimatedShape(shape, dlg.m_strKey);
        step.Commit();
        break;
    }
    default:
    {
        CValueStateMgrDlg dlg(this);
        shape->GetValueChangeScript(dlg.m_strValueState);
        dlg.m_dMin = shape->GetMinValue();
        dlg.m_dMax = shape->GetMaxValue();
        dlg.m_strStateString = shape->GetStateString();
        // The shape's own key is the one name its items offer. Key 1 is also the computer of the
        // shape's OPC server, so a shape without one is offered under its object name (which the
        // shape answers to as well); one without either gets the first free "K%u" as its object
        // name, so that the list shows a name and the items can be read back.
        CString own = shape->GetKeyId1();
        if (own.IsEmpty())
            own = shape->GetObjectName();
        if (own.IsEmpty())
        {
            for (unsigned n = 1;
                 own.IsEmpty() || m_pModel->FindShapeWithKey1(own) || m_pModel->FindCompWithName(own); ++n)
                own.Format(L"K%u", n);
            shape->SetObjectName(own);
            if (IDesignFrame* frame = GetDesignFrame())
                frame->RefreshShapeList(GetParentFrame());
        }
        dlg.m_arChildNames.Add(own);
        dlg.m_listChildShapes.AddTail(shape);
        if (dlg.DoModal() != IDOK || !step.CheckShapesOnScreen())
            return;
        shape->SetValueChangeScript(dlg.m_strValueState);
        shape->SetMinValue(dlg.m_dMin);
        shape->SetMaxValue(dlg.m_dMax);
        ClearSelection();
        SelectShape(shape);
        CFOTypedShapeObList list;
        list.AddTail(shape);
        UpdateShapes(&list);
        step.Commit();
        break;
    }
    }
}

BOOL CPlexdraftView::RunChartLines(CFODrawShape* pShape, LPCWSTR lpszLabel)
{
    CSettingsStep step(m_pModel, lpszLabel);
    step.AddShape(pShape);
    CRealTimeSetDlg dlg(this);
    pShape->GetPropStringValue(dlg.m_strLines, PROP_CHART_LINES);
    dlg.m_dMin = pShape->GetMinValue();
    dlg.m_dMax = pShape->GetMaxValue();
    if (dlg.DoModal() != IDOK || !step.CheckShapesOnScreen())
        return FALSE;
    pShape->SetMinValue(dlg.m_dMin);
    pShape->SetMaxValue(dlg.m_dMax);
    pShape->PutPropStringValue(PROP_CHART_LINES, dlg.m_strLines);
    return step.Commit();
}

namespace
{
// Shapes whose Custom... is the chart line dialog.
bool IsChartLinesType(UINT nType)
{
    return nType == 256 || nType == 615 || nType == 632;
}
} // namespace

void CPlexdraftView::OnCustomProperties()
{
    CFODrawShape* shape = GetFirstSelectShape();
    if (GetSelectCount() == 0 || !shape || !m_pModel)
        return;
    if (GetSelectCount() == 1 && IsChartLinesType(shape->GetType()))
        RunChartLines(shape, LABEL_CUSTOM);
    else
        // The property editor, on every selected shape.
        OnFOPFoPropManager();
    UpdateShapes(&GetSelectShapes());
}

void CPlexdraftView::OnUpdateCustomProperties(CCmdUI* pCmdUI)
{
    // The chart line dialog also serves in test mode; the property editor only in design mode.
    CFODrawShape* shape = GetFirstSelectShape();
    const int count = GetSelectCount();
    pCmdUI->Enable(m_pModel && shape &&
                   ((count == 1 && IsChartLinesType(shape->GetType())) || (count > 0 && IsDesignMode())));
}

void CPlexdraftView::OnUpdateValueChangeAnimate(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetSelectCount() == 1);
}

// --- Selection ----------------------------------------------------------------------------------------

void CPlexdraftView::AddToSelection(CFODrawShape* pShape)
{
    CFOScriptView::AddToSelection(pShape);
    SyncFormatBar();
}

void CPlexdraftView::RemoveFromSelection(CFODrawShape* pShape)
{
    CFOScriptView::RemoveFromSelection(pShape);
    SyncFormatBar();
}

template <class Pred> void CPlexdraftView::SelectWhere(const FOPContainer& shapes, Pred pred)
{
    m_listPrevSelect.RemoveAll();
    for (CFODrawShape* shape : GetSelectShapes())
        m_listPrevSelect.AddTail(shape);
    // Hidden shapes are never taken into a selection of a whole set.
    CFOTypedShapeObList list;
    for (CFODrawShape* shape : shapes)
        if (shape && shape->IsVisible() && pred(shape) && list.Find(shape) < 0)
            list.AddTail(shape);
    DoCorrectTabOrder(list);
    SelectShapes(list);
    SyncFormatBar();
}

void CPlexdraftView::SelectAllLabels(const FOPContainer& shapes)
{
    SelectWhere(shapes,
                [](CFODrawShape* shape) { return dynamic_cast<CFOPSimpleLabelShape*>(shape) != nullptr; });
}

void CPlexdraftView::SelectAllLinks(const FOPContainer& shapes)
{
    SelectWhere(shapes, IsLinkShape);
}

void CPlexdraftView::OnUpdateSelectLinks(CCmdUI* pCmdUI)
{
    // The links the commands would take: the screen's own, shown (hidden shapes are never taken).
    BOOL any = FALSE;
    if (IsDesignMode() && m_pModel)
        for (CFODrawShape* shape : *m_pModel->GetShapes())
            any = any || (shape && shape->IsVisible() && IsLinkShape(shape));
    pCmdUI->Enable(any);
}

void CPlexdraftView::SelectAllShapes(const FOPContainer& shapes)
{
    SelectWhere(shapes, [](CFODrawShape* shape) { return !IsLinkShape(shape) && !IsStaticLabel(shape); });
}

void CPlexdraftView::SelectAllShapesAndLinks(const FOPContainer& shapes)
{
    SelectWhere(shapes, [](CFODrawShape* shape) { return !IsStaticLabel(shape); });
}

void CPlexdraftView::DoWhenClickAddi(UINT nId)
{
    switch (nId)
    {
    case FO_ADDI_KEY_VALUE:
    case FO_ADDI_CONNECT:
        OnConnectParam();
        break;
    case ID_ADDI_EVENTS:
        DoShowEventPropDlgForSelection();
        break;
    default:
        CFOScriptView::DoWhenClickAddi(nId);
        break;
    }
}

// --- Import SVG File ----------------------------------------------------------------------------------

void CPlexdraftView::OnImportSvg()
{
    CFODataModel* model = GetCurrentModel();
    if (!model)
        return;
    // File must exist, read-only box hidden.
    CFileDialog dlg(TRUE, L"SVG Shapes", L"*.svg", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                    L"Import SVG Files (*.svg)|*.svg||", this);
    if (dlg.DoModal() != IDOK)
        return;
    ImportSvgFile(dlg.GetPathName());
}

CPlexdraftView* CPlexdraftView::GetActiveDesignView()
{
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    return child ? dynamic_cast<CPlexdraftView*>(child->GetActiveView()) : nullptr;
}

BOOL CPlexdraftView::ImportSvgIntoScreen(const CString& strPath, CPlexdraftView* pView)
{
    if (!pView)
        pView = GetActiveDesignView();
    if (!pView || !pView->GetCurrentModel())
    {
        AfxMessageBox(IDS_OPEN_SCREEN_FOR_SVG, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    return pView->ImportSvgFile(strPath);
}

BOOL CPlexdraftView::ImportSvgFile(const CString& path)
{
    CFODataModel* model = GetCurrentModel();
    if (!model)
        return FALSE;
    // Only what the import adds is placed and undone; the screen's own shapes stay where they are.
    CFODrawShapeSet* shapes = model->GetShapes();
    const std::vector<CFODrawShape*> before(shapes->begin(), shapes->end());
    const auto added = [&]
    {
        std::vector<CFODrawShape*> list;
        for (CFODrawShape* shape : *shapes)
            if (std::find(before.begin(), before.end(), shape) == before.end())
                list.push_back(shape);
        return list;
    };
    {
        CWaitCursor wait;
        auto convert = std::make_unique<CFOPSvgConvert>(model, path);
        convert->ImportToModel();
        convert->DeleteTempFile();
    }
    std::vector<CFODrawShape*> imported = added();
    if (imported.empty())
        return FALSE;
    BOOL bUngrouped = FALSE;
    auto* group = imported.size() == 1 ? dynamic_cast<CFOGroupShape*>(imported.front()) : nullptr;
    if (group && group->GetCompCount() < 40)
    {
        CFOTypedShapeObList none;
        CFOGroupAction ungroup(model, group, none, FALSE);
        bUngrouped = ungroup.Execute();
        imported = added();
    }
    else if (imported.size() != 1)
        ClearSelection();
    // A small drawing that came as one group lands with its top-left corner at 100, 100.
    CSize offset(100, 100);
    if (imported.size() < 40 && bUngrouped)
    {
        CRect total;
        total.SetRectEmpty();
        for (CFODrawShape* shape : imported)
            total |= shape->GetSnapRect();
        offset = CSize(100 - total.left, 100 - total.top);
    }
    // One undo step takes the whole import out again.
    auto action = std::make_unique<CFOAddRemoveAction>(model, L"Import SVG", TRUE);
    for (CFODrawShape* shape : imported)
    {
        shape->OffsetShape(offset);
        action->AddShape(shape, shapes->Find(shape));
    }
    if (model->Do(action.get(), FALSE))
        action.release();
    InvalidateCanvas();
    model->SetModifiedFlag(TRUE);
    return TRUE;
}

void CPlexdraftView::OnUpdateImportSvg(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}
