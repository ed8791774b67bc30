// CFOProtectionDlg: the protections of the selected shapes, one check box each (moving, resizing,
// rotating, deleting), with the property id of the flag as the control id. Shapes that differ in
// a flag show its box half-checked; OK sets only the flags whose boxes the user changed to checked
// or clear, on every shape, as one undo step named "Protection".
#pragma once

#include "figkit/FOShapeSet.h"
#include "mfc/Dialog.h"

#include <vector>

class CFODataModel;
class CFOPropAction;

class CFOProtectionDlg : public CDialog
{
public:
    explicit CFOProtectionDlg(CWnd* pParent = nullptr);

    // The flags the dialog shows, in order.
    static const std::vector<int>& FlagIds();
    // Takes the states of the flags over the shapes.
    void LoadFrom(const FOPContainer& shapes);
    // After OK: one action with an entry per changed flag, on all the shapes; null when nothing
    // changed.
    CFOPropAction* MakeAction(CFODataModel* pModel, const FOPContainer& shapes) const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    // BST_ states per flag, as loaded and as left by the user.
    std::vector<int> m_loaded;
    std::vector<int> m_chosen;
};
