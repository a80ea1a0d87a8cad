/* Stands in for the console's menu program in the full-system test: reports how the game started it and what it inherited, then stays, as the console's menu does. */
/*
 * Installed as /usr/gp2x/gp2xmenu in the guest. Its lines go straight to the
 * serial console (opened without becoming its controlling terminal):
 *   menu: pid=N cwd=DIR argc=N argv0=PATH sdl-variables=N
 *   menu: fd N=TARGET   (every open file it inherited from the game)
 */
#include <dirent.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern char **environ;

static int console = -1;

static void say(const char *format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    strncat(line, "\n", sizeof line - strlen(line) - 1);
    if (write(console, line, strlen(line)) < 0) {
        /* Nowhere else to say it. */
    }
}

int main(int argc, char **argv)
{
    char cwd[256];
    int sdlVariables = 0;
    char **variable;
    DIR *fds;
    struct dirent *entry;

    /* Listed before the console is opened, so that only inherited files show. */
    char inherited[2048] = "";
    fds = opendir("/proc/self/fd");
    while (fds != NULL && (entry = readdir(fds)) != NULL) {
        char link[300], target[256];
        int got;
        if (entry->d_name[0] == '.')
            continue;
        snprintf(link, sizeof link, "/proc/self/fd/%s", entry->d_name);
        got = readlink(link, target, sizeof target - 1);
        target[got > 0 ? got : 0] = '\0';
        /* The listing's own descriptor. */
        if (fds != NULL && atoi(entry->d_name) == dirfd(fds))
            continue;
        if (strlen(inherited) + strlen(target) + 16 < sizeof inherited)
            sprintf(inherited + strlen(inherited), "%s=%s\n", entry->d_name, target);
    }
    if (fds != NULL)
        closedir(fds);

    console = open("/dev/console", O_WRONLY | O_NOCTTY);
    for (variable = environ; *variable != NULL; variable++)
        if (strncmp(*variable, "SDL_", 4) == 0)
            sdlVariables++;
    if (getcwd(cwd, sizeof cwd) == NULL)
        strcpy(cwd, "?");
    say("menu: pid=%d cwd=%s argc=%d argv0=%s sdl-variables=%d", (int)getpid(), cwd, argc, argv[0], sdlVariables);
    {
        char *line = strtok(inherited, "\n");
        while (line != NULL) {
            say("menu: fd %s", line);
            line = strtok(NULL, "\n");
        }
    }
    say("menu: listed");
    /* The console's menu keeps running: so does this one. */
    for (;;)
        pause();
}
