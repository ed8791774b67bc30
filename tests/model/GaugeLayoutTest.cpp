// Every scale number of a dial or gauge stays readable: none is covered by the read-out box, the
// needle's hub or knob, the phase bands or the units caption, nor runs into another number, at the
// sizes and ranges a screen gives the gauge. The editor and both players draw with this one code.
#include "ModelTestSupport.h"

#include "figkit/FOPGaugeCircularShape.h"
#include "mfc/Dc.h"
#include "model/ExtMeterShape.h"
#include "model/GaugeShapes.h"
#include "model/XVKDataModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace
{
// Formats a rectangle as (left,top)-(right,bottom) for failure messages.
std::string Text(const CRect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
           "," + std::to_string(r.bottom) + ")";
}

bool Meet(const CRect& a, const CRect& b)
{
    // Right and bottom are exclusive, so rectangles that only touch edge to edge do not meet:
    // (0,0)-(10,10) and (10,0)-(20,10) give 10 < 10, which is false.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The distance from a point to the nearest pixel of a rectangle (right and bottom exclusive).
double Distance(CPoint c, const CRect& r)
{
    // The gap is zero when x lies within left to right-1. Otherwise it is measured to the nearer
    // edge pixel: with left 10, right 20 and x 25, it is 25-20+1 = 6, the distance to pixel 19.
    const double dx = std::max({double(r.left - c.x), 0.0, double(c.x - r.right + 1)});
    const double dy = std::max({double(r.top - c.y), 0.0, double(c.y - r.bottom + 1)});
    return std::hypot(dx, dy);
}

// Members are destroyed in reverse order, so dc is destroyed before the image it draws into.
struct Drawn
{
    QImage image{480, 480, QImage::Format_RGB32};
    std::unique_ptr<CImageDC> dc;
    Drawn()
    {
        // The image is filled before the device context over it is made.
        image.fill(Qt::white);
        dc = std::make_unique<CImageDC>(image);
    }
};

CFODrawShape* Place(CXVKDataModel& model, UINT nType, const CRect& rc)
{
    // DoCreateShapeByType takes a non-const CRect reference, hence the cast.
    CFODrawShape* shape = model.DoCreateShapeByType(nType, const_cast<CRect&>(rc), CString());
    model.InsertShape(shape);
    // The returned pointer is still used after Release, so callers use it only while the model
    // lives.
    shape->Release();
    return shape;
}
} // namespace

class GaugeLayout : public ::testing::Test
{
protected:
    void SetUp() override { AfxEnsureApplication(); }
};

TEST_F(GaugeLayout, RoundGaugesKeepTheirNumbersClear)
{
    // The 100x100 size falls below the 150 threshold further down, and the last two sizes are not
    // square.
    const CSize sizes[] = {{100, 100}, {150, 150}, {180, 180}, {240, 240}, {300, 200}, {160, 240}};
    const struct
    {
        double dMin, dMax;
    } ranges[] = {{0, 100}, {0, 1000}, {-50, 50}, {0, 2500}};
    const QString dir = QDir::current().absoluteFilePath("drawn-gallery");
    QDir().mkpath(dir);
    // Three kinds of gauge are tested. One gallery image is made per kind.
    for (UINT kind : {UINT(FO_COMP_GAUGE_CIRCULAR), 617u, 618u})
    {
        // Each size a row, each range a column, for a person to look at.
        QImage gallery(4 * 320, 6 * 280, QImage::Format_RGB32);
        gallery.fill(Qt::white);
        int row = 0;
        for (const CSize& size : sizes)
        {
            int column = 0;
            for (const auto& range : ranges)
            {
                SCOPED_TRACE(std::to_string(kind) + " of " + std::to_string(size.cx) + "x" +
                             std::to_string(size.cy) + " from " + std::to_string(range.dMin) + " to " +
                             std::to_string(range.dMax));
                // Each case gets a fresh model, so no setting carries over from the one before.
                CXVKDataModel model;
                auto* gauge =
                    dynamic_cast<CFOPGaugeShapeBase*>(Place(model, kind, CRect(CPoint(20, 20), size)));
                ASSERT_NE(gauge, nullptr);
                gauge->SetMinValue(range.dMin);
                gauge->SetMaxValue(range.dMax);
                // The needle sits mid-range, for example at 0 for -50 to 50.
                gauge->SetCurrentValue((range.dMin + range.dMax) / 2);
                Drawn d;
                // The gauge is drawn once before its scale and read-out are queried through the
                // same device context.
                gauge->OnDrawFlat(d.dc.get());
                auto* scale = dynamic_cast<CFOPMeterEllipticalScale*>(gauge->GetMeterScale());
                ASSERT_NE(scale, nullptr);
                auto* number = dynamic_cast<CFOPIndicatorNumber*>(gauge->GetNumber());
                ASSERT_NE(number, nullptr);
                // The read-out's place among all the numbers; then the numbers as drawn round it.
                scale->SetLabelKeepOut(CRect());
                const size_t all = scale->GetLabels(d.dc.get()).size();
                const CRect box = number->GetBoxRect(d.dc.get(), scale);
                ASSERT_FALSE(box.IsRectEmpty());
                // The labels are then laid out again around the read-out box.
                scale->SetLabelKeepOut(box);
                const std::vector<FOPScaleLabel> labels = scale->GetLabels(d.dc.get());
                // Only at 150 and above must every label survive. Smaller gauges are checked only
                // for overlaps below.
                if (size.cx >= 150 && size.cy >= 150)
                {
                    // A clear place for the read-out, and both ends of the scale numbered.
                    EXPECT_EQ(labels.size(), all);
                    ASSERT_GE(labels.size(), 2u);
                    EXPECT_EQ(labels.front().dValue, range.dMin);
                    EXPECT_EQ(labels.back().dValue, range.dMax);
                }
                const CRect bounds = gauge->GetMeterBounds();
                const CPoint centre = scale->GetCentre();
                // The read-out box must lie wholly inside the meter bounds.
                EXPECT_TRUE(box.left >= bounds.left && box.right <= bounds.right && box.top >= bounds.top &&
                            box.bottom <= bounds.bottom)
                    << "box " << Text(box) << " in " << Text(bounds);
                // If neither indicator type matches, hub stays 0 and the check after it fails as
                // well.
                int hub = 0, bands = 0;
                if (auto* knob = dynamic_cast<CFOPIndicatorKnob*>(gauge->GetIndicator()))
                    hub = knob->GetKnobRadius(d.dc.get(), scale);
                else if (auto* phases = dynamic_cast<CFOPIndicatorElliptical*>(gauge->GetIndicator()))
                {
                    int inner = 0;
                    // GetRadii fills inner, bands and hub through its reference arguments. The
                    // phase ring must be thicker than zero.
                    phases->GetRadii(d.dc.get(), scale, inner, bands, hub);
                    EXPECT_LT(inner, bands);
                }
                else
                    ADD_FAILURE() << "no indicator";
                EXPECT_GT(hub, 0);
                for (size_t i = 0; i < labels.size(); ++i)
                {
                    const FOPScaleLabel& label = labels[i];
                    SCOPED_TRACE(label.strText.ToUtf8() + " at " + Text(label.rcText));
                    EXPECT_FALSE(Meet(label.rcText, box)) << "read-out " << Text(box);
                    // The nearest pixel of each label must lie farther from the centre than the
                    // hub radius.
                    EXPECT_GT(Distance(centre, label.rcText), hub) << "hub";
                    EXPECT_GT(Distance(centre, label.rcText), bands) << "bands";
                    // Subtracting (1,1) turns the exclusive bottom-right corner into the label's
                    // last pixel, which must also lie inside the bounds.
                    EXPECT_TRUE(bounds.PtInRect(label.rcText.TopLeft()) &&
                                bounds.PtInRect(label.rcText.BottomRight() - CSize(1, 1)));
                    // Starting j at i+1 checks each pair of labels once.
                    for (size_t j = i + 1; j < labels.size(); ++j)
                        EXPECT_FALSE(Meet(label.rcText, labels[j].rcText)) << labels[j].strText.ToUtf8();
                }
                // The top-left 320x280 of the 480x480 drawing goes into this cell, and column
                // advances for the next range.
                QPainter(&gallery).drawImage(QPoint(320 * column++, 280 * row), d.image,
                                             QRect(0, 0, 320, 280));
            }
            ++row;
        }
        // The gallery is written to the drawn-gallery folder under the current directory for a
        // person to look at.
        EXPECT_TRUE(gallery.save(dir + "/gauge-layout-" + QString::number(kind) + ".png"));
    }
}

// The dial meter's two numbers stand at the top corners, clear of the units caption, the read-out
// frame and the needle's pivot.
TEST_F(GaugeLayout, TheDialMetersEndsStandClear)
{
    // These sizes include one wider than tall and one taller than wide.
    const CSize sizes[] = {{120, 120}, {160, 160}, {200, 150}, {240, 240}, {160, 200}};
    const struct
    {
        double dMin, dMax;
    } ranges[] = {{-5, 5}, {0, 1000}, {-50, 2500}};
    for (const CSize& size : sizes)
        for (const auto& range : ranges)
        {
            SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy) + " to " +
                         std::to_string(range.dMax));
            CXVKDataModel model;
            auto* meter = dynamic_cast<CExtMeterShape*>(Place(model, 607, CRect(CPoint(20, 20), size)));
            ASSERT_NE(meter, nullptr);
            // The ranges cover a range around zero, a large positive one and one that crosses
            // zero.
            meter->SetRange(range.dMin, range.dMax);
            Drawn d;
            meter->OnDrawFlat(d.dc.get());
            CRect min, max, units;
            meter->GetTextRects(d.dc.get(), min, max, units);
            CRect frame = meter->GetValueFrame();
            // Without this inflation, a number could overlap the frame's right or bottom line and
            // still pass.
            frame.InflateRect(0, 0, 1, 1); // its right and bottom lines
            const CPoint pivot = meter->GetPivot();
            for (const CRect& number : {min, max})
            {
                SCOPED_TRACE(Text(number));
                EXPECT_FALSE(Meet(number, units)) << "units " << Text(units);
                EXPECT_FALSE(Meet(number, frame)) << "frame " << Text(frame);
                // The pivot point must not fall inside either number's rectangle.
                EXPECT_FALSE(number.PtInRect(pivot));
            }
            // The two end numbers must also not run into each other.
            EXPECT_FALSE(Meet(min, max));
        }
}
