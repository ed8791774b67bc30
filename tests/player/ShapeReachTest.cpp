// Every shape kind the player's model makes, in the settings a screen gives it: what a paint changes
// lies inside the shape's reach (GetMaxRect), which is all a partial repaint redraws, and painting
// leaves the shape as it was.
#include "figkit/FOLineShape.h"
#include "mfc/Dc.h"
#include "mfc/Wnd.h"
#include "player/ExtDataModel.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{
struct ShapeKind
{
    UINT nType;
    const char* name;
};

// Every kind the factory makes (the guard test below keeps the list whole).
const ShapeKind kKinds[] = {
    {1, "FODrawShape"},
    {3, "FODrawPortsShape"},
    {10, "FOLineShape"},
    {11, "FOLinkShape"},
    {22, "FOEllipseShape"},
    {23, "FOEllipseShape2"},
    {27, "FOPolygonShape"},
    {28, "FOPathShape"},
    {30, "FORectShape"},
    {35, "FOImageShape"},
    {36, "FOStaticShape"},
    {40, "FOCompositeShape"},
    {41, "FOGroupShape"},
    {50, "FOWndControlShape"},
    {70, "FOPChordShape"},
    {71, "FOPGaugeCircularShape"},
    {72, "FOPGaugeVertLineShape"},
    {256, "FOTimeChartShape"},
    {257, "FOPSimpleLabelShape"},
    {281, "FOHighShape"},
    {284, "FOPWaterHighShape"},
    {285, "FOPMovePathShape"},
    {294, "FOPScaleRefShape"},
    {540, "FOMenuButtonShape"},
    {601, "FORectShape"},
    {602, "FOEllipseShape2"},
    {605, "ExtEllipseShape"},
    {606, "ExtGridWndShape"},
    {607, "ExtMeterShape"},
    {608, "MotorShape"},
    {609, "MyNewSwitchShape"},
    {610, "MyNewTankShape"},
    {611, "MySwitchShape1"},
    {612, "MySwitchShape2"},
    {613, "MySwitchShape3"},
    {614, "TankShape"},
    {615, "MyPushChartShape"},
    {616, "FOPGaugeTankShape"},
    {617, "FOPGaugeKnobShape"},
    {618, "FOPGaugeMultiPhaseEllipseShape"},
    {619, "FOPGaugeMultiPhaseBarShape"},
    {620, "AnchorShape"},
    {621, "MyPieProgressShape"},
    {622, "AnimatedLinkShape"},
    {623, "FOCpuUsageShape"},
    {624, "MyHorzSliderShape"},
    {625, "MyVertSliderShape"},
    {626, "MyDeferentShape"},
    {633, "FOi7SegmentAnalogShape"},
    {634, "FOi7SegmentBinaryShape"},
    {635, "FOi7SegmentCharacterShape"},
    {636, "FOi7SegmentClockShape"},
    {637, "FOi7SegmentClockSMPTEShape"},
    {638, "FOi7SegmentHexadecimalShape"},
    {639, "FOi7SegmentIntegerShape"},
    {640, "FOiAnalogDisplayShape"},
    {641, "FOiAnalogOutputShape"},
    {642, "FOiAngularGaugeShape"},
    {643, "FOiAngularLogGaugeShape"},
    {644, "FOiCompassShape"},
    {645, "FOiDualCompassShape"},
    {646, "FOiEditShape"},
    {647, "FOiGradientShape"},
    {648, "FOiImageDisplayShape"},
    {649, "FOiIntegerOutputShape"},
    {650, "FOiKeyboardShape"},
    {651, "FOiKnobShape"},
    {652, "FOiLabelShape"},
    {653, "FOiLcdMatrixShape"},
    {654, "FOiLedArrowShape"},
    {655, "FOiLedBarShape"},
    {656, "FOiLedDiamondShape"},
    {657, "FOiLedMatrixShape"},
    {658, "FOiLedRectangleShape"},
    {659, "FOiLedRoundShape"},
    {660, "FOiLedSpiralShape"},
    {661, "FOiLinearGaugeShape"},
    {662, "FOiLogGaugeShape"},
    {663, "FOiModeComboboxShape"},
    {664, "FOiMotorShape"},
    {665, "FOiObjectCanvasShape"},
    {666, "FOiOdometerShape"},
    {667, "FOiPanelShape"},
    {668, "FOiPercentBarShape"},
    {669, "FOiPhonePadShape"},
    {670, "FOiPieChartShape"},
    {671, "FOiPipeShape"},
    {672, "FOiPipeJointShape"},
    {673, "FOiPlotShape"},
    {674, "FOiRotationDisplayShape"},
    {675, "FOiScopeShape"},
    {676, "FOiSliderShape"},
    {677, "FOiSlidingCompassShape"},
    {678, "FOiSlidingScaleShape"},
    {679, "FOiSpectrumDisplayShape"},
    {680, "FOiStripChartShape"},
    {681, "FOiSwitchLedShape"},
    {682, "FOiSwitchLeverShape"},
    {683, "FOiSwitchPanelShape"},
    {684, "FOiSwitchQuadShape"},
    {685, "FOiSwitchRockerShape"},
    {686, "FOiSwitchRocker3wayShape"},
    {687, "FOiSwitchRotaryShape"},
    {688, "FOiSwitchSliderShape"},
    {689, "FOiSwitchToggleShape"},
    {690, "FOiTankShape"},
    {691, "FOiThermometerShape"},
    {692, "FOiThreadTimerShape"},
    {693, "FOiTimerShape"},
    {694, "FOiValveShape"},
    {695, "FOiXYPlotShape"},
    {696, "XFOCorsssLineShape"},
    {697, "MyNewPipeShape"},
    {699, "FOHighEllipseShape"},
};

enum class Setting
{
    Plain,
    WideLine,
    ArrowHeads,
    Small,
    Turned,
    // Turned, with the frame a bad-quality value blinks around a shape without a fill.
    TurnedBlinking,
    // A shadow up and to the left; a turned one, whose offset turns with it; and a small shape's
    // shadow far larger than the shape.
    Shadowed,
    TurnedShadowed,
    SmallShadowed,
};

const char* SettingName(Setting s)
{
    switch (s)
    {
    case Setting::Plain:
        return "Plain";
    case Setting::WideLine:
        return "WideLine";
    case Setting::ArrowHeads:
        return "ArrowHeads";
    case Setting::Small:
        return "Small";
    case Setting::Turned:
        return "Turned";
    case Setting::TurnedBlinking:
        return "TurnedBlinking";
    case Setting::Shadowed:
        return "Shadowed";
    case Setting::TurnedShadowed:
        return "TurnedShadowed";
    case Setting::SmallShadowed:
        return "SmallShadowed";
    }
    return "";
}

struct Row
{
    ShapeKind kind;
    Setting setting;
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.kind.name << " (" << row.kind.nType << ") " << SettingName(row.setting);
}

constexpr int kImageSize = 1000;
const CPoint kCentre(kImageSize / 2, kImageSize / 2);

// A new shape of the kind as the factory makes it, centred on the picture, in the setting.
CFODrawShape* MakeShape(CExtDataModel& model, const Row& row)
{
    CSize size = model.GetDefaultSize(row.kind.nType);
    if (size.cx <= 0 || size.cy <= 0)
        size = CSize(120, 80);
    CRect rc(kCentre.x - size.cx / 2, kCentre.y - size.cy / 2, kCentre.x - size.cx / 2 + size.cx,
             kCentre.y - size.cy / 2 + size.cy);
    CFODrawShape* shape = model.DoCreateShapeByType(row.kind.nType, rc, CString());
    if (!shape)
        return nullptr;
    model.InsertShape(shape);
    shape->Release();
    // One word longer than most shapes are wide: a caption may reach past its shape, and its reach
    // then covers it.
    shape->SetObjectCaption(L"Tank7_outlet_level_high");
    switch (row.setting)
    {
    case Setting::Plain:
        break;
    case Setting::WideLine:
        shape->SetLineWidth(9);
        break;
    case Setting::ArrowHeads:
        shape->SetStartArrowType2(CFOLineShape::FO_ARROW_TRIANGLE);
        shape->SetEndArrowType2(CFOLineShape::FO_ARROW_STANDARD);
        if (auto* line = dynamic_cast<CFOLineShape*>(shape))
        {
            // Level, so that the heads' width lies across the line's bound.
            const CRect box = line->GetDrawRect();
            const POINT level[] = {{box.left, box.CenterPoint().y}, {box.right, box.CenterPoint().y}};
            line->SetPoints(level, 2);
            line->SetArrowSize(30);
        }
        shape->UpdateComp();
        break;
    case Setting::Small:
        shape->PositionShape(CRect(kCentre.x - 8, kCentre.y - 5, kCentre.x + 8, kCentre.y + 5));
        break;
    case Setting::Turned:
    case Setting::TurnedBlinking:
    case Setting::TurnedShadowed:
    {
        const CPoint c = shape->GetDrawRect().CenterPoint();
        shape->RotateShape(30, c.x, c.y);
        if (row.setting == Setting::TurnedBlinking)
        {
            shape->SetBrushType(0);
            shape->SetBlinkMark(TRUE);
        }
        break;
    }
    case Setting::Shadowed:
        break;
    case Setting::SmallShadowed:
        shape->PositionShape(CRect(kCentre.x - 8, kCentre.y - 5, kCentre.x + 8, kCentre.y + 5));
        break;
    }
    const struct
    {
        Setting setting;
        CSize offset;
    } shadows[] = {{Setting::Shadowed, CSize(-30, -45)},
                   {Setting::TurnedShadowed, CSize(50, 50)},
                   {Setting::SmallShadowed, CSize(200, -150)}};
    for (const auto& s : shadows)
        if (row.setting == s.setting)
        {
            shape->SetShadowColor(RGB(200, 0, 0));
            shape->SetShadowOffset(s.offset);
            shape->SetShadow(TRUE);
        }
    return shape;
}

QImage PaintAlone(CFODrawShape* shape, QRgb background)
{
    QImage image(kImageSize, kImageSize, QImage::Format_RGB32);
    image.fill(background);
    {
        CImageDC dc(image);
        shape->OnDraw(&dc);
    }
    return image;
}

std::vector<BYTE> Stored(CFODrawShape* shape)
{
    return StoreBytes([&](CArchive& ar) { shape->Serialize(ar); });
}

std::string Describe(const CRect& rc)
{
    return "(" + std::to_string(rc.left) + "," + std::to_string(rc.top) + ")-(" + std::to_string(rc.right) +
           "," + std::to_string(rc.bottom) + ")";
}

// Paints the row's shape alone twice: every pixel it changes lies inside its reach, the reach stays,
// and its stored bytes are what they were.
void CheckReach(const Row& row)
{
    CExtDataModel model;
    model.SetDesignMode(FALSE);
    CFODrawShape* shape = MakeShape(model, row);
    ASSERT_NE(shape, nullptr);
    const std::vector<BYTE> before = Stored(shape);

    // The first paint is the one a view gives a new shape; what it learns of its texts is in the
    // reach that later repaints use.
    const QRgb backgrounds[] = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
    PaintAlone(shape, backgrounds[0]);
    const CRect reach = shape->GetMaxRect();
    CRect allowed = reach;
    allowed.InflateRect(1, 1); // a pixel of antialiasing

    long outside = 0;
    CRect spill;
    for (QRgb background : backgrounds)
    {
        const QImage picture = PaintAlone(shape, background);
        for (int y = 0; y < picture.height(); ++y)
        {
            const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if (line[x] != background && !allowed.PtInRect(CPoint(x, y)))
                {
                    ++outside;
                    const CRect px(x, y, x + 1, y + 1);
                    if (spill.IsRectEmpty())
                        spill = px;
                    else
                        spill.UnionRect(&spill, &px);
                }
        }
    }
    EXPECT_EQ(outside, 0) << "painted outside the reach " << Describe(reach) << ", within "
                          << Describe(spill);
    EXPECT_EQ(shape->GetMaxRect(), reach) << "the reach stays what it was after the first paint";
    EXPECT_TRUE(Stored(shape) == before) << "the shape's stored bytes change with painting";
}
} // namespace

// One case a setting, over every kind of the table: a failure names the kind.
class ShapeReach : public ::testing::TestWithParam<Setting>
{
protected:
    void SetUp() override { AfxEnsureApplication(); }
};

TEST_P(ShapeReach, EveryKindPaintsInsideItsReachAndChangesNothing)
{
    for (const ShapeKind& kind : kKinds)
    {
        const Row row{kind, GetParam()};
        SCOPED_TRACE(::testing::PrintToString(row));
        CheckReach(row);
    }
}

INSTANTIATE_TEST_SUITE_P(EverySetting, ShapeReach,
                         ::testing::Values(Setting::Plain, Setting::WideLine, Setting::ArrowHeads,
                                           Setting::Small, Setting::Turned, Setting::TurnedBlinking,
                                           Setting::Shadowed, Setting::TurnedShadowed,
                                           Setting::SmallShadowed),
                         [](const ::testing::TestParamInfo<Setting>& info)
                         { return SettingName(info.param); });

// The table above holds every kind the player's model makes, so a new kind comes into it.
TEST(ShapeReachTable, HoldsEveryKindTheFactoryMakes)
{
    AfxEnsureApplication();
    CExtDataModel model;
    std::set<UINT> made;
    for (UINT type = 1; type <= 2000; ++type)
    {
        CRect rc(100, 100, 220, 180);
        if (CFODrawShape* shape = model.DoCreateShapeByType(type, rc, CString()))
        {
            made.insert(type);
            shape->Release();
        }
    }
    std::set<UINT> listed;
    for (const ShapeKind& kind : kKinds)
        listed.insert(kind.nType);
    std::string missing;
    for (UINT t : made)
        if (!listed.count(t))
            missing += std::to_string(t) + " ";
    EXPECT_EQ(made, listed) << "kinds made but not in the table: " << missing;
}
