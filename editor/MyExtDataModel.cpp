/*
 * Extends the library screen model so that the editor's symbol types, polygon type 603 and three
 * window-control shapes are each built with a unique object name. Screen files are read and
 * written through SerializeS2 together with the project setting. DoCreateShapeByType hands any
 * type the symbol factory does not claim to the base model. AddPolygonShape and InsertWndControl
 * build their shapes themselves, insert them and mark the model modified. OpenDocument and
 * SaveDocument both fetch the setting first and record the path only after the archive call
 * succeeds.
 */
#include "editor/MyExtDataModel.h"

#include "figkit/FOPolygonShape.h"
#include "figkit/FOWndControlShape.h"
#include "foundation/ROzazeRir.h"
#include "mfc/Archive.h"
#include "mfc/DocFile.h"
#include "mfc/File.h"
#include "mfc/WaitCursor.h"
#include "model/MyDeferentShape.h"
#include "model/MyListCtrlShape.h"
#include "model/MyRealTimeChartShape.h"
#include "model/ShapeAnimation.h"
#include "model/WorkSpaceObj.h"
#include "symbols/ExtGridWndShape.h"
#include "symbols/SymbolFactory.h"
#include "mfc/OpenedFile.h"

IMPLEMENT_SERIAL(CMyExtDataModel, CXVKDataModel, 0)

CMyExtDataModel::CMyExtDataModel()
{
    // Every new model gets page-limited points, a 50 by 50 canvas and a fresh background shape.
    // The copy constructor skips these and takes everything from the source through the base
    // assignment.
    SetPointLimitWithPage(TRUE);
    SetCanvasSize(CSize(50, 50));
    SetBackDrawComp(new CMyBackShape(nullptr));
}

CMyExtDataModel::CMyExtDataModel(const CMyExtDataModel& src) : CXVKDataModel()
{
    // The base default constructor runs first, then the base assignment copies the source over it,
    // so copying and assignment share one path.
    CXVKDataModel::operator=(src);
}

CMyExtDataModel::~CMyExtDataModel() = default;

CMyExtDataModel& CMyExtDataModel::operator=(const CMyExtDataModel& src)
{
    CXVKDataModel::operator=(src);
    return *this;
}

CFODataModel* CMyExtDataModel::Copy() const
{
    // Returns a heap model built by the copy constructor, so the copy's dynamic type stays
    // CMyExtDataModel.
    return new CMyExtDataModel(*this);
}

CFODrawShape* CMyExtDataModel::DoCreateShapeByType(UINT nType, CRect& rcCreate, CString strName,
                                                   CFOToolBoxItem*)
{
    // Types the symbol factory does not claim take the base path unchanged, and the toolbox item
    // is never passed on.
    if (!CSymbolShapeFactory::IsSymbolType(nType))
        return CXVKDataModel::DoCreateShapeByType(nType, rcCreate, strName, nullptr);
    CRect rc = rcCreate;
    rc.NormalizeRect();
    // For the four types in isSwitch, a rectangle that is empty, or no more than 10 wide and under
    // 20 tall, becomes a 40 by 40 square around the original left and top. For example, a click at
    // (100, 100) gives (80, 80, 120, 120). Other symbol types keep the dragged rectangle.
    const bool isSwitch = nType == 609 || nType == 611 || nType == 612 || nType == 613;
    if (isSwitch && (rc.IsRectEmpty() || (rc.Width() <= 10 && rc.Height() < 20)))
        rc = CRect(rcCreate.left - 20, rcCreate.top - 20, rcCreate.left + 20, rcCreate.top + 20);
    // The factory gets an empty name and the unique name is set afterwards; a null shape from the
    // factory is returned as null.
    CFODrawShape* shape = CSymbolShapeFactory::CreateShape(nType, rc, CString());
    if (!shape)
        return nullptr;
    shape->UpdatePosition();
    shape->SetObjectName(GetUniqueName(nType));
    return shape;
}

void CMyExtDataModel::DoInitCreateShape(CFODrawShape* pShape)
{
    CXVKDataModel::DoInitCreateShape(pShape);
    if (pShape && pShape->FindProperty(XVK_PROP_ANIMATION))
        pShape->PutPropBoolValue(XVK_PROP_ANIMATION, TRUE);
}

void CMyExtDataModel::AddPolygonShape(UINT nType, const CArray<CPoint, CPoint>& points)
{
    // Only type 603 is built here and every other type goes to the base model. Fewer than two
    // points add nothing and leave the modified flag as it was.
    if (nType != 603)
    {
        CXVKDataModel::AddPolygonShape(nType, points);
        return;
    }
    if (points.GetSize() < 2)
        return;
    // The shape gets its unique name, line width 1, pen style 1 and brush type 0 first, so
    // DoInitCreateShape runs on a fully set shape just before insertion.
    CFOShapePtr<CFOPolygonShape> shape(new CFOPolygonShape);
    shape->SetType(603);
    shape->Create(points.GetData(), int(points.GetSize()));
    shape->UpdatePosition();
    shape->PutPropBoolValue(FO_PROP_TOOLBOX_DEFAULTS, TRUE);
    shape->SetObjectName(GetUniqueName(603));
    shape->SetLineWidth(1);
    shape->SetPenStyle(1);
    shape->SetBrushType(0);
    DoInitCreateShape(shape);
    InsertShape(shape);
    SetModifiedFlag(TRUE);
}

void CMyExtDataModel::InsertWndControl(CFOWndControlShape* pShape, UINT nType, const CRect& rcPos,
                                       const CString& strCaption)
{
    // The callers below pass a freshly allocated control and do not use their pointer afterwards.
    CFOShapePtr<CFOWndControlShape> shape(pShape);
    shape->SetType(nType);
    CRect rc = rcPos;
    // Create gets an empty name; the caption and unique name are applied only after the position
    // update. Unlike AddPolygonShape, this path does not call DoInitCreateShape.
    shape->Create(rc, CString());
    // The control's own properties (a chart's points) are there from the start.
    shape->DoAddCustProp();
    shape->UpdatePosition();
    const CString name = GetUniqueName(nType);
    shape->SetObjectCaption(strCaption);
    shape->SetObjectName(name);
    InsertShape(shape);
    SetModifiedFlag(TRUE);
}

void CMyExtDataModel::CreateRealTimeChartShape(const CRect& rcPos, const CString& strCaption, UINT nChildId)
{
    auto* shape = new CMyRealTimeChartShape;
    // The child id is set before InsertWndControl, so it is already in place when Create runs.
    shape->SetCtrlID(nChildId);
    InsertWndControl(shape, 632, rcPos, strCaption);
}

void CMyExtDataModel::CreateGridShape(const CRect& rcPos, const CString& strCaption, UINT nChildId)
{
    // The grid takes its child id through its constructor and its type from
    // CExtGridWndShape::TYPE_ID.
    InsertWndControl(new CExtGridWndShape(nChildId), CExtGridWndShape::TYPE_ID, rcPos, strCaption);
}

void CMyExtDataModel::CreateListCtrlShape(const CRect& rcPos, const CString& strCaption, UINT nChildId)
{
    auto* shape = new CMyListCtrlShape;
    shape->SetCtrlID(nChildId);
    InsertWndControl(shape, 627, rcPos, strCaption);
}

int CMyExtDataModel::GetProjectScreenSetting()
{
    // Falls back to 1 when the application object is not an ROzazeRir or has no workspace;
    // otherwise the workspace's m_bShowRuler is returned as an int.
    if (auto* app = dynamic_cast<ROzazeRir*>(AfxGetApp()))
        if (CWorkSpaceObj* ws = app->GetWorkSpace())
            return ws->m_bShowRuler;
    return 1;
}

BOOL CMyExtDataModel::OpenDocument(LPCWSTR lpszPathName)
{
    CWaitCursor wait;
    // The setting is read once before the archive opens and handed to SerializeS2 through the
    // lambda.
    int setting = GetProjectScreenSetting();
    if (!AfxLoadArchiveFile(
            lpszPathName, [this, &setting](CArchive& ar) { SerializeS2(ar, setting); },
            afxLoadEmptyAsNothing))
    {
        // On a failed load the model is reset so no half-read screen remains, and m_strFilePath
        // keeps its previous value.
        ResetContents();
        return FALSE;
    }
    m_strFilePath = lpszPathName;
    return TRUE;
}

BOOL CMyExtDataModel::SaveDocument(LPCWSTR lpszPathName)
{
    CWaitCursor wait;
    int setting = GetProjectScreenSetting();
    if (!AfxSaveArchiveFile(lpszPathName, [this, &setting](CArchive& ar) { SerializeS2(ar, setting); }))
        return FALSE;
    // The path and the cleared modified flag change only after the save succeeds, so a failure
    // leaves both as they were.
    m_strFilePath = lpszPathName;
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CMyExtDataModel::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    // Defers entirely to AfxReleaseFile with the same abort flag.
    AfxReleaseFile(pFile, bAbort);
}
