// How a property of several shapes shows in one control: a check box is checked when every shape
// has the flag, clear when none has it, and half-checked when they differ; a value is common only
// when every shape has the same.
#pragma once

#include "figkit/FODrawShape.h"
#include "figkit/FOShapeSet.h"
#include "mfc/ButtonCtl.h"

// BST_CHECKED, BST_UNCHECKED or BST_INDETERMINATE for a flag over the shapes (unchecked for none).
inline int FOCheckStateOf(const FOPContainer& shapes, int nPropId)
{
    int on = 0, count = 0;
    for (CFODrawShape* shape : shapes)
    {
        BOOL b = FALSE;
        shape->GetPropBoolValue(b, nPropId);
        on += b ? 1 : 0;
        ++count;
    }
    return on == 0 ? BST_UNCHECKED : (on == count ? BST_CHECKED : BST_INDETERMINATE);
}

// Whether every shape holds the same value of an int or colour property (TRUE for none).
inline BOOL FOIsCommonValue(const FOPContainer& shapes, int nPropId)
{
    BOOL first = TRUE;
    FO_VALUE common;
    for (CFODrawShape* shape : shapes)
    {
        FO_VALUE v;
        shape->GetPropValue(v, nPropId);
        if (!first && v.GetAsDouble() != common.GetAsDouble())
            return FALSE;
        common = v;
        first = FALSE;
    }
    return TRUE;
}
