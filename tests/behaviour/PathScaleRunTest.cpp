// The player's half of the path and scale animation road: the screen that the editor's half drew
// with the tools and linked through "Custom Animations" (PathScaleForPlayerTest.cpp) runs in the
// player, and as the ramp climbs the marker rides the path and the bar grows from the scale
// reference's bottom edge (the anchor the editor set), keeping its width.
#include "EditorHalf.h"
#include "RunningDemo.h"

#include "figkit/FODrawHelper.h"
#include "figkit/FOPValueDriverShapes.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

using namespace player_test;

namespace
{
// Distance of a point from the segment a to b.
double FromSegment(CPoint p, CPoint a, CPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}
} // namespace

TEST(PathScaleRun, ShapesAnimatedThroughTheEditorsToolsAndDialogsFollowTheirTagInThePlayer)
{
    QTemporaryDir made;
    const QString screen = made.path() + "/PathScale.xdg";
    ASSERT_TRUE(RunEditorHalf(
        QStringLiteral("CPathScaleTest.PathAndScaleDrawnWithTheToolsLinkedAndBoundSavedWithTheScreen"),
        "QYR_PATHSCALE_SCREEN", screen));

    RunningDemo demo([&](const InstallRoot& root)
                     { QFile::copy(screen, root.root + "/Demo/demo/XdgFiles/PathScale.xdg"); });
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(demo.view->SwitchScreen(L"PathScale.xdg"));
    CExtDataModel* model = demo.Model();
    auto* path = dynamic_cast<CFOPMovePathShape*>(model->FindCompWithName(L"Path"));
    auto* scale = dynamic_cast<CFOPScaleRefShape*>(model->FindCompWithName(L"Scale"));
    ASSERT_NE(path, nullptr);
    ASSERT_NE(scale, nullptr);
    CFODrawShape* marker = model->FindShapeWithKey1(L"Marker");
    CFODrawShape* bar = model->FindShapeWithKey1(L"Bar");
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(path->GetPointCount(), 2);
    // The path as drawn: bent, its points on the canvas.
    std::vector<CPoint> points;
    for (int i = 0; i < path->GetPointCount(); ++i)
        points.push_back(path->OwnToCanvas(path->GetPoint(i)));
    EXPECT_EQ(3u, points.size()) << "the path keeps its bend";
    auto fromPath = [&](CPoint p)
    {
        double nearest = 1e9;
        for (size_t i = 1; i < points.size(); ++i)
            nearest = std::fmin(nearest, FromSegment(p, points[i - 1], points[i]));
        return nearest;
    };
    const CSize markerSize = marker->GetSnapRect().Size();
    const CRect reference = scale->GetSnapRect();
    const CRect barStart = bar->GetSnapRect();
    ASSERT_TRUE(
        PumpUntil([&] { return path->GetCurrentValue() != DBL_MIN && scale->GetCurrentValue() != DBL_MIN; }))
        << "both drivers have their first value";

    // The ramp climbs for a few seconds: every look of the two targets is checked.
    std::set<std::pair<int, int>> centres;
    std::set<int> heights;
    PumpUntil(
        [&]
        {
            const CRect m = marker->GetSnapRect();
            EXPECT_EQ(markerSize, m.Size());
            EXPECT_LE(fromPath(m.CenterPoint()), 2.0)
                << "the marker at " << m.CenterPoint().x << "," << m.CenterPoint().y << " is off its path";
            centres.insert({m.CenterPoint().x, m.CenterPoint().y});

            const CRect b = bar->GetSnapRect();
            const double value = scale->GetCurrentValue();
            const int range = int(scale->GetMaxValue() - scale->GetMinValue());
            const int expected = std::max(4, CFODrawHelper::RoundValue(reference.Height() * value / range));
            EXPECT_EQ(reference.bottom, b.bottom) << "the bar grows from the reference's bottom edge";
            EXPECT_NEAR(expected, b.Height(), 1) << "for the value " << value;
            EXPECT_EQ(barStart.left, b.left);
            EXPECT_EQ(barStart.right, b.right);
            heights.insert(b.Height());
            return centres.size() >= 3 && heights.size() >= 3;
        });
    EXPECT_GE(centres.size(), 3u) << "the marker moves with the ramp";
    EXPECT_GE(heights.size(), 3u) << "the bar follows the ramp";
}
