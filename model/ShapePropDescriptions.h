// The descriptions of the custom properties that the library's own shapes add, by which the property
// editor offers them (label and help line) and checks what is typed (the whole-number limits).
#pragma once

#include "figkit/FOPVisualProxy.h"

#include <vector>

void XVKAddShapePropDescriptions(std::vector<FO_PROP_DESCRIPTION>& descriptions);
