// Every toolbox item, bound through the editor's Key Values dialog on a screen the editor saved,
// shows its tag's value in the player; so do labels bound to the flat DA 1.0 server and to a global
// variable. The editor's half runs in the behaviour tests' program
// (ToolboxBindingsForPlayerTest.cpp), which saves the screen where this test says.
#include "EditorHalf.h"
#include "RunningDemo.h"
#include "SwitchParts.h"

#include "activex/InstrumentControl.h"
#include "activex/OleControlWnd.h"
#include "instruments/FOiControlShape.h"

#include "figkit/FOPSimpleLabelShape.h"
#include "figkit/FOTimeChartShape.h"
#include "mfc/Dc.h"
#include "model/ExtMeterShape.h"
#include "model/MyPushChartShape.h"
#include "model/SliderShapes.h"

#include <QImage>
#include <QWidget>

#include <cwchar>
#include <map>
#include <string>

using namespace player_test;

namespace
{
// The model drawn as the canvas draws it.
QImage Picture(CFODataModel* model)
{
    QImage image(1200, 900, QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(image);
    model->OnDraw(&dc, CRect(0, 0, 1200, 900));
    return image;
}

// A picture cut to a shape's rectangle.
QImage Look(const QImage& picture, CFODrawShape* shape)
{
    const CRect r = shape->GetMaxRect();
    return picture.copy(r.left, r.top, r.Width(), r.Height());
}

QImage Look(CFODataModel* model, CFODrawShape* shape)
{
    return Look(Picture(model), shape);
}

// A plain rectangle or ellipse from the toolbox has no fill: it shows a value only through value
// ranges of its own. The tank's stirrer turns by an angle drawn once per run of the program, which
// may leave it standing or turn it half round onto the same picture; its own tests check the turn.
// An option-menu button offers screens to switch to; its look is its caption, not a value.
// A global variable changes only when a script or an operator changes it.
bool LookFollowsValue(CFODrawShape* shape)
{
    const UINT type = shape->GetType();
    return type != 601 && type != 602 && type != 614 && type != 540 && shape->GetKeyId3().Left(1) != L"#";
}

// Dark pixels in a picture: the text a label draws.
int DarkPixels(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++dark;
    return dark;
}
} // namespace

TEST(ToolboxRun, EveryToolboxItemBoundInTheEditorShowsItsValueInThePlayer)
{
    QTemporaryDir made;
    const QString screen = made.path() + "/Toolbox.xdg";
    ASSERT_TRUE(
        RunEditorHalf(QStringLiteral("CEventsTest.ToolboxItemsBoundThroughKeyValuesSavedWithTheScreen"),
                      "QYR_TOOLBOX_SCREEN", screen));

    RunningDemo demo([&](const InstallRoot& root)
                     { QFile::copy(screen, root.root + "/Demo/demo/XdgFiles/Toolbox.xdg"); });
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(demo.view->SwitchScreen(L"Toolbox.xdg"));
    CExtDataModel* model = demo.Model();
    std::map<std::string, CFODrawShape*> shapes;
    for (CFODrawShape* shape : *model->GetShapes())
        // Instruments show their values in their hosted controls, which their own tests check.
        if (shape->GetObjectName().Left(1) == L"T" && !shape->GetKeyId3().IsEmpty() &&
            (shape->GetType() < 633 || shape->GetType() > 695))
            shapes[shape->GetObjectName().ToUtf8()] = shape;
    ASSERT_GT(shapes.size(), 20u);
    // Every shape has had its first value.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            for (const auto& [name, shape] : shapes)
                if (shape->GetCurrentValue() == DBL_MIN)
                    return false;
            return true;
        },
        60000));

    // The look of every shape changes with its value: the ramp climbs, the boolean turns. Each
    // shape's next value is awaited, then its look; the screen is drawn only when a value moved.
    const QImage start = Picture(model);
    std::map<std::string, QImage> first;
    std::map<std::string, double> firstValue;
    for (const auto& [name, shape] : shapes)
    {
        first[name] = Look(start, shape);
        firstValue[name] = shape->GetCurrentValue();
    }
    std::map<std::string, bool> changed;
    PumpUntil(
        [&]
        {
            QImage now;
            bool all = true;
            for (const auto& [name, shape] : shapes)
            {
                if (!LookFollowsValue(shape) || changed[name])
                    continue;
                if (shape->GetCurrentValue() != firstValue[name])
                {
                    if (now.isNull())
                        now = Picture(model);
                    changed[name] = Look(now, shape) != first[name];
                }
                all = all && changed[name];
            }
            return all;
        },
        60000);

    for (const auto& [name, shape] : shapes)
    {
        const UINT type = shape->GetType();
        SCOPED_TRACE(testing::Message() << name << " bound to " << shape->GetKeyId2().ToUtf8() << " "
                                        << shape->GetKeyId3().ToUtf8());
        if (LookFollowsValue(shape))
        {
            EXPECT_TRUE(changed[name]) << "its look does not follow its value";
        }
        const double value = shape->GetCurrentValue();
        switch (type)
        {
        case 607:
            EXPECT_EQ(static_cast<CExtMeterShape*>(shape)->GetMeterValue(), value);
            EXPECT_EQ(static_cast<CExtMeterShape*>(shape)->GetMeterMin(), shape->GetMinValue());
            break;
        case FO_COMP_SIMPLELABEL:
        {
            CString text;
            text.Format(L"%.6g", value);
            EXPECT_EQ(static_cast<CFOPSimpleLabelShape*>(shape)->GetDisplayText(), text);
            EXPECT_GT(DarkPixels(Look(model, shape)), 20) << "the label draws its text";
            break;
        }
        case 609:
        case 611:
        case 612:
        case 613:
            EXPECT_EQ(SwitchShowsOn(shape), value != 0.0);
            break;
        case 615:
        {
            auto* chart = static_cast<CMyPushChartShape*>(shape);
            ASSERT_EQ(chart->GetLineCount(), 1);
            EXPECT_FALSE(chart->GetLineAt(0)->samples.empty());
            break;
        }
        case FO_COMP_TIMECHART:
        {
            auto* chart = static_cast<CFOTimeChartShape*>(shape);
            ASSERT_EQ(chart->GetLineCount(), 1);
            // One sample a second.
            EXPECT_TRUE(PumpUntil([&] { return chart->GetSampleCount(0) >= 2; }));
            for (int i = 0; i < chart->GetSampleCount(0); ++i)
                EXPECT_GT(chart->GetSample(0, i), 1e-300) << "no sample before the first value";
            break;
        }
        case 624:
        case 625:
            EXPECT_EQ(static_cast<CMyHorzSliderShape*>(shape)->GetCurValue(), int(value));
            break;
        default:
            break;
        }
    }
    // The picture of it all once every chart has drawn a few seconds of its line.
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            for (const auto& [name, shape] : shapes)
            {
                if (shape->GetType() == FO_COMP_TIMECHART &&
                    static_cast<CFOTimeChartShape*>(shape)->GetSampleCount(0) < 4)
                    return false;
                if (shape->GetType() == 615)
                {
                    const FOP_PUSHLINE* line = static_cast<CMyPushChartShape*>(shape)->GetLineAt(0);
                    if (!line || line->samples.size() < 4)
                        return false;
                }
            }
            return true;
        }));
    EXPECT_TRUE(Picture(model).save(QStringLiteral("toolbox-in-player.png")));
}

namespace
{
// The stand-in control that an instrument hosts; null before it runs.
CInstrumentControl* ControlOf(CFOiControlShape* shape)
{
    IUnknown* unknown = shape->HasControl() ? shape->GetOleIDispatch(TRUE) : nullptr;
    IDispatch* disp = nullptr;
    if (!unknown || FAILED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp))))
        return nullptr;
    disp->Release();
    return static_cast<CInstrumentControl*>(disp);
}

// What the control shows of its value: its value, or its text for the text rows.
CString Shown(CFOiControlShape* shape)
{
    CInstrumentControl* control = ControlOf(shape);
    if (!control)
        return CString();
    CString shown;
    if (shape->GetRow()->bText)
        return control->GetText();
    shown.Format(L"%.17g", control->GetValue());
    return shown;
}
} // namespace

TEST(ToolboxRun, EveryInstrumentBoundInTheEditorShowsItsTagsValueInThePlayer)
{
    QTemporaryDir made;
    const QString screen = made.path() + "/Instruments.xdg";
    ASSERT_TRUE(
        RunEditorHalf(QStringLiteral("CEventsTest.InstrumentsBoundThroughKeyValuesSavedWithTheScreen"),
                      "QYR_INSTRUMENTS_SCREEN", screen));

    RunningDemo demo([&](const InstallRoot& root)
                     { QFile::copy(screen, root.root + "/Demo/demo/XdgFiles/Instruments.xdg"); });
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(demo.view->SwitchScreen(L"Instruments.xdg"));
    std::map<std::string, CFOiControlShape*> instruments;
    for (CFODrawShape* shape : *demo.Model()->GetShapes())
        if (auto* instrument = dynamic_cast<CFOiControlShape*>(shape))
            instruments[shape->GetObjectName().ToUtf8()] = instrument;
    ASSERT_EQ(instruments.size(), 63u);

    // Every instrument runs its control and has had its tag's first value.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            for (const auto& [name, shape] : instruments)
                if (!ControlOf(shape) || (shape->GetCurrentTextValue().IsEmpty() && shape->GetRow()->bText &&
                                          shape->GetRow()->value == EShapeValue::None))
                    return false;
            return true;
        },
        60000));
    std::map<std::string, CString> first;
    std::map<std::string, QImage> firstLook;
    for (const auto& [name, shape] : instruments)
    {
        first[name] = Shown(shape);
        firstLook[name] = shape->GetCtrl()->GetWidget()->grab().toImage();
    }
    // The rows that take a value or text show it change, and repaint with it: each control's next
    // value is awaited, then its look.
    const auto takesValue = [](CFOiControlShape* shape)
    { return shape->GetRow()->value != EShapeValue::None && shape->GetRow()->value != EShapeValue::Edit; };
    std::map<std::string, bool> changed, repainted;
    PumpUntil(
        [&]
        {
            bool all = true;
            for (const auto& [name, shape] : instruments)
            {
                if (!takesValue(shape) && !shape->GetRow()->bText)
                    continue;
                changed[name] = changed[name] || Shown(shape) != first[name];
                repainted[name] =
                    repainted[name] ||
                    (changed[name] && shape->GetCtrl()->GetWidget()->grab().toImage() != firstLook[name]);
                all = all && changed[name] && repainted[name];
            }
            return all;
        },
        60000);

    for (const auto& [name, shape] : instruments)
    {
        SCOPED_TRACE(testing::Message() << name << " bound to " << shape->GetKeyId3().ToUtf8());
        CInstrumentControl* control = ControlOf(shape);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(shape->GetCtrl()->IsWindowVisible());
        const EShapeValue kind = shape->GetRow()->value;
        if (takesValue(shape) || shape->GetRow()->bText)
        {
            EXPECT_TRUE(changed[name]) << "its control does not follow the tag";
            EXPECT_TRUE(repainted[name]) << "its control does not repaint with the tag";
        }
        CString hex;
        hex.Format(L"%X", unsigned(int(shape->CFOWndControlShape::GetCurrentValue())));
        switch (kind)
        {
        case EShapeValue::Hex:
            EXPECT_EQ(control->GetText(), hex);
            break;
        case EShapeValue::Edit:
            EXPECT_EQ(shape->GetCurrentValue(),
                      std::wcstod(shape->GetCurrentTextValue().GetString(), nullptr));
            EXPECT_FALSE(shape->GetCurrentTextValue().IsEmpty());
            break;
        case EShapeValue::None:
            if (shape->GetRow()->bText)
            {
                EXPECT_EQ(control->GetText(), shape->GetCurrentTextValue());
            }
            break;
        default:
            // The control holds the value the shape was last given.
            EXPECT_EQ(shape->GetCurrentValue(), control->GetValue());
            break;
        }
    }
}
