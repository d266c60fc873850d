// notes/notes.h: interest notes as the rest of the program sees them: the procedures this
// folder registers by name.
// Not here: the rules themselves (memo.h, timeline.h).
#pragma once

namespace notes {

// Registers the procedures of interest notes under their public names.
void register_procedures();

}  // namespace notes
