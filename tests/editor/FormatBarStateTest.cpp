// What the editor's bars show is what is in force: the zoom box after a zoom typed into it (taken
// or refused) and after the zoom commands; the line width list's named rows with the shape's width
// checked through Undo and Redo; and commands that would change nothing (a centred label centred,
// a well's face pressed with its own value, a fill on a line, a click of a drawing tool) record no
// step and leave the screen unmodified.
#include "MainFrameTestSupport.h"

#include "figkit/FOAction.h"
#include "figkit/FODataModel.h"
#include "figkit/FODrawView.h"
#include "figkit/FOLineShape.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "figkit/FOPToolBar.h"
#include "mfc/CommandActions.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

using namespace frametest;

namespace
{
void FbMouse(CView* view, QEvent::Type type, CPoint pt, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* w = view->GetClientWidget();
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(pt.x, pt.y), w->mapToGlobal(QPointF(pt.x, pt.y)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

void FbClick(CView* view, CPoint pt, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    FbMouse(view, QEvent::MouseButtonPress, pt, mods);
    FbMouse(view, QEvent::MouseButtonRelease, pt, mods);
    AfxPumpMessages();
}

void FbDrag(CView* view, CPoint from, CPoint to)
{
    FbMouse(view, QEvent::MouseButtonPress, from);
    for (int i = 1; i <= 4; ++i)
        FbMouse(view, QEvent::MouseMove,
                CPoint(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4));
    FbMouse(view, QEvent::MouseButtonRelease, to);
    AfxPumpMessages();
}

// A screen opened through the template, its child frame at a known size.
CQYRDrawView* FbOpenScreen(CDocTemplate* pTemplate, const CString* pPath = nullptr)
{
    CDocument* doc = pTemplate->OpenDocumentFile(pPath ? LPCWSTR(*pPath) : nullptr);
    POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    auto* view = pos ? dynamic_cast<CQYRDrawView*>(doc->GetNextView(pos)) : nullptr;
    if (!view)
        return nullptr;
    view->GetParentFrame()->MoveWindow(0, 0, 800, 560);
    AfxPumpMessages();
    return view;
}

// A shape drawn with a tool of the Draw bar from one canvas point to another; null when none came.
CFODrawShape* FbDraw(CQYRDrawView* view, UINT nTool, CPoint from, CPoint to)
{
    CFODataModel* model = view->GetCurrentModel();
    const int before = model->GetShapeCount();
    view->SendMessage(WM_COMMAND, nTool, 0);
    FbDrag(view, view->CanvasToClient(from), view->CanvasToClient(to));
    return model->GetShapeCount() == before + 1 ? model->GetShapes()->GetObject(before) : nullptr;
}

// An open line drawn click by click with the Line tool and ended with Enter; null when none came.
CFODrawShape* FbDrawLine(CQYRDrawView* view, CPoint from, CPoint to)
{
    CFODataModel* model = view->GetCurrentModel();
    const int before = model->GetShapeCount();
    view->SendMessage(WM_COMMAND, 32859, 0);
    FbClick(view, view->CanvasToClient(from));
    FbClick(view, view->CanvasToClient(to));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(view->GetClientWidget(), &enter);
    AfxPumpMessages();
    return model->GetShapeCount() == before + 1 ? model->GetShapes()->GetObject(before) : nullptr;
}

// The middle of a shape, in the view's client pixels.
CPoint FbMiddle(CQYRDrawView* view, CFODrawShape* shape)
{
    return view->CanvasToClient(shape->GetSnapRect().CenterPoint());
}

// Text typed into the zoom box over what it shows, and Enter when asked. The keys go to the box,
// the focus widget, as the keyboard's do.
void FbTypeZoom(QComboBox* zoom, const QString& text, bool bEnter)
{
    zoom->setFocus();
    zoom->lineEdit()->selectAll();
    for (const QChar c : text)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(zoom, &press);
    }
    if (bEnter)
    {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(zoom, &enter);
    }
    AfxPumpMessages();
}
} // namespace

TEST_F(CMainFrameTest, TheZoomBoxTakesATypedZoomAndAlwaysShowsTheZoomInForce)
{
    CMainFrame* f = MakeFrame();
    ASSERT_NE(f, nullptr);
    CQYRDrawView* view = FbOpenScreen(m_pTemplate);
    ASSERT_NE(view, nullptr);
    auto* zoom = qobject_cast<QComboBox*>(f->GetZoomBox()->GetWidget());
    ASSERT_TRUE(zoom && zoom->lineEdit());
    const int entries = zoom->count();

    // A percentage the list does not hold, typed and taken with Enter, zooms the view.
    FbTypeZoom(zoom, QStringLiteral("150"), true);
    EXPECT_DOUBLE_EQ(1.5, view->GetZoomScale());
    EXPECT_EQ(QStringLiteral("150"), zoom->currentText());
    EXPECT_EQ(entries, zoom->count()) << "what was typed does not join the list";

    // One the canvas cannot show, or no number, is refused: the box shows the zoom in force and the
    // status bar says why.
    for (const QString& bad :
         {QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("10000"), QStringLiteral("abc")})
    {
        SCOPED_TRACE(bad.toStdString());
        f->SetMessageText(L"");
        FbTypeZoom(zoom, bad, true);
        EXPECT_DOUBLE_EQ(1.5, view->GetZoomScale());
        EXPECT_EQ(QStringLiteral("150"), zoom->currentText());
        EXPECT_EQ(entries, zoom->count());
        EXPECT_EQ(CString(L"Zoom: please enter a whole number between 10 and 800."),
                  f->GetStatusBar().GetPaneText(0));
    }

    // Typed and left without Enter: nothing is taken and the box shows the zoom in force again.
    FbTypeZoom(zoom, QStringLiteral("300"), false);
    EXPECT_EQ(QStringLiteral("300"), zoom->currentText());
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(zoom, &out);
    AfxPumpMessages();
    EXPECT_DOUBLE_EQ(1.5, view->GetZoomScale());
    EXPECT_EQ(QStringLiteral("150"), zoom->currentText());

    // An entry of the list typed, or picked from it, zooms as the list says.
    FbTypeZoom(zoom, QStringLiteral("20"), true);
    EXPECT_DOUBLE_EQ(0.2, view->GetZoomScale());
    zoom->setCurrentIndex(7);
    emit zoom->activated(7);
    AfxPumpMessages();
    EXPECT_DOUBLE_EQ(4.0, view->GetZoomScale());
    EXPECT_EQ(QStringLiteral("400"), zoom->currentText());

    // The zoom commands show in the box too, and a second screen brings its own zoom with it.
    f->SendMessage(WM_COMMAND, ID_FOP_ZOOM_IN, 0);
    AfxPumpMessages();
    EXPECT_DOUBLE_EQ(5.0, view->GetZoomScale());
    EXPECT_EQ(QStringLiteral("500"), zoom->currentText());
    CQYRDrawView* other = FbOpenScreen(m_pTemplate);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(QStringLiteral("100"), zoom->currentText());
    FbTypeZoom(zoom, QStringLiteral("80"), true);
    EXPECT_DOUBLE_EQ(0.8, other->GetZoomScale());
    EXPECT_DOUBLE_EQ(5.0, view->GetZoomScale());
}

TEST_F(CMainFrameTest, TheLineWidthListNamesItsWidthsAndChecksTheShapesOwnEachOneUndoStep)
{
    CMainFrame* f = MakeFrame();
    ASSERT_NE(f, nullptr);
    CQYRDrawView* view = FbOpenScreen(m_pTemplate);
    ASSERT_NE(view, nullptr);
    CDocument* doc = view->GetDocument();
    CFODataModel* model = view->GetCurrentModel();
    CFODrawShape* shape = FbDraw(view, 32823, CPoint(40, 40), CPoint(160, 120));
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(1, view->GetSelectCount());
    ASSERT_EQ(1, shape->GetLineWidth());

    CFOPDropWell* well = f->GetToolBar(1)->GetWell(32794);
    ASSERT_NE(well, nullptr);
    auto* chooser = well->GetWidget()->findChild<QWidget*>(QStringLiteral("chooser"));
    ASSERT_NE(chooser, nullptr);
    const auto rows = [&]
    {
        QStringList names;
        for (QToolButton* b : chooser->findChildren<QToolButton*>())
            names << b->text();
        return names.join(QLatin1Char(','));
    };
    const auto checked = [&]
    {
        QStringList names;
        for (QToolButton* b : chooser->findChildren<QToolButton*>())
            if (b->isChecked())
                names << b->text();
        return names.join(QLatin1Char(','));
    };
    const auto row = [&](int width) -> QToolButton*
    {
        for (QToolButton* b : chooser->findChildren<QToolButton*>())
            if (b->text() == QStringLiteral("%1 px").arg(width))
                return b;
        return nullptr;
    };
    EXPECT_EQ(QStringLiteral("1 px,2 px,3 px,4 px,5 px,6 px,8 px,10 px"), rows());
    EXPECT_EQ(QStringLiteral("1 px"), checked()) << "the selected shape's width";

    // Each row sets its width as one step; Undo and Redo move the check with the shape.
    for (const int width : {8, 10, 3, 1, 6})
    {
        SCOPED_TRACE(width);
        QToolButton* button = row(width);
        ASSERT_NE(button, nullptr);
        const int before = shape->GetLineWidth();
        const int undo = model->GetUndoHistory()->GetUndoCount();
        button->click();
        AfxPumpMessages();
        EXPECT_EQ(width, shape->GetLineWidth());
        EXPECT_EQ(undo + 1, model->GetUndoHistory()->GetUndoCount());
        EXPECT_EQ(QStringLiteral("%1 px").arg(width), checked());
        view->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
        AfxPumpMessages();
        EXPECT_EQ(before, shape->GetLineWidth());
        EXPECT_EQ(QStringLiteral("%1 px").arg(before), checked()) << "the check follows Undo";
        view->SendMessage(WM_COMMAND, ID_EDIT_REDO, 0);
        AfxPumpMessages();
        EXPECT_EQ(width, shape->GetLineWidth());
        EXPECT_EQ(QStringLiteral("%1 px").arg(width), checked()) << "and Redo";
    }

    // Saved and opened again, the shape keeps its width and the list checks it.
    const CString name = shape->GetObjectName();
    const CString path = CString::FromUtf8(m_dir + "/widths.xdg");
    ASSERT_TRUE(doc->DoSave(path));
    doc->OnCloseDocument();
    AfxPumpMessages();
    CQYRDrawView* again = FbOpenScreen(m_pTemplate, &path);
    ASSERT_NE(again, nullptr);
    CFODrawShape* kept = again->GetCurrentModel()->FindCompWithName(name);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(6, kept->GetLineWidth());
    FbClick(again, FbMiddle(again, kept));
    ASSERT_EQ(1, again->GetSelectCount());
    EXPECT_EQ(QStringLiteral("6 px"), checked());
}

TEST_F(CMainFrameTest, ACommandThatChangesNothingRecordsNoStepAndLeavesTheScreenUnmodified)
{
    CMainFrame* f = MakeFrame();
    ASSERT_NE(f, nullptr);
    CQYRDrawView* view = FbOpenScreen(m_pTemplate);
    ASSERT_NE(view, nullptr);
    CDocument* doc = view->GetDocument();
    CFODataModel* model = view->GetCurrentModel();
    CFODrawShape* rect = FbDraw(view, 32823, CPoint(40, 40), CPoint(160, 120));
    CFODrawShape* line = FbDrawLine(view, CPoint(220, 60), CPoint(360, 140));
    ASSERT_TRUE(rect && line);
    ASSERT_TRUE(view->OnDrop(FO_COMP_SIMPLELABEL, view->CanvasToClient(CPoint(120, 260))));
    auto* label = dynamic_cast<CFOPSimpleLabelShape*>(model->GetShapes()->GetTail());
    ASSERT_NE(label, nullptr);
    rect->SetObjectName(L"Tank");
    label->SetObjectName(L"Level");
    const CString path = CString::FromUtf8(m_dir + "/nochange.xdg");
    ASSERT_TRUE(doc->DoSave(path));
    ASSERT_FALSE(doc->IsModified());

    int undo = model->GetUndoHistory()->GetUndoCount();
    const auto expectNoStep = [&](const char* what)
    {
        AfxPumpMessages();
        EXPECT_EQ(undo, model->GetUndoHistory()->GetUndoCount()) << what;
        EXPECT_FALSE(doc->IsModified()) << what;
    };
    const auto action = [&](UINT id)
    {
        m_app.OnIdle(0);
        QAction* a = AfxFindCommandAction(f->m_hWnd, id);
        EXPECT_NE(a, nullptr) << id;
        return a;
    };
    // A menu item or button chosen: its action triggered, the command it sends carried out.
    const auto choose = [&](UINT id)
    {
        QAction* a = action(id);
        ASSERT_TRUE(a && a->isEnabled()) << id;
        a->trigger();
        AfxPumpMessages();
    };
    const auto face = [&](UINT well)
    {
        m_app.OnIdle(0);
        return qobject_cast<QToolButton*>(f->GetToolBar(1)->GetWell(well)->GetWidget());
    };

    // Centre on a centred label: the button shows it, and pressing it again changes nothing.
    FbClick(view, FbMiddle(view, label));
    ASSERT_EQ(1, view->GetSelectCount());
    QAction* centre = action(32783);
    ASSERT_TRUE(centre && centre->isEnabled());
    EXPECT_TRUE(centre->isChecked());
    choose(32783);
    expectNoStep("Centre on a centred label");
    // Left is a change: one step, undone and redone with the buttons' checks.
    choose(32782);
    EXPECT_EQ(0, label->GetTextAlignment(FO_PROP_TEXT_HALIGN));
    EXPECT_EQ(undo + 1, model->GetUndoHistory()->GetUndoCount());
    EXPECT_TRUE(doc->IsModified());
    choose(ID_EDIT_UNDO);
    EXPECT_EQ(1, label->GetTextAlignment(FO_PROP_TEXT_HALIGN));
    EXPECT_TRUE(action(32783)->isChecked());
    choose(ID_EDIT_REDO);
    EXPECT_EQ(0, label->GetTextAlignment(FO_PROP_TEXT_HALIGN));
    EXPECT_TRUE(action(32782)->isChecked());
    ASSERT_TRUE(doc->DoSave(path));
    undo = model->GetUndoHistory()->GetUndoCount();

    // Each well's face shows the selected rectangle's value: pressed, it changes nothing.
    FbClick(view,
            view->CanvasToClient(CPoint(rect->GetSnapRect().left, rect->GetSnapRect().CenterPoint().y)));
    ASSERT_EQ(1, view->GetSelectCount());
    ASSERT_EQ(rect, view->GetSelectShapes().GetHead());
    for (const UINT well : {32788u, 32807u, 32794u, 32796u})
    {
        QToolButton* button = face(well);
        ASSERT_TRUE(button && button->isEnabled()) << well;
        button->click();
        expectNoStep(std::to_string(well).c_str());
    }
    // The rectangle has no fill: "None" in the fill list takes no step either.
    ASSERT_EQ(0, rect->GetBrushType());
    face(32809)->menu()->findChild<QToolButton*>(QStringLiteral("none"))->click();
    expectNoStep("no fill on a shape without one");
    // With nothing selected the fill well shows the canvas colour; pressed, it is the same colour.
    FbClick(view, view->CanvasToClient(CPoint(500, 400)));
    ASSERT_EQ(0, view->GetSelectCount());
    face(32809)->click();
    expectNoStep("the canvas colour it has");

    // A line draws no fill: the fill well is greyed for it; beside a rectangle, only the rectangle
    // is filled, in one step.
    FbClick(view, FbMiddle(view, line));
    ASSERT_EQ(1, view->GetSelectCount());
    ASSERT_EQ(line, view->GetSelectShapes().GetHead());
    EXPECT_FALSE(face(32809)->isEnabled());
    const COLORREF lineFill = line->GetBkColor();
    const int lineBrush = line->GetBrushType();
    FbClick(view, view->CanvasToClient(CPoint(rect->GetSnapRect().left, rect->GetSnapRect().CenterPoint().y)),
            Qt::ShiftModifier);
    ASSERT_EQ(2, view->GetSelectCount());
    EXPECT_TRUE(face(32809)->isEnabled());
    face(32809)->menu()->findChild<QToolButton*>(QStringLiteral("value%1").arg(RGB(255, 0, 0)))->click();
    AfxPumpMessages();
    EXPECT_EQ(undo + 1, model->GetUndoHistory()->GetUndoCount());
    EXPECT_EQ(RGB(255, 0, 0), rect->GetBkColor());
    EXPECT_EQ(1, rect->GetBrushType());
    EXPECT_EQ(lineFill, line->GetBkColor());
    EXPECT_EQ(lineBrush, line->GetBrushType());
    choose(ID_EDIT_UNDO);
    EXPECT_EQ(0, rect->GetBrushType());
    choose(ID_EDIT_REDO);
    EXPECT_EQ(1, rect->GetBrushType());
    ASSERT_TRUE(doc->DoSave(path));
    undo = model->GetUndoHistory()->GetUndoCount();

    // A click of the Scale Reference tool makes no shape and leaves the tool armed; a drag makes one.
    const int shapes = model->GetShapeCount();
    QAction* scale = action(30088);
    ASSERT_TRUE(scale && scale->isEnabled());
    choose(30088);
    FbClick(view, view->CanvasToClient(CPoint(500, 300)));
    EXPECT_EQ(shapes, model->GetShapeCount());
    expectNoStep("a click of the Scale Reference tool");
    EXPECT_TRUE(action(30088)->isChecked()) << "the tool is still armed";
    FbDrag(view, view->CanvasToClient(CPoint(450, 250)), view->CanvasToClient(CPoint(550, 330)));
    ASSERT_EQ(shapes + 1, model->GetShapeCount());
    CFODrawShape* made = model->GetShapes()->GetTail();
    EXPECT_GE(made->GetSnapRect().Width(), 90);
    EXPECT_EQ(undo + 1, model->GetUndoHistory()->GetUndoCount());
    choose(ID_EDIT_UNDO);
    EXPECT_EQ(shapes, model->GetShapeCount());
    choose(ID_EDIT_REDO);
    EXPECT_EQ(shapes + 1, model->GetShapeCount());
    const UINT madeType = made->GetType();
    const CRect madeRect = made->GetSnapRect();

    // What the steps made is what is saved.
    const CString rectName = rect->GetObjectName();
    const CString labelName = label->GetObjectName();
    ASSERT_TRUE(doc->DoSave(path));
    doc->OnCloseDocument();
    AfxPumpMessages();
    CQYRDrawView* again = FbOpenScreen(m_pTemplate, &path);
    ASSERT_NE(again, nullptr);
    CFODataModel* reopened = again->GetCurrentModel();
    // (a loaded screen also carries its demo shape)
    int scales = 0;
    for (CFODrawShape* shape : *reopened->GetShapes())
        scales += shape->GetType() == madeType && shape->GetSnapRect() == madeRect ? 1 : 0;
    EXPECT_EQ(1, scales) << "the dragged scale reference, and no other";
    CFODrawShape* keptRect = reopened->FindCompWithName(rectName);
    CFODrawShape* keptLabel = reopened->FindCompWithName(labelName);
    ASSERT_TRUE(keptRect && keptLabel);
    EXPECT_EQ(RGB(255, 0, 0), keptRect->GetBkColor());
    EXPECT_EQ(0, keptLabel->GetTextAlignment(FO_PROP_TEXT_HALIGN));
    EXPECT_FALSE(again->GetDocument()->IsModified());
}
