/*
 * Maps the Button window class onto Qt widgets. The style's type bits pick a check box, radio
 * button, group box or push button, and ButtonProc answers the BM_ check, state and click messages
 * on them. Clicks reach the parent as BN_CLICKED through the connection made after creation. While
 * a template is built, GroupRadios carries a pointer from one control to the next, so radio
 * buttons in a run share one QButtonGroup and exclude each other.
 */
#include "mfc/ButtonCtl.h"

#include "mfc/ControlsPrivate.h"
#include "mfc/WndPrivate.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace ControlPriv;

namespace
{
QWidget* CreateButton(const CString& strText, DWORD dwStyle, QWidget* pParent)
{
    const QString text = ToQt(strText);
    switch (dwStyle & BS_TYPEMASK)
    {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    {
        auto* box = new QCheckBox(text, pParent);
        // Manual and automatic check boxes give the same widget here; only the three-state types
        // allow the partial state.
        box->setTristate((dwStyle & BS_TYPEMASK) == BS_3STATE || (dwStyle & BS_TYPEMASK) == BS_AUTO3STATE);
        return box;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return new QRadioButton(text, pParent);
    case BS_GROUPBOX:
        return new QGroupBox(text, pParent);
    // Any other type, BS_PUSHBUTTON included, becomes a push button; BS_DEFPUSHBUTTON also makes
    // it the default button.
    default:
    {
        auto* push = new QPushButton(text, pParent);
        if ((dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            push->setDefault(true);
        return push;
    }
    }
}

BOOL ButtonProc(HWND, QWidget* pWidget, UINT message, WPARAM wParam, LPARAM, LRESULT* pResult)
{
    auto* button = qobject_cast<QAbstractButton*>(pWidget);
    if (!button)
        return FALSE; // a group box
    switch (message)
    {
    case BM_GETCHECK:
        // Check boxes report three states; other buttons report only checked or unchecked.
        if (auto* box = qobject_cast<QCheckBox*>(button))
            *pResult = box->checkState() == Qt::Checked            ? BST_CHECKED
                       : box->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                                   : BST_UNCHECKED;
        else
            *pResult = button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return TRUE;
    case BM_SETCHECK:
    {
        // Signals are blocked while the check is set, so a change made by message sends no toggled
        // or state-change signal. A button that isn't checkable and isn't a check box ignores the
        // value.
        const QSignalBlocker block(button);
        if (auto* box = qobject_cast<QCheckBox*>(button))
        {
            // Setting the partial state turns a two-state box into a three-state one, so the state
            // can show.
            if (wParam == BST_INDETERMINATE)
                box->setTristate(true);
            box->setCheckState(wParam == BST_CHECKED         ? Qt::Checked
                               : wParam == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                             : Qt::Unchecked);
        }
        else if (button->isCheckable())
            button->setChecked(wParam == BST_CHECKED);
        *pResult = 0;
        return TRUE;
    }
    // Combines the checked, pressed and focus states into one set of flags.
    case BM_GETSTATE:
        *pResult = (button->isChecked() ? BST_CHECKED : 0) | (button->isDown() ? 0x0004 : 0) |
                   (button->hasFocus() ? 0x0008 : 0);
        return TRUE;
    case BM_SETSTATE:
        // Only shows the button as pressed or released; it doesn't click it.
        button->setDown(wParam != 0);
        *pResult = 0;
        return TRUE;
    case BM_CLICK:
        // click() emits clicked, so the parent gets BN_CLICKED just as for a user's click.
        button->click();
        *pResult = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

void ConnectButton(HWND hWnd, QWidget* pWidget)
{
    // The button is the connection's context, so the connection ends when the button is destroyed.
    if (auto* button = qobject_cast<QAbstractButton*>(pWidget))
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [hWnd] { AfxNotifyParent(hWnd, BN_CLICKED); });
}

void SetButtonText(QWidget* pWidget, const CString& strText)
{
    // A group box isn't a QAbstractButton, so its text becomes its title.
    if (auto* button = qobject_cast<QAbstractButton*>(pWidget))
        button->setText(ToQt(strText));
    else if (auto* group = qobject_cast<QGroupBox*>(pWidget))
        group->setTitle(ToQt(strText));
}

// Radio buttons group from one with WS_GROUP (or the first of a run) to the next.
void GroupRadios(HWND hWnd, DWORD dwStyle, QObject*& pRun)
{
    // pRun holds the group of the open run, or null once a control that isn't a radio button ends
    // the run.
    auto* radio = qobject_cast<QAbstractButton*>(AfxWidgetFromHandle(hWnd));
    const DWORD type = dwStyle & BS_TYPEMASK;
    if (!radio || (type != BS_AUTORADIOBUTTON && type != BS_RADIOBUTTON))
    {
        pRun = nullptr;
        return;
    }
    auto* group = qobject_cast<QButtonGroup*>(pRun);
    // A new group starts when no run is open or the radio has WS_GROUP. Its parent is the radio's
    // parent widget, which owns it.
    if (!group || (dwStyle & WS_GROUP))
        group = new QButtonGroup(radio->parentWidget());
    group->addButton(radio);
    pRun = group;
}

AFX_CONTROL_CLASS ButtonClass()
{
    AFX_CONTROL_CLASS cls;
    cls.strClassName = L"Button";
    cls.styleWords = {
        {L"BS_PUSHBUTTON", BS_PUSHBUTTON},
        {L"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
        {L"BS_CHECKBOX", BS_CHECKBOX},
        {L"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
        {L"BS_RADIOBUTTON", BS_RADIOBUTTON},
        {L"BS_3STATE", BS_3STATE},
        {L"BS_AUTO3STATE", BS_AUTO3STATE},
        {L"BS_GROUPBOX", BS_GROUPBOX},
        {L"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
    };
    // Template keywords: push buttons and check boxes add WS_TABSTOP, radio buttons and group
    // boxes don't.
    cls.keywordStyles = {
        {L"PUSHBUTTON", BS_PUSHBUTTON | WS_TABSTOP},     {L"DEFPUSHBUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {L"PUSHBOX", BS_PUSHBUTTON | WS_TABSTOP},        {L"CHECKBOX", BS_CHECKBOX | WS_TABSTOP},
        {L"AUTOCHECKBOX", BS_AUTOCHECKBOX | WS_TABSTOP}, {L"STATE3", BS_3STATE | WS_TABSTOP},
        {L"AUTO3STATE", BS_AUTO3STATE | WS_TABSTOP},     {L"RADIOBUTTON", BS_RADIOBUTTON},
        {L"AUTORADIOBUTTON", BS_AUTORADIOBUTTON},        {L"GROUPBOX", BS_GROUPBOX},
    };
    cls.pfnCreate = CreateButton;
    cls.pfnConnect = ConnectButton;
    cls.pfnWindowProc = ButtonProc;
    cls.pfnSetText = SetButtonText;
    cls.pfnNewObject = &AfxNewControlObject<CButton>;
    cls.pfnFollowInTemplate = GroupRadios;
    return cls;
}

// Registration runs during static initialisation of this file, before any button is created.
[[maybe_unused]] const BOOL g_bButtonCtlRegistered = AfxRegisterControlClass(ButtonClass());
} // namespace

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCWSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}
