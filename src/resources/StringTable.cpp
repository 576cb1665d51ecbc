// SPDX-License-Identifier: Apache-2.0
#include "StringTable.h"

#include <unordered_map>

namespace {

// Turns a resource number into its fixed English text, whole or cut down to one of its lines. The
// texts sit in a single table that is built on first use and not changed afterwards; the lookups
// share it. LoadStringResource reads the table, while CommandPrompt and CommandTip call it and
// then pick the first or the second line. A number without an entry yields an empty string at
// every level, so callers get no separate sign that it was unknown. The keys for commands are the
// same numbers as in CommandIds.h, and the two have to be kept in step.
const std::unordered_map<UINT, const char*>& Table()
{
    // An id may stand here only once: the map keeps one entry per key and drops a second without
    // any message. Placeholders have to agree with the arguments of the code that formats the
    // text, in number, order and type. 61522, for instance, takes three integers, and 1, 8 and 16
    // give "1) Logo 08 x 16"; 61528 takes an integer, then a string. A line break parts prompt and
    // tip in the command entries, but in the messages it is just a new line. Entry 129 holds seven
    // fields told apart by position, so its leading break has to stay.
    static const std::unordered_map<UINT, const char*> table = {
        {128, "Emblazer"},
        {129, "\nEmblaz\nEmblazer\nEmblazer Files (*.ezl)\n.ezl\nEmblazer.Document\nEmblazer Document"},
        {6565, "Position"},
        {6566, "Dimension"},
        {6567, "Tool selected: None."},
        {1032, "Position: "},
        {1033, "Tool selected: "},
        {1034, "Size: "},
        {1035, "Error"},
        {1036, "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image)."},
        {1037, "The operating system is out of memory or resources. "},
        {1038, "The operating system denied access to the specified file. "},
        {1039, "The file name association is incomplete or invalid."},
        {1040, "The DDE transaction could not be completed because other DDE transactions were being processed."},
        {1041, "The DDE transaction failed."},
        {1042, "The DDE transaction could not be completed because the request timed out."},
        {1043, "The specified dynamic-link library was not found."},
        {1044, "The specified file was not found."},
        {1045, "There is no application associated with the given file name extension. "},
        {1046, "There was not enough memory to complete the operation."},
        {1047, "The specified path was not found. "},
        {1049, "No error listed."},
        {57344, "Emblazer"},
        {57345, "Ready"},
        // Command prompts: the status text, then the tooltip after the line break.
        {57600, "Start a new logo for a printer model\nNew"},
        {57601, "Open a bitmap file as a logo\nOpen"},
        {57602, "Close the logo\nClose"},
        {57603, "Save the logo\nSave"},
        {57604, "Save the logo under a new name\nSave As"},
        {57607, "Print the logo\nPrint"},
        {57616, "Open this logo"},
        {57617, "Open this logo"},
        {57618, "Open this logo"},
        {57619, "Open this logo"},
        {57634, "Copy the selection to the clipboard\nCopy"},
        {57635, "Cut the selection to the clipboard\nCut"},
        {57637, "Paste the clipboard into the logo\nPaste"},
        {57639, "Paste the clipboard at a chosen position\nPaste Special"},
        {57643, "Undo the last change\nUndo"},
        {57650, "Arrange the logo windows so they overlap\nCascade"},
        {57651, "Arrange the logo windows side by side\nTile"},
        {57664, "Show the program's name and version\nAbout"},
        {57665, "Quit the program; asks to save the changed logos\nExit"},
        {57680, "Switch to the next pane of the window\nNext Pane"},
        {57681, "Switch back to the previous pane of the window\nPrevious Pane"},
        {59392, "Show or hide the toolbar\nToggle Toolbar"},
        {59393, "Show or hide the status bar\nToggle Status Bar"},
        {101, "Show or hide the Draw palette\nDraw Tools"},
        {102, "Show or hide the Actions palette\nGeneric Tools"},
        {103, "Show or hide the Image Options palette\nImage Tools"},
        {104, "Show or hide the Frames palette\nFrame Tools"},
        {61493, "Show or hide the Pattern palette\nPattern Tools"},
        {32772, "Erase with a wide white pen\nEraser"},
        {32773, "Draw freehand, one dot wide\nPen"},
        {32774, "Select an area of the logo\nSelect Area"},
        {32775, "Paint freehand with a wide pen\nBrush"},
        {32776, "Fill an area with black or a pattern\nFill"},
        {32777, "Draw a straight line\nLine"},
        {32778, "Draw a rectangle\nRectangle"},
        {32779, "Stop drawing: the pointer selects nothing\nPointer"},
        {32781, "Make every dot of the logo white\nClear All Pixels"},
        {32782, "Select the whole logo\nSelect All Pixels"},
        {32783, "Draw the logo again\nRefresh View"},
        {32784, "Open the help\nHelp"},
        {32840, "Use the desktop's keys: Ctrl+W closes the logo, Ctrl+Q quits, Alt and a letter opens a menu\nDesktop Keys"},
        {32789, "Store the logo in a flash slot of the printer\nProgram Logo"},
        {32790, "Send the logo to the printer's memory and print it once\nTest Logo"},
        {32791, "Find the printer and connect the logo to it\nConnect to the Printer"},
        {32792, "Choose the port the printer is on\nChange Com Port"},
        {32793, "Send the logo upside down\nReverse Image"},
        {32795, "Send every row of the logo mirrored\nReverse Row"},
        {32797, "Send the logo with black and white exchanged\nReverse Color"},
        {32799, "Print a logo stored in the printer\nPrint Logo"},
        {32812, "Send the logo with a thin frame\nThin Frame"},
        {32813, "Send the logo with a bold frame\nBold Frame"},
        {32814, "Send the logo with a double frame\nDouble Frame"},
        {32821, "Load a logo from a printer upgrade file\nLoad Logo from psw"},
        {32822, "Store the logo in a printer upgrade file\nSave Logo on psw"},
        {32823, "Exchange black and white dots\nInvert All Pixels"},
        {32824, "Mirror the logo left to right\nFlip Horizontal"},
        {32825, "Mirror the logo top to bottom\nFlip Vertical"},
        {32826, "Turn a coloured picture into black and white dots\nTo Black White"},
        {61470, "Write text into the logo\nText"},
        {61473, "Choose the font of the text tool\nSelect Font"},
        {61480, "Show or hide the grid over the magnified logo\nShow Grid"},
        {61485, "Magnify an area of the logo four times\nLarge Size"},
        {61486, "Show the logo dot for dot again\nNormal Size"},
        {61487, "Magnify an area of the logo by a chosen factor\nCustom Size"},
        {61491, "Draw an ellipse\nEllipse"},
        {61494, "Fine Pattern\nFine Pattern"},
        {61495, "Left Circles Pattern\nLeft Circles Pattern"},
        {61496, "Right Circles Pattern\nRight Circles Pattern"},
        {61497, "Wave Pattern\nWave Pattern"},
        {61498, "Chess Pattern\nChess Pattern"},
        {61499, "Cross Pattern\nCross Pattern"},
        {61500, "Left Pattern\nLeft Pattern"},
        {61501, "Right Pattern\nRight Pattern"},
        {61502, "Left Thin Pattern\nLeft Thin Pattern"},
        {61503, "Right Thin Pattern\nRight Thin Pattern"},
        {61504, "Reticule Thin Pattern\nReticule Thin Pattern"},
        {61505, "Reticule Pattern\nReticule Pattern"},
        {61446, "Emblazer"},
        {61448, "No file: %s open. Verify if the path is correct, if the file is open by another process or his "
                "integrity is right."},
        {61454, "Comunication port not init"},
        {61456, "Send logo to printer"},
        {61457, "Error send logo to printer!\nVerify if your connection cable is right or if the printer is "
                "turned-on.\nRemember that You MUST turn off and turn on your printer before to use."},
        {61459, "Logo successfully programmed to printer."},
        {61462, "Printer Selected"},
        {61463, "Com Port Selected"},
        {61464, "Remember that You MUST turn off and turn on your printer before using."},
        {61466, "Possible loss of image data. Do you want to continue ?"},
        {61467, "Image frame"},
        {61469, "Printer not selected"},
        {61472, "The printer %s doesn't support LPT Com Port"},
        {61474, "The image into clipboard is greater than image into view. If you continue, a part of image into "
                 "clipboard will be cutted. Do you want to continue ?"},
        {61479, "User size"},
        {61511, "Impossible to get needed information from G'lanto.\nOperation abort!"},
        {61512, "Error during a communication section.\nThe needed data was not send/read to/from device.\nThis "
                "operation abort!"},
        {61513, "You have problem during the upgrade procedure. Plaese you must repeat the upgrade."},
        {61514, "Error checksum"},
        {61515, "You have a serious problem during upgrade phase. Please send your printer to Parvex Tecnical "
                "Service."},
        {61517, "Serious error"},
        {61518, "The selected file name: %s\nwas too long.\nIt will be automatically formatted into old Dos style "
                "(8.3): %s."},
        {61519, "The selected file name: %s\nwas too short.\nIt will be automatically formatted into old Dos style "
                "(8.3): %s."},
        {61520, "Impossible to allocate needed resource.\nOperation aborted."},
        {61521, "Unable to load file!"},
        {61522, "%d) Logo %.2d x %.2d"},
        {61523, "\nError open file: %s"},
        {61524, "\nImpossible load data Logo to file: %s"},
        {61526, "Logo correctly saved on psw file!"},
        {61527, "Logo correctly loaded from psw file!"},
        {61528, "\nError! The Logo %d from the file %s, isn't compatible with this Printer!"},
        {61530, "It's impossible loading timeout settings for this communication port."},
        {61531, "It's impossible setting new timeout settings for this communication port."},
        {61533, "Warning!\nPlease check if in your Printer, the \"Select Line\" is Set to \"Select\" and the \"Fault "
                "Line\" is set to \"Fault\"."},
        {61534, "Please, select al least one logo!"},
        {61535, "This Function isn't available for Coloured Logo!"},
        {61536, "Error!The X Position must be less than %d, and the Y Position must be less than %d."},
        {61542, "Sorry, but this function is not supported for this device!"},
        {61544, "Required printer object not allocated. Close program, reboot your system and try again."},
        {61545, "\"Warning! The Selected Printer is OFFLINE!\""},
        {61546, "The selected printer don't matck the printer connected.\nPlease select a right printer and try "
                "again."},
        {61547, "The printer %s doesn't support USB Com Port"},
        {61590, "\nThe Logo %d of the file %s lies outside the file or over its header.\nThe file is damaged: "
                "nothing was read from it or written to it."},
        {61591, "The file %s cannot be opened."},
        {61592, "The file %s is empty."},
    };
    // Returned by const reference, so a lookup neither copies the table nor can add to it. The map
    // holds pointers to string literals, which exist for the whole run of the program.
    return table;
}

} // namespace

// Gives the complete text, line breaks and placeholders included; filling in the placeholders is
// left to the caller. Use this one for messages: 61457 has three lines, and CommandPrompt would
// return only the first of them. For 57345 the result is "Ready".
CString LoadStringResource(UINT id)
{
    const auto& table = Table();
    // find is used because the table is const and an unknown id must not create an entry, which
    // operator[] would do on a map that can be changed.
    auto it = table.find(id);
    // The end test has to come before it->second is read, as the end iterator refers to no entry.
    // Both branches make a CString, returned by value, so the caller can format or extend its
    // result without touching the table.
    return it == table.end() ? CString() : CString(it->second);
}

// The status text of a command: everything before the first line break. 57600 is stored as "Start
// a new logo for a printer model\nNew" and gives "Start a new logo for a printer model". An id
// without an entry gives an empty string.
CString CommandPrompt(UINT id)
{
    // The detour through QString is for its section function, which does the splitting. An unknown
    // id arrives here as an empty text and needs no check of its own, since a section of an empty
    // text is empty as well.
    const QString text = LoadStringResource(id).ToQString();
    // Start and end are both field 0, so just the first line is taken. A text without a line break
    // is a single field and comes back whole: 57616 gives "Open this logo", and 61479 gives "User
    // size".
    return CString(text.section(QLatin1Char('\n'), 0, 0));
}

// The tooltip of a command: the text between the first line break and the next one, or the end.
// 57600 gives "New" and 57604 gives "Save As". It is empty both for an unknown id and for a known
// one whose text has a single line, such as 57616, so an empty tip does not mean that the prompt
// is empty too.
CString CommandTip(UINT id)
{
    const QString text = LoadStringResource(id).ToQString();
    // Fields count from 0, so 1 is the second line. Without a line break that field does not exist
    // and section returns an empty string rather than falling back to the first line. Later fields
    // are left out: of the seven in entry 129 only "Emblaz" would be returned. A new command that
    // should have a tooltip therefore needs the break and a second line in its table entry.
    return CString(text.section(QLatin1Char('\n'), 1, 1));
}
