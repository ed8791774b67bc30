// The dials, gauges, charts, sliders, moving bands and instruments paint nothing outside their reach
// (GetMaxRect), which is all that a repaint around them covers, and painting them changes nothing
// they store: each kind plain, with a wide line, placed 16 x 10 and turned by 30 degrees.
#include "ModelTestSupport.h"

#include "instruments/InstrumentShapes.h"
#include "mfc/Dc.h"
#include "model/MyPushChartShape.h"
#include "model/XVKDataModel.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <string>
#include <vector>

namespace
{
const QRgb kGround = qRgb(3, 5, 7);

struct Variant
{
    const char* name;
    bool small;
    std::function<void(CFODrawShape&)> apply;
};

// What one paint onto an empty image gives.
QImage Painted(CFODrawShape& shape)
{
    QImage image(900, 900, QImage::Format_RGB32);
    image.fill(kGround);
    CImageDC dc(image);
    shape.OnDraw(&dc);
    return image;
}

std::vector<BYTE> Stored(CFODrawShape& shape)
{
    return StoreBytes([&](CArchive& ar) { shape.Serialize(ar); });
}

// The pixels painted outside the rectangle, and the box they lie in.
int PaintedOutside(const QImage& image, const CRect& reach, CRect& where)
{
    int count = 0;
    where.SetRectEmpty();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            if (image.pixel(x, y) == kGround || reach.PtInRect(CPoint(x, y)))
                continue;
            where = count++ ? CRect(std::min(int(where.left), x), std::min(int(where.top), y),
                                    std::max(int(where.right), x + 1), std::max(int(where.bottom), y + 1))
                            : CRect(x, y, x + 1, y + 1);
        }
    return count;
}

std::string Text(const CRect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
           "," + std::to_string(r.bottom) + ")";
}

std::vector<UINT> Kinds()
{
    // Dial meter, push chart, tank, multi-phase bar, CPU usage, both sliders, moving bands, the
    // vertical line gauge and every instrument.
    std::vector<UINT> kinds = {607, 615, 616, 619, 623, 624, 625, 626, UINT(FO_COMP_GAUGE_VERTLINE)};
    for (UINT type = QYR_INSTRUMENT_FIRST_TYPE; type <= QYR_INSTRUMENT_LAST_TYPE; ++type)
        if (FindInstrumentShapeRow(type))
            kinds.push_back(type);
    return kinds;
}
} // namespace

TEST(InstrumentReach, EveryPaintStaysInsideTheReachAndChangesNothingStored)
{
    AfxEnsureApplication();
    const Variant variants[] = {
        {"plain", false, [](CFODrawShape&) {}},
        {"wide line", false, [](CFODrawShape& s) { s.SetLineWidth(8); }},
        {"16x10", true, [](CFODrawShape&) {}},
        {"turned 30", false,
         [](CFODrawShape& s)
         {
             const CPoint c = s.GetDrawRect().CenterPoint();
             s.RotateShape(30, c.x, c.y);
         }},
    };
    for (UINT type : Kinds())
        for (const Variant& variant : variants)
        {
            SCOPED_TRACE("type " + std::to_string(type) + ", " + variant.name);
            CXVKDataModel model;
            CSize size = CXVKDataModel::GetDefaultSize(type);
            if (size.cx <= 0 || size.cy <= 0)
                size = CSize(140, 140);
            CRect rc = variant.small ? CRect(300, 300, 316, 310) : CRect(CPoint(250, 250), size);
            CFODrawShape* shape = model.DoCreateShapeByType(type, rc, CString());
            ASSERT_NE(shape, nullptr);
            model.InsertShape(shape);
            shape->Release();
            variant.apply(*shape);
            // The push chart and CPU usage hold more samples than fit, so that a paint has some to
            // leave out.
            auto* chart = dynamic_cast<CMyPushChartShape*>(shape);
            if (chart && chart->GetLineCount() == 0)
                chart->AddLine(0, RGB(255, 0, 0), 2);
            for (int i = 0; chart && i < 400; ++i)
                for (int k = 0; k < chart->GetLineCount(); ++k)
                    chart->Push((i * 7 + k * 30) % 100, chart->GetLineAt(k)->nLineId);
            const std::vector<int> samples = chart ? std::vector<int>(chart->GetLineAt(0)->samples.begin(),
                                                                      chart->GetLineAt(0)->samples.end())
                                                   : std::vector<int>();

            const std::vector<BYTE> before = Stored(*shape);
            const QImage first = Painted(*shape);
            // A clock instrument shows the time: when a second turns between two paints, two more
            // follow at once.
            bool alike = Painted(*shape) == first;
            if (!alike)
            {
                const QImage third = Painted(*shape);
                alike = Painted(*shape) == third;
            }
            EXPECT_TRUE(Stored(*shape) == before) << "a paint changed what the shape stores";
            if (chart)
            {
                EXPECT_EQ(std::vector<int>(chart->GetLineAt(0)->samples.begin(),
                                           chart->GetLineAt(0)->samples.end()),
                          samples)
                    << "a paint changed the chart's samples";
            }
            EXPECT_TRUE(alike) << "a paint changed what the next one draws";

            // One pixel of antialiasing allowed.
            CRect reach = shape->GetMaxRect();
            reach.InflateRect(1, 1);
            CRect where;
            const int outside = PaintedOutside(first, reach, where);
            EXPECT_EQ(outside, 0) << "painted at " << Text(where) << ", reach " << Text(reach);
        }
}
