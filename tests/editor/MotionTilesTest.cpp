// Shapes that move: every tile whose text promises motion, dragged from the installed toolbox onto a
// screen, comes with its animation on and is saved so (the player's half runs the screen); and the
// shape's own properties in the property editor that Custom... opens, "Animation" among them, set
// as one undo step, with a value out of range refused.
#include "EditorAppSupport.h"
#include "MotionTiles.h"

#include "editor/MyToolBoxWnd.h"
#include "figkit/FOAction.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOPropEditDlgs.h"
#include "figkit/FOToolBoxPage.h"
#include "figkit/FOToolBoxWnd.h"
#include "mfc/ButtonCtl.h"
#include "mfc/Menu.h"
#include "mfc/OleDragDrop.h"
#include "model/ShapeAnimation.h"
#include "support/LeftClick.h"
#include "support/ModalHook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <functional>

using namespace edapp_test;

namespace
{
// The editor with the installed toolbox pages, its window 1400 by 1000, and its toolbox worked by
// the mouse.
struct MotionEditor : ToolBoxEditor
{
    MotionEditor() : ToolBoxEditor(1400, 1000) {}
    CMyToolBoxWnd& ToolBox() { return draw->Frame()->GetToolBox(); }

    // Opens the toolbox page by a click on its caption; FALSE when there is no such page.
    bool OpenPage(const CString& caption)
    {
        CMyToolBoxWnd& box = ToolBox();
        for (int i = 0; i < box.GetPageCount(); ++i)
            if (box.GetPage(i)->GetObjectCaption() == caption)
            {
                const CPoint at = box.GetCaptionRect(i).CenterPoint();
                SendMouse(box.GetClientWidget(), QEvent::MouseButtonPress, at, Qt::LeftButton,
                          Qt::LeftButton);
                SendMouse(box.GetClientWidget(), QEvent::MouseButtonRelease, at, Qt::LeftButton,
                          Qt::NoButton);
                AfxPumpMessages();
                return box.GetActiveIndex() == i;
            }
        return false;
    }

    // Drags the tile of that shape type from the open page onto the view at a canvas point, as the
    // mouse does; the shape it made (selected), or null.
    CFODrawShape* DragTile(CQYRDrawView* view, UINT type, CPoint ptCanvas)
    {
        CFOToolBoxPage* page = ToolBox().GetCurrentPage();
        int tile = -1;
        for (int i = 0; page && i < page->GetItemCount(); ++i)
            if (page->GetItem(i)->GetType() == type)
                tile = i;
        if (tile < 0)
            return nullptr;
        CFOToolBoxPageWnd* pageWnd = ToolBox().GetToolBoxWnd();
        // Scrolled down to it, a row at a time.
        const CRect shown(CPoint(0, 0), CSize(pageWnd->GetWidget()->width(), pageWnd->GetWidget()->height()));
        for (int row = 0; row < 64 && !shown.PtInRect(pageWnd->GetItemRect(tile).BottomRight()); ++row)
            pageWnd->SetTopRow(row);
        const CPoint from = pageWnd->GetItemRect(tile).CenterPoint();
        if (!shown.PtInRect(from))
            return nullptr;
        const int before = view->GetCurrentModel()->GetShapeCount();
        AfxDragDropHookFn old = AfxSetDragDropHook(
            [&](COleDataSource& source, DWORD allowed)
            { return AfxDragOverWindow(view, view->CanvasToClient(ptCanvas), source, allowed, 0, TRUE); });
        SendMouse(pageWnd->GetClientWidget(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(pageWnd->GetClientWidget(), QEvent::MouseMove, CPoint(from.x + 12, from.y + 12),
                  Qt::NoButton, Qt::LeftButton);
        AfxSetDragDropHook(old);
        AfxPumpMessages();
        CFODataModel* model = view->GetCurrentModel();
        return model->GetShapeCount() == before + 1 ? model->GetShapes()->GetTail() : nullptr;
    }
};

// Whether a tile's text says that its shape moves.
bool PromisesMotion(const CFOToolBoxItem& item)
{
    const CString text = item.GetDescription();
    for (const wchar_t* word : {L"run time", L"runs", L"moves", L"travels", L"blinks", L"flow"})
        if (text.Find(word) >= 0)
            return true;
    return false;
}
} // namespace

// Every tile of the installed toolbox whose text says its shape moves is one of the motion tiles;
// each is dragged onto the screen, comes with its animation on (the class adds it off) and the
// screen is saved so. The player's half takes the screen from here.
TEST(MotionTiles, EveryTileThatPromisesMotionIsDroppedWithItsAnimationOnAndSaved)
{
    MotionEditor ed;
    CQYRDrawView* view = ed.Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    model->SetCanvasSize(motion_tiles::kCanvas);

    CMyToolBoxWnd& box = ed.ToolBox();
    for (int p = 0; p < box.GetPageCount(); ++p)
        for (const CFOToolBoxItem& item : box.GetPage(p)->GetItems())
        {
            if (PromisesMotion(item))
            {
                EXPECT_NE(motion_tiles::Find(item.GetType()), nullptr)
                    << item.GetCaption().ToUtf8() << ": " << item.GetDescription().ToUtf8();
            }
        }

    for (const motion_tiles::Tile& tile : motion_tiles::kTiles)
    {
        SCOPED_TRACE(tile.type);
        ASSERT_TRUE(ed.OpenPage(tile.page));
        CFODrawShape* shape = ed.DragTile(view, tile.type, tile.at);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->GetType(), tile.type);
        // The switch is there, and on.
        BOOL on = FALSE;
        EXPECT_TRUE(shape->GetPropBoolValue(on, XVK_PROP_ANIMATION));
        EXPECT_TRUE(on);
    }
    // The dropped shapes beside the maker's mark that every loaded screen carries.
    size_t dropped = 0;
    for (CFODrawShape* shape : *model->GetShapes())
        if (shape->GetType() != 698)
        {
            EXPECT_NE(motion_tiles::Find(shape->GetType()), nullptr) << shape->GetType();
            ++dropped;
        }
    ASSERT_EQ(dropped, std::size(motion_tiles::kTiles));
    ed.Command(ID_FILE_SAVE);
    EXPECT_FALSE(view->GetDocument()->IsModified());

    if (const QByteArray to = qgetenv("QYR_MOTION_SCREEN"); !to.isEmpty())
    {
        QFile::remove(QString::fromLocal8Bit(to));
        EXPECT_TRUE(QFile::copy(ed.Screen(), QString::fromLocal8Bit(to)));
    }
}

namespace
{
// The control of a dialog that shows the text (a label or a check box), or null.
CWnd* ControlWithText(CDialog& d, const CString& text)
{
    for (CWnd* child = d.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
    {
        CString s;
        child->GetWindowText(s);
        if (s == text)
            return child;
    }
    return nullptr;
}

void TypeInto(QWidget* w, const QString& text)
{
    LeftClick(w);
    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(w, &all);
    for (const QChar c : text)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}
} // namespace

// Custom... of the shape's context menu opens the property editor with the pipe's own properties
// by name: "Animation" set off and a new width are one undo step that undo and redo take back and
// forth; a width out of range is refused with a message and the dialog stays open.
TEST(MotionTiles, CustomOffersTheShapesOwnPropertiesByNameAndSetsThemAsOneUndoStep)
{
    MotionEditor ed;
    CQYRDrawView* view = ed.Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    model->SetCanvasSize(motion_tiles::kCanvas);
    ASSERT_TRUE(ed.OpenPage(L"Symbols"));
    CFODrawShape* pipe = ed.DragTile(view, 697, CPoint(300, 200));
    ASSERT_NE(pipe, nullptr);
    const int undoBefore = model->GetUndoHistory()->GetUndoCount();

    // Right click on the pipe, Properties > Custom..., as the menu is chosen.
    enum Round
    {
        OutOfRange,
        Change
    };
    Round round = OutOfRange;
    std::vector<CString> messages, titles;
    bool customOffered = false;
    CModalHookScope hook(
        [&](const AfxModalRequest& r) -> int
        {
            if (r.kind == AfxModalKind::PopupMenu)
            {
                customOffered = !(::GetMenuState(r.hMenu, 41031, MF_BYCOMMAND) & MF_GRAYED) &&
                                ::GetMenuState(r.hMenu, 41031, MF_BYCOMMAND) != UINT(-1);
                return customOffered ? 41031 : 0;
            }
            if (r.kind == AfxModalKind::MessageBox)
            {
                messages.push_back(r.strText);
                return IDOK;
            }
            if (r.kind != AfxModalKind::Dialog || !r.pDialog)
                return IDCANCEL;
            CDialog& d = *r.pDialog;
            titles.push_back(r.strCaption);
            // The pipe's own properties, each under its name.
            CWnd* animation = ControlWithText(d, L"Animation");
            EXPECT_NE(animation, nullptr);
            EXPECT_NE(ControlWithText(d, L"Pipe Width:"), nullptr);
            EXPECT_NE(ControlWithText(d, L"Open Ends"), nullptr);
            EXPECT_NE(ControlWithText(d, L"Flow Colour:"), nullptr);
            CWnd* width = d.GetDlgItem(1606);
            if (!animation || !width)
                return IDCANCEL;
            EXPECT_EQ(animation->GetDlgCtrlID(), XVK_PROP_ANIMATION);
            EXPECT_EQ(d.IsDlgButtonChecked(XVK_PROP_ANIMATION), UINT(BST_CHECKED));
            CString shown;
            width->GetWindowText(shown);
            EXPECT_EQ(shown, CString(L"4"));
            if (round == OutOfRange)
            {
                TypeInto(width->GetWidget(), QStringLiteral("0"));
                LeftClick(d.GetDlgItem(IDOK)->GetWidget());
                AfxPumpMessages();
                EXPECT_TRUE(::IsWindow(d.GetSafeHwnd())) << "the dialog stays open";
                return IDCANCEL;
            }
            // On its box, as a person clicks a check box.
            LeftClick(animation->GetWidget(), QPointF(6, animation->GetWidget()->height() / 2.0));
            TypeInto(width->GetWidget(), QStringLiteral("9"));
            LeftClick(d.GetDlgItem(IDOK)->GetWidget());
            return IDCANCEL;
        });
    const auto rightClick = [&]
    {
        const CPoint at = view->CanvasToClient(pipe->GetSnapRect().CenterPoint());
        SendMouse(view->GetClientWidget(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        SendMouse(view->GetClientWidget(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
        AfxPumpMessages();
    };

    rightClick();
    EXPECT_TRUE(customOffered);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], CString(L"Property Editor"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CString(L"Pipe Width: please enter a whole number between 1 and 2000."));
    int width = 0;
    BOOL on = FALSE;
    EXPECT_TRUE(pipe->GetPropIntValue(width, 1606));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(model->GetUndoHistory()->GetUndoCount(), undoBefore);

    round = Change;
    rightClick();
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(pipe->GetPropBoolValue(on, XVK_PROP_ANIMATION));
    EXPECT_FALSE(on);
    EXPECT_TRUE(pipe->GetPropIntValue(width, 1606));
    EXPECT_EQ(width, 9);
    EXPECT_TRUE(view->GetDocument()->IsModified());
    ASSERT_EQ(model->GetUndoHistory()->GetUndoCount(), undoBefore + 1);

    // Undo and redo from the Edit menu take both values back and forth at once.
    ed.Command(ID_EDIT_UNDO);
    EXPECT_TRUE(pipe->GetPropBoolValue(on, XVK_PROP_ANIMATION));
    EXPECT_TRUE(on);
    EXPECT_TRUE(pipe->GetPropIntValue(width, 1606));
    EXPECT_EQ(width, 4);
    ed.Command(ID_EDIT_REDO);
    EXPECT_TRUE(pipe->GetPropBoolValue(on, XVK_PROP_ANIMATION));
    EXPECT_FALSE(on);
    EXPECT_TRUE(pipe->GetPropIntValue(width, 1606));
    EXPECT_EQ(width, 9);
}
