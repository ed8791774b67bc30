// CFOSnapLineAction: one edit of a screen's snap lines (added, moved, deleted, locked or unlocked)
// as one undo step. It keeps the whole list before and after: a screen has a handful of lines.
#pragma once

#include "figkit/FOAction.h"
#include "figkit/FODataModel.h"

#include <vector>

class CFOSnapLineAction : public CFOAction
{
public:
    CFOSnapLineAction(CFODataModel* pModel, const CString& strLabel, std::vector<FOSnapLine> before,
                      std::vector<FOSnapLine> after);

    BOOL Execute() override;
    BOOL Unexecute() override;

private:
    std::vector<FOSnapLine> m_before;
    std::vector<FOSnapLine> m_after;
};
