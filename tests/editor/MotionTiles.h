// The toolbox tiles whose shapes move at run time, where the editor's half of the motion test drops
// them on its screen (canvas points, far enough apart that no two shapes overlap) and the player's
// half looks for their motion.
#pragma once

#include "mfc/Geometry.h"
#include "win32/WinTypes.h"

#include <iterator>

namespace motion_tiles
{
struct Tile
{
    const wchar_t* page;
    UINT type;
    CPoint at;
};

inline const CSize kCanvas(1000, 760);

inline const Tile kTiles[] = {
    {L"Basic", 605, {100, 100}},    // Blinking Ellipse
    {L"Basic", 626, {330, 100}},    // Moving Bands
    {L"Gauges", 607, {560, 100}},   // Dial Meter
    {L"Gauges", 616, {710, 100}},   // Tank Gauge
    {L"Gauges", 621, {860, 100}},   // Pie Progress
    {L"Controls", 620, {80, 310}},  // Anchor
    {L"Controls", 622, {260, 310}}, // Animated Link
    {L"Symbols", 608, {410, 310}},  // Motor
    {L"Symbols", 610, {520, 310}},  // Tank
    {L"Symbols", 614, {630, 310}},  // Tank 2
    {L"Symbols", 697, {820, 310}},  // Pipe
    {L"Charts", 623, {300, 580}},   // CPU Usage
};

inline const Tile* Find(UINT type)
{
    for (const Tile& tile : kTiles)
        if (tile.type == type)
            return &tile;
    return nullptr;
}
} // namespace motion_tiles
