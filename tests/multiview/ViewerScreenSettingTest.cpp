// The viewer runs what Screen Setting gave a screen in the editor (the editor application's test
// ScreenSettingRoad makes the project through the editor's windows): in the child that shows it, the
// start procedure as it opens, the timer procedure at the period set, the close procedure as the
// child closes.
#include "ViewerTestSupport.h"

#include "model/WorkSpaceObj.h"
#include "multiview/ChildFrm.h"
#include "opcsdk/servers/OpcStandIn.h"
#include "player/QYRViewView.h"
#include "support/TestProgramRun.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace viewer_test;

TEST(ViewerScreenSetting, TheScreensStartTimerAndCloseProceduresRunInItsChild)
{
    QTemporaryDir made;
    const QString project = made.path() + "/Plant";
    ASSERT_TRUE(RunTestWriting(
        QStringLiteral(QYR_EDAPP_TESTS),
        QStringLiteral("ScreenSettingRoad.TheTreeAndTheToolbarOpenScreenSettingWhoseProceduresAreSaved"),
        "QYR_SCREENSET_PROJECT", project));

    InstallRoot root;
    QDirIterator it(project, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString file = it.next();
        const QString target = root.root + "/User/Plant/" + QDir(project).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
    {
        // The project the viewer starts on.
        QFile mainDat(root.MainDat());
        ASSERT_TRUE(mainDat.open(QIODevice::WriteOnly | QIODevice::Truncate));
        mainDat.write("\xFF\xFE", 2);
        const std::u16string units = (root.root + "/User/Plant/Plant.dcp").toStdU16String();
        mainDat.write(reinterpret_cast<const char*>(units.data()), qint64(units.size() * 2));
    }
    OpcStandIn::Reset();
    ViewerApp viewer(root, {});
    ASSERT_TRUE(viewer.Start());
    CMainFrame* frame = MainFrame(viewer);
    ASSERT_NE(frame, nullptr);
    std::vector<CWnd*> children;
    frame->GetMDIChildren(children);
    ASSERT_EQ(children.size(), 1u);
    auto* child = dynamic_cast<CChildFrame*>(children.front());
    ASSERT_NE(child, nullptr);
    auto* view = dynamic_cast<CQYRViewView*>(child->GetSplitter().GetPane(0, 0));
    ASSERT_NE(view, nullptr);
    const auto global = [&](const wchar_t* name)
    {
        CParamObj* param = viewer.app.GetWorkSpace()->FindParamByName(name);
        return param ? param->GetValue().GetAsDouble() : -1.0;
    };

    EXPECT_EQ(global(L"#Started"), 1.0);
    EXPECT_EQ(view->GetTimerProcedure(), CString(L"OnTick"));
    // Five steps at 100 ms: not sooner than four periods, sooner than four periods of the default
    // 1000 ms could give them (a loaded machine may hold a step back, but never makes one early).
    const int first = view->GetTimerStep();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(PumpUntil([&] { return view->GetTimerStep() >= first + 5; }));
    EXPECT_GE(clock.elapsed(), 4 * 100 * 9 / 10);
    EXPECT_LT(clock.elapsed(), 4 * 1000 * 9 / 10);
    EXPECT_EQ(global(L"#Ticks"), double(view->GetTimerStep()));
    EXPECT_EQ(global(L"#Closed"), 0.0);

    // The child closes: its close procedure runs.
    child->SendMessage(WM_CLOSE, 0, 0);
    AfxPumpMessages();
    EXPECT_TRUE(PumpUntil([&] { return global(L"#Closed") == 1.0; }));
    OpcStandIn::Reset();
}
