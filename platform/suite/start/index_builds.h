// platform/suite/start/index_builds.h: an index the table engine builds from its table (one
// missing, as an existing installation's or a lost one, or damaged) shown as every long run is,
// with Esc to stop it, and the missing indexes of an enterprise built before a screen opens.
// Not here: the build itself (platform/db/order.cpp), the notice of a damaged index rebuilt
// (failures.h).
//
// Rule kept here: a change opens the tables it writes inside its unit, holding every row it has
// written; an index built there would hold them for as long as the build takes. So a screen's
// opening builds first whatever index such an opening would build.
#pragma once

#include <string>

namespace suite {

// A build of fewer rows takes too short a time to show (and to look for Esc in).
inline constexpr unsigned kIndexBuildShownFrom = 1000;

// Hands the display of index builds to the table engine (db::set_rebuild_display): a box
// naming the index and a progress bar, looking for Esc as the rows are read and, at 100 %, as
// they are sorted; Esc gives the build up and leaves the index as it was, and Esc typed too
// late for that (as the file is written) is dropped with the box. An opening or a build waiting
// for the index or its table held by another workstation shows the wait as the program's other
// waits for another workstation are shown, Esc giving it up. Installed by the suite start.
void show_index_builds();

// Builds, before a screen opens, the index of every table of the enterprise directory `dir`
// that lacks one (db::index_missing), each shown as above. A table another workstation
// holds, or one that cannot be opened, is left to the screen's own opening, which tells it.
// False, after saying so, when the user stopped a build or gave up its wait: the screen is
// not to open.
bool build_missing_indexes(const std::string& dir);

}  // namespace suite
