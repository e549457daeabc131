#pragma once
// What the Windows implementations of the host concerns share: the program's UTF-8 text as the UTF-16 that
// Windows takes, and Windows' error codes as the errno values whose messages the program says on every system.

#include <string>
#include <string_view>

std::wstring wide_text(std::string_view text);
std::string utf8_text(std::wstring_view text);

// The errno for a GetLastError() code: EACCES for a denied access or a file in use, ENOSPC for a full disk, and
// so on; EIO for one with no counterpart.
int errno_from_windows_error(unsigned long error);

// GetLastError() as errno, set there too.
int last_windows_error_as_errno();
