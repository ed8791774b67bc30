#include "instruments/FOiControlShape.h"

#include "activex/OleControlWnd.h"
#include "activex/OleInterfaces.h"
#include "activex/OleStreamFile.h"
#include "com/Bstr.h"
#include "com/ClassRegistry.h"
#include "com/ComError.h"
#include "figkit/FODataModel.h"
#include "mfc/Archive.h"
#include "mfc/Dc.h"
#include "mfc/NumberText.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cwchar>
#include <vector>

IMPLEMENT_SERIAL(CFOiControlShape, CFOWndControlShape, 0)

CFOiControlShape::CFOiControlShape() : CFOWndControlShape(1) {}

CFOiControlShape::CFOiControlShape(UINT nType, UINT nID) : CFOWndControlShape(nID)
{
    SetType(nType);
    SetLineWidth(2);
    SetBkColor(0xFFCC00);
    m_nFrameInset = kDesignFrameInset;
}

CFOiControlShape::CFOiControlShape(const CFOiControlShape& src) : CFOWndControlShape(1)
{
    *this = src;
}

CFOiControlShape::~CFOiControlShape() = default;

CFOiControlShape& CFOiControlShape::operator=(const CFOiControlShape& src)
{
    if (this == &src)
        return *this;
    CFOWndControlShape::operator=(src);
    m_clsid = src.m_clsid;
    m_strCtrlName = src.m_strCtrlName;
    m_strCreateString = src.m_strCreateString;
    m_ocxData = src.m_ocxData;
    return *this;
}

CFODrawShape* CFOiControlShape::Copy() const
{
    return new CFOiControlShape(*this);
}

void CFOiControlShape::Serialize(CArchive& ar)
{
    CFOWndControlShape::Serialize(ar);
    if (ar.IsStoring())
    {
        m_ocxData.Serialize(ar);
        ar << DWORD(m_clsid.Data1) << m_clsid.Data2 << m_clsid.Data3;
        for (BYTE b : m_clsid.Data4)
            ar << b;
        ar << m_strCtrlName << m_strCreateString;
        return;
    }
    CExtOcx data;
    data.Serialize(ar);
    CLSID clsid = {};
    DWORD data1 = 0;
    ar >> data1 >> clsid.Data2 >> clsid.Data3;
    clsid.Data1 = data1;
    for (BYTE& b : clsid.Data4)
        ar >> b;
    CString name, create;
    ar >> name >> create;
    m_ocxData = data;
    m_clsid = clsid;
    m_strCtrlName = name;
    m_strCreateString = create;
}

BOOL CFOiControlShape::IsDesignMode() const
{
    CFODataModel* model = GetModel();
    return model ? model->IsDesignMode() : TRUE;
}

void CFOiControlShape::Create(CRect& rcPos, CString strCaption)
{
    if (IsDesignMode())
    {
        m_bDesignFrame = TRUE;
        // A shape made by its runtime class (a toolbox item) has no inset of its own yet.
        if (m_nFrameInset == 0)
            m_nFrameInset = kDesignFrameInset;
    }
    CFOWndControlShape::Create(rcPos, strCaption);
}

void CFOiControlShape::SetParentWnd(CWnd* pWnd)
{
    CFOWndControlShape::SetParentWnd(pWnd);
}

void CFOiControlShape::InitFromRow(LPCWSTR lpszCreateString)
{
    const INSTRUMENT_SHAPE_ROW* row = GetRow();
    if (!row)
        return;
    m_strCreateString = lpszCreateString;
    m_strCtrlName = row->lpszCtrlName;
    CLSIDFromString(row->lpszClsid, &m_clsid);
    EnsureWrapper();
}

COleControlWnd* CFOiControlShape::GetCtrl() const
{
    return static_cast<COleControlWnd*>(GetWnd());
}

BOOL CFOiControlShape::HasControl() const
{
    COleControlWnd* ctrl = GetCtrl();
    return ctrl && ctrl->GetSafeHwnd() && ctrl->GetControlUnknown();
}

BOOL CFOiControlShape::PositionCorrect() const
{
    CRect rc = GetDrawRect();
    rc.DeflateRect(1, 1);
    return rc.Width() >= 20 && rc.Height() >= 20;
}

void CFOiControlShape::EnsureWrapper()
{
    const INSTRUMENT_SHAPE_ROW* row = GetRow();
    if (GetWnd() || !row || !row->pWrapperClass)
        return;
    CObject* made = row->pWrapperClass->CreateObject();
    auto* wnd = dynamic_cast<COleControlWnd*>(made);
    if (!wnd)
    {
        delete made;
        return;
    }
    // Not through SetWnd: the shape has not changed by gaining an object without a window.
    m_pWnd = wnd;
}

int CFOiControlShape::CreateWnd(CWnd* pParent, int nID)
{
    if (nID > 0)
        SetCtrlID(UINT(nID));
    return CreateControlWnd(pParent, IsDesignMode()) ? 0 : -1;
}

BOOL CFOiControlShape::CreateControlWnd(CWnd* pParentWnd, BOOL bDisable)
{
    EnsureWrapper();
    COleControlWnd* ctrl = GetCtrl();
    if (!ctrl || ctrl->GetSafeHwnd())
        return FALSE;
    const CRect rc = GetDrawRect();
    std::unique_ptr<COleStreamFile> state = LoadOcxFile();
    BSTR create = SysAllocString(m_strCreateString.GetString());
    BOOL made = ctrl->CreateControl(GetClsid(), nullptr, WS_CHILD | WS_VISIBLE, rc, pParentWnd, GetCtrlID(),
                                    state.get(), FALSE, create);
    // A state the control cannot read: it runs on its defaults, and the shape keeps the bytes
    // until its pages are accepted.
    if (!made && state)
        made = ctrl->CreateControl(GetClsid(), nullptr, WS_CHILD | WS_VISIBLE, rc, pParentWnd, GetCtrlID(),
                                   nullptr, FALSE, create);
    SysFreeString(create);
    if (!made)
        return FALSE;
    // Only a shape placed new in design mode (Create) has the design frame; one read from a file
    // has none, so its control covers the whole rectangle, the face the players show.
    if (bDisable)
        ctrl->EnableWindow(FALSE);
    if (!CFODrawShape::IsVisible())
        ctrl->ShowWindow(SW_HIDE);
    return OnPostCreate();
}

BOOL CFOiControlShape::PlaceControl(CDC* pDC)
{
    COleControlWnd* ctrl = GetCtrl();
    if (!ctrl || !ctrl->GetSafeHwnd())
        return FALSE;
    COleControlSite* site = ctrl->GetControlSite();
    if (site && !site->GetInPlaceObject())
        return TRUE;
    const BOOL hidden = !CFODrawShape::IsVisible();
    CRect rc = GetOwnRect();
    if (!m_bDesignFrame && KeepsBlinkFrameRoom())
    {
        // As wide as the frame that CFODrawShape::DrawBlinkMark draws inside the shape's box. The
        // frame comes and goes with every blink tick of a bad quality; the control of a bound
        // shape stays inside it whatever the quality, so its face neither moves nor changes size.
        const CRect box = GetDrawRect();
        const int w = std::max(1, std::min({int(kBlinkMarkWidth), int(std::abs(box.Width()) / 4),
                                            int(std::abs(box.Height()) / 4)}));
        rc.DeflateRect(w, w);
    }
    if (m_bDesignFrame)
    {
        rc.DeflateRect(m_nFrameInset, m_nFrameInset);
        // The fill goes around the control only: where the control leaves its face open (a round
        // gauge's corners) the screen shows through, as it does at run time.
        const int saved = pDC->SaveDC();
        pDC->ExcludeClipRect(rc.left, rc.top, rc.right, rc.bottom);
        FillPoly(pDC, GetPoints(), GetPointCount(), GetBkColor(), GetPatternColor(), GetBrushType());
        pDC->RestoreDC(saved);
    }
    rc = WindowRectOnDevice(pDC, rc);
    // A shown window that already stands there is left alone: hiding and showing it exposes the
    // canvas under it, which paints this shape again, and so on without end.
    if (!hidden && ctrl->IsWindowVisible())
    {
        CRect now;
        ctrl->GetWindowRect(&now);
        if (CWnd* parent = ctrl->GetParent())
            parent->ScreenToClient(&now);
        if (now == rc)
            return TRUE;
    }
    if (!hidden)
        ctrl->ShowWindow(SW_HIDE);
    ctrl->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), FALSE);
    if (!hidden)
        ctrl->ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CFOiControlShape::KeepsBlinkFrameRoom() const
{
    // The player gives every shape it binds to a value source its blinking switch.
    return IsBlinkMarked() || FindProperty(kBlinkingPropId) != nullptr;
}

CRect CFOiControlShape::WindowRectOnDevice(CDC* pDC, const CRect& rcOwn) const
{
    CRect own = rcOwn;
    own.NormalizeRect();
    if (!GetMatrixData())
    {
        CRect rc = own;
        pDC->LPtoDP(&rc);
        rc.NormalizeRect();
        return rc;
    }
    // A window cannot turn: a turned shape's control stands upright, as large as the shape's own
    // box, about the turned box's centre, and no further out than the turned box reaches.
    POINT corners[4] = {
        {own.left, own.top}, {own.right, own.top}, {own.right, own.bottom}, {own.left, own.bottom}};
    pDC->LPtoDP(corners, 4);
    CRect turned(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
    for (const POINT& pt : corners)
    {
        turned.left = std::min(turned.left, pt.x);
        turned.top = std::min(turned.top, pt.y);
        turned.right = std::max(turned.right, pt.x);
        turned.bottom = std::max(turned.bottom, pt.y);
    }
    const CPoint centre = turned.CenterPoint();
    // The own box's size on the device (the view's zoom), without the turn: measured along a long
    // own line, so that the rounding of its ends does not count.
    POINT probe[2] = {{own.left, own.top}, {own.left + 10000, own.top}};
    pDC->LPtoDP(probe, 2);
    const double zoom =
        std::hypot(double(probe[1].x - probe[0].x), double(probe[1].y - probe[0].y)) / 10000.0;
    const int w = int(std::lround(own.Width() * zoom)), h = int(std::lround(own.Height() * zoom));
    CRect rc(centre.x - w / 2, centre.y - h / 2, centre.x - w / 2 + w, centre.y - h / 2 + h);
    rc.IntersectRect(&rc, &turned);
    return rc;
}

BOOL CFOiControlShape::DrawWithoutWindow(CDC* pDC)
{
    if (GetParentWnd() || HasControl() || !pDC)
        return FALSE;
    CComPtr<IUnknown> unk;
    if (FAILED(CoCreateInstance(GetClsid(), nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(&unk))))
        return FALSE;
    CComPtr<IPersistStreamInit> persist;
    if (SUCCEEDED(unk->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist))))
    {
        std::unique_ptr<COleStreamFile> state = LoadOcxFile();
        if (!state || FAILED(persist->Load(state->GetStream())))
            persist->InitNew();
    }
    CComPtr<IQyrControlView> view;
    if (FAILED(unk->QueryInterface(IID_IQyrControlView, reinterpret_cast<void**>(&view))))
        return FALSE;
    CRect rc = GetOwnRect();
    rc.NormalizeRect();
    return SUCCEEDED(view->Draw(pDC, &rc));
}

BOOL CFOiControlShape::ShowsBkColor() const
{
    return (m_bDesignFrame || !HasControl()) && CFOWndControlShape::ShowsBkColor();
}

void CFOiControlShape::OnDraw3d(CDC* pDC)
{
    if (!PlaceControl(pDC) && !DrawWithoutWindow(pDC))
        FillPoly(pDC, GetPoints(), GetPointCount(), GetBkColor(), GetPatternColor(), GetBrushType());
}

void CFOiControlShape::OnDrawFlat(CDC* pDC)
{
    // The control paints itself whichever look the shape has.
    if (!PlaceControl(pDC) && !DrawWithoutWindow(pDC))
        CFOWndControlShape::OnDrawFlat(pDC);
}

IUnknown* CFOiControlShape::GetOleIDispatch(BOOL bUnknown) const
{
    COleControlWnd* ctrl = GetCtrl();
    LPUNKNOWN unk = ctrl ? ctrl->GetControlUnknown() : nullptr;
    if (!unk || bUnknown)
        return unk;
    IDispatch* disp = nullptr;
    if (FAILED(unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp))))
        return nullptr;
    return disp;
}

IPersistStreamInit* CFOiControlShape::GetOleFile(COleStreamFile* pFile) const
{
    LPUNKNOWN unk = GetOleIDispatch(TRUE);
    if (!unk || !pFile)
        return nullptr;
    IPersistStreamInit* persist = nullptr;
    if (FAILED(unk->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist))))
        return nullptr;
    if (!pFile->CreateMemoryStream())
    {
        persist->Release();
        return nullptr;
    }
    return persist;
}

BOOL CFOiControlShape::FetchOcxData(CExtOcx* pOcx)
{
    COleStreamFile file;
    CComPtr<IPersistStreamInit> persist;
    persist.Attach(GetOleFile(&file));
    if (!persist)
        return FALSE;
    if (FAILED(persist->Save(file.GetStream(), TRUE)))
        return FALSE;
    const ULONGLONG length = file.GetLength();
    if (length == 0 || length > 0xFFFFFFFFull)
        return FALSE;
    std::vector<BYTE> bytes(static_cast<size_t>(length));
    file.SeekToBegin();
    if (file.Read(bytes.data(), UINT(bytes.size())) != bytes.size())
        return FALSE;
    (pOcx ? *pOcx : m_ocxData).SetData(bytes.data(), DWORD(bytes.size()));
    return TRUE;
}

std::unique_ptr<COleStreamFile> CFOiControlShape::LoadOcxFile(const CExtOcx* pOcx) const
{
    const CExtOcx& data = pOcx ? *pOcx : m_ocxData;
    if (data.GetLength() == 0)
        return nullptr;
    auto file = std::make_unique<COleStreamFile>();
    if (!file->CreateMemoryStream() || !file->Write(data.GetData(), data.GetLength()))
        return nullptr;
    file->SeekToBegin();
    return file;
}

BOOL CFOiControlShape::LoadOcxData(const CExtOcx* pOcx)
{
    const CExtOcx& data = pOcx ? *pOcx : m_ocxData;
    if (data.GetLength() == 0)
        return TRUE;
    COleStreamFile file;
    CComPtr<IPersistStreamInit> persist;
    persist.Attach(GetOleFile(&file));
    if (!persist || !file.Write(data.GetData(), data.GetLength()))
        return FALSE;
    file.SeekToBegin();
    persist->Load(file.GetStream());
    return TRUE;
}

BOOL CFOiControlShape::OnEditProperties(CView*)
{
    LPUNKNOWN unk = GetOleIDispatch(TRUE);
    CComPtr<IOleObject> ole;
    if (!unk || FAILED(unk->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole))))
        return FALSE;
    CComPtr<IOleClientSite> site;
    if (ole->GetClientSite(&site) != S_OK)
        return FALSE;
    CRect rc = GetDrawRect();
    CWnd* canvas = GetParentWnd();
    const HRESULT hr =
        ole->DoVerb(OLEIVERB_PROPERTIES, nullptr, site, 0, canvas ? canvas->GetSafeHwnd() : nullptr, &rc);
    site.Release();
    if (hr != S_OK)
        return FALSE;
    FetchOcxData();
    return TRUE;
}

std::vector<BYTE> CFOiControlShape::GetControlState() const
{
    const BYTE* data = m_ocxData.GetData();
    return data ? std::vector<BYTE>(data, data + m_ocxData.GetLength()) : std::vector<BYTE>();
}

void CFOiControlShape::SetControlState(const std::vector<BYTE>& state)
{
    m_ocxData.SetData(state.empty() ? nullptr : state.data(), DWORD(state.size()));
    if (!HasControl())
        return;
    if (state.empty())
    {
        CComPtr<IPersistStreamInit> persist;
        LPUNKNOWN unk = GetOleIDispatch(TRUE);
        if (unk && SUCCEEDED(unk->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist))))
            persist->InitNew();
    }
    else
    {
        LoadOcxData();
    }
    GetCtrl()->Invalidate(FALSE);
}

// Value, text and visibility

BOOL CFOiControlShape::TruncateToLong(double d, LONG& n)
{
    // Whole parts from -2^31 to 2^31 - 1; NaN fails both comparisons.
    if (!(d > -2147483649.0 && d < 2147483648.0))
        return FALSE;
    n = LONG(std::trunc(d));
    return TRUE;
}

double CFOiControlShape::GetCurrentValue() const
{
    const INSTRUMENT_SHAPE_ROW* row = GetRow();
    if (row && row->value == EShapeValue::Edit)
        return std::wcstod(GetCurrentTextValue().GetString(), nullptr);
    if (!row || !HasControl())
        return CFOWndControlShape::GetCurrentValue();
    try
    {
        switch (row->value)
        {
        case EShapeValue::R8:
        {
            double d = 0;
            GetCtrl()->GetProperty(row->dispValue, VT_R8, &d);
            return d;
        }
        case EShapeValue::I4:
        {
            long n = 0;
            GetCtrl()->GetProperty(row->dispValue, VT_I4, &n);
            return double(n);
        }
        case EShapeValue::Bool:
        {
            BOOL b = FALSE;
            GetCtrl()->GetProperty(row->dispValue, VT_BOOL, &b);
            return b ? 1.0 : 0.0;
        }
        case EShapeValue::BarMethod:
        {
            double d = 0;
            GetCtrl()->InvokeHelper(51, DISPATCH_METHOD, VT_R8, &d, VTS_I4, long(0));
            return d;
        }
        default:
            break;
        }
    }
    catch (const _com_error&)
    {
        // A control that refuses the read: the shape's own value stands.
    }
    return CFOWndControlShape::GetCurrentValue();
}

void CFOiControlShape::SetCurrentValue(double dValue)
{
    const INSTRUMENT_SHAPE_ROW* row = GetRow();
    if (row && row->value == EShapeValue::Hex)
    {
        // A value no 32-bit integer holds shows a mark, never another number's digits.
        LONG n = 0;
        CString hex;
        if (TruncateToLong(dValue, n))
            hex.Format(L"%X", unsigned(n));
        else
            hex = std::isfinite(dValue) ? CString(L"###") : AfxFormatNumber(dValue);
        SetCurrentTextValue(hex);
    }
    else if (row && row->value == EShapeValue::Edit)
    {
        SetCurrentTextValue(AfxFormatNumber(dValue));
    }
    else if (row && HasControl())
    {
        // No value yet (FO_NO_VALUE, the smallest double) reaches the control as the 0 it stands
        // for: a read-out shows "0", not the tiny number.
        const double sent = dValue == FO_NO_VALUE ? 0.0 : dValue;
        try
        {
            switch (row->value)
            {
            case EShapeValue::R8:
                GetCtrl()->SetProperty(row->dispValue, VT_R8, sent);
                break;
            case EShapeValue::I4:
            {
                // What fits goes truncated; what does not goes as it is, and the control shows
                // that it cannot show it rather than a saturated number.
                LONG n = 0;
                if (TruncateToLong(sent, n))
                    GetCtrl()->SetProperty(row->dispValue, VT_I4, long(n));
                else
                    GetCtrl()->SetProperty(row->dispValue, VT_R8, sent);
                break;
            }
            case EShapeValue::Bool:
                GetCtrl()->SetProperty(row->dispValue, VT_BOOL,
                                       int(!std::isnan(sent) && std::trunc(sent) != 0));
                break;
            case EShapeValue::BarMethod:
                GetCtrl()->InvokeHelper(54, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_R8, long(0), sent);
                break;
            default:
                break;
            }
        }
        catch (const _com_error&)
        {
            // The shape keeps the value all the same.
        }
    }
    CFOWndControlShape::SetCurrentValue(dValue);
}

void CFOiControlShape::SetCurrentTextValue(const CString& strValue)
{
    const INSTRUMENT_SHAPE_ROW* row = GetRow();
    if (row && row->bText && HasControl())
    {
        try
        {
            GetCtrl()->SetProperty(row->dispText, VT_BSTR, strValue.GetString());
        }
        catch (const _com_error&)
        {
        }
    }
    CFOWndControlShape::SetCurrentTextValue(strValue);
}

void CFOiControlShape::SetVisible(BOOL bVisible)
{
    const INSTRUMENT_SHAPE_ROW* row = GetRow();
    if (row && row->bVisible && HasControl())
    {
        try
        {
            GetCtrl()->SetProperty(row->dispVisible, VT_BOOL, int(bVisible != FALSE));
        }
        catch (const _com_error&)
        {
        }
    }
    CFOWndControlShape::SetVisible(bVisible);
}

BOOL CFOiControlShape::IsVisible() const
{
    const INSTRUMENT_SHAPE_ROW* row = GetRow();
    if (row && row->value == EShapeValue::Edit && row->bVisible && HasControl())
    {
        try
        {
            BOOL b = FALSE;
            GetCtrl()->GetProperty(row->dispVisible, VT_BOOL, &b);
            return b;
        }
        catch (const _com_error&)
        {
        }
    }
    return CFODrawShape::IsVisible();
}
