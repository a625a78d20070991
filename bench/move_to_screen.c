/* Move to screen, measured from outside a drawing program: a small X client that presses on the program's canvas
 * through XTest, then moves the pointer in steps over it and, after each step, reads a small box of the screen under
 * the middle of the new segment (XGetImage on the root window) until it changes. Prints one line a step: the time
 * from the move to the change in milliseconds, or "miss" when nothing changed within the limit.
 *   move_to_screen WINDOW STEPS [LEFT RIGHT TOP BOTTOM]
 * The window shows the 1080x1920 device screen letterboxed; LEFT..RIGHT and TOP..BOTTOM are the device columns and
 * rows of its canvas (default 60 1020 260 1360). Between steps the client waits a random 30 to 70 ms, so that the
 * moves fall anywhere in a program's frame cadence. Built by bench/desktop_latency.sh (libx11-dev, libxtst-dev). */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kBox = 12, kLimitMs = 300 };

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* The box's pixels, packed; 0 when the read failed. */
static int read_box(Display* dpy, Window root, int x, int y, uint32_t* out) {
    XImage* img = XGetImage(dpy, root, x, y, kBox, kBox, AllPlanes, ZPixmap);
    if (!img) return 0;
    for (int j = 0; j < kBox; ++j)
        for (int i = 0; i < kBox; ++i) out[j * kBox + i] = (uint32_t)XGetPixel(img, i, j);
    XDestroyImage(img);
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s WINDOW STEPS [LEFT RIGHT TOP BOTTOM]\n", argv[0]);
        return 2;
    }
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "move_to_screen: cannot open the display\n");
        return 1;
    }
    int ev, err, major, minor;
    if (!XTestQueryExtension(dpy, &ev, &err, &major, &minor)) {
        fprintf(stderr, "move_to_screen: the X server has no XTest\n");
        return 1;
    }
    const Window win = (Window)strtoul(argv[1], NULL, 0);
    const int steps = atoi(argv[2]);
    const double left = argc > 3 ? atof(argv[3]) : 60, right = argc > 4 ? atof(argv[4]) : 1020;
    const double top = argc > 5 ? atof(argv[5]) : 260, bottom = argc > 6 ? atof(argv[6]) : 1360;
    const Window root = DefaultRootWindow(dpy);
    XWindowAttributes wa;
    if (!XGetWindowAttributes(dpy, win, &wa)) {
        fprintf(stderr, "move_to_screen: no window %s\n", argv[1]);
        return 1;
    }
    int wx = 0, wy = 0;
    Window child;
    XTranslateCoordinates(dpy, win, root, 0, 0, &wx, &wy, &child);
    const double s = wa.width / 1080.0 < wa.height / 1920.0 ? wa.width / 1080.0 : wa.height / 1920.0;
    const double ox = wx + (wa.width - 1080 * s) / 2, oy = wy + (wa.height - 1920 * s) / 2;
    const int screen = DefaultScreen(dpy);

    /* A zigzag of steps of about 40 device pixels, row after row. */
    const double stepX = 40, stepY = 100;
    double x = left, y = top, dir = 1;
    srand(12345);
    XTestFakeMotionEvent(dpy, screen, (int)(ox + x * s), (int)(oy + y * s), CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XSync(dpy, False);
    usleep(300 * 1000);
    uint32_t before[kBox * kBox], seen[kBox * kBox];
    for (int k = 0; k < steps; ++k) {
        double nx = x + dir * stepX, ny = y;
        if (nx > right || nx < left) {
            dir = -dir;
            nx = x;
            ny = y + stepY;
            if (ny > bottom) ny = top;
        }
        const int bx = (int)(ox + (x + nx) / 2 * s) - kBox / 2, by = (int)(oy + (y + ny) / 2 * s) - kBox / 2;
        if (!read_box(dpy, root, bx, by, before)) return 1;
        const double t0 = now_ms();
        XTestFakeMotionEvent(dpy, screen, (int)(ox + nx * s), (int)(oy + ny * s), CurrentTime);
        XFlush(dpy);
        double took = -1;
        while (now_ms() - t0 < kLimitMs) {
            if (!read_box(dpy, root, bx, by, seen)) return 1;
            if (memcmp(before, seen, sizeof before) != 0) {
                took = now_ms() - t0;
                break;
            }
            usleep(100); /* leave the two cores to the program and the X server */
        }
        if (took < 0) printf("miss\n");
        else printf("%.3f\n", took);
        fflush(stdout);
        x = nx;
        y = ny;
        usleep((useconds_t)((30 + rand() % 41) * 1000));
    }
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return 0;
}
