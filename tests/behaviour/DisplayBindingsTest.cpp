// The editor's half of the display table (DisplayKinds.h): each kind dropped from its toolbox page
// and bound as an engineer binds it, through the dialogs' own controls: Key Values with its server
// chooser and tag browser for a tag, Connect to parameter for a variable. The player's test
// (test_behaviour_run) runs this test with QYR_DISPLAY_SCREEN naming where the screen is saved.
#include "DisplayKinds.h"
#include "EventsTestSupport.h"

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

using namespace eventstest;
using namespace displaykinds;

namespace
{
// The design view's commands: Key Value(&S)... and Connect to parameter.
const UINT ID_KEY_VALUE = 41300;
const UINT ID_CONNECT_PARAM = 32810;

// The toolbox items of the installed pages, by type.
std::map<UINT, CFOToolBoxItem> ToolboxItems(const CString& pages)
{
    std::map<UINT, CFOToolBoxItem> items;
    for (const auto& entry : std::filesystem::directory_iterator(pages.ToUtf8()))
    {
        if (entry.path().extension() != ".trs")
            continue;
        CFOToolBoxPage page(L"");
        if (!page.OpenDocument(CString::FromUtf8(entry.path().string())))
            continue;
        for (const CFOToolBoxItem& item : page.GetItems())
            items.emplace(item.GetType(), item);
    }
    return items;
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A click (or a double click) of the mouse on a point of a view's viewport.
void ClickOn(QAbstractItemView* view, QPoint at, bool twice)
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
bool ClickRow(CDialog& d, int nID, const CString& begins, bool twice = false)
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
bool ClickBranch(CDialog& d, const CString& name)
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
::testing::AssertionResult BindTag(CQYRDrawView* view, CFODrawShape* shape, const char* name,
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
        return ::testing::AssertionFailure()
               << "bound to \"" << shape->GetKeyId2().ToUtf8() << "\" \"" << shape->GetKeyId3().ToUtf8() << "\"";
    if (shape->GetObjectName() != CString::FromUtf8(name))
        return ::testing::AssertionFailure() << "named " << shape->GetObjectName().ToUtf8();
    return ::testing::AssertionSuccess();
}

// Key Values on the shape alone: the name and the variable typed as the item, OK.
::testing::AssertionResult BindVariableInKeyValues(CQYRDrawView* view, CFODrawShape* shape, const char* name,
                                                   const CString& variable)
{
    view->ClearSelection();
    view->SelectShape(shape);
    int opened = 0;
    CModalScript modal;
    modal.Then(
        [&](CDialog& d)
        {
            ++opened;
            Type(d, IDC_KEY_NAME, CString::FromUtf8(name));
            Type(d, IDC_KEY_ITEM, variable);
            Press(d, IDOK);
            return IDCANCEL;
        });
    view->SendMessage(WM_COMMAND, ID_KEY_VALUE, 0);
    if (opened != 1 || !modal.messages.empty())
        return ::testing::AssertionFailure() << "Key Values opened " << opened << " times, "
                                             << modal.messages.size() << " messages";
    if (shape->GetKeyId3() != variable || shape->GetObjectName() != CString::FromUtf8(name))
        return ::testing::AssertionFailure()
               << "bound to \"" << shape->GetKeyId3().ToUtf8() << "\" as " << shape->GetObjectName().ToUtf8();
    return ::testing::AssertionSuccess();
}

// A double click on the shape, its text typed, Enter: as an engineer names a label on the canvas.
::testing::AssertionResult TypeOnCanvas(CQYRDrawView* view, CFODrawShape* shape, const CString& text)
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
        return ::testing::AssertionFailure() << "the shape reads \"" << shape->GetObjectCaption().ToUtf8() << "\"";
    return ::testing::AssertionSuccess();
}

// Connect to parameter on the shape alone: the name and the variable typed, OK.
::testing::AssertionResult BindVariable(CQYRDrawView* view, CFODrawShape* shape, const char* name,
                                        const CString& variable)
{
    view->ClearSelection();
    view->SelectShape(shape);
    int opened = 0;
    CModalScript modal;
    modal.Then(
        [&](CDialog& d)
        {
            ++opened;
            Type(d, IDC_PARAM_NAME, CString::FromUtf8(name));
            Type(d, IDC_PARAM_KEY3, variable);
            Press(d, IDOK);
            return IDCANCEL;
        });
    view->SendMessage(WM_COMMAND, ID_CONNECT_PARAM, 0);
    if (opened != 1 || !modal.messages.empty())
        return ::testing::AssertionFailure() << "Connect to parameter opened " << opened << " times";
    if (shape->GetKeyId3() != variable || shape->GetObjectName() != CString::FromUtf8(name))
        return ::testing::AssertionFailure()
               << "bound to \"" << shape->GetKeyId3().ToUtf8() << "\" as " << shape->GetObjectName().ToUtf8();
    return ::testing::AssertionSuccess();
}

// A grid of cells 190 by 170, six to a row.
CPoint Cell(int n)
{
    return CPoint(100 + 190 * (n % 6), 95 + 170 * (n / 6));
}
} // namespace

TEST_F(CEventsTest, DisplaysBoundThroughTheirDialogsSavedWithTheScreen)
{
    OpcStandInServers_Register();
    OpcStandIn::Reset();
    CInfoServer::SetStatusWaitStep(5);
    COPCDialogs::RegisterDialogs();
    const CString pages = CString::FromUtf8(m_dir + "/Shapes/");
    ASSERT_TRUE(WriteDefaultToolBoxPages(pages));
    const std::map<UINT, CFOToolBoxItem> items = ToolboxItems(pages);
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    int n = 0;
    for (const DisplayKind& kind : DisplayKinds())
    {
        SCOPED_TRACE(kind.name);
        const auto item = items.find(kind.type);
        ASSERT_NE(item, items.end()) << "the toolbox offers " << kind.type;
        CFOToolBoxItem dropped = item->second;
        CFODrawShape* shape = view->DoDropToolBoxItem(kind.type, Cell(n++), &dropped);
        ASSERT_NE(shape, nullptr);
        if (kind.caption)
            EXPECT_TRUE(TypeOnCanvas(view, shape, kind.caption));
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

    const char* wanted = std::getenv("QYR_DISPLAY_SCREEN");
    const CString path =
        wanted ? CString::FromUtf8(wanted) : CString::FromUtf8(m_project + "XdgFiles/Displays.xdg");
    ASSERT_TRUE(view->GetDocument()->DoSave(path));
    view->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
    COPCDialogs::SetConnectDialog({});
    OpcStandIn::Reset();
    CInfoServer::SetStatusWaitStep(1000);
}

// Shapes fresh from the toolbox have no key 1: Value Change Test lists them by name, says how to give
// a shape a key 1, and applies the value to the one chosen; a keyed shape is listed by its key.
TEST_F(CEventsTest, ValueChangeTestListsToolboxShapesByNameAndSaysHowToKeyThem)
{
    const CString pages = CString::FromUtf8(m_dir + "/Shapes/");
    ASSERT_TRUE(WriteDefaultToolBoxPages(pages));
    const std::map<UINT, CFOToolBoxItem> items = ToolboxItems(pages);
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    std::vector<CFODrawShape*> shapes;
    for (UINT type : {607u, 257u, 610u})
    {
        CFOToolBoxItem item = items.at(type);
        shapes.push_back(view->DoDropToolBoxItem(type, Cell(int(shapes.size())), &item));
        ASSERT_NE(shapes.back(), nullptr);
        ASSERT_TRUE(shapes.back()->GetKeyId1().IsEmpty());
        ASSERT_FALSE(shapes.back()->GetObjectName().IsEmpty());
    }
    shapes[2]->SetKeyId1(L"Tank1");
    std::vector<QString> listed;
    QString note;
    CModalScript modal;
    modal.Then(
        [&](CDialog& d)
        {
            auto* combo = Widget<QComboBox>(d, 1121);
            for (int i = 0; i < combo->count(); ++i)
                listed.push_back(combo->itemText(i));
            note = QString::fromStdWString(Text(d, 1130).GetString());
            combo->setCurrentIndex(1);
            Type(d, 1129, L"37");
            Press(d, IDOK);
            return IDCANCEL;
        });
    Command(view, 32858);
    const std::vector<QString> expected = {QString::fromStdWString(shapes[0]->GetObjectName().GetString()),
                                           QString::fromStdWString(shapes[1]->GetObjectName().GetString()),
                                           QStringLiteral("Tank1")};
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(note.contains(QStringLiteral("Key Value(S)"))) << note.toStdString();
    EXPECT_EQ(modal.opened, 1);
    EXPECT_EQ(modal.messages.size(), 1u) << "the value-change script is shown, nothing refused";
    EXPECT_DOUBLE_EQ(shapes[1]->GetCurrentValue(), 37.0);
    EXPECT_TRUE(view->GetEditModel()->IsModified());
    view->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
}
