// A pipe bent at two corners, saved with its points, runs in the player: the same points, its walls
// along every leg and its flow stepping.
#include "PlayerTestSupport.h"
#include "RunningDemo.h"

#include "model/MyNewPipeShape.h"
#include "model/ShapeAnimation.h"
#include "player/ExtDataModel.h"
#include "player/QYRViewView.h"
#include "player/RunCanvas.h"
#include "support/PumpUntil.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

using namespace player_test;

TEST(PlayerPipe, ABentPipeRunsWithItsSavedPointsWallsAlongEveryLegAndItsFlow)
{
    const std::vector<CPoint> bent = {{60, 80}, {300, 80}, {300, 260}, {520, 260}};
    RunningDemo run(
        [&](const InstallRoot& root)
        {
            CExtDataModel model;
            model.SetCanvasSize(CSize(640, 400));
            CRect rc(60, 80, 520, 80);
            CFODrawShape* shape = model.DoCreateShapeByType(697, rc, CString());
            ASSERT_NE(shape, nullptr);
            auto* pipe = dynamic_cast<CMyNewPipeShape*>(shape);
            ASSERT_NE(pipe, nullptr);
            pipe->Create(bent.data(), int(bent.size()));
            pipe->SetPipeLineWidth(10);
            pipe->SetLineColor(RGB(0, 0, 160));
            pipe->PutPropBoolValue(XVK_PROP_ANIMATION, TRUE);
            model.InsertShape(shape);
            shape->Release();
            EXPECT_TRUE(model.SaveDocument(ToCString(root.root + "/Demo/demo/XdgFiles/Bent.xdg")));
        });
    ASSERT_NE(run.view, nullptr);
    ASSERT_TRUE(run.view->SwitchScreen(L"Bent.xdg"));
    // It wanders on its own timer and could lie over a leg.
    TakeOffMakersMark(run.Model());
    CMyNewPipeShape* pipe = nullptr;
    for (CFODrawShape* shape : *run.Model()->GetShapes())
        if (auto* p = dynamic_cast<CMyNewPipeShape*>(shape))
            pipe = p;
    ASSERT_NE(pipe, nullptr);
    std::vector<CPoint> loaded;
    for (int i = 0; i < pipe->GetPointCount(); ++i)
        loaded.push_back(pipe->OwnToCanvas(pipe->GetPoint(i)));
    EXPECT_EQ(bent, loaded);

    // The flow steps by itself.
    const int frame = pipe->GetFlowFrame();
    EXPECT_TRUE(PumpUntil([&] { return pipe->GetFlowFrame() != frame; }, 10000));

    // The walls in the line colour on both sides of each leg, however it turns.
    QWidget* canvas = run.view->GetCanvas()->GetClientWidget();
    canvas->window()->resize(900, 700);
    canvas->window()->show();
    AfxPumpMessages();
    const QImage shot = canvas->grab().toImage();
    shot.save(QStringLiteral(QYR_SHOT_DIR "/bent-pipe-run.png"));
    for (size_t i = 0; i + 1 < bent.size(); ++i)
    {
        const CPoint mid((bent[i].x + bent[i + 1].x) / 2, (bent[i].y + bent[i + 1].y) / 2);
        const CPoint client = run.view->GetCanvas()->CanvasToClient(mid);
        const bool across = bent[i].y == bent[i + 1].y;
        // Either side of the centre line, out to past the wall.
        for (int side : {-1, 1})
        {
            int blue = 0;
            for (int d = 4; d <= 16; ++d)
            {
                const int off = side * d;
                const QColor c =
                    shot.pixelColor(client.x + (across ? 0 : off), client.y + (across ? off : 0));
                blue += c.blue() > 120 && c.red() < 80 && c.green() < 80;
            }
            EXPECT_GE(blue, 1) << "leg " << i << " side " << side;
        }
    }
}
