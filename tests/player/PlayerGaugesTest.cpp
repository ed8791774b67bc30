// Gauges as the editor draws them and as the player shows them with a value.
#include "RunningDemo.h"

#include "figkit/FOPCanvasCore.h"
#include "figkit/FOPGaugeShapeBase.h"
#include "instruments/InstrumentShapes.h"
#include "model/ExtMeterShape.h"
#include "mfc/Dc.h"
#include "model/XVKDataModel.h"
#include "support/PixelDiff.h"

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
double DifferingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    return double(ClearlyDifferingPixels(a, b)) / (a.width() * a.height());
}

// The maker's mark that a loaded screen carries lands anywhere on the page, over a meter too.
void HideMakersMark(CFODataModel* model)
{
    for (CFODrawShape* shape : *model->GetShapes())
        if (shape->GetType() == 698)
            shape->SetVisible(FALSE);
}

CFODrawShape* GaugeNamed(CFODataModel* model, const wchar_t* name)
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
        auto* drawn = dynamic_cast<CExtMeterShape*>(GaugeNamed(&editor, c.name));
        auto* shown = dynamic_cast<CExtMeterShape*>(GaugeNamed(demo.Model(), c.name));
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
        EXPECT_LT(DifferingShare(inEditor, inPlayer), 0.01);
    }
}

// Every instrument read from a screen file draws in the editor as it does in the player: no design
// frame in the editor, the control on the whole rectangle in both, at the same size.
TEST(PlayerGauges, EveryInstrumentDrawsInTheEditorAsInThePlayer)
{
    int count = 0;
    const INSTRUMENT_SHAPE_ROW* rows = InstrumentShapeRows(&count);
    ASSERT_EQ(count, 63);
    // The control's rectangle of each instrument, nine to a row.
    const auto controlRect = [](int i) { return CRect(14 + (i % 9) * 70, 14 + (i / 9) * 56, 0, 0); };
    const auto writeScreen = [&](const QString& path)
    {
        CXVKDataModel model;
        model.SetDesignMode(TRUE);
        for (int i = 0; i < count; ++i)
        {
            const CPoint at = controlRect(i).TopLeft();
            CRect rc(at.x, at.y, at.x + 50, at.y + 36);
            CFODrawShape* shape = model.DoCreateShapeByType(rows[i].nType, rc, CString());
            ASSERT_NE(shape, nullptr);
            model.InsertShape(shape);
            shape->Release();
            shape->SetObjectName(CString(rows[i].lpszCtrlName));
        }
        ASSERT_TRUE(model.SaveDocument(ToCString(path)));
    };
    QString edited;
    RunningDemo demo(
        [&](const InstallRoot& root)
        {
            edited = root.root + "/Demo/demo/XdgFiles/Instruments.xdg";
            writeScreen(edited);
        });
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(demo.view->SwitchScreen(L"Instruments.xdg"));
    HideMakersMark(demo.Model());

    CXVKDataModel editor;
    ASSERT_TRUE(editor.OpenDocument(ToCString(edited)));
    HideMakersMark(&editor);
    CFOPDrawWnd canvas;
    ASSERT_TRUE(canvas.CreateCanvas(nullptr, CRect(0, 0, 700, 440)));
    canvas.SetCurrentModel(&editor);
    canvas.SetDesignMode(TRUE);
    canvas.ShowWindow(SW_SHOW);

    const auto controlLook = [](auto* view, CFODrawShape* shape)
    {
        AfxPumpMessages();
        const QImage image = view->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const CRect r = view->CanvasToClient(shape->GetDrawRect(), FALSE);
        return image.copy(r.left, r.top, r.Width(), r.Height());
    };
    const QString shots = QDir::current().absoluteFilePath("instrument-shots");
    QDir().mkpath(shots);
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE(rows[i].lpszCtrlName);
        auto* drawn = dynamic_cast<CFOiControlShape*>(GaugeNamed(&editor, rows[i].lpszCtrlName));
        auto* shown = dynamic_cast<CFOiControlShape*>(GaugeNamed(demo.Model(), rows[i].lpszCtrlName));
        ASSERT_NE(drawn, nullptr);
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return drawn->HasControl() && shown->HasControl(); }));
        EXPECT_FALSE(drawn->IsDesignFrame());
        CRect inEditorRect, inPlayerRect;
        drawn->GetCtrl()->GetWindowRect(&inEditorRect);
        shown->GetCtrl()->GetWindowRect(&inPlayerRect);
        EXPECT_EQ(inEditorRect.Size(), inPlayerRect.Size());
        EXPECT_EQ(inEditorRect.Size(), drawn->GetDrawRect().Size());
        QImage inEditor, inPlayer;
        // A clock's digits run with the time (the SMPTE one by frames), so the two pictures agree
        // on its face and its digit cells only.
        const double limit = CString(rows[i].lpszCtrlName).Find(L"Clock") >= 0 ? 0.5 : 0.02;
        // A clock may turn between the two pictures: they are taken again until they agree.
        const bool alike = PumpUntil(
            [&]
            {
                inEditor = controlLook(&canvas, drawn);
                inPlayer = controlLook(demo.view->GetCanvas(), shown);
                return DifferingShare(inEditor, inPlayer) < limit;
            },
            3000);
        EXPECT_TRUE(alike) << DifferingShare(inEditor, inPlayer) * 100 << " % of the control's pixels differ";
        if (!alike)
        {
            inEditor.save(shots + "/" + QString::fromWCharArray(rows[i].lpszCtrlName) + "-editor.png");
            inPlayer.save(shots + "/" + QString::fromWCharArray(rows[i].lpszCtrlName) + "-player.png");
        }
    }
}

// The demo's Main dial shows the numbers of its scale whole, 0, 50 and 100 among them: on the
// screen each number's box holds what the scale alone draws there, at any value, so neither the
// read-out box nor the knob covers any part of one.
TEST(PlayerGauges, TheMainDialShowsItsNumbersWhole)
{
    RunningDemo demo;
    ASSERT_NE(demo.view, nullptr);
    TakeOffMakersMark(demo.Model());
    auto* dial = dynamic_cast<CFOPGaugeShapeBase*>(demo.ByKey3(L"Simulation.Sine"));
    ASSERT_NE(dial, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dial->GetCurrentValue() != DBL_MIN; }));
    // The scale alone, drawn with the font the canvas gives it, where the screen has it.
    CFOPMeterScale* scale = dial->GetMeterScale();
    QImage alone(700, 500, QImage::Format_RGB32);
    alone.fill(Qt::white);
    std::vector<FOPScaleLabel> labels;
    {
        CImageDC dc(alone);
        scale->Draw(&dc);
        labels = scale->GetLabels(&dc);
    }
    std::vector<CString> texts;
    for (const FOPScaleLabel& label : labels)
        texts.push_back(label.strText);
    EXPECT_EQ(texts, (std::vector<CString>{L"0", L"50", L"100"}));
    CRunCanvas* canvas = demo.view->GetCanvas();
    for (int moment = 0; moment < 2; ++moment)
    {
        const double value = dial->GetCurrentValue();
        const QImage shown =
            canvas->GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (moment == 0)
            shown.save(QStringLiteral(QYR_SHOT_DIR "/main-dial.png"));
        for (const FOPScaleLabel& label : labels)
        {
            SCOPED_TRACE(label.strText.ToUtf8() + " at " + std::to_string(value));
            const CRect r = label.rcText;
            const CRect onScreen = canvas->CanvasToClient(r, FALSE);
            ASSERT_EQ(onScreen.Size(), r.Size());
            const QImage expected = alone.copy(r.left, r.top, r.Width(), r.Height());
            const QImage there = shown.copy(onScreen.left, onScreen.top, r.Width(), r.Height());
            EXPECT_LE(ClearlyDifferingPixels(expected, there), r.Width() * r.Height() / 20);
        }
        // Another value, another moment.
        PumpUntil([&] { return dial->GetCurrentValue() != value; });
    }
}
