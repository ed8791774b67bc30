// Nothing an engineer made is lost through the editor's real frame: every change marks its
// document and its title, every close asks, a project switch or close stops at a save that does
// not happen, the canvas takes its edit keys after a toolbar box had them, and an SVG import
// places and undoes only its own shapes.
#include "EditorAppSupport.h"

#include "editor/MainFrame.h"
#include "editor/ParamManager.h"
#include "editor/SampleDoc.h"
#include "editor/SampleView.h"
#include "figkit/FOAction.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FODataModel.h"
#include "figkit/FOPToolBar.h"
#include "figkit/FOPropEditDlgs.h"
#include "figkit/FORectShape.h"
#include "foundation/MyDrawWnd.h"
#include "mfc/ComboBoxCtl.h"
#include "mfc/CommandActions.h"
#include "mfc/ListCtrl.h"
#include "mfc/Menu.h"
#include "mfc/PageSetupDlg.h"
#include "model/ParamObj.h"
#include "support/LeftClick.h"
#include "support/ModalHook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

#include <sys/resource.h>

#include <csignal>

using namespace edapp_test;

namespace
{
// Sent to the frame as the command of the "Window > Close" case below and reused wherever a test
// closes the active child window; SendMessage delivers it the way a chosen menu item reaches the
// frame.
constexpr UINT kWindowClose = 32847;

// Builds one mouse event at the client point pt of the view's client widget and delivers it at
// once with sendEvent. The global position comes from mapToGlobal, so handlers that read either
// position agree.
void Mouse(CView* view, QEvent::Type type, CPoint pt, Qt::MouseButtons buttons)
{
    QWidget* w = view->GetClientWidget();
    const QPointF local(pt.x, pt.y);
    // A move names no changed button, but the caller's buttons still say Left is held, so a run of
    // moves reads as a drag; presses and releases name Left as the button that changed.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Press at from, four moves that end on to, then the release; intermediate moves let handlers that
// react to motion see a real drag. Example: from (100,50) to (140,50) gives moves at x 110, 120,
// 130 and 140, with y staying at 50.
void Drag(CView* view, CPoint from, CPoint to)
{
    Mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Multiplying before dividing keeps the integer steps from rounding to nothing on short drags,
    // and at i == 4 the point is exactly to.
    for (int i = 1; i <= 4; ++i)
        Mouse(view, QEvent::MouseMove,
              CPoint(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4), Qt::LeftButton);
    // The release carries NoButton in buttons because no button is held once it is up.
    Mouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// A key pressed and released where the keyboard is.
void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    // The key goes to whichever widget has focus, so the caller must give focus first. A failed
    // ASSERT here returns only from this helper; the calling test goes on and reports the failure.
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
    // Pumping afterwards lets work the key posted, such as a command or a title update, finish
    // before the caller checks its results.
    AfxPumpMessages();
}

CString TitleOf(CWnd* pWnd)
{
    CString text;
    pWnd->GetWindowText(text);
    return text;
}

// The editor on User/Plant (its Main.xdg of three shapes and a script) beside User/Other.
struct Editor
{
    InstallRoot root;
    std::unique_ptr<DrawApp> draw;
    // nShapes sets how many shapes the written Main.xdg holds: the default gives the three the
    // tests select and move, 200 makes a file well past the 256-byte size limit of the full-disk
    // case, and 0 leaves only what a test inserts.
    explicit Editor(int nShapes = 3)
    {
        root.AddProject("Plant", {"Main.xdg"});
        root.AddProject("Other", {"Main.xdg"});
        {
            // A first editor with no file argument writes the screen; it lives only inside this
            // block, so it is gone before the editor under test starts on Plant's project file.
            DrawApp maker(root, {});
            EXPECT_TRUE(maker.Start());
            EXPECT_TRUE(WriteScreen(maker.app, Screen(), nShapes));
        }
        draw = std::make_unique<DrawApp>(root,
                                         std::vector<std::string>{root.ProjectFile("Plant").toStdString()});
        EXPECT_TRUE(draw->Start());
        // A fixed, shown and active frame means the client points computed from shape rectangles
        // fall inside a real widget and key events find a focus widget.
        Frame()->MoveWindow(0, 0, 1200, 800);
        Frame()->ShowWindow(SW_SHOW);
        Frame()->GetWidget()->activateWindow();
        AfxPumpMessages();
    }
    QString Screen() const { return root.ProjectFolder("Plant") + "/XdgFiles/Main.xdg"; }
    QString Script() const { return root.ProjectFolder("Plant") + "/ScriptFiles/system.uscp"; }
    CQYRDrawApp& App() { return draw->app; }
    CDrawMainFrame* Frame() { return draw->Frame(); }
    CQYRDrawDoc* OpenScreen()
    {
        // Null when opening fails or the document is not a screen document, because dynamic_cast
        // of a null or foreign pointer gives null.
        auto* doc = dynamic_cast<CQYRDrawDoc*>(App().OpenDocumentFile(ToCString(Screen())));
        AfxPumpMessages();
        return doc;
    }
    // The project's script opened, its view; null when it did not open.
    CSampleView* OpenScript()
    {
        CDocument* doc = App().OpenDocumentFile(ToCString(Script()));
        AfxPumpMessages();
        return doc ? dynamic_cast<CSampleView*>(DrawApp::FirstView(doc)) : nullptr;
    }
    static CQYRDrawView* ViewOf(CDocument* doc)
    {
        // Null when the document has no first view or it is not a canvas view.
        return dynamic_cast<CQYRDrawView*>(DrawApp::FirstView(doc));
    }
    bool IsOpen(CDocument* doc)
    {
        // Only pointers are compared, never dereferenced, so callers may ask about a document that
        // closing has already destroyed.
        const std::vector<CDocument*> all = DrawApp::Docs(App().m_pScreenTemplate);
        const std::vector<CDocument*> scripts = DrawApp::Docs(App().m_pScriptTemplate);
        return std::find(all.begin(), all.end(), doc) != all.end() ||
               std::find(scripts.begin(), scripts.end(), doc) != scripts.end();
    }
    // Drags the first shape of the screen 40 pixels right by the mouse; its new rectangle.
    static CRect MoveFirstShape(CQYRDrawView* view)
    {
        // The shape's centre is in canvas coordinates and is converted to client coordinates for
        // the mouse; the rectangle returned is read after the drop and pump, in canvas
        // coordinates, so later checks compare against the model's own value.
        CFODrawShape* shape = view->GetCurrentModel()->GetShapes()->GetObject(0);
        const CPoint at = view->CanvasToClient(shape->GetSnapRect().CenterPoint());
        Drag(view, at, at + CPoint(40, 0));
        AfxPumpMessages();
        return shape->GetSnapRect();
    }
};
} // namespace

TEST(EditorEdits, ACanvasChangeMarksTheScreenAndItsTitleAndEveryWayOfClosingItAsks)
{
    Editor ed;
    // Each way a screen can be closed; the edit must survive Cancel and be saved by Yes.
    struct Case
    {
        const char* name;
        UINT nCommand;
    };
    // Both commands close the active child window; each iteration opens the screen again, so the
    // two cases start from the same unmodified file.
    for (const Case& c : {Case{"Window > Close", kWindowClose}, Case{"File > Close", ID_FILE_CLOSE}})
    {
        SCOPED_TRACE(c.name);
        CQYRDrawDoc* doc = ed.OpenScreen();
        ASSERT_NE(doc, nullptr);
        CQYRDrawView* view = Editor::ViewOf(doc);
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(doc->IsModified());
        CFrameWnd* child = view->GetParentFrame();
        // Before any edit the child's title carries no '*'; after the drag it must be the document
        // title plus " *", so the mark comes from the modified flag alone.
        EXPECT_EQ(TitleOf(child).Find(L'*'), -1);

        const CRect moved = Editor::MoveFirstShape(view);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(TitleOf(child), doc->GetTitle() + L" *");

        MessageLog log;
        // Every box is cancelled, so the close must stop and leave the document open with its
        // move.
        log.answer = [](const AfxModalRequest&) { return int(IDCANCEL); };
        ed.Frame()->SendMessage(WM_COMMAND, c.nCommand, 0);
        AfxPumpMessages();
        // Exactly one box: the prompt to save, whose text names the screen.
        ASSERT_EQ(log.texts.size(), 1u);
        EXPECT_GE(log.texts[0].Find(L"Main"), 0);
        ASSERT_TRUE(ed.IsOpen(doc));
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(view->GetCurrentModel()->GetShapes()->GetObject(0)->GetSnapRect(), moved);

        // Yes saves the move, and the screen goes.
        log.answer = [](const AfxModalRequest& r)
        { return r.kind == AfxModalKind::MessageBox ? int(IDYES) : 0; };
        const QByteArray before = ReadBytes(ed.Screen());
        ed.Frame()->SendMessage(WM_COMMAND, c.nCommand, 0);
        AfxPumpMessages();
        EXPECT_FALSE(ed.IsOpen(doc));
        // The file's bytes change, and reopening reads the moved rectangle back, so the save wrote
        // the edit rather than just clearing the flag.
        EXPECT_NE(ReadBytes(ed.Screen()), before);
        CQYRDrawDoc* again = ed.OpenScreen();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetModel()->GetShapes()->GetObject(0)->GetSnapRect(), moved);
        EXPECT_FALSE(again->IsModified());
        // The reopened, unmodified screen is closed so the next case starts with no screen open.
        again->OnCloseDocument();
        AfxPumpMessages();
    }

    // No closes the changed screen unsaved; the editor's title no longer names it.
    CQYRDrawDoc* doc = ed.OpenScreen();
    ASSERT_NE(doc, nullptr);
    const CString name = doc->GetTitle();
    Editor::MoveFirstShape(Editor::ViewOf(doc));
    // While the changed screen is active, the main frame's title includes its name with the " *"
    // mark as well.
    EXPECT_GE(TitleOf(ed.Frame()).Find(name + L" *"), 0);
    const QByteArray before = ReadBytes(ed.Screen());
    MessageLog log;
    // No to the save prompt: the screen closes, its file keeps its bytes, and the main title drops
    // both the name and any '*'.
    log.answer = [](const AfxModalRequest& r) { return r.kind == AfxModalKind::MessageBox ? int(IDNO) : 0; };
    ed.Frame()->SendMessage(WM_COMMAND, kWindowClose, 0);
    AfxPumpMessages();
    EXPECT_FALSE(ed.IsOpen(doc));
    EXPECT_EQ(ReadBytes(ed.Screen()), before);
    // On failure the frame title is printed, so the leftover text shows in the test log.
    EXPECT_EQ(TitleOf(ed.Frame()).Find(name), -1) << TitleOf(ed.Frame()).ToUtf8();
    EXPECT_EQ(TitleOf(ed.Frame()).Find(L'*'), -1) << TitleOf(ed.Frame()).ToUtf8();
}

// The Standard toolbar's buttons of the active screen follow it at every idle update, as the
// running editor has them: greyed before a screen is open (the first update finds none), usable as
// the screen's state allows, greyed again once it closes; Save clicked after a move writes the file.
// The frame's title names the screen while it is open, and not after.
TEST(EditorEdits, TheStandardToolbarFollowsTheActiveScreenAndItsSaveButtonSaves)
{
    Editor ed;
    MessageLog log;
    // ids and names run in parallel; expect walks want by position, so each list passed to it
    // holds at most these six entries in this order.
    const UINT ids[] = {ID_FILE_SAVE, ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE};
    const char* names[] = {"Save", "Undo", "Redo", "Cut", "Copy", "Paste"};
    auto button = [&](UINT nID)
    {
        // A missing button is recorded as a failure but returns null, and expect then skips that
        // entry instead of crashing.
        QToolButton* b = ToolButton(ed.Frame(), nID);
        EXPECT_NE(b, nullptr) << nID;
        return b;
    };
    // The left part of a button: Undo and Redo have their history arrow on the right.
    auto click = [&](UINT nID)
    {
        QToolButton* b = button(nID);
        // x = 7 lands on the left part of the button, away from the arrow on the right of Undo and
        // Redo.
        LeftClick(b, QPointF(7, b->height() / 2.0));
        AfxPumpMessages();
    };
    // Expected states in the order of ids; -1 is not checked (the clipboard is shared).
    auto expect = [&](const char* stage, std::initializer_list<int> want)
    {
        SCOPED_TRACE(stage);
        // OnIdle(0) runs the update pass that sets every toolbar button's enabled state, as the
        // idle loop of the running editor does.
        ed.App().OnIdle(0);
        size_t i = 0;
        for (int w : want)
        {
            if (QToolButton* b = button(ids[i]); b && w >= 0)
            {
                EXPECT_EQ(b->isEnabled(), w == 1) << names[i];
            }
            ++i;
        }
    };

    // Before any screen is open all six are greyed.
    expect("no screen", {0, 0, 0, 0, 0, 0});
    CQYRDrawDoc* doc = ed.OpenScreen();
    ASSERT_NE(doc, nullptr);
    CQYRDrawView* view = Editor::ViewOf(doc);
    ASSERT_NE(view, nullptr);
    // With nothing selected Cut and Copy are greyed; Save is usable even for an unmodified screen.
    view->ClearSelection();
    expect("opened", {1, 0, 0, 0, 0, -1});
    EXPECT_NE(TitleOf(ed.Frame()).Find(doc->GetTitle()), -1);

    const CRect moved = Editor::MoveFirstShape(view);
    ASSERT_TRUE(doc->IsModified());
    // The drag leaves the shape selected and one undo step, so Undo, Cut and Copy turn usable
    // while Redo stays greyed.
    expect("moved", {1, 1, 0, 1, 1, -1});
    const QByteArray before = ReadBytes(ed.Screen());
    click(ID_FILE_SAVE);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(ReadBytes(ed.Screen()), before);
    // A save over the screen's own file shows no box at all.
    EXPECT_TRUE(log.texts.empty());

    click(ID_EDIT_COPY);
    // Copy makes Paste usable for the first time in this test; before it the clipboard state was
    // left unchecked.
    expect("copied", {1, 1, 0, 1, 1, 1});
    click(ID_EDIT_UNDO);
    EXPECT_NE(view->GetCurrentModel()->GetShapes()->GetObject(0)->GetSnapRect(), moved);
    // One undo empties the undo history and moves the shape off the moved rectangle, so Undo greys
    // and Redo turns usable; redo puts the rectangle back exactly.
    expect("undone", {1, 0, 1, -1, -1, 1});
    click(ID_EDIT_REDO);
    EXPECT_EQ(view->GetCurrentModel()->GetShapes()->GetObject(0)->GetSnapRect(), moved);
    expect("redone", {1, 1, 0, -1, -1, 1});

    // No to the save prompt closes without writing; afterwards every button is greyed as before
    // the screen opened.
    log.answer = [](const AfxModalRequest& r) { return r.kind == AfxModalKind::MessageBox ? int(IDNO) : 0; };
    ed.Frame()->SendMessage(WM_COMMAND, kWindowClose, 0);
    AfxPumpMessages();
    ASSERT_FALSE(ed.IsOpen(doc));
    expect("closed", {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(TitleOf(ed.Frame()).Find(L"Main"), -1) << "the frame's title names no closed screen";
}

TEST(EditorEdits, TheScreensStoredSettingsMarkItModified)
{
    Editor ed;
    CQYRDrawDoc* doc = ed.OpenScreen();
    ASSERT_NE(doc, nullptr);
    CQYRDrawView* view = Editor::ViewOf(doc);
    ASSERT_NE(view, nullptr);
    view->ClearSelection();
    struct Case
    {
        const char* name;
        std::function<void()> change;
    };
    // Each case changes one setting that is stored with the screen; the loop clears the modified
    // flag first, so only the change itself can set it again.
    const Case cases[] = {
        // (from another colour: white again on white changes nothing)
        {"canvas colour",
         [&]
         {
             // The background is first set to another colour and the flag cleared, so the fill
             // command below really changes the colour, which the check after the loop reads back
             // as 0xFFFFFF.
             view->GetCurrentModel()->PutPropValue(FO_PROP_MODEL_BKCOLOR, FO_VALUE::MakeColor(0x123456));
             doc->SetModifiedFlag(FALSE);
             view->OnFillColor(3);
         }},
        {"page border", [&] { ed.Frame()->SendMessage(WM_COMMAND, 32827, 0); }},
        {"snap to grid", [&] { ed.Frame()->SendMessage(WM_COMMAND, ID_FOP_SNAP_GRID, 0); }},
        {"rulers", [&] { ed.Frame()->SendMessage(WM_COMMAND, 32771, 0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        doc->SetModifiedFlag(FALSE);
        c.change();
        AfxPumpMessages();
        EXPECT_TRUE(doc->IsModified());
    }
    // The canvas colour is one undo step.
    doc->SetModifiedFlag(FALSE);
    view->GetCurrentModel()->PutPropValue(FO_PROP_MODEL_BKCOLOR, FO_VALUE::MakeColor(0x123456));
    // Setting the property directly makes no undo step: the single undo below returns to 0x123456,
    // the value from just before the fill command.
    view->OnFillColor(3);
    FO_VALUE colour;
    ASSERT_TRUE(view->GetCurrentModel()->GetPropValue(colour, FO_PROP_MODEL_BKCOLOR));
    EXPECT_EQ(colour.m_crValue, COLORREF(0xFFFFFF));
    ed.Frame()->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    ASSERT_TRUE(view->GetCurrentModel()->GetPropValue(colour, FO_PROP_MODEL_BKCOLOR));
    EXPECT_EQ(colour.m_crValue, COLORREF(0x123456));
    doc->SetModifiedFlag(FALSE);
    doc->OnCloseDocument();
}

TEST(EditorEdits, AProjectSwitchOrCloseStopsAtASaveThatDoesNotHappen)
{
    Editor ed;
    // A new screen with a shape, never saved: its Save As box is cancelled.
    ed.Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    AfxPumpMessages();
    // ID_FILE_NEW made the only screen document, which has never had a file.
    const std::vector<CDocument*> docs = DrawApp::Docs(ed.App().m_pScreenTemplate);
    ASSERT_EQ(docs.size(), 1u);
    auto* doc = dynamic_cast<CQYRDrawDoc*>(docs.front());
    ASSERT_NE(doc, nullptr);
    CFODataModel* model = doc->GetModel();
    CRect rc(10, 10, 60, 60);
    // The rectangle goes in through an add action run by the model's Do, so it counts as an edit
    // and marks the document modified.
    CFOShapePtr<CFODrawShape> shape =
        CFOShapePtr<CFODrawShape>::Adopt(model->DoCreateShapeByType(FO_COMP_RECTANGLE, rc, L""));
    auto* add = new CFOAddRemoveAction(model, L"Add", TRUE);
    add->AddShape(shape.Get());
    ASSERT_TRUE(model->Do(add, TRUE));
    ASSERT_TRUE(doc->IsModified());

    MessageLog log; // file dialogs are cancelled
    int fileDialogs = 0;
    // Yes to every "save changes?" box and Cancel to every file dialog: with no file yet, saving
    // asks for a name, and cancelling that must stop whatever started the save.
    log.answer = [&](const AfxModalRequest& r)
    {
        fileDialogs += r.kind == AfxModalKind::FileDialog;
        return r.kind == AfxModalKind::MessageBox ? int(IDYES) : int(IDCANCEL);
    };
    struct Case
    {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"open another project", [&] { ed.App().OpenDocumentFile(ToCString(ed.root.ProjectFile("Other"))); }},
        {"Close Project", [&] { ed.Frame()->SendMessage(WM_COMMAND, 32852, 0); }},
        {"close the editor", [&] { ed.Frame()->SendMessage(WM_CLOSE, 0, 0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fileDialogs = 0;
        c.run();
        AfxPumpMessages();
        // Each case reaches exactly one Save As box; the shape, the modified flag, the frame and
        // the loaded project all survive.
        EXPECT_EQ(fileDialogs, 1);
        ASSERT_NE(ed.Frame(), nullptr);
        EXPECT_TRUE(ed.IsOpen(doc));
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(model->GetShapeCount(), 1);
        EXPECT_TRUE(ed.App().IsProjectLoaded());
        // The project title is compared in its lower-case form "plant", not as the folder was
        // named.
        EXPECT_EQ(ed.App().GetProjectTitle(), CString(L"plant"));
    }
    // A project file that cannot be written keeps the project too, with one message.
    doc->SetModifiedFlag(FALSE);
    // Only the workspace is left needing a save now, so the project file is the one thing written
    // on a switch.
    ed.App().GetWorkSpace()->SetModified(TRUE);
    const QString projectFile = ed.root.ProjectFile("Plant");
    // The project file is replaced by a folder of the same name holding a subfolder, so writing
    // that path as a file fails.
    ASSERT_TRUE(QFile::remove(projectFile));
    ASSERT_TRUE(QDir().mkpath(projectFile + "/in-the-way"));
    log.texts.clear();
    // OpenProject returns FALSE, shows one message, and keeps the current project and its open
    // screen.
    EXPECT_FALSE(ed.App().OpenProject(ToCString(ed.root.ProjectFile("Other")), TRUE));
    EXPECT_EQ(log.texts.size(), 1u);
    EXPECT_TRUE(ed.IsOpen(doc));
    EXPECT_EQ(ed.App().GetProjectTitle(), CString(L"plant"));
    // Removing the folder tree cleans up the path the test blocked.
    QDir(projectFile).removeRecursively();
}

TEST(EditorEdits, ASaveThatFailsSaysSoOnceAndKeepsTheScreenModifiedAndItsFileWhole)
{
    // 200 shapes make the screen file larger than the 256-byte limit of the full-disk case, so
    // that write cannot fit.
    Editor ed(200);
    CQYRDrawDoc* doc = ed.OpenScreen();
    ASSERT_NE(doc, nullptr);
    CQYRDrawView* view = Editor::ViewOf(doc);
    const QString folder = ed.root.ProjectFolder("Plant") + "/XdgFiles";
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> restore;
        bool bAsksForAName;
    };
    rlimit oldLimit{};
    // The process's file size limit is saved before any case changes it, so restore can put the
    // exact values back.
    getrlimit(RLIMIT_FSIZE, &oldLimit);
    const Case cases[] = {
        // Read-only: the framework asks for another name; cancelling it saves nothing.
        {"read-only file", [&] { QFile::setPermissions(ed.Screen(), QFile::ReadOwner | QFile::ReadGroup); },
         [&] { QFile::setPermissions(ed.Screen(), QFile::ReadOwner | QFile::WriteOwner); }, true},
        // The disk fills up while the screen is written.
        {"full disk",
         [&]
         {
             // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending
             // the test process.
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = oldLimit;
             // The soft limit is cut to 256 bytes for any file the process writes, so the
             // 200-shape screen cannot be written whole.
             small.rlim_cur = 256;
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] { setrlimit(RLIMIT_FSIZE, &oldLimit); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case moves the shape again; after the first case the screen is still modified,
        // since that save did not happen.
        Editor::MoveFirstShape(view);
        ASSERT_TRUE(doc->IsModified());
        const QByteArray before = ReadBytes(ed.Screen());
        MessageLog log;
        int fileDialogs = 0;
        log.answer = [&](const AfxModalRequest& r)
        {
            fileDialogs += r.kind == AfxModalKind::FileDialog;
            // Message boxes get OK and file dialogs are cancelled, so a Save As box offered for
            // the read-only file saves nothing.
            return r.kind == AfxModalKind::MessageBox ? int(IDOK) : int(IDCANCEL);
        };
        c.arrange();
        ed.Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
        AfxPumpMessages();
        // restore runs right after the save and before any check, so permissions and the size
        // limit are back even when an expectation fails.
        c.restore();
        // A read-only file brings one file dialog and no message; a failed write brings one
        // message and no dialog.
        EXPECT_EQ(fileDialogs, c.bAsksForAName ? 1 : 0);
        EXPECT_EQ(log.texts.size(), c.bAsksForAName ? 0u : 1u);
        EXPECT_TRUE(ed.IsOpen(doc));
        EXPECT_TRUE(doc->IsModified());
        // The file keeps its old bytes and the folder holds only Main.xdg, so a failed save leaves
        // neither a partial file nor any extra file beside it.
        EXPECT_EQ(ReadBytes(ed.Screen()), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"Main.xdg"});
    }
    doc->SetModifiedFlag(FALSE);
}

TEST(EditorEdits, TheScriptSavesByItsMenuAndCtrlSAndAsksWhenClosedModified)
{
    Editor ed;
    CSampleView* view = ed.OpenScript();
    ASSERT_NE(view, nullptr);
    CSampleDoc* doc = view->GetDocument();
    CFrameWnd* child = view->GetParentFrame();
    // Its own menu: File with Close, Save and Save As, and the Edit menu of the script view.
    CMenu* menu = ed.Frame()->GetMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<UINT> fileIds, editIds;
    // Only the top-level entries titled "&File" and "&Edit" are read; items of any other menu are
    // skipped.
    for (int i = 0; i < int(menu->GetMenuItemCount()); ++i)
    {
        CString text;
        menu->GetMenuString(UINT(i), text, MF_BYPOSITION);
        CMenu* sub = menu->GetSubMenu(i);
        std::vector<UINT>* ids = text == L"&File" ? &fileIds : (text == L"&Edit" ? &editIds : nullptr);
        for (int k = 0; ids && sub && k < int(sub->GetMenuItemCount()); ++k)
            ids->push_back(sub->GetMenuItemID(k));
    }
    // The three File ids only have to be present somewhere in the File menu.
    for (UINT id : {57602u, 57603u, 57604u})
        EXPECT_NE(std::find(fileIds.begin(), fileIds.end(), id), fileIds.end()) << id;
    const std::vector<UINT> edit = {57643, 57644, 0, 57635, 57634, 57637, 57642, 0, 37000};
    // The Edit menu is compared whole, so its order and its zero entries must match exactly.
    EXPECT_EQ(editIds, edit);

    view->SetFocus();
    AfxPumpMessages();
    // A plain x typed into the focused script view marks it modified and adds " *" to its child
    // title.
    Key(Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(TitleOf(child), doc->GetTitle() + L" *");

    MessageLog log;
    // Cancelling the one save prompt keeps the script open and modified.
    log.answer = [](const AfxModalRequest&) { return int(IDCANCEL); };
    ed.Frame()->SendMessage(WM_COMMAND, kWindowClose, 0);
    AfxPumpMessages();
    ASSERT_EQ(log.texts.size(), 1u);
    ASSERT_TRUE(ed.IsOpen(doc));
    EXPECT_TRUE(doc->IsModified());

    // Ctrl+S saves without any box, clears the flag and removes the '*' from the title.
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(TitleOf(child), doc->GetTitle());
    const QByteArray saved = ReadBytes(ed.Script());
    // The check expects the typed x followed by a zero byte in the saved file, not the letter
    // alone.
    EXPECT_TRUE(saved.contains(QByteArray("x\0", 2)));
    // Unmodified, it closes without a word.
    log.texts.clear();
    ed.Frame()->SendMessage(WM_COMMAND, kWindowClose, 0);
    AfxPumpMessages();
    EXPECT_TRUE(log.texts.empty());
    EXPECT_FALSE(ed.IsOpen(doc));
}

TEST(EditorEdits, TheScriptPrintsAndSetsItsPageFromItsFileMenuAndCtrlP)
{
    Editor ed;
    CSampleView* view = ed.OpenScript();
    ASSERT_NE(view, nullptr);
    CSampleDoc* doc = view->GetDocument();
    view->SetFocus();
    AfxPumpMessages();
    // Ctrl+Home puts the caret at the very start before the line is typed.
    Key(Qt::Key_Home, Qt::ControlModifier);
    for (const QChar c : QStringLiteral("// Pumpe läuft"))
        Key(0, Qt::NoModifier, QString(c));
    // Return ends the typed line; the script is now modified and stays so through printing.
    Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));

    // Without a printer the pages go to a PDF file, whose name the save box asks; the page setup
    // box is given a wider left margin.
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath("system.pdf");
    std::vector<AfxModalKind> asked;
    // A save-file dialog is given the PDF path; the page setup box gets a left margin of 2500 and
    // OK; every other box is cancelled.
    CModalHookScope hook(
        [&](const AfxModalRequest& r)
        {
            asked.push_back(r.kind);
            if (r.kind == AfxModalKind::FileDialog && !r.bOpenFileDialog)
            {
                r.paths.assign(1, CString(pdf.toStdWString()));
                return IDOK;
            }
            if (r.kind == AfxModalKind::PageSetupDialog && r.pPageSetup)
            {
                r.pPageSetup->rtMargin.left = 2500;
                return IDOK;
            }
            return IDCANCEL;
        });
    const auto printed = [&]
    {
        QFile file(pdf);
        // The file counts as printed only if it opens and starts with the PDF signature; it is
        // removed either way, so a later check cannot pass on an earlier print.
        const bool ok = file.open(QIODevice::ReadOnly) && file.readAll().startsWith("%PDF");
        file.remove();
        return ok;
    };
    // ChooseMenuItem returns the chosen item's text, so the labels, including the shortcut shown
    // beside Print, are checked as well.
    EXPECT_EQ(ChooseMenuItem(ed.Frame(), L"&File", ID_FILE_PRINT), QStringLiteral("&Print...\tCtrl+P"));
    EXPECT_TRUE(printed());
    EXPECT_EQ(ChooseMenuItem(ed.Frame(), L"&File", ID_FILE_PAGE_SETUP), QStringLiteral("Page Set&up..."));
    // The margin chosen in the page setup box is kept in the application's profile under
    // ScriptEdit\PageSetup.
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"ScriptEdit\\PageSetup", L"LeftMargin", 0), 2500u);
    EXPECT_EQ(ChooseMenuItem(ed.Frame(), L"&File", ID_FILE_PRINT_PREVIEW), QStringLiteral("Print Pre&view"));
    // The key the menu names prints from the script as well.
    ed.Frame()->GetWidget()->activateWindow();
    view->SetFocus();
    AfxPumpMessages();
    Key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(printed());
    // Page setup must have been asked at least once across the menu choices and the key.
    EXPECT_NE(std::find(asked.begin(), asked.end(), AfxModalKind::PageSetupDialog), asked.end());
    // Printing leaves the edited script as it was: modified, its text unchanged.
    EXPECT_TRUE(doc->IsModified());
}

TEST(EditorEdits, TheCanvasTakesItsEditKeysBackAfterAFontWasChosen)
{
    Editor ed;
    CQYRDrawDoc* doc = ed.OpenScreen();
    ASSERT_NE(doc, nullptr);
    CQYRDrawView* view = Editor::ViewOf(doc);
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    const int n = model->GetShapeCount();
    ASSERT_GE(n, 3);
    CFODrawShape* first = model->GetShapes()->GetObject(0);
    // Clicking the centre of the first shape selects only it and gives the canvas the keyboard.
    const CPoint at = view->CanvasToClient(first->GetSnapRect().CenterPoint());
    Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
    AfxPumpMessages();
    EXPECT_EQ(CWnd::GetFocus(), view);
    ASSERT_EQ(view->GetSelectShapes().GetCount(), 1);

    // A font chosen in the font box by its keys; the canvas has the keyboard again.
    auto* main = dynamic_cast<CMainFrame*>(ed.Frame());
    ASSERT_NE(main, nullptr);
    CComboBox* box = main->GetFontNameBox();
    ASSERT_NE(box, nullptr);
    auto* combo = qobject_cast<QComboBox*>(box->GetWidget());
    ASSERT_NE(combo, nullptr);
    ASSERT_GE(combo->count(), 2);
    // The font box takes focus, and the checks confirm the canvas lost it.
    combo->setFocus();
    AfxPumpMessages();
    EXPECT_NE(CWnd::GetFocus(), view);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The key goes straight to the combo; moving to the next face sets that face on the selected
    // shape and hands focus back to the canvas.
    QApplication::sendEvent(combo, &down);
    AfxPumpMessages();
    EXPECT_EQ(first->GetFaceName(), CString(combo->currentText().toStdWString().c_str()));
    EXPECT_EQ(CWnd::GetFocus(), view);

    // Copy, paste, undo, redo, select all and delete by their keys.
    struct Step
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        int nShapes;
    };
    // Each step gives the shape count expected after its key: paste adds the copied shape, select
    // all picks every shape, delete removes all of them, and the final undo brings all n + 1 back
    // in one step.
    const Step steps[] = {
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, n},     {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, n + 1},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, n},     {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, n + 1},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, n + 1}, {"Delete", Qt::Key_Delete, Qt::NoModifier, 0},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, n + 1},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        Key(s.key, s.mods);
        EXPECT_EQ(model->GetShapeCount(), s.nShapes);
        if (s.key == Qt::Key_A)
        {
            // After Ctrl+A every shape, the pasted one included, is selected.
            EXPECT_EQ(view->GetSelectShapes().GetCount(), n + 1);
        }
    }
    doc->SetModifiedFlag(FALSE);
}

TEST(EditorEdits, EveryKeyTheScreensFileMenuNamesRunsItsCommand)
{
    Editor ed;
    CQYRDrawDoc* doc = ed.OpenScreen();
    // view is null when the screen did not open, so the single ASSERT covers both.
    CQYRDrawView* view = doc ? Editor::ViewOf(doc) : nullptr;
    ASSERT_NE(view, nullptr);

    // The keys the File menu names beside its items, as a person reads them there.
    std::vector<QChar> named;
    CMenu* bar = ed.Frame()->GetMenu();
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < int(bar->GetMenuItemCount()); ++i)
    {
        CString text;
        bar->GetMenuString(UINT(i), text, MF_BYPOSITION);
        if (text != L"&File" || !bar->GetSubMenu(i))
            continue;
        CMenu* file = bar->GetSubMenu(i);
        for (int j = 0; j < int(file->GetMenuItemCount()); ++j)
        {
            file->GetMenuString(UINT(j), text, MF_BYPOSITION);
            const int at = text.Find(L"\tCtrl+");
            // Only shortcuts with exactly one character after "Ctrl+" count. Example:
            // "&Save\tCtrl+S" has the tab at 5 and length 12 = 5 + 7, so text[11] gives S; a
            // longer shortcut such as Ctrl+Shift+S fails the length test.
            if (at >= 0 && text.GetLength() == at + 7)
                named.push_back(QChar(text[at + 6]));
        }
    }
    // Sorting makes the comparison ignore the menu's order.
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<QChar>{'N', 'O', 'P', 'S'}));

    // Each key does what its item does: a new screen, the open box, the print box, a save.
    const size_t screens = DrawApp::Docs(ed.App().m_pScreenTemplate).size();
    // The boxes asked for, cancelled: "open", "print", or "save <extension>".
    std::vector<std::string> asked;
    // Every box is recorded and cancelled, so nothing is opened, printed or saved under a new
    // name.
    CModalHookScope hook(
        [&](const AfxModalRequest& r)
        {
            if (r.kind == AfxModalKind::PrintDialog)
                asked.push_back("print");
            else if (r.kind == AfxModalKind::FileDialog)
                asked.push_back(r.bOpenFileDialog ? "open" : "save " + r.strDefExt.ToUtf8());
            else
                asked.push_back("other");
            return IDCANCEL;
        });
    // Between the keys the person clicks back into the canvas, as a closed box leaves no focus here.
    const auto press = [&](int key)
    {
        ed.Frame()->GetWidget()->activateWindow();
        view->SetFocus();
        AfxPumpMessages();
        Key(key, Qt::ControlModifier);
    };
    // The screen is forced modified so the check after Ctrl+S shows the save ran; it has a file,
    // so no box appears.
    doc->SetModifiedFlag(TRUE);
    press(Qt::Key_S);
    EXPECT_FALSE(doc->IsModified());
    press(Qt::Key_O);
    press(Qt::Key_P);
    // Without a printer the print goes to a PDF file, whose name the save box asks.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "open");
    EXPECT_TRUE(asked[1] == "print" || asked[1] == "save pdf") << asked[1];
    press(Qt::Key_N);
    // Ctrl+N adds one screen document to the template's list.
    EXPECT_EQ(DrawApp::Docs(ed.App().m_pScreenTemplate).size(), screens + 1);
}

TEST(EditorEdits, TheFontBoxShowsTheFaceTheClickedShapeIsDrawnWith)
{
    Editor ed;
    MessageLog log;
    CQYRDrawDoc* doc = ed.OpenScreen();
    ASSERT_NE(doc, nullptr);
    CQYRDrawView* view = Editor::ViewOf(doc);
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    ASSERT_GE(model->GetShapeCount(), 3);
    auto* main = dynamic_cast<CMainFrame*>(ed.Frame());
    ASSERT_NE(main, nullptr);
    CComboBox* box = main->GetFontNameBox();
    ASSERT_NE(box, nullptr);
    auto* combo = qobject_cast<QComboBox*>(box->GetWidget());
    ASSERT_NE(combo, nullptr);
    // The face a shape with no face name is drawn with must itself be in the box's list.
    const QString drawnWith = ToQ(CFOPropEditDlg::DefaultFaceName());
    ASSERT_NE(combo->findText(drawnWith), -1);
    // A listed face that is not the default one.
    QString other;
    // The chosen face is neither a prefix of the default face nor begins with it, case ignored, so
    // a match by prefix cannot mistake one for the other.
    for (int i = 0; i < combo->count() && other.isEmpty(); ++i)
        if (!combo->itemText(i).startsWith(drawnWith, Qt::CaseInsensitive) &&
            !drawnWith.startsWith(combo->itemText(i), Qt::CaseInsensitive))
            other = combo->itemText(i);
    ASSERT_FALSE(other.isEmpty());

    const struct
    {
        const char* what;
        CString face;
        QString shown;
    } rows[] = {
        {"a listed face", ToCString(other), other},
        {"no face name: the default face it is drawn with", CString(), drawnWith},
        {"a face the list lacks", L"No Such Face", QStringLiteral("No Such Face")},
    };
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(rows[i].what);
        CFODrawShape* shape = model->GetShapes()->GetObject(int(i));
        shape->SetFaceName(rows[i].face);
        // Nothing selected first, so that no handle of the last shape lies over this one.
        view->ClearSelection();
        const CPoint at = view->CanvasToClient(shape->GetSnapRect().CenterPoint());
        Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
        AfxPumpMessages();
        // The click must select exactly this shape, so the box's text comes from it and not from a
        // shape selected earlier.
        ASSERT_EQ(view->GetFirstSelectShape(), shape);
        EXPECT_EQ(combo->currentText(), rows[i].shown);
    }
    doc->SetModifiedFlag(FALSE);
}

TEST(EditorEdits, AnSvgImportLeavesTheScreensShapesInPlaceAndOneUndoTakesItOut)
{
    Editor ed;
    CQYRDrawDoc* doc = ed.OpenScreen();
    ASSERT_NE(doc, nullptr);
    CQYRDrawView* view = Editor::ViewOf(doc);
    CFODataModel* model = view->GetCurrentModel();
    std::vector<CRect> before;
    // The canvas rectangles of every shape before the import, by position, for comparison
    // afterwards.
    for (CFODrawShape* shape : *model->GetShapes())
        before.push_back(shape->GetSnapRect());
    const QString svg = ed.root.dir.path() + "/two.svg";
    WriteBytes(svg, "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
                    "<rect x='10' y='10' width='50' height='30' fill='red'/>"
                    "<ellipse cx='120' cy='50' rx='30' ry='20' fill='blue'/></svg>");
    MessageLog log;
    // The file dialog gets the SVG path appended to its paths; any other box is answered OK.
    log.answer = [&](const AfxModalRequest& r)
    {
        if (r.kind != AfxModalKind::FileDialog)
            return int(IDOK);
        r.paths.push_back(ToCString(svg));
        return int(IDOK);
    };
    ed.Frame()->SendMessage(WM_COMMAND, 32811, 0);
    AfxPumpMessages();
    // At least the rectangle and the ellipse come in, so at least two shapes are added.
    const int imported = model->GetShapeCount() - int(before.size());
    ASSERT_GE(imported, 2);
    // Each old shape is still at its index with the same rectangle, so the import neither moved
    // old shapes nor put new ones in front of them.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(model->GetShapes()->GetObject(int(i))->GetSnapRect(), before[i]) << i;
    EXPECT_TRUE(doc->IsModified());

    // One undo takes out every imported shape, and one redo brings back the same number.
    ed.Frame()->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    EXPECT_EQ(model->GetShapeCount(), int(before.size()));
    ed.Frame()->SendMessage(WM_COMMAND, ID_EDIT_REDO, 0);
    EXPECT_EQ(model->GetShapeCount(), int(before.size()) + imported);
    doc->SetModifiedFlag(FALSE);
}

TEST(EditorEdits, AParameterRemovedThenCancelledStaysAndMainDatIsReadWithoutWriteAccess)
{
    Editor ed;
    CWorkSpaceObj* ws = ed.App().GetWorkSpace();
    // The parameter is added and the workspace flag cleared, so only the parameter manager can set
    // it again.
    ws->AddParam(new CParamObj(L"@speed", FO_VALUE::MakeInt(1), PARAM_KIND_RUNTIME));
    ws->SetModified(FALSE);
    const int count = ws->GetParamObjects().GetCount();
    // Cancel runs first, so @speed still exists when the OK round removes it.
    for (int answer : {IDCANCEL, IDOK})
    {
        SCOPED_TRACE(answer);
        CModalHookScope hook(
            [answer](const AfxModalRequest& r) -> int
            {
                // A confirmation box gets Yes; any box that is not the parameter manager is
                // cancelled.
                if (r.kind == AfxModalKind::MessageBox)
                    return IDYES;
                if (r.kind != AfxModalKind::Dialog || !r.pDialog)
                    return IDCANCEL;
                auto* dlg = dynamic_cast<CParamManager*>(r.pDialog);
                if (!dlg)
                    return IDCANCEL;
                // Under filter 1 the list must hold only the row the click removes, since it is
                // empty right after.
                dlg->SetFilter(1);
                dlg->FillList();
                dlg->m_List.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
                dlg->SendMessage(WM_COMMAND, MAKEWPARAM(1042, BN_CLICKED), 0);
                EXPECT_EQ(dlg->m_List.GetItemCount(), 0);
                return answer;
            });
        ed.Frame()->SendMessage(WM_COMMAND, 32854, 0);
        AfxPumpMessages();
        // Cancel keeps the parameter, the count and the clean flag; OK removes exactly one
        // parameter and marks the workspace modified.
        const bool kept = answer == IDCANCEL;
        EXPECT_EQ(ws->FindParamByName(L"@speed") != nullptr, kept);
        EXPECT_EQ(ws->GetParamObjects().GetCount(), kept ? count : count - 1);
        EXPECT_EQ(bool(ws->IsModified()), !kept);
    }

    // "main.dat" is replaced whole, and a read-only one still names the project.
    ed.App().WriteLastProject();
    // Only main.dat matches main.dat*, so writing it leaves no second file beside it.
    EXPECT_EQ(QDir(ed.root.Bin()).entryList({"main.dat*"}, QDir::Files), QStringList{"main.dat"});
    QFile::setPermissions(ed.root.MainDat(), QFile::ReadOwner | QFile::ReadGroup);
    // The file is read-only when read; both sides are lower-cased in place by MakeLower, so the
    // match ignores case.
    CString last = CQYRDrawApp::ReadLastLine(ToCString(ed.root.MainDat()), FALSE);
    EXPECT_EQ(last.MakeLower(), ToCString(ed.root.ProjectFile("Plant")).MakeLower());
}

TEST(EditorEdits, SavingAfterATestRunWritesTheDesignedLookNotTheRunTimeOne)
{
    // With no shapes written, the composite inserted below is the only shape on the screen.
    Editor ed(0);
    CQYRDrawDoc* doc = ed.OpenScreen();
    ASSERT_NE(doc, nullptr);
    CQYRDrawView* view = Editor::ViewOf(doc);
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();

    // A composite of A and B, white, whose states paint A and hide or paint B; its value ranges
    // choose the state.
    auto* comp = new CFOCompositeShape;
    comp->SetKeyId1(L"Comp");
    for (const wchar_t* key : {L"A", L"B"})
    {
        auto* rect = new CFORectShape;
        // A spans x 100 to 160 and B 200 to 260 at the same height, so the two never overlap.
        CRect rc(key[0] == L'A' ? 100 : 200, 100, key[0] == L'A' ? 160 : 260, 160);
        rect->Create(rc);
        rect->SetKeyId1(key);
        rect->SetBkColor(RGB(255, 255, 255));
        rect->SetBrushType(1);
        comp->AddShape(rect);
    }
    comp->SetStateString(L"STATE_0$C_C,A,FF0000#H_H,B@STATE_1$C_C,A,00FF00");
    comp->SetValueChangeScript(L"0,0$L_S,STATE_0@1,1$L_S,STATE_1#C_C,B,0000FF");
    model->InsertShape(comp);
    CFODrawShape* a = comp->FindShapeWithKey1(L"A");
    CFODrawShape* b = comp->FindShapeWithKey1(L"B");
    // The designed state and range texts are kept so the file read back after the run can be
    // compared with them.
    const CString designedStates = comp->GetStateString();
    CString designedRanges;
    comp->GetValueChangeScript(designedRanges);

    // The test run from the standard toolbar.
    ed.App().OnIdle(0);
    QAction* run = AfxFindCommandAction(ed.Frame()->m_hWnd, 32813);
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->isEnabled());
    run->trigger();
    AfxPumpMessages();
    // Triggering starts the test run: a preview window exists and the model leaves design mode.
    ASSERT_NE(view->m_pPreviewWnd, nullptr);
    ASSERT_FALSE(model->IsDesignMode());

    // Values tried from the Edit menu's Value Change Test; the test run shows their looks.
    struct Step
    {
        const wchar_t* value;
        COLORREF a;
        BOOL bVisible;
        COLORREF b;
    };
    // Value 0 paints A red and hides B, leaving B white; value 1 paints A green and shows B
    // painted blue.
    const Step steps[] = {
        {L"0", RGB(255, 0, 0), FALSE, RGB(255, 255, 255)},
        {L"1", RGB(0, 255, 0), TRUE, RGB(0, 0, 255)},
    };
    for (const Step& s : steps)
    {
        MessageLog log;
        int dialogs = 0;
        log.answer = [&](const AfxModalRequest& r)
        {
            // Only the value test dialog is filled in: Comp is picked in its key list, the step's
            // value typed, and OK returned; any other box just gets OK.
            if (r.kind != AfxModalKind::Dialog || !r.pDialog)
                return int(IDOK);
            ++dialogs;
            auto* keys = static_cast<CComboBox*>(r.pDialog->GetDlgItem(1121));
            keys->SetCurSel(keys->FindStringExact(-1, L"Comp"));
            r.pDialog->SetDlgItemText(1129, s.value);
            return int(IDOK);
        };
        EXPECT_EQ(ChooseMenuItem(ed.Frame(), L"&Edit", 32858), QStringLiteral("&Value Change Test..."));
        EXPECT_EQ(dialogs, 1) << s.value;
        // The look shows with no box before it: neither the raw range text nor an empty one.
        EXPECT_TRUE(log.texts.empty()) << s.value;
        EXPECT_EQ(a->GetBkColor(), s.a) << s.value;
        EXPECT_EQ(b->IsVisible(), s.bVisible) << s.value;
        EXPECT_EQ(b->GetBkColor(), s.b) << s.value;
        // The run window is grabbed and the pixel at A's centre checked, so the new colour is
        // drawn and not only stored; the mask drops the alpha byte.
        const QImage shown = view->m_pPreviewWnd->GetClientWidget()->grab().toImage();
        const CPoint at = view->m_pPreviewWnd->CanvasToClient(a->GetSnapRect().CenterPoint());
        EXPECT_EQ(shown.pixel(at.x, at.y) & 0xFFFFFF,
                  QColor(GetRValue(s.a), GetGValue(s.a), GetBValue(s.a)).rgb() & 0xFFFFFF)
            << s.value;
    }

    // Escape ends the run; the screen looks as designed again.
    QWidget* runWidget = view->m_pPreviewWnd->GetClientWidget();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape sent to the run window ends the run: the model is back in design mode, A white and B
    // visible.
    QApplication::sendEvent(runWidget, &escape);
    AfxPumpMessages();
    ASSERT_TRUE(model->IsDesignMode());
    EXPECT_EQ(a->GetBkColor(), RGB(255, 255, 255));
    EXPECT_TRUE(b->IsVisible());

    // File > Save, and the screen read back: the designed look, the texts as they were.
    view->GetParentFrame()->ActivateFrame();
    EXPECT_FALSE(ChooseMenuItem(ed.Frame(), L"&File", ID_FILE_SAVE).isEmpty());
    EXPECT_FALSE(doc->IsModified());
    doc->OnCloseDocument();
    AfxPumpMessages();
    CQYRDrawDoc* again = ed.OpenScreen();
    ASSERT_NE(again, nullptr);
    // The screen is closed and read back from its file, so the checks see what the save wrote.
    auto* read = dynamic_cast<CFOCompositeShape*>(again->GetModel()->FindShapeWithKey1(L"Comp"));
    ASSERT_NE(read, nullptr);
    // The read composite has an empty state type and the designed state and range texts, and both
    // shapes have the designed look.
    EXPECT_EQ(read->GetStateType(), CString());
    EXPECT_EQ(read->GetStateString(), designedStates);
    CString ranges;
    read->GetValueChangeScript(ranges);
    EXPECT_EQ(ranges, designedRanges);
    EXPECT_EQ(read->FindShapeWithKey1(L"A")->GetBkColor(), RGB(255, 255, 255));
    EXPECT_TRUE(read->FindShapeWithKey1(L"B")->IsVisible());
    EXPECT_EQ(read->FindShapeWithKey1(L"B")->GetBkColor(), RGB(255, 255, 255));
}

TEST(EditorEdits, TheListToolPutsItsListWhereTheMouseClicksAndOneCtrlZTakesItOut)
{
    Editor ed;
    CQYRDrawDoc* doc = ed.OpenScreen();
    ASSERT_NE(doc, nullptr);
    CQYRDrawView* view = Editor::ViewOf(doc);
    CFODataModel* model = view->GetCurrentModel();
    const int shapes = model->GetShapeCount();
    auto* main = dynamic_cast<CMainFrame*>(ed.Frame());
    ASSERT_NE(main, nullptr);
    // The List button of the frame's toolbars, pressed as a person does.
    QToolButton* list = nullptr;
    // Toolbars 0 to 6 are searched for one carrying the button action; its button widget is taken
    // from the Qt toolbar.
    for (int i = 0; i < 7 && !list; ++i)
        if (CFOPToolBar* bar = main->GetToolBar(i); bar && bar->GetButtonAction(30087))
            if (auto* qbar = qobject_cast<QToolBar*>(bar->GetWidget()))
                list = qobject_cast<QToolButton*>(qbar->widgetForAction(bar->GetButtonAction(30087)));
    ASSERT_NE(list, nullptr);
    LeftClick(list);
    AfxPumpMessages();
    // Clicking the button adds nothing yet; the view only enters list-placing mode.
    EXPECT_EQ(model->GetShapeCount(), shapes) << "the list waits for its place";
    EXPECT_TRUE(view->IsPlacingList());

    // The click point is given in canvas coordinates and converted to client ones, so the placed
    // shape's top left must equal (420, 310).
    const CPoint at = view->CanvasToClient(CPoint(420, 310));
    Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
    AfxPumpMessages();
    ASSERT_EQ(model->GetShapeCount(), shapes + 1);
    // The new shape is the list's last, of the type value 627 the test expects, and placing mode
    // has ended.
    CFODrawShape* placed = model->GetShapes()->GetTail();
    EXPECT_EQ(placed->GetType(), 627u);
    EXPECT_EQ(placed->GetSnapRect().TopLeft(), CPoint(420, 310));
    EXPECT_FALSE(view->IsPlacingList());

    view->SetFocus();
    AfxPumpMessages();
    // With the canvas focused, one Ctrl+Z removes the placed shape and Ctrl+Y restores it.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model->GetShapeCount(), shapes);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(model->GetShapeCount(), shapes + 1);
    doc->SetModifiedFlag(FALSE);
}
