// Helpers of the editor application's tests: an install root of their own (bin/ with
// "methods.dat", User/ with a project of screens and a script), the desktop's data folder and the
// registry in temporary folders, the editor started on it in this process, and the message boxes
// answered through the modal hook.
#pragma once

#include "editor/ChildFrames.h"
#include "editor/DocTemplates.h"
#include "editor/DrawMainFrame.h"
#include "editor/MainFrame.h"
#include "editor/MyExtDataModel.h"
#include "editor/PlexdraftDoc.h"
#include "editor/PlexdraftView.h"
#include "editor/QYRDrawApp.h"
#include "editor/ToolBoxDefaults.h"
#include "figkit/FODrawShape.h"
#include "figkit/FOPToolBar.h"
#include "foundation/StdioFileEx.h"
#include "mfc/Menu.h"
#include "mfc/ModalHook.h"
#include "mfc/TreeCtrl.h"
#include "mfc/WinApp.h"
#include "mfc/Wnd.h"
#include "model/WorkSpaceObj.h"
#include "support/AppInProcess.h"
#include "support/PumpUntil.h"
#include "win32/Registry.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <cstdlib>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace edapp_test
{
inline CString ToCString(const QString& s)
{
    return CString(s.toStdWString().c_str());
}
inline QString ToQ(const CString& s)
{
    return QString::fromStdWString(s.GetString());
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// UTF-16 little-endian with its mark.
inline QByteArray Utf16(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text)
    {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// A temporary install root; the registry, the desktop's data folder and the runtime folder (named
// locks, the instance socket) are the test's own too, so an editor running elsewhere does not count.
struct InstallRoot
{
    QTemporaryDir dir;
    QString root;
    QString data;
    QString config;
    InstallRoot()
    {
        root = dir.path() + "/Quendrel";
        data = dir.path() + "/data";
        config = dir.path() + "/config";
        QDir().mkpath(root + "/bin");
        QDir().mkpath(root + "/User");
        QDir().mkpath(dir.path() + "/run");
        QFile::setPermissions(dir.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (dir.path() + "/run").toUtf8());
        qputenv("XDG_DATA_HOME", data.toUtf8());
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        RegStoreSetInMemory(false);
        RegStoreReload();
        QFile::copy(QStringLiteral(QYR_METHODS_DAT), root + "/bin/methods.dat");
    }
    ~InstallRoot()
    {
        qunsetenv("XDG_DATA_HOME");
        RegStoreReload();
    }
    QString Bin() const { return root + "/bin"; }
    QString MainDat() const { return root + "/bin/main.dat"; }
    QString ProjectFolder(const QString& name) const { return root + "/User/" + name; }
    QString ProjectFile(const QString& name) const { return ProjectFolder(name) + "/" + name + ".dcp"; }

    // A project User/<name>/ with its workspace, the screens (empty files until WriteScreen fills
    // them) and a "system.uscp".
    void AddProject(const QString& name, const QStringList& screens, const QString& script = {}) const
    {
        const QString folder = ProjectFolder(name);
        QDir().mkpath(folder + "/XdgFiles");
        QDir().mkpath(folder + "/ScriptFiles");
        CWorkSpaceObj ws;
        ws.m_strMainScreen = L"Main.xdg";
        ws.SaveDocument(ToCString(ProjectFile(name)));
        for (const QString& s : screens)
            WriteBytes(folder + "/XdgFiles/" + s, QByteArray());
        WriteBytes(folder + "/ScriptFiles/system.uscp",
                   Utf16(script.isEmpty() ? QStringLiteral("function main(strShapeKey1, shape)\r\n{\r\n}")
                                          : script));
    }
};

// Records every message box (its text) and answers with what answer gives (OK by default).
struct MessageLog
{
    std::vector<CString> texts;
    std::function<int(const AfxModalRequest&)> answer;
    AfxModalHookFn previous;
    MessageLog()
    {
        previous = AfxSetModalHook(
            [this](const AfxModalRequest& r)
            {
                if (r.kind == AfxModalKind::MessageBox)
                    texts.push_back(r.strText);
                if (answer)
                    return answer(r);
                return r.kind == AfxModalKind::MessageBox ? int(IDOK) : int(IDCANCEL);
            });
    }
    ~MessageLog() { AfxSetModalHook(previous); }
    bool Saw(const wchar_t* text) const
    {
        for (const CString& t : texts)
            if (t.Find(text) >= 0)
                return true;
        return false;
    }
};

// The editor set up as if it were the program in root/bin, with the raw arguments given; its
// documents close before its window.
template <class App = CQYRDrawApp> struct DrawAppT : CAppInProcess<App>
{
    DrawAppT(const InstallRoot& root, const std::vector<std::string>& arguments)
        : CAppInProcess<App>("QYRDraw", root.Bin(), arguments)
    {
    }
    CDrawMainFrame* Frame() const { return dynamic_cast<CDrawMainFrame*>(this->app.m_pMainWnd); }
    // The documents of a template, in order.
    static std::vector<CDocument*> Docs(CDocTemplate* pTemplate)
    {
        std::vector<CDocument*> docs;
        for (POSITION pos = pTemplate ? pTemplate->GetFirstDocPosition() : nullptr; pos;)
            docs.push_back(pTemplate->GetNextDoc(pos));
        return docs;
    }
    static CView* FirstView(CDocument* pDoc)
    {
        POSITION pos = pDoc ? pDoc->GetFirstViewPosition() : nullptr;
        return pos ? pDoc->GetNextView(pos) : nullptr;
    }
    ~DrawAppT()
    {
        if (this->started)
            this->app.CloseAllDocuments(TRUE);
    }
};
using DrawApp = DrawAppT<>;

// Writes a screen file of the given shapes (rectangles named by the editor's model, with
// key 1 "K<n>") through a screen document of the running editor.
inline bool WriteScreen(CQYRDrawApp& app, const QString& path, int nShapes)
{
    CDocument* doc = app.m_pScreenTemplate->OpenDocumentFile(nullptr, FALSE);
    auto* draw = dynamic_cast<CQYRDrawDoc*>(doc);
    if (!draw)
        return false;
    CMyExtDataModel* model = draw->GetModel();
    for (int i = 0; i < nShapes; ++i)
    {
        CRect rc(20 + (i % 50) * 30, 20 + (i / 50) * 30, 45 + (i % 50) * 30, 45 + (i / 50) * 30);
        CFOShapePtr<CFODrawShape> shape =
            CFOShapePtr<CFODrawShape>::Adopt(model->DoCreateShapeByType(FO_COMP_RECTANGLE, rc, L""));
        if (!shape)
            return false;
        CString key;
        key.Format(L"K%d", i + 1);
        shape->SetKeyId1(key);
        model->InsertShape(shape.Get());
    }
    const bool ok = doc->DoSave(ToCString(path));
    doc->OnCloseDocument();
    AfxPumpMessages();
    return ok;
}

// The editor on User/Plant with an empty screen Main.xdg and the installed toolbox pages, its
// window at the given size.
struct ToolBoxEditor
{
    InstallRoot root;
    std::unique_ptr<DrawApp> draw;
    ToolBoxEditor(int cx, int cy)
    {
        root.AddProject("Plant", {"Main.xdg"});
        EXPECT_TRUE(WriteDefaultToolBoxPages(ToCString(root.root + "/Shapes/")));
        {
            DrawApp maker(root, {});
            EXPECT_TRUE(maker.Start());
            EXPECT_TRUE(WriteScreen(maker.app, Screen(), 0));
        }
        draw = std::make_unique<DrawApp>(root,
                                         std::vector<std::string>{root.ProjectFile("Plant").toStdString()});
        EXPECT_TRUE(draw->Start());
        draw->Frame()->MoveWindow(0, 0, cx, cy);
        AfxPumpMessages();
    }
    QString Screen() const { return root.ProjectFolder("Plant") + "/XdgFiles/Main.xdg"; }
    CQYRDrawApp& App() { return draw->app; }
    // The view of Main.xdg opened in the editor, or null.
    CQYRDrawView* Open()
    {
        auto* doc = dynamic_cast<CQYRDrawDoc*>(App().OpenDocumentFile(ToCString(Screen())));
        AfxPumpMessages();
        return doc ? dynamic_cast<CQYRDrawView*>(DrawApp::FirstView(doc)) : nullptr;
    }
    void Command(UINT nID) { draw->Frame()->SendMessage(WM_COMMAND, nID, 0); }
};

// A menu text without its mnemonic and accelerator.
inline QString Plain(QString text)
{
    return text.remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
}

// A menu of the menu bar, opened as a person opens it (its items updated first), searched for the
// command; the path of menu texts to it.
inline QAction* FindInMenu(QMenu* menu, UINT nID, const QString& path, QString& found)
{
    Q_EMIT menu->aboutToShow();
    for (QAction* a : menu->actions())
    {
        if (a->menu())
        {
            if (QAction* sub = FindInMenu(a->menu(), nID, path + " > " + Plain(a->text()), found))
                return sub;
        }
        else if (!a->isSeparator() && a->data().toUInt() == nID)
        {
            found = path + " > " + Plain(a->text());
            return a;
        }
    }
    return nullptr;
}

inline QAction* FindOnMenuBar(CFrameWnd* frame, UINT nID, QString& found)
{
    auto* main = qobject_cast<QMainWindow*>(frame->GetWidget());
    for (QAction* top : main ? main->menuBar()->actions() : QList<QAction*>())
        if (top->menu())
            if (QAction* a = FindInMenu(top->menu(), nID, Plain(top->text()), found))
                return a;
    return nullptr;
}

// The button of a command on the main frame's toolbars, or null.
inline QToolButton* ToolButton(CMainFrame* frame, UINT nID)
{
    for (int i = 0; frame && i < 7; ++i)
        if (CFOPToolBar* bar = frame->GetToolBar(i); bar && bar->GetButtonAction(nID))
            if (auto* qbar = qobject_cast<QToolBar*>(bar->GetWidget()))
                return qobject_cast<QToolButton*>(qbar->widgetForAction(bar->GetButtonAction(nID)));
    return nullptr;
}

// Opens a menu of the frame's menu bar and chooses its item, when the menu shows it enabled; the
// text the item shows.
inline QString ChooseMenuItem(CFrameWnd* frame, const wchar_t* popup, UINT nID)
{
    CMenu* bar = frame->GetMenu();
    for (int i = 0; bar && i < int(bar->GetMenuItemCount()); ++i)
    {
        CString text;
        bar->GetMenuString(UINT(i), text, MF_BYPOSITION);
        if (text != popup || !bar->GetSubMenu(i))
            continue;
        QMenu shown;
        AfxFillPopupMenu(&shown, bar->GetSubMenu(i)->m_hMenu, frame->m_hWnd);
        for (QAction* action : shown.actions())
            if (action->data().toUInt() == nID && action->isEnabled())
            {
                const QString label = action->text();
                action->trigger();
                AfxPumpMessages();
                return label;
            }
    }
    return QString();
}

// A mouse event of the left button at a client point of a view's canvas.
inline void CanvasMouse(CView* view, QEvent::Type type, CPoint pt, Qt::MouseButtons buttons)
{
    QWidget* w = view->GetClientWidget();
    const QPointF local(pt.x, pt.y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A mouse event at a client point of a widget.
inline void SendMouse(QWidget* w, QEvent::Type type, CPoint pt, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    const QPointF local(pt.x, pt.y);
    QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A mouse event on a tree control at a client point of the control.
inline void TreeMouse(CTreeCtrl& tree, QEvent::Type type, CPoint pt, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    auto* view = qobject_cast<QAbstractItemView*>(tree.GetWidget());
    ASSERT_NE(view, nullptr);
    QWidget* vp = view->viewport();
    const QPoint p = QPoint(pt.x, pt.y) - vp->geometry().topLeft();
    QMouseEvent e(type, QPointF(p), QPointF(vp->mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
}

// The left button pressed at one client point of the canvas, moved in steps and released at another.
inline void CanvasDrag(CView* view, CPoint from, CPoint to)
{
    CanvasMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
        CanvasMouse(view, QEvent::MouseMove,
                    CPoint(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4),
                    Qt::LeftButton);
    CanvasMouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton);
}
} // namespace edapp_test
