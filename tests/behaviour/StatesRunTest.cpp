// States, value ranges and a hide condition given in the editor's behaviour dialogs, and bindings
// given in its Key Values dialog, take effect in the player as bound values cross the range bounds.
// The editor's half is the behaviour tests' end to end test, which saves its screen where this test
// says; the player opens it in the demo project against the stand-in server, and the pixels at the
// child shapes are checked.
#include "EditorHalf.h"
#include "RunScreenColours.h"
#include "RunningDemo.h"

#include "figkit/FOCompositeShape.h"
#include "model/ParamObj.h"
#include "model/WorkSpaceObj.h"

#include <QImage>
#include <QWidget>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace player_test;

namespace
{
void SetGlobal(RunningDemo& demo, const wchar_t* name, double value)
{
    player_test::SetGlobal(demo.WorkSpace(), demo.view, name, value);
}

QRgb PixelAt(RunningDemo& demo, CPoint point)
{
    auto* canvas = demo.view->GetCanvas();
    const QImage image = canvas->GetWidget()->grab().toImage();
    const CPoint at = canvas->CanvasToClient(point);
    return image.pixel(at.x, at.y) & 0xFFFFFF;
}

// Near the top of the shape: the player shows a bound rectangle as a level filled from below.
QRgb PixelAt(RunningDemo& demo, CFODrawShape* shape)
{
    const CRect rc = shape->GetSnapRect();
    return PixelAt(demo, CPoint(rc.CenterPoint().x, rc.top + 3));
}
} // namespace

TEST(StatesRun, StatesRangesAndHideConditionsMadeInTheEditorTakeEffectInThePlayer)
{
    QTemporaryDir made;
    const QString screen = made.path() + "/States.xdg";
    ASSERT_TRUE(
        RunEditorHalf(QStringLiteral("CEndToEndTest."
                                     "BehaviourMadeInTheDesignViewIsSavedAndReadBackWithTheSameTextsAndRows"),
                      "QYR_STATES_SCREEN", screen));

    RunningDemo demo([&](const InstallRoot& root)
                     { QFile::copy(screen, root.root + "/Demo/demo/XdgFiles/States.xdg"); });
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(demo.view->SwitchScreen(L"States.xdg"));
    CExtDataModel* model = demo.Model();
    // The maker's mark wanders over the screen and would now and then cover a pixel read here.
    TakeOffMakersMark(model);
    auto* comp = dynamic_cast<CFOCompositeShape*>(model->FindShapeWithKey1(L"Comp"));
    CFODrawShape* valued = model->FindShapeWithKey1(L"V");
    CFODrawShape* hidden = model->FindShapeWithKey1(L"H");
    ASSERT_TRUE(comp && valued && hidden);
    CFODrawShape* a = comp->FindShapeWithKey1(L"A");
    CFODrawShape* b = comp->FindShapeWithKey1(L"B");
    ASSERT_TRUE(a && b);

    const QRgb white = 0xFFFFFF, red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, yellow = 0xFFFF00;
    // The page where no shape stands, as a hidden shape leaves it.
    const QRgb page = PixelAt(demo, CPoint(300, 120));
    struct Step
    {
        const wchar_t* variable;
        double value;
        CFODrawShape* shape;
        QRgb colour;
        const char* why;
    };
    const Step steps[] = {
        {L"#Checked", 0, a, red, "0 chooses the first state: A red"},
        {L"#Checked", 0, b, page, "and B hidden"},
        {L"#Checked", 1, a, green, "1 chooses the second: A green"},
        {L"#Checked", 1, b, yellow, "and B shown again"},
        {L"#Checked", 2, a, white, "a value in no range: A as designed"},
        {L"#Checked", 0, a, red, "back in the first range"},
        {L"#Setpoint", 9, valued, white, "below the range 10,90"},
        {L"#Setpoint", 10, valued, blue, "on its lower bound"},
        {L"#Setpoint", 90, valued, blue, "on its upper bound"},
        {L"#Setpoint", 91, valued, white, "above it"},
        {L"#Setpoint", 91, hidden, page, "H hidden while the value is not 5"},
        {L"#Setpoint", 5, hidden, yellow, "and shown at 5"},
    };
    for (const Step& s : steps)
    {
        SetGlobal(demo, s.variable, s.value);
        EXPECT_EQ(PixelAt(demo, s.shape), s.colour) << s.why;
    }
    const QImage shot = demo.view->GetCanvas()->GetWidget()->grab().toImage();
    shot.save(QStringLiteral(QYR_SHOT_DIR "/states-run.png"));
}

namespace
{
bool Near(QRgb a, QRgb b, int tolerance = 40)
{
    return std::abs(qRed(a) - qRed(b)) < tolerance && std::abs(qGreen(a) - qGreen(b)) < tolerance &&
           std::abs(qBlue(a) - qBlue(b)) < tolerance;
}

// Pixels of the colour in the shape's rectangle as the canvas shows it.
int PixelsNear(RunningDemo& demo, CFODrawShape* shape, QRgb colour)
{
    auto* canvas = demo.view->GetCanvas();
    const QImage image = canvas->GetWidget()->grab().toImage();
    const CRect rc = shape->GetSnapRect();
    const CPoint tl = canvas->CanvasToClient(rc.TopLeft()), br = canvas->CanvasToClient(rc.BottomRight());
    int n = 0;
    for (int y = tl.y; y < br.y; ++y)
        for (int x = tl.x; x < br.x; ++x)
            if (Near(image.pixel(x, y), colour, 24))
                ++n;
    return n;
}
} // namespace

TEST(StatesRun, ASymbolsStateChosenByAValueRangeInTheEditorShowsItsColoursInThePlayer)
{
    QTemporaryDir made;
    const QString screen = made.path() + "/Symbol.xdg";
    ASSERT_TRUE(
        RunEditorHalf(QStringLiteral("CEventsTest.SymbolGivenAStateAndARangeThatChoosesItSavedForThePlayer"),
                      "QYR_SYMBOL_STATES_SCREEN", screen));

    RunningDemo demo([&](const InstallRoot& root)
                     { QFile::copy(screen, root.root + "/Demo/demo/XdgFiles/Symbol.xdg"); });
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(demo.view->SwitchScreen(L"Symbol.xdg"));
    CExtDataModel* model = demo.Model();
    TakeOffMakersMark(model);
    CFOCompositeShape* symbol = nullptr;
    for (CFODrawShape* shape : *model->GetShapes())
        if (shape->GetType() == 612)
            symbol = dynamic_cast<CFOCompositeShape*>(shape);
    ASSERT_NE(symbol, nullptr);
    auto* lit = dynamic_cast<CFOCompositeShape*>(symbol->FindShapeWithKey1(L"S_ON"));
    ASSERT_NE(lit, nullptr);
    // The lit half's key: a plate, and the "I" on it.
    CFODrawShape* plate = lit->GetCompList().GetObject(0);
    ASSERT_NE(plate, nullptr);

    const QRgb blue = qRgb(0, 0, 255), yellow = qRgb(255, 255, 0), green = qRgb(0, 170, 70);
    struct Step
    {
        double value;
        QRgb plate;
        bool yellowText;
        const char* why;
    };
    const Step steps[] = {
        {90, green, false, "above the range: the half as designed"},
        {50, blue, true, "in the range 25..75: the state RUN paints the group's parts"},
        {80, green, false, "out of it again: as designed"},
        {25, blue, true, "on the range's lower bound"},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.why);
        SetGlobal(demo, L"#Setpoint", s.value);
        EXPECT_EQ(symbol->GetStateType(), CString(s.plate == blue ? L"RUN" : L""));
        EXPECT_TRUE(lit->IsVisible());
        const CRect rc = plate->GetSnapRect();
        const QRgb at = PixelAt(demo, CPoint(rc.left + 3, rc.top + 3));
        EXPECT_TRUE(Near(at, s.plate)) << std::hex << at;
        EXPECT_EQ(PixelsNear(demo, lit, yellow) > 10, s.yellowText);
        if (s.value == 50)
            demo.view->GetCanvas()->GetWidget()->grab().toImage().save(
                QStringLiteral(QYR_SHOT_DIR "/symbol-state-run.png"));
    }
}

TEST(StatesRun, ASwitchsColourRangesOnItselfGivenInTheEditorColourItsPartsInThePlayer)
{
    QTemporaryDir made;
    const QString screen = made.path() + "/SymbolColours.xdg";
    ASSERT_TRUE(RunEditorHalf(
        QStringLiteral(
            "CEventsTest.SwitchGivenColourRangesOnItselfShowsThemInTheValueTestAndIsSavedForThePlayers"),
        "QYR_SYMBOL_COLOURS_SCREEN", screen));

    RunningDemo demo([&](const InstallRoot& root)
                     { QFile::copy(screen, root.root + "/Demo/demo/XdgFiles/SymbolColours.xdg"); });
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(demo.view->SwitchScreen(L"SymbolColours.xdg"));
    TakeOffMakersMark(demo.Model());
    ExpectSwitchTakesItsRangesColours(demo.WorkSpace(), demo.view, QYR_SHOT_DIR "/symbol-colours-run.png");
}
