#include "StringTable.h"

#include <unordered_map>

namespace {

const std::unordered_map<UINT, const char*>& Table()
{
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
        {61534, "Please, select al least one logo!"},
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
    return table;
}

} // namespace

CString LoadStringResource(UINT id)
{
    const auto& table = Table();
    auto it = table.find(id);
    return it == table.end() ? CString() : CString(it->second);
}
