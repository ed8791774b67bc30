#include "figkit/FODataModel.h"
#include "figkit/FOScreenFileException.h"
#include "figkit/FOShapeNotices.h"

#include "figkit/FOShapeState.h"
#include "figkit/FOEllipseShape.h"
#include "figkit/FOGroupShape.h"
#include "figkit/FOImageShape.h"
#include "figkit/FOPathShape.h"
#include "figkit/FOStaticShape.h"

#include "figkit/FOAction.h"

#include "figkit/FOArchiveHelper.h"
#include "figkit/FOBackShape.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FODrawHelper.h"
#include "figkit/FOEllipseShape2.h"
#include "figkit/FOHighShape.h"
#include "figkit/FOLineShape.h"
#include "figkit/FOLinkShape.h"
#include "figkit/FOPChordShape.h"
#include "figkit/FOPGaugeCircularShape.h"
#include "figkit/FOPVisualProxy.h"
#include "figkit/FOPGaugeVertLineShape.h"
#include "figkit/FOMenuButtonShape.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "figkit/FOPValueDriverShapes.h"
#include "figkit/FOPWaterHighShape.h"
#include "figkit/FOPolygonShape.h"
#include "figkit/FORectShape.h"
#include "figkit/FOTimeChartShape.h"
#include "figkit/FOValueProperties.h"
#include "figkit/FOShapeTypes.h"
#include "figkit/FOWndControlShape.h"
#include "mfc/Archive.h"
#include "mfc/Dc.h"
#include "mfc/DocFile.h"
#include "mfc/File.h"
#include "mfc/OpenedFile.h"
#include "win32/CheckedHandleTable.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cwctype>

IMPLEMENT_SERIAL(CFODataModel, CObject, 0)

namespace
{
// The farthest a snap line read from a file may stand from the origin (canvas points).
constexpr int kMaxSnapLinePos = 10000000;

// A single process-wide table, created on first use. Each model registers in its constructors and
// unregisters in its destructor, so FromModelHandle only finds models that still exist.
CCheckedHandleTable<CFODataModel>& ModelHandles()
{
    static CCheckedHandleTable<CFODataModel> table;
    return table;
}

// Assigns the part of `to` that class C describes from `from`; both are Cs.
template <class C> void AssignPart(CFODrawShape* to, const CFODrawShape* from)
{
    // Calls C's copy assignment only. The caller has already checked that `to` derives from
    // `from`'s class, so both casts name a real C.
    static_cast<C&>(*to) = static_cast<const C&>(*from);
}

struct PartAssigner
{
    const CRuntimeClass* pClass;
    void (*pfnAssign)(CFODrawShape*, const CFODrawShape*);
};

// The assignment of the nearest library class at or above pClass.
const PartAssigner* FindPartAssigner(const CRuntimeClass* pClass)
{
    // The search below takes each ancestor of pClass in turn and scans the whole table for an
    // exact match, so the nearest listed ancestor wins whatever the table order. The CFODrawShape
    // entry catches every shape class.
    static const PartAssigner kAssigners[] = {
        {RUNTIME_CLASS(CFOPWaterHighShape), AssignPart<CFOPWaterHighShape>},
        {RUNTIME_CLASS(CFOHighShape), AssignPart<CFOHighShape>},
        {RUNTIME_CLASS(CFOTimeChartShape), AssignPart<CFOTimeChartShape>},
        {RUNTIME_CLASS(CFOPChordShape), AssignPart<CFOPChordShape>},
        {RUNTIME_CLASS(CFOLinkShape), AssignPart<CFOLinkShape>},
        {RUNTIME_CLASS(CFOLineShape), AssignPart<CFOLineShape>},
        {RUNTIME_CLASS(CFOPSimpleLabelShape), AssignPart<CFOPSimpleLabelShape>},
        {RUNTIME_CLASS(CFOPGaugeCircularShape), AssignPart<CFOPGaugeCircularShape>},
        {RUNTIME_CLASS(CFOPGaugeVertLineShape), AssignPart<CFOPGaugeVertLineShape>},
        {RUNTIME_CLASS(CFOCompositeShape), AssignPart<CFOCompositeShape>},
        {RUNTIME_CLASS(CFOWndControlShape), AssignPart<CFOWndControlShape>},
        {RUNTIME_CLASS(CFOPolygonShape), AssignPart<CFOPolygonShape>},
        {RUNTIME_CLASS(CFOEllipseShape2), AssignPart<CFOEllipseShape2>},
        {RUNTIME_CLASS(CFORectShape), AssignPart<CFORectShape>},
        {RUNTIME_CLASS(CFODrawPortsShape), AssignPart<CFODrawPortsShape>},
        {RUNTIME_CLASS(CFODrawShape), AssignPart<CFODrawShape>},
    };
    for (; pClass; pClass = pClass->m_pBaseClass)
        for (const PartAssigner& a : kAssigners)
            if (a.pClass == pClass)
                return &a;
    return nullptr;
}

// Runtime classes answer "is it a composite" for a fraction of a dynamic_cast, which counts when
// a loaded screen of many shapes is walked.
template <class T> T* ShapeAs(CFODrawShape* shape)
{
    // IsKindOf also accepts classes derived from T, so a subclass of a composite is walked as a
    // composite.
    return shape->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<T*>(shape) : nullptr;
}

template <class F> void ForEachShapeDeep(const FOPContainer& shapes, F&& f)
{
    // Visits in pre-order: a composite is passed to f before its children, and nested composites
    // are walked recursively.
    for (CFODrawShape* shape : shapes)
    {
        f(shape);
        if (auto* comp = ShapeAs<CFOCompositeShape>(shape))
            ForEachShapeDeep(comp->GetCompList(), f);
    }
}
} // namespace

// The history is bound to this model before anything else, and the handle is registered before
// DoInitData runs.
CFODataModel::CFODataModel()
    : m_pHistory(std::make_unique<CFOUndoHistory>(this)), m_dwModelHandle(ModelHandles().Add(this))
{
    DoInitData();
}

CFODataModel::CFODataModel(const CFODataModel& src)
    : CObject(), m_pHistory(std::make_unique<CFOUndoHistory>(this)), m_dwModelHandle(ModelHandles().Add(this))
{
    *this = src;
}

CFODataModel::~CFODataModel()
{
    // The model leaves the handle table first, so a lookup made while observers are being told can
    // no longer reach it.
    ModelHandles().Remove(m_dwModelHandle);
    m_pHistory->Clear();
    // Observers are told from a copy, because OnModelDestroyed may remove the observer from
    // m_observers while the loop runs.
    std::vector<IFODataModelObserver*> observers = m_observers;
    for (IFODataModelObserver* observer : observers)
        observer->OnModelDestroyed(this);
    m_observers.clear();
    RemoveAllShapes();
}

CFODataModel* CFODataModel::FromModelHandle(DWORD dwHandle)
{
    return ModelHandles().Find(dwHandle);
}

CFODataModel& CFODataModel::operator=(const CFODataModel& src)
{
    if (this == &src)
        return *this;
    // Only the content is copied. History, observers, handles, name counters, the document title,
    // border and snap settings keep this model's own values.
    RemoveAllShapes();
    m_userProps = src.m_userProps;
    m_bDesignMode = src.m_bDesignMode;
    m_bModified = src.m_bModified;
    m_sizeCanvas = src.m_sizeCanvas;
    m_crBk = src.m_crBk;
    m_crPageBk = src.m_crPageBk;
    m_nS2Value = src.m_nS2Value;
    m_snapLines = src.m_snapLines;
    SetBackDrawComp(src.m_pBackComp ? static_cast<CFOBackShape*>(src.m_pBackComp->Copy()) : nullptr);
    // Every shape is deep-copied, so the two models share no shapes.
    for (CFODrawShape* shape : src.m_shapes)
    {
        m_shapes.AddTail(shape->Copy());
    }
    // Sets model and window on the copies, rebuilds the name counts and key 3 index, reconnects
    // links, and refreshes states when not in design mode.
    AttachLoadedShapes();
    return *this;
}

CFODataModel* CFODataModel::Copy() const
{
    return new CFODataModel(*this);
}

void CFODataModel::DoInitData()
{
    // Defaults for a new or reset screen: a 1000 by 1000 canvas, with white outside and inside the
    // page.
    m_sizeCanvas = CSize(1000, 1000);
    m_crBk = 0xFFFFFF;
    m_crPageBk = 0xFFFFFF;
    m_nS2Value = 0;
}

void CFODataModel::ResetContents()
{
    // The history is emptied before the shapes are detached. The name counters are cleared so new
    // names number from 1 again. This does not notify; ResetContent does.
    m_pHistory->Clear();
    RemoveAllShapes();
    m_userProps.RemoveAll();
    m_pBackComp.reset();
    m_snapLines.clear();
    m_names.clear();
    m_nextNumber.clear();
    DoInitData();
    m_bModified = FALSE;
}

// Shapes

void CFODataModel::InsertShape(CFODrawShape* pShape)
{
    // Appends, so the new shape is drawn on top of all others and is hit first by HitTest.
    InsertShapeAt(m_shapes.Count(), pShape);
}

void CFODataModel::InsertShapeAt(int nIndex, CFODrawShape* pShape)
{
    // A shape already in the list is ignored, so one shape never appears twice.
    if (!pShape || m_shapes.Find(pShape) >= 0)
        return;
    m_shapes.InsertAt(nIndex, pShape);
    pShape->SetModel(this);
    // A shape that already has a window keeps it. Otherwise it gets the first observer window,
    // which can be null when no view is attached.
    if (!pShape->GetParentWnd())
        pShape->SetParentWnd(GetTimerWnd());
    if (!pShape->GetObjectName().IsEmpty())
        ++m_names[pShape->GetObjectName().str()];
    m_bKey3IndexValid = FALSE;
    SetModifiedFlag(TRUE);
    NotifyObserver(FO_HINT_SHAPE_ADDED, pShape);
}

void CFODataModel::DetachShape(CFODrawShape* pShape)
{
    // Handles of the shape and of every shape nested in it are dropped, so ShapeFromHandle can no
    // longer return a detached shape.
    DropHandlesOf(pShape);
    const CString& name = pShape->GetObjectName();
    if (!name.IsEmpty())
    {
        auto it = m_names.find(name.str());
        // The count drops by one and the name is erased at zero, so a name shared by two shapes
        // stays in use until both have gone.
        if (it != m_names.end() && --it->second <= 0)
            m_names.erase(it);
    }
    pShape->SetParentWnd(nullptr);
    pShape->SetModel(nullptr);
}

BOOL CFODataModel::RemoveShape(CFODrawShape* pShape)
{
    // Kept alive until the views have let go of it.
    CFOShapePtr<CFODrawShape> keep = m_shapes.TakeAt(m_shapes.Find(pShape));
    if (!keep)
        return FALSE;
    m_bKey3IndexValid = FALSE;
    // Observers hear of the removal while the shape still has its model and handle, before
    // DetachShape clears them.
    NotifyObserver(FO_HINT_SHAPE_REMOVED, pShape);
    DetachShape(pShape);
    SetModifiedFlag(TRUE);
    return TRUE;
}

void CFODataModel::RemoveAllShapes()
{
    // The list is moved out first, so m_shapes is already empty while shapes are detached and
    // observers are told of the reset.
    CFODrawShapeSet shapes = std::move(m_shapes);
    m_key3Index.clear();
    m_bKey3IndexValid = FALSE;
    for (CFODrawShape* shape : shapes)
        DetachShape(shape);
    // Any shape still in the handle table, including nested ones, loses its handle before the
    // table is cleared.
    for (auto& entry : m_handles)
        entry.second->SetHandle(0);
    m_handles.clear();
    m_names.clear();
    // Clearing an already empty model sends no reset.
    if (!shapes.IsEmpty())
        NotifyObserver(FO_HINT_RESET);
}

CFODrawShape* CFODataModel::FindShapeWithKey1(const CString& strKey) const
{
    // All top-level shapes are checked before any composite is searched, so a top-level match
    // beats a nested one that comes earlier in the list.
    for (CFODrawShape* shape : m_shapes)
        if (shape->GetKeyId1() == strKey)
            return shape;
    for (CFODrawShape* shape : m_shapes)
        if (auto* comp = dynamic_cast<CFOCompositeShape*>(shape))
            if (CFODrawShape* found = comp->FindShapeWithKey1(strKey))
                return found;
    return nullptr;
}

CFODrawShape* CFODataModel::FindCompWithName(const CString& strName) const
{
    // Same two-pass order as FindShapeWithKey1: top-level names first, nested names second.
    for (CFODrawShape* shape : m_shapes)
        if (shape->GetObjectName() == strName)
            return shape;
    for (CFODrawShape* shape : m_shapes)
        if (auto* comp = dynamic_cast<CFOCompositeShape*>(shape))
            if (CFODrawShape* found = comp->FindShapeWithName(strName))
                return found;
    return nullptr;
}

CFODrawShape* CFODataModel::HitTest(CPoint point, BOOL bRunTime) const
{
    // The walk runs from the end of the list, because the last shape is drawn on top. The cheap
    // max-rect test runs before the shape's own PtInShape.
    for (int i = m_shapes.Count() - 1; i >= 0; --i)
    {
        CFODrawShape* shape = m_shapes.GetObject(i);
        // At run time, mouse-through shapes never take a hit, so the shape beneath them gets it.
        if (bRunTime && shape->IsMouseThrough())
            continue;
        if (shape->IsVisible() && shape->GetMaxRect().PtInRect(point) && shape->PtInShape(point))
            return shape;
    }
    return nullptr;
}

// Factory

CFODrawShape* CFODataModel::DoCreateShapeByType(UINT nType, CRect& rcCreate, CString, CFOToolBoxItem*)
{
    CFODrawShape* shape = nullptr;
    switch (nType)
    {
    case FO_COMP_SHAPE:
        shape = new CFODrawShape;
        break;
    case FO_COMP_PORTSSHAPE:
        shape = new CFODrawPortsShape;
        break;
    case FO_COMP_LINE:
        shape = new CFOLineShape;
        break;
    case FO_COMP_LINK:
        shape = new CFOLinkShape;
        break;
    case FO_COMP_ELLIPSE:
        shape = new CFOEllipseShape2;
        break;
    case FO_COMP_ELLIPSE_SHAPE:
        shape = new CFOEllipseShape;
        break;
    case FO_COMP_PATH:
        shape = new CFOPathShape;
        break;
    case FO_COMP_IMAGE:
        shape = new CFOImageShape;
        break;
    case FO_COMP_STATIC:
        shape = new CFOStaticShape;
        break;
    case FO_COMP_GROUP:
        shape = new CFOGroupShape;
        break;
    case FO_COMP_POLYGON:
        shape = new CFOPolygonShape;
        break;
    case FO_COMP_RECTANGLE:
        shape = new CFORectShape;
        break;
    case FO_COMP_COMPOSITE:
        shape = new CFOCompositeShape;
        break;
    case FO_COMP_WNDCONTROL:
        shape = new CFOWndControlShape;
        break;
    case FO_COMP_CHORD:
        shape = new CFOPChordShape;
        break;
    case FO_COMP_GAUGE_CIRCULAR:
        shape = new CFOPGaugeCircularShape;
        break;
    case FO_COMP_GAUGE_VERTLINE:
        shape = new CFOPGaugeVertLineShape;
        break;
    case FO_COMP_TIMECHART:
        shape = new CFOTimeChartShape;
        break;
    case FO_COMP_SIMPLELABEL:
        shape = new CFOPSimpleLabelShape;
        break;
    case FO_COMP_MENUBUTTON:
        shape = new CFOMenuButtonShape;
        break;
    case FO_COMP_HIGH:
        shape = new CFOHighShape;
        break;
    case FO_COMP_WATERHIGH:
        shape = new CFOPWaterHighShape;
        break;
    case FO_COMP_MOVEPATH:
        shape = new CFOPMovePathShape;
        break;
    case FO_COMP_SCALEREF:
        shape = new CFOPScaleRefShape;
        break;
    default:
        if (FOShapeMaker make = FOFindShapeType(nType))
            shape = make();
        if (!shape)
            return nullptr;
        break;
    }
    // The caller receives this reference. FactoryClassOfType adopts it, and the name argument is
    // not used.
    shape->AddRef();
    // Create takes a non-const rectangle, so it works on a copy and the caller's rcCreate is left
    // as passed.
    CRect rc = rcCreate;
    shape->Create(rc, CString());
    // GetUniqueName advances the counter for this type's base name on every call, including probe
    // calls.
    shape->SetObjectName(GetUniqueName(nType));
    return shape;
}

CFODrawShape* CFODataModel::DoCreateCompositeShapeByType(UINT nType, CRect& rcCreate, CString strName,
                                                         CFOToolBoxItem* pItem)
{
    // Any type other than the composite type gives null.
    if (nType != FO_COMP_COMPOSITE)
        return nullptr;
    return DoCreateShapeByType(nType, rcCreate, strName, pItem);
}

void CFODataModel::DoInitCreateShape(CFODrawShape* pShape)
{
    if (!pShape)
        return;
    // The model is set first so that the property defaults and the window lookup see it. The
    // class's properties go on before the program's, so the program's defaults are applied after
    // the class defaults.
    pShape->SetModel(this);
    // A new shape carries its class's custom properties with their defaults, then the program's.
    pShape->DoAddCustProp();
    FOAddDefaultPropValues(pShape);
    if (!pShape->GetParentWnd())
        pShape->SetParentWnd(GetTimerWnd());
}

// User properties

void CFODataModel::AddStringUserProperty(int nPropId, const CString& strValue, const CString& strName)
{
    // Each Add…UserProperty adds only when the id is absent; an existing property keeps its value
    // and name.
    if (!m_userProps.Find(nPropId))
        m_userProps.Add(CFOValueProperties(nPropId, FO_VALUE::MakeString(strValue), strName));
}

void CFODataModel::AddIntUserProperty(int nPropId, int nValue, const CString& strName)
{
    if (!m_userProps.Find(nPropId))
        m_userProps.Add(CFOValueProperties(nPropId, FO_VALUE::MakeInt(nValue), strName));
}

void CFODataModel::AddBoolUserProperty(int nPropId, BOOL bValue, const CString& strName)
{
    if (!m_userProps.Find(nPropId))
        m_userProps.Add(CFOValueProperties(nPropId, FO_VALUE::MakeBool(bValue), strName));
}

void CFODataModel::AddDoubleUserProperty(int nPropId, double dValue, const CString& strName)
{
    if (!m_userProps.Find(nPropId))
        m_userProps.Add(CFOValueProperties(nPropId, FO_VALUE::MakeDouble(dValue), strName));
}

void CFODataModel::AddColorUserProperty(int nPropId, COLORREF crValue, const CString& strName)
{
    if (!m_userProps.Find(nPropId))
        m_userProps.Add(CFOValueProperties(nPropId, FO_VALUE::MakeColor(crValue), strName));
}

BOOL CFODataModel::GetPropStringValue(CString& strValue, int nPropId) const
{
    FO_VALUE v;
    if (!m_userProps.GetValue(v, nPropId))
        return FALSE;
    strValue = v.GetAsString();
    return TRUE;
}

BOOL CFODataModel::GetPropIntValue(int& nValue, int nPropId) const
{
    FO_VALUE v;
    if (!m_userProps.GetValue(v, nPropId))
        return FALSE;
    // A stored integer is returned as is; any other type goes through its double value and
    // RoundValue.
    nValue = v.m_nValueType == FO_VALUE_INT ? v.m_nValue : CFODrawHelper::RoundValue(v.GetAsDouble());
    return TRUE;
}

BOOL CFODataModel::GetPropBoolValue(BOOL& bValue, int nPropId) const
{
    FO_VALUE v;
    if (!m_userProps.GetValue(v, nPropId))
        return FALSE;
    // Any value whose number is non-zero reads as TRUE.
    bValue = v.GetAsDouble() != 0.0;
    return TRUE;
}

BOOL CFODataModel::GetPropDoubleValue(double& dValue, int nPropId) const
{
    FO_VALUE v;
    if (!m_userProps.GetValue(v, nPropId))
        return FALSE;
    dValue = v.GetAsDouble();
    return TRUE;
}

BOOL CFODataModel::GetPropValue(FO_VALUE& value, int nPropId) const
{
    // The model background colour is answered from m_crBk, never from the user properties.
    if (nPropId == FO_PROP_MODEL_BKCOLOR)
    {
        value = FO_VALUE::MakeColor(m_crBk);
        return TRUE;
    }
    return m_userProps.GetValue(value, nPropId);
}

void CFODataModel::PutPropValue(int nPropId, const FO_VALUE& value)
{
    if (nPropId == FO_PROP_MODEL_BKCOLOR)
    {
        // The colour comes from a colour value, then a DWORD, and otherwise from the value's
        // number converted to a COLORREF.
        const COLORREF cr = value.m_nValueType == FO_VALUE_COLOR   ? value.m_crValue
                            : value.m_nValueType == FO_VALUE_DWORD ? value.m_dwValue
                                                                   : COLORREF(value.GetAsDouble());
        // Observers are told only when the colour actually changes.
        if (cr != m_crBk)
        {
            m_crBk = cr;
            NotifyObserver(FO_HINT_UPDATE_ALL);
        }
        return;
    }
    // An unknown id is added as a new user property, so PutPropValue both updates and creates.
    if (!m_userProps.PutValue(nPropId, value))
        m_userProps.Add(CFOValueProperties(nPropId, value));
}

// Modes and observers

void CFODataModel::SetDesignMode(BOOL bDesign)
{
    // Any non-zero input becomes TRUE, so that 5 and TRUE compare equal to the stored flag.
    bDesign = bDesign ? TRUE : FALSE;
    if (m_bDesignMode == bDesign)
        return;
    m_bDesignMode = bDesign;
    // A screen that runs shows its shapes' current states; back in design it looks as designed.
    for (CFODrawShape* shape : m_shapes)
        if (bDesign)
            FORestoreDesignLook(shape);
        else
            FORefreshShapeState(shape);
    if (bDesign)
    {
        // Animated shapes stop their timers when they see design mode.
        std::vector<CFODrawShape*> all;
        // Every shape at every depth is collected first, and only then is each one's DoStartTimer
        // called.
        ForEachShapeDeep(m_shapes, [&all](CFODrawShape* s) { all.push_back(s); });
        for (CFODrawShape* shape : all)
            shape->DoStartTimer();
    }
    NotifyObserver(FO_HINT_DESIGN_MODE);
}

void CFODataModel::SetModifiedFlag(BOOL bModified)
{
    // The flags are compared as truth values, so a change from 1 to 2 is no change and does not
    // update the title.
    const BOOL changed = (m_bModified != 0) != (bModified != 0);
    m_bModified = bModified ? TRUE : FALSE;
    if (changed)
        UpdateTitle();
}

void CFODataModel::AddObserver(IFODataModelObserver* pObserver)
{
    // Null and duplicate observers are ignored, so each observer is told once per notice.
    if (pObserver && !HasObserver(pObserver))
        m_observers.push_back(pObserver);
}

void CFODataModel::RemoveObserver(IFODataModelObserver* pObserver)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), pObserver), m_observers.end());
}

BOOL CFODataModel::HasObserver(const IFODataModelObserver* pObserver) const
{
    return std::find(m_observers.begin(), m_observers.end(), pObserver) != m_observers.end();
}

CWnd* CFODataModel::GetTimerWnd() const
{
    // The first observer that has a window supplies the timer window; with none, the result is
    // null.
    for (IFODataModelObserver* observer : m_observers)
        if (CWnd* wnd = observer->GetObserverWnd())
            return wnd;
    return nullptr;
}

template <class F> void CFODataModel::ForEachObserver(F&& f)
{
    // Observers may come and go while they are told; each is told only while it is still one.
    const std::vector<IFODataModelObserver*> observers = m_observers;
    for (IFODataModelObserver* observer : observers)
        if (HasObserver(observer))
            f(observer);
}

void CFODataModel::NotifyObserver(LPARAM lHint, CObject* pHint)
{
    ForEachObserver(
        [&](IFODataModelObserver* observer)
        {
            // Loading and resetting reach observers through OnModelReset. Every other hint reaches
            // them through OnModelUpdate with its argument.
            if (lHint == FO_HINT_LOADED || lHint == FO_HINT_RESET)
                observer->OnModelReset(this);
            else
                observer->OnModelUpdate(this, lHint, pHint);
        });
}

void CFODataModel::InvalidateRect(const CRect& rcCanvas)
{
    // An empty rectangle never reaches the observers.
    if (rcCanvas.IsRectEmpty())
        return;
    ForEachObserver([&](IFODataModelObserver* observer) { observer->OnModelInvalidateRect(this, rcCanvas); });
}

CRect CFODataModel::GetShapeDirtyRect(const CFODrawShape* pShape) const
{
    // Out of design mode no handles are drawn: one pixel covers the rounding of the outline.
    const int margin = GetHandleMargin();
    CRect rc = pShape->GetMaxRect();
    rc.InflateRect(margin, margin);
    return rc;
}

void CFODataModel::InvalidateShape(CFODrawShape* pShape)
{
    if (pShape)
        InvalidateRect(GetShapeDirtyRect(pShape));
}

namespace
{
// The hold that stands (one model at a time: holds nest only within one composite's move).
struct CNoticeHold
{
    const CFODataModel* pModel = nullptr;
    int nDepth = 0;
    CRect rcGathered;
};
// Depth counts nested holds; rcGathered collects the dirty areas sent while the hold stands.
CNoticeHold g_hold;
} // namespace

FOShapeNoticeHold::FOShapeNoticeHold(IFOShapeOwner* pOwner, CFODrawShape* pShape) : m_pShape(pShape)
{
    auto* model = dynamic_cast<CFODataModel*>(pOwner);
    // An owner that is not a CFODataModel, or a second model while a hold stands, leaves m_pModel
    // null, so the destructor does nothing.
    if (!model || (g_hold.nDepth > 0 && g_hold.pModel != model))
        return;
    m_pModel = model;
    g_hold.pModel = model;
    ++g_hold.nDepth;
}

FOShapeNoticeHold::~FOShapeNoticeHold()
{
    // Inner holds only count down; the outermost one sends the gathered area.
    if (!m_pModel || --g_hold.nDepth > 0)
        return;
    const CRect gathered = g_hold.rcGathered;
    // The global is reset before the gathered notice is sent, so that the call below reaches the
    // observers instead of being gathered again.
    g_hold = CNoticeHold();
    if (!gathered.IsRectEmpty() && m_pShape)
        m_pModel->OnShapeChanged(m_pShape, &gathered);
}

void CFODataModel::OnShapeChanged(CFODrawShape* pShape, const CRect* pOldRect)
{
    // With no observers the dirty area is not even computed.
    if (!pShape || m_observers.empty())
        return;
    CRect dirty = GetShapeDirtyRect(pShape);
    // Old and new areas are joined. For example, a shape moved from (0,0,10,10) to (20,0,30,10)
    // with margin 3 repaints (-3,-3,33,13).
    if (pOldRect && !pOldRect->IsRectEmpty())
    {
        CRect old = *pOldRect;
        old.InflateRect(GetHandleMargin(), GetHandleMargin());
        dirty.UnionRect(&dirty, &old);
    }
    // While a hold stands for this model, the area is added to the hold and observers hear of it
    // once, from the outermost hold.
    if (g_hold.nDepth > 0 && g_hold.pModel == this)
    {
        g_hold.rcGathered.UnionRect(&g_hold.rcGathered, &dirty);
        return;
    }
    ForEachObserver([&](IFODataModelObserver* observer)
                    { observer->OnModelShapeChanged(this, pShape, dirty); });
}

void CFODataModel::UpdateTitle()
{
    NotifyObserver(FO_HINT_TITLE);
}

void CFODataModel::DoActionChange(const CObject*) {}

// Names

CString CFODataModel::CreateBaseName(UINT nType)
{
    // Known types get a fixed word. Any other type is named from its number, so type 42 gives the
    // base "Shape42_".
    switch (nType)
    {
    case FO_COMP_LINE:
        return L"Line";
    case FO_COMP_LINK:
        return L"Link";
    case FO_COMP_ELLIPSE:
        return L"Ellipse";
    case FO_COMP_POLYGON:
        return L"Polygon";
    case FO_COMP_RECTANGLE:
        return L"Rectangle";
    case FO_COMP_COMPOSITE:
        return L"Composite";
    case FO_COMP_WNDCONTROL:
        return L"Control";
    case FO_COMP_SIMPLELABEL:
        return L"Label";
    case FO_COMP_MENUBUTTON:
        return L"MenuButton";
    case FO_COMP_TIMECHART:
        return L"TimeChart";
    default:
    {
        CString base;
        base.Format(L"Shape%u_", nType);
        return base;
    }
    }
}

CString CFODataModel::CreateBaseCaption(UINT nType)
{
    return CreateBaseName(nType);
}

BOOL CFODataModel::IsNameUsed(const CString& strName) const
{
    // Only top-level names are counted, so a name used inside a composite is not seen as taken.
    return m_names.count(strName.str()) != 0;
}

CString CFODataModel::GetUniqueName(UINT nType)
{
    const CString base = CreateBaseName(nType);
    // Each base name has its own counter, which starts at 1 and only moves forward, so a freed
    // number is not reused. For example, with "Line1" taken and the counter at 1, the result is
    // "Line2" and the counter becomes 3.
    int& next = m_nextNumber[base.str()];
    if (next < 1)
        next = 1;
    CString name;
    for (;; ++next)
    {
        name.Format(L"%s%d", base.GetString(), next);
        if (!IsNameUsed(name))
            break;
    }
    ++next;
    return name;
}

CString CFODataModel::GetUniqueCaption(UINT nType)
{
    const CString base = CreateBaseCaption(nType);
    // Unlike names, captions are gathered fresh from every shape at every depth, and the search
    // always starts at 1, so the smallest free number is returned.
    std::unordered_map<std::wstring, int> captions;
    ForEachShapeDeep(m_shapes, [&captions](CFODrawShape* s) { captions[s->GetObjectCaption().str()] = 1; });
    CString caption;
    for (int n = 1;; ++n)
    {
        caption.Format(L"%s%d", base.GetString(), n);
        if (!captions.count(caption.str()))
            return caption;
    }
}

void CFODataModel::OnShapeNameChanged(CFODrawShape* pShape, const CString& strOldName)
{
    // Only top-level shapes of this model are counted; a nested shape's rename leaves the counts
    // alone.
    if (m_shapes.Find(pShape) < 0)
        return;
    if (!strOldName.IsEmpty())
    {
        auto it = m_names.find(strOldName.str());
        if (it != m_names.end() && --it->second <= 0)
            m_names.erase(it);
    }
    if (!pShape->GetObjectName().IsEmpty())
        ++m_names[pShape->GetObjectName().str()];
}

// Page and drawing

void CFODataModel::SetCanvasSize(CSize size)
{
    // Each side is kept between 1 and 1000000, so a zero or negative size read from a file still
    // gives a usable canvas.
    m_sizeCanvas = CSize(std::clamp(int(size.cx), 1, 1000000), std::clamp(int(size.cy), 1, 1000000));
}

void CFODataModel::SetBackDrawComp(CFOBackShape* pBack)
{
    // The previous background component is released, and the new one draws for this model.
    m_pBackComp.reset(pBack);
    if (pBack)
        pBack->SetModel(this);
}

BOOL CFODataModel::GetClipPieces(CDC* pDC, const CRect& rcClip, std::vector<CRect>& pieces, CRect& rcBounds)
{
    constexpr int kMaxPieces = 64;
    const QPainter* painter = pDC->GetPainter();
    // A region is split only when the painter clips and its transform is at most a translation, so
    // that device rectangles and clip rectangles line up.
    if (!painter || !painter->hasClipping() || painter->worldTransform().type() > QTransform::TxTranslate)
        return FALSE;
    const QRegion region = painter->clipRegion();
    // A single rectangle gains nothing from splitting, and more than 64 pieces would cost more
    // than the region clip.
    if (region.rectCount() < 2 || region.rectCount() > kMaxPieces)
        return FALSE;
    const QRect bounds = region.boundingRect();
    // QRect's right and bottom are the last pixel inside, so adding 1 gives CRect's exclusive
    // edges.
    rcBounds = CRect(bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1);
    for (const QRect& r : region)
    {
        CRect piece;
        const CRect rc(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        // Pieces are cut down to rcClip, and pieces outside it are dropped. TRUE is returned even
        // when no piece remains, and then nothing is drawn.
        if (piece.IntersectRect(&rc, &rcClip))
            pieces.push_back(piece);
    }
    return TRUE;
}

void CFODataModel::OnDraw(CDC* pDC, const CRect& rcClip)
{
    if (!pDC)
        return;
    // The painter fills and clips to a plain rectangle much faster than to a region, so a clip of
    // a few pieces is drawn piece by piece; the pieces do not overlap, so every pixel is drawn as
    // the whole region would draw it.
    std::vector<CRect> pieces;
    CRect bounds;
    if (GetClipPieces(pDC, rcClip, pieces, bounds))
    {
        // The painter keeps the region itself across each piece (the DC would restore it as a path,
        // which the painter clips to slowly); the shapes leave the DC as they found it.
        QPainter* painter = pDC->GetPainter();
        for (const CRect& piece : pieces)
        {
            painter->save();
            pDC->IntersectClipRect(&piece);
            OnDrawBack(pDC, piece);
            OnDrawShape(pDC, piece);
            painter->restore();
        }
        // Tells the DC that the clip changed again, so that nothing it kept of a piece is reused.
        pDC->IntersectClipRect(&bounds);
        return;
    }
    OnDrawBack(pDC, rcClip);
    OnDrawShape(pDC, rcClip);
}

void CFODataModel::OnDrawBack(CDC* pDC, const CRect& rcClip)
{
    // Without a background component the page fill below covers a clip inside the page.
    const CRect page = GetPagePosition();
    const bool bInPage = rcClip.left >= page.left && rcClip.top >= page.top && rcClip.right <= page.right &&
                         rcClip.bottom <= page.bottom;
    // The outside colour covers the clip whenever a background component will draw, or whenever
    // the clip reaches past the page.
    if (m_pBackComp || !bInPage)
        pDC->FillSolidRect(&rcClip, m_crBk);
    if (m_pBackComp)
    {
        // A background component replaces the page fill entirely.
        m_pBackComp->OnDraw(pDC);
        return;
    }
    pDC->FillSolidRect(&page, m_crPageBk);
}

void CFODataModel::OnDrawShape(CDC* pDC, const CRect& rcClip)
{
    // List order is paint order, so later shapes cover earlier ones.
    for (CFODrawShape* shape : m_shapes)
    {
        if (!shape->IsVisible())
            continue;
        CRect hit;
        const CRect box = shape->GetMaxRect();
        // A shape is skipped when its maximum area misses the clip or the DC reports it as not
        // visible.
        if (!hit.IntersectRect(&box, &rcClip) || !pDC->RectVisible(&box))
            continue;
        shape->OnDraw(pDC);
    }
}

// Handles and the key 3 index

DWORD CFODataModel::GetShapeHandle(CFODrawShape* pShape)
{
    // Only shapes of this model get handles; 0 means no handle.
    if (!pShape || pShape->GetModel() != this)
        return 0;
    const DWORD existing = pShape->GetHandle();
    if (existing)
    {
        auto it = m_handles.find(existing);
        // A handle is reused only while the table still maps it to this same shape.
        if (it != m_handles.end() && it->second == pShape)
            return existing;
    }
    // Handles are never given twice, so a stale one finds nothing.
    DWORD handle = m_dwNextHandle++;
    // 0 is reserved for no handle, so when the counter wraps, 0 is skipped.
    if (handle == 0)
        handle = m_dwNextHandle++;
    m_handles[handle] = pShape;
    pShape->SetHandle(handle);
    return handle;
}

CFODrawShape* CFODataModel::ShapeFromHandle(DWORD dwHandle) const
{
    if (!dwHandle)
        return nullptr;
    auto it = m_handles.find(dwHandle);
    return it == m_handles.end() ? nullptr : it->second;
}

void CFODataModel::DropShapeHandle(CFODrawShape* pShape)
{
    if (!pShape)
        return;
    const DWORD handle = pShape->GetHandle();
    auto it = m_handles.find(handle);
    // The entry is erased only if it still names this shape, but the shape's own handle is always
    // cleared.
    if (it != m_handles.end() && it->second == pShape)
        m_handles.erase(it);
    pShape->SetHandle(0);
}

void CFODataModel::DropHandlesOf(CFODrawShape* pShape)
{
    DropShapeHandle(pShape);
    if (auto* comp = dynamic_cast<CFOCompositeShape*>(pShape))
        ForEachShapeDeep(comp->GetCompList(), [this](CFODrawShape* s) { DropShapeHandle(s); });
}

std::wstring CFODataModel::NormalizeKey(const CString& strKey)
{
    // Surrounding blanks are trimmed and the key is lowercased, so " Pump1 " becomes "pump1".
    CString key(strKey);
    key.Trim();
    key.MakeLower();
    return key.str();
}

void CFODataModel::RebuildKey3Index()
{
    // The lists keep their memory; a key no shape has any more just stays empty.
    for (auto& entry : m_key3Index)
        entry.second.clear();
    // Only top-level shapes with a non-empty key are indexed; several shapes may share one key.
    for (CFODrawShape* shape : m_shapes)
        if (!shape->GetNormalizedKey3().empty())
            m_key3Index[shape->GetNormalizedKey3()].push_back(shape);
    // The shape count is stored with the index, so an insert or removal that bypassed the valid
    // flag still triggers a rebuild.
    m_nKey3IndexCount = m_shapes.Count();
    m_bKey3IndexValid = TRUE;
}

void CFODataModel::OnShapeKeyChanged(CFODrawShape*)
{
    m_bKey3IndexValid = FALSE;
}

const std::vector<CFODrawShape*>* CFODataModel::FindShapesWithKey3(const std::wstring& strKey)
{
    // The index is rebuilt on demand, at most once per change. A key whose list is empty, or that
    // was never seen, gives null.
    if (!m_bKey3IndexValid || m_nKey3IndexCount != m_shapes.Count())
        RebuildKey3Index();
    auto it = m_key3Index.find(strKey);
    return it == m_key3Index.end() || it->second.empty() ? nullptr : &it->second;
}

// Screen file

void CFODataModel::RebuildNames(const FOPContainer& shapes)
{
    // Counts only the shapes passed in, not those nested inside composites.
    m_names.clear();
    m_names.reserve(size_t(shapes.Count()));
    for (CFODrawShape* shape : shapes)
        if (!shape->GetObjectName().IsEmpty())
            ++m_names[shape->GetObjectName().str()];
}

void CFODataModel::AttachLoadedShapes()
{
    m_bKey3IndexValid = FALSE;
    CWnd* wnd = GetTimerWnd();
    // Every shape is given this model before the links are reconnected, so a link can find ports
    // on any shape.
    for (CFODrawShape* shape : m_shapes)
    {
        shape->SetModel(this);
        if (!shape->GetParentWnd())
            shape->SetParentWnd(wnd);
    }
    RebuildNames(m_shapes);
    ForEachShapeDeep(m_shapes,
                     [this](CFODrawShape* s)
                     {
                         // Links at any depth reconnect their ports through this model.
                         if (auto* link = ShapeAs<CFOLinkShape>(s))
                             link->ReconnectPorts(this);
                     });
    // Loaded screens get their values pushed at once; the lookup is ready before the first push.
    RebuildKey3Index();
    // In run mode the loaded shapes show their current states at once; in design mode they keep
    // the designed look.
    if (!m_bDesignMode)
        for (CFODrawShape* shape : m_shapes)
            FORefreshShapeState(shape);
}

void CFODataModel::WriteRecord(CArchive& ar, int nValue)
{
    // Always written with the current file version. ReadRecord reads the fields in the same order,
    // version by version.
    ar << XDG_SIGNATURE << int(XDG_FILE_VERSION);
    ar << nValue;
    ar << int(m_sizeCanvas.cx) << int(m_sizeCanvas.cy) << m_crBk << m_crPageBk;
    ar << m_dwSnapFlags << BYTE(m_bBorderShow ? 1 : 0) << BYTE(m_bPointLimit ? 1 : 0);
    m_userProps.Serialize(ar);
    ar << BYTE(m_pBackComp ? 1 : 0);
    if (m_pBackComp)
        FOWriteOwnedObject(ar, *m_pBackComp);
    int flag = 0;
    SerializeXdgShapes(ar, m_shapes, flag);
    ar.WriteCount(DWORD_PTR(m_snapLines.size()));
    for (const FOSnapLine& line : m_snapLines)
        ar << BYTE(line.bHorz ? 1 : 0) << line.nPos << BYTE(line.bLocked ? 1 : 0);
}

void CFODataModel::ReadRecord(CArchive& ar, int& nValue)
{
    DWORD signature = 0;
    int version = 0;
    ar >> signature >> version;
    // The signature and version are checked before ResetContents, so a foreign or newer file
    // throws and leaves the model unchanged.
    if (signature != XDG_SIGNATURE)
        throw new CFOScreenFileException(ar.m_strFileName);
    if (version < 1 || version > XDG_FILE_VERSION)
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    // Anything thrown after this point leaves a partly loaded model. OpenDocument resets it when
    // the load fails.
    ResetContents();
    ar >> nValue;
    m_nS2Value = nValue;
    int cx = 0, cy = 0;
    ar >> cx >> cy >> m_crBk >> m_crPageBk;
    SetCanvasSize(CSize(cx, cy));
    // Version 2 added the snap flags, the border flag and the point limit. Flags outside
    // FO_SNAP_ALL are dropped.
    if (version >= 2)
    {
        DWORD snap = 0;
        BYTE border = 0, limit = 0;
        ar >> snap >> border >> limit;
        m_dwSnapFlags = snap & FO_SNAP_ALL;
        m_bBorderShow = border != 0;
        m_bPointLimit = limit != 0;
    }
    m_userProps.Serialize(ar);
    BYTE hasBack = 0;
    ar >> hasBack;
    if (hasBack)
        SetBackDrawComp(static_cast<CFOBackShape*>(FOReadOwnedObject(ar, RUNTIME_CLASS(CFOBackShape))));
    int flag = 0;
    SerializeXdgShapes(ar, m_shapes, flag);
    if (version >= 3)
    {
        // 1 + 4 + 1 is the size in bytes of one stored line: its direction byte, its position and
        // its lock byte.
        const DWORD_PTR count = ar.ReadCount(1 + 4 + 1);
        for (DWORD_PTR i = 0; i < count; ++i)
        {
            BYTE horz = 0, locked = 0;
            FOSnapLine line;
            ar >> horz >> line.nPos >> locked;
            // As far as a shape's coordinates may lie, so that the canvas's arithmetic on the
            // line cannot overflow; a line beyond is a damaged file.
            if (line.nPos < -kMaxSnapLinePos || line.nPos > kMaxSnapLinePos)
                AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
            line.bHorz = horz != 0;
            line.bLocked = locked != 0;
            m_snapLines.push_back(line);
        }
    }
    else
    {
        // Older screens had no snap lines, so their help-line bit meant nothing: snapping to the
        // lines starts on, as on a new screen.
        m_dwSnapFlags |= FO_SNAP_HELP_LINES;
    }
    AttachLoadedShapes();
    NotifyObserver(FO_HINT_LOADED);
}

void CFODataModel::SetSnapLines(const std::vector<FOSnapLine>& lines)
{
    // Setting equal lines sends no notice.
    if (lines == m_snapLines)
        return;
    m_snapLines = lines;
    NotifyObserver(FO_HINT_SNAP_LINES);
}

void CFODataModel::Serialize(CArchive& ar)
{
    // The stored value round-trips: storing keeps m_nS2Value, and loading sets it from the file.
    int value = m_nS2Value;
    SerializeS2(ar, value);
}

void CFODataModel::SerializeS2(CArchive& ar, int& nValue)
{
    if (ar.IsStoring())
    {
        m_nS2Value = nValue;
        WriteRecord(ar, nValue);
    }
    else
    {
        ReadRecord(ar, nValue);
    }
}

void CFODataModel::SerializeXdgShapes(CArchive& ar, CFODrawShapeSet& shapes, int& nFlag)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(DWORD_PTR(shapes.Count()));
        for (CFODrawShape* shape : shapes)
            FOWriteOwnedObject(ar, *shape);
        // nFlag reports the direction: 0 after storing, 1 after loading.
        nFlag = 0;
        return;
    }
    // A shape takes at least its class tag and the first fields of the base record.
    const DWORD_PTR count = ar.ReadCount(16);
    // The reserve is capped, so a huge count in a damaged file does not allocate up front; the
    // reads fail first.
    shapes.Reserve(int(std::min<DWORD_PTR>(count, 1000000)));
    for (DWORD_PTR i = 0; i < count; ++i)
    {
        shapes.AddTail(static_cast<CFODrawShape*>(FOReadOwnedObject(ar, RUNTIME_CLASS(CFODrawShape))));
    }
    ResolveStandInShapes(shapes);
    nFlag = 1;
}

CRuntimeClass* CFODataModel::FactoryClassOfType(UINT nType)
{
    // A trial shape from the factory; the names it took are given back.
    const auto nextNumber = m_nextNumber;
    CRect rc;
    CFOShapePtr<CFODrawShape> probe =
        CFOShapePtr<CFODrawShape>::Adopt(DoCreateShapeByType(nType, rc, CString()));
    m_nextNumber = nextNumber;
    return probe ? probe->GetRuntimeClass() : nullptr;
}

void CFODataModel::ResolveStandInShapes(CFODrawShapeSet& shapes)
{
    // A shape of its own class has the type id its constructor gives; one whose stored type differs
    // may be a stand-in. The factory is asked once per such type.
    std::unordered_map<const CRuntimeClass*, UINT> ownTypes;
    std::unordered_map<UINT, CRuntimeClass*> factoryClasses;
    for (int i = 0; i < shapes.Count(); ++i)
    {
        CFODrawShape* stored = shapes.GetObject(i);
        CRuntimeClass* storedClass = stored->GetRuntimeClass();
        const UINT type = stored->GetType();
        auto own = ownTypes.find(storedClass);
        if (own == ownTypes.end())
        {
            std::unique_ptr<CObject> fresh(storedClass->CreateObject());
            auto* freshShape = dynamic_cast<CFODrawShape*>(fresh.get());
            own = ownTypes.emplace(storedClass, freshShape ? freshShape->GetType() : type).first;
        }
        if (own->second == type)
            continue;
        auto known = factoryClasses.find(type);
        if (known == factoryClasses.end())
            known = factoryClasses.emplace(type, FactoryClassOfType(type)).first;
        CRuntimeClass* real = known->second;
        const PartAssigner* assigner = FindPartAssigner(storedClass);
        // A shape is replaced only when the factory's class lies strictly below the stored class
        // and that class has an assigner. Otherwise the stored shape stays as loaded.
        if (!real || real == storedClass || !real->IsDerivedFrom(storedClass) || !assigner)
            continue;
        CObject* made = real->CreateObject();
        auto* live = dynamic_cast<CFODrawShape*>(made);
        if (!live)
        {
            delete made;
            continue;
        }
        // The reference held here keeps the new shape alive until SetAt has put it into the list.
        CFOShapePtr<CFODrawShape> keep(live);
        // Copies the part described by the nearest listed ancestor of the stored class. For
        // example, a stored CFORectShape whose type belongs to a class derived from it gets its
        // rectangle fields copied into an instance of that class.
        assigner->pfnAssign(live, stored);
        live->SetType(type);
        // The stored type is set before UpdateComp, so the new shape rebuilds its state as its
        // real type.
        live->UpdateComp();
        shapes.SetAt(i, live);
    }
}

CFile* CFODataModel::GetFile(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    return AfxOpenFile(lpszFileName, nOpenFlags, pError);
}

void CFODataModel::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    AfxReleaseFile(pFile, bAbort);
}

BOOL CFODataModel::OpenDocument(LPCWSTR lpszPathName)
{
    // A failed load empties the model instead of leaving it half read.
    if (!AfxLoadArchiveFile(lpszPathName, [this](CArchive& ar) { Serialize(ar); }))
    {
        ResetContents();
        return FALSE;
    }
    // Set directly, so a load does not send a title update.
    m_bModified = FALSE;
    return TRUE;
}

BOOL CFODataModel::SaveDocument(LPCWSTR lpszPathName)
{
    if (!AfxSaveArchiveFile(lpszPathName, [this](CArchive& ar) { Serialize(ar); }))
        return FALSE;
    // Goes through SetModifiedFlag, so the title updates when the flag was set.
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Undo history

BOOL CFODataModel::Do(CFOAction* pAction, BOOL bExecute)
{
    return m_pHistory->Do(pAction, bExecute);
}

int CFODataModel::UndoMacro(int nSteps)
{
    return m_pHistory->UndoMacro(nSteps);
}

int CFODataModel::RedoMacro(int nSteps)
{
    return m_pHistory->RedoMacro(nSteps);
}

void CFODataModel::SetClean()
{
    m_pHistory->SetClean();
}

CFOPropAction* CFODataModel::GetShapesPropAction()
{
    // The caller owns the new action.
    return new CFOPropAction(this);
}

BOOL CFODataModel::ChangeShapesValueProp(const FOPContainer& shapes, const FO_VALUE& value, int nPropId)
{
    // Empty input fails at once and makes no action.
    if (shapes.IsEmpty())
        return FALSE;
    std::unique_ptr<CFOPropAction> action(GetShapesPropAction());
    action->AddEntry(nPropId, value, shapes);
    // The action is released only after Do succeeds. If Do fails, the unique_ptr deletes it.
    if (!Do(action.get(), TRUE))
        return FALSE;
    action.release();
    return TRUE;
}

BOOL CFODataModel::ChangeShapesIntProp(const FOPContainer& shapes, int nValue, int nPropId)
{
    return ChangeShapesValueProp(shapes, FO_VALUE::MakeInt(nValue), nPropId);
}

BOOL CFODataModel::ChangeShapesUIntProp(const FOPContainer& shapes, UINT nValue, int nPropId)
{
    return ChangeShapesValueProp(shapes, FO_VALUE::MakeDWord(nValue), nPropId);
}

BOOL CFODataModel::ChangeShapesBoolProp(const FOPContainer& shapes, BOOL bValue, int nPropId)
{
    return ChangeShapesValueProp(shapes, FO_VALUE::MakeBool(bValue), nPropId);
}

BOOL CFODataModel::ChangeShapesStringProp(const FOPContainer& shapes, const CString& strValue, int nPropId)
{
    return ChangeShapesValueProp(shapes, FO_VALUE::MakeString(strValue), nPropId);
}

BOOL CFODataModel::ChangeShapesColorProp(const FOPContainer& shapes, COLORREF crValue, int nPropId)
{
    return ChangeShapesValueProp(shapes, FO_VALUE::MakeColor(crValue), nPropId);
}

BOOL CFODataModel::SetShapeOrder(const std::vector<CFODrawShape*>& order)
{
    // The order must hold exactly the shapes already in the model. Sorted copies are compared, so
    // a missing, extra or repeated pointer fails and the list stays as it was.
    if (int(order.size()) != m_shapes.Count())
        return FALSE;
    std::vector<CFODrawShape*> sortedNew(order);
    std::vector<CFODrawShape*> sortedOld(m_shapes.begin(), m_shapes.end());
    std::sort(sortedNew.begin(), sortedNew.end());
    std::sort(sortedOld.begin(), sortedOld.end());
    if (sortedNew != sortedOld)
        return FALSE;
    CFODrawShapeSet reordered;
    reordered.Reserve(int(order.size()));
    for (CFODrawShape* shape : order)
        reordered.AddTail(shape);
    m_shapes = std::move(reordered);
    SetModifiedFlag(TRUE);
    NotifyObserver(FO_HINT_UPDATE_ALL);
    return TRUE;
}

void CFODataModel::ResetContent()
{
    // Unlike ResetContents, this also tells observers of the reset.
    m_pHistory->Clear();
    ResetContents();
    NotifyObserver(FO_HINT_RESET);
}

void CFODataModel::SetBorderShow(BOOL bShow)
{
    // The raw BOOLs are compared, so any change in the value notifies.
    if (m_bBorderShow == bShow)
        return;
    m_bBorderShow = bShow;
    NotifyObserver(FO_HINT_UPDATE_ALL);
}

void CFODataModel::SetDocTitle(const CString& strTitle)
{
    m_strDocTitle = strTitle;
    NotifyObserver(FO_HINT_TITLE);
}

void CFODataModel::AddPolygonShape(UINT nType, const CArray<CPoint, CPoint>& points)
{
    // Fewer than two points make no shape.
    if (points.GetSize() < 2)
        return;
    CFOShapePtr<CFOPolygonShape> shape(new CFOPolygonShape);
    // The type is set before Create and before naming, so the shape is named for nType.
    shape->SetType(nType);
    shape->Create(points.GetData(), int(points.GetSize()));
    shape->UpdatePosition();
    shape->SetObjectName(GetUniqueName(nType));
    // Initialized before insertion, so the shape has its properties and window when observers hear
    // of it.
    DoInitCreateShape(shape);
    InsertShape(shape);
    SetModifiedFlag(TRUE);
}
