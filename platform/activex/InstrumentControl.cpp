/*
 * Implements one instrument control. Dispatch calls set and read its value, text, visibility or
 * bar values; the persistence methods load and save its settings stream; DoVerb runs the property
 * page; Draw hands the control to the renderer. Each successful put or bar write raises the put
 * counter and invalidates the site's window. Settings are held either as parsed
 * CInstrumentSettings or, when a loaded stream does not parse, as raw foreign bytes, which Save
 * and GetSizeMax then use instead; SetSettings, Load of a stream that parses, and InitNew end that
 * foreign mode.
 */
#include "activex/InstrumentControl.h"

#include "activex/InstrumentPropPage.h"
#include "activex/InstrumentRenderers.h"
#include "com/Bstr.h"
#include "mfc/Wnd.h"

#include <algorithm>
#include <cmath>

namespace
{
// The argument of a put, or null when there is none.
const VARIANT* PutArgument(const DISPPARAMS* params)
{
    // A property put carries its value as the first element of rgvarg. No arguments gives null,
    // which Invoke answers with DISP_E_BADPARAMCOUNT.
    return params && params->cArgs >= 1 ? &params->rgvarg[0] : nullptr;
}

HRESULT Convert(const VARIANT& from, VARTYPE vt, VARIANT& to)
{
    VariantInit(&to);
    // Every failure of VariantChangeType, whether an overflow or an unconvertible string, comes
    // back as DISP_E_TYPEMISMATCH.
    const HRESULT hr = VariantChangeType(&to, &from, 0, vt);
    return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
}

HRESULT ReadDouble(const VARIANT& from, double& d)
{
    VARIANT v;
    const HRESULT hr = Convert(from, VT_R8, v);
    if (SUCCEEDED(hr))
        d = v.dblVal;
    return hr;
}

HRESULT ReadLong(const VARIANT& from, LONG& n)
{
    VARIANT v;
    const HRESULT hr = Convert(from, VT_I4, v);
    if (SUCCEEDED(hr))
        n = v.lVal;
    return hr;
}

HRESULT ReadBool(const VARIANT& from, BOOL& b)
{
    VARIANT v;
    const HRESULT hr = Convert(from, VT_BOOL, v);
    if (SUCCEEDED(hr))
        b = v.boolVal != VARIANT_FALSE;
    return hr;
}

void SetResult(VARIANT* result, VARTYPE vt, double d)
{
    if (!result)
        return;
    VariantInit(result);
    result->vt = vt;
    // The value always arrives as a double: for VT_I4 the LONG cast drops the fraction, and any
    // type other than R8 or I4 becomes a VARIANT_BOOL, with nonzero meaning true.
    if (vt == VT_R8)
        result->dblVal = d;
    else if (vt == VT_I4)
        result->lVal = LONG(d);
    else
        result->boolVal = d != 0.0 ? VARIANT_TRUE : VARIANT_FALSE;
}

VARTYPE TypeOf(EInstrumentValue kind)
{
    // None and BarMethod also map to VT_R8, but Invoke only asks for the I4, Bool and R8 kinds.
    return kind == EInstrumentValue::I4 ? VT_I4 : kind == EInstrumentValue::Bool ? VT_BOOL : VT_R8;
}
} // namespace

// Example: 2147483647.9 holds, because its whole part is 2147483647. 2147483648.0 does not.
// -2147483648.5 holds.
BOOL InstrumentHoldsInteger(double dValue)
{
    // Whole parts from -2^31 to 2^31 - 1: NaN fails both comparisons.
    return dValue > -2147483649.0 && dValue < 2147483648.0;
}

CInstrumentControl::CInstrumentControl(const INSTRUMENT_CONTROL_INFO& info)
    : m_info(info), m_settings(InstrumentDefaultSettings(info.renderer, info.nCount))
{
}

// New settings discard any foreign bytes, so the next Save writes the parsed form. They also mark
// the control dirty.
void CInstrumentControl::SetSettings(const CInstrumentSettings& settings)
{
    m_settings = settings;
    m_foreign.clear();
    m_bForeign = FALSE;
    m_bDirty = TRUE;
    Repaint();
}

void CInstrumentControl::Repaint()
{
    if (!m_site)
        return;
    // Invalidate(FALSE) queues a repaint without erasing the background. With no site or no window
    // object, nothing is repainted.
    if (CWnd* wnd = CWnd::FromHandle(m_site->GetSiteWindow()))
        wnd->Invalidate(FALSE);
}

// IDispatch

HRESULT CInstrumentControl::PutValue(const VARIANT& v)
{
    double d = 0.0;
    HRESULT hr = S_OK;
    if (m_info.valueKind == EInstrumentValue::I4)
    {
        LONG n = 0;
        hr = ReadLong(v, n);
        d = n;
        // A number without a whole part that an integer holds (not a number, infinite, too large)
        // is kept as it is, and the control shows that it cannot show it.
        double x = 0.0;
        // Example: a put of 3e10 fails the VT_I4 conversion, reads as the double 3e10, which no
        // 32-bit integer holds, and is stored as it is; a later get answers DISP_E_OVERFLOW. A
        // string that is no number fails both reads and stays a type mismatch.
        if (FAILED(hr) && SUCCEEDED(ReadDouble(v, x)) && !InstrumentHoldsInteger(x))
        {
            d = x;
            hr = S_OK;
        }
    }
    else if (m_info.valueKind == EInstrumentValue::Bool)
    {
        BOOL b = FALSE;
        hr = ReadBool(v, b);
        d = b ? 1.0 : 0.0;
    }
    else
    {
        hr = ReadDouble(v, d);
    }
    if (FAILED(hr))
        return hr;
    // m_dValue changes only after a conversion succeeded, so a rejected put leaves the old value.
    m_dValue = d;
    return S_OK;
}

HRESULT CInstrumentControl::Invoke(DISPID id, REFIID, LCID, WORD wFlags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*)
{
    const bool put = (wFlags & DISPATCH_PROPERTYPUT) != 0;
    // A put flag wins: flags that combine DISPATCH_PROPERTYPUT with a get or method flag count
    // only as a put.
    const bool get = (wFlags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) != 0 && !put;
    const VARIANT* arg = PutArgument(params);
    HRESULT hr = DISP_E_MEMBERNOTFOUND;

    // A bar control answers the two method ids only when they are called as methods. Any other
    // call goes on to the text and visibility checks, or gets DISP_E_MEMBERNOTFOUND.
    if (m_info.valueKind == EInstrumentValue::BarMethod &&
        (id == INSTRUMENT_DISPID_SETBAR || id == INSTRUMENT_DISPID_GETBAR) && (wFlags & DISPATCH_METHOD))
    {
        // Arguments come last first: the bar index is the first argument.
        const UINT want = id == INSTRUMENT_DISPID_SETBAR ? 2 : 1;
        // Example: SetBar(3, 7.5) arrives as rgvarg[1] = 3 and rgvarg[0] = 7.5, so rgvarg[want -
        // 1] is the bar in both methods; for GetBar(3) the bar is rgvarg[0].
        if (!params || params->cArgs != want)
            return DISP_E_BADPARAMCOUNT;
        LONG bar = 0;
        if (FAILED(hr = ReadLong(params->rgvarg[want - 1], bar)))
            return hr;
        if (bar < 0 || bar >= INSTRUMENT_BAR_COUNT)
            return DISP_E_BADINDEX;
        if (id == INSTRUMENT_DISPID_GETBAR)
        {
            // Reading a bar is not counted as a put and does not repaint.
            SetResult(result, VT_R8, m_aBars[bar]);
            return S_OK;
        }
        double d = 0.0;
        if (FAILED(hr = ReadDouble(params->rgvarg[0], d)))
            return hr;
        m_aBars[bar] = d;
        // Bar 0 is also the control's value, so GetValue reports it.
        if (bar == 0)
            m_dValue = d;
        ++m_nPuts;
        Repaint();
        return S_OK;
    }

    if (m_info.valueKind != EInstrumentValue::None && m_info.valueKind != EInstrumentValue::BarMethod &&
        id == m_info.dispValue)
    {
        if (get)
        {
            // An integer property holding what no integer holds cannot answer as one.
            if (m_info.valueKind == EInstrumentValue::I4 && !InstrumentHoldsInteger(m_dValue))
                return DISP_E_OVERFLOW;
            SetResult(result, TypeOf(m_info.valueKind), m_dValue);
            return S_OK;
        }
        // A put that fails conversion is not counted, and its error is returned below.
        if (put && arg && SUCCEEDED(hr = PutValue(*arg)))
            ++m_nPuts;
    }
    else if (m_info.bText && id == m_info.dispText)
    {
        if (get)
        {
            if (result)
            {
                VariantInit(result);
                result->vt = VT_BSTR;
                // The caller owns the returned BSTR, a fresh copy of the text.
                result->bstrVal = SysAllocString(m_strText.GetString());
            }
            return S_OK;
        }
        VARIANT v;
        if (put && arg && SUCCEEDED(hr = Convert(*arg, VT_BSTR, v)))
        {
            // A null BSTR counts as empty text. The converted copy is freed once the text has been
            // taken.
            m_strText = CString(v.bstrVal ? v.bstrVal : L"");
            VariantClear(&v);
            ++m_nPuts;
        }
    }
    else if (m_info.bVisible && id == m_info.dispVisible)
    {
        if (get)
        {
            SetResult(result, VT_BOOL, m_bVisible ? 1.0 : 0.0);
            return S_OK;
        }
        // ReadBool writes m_bVisible only when the conversion succeeds, so a bad put leaves the
        // visibility unchanged.
        if (put && arg && SUCCEEDED(hr = ReadBool(*arg, m_bVisible)))
            ++m_nPuts;
    }
    else
    {
        return DISP_E_MEMBERNOTFOUND;
    }
    // Only puts and calls with neither flag reach this point. A put without an argument is refused
    // as a count error. Any other call returns hr, which stays DISP_E_MEMBERNOTFOUND when nothing
    // was tried.
    if (put && !arg)
        return DISP_E_BADPARAMCOUNT;
    if (SUCCEEDED(hr))
        Repaint();
    return hr;
}

// IPersistStreamInit

HRESULT CInstrumentControl::GetClassID(CLSID* pClassID)
{
    if (!pClassID)
        return E_POINTER;
    *pClassID = m_info.clsid;
    return S_OK;
}

HRESULT CInstrumentControl::IsDirty()
{
    return m_bDirty ? S_OK : S_FALSE;
}

HRESULT CInstrumentControl::Load(LPSTREAM pStm)
{
    if (!pStm)
        return E_POINTER;
    // The rest of the stream is this control's state.
    ULONGLONG size = 0, pos = 0;
    // The state is whatever lies between the current position and the end of the stream. A
    // position past the end, or more than kMaxState bytes (1 MiB), is a read fault.
    if (FAILED(pStm->GetSize(&size)) || FAILED(pStm->Seek(0, STREAM_SEEK_CUR, &pos)) || pos > size ||
        size - pos > kMaxState)
        return STG_E_READFAULT;
    std::vector<BYTE> bytes(size_t(size - pos));
    ULONG got = 0;
    // An empty remainder skips Read. A short or failed read returns before any state changes.
    if (!bytes.empty() &&
        (FAILED(pStm->Read(bytes.data(), ULONG(bytes.size()), &got)) || got != bytes.size()))
        return STG_E_READFAULT;
    CInstrumentSettings settings = InstrumentDefaultSettings(m_info.renderer, m_info.nCount);
    // Parsing starts from the renderer's defaults. A stream that does not parse keeps its bytes,
    // so Save can write them back exactly.
    m_bForeign = !InstrumentStateRead(bytes.data(), bytes.size(), m_info.renderer, settings);
    m_foreign = m_bForeign ? std::move(bytes) : std::vector<BYTE>();
    m_settings = settings;
    // A freshly loaded control is clean, even when its bytes are foreign.
    m_bDirty = FALSE;
    Repaint();
    return S_OK;
}

HRESULT CInstrumentControl::Save(LPSTREAM pStm, BOOL fClearDirty)
{
    if (!pStm)
        return E_POINTER;
    const std::vector<BYTE> bytes =
        m_bForeign ? m_foreign : InstrumentStateWrite(m_info.renderer, m_settings);
    ULONG put = 0;
    const HRESULT hr = pStm->Write(bytes.data(), ULONG(bytes.size()), &put);
    // A write that stores fewer bytes than asked without failing is reported as
    // STG_E_INVALIDFUNCTION, and the dirty flag is kept.
    if (FAILED(hr) || put != bytes.size())
        return FAILED(hr) ? hr : STG_E_INVALIDFUNCTION;
    if (fClearDirty)
        m_bDirty = FALSE;
    return S_OK;
}

HRESULT CInstrumentControl::GetSizeMax(ULONGLONG* pcbSize)
{
    if (!pcbSize)
        return E_POINTER;
    *pcbSize = m_bForeign ? m_foreign.size() : InstrumentStateWrite(m_info.renderer, m_settings).size();
    return S_OK;
}

HRESULT CInstrumentControl::InitNew()
{
    m_settings = InstrumentDefaultSettings(m_info.renderer, m_info.nCount);
    m_foreign.clear();
    m_bForeign = FALSE;
    // InitNew resets to the defaults without repainting and leaves the control clean.
    m_bDirty = FALSE;
    return S_OK;
}

// IOleObject

HRESULT CInstrumentControl::SetClientSite(IOleClientSite* pClientSite)
{
    // The smart pointer keeps a reference to the site. Passing null releases it.
    m_site = pClientSite;
    return S_OK;
}

HRESULT CInstrumentControl::GetClientSite(IOleClientSite** ppClientSite)
{
    if (!ppClientSite)
        return E_POINTER;
    *ppClientSite = m_site;
    // The out pointer is written even without a site, so the caller gets null together with
    // E_FAIL.
    if (!m_site)
        return E_FAIL;
    m_site->AddRef();
    return S_OK;
}

HRESULT CInstrumentControl::DoVerb(LONG iVerb, MSG*, IOleClientSite*, LONG, HWND hwndParent, LPCRECT)
{
    if (iVerb != OLEIVERB_PROPERTIES)
        return iVerb == OLEIVERB_PRIMARY || iVerb == OLEIVERB_SHOW ? S_OK : OLEOBJ_E_NOVERBS;
    // The page edits a copy of the settings. Only on IDOK are they applied through SetSettings,
    // which drops foreign bytes and marks the control dirty.
    CInstrumentPropPage page(m_info, m_settings, CWnd::FromHandle(hwndParent));
    if (page.DoModal() != IDOK)
        return S_FALSE;
    SetSettings(page.m_settings);
    return S_OK;
}

// IQyrControlView

HRESULT CInstrumentControl::Draw(CDC* pDC, LPCRECT lprcBounds)
{
    if (!pDC || !lprcBounds)
        return E_POINTER;
    // An invisible control draws nothing but still answers S_OK.
    if (m_bVisible)
        InstrumentDraw(pDC, *lprcBounds, *this);
    return S_OK;
}
