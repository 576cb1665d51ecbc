// SPDX-License-Identifier: Apache-2.0
#include "SimModels.h"

#include <initializer_list>

namespace sim {
namespace {

// Looks up how a printer model behaves from its name alone, with no state kept between calls.
// TraitsOf tests the whole name, with case, against fixed lists and leaves the firmware family to
// FamilyOf. A name found nowhere keeps the defaults of ModelTraits.
bool Named(const QString& model, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (model == QLatin1String(name))
            return true;
    return false;
}

FirmwareFamily FamilyOf(const QString& model)
{
    // FIVAUSB is cut to FIVAU, which is not FIVA, so that model gets no family.
    const QString prefix = model.left(5);
    auto is = [&prefix](const char* p) { return prefix.compare(QLatin1String(p), Qt::CaseInsensitive) == 0; };
    if (is("FIVA") || is("GLANT"))
        return FirmwareFamily::MemoryWrite;
    if (is("RV996"))
        return FirmwareFamily::MemoryWriteLow;
    if (is("RV29-") || is("RV47"))
        return FirmwareFamily::ByteLoad;
    return FirmwareFamily::None;
}

} // namespace

ModelTraits TraitsOf(const QString& model)
{
    ModelTraits t;
    t.bitmapForm = Named(model, {"AL2", "ALTOREX", "DYN7364", "EJ14", "EJ64", "FIVAUSB", "HLD594", "RV7314Z", "RV7364Z",
                                 "UQE2"});
    // A bitmap model stores on transfer by itself, so this list names only the others.
    t.storesOnTransfer = t.bitmapForm
        || Named(model, {"DOMB5714", "DOMB7314", "DOMB7314G", "DOMB7364", "OWS64", "OWS64QZ", "RV5714", "RV7314",
                         "RV7364"});
    t.printsNoRamLogo = Named(model, {"HD557", "HD64", "HLD557", "HLD64"});
    t.family = FamilyOf(model);
    return t;
}

} // namespace sim
