// What opens an address or a document on this desktop, found by the freedesktop.org rules that the
// desktop's own opener ("xdg-open") follows: the MIME type (a scheme's "x-scheme-handler/<scheme>",
// a local file's type and the types it derives from) is looked up in the "mimeapps.list" files
// (the desktop's own first, then the user's, then the system's: defaults, then added associations,
// less removed ones) and then in the applications' "mimeinfo.cache"; a desktop entry counts only
// when its program is installed. Web addresses and local files also open in a web browser
// ($BROWSER, else a browser installed under a common name), as the desktop's opener does.
//
// The folders are those of the XDG variables (XDG_CONFIG_HOME, XDG_CONFIG_DIRS, XDG_DATA_HOME,
// XDG_DATA_DIRS) with their standard defaults, read at each call.
#pragma once

#include <string>
#include <vector>

// The command line (program first, each argument one entry) that opens the address ("mailto:",
// "http:", "file:" ... or a full path): the desktop's opener with the address when it is installed,
// else the found program's own command with the address put in. Empty when nothing on this desktop
// opens it, or a local file it names is missing.
std::vector<std::wstring> Win32FindOpener(const std::wstring& address);

// The desktop entry file that opens the MIME type (exactly that type), empty when none does.
std::wstring Win32FindMimeHandler(const std::wstring& mimeType);
