// Key 2 of a shape names the OPC server of its key 3: "this", or a server's ProgID, optionally in
// single quotes and followed by a blank and more text (the chooser's "ProgID  (description)").
// The players bind a shape only when key 2 has a '.' after its first character and, as written,
// does not name the system's own server: the own server binds only in quotes. The editor writes
// key 2 in the form that binds, so that what the dialogs save is what the players run.
#pragma once

#include "mfc/CString.h"

// The ProgID that key 2 names: blanks around it and quotes around the name dropped, what follows
// a blank after the name ignored. Empty when the key names none.
CString ServerKeyProgID(const CString& strKey2);
// Whether a player binds a shape with these keys to an OPC item.
BOOL IsServerKeyBound(const CString& strKey2, const CString& strKey3);
// Key 2 that binds to the server of this ProgID: the own server in single quotes, others as named.
CString ServerKeyFor(const CString& strProgID);

enum class ServerKeyForm
{
    Empty,            // only blanks
    Bindable,         // a ProgID that a player binds in the form ServerKeyFor gives
    UnbalancedQuotes, // a quote without its partner
    NoProgID,         // a name without a '.' after its first character: no player connects it
};
// Key 2 as the editor saves it: a bindable key in the form ServerKeyFor gives, any other without
// the blanks around it.
CString SavedServerKey(const CString& strKey2);
// Reads key 2 as typed by hand; strProgID receives the ProgID of a bindable key ("this" reads as
// the own server's).
ServerKeyForm ReadServerKey(const CString& strTyped, CString& strProgID);
