// CFOShadowDlg: the shadow of the selected shapes: shown or not, its colour (a colour button that
// opens the colour dialog) and its offset right and down, with the property ids as control ids.
// Shapes that differ show the check box half-checked and an empty offset; OK sets only what the
// user changed, on every shape, as one undo step named "Shadow". An offset is a whole number
// within CFODrawShape::kShadowReach either way (0 and negative ones too); others are refused with a
// message and the dialog stays open.
#pragma once

#include "figkit/FOShapeSet.h"
#include "mfc/Dialog.h"
#include "mfc/Geometry.h"

#include <memory>

class CFODataModel;
class CFOPropAction;
class FOPDropDownColorPickerButton;

class CFOShadowDlg : public CDialog
{
public:
    explicit CFOShadowDlg(CWnd* pParent = nullptr);
    ~CFOShadowDlg() override;

    // Takes the shadow of the shapes (the colour shown is the first shape's).
    void LoadFrom(const FOPContainer& shapes);
    // After OK: one action with an entry per changed value, on all the shapes; null when nothing
    // changed.
    CFOPropAction* MakeAction(CFODataModel* pModel, const FOPContainer& shapes) const;
    // The colour button while the dialog is open, else null.
    FOPDropDownColorPickerButton* GetColorButton() const { return m_pColor.get(); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Reads one offset box: FALSE (with a message) for a bad one; bSet FALSE when it is as loaded.
    BOOL ReadOffset(int nId, const CString& strName, const CString& strLoaded, int& nValue, BOOL& bSet);

    // As loaded.
    int m_nShadowState = 0;
    COLORREF m_crLoaded = 0;
    CString m_strOffsetX;
    CString m_strOffsetY;
    // As chosen on OK.
    int m_nShadowChosen = 0;
    COLORREF m_crChosen = 0;
    BOOL m_bColorPicked = FALSE;
    BOOL m_bSetX = FALSE;
    BOOL m_bSetY = FALSE;
    CSize m_szChosen;
    std::unique_ptr<FOPDropDownColorPickerButton> m_pColor;
};
