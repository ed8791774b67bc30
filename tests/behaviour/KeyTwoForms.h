// Key 2 of a shape as an engineer types it into "Key Values" or "Connect a parameter", what the
// editor saves, and the server a player binds the shape to. The editor's half types each row into
// both dialogs (KeyTwoFormsTest.cpp); the player's half runs the screen saved (KeyTwoRunTest.cpp).
#pragma once

#include "mfc/Messages.h"

namespace keytwo
{
struct Form
{
    const char* what;
    const wchar_t* typedKey2;
    const wchar_t* typedKey3;
    // The answer to the question the dialog asks (0: it asks none).
    int answer;
    // What the shape keeps: null when the dialog refuses the keys (the shape keeps none).
    const wchar_t* savedKey2;
    const wchar_t* savedKey3;
    // Part of the message the dialog shows (null: none).
    const wchar_t* message;
    // The server a player connects for the shape (null: it binds no OPC item).
    const wchar_t* boundServer;
};

inline const Form kForms[] = {
    {"own server quoted", L"'Quendrel.OpcDaServer.1'", L"Simulation.Ramp", 0, L"'Quendrel.OpcDaServer.1'",
     L"Simulation.Ramp", nullptr, L"Quendrel.OpcDaServer.1"},
    {"own server unquoted", L"Quendrel.OpcDaServer.1", L"Simulation.Ramp", 0, L"'Quendrel.OpcDaServer.1'",
     L"Simulation.Ramp", nullptr, L"Quendrel.OpcDaServer.1"},
    {"chooser line with its description", L"Quendrel.OpcDaServer.1  (Quendrel OPC DA Server)",
     L"Simulation.Sine", 0, L"'Quendrel.OpcDaServer.1'", L"Simulation.Sine", nullptr,
     L"Quendrel.OpcDaServer.1"},
    {"quoted with a description", L"'Quendrel.OpcDaServer.1' (own)", L"Simulation.Counter", 0,
     L"'Quendrel.OpcDaServer.1'", L"Simulation.Counter", nullptr, L"Quendrel.OpcDaServer.1"},
    {"blanks around both keys", L"  'Quendrel.OpcDaServer.1'  ", L"  Simulation.Ramp ", 0,
     L"'Quendrel.OpcDaServer.1'", L"Simulation.Ramp", nullptr, L"Quendrel.OpcDaServer.1"},
    {"this", L"this", L"Simulation.Ramp", 0, L"'Quendrel.OpcDaServer.1'", L"Simulation.Ramp", nullptr,
     L"Quendrel.OpcDaServer.1"},
    {"another server", L"Quendrel.OpcTestDa10.1", L"Counter", 0, L"Quendrel.OpcTestDa10.1", L"Counter",
     nullptr, L"Quendrel.OpcTestDa10.1"},
    {"another server quoted", L"'Quendrel.OpcTestDa10.1'", L"Ramp", 0, L"Quendrel.OpcTestDa10.1", L"Ramp",
     nullptr, L"Quendrel.OpcTestDa10.1"},
    {"opening quote only", L"'Quendrel.OpcDaServer.1", L"Simulation.Ramp", 0, nullptr, nullptr,
     L"a quote is not closed", nullptr},
    {"closing quote only", L"Quendrel.OpcDaServer.1'", L"Simulation.Ramp", 0, nullptr, nullptr,
     L"a quote is not closed", nullptr},
    {"no ProgID", L"Server", L"Tag", 0, nullptr, nullptr, L"is not the ProgID of a server", nullptr},
    {"server not installed, refused", L"No.Such.Server", L"Tag", IDNO, nullptr, nullptr,
     L"is not installed on this computer", nullptr},
    {"server not installed, kept", L"No.Such.Server", L"Tag", IDYES, L"No.Such.Server", L"Tag",
     L"is not installed on this computer", nullptr},
    {"tag unknown, refused", L"'Quendrel.OpcDaServer.1'", L"Simulation.Nothing", IDNO, nullptr, nullptr,
     L"does not know the item", nullptr},
    {"tag unknown, kept", L"'Quendrel.OpcDaServer.1'", L"Simulation.Nothing", IDYES,
     L"'Quendrel.OpcDaServer.1'", L"Simulation.Nothing", L"does not know the item", nullptr},
    {"no server, a global variable", L"", L"#Setpoint", 0, L"", L"#Setpoint", nullptr, nullptr},
};
} // namespace keytwo
