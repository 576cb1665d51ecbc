// SPDX-License-Identifier: Apache-2.0
#pragma once
// The maker's name and town as the banner shows them beside the web address.

namespace res {

inline constexpr const char* kMakerName = "Parvex Printers";
inline constexpr const char* kMakerTown = "Northbridge";

} // namespace res
