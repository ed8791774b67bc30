// The editor's half of a display table (DisplayKinds.h): each kind dropped from its toolbox page
// and bound as an engineer binds it, through the dialogs' own controls: Key Values with its server
// chooser and tag browser for a tag, Key Values or Connect to parameter for a variable. A test of
// the behaviour tests' program calls BindDisplays on its rows and saves the screen for the player.
#pragma once

#include "DisplayKinds.h"
#include "EventsTestSupport.h"
#include "ValueRangeSteps.h"

#include "behaviour/KeyValueDlg.h"
#include "editor/KeyValueDlg.h"
#include "editor/ToolBoxDefaults.h"
#include "figkit/FOToolBoxPage.h"
#include "opc/ConnectDlg.h"
#include "opc/InfoServer.h"
#include "opc/OPCDialogs.h"
#include "opc/TagBrowseDlg.h"
#include "opcsdk/servers/OpcStandIn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace displaybinding
{
using namespace eventstest;
using namespace displaykinds;

// The design view's commands: Key Value(&S)... and Connect to parameter.
inline constexpr UINT ID_KEY_VALUE = 41300;
inline constexpr UINT ID_CONNECT_PARAM = 32810;

inline void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A click (or a double click) of the mouse on a point of a view's viewport.
inline void ClickOn(QAbstractItemView* view, QPoint at, bool twice)
{
    QWidget* port = view->viewport();
    Mouse(port, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(port, QEvent::MouseButtonRelease, at, Qt::NoButton);
    if (twice)
    {
        Mouse(port, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        Mouse(port, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    AfxPumpMessages();
}

// Clicks the row of a list that begins with the text; FALSE when there is none.
inline bool ClickRow(CDialog& d, int nID, const CString& begins, bool twice = false)
{
    auto* list = Widget<QListWidget>(d, nID);
    if (!list)
        return false;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(QString::fromStdWString(begins.GetString())))
        {
            list->scrollToItem(list->item(i));
            ClickOn(list, list->visualItemRect(list->item(i)).center(), twice);
            return true;
        }
    return false;
}

// Clicks the branch of the tag browser's tree that has the name, below the root.
inline bool ClickBranch(CDialog& d, const CString& name)
{
    auto* tree = Widget<QTreeWidget>(d, 11012);
    if (!tree)
        return false;
    const auto found =
        tree->findItems(QString::fromStdWString(name.GetString()), Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    tree->scrollToItem(found.front());
    ClickOn(tree, tree->visualItemRect(found.front()).center(), false);
    return true;
}

// Key Values on the shape alone: the name typed, the built-in server picked in the chooser that the
// server "..." opens (a double click on its row when the click and OK are refused), the tag picked
// in the browser that the item "..." opens, OK.
inline ::testing::AssertionResult BindTag(CQYRDrawView* view, CFODrawShape* shape, const char* name,
                                          const CString& tag)
{
    const int dot = tag.ReverseFind(L'.');
    const CString branch = tag.Left(dot);
    const CString leaf = tag.Mid(dot + 1);
    view->ClearSelection();
    view->SelectShape(shape);
    std::vector<CString> steps;
    CModalScript modal;
    modal.Then(
        [&](CDialog& d)
        {
            steps.push_back(L"Key Values");
            Type(d, IDC_KEY_NAME, CString::FromUtf8(name));
            Press(d, IDC_KEY_BROWSE_SERVER);
            Press(d, IDC_KEY_BROWSE_ITEM);
            Press(d, IDOK);
            return IDCANCEL;
        });
    modal.Then(
        [&](CDialog& d)
        {
            if (!dynamic_cast<CConnectDlg*>(&d))
                return IDCANCEL;
            steps.push_back(L"chooser");
            const int list = static_cast<CConnectDlg&>(d).m_listServers.GetDlgCtrlID();
            if (!ClickRow(d, list, QUENDREL_OPCDASERVER_PROGID))
                return IDCANCEL;
            const size_t before = modal.messages.size();
            Press(d, IDOK);
            if (modal.messages.size() > before)
                // Refused: a user then double-clicks the row.
                ClickRow(d, list, QUENDREL_OPCDASERVER_PROGID, true);
            return IDCANCEL;
        });
    modal.Then(
        [&](CDialog& d)
        {
            if (!dynamic_cast<CTagBrowseDlg*>(&d))
                return IDCANCEL;
            steps.push_back(L"tag browser");
            if (ClickBranch(d, branch))
                ClickRow(d, 11010, leaf);
            Press(d, IDOK);
            return IDCANCEL;
        });
    view->SendMessage(WM_COMMAND, ID_KEY_VALUE, 0);
    if (steps.size() != 3)
        return ::testing::AssertionFailure() << steps.size() << " of the three dialogs opened";
    if (shape->GetKeyId3() != tag)
        return ::testing::AssertionFailure() << "bound to \"" << shape->GetKeyId2().ToUtf8() << "\" \""
                                             << shape->GetKeyId3().ToUtf8() << "\"";
    if (shape->GetObjectName() != CString::FromUtf8(name))
        return ::testing::AssertionFailure() << "named " << shape->GetObjectName().ToUtf8();
    return ::testing::AssertionSuccess();
}

// The command's dialog on the shape alone: the name and the variable typed into its two fields, OK.
inline ::testing::AssertionResult BindVariableThrough(CQYRDrawView* view, CFODrawShape* shape, UINT nCommand,
                                                      const char* title, int nNameId, int nVariableId,
                                                      const char* name, const CString& variable)
{
    view->ClearSelection();
    view->SelectShape(shape);
    int opened = 0;
    CModalScript modal;
    modal.Then(
        [&](CDialog& d)
        {
            ++opened;
            Type(d, nNameId, CString::FromUtf8(name));
            Type(d, nVariableId, variable);
            Press(d, IDOK);
            return IDCANCEL;
        });
    view->SendMessage(WM_COMMAND, nCommand, 0);
    if (opened != 1 || !modal.messages.empty())
        return ::testing::AssertionFailure()
               << title << " opened " << opened << " times, " << modal.messages.size() << " messages";
    if (shape->GetKeyId3() != variable || shape->GetObjectName() != CString::FromUtf8(name))
        return ::testing::AssertionFailure()
               << "bound to \"" << shape->GetKeyId3().ToUtf8() << "\" as " << shape->GetObjectName().ToUtf8();
    return ::testing::AssertionSuccess();
}

// Key Values on the shape alone: the name and the variable typed as the item, OK.
inline ::testing::AssertionResult BindVariableInKeyValues(CQYRDrawView* view, CFODrawShape* shape,
                                                          const char* name, const CString& variable)
{
    return BindVariableThrough(view, shape, ID_KEY_VALUE, "Key Values", IDC_KEY_NAME, IDC_KEY_ITEM, name,
                               variable);
}

// A double click on the shape, its text typed, Enter: as an engineer names a label on the canvas.
inline ::testing::AssertionResult TypeOnCanvas(CQYRDrawView* view, CFODrawShape* shape, const CString& text)
{
    QWidget* canvas = view->GetClientWidget();
    const CPoint c = view->CanvasToClient(shape->GetSnapRect().CenterPoint());
    const QPointF at(c.x, c.y);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(canvas, &dbl);
    if (!view->IsTextEditing())
        return ::testing::AssertionFailure() << "no text box on a double click";
    QWidget* box = view->GetTextEditWnd()->GetWidget();
    for (const QChar ch : QString::fromStdWString(text.GetString()))
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    AfxPumpMessages();
    if (shape->GetObjectCaption() != text)
        return ::testing::AssertionFailure()
               << "the shape reads \"" << shape->GetObjectCaption().ToUtf8() << "\"";
    return ::testing::AssertionSuccess();
}

// Connect to parameter on the shape alone: the name and the variable typed, OK.
inline ::testing::AssertionResult BindVariable(CQYRDrawView* view, CFODrawShape* shape, const char* name,
                                               const CString& variable)
{
    return BindVariableThrough(view, shape, ID_CONNECT_PARAM, "Connect to parameter", IDC_PARAM_NAME,
                               IDC_PARAM_KEY3, name, variable);
}

// A grid of cells 190 by 170, six to a row.
inline CPoint Cell(int n)
{
    return CPoint(100 + 190 * (n % 6), 95 + 170 * (n / 6));
}

// Drops each kind of the table from the toolbox pages in the folder onto the view's screen, in a
// grid, and binds it as its row says; the view's screen then holds one named shape a row.
inline void BindDisplays(CQYRDrawView* view, const std::vector<DisplayKind>& kinds, const CString& pages)
{
    const std::map<UINT, CFOToolBoxItem> items = ToolboxItems(pages);
    int n = 0;
    for (const DisplayKind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        const auto item = items.find(kind.type);
        ASSERT_NE(item, items.end()) << "the toolbox offers " << kind.type;
        CFOToolBoxItem dropped = item->second;
        CFODrawShape* shape = view->DoDropToolBoxItem(kind.type, Cell(n++), &dropped);
        ASSERT_NE(shape, nullptr);
        if (kind.caption)
        {
            EXPECT_TRUE(TypeOnCanvas(view, shape, kind.caption));
        }
        switch (kind.bind)
        {
        case Bind::TagThroughKeyValues:
            EXPECT_TRUE(BindTag(view, shape, kind.name, kind.source));
            break;
        case Bind::VariableThroughKeyValues:
            EXPECT_TRUE(BindVariableInKeyValues(view, shape, kind.name, kind.source));
            break;
        case Bind::VariableThroughConnectParameter:
            EXPECT_TRUE(BindVariable(view, shape, kind.name, kind.source));
            break;
        }
    }
}
} // namespace displaybinding
