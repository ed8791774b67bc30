// Shapes bound to a tag that gives no value, in both players: a screen with a dial meter, a tank
// gauge, a switch and a level ellipse, made as the toolbox makes them (their animation on), that
// name a server, beside an unbound flowing pipe; and the frames of a running canvas compared.
#pragma once

#include "PlayerTestSupport.h"

#include "figkit/FODrawShape.h"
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

#include <iterator>
#include <vector>

namespace bound_motion
{
// A ProgID that no server answers to.
inline const wchar_t kAbsentServer[] = L"Absent.OpcServer.1";
inline const wchar_t kStandIn[] = L"'Quendrel.OpcDaServer.1'";

struct Bound
{
    UINT type;
    CRect rc;
    const wchar_t* name;
};

inline const Bound kBound[] = {
    {607, CRect(20, 20, 220, 220), L"Dial"},
    {616, CRect(270, 30, 330, 210), L"TankGauge"},
    {613, CRect(380, 60, 460, 140), L"Switch"},
    {699, CRect(510, 40, 670, 200), L"LevelEllipse"},
};

inline const CSize kCanvas(720, 320);

// Writes the screen: the bound shapes name tag on server, and an unbound pipe runs below them.
inline bool WriteScreen(const QString& path, const wchar_t* server, const wchar_t* tag)
{
    CExtDataModel model;
    model.SetCanvasSize(kCanvas);
    for (const Bound& b : kBound)
    {
        CRect rc = b.rc;
        CFODrawShape* shape = model.DoCreateShapeByType(b.type, rc, CString());
        if (!shape)
            return false;
        model.InsertShape(shape);
        shape->Release();
        // The toolbox's drop switches the animation of a shape that has one on.
        if (shape->FindProperty(XVK_PROP_ANIMATION))
            shape->PutPropBoolValue(XVK_PROP_ANIMATION, TRUE);
        shape->SetObjectName(b.name);
        shape->SetKeyId2(server);
        shape->SetKeyId3(tag);
    }
    CRect none;
    auto* pipe = dynamic_cast<CMyNewPipeShape*>(model.DoCreateShapeByType(697, none, CString()));
    if (!pipe)
        return false;
    model.InsertShape(pipe);
    pipe->Release();
    CPoint line[] = {{20, 270}, {670, 270}};
    pipe->Create(line, 2);
    pipe->UpdateComp();
    pipe->SetPipeLineWidth(8);
    pipe->PutPropBoolValue(XVK_PROP_ANIMATION, TRUE);
    pipe->SetObjectName(L"Pipe");
    return model.SaveDocument(player_test::ToCString(path)) != FALSE;
}

inline CFODrawShape* Named(CFODataModel* model, const wchar_t* name)
{
    for (CFODrawShape* shape : *model->GetShapes())
        if (shape->GetObjectName() == name)
            return shape;
    return nullptr;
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

// The bound shapes' pictures now and a second later are the same, while the pipe beside them
// flows and the view refreshes its values.
inline void ExpectBoundShapesStandWhileThePipeFlows(CQYRViewView* view)
{
    CFODataModel* model = view->GetCurrentModel();
    player_test::TakeOffMakersMark(model);
    CRunCanvas* canvas = view->GetCanvas();
    canvas->GetWidget()->update();
    AfxPumpMessages();
    CFODrawShape* pipe = Named(model, L"Pipe");
    ASSERT_NE(pipe, nullptr);
    std::vector<QImage> first;
    for (const Bound& b : kBound)
    {
        CFODrawShape* shape = Named(model, b.name);
        ASSERT_NE(shape, nullptr) << b.name;
        first.push_back(LookOf(canvas, shape));
    }
    const QImage pipeFirst = LookOf(canvas, pipe);
    const int ticks = view->GetTickCount();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            return clock.elapsed() >= 1000 && view->GetTickCount() >= ticks + 3 &&
                   ClearlyDifferingPixels(LookOf(canvas, pipe), pipeFirst) > 0;
        },
        15000))
        << "the unbound pipe does not flow";
    for (size_t i = 0; i < std::size(kBound); ++i)
    {
        const QImage later = LookOf(canvas, Named(model, kBound[i].name));
        EXPECT_EQ(ClearlyDifferingPixels(later, first[i]), 0)
            << "the bound shape moves: " << CString(kBound[i].name).ToUtf8();
    }
}
} // namespace bound_motion
