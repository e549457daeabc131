#pragma once
// The PC services the program relies on: BIOS video and keyboard, the VGA's DAC, picture and text memory, and
// DOS output and exit. Nothing else in the program sees a back-end, a window or a clock.

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::uint8_t text_mode = 0x03;         // 80x25 colour text at B800
inline constexpr std::uint8_t graphics_mode = 0x13;     // 320x200, 256 colours at A000
inline constexpr std::size_t picture_bytes = 64000;     // mode 0x13: pixel (x, y) at byte 320*y + x
inline constexpr std::size_t text_screen_bytes = 4000;  // mode 3: 80x25 cells of (character, attribute)
inline constexpr std::size_t glyph_bytes = 14;          // one 8x14 glyph: 14 rows, bit 7 leftmost

// Sets the mode; this clears the screen, homes the cursor and loads the mode's default palette.
void set_video_mode(std::uint8_t mode);

// The page-0 text cursor as one value: row in the high byte, column in the low byte.
std::uint16_t get_cursor();
void set_cursor(std::uint16_t position);

// 256 glyphs of 14 bytes; glyph c starts at byte 14*c. Valid for the whole run.
std::uint8_t const* get_font_8x14();

// Loads one DAC entry; components are 6-bit (0 to 63).
void set_dac_entry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Returns at the start of the next vertical retrace, never in the middle of one.
void wait_retrace();

// Copies a whole 320x200 picture into the mode-0x13 picture memory; the monitor shows it from then on.
void write_picture_memory(std::uint8_t const* picture);

// The first 4000 bytes of the colour text memory (page 0), read or written whole.
void read_text_memory(std::uint8_t* cells);
void write_text_memory(std::uint8_t const* cells);

// True while a key waits in the keyboard buffer; the key stays there.
bool key_waiting();

// Waits for a key and removes it from the buffer; its ASCII code, 0 for extended keys.
std::uint8_t read_key();

// The codes read_key gives for the keys that have one of their own.
inline constexpr std::uint8_t backspace_key = 8;
inline constexpr std::uint8_t tab_key = 9;
inline constexpr std::uint8_t enter_key = 13;
inline constexpr std::uint8_t escape_key = 27;
inline constexpr std::uint8_t extended_key = 0;  // arrows, function keys and the like

// DOS string output (without the "$"): onto the text screen at the cursor, and to standard output.
void print_dos_text(std::string_view text);

// DOS's create, write and close of a whole file in the current directory, done so that nothing is lost: the
// bytes go to a new file beside it, which takes the name only once written, on the disk and closed. False if
// any step fails, and whatever had the name (a file, a link) stays as it was; a write-protected file of the
// name is refused, as DOS refuses it.
bool write_whole_file(char const* name, std::string_view bytes);

// The port's own service: the file of this name in the current directory is complete. A window names it in its
// title, a web page offers it as a download; the DOS program had no one to tell.
void report_file_written(char const* name);

// The port's own services for a user who cannot see the picture: a line the screen now asks or tells the user
// (a question, a line of a menu, the closing line), and what the field being edited holds after each change
// (its characters, in code page 437). A web page reads them to a screen reader; the DOS program had no one to
// tell.
void report_question(std::string_view text);
void report_field(std::string_view text);
// The letters a one-letter question takes for its answer (capitals; the field takes either case), told after
// the question's lines each time it is asked. A question without it takes whatever its field does.
void report_answer_letters(std::string_view letters);

// What the program does when the user closes the window or interrupts it: the handler runs inside the next
// service the program calls (a retrace wait, a key poll, a show), or in this call when the user has already
// asked, and is expected to end the program.
using CloseHandler = void (*)();
void set_close_handler(CloseHandler handler);

// Ends the program at once with this exit code.
[[noreturn]] void exit_program(int code);

// What exit_program throws; only run_program, which hosts the run (control/host/run.cpp), catches it.
struct ExitRequest {
    int code;
};
