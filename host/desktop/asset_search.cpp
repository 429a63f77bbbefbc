/*
 * Decides which folder the game loads its pictures from. findAssetDir tries the candidates in
 * order and puts each one to unusableBecause, whose empty answer means usable. The first usable
 * folder ends the search; each refusal is added to one text, so a failed search can tell the user
 * where it looked and why. The file system calls report through error codes, so an unreadable
 * folder becomes a reason rather than an exception.
 */
#include "asset_search.h"

#include <filesystem>
#include <fstream>

namespace desktop {

namespace fs = std::filesystem;

std::string unusableBecause(const std::string& dir) {
    std::error_code ec;
    fs::file_status st = fs::status(dir, ec);
    if (!fs::exists(st)) return "no such folder";
    if (!fs::is_directory(st)) return "not a folder";
    fs::directory_iterator it(dir, ec), end;
    if (ec) return "cannot be read: " + ec.message();
    for (; it != end; it.increment(ec)) {
        if (ec) return "cannot be read: " + ec.message();
        // One regular file ending in exactly ".png" is enough. The match is case-sensitive and
        // subfolders are not entered, so a folder holding only A.PNG does not qualify.
        if (it->path().extension() == ".png" && it->is_regular_file(ec)) return "";
    }
    return "holds no pictures";
}

std::string programDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

AssetChoice findAssetDir(const AssetSearch& s) {
    AssetChoice c;
    auto note = [&c](const std::string& what) { c.looked += (c.looked.empty() ? "" : "; ") + what; };
    // A wrong explicit choice leaves dir empty and returns at once, so a mistyped folder is
    // reported instead of being hidden by a fallback.
    auto explicitChoice = [&](const std::string& dir, const std::string& by) {
        std::string why = unusableBecause(dir);
        if (why.empty()) c.dir = dir;
        else note(by + dir + " (" + why + ")");
        return c;
    };
    if (!s.flag.empty()) return explicitChoice(s.flag, "--assets ");
    if (s.variable && *s.variable) return explicitChoice(s.variable, std::string(kAssetVariable) + "=");
    note("--assets (not given)");
    note(std::string(kAssetVariable) + " (not set)");
    if (s.programDir.empty()) {
        note("beside the program (its folder is unknown)");
        return c;
    }
    const fs::path here(s.programDir);
    // Worked out on the text alone, without touching the disk: a program in /usr/bin gives
    // /usr/share/little-hooves/assets.
    const std::string installed = (here / ".." / "share" / "little-hooves" / "assets").lexically_normal().string();
    std::string why = unusableBecause(installed);
    if (why.empty()) {
        c.dir = installed;
        return c;
    }
    note(installed + " (" + why + ")");

    std::ifstream in(here / kBuildTreeNote);
    std::string built;
    if (!in || !std::getline(in, built) || built.empty()) {
        note("a build tree's folder (no " + (here / kBuildTreeNote).string() + ")");
        return c;
    }
    why = unusableBecause(built);
    if (why.empty()) c.dir = built;
    else note(built + ", the build tree's (" + why + ")");
    return c;
}

}  // namespace desktop
