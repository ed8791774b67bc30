// The help line of a property dialog: a text under the rows that shows the description of the
// property whose control has the focus (the visual proxy's descriptions), which each such control
// and its label also show as their tooltip. Controls of properties without a description leave the
// line empty.
#pragma once

#include "mfc/StaticCtl.h"

#include <memory>
#include <vector>

class CDialog;
class QObject;

class CFOPropHelpLine
{
public:
    CFOPropHelpLine();
    ~CFOPropHelpLine();

    // Makes the line in the dialog's client rectangle rcLine (pixels) and ties the controls of the
    // property ids to it.
    BOOL Create(CDialog* pDialog, const CRect& rcLine, const std::vector<int>& propIds);
    // Shows the description of a property (empty when it has none).
    void ShowFor(int nPropId);
    CString GetText() const;

    // The label a description names ("P_X: Shown Name : type" gives "Shown Name"), or the whole text.
    static CString LabelOf(const CString& strDescription);
    // The id of the help line control.
    enum
    {
        IDC_PROP_HELP = 1998
    };

private:
    CStatic m_wndLine;
    std::unique_ptr<QObject> m_pFilter;
};
