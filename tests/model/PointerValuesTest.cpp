// The pointer and fill shapes driven through the data model's value push with what a variable can
// hold beyond a plain number: an infinity stands past its end of the scale as a huge value does,
// and a value that is not a number shows no reading, never the last value or an end of the scale.
// Judged from the pixels each shape paints, outside its read-out (which says "Inf" or "NaN").
#include "figkit/FOPGaugeShapeBase.h"
#include "figkit/FOPIndicator.h"
#include "figkit/FoValue.h"
#include "mfc/Dc.h"
#include "mfc/FitText.h"
#include "mfc/Wnd.h"
#include "model/ExtMeterShape.h"
#include "model/XVKDataModel.h"
#include "support/PixelDiff.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace pointer_values
{
struct PointerKind
{
    const char* name;
    UINT type;
    // An empty fill is how the shape shows no reading: at NaN it looks as it does at its bottom end.
    bool emptyFill;
};

const PointerKind kPointers[] = {
    {"dial meter", 607, false},      {"gauge tank", 616, false},    {"knob", 617, false},
    {"ellipse gauge", 618, false},   {"bar gauge", 619, false},     {"horizontal slider", 624, false},
    {"vertical slider", 625, false}, {"level", FO_COMP_HIGH, true}, {"water level", FO_COMP_WATERHIGH, true},
    {"chord", FO_COMP_CHORD, true},
};

// One shape in a model of its own, given values as the running screen gives them.
class CPointerFixture
{
public:
    CPointerFixture(UINT nType, const CRect& rc) : m_rc(rc)
    {
        m_model.SetDesignMode(FALSE);
        CRect pos = rc;
        m_shape = m_model.DoCreateShapeByType(nType, pos, CString());
        if (!m_shape)
            return;
        m_model.InsertShape(m_shape);
        m_shape->Release();
    }
    CFODrawShape* Shape() const { return m_shape; }

    void Push(double dValue)
    {
        FO_VALUE v;
        v.SetDouble(dValue);
        CXVKDataModel::SetShapeValue(m_shape, v);
    }

    // The shape's picture, with its read-out box (when it has one) painted over in one colour.
    QImage Paint()
    {
        QImage image(m_rc.right + 40, m_rc.bottom + 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            CImageDC dc(image);
            m_shape->OnDraw(&dc);
            CRect box = ReadoutBox(dc);
            box.NormalizeRect();
            if (box.Width() > 0)
            {
                box.InflateRect(2, 2);
                // A mark in a box lower than the floor stands out of it: its band across the shape.
                if (box.Height() < AFX_FIT_TEXT_FLOOR)
                    box = CRect(0, box.top - 2 * AFX_FIT_TEXT_FLOOR, image.width(),
                                box.bottom + AFX_FIT_TEXT_FLOOR);
                dc.FillSolidRect(&box, RGB(255, 0, 255));
            }
        }
        return image;
    }

private:
    CRect ReadoutBox(CDC& dc)
    {
        if (auto* meter = dynamic_cast<CExtMeterShape*>(m_shape))
            return meter->GetValueFrame();
        if (auto* gauge = dynamic_cast<CFOPGaugeShapeBase*>(m_shape))
            if (auto* number = dynamic_cast<CFOPIndicatorNumber*>(gauge->GetNumber()))
                return number->GetBoxRect(&dc, gauge->GetMeterScale());
        return CRect();
    }

    CXVKDataModel m_model;
    CFODrawShape* m_shape = nullptr;
    CRect m_rc;
};

QImage PictureAt(UINT nType, const CRect& rc, double dBefore, double dValue)
{
    CPointerFixture f(nType, rc);
    if (!f.Shape())
        return QImage();
    f.Push(dBefore);
    f.Push(dValue);
    return f.Paint();
}
} // namespace pointer_values

using namespace pointer_values;

TEST(PointerValues, InfinitiesStandPastTheEndsAndNaNShowsNoReading)
{
    AfxEnsureApplication();
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const double tiny = 4.9e-324;
    for (const PointerKind& kind : kPointers)
        for (const CRect& rc : {CRect(10, 10, 230, 190), CRect(10, 10, 50, 40), CRect(10, 10, 30, 22)})
        {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(rc.Width()) + "x" +
                         std::to_string(rc.Height()));
            CPointerFixture probe(kind.type, rc);
            ASSERT_NE(probe.Shape(), nullptr);
            const double lo = probe.Shape()->GetMinValue(), hi = probe.Shape()->GetMaxValue();
            const double mid = lo + (hi - lo) * 0.5;
            // Each pair: the same picture, outside the read-out, whatever came before.
            const struct
            {
                double a, b;
            } same[] = {{inf, 1e16}, {inf, 1e300}, {-inf, -1e16}, {-inf, -1e300}, {-0.0, 0.0}, {tiny, 0.0}};
            for (const auto& s : same)
            {
                const QImage a = PictureAt(kind.type, rc, mid, s.a), b = PictureAt(kind.type, rc, mid, s.b);
                EXPECT_EQ(ClearlyDifferingPixels(a, b), 0) << s.a << " against " << s.b;
            }
            // No value yet draws as it did (and does not fail).
            EXPECT_FALSE(PictureAt(kind.type, rc, mid, FO_NO_VALUE).isNull());
            if (rc.Width() < 200)
                continue; // too small for a needle of its own at every size
            // NaN: neither the value before it nor either end of the scale.
            const QImage none = PictureAt(kind.type, rc, mid, nan);
            EXPECT_GT(ClearlyDifferingPixels(none, PictureAt(kind.type, rc, lo, mid)), 0)
                << "the value before";
            EXPECT_GT(ClearlyDifferingPixels(none, PictureAt(kind.type, rc, mid, 1e16)), 0) << "the top end";
            if (!kind.emptyFill)
            {
                EXPECT_GT(ClearlyDifferingPixels(none, PictureAt(kind.type, rc, mid, -1e16)), 0)
                    << "the bottom";
            }
            // And +Inf is not the bottom end.
            EXPECT_GT(ClearlyDifferingPixels(PictureAt(kind.type, rc, mid, inf),
                                             PictureAt(kind.type, rc, mid, -1e16)),
                      0);
        }
}
