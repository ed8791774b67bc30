// The design view's format bar: the font boxes, bold, italic, underline, alignment, font size steps,
// bullets and the colour, line width and pen style wells.
#include "editor/PlexdraftView.h"

#include "editor/DesignFrame.h"
#include "editor/MyExtDataModel.h"
#include "editor/PlexdraftViewIds.h"
#include "figkit/FOAction.h"
#include "figkit/FODataModel.h"
#include "figkit/FOPropEditDlgs.h"
#include "figkit/FOStaticShape.h"
#include "mfc/CmdUI.h"
#include "mfc/ComboBoxCtl.h"
#include "mfc/WinApp.h"

#include <cerrno>
#include <cmath>
#include <cwchar>
#include <iterator>
#include <memory>
#include <utility>

using namespace PlexdraftViewIds;

namespace
{
const int kFontSizes[] = {8,  9,  10, 11, 12, 14, 16,  18,  20,  22,  24,  26, 28,
                          36, 48, 72, 80, 88, 96, 128, 168, 272, 405, 524, 624};
const int kZoomPercents[] = {10, 20, 40, 80, 100, 200, 300, 400, 600, 800};
} // namespace

int CPlexdraftView::NextFontSize(int nSize, BOOL bUp)
{
    const int n = int(std::size(kFontSizes));
    if (bUp)
    {
        if (nSize < kFontSizes[0] || nSize >= kFontSizes[n - 1])
            return kFontSizes[n - 1];
        for (int i = 0; i + 1 < n; ++i)
            if (kFontSizes[i] <= nSize && nSize < kFontSizes[i + 1])
                return kFontSizes[i + 1];
        return kFontSizes[n - 1];
    }
    if (nSize <= kFontSizes[0] || nSize > kFontSizes[n - 1])
        return kFontSizes[0];
    for (int i = 1; i < n; ++i)
        if (kFontSizes[i - 1] < nSize && nSize <= kFontSizes[i])
            return kFontSizes[i - 1];
    return kFontSizes[0];
}

int CPlexdraftView::ZoomPercentOfEntry(int nIndex)
{
    if (nIndex < 0 || nIndex >= int(std::size(kZoomPercents)))
        return 100;
    return kZoomPercents[nIndex];
}

void CPlexdraftView::ChangeSelectionProp(const FO_VALUE& value, int nPropId, BOOL bAdjustText)
{
    if (!m_pModel || GetSelectCount() == 0)
        return;
    if (bAdjustText)
    {
        CFOPropAction* action = m_pModel->GetShapesPropAction();
        action->AddEntry(nPropId, value, GetSelectShapes());
        DoPropActionFittingText(action, GetSelectShapes());
    }
    else
        m_pModel->ChangeShapesValueProp(GetSelectShapes(), value, nPropId);
    UpdateShapes(&GetSelectShapes());
}

void CPlexdraftView::OnFontNameChange()
{
    IDesignFrame* frame = GetDesignFrame();
    CWnd* main = AfxGetMainWnd();
    CComboBox* box = frame ? frame->GetFontNameBox() : nullptr;
    if (!box || !main || !main->IsWindowVisible() || box->GetCurSel() < 0)
        return;
    CString text;
    box->GetLBText(box->GetCurSel(), text);
    ChangeSelectionProp(FO_VALUE::MakeString(text), FO_PROP_FACE_NAME, TRUE);
    // A name typed that is no font's leaves the box showing the selection's font again.
    SyncFormatBar();
    // The choice is made: the canvas takes the keys again.
    SetFocus();
}

namespace
{
// A whole number typed into a box of the bar (a trailing "%" allowed), within [nMin, nMax].
BOOL ParseBarNumber(CString text, int nMin, int nMax, int& n)
{
    text.Trim();
    if (!text.IsEmpty() && text[text.GetLength() - 1] == L'%')
        text = text.Left(text.GetLength() - 1).TrimRight();
    if (text.IsEmpty())
        return FALSE;
    wchar_t* end = nullptr;
    errno = 0;
    const long v = std::wcstol(text.GetString(), &end, 10);
    if (!end || *end != L'\0' || errno == ERANGE || v < nMin || v > nMax)
        return FALSE;
    n = int(v);
    return TRUE;
}
} // namespace

void CPlexdraftView::OnFontSizeChange()
{
    IDesignFrame* frame = GetDesignFrame();
    CWnd* main = AfxGetMainWnd();
    CComboBox* box = frame ? frame->GetFontSizeBox() : nullptr;
    if (!box || !main || !main->IsWindowVisible())
        return;
    // A size picked from the list or typed and taken with Enter; a text that is no size changes
    // nothing, and the box shows the selection's size again.
    CString text;
    box->GetWindowText(text);
    int size = 0;
    if (ParseBarNumber(text, 1, 1000, size))
    {
        ChangeSelectionProp(FO_VALUE::MakeInt(size), FO_PROP_POINT_SIZE, TRUE);
        ClearOwnStatusText();
    }
    else
        SetStatusText(L"Font size: please enter a whole number between 1 and 1000.");
    SyncFormatBar();
    SetFocus();
}

void CPlexdraftView::OnZoomChange()
{
    IDesignFrame* frame = GetDesignFrame();
    CComboBox* box = frame ? frame->GetZoomBox() : nullptr;
    if (!box)
        return;
    // An entry picked from the list, or a percentage typed and taken with Enter. One the canvas
    // cannot show is refused, and the box shows the zoom in force again either way.
    CString text;
    box->GetWindowText(text);
    const int index = box->GetCurSel();
    CString entry;
    if (index >= 0)
        box->GetLBText(index, entry);
    const int lowest = kZoomPercents[0];
    const int highest = kZoomPercents[std::size(kZoomPercents) - 1];
    int percent = 0;
    if (index >= 0 && entry == text)
        percent = ZoomPercentOfEntry(index);
    if (percent > 0 || ParseBarNumber(text, lowest, highest, percent))
    {
        SetZoomScale(percent / 100.0);
        ClearOwnStatusText();
    }
    else
    {
        CString say;
        say.Format(L"Zoom: please enter a whole number between %d and %d.", lowest, highest);
        SetStatusText(say);
    }
    ShowZoomInBox();
}

void CPlexdraftView::OnZoomBoxLeft()
{
    ShowZoomInBox();
}

void CPlexdraftView::ShowZoomInBox()
{
    IDesignFrame* frame = GetDesignFrame();
    CComboBox* box = frame ? frame->GetZoomBox() : nullptr;
    if (!box || !box->GetSafeHwnd())
        return;
    CString text;
    text.Format(L"%ld", std::lround(GetZoomScale() * 100));
    CString shown;
    box->GetWindowText(shown);
    if (shown == text)
        return;
    // The entry of that zoom chosen when the list has one; the text shown either way.
    if (const int at = box->FindStringExact(-1, text); at >= 0)
        box->SetCurSel(at);
    box->SetWindowText(text);
}

void CPlexdraftView::OnBold()
{
    if (CFODrawShape* first = GetFirstSelectShape())
        ChangeSelectionProp(FO_VALUE::MakeInt(first->GetWeight() < 700 ? 700 : 500), FO_PROP_WEIGHT);
}

void CPlexdraftView::OnUpdateBold(CCmdUI* pCmdUI)
{
    CFODrawShape* first = GetFirstSelectShape();
    pCmdUI->Enable(first != nullptr);
    pCmdUI->SetCheck(first && first->GetWeight() >= 700);
}

void CPlexdraftView::OnItalic()
{
    if (CFODrawShape* first = GetFirstSelectShape())
        ChangeSelectionProp(FO_VALUE::MakeBool(!first->GetItalic()), FO_PROP_ITALIC);
}

void CPlexdraftView::OnUpdateItalic(CCmdUI* pCmdUI)
{
    CFODrawShape* first = GetFirstSelectShape();
    pCmdUI->Enable(first != nullptr);
    pCmdUI->SetCheck(first && first->GetItalic());
}

void CPlexdraftView::OnUnderline()
{
    if (CFODrawShape* first = GetFirstSelectShape())
        ChangeSelectionProp(FO_VALUE::MakeBool(!first->GetUnderline()), FO_PROP_UNDERLINE);
}

void CPlexdraftView::OnUpdateUnderline(CCmdUI* pCmdUI)
{
    CFODrawShape* first = GetFirstSelectShape();
    pCmdUI->Enable(first != nullptr);
    pCmdUI->SetCheck(first && first->GetUnderline());
}

namespace
{
// The property and value of an alignment command.
std::pair<int, UINT> AlignOf(UINT nID)
{
    switch (nID)
    {
    case ID_ALIGN_LEFT:
        return {FO_PROP_TEXT_HALIGN, 0};
    case ID_ALIGN_CENTER:
        return {FO_PROP_TEXT_HALIGN, 1};
    case ID_ALIGN_RIGHT:
        return {FO_PROP_TEXT_HALIGN, 2};
    case ID_ALIGN_TOP:
        return {FO_PROP_TEXT_VALIGN, 0};
    case ID_ALIGN_MIDDLE:
        return {FO_PROP_TEXT_VALIGN, 1};
    default:
        return {FO_PROP_TEXT_VALIGN, 2};
    }
}
} // namespace

void CPlexdraftView::OnAlignText(UINT nID)
{
    const auto align = AlignOf(nID);
    ChangeSelectionProp(FO_VALUE::MakeDWord(align.second), align.first);
}

void CPlexdraftView::OnUpdateAlignText(CCmdUI* pCmdUI)
{
    const auto align = AlignOf(pCmdUI->m_nID);
    CFODrawShape* first = GetFirstSelectShape();
    BOOL enable = first != nullptr;
    if (align.first == FO_PROP_TEXT_VALIGN)
        enable = enable && IsDesignMode();
    pCmdUI->Enable(enable);
    // Checked as the text draws: an unset alignment is the shape's own.
    pCmdUI->SetCheck(first && first->GetTextAlignment(align.first) == int(align.second));
}

void CPlexdraftView::ChangeFontSize(BOOL bUp)
{
    CFODrawShape* first = GetFirstSelectShape();
    if (!first)
        return;
    ChangeSelectionProp(FO_VALUE::MakeInt(NextFontSize(first->GetPointSize(), bUp)), FO_PROP_POINT_SIZE,
                        TRUE);
    // The size box shows the new size.
    SyncFormatBar();
}

void CPlexdraftView::OnLargerFont()
{
    ChangeFontSize(TRUE);
}

void CPlexdraftView::OnSmallerFont()
{
    ChangeFontSize(FALSE);
}

void CPlexdraftView::OnBullets()
{
    if (!m_pModel || !IsDesignMode() || GetSelectCount() == 0)
        return;
    if (GetSelectCount() == 1)
    {
        CFODrawShape* shape = GetFirstSelectShape();
        if (auto* text = dynamic_cast<CFOStaticShape*>(shape))
            text->AdjustTextBoxSize(0);
        DoShowBulletPropDlg(shape);
        return;
    }
    // The shape that stands for the selection gives the values; the change goes to all.
    CFOTypedShapeObList shapes;
    shapes.AddTail(GetCorrectSelectPropShape());
    for (CFODrawShape* shape : GetSelectShapes())
        if (shapes.Find(shape) < 0)
            shapes.AddTail(shape);
    CFOTextBulletDlg dlg(this);
    RunPropEditDlg(dlg, shapes);
}

void CPlexdraftView::OnUpdateBullets(CCmdUI* pCmdUI)
{
    // The bullets are the selection's: with nothing selected there is nothing to set them on.
    pCmdUI->Enable(IsDesignMode() && m_pModel && GetSelectCount() > 0);
}

void CPlexdraftView::OnUpdateSelectionFormat(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsDesignMode() && m_pModel && GetSelectCount() > 0);
}

void CPlexdraftView::OnUpdateDisabled(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

void CPlexdraftView::OnUpdateDesignMode(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsDesignMode());
}

LRESULT CPlexdraftView::ReadWellValue(UINT nWellId)
{
    IDesignFrame* frame = GetDesignFrame();
    return frame ? frame->SendToFormatButtons(nWellId, FOP_BUTTON_GETVALUE, 0, 0) : 0;
}

void CPlexdraftView::OnFontColor(UINT nNotify)
{
    if (GetSelectCount() == 0)
        return;
    const COLORREF cr =
        nNotify == 1 ? COLORREF(ReadWellValue(ID_WELL_FONT_COLOR)) : (nNotify == 2 ? 0x8000 : 0);
    ChangeSelectionProp(FO_VALUE::MakeColor(cr), FO_PROP_FONT_COLOR);
}

void CPlexdraftView::OnLineColor(UINT nNotify)
{
    if (GetSelectCount() == 0 || !m_pModel)
        return;
    if (nNotify == 3)
    {
        ChangeSelectionProp(FO_VALUE::MakeDWord(1), FO_PROP_NULL_PEN);
        return;
    }
    const COLORREF cr = nNotify == 1 ? COLORREF(ReadWellValue(ID_WELL_LINE_COLOR)) : 0x8000;
    std::unique_ptr<CFOPropAction> action(m_pModel->GetShapesPropAction());
    action->AddEntry(FO_PROP_NULL_PEN, FO_VALUE::MakeDWord(0), GetSelectShapes());
    action->AddEntry(FO_PROP_LINE_COLOR, FO_VALUE::MakeColor(cr), GetSelectShapes());
    if (m_pModel->Do(action.get(), TRUE))
        action.release();
}

void CPlexdraftView::GetFilledSelection(CFOTypedShapeObList& list) const
{
    for (CFODrawShape* shape : GetSelectShapes())
        if (shape->DrawsFill())
            list.AddTail(shape);
}

void CPlexdraftView::OnFillColor(UINT nNotify)
{
    if (!m_pModel)
        return;
    const BOOL selection = GetSelectCount() > 0;
    // A fill goes only where it shows: a line keeps none, and a selection of lines takes no step.
    CFOTypedShapeObList filled;
    GetFilledSelection(filled);
    if (selection && filled.IsEmpty())
        return;
    if (nNotify == 3)
    {
        if (selection)
        {
            m_pModel->ChangeShapesIntProp(filled, 0, FO_PROP_BRUSH_TYPE);
            UpdateShapes(&filled);
        }
        else
            SetCanvasColor(0xFFFFFF);
        return;
    }
    const COLORREF cr = nNotify == 1 ? COLORREF(ReadWellValue(ID_WELL_FILL_COLOR)) : 0x8000;
    if (!selection)
    {
        SetCanvasColor(cr);
        return;
    }
    std::unique_ptr<CFOPropAction> action(m_pModel->GetShapesPropAction());
    action->AddEntry(FO_PROP_BRUSH_TYPE, FO_VALUE::MakeInt(1), filled);
    action->AddEntry(FO_PROP_FILL_COLOR, FO_VALUE::MakeColor(cr), filled);
    if (m_pModel->Do(action.get(), TRUE))
        action.release();
}

void CPlexdraftView::OnUpdateFillColor(CCmdUI* pCmdUI)
{
    // With nothing selected the well colours the canvas; with a selection, the shapes that show a fill.
    CFOTypedShapeObList filled;
    GetFilledSelection(filled);
    pCmdUI->Enable(IsDesignMode() && m_pModel && (GetSelectCount() == 0 || !filled.IsEmpty()));
}

void CPlexdraftView::SetCanvasColor(COLORREF cr)
{
    // The canvas colour is saved with the screen: one undo step, and the screen is modified.
    std::unique_ptr<CFOPropAction> action(m_pModel->GetShapesPropAction());
    action->AddModelEntry(FO_PROP_MODEL_BKCOLOR, FO_VALUE::MakeColor(cr));
    if (m_pModel->Do(action.get(), TRUE))
        action.release();
    InvalidateCanvas();
}

void CPlexdraftView::OnLineWidth(UINT nNotify)
{
    if (GetSelectCount() == 0 || !m_pModel)
        return;
    if (nNotify == 3)
    {
        ChangeSelectionProp(FO_VALUE::MakeDWord(1), FO_PROP_NULL_PEN);
        return;
    }
    if (nNotify != 1)
        return;
    std::unique_ptr<CFOPropAction> action(m_pModel->GetShapesPropAction());
    action->AddEntry(FO_PROP_NULL_PEN, FO_VALUE::MakeDWord(0), GetSelectShapes());
    action->AddEntry(FO_PROP_LINE_WIDTH, FO_VALUE::MakeInt(int(ReadWellValue(ID_WELL_LINE_WIDTH))),
                     GetSelectShapes());
    if (m_pModel->Do(action.get(), TRUE))
        action.release();
}

void CPlexdraftView::OnPenStyle(UINT nNotify)
{
    if (nNotify == 1 && GetSelectCount() > 0)
        ChangeSelectionProp(FO_VALUE::MakeInt(int(ReadWellValue(ID_WELL_PEN_STYLE))), FO_PROP_PEN_STYLE);
}
