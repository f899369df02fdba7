// WININIT.INI's merge on any bytes: it never crashes or hangs, it only ever
// adds the setup's line (with the section and line end it needs) and keeps
// every other byte where it was, and merging twice adds nothing more.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "setup/SetupRules.h"

using namespace kalvort::setup;

namespace {

constexpr std::string_view kLine = "NUL=C:\\PROG~FBU\\KALV~1\\SETUP.EXE";

bool Allowed(std::string_view inserted) {
    const std::string line = std::string(kLine) + "\r\n";
    return inserted == line || inserted == "\r\n" + line || inserted == "[Rename]\r\n" + line ||
           inserted == "\r\n[Rename]\r\n" + line;
}

// Merged is Existing with one allowed insertion somewhere.
bool OneInsertion(const std::string& existing, const std::string& merged) {
    if (merged.size() <= existing.size()) return false;
    const size_t added = merged.size() - existing.size();
    size_t prefix = 0;
    while (prefix < existing.size() && existing[prefix] == merged[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < existing.size() &&
           existing[existing.size() - 1 - suffix] == merged[merged.size() - 1 - suffix])
        ++suffix;
    for (size_t at = existing.size() - std::min(suffix, existing.size()); at <= prefix; ++at)
        if (Allowed(std::string_view(merged).substr(at, added))) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string existing(reinterpret_cast<const char*>(data), size);
    const std::string merged = MergeWinInit(existing, kLine);
    if (merged != existing && !OneInsertion(existing, merged)) abort();
    if (MergeWinInit(merged, kLine) != merged) abort();
    return 0;
}
