// Whether a switch shape of the toolbox shows its "on" part.
#pragma once

#include "symbols/MyNewSwitchShape.h"
#include "symbols/MySwitchShape.h"

// Casts the shape to each switch type in turn, and the first type that matches supplies its on
// part.
inline bool SwitchShowsOn(CFODrawShape* shape)
{
    CFODrawShape* on = nullptr;
    if (auto* s = dynamic_cast<CMyNewSwitchShape*>(shape))
        on = s->GetOnPart();
    else if (auto* s1 = dynamic_cast<CMySwitchShape1*>(shape))
        on = s1->GetOnPart();
    else if (auto* s2 = dynamic_cast<CMySwitchShape2*>(shape))
        on = s2->GetOnPart();
    else if (auto* s3 = dynamic_cast<CMySwitchShape3*>(shape))
        on = s3->GetOnPart();
    // Any other shape, or a switch without an on part, leaves on null and so answers false.
    return on && on->IsVisible();
}
