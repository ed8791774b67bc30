/*
 * Works out the running look of shapes from their state text and value-change script. Both are
 * parsed lazily into a per-shape FOShapeRunState and parsed again only when their text changes. On
 * every value, event or refresh, a look is built from the designed look plus the current state's
 * actions, then the matching value range's actions, then the hide condition. That look is written
 * into the shape and its parts only where it differs. The first time a shape's look changes, its
 * designed look is kept aside so FORestoreDesignLook can put it back. The shape's private fields
 * are reached through FOShapeStateAccess.
 */
#include "figkit/FOShapeState.h"

#include "figkit/FOCompositeShape.h"
#include "figkit/FODataModel.h"
#include "figkit/FODrawShape.h"
#include "figkit/FOStateText.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

// The machinery's way to the shape's private fields.
struct FOShapeStateAccess
{
    static std::unique_ptr<FOShapeLook>& DesignLook(CFODrawShape* s) { return s->m_pDesignLook; }
    static const FOShapeLook* DesignLook(const CFODrawShape* s) { return s->m_pDesignLook.get(); }
    static FOShapeRunState& RunState(CFODrawShape* s)
    {
        // The run state is made on first use. RunStateOf does not do this, so callers check
        // HasRunState first.
        if (!s->m_pRunState)
            s->m_pRunState = std::make_unique<FOShapeRunState>();
        return *s->m_pRunState;
    }
    static void DropRunState(CFODrawShape* s) { s->m_pRunState.reset(); }
    static bool HasRunState(const CFODrawShape* s) { return s->m_pRunState != nullptr; }
    static const FOShapeRunState& RunStateOf(const CFODrawShape* s) { return *s->m_pRunState; }
    static void Notify(CFODrawShape* s) { s->NotifyChanged(); }
    static void SetStateName(CFODrawShape* s, const CString& name) { s->m_strStateType = name; }
    // The value-change script without a copy: it is read on every value.
    static const CString& Script(const CFODrawShape* s) { return s->m_strValueChangeScript; }

    // Writes a look into the shape with one change notice.
    static void SetLook(CFODrawShape* s, const FOShapeLook& look)
    {
        // The fields are written directly, rather than through setters, so the whole look costs a
        // single change notice at the end.
        s->m_crBk = look.crBk;
        s->m_crLine = look.crLine;
        s->m_crFont = look.crFont;
        s->m_crPattern = look.crPattern;
        s->m_nBrushType = look.nBrushType;
        s->m_nLineWidth = look.nLineWidth;
        s->m_strStateType = look.strStateType;
        if (s->m_bVisible != look.bVisible)
            s->SetVisible(look.bVisible); // a control shape shows or hides its window too
        s->NotifyChanged();
    }
};

namespace
{
using Access = FOShapeStateAccess;

// Whole numbers of fill types and line widths.
constexpr int kMaxWholeNumber = 100;

BOOL ParseWholeNumber(const CString& text, int& n)
{
    const wchar_t* begin = text.GetString();
    wchar_t* end = nullptr;
    const long v = std::wcstol(begin, &end, 10);
    // wcstol leaves end at begin for empty or non-numeric text. Example: "7x" and "-1" are
    // refused, and "250" is accepted as 100.
    if (end == begin || *end != 0 || v < 0)
        return FALSE;
    n = v > kMaxWholeNumber ? kMaxWholeNumber : int(v);
    return TRUE;
}

// One action item; FALSE (and nothing added) for an item that cannot be applied.
BOOL ParseAction(const FOStateText::Item& item, FOStateAction& action)
{
    struct Code
    {
        const wchar_t* text;
        FOStateAction::Code code;
    };
    static const Code codes[] = {
        {STATE_CODE_FILL_COLOR, FOStateAction::FillColor},
        {STATE_CODE_LINE_COLOR, FOStateAction::LineColor},
        {STATE_CODE_FONT_COLOR, FOStateAction::FontColor},
        {STATE_CODE_PATTERN_COLOR, FOStateAction::PatternColor},
        {STATE_CODE_FILL_TYPE, FOStateAction::FillType},
        {STATE_CODE_LINE_WIDTH, FOStateAction::LineWidth},
        {STATE_CODE_HIDE, FOStateAction::Hide},
    };
    const Code* found = nullptr;
    // When several entries match, the last matching entry is kept.
    for (const Code& c : codes)
        if (item.strCode == c.text)
            found = &c;
    if (!found)
        return FALSE;
    action.nCode = found->code;
    // An item's value may be empty: one empty name (the shape itself).
    std::vector<CString> fields = FOStateText::SplitFields(item.strValue);
    // An item with no fields gets one empty field, so fields[0] below always exists.
    if (fields.empty())
        fields.emplace_back();
    switch (action.nCode)
    {
    case FOStateAction::Hide:
        // Hide takes every field as a name, so one item can hide several shapes.
        action.names = std::move(fields);
        return TRUE;
    case FOStateAction::FillType:
    case FOStateAction::LineWidth:
    {
        int n = 0;
        // The value is the second field. Example: "Lamp,3" for a line width gives the name "Lamp"
        // and the value 3; "Lamp" alone is dropped.
        if (fields.size() < 2 || !ParseWholeNumber(fields[1], n))
            return FALSE;
        action.dwValue = DWORD(n);
        break;
    }
    default:
    {
        COLORREF cr = 0;
        if (fields.size() < 2 || !FOStateText::ParseColor(fields[1], cr))
            return FALSE;
        action.dwValue = cr;
        break;
    }
    }
    // Any field after the second is ignored.
    action.names.assign(1, fields[0]);
    return TRUE;
}

// The name of a record: its key, or the whole record when it has no "$" (a names-only state).
std::vector<FOStateAction> ParseActions(const CString& body, CString* pLinkState)
{
    // Items that parse are kept in text order, which is the order ApplyActions applies them, so a
    // later item wins on the same look field. Only ranges pass pLinkState; for states an "L_S"
    // item goes to ParseAction, which finds no code for it and drops it.
    std::vector<FOStateAction> actions;
    for (const FOStateText::Item& item : FOStateText::SplitItems(body))
    {
        if (pLinkState && item.strCode == STATE_CODE_LINK_STATE)
        {
            // The last "L_S" of a range wins; an empty one switches nothing.
            const std::vector<CString> fields = FOStateText::SplitFields(item.strValue);
            if (!fields.empty() && !fields[0].IsEmpty())
                *pLinkState = fields[0];
            continue;
        }
        FOStateAction action;
        if (ParseAction(item, action))
            actions.push_back(std::move(action));
    }
    return actions;
}

void ParseStates(const CString& text, FOShapeRunState& rs)
{
    // The states are rebuilt wholesale, which also discards the lookup hints of the old actions.
    rs.states.clear();
    for (FOStateText::Record& r : FOStateText::SplitRecords(text))
    {
        FOShapeRunState::State state;
        // A record with no key, no "$" and no "," is taken as a bare state name with no actions.
        if (r.strKey.IsEmpty() && r.strBody.Find(L'$') < 0 && r.strBody.Find(L',') < 0)
            state.strName = r.strBody; // names only: "Open@Close"
        else
        {
            state.strName = r.strKey;
            state.actions = ParseActions(r.strBody, nullptr);
        }
        rs.states.push_back(std::move(state));
    }
    // The parsed text is cached so ParsedState can tell when the shape's state text has changed.
    rs.strStateText = text;
    rs.bStatesParsed = true;
}

void ParseRanges(const CString& text, FOShapeRunState& rs)
{
    rs.ranges.clear();
    for (FOStateText::Record& r : FOStateText::SplitRecords(text))
    {
        FOShapeRunState::Range range;
        // Bounds that are not two numbers in order make a range no value falls in.
        if (!FOStateText::ParseRangeKey(r.strKey, range.dLower, range.dUpper) || std::isnan(range.dLower) ||
            std::isnan(range.dUpper) || range.dLower > range.dUpper)
            continue;
        range.actions = ParseActions(r.strBody, &range.strLinkState);
        rs.ranges.push_back(std::move(range));
    }
    rs.strRangeText = text;
    rs.bRangesParsed = true;
}

// Each part is parsed again only when its text differs from the cached copy.
FOShapeRunState& ParsedState(CFODrawShape* s)
{
    FOShapeRunState& rs = Access::RunState(s);
    if (!rs.bStatesParsed || rs.strStateText != s->GetStateString())
        ParseStates(s->GetStateString(), rs);
    const CString& script = Access::Script(s);
    if (!rs.bRangesParsed || rs.strRangeText != script)
    {
        ParseRanges(script, rs);
        // The old range index pointed into the replaced vector, so no range counts as current
        // until the next value.
        rs.nRange = -1;
    }
    return rs;
}

FOShapeRunState::State* FindState(FOShapeRunState& rs, const CString& name)
{
    for (FOShapeRunState::State& state : rs.states)
        if (state.strName == name)
            return &state;
    return nullptr;
}

struct Target
{
    CFODrawShape* pShape;
    FOShapeLook look;
    // One past the last of its own parts, nested ones included (a group's parts follow the group in
    // the list); 0 for a shape with no parts, which acts on its own look.
    size_t nEnd = 0;
};

// The designed look, with what an event chose for the shape's visibility.
FOShapeLook StartLook(const CFODrawShape* s)
{
    FOShapeLook look = FOGetDesignLook(s);
    // nEventShown is -1 while no event has chosen; 0 and 1 come from FOShowShapeByEvent.
    if (Access::HasRunState(s) && Access::RunStateOf(s).nEventShown >= 0)
        look.bVisible = Access::RunStateOf(s).nEventShown != 0;
    return look;
}

void CollectChildren(const CFOCompositeShape* comp, std::vector<Target>& targets)
{
    for (CFODrawShape* child : comp->GetCompList())
    {
        // The index is saved, not a reference, because the recursive push_back calls may
        // reallocate the vector. Example: for self G with parts A and B, where B holds C, the list
        // is G, A (end 2), B (end 4), C (end 4). A leaf gets an end one past itself, which
        // ApplyActions treats as having no parts.
        const size_t at = targets.size();
        targets.push_back({child, StartLook(child)});
        if (auto* inner = dynamic_cast<const CFOCompositeShape*>(child))
            CollectChildren(inner, targets);
        targets[at].nEnd = targets.size();
    }
}

// The shape an action names: the first child (nested too) with that key 1, else the shape itself
// for an empty name, its own key 1 or its object name (the name the editor offers for a shape whose
// key 1, its OPC computer, is empty); -1 for none.
int FindTarget(const std::vector<Target>& targets, const CString& name)
{
    if (name.IsEmpty())
        return 0;
    // Children are searched first, from index 1, so a child with the same key 1 as the shape
    // itself wins.
    for (size_t i = 1; i < targets.size(); ++i)
        if (targets[i].pShape->GetKeyId1() == name)
            return int(i);
    const CFODrawShape* self = targets[0].pShape;
    return self->GetKeyId1() == name || self->GetObjectName() == name ? 0 : -1;
}

// FindTarget, trying the place the name was found last time first.
int FindTarget(const std::vector<Target>& targets, const CString& name, int& nHint)
{
    // The hint is trusted only for a child index whose key 1 still matches. A name resolving to
    // the shape itself or to nothing is looked up in full every time.
    if (nHint > 0 && size_t(nHint) < targets.size() && targets[size_t(nHint)].pShape->GetKeyId1() == name)
        return nHint;
    nHint = FindTarget(targets, name);
    return nHint;
}

void ApplyAction(const FOStateAction& a, FOShapeLook& look)
{
    switch (a.nCode)
    {
    case FOStateAction::FillColor:
        look.crBk = a.dwValue;
        break;
    case FOStateAction::LineColor:
        look.crLine = a.dwValue;
        break;
    case FOStateAction::FontColor:
        look.crFont = a.dwValue;
        break;
    case FOStateAction::PatternColor:
        look.crPattern = a.dwValue;
        break;
    case FOStateAction::FillType:
        look.nBrushType = int(a.dwValue);
        break;
    case FOStateAction::LineWidth:
        look.nLineWidth = int(a.dwValue);
        break;
    case FOStateAction::Hide:
        look.bVisible = FALSE;
        break;
    }
}

void ApplyActions(std::vector<FOStateAction>& actions, std::vector<Target>& targets)
{
    for (FOStateAction& a : actions)
        for (size_t n = 0; n < a.names.size(); ++n)
        {
            // Hints are sized on first use and reset whenever the name count changes; this is why
            // the actions are not const.
            if (a.hints.size() != a.names.size())
                a.hints.assign(a.names.size(), -1);
            const int i = FindTarget(targets, a.names[n], a.hints[n]);
            if (i < 0)
                continue;
            // A composite, or a group among its children, draws nothing of its own: a colour, fill
            // type or line width given to it goes to every part it draws, and its own look (the
            // visibility a symbol may switch) is left alone. Hiding it hides it as a whole.
            const Target& target = targets[size_t(i)];
            // In the list G, A, B, C, a fill colour naming B goes to C only, and one naming G goes
            // to A and C, skipping the composite B.
            if (a.nCode == FOStateAction::Hide || target.nEnd <= size_t(i) + 1)
            {
                ApplyAction(a, targets[size_t(i)].look);
                continue;
            }
            for (size_t t = size_t(i) + 1; t < target.nEnd; ++t)
                if (!dynamic_cast<const CFOCompositeShape*>(targets[t].pShape))
                    ApplyAction(a, targets[t].look);
        }
}

void RestoreDeep(CFODrawShape* s)
{
    // The kept look is taken and cleared before writing it back. It is written only when it
    // differs, so an unchanged shape gets no notice.
    if (std::unique_ptr<FOShapeLook>& design = Access::DesignLook(s))
    {
        const FOShapeLook look = *design;
        design.reset();
        if (look != FOGetShapeLook(s))
            Access::SetLook(s, look);
    }
    // Dropping the run state also drops event, range and condition choices, and the next use
    // parses everything again.
    Access::DropRunState(s);
    if (auto* comp = dynamic_cast<CFOCompositeShape*>(s))
        for (CFODrawShape* child : comp->GetCompList())
            RestoreDeep(child);
}
} // namespace

BOOL FOParseHideCondition(const CString& strCondition, int& nOperator, double& dValue)
{
    const std::vector<CString> fields = FOStateText::SplitFields(strCondition);
    if (fields.size() < 2)
        return FALSE;
    wchar_t* end = nullptr;
    // A fractional operator is truncated, so "2.7" counts as 2. The negated test also refuses NaN.
    const double op = std::wcstod(fields[0].GetString(), &end);
    if (end == fields[0].GetString() || !(op >= 0.0 && op < 6.0))
        return FALSE;
    const double value = std::wcstod(fields[1].GetString(), &end);
    if (end == fields[1].GetString() || std::isnan(value))
        return FALSE;
    // Example: "4,50" gives operator 4 and value 50, which FOHideConditionHolds reads as current
    // >= 50.
    nOperator = int(op);
    dValue = value;
    return TRUE;
}

BOOL FOHideConditionHolds(int nOperator, double dValue, double dCurrent)
{
    // The current value is always on the left. Example: operator 0 with value 10 holds for a
    // current value of 5. Any code outside 0 to 5 holds never.
    switch (nOperator)
    {
    case 0:
        return dCurrent < dValue;
    case 1:
        return dCurrent > dValue;
    case 2:
        return dCurrent == dValue;
    case 3:
        return dCurrent <= dValue;
    case 4:
        return dCurrent >= dValue;
    case 5:
        return dCurrent != dValue;
    default:
        return FALSE;
    }
}

BOOL FOIsShapeRunning(const CFODrawShape* pShape)
{
    // A null shape, or one without a model, counts as not running.
    const CFODataModel* model = pShape ? pShape->GetModel() : nullptr;
    return model && !model->IsDesignMode();
}

FOShapeLook FOGetShapeLook(const CFODrawShape* s)
{
    FOShapeLook look;
    look.crBk = s->GetBkColor();
    look.crLine = s->GetLineColor();
    look.crFont = s->GetFontColor();
    look.crPattern = s->GetPatternColor();
    look.nBrushType = s->GetBrushType();
    look.nLineWidth = s->GetLineWidth();
    look.bVisible = s->IsVisible();
    look.strStateType = s->GetStateType();
    return look;
}

FOShapeLook FOGetDesignLook(const CFODrawShape* s)
{
    const FOShapeLook* design = Access::DesignLook(s);
    return design ? *design : FOGetShapeLook(s);
}

void FOKeepDesignLook(CFODrawShape* pShape)
{
    std::unique_ptr<FOShapeLook>& design = Access::DesignLook(pShape);
    // Kept only once, so the look from before the first change is the one that gets restored.
    if (!design)
        design = std::make_unique<FOShapeLook>(FOGetShapeLook(pShape));
}

namespace
{
BOOL RefreshState(CFODrawShape* pShape)
{
    FOShapeRunState& rs = ParsedState(pShape);
    // A plain shape with nothing acting on it stops here without building a look. A composite
    // always goes on, so its parts' looks are compared too.
    const bool hasActions = rs.nRange >= 0 || rs.bConditionHidden || rs.nEventShown >= 0 ||
                            Access::DesignLook(pShape) || FindState(rs, pShape->GetStateType()) != nullptr;
    auto* comp = dynamic_cast<CFOCompositeShape*>(pShape);
    if (!hasActions && !comp)
        return FALSE;

    std::vector<Target> targets;
    targets.push_back({pShape, StartLook(pShape)});
    if (comp)
    {
        CollectChildren(comp, targets);
        // The shape's own end covers every collected part.
        targets[0].nEnd = targets.size();
    }
    // The state is the one running choice that is not worked out here.
    for (Target& t : targets)
        t.look.strStateType = t.pShape->GetStateType();

    // The order sets precedence: state actions first, range actions over them, and the hide
    // condition last.
    if (FOShapeRunState::State* state = FindState(rs, pShape->GetStateType()))
        ApplyActions(state->actions, targets);
    if (rs.nRange >= 0 && size_t(rs.nRange) < rs.ranges.size())
        ApplyActions(rs.ranges[size_t(rs.nRange)].actions, targets);
    if (rs.bConditionHidden)
        targets[0].look.bVisible = FALSE;

    BOOL changed = FALSE;
    for (const Target& t : targets)
    {
        std::unique_ptr<FOShapeLook>& design = Access::DesignLook(t.pShape);
        // The design look is kept before the first write. When the worked-out look equals the kept
        // one, the copy is dropped, so a shape back at its design holds none.
        if (t.look != FOGetShapeLook(t.pShape))
        {
            if (!design)
                design = std::make_unique<FOShapeLook>(FOGetShapeLook(t.pShape));
            Access::SetLook(t.pShape, t.look);
            changed = TRUE;
        }
        if (design && *design == t.look)
            design.reset();
    }
    return changed;
}
} // namespace

BOOL FORefreshShapeState(CFODrawShape* pShape)
{
    // Outside a running model nothing is refreshed and FALSE is returned.
    return pShape && FOIsShapeRunning(pShape) && RefreshState(pShape);
}

BOOL FOShowShapeByEvent(CFODrawShape* pShape, BOOL bShow)
{
    if (!pShape)
        return FALSE;
    if (!FOIsShapeRunning(pShape))
    {
        // Outside a running model the visibility is set directly, and TRUE is returned only for a
        // real change.
        if ((pShape->IsVisible() != FALSE) == (bShow != FALSE))
            return FALSE;
        pShape->SetVisible(bShow);
        return TRUE;
    }
    // The choice stays in the run state, where StartLook reads it on every later refresh until
    // another event changes it.
    ParsedState(pShape).nEventShown = bShow ? 1 : 0;
    return FORefreshShapeState(pShape);
}

BOOL FOHasValueStates(const CFODrawShape* pShape)
{
    return pShape && !Access::Script(pShape).IsEmpty();
}

BOOL FOSelectTrueFalseState(CFODrawShape* pShape, BOOL bOn)
{
    if (!pShape || pShape->GetStateString().IsEmpty())
        return FALSE;
    CStringArray states;
    // Fewer than two states leaves nothing to switch between.
    if (pShape->GetStateListEx(states) <= 1)
        return FALSE;
    pShape->SetStateType(bOn ? L"True" : L"False");
    return TRUE;
}

namespace
{
bool IsSwitchType(const CFODrawShape* pShape)
{
    return FOIsSwitchShapeType(pShape->GetType()) != FALSE;
}

BOOL ApplyValue(CFODrawShape* pShape, double dValue)
{
    const bool switchType = IsSwitchType(pShape);
    const CString& script = Access::Script(pShape);
    BOOL conditionOn = FALSE;
    // The visibility condition is used only while its on flag is set.
    pShape->GetPropBoolValue(conditionOn, FO_PROP_VISIBLE_COND_ON);
    // Most bound shapes have none of this: they cost no parsing and no look.
    if (!switchType && script.IsEmpty() && !conditionOn && !Access::HasRunState(pShape))
        return FALSE;

    FOShapeRunState& rs = ParsedState(pShape);
    BOOL changed = FALSE;
    // The design look is kept before the first rename, so a restore brings back the original state
    // name. The notice waits until the end of ApplyValue.
    auto switchTo = [pShape, &changed](const CString& name)
    {
        if (name == pShape->GetStateType())
            return;
        FOKeepDesignLook(pShape);
        Access::SetStateName(pShape, name);
        changed = TRUE;
    };

    if (switchType && !pShape->GetStateString().IsEmpty())
    {
        CStringArray states;
        if (pShape->GetStateListEx(states) > 1)
            switchTo(dValue != 0.0 ? L"True" : L"False");
    }

    // The first range holding the value wins, with both bounds inclusive. Example: with ranges 0
    // to 10 and 5 to 20, the value 7 picks the first.
    rs.nRange = -1;
    for (size_t i = 0; i < rs.ranges.size(); ++i)
        if (rs.ranges[i].dLower <= dValue && dValue <= rs.ranges[i].dUpper)
        {
            rs.nRange = int(i);
            break;
        }
    const CString* link = rs.nRange >= 0 ? &rs.ranges[size_t(rs.nRange)].strLinkState : nullptr;
    // A link state is followed only when a state of that name exists.
    if (link && !link->IsEmpty() && FindState(rs, *link))
    {
        switchTo(*link);
        rs.bRangeSwitched = true;
    }
    else if (rs.bRangeSwitched)
    {
        // The state a range chose lasts only while the value stays in such a range.
        switchTo(FOGetDesignLook(pShape).strStateType);
        rs.bRangeSwitched = false;
    }

    int op = 0;
    double limit = 0.0;
    CString condition;
    // False when the condition is off, its text is missing, or it does not parse.
    rs.bConditionHidden = conditionOn && pShape->GetPropStringValue(condition, FO_PROP_VISIBLE_COND) &&
                          FOParseHideCondition(condition, op, limit) &&
                          FOHideConditionHolds(op, limit, dValue);

    // SetStateName sends no notice, so a renamed state is announced here.
    if (changed)
        Access::Notify(pShape);
    // RefreshState comes first in the expression, so it always runs, even when a switch has
    // already changed something.
    return RefreshState(pShape) || changed;
}
} // namespace

BOOL FOApplyShapeValue(CFODrawShape* pShape, double dValue)
{
    if (!pShape)
        return FALSE;
    // Outside a running screen the switch shapes still record their choice; nothing else acts.
    if (!FOIsShapeRunning(pShape))
    {
        const CString before = pShape->GetStateType();
        if (IsSwitchType(pShape))
            FOSelectTrueFalseState(pShape, dValue != 0.0);
        // TRUE only when the recorded state name actually changed.
        return before != pShape->GetStateType();
    }
    return ApplyValue(pShape, dValue);
}

BOOL FOTryShapeValue(CFODrawShape* pShape, double dValue)
{
    // Unlike FOApplyShapeValue, this does not check that the model is running.
    return pShape && ApplyValue(pShape, dValue);
}

void FORestoreDesignLook(CFODrawShape* pShape)
{
    if (pShape)
        RestoreDeep(pShape);
}

BOOL FOIsSwitchShapeType(UINT nType)
{
    return nType == 34 || nType == 89;
}

BOOL FOStatesShowByValue(const CFODrawShape* pShape)
{
    if (!pShape)
        return FALSE;
    if (IsSwitchType(pShape))
        return TRUE;
    std::vector<CString> names;
    // Collects the state keys, then looks for any range "L_S" whose first field names one of them.
    for (const FOStateText::Record& r : FOStateText::SplitRecords(pShape->GetStateString()))
        names.push_back(r.strKey);
    for (const FOStateText::Record& r : FOStateText::SplitRecords(Access::Script(pShape)))
        for (const FOStateText::Item& item : FOStateText::SplitItems(r.strBody))
        {
            if (item.strCode != STATE_CODE_LINK_STATE)
                continue;
            const std::vector<CString> fields = FOStateText::SplitFields(item.strValue);
            if (!fields.empty() && std::find(names.begin(), names.end(), fields[0]) != names.end())
                return TRUE;
        }
    return FALSE;
}
