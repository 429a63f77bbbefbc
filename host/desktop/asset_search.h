// Where the game's asset folder is. An installed game finds it beside its program
// (../share/little-hooves/assets), a developer's build through a note the build leaves beside
// the built program; --assets and LITTLE_HOOVES_ASSETS choose one by hand. No path of the
// build machine is compiled in, so an installed program never reaches back into a build tree.
#pragma once
#include <string>

namespace desktop {

// Beside the program in a build tree: one line, the build's asset folder. Never installed.
inline constexpr const char* kBuildTreeNote = "build-tree-assets.txt";
inline constexpr const char* kAssetVariable = "LITTLE_HOOVES_ASSETS";

struct AssetSearch {
    std::string flag;          // --assets DIR, "" when not given
    const char* variable = nullptr;   // the environment variable's value, nullptr when unset
    std::string programDir;    // the folder of the running program, "" when unknown
};

struct AssetChoice {
    std::string dir;           // "" when no usable folder was found
    std::string looked;        // every place looked and why it would not do, for the message
};

// In order: the flag, the variable (each final when given: a wrong one is an error, not
// skipped), the folder relative to the program, the build tree's folder. A folder is usable
// when it holds at least one picture; single missing files are the texture cache's business.
AssetChoice findAssetDir(const AssetSearch& search);

// "" when usable, else why not ("no such folder", "holds no pictures", ...).
std::string unusableBecause(const std::string& dir);

// The folder of the running program, from /proc/self/exe; "" when it cannot be read.
std::string programDir();

}  // namespace desktop
