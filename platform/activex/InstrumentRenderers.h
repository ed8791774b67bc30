// Drawing of the stand-in controls, one renderer per kind (InstrumentState.h).
#pragma once

#include "activex/InstrumentControl.h"

#include <vector>

class CDC;

// Where a dial's parts stand in the control's rectangle: its face, the numbers of its scale (each
// with the box its ink keeps to), the needle's hub and the caption along the bottom edge (empty when
// there is none). The numbers stand clear of the hub and the caption.
struct INSTRUMENT_DIAL_NUMBER
{
    CString strText;
    RECT rcText;
};
struct INSTRUMENT_DIAL_LAYOUT
{
    RECT rcFace;
    std::vector<INSTRUMENT_DIAL_NUMBER> numbers;
    RECT rcHub;
    RECT rcCaption;
    int nNumberPixels; // the numbers' font size
};
INSTRUMENT_DIAL_LAYOUT InstrumentDialLayout(const RECT& rc, const CInstrumentControl& control);

// What a control shows as its reading: its text, or its value in the control's own format.
CString InstrumentReading(const CInstrumentControl& control);
void InstrumentDraw(CDC* pDC, const RECT& rc, const CInstrumentControl& control);
