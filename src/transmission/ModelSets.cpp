// SPDX-License-Identifier: Apache-2.0
#include "ModelSets.h"

#include <initializer_list>

namespace models {

namespace {

BOOL InSet(const CString& model, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (model == name)
            return TRUE;
    return FALSE;
}

// The name is cut to five characters, then must equal an entry in full. "RV7314Z" matches "RV731",
// and "DYN7364" matches "Dyn73" because case is ignored. An entry shorter than five matches only a
// name of that same length, so "W5" does not cover "W5JB"; an entry longer than five could match
// nothing.
BOOL PrefixInSet(const CString& model, std::initializer_list<const char*> prefixes)
{
    const CString prefix = Prefix5(model);
    for (const char* p : prefixes)
        if (prefix.CompareNoCase(CString(p)) == 0)
            return TRUE;
    return FALSE;
}

} // namespace

CString Prefix5(const CString& model)
{
    return model.Left(5);
}

// Also feeds IsNumberedCommandModel, SerialSpeedRow and IsNoFeedBeforeSendModel, so a name added
// here changes all of them.
BOOL IsFiscalModel(const CString& model)
{
    return InSet(model, {"BRIXWNXQ", "TOLVAN6", "NOV", "NOV-A", "LP755", "MI26-FURE", "MIROWNXQ"});
}

BOOL IsBitmapFileModel(const CString& model)
{
    return InSet(model, {"DYN7364", "FIVAUSB", "HLD594", "RV7314Z", "RV7364Z", "EJ14", "EJ64", "ALTOREX", "UQE2",
                         "AL2"});
}

// The fiscal names come in through the call, but the bitmap models are spelled out again: a new
// one has to be added both here and in IsBitmapFileModel.
BOOL IsNumberedCommandModel(const CString& model)
{
    return IsFiscalModel(model)
        || InSet(model, {"OWS64",   "OWS64QZ", "OWS647OKZ", "DOMB7314", "DOMB5714", "DOMB7364", "DOMB7314G",
                         "BRIX744", "BRIXNN",  "W5",        "W5JB",     "BRIXQNX",  "MIRO-XY",  "SMIRO",
                         "RV7314",  "RV7314EG", "RV7364",   "RV5714",   "ALTOREX",  "UQE2",     "AL2",
                         "HLD594",  "RV7314Z", "RV7364Z",   "EJ14",     "EJ64",     "HLD244",   "DYN7364",
                         "FIVAUSB"});
}

BOOL IsRamFlashModel(const CString& model)
{
    return InSet(model, {"BRIXQNX", "BRIX744", "BRIXNN", "OWS647OKZ", "W5", "W5JB", "HLD244", "SMIRO", "MIRO-XY"});
}

// Shares no name with IsRamFlashModel. RV7314EG takes the numbered command but is in neither list.
BOOL IsFlashDirectModel(const CString& model)
{
    return InSet(model,
                 {"DOMB7314", "DOMB5714", "DOMB7364", "DOMB7314G", "OWS64", "OWS64QZ", "RV7314", "RV7364", "RV5714"});
}

BOOL IsNoRamLogoModel(const CString& model)
{
    return InSet(model, {"HLD557", "HLD64", "HD557", "HD64"});
}

DWORD PaddingBytes(const CString& model)
{
    if (model == "NSK14")
        return 32;
    if (InSet(model, {"NSK557", "OWS557", "OWS5575V"}))
        return 56;
    if (model == "GK769")
        return 16;
    return 0;
}

BOOL IsPeltoWarningModel(const CString& model)
{
    return InSet(model, {"PELTO", "PELTOGX", "PELTORG3", "PELTOXRNG"});
}

BOOL IsSelectLineWarningModel(const CString& model)
{
    return InSet(model, {"NSKQV557", "OWS557", "OWS5575V", "NSKQV14", "MUX64", "NSK14ZX", "NSK557ZX", "NSR64-67.9"});
}

BOOL IsTestBlockedModel(const CString& model)
{
    // Cut to five characters this name is "FIVAU", which equals no entry, so the prefix test alone
    // would return FALSE.
    if (model == "FIVAUSB")
        return TRUE; // its prefix is "FIVA", which the list holds
    return PrefixInSet(model, {"OWS64", "FIVA",  "GLANT", "BRIX7", "BRIXN", "W5",    "W5JB",  "BRIXQ",
                               "UQE2",  "BRIXW", "MI26-", "HLD24", "RV29-", "RV47",  "RV731", "HLD54",
                               "HLD59", "RV571", "RV996", "DOMB9", "MIRO-", "SMIRO", "ALTOR", "AL2",
                               "RV736", "DOMB5", "Dyn73", "EJ14",  "EJ64",  "DOMB7"});
}

// The prefixes all differ, so the order of the tests does not affect the result. GLANT73E and
// GLANT34F both give Glant.
Family SerialFamily(const CString& model)
{
    const CString prefix = Prefix5(model);
    auto is = [&](const char* p) { return prefix.CompareNoCase(CString(p)) == 0; };
    if (is("FIVA"))
        return Family::Fiva;
    if (is("GLANT"))
        return Family::Glant;
    if (is("RV29-") || is("RV47"))
        return Family::Rv29Rv47;
    if (is("RV996"))
        return Family::Rv996;
    if (is("RVVQ9"))
        return Family::Rvvq9;
    return Family::None;
}

SpeedRow SerialSpeedRow(const CString& model)
{
    // The warning list doubles as the first speed row, so a model added to it for the warning also
    // changes its line speed.
    if (IsPeltoWarningModel(model))
        return SpeedRow::Fast115200;
    // FIVAUSB is listed here and not with the other bitmap models, which fall in the Unchanged
    // row.
    if (InSet(model, {"OWS64",   "OWS64QZ", "OWS647OKZ", "DOMB7314", "DOMB5714", "DOMB7364", "DOMB7314G", "BRIX744",
                      "BRIXNN",  "W5",      "W5JB",      "SMIRO",    "MIRO-XY",  "RV7314",   "RV7314EG",  "RV7364",
                      "RV5714",  "HLD244",  "HLD544",    "ZT544",    "FIVAUSB",  "BRIXQNX"}))
        return SpeedRow::FastChecked;
    if (InSet(model, {"DYN7364", "HLD594", "RV7314Z", "RV7364Z", "EJ14", "EJ64", "ALTOREX", "UQE2", "AL2"}))
        return SpeedRow::Unchanged;
    if (IsFiscalModel(model))
        return SpeedRow::Fiscal;
    if (InSet(model, {"GK769", "NSK14", "NSK557", "OWS557", "OWS5575V", "GLANT73E", "GLANT73F", "GLANT34E",
                      "GLANT34F", "GLANTHW", "RV996-96", "RV996-29", "DOMB996", "GF969"}))
        return SpeedRow::Fixed;
    if (model == "JUV92")
        return SpeedRow::Juv92;
    // Reached only because IsPeltoWarningModel does not hold this name; listed there, it would
    // take the first row.
    if (model == "PELTOGUX")
        return SpeedRow::PeltoGux;
    return SpeedRow::Default;
}

// Each name in IsRamFlashModel has its own wait here, 35 or 4 seconds; a model added there without
// an entry here would wait 8 seconds.
DWORD SerialResetWait(const CString& model)
{
    if (InSet(model, {"BRIXQNX", "BRIX744", "W5", "W5JB", "HLD244", "SMIRO", "MIRO-XY"}))
        return 35000;
    if (InSet(model, {"BRIXNN", "OWS647OKZ"}))
        return 4000;
    return 8000;
}

// Differs from the serial waits: BRIXNN gets 35 seconds here but 4 there, while W5JB and SMIRO
// drop to 8.
DWORD LptResetWait(const CString& model)
{
    if (InSet(model, {"BRIXQNX", "BRIX744", "BRIXNN", "W5", "HLD244", "MIRO-XY"}))
        return 35000;
    return 8000;
}

BOOL IsNoFeedBeforeSendModel(const CString& model)
{
    return IsFiscalModel(model) || InSet(model, {"DOMB5714", "BRIXNN", "OWS647OKZ"});
}

BOOL IsNoCutModel(const CString& model)
{
    return InSet(model, {"DYN7364", "FIVAUSB", "ALTOREX", "UQE2", "AL2"});
}

// UsbRoute asks this before sending any logo data. It holds all of IsUsbNumberedCommandModel plus
// MUX64, NSR64-67.9, NSKQV557, NSKQV14 and OWS557.
BOOL IsUsbModel(const CString& model)
{
    return InSet(model, {"AL2",     "ALTOREX", "W5",     "W5JB",   "HLD594",     "RV7314Z",  "RV7364Z", "EJ14",
                         "EJ64",    "BRIX744", "BRIXQNX", "BRIXNN", "MUX64",     "RV5714",   "RV7314",  "RV7314EG",
                         "RV7364",  "NSR64-67.9", "NSKQV557", "NSKQV14", "OWS557", "SMIRO",   "UQE2",    "FIVAUSB"});
}

BOOL IsUsbNumberedCommandModel(const CString& model)
{
    return InSet(model, {"AL2",    "ALTOREX", "UQE2",   "W5",     "W5JB",     "HLD594", "RV7314Z",
                         "RV7364Z", "EJ14",   "EJ64",   "BRIX744", "BRIXNN",  "RV5714", "RV7314",
                         "RV7314EG", "RV7364", "BRIXQNX", "SMIRO", "FIVAUSB"});
}

BOOL IsUsbRamFlashModel(const CString& model)
{
    return InSet(model, {"BRIXQNX", "BRIX744", "BRIXNN", "W5", "W5JB", "HLD244", "SMIRO", "MIRO-XY"});
}

BOOL IsLpt22ByteModel(const CString& model)
{
    return InSet(model, {"BRIXQNX", "BRIX744", "BRIXNN", "W5", "HLD244", "MIRO-XY"});
}

BOOL IsLongFeedModel(const CString& model)
{
    return InSet(model, {"RV7314", "RV7314EG", "RV7364", "RV5714", "RV996-96", "RV996-29", "DOMB996", "HLD544", "ZT544"});
}

} // namespace models

namespace models {

PacketPlan PlanPackets(DWORD total, BOOL bitmapFileModel)
{
    // 5000 bytes make 2 full packets and a rest of 904 at 2048, or 3 and 392 at 1536; Steps() then
    // gives 3 and 4.
    return PlanPacketsOfSize(total, bitmapFileModel ? 1536 : 2048);
}

PacketPlan PlanPacketsOfSize(DWORD total, DWORD size)
{
    PacketPlan plan;
    // A size of zero becomes 1, which keeps the division below defined. A total of zero gives no
    // packets and no steps.
    plan.size = size > 0 ? size : 1;
    plan.full = total / plan.size;
    plan.rest = total - plan.full * plan.size;
    return plan;
}

} // namespace models
