/*
 * Tests the cross-line shape, its custom property set and the demo mark shape. The cross line is
 * checked for its outline, ports, description property and survival through serialization and
 * Copy. The demo mark's timer depends on a running model and a minimum size; its ticks fade it,
 * and every twentieth tick makes it jump to a random spot on the page. The last test checks that
 * the mark draws only inside its repaint rectangle, and that a jump repaints everywhere the mark
 * was drawn.
 */
#include "ModelTestSupport.h"

#include "figkit/FOPCanvasCore.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "figkit/FOPortShape.h"
#include "mfc/Dc.h"
#include "model/XFOCorsssLineShape.h"
#include "model/XFOCustomProperties.h"
#include "model/XFODemoShape.h"
#include "model/XVKDataModel.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

using namespace model_test;

class CrossLineDemo : public ::testing::Test
{
protected:
    void SetUp() override { AfxEnsureApplication(); }
    // A mark made as a screen load makes it, on a running model shown by the canvas.
    static CXFODemoShape* RunningMark(CXVKDataModel& model, CFOPDrawWnd& canvas)
    {
        // The model is attached to the canvas and switched to run mode before the shape is
        // inserted, so the shape is created as it would be when a running screen loads.
        canvas.SetCurrentModel(&model);
        model.SetDesignMode(FALSE);
        auto* demo = new CXFODemoShape;
        CRect empty;
        // An empty rectangle makes the mark choose its own size and position.
        demo->Create(empty);
        model.InsertShape(demo);
        return demo;
    }
};

TEST_F(CrossLineDemo, CrossLineOutlinePortsAndPropertySet)
{
    CXFOCorsssLineShape s;
    CRect rc(0, 0, 100, 40);
    s.Create(rc);
    // For a 100 x 40 rectangle the outline has notch and tip at a quarter of the width in from
    // each end and half the height down, giving (75,0), (100,20) and (25,20).
    const CPoint expected[6] = {{0, 0}, {75, 0}, {100, 20}, {75, 40}, {0, 40}, {25, 20}};
    ASSERT_EQ(s.GetPointCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s.GetPoint(i), expected[i]);
    ASSERT_EQ(s.GetPortCount(), 6);
    // Port 0 sits at the centre (50, 20) and port 5 at the right tip (100, 20).
    EXPECT_EQ(s.GetPort(0)->GetLinkPoint(), CPoint(50, 20));
    EXPECT_EQ(s.GetPort(5)->GetLinkPoint(), CPoint(100, 20));
    EXPECT_EQ(s.GetType(), 696u);
    EXPECT_EQ(s.GetBkColor(), COLORREF(0xE3E0BB));
    EXPECT_TRUE(s.IsPolyObject());
    ASSERT_NE(s.GetLineProperty(), nullptr);
    s.SetDescription(L"Main line");
    FO_VALUE v;
    EXPECT_TRUE(s.GetPropValue(v, CXFOCustomProperties::PROP_DESCRIPTION));
    EXPECT_EQ(v.m_strValue, CString(L"Main line"));

    const auto bytes = StoreBytes([&](CArchive& ar) { s.Serialize(ar); });
    CXFOCorsssLineShape back;
    LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetDescription(), CString(L"Main line"));
    // The loaded shape has exactly one entry in its property list.
    EXPECT_EQ(back.GetPropertyList().GetCount(), 1);
    std::unique_ptr<CFODrawShape> copy(back.Copy());
    EXPECT_EQ(static_cast<CXFOCorsssLineShape*>(copy.get())->GetDescription(), CString(L"Main line"));
}

TEST_F(CrossLineDemo, CustomPropertySetAnswersItsFourIds)
{
    CXFOCustomProperties p;
    // 15031 is the default property id when none is passed to the constructor.
    EXPECT_EQ(p.GetPropId(), 15031);
    FO_VALUE v;
    ASSERT_TRUE(p.GetValue(v, 5004));
    EXPECT_EQ(v.m_nValueType, FO_VALUE_FLOAT);
    EXPECT_EQ(v.m_fValue, 0.0f);
    // Ids 5001 to 5003 are empty strings by default, and 5004 is a float of 0.
    for (int id = 5001; id <= 5003; ++id)
    {
        ASSERT_TRUE(p.GetValue(v, id));
        EXPECT_EQ(v.m_nValueType, FO_VALUE_STRING);
        EXPECT_TRUE(v.m_strValue.IsEmpty());
    }
    FO_VALUE untouched = FO_VALUE::MakeInt(9);
    // An unknown id returns false and leaves the caller's value as it was.
    EXPECT_FALSE(p.GetValue(untouched, 5005));
    EXPECT_EQ(untouched.m_nValue, 9);
    EXPECT_FALSE(p.PutValue(5005, FO_VALUE::MakeString(L"x")));
    EXPECT_TRUE(p.PutValue(5001, FO_VALUE::MakeString(L"Pump")));
    EXPECT_TRUE(p.PutValue(5004, FO_VALUE::MakeFloat(9.5f)));
    EXPECT_EQ(p.GetProductName(), CString(L"Pump"));
    EXPECT_EQ(p.GetUnitPrice(), 9.5f);

    CXFOCustomProperties other(77);
    // Assignment copies the fields but keeps the target's own id of 77, so == holds while IsEqual,
    // which also compares ids, does not.
    other = p; // fields only
    EXPECT_EQ(other.GetPropId(), 77);
    EXPECT_TRUE(other == p);
    EXPECT_FALSE(other.IsEqual(&p));
    CXFOCustomProperties same(p);
    EXPECT_EQ(same.GetPropId(), 15031);
    EXPECT_TRUE(same.IsEqual(&p));
    same.SetItem(L"different");
    EXPECT_FALSE(same.IsEqual(&p));

    const auto bytes = StoreBytes([&](CArchive& ar) { ar << static_cast<CObject*>(&p); });
    CObject* ob = nullptr;
    LoadBytes(bytes, [&](CArchive& ar) { ar >> ob; });
    // The loaded object is owned here and freed at the end of the test.
    std::unique_ptr<CObject> owned(ob);
    auto* back = dynamic_cast<CXFOCustomProperties*>(ob);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsEqual(&p));
    EXPECT_EQ(CXFOCustomProperties::GetThisClass()->m_wSchema, 1u);
}

// The demo timer starts only for a shape of at least 22 x 22 inside a model in run mode. It stops
// when the shape shrinks below that size or the model enters design mode.
TEST_F(CrossLineDemo, DemoShapeTimerFollowsSizeAndMode)
{
    CXVKDataModel model;
    CFOPDrawWnd canvas;
    canvas.SetCurrentModel(&model);
    model.SetDesignMode(FALSE);
    auto make = [&](int size)
    {
        auto* demo = new CXFODemoShape;
        CRect rc(100, 100, 100 + size, 100 + size);
        demo->Create(rc);
        model.InsertShape(demo);
        return demo;
    };
    CXFODemoShape* small = make(21);
    CXFODemoShape* big = make(22);
    EXPECT_EQ(small->GetDrawRect().Width(), 21);
    small->DoStartTimer();
    big->DoStartTimer();
    EXPECT_EQ(small->GetTimerId(), -1);
    // Valid timer ids start at 1; -1 means no timer.
    EXPECT_GE(big->GetTimerId(), 1);
    // Shrinking stops it; growing again starts a new one.
    big->PositionShape(CRect(0, 0, 21, 21));
    big->DoStartTimer();
    EXPECT_EQ(big->GetTimerId(), -1);
    big->PositionShape(CRect(0, 0, 40, 40));
    big->DoStartTimer();
    EXPECT_GE(big->GetTimerId(), 1);
    model.SetDesignMode(TRUE);
    EXPECT_EQ(big->GetTimerId(), -1);
    // Without a model nothing happens at all.
    CXFODemoShape loose;
    CRect rc(0, 0, 100, 100);
    loose.Create(rc);
    loose.DoStartTimer();
    EXPECT_EQ(loose.GetTimerId(), -1);
}

TEST_F(CrossLineDemo, DemoTicksFadeAndEveryTwentiethJumps)
{
    // A fixed seed makes the random jump positions repeat from run to run.
    std::srand(7);
    CXVKDataModel model;
    CFOPDrawWnd canvas;
    CXFODemoShape* demo = RunningMark(model, canvas);
    // An empty rectangle puts a 140 x 40 mark somewhere on the page, with its two labels.
    const CRect start = demo->GetDrawRect();
    // An empty rectangle gives a 140 x 40 mark with its top-left corner on the page.
    EXPECT_EQ(start.Width(), 140);
    EXPECT_EQ(start.Height(), 40);
    EXPECT_TRUE(model.GetPagePosition().PtInRect(start.TopLeft()));
    ASSERT_NE(demo->FindShapeWithName(L"Title"), nullptr);
    EXPECT_EQ(demo->FindShapeWithName(L"Title")->GetObjectCaption(), CString(L"Quendrel Solutions"));
    ASSERT_NE(demo->FindShapeWithName(L"Link"), nullptr);
    // The mark has no ports and cannot be resized.
    EXPECT_EQ(demo->GetPortCount(), 0);
    EXPECT_TRUE(demo->IsResizeProtect());

    demo->DoStartTimer();
    const int id = demo->GetTimerId();
    ASSERT_GE(id, 1);
    for (int tick = 1; tick <= 19; ++tick)
    {
        ASSERT_TRUE(CFOPDrawWnd::DispatchShapeTimer(id));
        // Each of the first 19 ticks raises the transparency by one, and the mark stays where it
        // is.
        EXPECT_EQ(demo->GetTransparentValue(), tick);
    }
    EXPECT_EQ(demo->GetDrawRect(), start);
    const COLORREF bk = demo->GetBkColor();
    // The twentieth tick changes the look once and moves the mark while keeping its width of 140.
    CFOPDrawWnd::DispatchShapeTimer(id); // tick 20
    EXPECT_EQ(demo->GetChangeCount(), 1);
    EXPECT_EQ(demo->GetTransparentValue(), 19);
    EXPECT_NE(demo->GetDrawRect(), start);
    EXPECT_EQ(demo->GetDrawRect().Width(), 140);
    (void)bk;
    for (int tick = 21; tick <= 256; ++tick)
        CFOPDrawWnd::DispatchShapeTimer(id);
    // After 256 ticks the transparency has come back to 0.
    EXPECT_EQ(demo->GetTickCount(), 256);
    EXPECT_EQ(demo->GetTransparentValue(), 0);
    // A timer id that is not its own goes to the base and changes nothing.
    demo->OnTimer(id + 1000);
    EXPECT_EQ(demo->GetTickCount(), 256);
}

TEST_F(CrossLineDemo, RandomPositionsStayOnThePage)
{
    CXVKDataModel model;
    auto* demo = new CXFODemoShape;
    model.InsertShape(demo);
    // A 100 x 50 page; shape rectangles are placed randomly within it.
    model.SetCanvasSize(CSize(100, 50));
    // A page no larger than the shape: placed at 0 instead of dividing by zero.
    EXPECT_EQ(demo->GetRandomPosition(CRect(0, 0, 140, 60)), CRect(0, 0, 140, 60));
    EXPECT_EQ(demo->GetRandomPosition(CRect(0, 0, 100, 50)), CRect(0, 0, 100, 50));
    // Per axis: too wide is placed at x 0, its y still varies within the page.
    for (int i = 0; i < 20; ++i)
    {
        const CRect r = demo->GetRandomPosition(CRect(0, 0, 140, 40));
        EXPECT_EQ(r.left, 0);
        // The y offset stays below 50 - 40 = 10.
        EXPECT_LT(r.top, 10);
    }
    for (int i = 0; i < 50; ++i)
    {
        const CRect r = demo->GetRandomPosition(CRect(0, 0, 30, 20));
        EXPECT_GE(r.left, 0);
        // For a 30 x 20 shape, left stays below 100 - 30 = 70 and top below 50 - 20 = 30.
        EXPECT_LT(r.left, 70);
        EXPECT_LT(r.top, 30);
        EXPECT_EQ(r.Width(), 30);
    }
    CXFODemoShape loose;
    // Without a model the rectangle is simply moved to the origin with its size kept: 20 x 20 at
    // (0,0).
    EXPECT_EQ(loose.GetRandomPosition(CRect(5, 5, 25, 25)), CRect(0, 0, 20, 20));
}

namespace
{
// A canvas that records the canvas rectangles it is told to repaint.
struct CRecordingCanvas : CFOPDrawWnd
{
    // Every rectangle passed to InvalidateCanvasRect, in call order.
    std::vector<CRect> repainted;
    void InvalidateCanvasRect(const CRect& rc) override { repainted.push_back(rc); }
};

// The box round the pixels drawn into an image that started transparent; empty when none was.
CRect DrawnBox(const QImage& image)
{
    // Starts empty; the union with an empty box yields the other rectangle, so the first drawn
    // pixel sets it.
    CRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                box.UnionRect(&box, CRect(x, y, x + 1, y + 1));
    return box;
}
} // namespace

// The mark draws nothing outside the rectangle the canvas repaints for it, even when its texts are
// wider and taller than its labels, so a jump repaints every pixel of where it was.
TEST_F(CrossLineDemo, TheMarkDrawsOnlyWhereItsRepaintReachesSoAJumpLeavesNoSpecks)
{
    std::srand(11);
    CXVKDataModel model;
    CRecordingCanvas canvas;
    CXFODemoShape* demo = RunningMark(model, canvas);
    // Over-long captions push the text past the labels' own boxes, which is the case being
    // checked.
    demo->FindShapeWithName(L"Title")->SetObjectCaption(L"Quendrel Solutions and many more words to wrap");
    demo->FindShapeWithName(L"Link")->SetObjectCaption(L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    const CRect page = model.GetPagePosition();
    // Starts fully transparent, so any pixel with non-zero alpha was drawn by the mark.
    QImage image(page.Width(), page.Height(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        CImageDC dc(image);
        demo->OnDraw(&dc);
    }
    const CRect drawn = DrawnBox(image);
    ASSERT_FALSE(drawn.IsRectEmpty());
    const CRect dirty = model.GetShapeDirtyRect(demo);
    CRect inside;
    // If every drawn pixel lies inside the dirty rectangle, the intersection equals the drawn box.
    inside.IntersectRect(&drawn, &dirty);
    EXPECT_EQ(inside, drawn) << "drawn " << drawn.left << "," << drawn.top << "," << drawn.right << ","
                             << drawn.bottom << " repainted " << dirty.left << "," << dirty.top << ","
                             << dirty.right << "," << dirty.bottom;

    // The jump repaints all of where it was.
    canvas.repainted.clear();
    // Makes the mark jump; the recording canvas captures every rectangle invalidated along the
    // way.
    demo->ChangeShapeLook();
    ASSERT_FALSE(canvas.repainted.empty());
    CRect covered;
    for (const CRect& rc : canvas.repainted)
        covered.UnionRect(&covered, &rc);
    inside.IntersectRect(&drawn, &covered);
    EXPECT_EQ(inside, drawn);
    canvas.SetCurrentModel(nullptr);
}
