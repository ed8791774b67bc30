#include "activex/InstrumentRenderers.h"

#include "mfc/Dc.h"
#include "mfc/FitText.h"
#include "mfc/NumberText.h"

#include <QPainter>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace
{
QColor ToQ(COLORREF cr)
{
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

QString ToQ(const CString& s)
{
    return QString::fromWCharArray(s.GetString(), s.GetLength());
}

// Where the value stands on the scale, 0 to 1; an infinity stands past its end as a huge value
// does. NaN for a value that is not a number: no reading.
double Fraction(const CInstrumentControl& c)
{
    const CInstrumentSettings& s = c.Settings();
    const double v = c.GetValue();
    if (std::isnan(v))
        return v;
    const double f = (v - s.dMin) / (s.dMax - s.dMin);
    if (std::isnan(f))
        return v > s.dMax ? 1.0 : 0.0;
    return std::clamp(f, 0.0, 1.0);
}

// A text written into a box by the read-outs' rule (the whole text at most nPixels high, smaller
// where it must be, else a sign that it does not fit), in the colour given.
void FitTextIn(QPainter& p, const CString& text, const QRectF& box, int nPixels, COLORREF cr, UINT nFormat,
               bool bNumber = false)
{
    p.save();
    QFont f = p.font();
    f.setPixelSize(std::max(1, nPixels));
    p.setFont(f);
    CDC dc(&p);
    dc.SetTextColor(cr);
    dc.SetBkMode(TRANSPARENT);
    const CRect inside(int(std::ceil(box.left())), int(std::ceil(box.top())), int(std::floor(box.right())),
                       int(std::floor(box.bottom())));
    // A number the fit does not know as one (hexadecimal digits) gives way to the mark as one.
    if (bNumber && !AfxIsNumberText(text) && !AfxFitText(&dc, text, inside, nFormat).bWhole)
        AfxDrawFitText(&dc, L"###", inside, nFormat);
    else
        AfxDrawFitText(&dc, text, inside, nFormat);
    dc.Detach();
    p.restore();
}

// The caption along the bottom edge; returns the rectangle left above it.
QRectF DrawCaption(QPainter& p, QRectF r, const CInstrumentSettings& s)
{
    if (s.strCaption.IsEmpty() || r.height() < 24)
        return r;
    const qreal h = std::min<qreal>(16, r.height() / 4);
    FitTextIn(p, s.strCaption, QRectF(r.left(), r.bottom() - h, r.width(), h), std::max(8, int(h - 3)),
              s.crFore, DT_CENTER | DT_VCENTER);
    return QRectF(r.left(), r.top(), r.width(), r.height() - h);
}

QRectF ToQ(const RECT& rc)
{
    return QRectF(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

RECT ToRect(const QRectF& r)
{
    return RECT{LONG(std::floor(r.left())), LONG(std::floor(r.top())), LONG(std::ceil(r.right())),
                LONG(std::ceil(r.bottom()))};
}

// The 270 degree scale opening downwards: the angle of tick i of n, in radians.
double DialAngle(int i, int n)
{
    return (225.0 - 270.0 * i / (n - 1)) * M_PI / 180.0;
}

QFont DialNumberFont(int nPixels)
{
    QFont f;
    f.setPixelSize(nPixels);
    return f;
}

void DrawDial(QPainter& p, const RECT& rc, const CInstrumentControl& c)
{
    const CInstrumentSettings& s = c.Settings();
    const INSTRUMENT_DIAL_LAYOUT layout = InstrumentDialLayout(rc, c);
    const QRectF face = ToQ(layout.rcFace);
    const qreal d = face.width();
    p.setBrush(ToQ(s.crBack));
    p.setPen(QPen(ToQ(s.crFore), 1.5));
    p.drawEllipse(face);
    DrawCaption(p, ToQ(rc), s);
    const QPointF centre = face.center();
    const qreal radius = d / 2 - 3;
    p.setPen(QPen(ToQ(s.crFore), 1.2));
    for (int i = 0; i < s.nCount; ++i)
    {
        const double a = DialAngle(i, s.nCount);
        const QPointF dir(std::cos(a), -std::sin(a));
        p.drawLine(centre + dir * radius, centre + dir * (radius * 0.82));
    }
    p.setFont(DialNumberFont(layout.nNumberPixels));
    p.setPen(ToQ(s.crFore));
    for (const INSTRUMENT_DIAL_NUMBER& number : layout.numbers)
        p.drawText(ToQ(number.rcText), Qt::AlignCenter, ToQ(number.strText));
    // No needle for a value that is not a number.
    const double f = Fraction(c);
    if (!std::isnan(f))
    {
        const double a = (225.0 - 270.0 * f) * M_PI / 180.0;
        p.setPen(QPen(ToQ(s.crActive), std::max<qreal>(2, d / 40), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre, centre + QPointF(std::cos(a), -std::sin(a)) * (radius * 0.78));
    }
    p.setBrush(ToQ(s.crFore));
    p.drawEllipse(centre, d / 20, d / 20);
}

void DrawLinear(QPainter& p, QRectF r, const CInstrumentControl& c)
{
    const CInstrumentSettings& s = c.Settings();
    p.fillRect(r, ToQ(s.crBack));
    r = DrawCaption(p, r.adjusted(2, 2, -2, -2), s);
    const bool vertical = r.height() >= r.width();
    const double f = Fraction(c);
    QRectF track = vertical ? r.adjusted(r.width() * 0.3, 2, -r.width() * 0.3, -2)
                            : r.adjusted(2, r.height() * 0.3, -2, -r.height() * 0.3);
    p.setPen(QPen(ToQ(s.crFore), 1));
    p.setBrush(Qt::NoBrush);
    // No reading for a value that is not a number: the scale without its bar or the bar's track,
    // which would read as the bottom of the scale.
    if (!std::isnan(f))
        p.drawRect(track);
    QRectF bar = track;
    if (vertical)
        bar.setTop(track.bottom() - track.height() * f);
    else
        bar.setWidth(track.width() * f);
    if (!std::isnan(f))
        p.fillRect(bar, ToQ(s.crActive));
    for (int i = 0; i < s.nCount; ++i)
    {
        const qreal t = qreal(i) / (s.nCount - 1);
        if (vertical)
        {
            const qreal y = track.bottom() - track.height() * t;
            p.drawLine(QPointF(track.left() - 5, y), QPointF(track.left(), y));
        }
        else
        {
            const qreal x = track.left() + track.width() * t;
            p.drawLine(QPointF(x, track.bottom()), QPointF(x, track.bottom() + 5));
        }
    }
}

void DrawLamp(QPainter& p, QRectF r, const CInstrumentControl& c)
{
    const CInstrumentSettings& s = c.Settings();
    r = DrawCaption(p, r, s);
    const qreal d = std::min(r.width(), r.height()) - 4;
    const QRectF box(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
    const bool on = c.GetValue() != 0.0;
    p.setPen(QPen(ToQ(s.crFore), 1.5));
    p.setBrush(on ? ToQ(s.crActive) : ToQ(s.crBack));
    QPainterPath path;
    switch (s.nCount)
    {
    case 2:
        path.addRect(box);
        break;
    case 3:
        path.moveTo(box.center().x(), box.top());
        path.lineTo(box.right(), box.center().y());
        path.lineTo(box.center().x(), box.bottom());
        path.lineTo(box.left(), box.center().y());
        path.closeSubpath();
        break;
    case 4:
        path.moveTo(box.left(), box.top() + d / 4);
        path.lineTo(box.center().x(), box.top() + d / 4);
        path.lineTo(box.center().x(), box.top());
        path.lineTo(box.right(), box.center().y());
        path.lineTo(box.center().x(), box.bottom());
        path.lineTo(box.center().x(), box.bottom() - d / 4);
        path.lineTo(box.left(), box.bottom() - d / 4);
        path.closeSubpath();
        break;
    default:
        path.addEllipse(box);
        break;
    }
    p.drawPath(path);
}

void DrawSwitch(QPainter& p, QRectF r, const CInstrumentControl& c)
{
    const CInstrumentSettings& s = c.Settings();
    p.fillRect(r, ToQ(s.crBack));
    r = DrawCaption(p, r.adjusted(2, 2, -2, -2), s);
    const int n = s.nCount;
    const int pos = std::clamp(int(std::lround(std::isfinite(c.GetValue()) ? c.GetValue() : 0.0)), 0, n - 1);
    const bool vertical = r.height() > r.width();
    const qreal dot = std::max<qreal>(3, std::min(r.width(), r.height()) / 8);
    const qreal margin = dot * 1.6 + 2;
    const qreal len = std::max<qreal>(0, (vertical ? r.height() : r.width()) - 2 * margin);
    p.setPen(QPen(ToQ(s.crFore), 2));
    const QPointF start =
        vertical ? QPointF(r.center().x(), r.bottom() - margin) : QPointF(r.left() + margin, r.center().y());
    const QPointF step = (vertical ? QPointF(0, -len) : QPointF(len, 0)) / std::max(1, n - 1);
    p.drawLine(start, start + step * (n - 1));
    for (int i = 0; i < n; ++i)
    {
        p.setBrush(i == pos ? ToQ(s.crActive) : ToQ(s.crBack));
        p.drawEllipse(start + step * i, i == pos ? dot * 1.6 : dot, i == pos ? dot * 1.6 : dot);
    }
}

// Segments a to g of the hex digits and the minus sign, one bit each (a is bit 0).
int SegmentsOf(wchar_t ch)
{
    static const int kHex[16] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07,
                                 0x7F, 0x6F, 0x77, 0x7C, 0x39, 0x5E, 0x79, 0x71};
    if (ch >= L'0' && ch <= L'9')
        return kHex[ch - L'0'];
    if (ch >= L'A' && ch <= L'F')
        return kHex[ch - L'A' + 10];
    if (ch >= L'a' && ch <= L'f')
        return kHex[ch - L'a' + 10];
    return ch == L'-' ? 0x40 : -1;
}

void DrawDigit(QPainter& p, const QRectF& cell, int segments, const QColor& on, const QColor& off)
{
    const qreal w = cell.width() * 0.7, h = cell.height() * 0.8, t = std::max<qreal>(1.5, w / 6);
    const qreal x = cell.left() + (cell.width() - w) / 2, y = cell.top() + (cell.height() - h) / 2;
    const QRectF seg[7] = {
        {x + t, y, w - 2 * t, t},                           // a
        {x + w - t, y + t, t, h / 2 - 1.5 * t},             // b
        {x + w - t, y + h / 2 + t / 2, t, h / 2 - 1.5 * t}, // c
        {x + t, y + h - t, w - 2 * t, t},                   // d
        {x, y + h / 2 + t / 2, t, h / 2 - 1.5 * t},         // e
        {x, y + t, t, h / 2 - 1.5 * t},                     // f
        {x + t, y + h / 2 - t / 2, w - 2 * t, t},           // g
    };
    for (int i = 0; i < 7; ++i)
        p.fillRect(seg[i], (segments >> i) & 1 ? on : off);
}

void DrawDigits(QPainter& p, QRectF r, const CInstrumentControl& c)
{
    const CInstrumentSettings& s = c.Settings();
    p.fillRect(r, ToQ(s.crBack));
    r = DrawCaption(p, r.adjusted(2, 2, -2, -2), s);
    const CString reading = InstrumentReading(c);
    const QString text = ToQ(reading);
    const int cells = std::max<int>(s.nCount, int(text.size()));
    const qreal cw = r.width() / cells;
    // A word or a mark ("NaN", "-Inf", "###", an exponent) has letters that no segments make, and
    // cells narrower than the legible floor make digits no one reads (strokes of a pixel): the
    // reading as a text box writes it, whole or "###".
    const bool segments = std::all_of(
        text.begin(), text.end(),
        [](QChar ch) { return ch == QLatin1Char('.') || SegmentsOf(wchar_t(ch.unicode())) >= 0; });
    if (!segments || cw < AFX_FIT_TEXT_FLOOR)
    {
        FitTextIn(p, reading, r, std::max(8, int(r.height() * 0.7)), s.crActive, DT_RIGHT | DT_VCENTER,
                  segments);
        return;
    }
    const QColor on = ToQ(s.crActive);
    const QColor off = on.darker(400);
    QFont f = p.font();
    f.setPixelSize(std::max(8, int(r.height() * 0.7)));
    p.setFont(f);
    p.setPen(on);
    for (int i = 0; i < cells; ++i)
    {
        const int k = i - (cells - int(text.size())); // right-aligned
        const wchar_t ch = k >= 0 ? wchar_t(text[k].unicode()) : L' ';
        const QRectF cell(r.left() + i * cw, r.top(), cw, r.height());
        const int segments = ch == L' ' ? 0 : SegmentsOf(ch);
        if (segments >= 0)
            DrawDigit(p, cell, segments, on, off);
        else
            p.drawText(cell, Qt::AlignCenter, QString(QChar(ch)));
    }
}

void DrawTextBox(QPainter& p, QRectF r, const CInstrumentControl& c)
{
    const CInstrumentSettings& s = c.Settings();
    p.setPen(QPen(ToQ(s.crFore), 1));
    p.setBrush(ToQ(s.crBack));
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    r = DrawCaption(p, r.adjusted(3, 2, -3, -2), s);
    FitTextIn(p, InstrumentReading(c), r, std::min(int(r.height()), std::clamp(int(r.height() * 0.6), 8, 28)),
              s.crFore, DT_RIGHT | DT_VCENTER);
}

void DrawPlot(QPainter& p, QRectF r, const CInstrumentControl& c)
{
    const CInstrumentSettings& s = c.Settings();
    p.fillRect(r, ToQ(s.crBack));
    r = DrawCaption(p, r.adjusted(2, 2, -2, -2), s);
    const QRectF area = r.adjusted(8, 4, -4, -8);
    p.setPen(QPen(ToQ(s.crFore).darker(250), 1, Qt::DotLine));
    for (int i = 1; i < s.nCount; ++i)
    {
        const qreal t = qreal(i) / s.nCount;
        p.drawLine(QPointF(area.left() + area.width() * t, area.top()),
                   QPointF(area.left() + area.width() * t, area.bottom()));
        p.drawLine(QPointF(area.left(), area.top() + area.height() * t),
                   QPointF(area.right(), area.top() + area.height() * t));
    }
    p.setPen(QPen(ToQ(s.crFore), 1.5));
    p.drawLine(area.bottomLeft(), area.topLeft());
    p.drawLine(area.bottomLeft(), area.bottomRight());
}

void DrawPanel(QPainter& p, QRectF r, const CInstrumentControl& c)
{
    const CInstrumentSettings& s = c.Settings();
    p.fillRect(r, ToQ(s.crBack));
    const QColor light = ToQ(s.crBack).lighter(140), dark = ToQ(s.crBack).darker(180);
    for (int i = 0; i < s.nCount; ++i)
    {
        const QRectF b = r.adjusted(i + 0.5, i + 0.5, -i - 0.5, -i - 0.5);
        p.setPen(light);
        p.drawLine(b.topLeft(), b.topRight());
        p.drawLine(b.topLeft(), b.bottomLeft());
        p.setPen(dark);
        p.drawLine(b.bottomLeft(), b.bottomRight());
        p.drawLine(b.topRight(), b.bottomRight());
    }
    FitTextIn(p, s.strCaption.IsEmpty() ? CString(c.Info().lpszName) : s.strCaption, r.adjusted(4, 0, -4, 0),
              std::clamp(int(r.height() / 4), 8, 16), s.crFore, DT_CENTER | DT_VCENTER);
}
} // namespace

INSTRUMENT_DIAL_LAYOUT InstrumentDialLayout(const RECT& rc, const CInstrumentControl& control)
{
    const CInstrumentSettings& s = control.Settings();
    INSTRUMENT_DIAL_LAYOUT layout = {};
    const QRectF r = ToQ(rc);
    const qreal d = std::max<qreal>(0, std::min(r.width(), r.height()) - 4);
    const QRectF face(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
    layout.rcFace = ToRect(face);
    const QPointF centre = face.center();
    layout.rcHub = ToRect(QRectF(centre.x() - d / 20, centre.y() - d / 20, d / 10, d / 10));
    QRectF caption;
    if (!s.strCaption.IsEmpty() && r.height() >= 24)
    {
        const qreal h = std::min<qreal>(16, r.height() / 4);
        caption = QRectF(r.left(), r.bottom() - h, r.width(), h);
        layout.rcCaption = ToRect(caption);
    }
    layout.nNumberPixels = std::max(7, int(d / 13));
    // The scale's numbers inside the ticks, six at most, on a face big enough to read them; a
    // control without a value (a compass) has none.
    if (control.Info().valueKind == EInstrumentValue::None || s.nCount < 2 || d < 80)
        return layout;
    const QFontMetricsF fm(DialNumberFont(layout.nNumberPixels));
    const qreal radius = d / 2 - 3;
    // A step that ends on the last tick.
    int step = std::max(1, (s.nCount + 3) / 5);
    while ((s.nCount - 1) % step != 0)
        ++step;
    for (int i = 0; i < s.nCount; i += step)
    {
        const double a = DialAngle(i, s.nCount);
        const QPointF dir(std::cos(a), -std::sin(a));
        const CString text = AfxFormatNumber(s.dMin + (s.dMax - s.dMin) * i / (s.nCount - 1));
        const qreal w = fm.horizontalAdvance(ToQ(text)), h = fm.height();
        // Inside the ticks: a wide number comes nearer the middle until its far corner is within 80 %
        // of the radius (t solves |(|dir.x| t + w/2, |dir.y| t + h/2)| = 0.8 radius).
        const qreal b = std::fabs(dir.x()) * w + std::fabs(dir.y()) * h, limit = radius * 0.8;
        const qreal t = (std::sqrt(std::max<qreal>(0, b * b - (w * w + h * h) + 4 * limit * limit)) - b) / 2;
        const QPointF at = centre + dir * std::max(std::min(radius * 0.62, t), d / 20 + h / 2);
        QRectF box(at.x() - w / 2, at.y() - h / 2, w, h);
        // Above the caption, however low the scale's ends come.
        if (!caption.isEmpty() && box.bottom() > caption.top())
            box.moveBottom(caption.top() - 1);
        const RECT rcText = ToRect(box);
        // A number that would run into the one before is left out, but for the last, which takes the
        // place of the one before: both ends of the scale show.
        const auto meets = [&](const RECT& r) {
            return r.left < rcText.right && rcText.left < r.right && r.top < rcText.bottom &&
                   rcText.top < r.bottom;
        };
        const bool last = i + step >= s.nCount;
        if (!layout.numbers.empty() && meets(layout.numbers.back().rcText))
        {
            if (!last || layout.numbers.size() < 2)
                continue;
            layout.numbers.pop_back();
        }
        layout.numbers.push_back({text, rcText});
    }
    return layout;
}

CString InstrumentReading(const CInstrumentControl& control)
{
    const INSTRUMENT_CONTROL_INFO& info = control.Info();
    if (info.bText)
        return control.GetText();
    CString s;
    if (info.valueKind == EInstrumentValue::None)
    {
        if (CString(info.lpszName).Find(L"Clock") >= 0)
            s = CString(QTime::currentTime().toString(QStringLiteral("HHmmss")).toStdWString());
        return s;
    }
    const double v = control.GetValue();
    // An integer display shows a whole part too large for it as the mark, never another number.
    if (info.valueKind == EInstrumentValue::I4 && std::isfinite(v) && !InstrumentHoldsInteger(v))
        return L"###";
    // A number box shows the decimals it was given; whole values (I4, BOOL) have none.
    const BOOL fraction =
        info.valueKind == EInstrumentValue::R8 || info.valueKind == EInstrumentValue::BarMethod;
    if (fraction && info.renderer == EInstrumentRenderer::TextBox)
        return AfxFormatNumber(v, control.Settings().nCount);
    return AfxFormatNumber(v);
}

void InstrumentDraw(CDC* pDC, const RECT& rc, const CInstrumentControl& control)
{
    QPainter* painter = pDC ? pDC->GetPainter() : nullptr;
    if (!painter || rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    switch (control.Info().renderer)
    {
    case EInstrumentRenderer::Dial:
        DrawDial(p, rc, control);
        break;
    case EInstrumentRenderer::Linear:
        DrawLinear(p, r, control);
        break;
    case EInstrumentRenderer::Lamp:
        DrawLamp(p, r, control);
        break;
    case EInstrumentRenderer::Switch:
        DrawSwitch(p, r, control);
        break;
    case EInstrumentRenderer::Digits:
        DrawDigits(p, r, control);
        break;
    case EInstrumentRenderer::TextBox:
        DrawTextBox(p, r, control);
        break;
    case EInstrumentRenderer::Plot:
        DrawPlot(p, r, control);
        break;
    case EInstrumentRenderer::Panel:
        DrawPanel(p, r, control);
        break;
    }
    p.restore();
}
