// Resource and command ids of the multi-screen viewer.
#pragma once

#define IDP_OLE_INIT_FAILED 100
#define IDR_MAINFRAME 128
#define IDR_MAINFRAME_256 129
#define IDR_XVKMVIEW_TYPE 130
#define IDR_POPUP_EDIT 119
#define IDS_TOOLBAR_STANDARD 124
#define IDS_TOOLBAR_CUSTOMIZE 125
#define ID_VIEW_CUSTOMIZE 126
#define ID_WINDOW_MANAGER 131
#define IDS_WINDOWS_MANAGER 132
#define ID_FILE_VIEW 133
#define ID_PROPERTIES 135
#define ID_OPEN 136
#define ID_OPEN_WITH 137
#define ID_DUMMY_COMPILE 138
#define IDS_FILE_VIEW 155
#define IDI_FILE_VIEW 161
#define IDI_FILE_VIEW_HC 162
#define IDR_EXPLORER 169
#define IDR_POPUP_EXPLORER 174
#define IDB_FILE_VIEW 175
#define IDR_MENU_IMAGES 179
#define IDB_MENU_IMAGES_24 180
#define IDD_SPLASH 183
#define ID_VIEW_APPLOOK_WIN_2000 210
#define ID_VIEW_APPLOOK_OFF_XP 211
#define ID_VIEW_APPLOOK_WIN_XP 212
#define ID_VIEW_APPLOOK_OFF_2003 213
#define ID_VIEW_APPLOOK_VS_2005 214
#define ID_VIEW_APPLOOK_OFF_2007_BLUE 215
#define ID_VIEW_APPLOOK_OFF_2007_BLACK 216
#define ID_VIEW_APPLOOK_OFF_2007_SILVER 217
#define ID_VIEW_APPLOOK_OFF_2007_AQUA 218
#define ID_VIEW_CAPTION_BAR 221
// The player's full-screen command, also the viewer's.
#define ID_VIEW_FULLSCREEN 32793
#define IDB_INFO 230
#define IDS_CAPTION_TEXT 233
#define IDS_CAPTION_IMAGE_TIP 234
#define IDS_CAPTION_IMAGE_TEXT 235
#define IDS_ALARM_SERVER_LOST 236
#define IDS_EXPLORER 305
#define IDS_EDIT_MENU 306

// The viewer's own window messages.
#define WM_SHOW_EVENT (WM_USER + 50)
#define WM_VIEWER_RESERVED (WM_USER + 51)
#define WM_FILEVIEW_CONTEXT (WM_USER + 123)
// Posted by a new child frame to itself: size it to its screen once the main frame is laid out.
#define WM_CHILD_FIT_SCREEN (WM_USER + 124)
// Posted by the main frame to itself when its client area may have changed: the children that
// stick out are brought back inside.
#define WM_KEEP_CHILDREN_INSIDE (WM_USER + 125)
#define WM_FILEVIEW_FIRST 0x601
#define WM_FILEVIEW_OPEN 0x601
#define WM_FILEVIEW_DBLCLK 0x603
#define WM_FILEVIEW_RCLICK 0x604
#define WM_FILEVIEW_LAST 0x609
