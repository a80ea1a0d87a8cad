/* The first process of the full-system console test's guest: proves the processor is ARMv4T, lays out the console's devices, starts the game as the menu does and obeys the test's commands on the serial line. */
/*
 * Built by the console toolchain (build-gp2x/bin/gp2x-gcc): static, old ABI,
 * ARMv4T, like the game. Everything it reports is one line on the serial
 * console beginning "init: " (or "ps: ", "cat: "), read by
 * tests/gp2x/system_test.sh. Commands, one a line on the same serial line:
 *   pad HEX [nowait] writes the 32-bit word into /dev/GPIO (a regular file),
 *                    done once the game has read it (at once with nowait)
 *   start MODE NAME  starts the game from the card as the menu does, answers
 *                    with its pid, its session's and the time to its first
 *                    frame; MODE is
 *                    ctty (in a session that has a controlling terminal,
 *                    /dev/tty1) or session (a session leader without one);
 *                    its stdout and stderr go to /tmp/NAME.out and .err
 *   notty0           removes /dev/tty0
 *   mv FROM TO       renames a file (the card's data, for the missing files)
 *   ps               every user process: pid, parent, state, program,
 *                    folder, arguments, open files, peak resident memory
 *   cat PATH         a file's lines
 *   kill PID         SIGKILL to a process (the menu, between runs)
 *   touchscreen      makes /dev/touchscreen/wm97xx, a FIFO this process
 *                    holds open, so that the next game finds an F-200's
 *                    touchscreen
 *   touch X Y N      writes N samples of a firm touch at raw X, Y into it,
 *                    done once the game has read them all
 *   release          the same with one release sample
 * Every command is answered by a line "init: done COMMAND" once it is done.
 * The guest has no clock_gettime (the console's C library returns -1), so
 * times come from gettimeofday.
 */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <linux/fb.h>
#include <linux/kd.h>
#include <linux/vt.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/klog.h>
#include <sys/mount.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#define GAME_DIR "/mnt/sd/noughts"
#define FB_BYTES (320 * 240 * 2)

static void say(const char *format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    /* One write per line: the serial line carries the kernel's messages too. */
    strncat(line, "\n", sizeof line - strlen(line) - 1);
    if (write(1, line, strlen(line)) < 0) {
        /* Nothing else to tell it to. */
    }
}

static long long nowMs(void)
{
    struct timeval now;
    gettimeofday(&now, NULL);
    return (long long)now.tv_sec * 1000 + now.tv_usec / 1000;
}

/* ---------------------------------------------------------------- the processor */

/* Each runs one instruction and returns. The ARMv5 ones are written as words:
   the assembler refuses them for ARMv4T, which is the point. */
void tryClz(void);
void tryLdrd(void);
void tryBlx(void);
void tryBx(void);
__asm__(
    ".text\n"
    ".align 2\n"
    ".global tryClz\n"
    "tryClz:\n"
    "  mov r1, #1\n"
    "  .word 0xe16f0f11\n" /* clz r0, r1 */
    "  bx lr\n"
    ".global tryLdrd\n"
    "tryLdrd:\n"
    "  .word 0xe1cd20d0\n" /* ldrd r2, r3, [sp] */
    "  bx lr\n"
    ".global tryBlx\n"
    "tryBlx:\n"
    "  stmfd sp!, {lr}\n"
    "  adr r3, 1f\n"
    "  .word 0xe12fff33\n" /* blx r3 */
    "  ldmfd sp!, {pc}\n"
    "1: bx lr\n"
    ".global tryBx\n"
    "tryBx:\n"
    "  adr r3, 2f\n"
    "  bx r3\n" /* ARMv4T's own control instruction */
    "  mov r0, r0\n"
    "2: bx lr\n");

/* Runs the instruction in a child: "runs", "SIGILL" or what else ended it. */
static void proveInstruction(const char *name, void (*instruction)(void))
{
    int status = 0;
    pid_t child = fork();
    if (child == 0) {
        instruction();
        _exit(0);
    }
    if (child < 0 || waitpid(child, &status, 0) != child) {
        say("init: cpu %s could not be tried", name);
        return;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        say("init: cpu %s runs", name);
    else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGILL)
        say("init: cpu %s SIGILL", name);
    else
        say("init: cpu %s ended with status 0x%x", name, status);
}

/* ---------------------------------------------------------------- devices */

/* Waits up to the given time for a path (devices appear as drivers probe). */
static int waitForPath(const char *path, int ms)
{
    long long until = nowMs() + ms;
    while (access(path, F_OK) != 0) {
        if (nowMs() > until) {
            say("init: no %s after %d ms", path, ms);
            return 0;
        }
        usleep(20000);
    }
    return 1;
}

/* inotify through the old ABI's own call form: the console's C library has
   neither the wrappers nor syscall(). */
static long inotifyInit(void)
{
    register long r0 __asm__("r0");
    __asm__ volatile("swi 0x90013c" : "=r"(r0) : : "memory"); /* inotify_init, 316 */
    return r0;
}

static long inotifyAddWatch(int fd, const char *path, unsigned mask)
{
    register long r0 __asm__("r0") = fd;
    register long r1 __asm__("r1") = (long)path;
    register long r2 __asm__("r2") = (long)mask;
    __asm__ volatile("swi 0x90013d" : "+r"(r0) : "r"(r1), "r"(r2) : "memory"); /* inotify_add_watch, 317 */
    return r0;
}

/* Waits up to 10 s until the game has read /dev/GPIO twice since the call:
   its reads come one after another, so the second began after this began. */
static int waitForTwoReads(int fd)
{
    char events[256];
    int seen = 0;
    long long until = nowMs() + 10000;
    while (seen < 2 && nowMs() < until) {
        fd_set readable;
        struct timeval tick = {0, 100000};
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        /* Read one by one: identical unread events would be merged. */
        if (select(fd + 1, &readable, NULL, NULL, &tick) > 0 && read(fd, events, sizeof events) > 0)
            seen++;
    }
    return seen >= 2;
}

static void writePad(unsigned word)
{
    unsigned char bytes[4];
    int fd = open("/dev/GPIO", O_WRONLY | O_CREAT, 0644);
    bytes[0] = word & 0xff;
    bytes[1] = (word >> 8) & 0xff;
    bytes[2] = (word >> 16) & 0xff;
    bytes[3] = (word >> 24) & 0xff;
    /* In place: the game's driver reads 4 bytes at offset 0 at every poll. */
    if (fd < 0 || pwrite(fd, bytes, 4, 0) != 4)
        say("init: cannot write /dev/GPIO: %s", strerror(errno));
    if (fd >= 0)
        close(fd);
}

/* ---------------------------------------------------------------- the touchscreen */

/* The FIFO standing in for the F-200's touchscreen, held open for reading and
   writing: the game's reads find nothing, never an end of file, and the
   samples written wait until it reads them. -1 until made. */
static int touchFd = -1;

static void makeTouchscreen(void)
{
    mkdir("/dev/touchscreen", 0755);
    if (mkfifo("/dev/touchscreen/wm97xx", 0644) != 0 && errno != EEXIST)
        say("init: cannot make /dev/touchscreen/wm97xx: %s", strerror(errno));
    else if (touchFd < 0 && (touchFd = open("/dev/touchscreen/wm97xx", O_RDWR | O_NONBLOCK)) < 0)
        say("init: cannot open /dev/touchscreen/wm97xx: %s", strerror(errno));
}

/* N records of 16 bytes as the device gives them: pressure, x, y, a pad
   word, a time stamp; then waits up to 10 s for the game to read them. */
static void writeTouch(unsigned pressure, unsigned x, unsigned y, int count)
{
    unsigned char record[16];
    unsigned words[4];
    long long until = nowMs() + 10000;
    int k;
    int waiting = 1;
    if (touchFd < 0) {
        say("init: no touchscreen made");
        return;
    }
    words[0] = pressure;
    words[1] = x;
    words[2] = y;
    words[3] = 0;
    memset(record, 0, sizeof record);
    for (k = 0; k < 4; k++) {
        record[2 * k] = words[k] & 0xff;
        record[2 * k + 1] = (words[k] >> 8) & 0xff;
    }
    for (k = 0; k < count; k++) {
        if (write(touchFd, record, sizeof record) != (ssize_t)sizeof record) {
            say("init: cannot write the touchscreen: %s", strerror(errno));
            return;
        }
    }
    while (waiting > 0 && nowMs() < until) {
        if (ioctl(touchFd, FIONREAD, &waiting) != 0)
            break;
        if (waiting > 0)
            usleep(10000);
    }
    if (waiting != 0)
        say("init: the touchscreen was not read within 10 s");
}

/* The screen as a program sees it: the console's is 320 x 240, RGB565, 640-byte lines. */
static void describeScreen(void)
{
    struct fb_var_screeninfo mode;
    struct fb_fix_screeninfo layout;
    int fd = open("/dev/fb0", O_RDWR);
    if (fd < 0 || ioctl(fd, FBIOGET_VSCREENINFO, &mode) != 0 || ioctl(fd, FBIOGET_FSCREENINFO, &layout) != 0) {
        say("init: cannot read /dev/fb0's mode: %s", strerror(errno));
    } else {
        say("init: fb0 %ux%u, %u bits, %u bytes a line, red %u/%u green %u/%u blue %u/%u", mode.xres, mode.yres,
            mode.bits_per_pixel, layout.line_length, mode.red.offset, mode.red.length, mode.green.offset,
            mode.green.length, mode.blue.offset, mode.blue.length);
    }
    if (fd >= 0)
        close(fd);
}

/* The pretend SD card: /card.img, a FAT image, through a loop device. */
static void mountCard(void)
{
    int image = open("/card.img", O_RDWR);
    int loop = waitForPath("/dev/loop0", 10000) ? open("/dev/loop0", O_RDWR) : -1;
    if (image < 0 || loop < 0 || ioctl(loop, LOOP_SET_FD, image) != 0) {
        say("init: cannot attach /card.img to /dev/loop0: %s", strerror(errno));
        return;
    }
    close(image);
    close(loop);
    if (mount("/dev/loop0", "/mnt/sd", "vfat", 0, NULL) != 0)
        say("init: cannot mount the card: %s", strerror(errno));
}

static void setUp(void)
{
    mkdir("/proc", 0755);
    mkdir("/dev", 0755);
    mkdir("/tmp", 01777);
    mkdir("/mnt", 0755);
    mkdir("/mnt/sd", 0755);
    if (mount("proc", "/proc", "proc", 0, NULL) != 0)
        say("init: cannot mount /proc: %s", strerror(errno));
    if (mount("devtmpfs", "/dev", "devtmpfs", 0, NULL) != 0)
        say("init: cannot mount /dev: %s", strerror(errno));
    mountCard();
    if (waitForPath("/dev/fb0", 10000))
        describeScreen();
    waitForPath("/dev/dsp", 10000);
    waitForPath("/dev/tty0", 10000);
    writePad(0);
}

/* ---------------------------------------------------------------- the game */

static int readSmall(const char *path, char *into, int size);

/* Whether the process is still the game, or about to become it: it lives
   and has not handed over to the menu yet. */
static int runsGame(pid_t pid)
{
    char path[64], exe[256], stat[256];
    const char *after;
    int got;
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    if (readSmall(path, stat, sizeof stat) <= 0 || (after = strrchr(stat, ')')) == NULL || after[2] == 'Z')
        return 0; /* gone, or dead and not yet reaped */
    snprintf(path, sizeof path, "/proc/%d/exe", (int)pid);
    got = readlink(path, exe, sizeof exe - 1);
    if (got <= 0)
        return 1; /* unreadable while it lives: not the menu yet */
    exe[got] = '\0';
    return strstr(exe, "gp2xmenu") == NULL;
}

/* The virtual terminals as at boot. fbcon leaves the terminal it took in
   graphics mode with switching locked, and the stand-in menu does not give
   it back as the console's own menu would: the next game's switch to a free
   terminal would then wait for ever. */
static void resetTerminals(void)
{
    struct vt_stat state;
    char path[32];
    int any = open("/dev/tty1", O_RDWR | O_NOCTTY);
    if (any < 0 || ioctl(any, VT_GETSTATE, &state) != 0) {
        say("init: cannot read the virtual terminals: %s", strerror(errno));
    } else {
        int active;
        snprintf(path, sizeof path, "/dev/tty%d", state.v_active);
        active = open(path, O_RDWR | O_NOCTTY);
        if (active >= 0) {
            ioctl(active, KDSETMODE, KD_TEXT);
            close(active);
        }
        ioctl(any, VT_UNLOCKSWITCH, 1);
        if (ioctl(any, VT_ACTIVATE, 1) != 0 || ioctl(any, VT_WAITACTIVE, 1) != 0)
            say("init: cannot switch to /dev/tty1: %s", strerror(errno));
    }
    if (any >= 0)
        close(any);
}

/* The first frame: the screen holds something else than the black it was
   cleared to. Polled every 20 ms for up to 60 s, while the game runs. */
static long long waitForFirstFrame(pid_t game, long long from)
{
    static unsigned char frame[FB_BYTES];
    long long until = from + 60000;
    int fd = open("/dev/fb0", O_RDONLY);
    if (fd < 0)
        return -1;
    while (nowMs() < until && runsGame(game)) {
        int k;
        if (pread(fd, frame, sizeof frame, 0) == (ssize_t)sizeof frame) {
            for (k = 0; k < FB_BYTES; k++) {
                if (frame[k] != 0) {
                    /* Around the hand-off the console itself may draw (the
                       stand-in menu's line, the terminal given back): what
                       was read counts as the game's frame only if the game
                       is still the game a second later. */
                    long long seen = nowMs() - from;
                    long long settle = nowMs() + 1000;
                    close(fd);
                    while (nowMs() < settle) {
                        if (!runsGame(game))
                            return -1;
                        usleep(20000);
                    }
                    return seen;
                }
            }
        }
        usleep(20000);
    }
    close(fd);
    return -1;
}

static void reportEnd(pid_t pid, int status)
{
    if (WIFSIGNALED(status))
        say("init: pid %d ended by signal %d", (int)pid, WTERMSIG(status));
    else
        say("init: pid %d exited with status %d", (int)pid, WEXITSTATUS(status));
}

/* In the child that becomes the game: the files, the folder, the exec. */
static void execGame(const char *name)
{
    char path[256];
    /* What the menu hands a game: no SDL variables, so SDL picks its own drivers. */
    char *const environment[] = {"HOME=/", "PATH=/bin:/usr/bin", "TERM=linux", NULL};
    int fd = open("/dev/null", O_RDWR);
    dup2(fd, 0);
    snprintf(path, sizeof path, "/tmp/%s.out", name);
    fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    snprintf(path, sizeof path, "/tmp/%s.err", name);
    fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    for (fd = 3; fd < 64; fd++)
        close(fd);
    if (chdir(GAME_DIR) != 0)
        _exit(126);
    execve("./noughts.gpe", (char *const[]){"./noughts.gpe", NULL}, environment);
    _exit(127);
}

static void startGame(const char *mode, const char *name)
{
    int ready[2];
    pid_t child;
    pid_t game = -1;
    long long started;
    resetTerminals();
    /* Nothing pressed, as at boot: the last run ended with Start held. */
    writePad(0);
    /* Black, as at power-on: the first frame is the first thing else. */
    {
        static const unsigned char black[FB_BYTES];
        int fd = open("/dev/fb0", O_WRONLY);
        if (fd < 0 || pwrite(fd, black, sizeof black, 0) != (ssize_t)sizeof black)
            say("init: cannot clear /dev/fb0: %s", strerror(errno));
        if (fd >= 0)
            close(fd);
    }
    if (pipe(ready) != 0) {
        say("init: no pipe: %s", strerror(errno));
        return;
    }
    child = fork();
    if (child == 0) {
        close(ready[0]);
        setsid();
        if (strcmp(mode, "session") == 0) {
            /* The game itself leads a session that has no controlling terminal. */
            pid_t self = getpid();
            if (write(ready[1], &self, sizeof self) < 0)
                _exit(125);
            close(ready[1]);
            execGame(name);
        }
        /* A session whose leader holds /dev/tty1 as its controlling
           terminal, as a login shell on the first console would; the game
           is its child. The leader stays, or the terminal would hang up. */
        if (open("/dev/tty1", O_RDWR) < 0) {
            say("init: cannot open /dev/tty1: %s", strerror(errno));
            _exit(125);
        }
        game = fork();
        if (game == 0) {
            close(ready[1]);
            execGame(name);
        }
        if (write(ready[1], &game, sizeof game) < 0)
            _exit(125);
        close(ready[1]);
        for (;;) {
            int status;
            pid_t ended = waitpid(-1, &status, __WALL);
            if (ended < 0 && errno == ECHILD) {
                /* The game's process and whatever it left are gone. */
                pause();
            }
            if (ended > 0)
                reportEnd(ended, status);
        }
    }
    close(ready[1]);
    started = nowMs();
    if (child < 0 || read(ready[0], &game, sizeof game) != sizeof game) {
        say("init: the game did not start");
        close(ready[0]);
        return;
    }
    close(ready[0]);
    say("init: started pid %d as %s, session %d", (int)game, mode, (int)child);
    {
        long long ms = waitForFirstFrame(game, started);
        int status;
        pid_t ended;
        if (ms >= 0)
            say("init: first frame %lld ms after exec", ms);
        else
            say("init: no frame while the game ran");
        /* A game that died is told of before the answer. */
        while ((ended = waitpid(-1, &status, WNOHANG | __WALL)) > 0)
            reportEnd(ended, status);
    }
}

/* ---------------------------------------------------------------- ps, cat */

static int readSmall(const char *path, char *into, int size)
{
    int got = 0;
    int fd = open(path, O_RDONLY);
    into[0] = '\0';
    if (fd < 0)
        return 0;
    got = read(fd, into, size - 1);
    close(fd);
    if (got < 0)
        got = 0;
    into[got] = '\0';
    return got;
}

static void listProcesses(void)
{
    DIR *proc = opendir("/proc");
    struct dirent *entry;
    while (proc != NULL && (entry = readdir(proc)) != NULL) {
        char path[64], exe[256], cwd[256], text[1024], argv[256], fds[1024], state = '?';
        const char *hwm;
        int pid = atoi(entry->d_name), ppid = 0, got, k;
        DIR *fdDir;
        struct dirent *fdEntry;
        if (pid <= 0)
            continue;
        snprintf(path, sizeof path, "/proc/%d/exe", pid);
        got = readlink(path, exe, sizeof exe - 1);
        if (got <= 0)
            continue; /* a kernel thread */
        exe[got] = '\0';
        snprintf(path, sizeof path, "/proc/%d/cwd", pid);
        got = readlink(path, cwd, sizeof cwd - 1);
        cwd[got > 0 ? got : 0] = '\0';
        snprintf(path, sizeof path, "/proc/%d/stat", pid);
        readSmall(path, text, sizeof text);
        {
            const char *after = strrchr(text, ')');
            if (after != NULL)
                sscanf(after + 1, " %c %d", &state, &ppid);
        }
        snprintf(path, sizeof path, "/proc/%d/cmdline", pid);
        got = readSmall(path, argv, sizeof argv);
        for (k = 0; k + 1 < got; k++)
            if (argv[k] == '\0')
                argv[k] = ' ';
        fds[0] = '\0';
        snprintf(path, sizeof path, "/proc/%d/fd", pid);
        fdDir = opendir(path);
        while (fdDir != NULL && (fdEntry = readdir(fdDir)) != NULL) {
            char link[300], target[256];
            if (fdEntry->d_name[0] == '.')
                continue;
            snprintf(link, sizeof link, "/proc/%d/fd/%s", pid, fdEntry->d_name);
            got = readlink(link, target, sizeof target - 1);
            target[got > 0 ? got : 0] = '\0';
            if (strlen(fds) + strlen(target) + 16 < sizeof fds)
                sprintf(fds + strlen(fds), "%s%s=%s", fds[0] ? "," : "", fdEntry->d_name, target);
        }
        if (fdDir != NULL)
            closedir(fdDir);
        snprintf(path, sizeof path, "/proc/%d/status", pid);
        readSmall(path, text, sizeof text);
        hwm = strstr(text, "VmHWM:");
        say("ps: pid=%d ppid=%d state=%c exe=%s cwd=%s hwm=%d argv=%s fds=%s", pid, ppid, state, exe, cwd,
            hwm != NULL ? atoi(hwm + 6) : -1, argv, fds);
    }
    if (proc != NULL)
        closedir(proc);
}

static void catFile(const char *path)
{
    FILE *file = fopen(path, "r");
    char line[512];
    if (file == NULL) {
        say("cat: (no file %s)", path);
        return;
    }
    while (fgets(line, sizeof line, file) != NULL) {
        line[strcspn(line, "\n")] = '\0';
        say("cat: %s", line);
    }
    fclose(file);
}

/* ---------------------------------------------------------------- commands */

static void obey(char *line)
{
    char *command = strtok(line, " \r\n");
    char *first = strtok(NULL, " \r\n");
    char *second = strtok(NULL, " \r\n");
    if (command == NULL)
        return;
    if (strcmp(command, "pad") == 0 && first != NULL) {
        writePad((unsigned)strtoul(first, NULL, 16));
        /* "pad HEX nowait": the state that ends the game is not read twice. */
        if (second == NULL) {
            int watch = (int)inotifyInit();
            if (watch < 0 || inotifyAddWatch(watch, "/dev/GPIO", 0x1 /* IN_ACCESS */) < 0)
                say("init: no inotify: %d", watch);
            else if (!waitForTwoReads(watch))
                say("init: the pad was not read within 10 s");
            if (watch >= 0)
                close(watch);
        }
    }
    else if (strcmp(command, "start") == 0 && first != NULL && second != NULL)
        startGame(first, second);
    else if (strcmp(command, "notty0") == 0) {
        if (unlink("/dev/tty0") != 0)
            say("init: cannot remove /dev/tty0: %s", strerror(errno));
    } else if (strcmp(command, "mv") == 0 && first != NULL && second != NULL) {
        if (rename(first, second) != 0)
            say("init: cannot rename %s: %s", first, strerror(errno));
    } else if (strcmp(command, "ps") == 0)
        listProcesses();
    else if (strcmp(command, "cat") == 0 && first != NULL)
        catFile(first);
    else if (strcmp(command, "kill") == 0 && first != NULL)
        kill(atoi(first), SIGKILL);
    else if (strcmp(command, "touchscreen") == 0)
        makeTouchscreen();
    else if (strcmp(command, "touch") == 0 && first != NULL && second != NULL) {
        char *third = strtok(NULL, " \r\n");
        writeTouch(40000, (unsigned)atoi(first), (unsigned)atoi(second), third != NULL ? atoi(third) : 1);
    } else if (strcmp(command, "release") == 0)
        writeTouch(0, 0, 0, 1);
    else {
        say("init: unknown command %s", command);
        return;
    }
    say("init: done %s", command);
}

int main(void)
{
    char line[256];
    int used = 0;
    struct termios settings;

    say("init: up");
    proveInstruction("clz", tryClz);
    proveInstruction("ldrd", tryLdrd);
    proveInstruction("blx", tryBlx);
    proveInstruction("bx", tryBx);
    setUp();
    /* From here on the serial line carries only this dialogue. */
    klogctl(8, NULL, 1);
    if (tcgetattr(0, &settings) == 0) {
        settings.c_lflag &= ~(ECHO | ICANON);
        settings.c_iflag &= ~(ICRNL | IXON);
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
        tcsetattr(0, TCSANOW, &settings);
    }
    say("init: ready");
    for (;;) {
        fd_set readable;
        struct timeval tick = {0, 100000};
        int status;
        pid_t ended;
        while ((ended = waitpid(-1, &status, WNOHANG | __WALL)) > 0)
            reportEnd(ended, status);
        FD_ZERO(&readable);
        FD_SET(0, &readable);
        if (select(1, &readable, NULL, NULL, &tick) <= 0)
            continue;
        {
            char c;
            if (read(0, &c, 1) != 1)
                continue;
            if (c == '\n' || c == '\r') {
                line[used] = '\0';
                used = 0;
                obey(line);
            } else if (used < (int)sizeof line - 1) {
                line[used++] = c;
            }
        }
    }
}
