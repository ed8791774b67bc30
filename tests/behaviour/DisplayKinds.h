// The display kinds that the toolbox offers, each as an engineer binds it in the editor and what the
// player then shows. The editor's half (DisplayBindingsTest.cpp) drops each kind from its toolbox
// page and binds it through the dialogs; the player's half (DisplayBindingsRunTest.cpp) runs the
// saved screen and judges each row. A row names how it is bound and what happens at run time
// between the player's two pictures, so a new kind is one more row, and a new way of binding one
// more value of Bind with its dialog steps in the editor's half.
#pragma once

#include <vector>

namespace displaykinds
{
enum class Bind
{
    // Key Values: the server "..." and its chooser, the item "..." and its tag browser.
    TagThroughKeyValues,
    // Key Values: a "#" or "$" variable typed as the OPC item, no server.
    VariableThroughKeyValues,
    // Connect to parameter: a "#" or "$" variable typed as Key Value 3.
    VariableThroughConnectParameter,
};

enum class AtRun
{
    // The value moves by itself: the tag, the clock.
    Watch,
    // The operator drags the shape to a new value between the two pictures.
    Drag,
};

struct DisplayKind
{
    // The shape's name, typed in the binding dialog; the player finds the shape by it.
    const char* name;
    // The toolbox item dropped.
    unsigned type;
    Bind bind;
    // A tag: the tag browser's branch and leaf joined by '.'; a variable: its name.
    const wchar_t* source;
    AtRun atRun = AtRun::Watch;
    // Typed on the canvas before binding (a label shows nothing in the design without it).
    const wchar_t* caption = nullptr;
};

// Tags of the built-in server: the ramp climbs 10 a second over 0 to 100, the sine swings over 0 to
// 100 in ten seconds, the counter counts tenths of seconds and the boolean turns every second.
// "#Setpoint" is a global variable of the project the player runs, "$Second" the clock's second.
inline const std::vector<DisplayKind>& DisplayKinds()
{
    static const std::vector<DisplayKind> kinds = {
        {"DialRamp", 607, Bind::TagThroughKeyValues, L"Simulation.Ramp"},
        {"DialSine", 607, Bind::TagThroughKeyValues, L"Simulation.Sine"},
        {"RoundGauge", 618, Bind::TagThroughKeyValues, L"Simulation.Ramp"},
        {"Knob", 617, Bind::TagThroughKeyValues, L"Simulation.Sine"},
        {"PieProgress", 621, Bind::TagThroughKeyValues, L"Simulation.Ramp"},
        {"LabelCounter", 257, Bind::TagThroughKeyValues, L"Simulation.Counter"},
        {"LabelText", 257, Bind::TagThroughKeyValues, L"Simulation.Text"},
        {"LabelSecond", 257, Bind::VariableThroughKeyValues, L"$Second"},
        {"LabelTyped", 257, Bind::TagThroughKeyValues, L"Simulation.Ramp", AtRun::Watch, L"Ramp"},
        {"BarGauge", 619, Bind::TagThroughKeyValues, L"Simulation.Ramp"},
        {"TankGauge", 616, Bind::TagThroughKeyValues, L"Simulation.Ramp"},
        {"Tank", 610, Bind::TagThroughKeyValues, L"Simulation.Ramp"},
        {"LevelEllipse", 699, Bind::TagThroughKeyValues, L"Simulation.Sine"},
        {"Switch", 609, Bind::TagThroughKeyValues, L"Simulation.Bool"},
        {"Switch1", 611, Bind::TagThroughKeyValues, L"Simulation.Bool"},
        {"Switch2", 612, Bind::TagThroughKeyValues, L"Simulation.Bool"},
        {"Switch3", 613, Bind::TagThroughKeyValues, L"Simulation.Bool"},
        {"Motor", 608, Bind::TagThroughKeyValues, L"Simulation.Bool"},
        {"AngularGauge", 642, Bind::TagThroughKeyValues, L"Simulation.Ramp"},
        {"LinearGauge", 661, Bind::TagThroughKeyValues, L"Simulation.Sine"},
        {"PercentBar", 668, Bind::TagThroughKeyValues, L"Simulation.Ramp"},
        {"LedRound", 659, Bind::TagThroughKeyValues, L"Simulation.Bool"},
        {"InstrumentTank", 690, Bind::TagThroughKeyValues, L"Simulation.Ramp"},
        {"IntegerOutput", 649, Bind::TagThroughKeyValues, L"Simulation.Counter"},
        {"SliderSetpoint", 624, Bind::VariableThroughKeyValues, L"#Setpoint", AtRun::Drag},
        {"LabelSetpoint", 257, Bind::VariableThroughKeyValues, L"#Setpoint", AtRun::Watch, L"Setpoint"},
        {"DialSetpoint", 607, Bind::VariableThroughConnectParameter, L"#Setpoint"},
    };
    return kinds;
}
} // namespace displaykinds
