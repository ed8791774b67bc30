/*
 * Feeds the run-time screen from OPC items. The refresh timer copies each bound item's value and
 * quality into its shape, and a bad quality becomes a two-tick colour blink. The chart timer gives
 * each time chart, push chart and real-time chart shape a new sample, and each pass sends the
 * shapes it touched to the canvas in one redraw. Operator events 21 and 22 either toggle a boolean
 * or open an entry dialog, then write the result to the shape's item through its group, or to a
 * global variable whose key 3 starts with '#'. m_nBusy is set around each tick, the first read and
 * a write, so a tick that overlaps them returns at once.
 */
#include "player/QYRViewView.h"

#include "figkit/FOShapeState.h"

#include "figkit/FODrawShape.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "figkit/FOTimeChartShape.h"
#include "mfc/ModalHook.h"
#include "mfc/NumberText.h"
#include "model/MyPushChartShape.h"
#include "model/MyRealTimeChartShape.h"
#include "model/StateString.h"
#include "model/WorkSpaceObj.h"
#include "model/XVKMethodHost.h"
#include "model/XVKValueSet.h"
#include "opc/Group.h"
#include "opc/InfoMultiServerExplorerDoc.h"
#include "opc/Item.h"
#include "opc/ItemSet.h"
#include "player/EntryDlgs.h"
#include "player/EntryValue.h"
#include "player/ExtDataModel.h"
#include "player/QYRViewDoc.h"
#include "player/RunCanvas.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

IMPLEMENT_DYNCREATE(CQYRViewView, CPlexrunView)

namespace
{
// The item data is an untyped pointer, and the dynamic cast gives null when it holds nothing or
// holds something other than a CItem, such as a chart's CXVKValueSet.
CItem* ItemOf(const CFODrawShape* pShape)
{
    return dynamic_cast<CItem*>(static_cast<CObject*>(pShape->GetItemData()));
}

// Shape types whose boolean item value is mapped to the shape's own minimum or maximum instead of
// 0 or 1.
BOOL IsBooleanRangeType(UINT nType)
{
    return nType == 281 || nType == 284 || nType == 699;
}

// Shape types whose colours ApplyValueColours never changes.
BOOL KeepsColours(UINT nType)
{
    return nType == 609 || nType == 697;
}

// Shape types that carry a switch state. They get SetStepState on a value change and
// FO_PROP_SWITCH_STATE in PutValueFlags, and SetShapeValue applies no text to them.
BOOL IsStepType(UINT nType)
{
    return nType == 34 || nType == 89;
}

// Every digit of an item's integer value, which its double lacks past 2^53; empty for any other
// value, or when the value changed since its double was read (the next tick has both).
CString WholeText(const CItem* pItem, double dValue)
{
    CString text;
    double whole = 0.0;
    if (!AfxFormatIntegerVariant(pItem->GetValue(), text, &whole) || whole != dValue)
        text.Empty();
    return text;
}

// Not-a-number stays what it was: it is not a new value every tick.
BOOL SameValue(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Any value other than 0.0 turns the flags on, and that includes NaN, because NaN != 0.0 is true.
void PutValueFlags(CFODrawShape* pShape, double dValue)
{
    const UINT type = pShape->GetType();
    if (CPlexrunView::IsValueFlagType(type))
        pShape->PutPropBoolValue(FO_PROP_VALUE_ON, dValue != 0.0);
    if (IsStepType(type))
        pShape->PutPropBoolValue(FO_PROP_SWITCH_STATE, dValue != 0.0);
}

// Instrument-type shapes are left out, and a shape already in the list is not added again, so each
// shape is redrawn at most once per pass.
void AddToRedraw(CFOTypedShapeObList& list, CFODrawShape* pShape)
{
    if (!CPlexrunView::IsInstrumentType(pShape->GetType()) && list.Find(pShape) < 0)
        list.AddTail(pShape);
}
} // namespace

CQYRViewView::CQYRViewView() = default;

// Only a view that took its own use of the server document, so that m_pOwnServerDoc is set, gives
// it back here.
CQYRViewView::~CQYRViewView()
{
    if (m_pOwnServerDoc)
        RemoveExplorerMultiActiveDocument(m_pOwnServerDoc);
}

CQYRViewDoc* CQYRViewView::GetDocument() const
{
    return dynamic_cast<CQYRViewDoc*>(m_pDocument);
}

void CQYRViewView::OnInitialUpdate()
{
    // The first view of a document to be initialised becomes its main view, and later views leave
    // it as it is. OnDestroy clears it only if it still points here.
    if (CQYRViewDoc* doc = GetDocument(); doc && !doc->m_pMainView)
        doc->m_pMainView = this;
    CPlexrunView::OnInitialUpdate();
}

// Timers

void CQYRViewView::OnTimer(UINT_PTR nIDEvent)
{
    // A tick that arrives while the flag is set is dropped, not queued. The flag starts at 1, so
    // ticks before the first clearing do nothing.
    if (m_nBusy)
        return;
    m_nBusy = 1;
    if (nIDEvent == RUN_TIMER_REFRESH)
        RefreshValues();
    else if (nIDEvent == RUN_TIMER_CHARTS)
        UpdateCharts();
    // The base view's timer handling also runs while the flag is still set.
    CPlexrunView::OnTimer(nIDEvent);
    m_nBusy = 0;
}

// TRUE restores the saved background and pattern colours, and FALSE swaps them. Both read the
// saved colours rather than the current ones, so repeated calls with the same bOn give the same
// look.
void CQYRViewView::SetBlinkColors(CFODrawShape* pShape, BOOL bOn)
{
    if (bOn)
    {
        pShape->SetBkColor(pShape->GetSavedBkColor());
        pShape->SetPatternColor(pShape->GetSavedPatternColor());
    }
    else
    {
        pShape->SetBkColor(pShape->GetSavedPatternColor());
        pShape->SetPatternColor(pShape->GetSavedBkColor());
    }
}

BOOL CQYRViewView::SetStepState(CFODrawShape* pShape, BOOL bOn)
{
    return StateString::SelectTrueFalseState(pShape, bOn);
}

void CQYRViewView::ApplyValueColours(CFODrawShape* pShape, double dValue)
{
    const UINT type = pShape->GetType();
    // Any non-zero value counts as on, NaN included.
    const BOOL on = dValue != 0.0;
    // Value ranges, when the shape has them, decide its colours instead.
    if (KeepsColours(type) || FOHasValueStates(pShape))
        return;
    // A step shape whose state could not be selected falls back to the colour swap, as every other
    // shape does.
    if (!IsStepType(type) || !SetStepState(pShape, on))
        SetBlinkColors(pShape, on);
}

void CQYRViewView::ShowBadQuality(CFODrawShape* pShape) const
{
    // Parity of the ticks since binding. With m_nBlinkBase 10, tick 11 gives a difference of 1, so
    // own is FALSE and the shape shows swapped colours with the blink mark. Tick 12 brings back
    // its own colours without the mark.
    const BOOL own = !((m_nTick - m_nBlinkBase) & 1);
    SetBlinkColors(pShape, own);
    pShape->SetBlinkMark(!own);
}

void CQYRViewView::RefreshValues()
{
    // The tick is counted before the model check, so the blink phase advances even on ticks that
    // do nothing else.
    ++m_nTick;
    CInfoMultiServerExplorerDoc* doc = GetServerDocument();
    CExtDataModel* model = GetCurrentModel();
    if (!model)
        return;
    // Without the servers' values the shapes that have no source still blink.
    const BOOL read = doc && doc->UpdateAllInfoServers();
    CFOTypedShapeObList redraw;
    for (CFODrawShape* shape : *model->GetShapes())
    {
        CItem* item = ItemOf(shape);
        BOOL blinking = FALSE;
        shape->GetPropBoolValue(blinking, RUN_PROP_BLINKING);
        if (!item)
        {
            // Marked at binding as without a value source: nothing ends it but a new binding.
            if (blinking)
            {
                ShowBadQuality(shape);
                AddToRedraw(redraw, shape);
            }
            continue;
        }
        // When the servers could not be read, bound shapes keep their last value and look for this
        // tick.
        if (!read)
            continue;
        BOOL changed = FALSE;
        const BOOL good = item->IsQualityGood();
        if (good)
        {
            if (blinking)
            {
                // Restores what SaveCurrentData kept when the quality went bad, then clears the
                // mark and the flag, so the next bad quality saves afresh.
                shape->RestoreCurrentData();
                shape->SetBlinkMark(FALSE);
                shape->PutPropBoolValue(RUN_PROP_BLINKING, FALSE);
                // The value may have changed while it blinked: its colours follow it again.
                if (shape->GetCurrentValue() != DBL_MIN)
                    ApplyValueColours(shape, shape->GetCurrentValue());
                changed = TRUE;
            }
        }
        else if (!blinking)
        {
            // The data is saved only on the first bad tick, so the restore above brings back the
            // look from before the blinking.
            shape->SaveCurrentData();
            shape->PutPropBoolValue(RUN_PROP_BLINKING, TRUE);
        }

        const UINT type = shape->GetType();
        const double current = shape->GetCurrentValue();
        VARTYPE vt = VT_EMPTY;
        // vt receives the item's variant type, and it picks the text branch or the numeric branch
        // below.
        double next = item->GetDoubleValue(vt);
        // For such a shape with range 0 to 100, a boolean false shows as 0 and true as 100.
        if (vt == VT_BOOL && IsBooleanRangeType(type))
            next = next == 0.0 ? shape->GetMinValue() : shape->GetMaxValue();
        auto* label = dynamic_cast<CFOPSimpleLabelShape*>(shape);
        // Only labels build the full integer text. A label also counts as changed when only that
        // text differs, as with two integers above 2^53 that read as the same double.
        const CString whole = label ? WholeText(item, next) : CString();
        if (vt == VT_BSTR)
        {
            const CString text = item->GetBSTRValue(vt);
            if (text != shape->GetCurrentTextValue())
            {
                shape->SetCurrentTextValue(text);
                changed = TRUE;
            }
        }
        else if (!SameValue(next, current) || (label && whole != label->GetWholeText()))
        {
            // While the quality is not good the blinking below owns the colours.
            if (good)
                ApplyValueColours(shape, next);
            shape->SetCurrentValue(next);
            // A label shows a value that came as an integer with all its digits.
            if (label)
                label->SetWholeText(whole);
            FOApplyShapeValue(shape, next);
            changed = TRUE;
        }
        // For a text item the flags take the double that GetDoubleValue returned.
        if (changed)
            PutValueFlags(shape, next);
        // Blinking comes last, so that nothing of the value's look covers it in this tick.
        if (!good && blinking)
        {
            ShowBadQuality(shape);
            changed = TRUE;
        }
        if (changed)
            AddToRedraw(redraw, shape);
    }
    // One redraw covers every shape changed this tick, and nothing is drawn when none changed.
    if (!redraw.IsEmpty())
        m_pCanvas->UpdateShapes(&redraw);
}

void CQYRViewView::ShowFirstValues()
{
    // A screen without shapes keeps the view busy: nothing to show.
    if (!m_nBusy)
    {
        m_nBusy = 1;
        // The synchronous read fills the items first, so the RefreshValues that follows shows the
        // device's values.
        ReadGroupsNow();
        RefreshValues();
        m_nBusy = 0;
    }
    CPlexrunView::ShowFirstValues();
}

BOOL CQYRViewView::UpdateTimeChart(CFOTimeChartShape* pChart)
{
    // A time chart whose item data is a CXVKValueSet takes the multi-tag path; otherwise it takes
    // its own value under key 3.
    auto* data = static_cast<CObject*>(pChart->GetItemData());
    if (data && data->IsKindOf(RUNTIME_CLASS(CXVKValueSet)))
    {
        double* values = nullptr;
        const wchar_t** names = nullptr;
        const int count = static_cast<CXVKValueSet*>(data)->FetchValues(values, names);
        if (count < 1)
            return TRUE;
        // The arrays from FetchValues are deleted here with delete[] once the chart has used them.
        const std::unique_ptr<double[]> ownValues(values);
        const std::unique_ptr<const wchar_t*[]> ownNames(names);
        pChart->UpdateMultiLineData(count, names, values);
        return TRUE;
    }
    const CString& key3 = pChart->GetKeyId3();
    if (key3.IsEmpty())
        return FALSE;
    // A shape that has no value yet gives no sample.
    const double value = pChart->GetCurrentValue();
    const wchar_t* name = key3.GetString();
    // A one-line sample, named by key 3.
    pChart->UpdateMultiLineData(1, &name, &value);
    return TRUE;
}

void CQYRViewView::UpdateCharts()
{
    CExtDataModel* model = GetCurrentModel();
    if (!model)
        return;
    CFOTypedShapeObList redraw;
    for (CFODrawShape* shape : *model->GetShapes())
    {
        if (auto* chart = dynamic_cast<CFOTimeChartShape*>(shape))
        {
            UpdateTimeChart(chart);
            // Every chart is redrawn each tick whether or not its data changed. AddTail is called
            // directly, so instrument types are not filtered out here as they are in AddToRedraw.
            redraw.AddTail(shape);
        }
        else if (auto* push = dynamic_cast<CMyPushChartShape*>(shape))
        {
            push->UpdateChartData();
            redraw.AddTail(shape);
        }
        else if (auto* live = dynamic_cast<CMyRealTimeChartShape*>(shape))
        {
            live->UpdateChartData();
            redraw.AddTail(shape);
        }
    }
    if (!redraw.IsEmpty())
        m_pCanvas->UpdateShapes(&redraw);
}

void CQYRViewView::OnDestroy()
{
    // All run timers stop before the disconnect below, so no tick reaches items that are being
    // removed.
    static const UINT kTimers[] = {RUN_TIMER_CHARTS,    RUN_TIMER_REFRESH, RUN_TIMER_STEPPING,
                                   RUN_TIMER_PROCEDURE, RUN_TIMER_CLOCK,   RUN_TIMER_OUTSIDE};
    for (UINT id : kTimers)
        KillTimer(id);
    // Another view that shows the same model keeps its items.
    if (IsLastViewOfModel())
        DisconnectTagServers(TRUE);
    // Cleared only while this view is still the main one, the counterpart of OnInitialUpdate.
    if (CQYRViewDoc* doc = GetDocument(); doc && doc->m_pMainView == this)
        doc->m_pMainView = nullptr;
    CPlexrunView::OnDestroy();
}

// Operator entry

void CQYRViewView::DoEventAtAllGeometryUp(CFODrawShape* pShape, int nEventKind, const CString& strEvent)
{
    // Only events 21 and 22 are operator entry; every other event goes to the base view.
    if (nEventKind != 21 && nEventKind != 22)
    {
        CPlexrunView::DoEventAtAllGeometryUp(pShape, nEventKind, strEvent);
        return;
    }
    if (!pShape)
        return;
    // A shape bound to an item writes to its server. Otherwise a key 3 with '#' at index 0 names a
    // global variable, and any other shape ignores the event.
    if (CItem* item = ItemOf(pShape))
        WriteShapeValue(pShape, nEventKind, item);
    else if (pShape->GetKeyId3().Find(L'#') == 0)
        EditGlobalVariable(pShape, nEventKind, pShape->GetKeyId3());
}

void CQYRViewView::WriteShapeValue(CFODrawShape* pShape, int nEvent, CItem* pItem)
{
    const double current = pShape->GetCurrentValue();
    const _variant_t itemValue = pItem->GetValue();
    VARTYPE vt = V_VT(&itemValue);
    // An empty variant falls back to the item's declared type, so the matching dialog still opens.
    if (vt == VT_EMPTY)
        vt = pItem->GetDataType();

    _variant_t value;
    BOOL confirmed = FALSE;
    // Any other type opens no dialog and writes nothing.
    switch (vt)
    {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    {
        CAnalogEntryDlg dlg(this);
        dlg.m_vtItem = vt;
        if (dlg.DoModal() == IDOK)
        {
            value = CEntryValue::MakeVariant(dlg.m_dValue, vt);
            confirmed = TRUE;
        }
        break;
    }
    case VT_BSTR:
    {
        CStringEntryDlg dlg(this);
        if (dlg.DoModal() == IDOK)
        {
            value = _variant_t(dlg.m_strValue.GetString());
            confirmed = TRUE;
        }
        break;
    }
    case VT_BOOL:
        // Event 21 toggles without a dialog: a current value of 0.0 writes true, and any other
        // value writes false.
        if (nEvent == 21)
        {
            value = _variant_t(current == 0.0);
            confirmed = TRUE;
        }
        else
        {
            CDigitalEntryDlg dlg(this);
            // The dialog starts at the shape's current state.
            dlg.m_nState = current != 0.0 ? 1 : 0;
            if (dlg.DoModal() == IDOK)
            {
                value = _variant_t(dlg.m_nState == 1);
                confirmed = TRUE;
            }
        }
        break;
    default:
        return;
    }

    if (confirmed)
    {
        CGroup* group = pItem->GetGroup();
        // An item without a group is not written, and the shape stays as it is.
        if (!group)
            return;
        OPCHANDLE handle = pItem->GetHandle();
        // The flag is saved, set and restored around the synchronous write. A tick during the
        // write is dropped, and the flag returns to its earlier value, which may already have been
        // set.
        const int busy = m_nBusy;
        m_nBusy = 1;
        group->CommandItemsSync(1, &handle, &value);
        m_nBusy = busy;
        return;
    }
    // Cancelled: show what the item holds again.
    if (SetShapeFromVariant(pShape, pItem->GetValue(), TRUE))
    {
        CFOTypedShapeObList one;
        AddToRedraw(one, pShape);
        if (!one.IsEmpty())
            m_pCanvas->UpdateShapes(&one);
    }
}

void CQYRViewView::EditGlobalVariable(CFODrawShape* pShape, int nEvent, const CString& strName)
{
    CWorkSpaceObj* ws = GetWorkSpace();
    // With no workspace, or no variable of that name, the event ends without a dialog.
    CParamObj* param = ws ? ws->FindParamByName(strName) : nullptr;
    if (!param)
        return;
    FO_VALUE& v = param->GetValue();
    BOOL confirmed = FALSE;
    switch (v.m_nValueType)
    {
    case FO_VALUE_BOOL:
        if (nEvent == 21)
        {
            v.m_bValue = v.m_bValue ? 0 : 1;
            confirmed = TRUE;
        }
        else
        {
            CDigitalEntryDlg dlg(this);
            dlg.m_nState = v.m_bValue ? 1 : 0;
            if (dlg.DoModal() == IDOK)
            {
                v.m_bValue = dlg.m_nState == 1 ? 1 : 0;
                confirmed = TRUE;
            }
        }
        break;
    case FO_VALUE_STRING:
    {
        CStringEntryDlg dlg(this);
        if (dlg.DoModal() == IDOK)
        {
            v.m_strValue = dlg.m_strValue;
            confirmed = TRUE;
        }
        break;
    }
    case FO_VALUE_INT:
    case FO_VALUE_FLOAT:
    case FO_VALUE_DOUBLE:
    case FO_VALUE_DWORD:
    {
        // The variable's own type decides what the entry may be.
        CAnalogEntryDlg dlg(this);
        dlg.m_vtItem = v.m_nValueType == FO_VALUE_INT     ? VARTYPE(VT_I4)
                       : v.m_nValueType == FO_VALUE_FLOAT ? VARTYPE(VT_R4)
                       : v.m_nValueType == FO_VALUE_DWORD ? VARTYPE(VT_UI4)
                                                          : VARTYPE(VT_R8);
        // The dialog takes only what the type holds; a value the variable refuses changes nothing.
        if (dlg.DoModal() == IDOK)
            confirmed = CXVKMethodHost::WriteNumber(param, dlg.m_dValue);
        break;
    }
    default:
        return;
    }
    // If cancelled or refused, no shape changes and nothing is redrawn.
    if (!confirmed)
        return;
    CFOTypedShapeObList redraw;
    // The shape shows the new value first, then the model gets it through PushParamValue, which is
    // given the same redraw list.
    SetShapeValue(pShape, v, TRUE);
    AddToRedraw(redraw, pShape);
    if (CExtDataModel* model = GetCurrentModel())
        model->PushParamValue(pShape, param->GetName(), v, &redraw, PARAM_KIND_GLOBAL);
    if (!redraw.IsEmpty())
        m_pCanvas->UpdateShapes(&redraw);
}

BOOL CQYRViewView::SetShapeFromVariant(CFODrawShape* pShape, const VARIANT& value, BOOL bForce)
{
    FO_VALUE v;
    switch (V_VT(&value))
    {
    case VT_I2:
        v.SetInt(V_I2(&value));
        break;
    case VT_I4:
        v.SetInt(int(V_I4(&value)));
        break;
    case VT_R4:
        v.SetFloat(V_R4(&value));
        break;
    case VT_R8:
        v.SetDouble(V_R8(&value));
        break;
    case VT_BSTR:
        // A null BSTR becomes the empty string.
        v.SetString(CString(V_BSTR(&value) ? V_BSTR(&value) : L""));
        break;
    case VT_BOOL:
        // VARIANT_TRUE is -1, so any value other than VARIANT_FALSE counts as true.
        v.SetBool(V_BOOL(&value) != VARIANT_FALSE);
        break;
    case VT_UI4:
        v.SetDWord(V_UI4(&value));
        break;
    default:
        return FALSE;
    }
    return SetShapeValue(pShape, v, bForce);
}

BOOL CQYRViewView::SetShapeValue(CFODrawShape* pShape, const FO_VALUE& value, BOOL bForce)
{
    const UINT type = pShape->GetType();
    const BOOL isText = value.m_nValueType == FO_VALUE_STRING;
    // A value that is neither numeric nor a string sets nothing. For text, next stays 0.0, so a
    // text change turns the value flags off.
    const BOOL isNumber = !isText && value.IsNumeric();
    const double next = isNumber ? value.GetAsDouble() : 0.0;
    BOOL set = FALSE;
    if (isNumber)
    {
        // Exact equality is used, so without bForce an unchanged number writes nothing and returns
        // FALSE.
        const BOOL unchanged = next == pShape->GetCurrentValue();
        if (!unchanged || bForce)
        {
            pShape->SetCurrentValue(next);
            FOApplyShapeValue(pShape, next);
            set = TRUE;
        }
    }
    else if (isText && !IsStepType(type))
    {
        // Step-type shapes never get here, so any text sent to them is ignored.
        if (value.m_strValue != pShape->GetCurrentTextValue() || bForce)
        {
            pShape->SetCurrentTextValue(value.m_strValue);
            // A simple label also shows the text as its caption.
            if (type == FO_COMP_SIMPLELABEL)
                pShape->SetObjectCaption(value.m_strValue);
            set = TRUE;
        }
    }
    if (set)
        PutValueFlags(pShape, next);
    return set;
}
