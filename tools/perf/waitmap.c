/* waitmap PROGRAM [ARG...]: starts PROGRAM on $DISPLAY and waits until it maps its first
 * top-level window. Prints "<pid> <milliseconds from the start to the map>" and leaves the
 * program running. Measured from outside: the program is not asked anything.
 * Exits 1 when nothing is mapped within 30 s (the program is killed then). */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

/* The _NET_WM_PID of a window, or 0. */
static long WindowPid(Display* pDisplay, Window window)
{
    Atom atom = XInternAtom(pDisplay, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long nItems, nAfter;
    unsigned char* pData = NULL;
    long pid = 0;
    if (XGetWindowProperty(pDisplay, window, atom, 0, 1, False, XA_CARDINAL, &type, &format, &nItems,
                           &nAfter, &pData) == Success && pData && nItems == 1 && format == 32)
        pid = *(long*)pData;
    if (pData)
        XFree(pData);
    return pid;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s PROGRAM [ARG...]\n", argv[0]);
        return 2;
    }
    Display* pDisplay = XOpenDisplay(NULL);
    if (!pDisplay) {
        fprintf(stderr, "waitmap: cannot open the display\n");
        return 2;
    }
    /* Without a window manager a top-level window is mapped straight onto the root. */
    XSelectInput(pDisplay, DefaultRootWindow(pDisplay), SubstructureNotifyMask);
    XSync(pDisplay, False);

    const double t0 = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(ConnectionNumber(pDisplay));
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    if (pid < 0)
        return 2;

    for (;;) {
        while (XPending(pDisplay)) {
            XEvent event;
            XNextEvent(pDisplay, &event);
            if (event.type != MapNotify || event.xmap.override_redirect)
                continue;
            if (WindowPid(pDisplay, event.xmap.window) == pid) {
                printf("%d %.1f\n", (int)pid, NowMs() - t0);
                return 0;
            }
        }
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            fprintf(stderr, "waitmap: %s ended before mapping a window\n", argv[1]);
            return 1;
        }
        if (NowMs() - t0 > 30000) {
            kill(pid, SIGKILL);
            fprintf(stderr, "waitmap: %s mapped no window within 30 s\n", argv[1]);
            return 1;
        }
        struct pollfd pfd = {ConnectionNumber(pDisplay), POLLIN, 0};
        poll(&pfd, 1, 20);
    }
}
