// SPDX-License-Identifier: Apache-2.0
#pragma once
// The string table: resource id -> text, exactly as the program shows it (misspellings included).

#include "framework/CString.h"

// The text of a string resource; empty when the id is unknown.
CString LoadStringResource(UINT id);
// The prompt of a command's string ("prompt\ntip"): the status text before the line break, or the
// tooltip after it; empty when the command has none.
CString CommandPrompt(UINT id);
CString CommandTip(UINT id);

namespace ids {
constexpr UINT IDS_FRAMEWORK_APP_NAME = 57344;
constexpr UINT IDS_APP_NAME = 128;
constexpr UINT IDS_IDLE_MESSAGE = 57345;
constexpr UINT IDS_POSITION = 1032;
constexpr UINT IDS_TOOL_SELECTED = 1033;
constexpr UINT IDS_SIZE = 1034;
constexpr UINT IDS_ERROR = 1035;
constexpr UINT IDS_APP_TITLE = 61446;
constexpr UINT IDS_NO_FILE_OPEN = 61448;
constexpr UINT IDS_PORT_NOT_INIT = 61454;
constexpr UINT IDS_SEND_LOGO_CAPTION = 61456;
constexpr UINT IDS_SEND_LOGO_ERROR = 61457;
constexpr UINT IDS_LOGO_PROGRAMMED = 61459;
constexpr UINT IDS_PRINTER_SELECTED = 61462;
constexpr UINT IDS_COM_PORT_SELECTED = 61463;
constexpr UINT IDS_TURN_OFF_ON = 61464;
constexpr UINT IDS_FRAME_DATA_LOSS = 61466;
constexpr UINT IDS_FRAME_CAPTION = 61467;
constexpr UINT IDS_PRINTER_NOT_SELECTED = 61469;
constexpr UINT IDS_NO_LPT = 61472;
constexpr UINT IDS_CLIPBOARD_TOO_LARGE = 61474;
constexpr UINT IDS_FAMILY_NO_INFO = 61511;
constexpr UINT IDS_FAMILY_COMM_ERROR = 61512;
constexpr UINT IDS_FAMILY_REPEAT = 61513;
constexpr UINT IDS_FAMILY_CHECKSUM_CAPTION = 61514;
constexpr UINT IDS_FAMILY_SERIOUS = 61515;
constexpr UINT IDS_FAMILY_SERIOUS_CAPTION = 61517;
constexpr UINT IDS_KX_NAME_TOO_LONG = 61518;
constexpr UINT IDS_KX_NAME_TOO_SHORT = 61519;
constexpr UINT IDS_NO_RESOURCE = 61520;
constexpr UINT IDS_PSW_UNABLE_TO_LOAD = 61521;
constexpr UINT IDS_PSW_LOGO_ENTRY = 61522;
constexpr UINT IDS_PSW_OPEN_ERROR = 61523;
constexpr UINT IDS_PSW_LOAD_ERROR = 61524;
constexpr UINT IDS_PSW_SAVED = 61526;
constexpr UINT IDS_PSW_LOADED = 61527;
constexpr UINT IDS_PSW_INCOMPATIBLE = 61528;
constexpr UINT IDS_TIMEOUT_LOAD = 61530;
constexpr UINT IDS_TIMEOUT_SET = 61531;
constexpr UINT IDS_SELECT_LINE = 61533;
constexpr UINT IDS_SELECT_ONE_LOGO = 61534;
constexpr UINT IDS_COLOURED_LOGO = 61535;
constexpr UINT IDS_PASTE_POSITION = 61536;
constexpr UINT IDS_NOT_SUPPORTED_DEVICE = 61542;
constexpr UINT IDS_PRINTER_OBJECT = 61544;
constexpr UINT IDS_PRINTER_OFFLINE = 61545;
constexpr UINT IDS_PRINTER_MISMATCH = 61546;
constexpr UINT IDS_NO_USB = 61547;
constexpr UINT IDS_PSW_SLOT_OUTSIDE = 61590;
constexpr UINT IDS_PSW_FILE_UNREADABLE = 61591;
constexpr UINT IDS_PSW_FILE_EMPTY = 61592;
} // namespace ids
