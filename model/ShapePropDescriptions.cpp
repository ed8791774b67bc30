/*
 * Appends the descriptions of the custom properties of the library's own shapes to the list that
 * the property editor reads. The list holds the shared animation switch, three pipe properties,
 * the ellipse's fill direction and the tank gauge's scale settings.
 */
#include "model/ShapePropDescriptions.h"

#include "model/FOHighEllipseShape.h"
#include "model/GaugeTankShape.h"
#include "model/MyNewPipeShape.h"
#include "model/ShapeAnimation.h"

void XVKAddShapePropDescriptions(std::vector<FO_PROP_DESCRIPTION>& descriptions)
{
    // Each entry gives the property id and a text of name, label, type and help. Integer entries
    // add a lower and an upper limit: the fill direction accepts 0 to 3, and the label digits 0 to
    // 6.
    const FO_PROP_DESCRIPTION own[] = {
        {XVK_PROP_ANIMATION, L"P_ANIMATION: Animation : BOOL (the shape moves at run time)"},
        // The pipe draws at most 2000 pixels wide.
        {CMyNewPipeShape::PROP_PIPE_WIDTH, L"P_PIPE_WIDTH: Pipe Width : int (1 to 2000 pixels)", 1, 2000},
        {CMyNewPipeShape::PROP_OPEN_ENDS, L"P_OPEN_ENDS: Open Ends : BOOL (the pipe's ends are drawn open)"},
        {CMyNewPipeShape::PROP_FLOW_COLOR, L"P_FLOW_COLOR: Flow Colour : COLORREF (the medium that flows)"},
        {CFOHighEllipseShape::PROP_DIRECTION,
         L"P_FILL_DIRECTION: Fill Direction : int (0 bottom to top, 1 top to bottom, 2 right to left, 3 left "
         L"to right)",
         0, 3},
        {CFOPGaugeTankShape::PROP_SCALE_COLOR1, L"P_SCALE_COLOR: Scale Colour : COLORREF (line and ticks)"},
        {CFOPGaugeTankShape::PROP_SCALE_COLOR2, L"P_SCALE_LABEL_COLOR: Scale Label Colour : COLORREF"},
        {CFOPGaugeTankShape::PROP_STYLE_1912, L"P_SCALE_TICKS: Scale Ticks : int (0 none, 1 to 4 drawn)", 0,
         4},
        {CFOPGaugeTankShape::PROP_STYLE_1909, L"P_MINOR_TICK: Minor Tick Length : int (0 to 4)", 0, 4},
        {CFOPGaugeTankShape::PROP_STYLE_1908, L"P_MAJOR_TICK: Major Tick Length : int (0 to 4)", 0, 4},
        {CFOPGaugeTankShape::PROP_STYLE_1911, L"P_SCALE_LABELS: Scale Labels : int (0 none, 1 to 3 shown)", 0,
         3},
        {CFOPGaugeTankShape::PROP_STYLE_1913, L"P_LABEL_DIGITS: Label Digits : int (0 to 6 decimals)", 0, 6},
    };
    // Appended at the end, so entries already in the list keep their positions.
    descriptions.insert(descriptions.end(), std::begin(own), std::end(own));
}
