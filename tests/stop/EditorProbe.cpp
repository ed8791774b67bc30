// QYRDraw as the stop-signal test starts it: the program's own start, with the driver that brings it
// to a moment, its project open: "idle", "real-dialog" (the About box is open), "real-question"
// (closing, it asks whether to save the changed project), "modified" (every screen of the project
// and its script are open and modified: kStopEditShapes shapes named "stop edit <n>" added to each
// screen, kStopEditLines lines "// stop edit <n>" to the end of the script), "hung-save" (modified as
// for "modified", and the third screen's save never returns, held inside the kernel as a save to a
// disk that hangs: it says "save hangs" once held), "held-start" (its start-up, its windows made, is
// held inside the kernel so, as by a write to a disk that hangs).
#include "StopProbe.h"

#include "StopEdits.h"

#include "editor/EditorApp.h"
#include "editor/MainFrame.h"
#include "editor/MyExtDataModel.h"
#include "editor/PlexdraftDoc.h"
#include "editor/QYRDrawApp.h"
#include "editor/SampleDoc.h"
#include "figkit/FODrawShape.h"
#include "figkit/FORectShape.h"
#include "mfc/Archive.h"
#include "mfc/DocTemplate.h"
#include "mfc/Messages.h"
#include "mfc/Terminate.h"
#include "mfc/WinApp.h"
#include "model/WorkSpaceObj.h"
#include "symbols/StopSignals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <string>

using namespace stop_probe;

// A shape whose storing never returns (its class is a stored one, so outside the local names).
class CHangingShape : public CFORectShape
{
    DECLARE_SERIAL(CHangingShape)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            while (true)
                HoldInKernel("save hangs");
        CFORectShape::Serialize(ar);
    }
};
IMPLEMENT_SERIAL(CHangingShape, CFORectShape, 0)

namespace
{
// Opens every screen of the project and its script and changes each, as the designer would have.
bool ModifyEveryDocument(IEditorApp* app)
{
    // The project's folder as the command line names it (the editor keeps it lower-cased).
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2)
        return false;
    const QString folder = QFileInfo(args[1]).absolutePath() + "/";
    const QStringList screens = QDir(folder + "XdgFiles").entryList({"*.xdg"}, QDir::Files, QDir::Name);
    if (screens.isEmpty())
        return false;
    for (const QString& name : screens)
    {
        const CString path((folder + "XdgFiles/" + name).toStdWString().c_str());
        auto* doc = dynamic_cast<CPlexdraftDoc*>(app->GetScreenTemplate()->OpenDocumentFile(path, TRUE));
        if (!doc)
            return false;
        CMyExtDataModel* model = doc->GetModel();
        for (int i = 0; i < kStopEditShapes; ++i)
        {
            CRect rc(10 + i % 40 * 20, 10 + i / 40 * 20, 28 + i % 40 * 20, 28 + i / 40 * 20);
            CFODrawShape* shape = model->DoCreateShapeByType(601, rc, CString());
            if (!shape)
                return false;
            model->InsertShape(shape);
            shape->Release();
            shape->SetObjectName(CString(StopEditName(i).c_str()));
        }
        if (Moment() == "hung-save" && name == screens.value(2))
        {
            CRect rc(10, 600, 40, 630);
            auto* hanging = new CHangingShape;
            hanging->Create(rc);
            model->InsertShape(hanging);
        }
        doc->SetModifiedFlag(TRUE);
    }
    const CString script((folder + "ScriptFiles/system.uscp").toStdWString().c_str());
    auto* doc = dynamic_cast<CSampleDoc*>(app->GetScriptTemplate()->OpenDocumentFile(script, TRUE));
    if (!doc)
        return false;
    CSampleTextBuffer& text = doc->GetTextBuffer();
    std::wstring lines;
    for (int i = 0; i < kStopEditLines; ++i)
        lines += L"\r\n" + StopEditLine(i);
    const int last = text.GetLineCount() - 1;
    int endLine = 0, endChar = 0;
    if (!text.InsertText(nullptr, last, text.GetLineLength(last), lines, endLine, endChar))
        return false;
    doc->SetModifiedFlag(TRUE);
    return true;
}

bool Step(const QByteArray& moment)
{
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    IEditorApp* app = GetEditorApp();
    if (!frame || !frame->IsWindowVisible() || !app || !app->IsProjectOpen())
        return false;
    // The designer's edits come once the editor has started: its start-up holds nothing to save.
    const bool modify = moment == "modified" || moment == "hung-save";
    if (modify && AfxIsStartingUp())
        return false;
    if (modify && !ModifyEveryDocument(app))
    {
        Say("modifying failed");
        return true;
    }
    if (moment.startsWith("real-"))
    {
        // The window's own loop holds the command: it comes from a timer of its own.
        static bool asked = false;
        if (!asked)
        {
            asked = true;
            if (moment == "real-question")
                app->GetWorkSpace()->SetModified(TRUE);
            const UINT message = moment == "real-question" ? WM_CLOSE : WM_COMMAND;
            const WPARAM command = moment == "real-question" ? 0 : ID_APP_ABOUT;
            QTimer::singleShot(0, [frame, message, command] { frame->SendMessage(message, command, 0); });
        }
        if (!QApplication::activeModalWidget())
            return false;
    }
    Say("moment " + moment.toStdString());
    return true;
}
} // namespace

namespace
{
class CProbeDrawApp : public CQYRDrawApp
{
public:
    BOOL InitInstance() override
    {
        const BOOL started = CQYRDrawApp::InitInstance();
        if (Moment() == "held-start" && AfxIsStartingUp())
            HoldInKernel("moment held-start");
        return started;
    }
};
} // namespace

int main(int argc, char** argv)
{
    return RunProbe<CProbeDrawApp>(argc, argv, "QYRDraw", &Step);
}
