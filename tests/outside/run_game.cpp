// Runs the real game from outside: a working folder per case, the spy preloaded, the outcome and the last frame read back.
#include "run_game.h"

#include <SDL_image.h>
#include <png.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "layout.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

// These are macros so that the literals can be joined into HAND_OFF at compile time.
#define MENU_FOLDER "/usr/gp2x"
#define MENU_PROGRAM_PATH MENU_FOLDER "/gp2xmenu"
const char* const MENU_PROGRAM = MENU_PROGRAM_PATH;
// The path stands twice because the spy logs execl's path and then its arguments, the first of
// which is the path again.
const char* const HAND_OFF =
    "Mix_CloseAudio\nchdir " MENU_FOLDER "\nexecl " MENU_PROGRAM_PATH " " MENU_PROGRAM_PATH " NULL\n";

namespace {

// A name missing here is absent from each case's data folder, and only a name listed here can be
// chosen as the file to break.
const char* const DATA_FILES[] = {"bg.png", "pen.png", "x.png", "o.png", "win.png", "loose.png", "zubMelody.wav"};

// rm removes the symbolic links themselves and does not follow them, so the real data stays. With
// -f a folder that does not exist is no error.
void removeTree(const std::string& path)
{
    std::string command = "rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", path.c_str());
}

// Starts from this process's own environment and applies the settings in order. The caller's come
// last, so they can replace or remove even the dummy drivers.
std::vector<std::string> gameEnvironment(const std::string& dir, const GameOptions& options)
{
    std::vector<std::string> settings = {
        "SDL_VIDEODRIVER=dummy",
        "SDL_AUDIODRIVER=dummy",
        // The game frees nothing on purpose, and the spy is preloaded ahead of the sanitizer.
        "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0",
    };
    // runGame and lastFrame look for these same file names. The child changes into dir before the
    // spy opens them, so dir has to be an absolute path.
    if (options.preloadSpy) {
        settings.push_back(std::string("LD_PRELOAD=") + NOUGHTS_SPY);
        settings.push_back("NOUGHTS_SPY_LOG=" + dir + "/spy.log");
        settings.push_back("NOUGHTS_SPY_SCREEN=" + dir + "/last-frame.bmp");
    }
    if (!options.script.empty())
        settings.push_back("NOUGHTS_SPY_SCRIPT=" + options.script);
    for (const std::string& setting : options.environment)
        settings.push_back(setting);

    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; entry++)
        result.push_back(*entry);
    for (const std::string& setting : settings) {
        // Without an equals sign find returns npos, and substr then takes the whole setting as the
        // name.
        std::string name = setting.substr(0, setting.find('='));
        for (std::size_t i = 0; i < result.size();) {
            // Comparing with the equals sign included keeps PATH from matching PATH_X. The index
            // stays put after an erase because the next entry has moved into its place.
            if (result[i].compare(0, name.size() + 1, name + "=") == 0)
                result.erase(result.begin() + static_cast<long>(i));
            else
                i++;
        }
        if (setting.find('=') != std::string::npos)
            result.push_back(setting);
    }
    return result;
}

} // namespace

// A file that cannot be opened reads as an empty string. runGame relies on this while the spy has
// not yet created its log, and when it runs without the spy.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The old folder goes first so that nothing from an earlier run is left. mkdir makes one level at
// a time, hence parent before child, and an OUTSIDE_WORK_DIR that already exists is fine.
std::string makeWorkDir(const std::string& name, const std::string& fileToBreak)
{
    std::string dir = std::string(OUTSIDE_WORK_DIR) + "/" + name;
    removeTree(dir);
    mkdir(OUTSIDE_WORK_DIR, 0755);
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/data").c_str(), 0755);
    for (const char* file : DATA_FILES) {
        std::string source = std::string(NOUGHTS_DATA_DIR) + "/" + file;
        // Writing through a link would change the real data, so a test may overwrite only the file
        // it named as fileToBreak.
        std::string target = dir + "/data/" + file;
        // Only the file to be broken is a copy: the others link to the real data.
        if (file == fileToBreak)
            writeFile(target, readFile(source));
        else if (symlink(source.c_str(), target.c_str()) != 0)
            std::fprintf(stderr, "could not link %s\n", target.c_str());
    }
    return dir;
}

// Runs the game in a child process with its output sent to files in dir, polls until it ends or
// its time is up, then gathers the status and the files.
GameOutcome runGame(const std::string& dir, const GameOptions& options)
{
    GameOutcome outcome = {};
    std::vector<std::string> environment = gameEnvironment(dir, options);
    // These pointers lead into the strings of environment, which must stay unchanged until execve
    // has used them.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string outPath = dir + "/stdout";
    std::string errPath = dir + "/stderr";
    std::string logPath = dir + "/spy.log";
    // A log left from an earlier run would already hold "flip 1" and trigger SIGTERM too soon, and
    // an old picture could pass for this run's last frame.
    std::remove(logPath.c_str());
    std::remove((dir + "/last-frame.bmp").c_str());

    // Text still buffered at the fork would exist in both processes and could be written twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // A game stuck printing the same warning must not fill the disk.
        struct rlimit fileSize = {16 << 20, 16 << 20};
        // The limit of 16 MiB per file survives execve and so applies to the game.
        setrlimit(RLIMIT_FSIZE, &fileSize);
        FILE* out = std::freopen(outPath.c_str(), "w", stdout);
        FILE* err = std::freopen(errPath.c_str(), "w", stderr);
        if (out == nullptr || err == nullptr || chdir(dir.c_str()) != 0)
            _exit(127);
        char* argv[] = {const_cast<char*>(NOUGHTS_GAME), nullptr};
        execve(NOUGHTS_GAME, argv, envp.data());
        // Reached only if execve fails. _exit skips the exit handlers inherited from the test
        // process, and the caller sees an exit status of 127.
        _exit(127);
    }

    int status = 0;
    int terminated = 0;
    // Polled every 20 ms: the game needs a fraction of a second, a hang is killed.
    for (int waited = 0;; waited += 20) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        // The newline makes sure the whole line has been written, and terminated keeps the signal
        // to one. Without the spy the log stays empty and no signal is sent.
        if (options.terminateAfterFirstFrame && !terminated &&
            readFile(logPath).find("flip 1\n") != std::string::npos) {
            kill(pid, SIGTERM);
            terminated = 1;
        }
        // waited adds up the sleeps, not clock time, so the real limit is slightly longer. With 30
        // seconds the test first holds at 30020.
        if (waited > options.seconds * 1000) {
            kill(pid, SIGKILL);
            // This call blocks, so the killed child is reaped and status is filled in before it is
            // decoded.
            waitpid(pid, &status, 0);
            outcome.timedOut = 1;
            break;
        }
        // 20000 microseconds match the loop's step of 20; change the two together.
        usleep(20000);
    }
    outcome.exited = WIFEXITED(status);
    // The exit status has meaning only for a normal exit. A game killed here for a hang gives
    // status -1 and signal SIGKILL.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    outcome.out = readFile(outPath);
    outcome.err = readFile(errPath);
    outcome.spyLog = readFile(logPath);
    return outcome;
}

// The caller owns the surface and frees it.
SDL_Surface* lastFrame(const std::string& dir)
{
    return SDL_LoadBMP((dir + "/last-frame.bmp").c_str());
}

namespace {

// Draws in layers, background, marks, banner or pen, then volume squares, so later pictures cover
// earlier ones. Places are appended to covered, which is not cleared first, and the caller frees
// the returned surface.
SDL_Surface* compose(const std::string& dir, const int* board, int cursorCol, int cursorRow, const char* banner,
                     int volumeLevel, std::vector<SDL_Rect>& covered)
{
    SDL_Surface* frame = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS_PER_PIXEL, 0xF800,
                                              0x07E0, 0x001F, 0);
    SDL_FillRect(frame, nullptr, 0);
    auto put = [&](const char* name, int x, int y) {
        // A picture that cannot be loaded draws nothing and covers nothing, so a case with a
        // broken file still gets a frame to compare.
        SDL_Surface* image = IMG_Load((dir + "/data/" + name).c_str());
        if (image == nullptr)
            return;
        SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
        SDL_BlitSurface(image, nullptr, frame, &at);
        // The place comes from x, y and the picture's size because the blit takes no size from at
        // and may overwrite it with the clipped area.
        covered.push_back({static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(image->w),
                           static_cast<Uint16>(image->h)});
        SDL_FreeSurface(image);
    };
    put("bg.png", 0, 0);
    for (int column = 0; column < BOARD_SIZE; column++) {
        for (int row = 0; row < BOARD_SIZE; row++) {
            // The board is stored column by column: with a BOARD_SIZE of 3, index 5 is column 1,
            // row 2.
            int mark = board[column * BOARD_SIZE + row];
            if (mark != 0)
                put(mark == 1 ? "x.png" : "o.png", CELL_ORIGIN + CELL_PITCH * column, CELL_ORIGIN + CELL_PITCH * row);
        }
    }
    if (banner != nullptr)
        put(banner, OVERLAY_X, OVERLAY_Y);
    else
        put("pen.png", PEN_X + CELL_PITCH * cursorCol, PEN_Y + CELL_PITCH * cursorRow);
    for (int k = 0; k < volumeLevel; k++) {
        SDL_Rect square = {static_cast<Sint16>(VOLUME_BAR_X + VOLUME_SQUARE_PITCH * k), VOLUME_BAR_Y,
                           VOLUME_SQUARE_SIZE, VOLUME_SQUARE_SIZE};
        SDL_FillRect(frame, &square, VOLUME_BAR_PIXEL);
        covered.push_back(square);
    }
    return frame;
}

} // namespace

SDL_Surface* composeFrame(const std::string& dir, const int* board, int cursorCol, int cursorRow,
                          int volumeLevel, std::vector<SDL_Rect>& covered)
{
    return compose(dir, board, cursorCol, cursorRow, nullptr, volumeLevel, covered);
}

SDL_Surface* composeEndFrame(const std::string& dir, const int* board, const char* banner, int volumeLevel,
                             std::vector<SDL_Rect>& covered)
{
    // The cursor position is unused as long as banner is not null; a null banner would draw the
    // pen at cell 0, 0.
    return compose(dir, board, 0, 0, banner, volumeLevel, covered);
}

// A missing frame also gives -1, so a caller has to test for 0 and not merely for a small number.
long differingPixels(SDL_Surface* a, SDL_Surface* b, const std::vector<SDL_Rect>& covered)
{
    if (a == nullptr || b == nullptr || a->w != b->w || a->h != b->h)
        return -1;
    // Both in 24-bit colour, read through SDL_GetRGB whatever the stored layout.
    long differing = 0;
    SDL_LockSurface(a);
    SDL_LockSurface(b);
    for (int y = 0; y < a->h; y++) {
        for (int x = 0; x < a->w; x++) {
            // Places may overlap; the flag makes a pixel count once however many contain it. Right
            // and bottom edges are exclusive.
            int inside = 0;
            for (const SDL_Rect& place : covered)
                inside |= x >= place.x && x < place.x + place.w && y >= place.y && y < place.y + place.h;
            if (!inside)
                continue;
            Uint8 rgbA[3];
            Uint8 rgbB[3];
            SDL_Surface* surfaces[] = {a, b};
            Uint8* rgbs[] = {rgbA, rgbB};
            for (int s = 0; s < 2; s++) {
                SDL_Surface* surface = surfaces[s];
                // Rows are stepped by pitch because they may be padded beyond width times pixel
                // size.
                const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch +
                                 x * surface->format->BytesPerPixel;
                // It starts at zero because memcpy fills only as many bytes as a pixel has.
                // Copying also avoids a misaligned read.
                Uint32 value = 0;
                std::memcpy(&value, p, surface->format->BytesPerPixel);
                SDL_GetRGB(value, surface->format, &rgbs[s][0], &rgbs[s][1], &rgbs[s][2]);
            }
            for (int c = 0; c < 3; c++) {
                // Cutting an 8-bit channel to 5 bits drops up to 7, so a difference of 8 still
                // passes and 9 does not. The break counts a pixel once even if several channels
                // differ.
                if (std::abs(rgbA[c] - rgbB[c]) > 8) {
                    differing++;
                    break;
                }
            }
        }
    }
    SDL_UnlockSurface(a);
    SDL_UnlockSurface(b);
    return differing;
}

void writePng(const std::string& path, int width, int height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    // libpng reports errors by longjmp back to the setjmp below, which must not
    // skip a destructor: the row exists before it and does not change after it.
    std::vector<png_byte> row(static_cast<std::size_t>(width));
    // Index 0 fills the picture and index 1 draws its frame.
    png_color palette[2] = {{200, 40, 160}, {20, 220, 240}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 at first and nonzero when libpng reports an error, in which case a partly
    // written file may remain.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return;
    }
    png_init_io(png, file);
    // Level 1 is zlib's fastest, which keeps large pictures cheap to write.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 2);
    png_write_info(png, info);
    // Each pixel is one byte holding a palette index. In a 4 by 3 picture only the pixels at 1,1
    // and 2,1 get index 0.
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++)
            row[static_cast<std::size_t>(x)] = (x == 0 || y == 0 || x == width - 1 || y == height - 1) ? 1 : 0;
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

std::string wavFile(int formatTag, int channels, int rate, int bitsPerSample, int dataBytes)
{
    std::string bytes;
    // WAV numbers are little-endian, so the bytes are pushed lowest first whatever the host's
    // order: 0x12345678 becomes 78 56 34 12.
    auto u32 = [&](Uint32 v) {
        for (int i = 0; i < 4; i++)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](Uint16 v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    // Bytes per sample frame: 2 channels of 16 bits give 4.
    int blockAlign = channels * bitsPerSample / 8;
    bytes += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36.
    u32(static_cast<Uint32>(36 + dataBytes));
    bytes += "WAVEfmt ";
    // Size of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2.
    u32(16);
    u16(static_cast<Uint16>(formatTag));
    u16(static_cast<Uint16>(channels));
    u32(static_cast<Uint32>(rate));
    u32(static_cast<Uint32>(rate * blockAlign));
    u16(static_cast<Uint16>(blockAlign));
    u16(static_cast<Uint16>(bitsPerSample));
    bytes += "data";
    u32(static_cast<Uint32>(dataBytes));
    // A fixed pattern, 0, 37, 74 and so on modulo 256, makes the data the same in every run and
    // not silent.
    for (int i = 0; i < dataBytes; i++)
        bytes.push_back(static_cast<char>((i * 37) & 0xFF));
    return bytes;
}
