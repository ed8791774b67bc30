// Steps that work the value-range dialogs as an engineer does, for the behaviour tests: a symbol
// dropped from its toolbox tile and bound, the range slider dragged, colours picked from the
// picker's palette, numbers typed; and how much of a shape the canvas shows in a colour.
#pragma once

#include "DialogScript.h"
#include "EventsTestSupport.h"
#include "KeyValueBinding.h"
#include "RangeSliderDrag.h"

#include "behaviour/StateColorDlg.h"
#include "editor/ToolBoxDefaults.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FOPDropDownColorPickerButton.h"
#include "figkit/FOToolBoxPage.h"
#include "support/Ink.h"
#include "support/LeftClick.h"

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace eventstest
{
using behaviourtest::BindThroughKeyValues;
using behaviourtest::CDialogScript;
using behaviourtest::DragArrow;

// The toolbox items of the installed pages, by type.
inline std::map<UINT, CFOToolBoxItem> ToolboxItems(const CString& pages)
{
    std::map<UINT, CFOToolBoxItem> items;
    for (const auto& entry : std::filesystem::directory_iterator(pages.ToUtf8()))
    {
        if (entry.path().extension() != ".trs")
            continue;
        CFOToolBoxPage page(L"");
        if (!page.OpenDocument(CString::FromUtf8(entry.path().string())))
            continue;
        for (const CFOToolBoxItem& item : page.GetItems())
            items.emplace(item.GetType(), item);
    }
    return items;
}

// The symbol of the type dropped from its toolbox tile and bound to "#Setpoint" under the name; null
// when a step fails.
inline CFOCompositeShape* DropBoundSymbol(CQYRDrawView* view, const std::string& dir, UINT type,
                                          const wchar_t* name)
{
    const CString pages = CString::FromUtf8(dir + "/Shapes/");
    if (!WriteDefaultToolBoxPages(pages))
        return nullptr;
    std::map<UINT, CFOToolBoxItem> items = ToolboxItems(pages);
    const auto item = items.find(type);
    if (item == items.end())
        return nullptr;
    auto* symbol =
        dynamic_cast<CFOCompositeShape*>(view->DoDropToolBoxItem(type, CPoint(200, 160), &item->second));
    if (!symbol || !BindThroughKeyValues(view, symbol, {name, CString(), L"#Setpoint"}))
        return nullptr;
    return symbol;
}

inline void ClickControl(CDialog& d, int nID)
{
    CWnd* control = d.GetDlgItem(nID);
    ASSERT_NE(control, nullptr) << nID;
    LeftClick(control->GetWidget());
    AfxPumpMessages();
}

// A colour chosen on a colour item's editor by the mouse: the shape from its list, the colour from
// the picker's palette, OK.
inline int ClickColour(CDialog& d, const wchar_t* shape, COLORREF cr)
{
    auto* combo = Widget<QComboBox>(d, IDC_ITEM_SHAPE);
    EXPECT_NE(combo, nullptr);
    if (combo)
        combo->setCurrentIndex(combo->findText(QString::fromWCharArray(shape)));
    auto& picker = static_cast<CStateColorDlg&>(d).m_btnColor;
    LeftClick(picker.GetWidget());
    int count = 0;
    const COLORREF* colours = FOPDropDownColorPickerButton::GetPaletteColors(&count);
    const int at = int(std::find(colours, colours + count, cr) - colours);
    QWidget* palette = picker.GetPalette();
    QWidget* cell = palette ? palette->findChild<QWidget*>(QStringLiteral("colour%1").arg(at)) : nullptr;
    EXPECT_NE(cell, nullptr) << "the palette shows the colour";
    if (cell)
        LeftClick(cell);
    AfxPumpMessages();
    EXPECT_EQ(picker.GetColor(), cr);
    ClickControl(d, IDOK);
    return IDOK;
}

// The same where the one shape the editor offers is the shape itself.
inline CDialogScript::Step PickColour(const wchar_t* shape, COLORREF cr)
{
    return [shape, cr](CDialog& d)
    {
        auto* combo = Widget<QComboBox>(d, IDC_ITEM_SHAPE);
        EXPECT_TRUE(combo && combo->count() == 1 && combo->currentText() == QString::fromWCharArray(shape))
            << "the symbol's own name is what the item offers";
        return ClickColour(d, shape, cr);
    };
}

// The number editor: the number typed, OK.
inline CDialogScript::Step TypeNumber(const wchar_t* number)
{
    return [number](CDialog& d)
    {
        TypeKeys(Widget<QLineEdit>(d, IDC_ITEM_NUMBER), QString::fromWCharArray(number));
        ClickControl(d, IDOK);
        return IDOK;
    };
}

// A value range dialog: its bounds dragged on the slider from 25..75, then the item buttons
// clicked in order (each opens its editor, the next steps of the script), OK.
inline CDialogScript::Step DragRange(double lower, double upper, std::vector<int> buttons)
{
    return [=](CDialog& d)
    {
        auto* slider = dynamic_cast<CRangeSlider*>(CWnd::FromHandle(d.GetDlgItem(1016)->m_hWnd));
        EXPECT_NE(slider, nullptr);
        if (!slider)
            return IDCANCEL;
        // The arrow that moves away from the other goes first, so they never meet.
        if (lower < 25)
        {
            DragArrow(*slider, TRUE, lower - 25);
            DragArrow(*slider, FALSE, upper - 75);
        }
        else
        {
            DragArrow(*slider, FALSE, upper - 75);
            DragArrow(*slider, TRUE, lower - 25);
        }
        for (int button : buttons)
            ClickControl(d, button);
        ClickControl(d, IDOK);
        return IDOK;
    };
}

// How much of the shape's box the canvas shows in the colour (on a white page).
inline double ShareInColour(CPlexdraftView* view, const QImage& image, CFODrawShape* shape, COLORREF cr)
{
    const CRect r = shape->GetSnapRect();
    const CPoint tl = view->CanvasToClient(r.TopLeft()), br = view->CanvasToClient(r.BottomRight());
    const QRect box(tl.x, tl.y, br.x - tl.x, br.y - tl.y);
    return double(
               InkCount(image, box, qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr)), qRgb(255, 255, 255))) /
           double(box.width() * box.height());
}
} // namespace eventstest
