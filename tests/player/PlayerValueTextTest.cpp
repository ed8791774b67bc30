// What a label bound to a tag shows of the values a server sends: every digit before the point, an
// integer's every digit at any size, and a readable word for what is no number.
#include "RunningDemo.h"

#include "figkit/FODrawHelper.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "player/ExtDataModel.h"

#include <QImage>
#include <QWidget>

#include <cmath>
#include <limits>

using namespace player_test;

namespace
{
const CRect kLabelRect(40, 60, 240, 90);

VARIANT Make(VARTYPE vt, double d)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    switch (vt)
    {
    case VT_I2:
        v.iVal = SHORT(d);
        break;
    case VT_I4:
        v.lVal = LONG(d);
        break;
    case VT_UI4:
        v.ulVal = ULONG(d);
        break;
    case VT_R4:
        v.fltVal = float(d);
        break;
    default:
        v.vt = VT_R8;
        v.dblVal = d;
        break;
    }
    return v;
}

// A 64-bit integer as it is, past 2^53 too, where a double has no more digits (signed or not, the
// same 64 bits).
VARIANT Make64(VARTYPE vt, ULONGLONG bits)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    v.ullVal = bits;
    return v;
}

// A screen of labels, one bound to each memory tag, and an unbound one whose caption is each text
// the bound one is compared with.
void WriteValueScreen(const QString& path, const std::vector<const wchar_t*>& tags)
{
    CExtDataModel model;
    model.SetDesignMode(TRUE);
    int row = 0;
    auto label = [&](const CString& caption)
    {
        CRect rc = kLabelRect + CPoint(0, 40 * row++);
        CFODrawShape* shape = model.DoCreateShapeByType(FO_COMP_SIMPLELABEL, rc, CString());
        model.InsertShape(shape);
        shape->Release();
        shape->SetObjectCaption(caption);
        shape->SetBrushType(FO_BRUSH_SOLID);
        shape->SetBkColor(RGB(255, 255, 255));
        return shape;
    };
    for (const wchar_t* tag : tags)
    {
        CFODrawShape* shape = label(CString());
        shape->SetObjectName(tag);
        shape->SetKeyId2(L"'Quendrel.OpcDaServer.1'");
        shape->SetKeyId3(tag);
    }
    label(L"Reference")->SetObjectName(L"Reference");
    ASSERT_TRUE(model.SaveDocument(ToCString(path)));
}

template <class T> T* Named(CFODataModel* model, const wchar_t* name)
{
    for (CFODrawShape* shape : *model->GetShapes())
        if (shape->GetObjectName() == name)
            return dynamic_cast<T*>(shape);
    return nullptr;
}

// The label's pixels on the player's screen.
QImage LookOf(CQYRViewView* view, CFODrawShape* shape)
{
    AfxPumpMessages();
    CRunCanvas* canvas = view->GetCanvas();
    const QImage image = canvas->GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const CRect r = canvas->CanvasToClient(shape->GetSnapRect(), FALSE);
    return image.copy(r.left, r.top, r.Width(), r.Height());
}

// How often a shape of the model told its views it changed.
struct ShapeChanges final : IFODataModelObserver
{
    ShapeChanges(CFODataModel* model, CFODrawShape* shape) : pModel(model), pShape(shape)
    {
        model->AddObserver(this);
    }
    ~ShapeChanges()
    {
        if (pModel)
            pModel->RemoveObserver(this);
    }
    void OnModelInvalidateRect(CFODataModel*, const CRect&) override {}
    void OnModelShapeChanged(CFODataModel*, CFODrawShape* shape, const CRect&) override
    {
        count += shape == pShape;
    }
    void OnModelReset(CFODataModel*) override {}
    void OnModelUpdate(CFODataModel*, LPARAM, CObject*) override {}
    void OnModelDestroyed(CFODataModel*) override { pModel = nullptr; }

    CFODataModel* pModel;
    CFODrawShape* pShape;
    int count = 0;
};

// The share of pixels that differ clearly (more than an antialiased edge).
double Differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 80)
                ++differ;
    return double(differ) / (a.width() * a.height());
}
} // namespace

// Each value as the stand-in server sends it from a memory tag of its type, and the text the bound
// label then shows.
TEST(PlayerValueText, ALabelShowsEveryDigitBeforeThePoint)
{
    const double inf = std::numeric_limits<double>::infinity();
    const LONGLONG p53 = LONGLONG(1) << 53;
    struct Case
    {
        const wchar_t* tag;
        VARIANT value;
        const wchar_t* text;
    } const cases[] = {
        {L"Memory.I2", Make(VT_I2, 32767), L"32767"},
        {L"Memory.I2", Make(VT_I2, -32768), L"-32768"},
        {L"Memory.I4", Make(VT_I4, 2147483647), L"2147483647"},
        {L"Memory.I4", Make(VT_I4, -2147483648.0), L"-2147483648"},
        {L"Memory.UI4", Make(VT_UI4, 4294967295.0), L"4294967295"},
        {L"Memory.UI4", Make(VT_UI4, 0), L"0"},
        // A 64-bit integer shows its own digits, also where its double is only near it: 2^53 + 1
        // after 2^53 is a new value though both have the same double.
        {L"Memory.I8", Make64(VT_I8, 10000000000000000), L"10000000000000000"},
        {L"Memory.I8", Make64(VT_I8, p53), L"9007199254740992"},
        {L"Memory.I8", Make64(VT_I8, p53 + 1), L"9007199254740993"},
        {L"Memory.I8", Make64(VT_I8, -p53 - 1), L"-9007199254740993"},
        {L"Memory.I8", Make64(VT_I8, -123456789012345678), L"-123456789012345678"},
        {L"Memory.I8", Make64(VT_I8, std::numeric_limits<LONGLONG>::max()), L"9223372036854775807"},
        {L"Memory.I8", Make64(VT_I8, std::numeric_limits<LONGLONG>::min()), L"-9223372036854775808"},
        {L"Memory.UI8", Make64(VT_UI8, p53 + 1), L"9007199254740993"},
        {L"Memory.UI8", Make64(VT_UI8, std::numeric_limits<ULONGLONG>::max()), L"18446744073709551615"},
        {L"Memory.UI8", Make64(VT_UI8, 0), L"0"},
        // A double: every digit before the point, six significant digits with at least one after
        // it, exponent form below 1e-6 and from 1e15 on.
        {L"Memory.R8", Make(VT_R8, 123456.789), L"123456.8"},
        {L"Memory.R8", Make(VT_R8, 1234567.5), L"1234567.5"},
        {L"Memory.R8", Make(VT_R8, 123456789012345.6), L"123456789012345.6"},
        {L"Memory.R8", Make(VT_R8, 0.1), L"0.1"},
        {L"Memory.R8", Make(VT_R8, 0.00001), L"0.00001"},
        {L"Memory.R8", Make(VT_R8, -2.5), L"-2.5"},
        {L"Memory.R8", Make(VT_R8, 2147483647), L"2147483647"},
        {L"Memory.R8", Make(VT_R8, 999999999999999.0), L"999999999999999"},
        {L"Memory.R8", Make(VT_R8, 1e15), L"1e+15"},
        {L"Memory.R8", Make(VT_R8, 1e16), L"1e+16"},
        {L"Memory.R8", Make(VT_R8, 1e-7), L"1e-07"},
        {L"Memory.R8", Make(VT_R8, double(p53 + 1)), L"9.0072e+15"},
        {L"Memory.R8", Make(VT_R8, -0.0), L"0"},
        {L"Memory.R8", Make(VT_R8, std::nan("")), L"NaN"},
        {L"Memory.R8", Make(VT_R8, inf), L"Inf"},
        {L"Memory.R8", Make(VT_R8, -inf), L"-Inf"},
        {L"Memory.R4", Make(VT_R4, 16777216), L"16777216"},
        {L"Memory.R4", Make(VT_R4, 0.1), L"0.1"},
        {L"Memory.R4", Make(VT_R4, 0.5), L"0.5"},
    };
    const std::vector<const wchar_t*> tags = {L"Memory.I2",  L"Memory.I4", L"Memory.UI4", L"Memory.I8",
                                              L"Memory.UI8", L"Memory.R8", L"Memory.R4"};
    RunningDemo demo([&](const InstallRoot& root)
                     { WriteValueScreen(root.root + "/Demo/demo/XdgFiles/Values.xdg", tags); });
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(demo.view->SwitchScreen(L"Values.xdg"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(QString::fromWCharArray(c.tag).toStdString() + " = " + CString(c.text).ToUtf8());
        auto* label = Named<CFOPSimpleLabelShape>(demo.Model(), c.tag);
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(OpcStandIn::SetTagValue(CLSID_QuendrelOpcDaServer, c.tag, c.value));
        EXPECT_TRUE(PumpUntil([&] { return label->GetDisplayText() == c.text; }, 10000))
            << "shows " << label->GetDisplayText().ToUtf8();
    }
    // Not-a-number, or an integer past 2^53, sent again and again is no new value: the label is not
    // set anew every tick.
    auto* r8 = Named<CFOPSimpleLabelShape>(demo.Model(), L"Memory.R8");
    auto* i8 = Named<CFOPSimpleLabelShape>(demo.Model(), L"Memory.I8");
    ASSERT_TRUE(OpcStandIn::SetTagValue(CLSID_QuendrelOpcDaServer, L"Memory.R8", Make(VT_R8, std::nan(""))));
    ASSERT_TRUE(OpcStandIn::SetTagValue(CLSID_QuendrelOpcDaServer, L"Memory.I8", Make64(VT_I8, p53 + 1)));
    ASSERT_TRUE(PumpUntil([&] { return r8->GetDisplayText() == L"NaN"; }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return i8->GetDisplayText() == L"9007199254740993"; }, 10000));
    ShapeChanges nanChanges(demo.Model(), r8), i8Changes(demo.Model(), i8);
    demo.Ticks(4);
    EXPECT_EQ(nanChanges.count, 0);
    EXPECT_EQ(i8Changes.count, 0);
}

// On the screen: a counter at 2147483647 reads as those ten digits, drawn as a label with that
// text is drawn, not as an exponent.
TEST(PlayerValueText, TheLargestI4IsDrawnInFull)
{
    RunningDemo demo([&](const InstallRoot& root)
                     { WriteValueScreen(root.root + "/Demo/demo/XdgFiles/Values.xdg", {L"Memory.I4"}); });
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(demo.view->SwitchScreen(L"Values.xdg"));
    // The mark wanders over what is compared.
    TakeOffMakersMark(demo.Model());
    auto* label = Named<CFOPSimpleLabelShape>(demo.Model(), L"Memory.I4");
    auto* reference = Named<CFOPSimpleLabelShape>(demo.Model(), L"Reference");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(reference, nullptr);
    VARIANT v = Make(VT_I4, 2147483647);
    ASSERT_TRUE(OpcStandIn::SetTagValue(CLSID_QuendrelOpcDaServer, L"Memory.I4", v));
    ASSERT_TRUE(PumpUntil([&] { return label->GetDisplayText() == L"2147483647"; }, 10000));

    const QImage shown = LookOf(demo.view, label);
    shown.save(QStringLiteral(QYR_SHOT_DIR "/label-i4.png"));
    const auto drawnAs = [&](const wchar_t* text)
    {
        reference->SetObjectCaption(text);
        demo.view->GetCanvas()->Invalidate(FALSE);
        return LookOf(demo.view, reference);
    };
    const QImage full = drawnAs(L"2147483647");
    const QImage exponent = drawnAs(L"2.14748e+09");
    EXPECT_LT(Differing(shown, full), 0.01);
    EXPECT_GT(Differing(shown, exponent), 0.02);
}
