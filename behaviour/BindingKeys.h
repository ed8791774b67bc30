// The check that the binding dialogs ("Key Values", "Connect a parameter") make on OK before a
// shape takes its keys: blanks around the keys go, key 2 is written in the form the players bind
// (the own server in single quotes), and a key 2 that no player would bind is refused with a
// message. When key 3 names an OPC item, a server that is not installed on this computer, one that
// cannot be reached and an item that the server does not know are told to the user, who may keep
// them all the same (the server may live on the plant's computers only).
#pragma once

#include "mfc/CString.h"

// Keys 1 to 3 as typed in; on TRUE they hold what the shape is to take. FALSE: the user was told
// what is wrong and the dialog stays open. The look-ups connect a server object of their own, as a
// player would, and leave the editor's connections alone.
BOOL CheckBindingKeys(CString& strKey1, CString& strKey2, CString& strKey3);
