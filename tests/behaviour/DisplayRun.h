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

#include <map>
#include <string>

namespace displayrun
{
using namespace player_test;
using namespace displaykinds;

// What the screen shows of a shape: the canvas's drawing of it, or for an instrument the picture
// of its control's window, which draws it.
inline QImage Look(CFODataModel* model, CFODrawShape* shape)
{
    if (auto* instrument = dynamic_cast<CFOiControlShape*>(shape))
        return instrument->HasControl() ? instrument->GetCtrl()->GetWidget()->grab().toImage() : QImage();
    const CRect r = shape->GetMaxRect();
    QImage image(r.right + 1, r.bottom + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(image);
    model->OnDraw(&dc, CRect(0, 0, image.width(), image.height()));
    return image.copy(r.left, r.top, r.Width(), r.Height());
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
        8000);

    std::map<std::string, QImage> first;
    std::map<std::string, double> firstValue;
    for (const DisplayKind& kind : kinds)
    {
        first[kind.name] = Look(model, shapes[kind.name]);
        firstValue[kind.name] = shapes[kind.name]->GetCurrentValue();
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
    // Moments apart: the ramp climbs, the sine swings, the boolean turns, the clock ticks.
    std::map<std::string, bool> changed;
    PumpUntil(
        [&]
        {
            bool all = true;
            for (const DisplayKind& kind : kinds)
            {
                changed[kind.name] = changed[kind.name] || Look(model, shapes[kind.name]) != first[kind.name];
                all = all && changed[kind.name];
            }
            return all;
        },
        6000);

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
