/*
 * Records edits to a drawing model as undoable actions and keeps their undo and redo history. Each
 * action keeps what it needs to go both ways. Property actions save old values as they execute.
 * Geometry and settings actions hold before and after copies of shapes. Add, remove and group
 * actions hold places in the model's shape list. Order, page and user-property actions hold whole
 * before and after snapshots. CFOMacroAction runs several actions as one all-or-nothing step.
 * CFOUndoHistory executes or records each action, folds consecutive moves with the same merge id
 * into one step, caps its depth, tracks the saved position and reports every change to the model.
 * Geometry, settings and user-property actions must snapshot before the edit and call End after
 * it, before the history takes them.
 */
#include "figkit/FOAction.h"

#include "figkit/FOCompositeShape.h"
#include "figkit/FODataModel.h"
#include "figkit/FODrawShape.h"
#include "figkit/FOPValueDriverShapes.h"
#include "figkit/FOWndControlShape.h"

#include <algorithm>

// --- CFOPropAction ---------------------------------------------------------------------------------

CFOPropAction::CFOPropAction(CFODataModel* pModel) : CFOAction(pModel, L"Property Change") {}

// One entry per call, with one value for every given shape; null shapes are skipped. The old
// values are not read here but by Execute, just before each put.
void CFOPropAction::AddEntry(int nPropId, const FO_VALUE& value, const FOPContainer& shapes)
{
    Entry e;
    e.nPropId = nPropId;
    e.value = value;
    for (CFODrawShape* shape : shapes)
        if (shape)
            e.shapes.push_back(Target{shape, {}, FALSE});
    m_entries.push_back(std::move(e));
}

// A null pShape yields an entry with no targets, because the list overload drops nulls.
void CFOPropAction::AddEntry(int nPropId, const FO_VALUE& value, CFODrawShape* pShape)
{
    CFOTypedShapeObList list;
    list.AddTail(pShape);
    AddEntry(nPropId, value, list);
}

// An entry aimed at the data model itself rather than at shapes; Execute needs m_pModel for it.
void CFOPropAction::AddModelEntry(int nPropId, const FO_VALUE& value)
{
    Entry e;
    e.nPropId = nPropId;
    e.value = value;
    e.bModel = TRUE;
    m_entries.push_back(std::move(e));
}

namespace
{
// Two values the same for what they set: numbers (and colours) by their number, text by its text.
bool SamePropValue(const FO_VALUE& a, const FO_VALUE& b)
{
    // Equal values need no conversion; the rest lets values of different kinds match. For example,
    // a colour whose COLORREF is 255 matches a numeric value whose GetAsDouble is 255.0.
    if (a == b)
        return true;
    const auto number = [](const FO_VALUE& v, double& d)
    {
        if (v.m_nValueType == FO_VALUE_COLOR)
            d = double(v.m_crValue);
        else if (v.IsNumeric())
            d = v.GetAsDouble();
        else
            return false;
        return true;
    };
    // Both sides must convert, so text against a number is a difference unless a == b already
    // held.
    double x = 0.0, y = 0.0;
    return number(a, x) && number(b, y) && x == y;
}
} // namespace

// TRUE at the first target whose current value differs or cannot be read, so a property a shape
// does not hold yet counts as a change. Shapes are read through GetDrawnPropValue, while Execute
// saves old values through GetPropValue.
BOOL CFOPropAction::ChangesAnything() const
{
    for (const Entry& e : m_entries)
    {
        FO_VALUE now;
        if (e.bModel)
        {
            if (!m_pModel || !m_pModel->GetPropValue(now, e.nPropId) || !SamePropValue(now, e.value))
                return TRUE;
            continue;
        }
        for (const Target& t : e.shapes)
            if (!t.pShape->GetDrawnPropValue(now, e.nPropId) || !SamePropValue(now, e.value))
                return TRUE;
    }
    return FALSE;
}

BOOL CFOPropAction::Execute()
{
    // An action with no entries never runs; CFOUndoHistory::Do then rejects it when asked to
    // execute.
    if (m_entries.empty())
        return FALSE;
    // A change that leaves everything as it was is no step: nothing is put and nothing is marked
    // modified. (Redo puts again what the first time changed.)
    if (!m_bExecuted && !ChangesAnything())
        return FALSE;
    // Set before anything is put, so the no-change test above guards only the first run; every
    // redo puts again.
    m_bExecuted = TRUE;
    for (Entry& e : m_entries)
    {
        if (e.bModel)
        {
            if (!m_pModel)
                return FALSE;
            // Old values are read anew on each run, right before the put, so an undo returns to
            // the state just before the latest execute.
            e.bModelHadOld = m_pModel->GetPropValue(e.modelOld, e.nPropId);
            m_pModel->PutPropValue(e.nPropId, e.value);
            continue;
        }
        for (Target& t : e.shapes)
        {
            // bHadOld tells Unexecute whether to put the old value back or to remove the property
            // the put created.
            t.bHadOld = t.pShape->GetPropValue(t.old, e.nPropId);
            t.pShape->PutPropValue(e.nPropId, e.value);
        }
    }
    if (m_pModel)
        m_pModel->SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CFOPropAction::Unexecute()
{
    // Reverse order matters when two entries set the same property. For example, entry A sets prop
    // 5 from 0 to 1, then entry B sets it from 1 to 2; undoing B then A leaves 0.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
    {
        Entry& e = *it;
        if (e.bModel)
        {
            if (e.bModelHadOld)
                m_pModel->PutPropValue(e.nPropId, e.modelOld);
            continue;
        }
        for (Target& t : e.shapes)
        {
            // A shape that had no value loses the property again, and its control is refreshed
            // only when something was removed.
            if (t.bHadOld)
                t.pShape->PutPropValue(e.nPropId, t.old);
            else if (t.pShape->RemoveProperty(e.nPropId))
                t.pShape->UpdateControl();
        }
    }
    if (m_pModel)
        m_pModel->SetModifiedFlag(TRUE);
    return TRUE;
}

void CFOPropAction::GetShapes(CFOTypedShapeObList& list) const
{
    // Find keeps a shape that sits in several entries from being listed twice.
    for (const Entry& e : m_entries)
        for (const Target& t : e.shapes)
            if (list.Find(t.pShape) < 0)
                list.AddTail(t.pShape);
}

// --- CFOGeometryAction -----------------------------------------------------------------------------

CFOGeometryAction::CFOGeometryAction(CFODataModel* pModel, const CString& strLabel, int nMergeId)
    : CFOAction(pModel, strLabel), m_nMergeId(nMergeId)
{
}

// Snapshots copies of the shapes before the geometry changes. Earlier items are dropped, and
// pAfter stays null until End.
void CFOGeometryAction::Begin(const FOPContainer& shapes)
{
    m_items.clear();
    for (CFODrawShape* shape : shapes)
        if (shape)
            m_items.push_back(FOShapeBeforeAfter{shape, CFOShapePtr<CFODrawShape>(shape->Copy()), nullptr});
}

// Copies each shape as it now is. Returns FALSE when no geometry changed, so the caller can drop
// the action.
BOOL CFOGeometryAction::End()
{
    BOOL changed = FALSE;
    for (FOShapeBeforeAfter& item : m_items)
    {
        item.pAfter = item.pShape->Copy();
        if (!item.pShape->IsSameGeometry(*item.pBefore))
            changed = TRUE;
    }
    return changed;
}

BOOL CFOGeometryAction::Execute()
{
    // Items End never reached have no pAfter and are left alone. The call still reports TRUE
    // whenever items exist.
    for (FOShapeBeforeAfter& item : m_items)
        if (item.pAfter)
            item.pShape->CopyGeometryFrom(*item.pAfter);
    if (m_pModel)
        m_pModel->SetModifiedFlag(TRUE);
    return !m_items.empty();
}

BOOL CFOGeometryAction::Unexecute()
{
    // Every shape returns to its before copy, last item first.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        it->pShape->CopyGeometryFrom(*it->pBefore);
    if (m_pModel)
        m_pModel->SetModifiedFlag(TRUE);
    return TRUE;
}

// Folds a later drag into this one. Both need the same merge id other than FO_ACTION_NOMERGE and
// the same shapes in the same order. This action keeps its before copies and takes the other's
// after copies. For example, a drag from x=0 to 10 merged with one from 10 to 25 undoes straight
// to 0 and redoes to 25.
BOOL CFOGeometryAction::MergeWith(const CFOAction& next)
{
    const auto* other = dynamic_cast<const CFOGeometryAction*>(&next);
    if (!other || other->m_nMergeId != m_nMergeId || m_nMergeId == FO_ACTION_NOMERGE ||
        other->m_items.size() != m_items.size())
        return FALSE;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].pShape != other->m_items[i].pShape)
            return FALSE;
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i].pAfter = other->m_items[i].pAfter;
    return TRUE;
}

// Unlike the property and settings actions, this does not check for duplicates in the list.
void CFOGeometryAction::GetShapes(CFOTypedShapeObList& list) const
{
    for (const FOShapeBeforeAfter& item : m_items)
        list.AddTail(item.pShape);
}

// --- CFOAddRemoveAction ----------------------------------------------------------------------------

CFOAddRemoveAction::CFOAddRemoveAction(CFODataModel* pModel, const CString& strLabel, BOOL bInsert)
    : CFOAction(pModel, strLabel), m_bInsert(bInsert)
{
}

// A negative nIndex means the end of the model's list when inserting.
void CFOAddRemoveAction::AddShape(CFODrawShape* pShape, int nIndex)
{
    if (pShape)
        m_items.push_back(Item{pShape, nIndex});
}

BOOL CFOAddRemoveAction::Insert()
{
    if (!m_pModel || m_items.empty())
        return FALSE;
    // Lower places first, so each lands where it was.
    std::vector<Item*> order;
    for (Item& item : m_items)
        order.push_back(&item);
    std::stable_sort(order.begin(), order.end(),
                     [](const Item* a, const Item* b)
                     {
                         // Items without a place sort as INT_MAX, so they are appended after the
                         // placed ones. For example, places 4, -1 and 1 are inserted in the order
                         // 1, 4, -1.
                         const int ia = a->nIndex < 0 ? INT_MAX : a->nIndex;
                         const int ib = b->nIndex < 0 ? INT_MAX : b->nIndex;
                         return ia < ib;
                     });
    for (Item* item : order)
    {
        // A shape already in this model is skipped, so inserting twice makes no duplicate.
        if (item->pShape->GetModel() == m_pModel && m_pModel->GetShapes()->Find(item->pShape) >= 0)
            continue;
        // A place past the current count falls back to appending.
        if (item->nIndex < 0 || item->nIndex > m_pModel->GetShapeCount())
            m_pModel->InsertShape(item->pShape);
        else
            m_pModel->InsertShapeAt(item->nIndex, item->pShape);
    }
    m_pModel->SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CFOAddRemoveAction::Remove()
{
    if (!m_pModel || m_items.empty())
        return FALSE;
    // Places are read fresh on every removal, so the matching Insert puts each shape back where it
    // stood just before. A shape not found gets -1: it is not removed here, and Insert later
    // appends it.
    for (Item& item : m_items)
        item.nIndex = m_pModel->GetShapes()->Find(item.pShape);
    // Higher places first, so the lower ones stay where they were read.
    std::vector<Item*> order;
    for (Item& item : m_items)
        order.push_back(&item);
    // Descending order, so items with -1 come last.
    std::stable_sort(order.begin(), order.end(),
                     [](const Item* a, const Item* b) { return a->nIndex > b->nIndex; });
    for (Item* item : order)
        if (item->nIndex >= 0)
            m_pModel->RemoveShape(item->pShape);
    m_pModel->SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CFOAddRemoveAction::Execute()
{
    // m_bInsert picks the direction; Unexecute runs the opposite one.
    return m_bInsert ? Insert() : Remove();
}

BOOL CFOAddRemoveAction::Unexecute()
{
    return m_bInsert ? Remove() : Insert();
}

void CFOAddRemoveAction::GetShapes(CFOTypedShapeObList& list) const
{
    for (const Item& item : m_items)
        list.AddTail(item.pShape);
}

// --- CFOGroupAction --------------------------------------------------------------------------------

CFOGroupAction::CFOGroupAction(CFODataModel* pModel, CFOCompositeShape* pComp, const FOPContainer& shapes,
                               BOOL bGroup)
    : CFOAction(pModel, bGroup ? L"Group" : L"Ungroup"), m_pComp(pComp), m_bGroup(bGroup)
{
    // For Group these are the shapes to gather. DoGroup re-sorts them into model order each time
    // it runs.
    for (CFODrawShape* shape : shapes)
        m_shapes.emplace_back(shape);
}

CFOCompositeShape* CFOGroupAction::GetComposite() const
{
    return static_cast<CFOCompositeShape*>(m_pComp.Get());
}

// Every shape must be in the model, or FALSE is returned before anything is removed.
BOOL CFOGroupAction::DoGroup()
{
    if (!m_pModel || m_shapes.empty())
        return FALSE;
    // In model order, so the children keep their stacking.
    std::vector<std::pair<int, CFODrawShape*>> placed;
    for (auto& shape : m_shapes)
    {
        const int index = m_pModel->GetShapes()->Find(shape);
        if (index < 0)
            return FALSE;
        placed.emplace_back(index, shape.Get());
    }
    // Pairs sort by index first, so m_shapes and m_indexes come out ascending in model order.
    std::sort(placed.begin(), placed.end());
    m_indexes.clear();
    m_shapes.clear();
    for (auto& p : placed)
    {
        m_indexes.push_back(p.first);
        m_shapes.emplace_back(p.second);
    }
    // The shapes leave the model top first, then go into the composite bottom first.
    for (auto it = m_shapes.rbegin(); it != m_shapes.rend(); ++it)
        m_pModel->RemoveShape(*it);
    CFOCompositeShape* comp = GetComposite();
    comp->RemoveAllShapes();
    for (auto& shape : m_shapes)
        comp->AddShape(shape);
    comp->UpdateComp();
    // The group takes the place of the topmost of its shapes.
    m_nCompIndex = m_indexes.back() - int(m_indexes.size()) + 1;
    m_pModel->InsertShapeAt(m_nCompIndex, comp);
    m_pModel->SetModifiedFlag(TRUE);
    return TRUE;
}

// The composite must be in the model. Undoing a Group reuses the places DoGroup recorded, so each
// child returns to its former place.
BOOL CFOGroupAction::DoUngroup()
{
    CFOCompositeShape* comp = GetComposite();
    if (!m_pModel || !comp)
        return FALSE;
    const int compIndex = m_pModel->GetShapes()->Find(comp);
    if (compIndex < 0)
        return FALSE;
    // Empty only for an Ungroup action's first run; later runs and the undo of a Group keep the
    // recorded places.
    if (m_indexes.empty())
    {
        // First ungrouping: the children take the composite's place, in their order.
        m_shapes.clear();
        for (CFODrawShape* child : comp->GetCompList())
            m_shapes.emplace_back(child);
        for (size_t i = 0; i < m_shapes.size(); ++i)
            m_indexes.push_back(compIndex + int(i));
    }
    // The composite leaves before the children go in, so the places count without it. For example,
    // a composite at 3 with two children puts them at 3 and 4.
    m_pModel->RemoveShape(comp);
    comp->RemoveAllShapes();
    // Ascending places, so each insert lands where it was recorded.
    for (size_t i = 0; i < m_shapes.size(); ++i)
        m_pModel->InsertShapeAt(m_indexes[i], m_shapes[i]);
    m_nCompIndex = compIndex;
    m_pModel->SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CFOGroupAction::Execute()
{
    return m_bGroup ? DoGroup() : DoUngroup();
}

BOOL CFOGroupAction::Unexecute()
{
    return m_bGroup ? DoUngroup() : DoGroup();
}

void CFOGroupAction::GetShapes(CFOTypedShapeObList& list) const
{
    // Reports the composite while it is in the model, otherwise the loose shapes.
    if (m_pModel && m_pModel->GetShapes()->Find(m_pComp) >= 0)
        list.AddTail(m_pComp);
    else
        for (const auto& shape : m_shapes)
            list.AddTail(shape);
}

// --- CFOOrderAction --------------------------------------------------------------------------------

CFOOrderAction::CFOOrderAction(CFODataModel* pModel, const CString& strLabel,
                               const std::vector<CFODrawShape*>& after)
    : CFOAction(pModel, strLabel)
{
    // pModel is used without a check here, so it must be non-null. The model's present order
    // becomes the undo state.
    for (CFODrawShape* shape : *pModel->GetShapes())
        m_before.emplace_back(shape);
    for (CFODrawShape* shape : after)
        m_after.emplace_back(shape);
}

namespace
{
// SetShapeOrder takes plain pointers; the snapshots keep the shapes themselves.
std::vector<CFODrawShape*> Plain(const std::vector<CFOShapePtr<CFODrawShape>>& list)
{
    std::vector<CFODrawShape*> out;
    for (const auto& p : list)
        out.push_back(p.Get());
    return out;
}
} // namespace

BOOL CFOOrderAction::Execute()
{
    // Both directions hand a whole order to the model, and the result is the model's.
    return m_pModel && m_pModel->SetShapeOrder(Plain(m_after));
}

BOOL CFOOrderAction::Unexecute()
{
    return m_pModel && m_pModel->SetShapeOrder(Plain(m_before));
}

// --- CFOUndoHistory --------------------------------------------------------------------------------

// --- CFOControlStateAction -----------------------------------------------------------------------

CFOControlStateAction::CFOControlStateAction(CFODataModel* pModel, CFODrawShape* pShape,
                                             std::vector<BYTE> before, std::vector<BYTE> after)
    : CFOAction(pModel, L"Properties"), m_pShape(pShape), m_before(std::move(before)),
      m_after(std::move(after))
{
}

BOOL CFOControlStateAction::Apply(const std::vector<BYTE>& state)
{
    // Only CFOWndControlShape holds a control state; any other shape makes the step fail. The byte
    // state is set whole.
    auto* control = dynamic_cast<CFOWndControlShape*>(m_pShape.Get());
    if (!control)
        return FALSE;
    control->SetControlState(state);
    return TRUE;
}

BOOL CFOControlStateAction::Execute()
{
    return Apply(m_after);
}

BOOL CFOControlStateAction::Unexecute()
{
    return Apply(m_before);
}

void CFOControlStateAction::GetShapes(CFOTypedShapeObList& list) const
{
    if (m_pShape)
        list.AddTail(m_pShape.Get());
}

// --- CFOShapeSettingsAction ------------------------------------------------------------------------

namespace
{
// The shape a move-path or scale-reference shape animates, by key 1; empty for other shapes.
CString LinkKeyOf(const CFODrawShape& shape)
{
    if (const auto* path = dynamic_cast<const CFOPMovePathShape*>(&shape))
        return path->GetLinkPathShape();
    if (const auto* scale = dynamic_cast<const CFOPScaleRefShape*>(&shape))
        return scale->GetLinkPathShape();
    return CString();
}

void SetLinkKey(CFODrawShape& shape, const CString& key)
{
    if (auto* path = dynamic_cast<CFOPMovePathShape*>(&shape))
        path->SetLinkPathShape(key);
    else if (auto* scale = dynamic_cast<CFOPScaleRefShape*>(&shape))
        scale->SetLinkPathShape(key);
}

// Read into a local string so that scripts can be compared and copied as values.
CString ScriptOf(const CFODrawShape& shape)
{
    CString script;
    shape.GetValueChangeScript(script);
    return script;
}

// The children of two composites of the same make-up, in pairs; none for other shapes.
std::vector<std::pair<CFODrawShape*, const CFODrawShape*>> ChildPairs(const CFODrawShape& a,
                                                                      const CFODrawShape& b)
{
    std::vector<std::pair<CFODrawShape*, const CFODrawShape*>> pairs;
    const auto* ca = dynamic_cast<const CFOCompositeShape*>(&a);
    const auto* cb = dynamic_cast<const CFOCompositeShape*>(&b);
    // Children pair by position, and only when both shapes are composites with equal child counts;
    // otherwise no child is compared or copied.
    if (ca && cb && ca->GetCompCount() == cb->GetCompCount())
        for (int i = 0; i < ca->GetCompCount(); ++i)
            pairs.emplace_back(ca->GetCompList().GetObject(i), cb->GetCompList().GetObject(i));
    return pairs;
}

// The ids of the custom properties that differ between two lists (or that one of them lacks).
std::vector<int> ChangedPropIds(const CFOPropertyList& a, const CFOPropertyList& b)
{
    // An id held by both lists but differing is listed once, from the first loop. For example, a
    // holding 1 and 2 and b holding a different 2 and a 3 gives 1, 2, 3.
    std::vector<int> ids;
    for (int i = 0; i < a.GetCount(); ++i)
    {
        const CFOBaseProperties* prop = a.GetAt(i);
        const CFOBaseProperties* other = b.Find(prop->GetPropId());
        if (!other || !prop->IsEqual(other))
            ids.push_back(prop->GetPropId());
    }
    for (int i = 0; i < b.GetCount(); ++i)
        if (!a.Find(b.GetAt(i)->GetPropId()))
            ids.push_back(b.GetAt(i)->GetPropId());
    return ids;
}
} // namespace

BOOL CFOShapeSettingsAction::IsSameSettings(const CFODrawShape& a, const CFODrawShape& b)
{
    // Any differing field, the range included, makes the settings differ; matching shapes then
    // recurse into paired children.
    if (a.GetObjectName() != b.GetObjectName() || a.GetKeyId1() != b.GetKeyId1() ||
        a.GetKeyId2() != b.GetKeyId2() || a.GetKeyId3() != b.GetKeyId3() ||
        a.GetStateString() != b.GetStateString() || a.GetStateType() != b.GetStateType() ||
        ScriptOf(a) != ScriptOf(b) || a.GetMinValue() != b.GetMinValue() ||
        a.GetMaxValue() != b.GetMaxValue() || LinkKeyOf(a) != LinkKeyOf(b) ||
        !(a.GetPropertyList() == b.GetPropertyList()))
        return FALSE;
    for (const auto& [child, other] : ChildPairs(a, b))
        if (!IsSameSettings(*child, *other))
            return FALSE;
    return TRUE;
}

void CFOShapeSettingsAction::CopySettings(CFODrawShape& to, const CFODrawShape& src)
{
    // Children are set before the shape itself.
    for (const auto& [child, other] : ChildPairs(to, src))
        CopySettings(*child, *other);
    // The setters tell the model (names, keys) and the views; each only when its value differs.
    to.SetObjectName(src.GetObjectName());
    to.SetKeyId1(src.GetKeyId1());
    to.SetKeyId2(src.GetKeyId2());
    to.SetKeyId3(src.GetKeyId3());
    to.SetStateString(src.GetStateString());
    to.SetStateType(src.GetStateType());
    to.SetValueChangeScript(ScriptOf(src));
    SetLinkKey(to, LinkKeyOf(src));
    // The whole list, so that properties the change added go again and the order is as it was.
    if (!(to.GetPropertyList() == src.GetPropertyList()))
    {
        // The differing ids are found before the list is overwritten, since that would erase the
        // difference.
        const std::vector<int> changed = ChangedPropIds(to.GetPropertyList(), src.GetPropertyList());
        to.GetPropertyList() = src.GetPropertyList();
        // Each changed id is reported, including ids the new list no longer holds.
        for (int id : changed)
            to.OnPropertyChange(id, to.FindProperty(id));
        to.UpdateControl();
    }
    // The range last: a shape that derives its scale from it sees both ends as they are.
    to.SetMinValue(src.GetMinValue());
    to.SetMaxValue(src.GetMaxValue());
}

CFOShapeSettingsAction::CFOShapeSettingsAction(CFODataModel* pModel, const CString& strLabel)
    : CFOAction(pModel, strLabel)
{
}

void CFOShapeSettingsAction::AddShape(CFODrawShape* pShape)
{
    // A shape already taken is ignored, so its first snapshot, from before any change, stays.
    if (!pShape || std::any_of(m_items.begin(), m_items.end(),
                               [&](const FOShapeBeforeAfter& i) { return i.pShape == pShape; }))
        return;
    // Must be called before the shape changes, since the copy is the undo state.
    m_items.push_back(FOShapeBeforeAfter{pShape, CFOShapePtr<CFODrawShape>(pShape->Copy()), nullptr});
}

// Returns FALSE when no shape's settings differ from its snapshot, so the caller can drop the
// action.
BOOL CFOShapeSettingsAction::End()
{
    BOOL changed = FALSE;
    for (FOShapeBeforeAfter& item : m_items)
    {
        item.pAfter = item.pShape->Copy();
        if (!IsSameSettings(*item.pShape, *item.pBefore))
            changed = TRUE;
    }
    return changed;
}

void CFOShapeSettingsAction::Revert()
{
    // Restores every shape to its before copy, last shape first.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        CopySettings(*it->pShape, *it->pBefore);
}

BOOL CFOShapeSettingsAction::Execute()
{
    // Items End never reached are skipped.
    for (FOShapeBeforeAfter& item : m_items)
        if (item.pAfter)
            CopySettings(*item.pShape, *item.pAfter);
    if (m_pModel)
        m_pModel->SetModifiedFlag(TRUE);
    return !m_items.empty();
}

BOOL CFOShapeSettingsAction::Unexecute()
{
    Revert();
    if (m_pModel)
        m_pModel->SetModifiedFlag(TRUE);
    return TRUE;
}

void CFOShapeSettingsAction::GetShapes(CFOTypedShapeObList& list) const
{
    for (const FOShapeBeforeAfter& item : m_items)
        if (list.Find(item.pShape) < 0)
            list.AddTail(item.pShape);
}

// --- CFOUserPropsAction ----------------------------------------------------------------------------

CFOUserPropsAction::CFOUserPropsAction(CFODataModel* pModel, const CString& strLabel)
    : CFOAction(pModel, strLabel)
{
    // The snapshot is taken here, so the action must be built before the edit, and End called
    // after it.
    if (pModel)
        m_before = pModel->GetUserProperties();
}

BOOL CFOUserPropsAction::End()
{
    if (!m_pModel)
        return FALSE;
    m_after = m_pModel->GetUserProperties();
    // TRUE only when the list changed.
    return !(m_after == m_before);
}

BOOL CFOUserPropsAction::Apply(const CFOPropertyList& props)
{
    if (!m_pModel)
        return FALSE;
    // The whole list is replaced, in either direction.
    m_pModel->GetUserProperties() = props;
    m_pModel->SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CFOUserPropsAction::Execute()
{
    return Apply(m_after);
}

BOOL CFOUserPropsAction::Unexecute()
{
    return Apply(m_before);
}

void CFOMacroAction::Add(CFOAction* pAction)
{
    // Null actions are ignored, so a macro may end up empty, which Execute reports as success.
    if (pAction)
        m_actions.emplace_back(pAction);
}

BOOL CFOMacroAction::Execute()
{
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (!m_actions[i]->Execute())
        {
            // What was done goes back, so that the step is all or nothing.
            while (i-- > 0)
                m_actions[i]->Unexecute();
            // The failed action itself is not undone; only those before it are.
            return FALSE;
        }
    return TRUE;
}

BOOL CFOMacroAction::Unexecute()
{
    // Undoes last first. If one fails, those already undone are executed again in forward order.
    // For example, with three actions, undoing 2 succeeds and 1 fails, so 2 is executed again.
    for (size_t i = m_actions.size(); i-- > 0;)
        if (!m_actions[i]->Unexecute())
        {
            while (++i < m_actions.size())
                m_actions[i]->Execute();
            return FALSE;
        }
    return TRUE;
}

void CFOMacroAction::GetShapes(CFOTypedShapeObList& list) const
{
    for (const auto& action : m_actions)
        action->GetShapes(list);
}

// bExecute FALSE records an action already applied. A failed execute returns FALSE and records
// nothing.
BOOL CFOUndoHistory::Do(CFOAction* pAction, BOOL bExecute)
{
    if (!pAction)
        return FALSE;
    if (bExecute && !pAction->Execute())
        return FALSE;
    // A new step ends every redo path.
    m_redo.clear();
    // A saved state among the discarded redo steps can never come back. For example, saved at 5,
    // undo twice to 3, then a new step: 5 > 3, so the index becomes -1.
    if (m_nCleanIndex > int(m_undo.size()))
        m_nCleanIndex = -1;
    // A step recorded after the fact (a drag the canvas already made) changed the screen too.
    if (m_pModel)
        m_pModel->SetModifiedFlag(TRUE);
    // The saved state cannot be one step into a merged move.
    if (m_bMergeOpen && !m_undo.empty() && pAction->GetMergeId() != FO_ACTION_NOMERGE &&
        m_nCleanIndex != int(m_undo.size()) && m_undo.back()->GetMergeId() == pAction->GetMergeId() &&
        m_undo.back()->MergeWith(*pAction))
    {
        // The merged action is destroyed; the earlier step now carries its after state.
        delete pAction;
        if (m_pModel)
            m_pModel->DoActionChange(m_undo.back().get());
        return TRUE;
    }
    m_undo.emplace_back(pAction);
    // Beyond kUndoLimit the oldest step goes, and the clean index shifts with it. For example,
    // clean 3 becomes 2, and clean 0, saved before the dropped step, becomes -1.
    if (int(m_undo.size()) > kUndoLimit)
    {
        m_undo.erase(m_undo.begin());
        // The saved state, when it was before the dropped step, can no longer be reached.
        if (m_nCleanIndex >= 0)
            m_nCleanIndex = m_nCleanIndex > 0 ? m_nCleanIndex - 1 : -1;
    }
    // Lets the next Do merge into this step until an undo, redo or save closes it.
    m_bMergeOpen = TRUE;
    if (m_pModel)
        m_pModel->DoActionChange(pAction);
    return TRUE;
}

BOOL CFOUndoHistory::Undo()
{
    if (m_undo.empty())
        return FALSE;
    std::unique_ptr<CFOAction> action = std::move(m_undo.back());
    m_undo.pop_back();
    // The result of Unexecute is not checked; the action moves to the redo list either way.
    action->Unexecute();
    m_redo.push_back(std::move(action));
    m_bMergeOpen = FALSE;
    if (m_pModel)
    {
        // Modified exactly when the history stands away from the saved position.
        m_pModel->SetModifiedFlag(!IsClean());
        m_pModel->DoActionChange(m_redo.back().get());
    }
    return TRUE;
}

BOOL CFOUndoHistory::Redo()
{
    if (m_redo.empty())
        return FALSE;
    std::unique_ptr<CFOAction> action = std::move(m_redo.back());
    m_redo.pop_back();
    action->Execute();
    m_undo.push_back(std::move(action));
    m_bMergeOpen = FALSE;
    if (m_pModel)
    {
        m_pModel->SetModifiedFlag(!IsClean());
        m_pModel->DoActionChange(m_undo.back().get());
    }
    return TRUE;
}

int CFOUndoHistory::UndoMacro(int nSteps)
{
    int done = 0;
    // Stops after nSteps or when nothing is left; returns how many were undone.
    while (done < nSteps && Undo())
        ++done;
    return done;
}

int CFOUndoHistory::RedoMacro(int nSteps)
{
    int done = 0;
    while (done < nSteps && Redo())
        ++done;
    return done;
}

void CFOUndoHistory::GetUndoActionText(CStringArray& list) const
{
    list.RemoveAll();
    // Most recent first, as the menu order of undo.
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it)
        list.Add((*it)->GetLabel());
}

void CFOUndoHistory::GetRedoActionText(CStringArray& list) const
{
    list.RemoveAll();
    for (auto it = m_redo.rbegin(); it != m_redo.rend(); ++it)
        list.Add((*it)->GetLabel());
}

void CFOUndoHistory::SetClean()
{
    // The saved state is the current undo depth. Closing the merge keeps the next drag from
    // folding into a step already saved.
    m_nCleanIndex = int(m_undo.size());
    m_bMergeOpen = FALSE;
}

void CFOUndoHistory::Clear()
{
    m_undo.clear();
    m_redo.clear();
    // An empty history counts as saved.
    m_nCleanIndex = 0;
}

// --- CFOPageSetupAction ----------------------------------------------------------------------------

CFOPageSetupAction::CFOPageSetupAction(CFODataModel* pModel, const CString& strLabel,
                                       const FOPageSettings& before, const FOPageSettings& after)
    : CFOAction(pModel, strLabel), m_before(before), m_after(after)
{
}

FOPageSettings CFOPageSetupAction::Read(const CFODataModel* pModel)
{
    FOPageSettings settings;
    // A null model gives default-built settings.
    if (!pModel)
        return settings;
    settings.size = pModel->GetCanvasSize();
    settings.crBack = pModel->GetBkColor();
    settings.crPage = pModel->GetPageBkColor();
    settings.bBorder = pModel->IsBorderShow();
    return settings;
}

BOOL CFOPageSetupAction::Apply(const FOPageSettings& settings)
{
    if (!m_pModel)
        return FALSE;
    // Size and colours are set from the snapshot each way, then the model is marked modified.
    m_pModel->SetCanvasSize(settings.size);
    m_pModel->SetBkColor(settings.crBack);
    m_pModel->SetPageBkColor(settings.crPage);
    m_pModel->SetBorderShow(settings.bBorder);
    m_pModel->SetModifiedFlag(TRUE);
    // Every view takes the page's new size and colours.
    m_pModel->NotifyObserver(FO_HINT_UPDATE_ALL);
    return TRUE;
}

BOOL CFOPageSetupAction::Execute()
{
    return Apply(m_after);
}

BOOL CFOPageSetupAction::Unexecute()
{
    return Apply(m_before);
}
