/*
 * Undoes and redoes a snap-line edit by handing the model a whole saved list: Execute sets the
 * after list, Unexecute the before one, and without a model both return FALSE.
 */
#include "figkit/FOSnapLineAction.h"

#include <utility>

CFOSnapLineAction::CFOSnapLineAction(CFODataModel* pModel, const CString& strLabel,
                                     std::vector<FOSnapLine> before, std::vector<FOSnapLine> after)
    : CFOAction(pModel, strLabel), m_before(std::move(before)), m_after(std::move(after))
{
}

BOOL CFOSnapLineAction::Execute()
{
    if (!m_pModel)
        return FALSE;
    m_pModel->SetSnapLines(m_after);
    return TRUE;
}

BOOL CFOSnapLineAction::Unexecute()
{
    if (!m_pModel)
        return FALSE;
    m_pModel->SetSnapLines(m_before);
    return TRUE;
}
