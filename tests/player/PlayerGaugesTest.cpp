// Gauges as the editor draws them and as the player shows them with a value.
#include "RunningDemo.h"

#include "figkit/FOPCanvasCore.h"
#include "model/ExtMeterShape.h"
#include "model/XVKDataModel.h"

#include <QDir>
#include <QImage>
#include <QWidget>

using namespace player_test;

namespace
{
// What a canvas window shows of a shape.
template <class Canvas> QImage LookOf(Canvas* canvas, CFODrawShape* shape)
{
    const QImage image = canvas->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const CRect r = canvas->CanvasToClient(shape->GetMaxRect(), FALSE);
    return image.copy(r.left, r.top, r.Width(), r.Height());
}

// The share of pixels that differ clearly (more than an antialiased edge).
double Differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 60 || std::abs(qGreen(p) - qGreen(q)) > 60 ||
                std::abs(qBlue(p) - qBlue(q)) > 60)
                ++differ;
        }
    return double(differ) / (a.width() * a.height());
}

// The maker's mark that a loaded screen carries lands anywhere on the page, over a meter too.
void HideMakersMark(CFODataModel* model)
{
    for (CFODrawShape* shape : *model->GetShapes())
        if (shape->GetType() == 698)
            shape->SetVisible(FALSE);
}

CFODrawShape* Named(CFODataModel* model, const wchar_t* name)
{
    for (CFODrawShape* shape : *model->GetShapes())
        if (shape->GetObjectName() == name)
            return shape;
    return nullptr;
}
} // namespace

// A dial meter bound to a variable that holds 50 looks in the player as the editor draws it with
// that value: the same scale at its ends and the needle at the same place. A new meter's scale is -5 to 5;
// one the engineer gave a range has that range in both.
TEST(PlayerGauges, TheDialMeterShowsTheScaleTheEditorDraws)
{
    struct Case
    {
        const wchar_t* name;
        CRect rc;
        double min, max;
    } const cases[] = {
        {L"NewMeter", CRect(40, 40, 240, 240), -5.0, 5.0},
        {L"RangedMeter", CRect(340, 40, 540, 240), 0.0, 100.0},
    };
    QString screen;
    RunningDemo demo(
        [&](const InstallRoot& root)
        {
            screen = root.root + "/Demo/demo/XdgFiles/Dials.xdg";
            CXVKDataModel model;
            for (const Case& c : cases)
            {
                CRect rc = c.rc;
                CFODrawShape* shape = model.DoCreateShapeByType(607, rc, CString());
                ASSERT_NE(shape, nullptr);
                model.InsertShape(shape);
                shape->Release();
                shape->SetObjectName(c.name);
                shape->SetKeyId3(L"#Setpoint");
                if (c.min != -5.0)
                {
                    // As the value dialog of the editor gives it.
                    shape->SetMinValue(c.min);
                    shape->SetMaxValue(c.max);
                }
            }
            ASSERT_TRUE(model.SaveDocument(ToCString(screen)));
        });
    ASSERT_NE(demo.view, nullptr);

    // The screen as the editor opens and draws it, on a design canvas.
    CXVKDataModel editor;
    ASSERT_TRUE(editor.OpenDocument(ToCString(screen)));
    CFOPDrawWnd canvas;
    ASSERT_TRUE(canvas.CreateCanvas(nullptr, CRect(0, 0, 700, 400)));
    canvas.SetCurrentModel(&editor);
    canvas.SetDesignMode(TRUE);
    canvas.ShowWindow(SW_SHOW);

    ASSERT_TRUE(demo.view->SwitchScreen(L"Dials.xdg"));
    HideMakersMark(&editor);
    HideMakersMark(demo.Model());
    const QString shots = QDir::current().absoluteFilePath("gauge-shots");
    QDir().mkpath(shots);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(QString::fromWCharArray(c.name).toStdString());
        auto* drawn = dynamic_cast<CExtMeterShape*>(Named(&editor, c.name));
        auto* shown = dynamic_cast<CExtMeterShape*>(Named(demo.Model(), c.name));
        ASSERT_NE(drawn, nullptr);
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return shown->IsShowingValue(); })) << "no value reached the meter";
        EXPECT_EQ(shown->GetMeterValue(), 50.0);
        // The same reading in the editor, as its value test gives it.
        drawn->SetCurrentValue(50.0);
        EXPECT_EQ(drawn->GetMeterMin(), c.min);
        EXPECT_EQ(drawn->GetMeterMax(), c.max);
        EXPECT_EQ(shown->GetMeterMin(), c.min);
        EXPECT_EQ(shown->GetMeterMax(), c.max);
        canvas.Invalidate(FALSE);
        const QImage inEditor = LookOf(&canvas, drawn);
        const QImage inPlayer = LookOf(demo.view->GetCanvas(), shown);
        inEditor.save(shots + "/" + QString::fromWCharArray(c.name) + "-editor.png");
        inPlayer.save(shots + "/" + QString::fromWCharArray(c.name) + "-player.png");
        // The editor marks the meter's port; nothing else differs.
        EXPECT_LT(Differing(inEditor, inPlayer), 0.01);
    }
}
