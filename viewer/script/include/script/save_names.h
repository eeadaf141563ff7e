// The names a command file's saveimg and saveanim lines give, read without replaying it: what many files check first.
#pragma once

#include <functional>
#include <string_view>

#include "core/status.h"

namespace scn {

class LineReader;

// Calls `named(name)` for the name of each good saveimg and saveanim line of
// `lines`, in order, as the replay would save it (a bad line names nothing). Memory
// stays at one line, however long the file. Fails with the reason the
// stream could not be read to its end.
Status forEachSaveName(LineReader& lines, const std::function<void(std::string_view name)>& named);

}  // namespace scn
