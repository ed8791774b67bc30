// A paint device that keeps every line of text painted on it, as the painter hands it to the
// paint engine: the text, where its ink line lies and what of it the clip lets through. It proves
// what a shape paints, whichever drawing call it used, without judging pixels.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>

#include <vector>

namespace test_support
{
struct RecordedText
{
    QString text;
    QRectF line;          // advance from left to right, ascent to descent, in the painter's coordinates
    bool clipped = false; // the clip cuts some of the line away
};

class TextRecorder : public QPaintDevice
{
public:
    TextRecorder(int nWidth, int nHeight) : m_engine(this), m_width(nWidth), m_height(nHeight) {}
    ~TextRecorder() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<RecordedText>& Texts() const { return m_engine.texts; }
    void Clear() { m_engine.texts.clear(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric)
        {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmWidthMM:
            return m_width * 254 / 960;
        case PdmHeightMM:
            return m_height * 254 / 960;
        case PdmNumColors:
            return 0xFFFFFF;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(TextRecorder* pDevice) : QPaintEngine(QPaintEngine::AllFeatures), device(pDevice) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        Type type() const override { return QPaintEngine::User; }
        void drawTextItem(const QPointF& pt, const QTextItem& item) override
        {
            RecordedText t;
            t.text = item.text();
            t.line = QRectF(pt.x(), pt.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            const QPainter* p = painter();
            if (p && p->hasClipping())
            {
                // Half a pixel of antialiasing at either end is no cut.
                const QRectF inner = t.line.adjusted(0.5, 0.5, -0.5, -0.5);
                t.clipped = !p->clipPath().contains(inner);
            }
            texts.push_back(t);
        }
        TextRecorder* device;
        std::vector<RecordedText> texts;
    };
    mutable Engine m_engine;
    int m_width;
    int m_height;
};
} // namespace test_support
