// The check of the motion test's runtime halves (the player and the viewer): every shape of a motion
// tile on the running screen shows a different picture at a later moment.
#pragma once

#include "MotionTiles.h"

#include "figkit/FODataModel.h"
#include "figkit/FODrawShape.h"
#include "player/RunCanvas.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

namespace motion_tiles
{
// What the canvas shows of a client rectangle now.
inline QImage Frame(CRunCanvas* canvas, const CRect& rcClient)
{
    return canvas->GetWidget()
        ->grab(QRect(rcClient.left, rcClient.top, rcClient.Width(), rcClient.Height()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

inline void ExpectEveryTileMoves(CRunCanvas* canvas, CFODataModel* model)
{
    // The maker's mark that every loaded screen carries jumps about the page: kept out of the
    // pictures compared.
    for (CFODrawShape* shape : *model->GetShapes())
        if (shape->GetType() == 698)
            shape->SetVisible(FALSE);
    const CRect shown(CPoint(0, 0), CSize(canvas->GetWidget()->width(), canvas->GetWidget()->height()));
    for (const Tile& tile : kTiles)
    {
        SCOPED_TRACE(tile.type);
        CFODrawShape* shape = nullptr;
        for (CFODrawShape* s : *model->GetShapes())
            if (s->GetType() == tile.type)
                shape = s;
        ASSERT_NE(shape, nullptr);
        CRect rc = canvas->CanvasToClient(shape->GetSnapRect(), FALSE);
        rc.NormalizeRect();
        rc.InflateRect(8, 8);
        ASSERT_EQ(rc & shown, rc) << "the shape is in sight";
        const QImage first = Frame(canvas, rc);
        EXPECT_TRUE(PumpUntil([&] { return Frame(canvas, rc) != first; })) << "it stands still";
    }
}
} // namespace motion_tiles
