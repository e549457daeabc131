/*
 * Refuses an unusable output path at construction and delivers the bytes in one later call. The
 * constructor records in m_in_place whether the path is a device, and write follows that choice:
 * straight through a descriptor, or through a ReplacingFile. Passing the early checks promises
 * nothing about the end of the run, so write reports its own failures, with the same message
 * start.
 */
#include "platform/outputs/run_end_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/outputs/output_checks.h"
#include "platform/outputs/output_place.h"
#include "platform/outputs/replacing_file.h"
#include "platform/outputs/write_loop.h"
#include "platform/path_text.h"
#include "platform/picture_output.h"

RunEndFile::RunEndFile(std::filesystem::path path, std::string what)
    : m_path(std::move(path)), m_what(std::move(what)) {
    if (m_path.empty()) fail(std::strerror(ENOENT));
    if (has_too_long_a_name(m_path)) fail(std::strerror(ENAMETOOLONG));
    if (int const refusal = name_refusal(m_path)) fail(std::strerror(refusal));
    OutputPlace const place = output_place(m_path);
    if (place == OutputPlace::directory) fail(std::strerror(EISDIR));
    m_in_place = place == OutputPlace::device;
    if (m_in_place) {
        // Nothing is created beside a device, so the directory and write-protection checks below
        // do not apply to it.
        if (int const refusal = write_refusal(m_path)) fail(std::strerror(refusal));
        return;
    }
    // Nothing is made yet: a crash during the run leaves nothing behind. Only whether it could be.
    std::filesystem::path const directory = m_path.parent_path().empty() ? "." : m_path.parent_path();
    if (int const refusal = creation_refusal(directory)) fail(std::strerror(refusal));
    try {
        // ReplacingFile repeats this check when write constructs it, since the file may have
        // changed during the run.
        refuse_write_protected(m_path);
    } catch (std::system_error const& error) {
        fail(error.code().message());
    }
}

void RunEndFile::write(std::string_view bytes) {
    if (m_written) return;  // a run ends once
    // Set before the attempt, so a write that throws is not tried again by a second call.
    m_written = true;
    if (!m_in_place) {
        try {
            ReplacingFile replacement(m_path, ReplacingFile::Sync::before_rename);
            replacement.write(bytes);
            replacement.put_in_place();
        } catch (std::system_error const& error) {
            fail(error.code().message());
        }
        return;
    }
    int const descriptor = open_for_writing(m_path);
    if (descriptor < 0) fail_output(failure_start(), errno);
    bool const written = write_all(descriptor, bytes);
    // Saved because the close may overwrite errno. The descriptor is closed either way, but a
    // close error is reported only when the write succeeded, so the first cause is the one named.
    int const write_error = errno;
    if (close_written(descriptor) != 0 && written) fail_output(failure_start(), errno);
    if (!written) fail_output(failure_start(), write_error);
}

std::string RunEndFile::failure_start() const { return "cannot write " + m_what + " " + printable_path(m_path) + ": "; }

void RunEndFile::fail(std::string const& reason) const { throw OutputFailure(failure_start() + reason); }
