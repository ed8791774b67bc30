// A running screen given a global variable's value and judged by its colours: what the player's main
// view and a viewer's child (both a CQYRViewView) show.
#pragma once

#include "figkit/FOCompositeShape.h"
#include "model/ParamObj.h"
#include "model/WorkSpaceObj.h"
#include "player/ExtDataModel.h"
#include "player/QYRViewView.h"
#include "player/RunCanvas.h"
#include "support/Ink.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace player_test
{
// Writes the variable as a script would and lets the view's screen show it.
inline void SetGlobal(CWorkSpaceObj* ws, CQYRViewView* view, const wchar_t* name, double value)
{
    CParamObj* param = ws ? ws->FindParamByName(name) : nullptr;
    ASSERT_NE(param, nullptr) << CString(name).ToUtf8();
    param->GetValue() = param->GetValue().m_nValueType == FO_VALUE_INT ? FO_VALUE::MakeInt(int(value))
                                                                       : FO_VALUE::MakeDouble(value);
    CFOTypedShapeObList changed;
    view->GetCurrentModel()->UpdateParamData(param->GetName(), param->GetValue(), &changed,
                                             PARAM_KIND_GLOBAL);
    if (!changed.IsEmpty())
        view->GetCanvas()->UpdateShapes(&changed);
    AfxPumpMessages();
}

// How much of the shape's box the canvas shows in the colour (ink of it on a white page).
inline double ShareInColour(CRunCanvas* canvas, CFODrawShape* shape, QRgb colour)
{
    const QImage image = canvas->GetWidget()->grab().toImage();
    const CRect rc = shape->GetSnapRect();
    const CPoint tl = canvas->CanvasToClient(rc.TopLeft()), br = canvas->CanvasToClient(rc.BottomRight());
    const QRect box(tl.x, tl.y, br.x - tl.x, br.y - tl.y);
    if (box.isEmpty())
        return 0.0;
    return double(InkCount(image, box, colour, qRgb(255, 255, 255))) / double(box.width() * box.height());
}

// A Switch 3 saved with the ranges 0..20 filling it blue and 80..100 filling it red with lines 3
// wide (the behaviour tests' SwitchGivenColourRangesOnItself...), bound to "#Setpoint": as the
// variable crosses the ranges, the switch's parts take each range's colour, and its design between.
inline void ExpectSwitchTakesItsRangesColours(CWorkSpaceObj* ws, CQYRViewView* view, const char* shot)
{
    CFOCompositeShape* symbol = nullptr;
    for (CFODrawShape* shape : *view->GetCurrentModel()->GetShapes())
        if (shape->GetType() == 613)
            symbol = dynamic_cast<CFOCompositeShape*>(shape);
    ASSERT_NE(symbol, nullptr);
    CFODrawShape* part = symbol->GetCompList().GetObject(0);
    ASSERT_NE(part, nullptr);
    const int designedWidth = part->GetLineWidth();

    const QRgb blue = qRgb(0, 0, 255), red = qRgb(255, 0, 0);
    struct Step
    {
        double value;
        QRgb colour; // 0: as designed
        const char* why;
    };
    const Step steps[] = {
        {50, 0, "in no range: as designed"},
        {10, blue, "in 0..20: blue"},
        {90, red, "in 80..100: red"},
        {0, blue, "on the lower bound, the switch off: blue"},
        {60, 0, "out of the ranges again: as designed"},
        {100, red, "on the upper bound: red"},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.why);
        SetGlobal(ws, view, L"#Setpoint", s.value);
        ASSERT_EQ(symbol->GetCurrentValue(), s.value);
        for (QRgb colour : {blue, red})
        {
            const double share = ShareInColour(view->GetCanvas(), symbol, colour);
            if (colour == s.colour)
            {
                EXPECT_GT(share, 0.3) << std::hex << colour;
            }
            else
            {
                EXPECT_LT(share, 0.02) << std::hex << colour;
            }
        }
        EXPECT_EQ(part->GetLineWidth(), s.colour == red ? 3 : designedWidth);
        if (s.colour == red)
            view->GetCanvas()->GetWidget()->grab().toImage().save(QString::fromUtf8(shot));
    }
}
} // namespace player_test
