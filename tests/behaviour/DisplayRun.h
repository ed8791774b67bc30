// The player's half of a display table (DisplayKinds.h): the screen that the editor's half bound
// through the dialogs and saved runs in the demo project, and between two pictures taken seconds
// apart every display has changed on the screen, and shows the value it holds. A test of the
// behaviour run program calls ExpectDisplaysMove with its rows and its editor's half.
#pragma once

#include "DisplayKinds.h"
#include "EditorHalf.h"
#include "RunningDemo.h"
#include "SwitchParts.h"

#include "activex/OleControlWnd.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "instruments/FOiControlShape.h"
#include "mfc/Dc.h"
#include "model/SliderShapes.h"
#include "model/XFODemoShape.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <map>
#include <string>

namespace displayrun
{
using namespace player_test;
using namespace displaykinds;

// The model drawn as the canvas draws it, as far as the shapes reach.
inline QImage Picture(CFODataModel* model, const std::vector<CFODrawShape*>& shapes)
{
    CRect all(0, 0, 1, 1);
    for (CFODrawShape* shape : shapes)
    {
        const CRect r = shape->GetMaxRect();
        all.UnionRect(&all, &r);
    }
    QImage image(all.right + 1, all.bottom + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(image);
    model->OnDraw(&dc, CRect(0, 0, image.width(), image.height()));
    return image;
}

// What the screen shows of a shape: its part of the canvas's picture (drawn when first needed), or
// for an instrument the picture of its control's window, which draws it.
inline QImage Look(CFODrawShape* shape, const std::function<const QImage&()>& picture)
{
    if (auto* instrument = dynamic_cast<CFOiControlShape*>(shape))
        return instrument->HasControl() ? instrument->GetCtrl()->GetWidget()->grab().toImage() : QImage();
    const CRect r = shape->GetMaxRect();
    return picture().copy(r.left, r.top, r.Width(), r.Height());
}

inline void Mouse(QWidget* w, QEvent::Type type, CPoint at, Qt::MouseButtons buttons)
{
    const QPointF local(at.x, at.y);
    QMouseEvent e(type, local, w->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    AfxPumpMessages();
}

// The operator drags a slider's thumb by a third of its track, with the mouse on the canvas.
inline void DragSlider(CRunCanvas* canvas, CMyHorzSliderShape* slider)
{
    QWidget* widget = canvas->GetClientWidget();
    const CRect thumb = slider->GetThumbRect();
    const CPoint from = canvas->CanvasToClient(thumb.CenterPoint());
    const int third = slider->GetSnapRect().Width() / 3;
    const CPoint to(from.x + (from.x - canvas->CanvasToClient(slider->GetSnapRect().CenterPoint()).x > 0
                                  ? -third
                                  : third),
                    from.y);
    Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(widget, QEvent::MouseMove, CPoint((from.x + to.x) / 2, from.y), Qt::LeftButton);
    Mouse(widget, QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// What a row shows agrees with the value the shape holds.
inline void ExpectShowsItsValue(CFODrawShape* shape)
{
    const double value = shape->GetCurrentValue();
    switch (shape->GetType())
    {
    case FO_COMP_SIMPLELABEL:
    {
        const CString shown = static_cast<CFOPSimpleLabelShape*>(shape)->GetDisplayText();
        if (!shape->GetCurrentTextValue().IsEmpty())
        {
            EXPECT_EQ(shown, shape->GetCurrentTextValue());
        }
        else
        {
            CString text;
            text.Format(L"%.6g", value);
            EXPECT_EQ(shown, text);
        }
        break;
    }
    case 609:
    case 611:
    case 612:
    case 613:
        EXPECT_EQ(SwitchShowsOn(shape), value != 0.0) << "the switch's parts disagree with " << value;
        break;
    default:
        break;
    }
}

// Runs the editor's half (a test of the behaviour tests' program that saves its screen where the
// environment variable says), then the screen in the player, and judges every row.
inline void ExpectDisplaysMove(const std::vector<DisplayKind>& kinds, const QString& editorTest,
                               const char* variable)
{
    QTemporaryDir made;
    const QString screen = made.path() + "/Displays.xdg";
    ASSERT_TRUE(RunEditorHalf(editorTest, variable, screen));

    RunningDemo demo([&](const InstallRoot& root)
                     { QFile::copy(screen, root.root + "/Demo/demo/XdgFiles/Displays.xdg"); });
    ASSERT_NE(demo.view, nullptr);
    demo.player.app.m_pMainWnd->MoveWindow(0, 0, 1400, 1000);
    ASSERT_TRUE(demo.view->SwitchScreen(L"Displays.xdg"));
    CExtDataModel* model = demo.Model();
    std::map<std::string, CFODrawShape*> shapes;
    for (CFODrawShape* shape : *model->GetShapes())
    {
        shapes[shape->GetObjectName().ToUtf8()] = shape;
        // The maker's mark wanders over the shapes; it is no display of this table.
        if (dynamic_cast<CXFODemoShape*>(shape))
            shape->SetVisible(FALSE);
    }
    for (const DisplayKind& kind : kinds)
        ASSERT_TRUE(shapes.count(kind.name)) << kind.name << " was saved";
    // Every display has had its first value (a variable has its value from the start).
    PumpUntil(
        [&]
        {
            for (const DisplayKind& kind : kinds)
                if (shapes[kind.name]->GetCurrentValue() == DBL_MIN)
                    return false;
            return true;
        },
        60000);

    std::vector<CFODrawShape*> shown;
    for (const DisplayKind& kind : kinds)
        shown.push_back(shapes[kind.name]);
    // One picture of the canvas a round serves every display, drawn only when one needs it.
    QImage picture;
    const auto drawn = [&]() -> const QImage&
    {
        if (picture.isNull())
            picture = Picture(model, shown);
        return picture;
    };
    std::map<std::string, QImage> first;
    std::map<std::string, double> firstValue;
    std::map<std::string, CString> firstText;
    for (const DisplayKind& kind : kinds)
    {
        first[kind.name] = Look(shapes[kind.name], drawn);
        firstValue[kind.name] = shapes[kind.name]->GetCurrentValue();
        firstText[kind.name] = shapes[kind.name]->GetCurrentTextValue();
    }
    std::map<std::string, double> globalBefore;
    for (const DisplayKind& kind : kinds)
        if (kind.atRun == AtRun::Drag)
        {
            globalBefore[kind.name] = demo.Global(kind.source);
            auto* slider = dynamic_cast<CMyHorzSliderShape*>(shapes[kind.name]);
            ASSERT_NE(slider, nullptr) << kind.name;
            DragSlider(demo.view->GetCanvas(), slider);
        }
    // Moments apart: the ramp climbs, the sine swings, the boolean turns, the clock ticks. Each
    // display's next value is awaited, then its look.
    std::map<std::string, bool> changed;
    PumpUntil(
        [&]
        {
            picture = QImage();
            bool all = true;
            for (const DisplayKind& kind : kinds)
            {
                CFODrawShape* shape = shapes[kind.name];
                if (!changed[kind.name] && (shape->GetCurrentValue() != firstValue[kind.name] ||
                                            shape->GetCurrentTextValue() != firstText[kind.name]))
                    changed[kind.name] = Look(shape, drawn) != first[kind.name];
                all = all && changed[kind.name];
            }
            return all;
        },
        60000);

    for (const DisplayKind& kind : kinds)
    {
        CFODrawShape* shape = shapes[kind.name];
        SCOPED_TRACE(testing::Message()
                     << kind.name << " (" << kind.type << ") bound to \"" << shape->GetKeyId2().ToUtf8()
                     << "\" \"" << shape->GetKeyId3().ToUtf8() << "\"");
        EXPECT_TRUE(firstValue[kind.name] != DBL_MIN || !shape->GetCurrentTextValue().IsEmpty())
            << "no value reached it";
        EXPECT_TRUE(changed[kind.name]) << "it looks the same at both moments";
        ExpectShowsItsValue(shape);
    }
    for (const DisplayKind& kind : kinds)
        if (kind.atRun == AtRun::Drag && kind.source[0] == L'#')
        {
            EXPECT_NE(demo.Global(kind.source), globalBefore[kind.name])
                << kind.name << " writes its variable";
        }
}
} // namespace displayrun
