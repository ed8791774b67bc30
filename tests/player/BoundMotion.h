// Shapes bound to a value source, in both players: a screen with rows of a dial meter, a tank gauge,
// a switch, a level ellipse, a label and an instrument, made as the toolbox makes them (their
// animation on), each row bound to its own server and tag, beside an unbound flowing pipe; and the
// frames of a running canvas compared.
#pragma once

#include "PlayerTestSupport.h"

#include "figkit/FODrawShape.h"
#include "logvane/Logvane.h"
#include "model/MyNewPipeShape.h"
#include "model/ShapeAnimation.h"
#include "player/ExtDataModel.h"
#include "player/QYRViewView.h"
#include "player/RunCanvas.h"
#include "support/PixelDiff.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace bound_motion
{
// A ProgID that no server answers to.
inline const wchar_t kAbsentServer[] = L"Absent.OpcServer.1";
inline const wchar_t kStandIn[] = L"'Quendrel.OpcDaServer.1'";
// An item that the stand-in server does not know.
inline const wchar_t kUnknownItem[] = L"Plant.Area9.NoSuchTag";

// A shape of a row, placed within the row.
struct Bound
{
    UINT type;
    CRect rc;
    const wchar_t* name;
};

inline const Bound kBound[] = {
    {607, CRect(10, 0, 150, 140), L"Dial"},
    {616, CRect(175, 0, 215, 140), L"TankGauge"},
    {613, CRect(240, 30, 320, 110), L"Switch"},
    {699, CRect(345, 10, 465, 130), L"LevelEllipse"},
    {FO_COMP_SIMPLELABEL, CRect(490, 55, 590, 85), L"Label"},
    {642, CRect(615, 0, 755, 140), L"Gauge"},
};

// One row of bound shapes: its shapes are named after kBound with the row's suffix.
struct Row
{
    const wchar_t* server;
    const wchar_t* tag;
    const wchar_t* suffix = L"";
};

inline constexpr int kRowHeight = 160;
inline constexpr int kCanvasWidth = 780;

inline CString ShapeName(const Bound& b, const Row& row)
{
    return CString(b.name) + row.suffix;
}

// Writes the screen: a row of bound shapes per row, and an unbound pipe below them.
inline bool WriteScreen(const QString& path, const std::vector<Row>& rows)
{
    CExtDataModel model;
    const int pipeY = int(rows.size()) * kRowHeight + 80;
    model.SetCanvasSize(CSize(kCanvasWidth, pipeY + 50));
    for (size_t r = 0; r < rows.size(); ++r)
        for (const Bound& b : kBound)
        {
            CRect rc = b.rc;
            rc.OffsetRect(0, 20 + int(r) * kRowHeight);
            CFODrawShape* shape = model.DoCreateShapeByType(b.type, rc, CString());
            if (!shape)
                return false;
            model.InsertShape(shape);
            shape->Release();
            // The toolbox's drop switches the animation of a shape that has one on.
            if (shape->FindProperty(XVK_PROP_ANIMATION))
                shape->PutPropBoolValue(XVK_PROP_ANIMATION, TRUE);
            shape->SetObjectName(ShapeName(b, rows[r]));
            shape->SetKeyId2(rows[r].server);
            shape->SetKeyId3(rows[r].tag);
        }
    CRect none;
    auto* pipe = dynamic_cast<CMyNewPipeShape*>(model.DoCreateShapeByType(697, none, CString()));
    if (!pipe)
        return false;
    model.InsertShape(pipe);
    pipe->Release();
    CPoint line[] = {{20, pipeY}, {750, pipeY}};
    pipe->Create(line, 2);
    pipe->UpdateComp();
    pipe->SetPipeLineWidth(8);
    pipe->PutPropBoolValue(XVK_PROP_ANIMATION, TRUE);
    pipe->SetObjectName(L"Pipe");
    return model.SaveDocument(player_test::ToCString(path)) != FALSE;
}

inline bool WriteScreen(const QString& path, const wchar_t* server, const wchar_t* tag)
{
    return WriteScreen(path, {Row{server, tag}});
}

inline CFODrawShape* Named(CFODataModel* model, const wchar_t* name)
{
    for (CFODrawShape* shape : *model->GetShapes())
        if (shape->GetObjectName() == name)
            return shape;
    return nullptr;
}

// The screen's bound shapes: all but the pipe and the maker's mark.
inline std::vector<CFODrawShape*> BoundShapes(CFODataModel* model)
{
    std::vector<CFODrawShape*> shapes;
    for (CFODrawShape* shape : *model->GetShapes())
        if (!shape->GetKeyId3().IsEmpty())
            shapes.push_back(shape);
    return shapes;
}

// What the canvas window shows of the shape and a few pixels around it.
inline QImage LookOf(CRunCanvas* canvas, CFODrawShape* shape)
{
    CRect rc = canvas->CanvasToClient(shape->GetMaxRect(), FALSE);
    rc.NormalizeRect();
    rc.InflateRect(4, 4);
    return canvas->GetWidget()
        ->grab(QRect(rc.left, rc.top, rc.Width(), rc.Height()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Whether the shape shows the exchanged colours of the bad-quality blink now.
inline bool ShowsExchangedColours(const CFODrawShape* shape)
{
    return shape->IsBlinkMarked() && shape->GetBkColor() == shape->GetSavedPatternColor() &&
           shape->GetPatternColor() == shape->GetSavedBkColor();
}

enum class Look
{
    Live,      // the shapes show one picture
    BadQuality // they blink: their own colours and the exchanged ones, tick by tick
};

// Over a second and more, while the pipe beside them flows and the view refreshes its values, each
// bound shape shows at most two pictures, one in each blink colour: it does not move. With a bad
// quality's look both pictures come, and they clearly differ: it blinks.
inline void ExpectBoundShapesStandWhileThePipeFlows(CQYRViewView* view, Look look = Look::Live)
{
    CFODataModel* model = view->GetCurrentModel();
    player_test::TakeOffMakersMark(model);
    CRunCanvas* canvas = view->GetCanvas();
    canvas->GetWidget()->update();
    AfxPumpMessages();
    CFODrawShape* pipe = Named(model, L"Pipe");
    ASSERT_NE(pipe, nullptr);
    const std::vector<CFODrawShape*> shapes = BoundShapes(model);
    ASSERT_FALSE(shapes.empty());
    // Each shape's first picture in its own colours [0] and in the exchanged ones [1].
    std::vector<std::array<QImage, 2>> first(shapes.size());
    std::vector<int> moved(shapes.size(), 0);
    const auto picture = [&]
    {
        for (size_t i = 0; i < shapes.size(); ++i)
        {
            const int colours = ShowsExchangedColours(shapes[i]) ? 1 : 0;
            const QImage now = LookOf(canvas, shapes[i]);
            if (first[i][colours].isNull())
                first[i][colours] = now;
            else if (ClearlyDifferingPixels(now, first[i][colours]) > 0)
                ++moved[i];
        }
    };
    const auto bothColoursSeen = [&]
    {
        for (const auto& pictures : first)
            if (pictures[0].isNull() || pictures[1].isNull())
                return false;
        return true;
    };
    picture();
    const QImage pipeFirst = LookOf(canvas, pipe);
    const int ticks = view->GetTickCount();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            picture();
            return clock.elapsed() >= 1000 && view->GetTickCount() >= ticks + 4 &&
                   ClearlyDifferingPixels(LookOf(canvas, pipe), pipeFirst) > 0 &&
                   (look == Look::Live || bothColoursSeen());
        },
        20000))
        << "the unbound pipe does not flow, or a shape does not blink";
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        const std::string name = shapes[i]->GetObjectName().ToUtf8();
        EXPECT_EQ(moved[i], 0) << "the bound shape moves: " << name;
        if (look == Look::Live)
        {
            EXPECT_TRUE(first[i][1].isNull()) << "a live shape blinks: " << name;
            continue;
        }
        ASSERT_FALSE(first[i][0].isNull() || first[i][1].isNull()) << name;
        // The blink shows: a good share of the shape's pixels changes with the colours.
        const int share = ClearlyDifferingPixels(first[i][0], first[i][1]) * 100 /
                          std::max(1, first[i][0].width() * first[i][0].height());
        EXPECT_GE(share, 3) << "% of the pixels that blink: " << name;
    }
}

// The captured log lines that hold the text.
inline int LoggedLinesWith(const CString& text)
{
    int n = 0;
    for (const std::wstring& line : Logvane_GetCapturedLines())
        n += line.find(text.GetString()) != std::wstring::npos;
    return n;
}
} // namespace bound_motion
