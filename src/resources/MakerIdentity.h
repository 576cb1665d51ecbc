#pragma once
// The maker's identity as the banner, the web link item and the About box show it.

namespace res {

inline constexpr const char* kMakerName = "Linmoor Print Systems";
inline constexpr const char* kMakerTown = "Harwick";
inline constexpr const char* kMakerWebAddress = "www.linmoor-print.example";

} // namespace res
