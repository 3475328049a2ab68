// The root view's logic: per phase the header title and backdrop, and what the chrome shows and
// how opaque and padded it is while a subject runs or in the regular size class.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace RootChrome {

// By the phase's case name ("checkIn" …); these are not the phases' page titles. A name without
// its row in the table gets the check-in row's.
std::string_view headerTitle(std::string_view phase);
std::string_view backdropAsset(std::string_view phase);
// Whether the table has the phase's own row.
bool hasRow(std::string_view phase);
// Every backdrop a phase shows, each once, in the order of the phases.
std::vector<std::string_view> backdropAssets();

inline bool settingsShown(bool running) { return !running; }
inline bool sidebarShown(bool regular, bool running) { return regular && !running; }
inline double barOpacity(bool running) { return running ? 1.0 : 0.94; }
inline double cardOpacity(bool running) { return running ? 1.0 : 0.92; }
// Around the content card, on every edge.
inline double cardPadding(bool running) { return running ? 4 : 8; }
// Inside the card, around the page.
inline double pagePadding(bool regular) { return regular ? 24 : 12; }
// Left and right of the header and the footer.
inline double barPadding(bool regular) { return regular ? 24 : 16; }
// Width of the domain sidebar beside the card.
inline constexpr double kSidebarWidth = 236;
// The backdrop's change animates for 0.12 s, unless the new phase is running or motion is reduced.
inline bool backdropAnimates(bool running, bool reduceMotion) { return !running && !reduceMotion; }

} // namespace RootChrome
