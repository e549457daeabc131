// A windowed (GUI-subsystem) Windows program that starts another as other Windows programs do, for the tests
// under Wine: with its streams on pipes (as an IDE, a scheduler or a program that captures the output), with
// nothing at all (as Explorer and the Start menu), in a console whose code page it sets and reads back after,
// or with a named pipe that feeds it a key script (or holds it waiting for one). What it saw it writes into files in the current folder:
// launched.stdout, launched.stderr, launched.code and launched.code-page.
// usage: zhq_launcher MODE [SCRIPT] -- PROGRAM [ARGUMENT...]
//   MODE: pipes, desktop, code-page, key-pipe SCRIPT or held-key-pipe (PROGRAM's arguments then name the pipe as
//   @PIPE@)

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::wstring quoted(std::wstring const& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t const c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    return text + std::wstring(backslashes * 2, L'\\') + L"\"";
}

void write_file(char const* name, std::string const& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

std::string drained(HANDLE pipe) {
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    return bytes;
}

HANDLE inheritable_pipe(HANDLE& read_end) {
    SECURITY_ATTRIBUTES security{sizeof security, nullptr, TRUE};
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &security, 0)) return nullptr;
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    return write_end;
}

int fail(char const* what) {
    write_file("launched.code", std::string("launcher: ") + what + " failed, " + std::to_string(GetLastError()));
    return 1;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** const argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count < 4) return fail("the command line");
    std::wstring const mode = argv[1];
    int first = 2;
    std::string script;
    if (mode == L"key-pipe") {
        std::ifstream file(argv[2], std::ios::binary);
        script.assign(std::istreambuf_iterator<char>(file), {});
        first = 3;
    }
    if (std::wstring(argv[first]) != L"--") return fail("the command line");
    std::wstring const pipe_name = L"\\\\.\\pipe\\zhq-keys-" + std::to_wstring(GetCurrentProcessId());
    std::wstring command;
    for (int i = first + 1; i < count; ++i) {
        std::wstring argument = argv[i];
        if (argument == L"@PIPE@") argument = pipe_name;
        command += (command.empty() ? L"" : L" ") + quoted(argument);
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    HANDLE out_read = nullptr, err_read = nullptr, out_write = nullptr, err_write = nullptr, null_in = nullptr;
    bool const with_pipes = mode != L"desktop" && mode != L"code-page";
    if (with_pipes) {
        out_write = inheritable_pipe(out_read);
        err_write = inheritable_pipe(err_read);
        SECURITY_ATTRIBUTES security{sizeof security, nullptr, TRUE};
        null_in =
            CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &security, OPEN_EXISTING, 0, nullptr);
        if (!out_write || !err_write || null_in == INVALID_HANDLE_VALUE) return fail("the pipes");
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = null_in;
        startup.hStdOutput = out_write;
        startup.hStdError = err_write;
    }
    if (mode == L"desktop") {
        // Explorer has no standard streams to pass on (Wine gives this program the shell's).
        for (DWORD const stream : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
            SetStdHandle(stream, nullptr);
    }
    HANDLE keys = INVALID_HANDLE_VALUE;
    bool const key_pipe = mode == L"key-pipe" || mode == L"held-key-pipe";
    if (key_pipe) {
        keys = CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0,
                                nullptr);
        if (keys == INVALID_HANDLE_VALUE) return fail("the key pipe");
    }
    UINT code_page_before = 0;
    if (mode == L"code-page") {
        // A console as a prompt's, in the code page of a Western European cmd window, which the program shares.
        if (GetConsoleOutputCP() == 0 && !AllocConsole()) return fail("AllocConsole");
        if (!SetConsoleOutputCP(437)) return fail("SetConsoleOutputCP");
        code_page_before = GetConsoleOutputCP();
    }

    PROCESS_INFORMATION process{};
    std::vector<wchar_t> line(command.begin(), command.end());
    line.push_back(L'\0');
    // Held on a pipe, the program runs as a service's or a scheduler's would: its console has no window, which
    // would have to answer the end of the session too.
    DWORD const flags = mode == L"held-key-pipe" ? CREATE_NO_WINDOW : 0;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, with_pipes, flags, nullptr, nullptr, &startup,
                        &process)) {
        return fail("CreateProcess");
    }
    if (with_pipes) {
        CloseHandle(out_write);
        CloseHandle(err_write);
        CloseHandle(null_in);
    }
    if (keys != INVALID_HANDLE_VALUE && mode == L"key-pipe") {
        // The script whole, then the pipe's end: the reader is told with ERROR_BROKEN_PIPE.
        if (ConnectNamedPipe(keys, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
            DWORD written = 0;
            WriteFile(keys, script.data(), static_cast<DWORD>(script.size()), &written, nullptr);
            FlushFileBuffers(keys);
        }
        CloseHandle(keys);
    }
    std::string out, err;
    std::thread out_reader, err_reader;
    if (with_pipes) {
        out_reader = std::thread([&] { out = drained(out_read); });
        err_reader = std::thread([&] { err = drained(err_read); });
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    if (mode == L"held-key-pipe") CloseHandle(keys);  // open, and silent, for as long as the program ran
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    if (with_pipes) {
        out_reader.join();
        err_reader.join();
        write_file("launched.stdout", out);
        write_file("launched.stderr", err);
    }
    if (mode == L"code-page") {
        write_file("launched.code-page",
                   std::to_string(code_page_before) + " " + std::to_string(GetConsoleOutputCP()) + "\n");
    }
    write_file("launched.code", std::to_string(code) + "\n");
    return 0;
}
