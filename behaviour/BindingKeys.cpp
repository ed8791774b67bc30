/*
 * Checks a shape's three binding keys before a binding dialog accepts them, and registers the same
 * check with the property editor when statics are initialised. CheckBindingKeys trims keys 1 and 3
 * and classifies key 2 with ReadServerKey, refusing malformed forms with a message. For an OPC
 * item in key 3, it resolves the server class on this computer, then connects a CInfoServer of its
 * own on key 1's computer to validate the item. Each doubt becomes a yes/no question, and the keys
 * are rewritten only on TRUE.
 */
#include "behaviour/BindingKeys.h"

#include "com/ClassRegistry.h"
#include "figkit/FOPropEditDlgs.h"
#include "model/OwnServer.h"
#include "model/ServerKey.h"
#include "mfc/ModalHook.h"
#include "opc/Group.h"
#include "opc/InfoServer.h"
#include "opcsdk/OpcDa.h"

namespace
{
const wchar_t kBlanks[] = L" \t";
const wchar_t kOwnProgID[] = L"Quendrel.OpcDaServer.1";

// Names the computer in messages: an empty key 1, or "Local" in any letter case, reads as this
// computer; anything else appears as typed.
CString ComputerText(const CString& computer)
{
    return computer.IsEmpty() || computer.CompareNoCase(L"Local") == 0 ? CString(L"this computer") : computer;
}

// Keys edited in the property editor meet the rule of the binding dialogs.
const bool kPropertyEditorChecksKeys = []
{
    // The flag is never read; initialising it runs this registration once, when the module's
    // statics are set up.
    CFOPropEditDlg::SetKeyCheck(&CheckBindingKeys);
    return true;
}();

bool KeepAllTheSame(const CString& what)
{
    return AfxMessageBox(what + L"\nKeep it all the same?", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Says why the server key typed is refused; FALSE.
BOOL RefuseServerKey(LPCWSTR lpszFormat, const CString& strKey2)
{
    CString text;
    text.Format(lpszFormat, strKey2.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

// S_OK: the server knows the item; S_FALSE: it does not; a failure: the server was not reached.
HRESULT ServerKnowsItem(CInfoServer& server, const CString& item)
{
    // A failed connection gives E_FAIL. A connection opened here stays open, so the caller has to
    // disconnect it.
    if (!server.IsConnected() && !server.Connect())
        return E_FAIL;
    LONG bias = 0;
    FLOAT deadBand = 0.0f;
    CGroup* group = server.SafeAddGroup(L"KeyCheck", 2048, 1000, FALSE, FALSE, bias, deadBand);
    if (!group)
        return E_FAIL;
    OPCITEMDEF definition = {};
    // An empty access path and VT_EMPTY ask for the item as the server itself names and types it.
    // The item is inactive, so it causes no updates.
    definition.szAccessPath = const_cast<LPWSTR>(L"");
    definition.szItemID = const_cast<LPWSTR>(item.GetString());
    definition.bActive = FALSE;
    definition.vtRequestedDataType = VT_EMPTY;
    const BOOL known = group->ValidateItems(1, &definition);
    server.RemoveGroup(&group, TRUE);
    return known ? S_OK : S_FALSE;
}
} // namespace

BOOL CheckBindingKeys(CString& strKey1, CString& strKey2, CString& strKey3)
{
    // Works on trimmed copies so that the caller's keys change only on the TRUE paths; a refusal
    // leaves the text the user typed.
    CString key1 = strKey1;
    CString key3 = strKey3;
    key1.Trim(kBlanks);
    key3.Trim(kBlanks);
    CString progId;
    CString text;
    // An empty key 2 returns at once, so key 3 is not looked up even when it names an item.
    switch (ReadServerKey(strKey2, progId))
    {
    case ServerKeyForm::Empty:
        strKey1 = key1;
        strKey2.Empty();
        strKey3 = key3;
        return TRUE;
    case ServerKeyForm::UnbalancedQuotes:
        return RefuseServerKey(L"OPC Server \"%s\": a quote is not closed.\nWrite the server's ProgID, "
                               L"the system's own server in single quotes ('Quendrel.OpcDaServer.1').",
                               strKey2);
    case ServerKeyForm::NoProgID:
        return RefuseServerKey(L"OPC Server \"%s\" is not the ProgID of a server (such as Vendor.Server.1): "
                               L"no player would connect it.\nChoose the server with the \"...\" beside it.",
                               strKey2);
    case ServerKeyForm::Bindable:
        break;
    }

    // A key 3 starting with '#' or '$' is not looked up: "#Level" passes as typed, while
    // "Tank1.Level" goes to the server.
    const bool opcItem = !key3.IsEmpty() && key3[0] != L'#' && key3[0] != L'$';
    if (opcItem)
    {
        // Looked up as the players do: the class by its ProgID here, the object on key 1's computer.
        CLSID clsid = GUID_NULL;
        // CLSIDFromProgID reads this computer's registry, so a server installed only on key 1's
        // computer fails here and is reported as not installed.
        if (FAILED(CLSIDFromProgID(IsOwnServerName(progId) ? kOwnProgID : progId.GetString(), &clsid)))
        {
            text.Format(L"The OPC server %s is not installed on this computer.", progId.GetString());
            if (!KeepAllTheSame(text))
                return FALSE;
        }
        else
        {
            // A server object of its own, so the editor's connections stay as they are; it is
            // disconnected right after the check.
            CInfoServer server(0, 0, 0);
            server.SetOPCServer(progId);
            server.SetOPCServerComputer(key1);
            server.SetOPCServerCLSID(clsid);
            if (IsOwnServerName(progId))
                server.SetOPCVersion(3.0f);
            const HRESULT known = ServerKnowsItem(server, key3);
            server.Disconnect();
            // text is set only for S_FALSE and for failures, the two results that reach the
            // question below.
            if (FAILED(known))
                text.Format(L"The OPC server %s on %s could not be reached: the item \"%s\" was not "
                            L"checked.",
                            progId.GetString(), ComputerText(key1).GetString(), key3.GetString());
            else if (known == S_FALSE)
                text.Format(L"The OPC server %s does not know the item \"%s\".", progId.GetString(),
                            key3.GetString());
            if (known != S_OK && !KeepAllTheSame(text))
                return FALSE;
        }
    }
    strKey1 = key1;
    // Key 2 is rewritten from the ProgID into the form ServerKeyFor gives, whatever quoting or
    // extra text the user typed.
    strKey2 = ServerKeyFor(progId);
    strKey3 = key3;
    return TRUE;
}
