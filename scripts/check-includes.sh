#!/usr/bin/env bash
# Keeps the walls between the libraries: every #include "..." under src/ and tools/ must name a header of the
# including folder's own library or of one its CMakeLists links (directly, or through a PUBLIC link of that
# one), and no two folders may link each other, however long the loop.
# A system is reached only from its own files: the system's headers (<unistd.h>, <sys/...>, <windows.h>, ...) and
# its macros (_WIN32, SDL_VIDEO_DRIVER_X11, ...) only in a *_posix, *_windows, *_node or *_x11 file, the Windows
# helpers (windows_system.*) and the browser's back-end (src/platform/web/); __EMSCRIPTEN__ only in a *_node
# file, as the Node build's differences are files of their own.
# Usage: scripts/check-includes.sh [SOURCE_TREE]. Exits with 1 and one line per crossing when a wall is broken.
set -euo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top"

mapfile -t cmake_lists < <(find src tools -name CMakeLists.txt 2>/dev/null | sort)
mapfile -t sources < <(find src tools -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) 2>/dev/null | sort)
if [ ${#cmake_lists[@]} -eq 0 ]; then
  echo "check-includes: no CMakeLists.txt under $top/src or $top/tools"
  exit 2
fi

program_folders="src/control src/control/services src/graphics src/intro src/form"
door=src/platform/pc.h

awk -v cmake_count=${#cmake_lists[@]} -v program_folders="$program_folders" -v door="$door" '
function dir_of(path) { sub(/\/[^\/]*$/, "", path); return path }
function exists(path,    line, status) {
    status = (getline line < path); close(path); return status >= 0
}
# The folder whose library a file belongs to: the nearest one up that defines a target.
function owner_of(path,    d) {
    d = dir_of(path)
    while (d != "" && !(d in defines)) { if (d !~ /\//) return ""; d = dir_of(d) }
    return d
}
# The folders whose headers a target may include through a link to it: its own and, through its PUBLIC
# and INTERFACE links, theirs.
function add_exported(target, allowed,    i) {
    if (!(target in folder) || (target in seen)) return
    seen[target] = 1
    allowed[folder[target]] = 1
    for (i = 1; i <= public_count[target]; ++i) add_exported(public_links[target, i], allowed)
}
function visit(d, path,    i, e) {
    state[d] = 1
    for (i = 1; i <= edge_count[d]; ++i) {
        e = edges[d, i]
        if (state[e] == 1) { print "library loop: " path " -> " e; loops = 1 }
        else if (state[e] == 0) visit(e, path " -> " e)
    }
    state[d] = 2
}
FNR == 1 { ++file_number; text = ""; if (file_number <= cmake_count) cmake_files[file_number] = FILENAME }
file_number <= cmake_count {
    line = $0; sub(/#.*/, "", line); text = text " " line
    cmake_text[FILENAME] = text
    next
}
function base_name(path) { sub(/^.*\//, "", path); return path }
function is_system_file(path,    name) {
    name = base_name(path)
    return name ~ /_(posix|windows|node|x11)\.[a-z]+$/ || name ~ /^windows_system\./ || index(path, "src/platform/web/") == 1
}
{
    if (!parsed) parse_all()
    if (match($0, /^[ \t]*#[ \t]*include[ \t]*<(unistd|fcntl|poll|signal|pthread|dlfcn|dirent|termios|io|direct|share|windows|shellapi|shlobj|emscripten|SDL_syswm)\.h>/) ||
        match($0, /^[ \t]*#[ \t]*include[ \t]*<(sys|emscripten|X11)\/[^>]+>/)) {
        name = substr($0, RSTART, RLENGTH); sub(/^[^<]*/, "", name)
        if (!is_system_file(FILENAME)) {
            print FILENAME ":" FNR ": includes " name ", a system header, outside the files of a system"
            crossings = 1
        }
    }
    if ($0 ~ /^[ \t]*#[ \t]*(if|ifdef|ifndef|elif)/) {
        if ($0 ~ /__EMSCRIPTEN__/ && base_name(FILENAME) !~ /_node\.[a-z]+$/) {
            print FILENAME ":" FNR ": asks for __EMSCRIPTEN__: what the Node build does otherwise is a *_node file"
            crossings = 1
        } else if ($0 ~ /(_WIN32|_WIN64|__linux__|__APPLE__|__unix__|SDL_VIDEO_DRIVER_[A-Z0-9]+)/ && !is_system_file(FILENAME)) {
            print FILENAME ":" FNR ": asks which system it is built for, outside the files of a system"
            crossings = 1
        }
    }
    if (match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]+"/)) {
        name = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", name); sub(/"$/, "", name)
        here = dir_of(FILENAME)
        if (exists(here "/" name)) header = here "/" name
        else if (exists("src/" name)) header = "src/" name
        else next  # made at build time, or outside the tree
        if ((here in program_folder) && index(header, "src/platform/") == 1 && header != door) {
            print FILENAME ":" FNR ": includes " name ", but program code sees nothing of src/platform but pc.h"
            crossings = 1
            next
        }
        from = owner_of(FILENAME); to = owner_of(header)
        if (to == "" || from == to) next
        if (!((from, to) in may_include)) {
            print FILENAME ":" FNR ": includes " name ", but " from "/CMakeLists.txt links nothing of " to
            crossings = 1
        }
    }
}
function parse_all(    file, d, text, call, words, n, i, j, name, visibility, f, t, allowed, a) {
    parsed = 1
    n = split(program_folders, words, / /)
    for (i = 1; i <= n; ++i) program_folder[words[i]] = 1
    for (j = 1; j <= cmake_count; ++j) {
        file = cmake_files[j]; d = dir_of(file); text = cmake_text[file]
        while (match(text, /(zhq_library|add_library|add_executable)\([ \t]*[A-Za-z0-9_]+/)) {
            call = substr(text, RSTART, RLENGTH); sub(/^[^(]*\([ \t]*/, "", call)
            folder[call] = d; defines[d] = 1
            text = substr(text, RSTART + RLENGTH)
        }
        text = cmake_text[file]
        while (match(text, /target_link_libraries\([^)]*\)/)) {
            call = substr(text, RSTART + 22, RLENGTH - 23)
            text = substr(text, RSTART + RLENGTH)
            n = split(call, words, /[ \t]+/)
            name = ""; visibility = "PUBLIC"
            for (i = 1; i <= n; ++i) {
                if (words[i] == "") continue
                if (name == "") { name = words[i]; continue }
                if (words[i] ~ /^(PUBLIC|PRIVATE|INTERFACE)$/) { visibility = words[i]; continue }
                links[name, ++link_count[name]] = words[i]
                if (visibility != "PRIVATE") public_links[name, ++public_count[name]] = words[i]
            }
        }
    }
    for (t in folder) {
        split("", allowed)
        for (i = 1; i <= link_count[t]; ++i) {
            split("", seen)
            add_exported(links[t, i], allowed)
            f = links[t, i]
            if ((f in folder) && folder[f] != folder[t] && !((folder[t], folder[f]) in edge)) {
                edge[folder[t], folder[f]] = 1
                edges[folder[t], ++edge_count[folder[t]]] = folder[f]
            }
        }
        for (a in allowed) may_include[folder[t], a] = 1
    }
    for (j = 1; j <= cmake_count; ++j) state[dir_of(cmake_files[j])] = 0
    for (j = 1; j <= cmake_count; ++j) { d = dir_of(cmake_files[j]); if ((d in defines) && state[d] == 0) visit(d, d) }
}
END {
    if (!parsed) parse_all()
    exit (crossings || loops) ? 1 : 0
}
' "${cmake_lists[@]}" "${sources[@]}"
