// The range slider of the value-range dialog worked by the mouse: an arrow pressed, moved and
// released on the slider's own window.
#pragma once

#include "foundation/RangeSlider.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace behaviourtest
{
inline void SliderMouse(CWnd& wnd, QEvent::Type type, CPoint pt)
{
    QWidget* w = wnd.GetWidget();
    const QPointF local(pt.x, pt.y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Drags an arrow of the slider by the pixels that a change of the value by dDelta takes.
inline void DragArrow(CRangeSlider& slider, BOOL bLeft, double dDelta)
{
    slider.GetWidget()->grab();
    const CPoint from = (bLeft ? slider.GetLeftArrowRect() : slider.GetRightArrowRect()).CenterPoint();
    const int dx = int(std::lround(dDelta / (slider.GetMax() - slider.GetMin()) * slider.GetSlideLength()));
    const CPoint to(from.x + dx, from.y);
    SliderMouse(slider, QEvent::MouseButtonPress, from);
    SliderMouse(slider, QEvent::MouseMove, to);
    SliderMouse(slider, QEvent::MouseButtonRelease, to);
}
} // namespace behaviourtest
