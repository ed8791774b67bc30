// One dialog's change of shapes' settings, made one undo step of their screen.
//
// Made before the dialog opens, a step keeps the settings of the shapes the dialog is about (more
// may be added before they are written, such as a target the dialog chose). Commit records what
// changed since as one step named for the command, or nothing when nothing changed. A step that is
// not committed (Cancel, a shape gone meanwhile) gives the shapes back what it kept, also what the
// command wrote before the dialog opened, and leaves the screen's modified mark as it was.
#pragma once

#include "figkit/FOShapeSet.h"

#include <memory>

class CFOAction;
class CFODataModel;
class CFODrawShape;
class CFOShapeSettingsAction;

// Said when another window deleted a shape while its dialog was open.
#define IDS_SHAPE_GONE_MEANWHILE 33990

class CSettingsStep
{
public:
    CSettingsStep(CFODataModel* pModel, LPCWSTR lpszLabel);
    ~CSettingsStep();
    CSettingsStep(const CSettingsStep&) = delete;
    CSettingsStep& operator=(const CSettingsStep&) = delete;

    void AddShape(CFODrawShape* pShape);
    void AddShapes(const FOPContainer& shapes);
    // TRUE when every kept shape is still on the screen; otherwise tells the engineer that the change
    // was not made.
    BOOL CheckShapesOnScreen() const;
    // Records the change as one step; FALSE when nothing changed (no step).
    BOOL Commit();

private:
    CFODataModel* m_pModel;
    std::unique_ptr<CFOShapeSettingsAction> m_pAction;
    BOOL m_bWasModified = FALSE;
    // The history's last step when the step began.
    const CFOAction* m_pLastAction = nullptr;
};
