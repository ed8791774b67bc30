/*
 * Shows, in a text line under a dialog, the description of the property whose control has the
 * focus. Create makes the line, tags each listed control and its child widgets with its property
 * id, and gives them one shared focus filter and the description as a tooltip. A focus-in on a
 * tagged widget then calls ShowFor, which writes that id's description into the line.
 */
#include "figkit/FOPropHelpLine.h"

#include "figkit/FOPVisualProxy.h"
#include "mfc/Dialog.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace
{
// Focus coming to a control with a property id shows that property's description.
class CFocusFilter : public QObject
{
public:
    explicit CFocusFilter(CFOPropHelpLine* pLine) : m_pLine(pLine) {}

protected:
    // Returning false lets the focus event still reach the control.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            m_pLine->ShowFor(watched->property("qyrPropId").toInt());
        return false;
    }

private:
    CFOPropHelpLine* m_pLine;
};
} // namespace

CFOPropHelpLine::CFOPropHelpLine() = default;
CFOPropHelpLine::~CFOPropHelpLine() = default;

CString CFOPropHelpLine::LabelOf(const CString& strDescription)
{
    // The label lies between the first and last colon: "x: Width :y" gives "Width". With fewer
    // than two colons, or only blanks between them, the whole description is returned.
    const int first = strDescription.Find(L':');
    const int last = strDescription.ReverseFind(L':');
    if (first < 0 || last <= first)
        return strDescription;
    CString label = strDescription.Mid(first + 1, last - first - 1);
    label.Trim();
    return label.IsEmpty() ? strDescription : label;
}

BOOL CFOPropHelpLine::Create(CDialog* pDialog, const CRect& rcLine, const std::vector<int>& propIds)
{
    if (!pDialog || !m_wndLine.Create(L"", WS_CHILD | WS_VISIBLE | SS_LEFT, rcLine, pDialog, IDC_PROP_HELP))
        return FALSE;
    if (CFont* font = pDialog->GetFont())
        m_wndLine.SetFont(font, FALSE);
    // The one filter calls back into this help line for every tagged widget.
    m_pFilter = std::make_unique<CFocusFilter>(this);
    for (int id : propIds)
    {
        CWnd* ctl = pDialog->GetDlgItem(id);
        QWidget* w = ctl ? ctl->GetWidget() : nullptr;
        if (!w)
            continue;
        w->setProperty("qyrPropId", id);
        w->installEventFilter(m_pFilter.get());
        // Controls made of several widgets (a drop-down list) take the focus in a child.
        for (QWidget* child : w->findChildren<QWidget*>())
        {
            child->setProperty("qyrPropId", id);
            child->installEventFilter(m_pFilter.get());
        }
        const CString description = FOGetPropDescription(id);
        if (!description.IsEmpty())
            w->setToolTip(QString::fromWCharArray(description.GetString(), description.GetLength()));
    }
    return TRUE;
}

void CFOPropHelpLine::ShowFor(int nPropId)
{
    // Before Create has made the line, this does nothing.
    if (m_wndLine.GetSafeHwnd())
        m_wndLine.SetWindowText(FOGetPropDescription(nPropId));
}

CString CFOPropHelpLine::GetText() const
{
    CString text;
    if (m_wndLine.GetSafeHwnd())
        m_wndLine.GetWindowText(text);
    return text;
}
